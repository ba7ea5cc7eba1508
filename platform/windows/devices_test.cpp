/*
 * Checks the path built for plain names, and the empty result for an empty name or one with a
 * separator, colon, dot or space.
 */
#include "platform/windows/devices.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(SiblingExecutable, IsThePlainLowerCaseNameBesideTheRunningProgram) {
  struct Case {
    const char* program;
    std::wstring path;
  } cases[] = {
      {"PELDRANO", L"C:\\Avisos\\peldrano.exe"},
      {"veltram", L"C:\\Avisos\\veltram.exe"},
      {"ZIZOD", L"C:\\Avisos\\zizod.exe"},
      {"", L""},
      {"..\\CMD", L""},
      {"C:CMD", L""},
      {"VEL TRAM", L""},
      {"A/B", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(SiblingExecutable(L"C:\\Avisos\\veltram.exe", c.program), c.path) << c.program;
  // Without a folder in the running program's path there is nothing to build on.
  EXPECT_EQ(SiblingExecutable(L"veltram.exe", "PELDRANO"), L"");
}

}  // namespace
}  // namespace platform
