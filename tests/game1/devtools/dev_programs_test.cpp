// The developers' program list and its menus with a scripted pad: the
// list's words and the code they reach, the test program menu coming back
// with a fresh result after a program, the physics picker's wrap and kept
// cursor, the movie check's wrap and held pair, the test grid's lines.
#include "game1/devtools/dev_programs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game1/battle/battle_debug.h"
#include "game1/battle/presentation/gr.h"
#include "game1/devtools/effect_test.h"
#include "game1/devtools/evt_tools.h"
#include "common/engine/exit_chord.h"
#include "game1/devtools/hdd_test.h"
#include "game1/devtools/memcard_test.h"
#include "game1/devtools/physics_tests.h"
#include "game1/devtools/screen_tests.h"
#include "game1/devtools/setup_tests.h"
#include "game1/devtools/terminal_font_tests.h"
#include "game1/devtools/ztx_decode.h"
#include "game1/engine/font.h"
#include "common/engine/menu.h"
#include "game1/engine/menu_game.h"
#include "game1/engine/movie.h"
#include "game1/engine/pad.h"
#include "game1/field/field_frame.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/script_flags.h"
#include "platform/console/program.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/live_gs.h"
#include "tests/game1/devtools/pad_script.h"
#include "tests/game1/engine/cd_fixture.h"

namespace {

using namespace dev_pad;

class DevPrograms : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(zt::console_windows()); }
  void SetUp() override {
    script = Script{};
    memset(PadData, 0, sizeof PadData);
    zgl_menu_bind(zgl_menu_game);  // as zorvanel1's start-up binds it
    // Hands the programs' frames to frame_end, so the scripted pad drives loops that would
    // otherwise wait for a real one. TearDown takes it away again.
    dev_frame_for_tests(frame_end);
  }
  void TearDown() override {
    dev_frame_for_tests(nullptr);
    test_programs_for_tests(nullptr);
    memset(PadData, 0, sizeof PadData);
    zglMenuInitial();
  }
};

TEST_F(DevPrograms, TheListsWordsReachTheirPrograms) {
  struct Row {
    int word;
    u32 value;
    void *program;  // null: no code in this build
  };
  static const Row rows[] = {
      {0, 0, nullptr},
      {1, 0x63257EC0, (void *)TestProgramMenu},
      {3, 0x6325A1C0, (void *)OverlayCallTest},
      {5, 0x01A00000, (void *)BattleTestLoop},
      {6, 0x0226F4D8, (void *)ScreenTestMenu},
      {7, 0x012BCE98, (void *)FieldSetupTestMenu},
      {8, 0x012CB1A8, (void *)FieldTestStub},
      {9, 0x012D9100, (void *)PhysicsTestMenu},
      {10, 0x012DC3F0, (void *)BlankScreenTest},
      {11, 0x012DD8F8, (void *)EffectTestMain},
      {12, 0x01A31340, (void *)BattleTestStub},
      {14, 0x50A00000, nullptr},
      {16, 0x63A02090, nullptr},
      {19, 0x63A039A8, nullptr},
      {20, 0, nullptr},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(title_dummy_table[r.word], r.value) << r.word;
    // Rows without a program check the stored word alone.
    if (!r.program) continue;
    const u32 w = title_dummy_table[r.word];
    // The top byte and the low 24 bits are looked up separately: 0x0226F4D8 asks for 2 and
    // 0x26F4D8.
    EXPECT_EQ(pc_code_ptr((s32)(w >> 24), w & 0xFFFFFF), r.program) << r.word;
  }
  EXPECT_EQ(title_dummy_table[2], 0x0AA003F8u);
  EXPECT_EQ(title_dummy_table[13], 0x0CA00000u);
}

std::vector<int> ran;
// Each N gives a separate plain function, which fits the program table and leaves its own number
// in `ran`, so the order of the calls can be checked.
template <int N>
void program() {
  ran.push_back(N);
}

// The engine menu's first slot, once it takes presses.
bool menu_ready() { return menutbl[0].state == ZGL_MENU_ACTIVE; }

TEST_F(DevPrograms, TheTestMenuRunsTheChosenProgramAndComesBackFresh) {
  static const TestProgram programs[TEST_PROGRAMS] = {
      {"FONT", program<1>},    {"UMLDISP", program<2>}, {"HDD", program<3>},        {"MEMCARD", program<4>},
      {"DATABASE", program<5>}, {"MOVIE", program<6>},  {"ZTX DECODE", program<7>},
  };
  test_programs_for_tests(programs);
  ran.clear();
  // Down twice and CIRCLE: "HDD"; again once the menu is back (its cursor
  // on the first item): CIRCLE runs "FONT"; then CROSS leaves.
  static int step, wait;
  // Static and set by hand, because the script lambda captures nothing and the second half of the
  // test uses both again.
  step = 0, wait = 0;
  script.step = [](int, sPadButtons &b) {
    // Presses are three ready frames apart. The count stands still while the menu is not active,
    // so no press is lost while a program runs or the menu opens.
    if (!menu_ready() || ++wait < 3) return;
    wait = 0;
    static const u16 presses[] = {ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_CIRCLE, ZGL_PAD_CIRCLE, ZGL_PAD_CROSS};
    if (step < 5) {
      b = {presses[step], presses[step], presses[step], 0};
      ++step;
    }
  };
  run(TestProgramMenu);
  // Two steps down reach the third entry. The next CIRCLE comes without a move and runs the first,
  // which proves that the cursor did not stay on "HDD".
  EXPECT_EQ(ran, (std::vector<int>{3, 1}));
  // Every press was used, so it was the final CROSS that left the menu.
  EXPECT_EQ(step, 5);
  // A program a build lacks is told and the menu comes back.
  static const TestProgram lacking[TEST_PROGRAMS] = {{"FONT", nullptr}, {"UMLDISP", nullptr}, {"HDD", nullptr},
                                                     {"MEMCARD", nullptr}, {"DATABASE", nullptr}, {"MOVIE", nullptr},
                                                     {"ZTX DECODE", nullptr}};
  test_programs_for_tests(lacking);
  // A new script also drops the old step function, which would otherwise go on with the first
  // sequence.
  script = Script{};
  step = 0, wait = 0;
  script.step = [](int, sPadButtons &b) {
    if (!menu_ready() || ++wait < 3) return;
    wait = 0;
    static const u16 presses[] = {ZGL_PAD_CIRCLE, ZGL_PAD_CROSS};
    if (step < 2) {
      b = {presses[step], presses[step], presses[step], 0};
      ++step;
    }
  };
  zt::StderrCapture err;
  run(TestProgramMenu);
  EXPECT_NE(err.take().find("test programs: \"FONT\" is not in this build"), std::string::npos);
  // The CROSS was still taken after the message, so a null program returns to the menu and does
  // not end it.
  EXPECT_EQ(step, 2);
}

TEST_F(DevPrograms, TheTestMenusProgramsAreTheFontTerminalHddCardDatabaseMovieAndDecodeTests) {
  const void *want[TEST_PROGRAMS] = {(void *)FontTest, (void *)UmlDispTest, (void *)HddTest,  (void *)MemcardTest,
                                     (void *)DatabaseTest, (void *)ZorvMovieCheck, (void *)ZtxDecode};
  // Compared entry by entry, so a changed order in the table fails as well as a wrong function.
  for (int i = 0; i < TEST_PROGRAMS; ++i) EXPECT_EQ((void *)func_51[i].program, want[i]) << func_51[i].label;
}

TEST_F(DevPrograms, ThePhysicsMenuWrapsKeepsItsCursorAndRunsTheChosenTest) {
  // The cursor outlives a call, so its value depends on what ran before; the script is built from
  // it.
  const s32 start = physics_menu_cursor();
  // Up from 0 gives 2; the chord leaves; the cursor stays for the next call.
  script.step = [start](int f, sPadButtons &b) {
    const int ups = start;  // back to 0 first
    // Example with a start of 2: UP on frames 2 and 3 brings the cursor to 0, frame 4 checks that
    // and presses UP once more, frame 5 sees 2 and asks for the chord on frame 6.
    if (f >= 2 && f < 2 + ups) b = {ZGL_PAD_UP, ZGL_PAD_UP, ZGL_PAD_UP, 0};
    if (f == 2 + ups) {
      EXPECT_EQ(physics_menu_cursor(), 0);
      b = {ZGL_PAD_UP, ZGL_PAD_UP, ZGL_PAD_UP, 0};
    }
    if (f == 3 + ups) {
      EXPECT_EQ(physics_menu_cursor(), 2) << "up at 0";
    }
    if (f == 3 + ups) script.chord_at = f + 1;
  };
  run([] { PhysicsTestMenu(); });
  EXPECT_EQ(physics_menu_cursor(), 2);
  // Down at 2 gives 0; CIRCLE runs the hair test, which leaves on the chord.
  script = Script{};
  script.step = [](int f, sPadButtons &b) {
    if (f == 2) b = {ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_DOWN, 0};
    if (f == 3) {
      EXPECT_EQ(physics_menu_cursor(), 0);
      b = {ZGL_PAD_CIRCLE, ZGL_PAD_CIRCLE, 0, 0};
    }
  };
  // Late enough for the DOWN on frame 2 and the CIRCLE on frame 3 to have started the hair test,
  // so one chord has to end both the test and the menu.
  script.chord_at = 6;
  hair_models_for_tests(nullptr);
  run([] { PhysicsTestMenu(); });
  EXPECT_EQ(script.frames, 6) << "the hair test ran until the chord, then the menu returned";
}

TEST_F(DevPrograms, TheMovieCheckWrapsAndKeepsItsNameWithBothArrows) {
  ASSERT_STREQ(dev_movie_name(0), "prologue");
  ASSERT_STREQ(dev_movie_name(DEV_MOVIES - 1), "3058D");
  EXPECT_STREQ(dev_movie_name(92), "3050C1_9");
  EXPECT_EQ(dev_movie_name(DEV_MOVIES), nullptr);
  static int at;
  // The frame on which the real sequence starts; 0 means that the cursor is still being brought
  // back to the first name. The later steps are counted from it because that takes a varying
  // number of frames.
  at = 0;
  script.step = [](int f, sPadButtons &b) {
    // Back to the first name, whatever an earlier call left.
    if (!at && movie_check_cursor() != 0) {
      // DOWN wraps at the end of the list, so pressing it each frame reaches 0 from anywhere.
      b = {ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_DOWN, 0};
      return;
    }
    if (!at) {
      at = f;
      b = {ZGL_PAD_UP, ZGL_PAD_UP, ZGL_PAD_UP, 0};
    } else if (at && f == at + 1) {
      EXPECT_EQ(movie_check_cursor(), DEV_MOVIES - 1) << "up on prologue: 3058D";
      b = {ZGL_PAD_UP | ZGL_PAD_DOWN, ZGL_PAD_UP | ZGL_PAD_DOWN, ZGL_PAD_UP | ZGL_PAD_DOWN, 0};
    } else if (at && f == at + 2) {
      EXPECT_EQ(movie_check_cursor(), DEV_MOVIES - 1) << "both together keep it";
      b = {ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_DOWN, 0};
    } else if (at && f == at + 3) {
      EXPECT_EQ(movie_check_cursor(), 0) << "down on the last: the first";
      script.chord_at = f + 1;
    }
  };
  run(ZorvMovieCheck);
  EXPECT_EQ(movie_check_cursor(), 0);
}

// The movie check's CIRCLE through a test player: a black screen waits for
// CIRCLE, the chosen name's file plays to its end, the black screen waits
// again, and CIRCLE comes back to the list.
struct MoviePlayer {
  // `frames` is the length of the pretended movie and `played` how far it has come.
  int frames = 5, played = 0, opens = 0;
  std::string path;
} movie;
int m_open(const char *path, u32, s32) {
  ++movie.opens;
  // Opening rewinds, so a second opening would play from the start and show in `opens`.
  movie.played = 0;
  movie.path = path ? path : "";
  return 0;
}
int m_play(int *frame) {
  // With 5 frames, five calls hand out 0 to 4 and return 0; the sixth returns 1 for the end.
  if (movie.played >= movie.frames) return 1;
  *frame = movie.played++;
  return 0;
}
int m_frame(void *, int, int) { return 0; }
void m_close() {}
const ZglMoviePlayer kMoviePlayer = {m_open, m_play, m_frame, m_close};
// Frame waits during playback go through the same frame_end as the menus, so the script keeps
// counting frames and can press buttons there.
void movie_frame() { frame_end(); }

class DevMovies : public DevPrograms {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    // The override hides the base set-up, so it is called explicitly; it clears the script and the
    // pad.
    DevPrograms::SetUp();
    // The content is filler, since the test player takes just the path and decodes nothing.
    zt_cd::disc({{"movie/mpeg2/prologue.pss", std::string(4096, 'm')}});
    // Must come before each test, as the player's counters are global.
    movie = MoviePlayer{};
    memset(&GameLoopState, 0, sizeof GameLoopState);
    zgl_movie_player_for_tests(&kMoviePlayer);
    game_frame_wait_for_tests(movie_frame);
    SCRIPT_setEventActiveFlag();
  }
  void TearDown() override {
    SCRIPT_clrEventActiveFlag();
    game_frame_wait_for_tests(nullptr);
    zgl_movie_player_for_tests(nullptr);
    DevPrograms::TearDown();
  }
};

TEST_F(DevMovies, CirclePlaysTheChosenMovieBetweenTwoBlackScreens) {
  static int played_at, back_at;
  played_at = back_at = 0;
  script.step = [](int f, sPadButtons &b) {
    // Until something has played, any cursor other than 0 is first moved back to "prologue"; the
    // fixed frame numbers below need that to be finished by frame 120.
    if (movie_check_cursor() != 0 && !played_at) {
      b = {ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_DOWN, 0};
      return;
    }
    if (f == 120) b = {ZGL_PAD_CIRCLE, ZGL_PAD_CIRCLE, 0, 0};  // the black screen
    if (f == 125) {
      // The first CIRCLE has chosen the movie, but the file must not be opened until the black
      // screen gets its own press.
      EXPECT_EQ(movie.opens, 0) << "waiting for the second press";
      b = {ZGL_PAD_CIRCLE, ZGL_PAD_CIRCLE, 0, 0};
    }
    // Set once, on the first frame that finds all 5 frames played; the remaining steps count from
    // here.
    if (!played_at && movie.played == movie.frames) played_at = f;
    // Playback has ended and the second black screen is waiting; the chord two frames after this
    // press then leaves the list.
    if (played_at && f == played_at + 40) b = {ZGL_PAD_CIRCLE, ZGL_PAD_CIRCLE, 0, 0};
    if (played_at && f == played_at + 42) {
      back_at = f;
      script.chord_at = f + 1;
    }
  };
  run(ZorvMovieCheck);
  EXPECT_EQ(movie.opens, 1);
  EXPECT_NE(movie.path.find("prologue.pss"), std::string::npos) << movie.path;
  EXPECT_EQ(movie.played, movie.frames);
  EXPECT_GT(back_at, 0);
}

TEST_F(DevPrograms, TheTestGridIs65LinesEachWayWithAPinkBorder) {
  testScreen();
  const u32 *q = (const u32 *)(uintptr_t)GR_SCRATCHPAD;
  // The low 15 bits of a GIF tag hold its loop count, here one per vertex.
  ASSERT_EQ(q[0] & 0x7FFF, 260u) << "two vertices for each of 130 lines";
  // GS positions have four fraction bits, hence the factor 16. The offsets 1792 and 1824 are 2048
  // less half of 512 and of 448, which centres the screen on 2048.
  auto gs_x = [](u32 x) { return (x + 1792) * 16; };
  auto gs_y = [](u32 y) { return (y + 1824) * 16; };
  int border = 0;
  for (u32 i = 0; i < 130; ++i) {
    // One quadword of tag comes first and each line takes four more: its colour at 1 + 4i and its
    // two end points at 2 + 4i and 4 + 4i.
    const u32 *c = q + 4 * (1 + 4 * i), *v0 = q + 4 * (2 + 4 * i), *v1 = q + 4 * (4 + 4 * i);
    const bool horizontal = i < 65;
    const u32 k = horizontal ? i : i - 65;
    if (horizontal) {
      EXPECT_EQ(v0[0], gs_x(0)) << i;
      EXPECT_EQ(v1[0], gs_x(512)) << i;
      // 64 steps of 7 make 448, and 64 steps of 8 across make 512, so 65 lines include both edges
      // of the screen.
      EXPECT_EQ(v0[1], gs_y(7 * k)) << i;
      EXPECT_EQ(v1[1], gs_y(7 * k)) << i;
    } else {
      EXPECT_EQ(v0[1], gs_y(0)) << i;
      EXPECT_EQ(v1[1], gs_y(448)) << i;
      EXPECT_EQ(v0[0], gs_x(8 * k)) << i;
    }
    const bool edge = k == 0 || k == 64;
    border += edge;
    EXPECT_EQ(std::vector<u32>(c, c + 4), (std::vector<u32>{255, edge ? 128u : 255u, edge ? 128u : 255u, 128}))
        << i;
  }
  // First and last line in each of the two directions.
  EXPECT_EQ(border, 4);
}

// The battle overlay's loop: the configuration screen (CROSS leaves it),
// the grid before the battle, then the screen again, which the chord
// leaves; nothing battles after it.
TEST_F(DevPrograms, TheBattleTestLoopDrawsTheGridBeforeEachBattleAndLeavesOnTheChord) {
  static int battles;
  static u32 grid_vertices;
  battles = 0, grid_vertices = 0;
  battle_debug_reset_for_tests();
  dev_battle_for_tests([]() -> s32 {
    ++battles;
    u32 *q = (u32 *)(uintptr_t)GR_SCRATCHPAD;
    grid_vertices = q[0] & 0x7FFF;
    q[0] = 0;
    // Three frames on, the loop is back at the configuration screen, so the chord is met there and
    // no second battle starts.
    script.chord_at = script.frames + 3;
    return 0;
  });
  script.step = [](int f, sPadButtons &b) {
    if (f == 4) b = {ZGL_PAD_CROSS, ZGL_PAD_CROSS, 0, 0};
  };
  zt::StderrCapture err;
  run(BattleTestLoop);
  dev_battle_for_tests(nullptr);
  EXPECT_EQ(battles, 1) << err.take();
  EXPECT_EQ(grid_vertices, 260u) << "the grid's 130 lines before the battle";
  // A loop that missed the chord would run on past this bound.
  EXPECT_LT(script.frames, 20);
}

TEST_F(DevPrograms, TheOverlayCallsSayTheMissingRoutine) {
  zt::StderrCapture err;
  OverlayCallTest();
  dummy_func();
  const std::string text = err.take();
  const std::string line = "call to missing overlay code func_00A0A5F0 (ov01:0xa0a5f0)";
  // Both calls above end in the same missing routine, so the line appears once for each.
  EXPECT_EQ(zt::times_said(text, line), 2u) << "dummy_func too\n" << text;
  // The two stubs have no result to check; the test asks just that they return.
  FieldTestStub();
  BattleTestStub();
}

}  // namespace
