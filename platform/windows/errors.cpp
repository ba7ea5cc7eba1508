#include "platform/windows/errors.h"

#include <windows.h>

#include "platform/device_codes.h"

namespace platform {
namespace {

// Not named in every SDK's headers.
constexpr uint32_t kDiskQuotaExceeded = 1295;

bool DeviceFault(uint32_t error) {
  switch (error) {
    case ERROR_NOT_READY:
    case ERROR_BAD_UNIT:
    case ERROR_INVALID_DRIVE:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NO_MEDIA_IN_DRIVE:
    case ERROR_UNRECOGNIZED_MEDIA:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_MEDIA_CHANGED:
    case ERROR_GEN_FAILURE:
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
    case ERROR_BAD_NETPATH:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
      return true;
    default:
      return false;
  }
}

bool Refusal(uint32_t error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT || error == ERROR_NETWORK_ACCESS_DENIED;
}

bool NoRoom(uint32_t error) {
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL || error == kDiskQuotaExceeded ||
         error == ERROR_FILE_TOO_LARGE;
}

}  // namespace

int WindowsDeviceCode(uint32_t error, Place place, bool placePresent) {
  bool driveA = place == Place::kDriveA;
  if (driveA && !placePresent) return kDriveNotReady;
  if (DeviceFault(error)) return driveA ? kDriveNotReady : kDeviceIoError;
  if (error == ERROR_SHARING_VIOLATION) return kHeldByAnotherProgram;
  if (Refusal(error)) return kAccessDenied;
  if (NoRoom(error)) return kDiskFull;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return placePresent ? kFileNotFound : kPathNotFound;
    case ERROR_PATH_NOT_FOUND:
      return kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kTooManyFiles;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_BAD_PATHNAME:
      return kBadFileName;
    case ERROR_LOCK_VIOLATION:
      return kFileInUse;
    default:
      return kUnexpectedError;
  }
}

int WindowsPrinterCode(uint32_t error) {
  if (NoRoom(error)) return kOutOfPaper;
  if (Refusal(error) || error == ERROR_SHARING_VIOLATION) return kDeviceFault;
  return kDeviceTimeout;
}

}  // namespace platform
