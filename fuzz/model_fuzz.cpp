// Lex models and ZTX textures on any bytes, high in main memory: the
// renderer's test of a model (every offset and length it follows), and on
// a model it takes, the part walks that write the model. The first byte
// chooses a model (even) or a texture (odd).
#include "fuzz_support.h"
#include "game1/nml/lex.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fz::game_memory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const bool texture = data[0] & 1;
  const uintptr_t at = fz::put_high(data + 1, size - 1, 4 << 20);
  if (!at) return 0;
  if (texture) {
    nml_ztx_usable((const ZtxTexture *)at, false);
    nml_ztx_usable((const ZtxTexture *)at, true);
    return 0;
  }
  LexModel *m = (LexModel *)at;
  nml_lex_reset_for_tests();
  nml_lex_structure_ok(m);
  if (nmlModelLexDataCheck(m) != 0) return 0;
  nmlModelInitPartsVisible(m, 1);
  for (s32 i = 0; i < m->parts && i < 300; ++i) nmlModelSetPartsVisible(m, i, i & 1);
  for (s32 match = 1; match <= 3; ++match) nmlModelSetNameVisible(m, "part", 0, match);
  return 0;
}
