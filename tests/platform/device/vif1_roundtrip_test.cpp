// Packets built with the packet builder, walked by the DMA controller and
// decoded by VIF1, give back what was put in.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/device/dma.h"
#include "platform/console/ps2_tags.h"
#include "platform/device/vif1.h"
#include "platform/console/vif1_packet.h"
#include "platform/device/vu1_mem.h"
#include "platform/gs/gif.h"
#include "support/console_memory.h"

namespace {

std::vector<u32> gif_seen;

void tap(int path, const void *data, u32 n) {
  if (path != 2) return;
  const u32 *w = (const u32 *)data;
  gif_seen.insert(gif_seen.end(), w, w + 4 * n);
}

TEST(Vif1RoundTrip, UnpackAndDirectThroughTheDmaChain) {
  ASSERT_TRUE(zt::console_windows());
  vif1_reset();
  memset(vu1_mem, 0, sizeof vu1_mem);
  gif_seen.clear();
  gif_set_tap(tap);

  const u32 buf_addr = 0x00200000;
  Vif1Pk pk;
  sceVif1PkInit(&pk, zt::words_at(buf_addr));
  sceVif1PkReset(&pk);

  // Three V4-32 vectors at VU1 address 0x20.
  sceVif1PkCnt(&pk, 0);
  sceVif1PkOpenUpkCode(&pk, 0x20, vif_unpack_cmd(0, 3, 0), 1, 1);
  const u32 vectors[3][4] = {{1, 2, 3, 4}, {0x3F800000u, 0xBF800000u, 0, 0x7F7FFFFFu}, {0xDEADBEEFu, 5, 6, 7}};
  for (const auto &v : vectors) {
    u128 q;
    memcpy(&q, v, sizeof q);
    sceVif1PkAddUpkData128(&pk, q);
  }
  sceVif1PkCloseUpkCode(&pk);

  // A DIRECT block with one A+D write.
  sceVif1PkOpenDirectCode(&pk, 0);
  sceVif1PkOpenGifTag(&pk, u128{0x8000000000000000ull | 0x1000000000000000ull, 0xEull});
  sceVif1PkAddGsAD(&pk, 0x4C, 0x0123456789ABCDEFull);
  sceVif1PkCloseGifTag(&pk);
  sceVif1PkCloseDirectCode(&pk);
  sceVif1PkEnd(&pk, 0);
  sceVif1PkTerminate(&pk);

  dma_walk_chain_for_tests(1, buf_addr, 1);  // the tags carry VIF codes in their upper half
  gif_set_tap(nullptr);

  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(vu1_mem[0x20 + i].w[c], vectors[i][c]) << i << "." << c;
  EXPECT_EQ(vu1_mem[0x1F].w[0], 0u);
  EXPECT_EQ(vu1_mem[0x23].w[0], 0u);

  // The GS got the GIF tag (NLOOP patched to 1) and the A+D quadword.
  ASSERT_EQ(gif_seen.size(), 8u);
  EXPECT_EQ(gif_seen[0] & 0x7FFF, 1u);
  EXPECT_EQ(gif_seen[4], 0x89ABCDEFu);
  EXPECT_EQ(gif_seen[5], 0x01234567u);
  EXPECT_EQ(gif_seen[6], 0x4Cu);
}

}  // namespace
