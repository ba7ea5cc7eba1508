// The file commands run on the test machine's files: a work file and a
// table "nomina.csv" in the current directory, the command's status, what it
// said and what it left.
#pragma once

#include <functional>

#include <memory>
#include <string>
#include <vector>

#include "core/file_commands.h"
#include "platform/virtual/forwarding_files.h"
#include "platform/virtual/virtual_machine.h"

namespace core::test {

struct Imported {
  int status = -1;
  std::string out, err, workFile, report;
  bool workFileExists = false;
};

inline Imported RunImport(const ProgramProfile& profile, const std::string& work, const std::string& csv,
                          std::vector<const char*> extra = {}, platform::Date today = {28, 1, 1996},
                          const std::function<void(platform::MemoryFiles&)>& arrange = {}) {
  using platform::Place;
  platform::MemoryFiles files;
  if (!work.empty()) files.Contents(Place::kCurrentDirectory, profile.workFile) = work;
  files.Contents(Place::kCurrentDirectory, "nomina.csv") = csv;
  if (arrange) arrange(files);
  FileCommandHost host{
      .folder = files,
      .filesIn = [&](const std::string&) { return std::make_unique<platform::ForwardingFiles>(files); },
      .today = today};
  std::vector<const char*> arguments = {"programa", "--importar", "nomina.csv"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  Imported run;
  run.status = RunFileCommand(arguments, profile, host).value_or(-1);
  run.out = host.out;
  run.err = host.err;
  if (files.Has(Place::kCurrentDirectory, profile.workFile))
    run.workFile = files.Contents(Place::kCurrentDirectory, profile.workFile);
  run.workFileExists = files.Has(Place::kCurrentDirectory, profile.workFile);
  if (files.Has(Place::kCurrentDirectory, "nomina.informe.txt"))
    run.report = files.Contents(Place::kCurrentDirectory, "nomina.informe.txt");
  return run;
}

}  // namespace core::test
