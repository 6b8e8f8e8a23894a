// The script debug menu and its tools on the field's task list with a
// scripted pad: each entry's tool and the way out of it, the light file
// dialog saving and reading back, script files by extension, the map
// slider, one event monitor; the test encounter; the exit chord and the
// blank screen.
#include "game1/devtools/script_debug.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "game1/actors/actor.h"
#include "game1/devtools/evt_tools.h"
#include "common/engine/exit_chord.h"
#include "game1/devtools/light_edit.h"
#include "game1/engine/font.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "common/engine/task.h"
#include "game1/field/enepc.h"
#include "game1/field/field_frame.h"
#include "game1/script/natives/twin.h"
#include "game1/script/vm.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/game1_font.h"
#include "support/temp_dir.h"

namespace {

// Fixture for the menu and its tools. The task list lives inside the object in task_block, and
// GameLoopState points at it while a test runs. Each test also works from its own temporary
// directory, so the relative names the tools open resolve to the files that put() writes.
class ScriptMenu : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(zt::console_windows()); }
  void SetUp() override {
    ASSERT_TRUE(cwd.ok());
    // reset() is apart from SetUp because tests also call it in mid-run, to start another case
    // from the same state without a new fixture.
    reset();
  }
  // The field, the windows and the tools as at the start.
  void reset() {
    zglPacketInit();
    zt::game1_font_load_fixture();
    zglStudioChange(0);
    memset(groupStatus, 0, sizeof groupStatus);
    memset(PadData, 0, sizeof PadData);
    TWSYS_init();
    // The 8 must match the number of sTask records that task_block has room for after its
    // sTaskList header.
    zglTaskInitial(task_block, 8, nullptr);
    sGameLoopState &g = GameLoopState;
    g.taskList = task_block;
    g.mode = g.pausedMode = GAME_MODE_FIELD;
    g.flags = 0;
    vmDebugMask = 0;
    evtDebug = {};
    FileSelectorRecord.lines = 0;
    FileSelectorRecord.path[0] = 0;
    lightSave = 0;
  }
  void TearDown() override {
    TWSYS_init();
    zt::game1_font_unload();
    // The list is a member of this object, so the global pointer would dangle once the fixture is
    // destroyed.
    GameLoopState.taskList = nullptr;
    memset(PadData, 0, sizeof PadData);
  }
  sTaskList *tasks() { return (sTaskList *)task_block; }
  // A tool is recognised by its task function alone, so two running copies of the same tool count
  // as 2.
  int count(zglTaskFunc fn) {
    int n = 0;
    for (sTask *t = tasks()->first; t; t = t->next) n += t->function == fn;
    return n;
  }
  int task_count() {
    int n = 0;
    for (sTask *t = tasks()->first; t; t = t->next) ++n;
    return n;
  }
  // A field frame: windows, then tasks, with buttons newly pressed on pad 0
  // (both words) or pad 1.
  void frame(u16 pressed = 0, u16 pressed1 = 0, u16 held = 0) {
    // Both words get the same buttons. A new press also counts as repeat and held, whereas `held`
    // alone sets neither pressed nor repeat.
    for (sPadButtons *b : {&PadData[0].word1, &PadData[0].word2}) {
      b->pressed = b->repeat = pressed;
      b->held = (u16)(pressed | held);
    }
    PadData[1].word1.pressed = PadData[1].word1.repeat = PadData[1].word1.held = pressed1;
    TWSYS_update();
    zglTaskExecute(tasks());
    // Clearing here makes a press last exactly one frame; otherwise the next frame() would start
    // from stale pad data wherever it does not overwrite it.
    memset(PadData, 0, sizeof PadData);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // The menu open and its entry `k` chosen.
  void choose(int k) {
    // A failed ASSERT in this helper returns from the helper only, and the calling test carries
    // on, so later failures in a test may stem from here.
    ASSERT_TRUE(script_debug_open());
    frame();
    TwComponent *m = nullptr;
    for (TwComponent &c : tcomponent)
      if ((c.flags & TW_IN_USE) && twin_kind(&c) == TW_MENU) m = &c;
    ASSERT_NE(m, nullptr) << "the list widget";
    // The wait is bounded, so a menu that never gets ready fails the next assertion instead of
    // hanging the test.
    for (int i = 0; i < 40 && m->state != 14; ++i) frame();
    ASSERT_EQ(m->state, 14);
    frame();  // the input state's entry
    // One DOWN a frame, each a separate press: for k = 3 the cursor moves three rows from where
    // the menu opened, and CIRCLE then takes that row.
    for (int i = 0; i < k; ++i) frame(ZGL_PAD_DOWN);
    frame(ZGL_PAD_CIRCLE);
    for (int i = 0; i < 30 && count(SCRIPT_debugMenu); ++i) frame();
    ASSERT_EQ(count(SCRIPT_debugMenu), 0) << "the menu task goes once its choice is taken";
  }
  void expect_left(const char *what) {
    // Left means the task list is empty, the mode is back to the field, bit 0 of the flags is
    // clear and window group 0 holds nothing.
    EXPECT_EQ(task_count(), 0) << what;
    EXPECT_EQ(GameLoopState.mode, GAME_MODE_FIELD) << what;
    EXPECT_EQ(GameLoopState.flags & 1u, 0u) << what;
    EXPECT_EQ(groupStatus[0], 0) << what;
  }
  void put(const std::string &name, const std::string &text) { ASSERT_TRUE(zt::write_file(dir / name, text)); }
  zt::TempDir dir;
  // Must stay declared after `dir`: members are initialised in order of declaration and this one
  // reads dir.path(). Destruction runs the other way, so it goes first.
  zt::CwdScope cwd{dir.path()};
  alignas(16) u8 task_block[sizeof(sTaskList) + 8 * sizeof(sTask)];
};

TEST_F(ScriptMenu, EachEntryStartsItsToolAndLeavingRemovesIt) {
  put("debug.filelist", "lgt05.rc\nx.txt\n");
  struct Case {
    int entry;
    zglTaskFunc tool;
    u16 leave0, leave1;  // pad 0 and pad 1 presses that leave it
  };
  // Entry 3 is not in the table because it switches the mode and leaves no task; it is checked
  // after the loop. Entry 6 is the one left with pad 1.
  const Case cases[] = {
      {0, DB_scriptFileSelect, ZGL_PAD_CROSS, 0},
      {1, DB_stageSelect, ZGL_PAD_CROSS, 0},
      {2, DB_vmSwitch, ZGL_PAD_CROSS, 0},
      {4, DB_light, ZGL_PAD_CROSS, 0},
      {5, DB_memory, ZGL_PAD_CROSS, 0},
      {6, DB_wind, 0, ZGL_PAD_CROSS},
  };
  for (const Case &c : cases) {
    reset();
    choose(c.entry);
    EXPECT_EQ(count(c.tool), 1) << "entry " << c.entry;
    EXPECT_EQ(groupStatus[0], 3) << "windows of the tool group held";
    frames(20);  // widgets open
    EXPECT_EQ(count(c.tool), 1) << "entry " << c.entry << " runs until it is left";
    // The leaving button is pressed anew on each frame until the list is empty, for 40 frames at
    // most.
    for (int i = 0; i < 40 && task_count(); ++i) frame(c.leave0, c.leave1);
    expect_left(("entry " + std::to_string(c.entry)).c_str());
  }
  // Tool: the debug viewer, no task.
  reset();
  choose(3);
  EXPECT_EQ(GameLoopState.mode, GAME_MODE_TOOL);
  EXPECT_EQ(task_count(), 0);
  // Cancelling the menu leaves it.
  reset();
  ASSERT_TRUE(script_debug_open());
  frames(30);
  frame(ZGL_PAD_CROSS);
  frames(20);
  expect_left("cancelled");
}

TEST_F(ScriptMenu, OneMenuAtATimeAndOneMonitor) {
  ASSERT_TRUE(script_debug_open());
  zt::StderrCapture err;
  EXPECT_FALSE(script_debug_open());
  EXPECT_NE(err.take().find("script debug: the menu or one of its tools runs already"), std::string::npos);
  EXPECT_EQ(count(SCRIPT_debugMenu), 1);

  reset();
  // The monitor tasks need this mask: when it is cleared further down, the remaining one is gone
  // after a single frame.
  vmDebugMask = 1u << 4;
  game_task_add(DB_evtMonitor);
  game_task_add(DB_evtMonitor);
  frame();
  EXPECT_EQ(count(DB_evtMonitor), 1) << "the second removes itself";
  EXPECT_TRUE(evtDebug.flags & EVT_DEBUG_RUNNING);
  EXPECT_EQ(dbMODE, 0u) << "count-only mode ends with the frame";
  // reset() zeroed evtDebug, so the index starts at 0 and one LEFT wraps it to 63.
  frame(ZGL_PAD_LEFT);
  EXPECT_EQ(evtDebug.index, 63);
  frame(ZGL_PAD_R2);
  EXPECT_TRUE(evtDebug.flags & EVT_DEBUG_UNIT);
  vmDebugMask = 0;
  frame();
  EXPECT_EQ(count(DB_evtMonitor), 0);
  EXPECT_FALSE(evtDebug.flags & EVT_DEBUG_RUNNING);
}

TEST_F(ScriptMenu, TheLightFileDialogSavesAndTheSavedFileReadsBack) {
  // The order of the lines matters: the file selector opens on lgt05.rc, and one DOWN reaches
  // x.txt.
  put("debug.filelist", "lgt05.rc\nx.txt\n");
  sLightSet *set = zglStudioGetLight2();
  set->ambient = {0.2f, 0.2f, 0.2f, 1};
  set->parallel[0].colour = {0.3f, 0.4f, 0.5f, 1};
  set->parallel[0].direction = {0, 0.6f, 0.8f, 0};
  lightFileNum = 99;
  // DB_lightSave is called directly and not through frame(), so the pad is set by hand and keeps
  // its state until the memset below.
  PadData[0].word1.repeat = ZGL_PAD_RIGHT;
  EXPECT_EQ(DB_lightSave(&FileSelectorRecord), 0);
  EXPECT_EQ(lightFileNum, 0) << "99 + right";
  // RIGHT and SQUARE arrive in the same call and the step counts first: 4 becomes 5, so the file
  // written is lgt05.rc.
  lightFileNum = 4;
  PadData[0].word1.repeat = ZGL_PAD_RIGHT;
  PadData[0].word1.pressed = ZGL_PAD_SQUARE;
  EXPECT_EQ(DB_lightSave(&FileSelectorRecord), 1) << "saved: the dialog is finished";
  memset(PadData, 0, sizeof PadData);
  const std::string saved = zt::read_file(dir / "lgt05.rc");
  // rfind with position 0 matches only at the start of the string, so this checks how the file
  // begins.
  EXPECT_EQ(saved.rfind("light.setColor( 0,   0.200f", 0), 0u) << saved;

  // Read back through ScriptExec: the first row is lgt05.rc.
  set->parallel[0].colour = {0, 0, 0, 1};
  // Colour and ambient are blanked first, so the values checked below can only have come from the
  // file.
  set->ambient = {0, 0, 0, 1};
  game_task_add(DB_scriptFileSelect);
  frame();
  zt::StderrCapture err;
  frame(ZGL_PAD_CIRCLE);
  EXPECT_NE(err.take().find("script debug: running the light file lgt05.rc"), std::string::npos);
  // The file shows three decimals, as in 0.200f, so a value read back may be off by half of the
  // last place, 0.0005.
  EXPECT_NEAR(set->parallel[0].colour.y, 0.4f, 0.0005f);
  EXPECT_NEAR(set->ambient.x, 0.2f, 0.0005f);
  EXPECT_EQ(task_count(), 0);

  // x.txt runs nothing.
  game_task_add(DB_scriptFileSelect);
  frame();
  frame(ZGL_PAD_DOWN);
  zt::StderrCapture err2;
  frame(ZGL_PAD_CIRCLE);
  EXPECT_NE(err2.take().find("script debug: x.txt is no script file; nothing runs"), std::string::npos);
  EXPECT_EQ(task_count(), 0);
}

TEST_F(ScriptMenu, TheMapSliderConfirmedBelowZeroLoadsNothing) {
  GameLoopState.mapNo = 100;
  game_task_add(DB_stageSelect);
  frames(30);
  zt::StderrCapture err;
  frame(ZGL_PAD_CROSS);  // the slider's value becomes -1
  frames(20);
  // The absence of the map message is the evidence here; the capture starts before the press so
  // that it would be caught.
  EXPECT_EQ(err.take().find("script debug: map"), std::string::npos) << "no map loaded";
  expect_left("map slider");
}

// A slot qualifies when it is not the player's, its enemy word is not zero and its first battle id
// is not -1; the lowest such slot from 0 to 15 wins.
TEST(TestEncounter, TheFirstEnemyOfSlotsZeroToFifteenThatCanFight) {
  ASSERT_TRUE(zt::console_windows());
  struct Slot {
    int slot;
    u16 id;
    u8 flags;
    s16 battle;
  };
  struct Case {
    const char *name;
    std::vector<Slot> slots;
    const char *line;
  };
  // Slot fields are slot, id, flags, battle. In the zero-word case, slot 2 has flags 0 and slot 5
  // has flags 1, so actor 5 is expected although slot 2 comes first.
  const Case cases[] = {
      {"the player in slot 0 is passed over", {{0, 1, 1, 5}, {3, 2, 1, 7}}, "fight: encounter with actor 3"},
      {"slot 20 is never chosen", {{20, 3, 1, 5}}, "fight: no field enemy can start a battle here"},
      {"a zero enemy word is skipped", {{2, 4, 0, 5}, {5, 5, 1, 5}}, "fight: encounter with actor 5"},
      {"an empty battle list is skipped", {{4, 6, 1, -1}, {6, 7, 1, 3}}, "fight: encounter with actor 6"},
      {"battle 0 is a battle", {{4, 6, 1, 0}}, "fight: encounter with actor 4"},
  };
  for (const Case &c : cases) {
    memset(actor, 0, sizeof actor);
    for (sEnepc &e : enepc) e = sEnepc{};
    GameLoopState.player = &actor[0];
    GameLoopState.battleRequest = 0;
    for (const Slot &s : c.slots) {
      actor[s.slot].id = s.id;
      actor[s.slot].slot = (u8)s.slot;
      // Slots at or beyond ENEPC_COUNT have no enepc record, so the write is skipped for them.
      if (s.slot < ENEPC_COUNT) enepc[s.slot].flags = s.flags;
      enemy_params(&actor[s.slot]).battle_ids[0] = s.battle;
    }
    zt::StderrCapture err;
    pc_test_fight();
    const std::string e = err.take();
    EXPECT_NE(e.find(c.line), std::string::npos) << c.name << "\n" << e;
    // Exactly one message per call, so a run that reported a refusal and an encounter together
    // would fail.
    EXPECT_EQ(zt::occurrences(e, "fight: "), 1u) << c.name;
  }
  // There is no fixture to tidy up, so the shared globals are reset by hand for whichever test
  // runs next.
  memset(actor, 0, sizeof actor);
  GameLoopState.player = nullptr;
  GameLoopState.battleRequest = 0;
}

int blank_frames;
u64 first_clear;
// Stands in for the frame wait while BlankScreenTest runs. It counts frames and supplies the chord
// on the fourth, which is what ends the loop.
s32 blank_frame() {
  // Has to read the register before the next line zeroes it, or first_clear would be 0 every time.
  if (++blank_frames == 1) first_clear = ClearEnv.test.lo;
  ClearEnv.test = {};
  memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  if (blank_frames == 4) PadData[0].word1 = {ZGL_PAD_SELECT | ZGL_PAD_START, ZGL_PAD_START, 0, 0};
  return 0;
}

TEST(ExitChord, OnlySelectHeldWithStartNewlyPressedLeaves) {
  struct Case {
    u16 held, pressed;
    bool leaves;
  };
  static const Case cases[] = {
      {ZGL_PAD_SELECT | ZGL_PAD_START, ZGL_PAD_START, true},
      {ZGL_PAD_SELECT | ZGL_PAD_START, ZGL_PAD_START | ZGL_PAD_SELECT, true},
      {ZGL_PAD_SELECT, 0, false},
      {ZGL_PAD_START, ZGL_PAD_START, false},
      {ZGL_PAD_SELECT | ZGL_PAD_START, 0, false},  // START held from an earlier frame
  };
  for (const Case &c : cases) {
    // The order is held, pressed, repeat. Each case overwrites the whole word, so no button
    // carries over from the case before.
    PadData[0].word1 = {c.held, c.pressed, c.pressed, 0};
    EXPECT_EQ(dev_exit_chord(), c.leaves) << c.held << " " << c.pressed;
  }
  ASSERT_TRUE(zt::console_windows());
  ClearEnv.test = {};
  blank_frames = 0;
  // The hook must be in place before BlankScreenTest starts, with the counter at 0, and is removed
  // straight afterwards so that later tests do not run through it.
  dev_frame_for_tests(blank_frame);
  BlankScreenTest();
  dev_frame_for_tests(nullptr);
  EXPECT_EQ(blank_frames, 4) << "a frame at a time until the chord";
  EXPECT_NE(first_clear, 0u) << "cleared before the first frame";
  EXPECT_EQ(ClearEnv.test.lo, 0u) << "and only then";
  memset(PadData, 0, sizeof PadData);
}

}  // namespace
