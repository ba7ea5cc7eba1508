// The crash explorer's workloads and the readers it checks each crash state with.
//
//   crash_workload run DIR            plays the work-file story on DIR/MOV.REI, creating
//                                     $CRASH_MARKERS/STAGE as each stage is reported
//   crash_workload check DIR STAGE... prints what is wrong with DIR/MOV.REI when
//                                     those stages had been reported; status 1 if anything
//   crash_workload prepare-export DIR writes the work file the export starts from,
//                                     and DIR/A, drive A, with a leftover temporary file
//   crash_workload export DIR         runs option 2 on it, creating the stage markers
//   crash_workload check-export DIR STAGE...
//                                     the same check for the work file and drive A
//   crash_workload prepare-shared DIR two employers' folders DIR/one and DIR/two
//                                     and the stick DIR/A they share
//   crash_workload shared DIR         both run option 2 on the one stick
//   crash_workload check-shared DIR STAGE...
//                                     both work files and the stick
//   crash_workload prepare-import DIR a PELDRANO work file of two notices and
//                                     the table DIR/nomina.csv of three more
//   crash_workload import DIR         peldrano --importar nomina.csv on it
//   crash_workload check-import DIR STAGE...
//                                     the work file: the two notices, or all five
//   crash_workload programs           the names CRASH_PROGRAM takes, one a line
//
// Every mode plays PELDRANO, or the program CRASH_PROGRAM names ("custaven"); the
// checker runs in the same environment. The shared-drive story is PELDRANO's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "crash/export_story.h"
#include "crash/import_story.h"
#include "crash/story.h"
#include "programs/capture_programs.h"
#include "platform/linux/files.h"

namespace {

void Mark(const std::string& stage) {
  const char* markers = std::getenv("CRASH_MARKERS");
  if (markers == nullptr) {
    std::printf("%s\n", stage.c_str());
    return;
  }
  int fd = ::open((std::string(markers) + "/" + stage).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
}

const core::CaptureProgram& Program() {
  const core::CaptureProgram* program = crash::StoryProgram();
  if (program == nullptr) {
    std::fprintf(stderr, "CRASH_PROGRAM names no capture program: %s\n", std::getenv("CRASH_PROGRAM"));
    std::exit(64);
  }
  return *program;
}

int Run(const std::string& folder) {
  platform::LinuxFiles files(folder, folder + "/A");
  crash::Rig rig(files, Program().profile);
  crash::PlayStory(rig, Mark);
  return 0;
}

int Check(const std::string& folder, const std::set<std::string>& reached) {
  platform::LinuxFiles files(folder, folder + "/A");
  crash::Rig rig(files, Program().profile);
  auto problems = crash::CheckStory(rig.workFile, reached);
  for (const auto& problem : problems) std::printf("%s\n", problem.c_str());
  return problems.empty() ? 0 : 1;
}

int PrepareExport(const std::string& folder) {
  platform::LinuxFiles files(folder, folder + "/A");
  if (::mkdir((folder + "/A").c_str(), 0755) != 0) return 1;
  crash::PrepareExport(Program(), files);
  return 0;
}

int Export(const std::string& folder) {
  platform::LinuxFiles files(folder, folder + "/A");
  crash::PlayExport(Program(), files, Mark);
  return 0;
}

int CheckExport(const std::string& folder, const std::set<std::string>& reached) {
  platform::LinuxFiles files(folder, folder + "/A");
  auto problems = crash::CheckExport(Program(), files, reached);
  for (const auto& problem : problems) std::printf("%s\n", problem.c_str());
  return problems.empty() ? 0 : 1;
}

int CheckShared(const std::string& folder, const std::set<std::string>& reached) {
  auto problems = crash::CheckSharedDrive(folder, reached);
  for (const auto& problem : problems) std::printf("%s\n", problem.c_str());
  return problems.empty() ? 0 : 1;
}

int ImportMode(const std::string& mode, const std::string& folder, const std::set<std::string>& reached) {
  platform::LinuxFiles files(folder, folder + "/A");
  if (mode == "prepare-import" || mode == "prepare-refused-import") {
    crash::PrepareImport(files, mode == "prepare-refused-import");
    return 0;
  }
  if (mode == "import") {
    crash::PlayImport(files, Mark);
    return 0;
  }
  auto problems = crash::CheckImport(files, reached, mode == "check-refused-import");
  for (const auto& problem : problems) std::printf("%s\n", problem.c_str());
  return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "programs") {
    for (const core::CaptureProgram* program : programs::CapturePrograms())
      std::printf("%.*s\n", static_cast<int>(program->name.size()), program->name.data());
    return 0;
  }
  std::string mode = argc > 2 ? argv[1] : "";
  try {
    if (mode == "run") return Run(argv[2]);
    if (mode == "check") return Check(argv[2], std::set<std::string>(argv + 3, argv + argc));
    if (mode == "prepare-export") return PrepareExport(argv[2]);
    if (mode == "export") return Export(argv[2]);
    if (mode == "check-export") return CheckExport(argv[2], std::set<std::string>(argv + 3, argv + argc));
    if (mode == "prepare-shared") {
      crash::PrepareSharedDrive(argv[2]);
      return 0;
    }
    if (mode == "shared") {
      crash::PlaySharedDrive(argv[2], Mark);
      return 0;
    }
    if (mode == "check-shared") return CheckShared(argv[2], std::set<std::string>(argv + 3, argv + argc));
    if (mode == "prepare-import" || mode == "prepare-refused-import" || mode == "import" ||
        mode == "check-import" || mode == "check-refused-import")
      return ImportMode(mode, argv[2], std::set<std::string>(argv + 3, argv + argc));
  } catch (const platform::ProgramEnded& ended) {
    // The error handler asked the operator for something: a device failed.
    std::printf("a device step failed:\n%s\n", ended.what());
    return 2;
  }
  std::fprintf(stderr,
               "usage: %s programs | run DIR | check DIR [STAGE...] | prepare-export DIR | export DIR"
               " | check-export DIR [STAGE...] | prepare-shared DIR | shared DIR | check-shared DIR [STAGE...]"
               " | prepare-import DIR | prepare-refused-import DIR | import DIR | check-import DIR [STAGE...]"
               " | check-refused-import DIR [STAGE...]\n",
               argv[0]);
  return 64;
}
