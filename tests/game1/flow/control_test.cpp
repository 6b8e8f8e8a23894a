// The control thread's flow on the test's thread: the card check as one
// table over card states, its warning and insert prompt, the logos without
// movies, the boot bank's bounded wait, and the title's result words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow_rig.h"
#include "game1/engine/cd.h"
#include "game1/engine/thread.h"
#include "game1/field/field_frame.h"
#include "game1/flow/control.h"
#include "game1/flow/title.h"
#include "game1/menu/mod_options.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/program.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/fake_tsd.h"
#include "support/swdm_bank.h"

namespace {

// These texts are compared whole with EXPECT_STREQ, so the line breaks count too: the blank line
// before "in MEMORY CARD" is part of what the warning must hold.
const char SLOTS_FULL[] = "Insufficient space on the Memory Card (PS2)\n\nin MEMORY CARD slot 1 and slot 2.";
const char SLOT1_FULL[] = "Insufficient space on the Memory Card (PS2)\n\nin MEMORY CARD slot 1.";
const char SLOT2_FULL[] = "Insufficient space on the Memory Card (PS2)\n\nin MEMORY CARD slot 2.";
const char NO_CARD[] = "No Memory Card (PS2) detected.";

// install() puts a new Rig in place before each test, so the counts of frames, requests and sounds
// start at zero; TearDown passes null for the doubles, so none stays in use for a later test.
class Control : public ::testing::Test {
 protected:
  void SetUp() override { flow::install(); }
  void TearDown() override { flow::uninstall(); }
};

struct CardCase {
  const char *name;
  u16 state1;
  // Free space is in KiB. The rows give -10 saves to a slot in state 0, as the rig's default for
  // slot 2 does.
  s32 free1, saves1;
  u16 state2;
  s32 free2, saves2;
  const char *warning;  // null: the check passes
};

// The rows sit on both sides of each rule. 164 KiB warns and 165 passes; one save passes with
// nothing free; an unformatted card in either slot passes even when the other slot is full. A card
// of state 0x81 is not named as full, so beside a full slot 1 the text speaks of slot 1 alone.
const CardCase CARD_CASES[] = {
    {"unformatted card in slot 1", 2, 0, 0, 0, 0, -10, nullptr},
    {"unformatted card in slot 2", 0, 0, -10, 2, 0, 0, nullptr},
    {"a save but no room", 1, 0, 1, 0, 0, -10, nullptr},
    {"164 KiB free", 1, 164, 0, 0, 0, -10, SLOT1_FULL},
    {"165 KiB free", 1, 165, 0, 0, 0, -10, nullptr},
    {"slot 2 has the room", 1, 12, 0, 1, 300, 0, nullptr},
    {"both full", 1, 12, 0, 1, 164, 0, SLOTS_FULL},
    {"only slot 2, full", 0, 0, -10, 1, 20, 0, SLOT2_FULL},
    {"slot 1 full, slot 2 a console 1 card", 1, 20, 0, 0x81, 0, 0, SLOT1_FULL},
    {"no cards", 0, 0, -10, 0, 0, -10, NO_CARD},
    {"other card kinds", 0x81, 0, 0, 0x82, 0, 0, NO_CARD},
    {"no room in slot 1, slot 2 unformatted", 1, 10, 0, 2, 0, 0, nullptr},
};

TEST_F(Control, TheCardCheckPassesOrWarnsByEachSlotsState) {
  for (const CardCase &c : CARD_CASES) {
    SCOPED_TRACE(c.name);
    // Installed again for each row: the fixture's rig would carry the requests and sounds of the
    // rows before, and the counts below are for one check.
    flow::install();
    flow::Rig &r = flow::rig();
    r.cards = flow::Cards{{c.state1, c.state2}, {c.free1, c.free2}, {c.saves1, c.saves2}};
    // CIRCLE on the warning's first frame: play goes on without saving.
    r.each_frame = [](int, sPadButtons &next) {
      // frame_end calls this after counting the frame and puts the buttons into the pad for the
      // next one. Without the press a warning row would stay on the warning, since nothing else in
      // the row changes the cards.
      if (control_card_warning_for_tests()) next.pressed = ZGL_PAD_CIRCLE;
    };
    zt::StderrCapture cap;
    EXPECT_EQ(LogoFirst(), 0);
    const std::string err = cap.take();
    EXPECT_EQ(r.requests, 4) << "free space and saves of both slots, once";
    // The text can still be read after LogoFirst has returned, so it tells which warning was
    // shown, not whether one is on the screen now.
    const char *warning = control_card_warning_for_tests();
    if (!c.warning) {
      EXPECT_EQ(warning, nullptr) << err;
      EXPECT_NE(err.find(": passed\n"), std::string::npos) << err;
      EXPECT_TRUE(r.sounds.empty());
    } else {
      // A fatal check: a missing warning ends the whole test, and the rows after this one are not
      // run.
      ASSERT_NE(warning, nullptr) << err;
      EXPECT_STREQ(warning, c.warning);
      EXPECT_NE(err.find(": no room for a save\n"), std::string::npos) << err;
      EXPECT_NE(err.find("control: card check: going on without saving\n"), std::string::npos) << err;
      // Sound 1 is the accept sound, here for CIRCLE. The rig takes the number from the low 16
      // bits of the sound packet's first word.
      EXPECT_EQ(r.sounds, std::vector<int>{1});
    }
    // Both logos are missing: each returns at once.
    EXPECT_NE(err.find("control: logo data\\torva.ipu: not played\n"), std::string::npos) << err;
    EXPECT_NE(err.find("control: logo data\\logo_vrx.ipu: not played\n"), std::string::npos) << err;
  }
}

TEST_F(Control, TheCardLogLineCarriesEachSlotsAnswers) {
  flow::Rig &r = flow::rig();
  // Slot 1 has different numbers for state, space and saves, so an answer put in the wrong place
  // changes the line. The four requests each take one card step that returns busy, and the fifth
  // step gives the state word: that is the 5 in the frame sum below, 24 in all.
  r.cards = flow::Cards{{1, 0}, {8000, 0}, {2, -10}};
  zt::StderrCapture cap;
  LogoFirst();
  const std::string err = cap.take();
  EXPECT_NE(err.find("control: card check: slot 1 state 1, 8000 KiB free, 2 saves; slot 2 state 0, 0 KiB free, "
                     "-10 saves: passed\n"),
            std::string::npos)
      << err;
  // The black clear, eight card frames, the requests answered one a frame,
  // eight frames more, the frame after the check, the logos' clear.
  EXPECT_EQ(r.frames, 1 + 8 + 5 + 8 + 1 + 1);
}

// 40 KiB in slot 1 is under the 165 needed and slot 2 is empty, so the first two checks warn. The
// third passes because the script has turned slot 2 into an unformatted card.
TEST_F(Control, CrossAsksForACardAndAChangeOfStateRunsTheCheckAgain) {
  flow::Rig &r = flow::rig();
  r.cards = flow::Cards{{1, 0}, {40, 0}, {0, -10}};
  struct Script {
    int step = 0;
    int prompt_frames = 0;
    int answered_frames = 0;
  };
  static Script s;
  // A static is initialised once per process, so the script is set back by hand for a run that
  // repeats the test.
  s = Script{};
  r.each_frame = [](int, sPadButtons &next) {
    flow::Rig &rr = flow::rig();
    const bool warned = control_card_warning_for_tests() != nullptr;
    switch (s.step) {
      case 0:  // the first warning: CROSS asks for a card
        if (warned) {
          next.pressed = ZGL_PAD_CROSS;
          s.step = 1;
        }
        break;
      case 1:  // the prompt: CROSS after a few frames goes back to the check
        // The prompt is left up for a few frames first, so this CROSS is a press of its own and
        // not the one that opened the prompt.
        if (++s.prompt_frames == 5) {
          next.pressed = ZGL_PAD_CROSS;
          s.step = 2;
        }
        break;
      case 2:  // the check again (its answers, then nine frames), the warning again: a card comes into slot 2
        // The order of the conditions matters: the counter moves only in frames where both button
        // sounds have come and no request is waiting. The rig collects a frame's sounds before it
        // calls this, so the size is up to date. Twelve such frames reach past the second check
        // into its warning.
        if (rr.sounds.size() == 2 && rr.pending.empty() && ++s.answered_frames == 12) {
          rr.cards.state[1] = 2;
          s.step = 3;
        }
        break;
      default:
        break;
    }
  };
  zt::StderrCapture cap;
  LogoFirst();
  const std::string err = cap.take();
  EXPECT_EQ(s.step, 3) << err;
  EXPECT_EQ(r.sounds, (std::vector<int>{2, 1})) << "back on CROSS, then accept on the prompt's CROSS";
  EXPECT_EQ(r.requests, 12) << "three checks of four requests";
  const size_t warn1 = err.find(": no room for a save\n");
  const size_t asked = err.find("control: card check: asking for a card\n");
  const size_t again = err.find("control: card check: again\n");
  // The search starts one past the first hit, or it would find the same warning again.
  const size_t warn2 = err.find(": no room for a save\n", warn1 + 1);
  const size_t passed = err.find("slot 2 state 2, 0 KiB free, -10 saves: passed\n");
  // npos is the largest size_t, so a missing earlier line fails one of the comparisons below by
  // itself. A missing last line would satisfy "warn2 < passed", so it is checked here first.
  ASSERT_NE(passed, std::string::npos) << err;
  EXPECT_LT(warn1, asked);
  EXPECT_LT(asked, again);
  EXPECT_LT(again, warn2);
  EXPECT_LT(warn2, passed);
  EXPECT_EQ(err.find("going on without saving"), std::string::npos);
}

// Only the state of slot 1 changes, from 0 to 2, on the tenth frame of the warning; space and
// saves stay as they were. The change of state alone must therefore start the second check, which
// makes eight requests in all.
TEST_F(Control, ACardPutInWhileTheWarningShowsRunsTheCheckAgain) {
  flow::Rig &r = flow::rig();
  r.cards = flow::Cards{{0, 0}, {0, 0}, {-10, -10}};
  static int shown;
  shown = 0;
  r.each_frame = [](int, sPadButtons &) {
    if (control_card_warning_for_tests() && ++shown == 10) flow::rig().cards.state[0] = 2;
  };
  zt::StderrCapture cap;
  LogoFirst();
  const std::string err = cap.take();
  // The second check passes, yet the text of the first warning is still the one returned.
  EXPECT_STREQ(control_card_warning_for_tests(), NO_CARD);
  EXPECT_NE(err.find("slot 1 state 2, 0 KiB free, -10 saves; slot 2 state 0, 0 KiB free, -10 saves: passed\n"),
            std::string::npos)
      << err;
  EXPECT_TRUE(r.sounds.empty()) << "no button was pressed";
  EXPECT_EQ(r.requests, 8);
}

// The frame count runs on through both calls: 0 after ipuplay, then 1 after Logo, whose movie is
// missing too.
TEST_F(Control, AMissingLogoMovieReturnsAtOnce) {
  zt::StderrCapture cap;
  EXPECT_EQ(ipuplay("data\\torva.ipu"), 0);
  EXPECT_EQ(flow::rig().frames, 0) << "no frame waited";
  EXPECT_EQ(Logo(), 0);
  EXPECT_EQ(flow::rig().frames, 1) << "the clear's frame only";
  const std::string err = cap.take();
  EXPECT_NE(err.find("control: logo data\\logo_vrx.ipu: not played\n"), std::string::npos) << err;
}

// The boot bank's upload that never ends: a frame a try, then on.
TEST(ControlBootBank, AnUploadThatNeverEndsIsWaitedForAFrameATryThenLeft) {
  // The bank is written below through its console address used directly as a pointer, so that
  // memory must be mapped before anything else.
  ASSERT_TRUE(zt::console_windows());
  zt::FakeTsdOptions o;
  o.answer_pieces = false;  // the driver never takes the bank
  zt::fake_tsd_install(o);
  zgl_sound_client_reset_for_tests();
  zglSoundInitial();
  ASSERT_TRUE(zt::fake_tsd_settle());
  flow::install();
  // A bank in the work memory as if read: the upload starts and never ends.
  zt::SwdmBank b;
  b.waves.resize(1);
  b.waves[0].adpcm.assign(1024, 0);
  const std::vector<uint8_t> bank = zt::swdm_build(b).bytes;
  WorkEnd = 0x00A80000;
  memcpy((void *)(uintptr_t)WorkEnd, bank.data(), bank.size());
  ASSERT_GE(TsdAddWaveData((const void *)(uintptr_t)WorkEnd, 0, 0), 0);
  // Makes sure the upload has started and is unfinished. Otherwise control_boot_bank would have
  // nothing to wait for and the 300 frames would prove nothing.
  ASSERT_EQ(TsdSpuDmaCompleted(0), 1) << "the upload runs";
  zt::StderrCapture cap;
  control_boot_bank();
  const std::string err = cap.take();
  // install() set the rig's count to zero, so these are the frames of the wait alone: one for each
  // try.
  EXPECT_EQ(flow::rig().frames, 300);
  EXPECT_NE(err.find("control: the boot bank's upload has not ended after 300 frames: going on without waiting\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("control: boot sound bank at 0xa80000"), std::string::npos) << err;
  flow::uninstall();
  zt::fake_tsd_settle();
}

// Title doubles: each returns the next word of the list.
std::vector<u32> title_words;
// The calls table takes plain function pointers, which can carry no state, so the doubles keep
// their words and counts in these globals and SetUp clears them.
int title_calls;
s32 title_double() {
  ++title_calls;
  // An empty list gives 0, the word that shows the title again, so a call beyond the list starts
  // nothing.
  const u32 w = title_words.empty() ? 0 : title_words.front();
  if (!title_words.empty()) title_words.erase(title_words.begin());
  return (s32)w;
}
std::vector<s32> load_modes;
s32 load_result;
// Notes the mode of each call and gives the same result until a test changes load_result.
s32 load_double(s32 mode) {
  load_modes.push_back(mode);
  return load_result;
}

// The field runs one frame and is left to the title.
void leave_after_a_frame() { GameLoopState.flags |= GAME_FLAG_QUIT; }

class ControlTitle : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    WorkEnd = ZGL_WORK_START;
    // The quit flag is raised in the first frame's wait; without it a word that starts the game
    // would keep the test in the field loop.
    game_frame_wait_for_tests(leave_after_a_frame);
    title_words.clear();
    title_calls = 0;
    load_modes.clear();
    load_result = 0;
    flow::install(title_double, load_double);
    // Begins with overlay 2 current, so a test can tell a pass that loaded the game's overlay 1
    // from one that left it alone.
    zglCdLoadOverlay(2);
    // Takes out actions left by earlier tests until none is pending; a leftover one could be acted
    // on after the game.
    while (zmodTakeAction()) {
    }
  }
  void TearDown() override {
    game_frame_wait_for_tests(nullptr);
    flow::uninstall();
  }
  // Replaces the list with a single word and returns what the pass logged. It does not clear
  // title_calls, so a test with several passes counts on or resets it itself.
  static std::string pass(u32 word) {
    title_words = {word};
    zt::StderrCapture cap;
    control_title_pass();
    return cap.take();
  }
};

// ZORV_PC_DEV_PROGRAM: the developer program it names runs once in place
// of the title; an unknown name or a word without code shows the title.
TEST_F(ControlTitle, TheDeveloperProgramNamedRunsOnceInsteadOfTheTitle) {
  struct Case {
    const char *value;
    bool runs;
    const char *told;
  };
  // A program can be given by name or by its place in the list: "FieldTestStub" and "8" log the
  // same address. The other rows are an entry without code, an unknown name, a number that names
  // no program and the empty word 0.
  static const Case cases[] = {
      {"FieldTestStub", true, "control: developer program 0x012cb1a8 returned\n"},
      {"8", true, "control: developer program 0x012cb1a8 returned\n"},
      {"2", false, "control: developer program 0x0aa003f8 has no code in this build: the title comes\n"},
      {"NoSuchProgram", false, "names no program of the list"},
      {"21", false, "names no program of the list"},
      {"0", false, "word 0 of the list is empty"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    setenv("ZORV_PC_DEV_PROGRAM", c.value, 1);
    // The program runs once per installation, so each row installs again after setting the
    // variable.
    flow::install(title_double, load_double);
    title_calls = 0;
    const std::string err = pass(0);
    EXPECT_NE(err.find(c.told), std::string::npos) << err;
    // A program that runs takes the title's place in the first pass, giving 0 calls and then 1
    // after the second; a refused one gives 1 and then 2.
    EXPECT_EQ(title_calls, c.runs ? 0 : 1);
    EXPECT_EQ(pass(0).find("developer program"), std::string::npos) << "once";
    EXPECT_EQ(title_calls, c.runs ? 1 : 2);
  }
  unsetenv("ZORV_PC_DEV_PROGRAM");
  // Installed anew with the variable gone, so the silence comes from the unset variable and not
  // from a program already used up.
  flow::install(title_double, load_double);
  title_calls = 0;
  EXPECT_EQ(pass(0).find("developer program"), std::string::npos) << "unset: the title as before";
  EXPECT_EQ(title_calls, 1);
}

// The log must hold neither an overlay line nor a game start: the word 0 ends the pass after the
// title.
TEST_F(ControlTitle, ZeroShowsTheTitleAgainAndLoadsNoOverlay) {
  const std::string err = pass(0);
  EXPECT_EQ(title_calls, 1);
  EXPECT_NE(err.find("control: title result 0x00000000\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("overlay OV"), std::string::npos) << err;
  EXPECT_EQ(err.find("game: start"), std::string::npos) << err;
}

// The top byte of the word is the overlay and the low 24 bits the address: 0x01ABCDE0 is overlay 1
// at 0xabcde0, and 0x0CA11111 is overlay 12 at 0xa11111. The missing overlay line shows that a
// word without a function loads nothing.
TEST_F(ControlTitle, AnAddressWithoutAFunctionIsLoggedAndShowsTheTitle) {
  const std::string err = pass(0x01ABCDE0);
  EXPECT_NE(err.find("pc_code_ptr: no function at PS2 address 0xabcde0 (overlay 1)\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("overlay OV01"), std::string::npos) << err;
  const std::string ov = pass(0x0CA11111);
  EXPECT_NE(ov.find("pc_code_ptr: no function at PS2 address 0xa11111 (overlay 12)\n"), std::string::npos) << ov;
  EXPECT_EQ(ov.find("overlay OV12"), std::string::npos) << ov;
}

TEST_F(ControlTitle, TheFieldWordLoadsTheBattleOverlayAndRunsTheGame) {
  GameLoopState.sceneId = TITLE_NEW_GAME_SCENE;
  GameLoopState.resume = 0;
  const std::string err = pass(TITLE_TO_FIELD);
  const size_t ov = err.find("overlay OV01\n"), game = err.find("game: start, scene 0x100003e8, resume 0\n");
  ASSERT_NE(ov, std::string::npos) << err;
  ASSERT_NE(game, std::string::npos) << err;
  // The overlay must be in place before the game starts, so the order of the two log lines is
  // checked and not just their presence.
  EXPECT_LT(ov, game);
  EXPECT_TRUE(load_modes.empty());
  EXPECT_EQ(pc_ovl_current, 1);
}

TEST_F(ControlTitle, TheLogoWordPlaysTheLogos) {
  const std::string err = pass(TITLE_TO_LOGOS);
  EXPECT_NE(err.find("control: logo data\\torva.ipu: not played\n"), std::string::npos) << err;
  EXPECT_NE(err.find("control: logo data\\logo_vrx.ipu: not played\n"), std::string::npos) << err;
  // Still the overlay SetUp loaded: playing the logos does not change it.
  EXPECT_EQ(pc_ovl_current, 2);
}

// With load result 1 the pass starts the game twice, the second time with resume 1; with 0 it ends
// after the first game. The load screen is asked once, with mode 1, in both cases.
TEST_F(ControlTitle, ALoadAskedForAfterTheGameEntersItAgainResumedOrShowsTheTitle) {
  struct Case {
    s32 load;
    int games;
  };
  for (const Case c : {Case{1, 2}, Case{0, 1}}) {
    SCOPED_TRACE(c.load);
    load_modes.clear();
    load_result = c.load;
    GameLoopState.sceneId = 0x1234;
    GameLoopState.resume = 0;
    zmodRequestAction(2);  // asked for while the game ran
    const std::string err = pass(TITLE_TO_FIELD);
    EXPECT_EQ(load_modes, std::vector<s32>{1}) << "the load screen";
    size_t games = 0;
    // Each search starts one past the last hit, so the loop counts every start in the log and ends
    // at npos.
    for (size_t at = err.find("game: start"); at != std::string::npos; at = err.find("game: start", at + 1)) ++games;
    EXPECT_EQ(games, (size_t)c.games) << err;
    EXPECT_NE(err.find("game: start, scene 0x00001234, resume 0\n"), std::string::npos) << err;
    if (c.games == 2) {
      // The game's state was cleared for the load, which would give its scene.
      EXPECT_NE(err.find("game: start, scene 0x00000000, resume 1\n"), std::string::npos) << err;
      EXPECT_EQ(pc_ovl_current, 1) << "the game's overlay again";
    }
    // The one call is the title that gave the field word; a title shown between the two games
    // would make it 2.
    EXPECT_EQ(title_calls, 1) << "the title is not shown in between";
    title_calls = 0;
  }
}

}  // namespace
