// Water blocks of pxy models on any bytes, high in main memory: the block's
// check before it registers, and on a block it takes, frames of stepping
// with rain, disturbances anywhere, and the drawing's feed of every grid.
#include "fuzz_support.h"
#include "game2/engine/camera.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/engine/water_feed.h"
#include "game2/motion/ti_water.h"
#include "game2/render/pxy.h"
#include "game2/render/pxy_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = (fz::game_memory(), pxy_construct_state(), zglPacketInit(0xC00000, 0x400000, 50.0f),
                       zglStudioInit(), zglStudioGetCamera2(0)->active = 1, true);
  (void)ready;
  pxy_model_reset_for_tests();
  ti_water_reset_for_tests();
  zglWaterPacketQuadwords[0] = 1;  // a program in place: the feed runs
  const uintptr_t at = fz::put_high(data, size, 1 << 20);
  if (!at) return 0;
  PxyModel *m = (PxyModel *)at;
  for (int frame = 0; frame < 3; ++frame) {
    tiWaterObjectUpdate(m, 0);
    for (s32 b = 0; b < tiWaterSubCount; ++b) {
      const ZglVector points[] = {{0, 0, 0, 1}, {1.5f, 0, -1.5f, 1}, {-3e38f, 0, 3e38f, 1}};
      for (const ZglVector &p : points) tiWatSimDisturbAll(tiWaterSubList[b], &p);
    }
    tiWaterDrawAll(0);
    zglPacketMove();
  }
  return 0;
}
