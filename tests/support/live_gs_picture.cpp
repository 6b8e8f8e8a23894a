// Pictures in GS memory read and written by the tests (with gtest, which
// the fuzz rigs that start the GS through live_gs.cpp do not link).
#include <gtest/gtest.h>

#include <ios>

#include "platform/console/gs_lib.h"
#include "platform/console/vif1_packet.h"
#include "support/live_gs.h"

namespace zt {

namespace {
constexpr u32 IMAGE = 0x00400000, UPLOAD = 0x003F0000;
}

void live_gs_fill(u32 page, u32 w, u32 h, u32 colour) {
  u32 *img = (u32 *)(uintptr_t)IMAGE;
  for (u32 i = 0; i < w * h / 2; ++i) img[i] = colour;
  GsLoadImage *lp = (GsLoadImage *)(uintptr_t)UPLOAD;
  for (u32 half = 0; half < 2; ++half) {
    ASSERT_EQ(sceGsSetDefLoadImage(lp, page * 32, w / 64, 0, 0, half * h / 2, w, h / 2), 6);
    sceGsExecLoadImage(lp, img);
  }
  sceGsSyncPath(0, 0);
}

u32 live_gs_only_colour(u32 page, u32 w, u32 h) {
  GsStoreImage sp;
  sceGsSetDefStoreImage(&sp, (int)page * 32, (int)w / 64, 0, 0, 0, (int)w, (int)h);
  u32 *out = (u32 *)(uintptr_t)IMAGE;
  EXPECT_EQ(sceGsExecStoreImage(&sp, out), 0);
  const u32 first = out[0] & 0xFFFFFF;
  for (u32 i = 0; i < w * h; ++i)
    if ((out[i] & 0xFFFFFF) != first) {
      ADD_FAILURE() << "page " << page << " pixel " << i % w << "," << i / w << " is " << std::hex << out[i]
                    << ", pixel 0,0 " << first;
      return 0xFFFFFFFF;
    }
  return first;
}

}  // namespace zt
