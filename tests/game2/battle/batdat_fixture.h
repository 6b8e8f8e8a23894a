// The battle data file image for tests: written into brokenEnemyBuf and
// checked as the loader would, and writable records of it.
#pragma once
#include <cstring>
#include <string>

#include "game2/battle/batdat.h"
#include "support/capture.h"

namespace zt {

// Whether the image of `file` can be used (an empty one empties the tables).
inline bool batdat_take(const std::string &file) {
  memset(brokenEnemyBuf, 0, sizeof brokenEnemyBuf);
  memcpy(brokenEnemyBuf + BATDAT_IMAGE_AT, file.data(), file.size());
  StderrCapture quiet;
  return batdat_accept_for_tests((u32)file.size());
}

inline TecRecord *batdat_tec(s32 id) { return const_cast<TecRecord *>(tecRecordGet(id)); }

}  // namespace zt
