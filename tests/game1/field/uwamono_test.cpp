// Map objects: creation and the type dispatch, breakables, falling and
// stacking, break sounds, resident models, hiding behind another object,
// refused links and kinds; and the hit and cross checks.
#include "game1/field/uwamono.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/engine/sound.h"
#include "game1/field/enepc.h"
#include "game1/field/item_box.h"
#include "game1/field/map.h"
#include "game1/nml/lex.h"
#include "game1/nml/nml.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/items.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/lex_model.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/stage/undu_rig.h"

namespace {

// Runs map objects through their life on a small synthetic map, then checks how the resident
// models and item tables are read from a disc. An object is created, given its type and kind, and
// set up by its first MAP_updateUnit or by SetMapUwamono. A signal then breaks it on the next
// update, and later updates count its linger down, hide its map part and reveal what it links.
// Units, kowareState, the sound queue and the resident tables are globals, so the fixtures put
// them back after each test.
constexpr u32 MAP_AT = 0x00400000, RESIDENT_AT = 0x00480000;

class MapObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    MAP_initUnit();
    memset(unitSequence, 0, sizeof unitSequence);
    // In this table -1 is a free entry; other values are the ids of broken parts.
    for (s16 &k : GameLoopState.kowareState) k = -1;
    // Part i stands at x = 10 i.
    map_model = (LexModel *)(uintptr_t)zt::write_lex(MAP_AT, zt::map_model(6, 10)).model;
    res.model = map_model;
    // The game state borrows the fixture's own resource, so TearDown has to drop the pointer
    // before the fixture goes.
    GameLoopState.mapResource = &res;
    printflg = 0;
  }
  void TearDown() override {
    GameLoopState.mapResource = nullptr;
    MAP_initUnit();
    for (s16 &k : GameLoopState.kowareState) k = -1;
    SoundWork.packet_count = 0;
  }
  bool part_shown(int id) const {
    // An id the model doesn't have gives false as well, so a false answer proves a part hidden
    // only if the part exists.
    for (int i = 0; i < map_model->parts; i++)
      if (lex_part(map_model, i)->id == id) return !(lex_part(map_model, i)->flags & LEX_PART_HIDDEN_SET);
    return false;
  }
  // A map object placed as a script places it, then its first frame.
  sMapUnit *placed(s32 id, s16 type, s16 kind = 0) {
    sMapUnit *u = Unit_CreateUwamono(-1, id);
    EXPECT_NE(u, nullptr);
    // The type is written after creation because the dispatch reads it later, on the first update
    // or in SetMapUwamono.
    u->uwa.type = type;
    u->uwa.kind = kind;
    return u;
  }
  LexModel *map_model = nullptr;
  sMapResource res{};
};

TEST_F(MapObjects, ABreakableLingersItsFramesAndHidesItsPartFromTheThird) {
  struct Case {
    s32 linger;
    int hidden_on;  // 0: never while it lives
    int freed_on;
  };
  // With a linger of 5 the part is hidden from frame 3 and the unit freed on frame 6, one past the
  // linger. With 0 the unit goes on frame 1, before the part would be hidden, so the part still
  // shows.
  const Case cases[] = {{0, 0, 1}, {5, 3, 6}};
  for (const Case &c : cases) {
    MAP_initUnit();
    // The part belongs to the shared map model and not to the unit, so MAP_initUnit doesn't bring
    // it back after the case before.
    nmlModelSetPartsVisible(map_model, 2, 1);
    sMapUnit *u = placed(2, UWA_KOWARE);
    u->uwa.linger = c.linger;
    MAP_updateUnit();  // the first frame installs the breakable
    ASSERT_EQ(u->update, MAP_updateUnitKoware);
    EXPECT_FLOAT_EQ(u->position.x, 20.0f) << "the part's place";
    SendBrokenSignal(u);
    MAP_updateUnit();  // it breaks
    EXPECT_EQ(u->state, 1);
    EXPECT_EQ(GameLoopState.kowareState[0], 2);
    for (int frame = 1; frame <= c.freed_on; frame++) {
      MAP_updateUnit();
      const bool hidden = c.hidden_on && frame >= c.hidden_on;
      EXPECT_EQ(part_shown(2), !hidden) << "linger " << c.linger << " frame " << frame;
      EXPECT_EQ(u->id == -1, frame == c.freed_on) << "linger " << c.linger << " frame " << frame;
    }
  }
  GameStateRestoreKoware();
  EXPECT_FALSE(part_shown(2)) << "hidden again after a battle";
}

TEST_F(MapObjects, ASixtyFifthBreakIsNotRecorded) {
  for (s16 &k : GameLoopState.kowareState) k = 1;
  // Just the last entry is free. The first break takes it, and the second finds the table full and
  // is dropped without overwriting anything.
  GameLoopState.kowareState[GAME_KOWARE_MAX - 1] = -1;
  sMapUnit *a = placed(3, UWA_KOWARE), *b = placed(4, UWA_KOWARE);
  MAP_updateUnit();
  SendBrokenSignal(a);
  SendBrokenSignal(b);
  MAP_updateUnit();
  EXPECT_EQ(GameLoopState.kowareState[GAME_KOWARE_MAX - 1], 3);
  for (s16 k : GameLoopState.kowareState) EXPECT_NE(k, 4);
}

TEST_F(MapObjects, FallingBouncesLandsAndStacks) {
  ur::Current ground(ur::one_mesh(ur::flat(-10, -10, 1, 20, 20, 0.0f)));
  ASSERT_TRUE(ground.ok);
  struct Case {
    f32 y, v;
    f32 want_v;
    bool landed;
  };
  // The first case would end below the floor at 0.3 - 0.6, so it comes back up with a quarter of
  // its speed, 0.15. The second is too slow to bounce: its speed becomes 0 and it counts as
  // landed. Both are set 0.001 above the ground.
  const Case cases[] = {{0.3f, -0.6f, 0.15f, false}, {0.1f, -0.1f, 0.0f, true}};
  for (const Case &c : cases) {
    sMapUnit *u = MAP_createUnit(0, 0x7001);
    u->flags = UNIT_F_OBJECT;
    u->position = {0, c.y, 0, 1};
    u->velocity.y = c.v;
    CheckUwamonoHeight(u);
    EXPECT_NEAR(u->velocity.y, c.want_v, 1e-5f) << c.v;
    EXPECT_NEAR(u->position.y, 0.001f, 1e-5f) << c.v;
    EXPECT_EQ((u->flags & UNIT_F_LANDED) != 0, c.landed) << c.v;
  }
  sMapUnit *under = MAP_createUnit(1, 0x7002);
  under->flags = UNIT_F_OBJECT;
  under->uwa.shape = UWA_SHAPE_BOX;
  under->position = {3, 0, 3, 1};
  under->half_size = {1, 1, 1, 0};
  zglMatrixUnit(&under->world);
  under->collision = &under->world;
  sMapUnit *top = MAP_createUnit(2, 0x7003);
  top->flags = UNIT_F_OBJECT;
  // At x 3.5 it is over the lower object, which reaches from 2 to 4, and 0.95 is just under that
  // object's top. The y of half_size is the full height, so the top is at 0 + 1.
  top->position = {3.5f, 0.95f, 3, 1};
  top->velocity.y = 0;
  CheckUwamonoHeight(top);
  EXPECT_NEAR(top->position.y, 1.001f, 1e-5f) << "0.001 above the other's top";
}

TEST_F(MapObjects, APartIdAlreadyInUseReusesItsUnit) {
  sMapUnit *a = Unit_CreateUwamono(-1, 5);
  a->uwa.type = UWA_KOWARE;
  // A low id names a part of the map, and a part can have just one unit, so the second call
  // returns the first unit instead of making another.
  sMapUnit *b = Unit_CreateUwamono(-1, 5);
  EXPECT_EQ(a, b);
  EXPECT_NE(Unit_CreateUwamono(-1, 0x7001), a) << "model ids always take a new unit";
}

TEST_F(MapObjects, BreakSoundsByKind) {
  SoundWork.effect[1].bank = 9;
  struct Case {
    s32 id;
    s8 kind;
    u32 want;
  };
  // With a sound id of -1 the break_sound kind picks the effect. An explicit id wins over the
  // kind: 0x10020 keeps its low half, 0x20, though the kind is 2.
  const Case cases[] = {{-1, 2, 7}, {-1, 1, 6}, {-1, 0, 3}, {0x10020, 2, 0x20}};
  for (const Case &c : cases) {
    SoundWork.packet_count = 0;
    sMapUnit *u = placed(1, UWA_KOWARE);
    u->uwa.sound = c.id;
    u->uwa.break_sound = c.kind;
    UwamonoBrokenSe(u);
    ASSERT_EQ(SoundWork.packet_count, 1);
    // The upper half of the word holds the bank, which is why effect[1] was given 9 above.
    EXPECT_EQ(SoundWork.packet[0].word[0], (9u << 16) | c.want) << (int)c.kind;
  }
  SoundWork.effect[1].bank = 0;
}

TEST_F(MapObjects, ResidentModelFourServesTheItemBoxAndPartsOnlyPrintTheNotice) {
  const zt::LexLayout l = zt::write_lex(RESIDENT_AT, zt::rigid_model(1));
  uwares_tbl[4] = (LexModel *)(uintptr_t)l.model;
  // Only the pointer is compared below, so nothing has to be written at this address.
  ztxres_tbl[4] = (void *)(uintptr_t)(RESIDENT_AT + 0x4000);
  sMapUnit *u = MAP_createUnit(0, 0x7005);
  sMapUnit *p = MAP_createUnit(1, 0x0123);
  {
    zt::StdoutCapture out;
    MAP_LoadUwamonoResource(u, 0x7005);
    MAP_LoadUwamonoResource(p, 0x0123);
    const std::string s = out.take();
    EXPECT_NE(s.find(" 7005\n"), std::string::npos) << s;
    EXPECT_NE(s.find(" 123\n"), std::string::npos) << s;
  }
  // Id 0x7005 is served from entry 4, one less than its last digit. The part id 0x0123 gets no
  // model of its own, because its shape is in the map.
  EXPECT_EQ(u->model, uwares_tbl[4]);
  EXPECT_EQ(u->textures, ztxres_tbl[4]);
  EXPECT_EQ(p->model, nullptr);
  uwares_tbl[4] = nullptr;
  ztxres_tbl[4] = nullptr;
}

TEST_F(MapObjects, SetMapUwamonoDispatchesAtOnce) {
  sMapUnit *save = placed(0x7006, UWA_SAVE);
  sMapUnit *shop = placed(0x7007, UWA_SHOP, 3);
  sMapUnit *bad = placed(0x7008, UWA_NULL);
  // A leftover record shows that SetMapUwamono empties the table of broken parts.
  GameLoopState.kowareState[0] = 9;
  zt::StdoutCapture out;
  SetMapUwamono();
  // The id is printed in decimal, 28680 being 0x7008, and the serial is the unit's slot, the third
  // one created.
  EXPECT_NE(out.take().find("Illegal UWA_NULL!  id=28680 serial=2"), std::string::npos);
  EXPECT_EQ(save->update, MAP_updateUnitSaveSymbol);
  EXPECT_EQ(save->flags, UNIT_F_OBJECT | UNIT_TAG_SAVE);
  EXPECT_EQ(shop->update, MAP_updateUnitShopSymbol);
  EXPECT_EQ(shop->uwa.kind, 3) << "the shop number";
  EXPECT_EQ(bad->id, -1);
  EXPECT_EQ(GameLoopState.kowareState[0], -1);
  MAP_updateUnit();
  // One update turns the symbol by 0.05 radians, from 0.
  EXPECT_NEAR(save->rotation[1], 0.05f, 1e-6f) << "symbols spin";
}

TEST_F(MapObjects, OutOfRangeKindsPartsAndLinksAreRefused) {
  zt::StdoutCapture out;
  zt::StderrCapture err;
  sMapUnit *far = placed(40, UWA_KOWARE);  // the model has six parts
  sMapUnit *odd = placed(3, UWA_KOWARE, 200);
  odd->uwa.size[0] = 2.0f;
  odd->uwa.size[1] = 1.0f;
  odd->uwa.size[2] = 4.0f;
  // Neither link exists. Both are reported on stderr and the breakable is still installed, while
  // the unit with the bad part id is freed.
  odd->uwa.link_unit = 70;
  odd->uwa.link_enemy = 20;
  MAP_updateUnit();
  const std::string said = out.take(), logged = err.take();
  EXPECT_EQ(far->id, -1);
  EXPECT_NE(said.find(" 40\n"), std::string::npos) << "the bad part line";
  EXPECT_NE(said.find("Illegal Koware Kind = 200"), std::string::npos);
  ASSERT_EQ(odd->update, MAP_updateUnitKoware) << "a kind past the table keeps the block's size";
  // The given size is halved for width and depth: 2.0 becomes 1.0 and 4.0 becomes 2.0.
  EXPECT_FLOAT_EQ(odd->half_size.x, 1.0f);
  EXPECT_FLOAT_EQ(odd->half_size.z, 2.0f);
  EXPECT_EQ(odd->uwa.effect, 601);
  EXPECT_NE(logged.find("links unit 70"), std::string::npos) << logged;
  EXPECT_NE(logged.find("links enemy 20"), std::string::npos) << logged;
  EXPECT_EQ(CreateKowaremono(3, 127), nullptr);
  // The map model has parts 0 to 5, so 6 is the first id past the end.
  EXPECT_EQ(CreateKowaremono(6, 0), nullptr);
  sMapUnit *k = CreateKowaremono(4, 8);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->update, MAP_updateUnitKoware);
}

TEST_F(MapObjects, ACratesSymbolAppearsWhenItBreaks) {
  sMapUnit *crate = placed(3, UWA_KOWARE, 0);
  sMapUnit *symbol = placed(0x7009, UWA_ITEM_SYMBOL);
  // The link has to be in place before SetMapUwamono, which hides the linked unit.
  crate->uwa.link_unit = (s8)symbol->index;
  symbol->uwa.shape = UWA_SHAPE_CIRCLE;
  symbol->half_size.x = 0.5f;
  SetMapUwamono();
  EXPECT_EQ(symbol->update, MAP_updateUnitHide);
  EXPECT_TRUE(symbol->flags & UNIT_F_HIDDEN);
  MAP_updateUnit();
  EXPECT_FALSE(uwa_collidable(*symbol)) << "not to be picked up while the crate stands";
  crate->uwa.signal = 2;  // smashed
  // The first update takes the signal and breaks the crate; after the second the symbol must be
  // out.
  MAP_updateUnit();
  MAP_updateUnit();
  EXPECT_EQ(symbol->update, MAP_updateUnitItemSymbol);
  EXPECT_FALSE(symbol->flags & UNIT_F_HIDDEN);
  EXPECT_TRUE(uwa_collidable(*symbol));
  // The symbol was given no position. It appears where the crate stood: part 3, at 10 * 3.
  EXPECT_FLOAT_EQ(symbol->position.x, 30.0f);
}

TEST_F(MapObjects, ABreakableBehindABreakableAppearsSolidWhenTheFirstBreaks) {
  sMapUnit *front = placed(1, UWA_KOWARE);
  sMapUnit *back = placed(2, UWA_KOWARE);
  front->uwa.link_unit = (s8)back->index;
  for (sMapUnit *u : {front, back}) {
    u->uwa.shape = UWA_SHAPE_BOX;
    u->uwa.size[0] = u->uwa.size[1] = u->uwa.size[2] = 2.0f;
  }
  MAP_updateUnit();
  // A linked breakable is hidden together with its map part, so the player can neither see it nor
  // run into it.
  EXPECT_FALSE(part_shown(2));
  EXPECT_FALSE(uwa_collidable(*back));
  SendBrokenSignal(front);
  MAP_updateUnit();
  MAP_updateUnit();
  EXPECT_EQ(back->update, MAP_updateUnitKoware);
  EXPECT_TRUE(part_shown(2));
  EXPECT_TRUE(uwa_collidable(*back));
  const ZglVector at = {back->position.x, back->position.y, back->position.z, 1};
  // The touch test is asked as well as the flags, so a breakable that shows but can't be hit fails
  // here.
  EXPECT_NE(HitCheckMapUnitPos(&at), -1);
}

TEST_F(MapObjects, ATrapsEnemyAppearsFacingThePlayer) {
  memset(actor, 0, sizeof actor);
  memset(enepc, 0, sizeof enepc);
  sActor &player = actor[0], &enemy = actor[3];
  player.id = 1;
  player.position = {10, 0, 0, 1};
  GameLoopState.player = &player;
  enemy.id = 0x2001;
  enemy.radius = 0.3f;
  sMapUnit *trap = placed(0x7001, UWA_TRAP);
  trap->position = {0, 0, 0, 1};
  trap->uwa.link_enemy = 3;
  SetMapUwamono();
  EXPECT_TRUE(enemy.flags & ACT_F_HIDDEN);
  EXPECT_EQ(enemy.update, MAP_updateUnitEnemy);
  MAP_updateUnitEnemy(&enemy);
  EXPECT_TRUE(enemy.flags & ACT_F_HIDDEN) << "waits while the trap is idle";
  // The state is set by hand in place of a break: the waiting enemy looks only for a trap that is
  // no longer idle.
  trap->state = 1;
  GameLoopState.battleRequest = 1;
  MAP_updateUnitEnemy(&enemy);
  EXPECT_FALSE(enemy.flags & ACT_F_HIDDEN);
  EXPECT_EQ(enemy.update, ACT_updateEnemy);
  // The player is 10 away along x, and a yaw of 0 faces +z, so the turn is a quarter circle.
  EXPECT_NEAR(enemy.rotation[1], 1.5707964f, 1e-5f) << "toward the player at +x";
  // The request set above is dropped when the enemy appears, so the battle doesn't start in that
  // same step.
  EXPECT_EQ(GameLoopState.battleRequest, 0);
  GameLoopState.player = nullptr;
  memset(actor, 0, sizeof actor);
}


// The resident models and item tables read at field start from a disc.
class ResidentFiles : public ::testing::Test {
 protected:
  static constexpr s32 ARENA = 0x1000000, ARENA_BYTES = 0x1000000;
  void SetUp() override { ASSERT_TRUE(zt::console_windows()); }
  void TearDown() override {
    // The entries point into the arena, which the next boot sets up anew, so they must not outlive
    // the test.
    for (int k = 0; k < UWA_RESIDENT_MODELS; k++) uwares_tbl[k] = nullptr, ztxres_tbl[k] = nullptr;
    memset(EvtItemTbl, 0, sizeof EvtItemTbl);
    memset(ItemBoxTbl, 0, sizeof ItemBoxTbl);
  }
  void boot(const std::vector<zt::ArcFile> &files) {
    // The disc has to be in place and the arena ready before InitUwamonoSys, which reads from the
    // one into the other.
    zt_cd::disc(files);
    GameResourceInit(ARENA, ARENA_BYTES);
  }
};

TEST_F(ResidentFiles, AModelPastTheAreaIsLeftOutAndTheTablesTakeWhatWasRead) {
  const std::string small = zt::pattern(1000, 1), tex = zt::pattern(300, 2), huge = zt::pattern(330000, 3);
  const std::string box = zt::pattern(5000, 4), names = std::string(200, 'n');
  boot({{"obj/muobj/MU_001.lex", small},
        {"obj/muobj/MU_001.ztx", tex},
        {"obj/muobj/Tre_001.lex", huge},
        {"obj/muobj/Save_P.lex", small},
        {"quellit/itembox.dat", box},
        {"quellit/evtitem.dat", names}});
  // The old bytes in record 5 show that the table is cleared first: the names file ends in record
  // 1 and wouldn't overwrite them.
  memset(EvtItemTbl[5], 'x', sizeof EvtItemTbl[5]);
  zt::StdoutCapture out;
  InitUwamonoSys();
  const std::string said = out.take();
  ASSERT_NE(uwares_tbl[0], nullptr);
  EXPECT_EQ(memcmp(uwares_tbl[0], small.data(), small.size()), 0);
  ASSERT_NE(ztxres_tbl[0], nullptr);
  EXPECT_EQ((u8 *)ztxres_tbl[0], (u8 *)uwares_tbl[0] + 1008) << "16-byte aligned after the model";
  EXPECT_EQ(uwares_tbl[4], nullptr) << "the model past the area is left out";
  ASSERT_NE(uwares_tbl[5], nullptr) << "later models still fit";
  EXPECT_EQ(ztxres_tbl[5], nullptr) << "no textures on the disc";
  EXPECT_NE(said.find(" 325K byte\xa2\xa3"), std::string::npos) << "the overflow line, what was needed: " << said;
  EXPECT_EQ(said.find("use uwamono"), std::string::npos);
  // The file has 5,000 bytes and the table less, so the read has to stop at the table's end.
  EXPECT_EQ(memcmp(ItemBoxTbl, box.data(), sizeof ItemBoxTbl), 0) << "the first 4,808 bytes";
  EXPECT_EQ(memcmp(EvtItemTbl[0], names.data(), 127), 0);
  EXPECT_EQ(EvtItemTbl[0][127], 0) << "every name ends inside its record";
  // Records are 128 bytes, so a file of 200 fills record 0 and leaves 72 for record 1, at 0 to 71.
  // The last byte of record 0 gives way to the closing zero.
  EXPECT_EQ(EvtItemTbl[1][71], 'n');
  EXPECT_EQ(EvtItemTbl[1][72], 0) << "the rest zero";
  EXPECT_EQ(EvtItemTbl[5][0], 0);
  EXPECT_EQ(GameLoopState.shootRange, 3.0f);
}

TEST_F(ResidentFiles, AllModelsInTheirAreaPrintTheUseLine) {
  boot({{"obj/muobj/MU_014.lex", zt::pattern(3000, 1)}});
  zt::StdoutCapture out;
  InitUwamonoSys();
  // The 3,000 bytes print as 2K because the size is cut down to whole kilobytes.
  EXPECT_NE(out.take().find("use uwamono dat=2K byte obj count=14\n"), std::string::npos);
  // MU_014 goes to entry 13, one less than its number, though none of the models before it are on
  // the disc.
  EXPECT_NE(uwares_tbl[13], nullptr);
  EXPECT_EQ(ItemBoxTbl[0], 0) << "no item box file: an empty table";
}

}  // namespace
