#include "programs/capture_programs.h"

#include "reentry/program.h"
#include "salary/program.h"
#include "termination/program.h"

namespace programs {

ProgramList CapturePrograms() {
  static const core::CaptureProgram* const list[] = {&reentry::Program(), &salary::Program(), &termination::Program()};
  return list;
}

const core::CaptureProgram* ProgramNamed(std::string_view name, ProgramList list) {
  for (const core::CaptureProgram* program : list)
    if (program->name == name) return program;
  return nullptr;
}

const core::CaptureProgram* PickedBy(unsigned char byte, ProgramList list) { return list[byte % list.size()]; }

}  // namespace programs
