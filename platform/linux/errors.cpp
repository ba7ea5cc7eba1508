#include "platform/linux/errors.h"

#include <cerrno>

#include "platform/device_codes.h"

namespace platform {

int DeviceCode(int errorNumber, Place place, bool placePresent) {
  bool driveA = place == Place::kDriveA;
  if (driveA && !placePresent) return kDriveNotReady;
  switch (errorNumber) {
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
    case EIO:
      return driveA ? kDriveNotReady : kDeviceIoError;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case ENOENT:
      return placePresent ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENAMETOOLONG:
      return kBadFileName;
    case EISDIR:
      return kNotARegularFile;
    case ELOOP:
      return kNotAPlainFile;
    default:
      return kUnexpectedError;
  }
}

int PrinterCode(int errorNumber) {
  switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kOutOfPaper;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return kDeviceFault;
    default:
      return kDeviceTimeout;
  }
}

}  // namespace platform
