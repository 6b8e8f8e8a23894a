// The second game's light packs ("lxy") as the light code takes them from
// the disc: placed at the top of console main memory (a read past them
// leaves it), registered, evaluated at a few times and built into light
// sets by name and directly, then released.
#include "fuzz_support.h"
#include "game2/engine/light.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = (fz::game_memory(), true);
  (void)ready;
  zgl_light_reset_for_tests();
  const uintptr_t at = fz::put_high(data, size, 1 << 20);
  if (!at) return 0;
  void *pack = (void *)at;
  const s32 registered = zglLightPackRegister(pack);
  static const ZglVector points[] = {{0, 0, 0, 1}, {1.5f, 2, -3, 1}, {100, -50, 20, 1}};
  sLightSet set;
  for (f32 time : {-3.0f, 0.0f, 12.5f, 1.0e9f}) {
    zglLightPackEvaluate(pack, time);
    zglLightPackEvaluateAll(time);
    for (const ZglVector &p : points) {
      zglLightPackBuildLightSet(pack, &set, &p);
      zglLightPackBuildByName(&set, "ROOM", &p);
    }
  }
  if (registered) zglLightPackRelease(pack);
  return 0;
}
