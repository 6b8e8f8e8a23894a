// The field set-up tests with a scripted pad: the menu and its record
// sizes, the sound packet test's effect word and packets, the texture
// test's upload and its missing file, the sweeping triangle, and the field
// test on the synthetic disc.
#include "game1/devtools/setup_tests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "common/engine/exit_chord.h"
#include "game1/engine/font.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/sound.h"
#include "game1/field/field_frame.h"
#include "game1/field/game_camera.h"
#include "game1/field/map.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/gs_lib.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/game1_disc.h"
#include "support/live_gs.h"
#include "tests/game1/engine/cd_fixture.h"

namespace {

// The pad of each frame: `step(frame)` sets pad 0 after each frame's end;
// the exit chord comes at the frames of `chords`.
struct Script {
  std::function<void(int, sPadButtons &)> step;
  std::vector<int> chords;
  int frames = 0;
  std::function<void(int)> after;  // asked at each frame's end, before the pad
};
Script script;

s32 frame_end() {
  ++script.frames;
  if (script.after) script.after(script.frames);
  sPadButtons &b = PadData[0].word1;
  b = {};
  for (int c : script.chords)
    if (c == script.frames) b = {ZGL_PAD_SELECT | ZGL_PAD_START, ZGL_PAD_START, 0, 0};
  if (!(b.held & ZGL_PAD_SELECT) && script.step) script.step(script.frames, b);
  PadData[0].word2 = b;
  return 0;
}

sPadButtons press(u16 bits) { return {bits, bits, bits, 0}; }

// A number as the font queues it: its code, radix, width less one, value.
std::string num(u8 radix, u8 width, u32 v) {
  const char c[7] = {17, (char)radix, (char)(width - 1), (char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
  return std::string(c, 7);
}
std::string se_line(u32 word) { return "\vSE=" + num(16, 8, word) + "\n"; }
std::string id_line(u32 id, u32 vol, u32 pan) {
  return "\vID=" + num(16, 8, id) + " vol=" + num(10, 3, vol) + " pan=" + num(10, 3, pan) + "\n";
}

class SetupTests : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    script = Script{};
    memset(PadData, 0, sizeof PadData);
    dev_frame_for_tests(frame_end);
    clear_queue();
    SoundWork.packet_count = 0;
    for (sSoundSlot &s : SoundWork.effect) s = {ZGL_SOUND_NONE, ZGL_SOUND_NONE};
  }
  void TearDown() override {
    dev_frame_for_tests(nullptr);
    memset(PadData, 0, sizeof PadData);
    SoundWork.packet_count = 0;
    zglFontDebugMode(0);
  }
  static void clear_queue() {
    zgl_font_reset_for_tests();
    zglFontSetFlags(ZGL_FONT_PRINT);
    zglFontDebugMode(1);
    memset(fontPrintQueueBuffer + 4 * ZGL_FONT_LISTS, 0, ZGL_FONT_QUEUE_BYTES - 4 * ZGL_FONT_LISTS);
  }
  static bool queued(const std::string &text) {
    const std::string q((const char *)fontPrintQueueBuffer, ZGL_FONT_QUEUE_BYTES);
    return q.find(text) != std::string::npos;
  }
};

TEST_F(SetupTests, TheMenuPrintsTheRecordSizesRunsTheSoundTestUntilTheChordAndCrossLeaves) {
  zt_cd::disc({});
  // SQUARE on the first frame: the sound test; its chord at frame 4 comes
  // back to the menu, which goes on until CROSS at frame 7.
  script.step = [](int f, sPadButtons &b) {
    if (f == 1) b = press(ZGL_PAD_SQUARE);
    if (f == 7) b = press(ZGL_PAD_CROSS);
  };
  script.chords = {4};
  ClearEnv.test = u128{0, 0};
  zt::StdoutCapture out;
  FieldSetupTestMenu();
  const std::string said = out.take();
  EXPECT_EQ(script.frames, 7) << "the menu's frames after the chord, then CROSS";
  EXPECT_EQ(zt::missing_in_order(said, {"sizeof(sSaveData):91056\n", "sizeof(sActor):2672\n", "sizeof(sMapUnit):768\n",
                                        "sizeof(sEnepc):", "sizeof(sefScheduler)1936\n", "buffer:01000000\n"}),
            "")
      << said;
  const u128 cleared = ClearEnv.test;
  ClearEnv.test = u128{0, 0};
  zglRenderClearDepth();
  EXPECT_EQ(memcmp(&cleared, &ClearEnv.test, sizeof cleared), 0) << "a depth clear on leaving";
  EXPECT_TRUE(queued("\xa2\xa2 SePacket Test"));
}

TEST_F(SetupTests, EachTestAndTheMenuLeaveOnlyOnTheChord) {
  zt_cd::disc({});
  struct Case {
    const char *name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"menu", [] { FieldSetupTestMenu(); }},
      {"sound test", [] { SePacketTest(); }},
  };
  for (const Case &c : cases) {
    script = Script{};
    memset(PadData, 0, sizeof PadData);
    // SELECT alone, START alone: nothing leaves.
    script.step = [](int f, sPadButtons &b) {
      if (f == 2) b = {ZGL_PAD_SELECT, ZGL_PAD_SELECT, 0, 0};
      if (f == 3) b = {ZGL_PAD_START, ZGL_PAD_START, 0, 0};
    };
    script.chords = {5};
    c.run();
    EXPECT_EQ(script.frames, 5) << c.name;
  }
}

TEST_F(SetupTests, TheSoundTestStepsItsWordAndSendsOnlyForALoadedSlot) {
  zt_cd::disc({});  // no banks on the disc: the slots stay as set here
  SoundWork.effect[1].bank = 0x21;
  SoundWork.effect[2].bank = 0x22;
  struct Step {
    sPadButtons pad;
    u32 shown;  // the word after the step
  };
  const Step steps[] = {
      {press(ZGL_PAD_LEFT), 0},             // a word of 0 stays 0
      {press(ZGL_PAD_TRIANGLE), 0x10000},   // slot 1
      {press(ZGL_PAD_LEFT), 0xFFFF},        // sound 0xFFFF of slot 0
      {press(ZGL_PAD_RIGHT), 0x10000},
      {press(ZGL_PAD_RIGHT), 0x10001},
      {press(ZGL_PAD_UP), 0x10001},         // the id to 1
      {press(ZGL_PAD_CIRCLE), 0x10001},     // plays
      {press(ZGL_PAD_CROSS), 0x10001},      // stops
      {press(ZGL_PAD_SQUARE), 1},           // slot 0: none loaded
      {press(ZGL_PAD_CIRCLE), 1},
      {press(ZGL_PAD_SQUARE), 0xFFFF0001},  // below slot 0
      {press(ZGL_PAD_CIRCLE), 0xFFFF0001},
  };
  const int n = (int)(sizeof steps / sizeof steps[0]);
  std::vector<bool> shown(n, false);
  // Step i is the pad of frame i + 2 (the first frame's pad only asks for
  // a sound); the frame after it shows its word.
  script.step = [&steps, n](int f, sPadButtons &b) {
    if (f >= 2 && f < n + 2) b = steps[f - 2].pad;
  };
  script.after = [&steps, &shown, n](int f) {
    if (f >= 3 && f < n + 3) shown[f - 3] = queued(se_line(steps[f - 3].shown));
    clear_queue();
  };
  script.chords = {n + 3};
  zt::StderrCapture err;
  frame_end();
  SePacketTest();
  const std::string e = err.take();
  for (int i = 0; i < n; ++i) EXPECT_TRUE(shown[i]) << "step " << i << ": " << std::hex << steps[i].shown;
  ASSERT_EQ(SoundWork.packet_count, 2) << "only for slot 1";
  const RtsdFuncPacket &play = SoundWork.packet[0], &stop = SoundWork.packet[1];
  u32 f0 = 0, f1 = 0;
  memcpy(&f0, &play, 4);
  memcpy(&f1, &stop, 4);
  EXPECT_EQ(f0, 124u);
  EXPECT_EQ(play.word[0], 0x00210001u) << "the slot's driver bank and the sound";
  EXPECT_EQ(play.word[1], 127u) << "volume";
  EXPECT_EQ(play.word[2], 64u) << "pan";
  EXPECT_EQ(play.word[3], 1u) << "id";
  EXPECT_EQ(f1, 126u);
  EXPECT_EQ(stop.word[0], 0x00210001u);
  EXPECT_EQ(stop.word[1], 500u);
  EXPECT_EQ(stop.word[2], 1u);
  EXPECT_EQ(zt::occurrences(e, "sound test: effect slot 0 holds no bank: nothing sent"), 1u) << e;
  EXPECT_EQ(zt::occurrences(e, "sound test: effect slot -1 holds no bank: nothing sent"), 1u) << e;
}

TEST_F(SetupTests, PanAndVolumeStayInTheirRangeAndTheIdNeverGoesBelowZero) {
  zt_cd::disc({});
  // Held for 130 frames: past both ends from 64 and 127.
  script.step = [](int f, sPadButtons &b) {
    if (f >= 2 && f <= 131) b = {(u16)(ZGL_PAD_L1 | ZGL_PAD_R2), 0, 0, 0};
    if (f == 132) b = press(ZGL_PAD_DOWN);
  };
  bool at_limits = false;
  script.after = [&at_limits](int f) {
    if (f == 133) at_limits = queued(id_line(0, 0, 127));
    clear_queue();
  };
  script.chords = {134};
  frame_end();
  SePacketTest();
  EXPECT_TRUE(at_limits);
}

// An image record: 64 x 64, its image tag at 64, 32-bit pixels from 80.
std::string image_record(u32 w, u32 h) {
  std::string r(80 + 4 * (size_t)w * h, '\0');
  const u16 w16 = (u16)w, h16 = (u16)h;
  memcpy(&r[0], &w16, 2);
  memcpy(&r[4], &h16, 2);
  for (u32 i = 0; i < w * h; ++i) {
    const u32 c = 0x80000000u | (i * 2654435761u >> 8 & 0xFFFFFF);
    memcpy(&r[80 + 4 * i], &c, 4);
  }
  return r;
}

TEST_F(SetupTests, TheTextureTestUploadsItsImageAndAMissingOneIsToldAndTheMenuGoesOn) {
  const std::string rec = image_record(64, 64);
  zt_cd::disc({{"cha_hit.ztx", rec}});
  script.chords = {3};
  EXPECT_EQ(setup_texture_test(), 0);
  EXPECT_EQ(script.frames, 3);
  sceGsSyncPath(0, 0);
  GsStoreImage sp;
  std::vector<u8> back(64 * 64 * 4);
  sceGsSetDefStoreImage(&sp, SETUP_TEX_BLOCK, 1, 0, 0, 0, 64, 64);
  sceGsExecStoreImage(&sp, back.data());
  EXPECT_EQ(memcmp(back.data(), rec.data() + 80, back.size()), 0) << "the pixels at block 0x3800";

  // Missing: the message, and the menu goes on (TRIANGLE, then CROSS).
  zt_cd::leave_cd();
  zt_cd::disc({});
  script = Script{};
  script.step = [](int f, sPadButtons &b) {
    if (f == 1) b = press(ZGL_PAD_TRIANGLE);
    if (f == 3) b = press(ZGL_PAD_CROSS);
  };
  zt::StdoutCapture out;
  FieldSetupTestMenu();
  const std::string said = out.take();
  EXPECT_NE(said.find("tex data not found -1\n"), std::string::npos) << said;
  EXPECT_EQ(script.frames, 3) << "back in the menu at once, CROSS on its next frame";
}

TEST_F(SetupTests, AnImageTooBigForGsMemoryOrOneTransferIsRefused) {
  struct Case {
    u32 w, h;
    s32 result;
  };
  for (const Case c : {Case{64, 64, 0}, Case{256, 127, 0}, Case{512, 256, -1}, Case{1024, 1024, -1}, Case{32, 4, -1},
                       Case{0, 64, -1}}) {
    std::string rec(80 + 64, '\0');
    const u16 w16 = (u16)c.w, h16 = (u16)c.h;
    memcpy(&rec[0], &w16, 2);
    memcpy(&rec[4], &h16, 2);
    if (c.result == 0) rec = image_record(c.w, c.h);
    zt::StderrCapture err;
    EXPECT_EQ(TexTrans(rec.data()), c.result) << c.w << " x " << c.h;
    sceGsSyncPath(0, 0);
  }
}

TEST_F(SetupTests, TheTriangleSweepsWithTheFrameCounter) {
  struct Case {
    u32 frame;
    s32 t;
  };
  for (const Case c : {Case{0, 0}, Case{5, 80}, Case{4096 + 3, 48}}) {
    zglPacketInit();
    FrameCount = c.frame;
    PrimTest();
    zglPacketMove();
    // The DMA tag and the GIF tag, then a colour and a position a vertex.
    const u32 *w = (const u32 *)pSendPacket->pk.start;
    const s32 want[3][2] = {{0x7000, 0x7200}, {0x7000 + c.t, 0x7200 + c.t}, {c.t - 0x7000, c.t - 0x7200}};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(w[8 + 8 * k], 0xFFu) << "white";
      EXPECT_EQ((s32)w[12 + 8 * k], want[k][0]) << c.frame << " vertex " << k;
      EXPECT_EQ((s32)w[13 + 8 * k], want[k][1]) << c.frame << " vertex " << k;
      EXPECT_EQ(w[14 + 8 * k], 0u) << "depth 0";
    }
  }
  FrameCount = 0;
  zglPacketInit();
}

// The field test on the synthetic disc: map 19 from the check folder (its
// name unknown: the dummy map's files), the player at (-14, 18), walked by
// the held pad; the chord ends it.
TEST_F(SetupTests, TheFieldTestLoadsMap19AndWalksThePlayerWithThePad) {
  zt_cd::boot_cd(zt::game_disc_image(zt::game1_disc()));
  game_frame_wait_for_tests([] { frame_end(); });
  sActor *a = InitCf();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, &actor[0]);
  EXPECT_EQ(GameLoopState.player, a);
  EXPECT_EQ(a->position.x, -14.0f);
  EXPECT_EQ(a->position.z, 18.0f);
  EXPECT_NE(a->flags & 0x10000u, 0u);
  // RIGHT held for ten frames, then UP for five.
  script = Script{};
  script.step = [](int f, sPadButtons &b) {
    if (f <= 10) b = {ZGL_PAD_RIGHT, 0, 0, 0};
    else if (f <= 15) b = {ZGL_PAD_UP, 0, 0, 0};
  };
  std::vector<float> xs, zs;
  script.after = [&xs, &zs](int) {
    xs.push_back(actor[0].position.x);
    zs.push_back(actor[0].position.z);
  };
  script.chords = {20};
  zt::StdoutCapture out;
  frame_end();
  setup_field_test();
  const std::string said = out.take();
  game_frame_wait_for_tests(nullptr);
  EXPECT_EQ(zt::missing_in_order(said, {"InitCf complete\n", "SetMapUnitTest\n", "Init Complete\n"}), "") << said;
  EXPECT_EQ(GameLoopState.mapNo, 19);
  EXPECT_EQ(UseTestPath, 2);
  EXPECT_EQ(GameLoopState.gameCamera, GameCamera);
  ASSERT_GE(xs.size(), 16u);
  EXPECT_NEAR(xs[10] - xs[0], 1.0f, 0.05f) << "0.1 a frame to the right";
  EXPECT_NEAR(zs[15] - zs[10], -0.5f, 0.05f) << "0.1 a frame away";
  UseTestPath = 0;
  GameLoopState.player = nullptr;
}

}  // namespace
