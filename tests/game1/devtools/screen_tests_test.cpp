// The screen test programs with a scripted pad on the synthetic disc (with
// the developers' files these screens read): the exit chord of every
// screen, the menu's rows and their order, the shop test's money and shop
// numbers, the message test's text cycle, the text test's list, the load
// test's texture and its callback, the texture test's missing file and the
// text escapes.
#include "game1/devtools/screen_tests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/engine/exit_chord.h"
#include "game1/engine/font.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/thread.h"
#include "game1/menu/print.h"
#include "game1/nml/nml_internal.h"
#include "game1/world/save_data.h"
#include "platform/gs/gs_mem.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/frame_compare.h"
#include "support/game1_disc.h"
#include "support/game1_font.h"
#include "support/game1_render.h"
#include "support/live_gs.h"
#include "support/nml_rig.h"
#include "support/ztx.h"
#include "tests/game1/actors/actor_rig.h"
#include "tests/game1/devtools/pad_script.h"
#include "tests/game1/engine/cd_fixture.h"

namespace {

// The developers' files, beside the synthetic disc's own.
const char kTalk[] =
    "<speech>\n<char>OVAK\n<msg>\nFirst.\n</msg>\n</speech>\n"
    "<speech>\n<char>TELMA\n<msg>\nSecond.\n</msg>\n</speech>\n";
std::string shop_file() {
  std::string s(20 * 368, '\0');
  for (int shop = 0; shop < 20; ++shop)
    for (int i = 0; i < 184; ++i) {
      const u16 v = (u16)((shop * 37 + i) % 1000);
      memcpy(&s[368 * shop + 2 * i], &v, 2);
    }
  return s;
}
const std::string &disc_image(bool with_menu00) {
  static std::string images[2];
  std::string &image = images[with_menu00];
  if (!image.empty()) return image;
  zt::GameDisc d = zt::game1_disc();
  std::vector<zt::ArcFile> &files = d.archives[0].second;
  files.push_back({"oxa/event01.txt", kTalk});
  files.push_back({"velkard/shop/shopdata.bin", shop_file()});
  files.push_back({"velkard/floor.ztx", zt::ztx_file(zt::menu_fixture_pack())});
  files.push_back({"velkard/test00.txt", "A\\t(65,1,2)B"});
  if (with_menu00) files.push_back({"velkard/menu00.ztx", zt::ztx_file(zt::menu_fixture_pack())});
  d.extra.push_back({"NEWD/VELKARD/MENU01.ZTX", zt::ztx_file(zt::menu_fixture_pack()), ""});
  image = zt::game_disc_image(d);
  return image;
}

using namespace dev_pad;

class ScreenTests : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(zt::console_windows()); }
  void SetUp() override {
    script = Script{};
    memset(PadData, 0, sizeof PadData);
    dev_frame_for_tests(frame_end);
    zt_cd::boot_cd(disc_image(true));
    saved_work = WorkEnd;
    clear_queue();
  }
  void TearDown() override {
    dev_frame_for_tests(nullptr);
    screen_menu_starts_for_tests(nullptr);
    memset(PadData, 0, sizeof PadData);
    zglFontDebugMode(0);
    endPrintInit();
    WorkEnd = saved_work;
  }
  ps2addr saved_work = 0;
};

void texture_test() { TexturTest(); }

struct ScreenRow {
  const char *name;
  void (*screen)(void);
  bool waits;   // lets one frame pass before its first test of the chord
  bool clears;  // clears the newly-pressed word before its first frame
};
const ScreenRow kScreens[] = {
    {"TextTest", TextTest, false, false},
    {"ShopTest", ShopTest, false, false},
    {"SeisanTest", SeisanTest, false, false},
    {"ModelTest", ModelTest, false, false},
    {"BattleWindowTest", BattleWindowTest, true, false},
    {"eNumberTest", eNumberTest, false, false},
    {"eModelTest", eModelTest, false, false},
    {"eMessageTest", eMessageTest, false, true},
    {"TexturTest", texture_test, false, false},
    {"OxaMailDispTest", OxaMailDispTest, false, false},
    {"ReLoadTest", ReLoadTest, true, false},
    {"FileLoadTest", FileLoadTest, true, false},
    {"JpegTest", JpegTest, false, false},
    {"UmlTest", UmlTest, true, false},
    {"ScreenTestMenu", ScreenTestMenu, false, true},
};

TEST_F(ScreenTests, EachLeavesWithinAFrameOfTheExitChordAndOnlyThen) {
  for (const ScreenRow &r : kScreens) {
    SCOPED_TRACE(r.name);
    zt_cd::boot_cd(disc_image(true));
    script = Script{};
    // SELECT alone, START alone, both held from before: none leaves.
    script.step = [](int f, sPadButtons &b) {
      if (f == 3) b = {ZGL_PAD_SELECT, ZGL_PAD_SELECT, 0, 0};
      if (f == 4) b = {ZGL_PAD_START, ZGL_PAD_START, 0, 0};
      if (f == 5) b = {ZGL_PAD_SELECT | ZGL_PAD_START, 0, 0, 0};
    };
    script.chord_at = 7;
    run(r.screen);
    EXPECT_EQ(script.frames, 7);
    // The chord down before the first frame: back at once, unless the
    // screen clears the newly-pressed word first (then the next chord).
    script = Script{};
    script.chord_at = r.waits ? 2 : 1;
    if (r.clears) script.step = [](int f, sPadButtons &b) {
      if (f == 2) b = {ZGL_PAD_SELECT | ZGL_PAD_START, ZGL_PAD_START, 0, 0};
    };
    run(r.screen);
    EXPECT_EQ(script.frames, r.clears ? 2 : r.waits ? 2 : 1);
    clear_queue();
  }
}

std::vector<int> started;
template <int N>
void row() {
  started.push_back(N);
}

TEST_F(ScreenTests, TheMenuStartsItsRowsInTheTablesOrder) {
  EXPECT_EQ(screen_menu_start(0), SeisanTest);
  EXPECT_EQ(screen_menu_start(1), TextTest);
  EXPECT_EQ(screen_menu_start(2), eMessageTest);
  EXPECT_EQ(screen_menu_start(3), eNumberTest);
  EXPECT_EQ(screen_menu_start(4), eModelTest);
  EXPECT_EQ(screen_menu_start(8), BattleWindowTest);
  EXPECT_EQ(screen_menu_start(10), ModelTest);
  EXPECT_EQ(screen_menu_start(11), ShopTest);
  EXPECT_EQ(screen_menu_start(12), nullptr);
  static const ScreenTest rows[SCREEN_MENU_ROWS] = {row<0>, row<1>, row<2>, row<3>, row<4>,  row<5>,
                                                    row<6>, row<7>, row<8>, row<9>, row<10>, row<11>};
  screen_menu_starts_for_tests(rows);
  started.clear();
  script.step = [](int f, sPadButtons &b) {
    // TRIANGLE newly pressed and SQUARE held in one frame.
    if (f == 2) b = {ZGL_PAD_TRIANGLE | ZGL_PAD_SQUARE, ZGL_PAD_TRIANGLE, 0, 0};
    // SQUARE only held, then CROSS held but not newly pressed.
    if (f == 3) b = {ZGL_PAD_SQUARE, 0, 0, 0};
    if (f == 4) b = {ZGL_PAD_CROSS, 0, 0, 0};
    // Every button of the table newly pressed.
    if (f == 5) {
      const u16 all = ZGL_PAD_TRIANGLE | ZGL_PAD_SQUARE | ZGL_PAD_CROSS | ZGL_PAD_CIRCLE | ZGL_PAD_L1 | ZGL_PAD_L2 |
                      ZGL_PAD_R1 | ZGL_PAD_R2 | ZGL_PAD_UP | ZGL_PAD_DOWN | ZGL_PAD_RIGHT | ZGL_PAD_LEFT;
      b = {all, all, 0, 0};
    }
  };
  script.chord_at = 6;
  run(ScreenTestMenu);
  const std::vector<int> want = {0, 1, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  EXPECT_EQ(started, want);
  EXPECT_TRUE(queued("\xc0\xb6\xbb\xbb\xb2\xe8\xcc\xcc")) << "the first label";
  EXPECT_TRUE(queued("\xa5\xb7\xa5\xe7\xa5\xc3\xa5\xd7\xa5\xc6\xa5\xb9\xa5\xc8\xa1\xa1\xa1\xa1\xa2\xab")) << "the last";
}

TEST_F(ScreenTests, TheShopTestAddsItsMoneyAndWrapsTheShopNumber) {
  for (bool select : {false, true}) {
    SCOPED_TRACE(select ? "SELECT held" : "no SELECT");
    SaveData.money = 5;
    script = Script{};
    if (select) script.step = [](int f, sPadButtons &b) {
      if (f == 1) b = {ZGL_PAD_SELECT, ZGL_PAD_SELECT, 0, 0};
    };
    script.chord_at = 2;
    run(ShopTest);
    EXPECT_EQ(SaveData.money, select ? 105u : 1000005u);
  }
  script = Script{};
  script.step = [](int f, sPadButtons &b) {
    if (f == 2) b = {ZGL_PAD_UP, ZGL_PAD_UP, ZGL_PAD_UP, 0};
    if (f == 3) {
      EXPECT_EQ(screen_test_view().shop, 20) << "up from 1";
      EXPECT_TRUE(queued("ShopNo = 20"));
      // Shop 20's record: its first number and the last row's.
      EXPECT_TRUE(queued("703704705706707708709710711712")) << "row 0's first ten";
      EXPECT_TRUE(queued("723724725726727728729730731732")) << "row 1";
      EXPECT_TRUE(queued("883884885886")) << "the last four";
      b = {ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_DOWN, 0};
    }
    if (f == 4) {
      EXPECT_EQ(screen_test_view().shop, 1) << "down from 20";
    }
    if (f == 5) b = {ZGL_PAD_CROSS, ZGL_PAD_CROSS, 0, 0};
    if (f == 2) clear_queue();
  };
  script.chord_at = 99;
  run(ShopTest);
  EXPECT_EQ(script.frames, 5) << "CROSS leaves";
}

TEST_F(ScreenTests, SelectCyclesTheMessageTestsSecondTextThroughFourAndNone) {
  script.step = [](int f, sPadButtons &b) {
    static const s32 want[] = {0, 1, 2, 3, -1, 0};
    if (f >= 2 && f <= 7) {
      EXPECT_EQ(screen_test_view().message_text[1], want[f - 2]) << f;
    }
    if (f >= 2 && f <= 6) b = {ZGL_PAD_SELECT, ZGL_PAD_SELECT, 0, 0};
  };
  script.chord_at = 8;
  run(eMessageTest);
  EXPECT_EQ(screen_test_view().message_text[1], 0) << "five presses: the first text again";
  EXPECT_EQ(screen_test_view().message_text[0], 0) << "the others stay";
  EXPECT_EQ(screen_test_view().message_text[2], 1);
}

TEST_F(ScreenTests, TheTextTestStepsThroughTheTalkAndLeavesAtItsEnd) {
  script.step = [](int f, sPadButtons &b) {
    if (f == 2 || f == 3) b = {ZGL_PAD_R1, ZGL_PAD_R1, ZGL_PAD_R1, 0};
  };
  script.chord_at = 99;
  run(TextTest);
  EXPECT_EQ(script.frames, 3) << "R1 on the last entry leaves";
  // No talk file: back at once, before a frame.
  zt_cd::disc({});
  script = Script{};
  script.chord_at = 99;
  run(TextTest);
  EXPECT_EQ(script.frames, 1);
}

TEST_F(ScreenTests, TheTextureTestReturnsTheReadsErrorBeforeAFrame) {
  script.chord_at = 2;
  next_pad();
  EXPECT_EQ(TexturTest(), 0) << "both files there: left on the chord";
  const ps2addr before = WorkEnd;
  zt_cd::disc({{"velkard/menu01.ztx", zt::ztx_file(zt::menu_fixture_pack())}});
  WorkEnd = before;
  script = Script{};
  script.chord_at = 99;
  next_pad();
  EXPECT_LT(TexturTest(), 0) << "the one under newd is missing";
  EXPECT_EQ(script.frames, 1);
  EXPECT_EQ(WorkEnd, before) << "the work memory given back";
  // Work memory near the end of main memory: the file does not fit and is
  // refused as a failed read.
  zt_cd::boot_cd(disc_image(true));
  WorkEnd = 0x01FFF000;
  zt::StderrCapture err;
  EXPECT_LT(TexturTest(), 0);
  EXPECT_NE(err.take().find("does not fit the rest of main memory"), std::string::npos);
  EXPECT_EQ(WorkEnd, 0x01FFF000u);
}

TEST_F(ScreenTests, TheLoadTestShowsItsTextureAndStepsThePalette) {
  // The read ends a frame at each step of its progress: the script goes by
  // what the screen shows.
  static int right_at;
  right_at = 0;
  script.step = [](int f, sPadButtons &b) {
    if (!screen_test_view().load_loaded) return;
    if (!right_at) {
      EXPECT_EQ(screen_test_view().load_palette, 0xCF00u);
      right_at = f;
      b = {ZGL_PAD_RIGHT, ZGL_PAD_RIGHT, ZGL_PAD_RIGHT, 0};
    } else if (f == right_at + 1) {
      EXPECT_EQ(screen_test_view().load_palette, 0xD000u);
      script.chord_at = f + 1;
    }
  };
  script.chord_at = 999;
  run(FileLoadTest);
  ASSERT_GT(right_at, 0) << "the file was loaded";
  EXPECT_EQ(script.frames, right_at + 2);
  EXPECT_EQ(std::string(screen_load_name()), "data\\velkard\\menu00.ztx");
  EXPECT_FALSE(queued("NotFound"));
  // The palette offset is kept for the next call.
  script = Script{};
  static u32 first_shown;
  first_shown = 0;
  script.step = [](int f, sPadButtons &) {
    if (screen_test_view().load_loaded && !first_shown) {
      first_shown = screen_test_view().load_palette;
      script.chord_at = f + 1;
    }
  };
  script.chord_at = 999;
  screen_tests_reset_view_for_tests();
  run(FileLoadTest);
  EXPECT_EQ(first_shown, 0xD000u);
}

// Drawn through DMA, VIF1 and the software GS: the load test's texture
// with the fixture's window palette (0xFDE00: fifteen steps right of the
// first offset, 0xCF00) shows the fixture's texels where the sprite lies.
class ScreenTestsLive : public ScreenTests {
 protected:
  static constexpr u32 CLEAR = 0x80102030;
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    ScreenTests::SetUp();
    zglPacketInit();
    zt::game1_font_load_fixture();
    zt::game1_render_start(CLEAR);
    dev_frame_for_tests(live_frame);
  }
  void TearDown() override {
    zt::game1_render_stop();
    zt::game1_font_unload();
    ScreenTests::TearDown();
  }
  static s32 live_frame() {
    zt::game1_render_step();
    return frame_end();
  }
};

TEST_F(ScreenTestsLive, TheLoadTestDrawsItsTextureWithThePaletteChosen) {
  static int lefts;
  static std::vector<u32> shot;
  lefts = 0;
  shot.clear();
  script.step = [](int f, sPadButtons &b) {
    if (!screen_test_view().load_loaded) return;
    if (lefts < 15) {
      ++lefts;
      b = {ZGL_PAD_RIGHT, ZGL_PAD_RIGHT, ZGL_PAD_RIGHT, 0};
      return;
    }
    if (shot.empty()) {
      // Two frames with the palette reached: the second shows the first.
      ++lefts;
      if (lefts < 18) return;
      const std::vector<u8> mem(gs_mem, gs_mem + GS_MEM_BYTES);
      shot = zt::frame_pixels(mem, (u32)sRender.draw_page * 32, 8, 0, 0, 64, 512, 256);
      script.chord_at = f + 1;
    }
  };
  script.chord_at = 999;
  run(FileLoadTest);
  ASSERT_EQ(screen_test_view().load_palette, 0xDE00u);
  ASSERT_EQ(shot.size(), 512u * 256u);
  // Each fixture region's texel where the sprite shows it; index 0 (black
  // in the fixture's palette) elsewhere, never the clear colour.
  u32 bad = 0;
  for (const zt::MenuFixtureRegion &r : zt::menu_fixture_regions) {
    if (r.u1 > 512) continue;
    const u32 u = (r.u0 + r.u1) / 2, v = (r.v0 + r.v1) / 2;
    const u32 got = shot[v * 512 + u] & 0xFFFFFF, want = zt::menu_fixture_colour(r.index) & 0xFFFFFF;
    if (got != want && bad++ < 8) ADD_FAILURE() << "texel " << u << "," << v << ": " << std::hex << got << " for " << want;
  }
  EXPECT_EQ(bad, 0u);
  EXPECT_NE(shot[300 * 1 + 200 * 512] & 0xFFFFFF, CLEAR & 0xFFFFFF);
}

TEST_F(ScreenTests, AMissingLoadTestFileIsShownUntilTheChord) {
  zt_cd::boot_cd(disc_image(false));
  script.chord_at = 40;
  run(FileLoadTest);
  EXPECT_EQ(script.frames, 40) << "the message stays until the chord";
  EXPECT_FALSE(screen_test_view().load_loaded);
  EXPECT_TRUE(queued("data\\velkard\\menu00.ztx/NotFound")) << "the name the lookup gave";
}

TEST_F(ScreenTests, ALoadTestWithoutRoomForItsMegabyteShowsAReadError) {
  WorkEnd = 0x01F80000;
  script.chord_at = 5;
  run(FileLoadTest);
  EXPECT_EQ(script.frames, 5);
  EXPECT_FALSE(screen_test_view().load_loaded);
  EXPECT_TRUE(queued("/ReadError"));
}

TEST_F(ScreenTests, TheLoadCallbackKeepsANameCutToItsBuffer) {
  // 300 characters in main memory: the first 111 kept.
  const u32 at = 0x01F00000;
  const std::string name(300, 'n');
  memcpy(zt::bytes_at(at), name.c_str(), name.size() + 1);
  EXPECT_EQ(endCallback(0, (s32)at), 0);
  EXPECT_EQ(std::string(screen_load_name()), std::string(111, 'n'));
  // A name running to the end of main memory stops there.
  const u32 end = 0x02000000;
  memset(zt::bytes_at(end - 8), 'e', 8);
  endCallback(0, (s32)(end - 8));
  EXPECT_EQ(std::string(screen_load_name()), std::string(8, 'e'));
  // An address outside game memory keeps no name.
  endCallback(0, 0x30000000);
  EXPECT_EQ(std::string(screen_load_name()), "");
  // Other types: type + 2; progress does nothing.
  EXPECT_EQ(endCallback(4, 0), 6);
  EXPECT_EQ(endCallback(3, 7), 5);
  EXPECT_EQ(endCallback(1, 2048), 0);
  EXPECT_EQ(script.frames, 0);
  EXPECT_EQ(endCallback(2, 0), 0);
  EXPECT_EQ(script.frames, 1) << "type 2 ends the frame";
}

TEST_F(ScreenTests, TheModelTestTakesTheTestProgramsArena) {
  script.chord_at = 3;
  run(ModelTest);
  EXPECT_EQ(screen_test_view().model_arena, DEV_TEST_ARENA);
  EXPECT_EQ(screen_test_view().model_actors, 3);
  EXPECT_EQ(dev_test_arena(DEV_TEST_ARENA_BYTES + 1), 0u) << "more than the arena holds";
}

// The model test on fixture files: actor A from its kind's model table name
// with its joints and a motion pack, actor B from the field's resources of
// kind 1 with a pack, actor C (no joint file) on A's arms.
TEST_F(ScreenTests, TheModelTestDrawsItsActorsFromTheirFiles) {
  ASSERT_TRUE(zt::nml_rig_reset());
  zt::GameDisc d = zt::game1_disc();
  const std::string lex = zt::lex_file(zt::rigid_model(1)), ztx = zt::ztx_file(zt::menu_fixture_pack());
  d.archives[0].second.push_back({"robo/ag/ag_01.lex", lex});
  d.archives[0].second.push_back({"robo/ag/ag_01.ztx", ztx});
  d.archives[0].second.push_back({"robo/ag/ag_01.jnt", ar::joints_file()});
  d.archives[0].second.push_back({"weapon/dummy.lex", zt::lex_file(zt::rigid_model(2))});
  d.archives[0].second.push_back({"weapon/dummy.ztx", ztx});
  d.extra.push_back({"NEWD/MOT/A.FPK", ar::pack_file(), ""});
  d.extra.push_back({"NEWD/MOT/B.FPK", ar::pack_file(), ""});
  zt_cd::boot_cd(zt::game_disc_image(d));
  static const ScreenModelFiles files = {nullptr, "newd\\mot\\a.fpk", "newd\\mot\\b.fpk", nullptr};
  screen_model_files_for_tests(&files);
  // The studio's camera moved as the studio thread moves it.
  zt::nml_rig_camera(0, {0, 1, 4, 1});
  static int models;
  models = -1;
  script.step = [](int f, sPadButtons &) {
    if (f == 2) models = nml::s_nModel;
  };
  script.chord_at = 3;
  run(ModelTest);
  screen_model_files_for_tests(nullptr);
  EXPECT_EQ(screen_test_view().model_arena, DEV_TEST_ARENA);
  EXPECT_EQ(screen_test_view().model_actors, 3);
  EXPECT_EQ(models, 3);
}

// The same cut for a name in the program's own variables (game memory as
// much as main memory), with no console window needed: a sanitizer build
// runs it where the windows cannot be mapped, and sees any read past the
// 300 characters or write past the kept name.
char long_name[301];
TEST(LoadCallback, AThreeHundredCharacterNameIsCutWithoutAnOverrun) {
  memset(long_name, 'q', 300);
  long_name[300] = 0;
  EXPECT_EQ(endCallback(0, (s32)(uintptr_t)long_name), 0);
  EXPECT_EQ(std::string(screen_load_name()), std::string(111, 'q'));
  long_name[5] = 0;
  endCallback(0, (s32)(uintptr_t)long_name);
  EXPECT_EQ(std::string(screen_load_name()), "qqqqq");
  char on_stack[8] = "stack";
  endCallback(0, (s32)(uintptr_t)on_stack);
  EXPECT_EQ(std::string(screen_load_name()), "") << "the host stack is not game memory";
}

TEST(UmlTestText, EscapesBecomeAByteAndATab) {
  struct Case {
    const char *in;
    std::string out;
  };
  static const Case cases[] = {
      {"\\t(99,1,2)", std::string("\x63\x09", 2)},
      {"a\\t(99,1,2)b", std::string("a\x63\x09" "b", 4)},
      {"\\qx\\zy", "qxzy"},
      {"\\\\", "\\"},
      {"\\t(300,,)x", std::string("\x2c\x09x", 3)},
      {"\\t()", std::string("\x00\x09", 2)},
      {"\\t", std::string("\x00\x09", 2)},
      {"end\\", "end"},
      {"plain", "plain"},
  };
  for (const Case &c : cases) {
    u8 out[64];
    memset(out, 0xEE, sizeof out);
    const u32 n = uml_test_convert((const u8 *)c.in, (u32)strlen(c.in), out, sizeof out);
    EXPECT_EQ(std::string((const char *)out, n), c.out) << c.in;
    EXPECT_EQ(out[n], 0) << c.in;
  }
  // The room holds: four bytes and the zero.
  u8 small[5];
  EXPECT_EQ(uml_test_convert((const u8 *)"abcdefgh", 8, small, sizeof small), 4u);
  EXPECT_EQ(std::string((const char *)small), "abcd");
}

}  // namespace
