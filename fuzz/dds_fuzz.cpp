// The HD pack's DDS loader on any file: a file it takes must hold every
// level it says it kept, each byte of which is read here.
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/gs/hd/hd_dds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string path = fz::put_file("t.dds", data, size);
  HdImage img{};
  bool no_memory = false;
  if (!hd_dds_load(path.c_str(), &img, &no_memory)) {
    if (img.data) abort();  // refused, yet something was left allocated
    return 0;
  }
  u64 sum = 0;
  for (int i = 0; i < img.levels; ++i) sum += hd_level_bytes(img, i);
  if (sum != img.bytes || img.levels < 1 || img.width < 1 || img.height < 1 || img.width > HD_DDS_SIDE_MAX ||
      img.height > HD_DDS_SIDE_MAX)
    abort();  // a picture the uploader would read past
  // Every byte is read (ASan checks the reads); the sum only keeps them.
  u8 x = 0;
  for (u64 i = 0; i < img.bytes; ++i) x ^= img.data[i];
  volatile u8 keep = x;
  (void)keep;
  free(img.data);
  return 0;
}
