#include "platform/linux/errors.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/device_codes.h"

namespace platform {
namespace {

constexpr Place kHere = Place::kCurrentDirectory;
constexpr Place kA = Place::kDriveA;

TEST(DeviceCode, GivesTheOperatorTheFixableCodesAndEveryOtherFailureItsOwn) {
  static const struct {
    int error;
    Place place;
    bool present;
    int code;
  } cases[] = {
      {ENOENT, kA, false, 71},   {EACCES, kA, false, 71},  // nothing there to deny access to
      {ENODEV, kA, true, 71},    {ENXIO, kA, true, 71},     {ENOMEDIUM, kA, true, 71}, {EIO, kA, true, 71},
      {EIO, kHere, true, 57},    {ENODEV, kHere, true, 57},
      {EACCES, kA, true, 70},    {EPERM, kA, true, 70},     {EROFS, kA, true, 70},     {EROFS, kHere, true, 70},
      {ENOSPC, kA, true, 61},    {EDQUOT, kHere, true, 61}, {EFBIG, kHere, true, 61},
      {ENOENT, kA, true, 53},    {ENOENT, kHere, true, 53}, {ENOENT, kHere, false, 76}, {ENOTDIR, kHere, true, 76},
      {EMFILE, kHere, true, 67}, {ENFILE, kA, true, 67},
      {ENAMETOOLONG, kA, true, 64}, {EISDIR, kHere, true, 74},
      {EAGAIN, kHere, true, 99},  // only a refused lock is "taken by another program"
      {ELOOP, kHere, true, 75},  {ELOOP, kA, true, 75},
      {EINVAL, kHere, true, 99}, {EBADF, kA, true, 99},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DeviceCode(c.error, c.place, c.present), c.code)
        << "errno " << c.error << (c.place == kA ? " on A" : " here") << (c.present ? "" : ", folder missing");
}

TEST(PrinterCode, MakesEveryFailureOfASinkOneTheOperatorCanFix) {
  static const struct {
    int error;
    int code;
  } cases[] = {
      {ENOSPC, 27}, {EDQUOT, 27}, {EFBIG, 27},              // no room: out of paper
      {EACCES, 25}, {EPERM, 25},  {EROFS, 25},              // refused: device fault
      {ENOENT, 24}, {ENODEV, 24}, {EIO, 24},   {EPIPE, 24}, {EINVAL, 24},  // not there: time-out
  };
  for (const auto& c : cases) EXPECT_EQ(PrinterCode(c.error), c.code) << "errno " << c.error;
}

}  // namespace
}  // namespace platform
