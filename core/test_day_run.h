// Test support: a capture program's working day, typed in stages on the test
// machine, with the files, screen and paper looked at between two stages. A
// stage is over when its keys are all typed and the program asks for one more:
// the program is then waiting for the operator, and everything is as the
// operator would find it. Used only by the *_test.cpp files.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/diskette_file.h"
#include "core/profile.h"
#include "core/program.h"
#include "platform/test_text.h"
#include "platform/virtual/virtual_machine.h"

namespace core::test {

using platform::Pad;
using platform::Spaces;

// Types the stages one after another and calls `look` at the end of each.
class StagedKeyboard : public platform::Keyboard {
 public:
  StagedKeyboard(const platform::VirtualScreen& screen, std::vector<platform::KeyScript> stages,
                 std::function<void()> look)
      : screen_(screen), stages_(std::move(stages)), look_(std::move(look)) {}

  std::string Poll() override { return Next(); }
  std::string Wait() override {
    std::string key = Next();
    if (key.empty())
      throw platform::ProgramEnded(platform::ProgramEnded::How::kScriptExhausted, "",
                                   "the day's keys ran out; " + screen_.Dump());
    return key;
  }

 private:
  std::string Next() {
    while (stage_ < stages_.size() && stages_[stage_].keys.empty()) {
      look_();
      ++stage_;
    }
    if (stage_ == stages_.size()) return "";
    std::string key = stages_[stage_].keys.front();
    stages_[stage_].keys.pop_front();
    return key;
  }

  const platform::VirtualScreen& screen_;
  std::vector<platform::KeyScript> stages_;
  std::function<void()> look_;
  size_t stage_ = 0;
};

// The program's files, the paper and the screen at one moment.
struct Snapshot {
  std::optional<std::string> workFile, rebuildFile, diskette, disketteTemporary;
  std::string paper;
  std::vector<std::string> rows;  // rows 1 to 25
  size_t openFiles = 0;
  std::string dump;
};

inline Snapshot Take(platform::VirtualMachine& vm, const ProgramProfile& profile) {
  auto bytes = [&vm](platform::Place place, std::string_view name) -> std::optional<std::string> {
    if (!vm.files.Has(place, name)) return std::nullopt;
    return vm.files.Contents(place, name);
  };
  Snapshot s;
  s.workFile = bytes(platform::Place::kCurrentDirectory, profile.workFile);
  s.rebuildFile = bytes(platform::Place::kCurrentDirectory, profile.rebuildFile);
  s.diskette = bytes(platform::Place::kDriveA, profile.disketteFile);
  s.disketteTemporary = bytes(platform::Place::kDriveA, TemporaryDisketteName(profile.disketteFile));
  s.paper = vm.printer.paper;
  for (int row = 1; row <= platform::kRows; ++row) s.rows.push_back(vm.screen.Text(row, 1));
  s.openFiles = vm.files.OpenCount();
  s.dump = vm.screen.Dump();
  return s;
}

struct Day {
  std::vector<Snapshot> afterStage;  // one a stage but the last
  Snapshot atEnd;
  platform::ProgramEnded::How how = platform::ProgramEnded::How::kScriptExhausted;
  std::string started;
  std::string endDump;
};

// The whole program, wired as main wires it, on the test machine of `today`.
inline Day RunTheDay(const ProgramProfile& profile, std::vector<platform::KeyScript> stages,
                     platform::Date today = {28, 1, 1996}) {
  platform::VirtualMachine vm(platform::KeyScript{}, today);
  Day day;
  StagedKeyboard keyboard(vm.screen, std::move(stages), [&] { day.afterStage.push_back(Take(vm, profile)); });
  platform::Machine machine{vm.screen, keyboard, vm.speaker, vm.clock, vm.files, vm.printer, vm.programs};
  try {
    RunCaptureProgram(machine, profile);
  } catch (const platform::ProgramEnded& ended) {
    day.how = ended.how;
    day.started = ended.program;
    day.endDump = ended.what();
  }
  day.atEnd = Take(vm, profile);
  return day;
}

// A work file cut into its 157-byte records (the last one whatever is left),
// so that a difference names its record.
inline std::vector<std::string> Records(const std::optional<std::string>& file) {
  if (!file) return {"(no work file)"};
  std::vector<std::string> records;
  for (size_t at = 0; at < file->size(); at += kRecordLength) records.push_back(file->substr(at, kRecordLength));
  return records;
}

// The day ended with the program starting VELTRAM in its place, after the keys
// of `stages` stages (the last one's included) were all typed.
inline testing::AssertionResult EndedAtTheLauncher(const Day& day, size_t stages) {
  if (day.how != platform::ProgramEnded::How::kStarted || day.started != "VELTRAM")
    return testing::AssertionFailure() << "the day did not end at the launcher: " << day.endDump;
  if (day.afterStage.size() != stages - 1)
    return testing::AssertionFailure() << day.afterStage.size() << " stages typed of " << stages;
  return testing::AssertionSuccess();
}

// The snapshot is of the main menu: the title row with the program's names and
// the day's date, the option prompt, and only the work file's lock left open.
inline testing::AssertionResult AtMainMenu(const Snapshot& s, const ProgramProfile& profile,
                                           std::string_view date = "28-01-1996") {
  std::string title = Spaces(80);
  title.replace(5, profile.shortName.size(), profile.shortName);
  title.replace(static_cast<size_t>(profile.noticeTitle.column - 1), profile.noticeTitle.text.size(),
                profile.noticeTitle.text);
  title.replace(69, date.size(), date);
  if (s.rows.at(0) != title) return testing::AssertionFailure() << "not the title row:\n" << s.dump;
  if (s.rows.at(19) != Pad(Spaces(21) + "SELECCIONE LA OPCION DESEADA (n) : ( )", 80))
    return testing::AssertionFailure() << "not the main menu's prompt:\n" << s.dump;
  if (s.openFiles != 1)
    return testing::AssertionFailure() << s.openFiles << " files open; at the main menu only the work file's lock";
  return testing::AssertionSuccess();
}

// A suite of tests that look at one day, run once for all of them: the
// program's profile and the day's keys, one KeyScript a stage.
template <const CaptureProgram& (*Program)(), std::vector<platform::KeyScript> (*Stages)()>
class DayTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { day_ = new Day(RunTheDay(Program().profile, Stages())); }
  static void TearDownTestSuite() {
    delete day_;
    day_ = nullptr;
  }
  static const Snapshot& After(int stage) { return day_->afterStage.at(static_cast<size_t>(stage)); }
  static inline Day* day_ = nullptr;
};

}  // namespace core::test
