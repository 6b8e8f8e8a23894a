// Battle units: the table's halves, counters and queries; units made from
// party slots and monster sets (their place, actors, parameter blocks and
// the entries refused), the V.A.V.E. pilot, loading and removal with the
// kind's registrations, the per-frame callbacks and display switches, the
// fade-in of the battle start, and a thousand units made and removed.
#include "game1/battle/unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/test_unit.h"
#include "game1/battle/think.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "game1/stage/undu.h"
#include "game1/world/battle_names.h"
#include "game1/world/field_log.h"
#include "support/battle_data.h"
#include "support/capture.h"
#include "support/collision_data.h"
#include "support/nml_rig.h"

namespace {

constexpr f32 PI = 3.14159265f;
// Kind ids and weapon ids are separate number ranges: ATTACHED_WPN is a weapon record's number,
// not a unit kind. Among the kinds, test_model leaves those below 17 at -1, gives 17 to 32 model
// 0x2001 and gives the rest 0x4001.
constexpr s16 ENEMY = 40, ENEMY2 = 41, PARTY = 1, PILOT = 2, VAVE = 17, ATTACHED_WPN = 30;

// Each set names a table, a record, a byte offset in it, the value and its width in bytes. The
// offsets are bytes, not indices: byte 10 of the norm record comes out as normal[5], and byte 22
// of the ether record as ether[11]. Many tests below expect these very numbers, so a change here
// moves their results.
zt::BatDat batdat() {
  zt::BatDat d;
  d.set(zt::BAT_UNIT_INIT, PARTY, 0, 120, 2);
  d.set(zt::BAT_UNIT_INIT, PARTY, 14, 12, 1);  // AGL
  d.set(zt::BAT_DEF_EQUIP, PARTY, 0, ATTACHED_WPN, 2);
  d.set(zt::BAT_DEF_EQUIP, PARTY, 4, 5, 2);  // attachment 5 in slot 0
  d.set(zt::BAT_DEF_EQUIP, PARTY, 6, 19, 2);  // a weapon without attachment in slot 1
  d.set(zt::BAT_WPN, ATTACHED_WPN, 16, 12, 1);  // takes attachments: 12 uses
  d.set(zt::BAT_UNIT_INIT, 7, 0, 77, 2);
  d.set(zt::BAT_DEF_EQUIP, 7, 0, 19, 2);
  d.set(zt::BAT_UNIT_INIT, ENEMY, 0, 300, 2);
  d.set(zt::BAT_UNIT_INIT, ENEMY, 2, 40, 2);
  d.set(zt::BAT_UNIT_INIT, ENEMY, 14, 20, 1);   // AGL
  d.set(zt::BAT_UNIT_INIT, ENEMY, 16, 150, 2);  // own radius
  d.set(zt::BAT_UNIT_INIT, ENEMY, 18, 70, 2);   // radius as a target
  d.set(zt::BAT_UNIT_INIT, ENEMY, 33, 2, 1);    // initial boost count
  d.set(zt::BAT_NORM_INIT, ENEMY, 0, 7, 2);
  d.set(zt::BAT_NORM_INIT, ENEMY, 10, 9, 2);
  d.set(zt::BAT_ETHER_INIT, ENEMY, 22, 33, 2);
  d.set(zt::BAT_UNIT_INIT, 180, 0, 1, 2);
  return d;
}

// Every V.A.V.E., enemy and copy kind has a model; the party kinds keep the
// program's.
s32 test_model(bool weapon, s32 id) { return weapon || id < VAVE ? -1 : id < 33 ? 0x2001 : 0x4001; }
const BatTestTables kTables = {nullptr, test_model};

// The lines of `text` that begin with `start`, without their newline. rfind with position 0
// compares at the line's first character only, so a match further in does not count. A last line
// without a newline is still looked at.
std::vector<std::string> lines(const std::string &text, const std::string &start) {
  std::vector<std::string> v;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    const std::string l = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (l.rfind(start, 0) == 0) v.push_back(l);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return v;
}

// The log grows until it is cleared, so a test that wants only the calls of one step clears it
// just before that step.
std::vector<std::string> calls(const std::string &start) { return lines(field_calls_for_tests(), start); }

// An id of 0 marks a free actor slot, which is why no actor may be made with that id.
s32 live_actors() {
  s32 n = 0;
  for (const sActor &a : actor) n += a.id != 0;
  return n;
}
s32 used_blocks() {
  s32 n = 0;
  for (const sObjWork &w : objWork) n += (w.flags & OBJ_F_USE) != 0;
  return n;
}
// Walks the whole task list, whoever made the tasks, so some tests compare with a count taken
// earlier instead of a fixed number.
s32 tasks() {
  s32 n = 0;
  for (sTask *t = objTaskPool.list.first; t; t = t->next) ++n;
  return n;
}
// Works for the party and the enemy pool alike; `n` must be the size of the pool given, as nothing
// else bounds the loop.
s32 taken(const UnitPara *pool, s32 n) {
  s32 k = 0;
  for (s32 i = 0; i < n; ++i) k += pool[i].id != 0;
  return k;
}

// Each test starts from empty pools, with the test records and the test model table in place.
// Tests with a table of cases also call SetUp themselves before each case, so it must be able to
// run any number of times within one test.
class Units : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    // The records are put in place before dataPlUnitInit, and later tests count on party blocks
    // holding values from them, such as HPMAX 77 for kind 7.
    const std::string b = batdat().bytes();
    bat_data_set_for_tests(b.data(), (u32)b.size());
    bat_tables_for_tests(&kTables);
    dataPlUnitInit();
    ACT_init();
    objInit();
    unitInit();
    dataCdSyncClear();
    dataBattleInit();
    // The cast and the think buffer are globals that outlive a test. Kinds left in the cast would
    // make party_cast and enemy_cast find units of an earlier test.
    memset(&_battlePrm, 0, sizeof _battlePrm);
    memset(dataThinkAdrGet(), 0, THINK_BUF_BYTES);
    field_calls_clear_for_tests();
    out.clear();
    entries.clear();
    // An enemy's monsSet points into this vector, so push_back must not reallocate it. The reserve
    // covers 64 enemies between two clears; a test that makes more without clearing needs a larger
    // one.
    entries.reserve(64);
  }
  // Takes the test records and tables out and runs dataPlUnitInit again, so that edits of orgData
  // made by a test do not reach the next one.
  void TearDown() override {
    bat_tables_for_tests(nullptr);
    bat_data_set_for_tests(nullptr, 0);
    dataPlUnitInit();
  }
  // A unit made with its loads, their lines kept in `out`.
  sObjWork *enemy(s16 id, s16 pos) {
    entries.push_back({id, pos});
    zt::StdoutCapture c;
    sObjWork *u = unitEnCreate(&entries.back());
    out += c.take();
    return u;
  }
  sObjWork *party(s16 id, s16 pos) {
    // A local entry is enough here, because a party unit's monsSet stays null and nothing points
    // to the entry afterwards.
    const sUnitEntry e = {id, pos};
    zt::StdoutCapture c;
    sObjWork *u = unitPlCreate(&e);
    out += c.take();
    return u;
  }
  // The unit leaves the table before unitRemove runs, so a look through the table for others of
  // its kind no longer meets the unit itself. A `keep` of 1 leaves the kind's registrations for a
  // successor.
  void remove(sObjWork *u, s32 keep = 0) {
    zt::StdoutCapture c;
    unitTblRemove(u);
    unitRemove(u, keep);
    out += c.take();
  }
  // Monster-set entries the enemies point to (never moved).
  std::vector<sUnitEntry> entries;
  std::string out;
};

TEST(UnitTable, HalvesFillUpToTheirSizeAndTheSidesCountApart) {
  unitInit();
  // Nine units for eight slots: three for the party, five for the enemies and one left over to be
  // refused.
  sObjWork units[9] = {};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(unitTblSet(0, &units[i]), 1);
  EXPECT_EQ(unitTblSet(0, &units[3]), 0) << "the party half is full";
  EXPECT_EQ(unitPlNum, 3);
  EXPECT_EQ(unitTblSet(2, &units[3]), 0) << "side 2 is neither half";
  for (int i = 3; i < 8; ++i) EXPECT_EQ(unitTblSet(1, &units[i]), 1);
  EXPECT_EQ(unitTblSet(1, &units[8]), 0);
  EXPECT_EQ(unitEnNum, 5);
  struct Count {
    s32 side, num, slots, first;
  };
  // Sides 0 and 1 name a half, and the queries take every other value tried, -1 included, as the
  // whole table. unitTblSet differs: it refused side 2 above. The enemy half starts at unitTbl[3],
  // behind the three party slots.
  const Count counts[] = {{0, 3, 3, 0}, {1, 5, 5, 3}, {5, 8, 8, 0}, {7, 8, 8, 0}, {-1, 8, 8, 0}};
  for (const Count &c : counts) {
    EXPECT_EQ(unitNumGet(c.side), c.num) << c.side;
    sObjWork **p = nullptr;
    EXPECT_EQ(unitTblGet(c.side, &p), c.slots) << c.side;
    EXPECT_EQ(p, &unitTbl[c.first]) << c.side;
  }
  // One dead unit on each side: 3 - 1 = 2 live in the party, 5 - 1 = 4 among the enemies, 8 - 2 =
  // 6 together.
  units[1].flags = UNIT_F_DEAD;
  units[4].flags = UNIT_F_DEAD;
  EXPECT_EQ(unitLiveNumGet(0), 2);
  EXPECT_EQ(unitLiveNumGet(1), 4);
  EXPECT_EQ(unitLiveNumGet(9), 6);
  // This also drops the table's pointers to the units of this test, which end with it.
  unitInit();
  EXPECT_EQ(unitNumGet(2), 0);
  EXPECT_EQ(unitTbl[0], nullptr);
}

TEST(UnitTable, RemovingAndChangingKeepTheCountsOfTheirHalves) {
  unitInit();
  sObjWork a{}, b{}, c{}, outside{};
  unitTblSet(0, &a);
  unitTblSet(1, &b);
  // The new unit takes the old one's slot, so the side is known from the slot and no count moves.
  // When the old unit is not in the table, the change is refused and nothing is written.
  EXPECT_EQ(unitTblChg(&b, &c), 1);
  EXPECT_EQ(unitTbl[3], &c);
  EXPECT_EQ(unitEnNum, 1) << "a change counts nothing";
  EXPECT_EQ(unitTblChg(&b, &a), 0) << "b is no longer there";
  EXPECT_EQ(unitTblRemove(&c), 1);
  EXPECT_EQ(unitEnNum, 0);
  EXPECT_EQ(unitPlNum, 1);
  // Removing a unit a second time, or removing null, finds no slot and returns 0. The counts must
  // not drop then, or they would no longer match the filled slots.
  EXPECT_EQ(unitTblRemove(&c), 0);
  EXPECT_EQ(unitTblRemove(nullptr), 0);
  EXPECT_EQ(unitTblSet(1, &c), 1);
  EXPECT_EQ(unitTbl[3], &c) << "the freed slot is the first again";

  zt::StdoutCapture cap;
  EXPECT_EQ(unitNoGet(&a), 0);
  EXPECT_EQ(unitNoGet(&c), 3);
  EXPECT_EQ(unitNoGet(&outside), -1);
  EXPECT_EQ(unitPtrGet(3), &c);
  // Slot 4 lies in the table but is empty, while 8 and -1 lie outside its eight slots. All three
  // give null; the lines checked below name the two outside.
  EXPECT_EQ(unitPtrGet(4), nullptr);
  EXPECT_EQ(unitPtrGet(8), nullptr);
  EXPECT_EQ(unitPtrGet(-1), nullptr);
  const std::string text = cap.take();
  char line[64];
  // The message prints the pointer as 32 bits, so the expected text cuts the address the same way.
  snprintf(line, sizeof line, "** unitNoGet: err -> %X\n", (u32)(uintptr_t)&outside);
  EXPECT_NE(text.find(line), std::string::npos) << text;
  EXPECT_NE(text.find("** unitPtrGet: err -> 8\n"), std::string::npos) << text;
  EXPECT_NE(text.find("** unitPtrGet: err -> -1\n"), std::string::npos) << text;
}

TEST(UnitTable, SideQueriesReadTheUnitsBlocks) {
  unitInit();
  // These units have their blocks without going through creation, so flags and status words can be
  // set by hand and no pool or model is needed.
  zt_battle::TestUnit u[4];
  u[0].make(3);
  u[1].make(VAVE);
  u[1].para.INFO = UNIT_INFO_VAVE;
  u[2].make(ENEMY, UNIT_F_ENEMY);
  u[2].para.ST[0] = 0x2000;  // stopped
  u[3].make(ENEMY2, UNIT_F_ENEMY | UNIT_F_DEAD);
  unitTblSet(0, &u[0].work);
  unitTblSet(0, &u[1].work);
  unitTblSet(1, &u[2].work);
  unitTblSet(1, &u[3].work);
  EXPECT_EQ(unitVaveChk(0), 1);
  EXPECT_EQ(unitVaveChk(1), 0);
  EXPECT_EQ(unitIdChk(1, ENEMY2), 1) << "the dead count too";
  EXPECT_EQ(unitIdChk(0, ENEMY), 0);
  EXPECT_EQ(unitIdChk(2, ENEMY), 1);
  EXPECT_EQ(unitLiveNumGet(1), 1);
  EXPECT_EQ(unitLiveNumGet2(1), 0) << "the stopped one does not count";
  u[2].para.ST[0] = 0;
  // The same bit in status word 4 stops a unit just as it does in word 0, so each word is tried
  // with the other one clear.
  u[2].para.ST[4] = 0x2000;
  EXPECT_EQ(unitLiveNumGet2(1), 0);
  u[2].para.ST[4] = 0;
  // With both words clear, the two party units and the enemy of kind 40 count; the dead one of
  // kind 41 does not.
  EXPECT_EQ(unitLiveNumGet2(2), 3);
  u[0].para.radius = 150;
  u[2].para.targetRadius = 70;
  // The first unit gives its own radius and the second its radius as a target, so the order of the
  // arguments matters. The blocks hold hundredths: (150 + 70) / 100 = 2.2.
  EXPECT_FLOAT_EQ(unitColiGet(&u[0].work, &u[2].work), 2.2f);
}

TEST(UnitTable, TheModelIdFollowsTheTransformations) {
  struct Case {
    u16 st7;
    s32 cid;
  };
  // Kind 1 has model id 3 untransformed. With both transformation bits set, UNIT_ST7_TRANSFORM
  // wins and gives 20, not 21; a bit that is neither of them changes nothing.
  const Case cases[] = {{0, 3}, {UNIT_ST7_TRANSFORM2, 21}, {UNIT_ST7_TRANSFORM, 20},
                        {UNIT_ST7_TRANSFORM | UNIT_ST7_TRANSFORM2, 20}, {0x1, 3}};
  zt_battle::TestUnit u;
  u.make(1);
  for (const Case &c : cases) {
    u.para.ST[7] = c.st7;
    EXPECT_EQ(unitCidGet(&u.work), c.cid) << c.st7;
  }
}

TEST_F(Units, AMonsterSetOfSixMakesFiveAndSaysSoOnce) {
  const std::string f = zt::think_file({{{ENEMY, 1}, {ENEMY, 2}, {ENEMY2, 3}, {ENEMY, 4}, {ENEMY, 5}, {ENEMY, 6}}});
  // The copy reads THINK_BUF_BYTES from the string, so think_file has to return at least that
  // many.
  memcpy(dataThinkAdrGet(), f.data(), THINK_BUF_BYTES);
  zt::StdoutCapture c;
  unitEnInit(thinkMonsTblGet(0));
  const std::string text = c.take();
  EXPECT_EQ(unitNumGet(1), 5);
  EXPECT_EQ(lines(text, "** unitEnInit: EN over").size(), 1u) << text;
  EXPECT_EQ(lines(text, "** Create (ID=").size(), 5u);
  // The third entry of the set lands in the third enemy slot, 3 + 2 = 5, so the set's order is the
  // table's order.
  EXPECT_EQ(unit_para(unitTbl[5])->id, ENEMY2);
  // Five entries that end the think buffer: the buffer ends the set.
  sThinkEnemy *last = (sThinkEnemy *)(dataThinkAdrGet() + THINK_BUF_BYTES) - 5;
  // The five entries fill the buffer up to its last byte, with no end entry behind them. The
  // reading must stop at the buffer's end instead of looking at a sixth entry, and it must not
  // report too many enemies.
  for (s32 i = 0; i < 5; ++i) last[i] = {{ENEMY, (s16)(i + 1)}, 0, 0};
  objInit();
  unitInit();
  dataBattleInit();
  zt::StdoutCapture c2;
  unitEnInit(last);
  const std::string text2 = c2.take();
  EXPECT_EQ(unitNumGet(1), 5);
  EXPECT_TRUE(lines(text2, "** unitEnInit").empty()) << text2;
}

TEST_F(Units, AnEnemyAndAPartyUnitStandAtTheirPointsFacingEachOther) {
  struct Case {
    bool enemy;
    s16 pos;
    f32 x, z, facing;
    s16 stored;
  };
  // An enemy's position is stored negated, so 3 becomes -3, while a party unit's keeps its sign.
  // The facings are half a turn apart, PI / 2 against 3 * PI / 2. Position 0 is the centre for an
  // enemy, and its negation is still 0.
  const Case cases[] = {
      {true, 2, -2, 0, PI / 2, -2},  {false, 2, 2, 0, 3 * PI / 2, 2}, {true, 3, -2, -2, PI / 2, -3},
      {false, 14, 2, 1, 3 * PI / 2, 14}, {true, 0, 0, 0, PI / 2, 0},
  };
  for (const Case &c : cases) {
    // A fresh start for each case: without it the new unit would not be in the first slot of its
    // half, as checked below.
    SetUp();
    sObjWork *u = c.enemy ? enemy(ENEMY, c.pos) : party(PARTY, c.pos);
    ASSERT_NE(u, nullptr) << out;
    const sActor *a = unit_body(u);
    const UnitPara *p = unit_para(u);
    EXPECT_FLOAT_EQ(a->position.x, c.x) << c.pos;
    EXPECT_FLOAT_EQ(a->position.y, 0.0f);
    EXPECT_FLOAT_EQ(a->position.z, c.z) << c.pos;
    EXPECT_FLOAT_EQ(a->rotation[1], c.facing);
    EXPECT_FLOAT_EQ(p->homeAngle, c.facing);
    EXPECT_EQ(a->rotation[0], 0.0f);
    EXPECT_EQ(a->rotation[2], 0.0f);
    EXPECT_EQ(p->pos, c.stored);
    EXPECT_EQ(u->flags & (UNIT_F_ENEMY | UNIT_F_THINK), c.enemy ? (u32)(UNIT_F_ENEMY | UNIT_F_THINK) : 0u);
    EXPECT_EQ(p->monsSet, c.enemy ? (void *)&entries.back() : nullptr);
    EXPECT_EQ(unitTbl[c.enemy ? 3 : 0], u);
    // Unseen until a fade-in shows it.
    EXPECT_TRUE(a->flags & ACT_F_HIDDEN);
    EXPECT_EQ(a->filter[0], 0.0f) << "transparent";
    EXPECT_EQ(a->update, unitActupdate);
    EXPECT_EQ(a->pre_draw, unitActdraw);
  }
}

TEST_F(Units, TheBodyGetsItsShadowFlagsAndDistanceTestByKind) {
  struct Case {
    s16 id;
    bool shadow;
    bool distance;
  };
  // Kind 40 is the plain case. Kind 176 goes without the shadow, and of these four only 171 has
  // the distance test. Kind 180 has the same body settings as 40 here, although clipping treats it
  // differently later.
  const Case cases[] = {{ENEMY, true, false}, {176, false, false}, {171, true, true}, {180, true, false}};
  for (const Case &c : cases) {
    SetUp();
    sObjWork *u = enemy(c.id, 1);
    ASSERT_NE(u, nullptr) << c.id;
    sActor *a = unit_body(u);
    EXPECT_EQ(a->id, 0x4001);
    EXPECT_EQ((a->flags & ACT_F_SHADOW) != 0, c.shadow) << c.id;
    EXPECT_EQ((a->draw_flags & ACT_D_SHADOW_FLAT) != 0, c.shadow) << c.id;
    if (c.shadow) {
      EXPECT_EQ(a->shadow_type, 9);
      EXPECT_EQ(a->shadow_size, 60);
    }
    EXPECT_EQ((a->render_level & ACT_R_DISTANCE) != 0, c.distance) << c.id;
    if (c.distance) {
      EXPECT_EQ(a->far_distance, 10.0f);
    }
    EXPECT_EQ(a->flags & (ACT_F_FOOTSTEPS | ACT_F_JNT_100), ACT_F_FOOTSTEPS | ACT_F_JNT_100);
    EXPECT_TRUE(a->draw_flags & ACT_D_NO_CLIP) << "drawn with model clipping";
    EXPECT_EQ(bat_actor(a)->fadeStep, 0.1f);
    EXPECT_EQ(bat_actor(a)->frame, 0);
    EXPECT_EQ(bat_actor(a)->motion, 0);
    EXPECT_EQ(unit_face(u), nullptr);
    // An enemy is a body alone: the face and all three weapon places must be null, not left unset.
    for (s32 s = 0; s < 3; ++s) EXPECT_EQ(unit_weapon(u, s), nullptr);
  }
}

TEST_F(Units, TheCreateLineNamesTheUnitItsBodyItsBlockAndItsObject) {
  sObjWork *u = enemy(ENEMY, 2);
  ASSERT_NE(u, nullptr);
  char line[128];
  // The four addresses are printed as 32 bits, so each is cut the same way before the comparison.
  snprintf(line, sizeof line, "** Create (ID=%d) U=%X A=%X P=%X O=%X **\n", ENEMY, (u32)(uintptr_t)u,
           (u32)(uintptr_t)unit_body(u), (u32)(uintptr_t)unit_para(u), (u32)(uintptr_t)unit_task(u));
  EXPECT_NE(out.find(line), std::string::npos) << out;
  // The links run both ways: the unit leads to its task, and the task's work leads back to the
  // unit. The task function then finds its unit through them each frame.
  EXPECT_EQ(obj_task(unit_task(u))->work, u);
  EXPECT_EQ(unit_task(u)->function, unitEnFunc);
}

TEST_F(Units, EntriesOutsideTheKindsOrThePositionsMakeNoUnit) {
  struct Case {
    s16 id, pos;
    bool enemy;
    const char *line;
  };
  // Valid ids run from 1 to 194 and valid positions from -35 to 35. Each case breaks one bound and
  // expects the refused value in the message.
  const Case cases[] = {
      {0, 1, true, "** unitCreate: err id 0\n"},          {-4, 1, false, "** unitCreate: err id -4\n"},
      {195, 1, false, "** unitCreate: err id 195\n"},     {ENEMY, 36, true, "** unitCreate: err pos 36 (ID=40)\n"},
      {PARTY, -36, false, "** unitCreate: err pos -36 (ID=1)\n"}, {ENEMY, 300, true, "** unitCreate: err pos 300 (ID=40)\n"},
  };
  for (const Case &c : cases) {
    SetUp();
    sObjWork *u = c.enemy ? enemy(c.id, c.pos) : party(c.id, c.pos);
    EXPECT_EQ(u, nullptr) << c.line;
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    // A refusal must leave the table, the object blocks, the tasks, the actors and both block
    // pools empty, not merely return null.
    EXPECT_EQ(unitNumGet(2), 0);
    EXPECT_EQ(used_blocks(), 0);
    EXPECT_EQ(tasks(), 0);
    EXPECT_EQ(live_actors(), 0);
    EXPECT_EQ(taken(playerData, UNIT_PLAYER_PARAS) + taken(enemyData, UNIT_ENEMY_PARAS), 0);
  }
  // The last position and the first kinds past each range still make units.
  SetUp();
  EXPECT_NE(enemy(ENEMY, 35), nullptr) << out;
  EXPECT_NE(party(PARTY, -35), nullptr) << out;
  EXPECT_NE(party(UNIT_ID_MAX, 1), nullptr) << out;
}

TEST_F(Units, AUnitWhoseBodyCannotBeMadeLeavesNothingBehind) {
  // A kept party block stays its kind's; a new one goes back.
  ASSERT_NE(party(PARTY, 1), nullptr);
  UnitPara *kept = unit_para(unitTbl[0]);
  kept->HP = 5;
  // Every free actor slot is filled, so that the next body finds none. The block and task counts
  // are taken afterwards and serve as the state a failed creation must come back to.
  for (int i = 0; i < ACT_COUNT; ++i)
    if (!actor[i].id) ACT_create(i, 0x4001);
  const s32 blocks = used_blocks(), count = tasks();
  zt::StderrCapture err;
  EXPECT_EQ(party(PARTY, 2), nullptr);
  EXPECT_EQ(kept->id, PARTY);
  // The 5 shows that the failed second unit of the kind neither freed nor refilled the block the
  // first one still uses.
  EXPECT_EQ(kept->HP, 5);
  EXPECT_EQ(enemy(ENEMY, 1), nullptr);
  EXPECT_EQ(taken(enemyData, UNIT_ENEMY_PARAS), 0);
  EXPECT_EQ(used_blocks(), blocks);
  EXPECT_EQ(tasks(), count);
  EXPECT_NE(err.take().find("battle: no actor slot for unit 40; no unit"), std::string::npos);
  // A kind without a model makes no actor of id 0 (a free slot).
  ACT_init();
  zt::StderrCapture err2;
  // Actor slots are free again here, so the missing model is the only reason left for the refusal.
  EXPECT_EQ(party(9, 1), nullptr);
  EXPECT_EQ(live_actors(), 0);
  EXPECT_EQ(taken(playerData, UNIT_PLAYER_PARAS), 1) << "kind 1's only";
  EXPECT_NE(err2.take().find("battle: unit kind 9 has no model; no unit"), std::string::npos);
}

TEST_F(Units, AFullPoolAbandonsTheCreation) {
  for (s16 i = 0; i < 5; ++i) ASSERT_NE(enemy(ENEMY, (s16)(i + 1)), nullptr);
  const s32 blocks = used_blocks();
  EXPECT_EQ(enemy(ENEMY2, 6), nullptr);
  EXPECT_NE(out.find("** dataUnitInitSet: err EN\n"), std::string::npos) << out;
  EXPECT_EQ(used_blocks(), blocks) << "the object went back";
  // Seven party kinds fill the block pool. All seven are made although the party half of the table
  // holds three, so a full half does not refuse a creation; a missing block does.
  for (s16 k = 1; k <= 7; ++k) ASSERT_NE(party(k, 1), nullptr) << k;
  EXPECT_EQ(party(8, 1), nullptr);
  EXPECT_NE(out.find("** dataUnitInitSet: err PL\n"), std::string::npos) << out;
  EXPECT_EQ(party(187, 1), nullptr);
  EXPECT_NE(out.find("** dataUnitInitSet: err SKJ\n"), std::string::npos) << out;
  // Kind 3 already has its block, so it needs no free one and succeeds where kind 8 failed.
  EXPECT_NE(party(3, 2), nullptr) << "a kind in battle reuses its block";
}

TEST_F(Units, EachKindFillsItsBlockFromItsOwnSource) {
  // An enemy's block is cleared and filled from the records.
  enemyData[0].ST[3] = 0x55;
  sObjWork *e = enemy(ENEMY, 1);
  ASSERT_NE(e, nullptr);
  const UnitPara *p = unit_para(e);
  EXPECT_EQ(p, &enemyData[0]);
  EXPECT_EQ(p->HPMAX, 300);
  EXPECT_EQ(p->HP, 300);
  EXPECT_EQ(p->EP, 40);
  EXPECT_EQ(p->normal[0], 7);
  EXPECT_EQ(p->normal[5], 9);
  EXPECT_EQ(p->ether[11], 33);
  EXPECT_EQ(p->ST[3], 0) << "nothing of the block's last unit";
  EXPECT_EQ(p->BC, 2) << "the record's boost count";
  // A party kind's block is its base record's copy, the second unit of it
  // shares it unchanged.
  sObjWork *a = party(7, 1);
  ASSERT_NE(a, nullptr);
  UnitPara *pa = unit_para(a);
  EXPECT_EQ(pa->HPMAX, 77);
  EXPECT_EQ(pa->weapon[0], 19);
  // A value no record holds. Kind 7's second unit must still see 9, so its block was not filled
  // again, and the copy kind 188 must see 9 too, so it copies the block in battle and not the base
  // record.
  pa->HP = 9;
  sObjWork *b = party(7, 2);
  EXPECT_EQ(unit_para(b), pa);
  EXPECT_EQ(pa->HP, 9);
  // A copy kind copies its source's block without the weapons.
  sObjWork *c = party(188, 3);
  ASSERT_NE(c, nullptr);
  const UnitPara *pc = unit_para(c);
  EXPECT_NE(pc, pa);
  EXPECT_EQ(pc->id, 188);
  EXPECT_EQ(pc->HP, 9);
  EXPECT_EQ(pc->weapon[0], 0);
  // Without its source in battle it starts empty.
  zt::StderrCapture err;
  // Kind 194 copies kind 2, which is not in battle. The unit is made all the same, with zeroes in
  // its block and a line on stderr.
  sObjWork *d = party(194, 4);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(unit_para(d)->HPMAX, 0);
  EXPECT_NE(err.take().find("copy kind 194 finds no block of kind 2"), std::string::npos);
  zt::StdoutCapture cap;
  zt_battle::TestUnit t;
  t.make(0);
  EXPECT_EQ(dataUnitInitSet(&t.work, 0), nullptr);
  EXPECT_NE(cap.take().find("** dataUnitInitSet: err 0\n"), std::string::npos);
}

TEST_F(Units, ACreatedBlockStartsItsGaugesAndWaitCount) {
  // orgData is indexed by kind less one. The edits come before the creation because the unit's
  // block is copied from here when it is made.
  orgData[PARTY - 1].ST[7] = UNIT_ST7_BOOST;
  orgData[PARTY - 1].uses[1] = 4;
  sObjWork *u = party(PARTY, 1);
  ASSERT_NE(u, nullptr);
  const UnitPara *p = unit_para(u);
  EXPECT_EQ(p->id, PARTY);
  EXPECT_EQ(p->AP, 0);
  EXPECT_EQ(p->BP, 0);
  EXPECT_EQ(p->BCMAX, 3);
  EXPECT_EQ(p->BC, 1) << "status word 7 bit 0x1000";
  EXPECT_EQ(p->AGLPLUS, 0);
  // The wait count falls by 9 for each point of AGL: with AGL 12 it is 180 - 108 = 72. The enemy
  // below has AGL 20 but starts at 0, so the formula is for the party unit only.
  EXPECT_EQ(p->WCT, 180 - 9 * 12);
  EXPECT_EQ(p->WCT0, p->WCT);
  // Weapon 30 takes its 12 uses from the weapon record, because it has an attachment. Weapon 19 in
  // slot 1 has none and keeps the 4 set above.
  EXPECT_EQ(p->uses[0], 12) << "the weapon's uses with its attachment";
  EXPECT_EQ(p->uses[1], 4) << "a weapon without attachment keeps its count";
  sObjWork *e = enemy(ENEMY, 1);
  EXPECT_EQ(unit_para(e)->WCT, 0);
  EXPECT_EQ(unit_para(e)->BC, 2);
}

TEST_F(Units, AVaveBringsItsPilotOutsideTheTable) {
  orgData[PILOT - 1].vave = VAVE;
  EXPECT_EQ(unitVavePilotGet(VAVE), PILOT);
  // No pilot gives 0, and so does an id that is no V.A.V.E., such as the pilot's own or 33, the
  // first past their range.
  EXPECT_EQ(unitVavePilotGet(VAVE + 1), 0);
  EXPECT_EQ(unitVavePilotGet(PILOT), 0);
  EXPECT_EQ(unitVavePilotGet(33), 0);
  const s32 count = tasks();
  sObjWork *v = party(VAVE, 2);
  ASSERT_NE(v, nullptr) << out;
  EXPECT_EQ(unitNumGet(0), 1);
  // Two tasks but one table slot: the pilot is reached only through the V.A.V.E.'s partner
  // pointer, so a walk over the table does not meet it.
  EXPECT_EQ(tasks(), count + 2) << "the pilot is a unit too";
  const UnitPara *pilot = unit_para(v)->partner;
  ASSERT_NE(pilot, nullptr);
  EXPECT_EQ(pilot->id, PILOT);
  EXPECT_NE(out.find("unitPlCreate: VAVE (pilot 2)\n"), std::string::npos) << out;
  EXPECT_EQ(lines(out, "** Create (ID=").size(), 2u);
  EXPECT_TRUE(calls("dataSndSeRegLoad(2)").empty()) << "the pilot is not loaded";
  // A V.A.V.E. nobody pilots comes alone.
  out.clear();
  sObjWork *w = party(VAVE + 1, 3);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(unit_para(w)->partner, nullptr);
  EXPECT_NE(out.find("unitPlCreate: VAVE (pilot 0)\n"), std::string::npos) << out;
}

// The effect system's battle cast: whether a party or an enemy kind is
// registered.
bool party_cast(s16 id) {
  for (s16 k : _battlePrm.party)
    if (k == id) return true;
  return false;
}
bool enemy_cast(s16 id) {
  for (s16 k : _battlePrm.enemy)
    if (k == id) return true;
  return false;
}
// Scheduler `i` made to run (a table, no lines), as a unit's effect.
s32 running_scheduler(int i) {
  // Static, because the scheduler keeps the pointer after this function has returned.
  static const u8 table[16] = {};
  memset(&_scheduler[i], 0, sizeof _scheduler[i]);
  _scheduler[i].table = table;
  // The address as a 32-bit number is the form in which a block's effect fields hold a scheduler.
  return (s32)(uintptr_t)&_scheduler[i];
}

TEST_F(Units, LoadingRegistersTheKindsEffectsExceptForCopies) {
  party(PARTY, 1);
  enemy(ENEMY, 1);
  party(189, 2);
  EXPECT_TRUE(party_cast(PARTY));
  // The first party row holds kind 1's default weapons, 30 and 19, and 0 for the empty third slot.
  EXPECT_EQ(_battlePrm.weapon[0][0], 30);
  EXPECT_EQ(_battlePrm.weapon[0][1], 19);
  EXPECT_EQ(_battlePrm.weapon[0][2], 0);
  EXPECT_TRUE(enemy_cast(ENEMY));
  EXPECT_FALSE(party_cast(189)) << "a copy kind registers nothing";
  EXPECT_FALSE(party_cast(7)) << "nor its source";
  // A copy kind is left out of the effect cast only: its sounds are loaded under its own id, in
  // the order the units were made.
  const std::vector<std::string> want = {"dataSndSeRegLoad(1)", "dataSndSeRegLoad(40)", "dataSndSeRegLoad(189)"};
  EXPECT_EQ(calls("dataSndSeRegLoad("), want);
  EXPECT_EQ(lines(out, "** MDL read Size").size(), 3u) << "the files asked for: " << out;
}

TEST_F(Units, TheLastLiveUnitOfAKindReleasesItsRegistrations) {
  sObjWork *a = enemy(ENEMY, 1), *b = enemy(ENEMY, 2), *c = enemy(ENEMY2, 3);
  ASSERT_TRUE(a && b && c);
  ASSERT_TRUE(enemy_cast(ENEMY) && enemy_cast(ENEMY2));
  // The dead unit stays in the table. This prepares the second half of the test, where a dead unit
  // must not hold its kind's registrations.
  c->flags |= UNIT_F_DEAD;
  unit_para(a)->effects[2] = running_scheduler(5);
  field_calls_clear_for_tests();
  // Unit b of the same kind is still alive, so only what belongs to unit a goes: its further
  // effect and its block. The cast entry and the sounds wait for the removal of b.
  remove(a);
  EXPECT_TRUE(enemy_cast(ENEMY)) << "one of its kind is left";
  EXPECT_TRUE(calls("sndSeRegRemove").empty());
  EXPECT_TRUE(sefIsDeadSchduler(5)) << "its own further effect ended";
  EXPECT_EQ(enemyData[0].id, 0) << "its block is free";
  remove(b);
  EXPECT_FALSE(enemy_cast(ENEMY));
  EXPECT_EQ(calls("sndSeRegRemove"), std::vector<std::string>{"sndSeRegRemove(40)"});
  // The other kind's only other unit is dead: released at once.
  sObjWork *d = enemy(ENEMY2, 4);
  d->flags |= UNIT_F_DEAD;
  field_calls_clear_for_tests();
  // Unit d is still in the table but dead, so no live unit of kind 41 remains and the
  // registrations go now.
  remove(c);
  EXPECT_FALSE(enemy_cast(ENEMY2));
  EXPECT_EQ(calls("sndSeRegRemove"), std::vector<std::string>{"sndSeRegRemove(41)"});
  char line[96];
  // The text stops after "A=", so the body's address is not compared.
  snprintf(line, sizeof line, "** Remove (%d) U=%X A=", ENEMY, (u32)(uintptr_t)a);
  EXPECT_NE(out.find(line), std::string::npos) << out;
}

TEST_F(Units, APartyUnitKeepsItsBlockAndKeepOneKeepsItsRegistrations) {
  sObjWork *u = party(PARTY, 1);
  ASSERT_NE(u, nullptr);
  UnitPara *p = unit_para(u);
  const s32 standing = running_scheduler(3);
  p->effect = standing;
  field_calls_clear_for_tests();
  // With keep 1 the body goes, while the registrations, the block and the standing effect stay for
  // the kind's next unit. The removal below without keep ends the effect and sets the field to 0,
  // so that no handle of an ended effect is left in the kept block.
  remove(u, 1);
  EXPECT_TRUE(party_cast(PARTY)) << "kept for its successor";
  EXPECT_TRUE(calls("sndSeRegRemove").empty());
  EXPECT_EQ(p->id, PARTY) << "kept for the kind's next unit";
  EXPECT_EQ(p->effect, standing) << "its standing effect stays";
  EXPECT_EQ(live_actors(), 0);
  sObjWork *v = party(PARTY, 1);
  EXPECT_EQ(unit_para(v), p);
  field_calls_clear_for_tests();
  remove(v);
  EXPECT_FALSE(party_cast(PARTY));
  EXPECT_EQ(calls("sndSeRegRemove"), std::vector<std::string>{"sndSeRegRemove(1)"});
  EXPECT_EQ(p->effect, 0) << "the ended effect is forgotten";
  // A copy kind's block is freed like an enemy's.
  sObjWork *c = party(189, 2);
  UnitPara *pc = unit_para(c);
  remove(c);
  EXPECT_EQ(pc->id, 0);
}

TEST_F(Units, AThousandUnitsMadeAndRemovedLeaveThePoolsAsTheyWere) {
  auto cycle = [this] {
    // Kind 2 is made before 194, so the copy finds its source in battle. An ASSERT in this lambda
    // leaves only the lambda; the test itself goes on.
    sObjWork *e = enemy(ENEMY, 2), *p = party(PILOT, 1), *c = party(194, 3);  // 194 copies kind 2
    ASSERT_TRUE(e && p && c);
    remove(e);
    remove(p);
    remove(c);
    out.clear();
    entries.clear();
  };
  cycle();  // the party kind keeps its block from here on
  struct Pools {
    s32 blocks, tasks, actors, players, enemies, units;
    // Comparing the bytes works because all the fields are s32 and leave no padding. A field of
    // another size could bring padding with undefined content.
    bool operator==(const Pools &o) const { return !memcmp(this, &o, sizeof o); }
  };
  auto pools = [] {
    return Pools{used_blocks(), tasks(), live_actors(), taken(playerData, UNIT_PLAYER_PARAS),
                 taken(enemyData, UNIT_ENEMY_PARAS), unitNumGet(2)};
  };
  // Taken after one full cycle, because the first party unit of a kind leaves its block taken.
  // Measured before it, players would go from 0 to 1 and look like a leak.
  const Pools before = pools();
  EXPECT_EQ(before.blocks, 0);
  EXPECT_EQ(before.actors, 0);
  EXPECT_EQ(before.players, 1);
  for (int i = 0; i < 1000; ++i) cycle();
  const Pools after = pools();
  EXPECT_TRUE(after == before) << after.blocks << " " << after.tasks << " " << after.actors << " " << after.players
                               << " " << after.enemies;
}

TEST_F(Units, TheBodysUpdateFollowsTheGroundAndCountsItsFrames) {
  zt::ColBuffer ground(zt::els01_collision());
  ASSERT_TRUE(undu_init_sized(ground.data(), ground.size()));
  sObjWork *u = enemy(ENEMY, 1);
  ASSERT_NE(u, nullptr);
  sActor *a = unit_body(u);
  // Well above the ground, so that a body put on the step and one left alone have clearly
  // different heights.
  a->position = {2.0f, 5.0f, 3.0f, 1.0f};
  a->flags |= ACT_F_GROUND;
  // Still hidden since its creation, so the update neither moves the body nor counts the frame,
  // though ACT_F_GROUND is set.
  unitActupdate(a);
  EXPECT_EQ(a->position.y, 5.0f) << "hidden: nothing";
  EXPECT_EQ(bat_actor(a)->frame, 0);
  a->flags &= ~ACT_F_HIDDEN;
  unitActupdate(a);
  EXPECT_FLOAT_EQ(a->position.y, zt::ELS01_STEP) << "on the step";
  EXPECT_EQ(bat_actor(a)->frame, 1);
  a->flags &= ~ACT_F_GROUND;
  a->position.y = 5.0f;
  // Without ACT_F_GROUND the height is left alone, but the frame still counts: following the
  // ground and counting are separate.
  unitActupdate(a);
  EXPECT_EQ(a->position.y, 5.0f);
  EXPECT_EQ(bat_actor(a)->frame, 2);
  // Takes the collision data out before `ground` goes out of scope, so that no later test reads
  // the freed buffer.
  UnduInit(nullptr);
}

TEST_F(Units, TheBodysDrawIsTranslucentWhileItFades) {
  sObjWork *u = enemy(ENEMY, 1);
  sActor *a = unit_body(u);
  struct Case {
    f32 alpha;
    bool set;
  };
  const Case cases[] = {{0.5f, true}, {0.0f, true}, {1.0f, false}};
  for (const Case &c : cases) {
    nmlModelClear();
    // Both flags are cleared before each draw, or the opaque last case would see those set by the
    // translucent ones.
    nml::s_inLayout.flags &= ~(NML_F_TOUMEI | NML_F_ZWRITE);
    a->filter[0] = c.alpha;
    unitActdraw(a);
    EXPECT_EQ((nml::s_inLayout.flags & NML_F_TOUMEI) != 0, c.set) << c.alpha;
    EXPECT_EQ((nml::s_inLayout.flags & NML_F_ZWRITE) != 0, c.set) << c.alpha;
    EXPECT_EQ(nml::s_inLayout.transparency, c.set ? c.alpha : 1.0f) << c.alpha;
  }
}

TEST_F(Units, ClippingIsOnForKind180AndForTheUnitWithTheTurn) {
  struct Case {
    s16 id;
    u32 flags;
    bool clip;
  };
  // Creation leaves ACT_D_NO_CLIP set for these kinds, so the first case shows that unitClipSet
  // also takes it away. The flag stays for kind 180 without the turn, and for kind 40 only with
  // it.
  const Case cases[] = {{ENEMY, 0, false}, {ENEMY, UNIT_F_TURN, true}, {180, 0, true}};
  for (const Case &c : cases) {
    SetUp();
    sObjWork *u = enemy(c.id, 1);
    u->flags |= c.flags;
    unitClipSet(u);
    EXPECT_EQ((unit_body(u)->draw_flags & ACT_D_NO_CLIP) != 0, c.clip) << c.id << " " << c.flags;
  }
}

TEST_F(Units, DisplaySwitchesHideAndShowBySide) {
  sObjWork *p = party(PARTY, 1), *e = enemy(ENEMY, 1);
  unit_para(p)->effect = (s32)(uintptr_t)&_scheduler[7];
  _scheduler[7].flags = 0;
  auto hidden = [](sObjWork *u) { return (unit_body(u)->flags & ACT_F_HIDDEN) != 0; };
  unitDispOn(1);
  EXPECT_TRUE(hidden(p));
  EXPECT_FALSE(hidden(e));
  // As in the table queries, a side that is neither 0 nor 1 means both.
  unitDispOn(5);
  EXPECT_FALSE(hidden(p));
  unitDispOff(0);
  EXPECT_TRUE(hidden(p));
  EXPECT_FALSE(hidden(e));
  // Shows the party unit again, so that unitDispOffAll has both units to hide. The log is cleared
  // after this for the same reason: only the calls of the next step are counted.
  unitDispOn(0);
  field_calls_clear_for_tests();
  unitDispOffAll();
  EXPECT_TRUE(hidden(p) && hidden(e));
  // Bit 0x100 hides a scheduler's effect without ending it, so unitDispOnAll can bring the same
  // effect back by clearing the bit.
  EXPECT_TRUE(_scheduler[7].flags & 0x100) << "the standing effect hidden";
  EXPECT_EQ(calls("statEff"), (std::vector<std::string>{"statEffOff()", "statEffOff()"}));
  field_calls_clear_for_tests();
  unitDispOnAll();
  EXPECT_FALSE(hidden(p) || hidden(e));
  EXPECT_FALSE(_scheduler[7].flags & 0x100);
  EXPECT_EQ(calls("statEff"), (std::vector<std::string>{"statEffOn()", "statEffOn()"}));
  // The schedulers are global, so the entry is put back for the tests that follow.
  _scheduler[7].flags = 0;
}

// The battle start pushed on a new unit: the delay, then the fade-in from
// transparency 0 by 0.1 a frame; then the stack is empty.
TEST_F(Units, TheBattleStartShowsTheUnitAfterItsDelay) {
  for (s32 delay : {0, 5}) {
    SetUp();
    sObjWork *u = party(PARTY, 1);
    ASSERT_NE(u, nullptr);
    // The pushed command's words are filled in place: word 0 is the command's id and word 1 its
    // delay in frames.
    s32 *c = objCmdPush(u);
    c[0] = 37;
    c[1] = delay;
    sActor *a = unit_body(u);
    sTask *t = unit_task(u);
    int shown_at = 0, opaque_at = 0;
    for (int frame = 1; frame <= 30; ++frame) {
      // Runs the frame through the task's own function, as the scheduler of tasks would, so the
      // commands and the fade advance together.
      t->function(t);
      if (!shown_at && !(a->flags & ACT_F_HIDDEN)) {
        shown_at = frame;
        EXPECT_EQ(a->filter[0], 0.0f) << "shown transparent";
      }
      if (shown_at && frame > shown_at && !opaque_at) {
        // With delay 0 the unit shows on frame 2, stands at 0.1 on frame 3 and reaches 1.0 on
        // frame 12; with delay 5 these are frames 7, 8 and 17. The loop's 30 frames cover both.
        EXPECT_NEAR(a->filter[0], 0.1f * (frame - shown_at), 1e-5) << frame;
      }
      // An exact comparison on purpose: ten float additions of 0.1 come to slightly more than 1,
      // so this is met only if the fade ends by setting 1.0 itself. The draw also takes exactly
      // 1.0 as opaque.
      if (!opaque_at && a->filter[0] == 1.0f) opaque_at = frame;
    }
    EXPECT_EQ(shown_at, 2 + delay) << delay;
    EXPECT_EQ(opaque_at, shown_at + 10) << delay;
    EXPECT_EQ(u->cmdNum, 0) << "the command is over";
  }
}

}  // namespace
