#include "platform/virtual/crash_states.h"

#include <algorithm>

#include "platform/virtual/virtual_machine.h"

namespace platform {
namespace {

using Kind = DiskChange::Kind;

// What a crash made of one change that had not lasted yet: a write may be cut
// at any sector boundary inside it, leaving its bytes before the cut (its
// head) or after it (its tail).
struct Fate {
  enum Kind { kKept, kLost, kHead, kTail };
  Kind kind = kKept;
  size_t cut = 0;  // head, tail: bytes of the write before the boundary
  friend bool operator==(const Fate&, const Fate&) = default;
};
constexpr Fate kKept{Fate::kKept}, kLost{Fate::kLost};

bool ChangesNames(const DiskChange& c) {
  return c.kind == Kind::kCreate || c.kind == Kind::kRemove || c.kind == Kind::kRename;
}
bool ChangesData(const DiskChange& c) { return c.kind == Kind::kWrite || c.kind == Kind::kTruncate; }

// Where each sector boundary inside a write falls, counted from its start;
// none when the write lies within one sector and cannot be cut.
std::vector<size_t> CutsOf(const DiskChange& write) {
  std::vector<size_t> cuts;
  const int64_t end = write.offset + static_cast<int64_t>(write.bytes.size());
  for (int64_t boundary = (write.offset / kSectorBytes + 1) * kSectorBytes; boundary < end; boundary += kSectorBytes)
    cuts.push_back(static_cast<size_t>(boundary - write.offset));
  return cuts;
}

// The folder a name is in: "one" for "one/MOV.REI", "" for "MOV.REI" and "A:REINGRES".
std::string FolderOf(std::string_view key) {
  if (key.substr(0, 2) == "A:") key.remove_prefix(2);
  size_t slash = key.rfind('/');
  return slash == std::string_view::npos ? "" : std::string(key.substr(0, slash));
}

std::vector<Fate> FatesOf(const DiskChange& c) {
  std::vector<Fate> fates = {kKept, kLost};
  if (c.kind != Kind::kWrite) return fates;
  for (size_t cut : CutsOf(c)) {
    fates.push_back({Fate::kHead, cut});
    // The tail alone lands only where the file already had bytes: an append
    // whose head is missing would leave a hole the disk never shows.
    if (c.offset + static_cast<int64_t>(cut) <= c.lengthBefore) fates.push_back({Fate::kTail, cut});
  }
  return fates;
}

// A write past the end fills the gap with zero bytes. That happens when an earlier append was lost
// and a later one to the same file was kept.
void WriteInto(std::string& data, int64_t offset, std::string_view bytes) {
  size_t at = static_cast<size_t>(offset);
  if (data.size() < at + bytes.size()) data.resize(at + bytes.size(), '\0');
  std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
}

void Apply(Disk& disk, const DiskChange& c, Fate fate) {
  if (fate.kind == Fate::kLost) return;
  switch (c.kind) {
    case Kind::kCreate:
      if (!disk.names.count(c.name)) {
        disk.names[c.name] = c.body;
        disk.bodies[c.body];
      }
      break;
    case Kind::kWrite: {
      std::string_view bytes = c.bytes;
      if (fate.kind == Fate::kHead)
        WriteInto(disk.bodies[c.body], c.offset, bytes.substr(0, fate.cut));
      else if (fate.kind == Fate::kTail)
        WriteInto(disk.bodies[c.body], c.offset + static_cast<int64_t>(fate.cut), bytes.substr(fate.cut));
      else
        WriteInto(disk.bodies[c.body], c.offset, bytes);
      break;
    }
    case Kind::kTruncate:
      disk.bodies[c.body].resize(static_cast<size_t>(c.offset), '\0');
      break;
    case Kind::kRemove:
      disk.names.erase(c.name);
      break;
    case Kind::kRename: {
      // Only the file that was renamed is renamed: when its name was lost (its
      // creation did not last), so is the rename.
      auto it = disk.names.find(c.name);
      if (it == disk.names.end() || it->second != c.body) break;
      disk.names.erase(it);
      disk.names[c.to] = c.body;
      break;
    }
    case Kind::kSync:
    case Kind::kSyncDirectory:
    case Kind::kMark:
      break;
  }
}

std::string FateText(Fate fate) {
  switch (fate.kind) {
    case Fate::kLost:
      return "lost";
    case Fate::kHead:
      return "cut to its first " + std::to_string(fate.cut) + " bytes";
    case Fate::kTail:
      return "cut to its bytes from " + std::to_string(fate.cut);
    case Fate::kKept:
      break;
  }
  return "kept";
}

class Enumerator {
 public:
  Enumerator(const Disk& before, const std::vector<DiskChange>& changes,
             const std::function<void(const CrashState&)>& visit, CrashOptions options)
      : before_(before), visit_(visit), options_(options) {
    std::set<std::string> reached;
    Disk now = before;
    for (const DiskChange& c : changes) {
      if (c.kind == Kind::kMark) {
        reached.insert(c.name);
        continue;
      }
      reachedBefore_.push_back(reached);
      effects_.push_back(&c);
      descriptions_.push_back("#" + std::to_string(effects_.size()) + " " + c.Describe(NameOf(now, c)));
      Apply(now, c, kKept);
    }
    reachedBefore_.push_back(reached);
    for (size_t i = 0; i < effects_.size(); ++i) lastsAfter_.push_back(LastsAfter(i));
  }

  CrashCounts Run() {
    for (size_t point = 0; point <= effects_.size(); ++point) Point(point);
    counts_.points = static_cast<int>(effects_.size()) + 1;
    return counts_;
  }

 private:
  static std::string NameOf(const Disk& disk, const DiskChange& c) {
    if (!c.name.empty()) return c.name;
    // Writes, truncations and flushes may carry only a body number, so the name is looked up on
    // the disk as it stood just before the change. A body whose name was removed has none.
    for (const auto& [name, body] : disk.names)
      if (body == c.body) return name;
    return "a file without a name";
  }

  void Point(size_t point) {
    std::vector<Fate> fates(point, kKept);
    Emit(point, fates, "process crash", nullptr);
    if (point < effects_.size() && effects_[point]->kind == Kind::kWrite) {
      const DiskChange* next = effects_[point];
      for (size_t cut : CutsOf(*next))
        Emit(point, fates,
             "process crash in the middle of " + descriptions_[point] + ", after " + std::to_string(cut) + " bytes",
             next, cut);
    }

    std::vector<size_t> open;  // the changes applied that have not lasted
    for (size_t i = 0; i < point; ++i)
      if (!Lasted(i, point)) open.push_back(i);
    if (open.empty()) return;

    size_t combinations = 1;
    for (size_t i : open) {
      combinations *= FatesOf(*effects_[i]).size();
      if (combinations > static_cast<size_t>(options_.combinationLimit)) break;
    }
    if (combinations <= static_cast<size_t>(options_.combinationLimit)) {
      EveryCombination(point, open);
    } else {
      Representative(point, open);
    }
  }

  // Whether change i is durable by the time `point` changes have been made.
  bool Lasted(size_t i, size_t point) const { return lastsAfter_[i] < point; }

  // The change after which change i is durable (the flush that makes it last),
  // or the number of changes when none does.
  size_t LastsAfter(size_t i) const {
    const DiskChange& c = *effects_[i];
    // Flushes have nothing to lose, so they count as lasting at once and are never open.
    if (!ChangesData(c) && !ChangesNames(c)) return i;
    // A rename across folders lasts once both have been flushed.
    bool fromFlushed = false, toFlushed = c.kind != Kind::kRename || FolderOf(c.to) == FolderOf(c.name);
    // For create, write, flush, flush of names, the write lasts after change 2 and the creation
    // after change 3. The write is thus open at point 2 but not at 3, the creation still open at 3
    // but not at 4.
    for (size_t j = i + 1; j < effects_.size(); ++j) {
      const DiskChange& later = *effects_[j];
      if (ChangesData(c) && later.kind == Kind::kSync && later.body == c.body) return j;
      if (ChangesNames(c) && later.kind == Kind::kSyncDirectory && later.place == c.place) {
        // In a flush of names, name holds the folder flushed. The two folders of a rename may be
        // flushed in either order.
        fromFlushed = fromFlushed || later.name == FolderOf(c.name);
        toFlushed = toFlushed || later.name == FolderOf(c.to);
        if (fromFlushed && toFlushed) return j;
      }
    }
    return effects_.size();
  }

  void EveryCombination(size_t point, const std::vector<size_t>& open) {
    std::vector<std::vector<Fate>> choices;
    for (size_t i : open) choices.push_back(FatesOf(*effects_[i]));
    std::vector<size_t> pick(open.size(), 0);
    for (;;) {
      // Advance like an odometer; the first pick (all kept) is the process crash.
      size_t digit = 0;
      while (digit < pick.size() && ++pick[digit] == choices[digit].size()) pick[digit++] = 0;
      if (digit == pick.size()) return;
      std::vector<Fate> fates(point, kKept);
      for (size_t d = 0; d < open.size(); ++d) fates[open[d]] = choices[d][pick[d]];
      EmitPowerCut(point, fates);
    }
  }

  void Representative(size_t point, const std::vector<size_t>& open) {
    auto with = [&](auto lose) {
      std::vector<Fate> fates(point, kKept);
      for (size_t i : open)
        if (lose(i)) fates[i] = kLost;
      return fates;
    };
    Emit(point, with([](size_t) { return true; }), "power cut: every change not flushed lost", nullptr);
    Emit(point, with([&](size_t i) { return ChangesData(*effects_[i]); }), "power cut: unflushed data lost, names kept",
         nullptr);
    Emit(point, with([&](size_t i) { return ChangesNames(*effects_[i]); }),
         "power cut: unflushed names lost, data kept", nullptr);
    std::set<int> seenBodies;
    std::set<Place> seenPlaces;
    Emit(point, with([&](size_t i) {
           const DiskChange& c = *effects_[i];
           if (ChangesNames(c)) return !seenPlaces.insert(c.place).second;
           return !seenBodies.insert(c.body).second;
         }),
         "power cut: only the first unflushed change of each file kept", nullptr);
    size_t first = open.size() > 64 ? open.size() - 64 : 0;
    for (size_t k = first; k < open.size(); ++k)
      Emit(point, with([&](size_t i) { return i == open[k]; }), "power cut: " + descriptions_[open[k]] + " lost",
           nullptr);
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
      if (effects_[*it]->kind != Kind::kWrite) continue;
      for (Fate fate : FatesOf(*effects_[*it])) {
        if (fate.kind != Fate::kHead && fate.kind != Fate::kTail) continue;
        std::vector<Fate> fates(point, kKept);
        fates[*it] = fate;
        Emit(point, fates, "power cut: " + descriptions_[*it] + " " + FateText(fate), nullptr);
      }
      break;
    }
  }

  void EmitPowerCut(size_t point, const std::vector<Fate>& fates) {
    std::string kind;
    for (size_t i = 0; i < fates.size(); ++i)
      if (fates[i] != kKept) kind += (kind.empty() ? "" : "; ") + descriptions_[i] + " " + FateText(fates[i]);
    Emit(point, fates, "power cut: " + kind, nullptr);
  }

  // `cutNext`: the write under way, applied up to the boundary `cut` bytes in.
  void Emit(size_t point, const std::vector<Fate>& fates, const std::string& kind, const DiskChange* cutNext,
            size_t cut = 0) {
    Disk disk = before_;
    for (size_t i = 0; i < point; ++i) Apply(disk, *effects_[i], fates[i]);
    if (cutNext != nullptr) Apply(disk, *cutNext, {Fate::kHead, cut});
    ++counts_.generated;
    CrashState state;
    state.point = static_cast<int>(point);
    state.after = point == 0 ? "the start" : descriptions_[point - 1];
    state.kind = kind;
    state.files = disk.Files();
    state.reached = reachedBefore_[point];
    std::string key;
    for (const auto& [name, bytes] : state.files) key += name + '\0' + std::to_string(bytes.size()) + '\0' + bytes;
    key += '\1';
    for (const auto& mark : state.reached) key += mark + '\0';
    if (!seen_.insert(std::move(key)).second) return;
    ++counts_.distinct;
    visit_(state);
  }

  const Disk& before_;
  const std::function<void(const CrashState&)>& visit_;
  CrashOptions options_;
  std::vector<const DiskChange*> effects_;
  std::vector<std::string> descriptions_;
  std::vector<std::set<std::string>> reachedBefore_;  // [k]: the marks made before change k
  std::vector<size_t> lastsAfter_;
  // Shared by all points, so a state already met at an earlier point is not visited again.
  std::set<std::string> seen_;
  CrashCounts counts_;
};

}  // namespace

std::map<std::string, std::string> Disk::Files() const {
  std::map<std::string, std::string> files;
  for (const auto& [name, body] : names) {
    auto it = bodies.find(body);
    // A name whose body is not in the map reads as an empty file.
    files[name] = it == bodies.end() ? std::string() : it->second;
  }
  return files;
}

std::string DiskChange::Describe(std::string_view file) const {
  std::string of = file.empty() ? "" : " of " + std::string(file);
  switch (kind) {
    case Kind::kCreate:
      return "create " + name;
    case Kind::kWrite:
      return "write " + std::to_string(bytes.size()) + " bytes at " + std::to_string(offset) + of;
    case Kind::kTruncate:
      return "truncate" + of + " to " + std::to_string(offset) + " bytes";
    case Kind::kSync:
      return "flush" + of;
    case Kind::kRemove:
      return "remove " + name;
    case Kind::kRename:
      return "rename " + name + " to " + to;
    case Kind::kSyncDirectory:
      if (place == Place::kDriveA) return "flush the names of drive A" + (name.empty() ? "" : "/" + name);
      return name.empty() ? "flush the names of the folder" : "flush the names of folder " + name;
    case Kind::kMark:
      return "mark " + name;
  }
  return "?";
}

CrashCounts ForEachCrashState(const Disk& before, const std::vector<DiskChange>& changes,
                              const std::function<void(const CrashState&)>& visit, CrashOptions options) {
  // The callback runs inside this call, so the references and pointers the Enumerator holds stay
  // valid throughout.
  return Enumerator(before, changes, visit, options).Run();
}

std::map<std::string, std::string> Replay(const Disk& before, const std::vector<DiskChange>& changes) {
  Disk disk = before;
  for (const DiskChange& c : changes) Apply(disk, c, kKept);
  return disk.Files();
}

CrashReport CheckEveryCrashState(const MemoryFiles& recorded, const StateCheck& check, CrashOptions options) {
  CrashReport report;
  // A mismatch is reported but does not stop the run; the states are still checked.
  if (Replay(recorded.RecordedFrom(), recorded.Journal()) != recorded.Snapshot())
    report.problems.push_back("the recorded changes do not replay to the files as they are");
  report.counts = ForEachCrashState(
      recorded.RecordedFrom(), recorded.Journal(),
      [&](const CrashState& state) {
        // The check gets files it may change, so each state has its own and nothing carries over
        // to the next.
        MemoryFiles files;
        files.Load(state.files);
        std::vector<std::string> problems;
        try {
          problems = check(files, state.reached);
        } catch (const std::exception& failure) {
          problems = {std::string("the check failed: ") + failure.what()};
        }
        for (const auto& problem : problems)
          report.problems.push_back("crash point " + std::to_string(state.point) + ", after " + state.after + " | " +
                                    state.kind + " | " + problem);
      },
      options);
  return report;
}

}  // namespace platform
