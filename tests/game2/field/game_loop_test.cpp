// The field loop on recording doubles: the order of a frame's steps (a
// plain, a cut-scene and a paused frame), the pause button's hold-off and
// the states that hold it, the save-point placement of a loaded save, the
// time attack's end, battles lost and retried, won and told, the soft
// reset, the forced loss; the studios at a scene start; the field put away
// and rebuilt around a battle.
#include "game2/field/game_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/field/camera.h"
#include "game2/field/elevator.h"
#include "game2/field/game_work.h"
#include "game2/field/ladder.h"
#include "game2/field/rg_heap.h"
#include "game2/field/uwamono.h"
#include "game2/menu/save_data.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/pxy_model.h"
#include "game2/script/sb_native.h"
#include "game2/ui/msg_window.h"
#include "platform/console/test_switches.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

// The field loop runs against a table of calls whose entries write a word into `said`, so a test
// can compare a frame or a battle with a list of strings. recording() builds the table, SetUp
// installs it and resets the game's globals, and TearDown takes it out again. The tests steer the
// loop through gameWork, the pad and the answers kept here, which the doubles return. In the
// table, push and pop are merely noted; the FieldPutAway tests call Game_Data_Push and
// Game_Data_Pop themselves to check what is kept across a battle.
std::vector<std::string> said;  // what the doubles were asked, in order
s32 lose_results[4], lose_count;  // battle results in turn, then won
s32 choice = 0, force_lose = 0, load_answer = 0;
// The address the loadId double hands out as the loaded set.
u32 fake_set = 0;

void note(const char *what) { said.push_back(what); }

// Starts from the real table, so an entry not replaced here would run the real code.
GameLoopCalls recording() {
  GameLoopCalls c = game_loop_real_calls();
  c.scripts = [] { note("scripts"); };
  c.mapPass = [] { note("map"); };
  c.player = [] { note("player"); };
  c.camera = [] { note("camera"); };
  c.mapDraw = [] { note("draw"); };
  c.effects = [] { note("effects"); };
  c.pauseScreen = [] { note("pause"); };
  c.vibration = [] { note("vibration"); };
  // The argument is noted too, because whether a save is allowed is worked out by the frame and
  // not by the autosave itself.
  c.autosave = [](s32 allowed) { note(allowed ? "autosave 1" : "autosave 0"); };
  c.mainMenu = [] {
    note("menu");
    return 0;
  };
  c.timedMessages = [] { note("messages"); };
  c.sendEvent = [](s32 kind, s32 a, s32 b) {
    said.push_back("event " + std::to_string(kind) + " (" + std::to_string(a) + ", " + std::to_string(b) + ")");
    return 0;
  };
  // The frame count is noted just for a shown panel; "panel off" carries none.
  c.panel = [](s32 shown, s32 frames) {
    said.push_back(shown ? "panel " + std::to_string(frames) : std::string("panel off"));
  };
  c.actorsDoit = [] { note("doit"); };
  c.actorsDisp = [] { note("disp"); };
  c.sleep = [] { note("sleep"); };
  c.battleSnapshot = [] { note("snapshot"); };
  c.battleRestore = [] { note("restore"); };
  c.push = [] { note("push"); };
  c.pop = [] { note("pop"); };
  c.battleScreen = [] {};
  c.battleEnter = [] { note("battle"); };
  c.battleLoop = [] {};
  c.battleEnd = [] {};
  // Hands out lose_results one per battle; a zero entry or the end of the array answers 1, a win,
  // without moving on. With {2, 1} the first battle is lost and its retry won.
  c.battleResult = [] { return lose_count < 4 && lose_results[lose_count] ? lose_results[lose_count++] : 1; };
  c.gameOverChoice = [](s32) {
    note("choice");
    return choice;
  };
  c.resultScreen = [](s32) { note("result"); };
  c.forceLose = [] { return force_lose; };
  // Answers with load_answer: 0 stands for a load that worked, a negative value for a refusal.
  c.loadId = [](s32, u32 *address, s32 *) {
    note("load");
    if (address) *address = fake_set;
    return load_answer;
  };
  c.soundClear = [] { note("sound cleared"); };
  c.soundField = [] { note("sound of the field"); };
  c.stickRotate = [](s32 step) {
    said.push_back("stick " + std::to_string(step));
    return 0;
  };
  c.playClock = [] { note("clock"); };
  c.dayTime = [] {
    note("day time");
    return 0u;
  };
  c.slotPause = [](s32 slot, s32 paused) {
    said.push_back("slot " + std::to_string(slot) + (paused ? " paused" : " resumed"));
    return 0;
  };
  c.afterBattle = [](s32 record) { said.push_back("enemies told " + std::to_string(record)); };
  return c;
}

struct FieldLoop : testing::Test {
  // The loop is given a pointer to this member, so it has to live until TearDown hands back null.
  GameLoopCalls calls = recording();
  void SetUp() override {
    // Comes first because the resets below work on the console's memory; a failed assertion here
    // keeps the test body from running.
    ASSERT_TRUE(zt::console_windows());
    rg_heap_reset_for_tests();
    ZorvActorPoolInitDefault();
    uwamono_reset_for_tests();
    game_loop_reset_for_tests();
    memset(&gameWork, 0, sizeof gameWork);
    // The zeroing above would leave valid values in these fields: scene 0, battle 0, entry 0 and
    // record 0. -1 is what says that nothing is asked for.
    gameWork.nextSceneId = -1;
    gameWork.currentSceneId = 7001;
    gameWork.battleRequest = -1;
    gameWork.entryPoint = -1;
    gameWork.battleObject = -1;
    // 1 means that no time attack is running; the zero left by the memset would start one.
    gameWork.timeAttackState = 1;
    memset(PadData, 0, sizeof PadData);
    uwamonoLadderState = 0;
    zglRenderGlobalFadeInit();
    said.clear();
    memset(lose_results, 0, sizeof lose_results);
    lose_count = 0;
    choice = 0;
    force_lose = 0;
    load_answer = 0;
    fake_set = 0;
    game_loop_calls_for_tests(&calls);
  }
  void TearDown() override {
    game_loop_calls_for_tests(nullptr);
    uwamono_reset_for_tests();
    zorv_actor_reset_for_tests();
  }
  // The player: record 0 with an actor.
  static UwamonoRecord &player() {
    uwamonoRecords[0].state = UWAMONO_CHARACTER;
    uwamonoRecords[0].actor = ZorvActorAlloc();
    uwamonoCurrentIndex = 0;
    return uwamonoRecords[0];
  }
  // The flags are the first two bytes of the raw camera work area, hence the copy.
  static u16 camera_flags() {
    u16 f;
    memcpy(&f, gameWork.cameraWork, sizeof f);
    return f;
  }
  // A newly pressed button also counts as held, so it goes into both words. Nothing clears them
  // afterwards: the same press is seen again by each following frame until the test changes it.
  static void press(u16 pressed, u16 held = 0) {
    PadData[0].pressed = pressed;
    PadData[0].buttons = (u16)(pressed | held);
  }
};

TEST_F(FieldLoop, AFrameRunsItsStepsInOrder) {
  gameWork.timeAttackState = 0;  // running: no clear in step 9, the panel shows
  gameWork.timeAttackFrames = 5;
  // The cases share one time attack and depend on their order: its 5 frames count down to 4 in the
  // field frame and 3 in the cut-scene, and the paused frame shows 3 again because it counts
  // nothing.
  const struct {
    const char *what;
    u32 flags;
    std::vector<std::string> steps;
  } cases[] = {
      {"a field frame", 0,
       {"scripts", "map", "player", "camera", "draw", "effects", "vibration", "autosave 0", "messages", "stick 12",
        "panel 4", "doit", "disp", "sleep"}},
      {"a cut-scene: no map pass, no player, no menus, no actors", GAME_FLAG_CUTSCENE,
       {"scripts", "vibration", "autosave 0", "stick 12", "panel 3", "sleep"}},
      {"paused: the map pass and the pause screen with the play clock, no scripts, no actor step", GAME_FLAG_PAUSE,
       {"map", "player", "camera", "draw", "pause", "clock", "panel 3", "disp", "sleep"}},
  };
  for (const auto &c : cases) {
    said.clear();
    gameWork.flags = c.flags;
    EXPECT_EQ(game_frame(), GAME_NEXT_FRAME) << c.what;
    EXPECT_EQ(said, c.steps) << c.what;
  }
  // The autosave's allowance: a frame with nothing in its way.
  said.clear();
  gameWork.flags = 0;
  // With no time attack running the same plain frame now allows the save; the running one was what
  // refused it in the first case above.
  gameWork.timeAttackState = 1;
  game_frame();
  // Index 7 is the autosave's place in a plain field frame, after the seven steps from "scripts"
  // to "vibration".
  EXPECT_EQ(said[7], "autosave 1");
  // A fade drawn over everything holds it.
  said.clear();
  // The top bit of the packed fade is what counts here; the pause test below uses 0x7F000000 as
  // the value just short of it.
  zglRenderGlobalFadeSetPacked(0x80000000);
  game_frame();
  EXPECT_EQ(said[7], "autosave 0");
}

// START toggles the pause, then is ignored for 16 frames; in the listed
// states it never pauses.
TEST_F(FieldLoop, StartPausesOnlyWhenNothingHoldsIt) {
  // The press stays in PadData, so START asks for the toggle again in every frame that follows,
  // and just the hold-off keeps the pause from flickering.
  press(ZGL_PAD_START);
  game_frame();
  ASSERT_TRUE(gameWork.flags & GAME_FLAG_PAUSE);
  // Gives a step's position in the list; a step that is absent yields the list's length, so it
  // sorts behind the ones that ran.
  const auto at = [](const char *what) { return std::find(said.begin(), said.end(), what) - said.begin(); };
  EXPECT_LT(at("day time"), at("slot 0 paused")) << "the time of day sampled, then stream slot 0 paused";
  EXPECT_LT(at("slot 0 paused"), at("doit")) << "in the pause step, before the actors";
  int ignored = 0;
  said.clear();
  while (gameWork.flags & GAME_FLAG_PAUSE) {
    game_frame();
    // Bounds the loop, which would otherwise run forever if the pause were not lifted.
    ASSERT_LT(++ignored, 40);
  }
  EXPECT_EQ(ignored, 17) << "16 frames of hold-off, then the toggle";
  // Stream slot 0 must be resumed exactly once and not paused anew while START is still down.
  EXPECT_EQ(std::count(said.begin(), said.end(), "slot 0 resumed"), 1);
  EXPECT_EQ(std::count(said.begin(), said.end(), "slot 0 paused"), 0);

  const struct {
    const char *what;
    u32 flags;
    s16 battle;
    s32 ladder;
    u32 fade = 0;
  } holds[] = {
      {"a cut-scene", GAME_FLAG_CUTSCENE, -1, 0},     {"a pending battle", 0, 3, 0},
      {"the map just loaded", GAME_FLAG_MAP_LOADED, -1, 0}, {"the player being placed", GAME_FLAG_MAP_PLACING, -1, 0},
      {"ladder state 2", 0, -1, 2},                  {"ladder state 3", 0, -1, 3},
      {"ladder state 7", 0, -1, 7},                  {"a global fade", 0, -1, 0, 0xFF000000},
  };
  for (const auto &h : holds) {
    gameWork.flags = h.flags;
    gameWork.battleRequest = h.battle;
    // Without this a hold-off left from an earlier toggle could refuse the pause, and the state
    // under test would prove nothing.
    gameWork.inputHoldOff = 0;
    uwamonoLadderState = h.ladder;
    zglRenderGlobalFadeSetPacked(h.fade);
    game_frame();
    EXPECT_FALSE(gameWork.flags & GAME_FLAG_PAUSE) << h.what;
  }
  zglRenderGlobalFadeSetPacked(0x7F000000);  // a fade short of the top bit lets it
  uwamonoLadderState = 1;
  gameWork.flags = 0;
  gameWork.battleRequest = -1;
  game_frame();
  EXPECT_TRUE(gameWork.flags & GAME_FLAG_PAUSE) << "ladder state 1 lets it";
}

TEST_F(FieldLoop, ALoadedSaveStandsThePlayerOnTheFirstSavePointTwice) {
  UwamonoRecord &p = player();
  p.position = {9, 9, 9, 1};
  uwamonoRecords[3].state = UWAMONO_MAP_OBJECT;  // not a save point
  uwamonoRecords[3].kind = 4;
  uwamonoRecords[5].state = UWAMONO_CHARACTER;  // a save point's kind, not a map object
  uwamonoRecords[5].kind = 7;
  // The first record that passes both tests, a map object and a save point's kind. Records 3 and 5
  // each fail one of them, and record 9 comes later in the table, so the player must land on x 4,
  // z -2.
  uwamonoRecords[7].state = UWAMONO_MAP_OBJECT;
  uwamonoRecords[7].kind = 8;
  uwamonoRecords[7].position = {4, 1, -2, 1};
  uwamonoRecords[9].state = UWAMONO_MAP_OBJECT;
  uwamonoRecords[9].kind = 7;
  uwamonoRecords[9].position = {50, 0, 50, 1};
  // Counts the frames still to place the player: 2 becomes 1 and then 0, and the third frame
  // leaves the position alone.
  gameWork.resume = 2;
  for (int frame = 1; frame <= 3; ++frame) {
    // The player is moved away and the camera flags are cleared before each frame, so every
    // placement has to happen anew to be seen.
    p.position = {9, 9, 9, 1};
    memset(gameWork.cameraWork, 0, 2);
    game_frame();
    if (frame < 3) {
      EXPECT_EQ(p.position.x, 4) << frame;
      EXPECT_EQ(p.position.z, -2) << frame;
      // The actor is moved with its record; otherwise the model would stay at the old place.
      EXPECT_EQ(p.actor->position[0], 4) << frame;
      EXPECT_TRUE(p.actor->stateBits & 0x1000) << frame;
      EXPECT_TRUE(camera_flags() & GAME_CAMERA_RESTART) << "the camera snaps, frame " << frame;
      EXPECT_EQ(gameWork.resume, 2 - frame);
    } else {
      EXPECT_EQ(p.position.x, 9) << "placed twice, then no more";
      EXPECT_FALSE(camera_flags() & GAME_CAMERA_RESTART);
    }
  }
}

TEST_F(FieldLoop, ATimeAttackAtZeroSendsItsEventOnceAndClearsThePanel) {
  gameWork.timeAttackState = 0;
  // The first frame takes the count from 1 to 0 without the event being looked for; the list is
  // cleared, and the two frames after it must send the event once between them.
  gameWork.timeAttackFrames = 1;
  game_frame();
  EXPECT_EQ(gameWork.timeAttackFrames, 0);
  said.clear();
  game_frame();
  game_frame();
  int events = 0, panels_shown = 0;
  for (const std::string &s : said) {
    events += s == "event 7 (0, 0)";
    // "panel off" begins with the same word, so it has to be left out by name.
    panels_shown += s.rfind("panel ", 0) == 0 && s != "panel off";
  }
  EXPECT_EQ(events, 1);
  EXPECT_EQ(panels_shown, 0) << "the panel is cleared from that frame on";
  EXPECT_EQ(gameWork.timeAttackState, 1);
}

// The panel reads the remaining frames as the game counts them, thirty a
// second: 95 frames are 3 s and 5 frames, 1,830 are a minute and a second.
TEST_F(FieldLoop, TheTimeAttackPanelShowsThirtyFramesASecond) {
  // The values are written as seconds times 30 plus frames to show how they read, and they equal
  // the count given. The last case is an hour, 3600 x 30 = 108000, and 59 frames, and must not
  // wrap.
  struct Case {
    s32 frames, value;
  } cases[] = {{95, 3 * 30 + 5}, {29, 29}, {1830, 1800 + 30}, {108000 + 59, 108000 + 59}};
  for (const Case &c : cases) {
    // Goes to the real call, since the double would write a word into `said` and leave msgPanel
    // untouched.
    game_loop_real_calls().panel(1, c.frames);
    EXPECT_EQ(msgPanel.entry.value, c.value) << c.frames;
  }
  game_loop_real_calls().panel(0, 0);
}

// A battle's steps by its outcome and the game-over choice.
TEST_F(FieldLoop, BattlesRunByTheirOutcome) {
  // In `results` 1 is a win, 2 a loss, 3 an escape and 5 an end by time. In `choice` 0 retries, 1
  // opens the menu before the retry and 3 goes to the title. `force` turns a win into a loss.
  // Event 6 carries 0 for a win or 2 for an escape and then the enemy's key, while the end by time
  // sends event 7 instead.
  const struct {
    const char *what;
    std::vector<s32> results;
    s32 choice, force, scene;
    GameFlow flow;
    std::vector<std::string> steps;
  } cases[] = {
      {"won", {1}, 0, 0, 2540, GAME_NEXT_FRAME,
       {"snapshot", "sleep", "push", "battle", "result", "sound of the field", "pop", "event 6 (0, 12)", "enemies told -1"}},
      {"won above scene 6299", {1}, 0, 0, 6300, GAME_NEXT_FRAME,
       {"snapshot", "sleep", "push", "battle", "result", "sound cleared", "pop", "event 6 (0, 12)", "enemies told -1"}},
      {"lost, retried from the snapshot", {2, 1}, 0, 0, 2540, GAME_NEXT_FRAME,
       {"snapshot", "sleep", "push", "battle", "choice", "sound of the field", "pop", "restore", "sleep", "push",
        "battle", "result", "sound of the field", "pop", "event 6 (0, 12)", "enemies told -1"}},
      {"lost, the menu first", {2, 1}, 1, 0, 2540, GAME_NEXT_FRAME,
       {"snapshot", "sleep", "push", "battle", "choice", "sound of the field", "pop", "restore", "menu", "sleep",
        "push", "battle", "result", "sound of the field", "pop", "event 6 (0, 12)", "enemies told -1"}},
      {"lost, to the title", {2}, 3, 0, 7001, GAME_END_SCENE, {"snapshot", "sleep", "push", "battle", "choice"}},
      {"won but counted lost", {1}, 3, 1, 7001, GAME_END_SCENE, {"snapshot", "sleep", "push", "battle", "choice"}},
      {"escaped", {3}, 0, 0, 2540, GAME_NEXT_FRAME,
       {"snapshot", "sleep", "push", "battle", "result", "sound of the field", "pop", "event 6 (2, 12)", "enemies told -1"}},
      {"ended by time: no result screen", {5}, 0, 0, 2540, GAME_NEXT_FRAME,
       {"snapshot", "sleep", "push", "battle", "sound of the field", "pop", "event 7 (-1, -1)", "enemies told -1"}},
  };
  for (const auto &c : cases) {
    // The cases share one test, so each one resets the globals, the actor pool and the step list
    // by hand.
    SetUp();
    // Push and pop are doubles here and release nothing, so the same actor is still there after
    // the battle to be looked at.
    const ZorvActor *stands = player().actor;
    ASSERT_NE(stands, nullptr);
    uwamonoRecords[4].state = UWAMONO_CHARACTER;
    uwamonoRecords[4].key = 12;
    gameWork.battleObject = 4;  // the record's index; its key is told
    gameWork.battleRequest = 40;
    gameWork.currentSceneId = c.scene;
    for (size_t i = 0; i < c.results.size(); ++i) lose_results[i] = c.results[i];
    choice = c.choice;
    force_lose = c.force;
    EXPECT_EQ(game_battle(), c.flow) << c.what;
    EXPECT_EQ(said, c.steps) << c.what;
    if (c.flow == GAME_NEXT_FRAME) {
      EXPECT_FALSE(stands->drawFlags & ZORV_DRAW_HIDDEN) << c.what << ": the player drawn after it";
      EXPECT_EQ(gameWork.battleRequest, -1) << c.what;
      EXPECT_EQ(gameWork.battleGrace, GAME_BATTLE_GRACE) << c.what;
    } else {
      // The way to the title ends the scene without a pop: the field is not rebuilt, and the loop
      // is told by the flag.
      EXPECT_TRUE(gameWork.flags & GAME_FLAG_TO_TITLE) << c.what;
    }
  }
  // During a time attack the timer panel opens again after the enemies are told.
  SetUp();
  gameWork.battleRequest = 40;
  gameWork.timeAttackState = 0;
  // The count must come back as 95: a battle takes no frames off the time attack.
  gameWork.timeAttackFrames = 95;
  EXPECT_EQ(game_battle(), GAME_NEXT_FRAME);
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[said.size() - 2], "enemies told -1");
  EXPECT_EQ(said.back(), "panel 95");
}

// Every studio's cameras go to the pad's manual travel on port 0 at a scene
// start, the studio scene flag and the display copy on; then the game
// camera takes camera 0 of the current studio.
TEST_F(FieldLoop, ASceneStartSetsUpTheStudios) {
  for (sStudio &st : asStudioSource)
    for (sCamera &c : st.camera) {
      // Both values differ from the expected 2 and 0, so the setup has to write them for the
      // checks to pass.
      c.travelMode = 3;
      c.padPort = 1;
    }
  studioSceneFlag = 0;
  zglRenderCpUDispFlag = 0;
  gameWork.nextSceneId = 2540;  // a scene the unit tests' disc does not hold
  game_scene_start();
  for (s32 st = 0; st < STUDIO_COUNT; ++st)
    for (s32 c = 0; c < STUDIO_CAMERAS; ++c) {
      // The one camera that the game camera takes over after the setup; it has its own travel mode
      // but the same pad port as the others.
      const bool game = &asStudioSource[st] == pCurrentStudio && c == 0;
      EXPECT_EQ(asStudioSource[st].camera[c].travelMode, game ? CAMERA_STUDIO_TYPE : 2) << st << " " << c;
      EXPECT_EQ(asStudioSource[st].camera[c].padPort, 0) << st << " " << c;
    }
  EXPECT_NE(studioSceneFlag, 0);
  EXPECT_NE(zglRenderCpUDispFlag, 0);
}

// The battle object is a record index (a save can carry any value): one
// that names no record in use is told as none and releases nothing; the
// beaten enemy goes with a won battle, and with it the objects of its
// "together" list instead when it has one.
TEST_F(FieldLoop, ABattleObjectNamingNoRecordReleasesNothing) {
  const auto character = [](s32 i, s32 key) {
    uwamonoRecords[i].state = UWAMONO_CHARACTER;
    uwamonoRecords[i].key = (s16)key;
  };
  character(4, 12);
  character(5, 13);
  // Three ways to name nothing: past the table, negative, and a place in the table whose record is
  // free. -1 is not among them, as it is the regular value for no object.
  for (s32 object : {999, -2, 6}) {
    SCOPED_TRACE(object);
    gameWork.battleObject = object;
    // A battle sets the request back to -1, so it has to be given again each time.
    gameWork.battleRequest = 1;
    zt::StderrCapture log;
    game_battle();
    EXPECT_NE(log.take().find("field: battle object " + std::to_string(object) + " names no record; nothing released"),
              std::string::npos);
    EXPECT_EQ(uwamonoRecords[4].state, UWAMONO_CHARACTER);
    EXPECT_EQ(uwamonoRecords[5].state, UWAMONO_CHARACTER);
    ASSERT_GE(said.size(), 2u);
    // `said` grows over the rounds, so it is read from its end: the last entry is the enemies
    // being told, and the event comes right before it. Its -1 is the key of no record.
    EXPECT_EQ(said[said.size() - 2], "event 6 (0, -1)");
  }
  // Named: the enemy goes with the won battle, its key told.
  gameWork.battleObject = 4;
  gameWork.battleRequest = 1;
  game_battle();
  EXPECT_EQ(said[said.size() - 2], "event 6 (0, 12)");
  EXPECT_EQ(uwamonoRecords[4].state, UWAMONO_FREE);
  EXPECT_EQ(uwamonoRecords[5].state, UWAMONO_CHARACTER);
  // Escaped: it stays.
  character(4, 12);
  gameWork.battleObject = 4;
  gameWork.battleRequest = 1;
  // The first entry is still the next one, because the wins above came from the double's default
  // and did not advance lose_count.
  lose_results[0] = 3;
  game_battle();
  EXPECT_EQ(uwamonoRecords[4].state, UWAMONO_CHARACTER);
}

TEST_F(FieldLoop, TheSoftResetEndsTheFieldOnItsFrame) {
  // START is the fresh press and the rest of the chord is held. The same press would pause in a
  // plain frame, so the frame has to recognise the chord before it toggles anything.
  press(ZGL_PAD_START, GAME_SOFT_RESET_HELD);
  EXPECT_EQ(game_frame(), GAME_NEXT_FRAME);
  EXPECT_FALSE(gameWork.flags & GAME_FLAG_PAUSE) << "the chord does not pause";
  EXPECT_EQ(game_soft_reset_step(), GAME_END_SCENE);
  EXPECT_TRUE(gameWork.flags & GAME_FLAG_TO_TITLE);
  EXPECT_TRUE(game_scene_end()) << "the field ends with the scene";
  // Without START, or with one button of the chord missing, play goes on.
  gameWork.flags = 0;
  // Here the chord is held but START is not freshly pressed, which is not enough.
  press(0, GAME_SOFT_RESET_HELD);
  EXPECT_EQ(game_soft_reset_step(), GAME_NEXT_FRAME);
  press(ZGL_PAD_START, GAME_SOFT_RESET_HELD & ~ZGL_PAD_SELECT);
  EXPECT_EQ(game_soft_reset_step(), GAME_NEXT_FRAME);
}

// The control file's "event N" names the next scene and ends this one.
TEST_F(FieldLoop, AJumpEventEndsTheSceneForItsScene) {
  pc_jump_event = 7002;
  EXPECT_EQ(game_frame(), GAME_END_SCENE);
  EXPECT_EQ(gameWork.nextSceneId, 7002);
  EXPECT_EQ(pc_jump_event, 0);
  EXPECT_FALSE(game_scene_end()) << "the next scene follows";
  // Cleared so that the -1 checked at the end shows that the refused event wrote no scene.
  gameWork.nextSceneId = -1;
  pc_jump_event = -4;
  zt::StderrCapture log;
  EXPECT_EQ(game_frame(), GAME_NEXT_FRAME);
  EXPECT_NE(log.take().find("field: event -4 names no scene; the field goes on"), std::string::npos);
  EXPECT_EQ(gameWork.nextSceneId, -1);
}

// A jump with frames counts down in every unpaused frame, a cut-scene's
// too, and ends the scene on its last one.
TEST_F(FieldLoop, ATimedJumpEndsTheSceneOnItsLastFrameInACutSceneToo) {
  for (const u32 flags : {0u, (u32)GAME_FLAG_CUTSCENE}) {
    SCOPED_TRACE(flags);
    UwamonoRecord &p = player();
    // Three frames to go, then scene 7002 at entry point 1. The two frames below bring the count
    // to 1, the paused one leaves it there, and the next ends the scene.
    p.transition = UwamonoTransition{3, {0, 7002, 1}};
    gameWork.flags = flags;
    gameWork.nextSceneId = -1;
    EXPECT_EQ(game_frame(), GAME_NEXT_FRAME);
    EXPECT_EQ(game_frame(), GAME_NEXT_FRAME);
    gameWork.flags = flags | GAME_FLAG_PAUSE;
    EXPECT_EQ(game_frame(), GAME_NEXT_FRAME) << "a paused frame counts nothing";
    gameWork.flags = flags;
    EXPECT_EQ(game_frame(), GAME_END_SCENE);
    EXPECT_EQ(gameWork.nextSceneId, 7002);
    EXPECT_EQ(gameWork.entryPoint, 1);
    // Put back so that the second round, the cut-scene, has to set the entry point itself.
    gameWork.entryPoint = -1;
  }
}

struct FieldPutAway : FieldLoop {};

TEST_F(FieldPutAway, PopRestoresWhatPushKept) {
  UwamonoRecord &p = player();
  p.source = 0x10005;
  p.position = {3, 2, 1, 1};
  p.rotation.y = 1.5f;
  p.scale = {1, 1, 1, 1};
  p.sizeClass = 5.0f;
  ZorvActor *a = p.actor;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) a->drawMatrix[i][j] = (f32)(i * 4 + j);
  a->lightSet.v[7] = {0.25f, 0.5f, 0.75f, 1};
  a->rotation[0] = 0.5f;
  a->prevRotation[2] = 0.25f;
  a->fogColour[2] = 0x40;
  a->drawFlags = 0x30001;
  a->motionFlags = 0x1;
  a->mode = 6;
  a->slot = 2;
  a->bodyFrame = 12.5f;
  a->motionPack.stateA.speed = 0.5f;
  a->motionPack.stateA.rangeEnd = 30;
  uwamonoRecords[8].state = UWAMONO_MAP_OBJECT;  // no actor: gets none
  mapMainHideMask[1] = 0xF0F0;
  mapSecondHideMask[7] = 0x8000;
  gameWork.lightDirection[15][2][3] = 0.75f;
  gameWork.extraLightLevel[3] = 2.0f;
  gameWork.gravity.current = -9.5f;
  gameWork.walkSpeed.current = 0.25f;
  elvActiveMask = 0x05;
  memset(elvKeepOffFlags, 0, sizeof elvKeepOffFlags);
  elvKeepOffFlags[3] = 1;
  // Push keeps one bit per flag, so 0x1001 is saved simply as set: bits 3 and 31 make up the saved
  // word.
  elvKeepOffFlags[31] = 0x1001;
  uwamonoRecords[8].matrixSource = nullptr;
  uwamonoRecords[8].parent = 2;  // hangs on another record: keeps its own transform
  uwamonoRecords[8].source = 4;
  // A full copy, because Push releases the actor and its place in the pool may be used again by
  // the one Pop takes.
  ZorvActor snapshot;
  memcpy(&snapshot, a, sizeof snapshot);

  Game_Data_Push();
  EXPECT_EQ(p.actor, nullptr);
  EXPECT_EQ(ZorvActorPoolGet(0)->stateBits & ZORV_ACTOR_IN_USE, 0) << "actors released";
  EXPECT_EQ(gameWork.walkSpeed.saved, 0.25f);
  EXPECT_EQ(gameWork.savedPlayerSize, 5.0f);
  EXPECT_EQ(gameWork.savedElevatorMask, 0x05);
  EXPECT_EQ(gameWork.savedKeepOffBits, (1u << 3) | (1u << 31));
  // The battle scribbles over all of it.
  elvActiveMask = 0xFF;
  // With every flag set, the checks can tell those Pop clears from those it leaves.
  for (u32 &f : elvKeepOffFlags) f = 1;
  memset(gameWork.cameraWork, 0, 2);
  memset(mapMainHideMask, 0xFF, 32);
  memset(mapSecondHideMask, 0, 32);
  memset(gameWork.lightDirection, 0, sizeof gameWork.savedLights);
  gameWork.gravity.current = 0;
  gameWork.walkSpeed.current = 7;
  // A set header of zeros for loadId's double to hand out, so the reload finds a set in which no
  // part is present.
  u32 set[5] = {};
  fake_set = (u32)(uintptr_t)set;
  said.clear();
  Game_Data_Pop();

  // Two loads for the whole field: the map object in record 8 has no actor and asks for nothing.
  EXPECT_EQ(said, (std::vector<std::string>{"load", "load"})) << "the model, the shared motion";
  ASSERT_NE(p.actor, nullptr);
  EXPECT_EQ(uwamonoRecords[8].actor, nullptr);
  const ZorvActor *b = p.actor;
  EXPECT_EQ(memcmp(b->drawMatrix, snapshot.drawMatrix, sizeof b->drawMatrix), 0);
  EXPECT_EQ(memcmp(&b->lightSet, &snapshot.lightSet, sizeof b->lightSet), 0);
  EXPECT_EQ(b->rotation[0], 0.5f);
  // The yaw comes from the record, while the other rotation values come back from the old actor,
  // as the 0.5 above shows.
  EXPECT_EQ(b->rotation[1], 1.5f) << "the record's yaw";
  EXPECT_EQ(b->prevRotation[2], 0.25f);
  EXPECT_EQ(b->fogColour[2], 0x40u);
  EXPECT_EQ(b->drawFlags, 0x30001u);
  // The old flags return with one added, so that the motion channels start afresh on the new
  // actor.
  EXPECT_EQ(b->motionFlags, 0x1u | ZORV_MOTION_RESET_CHANNELS);
  EXPECT_EQ(b->mode, 6);
  EXPECT_EQ(b->slot, 2);
  EXPECT_EQ(b->bodyFrame, 12.5f);
  EXPECT_EQ(b->motionPack.stateA.speed, 0.5f);
  EXPECT_EQ(b->motionPack.stateA.rangeEnd, 30);
  EXPECT_EQ(b->position[0], 3.0f);
  EXPECT_EQ(b->position[2], 1.0f);
  EXPECT_EQ(b->resourceId, 0x10005);
  EXPECT_EQ(b->indices[0], 0);
  EXPECT_TRUE(b->stateBits & 0x1000);
  EXPECT_EQ(b->scale[0], 5.0f) << "the saved player size";
  EXPECT_EQ(mapMainHideMask[1], 0xF0F0u);
  // The scribble filled this word with ones; zero shows that the saved mask replaces it and is not
  // merely added to it.
  EXPECT_EQ(mapMainHideMask[0], 0u);
  EXPECT_EQ(mapSecondHideMask[7], 0x8000u);
  EXPECT_EQ(gameWork.lightDirection[15][2][3], 0.75f);
  EXPECT_EQ(gameWork.extraLightLevel[3], 2.0f);
  EXPECT_EQ(gameWork.gravity.current, -9.5f);
  EXPECT_EQ(gameWork.walkSpeed.current, 0.25f);
  EXPECT_GT(sb_native_owner_count(), 0) << "the field's owners registered again";
  EXPECT_EQ(elvActiveMask, 0x05);
  EXPECT_EQ(elvKeepOffFlags[3], 1u) << "a saved flag stays as the map left it";
  // This 1 is the scribble's value, not the 0x1001 from before the battle: Pop clears the flags
  // whose bit was not saved and does not write the others.
  EXPECT_EQ(elvKeepOffFlags[31], 1u);
  EXPECT_EQ(elvKeepOffFlags[0], 0u) << "an unsaved flag is cleared";
  EXPECT_EQ(elvKeepOffFlags[30], 0u);
  EXPECT_TRUE(camera_flags() & GAME_CAMERA_REBIND) << "the camera re-binds its area data";
  EXPECT_EQ(uwamonoRecords[8].matrixSource, &uwamonoRecords[8].matrix) << "the map object's transform re-pointed";
}

// A model the resource manager keeps refusing: a try a frame, bounded, and
// the record goes on without an actor.
TEST_F(FieldPutAway, ARefusedModelLeavesTheRecordWithoutAnActor) {
  UwamonoRecord &p = player();
  p.source = 0x10007;
  Game_Data_Push();
  // Set after the push, so that every load Pop asks for is refused.
  load_answer = -1;
  said.clear();
  zt::StderrCapture log;
  Game_Data_Pop();
  EXPECT_NE(log.take().find("field: resource 0x10007 refused 120 times after the battle: left without it"),
            std::string::npos);
  EXPECT_EQ(p.actor, nullptr);
  int loads = 0, sleeps = 0;
  for (const std::string &s : said) loads += s == "load", sleeps += s == "sleep";
  // One sleep for each refused try, so the wait is bounded at 120 frames, the count named in the
  // message.
  EXPECT_EQ(loads, GAME_POP_LOAD_TRIES);
  EXPECT_EQ(sleeps, GAME_POP_LOAD_TRIES);
}

TEST_F(FieldPutAway, WithoutAPlayerTheFieldStillGoesAwayAndBack) {
  uwamonoCurrentIndex = -1;
  EXPECT_EQ(uwamonoCurrentRecord(), nullptr);
  zt::StderrCapture log;
  Game_Data_Push();
  Game_Data_Pop();
  // At least one line from the push and one from the pop: both notice the lack of a player and
  // still carry on.
  EXPECT_GE(zt::occurrences(log.take(), "player lost\n"), 2u);
  EXPECT_EQ(game_frame(), GAME_NEXT_FRAME) << "the scene runs on";
  // An index past the table has to give null like -1 does, not an address behind the last record.
  uwamonoCurrentIndex = 300;  // out of the table
  EXPECT_EQ(uwamonoCurrentRecord(), nullptr);
}

// The field log's line: scene, map and its objects, the player's place and
// yaw, the camera's eye, look-at point and area slot.
TEST_F(FieldLoop, TheFieldLogLineNamesTheSceneAndThePlayer) {
  char line[256];
  // The line prints the id in decimal: 0x20001 is 2 x 65536 + 1 = 131073.
  gameWork.mapResourceId = 0x20001;
  CameraSetup &view = cameraBlock().live;
  view.camera[0] = 1, view.camera[1] = 2, view.camera[2] = 3;
  view.reference[0] = 4, view.reference[1] = -5, view.reference[2] = 6;
  cameraBlock().area = 2;
  const std::string camera = ", camera eye (1.000, 2.000, 3.000) look-at (4.000, -5.000, 6.000) area 2";
  game_field_log_line(line, sizeof line);
  EXPECT_EQ(std::string(line), "field: scene 7001, map 131073 (0 map objects), no player" + camera);
  PxyModel table = {};
  // The object count comes from the map object table, and is 0 while there is no table, as in the
  // line before.
  table.nodeCount = 3;
  mapObjectTable = &table;
  game_field_log_line(line, sizeof line);
  // The table is a local of this test, so the global pointer must not outlive it.
  mapObjectTable = nullptr;
  EXPECT_EQ(std::string(line), "field: scene 7001, map 131073 (3 map objects), no player" + camera);
  UwamonoRecord &p = player();
  p.position = {1.5f, 0, -2, 1};
  p.rotation.y = 0.25f;
  game_field_log_line(line, sizeof line);
  EXPECT_EQ(std::string(line),
            "field: scene 7001, map 131073 (0 map objects), player (1.500, 0.000, -2.000) yaw 0.250 ground 0 ladder 0" +
                camera);
  // The ground under the player and its ladder state.
  p.actor->ground.attribute = 260;
  uwamonoLadderState = 3;
  game_field_log_line(line, sizeof line);
  uwamonoLadderState = 0;
  EXPECT_NE(std::string(line).find("yaw 0.250 ground 260 ladder 3, camera"), std::string::npos) << line;
  char small[12];
  game_field_log_line(small, sizeof small);
  // Twelve bytes hold eleven characters and the ending zero; a line that is too long is cut, not
  // written past its room.
  EXPECT_EQ(strlen(small), sizeof small - 1) << "cut to its room";
}

}  // namespace
