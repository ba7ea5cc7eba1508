// The printer sinks that need the PDF and CUPS libraries live in a module of
// their own, loaded when a listing first goes to one of them: a capture
// program that only captures and writes diskettes starts without those
// libraries (and the dozens they pull in) and without their memory.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace platform {

enum class SinkKind : int { kQueue = 1, kRawQueue = 2, kPdf = 3 };

// The module's one entry point. Its name carries the version of this
// interface, so a module from another build is refused rather than misread.
inline constexpr const char* kSinkEntryPoint = "MakePrinterSinkV1";
// stopRequested: asked while a sink waits long (a queue following its job);
// true when the program is to end.
using StopRequested = bool (*)();
using SinkMaker = Printer* (*)(SinkKind kind, const char* target, const char* title, StopRequested stopRequested);

// Where the module is, from the folder of the running program: the programs'
// folder is bin/, the module's lib/captura-avisos/modulos/ beside it, in the build
// tree and when installed alike.
inline constexpr const char* kSinkModule = "../lib/captura-avisos/modulos/impresion.so";

// A sink of the module, made the first time a job needs it. A module that
// cannot be loaded is a printer at fault (25) with the loader's words, so the
// operator is told and the listing is kept for the retry.
class ModulePrinter : public Printer {
 public:
  // modulePath: the module beside the running program unless given.
  ModulePrinter(SinkKind kind, std::string target, std::string title, std::string modulePath = {});

  int BeginJob() override;
  int Write(std::string_view bytes) override;
  int EndJob() override;
  std::string FailureReason() const override;

  SinkKind kind() const { return kind_; }
  bool loaded() const { return sink_ != nullptr; }

 private:
  int Load();

  SinkKind kind_;
  std::string modulePath_;
  std::string target_;
  std::string title_;
  std::unique_ptr<Printer> sink_;
  std::string reason_;
};

}  // namespace platform
