// Test support: a whole capture program run as main runs it, on the test
// machine, with the keys given in stages. Whenever the program asks for a key
// after a stage's keys are all typed, it is waiting for the next stage: the
// machine is looked at then, so a test sees the files, the paper and the screen
// exactly where the operator would. Used only by the *_test.cpp files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/program.h"
#include "platform/virtual/virtual_machine.h"

namespace core::test {

// What the operator could see and the disk held at one waiting point.
struct Sight {
  std::vector<std::optional<std::string>> files;  // as named in ProgramRun::Watch, nullopt: absent
  std::string paper;
  std::vector<std::string> rows;  // rows 1 to 25, index 0 is row 1
  std::vector<std::string> attributes;  // the same cells' attribute bytes
  size_t openFiles = 0;
  std::string dump;

  const std::string& Row(int row) const { return rows.at(static_cast<size_t>(row - 1)); }
  // `width` characters of `row` from `column`, both from 1.
  std::string At(int row, int column, size_t width) const {
    return Row(row).substr(static_cast<size_t>(column - 1), width);
  }
  // Whether all `width` cells from (row, column) are in the highlight colour,
  // or all in the normal one.
  bool Bright(int row, int column, size_t width) const { return All(row, column, width, platform::kHighlightAttribute); }
  bool Normal(int row, int column, size_t width) const { return All(row, column, width, platform::kNormalAttribute); }

 private:
  bool All(int row, int column, size_t width, uint8_t attribute) const {
    const std::string cells = attributes.at(static_cast<size_t>(row - 1)).substr(static_cast<size_t>(column - 1), width);
    return cells.size() == width && cells.find_first_not_of(static_cast<char>(attribute)) == std::string::npos;
  }
};

struct WatchedFile {
  platform::Place place;
  std::string name;
};

class ProgramRun {
 public:
  ProgramRun(const ProgramProfile& profile, std::vector<WatchedFile> watched, platform::Date today = {28, 1, 1996})
      : profile_(profile), watched_(std::move(watched)), vm_(platform::KeyScript{}, today) {}

  // A file as an earlier run or another machine left it.
  void Put(platform::Place place, std::string_view name, std::string bytes) {
    vm_.files.Contents(place, name) = std::move(bytes);
  }

  // Runs the program until it starts another one or the keys run out. Returns
  // one sight per stage, taken when that stage's keys were all typed and the
  // program asked for more (fewer when the program ended early).
  std::vector<Sight> Run(std::vector<platform::KeyScript> stages) {
    StagedKeyboard keyboard(*this, std::move(stages));
    platform::Machine machine{vm_.screen, keyboard, vm_.speaker, vm_.clock, vm_.files, vm_.printer, vm_.programs};
    try {
      RunCaptureProgram(machine, profile_);
    } catch (const platform::ProgramEnded& ended) {
      how = ended.how;
      started = ended.program;
      endText = ended.what();
    }
    return std::move(keyboard.sights);
  }

  Sight Look() {
    Sight s;
    for (const WatchedFile& f : watched_)
      s.files.push_back(vm_.files.Has(f.place, f.name) ? std::optional(vm_.files.Contents(f.place, f.name))
                                                       : std::nullopt);
    s.paper = vm_.printer.paper;
    for (int row = 1; row <= platform::kRows; ++row) {
      s.rows.push_back(vm_.screen.Text(row, 1));
      std::string cells;
      for (int column = 1; column <= platform::kColumns; ++column)
        cells += static_cast<char>(vm_.screen.Attr(row, column));
      s.attributes.push_back(std::move(cells));
    }
    s.openFiles = vm_.files.OpenCount();
    s.dump = vm_.screen.Dump();
    return s;
  }

  platform::VirtualMachine& Vm() { return vm_; }

  platform::ProgramEnded::How how = platform::ProgramEnded::How::kScriptExhausted;
  std::string started;
  std::string endText;

 private:
  class StagedKeyboard : public platform::Keyboard {
   public:
    StagedKeyboard(ProgramRun& run, std::vector<platform::KeyScript> stages) : run_(run), stages_(std::move(stages)) {}
    std::string Poll() override { return Next(); }
    std::string Wait() override {
      std::string key = Next();
      if (key.empty())
        throw platform::ProgramEnded(platform::ProgramEnded::How::kScriptExhausted, "",
                                     "the keys ran out; " + run_.vm_.screen.Dump());
      return key;
    }
    std::vector<Sight> sights;

   private:
    std::string Next() {
      for (; stage_ < stages_.size() && stages_[stage_].keys.empty(); ++stage_) sights.push_back(run_.Look());
      if (stage_ == stages_.size()) return "";
      std::string key = std::move(stages_[stage_].keys.front());
      stages_[stage_].keys.pop_front();
      return key;
    }
    ProgramRun& run_;
    std::vector<platform::KeyScript> stages_;
    size_t stage_ = 0;
  };

  const ProgramProfile& profile_;
  std::vector<WatchedFile> watched_;
  platform::VirtualMachine vm_;
};

// A file cut into 157-byte records (the last one whatever is left), so that a
// difference names its record.
inline std::vector<std::string> Records(const std::optional<std::string>& file) {
  if (!file) return {"(no file)"};
  std::vector<std::string> records;
  for (size_t at = 0; at < file->size(); at += 157) records.push_back(file->substr(at, 157));
  return records;
}

// A diskette file or a listing cut after each CR LF, so that a difference names its line.
inline std::vector<std::string> Lines(const std::optional<std::string>& text) {
  if (!text) return {"(no file)"};
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end; (end = text->find("\r\n", from)) != std::string::npos; from = end + 2)
    lines.push_back(text->substr(from, end + 2 - from));
  if (from < text->size()) lines.push_back(text->substr(from));
  return lines;
}

}  // namespace core::test

// Expects `text` on the screen of `sight` from (row, column).
#define EXPECT_SHOWN(sight, row, column, text) \
  EXPECT_EQ((sight).At(row, column, std::string_view(text).size()), text)
