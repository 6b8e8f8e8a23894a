// The battle's full-screen fades as objects: their levels frame by frame
// with the delay held, the level each draw pass multiplies the frame by,
// the end flag; and the snapshot object that keeps the picture shown.
#include "game1/battle/encount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game1/battle/presentation/gr.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "platform/gs/gs_mem.h"
#include "support/console_memory.h"
#include "support/frame_compare.h"
#include "support/game1_render.h"
#include "support/gif_told.h"
#include "support/nml_pixels.h"
#include "support/vif_chain.h"

namespace {

// Reads each fade back from the GS packet words that its draw pass emits, so no pixels are needed.
// Every test starts with a reset packet buffer and object pool. The end flag is read through
// fadeEndChk() and is not tied to one fade object.
class Fades : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit();
    objInit();
  }
  // One frame: the objects' logic, then their draw pass; the ALPHA_1
  // values drawn.
  std::vector<u64> frame() {
    objExec();
    // Taken after the logic pass, so only what objExec2() appends is parsed.
    const u32 *from = zglPacketGetCurrent()->pk.pos;
    objExec2();
    // The result is empty when nothing draws a fade, so callers check for that before reading
    // a[0].
    return zt::gif_writes(zt::gif_told(zt::vif_chain_direct(from, zglPacketGetCurrent()->pk.pos)), 0x42);
  }
  // FIX sits in the upper word of ALPHA. On the GS 128 stands for 1.0, so 128 leaves the frame as
  // it is and 0 makes it black.
  static u64 level(u64 alpha) { return alpha >> 32; }
};

TEST_F(Fades, TheEntryFadeInHeldWhileLoadingThenTwoBlackFramesThenTheFullPictureThenTheEnd) {
  // A step of 128 goes from 0 to 128 at once, so no level in between is expected.
  sTask *f = fadeIn(128, 3);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(fadeEndChk(), 0);
  // Held at delay 2 while loading: black.
  for (int i = 0; i < 5; ++i) {
    // Each frame counts the delay down by one, so it has to be written again before every frame or
    // the fade would start inside the loop.
    fade_work(f)->delay = 2;
    const std::vector<u64> a = frame();
    ASSERT_EQ(a.size(), 1u);
    // 0xA9 selects A = 1 (the frame's colour), B = 2 (zero), C = 2 (FIX) and D = 2 (zero), which
    // gives frame * FIX / 128.
    EXPECT_EQ(a[0] & 0xFFFFFFFFu, 0xA9u) << "the frame times FIX";
    EXPECT_EQ(level(a[0]), 0u) << "black while loading";
  }
  // The last held frame left the delay at 1: it runs out in that frame and
  // the next, still black; then the full picture.
  EXPECT_EQ(level(frame()[0]), 0u);
  EXPECT_EQ(level(frame()[0]), 128u) << "then the full picture";
  // The flag is still clear on the frame that shows the full picture. It is set one frame later,
  // when nothing more is drawn.
  EXPECT_EQ(fadeEndChk(), 0);
  EXPECT_TRUE(frame().empty()) << "and the end";
  EXPECT_EQ(fadeEndChk(), 1);
}

TEST_F(Fades, AFadeOutOfStepFourTakes32StepsAfterItsDelayThenSetsTheFlag) {
  ASSERT_NE(fadeOut(4, 2), nullptr);
  std::vector<u64> levels;
  // The bound of 40 makes a fade that never ends fail the test instead of hanging it; the 34 drawn
  // frames fit below it.
  for (int i = 0; i < 40 && !fadeEndChk(); ++i) {
    const std::vector<u64> a = frame();
    if (!a.empty()) levels.push_back(level(a[0]));
  }
  ASSERT_EQ(fadeEndChk(), 1);
  ASSERT_EQ(levels.size(), 2u + 32u) << "two frames of delay, 32 steps; the last drawn at 0";
  EXPECT_EQ(levels[0], 128u);
  EXPECT_EQ(levels[1], 128u);
  // The first step after the delay: 128 - 4 = 124. The 32nd gives 128 - 32 * 4 = 0, the last level
  // recorded.
  EXPECT_EQ(levels[2], 124u);
  EXPECT_EQ(levels.back(), 0u);
  EXPECT_TRUE(frame().empty());
}

TEST_F(Fades, EachFadeClearsTheFlagAndItsEndSetsIt) {
  fadeIn(64, 0);
  // From 0 to 128 the first fade needs two steps of 64 and this one eight steps of 16, so three
  // frames finish only the first. The flag therefore tells that some fade ended, not that all
  // have.
  sTask *slow = fadeIn(16, 0);
  ASSERT_NE(slow, nullptr);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(fadeEndChk(), 1) << "set by the end of the first, the other still running";
  sTask *again = fadeOut(64, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(fadeEndChk(), 0) << "a new fade clears it";
}

TEST_F(Fades, TheSnapshotCopiesTheFrameShownIntoTheSpareBufferOnce) {
  // With buffer 1 drawn and buffer 0 shown, buffer 2 is the one left over for the snapshot.
  sRender.draw_page = fb[1];
  sRender.disp_page = fb[0];
  cfSnap();
  objExec();
  const u32 *from = zglPacketGetCurrent()->pk.pos;
  objExec2();
  const zt::GifTold t = zt::gif_told(zt::vif_chain_direct(from, zglPacketGetCurrent()->pk.pos));
  // Register 0x50 is BITBLTBUF: the source base is in bits 0-13 and the destination base in bits
  // 32-45.
  const std::vector<u64> blt = zt::gif_writes(t, 0x50);
  ASSERT_EQ(blt.size(), 1u);
  EXPECT_EQ(blt[0] & 0x3FFF, grFrameBaseTable[0]) << "from the buffer shown";
  EXPECT_EQ((blt[0] >> 32) & 0x3FFF, grFrameBaseTable[2]) << "into the spare one";
  // The second frame must leave the packet position untouched, which shows that no copy of any
  // kind is sent again.
  from = zglPacketGetCurrent()->pk.pos;
  objExec();
  objExec2();
  EXPECT_EQ(zglPacketGetCurrent()->pk.pos, from) << "once";
}

// ---- The encounter swirl.

class Swirl : public Fades {
 protected:
  void SetUp() override {
    Fades::SetUp();
    sRender.draw_page = fb[1];
    sRender.disp_page = fb[0];
    encEffObjInit();
    // The effect is the only object in the pool here, so the list's tail is the swirl. The tests
    // later see it go by the tail becoming null.
    task = objTaskPool.list.last;
    ASSERT_NE(task, nullptr);
  }
  sEncWork &work() { return *(sEncWork *)obj_task(task)->own; }
  // Quads are stored row by row, 64 to a row: quad(3, 5) is entry 3 * 64 + 5 = 197.
  static const sEncQuad &quad(s32 row, s32 column) { return ((const sEncQuad *)(uintptr_t)ENC_QUADS_AT)[row * 64 + column]; }
  sTask *task = nullptr;
};

TEST_F(Swirl, TheGridIsPulledToItsCentreLinesWithRingsFromTheEdgeAndItsQuadsTileThePicture) {
  const sEncVertex *g = (const sEncVertex *)(uintptr_t)ENC_GRID_AT;
  // Vertices are stored column by column, 65 to a column, with both indices running from -32 to
  // 32. at(5, 7) is entry 37 * 65 + 39 = 2444.
  auto at = [g](s32 c, s32 r) { return g[(c + 32) * 65 + (r + 32)]; };
  EXPECT_EQ(at(-32, -32).x, -256.0f) << "the border stays square";
  EXPECT_EQ(at(-32, -20).x, -256.0f);
  EXPECT_EQ(at(-31, -20).x, -248.0f + 10.0f) << "towards the vertical line by |r| / 2";
  EXPECT_EQ(at(-31, -20).y, -160.0f + 15.0f) << "towards the horizontal line by |c| / 2";
  // Points lie 8 apart, so column 5 starts at 40. The pull is a whole-number half: 7 / 2 = 3 in x
  // and 5 / 2 = 2 in y.
  EXPECT_EQ(at(5, 7).x, 40.0f - 3.0f);
  EXPECT_EQ(at(5, 7).y, 56.0f - 2.0f);
  EXPECT_EQ(at(0, 0).ring, 32);
  EXPECT_EQ(at(-32, 10).ring, 0);
  // The ring is 32 less the larger of |c| and |r|: 32 - 30 = 2. It is 0 on the border and 32 at
  // the centre.
  EXPECT_EQ(at(30, -29).ring, 2);
  EXPECT_EQ(at(0, 0).z, 1.0f);
  EXPECT_EQ(encObjCnt, 4096);
  const sEncQuad &q = quad(3, 5);
  EXPECT_EQ(q.draw, 1);
  // The 512 by 448 picture is cut into 64 by 64 cells of 8 by 7 texels, so column 5 spans 40 to 48
  // and row 3 spans 21 to 28. Corners run left to right, top row first.
  const f32 u[4] = {40, 48, 40, 48}, v[4] = {21, 21, 28, 28};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(q.poly.u[k], u[k]) << k;
    EXPECT_EQ(q.poly.w[k], v[k]) << k;
  }
  EXPECT_EQ(q.poly.r, 128);
  EXPECT_EQ(q.poly.a, 128);
  EXPECT_EQ(work().brightness, 128);
  EXPECT_EQ(work().size, 8);
}

TEST_F(Swirl, AFullTurnWrapsNearZeroAndTheUnwindingTakesThetaOverItsStepThenFourFrames) {
  f32 before = 0.0f;
  int wrapped_at = 0;
  // A drop in theta is the sign of the wrap; the cap of 200 ends the search if it never comes.
  for (int f = 1; f <= 200 && !wrapped_at; ++f) {
    objExec();
    if (theta < before) wrapped_at = f;
    before = theta;
  }
  EXPECT_GE(wrapped_at, 192);
  EXPECT_LE(wrapped_at, 193) << "a full turn in 192 frames";
  EXPECT_LT(theta, 2 * thetaInc) << "near 0";
  // The colour rose by 4 a frame to 248.
  EXPECT_EQ(quad(10, 10).poly.r, 248);
  EXPECT_EQ(work().size, 8) << "no reveal while swirling";
  // Unwinding: theta / thetaInc frames, the picture darkening back to 128.
  const int frames = (int)std::ceil(theta / thetaInc);
  encEffCmd = ENC_CLOSE;
  int n = 0;
  // The effect itself changes the command once theta reaches 0, so n counts the unwinding frames.
  // Theta starts below two steps here, so one or two frames are enough.
  while (encEffCmd == ENC_CLOSE && n < 400) {
    objExec();
    ++n;
  }
  EXPECT_EQ(n, frames);
  EXPECT_EQ(theta, 0.0f);
  EXPECT_EQ(work().size, 8 + 16 * n) << "the reveal grows 16 a frame once unwinding";
  // The last unwinding frame does not darken: with n = 2 the colour falls once, to 244, while the
  // reveal has already grown twice, to 40.
  EXPECT_EQ(quad(10, 10).poly.r, (u8)std::max(128, 248 - 4 * (n - 1))) << "darker but in its last frame";
  for (int k = 0; k < 3; ++k) {
    objExec();
    EXPECT_EQ(objTaskPool.list.last, task) << "counting down";
  }
  objExec();
  EXPECT_EQ(objTaskPool.list.last, nullptr) << "gone after four frames";
}

TEST_F(Swirl, EachRingTurnsByItsShareOfTheAngle) {
  for (int f = 0; f < 10; ++f) objExec();
  const f32 a = theta;
  const sEncQuad &q = quad(40, 40);  // corner 0: column 8, row 8 from the centre, ring 24
  const ZglVector g = q.grid[0];
  // A ring turns by ring * theta / 8, so ring 24 turns by three times theta.
  const f32 turn = 24 * a * 0.125f;
  const f32 x = g.x * std::cos(turn) - g.y * std::sin(turn), y = g.x * std::sin(turn) + g.y * std::cos(turn);
  // The turned point is moved to the picture's centre (256, 224). One pixel of tolerance absorbs
  // differences in the sine and cosine.
  EXPECT_NEAR(q.poly.v[0].x, std::trunc(256 + x), 1.0f);
  EXPECT_NEAR(q.poly.v[0].y, std::trunc(224 + y), 1.0f);
  EXPECT_EQ(q.poly.v[0].z, 16777213.0f);
  const sEncQuad &edge = quad(0, 0);  // corner 0 on the border (-256, -256): ring 0, not turned
  EXPECT_EQ(edge.poly.v[0].x, 0.0f);
  // The grid is 512 high and the picture 448, so it overhangs by 32 lines at the top: 224 - 256 =
  // -32.
  EXPECT_EQ(edge.poly.v[0].y, -32.0f);
}

TEST_F(Swirl, TheDrawCopiesTheGrowingRevealThenTheQuadsOfTheKeptPictureThenTheFrameTwice) {
  objExec();
  std::vector<u32> w;
  auto draw = [&w] {
    const u32 *from = zglPacketGetCurrent()->pk.pos;
    objExec2();
    w = zt::vif_chain_direct(from, zglPacketGetCurrent()->pk.pos);
    return zt::gif_told(w);
  };
  zt::GifTold t = draw();
  EXPECT_TRUE(zt::gif_writes(t, 0x52).empty()) << "no reveal while swirling";
  size_t vertices = 0;
  // Primitive type 4 is a triangle strip, four vertices to a quad; type 6, counted below, is a
  // sprite, two vertices each.
  for (const zt::GifPrim &p : t.prims)
    if ((p.prim & 7) == 4) vertices += p.v.size();
  EXPECT_EQ(vertices, 4096u * 4) << "every quad";
  const std::vector<u64> tex = zt::gif_writes(t, 0x06);
  ASSERT_EQ(tex.size(), 2u);
  EXPECT_EQ(tex[0] & 0x3FFF, grFrameBaseTable[2]) << "the kept picture in the spare buffer";
  EXPECT_EQ(tex[1] & 0x3FFF, grFrameBaseTable[0]) << "then the frame shown";
  size_t sprites = 0;
  for (const zt::GifPrim &p : t.prims)
    if ((p.prim & 7) == 6) sprites += p.v.size() / 2;
  EXPECT_EQ(sprites, 2u);

  for (int f = 0; f < 100; ++f) objExec();  // half a turn to unwind
  encEffCmd = ENC_CLOSE;
  // Forty frames of unwinding bring the reveal to 8 + 16 * 40 = 648, past both limits, while theta
  // still has about 60 steps to go.
  for (int f = 0; f < 40; ++f) objExec();
  ASSERT_EQ(encEffCmd, ENC_CLOSE);
  t = draw();
  // Register 0x52 is TRXREG, which holds the copied width in its low word and the height in its
  // high word.
  const std::vector<u64> reg = zt::gif_writes(t, 0x52);
  ASSERT_EQ(reg.size(), 1u);
  const s32 size = work().size;
  EXPECT_GT(size, 512);
  EXPECT_EQ(reg[0] & 0xFFF, 512u) << "the reveal stops at 512 wide";
  EXPECT_EQ((reg[0] >> 32) & 0xFFF, 448u) << "and 448 high";
  EXPECT_EQ(zt::gif_writes(t, 0x3F).size(), 1u) << "a texture flush after the copy";
}

}  // namespace

namespace {

// The snapshot on the live GS: the frame drawn when it is taken (the
// field's last, here cleared to one colour) stays in the spare buffer while
// the battle's frames (another colour) are drawn.
TEST(SnapPixels, TheSpareBufferKeepsTheFieldsLastPictureThroughTheBattlesFrames) {
  ASSERT_TRUE(zt::nml_pixels_start());
  ASSERT_NE(zt::nml_pixels_reset(), nullptr);
  objInit();
  constexpr u32 FIELD = 0x80204060, BATTLE = 0x80605040;
  zt::game1_render_start(FIELD);
  const ZglRenderCallback saved = sRender.callback[6];
  // The objects' draw pass has to run inside the rendered frame, or the snapshot's copy would
  // never reach the GS. The old callback is put back at the end because sRender is shared with
  // other tests.
  sRender.callback[6] = [](ZglPacket *) { objExec2(); };
  const s32 spare = grBBIdxGet();
  ASSERT_GE(spare, 0);
  // Frame bases count units of 64 words, hence * 64 * 4 for bytes. Zeroing the buffer means that a
  // match later can only come from the copy.
  memset(gs_mem + (u32)grFrameBaseTable[spare] * 64 * 4, 0, 512 * 448 * 4);
  cfSnap();
  zt::game1_render_step();
  // The colour changes only after the frame that takes the snapshot, so the field's colour is what
  // was copied.
  zglRenderClearColor(BATTLE);
  for (int f = 0; f < 3; ++f) zt::game1_render_step();
  sRender.callback[6] = saved;
  zt::game1_render_stop();
  // If the spare index moved, the buffer would have joined the page swap and been drawn over.
  EXPECT_EQ(grBBIdxGet(), spare);
  const std::vector<u8> mem(gs_mem, gs_mem + GS_MEM_BYTES);
  auto count = [&mem](s32 buffer, u32 colour) {
    size_t n = 0;
    for (u32 p : zt::frame_pixels(mem, (u32)grFrameBaseTable[buffer], 8, PSMCT32, 0, 0, 512, 448))
      n += (p & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
  };
  EXPECT_EQ(count(spare, FIELD), 512u * 448u) << "the field's last picture";
  s32 shown = -1, draw = -1;
  grDBIdxGet(&shown, &draw);
  // Each count can be at most one full picture, so this sum requires both swapped buffers to be
  // filled completely.
  EXPECT_EQ(count(shown, BATTLE) + count(draw, BATTLE), 2u * 512u * 448u) << "while the battle's frames are drawn";
}

}  // namespace
