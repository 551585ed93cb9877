// Reader of ABIF files: directory access and trace extraction.
#pragma once

#include <string>
#include <unordered_map>

#include "model/ranger.h"

class abi {
public:
    bool firstTime = true;
    uint_4 abiOffset = 0;
    Read calcRead;
    Read rawRead;
    // The plate well of the last file read (TUBE 1, as the file holds it,
    // at most 255 bytes); empty when the file has none.
    std::string plateWell;

    // Fills calcRead (DATA 9-12, PBAS/PCON 1, PLOC 1, run information),
    // then rawRead through abi2RawRead (DATA 1-4, PBAS/PCON 2, PLOC 1).
    void abi2Read(TraceStream* fp);
    void abi2RawRead(TraceStream* fp, uint_4 offset, uint_4 fwo_);

    // Stores word `lw` of the entry (3 elements, 4 data size, 5 data position
    // or in-entry data; `lw` below 2 stores nothing) in `val`; returns the
    // entry's position, 0 when there is no such entry (then `val` is left
    // alone).
    int getIntAtIndexedLabel(TraceStream* fp, long indexO, int_4 label, int_4 count, int lw,
                             uint_4* val);
    // Reads a string item into `string` (at least 256 bytes), NUL-terminated;
    // returns its length, -1 when the entry is missing, 0 for data size 0.
    int getStringAtIndexedLabel(TraceStream* fp, long indexO, uint_4 label, uint_4 count,
                                char* string);
    // abiOffset = 0 for a file starting with "ABIF", else 128; `indexO` =
    // the directory position. Always 0.
    int setABIOffset(TraceStream* fp, uint_4* indexO);
    void replace_nl(char* string);

    // One directory entry as found by tag name and number. `position` is
    // the entry's position relative to abiOffset (indexO + 28 k).
    struct Entry {
        bool found = false;
        uint64_t position = 0;
        uint_2 type = 0;
        uint_4 elements = 0;
        uint_4 dataSize = 0;
        uint_4 word5 = 0;  // data position, or the data itself when dataSize <= 4
        // Where the item's data lies, relative to abiOffset.
        uint64_t dataPosition() const { return dataSize <= 4 ? position + 20 : word5; }
    };
    Entry findEntry(TraceStream* fp, long indexO, uint_4 label, int_4 number);

private:
    // Entry number k of the first entry of every (tag name, tag number) up
    // to the end of the directory scan, built in one pass per file and
    // directory start.
    std::unordered_map<uint64_t, uint64_t> directoryIndex;
    uint64_t indexGeneration = 0;
    uint64_t indexStart = 0;
    bool indexBuilt = false;
    bool lookUp(TraceStream* fp, long indexO, uint_4 label, int_4 number, uint64_t* position);
    bool readString(TraceStream* fp, uint_4 indexO, const char* tag, int_4 number,
                    std::string& out);
    void distributeQualities(TraceStream* fp, const Entry& pcon, Read& r);
};
