// What a crash can leave of the files: the changes MemoryFiles made while it
// recorded, and the states a killed process or a power cut could leave after
// each of them, so that a story's invariant can be checked in every one.
//
// The disk promises only what a flush promises:
// - a write or a truncation of a file lasts once that file has been flushed
//   (Files::Sync); until then it may be lost, independently of anything else,
//   and a write may be cut at any 512-byte sector boundary inside it, keeping
//   the bytes before the cut or (over bytes the file had) those after it;
// - a created, removed or renamed name lasts once its place has been flushed
//   (Files::SyncDirectory); flushing the file does not make its name last;
// - a rename is atomic, and a change whose starting point was lost (a rename
//   of a name whose creation did not last) is lost with it.
// A killed process loses nothing it handed to the disk, but the write it was
// in the middle of may stop at any sector boundary inside it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace platform {

inline constexpr int64_t kSectorBytes = 512;

// The files as the disk holds them: names ("A:NAME" on drive A) pointing at
// file bodies, so that an open handle follows its file through a rename.
struct Disk {
  std::map<std::string, int> names;
  std::map<int, std::string> bodies;
  // Each name with the bytes of its body.
  std::map<std::string, std::string> Files() const;
};

// One change handed to the disk, or a mark: the moment a story tells the
// operator something (a notice stored, a file done).
struct DiskChange {
  enum class Kind { kCreate, kWrite, kTruncate, kSync, kRemove, kRename, kSyncDirectory, kMark };
  Kind kind = Kind::kMark;
  Place place = Place::kCurrentDirectory;  // create, remove, rename, sync directory
  std::string name;                        // create, remove, rename (from); the mark
  std::string to;                          // rename
  int body = 0;                            // create, write, truncate, sync, rename
  int64_t offset = 0;                      // write; truncate: the new length
  std::string bytes;                       // write
  int64_t lengthBefore = 0;                // write: the body's length before it
  // "write 157 bytes at 314 of MOV.REI", with the file's name when given.
  std::string Describe(std::string_view file = "") const;
};

struct CrashState {
  int point = 0;      // changes applied before the crash (marks not counted)
  std::string after;  // the last change applied, described
  std::string kind;   // "process crash", "power cut: ...", ...
  std::map<std::string, std::string> files;
  std::set<std::string> reached;  // the marks the operator had been shown
};

struct CrashCounts {
  int points = 0;     // 0..changes
  int generated = 0;  // states made
  int distinct = 0;   // states handed on (the same files and marks only once)
};

struct CrashOptions {
  // Every combination of lost, kept and cut changes is tried while there are
  // at most this many; beyond it, a bounded set of representative ones.
  int combinationLimit = 1024;
};

// Calls `visit` once for each distinct state, the process crash of a point
// before its power cuts, and returns the counts.
CrashCounts ForEachCrashState(const Disk& before, const std::vector<DiskChange>& changes,
                              const std::function<void(const CrashState&)>& visit, CrashOptions options = {});

// The files as every change leaves them, none lost.
std::map<std::string, std::string> Replay(const Disk& before, const std::vector<DiskChange>& changes);

// Runs `check` on every state, each loaded into fresh files, and returns one
// line per problem: "crash point P, after <change> | <kind> | <problem>". An
// exception out of the check counts as a problem: a reader that fails has
// misread the files. A recording that does not replay to the files as they
// are (a change made past the recording, through Contents) is a problem too:
// its states would not be the run's.
class MemoryFiles;
using StateCheck = std::function<std::vector<std::string>(MemoryFiles& files, const std::set<std::string>& reached)>;
struct CrashReport {
  CrashCounts counts;
  std::vector<std::string> problems;
};
CrashReport CheckEveryCrashState(const MemoryFiles& recorded, const StateCheck& check, CrashOptions options = {});

}  // namespace platform
