// Compiled by a test that expects the build to fail: a program's line piece
// whose nine characters would end at position 169 of the 168-character line.
// With -DPIECE_POSITION=160 the piece ends at 168 and the file builds.
#include "core/profile.h"

#ifndef PIECE_POSITION
#define PIECE_POSITION 161
#endif

constexpr core::LinePiece kLine[] = {{12, {0, 10}}, {PIECE_POSITION, {}, "123456789"}};

int main() {
  core::ProgramProfile profile;
  profile.noticeLine = kLine;
  return profile.noticeLine.table().size() == 2 ? 0 : 1;
}
