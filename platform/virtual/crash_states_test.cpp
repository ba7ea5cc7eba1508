// The crash model on small, hand-made sequences of file calls: what it lets a
// power cut or a killed process leave, and what it must never invent.
#include "platform/virtual/crash_states.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "platform/device_codes.h"
#include "platform/virtual/virtual_machine.h"

namespace platform {
namespace {

// Keeps a missing file apart from an empty one, whose bytes are "".
constexpr const char* kAbsent = "<absent>";

// The span points into the text's own memory, so it must not outlive the text.
std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A few calls spelled short, on the current directory.
struct Calls {
  MemoryFiles& files;
  // The default mode creates a missing file and leaves an existing one's bytes alone, so opening a
  // file made by Existing adds nothing to the journal, while opening a new name adds a create.
  int Open(const char* name, OpenMode mode = OpenMode::kReadWriteCreate) {
    int handle = -1;
    EXPECT_EQ(files.Open(Place::kCurrentDirectory, name, mode, handle), kOk);
    return handle;
  }
  void Write(int handle, int64_t offset, std::string_view bytes) {
    EXPECT_EQ(files.WriteAt(handle, offset, Bytes(bytes)), kOk);
  }
  void Sync(int handle) { EXPECT_EQ(files.Sync(handle), kOk); }
  // Written and flushed, its name (when new) not.
  int Store(const char* name, std::string_view bytes) {
    int handle = Open(name);
    // Writes over the start without truncating: a longer file already there would keep its tail.
    Write(handle, 0, bytes);
    Sync(handle);
    return handle;
  }
  // Flushes the names directly in the current directory, not those in a folder below it.
  void SyncNames() { EXPECT_EQ(files.SyncDirectory(Place::kCurrentDirectory), kOk); }
  void Rename(const char* from, const char* to) { EXPECT_EQ(files.Rename(Place::kCurrentDirectory, from, to), kOk); }
  void Remove(const char* name) { EXPECT_EQ(files.Remove(Place::kCurrentDirectory, name), kOk); }
  void Truncate(int handle, int64_t length) { EXPECT_EQ(files.Truncate(handle, length), kOk); }
};

// A durable file made before the recording starts.
void Existing(MemoryFiles& files, const char* name, std::string bytes) {
  // Contents bypasses the journal, so this must run before StartRecording. The file is then part
  // of the state that every replay begins from.
  files.Contents(Place::kCurrentDirectory, name) = std::move(bytes);
}

// The last point is told apart from the earlier ones by a mark made there, so
// that a state it shares with an earlier point is not hidden as a repeat.
// Files with some made before the recording starts, durable, and the calls.
struct Recorded {
  explicit Recorded(std::initializer_list<const char*> existing = {}, const char* bytes = "") {
    for (const char* name : existing) Existing(files, name, bytes);
    files.StartRecording();
  }
  MemoryFiles files;
  // Bound to the files of this object: a copied Recorded would still drive the files of the one it
  // was copied from.
  Calls c{files};
};

// Sets, because the tests compare which outcomes are possible, not how often or in what order they
// come. A test that never marks "end" finds `any` empty.
struct Seen {
  std::set<std::string> any;           // the file's bytes in any state of the last point
  std::set<std::string> processCrash;  // ... in its process-crash states, any point
};

// Replays the journal and gathers what `name` holds in each state handed over. The name is the key
// used in the state's map: for the current directory, the plain name.
Seen Outcomes(const MemoryFiles& files, const std::string& name) {
  Seen seen;
  ForEachCrashState(files.RecordedFrom(), files.Journal(), [&](const CrashState& state) {
    auto it = state.files.find(name);
    std::string bytes = it == state.files.end() ? kAbsent : it->second;
    if (state.reached.count("end")) seen.any.insert(bytes);
    // A prefix test: any kind that begins with these words counts, whatever detail follows.
    if (state.kind.rfind("process crash", 0) == 0) seen.processCrash.insert(bytes);
  });
  return seen;
}

// Each row gives the complete set of outcomes for F at the last point. The sets are compared for
// equality, so an outcome the model invents fails the row just as a missing one does.
TEST(CrashStates, APowerCutKeepsOnlyWhatWasFlushedAndAKilledProcessLosesNothing) {
  // Sized for 512-byte sectors. Writing 600 bytes at 300 fills 300 to 899: 212 bytes up to the
  // boundary at 512 and 388 after it. Either part may land without the other, which with none and
  // both makes four outcomes. The append splits into 512 and 88, and the 88 may not appear alone.
  const std::string x1024(1024, 'x'), y600(600, 'y');
  static const struct {
    const char* what;
    std::function<void(MemoryFiles&)> before;
    std::function<void(Calls&)> calls;
    std::set<std::string> lastPoint;
  } cases[] = {
      {"a write not flushed",
       [](MemoryFiles& f) { Existing(f, "F", ""); },
       [](Calls& c) { c.Write(c.Open("F"), 0, "abc"); },
       {"", "abc"}},
      {"a write flushed", [](MemoryFiles& f) { Existing(f, "F", ""); }, [](Calls& c) { c.Store("F", "abc"); }, {"abc"}},
      {"a truncation not flushed",
       [](MemoryFiles& f) { Existing(f, "F", "abc"); },
       [](Calls& c) { c.Truncate(c.Open("F"), 1); },
       {"abc", "a"}},
      {"a new file flushed, its name not",
       [](MemoryFiles&) {},
       [](Calls& c) { c.Store("F", "abc"); },
       {kAbsent, "abc"}},
      {"a new file and its name flushed",
       [](MemoryFiles&) {},
       [](Calls& c) {
         c.Store("F", "abc");
         // Flushing the file keeps its bytes, flushing the folder keeps its name. Without this
         // call the file could still be absent, as in the row before.
         c.SyncNames();
       },
       {"abc"}},
      {"a flushed copy renamed over the file, the folder not flushed",
       [](MemoryFiles& f) { Existing(f, "F", "old"); },
       [](Calls& c) {
         // The copy is flushed before it takes the name, so F leads either to the old bytes or to
         // the whole new ones, never to an empty or partial file.
         c.Store("F.NEW", "new");
         c.Rename("F.NEW", "F");
       },
       {"old", "new"}},
      {"the same with the folder flushed",
       [](MemoryFiles& f) { Existing(f, "F", "old"); },
       [](Calls& c) {
         c.Store("F.NEW", "new");
         c.Rename("F.NEW", "F");
         c.SyncNames();
       },
       {"new"}},
      {"a copy renamed over the file before it was flushed",
       [](MemoryFiles& f) { Existing(f, "F", "old"); },
       [](Calls& c) {
         // Not flushed, so the folder flush below makes the new name last while the bytes behind
         // it may be lost. That gives "" and rules out "old".
         c.Write(c.Open("F.NEW"), 0, "new");
         c.Rename("F.NEW", "F");
         c.SyncNames();
       },
       {"", "new"}},
      {"the file removed before the copy takes its name",
       [](MemoryFiles& f) {
         Existing(f, "F", "old");
         Existing(f, "F.NEW", "new");
       },
       [](Calls& c) {
         // Two name changes, neither flushed. With none kept F is "old", with only the removal it
         // is absent, and with the rename it is "new".
         c.Remove("F");
         c.Rename("F.NEW", "F");
       },
       {kAbsent, "old", "new"}},
      {"an overwrite across a sector boundary",
       [&](MemoryFiles& f) { Existing(f, "F", x1024); },
       [&](Calls& c) { c.Write(c.Open("F"), 300, y600); },
       {x1024, x1024.substr(0, 300) + y600 + x1024.substr(900),
        x1024.substr(0, 300) + y600.substr(0, 212) + x1024.substr(512),
        x1024.substr(0, 512) + y600.substr(212) + x1024.substr(900)}},
      {"an append across a sector boundary: never its tail alone",
       [](MemoryFiles& f) { Existing(f, "F", ""); },
       [&](Calls& c) { c.Write(c.Open("F"), 0, y600); },
       {"", y600, y600.substr(0, 512)}},
  };
  for (const auto& c : cases) {
    MemoryFiles files;
    // Runs before recording starts, so what it makes cannot be lost.
    c.before(files);
    files.StartRecording();
    Calls calls{files};
    c.calls(calls);
    // Must follow the calls: Outcomes takes the last point's states by this mark.
    files.Mark("end");
    Seen seen = Outcomes(files, "F");
    EXPECT_EQ(seen.any, c.lastPoint) << c.what;
    // Has is asked first because Contents would create a missing F and turn an absent file into an
    // empty one.
    EXPECT_EQ(seen.any.count(files.Has(Place::kCurrentDirectory, "F") ? files.Contents(Place::kCurrentDirectory, "F")
                                                                      : std::string(kAbsent)),
              1u)
        << c.what << ": the process crash at the end is the files as they are";
  }
}

TEST(CrashStates, AKilledProcessLeavesEachPointWholeOrItsWriteCutAtASector) {
  Recorded r({"F"});
  MemoryFiles& files = r.files;
  Calls& c = r.c;
  int h = c.Open("F");
  c.Write(h, 0, std::string(600, 'a'));
  c.Write(h, 0, "bb");
  // In order: the start, the first write cut at 512, that write whole, and the second write whole.
  // "bb" lies within one sector, so no state holds half of it.
  std::set<std::string> expected = {"", std::string(512, 'a'), std::string(600, 'a'), "bb" + std::string(598, 'a')};
  EXPECT_EQ(Outcomes(files, "F").processCrash, expected);
}

TEST(CrashStates, AWriteAcrossSeveralSectorsMayStopAtEachOfItsBoundaries) {
  Recorded r({"F"});
  Calls& c = r.c;
  c.Write(c.Open("F"), 100, std::string(1100, 'a'));
  const std::string hole(100, '\0');
  // Cut after 412 bytes (the first boundary, 512) or 924 (1024); whole.
  std::set<std::string> expected = {"", hole + std::string(412, 'a'), hole + std::string(924, 'a'),
                                    hole + std::string(1100, 'a')};
  EXPECT_EQ(Outcomes(r.files, "F").processCrash, expected);
}

TEST(CrashStates, AMarkIsReachedFromThePointItWasMadeAt) {
  Recorded r({"F"});
  MemoryFiles& files = r.files;
  Calls& c = r.c;
  int h = c.Open("F");
  c.Write(h, 0, "one");
  c.Sync(h);
  // Marks are not points of their own. Opening F records nothing, so the write is point 1 and the
  // flush point 2, where this mark belongs; the next write and "stored-2" share point 3.
  files.Mark("stored-1");
  // Goes after the flushed bytes, so losing this write still leaves "one" at the front.
  c.Write(h, 3, "two");
  files.Mark("stored-2");
  int withMark = 0;
  ForEachCrashState(files.RecordedFrom(), files.Journal(), [&](const CrashState& state) {
    const std::string& bytes = state.files.at("F");
    if (state.reached.count("stored-1")) {
      ++withMark;
      EXPECT_EQ(bytes.substr(0, 3), "one") << state.kind << " at " << state.point;
    } else {
      EXPECT_LT(state.point, 2) << "a point after the flush without its mark";
    }
    if (state.reached.count("stored-2")) {
      EXPECT_EQ(state.point, 3);
    }
  });
  // Without this the test would pass even if no state carried the mark, since the checks inside
  // would never run.
  EXPECT_GT(withMark, 0);
}

TEST(CrashStates, ManyUnflushedChangesGiveTheRepresentativeStates) {
  Recorded r({"A", "B", "C"}, "-");
  MemoryFiles& files = r.files;
  Calls& c = r.c;
  // Each write replaces the "-" of its own file by the file's name. None is flushed, so the three
  // can be lost independently: 2 x 2 x 2 = 8 combinations.
  for (const char* name : {"A", "B", "C"}) c.Write(c.Open(name), 0, name);
  files.Mark("end");
  std::set<std::string> exhaustive, bounded;
  auto collect = [](std::set<std::string>& into) {
    return [&into](const CrashState& state) {
      // One character for each file in a fixed order, so "A-C" means that only B's write was lost.
      if (state.reached.count("end")) into.insert(state.files.at("A") + state.files.at("B") + state.files.at("C"));
    };
  };
  CrashCounts all = ForEachCrashState(files.RecordedFrom(), files.Journal(), collect(exhaustive));
  // The 8 combinations exceed this limit, so the representative states take their place. It does
  // not cap their number: five are expected from a limit of 4.
  ForEachCrashState(files.RecordedFrom(), files.Journal(), collect(bounded), {.combinationLimit = 4});
  EXPECT_EQ(exhaustive.size(), 8u);
  // All lost, all kept, each one lost, the first of each file only (all kept).
  EXPECT_EQ(bounded, (std::set<std::string>{"---", "ABC", "-BC", "A-C", "AB-"}));
  // The start and the three writes; the opens and the mark add none.
  EXPECT_EQ(all.points, 4);
}

TEST(CrashStates, TheSameStateIsCheckedOnce) {
  Recorded r({"F"});
  MemoryFiles& files = r.files;
  Calls& c = r.c;
  int h = c.Open("F");
  // Flushes with nothing to flush: each is a point, but the files stay the same, so six points
  // share one state.
  for (int i = 0; i < 5; ++i) c.Sync(h);
  CrashCounts counts = ForEachCrashState(files.RecordedFrom(), files.Journal(), [](const CrashState&) {});
  EXPECT_EQ(counts.points, 6);
  EXPECT_EQ(counts.distinct, 1);
}

TEST(CrashStates, EveryProblemAndEveryFailingCheckIsReportedWithItsPoint) {
  Recorded r({"F"});
  MemoryFiles& files = r.files;
  Calls& c = r.c;
  c.Write(c.Open("F"), 0, "abc");
  CrashReport report = CheckEveryCrashState(files, [](MemoryFiles& state, const std::set<std::string>&) {
    int h = -1;
    state.Open(Place::kCurrentDirectory, "F", OpenMode::kReadOnly, h);
    int64_t length = 0;
    state.Length(h, length);
    // An exception from the check must become a problem of its point and not stop the run: the
    // next point is still expected in the report.
    if (length == 0) throw std::runtime_error("empty");
    return std::vector<std::string>{"read " + std::to_string(length)};
  });
  // Two lines only. A power cut after the write leaves F empty or holding "abc", and both states
  // were already checked as process crashes.
  EXPECT_EQ(report.problems, (std::vector<std::string>{
                                 "crash point 0, after the start | process crash | the check failed: empty",
                                 "crash point 1, after #1 write 3 bytes at 0 of F | process crash | read 3",
                             }));
}

TEST(CrashStates, AFolderFlushMakesOnlyThatFoldersNamesLast) {
  static const struct {
    const char* flushed;
    std::set<std::string> lastPoint;
  } cases[] = {{"one", {"abc"}}, {"two", {kAbsent, "abc"}}, {"", {kAbsent, "abc"}}};
  for (const auto& c : cases) {
    Recorded r;
    MemoryFiles& files = r.files;
    Calls& calls = r.c;
    calls.Store("one/F", "abc");
    // Store has flushed the bytes, so only the name can be lost. The name "one/F" belongs to
    // folder "one"; flushing "two" or the current directory itself ("") does not keep it.
    files.SyncFolder(Place::kCurrentDirectory, c.flushed);
    files.Mark("end");
    EXPECT_EQ(Outcomes(files, "one/F").any, c.lastPoint) << "folder \"" << c.flushed << "\" flushed";
  }
}

TEST(MemoryFilesHandles, HoldTheirLockAgainstEveryOtherHandleUntilClosedWhenAsked) {
  for (bool between : {false, true}) {
    MemoryFiles files;
    files.locksBetweenHandles = between;
    Calls c{files};
    // Two handles on one file: the second open finds the name the first one created.
    int first = c.Open("F"), second = c.Open("F");
    EXPECT_EQ(files.Lock(first), kOk);
    EXPECT_EQ(files.Lock(first), kOk) << "the holder locks again";
    EXPECT_EQ(files.Lock(second), between ? kFileInUse : kOk);
    // The lock is kept with the open handle, so closing gives it up without a separate unlock.
    files.Close(first);
    EXPECT_EQ(files.Lock(second), kOk) << "once the holder has closed";
  }
}

TEST(CrashStates, AChangeMadePastTheRecordingIsReported) {
  for (bool past : {false, true}) {
    Recorded r({"F"});
    MemoryFiles& files = r.files;
    Calls& c = r.c;
    c.Write(c.Open("F"), 0, "abc");
    // Changes the bytes through the reference, which leaves no journal entry: replaying gives
    // "abc" while the files hold "abcd".
    if (past) files.Contents(Place::kCurrentDirectory, "F") += "d";
    // The check itself finds nothing wrong, so the one problem expected must come from
    // CheckEveryCrashState.
    CrashReport report = CheckEveryCrashState(
        files, [](MemoryFiles&, const std::set<std::string>&) { return std::vector<std::string>{}; });
    EXPECT_EQ(report.problems.size(), past ? 1u : 0u) << (past ? "changed past the recording" : "recorded");
  }
}

TEST(MemoryFilesHandles, FollowTheirFileThroughARenameAndOutlivingItsRemoval) {
  MemoryFiles files;
  Calls c{files};
  // A handle holds on to the file's body, not its name, so the rename leaves it usable.
  int moved = c.Open("OLD");
  c.Rename("OLD", "NEW");
  c.Write(moved, 0, "after");
  EXPECT_EQ(files.Contents(Place::kCurrentDirectory, "NEW"), "after");
  EXPECT_FALSE(files.Has(Place::kCurrentDirectory, "OLD"));
  int removed = c.Open("GONE");
  c.Remove("GONE");
  // Still succeeds, on a body that no name leads to, and must not bring the name back.
  c.Write(removed, 0, "lost");
  EXPECT_FALSE(files.Has(Place::kCurrentDirectory, "GONE"));
}

}  // namespace
}  // namespace platform
