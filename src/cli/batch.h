// Many files in one run of lumtra-trace: the options of the batch forms,
// the output names, and a runner that works on several files at once while
// its output and its error lines come out as if one file followed another.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace batch {

// The options of `convert --to ...` and of `dump FILE...`. Unset texts are
// empty; `jobs` is 0 until --jobs gives it.
struct Options {
    std::vector<std::string> files;
    std::string to;         // "scf" or "fasta"
    std::string outputDir;  // --output-dir
    std::string output;     // --output, "-" for standard output
    bool outputGiven = false;
    unsigned jobs = 0;
    // The other options of `allowed`, as given: name and value.
    std::vector<std::pair<std::string, std::string>> other;
};

// Reads the options of a batch form and the files. `allowed` lists the
// options the command takes besides --jobs (for example "--to"). False with
// `error` set for a wrong command line.
bool parseOptions(const std::vector<std::string>& args, const std::vector<std::string>& allowed,
                  Options& parsed, std::string& error);

// Removes every `flag` (an option without a value) before a "--" from the
// arguments: true when there was one.
bool takeFlag(std::vector<std::string>& args, const std::string& flag);

// The number of processors this process may run on (at least 1).
unsigned defaultJobs();

// The largest --jobs accepted.
constexpr unsigned kMaxJobs = 1024;

// The output of each input in `folder`: the input's file name with its last
// extension replaced by `extension` (".scf"). When two inputs would share an
// output, or an output would replace its own input, the later input's name
// is empty and `clash` holds why.
struct OutputName {
    std::string path;
    std::string clash;
};
std::vector<OutputName> outputNames(const std::vector<std::string>& inputs,
                                    const std::string& folder, const std::string& extension);

// What the work on one file reports: empty on success, else the error line
// without the program's name ("run1.ab1: not a trace file").
using Work = std::function<std::string(std::size_t index, std::ostream& out)>;

struct Outcome {
    std::size_t failed = 0;   // files whose work reported an error
    bool sinkFailed = false;  // writing to the sink failed; the run stopped there
    bool folderUnflushed = false;  // runInProcesses: a folder could not be flushed
};

// Calls `work` for every file, on up to `jobs` threads. What a call writes
// to `out` reaches `sink` in the order of the files, and each error goes to
// standard error as "lumtra-trace: LINE" in that order too, so the result
// does not depend on the number of jobs. With one job (or one file) `out` is
// the sink itself. When standard error is a terminal and there are many
// files, a progress bar is shown there while the work goes on, unless the
// sink is standard output on a terminal too.
Outcome run(const std::vector<std::string>& files, unsigned jobs, const Work& work,
            std::ostream& sink);

// The files that the work of runInProcesses saves, whose saves land
// together (SaveBatch::Together) in each process that works.
struct LandedSaves {
    // By file: the name the work gives its save ("" when it saves none).
    // None at all: the work's saves are made as outside a batch.
    std::vector<std::string> outputs;
    // The error line of file `index`, whose save returned but could not
    // land: `reason` says why ("cannot write: Input/output error").
    std::function<std::string(std::size_t index, const std::string& reason)> lateError;
};

// As run() for work that writes no output and must not share a process
// with other work at the same time (drawing with the toolkit is not safe on
// threads): up to `jobs` child processes each take the next file until none
// is left. Error and warning lines come in the order of the files, with the
// progress bar, as run() gives them. A child that dies fails the file it was
// working on ("FILE: the drawing stopped: ..."), and the others go on. With
// one job or one file the work runs in this process.
//
// Unless `saves` names no output, each process that works holds a
// SaveBatch whose saves land together: the
// data of its saves is flushed in groups, each file renamed after its
// flush, and the folders it renamed into flushed once, after its last
// rename, before it ends. A save that fails while it lands fails its file
// (`saves.lateError`), and so do the saves of a child that ends before they
// landed; those lines come after the others, in the order of the files, then
// a line for each folder that could not be flushed (which fails the run).
Outcome runInProcesses(const std::vector<std::string>& files, unsigned jobs,
                       const std::function<std::string(std::size_t index)>& work,
                       const LandedSaves& saves);

// A warning "lumtra-trace: MESSAGE" on standard error. Given during run()'s
// work on a file, it is kept with that file and shown in the order of the
// files, before its error line and above the progress bar; elsewhere at once.
void warning(const std::string& message);

}  // namespace batch
