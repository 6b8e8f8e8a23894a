// HD texture packs with the OpenGL renderer: the set-up at the renderer's
// start, replacement pictures made resident and read back, and the mirror
// of GS memory kept by the front end's hooks. One GL set-up: one test.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/gs/gif.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_trx.h"
#include "platform/gs/hd/hd.h"
#include "platform/gs/hd/hd_index.h"
#include "platform/gs/hd/hd_mirror.h"
#include "support/dds.h"
#include "support/env_scope.h"
#include "support/gif_packet.h"
#include "support/gl_rig.h"
#include "support/gs_scene.h"
#include "support/temp_dir.h"

namespace {

// The renderer's targets, which the checks read.
const GlTarget *const tg = gl_targets_for_tests();

struct Picture {
  const char *what;
  zt::DdsFormat format;
  std::string data;
  u32 rgba;  // every texel, red in the low byte
};

std::vector<Picture> pictures() {
  const u32 fcc = 0x4;
  std::vector<Picture> p;
  p.push_back({"BC1", {8, 8, 1, fcc, "DXT1"}, zt::repeat_blocks(zt::bc1_block(0xF800), 8, 8), 0xFF0000FFu});
  p.push_back({"BC3", {8, 4, 1, fcc, "DXT5"}, zt::repeat_blocks(zt::bc3_block(0x07E0, 0x80), 8, 4), 0x8000FF00u});
  p.push_back({"BC4", {4, 4, 1, fcc, "ATI1"}, zt::bc4_block(0x40), 0xFF000040u});
  p.push_back({"BC5", {4, 4, 1, fcc, "ATI2"}, zt::bc5_block(0x40, 0xC0), 0xFF00C040u});
  zt::DdsFormat bc7{4, 4, 1, fcc, "DX10"};
  bc7.dxgi = 98;
  p.push_back({"BC7", bc7, zt::bc7_block(0x7F, 0x7F, 0x7F, 0x7F, 1), 0xFFFFFFFFu});
  zt::DdsFormat m24{2, 2, 1, 0x40, nullptr, 24, {0xFF0000, 0xFF00, 0xFF, 0}};
  p.push_back({"24-bit", m24, std::string("\x10\x20\xF0\x10\x20\xF0\x10\x20\xF0\x10\x20\xF0", 12), 0x801020F0u});
  zt::DdsFormat bgra{2, 2, 1, 0, "DX10"};
  bgra.dxgi = 87;
  p.push_back({"BGRA", bgra, std::string("\x01\x02\x03\x04\x01\x02\x03\x04\x01\x02\x03\x04\x01\x02\x03\x04", 16),
               0x04010203u});
  // Mipmapped: three levels kept of five named.
  p.push_back({"BC1 mipmapped", {16, 16, 5, fcc, "DXT1"}, zt::repeat_blocks(zt::bc1_block(0x001F), 16, 16) +
                                                               zt::repeat_blocks(zt::bc1_block(0x001F), 8, 8) +
                                                               zt::bc1_block(0x001F),
               0xFFFF0000u});
  return p;
}

zt::GifPacket mirror_stream(std::mt19937 &rng) {
  zt::GifPacket p;
  auto up = [&](u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h) {
    std::vector<u8> d(((u64)w * h * gs_psm_bpp(psm) + 7) / 8);
    for (u8 &b : d) b = (u8)rng();
    zt::add_upload(p, bp, bw, psm, x, y, w, h, d);
  };
  up(0, 4, PSMCT32, 0, 0, 256, 256);
  up(1024, 2, PSMT8, 3, 1, 128, 100);
  up(2048, 2, PSMT4, 0, 0, 128, 128);
  up(3000, 1, PSMCT16, 0, 0, 64, 64);
  up(0, 16, PSMCT32, 0, 0, 1024, 1100);  // over 4 MiB: written directly
  up(4000, 2, PSMT8, 0, 0, 128, 64);
  zt::add_copy(p, 1024, 2, PSMT8, 0, 0, 6000, 2, PSMT8, 4, 4, 64, 64);
  zt::add_copy(p, 4000, 2, PSMT8, 0, 0, 6500, 2, PSMT8, 0, 0, 128, 64);
  return p;
}

TEST(GlHdTex, PackResidencyAndMirror) {
  zt::TempDir dir;
  const std::vector<Picture> pics = pictures();
  for (size_t i = 0; i < pics.size(); ++i) {
    char name[64];
    snprintf(name, sizeof name, "%zx-00000000.dds", i + 1);
    ASSERT_TRUE(zt::write_file(dir / name, zt::dds_file(pics[i].format, pics[i].data)));
  }
  ASSERT_TRUE(zt::write_file(dir / "soft-shadow/99-00000000.dds", "DDS broken"));
  zt::EnvScope folder("ZORV_PC_TEXTURE_DIR", dir.path());
  testing::internal::CaptureStderr();
  const bool up = zt::gl_rig_up();
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(up) << "no OpenGL 4.3 context on SDL's offscreen driver";
  // The pack is taken at the set-up.
  if (!zt::gl_rig_fresh()) GTEST_SKIP() << "one GL set-up a process: run this test alone";
  const std::string said = "hdtex: " + std::to_string(pics.size() + 1) + " replacement textures in " + dir.path() +
                           " (budget 1024 MB)";
  EXPECT_NE(err.find(said), std::string::npos) << err;
  ASSERT_TRUE(hd_active());
  ASSERT_NE(gl_hd_prefix(), nullptr);
  EXPECT_STREQ(gl_hd_prefix(), "#define HDTEX 1\n");
  EXPECT_EQ(pc_font_soft_shadow, 1) << "a soft-shadow folder in the pack";

  // Every picture resident and read back as its flat colour.
  std::vector<int> slot(pics.size());
  for (size_t i = 0; i < pics.size(); ++i) {
    int r = -1;
    for (int k = 0; k < hd_name_count(); ++k)
      if (hd_name(k)->tex_hash == i + 1) r = k;
    ASSERT_GE(r, 0);
    slot[i] = hd_request(r);
    ASSERT_GE(slot[i], 0);
  }
  const u32 frame0 = hd_frame_now();
  for (int f = 0; f < 5; ++f) {
    ASSERT_TRUE(hd_load_idle_wait(60));
    gsgl_hdtex_frame();
  }
  EXPECT_EQ(hd_frame_now(), frame0 + 5);
  for (size_t i = 0; i < pics.size(); ++i) {
    const HdSlot s = hd_slot_get(slot[i]);
    ASSERT_EQ(s.state, HD_RESIDENT) << pics[i].what;
    EXPECT_EQ(s.handle, s.texture) << "no bindless handles: a draw binds the texture itself";
    EXPECT_EQ(s.levels, i + 1 == pics.size() ? 3 : 1) << pics[i].what;
    std::vector<u8> got;
    ASSERT_TRUE(gl_hd_read_texture(s.texture, s.width, s.height, &got)) << pics[i].what;
    for (size_t t = 0; t < got.size(); t += 4) {
      u32 v;
      memcpy(&v, &got[t], 4);
      ASSERT_EQ(v, pics[i].rgba) << pics[i].what << " texel " << t / 4;
    }
  }

  // The mirror: uploads and clean copies in GL mode give the software
  // path's GS memory.
  std::mt19937 rng(48);
  const zt::GifPacket stream = mirror_stream(rng);
  zt::gl_rig_reset();
  gif_transfer_now(3, stream.data(), stream.size());
  const std::vector<u8> soft(gs_mem, gs_mem + GS_MEM_BYTES);
  zt::gl_rig_reset();
  hd_mirror_reset();
  zt::gl_rig_renderer(true);
  gif_transfer_now(3, stream.data(), stream.size());
  hd_msync();
  size_t at = 0;
  while (at < soft.size() && soft[at] == gs_mem[at]) ++at;
  EXPECT_EQ(at, soft.size()) << "first difference at byte " << at;
  EXPECT_EQ(hd_blk_at(6000 + 1) & HD_DIRTY, 0u) << "a clean copy";
  EXPECT_NE(hd_blk_at(6000 + 1), 0u);
  // Reading GS memory back waits for the mirror first.
  const std::vector<u8> gpu = zt::gl_rig_mem();
  EXPECT_EQ(memcmp(gpu.data(), soft.data(), GS_MEM_BYTES), 0);

  // A target claimed for drawing marks its pages' blocks dirty, once
  // between two recorded writes.
  const int t = gl_target_get(2048, 2, PSMCT32, 64, 0);
  ASSERT_GE(t, 0);
  const u32 serial = hd_serial_now();
  gl_target_claim(t);
  for (int p = tg[t].first_page; p <= tg[t].last_page; ++p)
    for (int b = 0; b < 32; ++b) EXPECT_EQ(hd_blk_at((u32)p * 32 + b), (serial + 1) | HD_DIRTY) << p << " " << b;
  gl_target_claim(t);
  EXPECT_EQ(hd_serial_now(), serial + 1);
  // A copy from the drawn pages is not mirrored: its destination is dirty.
  zt::GifPacket copy;
  zt::add_copy(copy, 2048, 2, PSMCT32, 0, 0, 7000, 2, PSMCT32, 0, 0, 32, 32);
  gif_transfer_now(3, copy.data(), copy.size());
  EXPECT_EQ(hd_blk_at(7000) & HD_DIRTY, HD_DIRTY);

  // Each display read-out in GL mode runs the per-frame step, a black one too.
  const u32 f = hd_frame_now();
  gs_capture_now(1, 10ull << 9, 639ull << 32 | 447ull << 44);
  EXPECT_EQ(hd_frame_now(), f + 1);
  gs_capture_now(0, 0, 0);
  EXPECT_EQ(hd_frame_now(), f + 2);
  zt::gl_rig_renderer(false);
  gs_capture_now(1, 10ull << 9, 639ull << 32 | 447ull << 44);
  EXPECT_EQ(hd_frame_now(), f + 2) << "the software path has no HD frames";
}

}  // namespace
