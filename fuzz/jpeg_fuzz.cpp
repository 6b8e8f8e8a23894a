// The engine's JPEG decoder on any file: into a pixel buffer of the size
// the caller gives (32- and 16-bit pixels) and into GS memory at an origin.
// Four bytes in front of the file choose the limit, the pixels and the
// origin.
#include <cstring>
#include <vector>

#include "common/formats/jpeg.h"
#include "fuzz_support.h"
#include "support/live_gs.h"

namespace {
u8 pixels[255 * 255 * 4];
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fz::game_memory();
  zt::live_gs_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 4) return 0;
  const u8 w = data[0], h = data[1], how = data[2], at = data[3];
  data += 4;
  size -= 4;
  // The file in a buffer of its own size, so a read past it is seen.
  std::vector<u8> file(data, data + size);
  sJpegInfo info{};
  info.src = file.data();
  info.result = (u32)size;
  info.width = (u16)(w ? w : 1);
  info.height = (u16)(h ? h : 1);
  info.flags = how & ZGL_JPEG_OUT16;
  if (how & 2) {
    info.gs_base = (u16)(at * 64);
    info.gs_width = (u16)(how >> 4);
    info.x = (u16)((how >> 2 & 3) * 300);
    info.y = (u16)(at * 7);
    zglJpegDecode(&info);
  } else {
    // At the end of the buffer, so a write past the limit meets its red
    // zone (one buffer for every run: the sanitizer's large allocations
    // under the emulator are not made again and again).
    const size_t bytes = (size_t)info.width * info.height * (info.flags & ZGL_JPEG_OUT16 ? 2 : 4);
    info.dst = pixels + sizeof pixels - bytes;
    zglJpegDecode(&info);
  }
  return 0;
}
