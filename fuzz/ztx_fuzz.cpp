// A texture file of any bytes, checked over exactly its size as both games'
// readers check what they read: the first game's model renderer takes a
// file only whole, the second's UI drawer runs the head check and then each
// run alone. Every byte a reader would send afterwards is read here: none
// may lie outside the input.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/formats/ztx.h"

namespace {

u8 touch(const u8 *file, const ZtxImage &r) {
  u8 x = 0;
  for (u64 i = 0; i < 16 * (u64)r.qwc; ++i) x ^= file[r.data_offset + i];
  return x;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1u << 20)) return 0;
  // On a quadword, as the readers' buffers are, and of exactly the input's size.
  std::vector<u8> file(data, data + size);
  u8 x = 0;
  s32 bad = -1;
  const ZtxFault whole = ztx_check(file.data(), file.size(), false, &bad);
  const ZtxFault head = ztx_head_check(file.data(), file.size(), false);
  if ((head == ZTX_USABLE) != (whole == ZTX_USABLE || whole == ZTX_RUN)) abort();  // the two disagree on the head
  if (head == ZTX_USABLE) {
    const s32 count = ((const ZtxTexture *)file.data())->count;
    const ZtxImage *runs = ztx_runs(file.data());
    s32 first_bad = -1;
    for (s32 i = 0; i < count; ++i) {
      ZtxImage r;
      memcpy(&r, runs + i, sizeof r);
      if (ztx_run_inside(r, file.size()))
        x ^= touch(file.data(), r);
      else if (first_bad < 0)
        first_bad = i;
    }
    if (first_bad != bad) abort();  // the whole check names another run
  }
  volatile u8 keep = x;
  (void)keep;
  return 0;
}
