// Reader of ABIF files: directory access and trace extraction.
#pragma once

#include "model/ranger.h"

class abi {
public:
    bool firstTime = true;
    uint_4 abiOffset = 0;
    Read calcRead;
    Read rawRead;

    void abi2Read(TraceStream* fp);
    void abi2RawRead(TraceStream* fp, uint_4 offset, uint_4 fwo_);

    int getIntAtIndexedLabel(TraceStream* fp, long indexO, int_4 label, int_4 count, int lw,
                             uint_4* val);
    // Reads a string item into `string` (at least 256 bytes), NUL-terminated;
    // returns its length, -1 when the entry is missing, 0 for data size 0.
    int getStringAtIndexedLabel(TraceStream* fp, long indexO, uint_4 label, uint_4 count,
                                char* string);
    int setABIOffset(TraceStream* fp, uint_4* indexO);
    void replace_nl(char* string);
};
