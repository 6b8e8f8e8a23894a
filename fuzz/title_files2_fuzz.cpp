// The second game's title files of any bytes behind their offset tables
// ("credit.bin", "titlebg2.bin", "synopsis.bin"): the table and every block
// it names found inside the file, or refused; the title's cut lists of any
// bytes and its camera records parsed within their bytes.
#include "fuzz_support.h"
#include "game2/field/title.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 1 << 20) return 0;
  TitleCut cut;
  const u32 blocks = size ? data[0] : 0;
  if (size > 1 && title_cut_parse(data + 1, (u32)size - 1, blocks, &cut)) {
    if (cut.modelCount > TITLE_CUT_MODELS || cut.actorCount > TITLE_CUT_ACTORS) __builtin_trap();
    if ((u32)cut.first + 2u * cut.modelCount >= blocks) __builtin_trap();
    for (u8 i = 0; i < cut.actorCount; ++i)
      if (title_model_block(cut.actorModel[i]) + 1 >= blocks || cut.actorPlace[i] >= TITLE_PLACEMENTS) __builtin_trap();
  }
  f32 eye[3], look[3];
  title_camera_at(data, (u32)size, size ? data[0] : 0, eye, look);
  TitleBlocks t;
  if (!title_blocks_open(data, (u32)size, "fuzz.bin", &t)) return 0;
  if (t.data < 4 + 4 * (u64)t.count) __builtin_trap();
  for (u32 i = 0; i < t.count + 1 && i < 4096; ++i) {
    const u8 *at = nullptr;
    u32 length = 0;
    if (!title_block(t, i, &at, &length)) continue;
    if (i >= t.count || at < data + t.data || length == 0 || at + length > data + size) __builtin_trap();
  }
  return 0;
}
