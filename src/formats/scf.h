// Reader of SCF chromatogram files, versions 1, 2 and 3.
#pragma once

#include "model/ranger.h"

class scf {
public:
    bool firstTime = true;
    Read calcRead;

    void scf2Read(TraceStream* fp);
    void scf2ReadV12(TraceStream* fp);
    void scf2ReadV3(TraceStream* fp);
    // Decodes one channel in place: stored 5, 1, 0 sum to 5, 6, 6, then to samples 5, 11, 17.
    void delta_samples1(uint_1* samples, uint_4 num_samples, int job);
    void delta_samples2(uint_2* samples, uint_4 num_samples, int job);
};
