#include "platform/windows/errors.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/device_codes.h"

namespace platform {
namespace {

TEST(WindowsDeviceCode, GivesEachWin32FailureTheCodeTheOperatorCanActOn) {
  struct Case {
    uint32_t error;
    Place place;
    bool present;
    int code;
  } cases[] = {
      {ERROR_NOT_READY, Place::kDriveA, true, kDriveNotReady},
      {ERROR_FILE_NOT_FOUND, Place::kDriveA, false, kDriveNotReady},  // the folder playing A is gone
      {ERROR_ACCESS_DENIED, Place::kDriveA, false, kDriveNotReady},
      {ERROR_NOT_READY, Place::kCurrentDirectory, true, kDeviceIoError},
      {ERROR_WRITE_PROTECT, Place::kDriveA, true, kAccessDenied},
      {ERROR_ACCESS_DENIED, Place::kCurrentDirectory, true, kAccessDenied},
      {ERROR_SHARING_VIOLATION, Place::kDriveA, true, kHeldByAnotherProgram},
      {ERROR_SHARING_VIOLATION, Place::kCurrentDirectory, true, kHeldByAnotherProgram},
      {ERROR_DISK_FULL, Place::kDriveA, true, kDiskFull},
      {ERROR_HANDLE_DISK_FULL, Place::kCurrentDirectory, true, kDiskFull},
      {1295, Place::kCurrentDirectory, true, kDiskFull},  // quota exceeded
      {ERROR_FILE_NOT_FOUND, Place::kDriveA, true, kFileNotFound},
      {ERROR_FILE_NOT_FOUND, Place::kCurrentDirectory, false, kPathNotFound},
      {ERROR_PATH_NOT_FOUND, Place::kCurrentDirectory, true, kPathNotFound},
      {ERROR_TOO_MANY_OPEN_FILES, Place::kCurrentDirectory, true, kTooManyFiles},
      {ERROR_INVALID_NAME, Place::kDriveA, true, kBadFileName},
      {ERROR_LOCK_VIOLATION, Place::kCurrentDirectory, true, kFileInUse},
      {ERROR_INVALID_FUNCTION, Place::kCurrentDirectory, true, kUnexpectedError},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WindowsDeviceCode(c.error, c.place, c.present), c.code)
        << "error " << c.error << (c.place == Place::kDriveA ? " on A" : " here") << (c.present ? "" : ", folder gone");
}

// The same errors mean other things here than in the table above: ERROR_DISK_FULL is kOutOfPaper
// instead of kDiskFull, and ERROR_ACCESS_DENIED is kDeviceFault instead of kAccessDenied. One
// mapping cannot serve both.
TEST(WindowsPrinterCode, MakesEverySinkFailureOneToFixAndRetry) {
  struct Case {
    uint32_t error;
    int code;
  } cases[] = {
      {ERROR_DISK_FULL, kOutOfPaper},       {ERROR_HANDLE_DISK_FULL, kOutOfPaper},
      {ERROR_ACCESS_DENIED, kDeviceFault},  {ERROR_WRITE_PROTECT, kDeviceFault},
      {ERROR_SHARING_VIOLATION, kDeviceFault}, {ERROR_PATH_NOT_FOUND, kDeviceTimeout},
      {ERROR_NOT_READY, kDeviceTimeout},    {ERROR_INVALID_PRINTER_NAME, kDeviceTimeout},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowsPrinterCode(c.error), c.code) << "error " << c.error;
}

}  // namespace
}  // namespace platform
