// Animation packs and their curve sets on any bytes, high in main memory:
// the pack's slots, each motion's clock run through its range, and each
// set's curve stream read joint by joint as the skeleton reads it.
#include "fuzz_support.h"
#include "game1/actors/anim.h"
#include "game1/actors/fcurve.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fz::game_memory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const uintptr_t at = fz::put_high(data, size, 4 << 20);
  if (!at) return 0;
  void *pack = (void *)at;
  FCV2_setStep(1.0f / 30);
  int n = PACK_getSize(pack);
  if (n > 32) n = 32;
  for (int i = -1; i <= n; ++i) {
    PACK_getAttr(pack, i);
    const void *set = PACK_getEntry(pack, i);
    if (i < 0 || !set) continue;
    sAnim anim{};
    anim.motion = (u16)i;
    anim.step = 1.0f / 30;
    ANM_reset(&anim, pack);
    for (int k = 0; k < 64; ++k) ANM_update(&anim);
    ANM_resetDefault(&anim, pack);
    if (FCV2_checkData(set) != 0) continue;
    for (f32 t : {0.0f, 0.5f, 7.25f}) {
      sCurveReader r{};
      FCV2_resetPack(&r, set);
      f32 values[13];
      for (int joint = 0; joint < 512 && r.next; ++joint) {
        const FcvJointAttr *a = FCV_getAttrAndValue(values, &r.next, t);
        if (a == &defaultAttr && !r.next) break;
      }
    }
  }
  return 0;
}
