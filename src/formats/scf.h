// Reader of SCF chromatogram files, versions 1, 2 and 3.
#pragma once

#include "model/ranger.h"

// Mirror of the SCF layout (big-endian on disk). The reader and the writer
// work field by field; these records document the layout.
struct Header {
    uint_4 magic_number, samples, samples_offset, bases, bases_left_clip,
        bases_right_clip, bases_offset, comments_size, comments_offset;
    char version[4];
    uint_4 sample_size, code_set, private_size, private_offset;
    uint_4 spare[18];
};
struct Samples1 { uint_1 sample_A, sample_C, sample_G, sample_T; };
struct Samples2 { uint_2 sample_A, sample_C, sample_G, sample_T; };
struct Bases {
    uint_4 peak_index;
    uint_1 prob_A, prob_C, prob_G, prob_T;
    char base;
    uint_1 spare[3];
};
typedef char Comments;
typedef char PrivData;
union Samples { Samples1* samples1; Samples2* samples2; };
struct Scf {
    Header header;
    Samples samples;
    Bases* bases;
    Comments* comments;
    PrivData* private_data;
};

class scf {
public:
    bool firstTime = true;
    Read calcRead;

    void scf2Read(TraceStream* fp);
    void scf2ReadV12(TraceStream* fp);
    void scf2ReadV3(TraceStream* fp);
    void delta_samples1(uint_1* samples, uint_4 num_samples, int job);
    void delta_samples2(uint_2* samples, uint_4 num_samples, int job);
};
