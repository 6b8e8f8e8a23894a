// The menu models with fixture files on a synthetic disc: the pool's slots
// per layout, the loader's refusals (a file larger than its area, a full
// queue, no free slot), model and weapon tasks, draw types, pad control,
// sub-windows and the depth-clear packet.
#include "game1/menu/menu_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/engine/camera.h"
#include "game1/engine/pad.h"
#include "game1/engine/studio.h"
#include "game1/menu/menu_list.h"
#include "game1/menu/menu_work.h"
#include "game1/world/battle_data.h"
#include "support/capture.h"
#include "support/lex_model.h"
#include "support/nml_rig.h"
#include "support/scene_files.h"
#include "tests/game1/engine/cd_fixture.h"

namespace {

// Checks the menu models from request to release against a synthetic disc. Fixture files go into
// an archive, `boot` mounts it and lays the pool out for one layout, and a create call then only
// queues a request that later `MenuModelMain` calls load and show. A model that ends sets its
// creator's pointer back to null, so the tests read success or refusal from that pointer, the
// captured stderr and the pool's slots.
constexpr u32 POOL = 0x01000000;
// `files` puts only these two ids on the disc, so a test that expects a model to load has to use
// one of them.
constexpr s32 CHARACTER = 1, WEAPON = 11;

u8 *pool() { return zt_cd::at(POOL); }

// The archive path of a menu file name ("data\a\b.lex" is "a/b.lex").
std::string arc_path(const char *name) {
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test; the five characters cut off include the backslash after "data".
  std::string s = name;
  if (s.rfind("data\\", 0) == 0) s = s.substr(5);
  for (char &c : s)
    if (c == '\\') c = '/';
  return s;
}

void add(std::vector<zt::ArcFile> &files, const char *name, const std::string &data) {
  files.push_back({arc_path(name), data});
}

// The files of character 1 (and its face) and weapon 11, the menu motion
// pack; a face-joints file of `face_joints` bytes when given.
std::vector<zt::ArcFile> files(size_t face_joints = 0) {
  std::vector<zt::ArcFile> f;
  // File names are built from the ids these two lookups return, not from the character and weapon
  // numbers themselves.
  const u16 id = dataCidGet(CHARACTER), wid = dataWidGet(WEAPON);
  const std::string lex = zt::lex_file(zt::rigid_model(1));
  add(f, MenuFileNameGet(id, 0), lex);
  add(f, MenuFileNameGet(id, 1), zt::pattern(64, 1));
  add(f, MenuFileNameGet(id, 2), zt::plain_joints(2));
  add(f, MenuFileNameGet(id, 4), lex);
  // With no size given the face joints are a well-formed file; otherwise they are filler of
  // exactly that many bytes, for tests where only the length counts.
  add(f, MenuFileNameGet(id, 5), face_joints ? zt::pattern(face_joints, 2) : zt::plain_joints(2));
  add(f, MenuFileNameGet(wid, 0), lex);
  add(f, MenuFileNameGet(wid, 1), zt::pattern(64, 3));
  add(f, MenuFileNameGet(wid, 2), zt::plain_joints(1));
  // The motion pack is named by number 1 directly, not by the character's file id.
  add(f, MenuFileNameGet(1, 3), zt::motion_pack(12));
  return f;
}

// Static storage, so the block is still there when `TearDown` ends the tasks in it. The size
// follows MENU_MODEL_TASKS at 128 bytes a task.
alignas(16) u8 task_block[16 + 128 * MENU_MODEL_TASKS + 64];

class MenuModels : public ::testing::Test {
 protected:
  // Synchronous reads let the tests count a few frames instead of running the CD thread's turns.
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    ACT_init();
    dataPlUnitInit();
    memset(PadData, 0, sizeof PadData);
    menu_model_sync_reads_for_tests(true);
    MenuLoadInit();
  }
  // Models are ended first, while their task block, their pool and the back pointers in this
  // fixture still exist; only then is the task block detached.
  void TearDown() override {
    MenuModelAllBreak();
    MenuModelInit(nullptr);
    menu_model_sync_reads_for_tests(false);
    memset(PadData, 0, sizeof PadData);
  }
  // The order matters: the task block and the pool have to be known before a layout can place
  // slots in them. Layout 10 is the default because it has character, weapon and motion slots
  // together.
  void boot(const std::vector<zt::ArcFile> &f, s32 layout = 10) {
    zt::GameDisc d;
    d.archives = {{"ZORVANEL.00", f}};
    zt_cd::boot_cd(zt::game_disc_image(d));
    MenuModelInit(task_block);
    MenuModelMemoryInit(pool(), MENU_MODEL_POOL_BYTES);
    MenuModelMemorySet(layout);
  }
  // The models' back pointers: they outlive each test body.
  sMenuModel *m = nullptr, *a = nullptr, *b = nullptr, *last = nullptr;
  void frames(int n) {
    for (int i = 0; i < n; ++i) MenuModelMain();
  }
};

// Answers -1 while there is no model or actor, a value no fade reaches, so a missing model can't
// pass for a transparent one.
f32 opacity(const sMenuModel *m) { return m && m->actor ? menu_actor_block(m->actor)->opacity : -1.0f; }

TEST_F(MenuModels, LayoutsLaySlotsAtTheirOffsets) {
  boot({});
  struct Case {
    s32 type, slot;
    u8 kind;
    s32 area, offset;
  };
  // The offsets follow from the slot sizes. In layout 10 the character takes 0x12A000 bytes and
  // five weapons of 0x4C000 follow as slots 1 to 5, so slot 5 starts at 0x12A000 + 4 * 0x4C000 =
  // 0x25A000 and the motion pack in slot 6 at 0x12A000 + 5 * 0x4C000 = 0x2A6000.
  const Case cases[] = {
      {0, 1, MM_KIND_CHARACTER, MM_AREA_FACE_JOINTS, 0x1F6800},
      {1, 1, MM_KIND_UNIT, MM_AREA_MOTION, 0x14A000},
      {10, 0, MM_KIND_CHARACTER, MM_AREA_FACE, 0xE8000},
      {10, 5, MM_KIND_WEAPON, MM_AREA_MOTION, 0x12A000 + 4 * 0x4C000 + 0x3C000},
      {10, 6, MM_KIND_MOTION, MM_AREA_MOTION, 0x2A6000},
      {11, 9, MM_KIND_WEAPON, MM_AREA_TEXTURE, 9 * 0x4C000 + 0x20000},
      {11, 11, MM_KIND_MOTION, MM_AREA_MOTION, 0x3DC000},
      {12, 2, MM_KIND_CHARACTER, MM_AREA_JOINTS, 2 * 0x12A000 + 0xE5000},
      {20, 1, MM_KIND_MOTION, MM_AREA_MOTION, 0xE4000},
  };
  for (const Case &c : cases) {
    MenuModelMemorySet(c.type);
    const sMenuModelSlot &s = MenuModelMemoryState.slot[c.slot];
    EXPECT_EQ(s.kind, c.kind) << c.type << "/" << c.slot;
    EXPECT_EQ(s.area[c.area], pool() + c.offset) << c.type << "/" << c.slot;
  }
  MenuModelMemorySet(10);
  EXPECT_EQ(MenuModelMemoryState.slot[0].area[MM_AREA_MOTION], nullptr) << "the shared pack moves it";
  EXPECT_EQ(MenuModelMemoryState.slot[7].kind, 0);
  // Setting a layout has to empty the slots of the one before: after layout 10, number 5 leaves no
  // slot with a kind.
  MenuModelMemorySet(5);
  for (const sMenuModelSlot &s : MenuModelMemoryState.slot) EXPECT_EQ(s.kind, 0);
}

// Layout 10 has a single character slot. Both requests get a model at once, but only the first
// finds room when the queue is worked off in `frames`; the second ends there and its pointer goes
// null.
TEST_F(MenuModels, TheSameCharacterTwiceInLayout10EndsTheSecond) {
  boot(files());
  MenuModelMenuMotionLoad();
  MenuModelCreate((void **)&a, CHARACTER);
  MenuModelCreate((void **)&b, CHARACTER);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  zt::StderrCapture cap;
  frames(8);
  const std::string log = cap.take();
  EXPECT_TRUE(MenuModelMenuMotionCheck());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->state, MM_SHOWN);
  EXPECT_NE(a->actor, nullptr);
  EXPECT_NE(a->face, nullptr) << "a character has its face";
  EXPECT_EQ(b, nullptr) << "the second found no slot and ended";
  EXPECT_NE(log.find("no free slot of its kind"), std::string::npos) << log;
  EXPECT_EQ(menu_actor_block(a->actor)->motion, 6) << "character 1's first menu motion";
}

TEST_F(MenuModels, AFileLargerThanItsAreaIsRefusedAndTheGuardStays) {
  // Character slot 0's face joints have 0x2000 bytes before the weapons' slot.
  boot(files(0x2000 + 1));
  // The character slot ends at 0x12A000, and its face joints are the last 0x2000 bytes before
  // that. One byte too many would land on the first guard byte.
  u8 *guard = pool() + 0x12A000;
  memset(guard, 0xA5, 64);
  MenuModelCreate((void **)&a, CHARACTER);
  zt::StderrCapture cap;
  frames(4);
  const std::string log = cap.take();
  EXPECT_EQ(a, nullptr) << "the model ended";
  EXPECT_NE(log.find("could not be loaded"), std::string::npos) << log;
  for (int i = 0; i < 64; ++i) ASSERT_EQ(guard[i], 0xA5) << i;
  EXPECT_EQ(MenuModelMemoryState.slot[0].state, 0) << "the slot is free again";
  // A file of exactly its area loads.
  zt_cd::leave_cd();
  boot(files(0x2000));
  MenuModelCreate((void **)&a, CHARACTER);
  frames(4);
  ASSERT_NE(a, nullptr);
  // A refused request holds -1 here, so a value above 0 shows that this one was accepted.
  EXPECT_GT(a->slot, 0);
}

TEST_F(MenuModels, AFullQueueAnswersMinusOne) {
  boot({}, 0);
  s32 targets[16] = {};
  // Fifteen waiting entries; the sixteenth is refused at once.
  for (int i = 0; i < 16; ++i) MenuModelCreate(nullptr, 34 + i);
  // Entries are numbered from 1 and hold 0x4000 plus a number: character 34 waits in entry 1 as
  // 0x4001 and character 48 in entry 15 as 0x400F. No frame runs, so nothing leaves the queue.
  for (int i = 1; i < 16; ++i) EXPECT_EQ(menu_model_queued_for_tests(i), 0x4001 + i - 1) << i;
  zt::StderrCapture cap;
  MenuModelCreate((void **)&last, 50);
  EXPECT_NE(cap.take().find("the load queue is full"), std::string::npos);
  // A refused create still hands out a model, marked with slot -1. It is a later `MenuModelMain`
  // that ends it and clears the pointer, so callers must not take a non-null pointer for success.
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->slot, -1);
  (void)targets;
}

TEST_F(MenuModels, IdsOutsideTheTablesGiveNoModel) {
  boot({}, 0);
  zt::StderrCapture cap;
  MenuModelCreate((void **)&m, 63);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->slot, -1);
  frames(3);
  EXPECT_EQ(m, nullptr);
  MenuModelMemorySet(10);
  MenuModelCreate((void **)&m, 500);
  frames(3);
  EXPECT_EQ(m, nullptr) << "cidChgTbl has no row 500";
  EXPECT_NE(cap.take().find("has no menu model"), std::string::npos);
}

// Without a frame in between, the motion pack is only queued, as 0x8001 in entry 1. The break has
// to drop that entry while the pool's bytes and the slot table stay as they were.
TEST_F(MenuModels, AllBreakWithNothingLoadedClearsTheQueueOnly) {
  boot({});
  memset(pool(), 0x3C, 4096);
  MenuModelMenuMotionLoad();
  EXPECT_EQ(menu_model_queued_for_tests(1), 0x8001);
  MenuModelAllBreak();
  EXPECT_EQ(menu_model_queued_for_tests(1), 0);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(pool()[i], 0x3C) << i;
  EXPECT_EQ(MenuModelMemoryState.slot[6].kind, MM_KIND_MOTION) << "the layout stays";
}

TEST_F(MenuModels, WeaponsFollowTheirHolder) {
  boot(files());
  MenuModelMenuMotionLoad();
  MenuModelCreate((void **)&m, CHARACTER);
  // The holder has to be loaded first: its unit record, where the weapon's item number is written
  // below, is read from the finished model.
  frames(6);
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->actor, nullptr);
  UnitPara *u = (UnitPara *)m->unit;
  ASSERT_NE(u, nullptr);
  u->weapon[0] = WEAPON;
  sMenuModel *w = MenuModelWeaponCreate(m, nullptr, 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(MenuModelWeaponCreate(m, nullptr, 0), nullptr) << "the same item again does nothing";
  MenuModelUnitOpen(m, MM_DRAW_FADE_IN);
  // Both start at -1, so a holder that never gets opaque or a weapon that never shows fails the
  // checks after the loop.
  int shown_at = -1, opaque_at = -1;
  for (int i = 0; i < 30; ++i) {
    MenuModelMain();
    // The exact comparison holds only because the fade is clamped: adding 0.1 ten times in single
    // precision gives slightly more than 1.
    if (opaque_at < 0 && opacity(m) == 1.0f) opaque_at = i;
    if (shown_at < 0 && w->actor) {
      shown_at = i;
      EXPECT_EQ(opacity(m), 1.0f) << "a weapon shows only after its holder";
    }
  }
  EXPECT_GE(opaque_at, 8) << "ten steps of 0.1";
  // Equal frame numbers pass, so the weapon may show in the same frame in which its holder gets
  // opaque.
  EXPECT_GT(shown_at, opaque_at - 1);
  EXPECT_EQ(w->state, MM_SHOWN);
  EXPECT_EQ(MenuModelWeaponActorGet(m, 0), w->actor);
  // Item 19 has no model: the weapon goes and the holder takes motion 2.
  u->weapon[0] = 19;
  EXPECT_EQ(MenuModelWeaponCreate(m, nullptr, 0), nullptr);
  frames(2);
  EXPECT_EQ(m->weapon[0], nullptr);
  EXPECT_EQ(m->actor->anim.motion, 2);
  EXPECT_EQ(MenuModelWeaponActorGet(m, 0), nullptr);
}

TEST_F(MenuModels, DrawTypesStopAtTheirLimits) {
  boot(files());
  MenuModelCreate((void **)&m, CHARACTER);
  frames(6);
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->actor, nullptr);
  MenuModelUnitOpen(m, MM_DRAW_FADE_IN);
  f32 top = 0;
  // Twenty frames are twice what the fade needs, and the highest value is kept, so a step past 1.0
  // in any frame would show.
  for (int i = 0; i < 20; ++i) {
    MenuModelMain();
    top = fmaxf(top, opacity(m));
  }
  EXPECT_EQ(top, 1.0f);
  MenuModelUnitOpen(m, MM_DRAW_DIM);
  f32 low = 1;
  for (int i = 0; i < 20; ++i) {
    MenuModelMain();
    low = fminf(low, opacity(m));
  }
  EXPECT_FLOAT_EQ(low, 0.2f) << "Close02 stops at 0.2";
  MenuModelUnitOpen(m, MM_DRAW_FADE_OUT);
  frames(10);
  EXPECT_EQ(opacity(m), 0.0f);
  // No frame runs before the next check: this draw type sets the opacity at once instead of
  // stepping to it.
  MenuModelUnitOpen(m, MM_DRAW_OPAQUE);
  EXPECT_EQ(opacity(m), 1.0f);
}

// Pads count from 1: MenuModelControl follows pad 1 (port 0) alone,
// MenuModelControl2 pads 1 and 2 together.
TEST_F(MenuModels, TheControlsFollowPadOneAndControl2PadTwoAsWell) {
  boot(files());
  MenuModelCreate((void **)&m, CHARACTER);
  frames(6);
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->actor, nullptr);
  // Points into the actor's own block, so it shows each control call's effect without a frame;
  // index 1 is the turn about y.
  f32 *r = menu_actor_block(m->actor)->target_rotation;
  struct Case {
    int port;
    bool two;
    f32 turn;
  };
  static const Case cases[] = {{0, false, 0.1f}, {1, false, 0.0f}, {0, true, 0.1f}, {1, true, 0.1f}};
  for (const Case &c : cases) {
    r[1] = 0;
    // Both ports are cleared for each case, or the button of the case before would still be held
    // on the other pad.
    PadData[0].word2.held = PadData[1].word2.held = 0;
    PadData[c.port].word2.held = (u16)(c.two ? ZGL_PAD_R2 | ZGL_PAD_RIGHT : ZGL_PAD_RIGHT);
    if (c.two)
      MenuModelControl2(m, 0);
    else
      MenuModelControl(m);
    EXPECT_FLOAT_EQ(r[1], c.turn) << "port " << c.port << (c.two ? " control 2" : " control");
  }
  PadData[0].word2.held = PadData[1].word2.held = 0;
}

TEST_F(MenuModels, Control2KeepsItsLimits) {
  boot(files());
  MenuModelCreate((void **)&m, CHARACTER);
  frames(6);
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->actor, nullptr);
  // Each step is one control call and one frame, with the value then read from the actor itself.
  // Keeping the extremes of the whole run catches a limit that is passed and later corrected.
  auto run = [&](u16 held, int n, f32 *lo, f32 *hi, bool scale) {
    PadData[1].word2.held = held;
    for (int i = 0; i < n; ++i) {
      MenuModelControl2(m, 1);
      MenuModelMain();
      const f32 v = scale ? m->actor->scale.x : m->actor->rotation[0];
      *lo = fminf(*lo, v), *hi = fmaxf(*hi, v);
    }
  };
  // The starting values lie outside both ranges, so the first sample replaces them.
  f32 lo = 10, hi = -10;
  run(ZGL_PAD_L2 | ZGL_PAD_DOWN, 40, &lo, &hi, true);
  run(ZGL_PAD_L2 | ZGL_PAD_UP, 40, &lo, &hi, true);
  EXPECT_FLOAT_EQ(hi, 1.0f);
  EXPECT_FLOAT_EQ(lo, 0.725f);
  lo = 10, hi = -10;
  run(ZGL_PAD_R2 | ZGL_PAD_UP, 20, &lo, &hi, false);
  // This run is longer because it has to cross the whole range, 1.5 wide, from the limit where the
  // first one stopped.
  run(ZGL_PAD_R2 | ZGL_PAD_DOWN, 30, &lo, &hi, false);
  EXPECT_FLOAT_EQ(lo, -0.5f);
  EXPECT_FLOAT_EQ(hi, 1.0f);
  // The y turn wraps into -pi..pi.
  for (int i = 0; i < 40; ++i) {
    // Forty steps of 0.1 turn the model by 4.0 in all, more than pi, so a turn that did not wrap
    // would pass the bound.
    PadData[1].word2.held = ZGL_PAD_R2 | ZGL_PAD_RIGHT;
    MenuModelControl2(m, 1);
    EXPECT_LE(menu_actor_block(m->actor)->target_rotation[1], 3.1416f);
  }
  PadData[1].word2.held = 0;
}

TEST_F(MenuModels, ASubWindowSetsItsCameraRectangle) {
  boot(files());
  MenuModelCreate((void **)&m, CHARACTER);
  frames(6);
  ASSERT_NE(m, nullptr);
  MenuModelSubWindowSet(m, 2, 1);
  sMenuModelSubWindow &e = MenuModelSubWindow[1];
  EXPECT_EQ(e.window, 2);
  // The entry holds a position and a size, the camera two corners: 40 + 200 gives the right edge
  // 240 and 30 + 100 the bottom edge 130. The frames that follow carry the change over.
  e.left = 40, e.top = 30, e.width = 200, e.height = 100;
  frames(2);
  // The camera is read in the sub-window's own studio, number 2; studio 0 is made current again
  // before anything is checked.
  zglStudioChange(2);
  const sCamera *c = zglStudioGetCamera2(1);
  zglStudioChange(0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->window[0], 40.0f);
  EXPECT_EQ(c->window[1], 30.0f);
  EXPECT_EQ(c->window[2], 240.0f);
  EXPECT_EQ(c->window[3], 130.0f);
  EXPECT_EQ(m->actor->window, 2);
  MenuModelSubWindowBreak(m);
  EXPECT_EQ(m->sub_window, nullptr);
}

TEST_F(MenuModels, TheZClearPacketWordForWord) {
  // The packet is read straight from a fixed console address below, so the test stops here if that
  // memory can't be mapped.
  ASSERT_TRUE(zt::console_windows());
  MenuModelDirectSendZClear();
  const u32 want[20] = {0,      0,          0x11000000, 0x51000004, 0x00008001, 0x30234000, 0x55E, 0,     0x32001, 0,
                        0x47,   0,          28664,      29176,      0,          0,          36856, 36344, 0,       0};
  const u32 *q = (const u32 *)zt_cd::at(0x70000000);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(q[i], want[i]) << "word " << i;
}

}  // namespace
