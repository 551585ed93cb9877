// The batch forms of lumtra-trace's commands:
//   dump [--jobs N] FILE...                          JSON Lines, one object per file
//   convert --to scf|fasta|fastq --output-dir DIR [--jobs N] FILE...
//   convert --to fasta|fastq --output OUT|- [--jobs N] FILE...   one file of records
//   convert --to scf --output OUT FILE
// A file that fails gives one error line; the others go on; the exit code
// is 1 when any failed.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class read;

namespace batch {

// How the single-file commands load, save and dump a trace; each function
// returns "" on success, else the reason ("not a trace file ...").
struct TraceOps {
    std::function<std::string(class read& container, const std::string& path)> load;
    // mode as read::writeFile takes it: 2 SCF version 2, 1 FASTA, 3 FASTQ.
    std::function<std::string(class read& container, int mode, const std::string& path)> save;
    // Writes the dump of a loaded trace as one JSON object, without line end.
    std::function<void(std::ostream& out, class read& container)> dump;
};

int dumpCommand(const std::vector<std::string>& args, const TraceOps& ops);
int convertCommand(const std::vector<std::string>& args, const TraceOps& ops);

// Makes the folder of --output-dir when it is missing: true when it is a
// folder, else false after printing why not.
bool makeOutputFolder(const std::string& folder);

// True when convert's arguments hold options, so they are the batch form
// rather than "convert FILE OUT".
bool isBatchConvert(const std::vector<std::string>& args);

// One FASTA record of the processed trace: the header line and the bases
// as the FASTA writer stores them, ended by a line end. False when the
// record's base array is shorter than its count.
bool fastaRecord(const class read& container, std::string& record);
// One FASTQ record of the processed trace (see read::fastqRecord); warns
// as warnWithoutQualities does.
bool fastqRecord(const class read& container, std::string& record);
// A warning line on standard error when the loaded read holds no quality
// values, so that its FASTQ record gets quality 0 throughout.
void warnWithoutQualities(const class read& container);

}  // namespace batch
