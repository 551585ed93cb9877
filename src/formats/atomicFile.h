// Whole-file saving that never leaves a half-written target behind, and the
// texts of the errors a save or a read reports.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

// The target names something other than a regular file (a folder, a device,
// a FIFO, a socket), directly or through symbolic links: it is never
// replaced.
constexpr int SaveTargetNotRegular = -1;

// Writes `n` bytes to a temporary file in the target's folder, flushes it to
// the disk and renames it over the target only when every byte was written
// and flushed; then flushes the folder, so that after a power loss the
// target holds either its old or its new bytes. On failure the temporary
// file is removed, an existing target stays as it was and `error` (when
// given) gets the errno of the failing call or SaveTargetNotRegular.
//
// The temporary file is named ".lumtra-" + a hash of the target's name +
// "-" + a digit + ".tmp" (temporaryNameFor), whatever the length of the
// target's name. One left behind by a killed program is removed (or reused)
// by the next save to the same target; one that another save is writing is
// left alone (each save holds a lock on its temporary file).
//
// A symbolic link is followed to the file it names, which is written; the
// link stays. A link that names nothing yet is written where it points when
// that folder exists.
//
// SaveDurability::Scratch leaves out both flushes: the save is still whole
// or absent for every reader while the system runs, but not across a power
// loss. Only for throw-away files (a private temporary folder), never for
// what a user asked to save.
enum class SaveDurability { Durable, Scratch };
bool saveFileAtomically(const char* name, const void* bytes, std::size_t n, int* error = nullptr,
                        SaveDurability durability = SaveDurability::Durable);

// Many saves in a row, as a batch makes them (on any thread). While the
// first SaveBatch of the program lives, the folders' entries are flushed
// once each, by finish(), and the leftovers of killed saves are looked for
// once per folder (at its first save) instead of at every save.
//
// How its saves reach their targets:
// - EachSave: each save flushes its data and renames its file before it
//   returns, as outside a batch.
// - Together: a save writes its temporary file, starts its writeback and
//   returns true with the file pending (a failed write still fails the
//   save at once). Pending saves land in groups, when many are pending and
//   at finish(): each file's data is flushed and, once that succeeded, the
//   file is renamed over its target; a flush or rename that fails removes
//   that temporary file, leaves its target as it was and is listed in
//   `failures`. Until a save lands its target keeps its old bytes, and
//   the stopping signals remove the pending files too. The number pending is
//   bounded by the limit of open files. A target saved twice gets the
//   later bytes. Only the first batch's kind counts while it lives.
// Either way a save is atomic, its data is on the disk before its rename,
// and its rename is on the disk once finish() returned 0.
class SaveBatch {
public:
    enum Landing { EachSave, Together };
    explicit SaveBatch(Landing landing = EachSave);
    ~SaveBatch();  // finishes, when finish() was not called
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

    // Ends the batch: lands the pending saves, then flushes every folder it
    // saved into. 0, or the errno of the first folder that could not be
    // flushed (named in `failedFolder` when given).
    int finish(std::string* failedFolder = nullptr);

    const Landing landing;

    // The saves that returned true but could not land, complete once
    // finish() returned: the name each was given and the errno of the flush
    // or rename that failed.
    struct LateFailure {
        std::string name;
        int error;
    };
    std::vector<LateFailure> failures;

    // Folders (each with its slash, or ".") cleared of leftovers, and those
    // that a save renamed a file into, so far.
    std::set<std::string> cleared, renamedInto;
};

// The file name (without folder) of temporary file number `slot` (0 to
// temporarySlots - 1) of a save to a file named `leaf`.
constexpr int temporarySlots = 4;
std::string temporaryNameFor(const std::string& leaf, int slot);

// Makes a write past the process's file-size limit fail with EFBIG, which a
// save reports, instead of the SIGXFSZ signal ending the program mid-save.
// Each program calls it once at start.
void ignoreFileSizeSignal();

// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the temporary files of
// the saves in progress (on any thread) before the program stops as the
// signal says.
// A signal the program ignores stays ignored. Called once, before the work.
void removeTemporaryFilesOnSignals();

// A function those signals call first, before the temporary files go
// (nullptr: none). It runs inside the signal handler: it may call only
// async-signal-safe functions.
void setSignalCleanup(void (*cleanup)());

// The system's text for an errno value ("No such file or directory"), safe
// to call on several threads at once.
std::string errnoText(int error);

// Why a save failed, for a message: `error` is what a save reported (an
// errno value, SaveTargetNotRegular, or one of read::WriteError). Empty for 0.
std::string saveErrorText(int error);

// "cannot write: " followed by saveErrorText(error): the text every program
// shows for a file it could not save.
std::string cannotWriteText(int error);
