// The debug marks: the turning marker model and where the homing editor
// puts its marks; the pillar that draws nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/devtools/pause_pages.h"
#include "game1/engine/font.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/field/enepc.h"
#include "game1/field/field_actor.h"
#include "game1/field/item_box.h"
#include "game1/field/shoot.h"
#include "game1/field/uwamono.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/items.h"
#include "support/console_memory.h"
#include "support/debug_font.h"
#include "support/nml_rig.h"
#include "tests/game1/actors/actor_rig.h"
#include "tests/game1/stage/undu_rig.h"

namespace {

using namespace nml;

// Checks the debug marks and pages by what they leave behind: queued models, text in the font's
// debug queue, and the global switches they change. DebugMarks sets up cameras and a model rig,
// calls a drawing function and reads the queued layouts or the labels printed for map units.
// PausePages feeds one frame of pad input to a page function and gets that frame's lines back.
// Both work on the game's global tables, so tests copy borrowed records back and the fixtures
// reset the selection and the pad.
constexpr f32 PI = 3.14159265358979f;

class DebugMarks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ASSERT_TRUE(zt::nml_rig_reset());
    // All four windows look from z = 20, so a unit at the origin is in view and can get its label.
    for (int w = 0; w < 4; ++w) zt::nml_rig_camera(w, {0, 0, 20, 1});
    ar::reset();
    Times = 0;
  }
  void TearDown() override {
    // These point at models the test made; left set, a later test could draw with them.
    AdrsEnemyExclamation = AdrsEnemyQuestion = AdrsEnemySphere = AdrsEnemySquare = nullptr;
    DebugActor = -1;
    SelNum = -1;
    Times = 0;
    GameLoopState.player = nullptr;
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
    ar::leave();
    zt::nml_rig_reset();  // the camera set up here must not move later tests' views
  }
  // Gives null at or beyond s_nModel, so a layout left over from an earlier draw isn't taken for a
  // new one.
  static const NmlLayout *layout(int i) { return i < s_nModel ? s_apModelLayout[i] : nullptr; }
};

TEST_F(DebugMarks, TheMarkStandsOneAboveThePointAndTurnsOnceIn64Frames) {
  LexModel *m = ar::model("mark");
  struct Case {
    s16 times;
    // The angle is times * 2 * PI / 64, for example 16 * 2 * PI / 64 = PI / 2.
    f32 angle;
  } cases[] = {{0, 0.0f}, {16, PI / 2}, {32, PI}, {48, 3 * PI / 2}};
  for (const Case &c : cases) {
    // Empties the model list for each case, so that the count is 1 and layout(0) is this case's
    // mark.
    ASSERT_TRUE(zt::nml_rig_reset());
    zt::nml_rig_camera(0, {0, 0, 20, 1});
    Times = c.times;
    Debug_Mark(1.5f, -2.0f, 3.0f, m);
    ASSERT_EQ(s_nModel, 1) << "frame " << c.times;
    const NmlLayout *l = layout(0);
    EXPECT_EQ(l->model, m);
    // Row 3 of the matrix holds the position; the turn is in the rows above it.
    EXPECT_FLOAT_EQ(l->place.m[3][0], 1.5f);
    EXPECT_FLOAT_EQ(l->place.m[3][1], -1.0f) << "raised by one";
    EXPECT_FLOAT_EQ(l->place.m[3][2], 3.0f);
    EXPECT_NEAR(l->place.m[0][0], cosf(c.angle), 1e-5) << "frame " << c.times;
    // Compares the size of the sine without its sign: frames 16 and 48 both give 1 here, so the
    // direction of the turn is left open.
    EXPECT_NEAR(fabsf(l->place.m[0][2]), fabsf(sinf(c.angle)), 1e-5) << "frame " << c.times;
    EXPECT_FLOAT_EQ(l->place.m[1][1], 1.0f) << "about y only";
  }
}

// The pillar's effect on its point is that w becomes 1, here from 7, while x and z stay. Both
// functions must also accept null: the mark without a model, the pillar without a point.
TEST_F(DebugMarks, NoModelDrawsNothingAndThePillarOnlySetsW) {
  Debug_Mark(0, 0, 0, nullptr);
  EXPECT_EQ(s_nModel, 0);
  ZglVector p = {1, 2, 3, 7};
  DispPillar(&p, 2.5f, 0x80FFFFFF);
  EXPECT_EQ(s_nModel, 0) << "the pillar draws nothing";
  EXPECT_FLOAT_EQ(p.w, 1.0f);
  EXPECT_FLOAT_EQ(p.x, 1.0f);
  EXPECT_FLOAT_EQ(p.z, 3.0f);
  DispPillar(nullptr, 1, 0);
}

// Disp_Homing queues the points first and the link rings after them, so layouts 0 to 2 are points
// and 3 and 4 are links.
TEST_F(DebugMarks, TheHomingEditorMarksEachPointByItsRoleAndRunsAlongTheLinks) {
  ACT_init();
  // The parents given below are indices from 0, so the record in slot 2 must start without points.
  for (sEnepc &e : enepc) e = sEnepc{};
  sActor *pl = ACT_create(0, 1);
  ASSERT_NE(pl, nullptr);
  GameLoopState.player = pl;
  // Slot 2 is the number that Homing_Add and DebugActor use below.
  sActor *a = ACT_createEnemy(2, 0x4001);
  ASSERT_NE(a, nullptr);
  // The arguments are the slot, x, y, z and the parent's index, with -1 for none. The points
  // (0,0,0), (4,0,0) and (4,0,4) form a chain, which gives two links.
  Homing_Add(2, 0, 0, 0, -1);
  Homing_Add(2, 4, 0, 0, 0);
  Homing_Add(2, 4, 0, 4, 1);
  Refresh_Homing(a);
  // The four models lie 0x4000 apart so that they can exist together and be told apart by address.
  LexModel *bang = ar::model("bang", 1, ar::MODEL_AT);
  LexModel *what = ar::model("what", 1, ar::MODEL_AT + 0x4000);
  LexModel *ring = ar::model("ring", 1, ar::MODEL_AT + 0x8000);
  LexModel *box = ar::model("box", 1, ar::MODEL_AT + 0xC000);
  AdrsEnemyExclamation = bang;
  AdrsEnemyQuestion = what;
  AdrsEnemySphere = ring;
  AdrsEnemySquare = box;
  DebugActor = 2;
  SelNum = 1;
  // The distance is 0.5 to point 2 and 3.5 to point 1, which makes point 2 the candidate.
  pl->position = {4, 0, 3.5f, 1};  // nearest to point 2
  // 16 of 64 frames puts a ring a quarter of the way along its link, counted from the child point:
  // x = 4 - 4 / 4 = 3 on the first link, z = 4 - 4 / 4 = 3 on the second.
  Times = 16;
  Disp_Homing();
  ASSERT_EQ(s_nModel, 5) << "three points and two links";
  EXPECT_EQ(layout(0)->model, box) << "point 0 has no parent";
  EXPECT_EQ(layout(1)->model, bang) << "point 1 is selected";
  EXPECT_EQ(layout(2)->model, what) << "point 2 is the candidate";
  // A quarter of the way from the higher point to the lower one.
  EXPECT_EQ(layout(3)->model, ring);
  EXPECT_FLOAT_EQ(layout(3)->place.m[3][0], 3.0f);
  EXPECT_FLOAT_EQ(layout(3)->place.m[3][1], 1.0f);
  EXPECT_FLOAT_EQ(layout(3)->place.m[3][2], 0.0f);
  EXPECT_EQ(layout(4)->model, ring);
  EXPECT_FLOAT_EQ(layout(4)->place.m[3][0], 4.0f);
  EXPECT_FLOAT_EQ(layout(4)->place.m[3][2], 3.0f);
  // Disp_Homing advances the shared counter itself, by one per call, and so animates marks and
  // rings together.
  EXPECT_EQ(Times, 17);
  ACT_init();
}

std::vector<std::string> debug_lines() { return zt::debug_font_lines(); }

// Compares the start only, so a test can name the fields it set and leave out the rest of the
// line. A line shorter than the start doesn't match.
bool has_line_starting(const std::vector<std::string> &lines, const std::string &start) {
  for (const std::string &l : lines)
    if (l.compare(0, start.size(), start) == 0) return true;
  return false;
}

// Calls the page functions directly, without the menu around them. SetUp leaves debmode and Page_0
// alone, so the tests of the item lists and of particular sub-pages assign them before their first
// frame.
class PausePages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    lineflg = printflg = 0;
    FLAG_FRAME_60 = 0;
    DebugActor = 0;
    SelNum = 0;
    GameLoopState.shootFlags = 0;
    // The enemy page stops at slots whose id isn't 0, so actors left by other tests would change
    // where Left and Right land.
    for (sActor &a : actor) a.id = 0, a.kind = 0;
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
    new_frame();
  }
  void TearDown() override {
    lineflg = printflg = 0;
    FLAG_FRAME_60 = 0;
    DebugActor = -1;
    SelNum = -1;
    GameLoopState.shootFlags = 0;
    for (sActor &a : actor) a.id = 0, a.kind = 0;
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  }
  // Empties the queue so that debug_lines gives one frame's prints, then turns printing and debug
  // printing on for the page about to run.
  static void new_frame() {
    zgl_font_reset_for_tests();
    FS.flags |= ZGL_FONT_PRINT | ZGL_FONT_DEBUG;
  }
  // One frame of `page` with `press` newly pressed (and repeating); its prints.
  static std::vector<std::string> frame(void (*page)(void), u16 press = 0) {
    new_frame();
    sPadButtons &b = PadData[0].word1;
    // All three fields get the buttons, so a page reacts whether it reads new presses, repeats or
    // held buttons.
    b.pressed = b.repeat = b.held = press;
    page();
    memset(&b, 0, sizeof b);
    return debug_lines();
  }
};

TEST_F(PausePages, TheMapObjectSwitchesWrapAndToggle) {
  frame(PauseMenuPageUwamono, ZGL_PAD_UP);
  EXPECT_EQ(pause_pages_cursor_for_tests(), 6);
  frame(PauseMenuPageUwamono, ZGL_PAD_DOWN);
  EXPECT_EQ(pause_pages_cursor_for_tests(), 0);
  frame(PauseMenuPageUwamono, ZGL_PAD_RIGHT);
  EXPECT_EQ(lineflg, 1);
  frame(PauseMenuPageUwamono, ZGL_PAD_RIGHT | ZGL_PAD_LEFT);
  EXPECT_EQ(lineflg, 0) << "left wins";
  static const struct {
    s32 line;
    s32 *flag;
  } switches[] = {{1, &dispflg}, {2, &printflg}, {3, &collflg}};
  for (const auto &c : switches) {
    while (pause_pages_cursor_for_tests() != c.line) frame(PauseMenuPageUwamono, ZGL_PAD_DOWN);
    frame(PauseMenuPageUwamono, ZGL_PAD_RIGHT);
    EXPECT_EQ(*c.flag, 1) << c.line;
  }
  frame(PauseMenuPageUwamono, ZGL_PAD_DOWN | ZGL_PAD_RIGHT);  // moves to line 4, then acts on it
  EXPECT_EQ(GameLoopState.shootFlags & 1, 1u);
  frame(PauseMenuPageUwamono, ZGL_PAD_LEFT);
  EXPECT_EQ(GameLoopState.shootFlags & 1, 0u);
  frame(PauseMenuPageUwamono, ZGL_PAD_DOWN | ZGL_PAD_CIRCLE);
  EXPECT_EQ(debmode, 1);
  frame(PauseMenuPageUwamono, ZGL_PAD_CROSS);
  EXPECT_EQ(debmode, 0);
  frame(PauseMenuPageUwamono, ZGL_PAD_DOWN | ZGL_PAD_CIRCLE);
  EXPECT_EQ(debmode, 2);
}

// A page holds four entries, so page 63 starts at index 63 * 4 = 252. Entries are numbered from 1:
// the last one, index 254, shows as 255, and the page's fourth place stays empty.
TEST_F(PausePages, TheEventItemListsLastPageShowsItsLastThreeEntries) {
  u8 saved[3][EVT_ITEM_RECORD_BYTES];
  // The table is shared game data, so the three records are saved here and copied back at the end.
  memcpy(saved, EvtItemTbl[252], sizeof saved);
  for (int i = 0; i < 3; ++i) {
    memset(EvtItemTbl[252 + i], 0, EVT_ITEM_RECORD_BYTES);
    snprintf((char *)EvtItemTbl[252 + i], 40, "Key%d", i);
    // The description follows straight after the name's closing zero: "Key0" takes 4 bytes and the
    // zero 1, so it starts at 5.
    snprintf((char *)EvtItemTbl[252 + i] + 5, 40, "desc %d", i);
  }
  debmode = 1;
  const std::vector<std::string> l = frame(PauseMenuPageUwamono, ZGL_PAD_UP);  // page 0 to 63
  EXPECT_TRUE(has_line_starting(l, "253 Key0 K"));
  EXPECT_TRUE(has_line_starting(l, "254 Key1 K"));
  EXPECT_TRUE(has_line_starting(l, "255 Key2 K"));
  EXPECT_TRUE(has_line_starting(l, "desc 2"));
  EXPECT_FALSE(has_line_starting(l, "256"));
  EXPECT_TRUE(has_line_starting(frame(PauseMenuPageUwamono, ZGL_PAD_DOWN), "  1 "));  // back to page 0
  memcpy(EvtItemTbl[252], saved, sizeof saved);
}

// A page holds eight boxes, so page 75 starts at index 75 * 8 = 600, the last one of the list.
TEST_F(PausePages, TheBoxListsPage75ShowsIndex600Only) {
  u8 saved[16];
  memcpy(saved, &ItemBoxTbl[599 * 8], 16);
  // Record 599 gets contents of its own, so it would show up in the count if the page began one
  // box early.
  const u8 box599[8] = {0, 1, 2, 0, 0, 0, 0, 0};
  // The money is two bytes, the low one first: 0x39 + 0x30 * 256 = 57 + 12288 = 12345. The chance
  // is byte 3.
  const u8 box600[8] = {0, 0, 0, 50, 0x39, 0x30, 0, 0};  // money 12345, chance 50
  memcpy(&ItemBoxTbl[599 * 8], box599, 8);
  memcpy(&ItemBoxTbl[600 * 8], box600, 8);
  debmode = 2;
  const std::vector<std::string> l = frame(PauseMenuPageUwamono, ZGL_PAD_UP);  // page 0 to 75
  int entries = 0;
  // An entry line starts with its index in three columns and then a space. The size is tested
  // first so that short texts aren't read past their end.
  for (const std::string &t : l) entries += t.size() > 4 && t[3] == ' ' && isdigit((unsigned char)t[2]);
  EXPECT_EQ(entries, 1);
  EXPECT_TRUE(has_line_starting(l, "600 "));
  EXPECT_NE(std::find_if(l.begin(), l.end(), [](const std::string &t) { return t.find("12345") != std::string::npos; }),
            l.end());
  // The line with the box number is passed over, so the 50 has to stand in a text of its own.
  EXPECT_NE(std::find_if(l.begin(), l.end(), [](const std::string &t) { return t.find("50") != std::string::npos && t.find("600") == std::string::npos; }),
            l.end()) << "the chance";
  frame(PauseMenuPageUwamono, ZGL_PAD_CROSS);
  EXPECT_EQ(debmode, 0);
  memcpy(&ItemBoxTbl[599 * 8], saved, 16);
}

// With slots 0, 20 and 62 live, Left from 0 wraps to 62, Right wraps back to 0, and the next Right
// reaches 20. Up from sub-page 0 gives 14, the last of fifteen.
TEST_F(PausePages, TheEnemyPageStepsOverLiveActorsAndSubPages) {
  actor[0].id = 0x4001;
  frame(PauseMenuPageEnemy, ZGL_PAD_LEFT);
  EXPECT_EQ(DebugActor, 0) << "no other live actor";
  frame(PauseMenuPageEnemy, ZGL_PAD_RIGHT);
  EXPECT_EQ(DebugActor, 0);
  // An id other than 0 is enough to make a slot a stop. Slot 20 has no enemy record behind its id,
  // which is why the page prints its notice there.
  actor[20].id = 7;
  actor[62].id = 9;
  frame(PauseMenuPageEnemy, ZGL_PAD_LEFT);
  EXPECT_EQ(DebugActor, 62) << "wrapping below 0";
  frame(PauseMenuPageEnemy, ZGL_PAD_RIGHT);
  EXPECT_EQ(DebugActor, 0);
  std::vector<std::string> l = frame(PauseMenuPageEnemy, ZGL_PAD_RIGHT);
  EXPECT_EQ(DebugActor, 20);
  EXPECT_TRUE(has_line_starting(l, "no enemy record"));
  l = frame(PauseMenuPageEnemy, ZGL_PAD_UP);
  EXPECT_EQ(Page_0, 14);
  frame(PauseMenuPageEnemy, ZGL_PAD_DOWN);
  EXPECT_EQ(Page_0, 0);
  static const struct {
    s32 flag;
    const char *text;
  } rates[] = {{1, "Welcome to the 60-Frame world!"}, {2, "     30-Frame Debug Mode      "}, {0, nullptr}};
  // START steps FLAG_FRAME_60 from 0 to 1, 2 and back to 0, one press per row, so the rows must
  // stay in this order.
  for (const auto &r : rates) {
    l = frame(PauseMenuPageEnemy, ZGL_PAD_START);
    EXPECT_EQ(FLAG_FRAME_60, r.flag);
    EXPECT_EQ(std::find(l.begin(), l.end(), r.text ? r.text : "") != l.end(), r.text != nullptr) << r.flag;
  }
}

// L2 and R2 step SelNum modulo homing_count in the record of slot DebugActor: 0 - 1 + 3 = 2, then
// 2 + 1 = 3 wraps to 0.
TEST_F(PausePages, TheReturnPathCursorWrapsOverThePoints) {
  actor[3].id = 0x4001;
  DebugActor = 3;
  sEnepc &e = enepc[3];
  const sEnepc saved = e;
  e.homing_count = 3;
  for (int i = 0; i < 3; ++i) {
    e.homing[i] = {(f32)i, 0, (f32)(10 + i), 1};
    // Each point's parent is the one before it; point 0 gets -1, which the page prints as two
    // dashes.
    e.homing_parent[i] = (s16)(i - 1);
    e.homing_link_count[i] = 0;
  }
  Page_0 = 14;
  frame(PauseMenuPageEnemy, ZGL_PAD_L2);
  EXPECT_EQ(SelNum, 2) << "from the first point to the last";
  frame(PauseMenuPageEnemy, ZGL_PAD_R2);
  EXPECT_EQ(SelNum, 0);
  const std::vector<std::string> l = frame(PauseMenuPageEnemy);
  // The line gives x and z and leaves out y: point 2 has x = 2 and z = 10 + 2 = 12.
  EXPECT_TRUE(has_line_starting(l, " 2:(2.000000,12.000000)"));
  EXPECT_NE(std::find(l.begin(), l.end(), "--"), l.end()) << "point 0 has no link";
  e = saved;
}

// Fills one actor, its enemy record and the ladder tables with recognisable values, then runs the
// listed sub-pages and looks for those values in the printed text.
TEST_F(PausePages, SubPagesShowTheEnemysRecord) {
  const std::string kYes = "\xa4\xcf\xa4\xa4", kNo = "\xa4\xa4\xa4\xa4\xa4\xa8";  // はい, いいえ
  const std::string kEnemy = "\xa5\xa8\xa5\xcd\xa5\xdf\xa1\xbc", kNpc = "\xa3\xce\xa3\xd0\xa3\xc3";  // エネミー, ＮＰＣ
  sActor &a = actor[2];
  const sActor saved_actor = a;
  sEnepc &e = enepc[2];
  const sEnepc saved = e;
  DebugActor = 2;
  a.id = 0x4001;
  // 0x5 sets bits 0 and 2, which sub-page 5 prints as separate digits; the count of ones further
  // down rests on this.
  a.flags = ENE_F_HOMING | 0x5;
  // The parameters are the actor's work area read as EnemyParams, so these writes go straight into
  // what the page shows.
  auto *params = reinterpret_cast<EnemyParams *>(a.work);
  for (int i = 0; i < 8; ++i) params->battle_ids[i] = (s16)(10 + i);
  params->pause_period = 4;
  memset(e.pause_marks, 0, sizeof e.pause_marks);
  // With just mark 1 set, sub-page 12 answers no for entry 0 and yes for entry 1, below counter 3
  // of period 4.
  e.pause_marks[1] = 1;
  e.pause_counter = 3;
  e.route_count = 1;
  // The other slots get -1, so slot 2 of route point 0 holds the one action; sub-page 11 prints it
  // as 0[2] with code 21 and parameter 15.
  for (int k = 0; k < ENEPC_ACTIONS; ++k) e.action_code[0][k] = -1;
  e.action_code[0][2] = 21;
  e.action_param[0][2] = 15;
  // TearDown doesn't put the ladder tables back, so the whole struct is saved here and copied back
  // at the end.
  const sGameLoopState saved_loop = GameLoopState;
  memset(GameLoopState.ladderSide, 0, sizeof GameLoopState.ladderSide);
  memset(GameLoopState.ladderHeight, 0, sizeof GameLoopState.ladderHeight);
  memset(GameLoopState.ladderBottomExit, 0, sizeof GameLoopState.ladderBottomExit);
  // Side 0 prints as north and 2 as south, so entry 3 and the cleared entry 0 differ in direction,
  // height and answer.
  GameLoopState.ladderSide[3] = 2;  // south
  GameLoopState.ladderHeight[3] = 2.5f;
  GameLoopState.ladderBottomExit[3] = 1;
  params->walk_speed = 0.25f;
  params->wander_distance = 15.0f;
  params->view_distance = 4.0f;
  params->view_angle = 90.0f;
  params->chase_speed = 0.5f;
  params->hearing_distance = 10.0f;
  params->giveup_distance = 12.0f;
  e.chase_limit = 300;
  e.hide_unit = 7;
  params->threat_duration = 20;
  params->threat_period = 3;
  e.turn_duration = 45;
  e.stiff_count = 300;
  e.electric_count = 600;
  // Assigned rather than or-ed, so older flags are gone: three switches of sub-page 2 answer yes
  // and the others no.
  field_words(&a).script_flags = FIELD_SCRIPT_TALK_MOTION | FIELD_SCRIPT_WINDOW_CANCEL | FIELD_SCRIPT_TOUCHABLE;
  // The first flag answers the conveyor line of sub-page 5; the second selects the spline as the
  // move type.
  e.reaction = ENE_REACT_CONVEYOR | ENE_REACT_BSPLINE;
  e.turn_lock = 1;
  a.anim.motion = 3;
  a.previous_motion = 1;
  e.target_slot = 0;
  e.target = {1.5f, 0, -2, 0};
  a.frame_move = {0.125f, -0.02f, -0.25f, 0};
  a.rotation[1] = 0.5f;
  field_area(&a).target_angle = -1.25f;
  e.eye_height = 1.75f;
  field_area(&a).look_mode = 2;
  field_area(&a).look_target = 9;
  e.look_point = {3, 1.5f, -4, 1};
  // The texts are searched for inside the printed lines and in any order, so a label can be cut to
  // its last part.
  const struct {
    s32 page;
    std::vector<std::string> lines;
  } cases[] = {
      {0,
       {"(0.000000,0.000000,0.000000)",
        "\xcd\xbd\xc4\xea\xce\xcc(0.125000,-0.020000,-0.250000)",  // the move tried this frame
        "[0.500000] -> [-1.250000]",  // the facing and the angle it turns toward
        "\xb0\xdc\xc6\xb0\xc2\xae\xc5\xd9[0.250000] \xb0\xdc\xc6\xb0\xb5\xf7\xce\xa5[15.000000]",  // move speed, distance
        "\xba\xf7\xc5\xa8\xb5\xf7\xce\xa5[4.000000] \xba\xf7\xc5\xa8\xb3\xd1\xc5\xd9[90.000000]",  // search distance, angle
        "\xc4\xc9\xc0\xd7\xc2\xae\xc5\xd9[0.500000] \xa1\xa1\xb2\xbb\xb5\xf7\xce\xa5[10.000000]",  // chase speed, sound
        "\xc4\xfc\xa4\xe1\xb5\xf7\xce\xa5[12.000000] \xc4\xfc\xa4\xe1\xbb\xfe\xb4\xd6[  300]"}},  // give-up
      {1,
       {"\xc8\xd6\xb9\xe6\xa1\xa1[    7]",  // ...番号　[    7]: the hidden unit
        "\xb0\xd2\xb3\xc5\xa1\xa1\xa1\xa1[  20]\xa1\xa1\xa1\xa1\xa1\xa1[   3]",  // threat
        "\xb2\xf3\xc5\xbe\xa1\xa1\xa1\xa1     \xa1\xa1\xa1\xa1\xa1\xa1[  45]",  // turn
        "\xc7\xfa\xc8\xaf\xa1\xa1  300",  // explosion counter
        "\xc5\xc5\xb7\xe2\xa1\xa1  600",  // electric counter
        "\xbf\xc8\xc4\xb9\xa1\xa1\xa1\xa1[1.750000]\xa1\xa1\xbb\xeb\xc0\xfe\xa1\xbf\xc1\xea\xbc\xea [ 2, 9]",  // height, look-at mode and target
        "\xbb\xeb\xc0\xfe\xa1\xa1(3.000000,1.500000,-4.000000)"}},  // the point looked at
      {2,
       {"\xa5\xe2\xa1\xbc\xa5\xb7\xa5\xe7\xa5\xf3\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1 1:" + kYes,  // motion
        "\xb2\xf3\xc5\xbe\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1 0:" + kNo,  // rotation
        "\xbc\xf3\xbf\xb6\xa4\xea\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1 0:" + kNo,  // head turn
        "\xb2\xc4\xa1\xa1\xa1\xa1\xa1\xa1 1:" + kYes,  // cancellable
        "\xa5\xba\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1 0:" + kNo,  // freeze
        "\xa5\xc8\xa1\xbc\xa5\xaf\xa1\xa1\xa1\xa1 0:" + kNo,  // script talk
        "\xa5\xbf\xa5\xc3\xa5\xc1\xa1\xa1\xa1\xa1 1:" + kYes,  // touch
        "\xa5\xed\xa5\xb1\xa1\xbc\xa5\xbf\xa1\xa1 0:" + kNo}},  // locator
      {5,
       {"\xa5\xc8\xa1\xa1 0:" + kNo,  // エンカウント　: encounter
        "\xa5\xb3\xa5\xf3\xa5\xd9\xa5\xa2\xa1\xa1\xa1\xa1\xa1\xa1 1:" + kYes,  // conveyor
        "\xb3\xb0\xbd\xd0\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1 0:" + kNo,  // outing
        "\xa5\xbf\xa5\xa4\xa5\xd7\xa1\xa1\xa1\xa1 1:\xa5\xb9\xa5\xd7\xa5\xe9\xa5\xa4\xa5\xf3",  // move type: spline
        "\xc8\xf4\xb9\xd4\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1 0:" + kNo,  // flight
        "\xb6\xd8\xbb\xdf\xa1\xa1\xa1\xa1\xa1\xa1 1:" + kYes,  // rotation forbidden
        "\xa1\xa1\xa1\xa1 3 -> \xb0\xec\xc0\xce\xc1\xb0\xa1\xa7 1",  // motion, previous
        "[ 0(1.500000,0.000000,-2.000000)]"}},  // chase target
      {8, {"0 =  10", "7 =  17"}},
      {12, {"[    3/    4]", "  0[" + kNo + "]", "  1[" + kYes + "]"}},
      {11, {"  0[2]:Motion =  21 / Frame =  15"}},
      {5, {":" /* the flags label */}},
      {7, {" 3:\xc6\xee\xa2\xad[2.500000 m]" + kYes, " 0:\xcb\xcc\xa2\xac[0.000000 m]" + kNo}},
  };
  for (const auto &c : cases) {
    // Assigning the number reaches a sub-page without stepping through those between.
    Page_0 = c.page;
    const std::vector<std::string> l = frame(PauseMenuPageEnemy);
    for (const std::string &want : c.lines)
      EXPECT_NE(std::find_if(l.begin(), l.end(), [&](const std::string &t) { return t.find(want) != std::string::npos; }),
                l.end())
          << "sub-page " << c.page << ": " << want;
    if (c.page == 0) {
      EXPECT_NE(std::find(l.begin(), l.end(), kEnemy), l.end());
      EXPECT_EQ(std::find(l.begin(), l.end(), kNpc), l.end());
    }
    if (c.page == 5) {
      // Bits 0 and 2 of the low sixteen, and homing.
      int ones = 0;
      // Compares whole texts, so that a 1 inside another number or answer isn't counted.
      for (const std::string &t : l) ones += t == "1";
      EXPECT_EQ(ones, 2);
      EXPECT_NE(std::find_if(l.begin(), l.end(), [&](const std::string &t) { return t.find(" 1:" + kYes) != std::string::npos; }),
                l.end());
    }
  }
  // With kind 1 the page ends after its face line and prints no sub-page, here with Page_0 still
  // at 7.
  a.kind = 1;
  const std::vector<std::string> face = frame(PauseMenuPageEnemy);
  EXPECT_EQ(face.size(), 2u) << "the header and the face line only";
  a = saved_actor;
  e = saved;
  memcpy(&GameLoopState, &saved_loop, sizeof saved_loop);
}

// A locator is a pair of points in collision group 7. The page takes x, z and the angle, which is
// the fourth value, from the first point of the pair, and lists a pair only when both points are
// there.
TEST_F(PausePages, TheLocatorPageListsTheMapsLocatorsUpToSixteen) {
  const std::string kLineButton = "\xa1\xbf\xa3\xc2\xa1\xa1";  // ／Ｂ　
  const std::string kSquareTouch = "\xa2\xa3\xa3\xd4\xa1\xa1";  // ■Ｔ　
  actor[4].id = 0x4001;
  DebugActor = 4;
  Page_0 = 6;
  const std::string kTitle = "\xa1\xf9\xa5\xed\xa5\xb1\xa1\xbc\xa5\xbf\xa1\xf9";  // ☆ロケータ☆
  // Runs the page on a map with the given points. It checks with EXPECT and falls back to an empty
  // list, because ASSERT can't be used in a lambda that returns a value.
  auto locator_lines = [&](const std::vector<std::array<float, 4>> &points) {
    zt::CollisionData d = ur::one_mesh(ur::flat(-10, -10, 2, 10, 10, 0));
    // Grown to eight groups so that index 7 exists.
    d.groups.resize(8);
    d.groups[7].points = points;
    // Made before the page's frame, because the page reads the map that is current when it runs.
    ur::Current cur(d);
    EXPECT_TRUE(cur.ok);
    std::vector<std::string> l = frame(PauseMenuPageEnemy);
    // What lies between the title and the closing arrow.
    const auto from = std::find(l.begin(), l.end(), kTitle), to = std::find(l.begin(), l.end(), "\xa2\xad");
    EXPECT_TRUE(from != l.end() && to != l.end());
    return from != l.end() && to != l.end() && from < to ? std::vector<std::string>(from + 1, to)
                                                          : std::vector<std::string>{};
  };
  // Two whole locators, then a lone point: the list ends there.
  const std::vector<std::string> two = locator_lines({{1, 5, 2, -2.3f},
                                                      {1, 5, 4, 0},
                                                      {-3, 0, 0.5f, 1.5f},
                                                      {-2, 0, 0.5f, 0},
                                                      {8, 0, 8, 0.0f}});
  // The angle is printed and also picks the suffix: -2.3 and 1.5 lie in different ranges. The
  // first point's y of 5 doesn't appear.
  const std::vector<std::string> want = {" 0:(1.000000,2.000000)-2.300000" + kLineButton,
                                         " 1:(-3.000000,0.500000)1.500000" + kSquareTouch};
  EXPECT_EQ(two, want);
  // An angle in no range names no kind.
  EXPECT_EQ(locator_lines({{0, 0, 0, 5.0f}, {1, 0, 0, 0}}),
            std::vector<std::string>{" 0:(0.000000,0.000000)5.000000"});
  std::vector<std::array<float, 4>> many;
  // Twenty pairs are four more than the list takes, so its last line is number 15.
  for (int i = 0; i < 20; ++i) {
    many.push_back({(float)i, 0, 0, 0.0f});
    many.push_back({(float)i, 0, 1, 0});
  }
  const std::vector<std::string> sixteen = locator_lines(many);
  ASSERT_EQ(sixteen.size(), 16u);
  EXPECT_EQ(sixteen.back().compare(0, 4, "15:("), 0);
  EXPECT_TRUE(locator_lines({}).empty()) << "a map without locators lists none";
}

// DispPillar sets w to 1, so w is the trace: it starts at 0 and is 1 afterwards where a pillar was
// asked for. Among these cases that takes a circle with bit 0x10000 set, bit 0x100000 clear, and
// an id that is neither -1, a free slot, nor 0x7012, a key.
TEST_F(PausePages, ThePillarsSkipKeysHiddenUnitsAndOtherShapes) {
  static const struct {
    s16 id;
    u32 flags;
    s8 shape;
    bool pillar;
  } cases[] = {
      {0x7101, 0x10000, UWA_SHAPE_CIRCLE, true},   {0x7012, 0x10000, UWA_SHAPE_CIRCLE, false},
      {0x7101, 0x110000, UWA_SHAPE_CIRCLE, false}, {0x7101, 0x10000, UWA_SHAPE_BOX, false},
      {0x7101, 0, UWA_SHAPE_CIRCLE, false},        {-1, 0x10000, UWA_SHAPE_CIRCLE, false},
  };
  sMapUnit saved[6];
  memcpy(saved, MapUnit, sizeof saved);
  // Frees the slots first, so units left in the table take no part.
  for (sMapUnit &u : MapUnit) u.id = -1;
  for (int i = 0; i < 6; ++i) {
    MapUnit[i].id = cases[i].id;
    MapUnit[i].flags = cases[i].flags;
    MapUnit[i].uwa.shape = cases[i].shape;
    MapUnit[i].position.w = 0;
  }
  DispCollUwamono();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(MapUnit[i].position.w == 1.0f, cases[i].pillar) << i;
  for (sMapUnit &u : MapUnit) u.id = -1;
  memcpy(MapUnit, saved, sizeof saved);
}

// Bit 0 of break_flags answers the first break line and bit 1 the second: 1 gives yes and no, 2
// gives no and yes, 3 gives yes twice. The key is printed in hex, eight columns wide.
TEST_F(DebugMarks, MapUnitLabelsShowTheBreakFlagsAndTheKey) {
  const std::string kSelf = "\xbc\xab\xb2\xf5 ", kFoe = "\xc5\xa8\xb2\xf5 ";  // 自壊, 敵壊
  const std::string kYes = "\xa2\xfe", kNo = "\xa1\xdf";                           // ◯, ×
  const std::string kKey = "\xb8\xb0 0x";                                           // 鍵 0x
  const std::string kBreakable = "\xb2\xf5\xa4\xec\xca\xaa", kCollision = "\xa5\xb3\xa5\xea\xa5\xb8\xa5\xe7\xa5\xf3";
  const std::string kTrap = "\xa5\xc8\xa5\xe9\xa5\xc3\xa5\xd7", kDoor = "\xa5\xc9\xa5\xa2";
  static const struct Case {
    s16 type, id;
    u8 break_flags;
    s32 key;
  } cases[] = {
      {UWA_KOWARE, 0x123, 1, 0}, {UWA_TRAP, 0x7000, 2, 0},     {UWA_TRAP, 0x7012, 3, 0x1234},
      {UWA_TRAP, 0x7001, 3, 5},  {UWA_DOOR, 0x7101, 3, 0x7f},  {UWA_DOOR, 0x7101, 0, -1},
  };
  // A door gets no break lines even with flags 3, and trap 0x7000 has another label than trap
  // 0x7001.
  const std::vector<std::string> want[] = {
      {kBreakable, kSelf + kYes, kFoe + kNo},
      {kCollision, kSelf + kNo, kFoe + kYes},
      {kKey + "    1234"},  // the key's own value; no break lines, no second key line
      {kTrap, kSelf + kYes, kFoe + kYes, kKey + "       5"},
      {kDoor, kKey + "      7f"},
      {kDoor},  // only a key above 0 is shown
  };
  sMapUnit saved;
  memcpy(&saved, &MapUnit[0], sizeof saved);
  for (sMapUnit &u : MapUnit) u.id = -1;
  LexModel *m = ar::model("unit");
  for (size_t c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
    MapUnit[0].id = cases[c].id;
    MapUnit[0].flags = 0x10000;
    MapUnit[0].model = m;
    MapUnit[0].position = {0, 0, 0, 1};
    MapUnit[0].uwa.type = cases[c].type;
    MapUnit[0].break_flags = cases[c].break_flags;
    MapUnit[0].key = cases[c].key;
    // The lines are compared as a whole list, so text from the case before must be gone.
    zgl_font_reset_for_tests();
    FS.flags |= ZGL_FONT_PRINT | ZGL_FONT_DEBUG;
    DispDebugUwamono();
    std::vector<std::string> l = debug_lines();
    // Must hold before the erase, since erasing the first element of an empty vector is undefined.
    ASSERT_FALSE(l.empty()) << c;
    l.erase(l.begin());  // the part or model line
    EXPECT_EQ(l, want[c]) << "case " << c;
  }
  zgl_font_reset_for_tests();
  for (sMapUnit &u : MapUnit) u.id = -1;
  memcpy(&MapUnit[0], &saved, sizeof saved);
}

// The edge is searched with the library's projection instead of being written down as an x, so the
// test follows the camera of the rig.
TEST_F(DebugMarks, MapUnitLabelsOnlyInsideTheProjectedWindow) {
  const char kPart[] = "\xa5\xd1\xa1\xbc\xa5\xc4";  // パーツ
  const char kBox[] = "\xca\xf5\xc8\xa2";           // 宝箱
  sMapUnit saved[2];
  memcpy(saved, MapUnit, sizeof saved);
  for (sMapUnit &u : MapUnit) u.id = -1;
  LexModel *m = ar::model("unit");
  // The last x still inside the window's right edge, and the next step out.
  const ZglMatrix *none = nullptr;
  f32 inside = 0;
  for (f32 x = 0; x < 40; x += 0.05f) {
    ZglScreenVertex s;
    const ZglVector p = {x, 0, 0, 1};
    zglRotTransPers(&s, none, &p, 0);
    // Leaves before x is stored, so inside keeps the last x that passed.
    if (s.x > 36863) break;
    inside = x;
  }
  ASSERT_GT(inside, 0.0f);
  static const bool labelled[] = {true, true, false};  // centre, edge, just outside
  for (int c = 0; c < 3; ++c) {
    // Adding the loop's own step once more gives the x that the loop turned down.
    const f32 x = c == 0 ? 0.0f : c == 1 ? inside : inside + 0.05f;
    MapUnit[0].id = 0x123;
    MapUnit[0].flags = 0x10000;
    MapUnit[0].model = m;
    MapUnit[0].position = {x, 0, 0, 1};
    MapUnit[0].uwa.type = UWA_ITEM_BOX;
    MapUnit[0].uwa.kind = 600;
    zgl_font_reset_for_tests();
    FS.flags |= ZGL_FONT_PRINT | ZGL_FONT_DEBUG;
    DispDebugUwamono();
    const std::vector<std::string> l = debug_lines();
    // The label gives the id in decimal: 0x123 is 291.
    EXPECT_EQ(has_line_starting(l, std::string(kPart) + " 291"), labelled[c]) << "x " << x;
    EXPECT_EQ(has_line_starting(l, kBox), labelled[c]) << "x " << x;
  }
  // A unit without the shown bit gets none.
  MapUnit[0].position = {0, 0, 0, 1};
  // The unit is back at the centre, where its label was shown, so the cleared flag is what keeps
  // the text away.
  MapUnit[0].flags = 0;
  zgl_font_reset_for_tests();
  FS.flags |= ZGL_FONT_PRINT | ZGL_FONT_DEBUG;
  DispDebugUwamono();
  EXPECT_TRUE(debug_lines().empty());
  zgl_font_reset_for_tests();
  for (sMapUnit &u : MapUnit) u.id = -1;
  memcpy(MapUnit, saved, sizeof saved);
}

}  // namespace
