// A scene resource script and a scene image of any bytes (a 32-bit word:
// the script's length; the script; the image): the script parsed into its
// entry list and name pool, the image linked against the field set and the
// jump points walked from its "mapjump" entry. Nothing may read or write
// outside the two buffers or the tables.
#include <cstring>
#include <vector>

#include "common/formats/table_rows.h"
#include "game2/field/scene_script.h"
#include "game2/script/sb_image.h"
#include "game2/script/sb_native.h"
#include "game2/script/sb_thread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 4 || size > (1u << 20)) return 0;
  u32 text_size;
  memcpy(&text_size, data, 4);
  if (text_size > size - 4) return 0;
  table_rows_for_tests("file_group 9/1 map01\nfile_group 0/1 pc001\nfile_group 10/1 walk\nfoot_material 14 grs\n");
  // Buffers of exactly the input's sizes: a read past them leaves the heap block.
  std::vector<uint8_t> text(data + 4, data + 4 + text_size), image(data + 4 + text_size, data + size);
  res_parse_for_tests(7001, (const char *)text.data(), (s32)text.size());
  sb_image_reset_for_tests();
  sbInit();
  scriptRegisterModules();
  if (image.size() >= sizeof(SbImage) && sbIsSbImage(image.data()) &&
      sbLinkImage((SbImage *)(void *)image.data(), (u32)image.size())) {
    res_set_scene_image(image.data());
    resParseJumpTarget();
  }
  res_set_scene_image(nullptr);
  table_rows_for_tests(nullptr);
  return 0;
}
