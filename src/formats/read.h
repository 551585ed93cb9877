// The trace file container: recognises SCF or ABIF by their magic numbers,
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

    // Own copy of the path of the trace the records hold: set only when a
    // file given to transformFile is accepted.
    std::string filePath;
    std::string abiInfo;   // comment block composed when an ABIF record is saved
    Read rawRead;
    Read calcRead;
    scf myScf;
    abi myAbi;
    bool isAbi = false;
    bool isScf = false;
    bool wasLoaded = false;

    // Why the last transformFile gave no usable trace.
    enum LoadError {
        loadOk,       // a trace was read
        cannotOpen,   // see openError
        notATrace,    // neither ".scf" nor "ABIF" at the start
        noTraceData,  // recognised, but neither record holds a sample
    };
    LoadError loadError = loadOk;
    // For cannotOpen: the errno of the failing call, or
    // TraceStream::NotRegularFile.
    int openError = 0;
    // The last file read ended before the data its header or directory
    // promises: its counts were cut to the data that is there (values past
    // the end are not data), and the read ends where the file's data ends.
    // Set for a refused file too (it may have been refused because of it).
    bool truncated = false;

    // 0 when the file cannot be opened, 1 otherwise. A file of unrecognised
    // format or without a single sample in either record is refused: the
    // flags, records and file path of the trace read before stay (a refused
    // file read before any trace leaves what was read, flags set, for a look
    // at it).
    int transformFile(const char* name);
    // Lets go of the file's bytes kept after a load (as large as the file).
    // They serve only to bring the trace back when a later load into this
    // container gives none; a caller that reads each file into a fresh
    // container (the viewer) has no use for them.
    void releaseFileBytes();
    // The same dispatch on bytes already in memory.
    void transformFile(TraceStream* fp);

    // mode 2: SCF version 2, mode 1: FASTA, mode 3: FASTQ, otherwise
    // nothing. True only when the file was written completely; the target is
    // replaced only then. On failure `writeError` says why.
    bool writeFile(int mode, const char* name);
    bool writeVersion2(const char* name);
    // FASTA: ">" and the sample name, then the called bases on one line,
    // ended by a line feed (so that files can follow one another).
    bool writeVersionFasta(const char* name);
    // That FASTA record; false when the record's base array is shorter than
    // its count.
    bool fastaRecord(std::string& record) const;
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

    // Why the last write failed: an errno value, a save refusal of
    // atomicFile.h, or one of these.
    enum WriteError {
        badSampleSize = -100,  // SCF stores 1- or 2-byte samples only
        tooLarge = -101,       // the offsets would not fit an SCF header
        shortArrays = -102,    // the record's arrays are shorter than its counts
        unknownMode = -103,
    };
    int writeError = 0;

private:
    // The bytes of the file being read; kept so that its buffer is reused.
    TraceStream stream;
    // The bytes of the trace the records show, to read them again when a
    // later file of the same format is refused after its reader ran.
    TraceStream shown;
    bool holdsTrace = false;
    // Lets the reader reuse the arrays that only the container's copies share.
    void dropCopies();
    // Reads `fp` with the reader its magic names; true when it gave a trace.
    bool dispatch(TraceStream* fp);
    // Refreshes the records from the reader of the format given.
    void copyFrom(bool abif);
};
