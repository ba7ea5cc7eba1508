// Test support: a keyboard that types a working day in stages and lets the test
// look at the machine between two of them. A stage is over when its keys are
// all typed and the program asks for one more: the program is then waiting for
// the operator, and the files, screen and paper are as the operator would find
// them. Used only by the *_test.cpp files.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/virtual/virtual_machine.h"

namespace core::test {

class StagedKeyboard : public platform::Keyboard {
 public:
  // `look` runs once at the end of every stage, before the next stage's first key.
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

}  // namespace core::test
