// The trace file container: recognises SCF or ABIF by the first four bytes,
// keeps the processed and the raw record, and writes SCF version 2, FASTA or
// FASTQ.
#pragma once

#include <string>

#include "formats/abi.h"
#include "formats/scf.h"
#include "model/ranger.h"

// POSIX declares a function read() in <unistd.h>, which GoogleTest and wx
// pull in; where it is visible, name the class as `class read`.
class read {
public:
    read() = default;

    std::string filePath;  // own copy of the last path given to transformFile
    std::string abiInfo;   // comment block composed when an ABIF record is saved
    Read rawRead;
    Read calcRead;
    scf myScf;
    abi myAbi;
    bool isAbi = false;
    bool isScf = false;
    bool wasLoaded = false;

    // 0 when the file cannot be opened, 1 otherwise (also for an
    // unrecognised format; then the flags and records stay as they were).
    int transformFile(const char* name);
    // The same dispatch on bytes already in memory.
    void transformFile(TraceStream* fp);

    // mode 2: SCF version 2, mode 1: FASTA, mode 3: FASTQ, otherwise
    // nothing. True only when the file was written completely; the target is
    // replaced only then.
    bool writeFile(int mode, const char* name);
    bool writeVersion2(const char* name);
    bool writeVersionFasta(const char* name);
    // FASTQ: "@" and the sample name, the called bases, "+", and each base's
    // quality as a Phred+33 character (capped at 93; 0 where the read has
    // no values).
    bool writeVersionFastq(const char* name);
    // The four lines of that FASTQ record, each ended by a line feed; false
    // when the record's base array is shorter than its count.
    bool fastqRecord(std::string& record) const;

    // The processed record's sample name: the ABIF sample name, the NAME
    // line of an SCF comment, else the file name without its extension.
    std::string sampleName() const;

private:
    // The bytes of the file being read; kept so that its buffer is reused.
    TraceStream stream;
    // Lets the reader reuse the arrays that only the container's copies share.
    void dropCopies();
};
