// Battle file loading on the engine's CD queue over a synthetic disc: the
// read counter with completed, failed and missing reads (and the test
// variable's read), files larger than their areas refused unread, the unit
// file slots (a kind seen again reads nothing, a changed kind only what it
// forgot, slot 1's weapon equal to slot 0's read once), the models set up
// from their packs, offsets outside a file, the leader and enemy models
// borrowed from the field, weapon specials, motion names, the think and map
// files, the HUD tables and the virtual pad.
#include "game1/battle/battle_load.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/battle/battle_ctrl.h"
#include "game1/battle/test_unit.h"
#include "game1/engine/cd.h"
#include "game1/engine/cd_fixture.h"
#include "game1/engine/pad.h"
#include "game1/stage/resource.h"
#include "game1/world/battle_data.h"
#include "game1/world/battle_names.h"
#include "game1/world/party.h"
#include "support/anim_data.h"
#include "support/battle_data.h"
#include "support/capture.h"
#include "support/lex_model.h"
#include "tests/game1/actors/joint_rig.h"

namespace {

// Runs battle loading on the engine's CD queue over a small disc image built for these tests, and
// checks what is read, where it lands and what is printed. A unit loads in two halves:
// dataUnitFileLoad queues the reads and notes them in unitFileInfo, and once the read counter is
// back at 0 dataUnitFileLoad2 splits the packs and fills the unit's actors. The fixture's load()
// keeps that order. Party units take file slots from 0 and enemies from 3. Many expected addresses
// are plain console addresses, so a change to the memory layout must be made here as well.
constexpr s32 ENEMY = 40, ENEMY_CID = 0x4001;
// The files the field's model names give: the enemy's, and a weapon's of a
// group whose names are not known (its kind's dummy).
constexpr const char *ENEMY_MDL = "zovu_001", *WPN_MDL = "dummy";
// The two weapons share a model id and a pack file, so they differ for the loader by number alone.
// WPN_OWN also brings the motion pack WPN_OWN_MOT.
constexpr s32 WPN = 19, WPN_MOT = 20, WPN_OWN = 24, WPN_OWN_MOT = 22;
constexpr u32 FAR_SECTOR = 0x100000;  // past the image's end: the read fails

// The test's names and model ids.
const char *test_name(BatNameTable t, s32 id) {
  // The key is the table and the id. For character packs the upper half of the id selects a
  // variant: 1 alone gives pc1, 1 with BAT_PC_COSTUME gives pc1c. An id that is not listed has no
  // name, which is how the tests get a file without a name.
  static const std::map<std::pair<int, s32>, const char *> names = {
      {{BAT_NAMES_MOTION, 1}, "m001"},
      {{BAT_NAMES_MOTION, 2}, "m002"},
      {{BAT_NAMES_MOTION, 3}, "m001"},
      {{BAT_NAMES_MOTION, ENEMY}, "m040"},
      {{BAT_NAMES_MOTION, WPN_OWN_MOT}, "m022"},
      {{BAT_NAMES_MOTION, 30}, "badmot"},
      {{BAT_NAMES_MOTION, 31}, "bigmot"},
      {{BAT_NAMES_MOTION, 260}, "gun"},
      {{BAT_NAMES_PC_PACK, 1}, "pc1"},
      {{BAT_NAMES_PC_PACK, 2 | BAT_PC_EARLY << 16}, "badpack"},  // before scenario 10
      {{BAT_NAMES_PC_PACK, 3}, "far"},
      {{BAT_NAMES_PC_PACK, 1 | BAT_PC_COSTUME << 16}, "pc1c"},
      {{BAT_NAMES_WPN_PACK, WPN}, "wpn19"},
      {{BAT_NAMES_WPN_PACK, WPN_OWN}, "wpn19"},
      {{BAT_NAMES_WPN_PACK, 11}, "wpn11"},
  };
  auto it = names.find({t, id});
  return it == names.end() ? nullptr : it->second;
}
// A -1 leaves the id to the loader's own rules: kind 1 still comes out as model 3 and weapon 11 as
// 0x3801.
s32 test_model(bool weapon, s32 id) {
  if (!weapon) return id == ENEMY ? ENEMY_CID : -1;
  if (id == WPN || id == WPN_OWN) return 0x3105;
  if (id == 22) return 0x3106;  // a weapon with its model files (WPN_MDL), no pack
  return -1;
}
const BatTestTables kTables = {test_name, test_model};

std::string lex(const char *name) {
  zt::LexModelDesc d = zt::rigid_model(1);
  d.name = name;
  return zt::lex_file(d);
}
std::string joints() {
  const std::vector<u8> j = zt::joint_data(jt::skeleton());
  return std::string(j.begin(), j.end());
}
// Header word 2 of the result holds the offset of the animation data and word 3 that of the event
// block; tests add them to the load address to find where the pointers must lead.
std::string motion(int events_motion = 1) {
  zt::AnimPack p;
  p.entries = {jt::motion_bytes(jt::Motion())};
  p.attrs = {0};
  const std::vector<u8> a = zt::anim_pack(p);
  return zt::battle_motion(std::string(a.begin(), a.end()),
                           zt::motion_event_block({{events_motion, {{2, {4, 9}}, {3, {12}}}}}));
}

// A weapon leads to a technique and the technique to a motion: weapon 19 to technique 3 to motion
// 20, which has no name, and weapon 24 to technique 4 to motion 22, which is m022.
zt::BatDat batdat() {
  zt::BatDat d;
  d.weapon(WPN, 3);
  d.technique(3, 1, WPN_MOT);
  d.weapon(WPN_OWN, 4, true);  // brings its own motion pack
  d.technique(4, 4, WPN_OWN_MOT);
  d.weapon(22, 3);
  d.technique(48, 2, 0);  // a weapon special (weapon 11)
  d.technique(60, 6, 0);  // a back-pack technique
  return d;
}

// The order of the parts is the order of the header words: 2 body model, 3 texture, 4 body joints,
// 5 face model, 6 face joints. The pack is built once, so the reference stays valid for the whole
// run.
const std::string &pc_pack() {
  static const std::string s = zt::battle_pack({lex("pc1_body"), zt::ztx_file({zt::ZtxImageDesc{}}), joints(),
                                                lex("pc1_face"), joints()});
  return s;
}
// Uses the same five-part form as a character pack, with the two face parts empty.
const std::string &wpn_pack() {
  static const std::string s = zt::battle_pack({lex("wpn19"), zt::ztx_file({zt::ZtxImageDesc{}}), joints(), "", ""});
  return s;
}

// A pack whose joints offset lies past the sectors read.
constexpr u32 PAST = 0x100000;
std::string bad_pack() {
  std::string p = pc_pack();
  // Byte 16 is header word 4, the joints' offset. The rest of the pack stays good, so a refusal
  // can come from this value alone.
  memcpy(&p[16], &PAST, 4);
  return p;
}
// A motion whose event block offset lies past the sectors read.
std::string bad_motion() {
  std::string m = motion();
  // Byte 12 is header word 3, the event block's offset; the animation data before it is left
  // whole.
  memcpy(&m[12], &PAST, 4);
  return m;
}

const std::string &disc_image() {
  static const std::string path = [] {
    zt::GameDisc d;
    // This directory entry names a sector past the end of the image. The file is therefore found
    // and queued, and fails only when it is read, unlike a file that no directory lists.
    std::string far = zt::archive_directory({{"keldrosa/pc/far.bin", FAR_SECTOR, 4096}});
    far += std::string(2048, '\0');
    d.extra = {{"ZORVANEL.10", far, ""}};
    // Some sizes are chosen to sit at a limit: bigmot.bin is one byte more than a motion area of
    // 0x40000, think001.bin one byte more than the think buffer, and map004.bin holds just three
    // words.
    std::vector<zt::ArcFile> f = {
        {"keldrosa/batdat.bin", batdat().bytes()},
        {"keldrosa/pc/pc1.bin", pc_pack()},
        {"keldrosa/pc/pc1c.bin", pc_pack()},
        {"keldrosa/pc/badpack.bin", bad_pack()},
        {"keldrosa/wpn/wpn19.bin", wpn_pack()},
        {"keldrosa/wpn/wpn11.bin", wpn_pack()},
        {"keldrosa/mot/m001.bin", motion()},
        zt::arc_packed_file("keldrosa/mot/m002.bin", motion(2)),
        {"keldrosa/mot/m040.bin", motion()},
        {"keldrosa/mot/m022.bin", motion()},
        {"keldrosa/mot/badmot.bin", bad_motion()},
        {"keldrosa/mot/bigmot.bin", std::string(0x40001, 'b')},
        {"keldrosa/mot/v1_gunl.bin", motion()},
        {"enemy/zovu/zovu_001.lex", lex(ENEMY_MDL)},
        {"enemy/zovu/zovu_001.ztx", zt::ztx_file({zt::ZtxImageDesc{}})},
        {"enemy/zovu/zovu_001.jnt", joints()},
        {"weapon/dummy.lex", lex(WPN_MDL)},
        {"weapon/dummy.ztx", zt::ztx_file({zt::ZtxImageDesc{}})},
        {"weapon/dummy.jnt", joints()},
        {"keldrosa/map/map002.bin", zt::battle_map(std::string(64, '\x33'))},
        {"keldrosa/map/map004.bin", std::string(12, '\x01')},
        {"keldrosa/think/think000.bin", zt::think_file({{{ENEMY, 1}}})},
        {"keldrosa/think/think001.bin", std::string(THINK_BUF_BYTES + 1, 't')},
    };
    // Takes the stat textures and map 1 from the shared set and leaves the rest of it out, so the
    // other paths are those listed above.
    for (zt::ArcFile &k : zt::keldrosa_files())
      if (k.path.find("stat/") != std::string::npos || k.path.find("map001") != std::string::npos) f.push_back(k);
    d.archives = {{"ZORVANEL.00", f}};
    return zt::game_disc_image(d);
  }();
  return path;
}

// A unit outside the pool, with its body actor.
struct TestUnit : zt_battle::TestUnit {
  // The loader fills in a body actor that is already there, so one is created with the unit's
  // model id before a test loads anything.
  void make(s16 kind, bool enemy = false) {
    zt_battle::TestUnit::make(kind, enemy ? (u32)UNIT_F_ENEMY : 0u);
    unit_actor_set(&work, UNIT_ACT_BODY, ACT_create(-1, unitCidGet(&work) & 0xFFFF));
  }
  sActor *body() const { return unit_body(&work); }
};

// Console addresses are used as host pointers unchanged. These casts hold only for memory in the
// low 4 GB: addr() drops the upper half of a higher pointer.
u8 *at(u32 a) { return (u8 *)(uintptr_t)a; }
u32 addr(const void *p) { return (u32)(uintptr_t)p; }

class BattleLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears the variable together with the loader's remembered copy of it, so that an earlier
    // test cannot leave its extra read switched on.
    unsetenv("ZORV_PC_TEST_NB_MISSING");
    battle_load_forget_env_for_tests();
    zt_cd::boot_cd(disc_image());
    bat_tables_for_tests(&kTables);
    const std::string b = batdat().bytes();
    bat_data_set_for_tests(b.data(), (u32)b.size());
    ACT_init();
    dataCdSyncClear();
    dataBattleInit();
    // With no leader id kept and the party data zeroed, a character's model is read from the disc
    // and not borrowed from the field, unless a test asks for that.
    dataLeaderCidReset();
    memset(PartyDataGet(), 0, sizeof(sPartyData));
  }
  void TearDown() override {
    // Lets queued reads land first, while the names and the battle data they were queued with are
    // still in place.
    drain();
    bat_tables_for_tests(nullptr);
    bat_data_set_for_tests(nullptr, 0);
    unsetenv("ZORV_PC_TEST_NB_MISSING");
    battle_load_forget_env_for_tests();
  }
  // Turns of the CD step until the counter falls to 0; false when it never does.
  static bool drain() {
    // The limit turns a counter that never falls into a failed test instead of an endless loop.
    for (int i = 0; i < 400; ++i) {
      // A counter of 0 is not enough: the CD work must be idle as well before a test looks at
      // memory or queues more.
      if (dataCdSync() == 0 && LW.state == ZGL_CD_IDLE) return true;
      zgl_cd_turn();
    }
    return false;
  }
  // Loads a unit and lets its reads land; the standard output of both.
  std::string load(TestUnit &u, bool set_up = true) {
    zt::StdoutCapture out;
    // EXPECT is used because ASSERT may only stand in a function that returns void, and this one
    // returns the text.
    EXPECT_EQ(dataUnitFileLoad(&u.work, u.para.id), 1);
    EXPECT_TRUE(drain());
    if (set_up) dataUnitFileLoad2(&u.work);
    return out.take();
  }
};

TEST_F(BattleLoad, QueuedReadsCountUpAndDownAndTheLastSaysSo) {
  zt::StdoutCapture out;
  // Being queued is what the 1 reports, not that the data has arrived; the bytes are there only
  // after the drain.
  EXPECT_EQ(dataFileLoadNB("data\\keldrosa\\mot\\m001.bin", at(0x1800000), 0x40000), 1);
  EXPECT_EQ(dataFileLoadNB("data\\keldrosa\\mot\\m040.bin", at(0x1840000), 0x40000), 1);
  EXPECT_EQ(dataCdSync(), 2);
  EXPECT_EQ(dataFileLoadNB("data\\keldrosa\\mot\\none.bin", at(0x1880000), 0x40000), 0) << "missing: refused";
  EXPECT_EQ(dataCdSync(), 2) << "a refused read does not count";
  ASSERT_TRUE(drain());
  const std::string text = out.take();
  EXPECT_NE(text.find("** NBread: (1) data\\keldrosa\\mot\\m001.bin = 1800000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("** NBread: (2) data\\keldrosa\\mot\\m040.bin = 1840000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("** NBread: err data\\keldrosa\\mot\\none.bin\n"), std::string::npos) << text;
  // The end line comes when the counter reaches 0, so two reads queued together give one such line
  // and not two.
  EXPECT_EQ(zt::occurrences(text, "** NBread: end 0 *\n"), 1u) << text;
  EXPECT_EQ(motion(), std::string((const char *)at(0x1840000), motion().size()));
  // Sets a count with no read behind it, so the 0 that follows can only come from the clear call.
  battle_load_pending_for_tests(3);
  dataCdSyncClear();
  EXPECT_EQ(dataCdSync(), 0);
}

TEST_F(BattleLoad, AReadThatFailsAfterItWasQueuedStillCountsDownAndMarksItsPart) {
  TestUnit u;
  u.make(3);  // its pack lies past the image's end
  zt::StdoutCapture out;
  zt::StderrCapture err;
  // Answers 1, because both files are found and queued; the failure comes later. A failed read
  // must count down too, or whoever waits for 0 would wait for ever.
  ASSERT_EQ(dataUnitFileLoad(&u.work, 3), 1);
  EXPECT_EQ(dataCdSync(), 2) << "the pack and the motion";
  ASSERT_TRUE(drain()) << "the counter reaches 0";
  dataUnitFileLoad2(&u.work);
  const std::string text = out.take();
  err.take();
  EXPECT_NE(text.find("** NBread: err -1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("** NBread: end 0 *\n"), std::string::npos) << text;
  const sUnitFileInfo &f = unitFileInfo[0];
  // The id is put back to 0, so that the next load of this kind does not take the slot for a
  // finished one.
  EXPECT_EQ(f.mdlId, 0) << "forgotten: read again next time";
  EXPECT_EQ(u.body()->model, nullptr) << "a unit without its body keeps no models";
  EXPECT_EQ(unit_face(&u.work)->model, nullptr);
}

TEST_F(BattleLoad, WithTheTestVariableAMissingFileIsReadOnceAndReportsItsError) {
  setenv("ZORV_PC_TEST_NB_MISSING", "1", 1);
  // Must come after setenv: the loader remembers its reading of the variable, so the change would
  // go unseen without this.
  battle_load_forget_env_for_tests();
  zt::StdoutCapture out;
  dataXtxLoad();
  EXPECT_EQ(dataCdSync(), 4) << "three textures and the missing file";
  ASSERT_TRUE(drain());
  dataFileLoadNB("data\\keldrosa\\mot\\m001.bin", at(0x1800000), 0x40000);
  ASSERT_TRUE(drain());
  const std::string text = out.take();
  // The count of 2 places the missing file directly behind the first texture. It is queued and
  // counted like the others and reports -2, where a read past the image's end reports -1.
  EXPECT_NE(text.find("** NBread: (2) data\\keldrosa\\snd\\sed\\pctest00.bin = 1B13000\n"), std::string::npos)
      << text;
  EXPECT_EQ(zt::occurrences(text, "pctest00.bin"), 1u) << "only the first queued read brings it\n" << text;
  EXPECT_EQ(zt::occurrences(text, "** NBread: err -2\n"), 1u) << text;
  // One end line belongs to the textures with the missing file, the other to m001, which was
  // queued after the counter had already reached 0.
  EXPECT_EQ(zt::occurrences(text, "** NBread: end 0 *\n"), 2u) << text;
}

TEST_F(BattleLoad, FilesLargerThanTheirAreasAreRefusedUnread) {
  // Fills the buffer with a known byte, so that even a partial read of the oversized file would
  // show.
  memset(dataThinkAdrGet(), 0x77, THINK_BUF_BYTES);
  TestUnit u;
  u.make(1);
  // Slot 0's motion area runs from 0x179E000 for 0x40000 bytes and so ends at 0x17DE000. The marks
  // sit in its last 16 bytes.
  memset(at(0x17DE000 - 16), 0x55, 16);  // the end of slot 0's motion area
  zt::StdoutCapture out;
  zt::StderrCapture err;
  EXPECT_EQ(dataThinkLoad(1), 0);
  EXPECT_EQ(dataUnitFileLoadMot(&u.work, 31, 1, &unitFileInfo[0]), 0);
  // The same file against a smaller area given by the caller: the limit is the size passed in,
  // here 0x10000, not a fixed one.
  EXPECT_EQ(dataFileLoadNB("data\\keldrosa\\mot\\bigmot.bin", at(0x18F4000), 0x10000), 0);
  EXPECT_EQ(dataCdSync(), 0);
  ASSERT_TRUE(drain());
  const std::string text = out.take(), log = err.take();
  EXPECT_NE(text.find("** read: err data\\keldrosa\\think\\think001.bin\n"), std::string::npos) << text;
  EXPECT_EQ(zt::occurrences(text, "** NBread: err data\\keldrosa\\mot\\bigmot.bin\n"), 2u) << text;
  EXPECT_NE(log.find("think001.bin is 16385 bytes, more than its area of 16384 bytes"), std::string::npos) << log;
  EXPECT_NE(log.find("bigmot.bin is 262145 bytes, more than its area of"), std::string::npos) << log;
  EXPECT_EQ(dataThinkAdrGet()[0], 0x77) << "the think buffer as it was";
  EXPECT_EQ(at(0x17DE000 - 16)[0], 0x55) << "nothing read into the motion area";
  // The refusal is noted in the motion entry the file was meant for, entry 1, although nothing was
  // queued.
  EXPECT_EQ(unitFileInfo[0].motMissing[1], 1);
}

TEST_F(BattleLoad, APartyCharacterLoadsItsPackWeaponAndMotionsAndIsSetUpFromThem) {
  TestUnit u;
  u.make(1);
  u.para.weapon[0] = WPN;
  // A different number from slot 0's weapon, though the file is the same, so the loader must read
  // the pack a second time.
  u.para.weapon[1] = WPN_OWN;
  u.para.hand[1] = 40;
  const std::string text = load(u);
  const sUnitFileInfo &f = unitFileInfo[0];
  EXPECT_EQ(f.unitId, 1);
  EXPECT_EQ(f.mdlId, 3);
  EXPECT_EQ(addr(f.mdl), 0x1000000u);
  EXPECT_EQ(f.tex, nullptr) << "a character pack";
  EXPECT_NE(text.find("** NBread: (1) data\\keldrosa\\pc\\pc1.bin = 1000000\n"), std::string::npos) << text;
  // Both weapons below the top of the slot's area, slot 0's first.
  const u32 wsize = zt_cd::round2048((u32)wpn_pack().size());
  EXPECT_EQ(addr(f.wpn[0].mdl), 0x1180000u - wsize);
  EXPECT_EQ(addr(f.wpn[1].mdl), 0x1180000u - 2 * wsize);
  EXPECT_EQ(zt::occurrences(text, "wpn19.bin"), 2u) << "the two weapons differ, so both are read\n" << text;
  // Motion entry 0 at the area's start, the weapon's own pack down from its top.
  EXPECT_EQ(f.mot[0].no, 1);
  EXPECT_EQ(addr(f.mot[0].adr), 0x179E000u);
  // A weapon's own motion goes into the entry one above its weapon slot: slot 1 uses entry 2, and
  // entry 0 belongs to the body.
  EXPECT_EQ(f.mot[2].no, WPN_OWN_MOT);
  EXPECT_EQ(addr(f.mot[2].adr), 0x17DE000u - zt_cd::round2048((u32)motion().size()));
  EXPECT_NE(text.find("** MOT read Size = "), std::string::npos);
  EXPECT_NE(text.find("** dataUnitFileLoad2Sub: Mdl Pack\n"), std::string::npos) << text;
  EXPECT_EQ(zt::occurrences(text, "** dataUnitFileLoad2Sub: Wpn Pack\n"), 2u) << text;

  // The pack split by its header words.
  const std::string &pack = pc_pack();
  sActor *body = u.body();
  // The header words are offsets from the start of the pack, so a pointer is the load address plus
  // its word.
  EXPECT_EQ(addr(body->model), 0x1000000u + zt::header_word(pack, 2));
  EXPECT_EQ(body->texture, 0x1000000u + zt::header_word(pack, 3));
  EXPECT_EQ(addr(body->joints), 0x1000000u + zt::header_word(pack, 4));
  sActor *face = unit_face(&u.work);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->id, 3) << "the face model id";
  EXPECT_EQ(face->kind, 1) << "a face actor";
  EXPECT_EQ(addr(face->model), 0x1000000u + zt::header_word(pack, 5));
  EXPECT_EQ(addr(face->joints), 0x1000000u + zt::header_word(pack, 6));
  // The pack holds one texture, which the face shares with the body.
  EXPECT_EQ(face->texture, body->texture);
  EXPECT_EQ(face->flags & ACT_F_HIDDEN, 0u) << "the face is shown";
  EXPECT_EQ(face->packs[0], body->packs[0]) << "and plays the body's pack 0";

  // Motion entry 0 made current: the animation data and the event block.
  const std::string m = motion();
  // Offsets in the motion file count from where that file was loaded, 0x179E000, not from the
  // character pack.
  EXPECT_EQ(addr(body->packs[0]), 0x179E000u + zt::header_word(m, 2));
  EXPECT_EQ(addr(bat_actor_mot(body)->event[0]), 0x179E000u + zt::header_word(m, 3));
  EXPECT_EQ(addr(body->packs[2]), addr(f.mot[2].adr) + zt::header_word(m, 2));

  // Weapons: split, shown, sharing the body's pack 0.
  for (int s = 0; s < 2; ++s) {
    sActor *w = unit_weapon(&u.work, s);
    ASSERT_NE(w, nullptr) << s;
    EXPECT_EQ(w->id, 0x3105);
    EXPECT_EQ(addr(w->model), addr(f.wpn[s].mdl) + zt::header_word(wpn_pack(), 2)) << s;
    EXPECT_EQ(w->flags & ACT_F_HIDDEN, 0u) << s;
    EXPECT_NE(w->draw_flags & ACT_D_NO_CLIP, 0u) << "drawn with model clipping";
    EXPECT_EQ(w->packs[0], body->packs[0]) << s;
  }
  EXPECT_EQ(unit_weapon(&u.work, 2), nullptr);
  // BTST at once for the party.
  EXPECT_EQ(u.work.cmdNum, 1);
  EXPECT_EQ(u.work.cmd[0][0], 37);
  EXPECT_EQ(u.work.cmd[0][1], 0);
}

TEST_F(BattleLoad, TwoEnemiesOfOneKindShareOneSlotAndOneRead) {
  TestUnit a, b;
  a.make(ENEMY, true);
  b.make(ENEMY, true);
  const std::string first = load(a), second = load(b);
  const sUnitFileInfo &f = unitFileInfo[3];
  EXPECT_EQ(f.unitId, ENEMY);
  EXPECT_EQ(addr(f.mdl), 0x1480000u);
  // The files of one model follow each other, and a file starts on the next multiple of 2048 after
  // the one before it.
  EXPECT_EQ(f.tex, f.mdl + zt_cd::round2048((u32)lex(ENEMY_MDL).size()));
  // File slots go by kind and not by unit, so the second enemy finds slot 3 and must leave slot 4
  // free.
  EXPECT_EQ(unitFileInfo[4].unitId, 0) << "the second takes no slot";
  // The printed prefix "** NBread: (" belongs to reads that were queued, so counting it counts
  // them and leaves out the error and end lines.
  EXPECT_EQ(zt::occurrences(first, "** NBread: ("), 4u) << "model, texture, joints, motion\n" << first;
  EXPECT_EQ(zt::occurrences(second, "** NBread: ("), 0u) << second;
  EXPECT_NE(second.find("** dataUnitFileLoadMdl: hit 40 / 4001\n"), std::string::npos) << second;
  EXPECT_NE(second.find("** dataUnitFileLoadMot: hit 40 / "), std::string::npos) << second;
  EXPECT_EQ(a.body()->model, b.body()->model);
  EXPECT_EQ(addr(a.body()->model), 0x1480000u);
  EXPECT_EQ(b.body()->packs[0], a.body()->packs[0]);
  EXPECT_EQ(unit_face(&a.work), nullptr) << "enemies have no face";
  // The wait before an enemy's BTST is not one fixed number, so the test checks its range, 0 to
  // 10, and not a value.
  for (TestUnit *u : {&a, &b}) {
    EXPECT_EQ(u->work.cmd[0][0], 37);
    EXPECT_GE(u->work.cmd[0][1], 0);
    EXPECT_LE(u->work.cmd[0][1], 10) << "an enemy starts within 10 frames";
  }
}

TEST_F(BattleLoad, AKindChangingBackReadsOnlyWhatItsSlotForgot) {
  TestUnit u;
  u.make(1);
  u.para.weapon[0] = WPN_OWN;
  load(u);
  // Makes the slot forget the body, the weapon and the weapon's motion but keep motion entry 0.
  // That gives the three reads expected below and one hit.
  dataFileInfoInitChg(&u.work, 1);
  // A new unit with actors of its own: whatever is not read again must come from the file slot and
  // not from the first unit.
  TestUnit again;
  again.make(1);
  again.para.weapon[0] = WPN_OWN;
  const std::string text = load(again);
  EXPECT_NE(text.find("pc1.bin"), std::string::npos) << "the body was forgotten\n" << text;
  EXPECT_NE(text.find("wpn19.bin"), std::string::npos) << "the weapon was forgotten\n" << text;
  EXPECT_NE(text.find("m022.bin"), std::string::npos) << "motion entry 1 was forgotten\n" << text;
  EXPECT_EQ(text.find("m001.bin"), std::string::npos) << "motion entry 0 was not\n" << text;
  EXPECT_NE(text.find("** dataUnitFileLoadMot: hit 1 / 179E000\n"), std::string::npos) << text;
  EXPECT_EQ(zt::occurrences(text, "** NBread: ("), 3u) << text;
}

TEST_F(BattleLoad, TheSameWeaponInSlotsZeroAndOneIsReadOnceForBoth) {
  TestUnit u;
  u.make(1);
  u.para.weapon[0] = u.para.weapon[1] = WPN;
  const std::string text = load(u);
  EXPECT_EQ(zt::occurrences(text, "wpn19.bin"), 1u) << text;
  const sUnitFileInfo &f = unitFileInfo[0];
  EXPECT_EQ(f.wpn[1].mdl, f.wpn[0].mdl);
  // Answers 1 for slot 1, whose weapon equals slot 0's, and 0 for slot 0 itself, which is the one
  // that has to be read.
  EXPECT_EQ(dataWpnLRChk(nullptr, WPN, 1, &f), 1);
  EXPECT_EQ(dataWpnLRChk(nullptr, WPN, 0, &f), 0);
  sActor *w0 = unit_weapon(&u.work, 0), *w1 = unit_weapon(&u.work, 1);
  ASSERT_NE(w0, nullptr);
  ASSERT_NE(w1, nullptr);
  // The file is shared but the actors are not: both hands need their own actor on the one model.
  EXPECT_NE(w0, w1);
  EXPECT_EQ(w0->model, w1->model);
  EXPECT_EQ(w0->joints, w1->joints);
  EXPECT_EQ(dataDefWpnGet(&u.work), 0);
}

TEST_F(BattleLoad, AWeaponWithoutAPackReadsItsModelFilesAndANoModelWeaponNothing) {
  TestUnit u;
  u.make(1);
  // Weapon 22 has a model id but no pack name, so the loader falls back to the separate model,
  // texture and joint files.
  u.para.weapon[0] = 22;
  u.para.weapon[2] = 5;  // 0x3000: no model of its own
  const std::string text = load(u);
  const sUnitFileInfo &f = unitFileInfo[0];
  for (const char *ext : {".lex", ".ztx", ".jnt"})
    EXPECT_NE(text.find(std::string("data\\weapon\\dummy") + ext), std::string::npos) << ext << text;
  // The three files lie in the order model, texture, joints, and the group is placed so that the
  // rounded end of the joints meets the top of the area.
  EXPECT_EQ(f.wpn[0].tex, f.wpn[0].mdl + zt_cd::round2048((u32)lex(WPN_MDL).size()));
  EXPECT_EQ(addr(f.wpn[0].jnt) + zt_cd::round2048((u32)joints().size()), 0x1180000u) << "ending at the area's top";
  EXPECT_EQ(addr(unit_weapon(&u.work, 0)->model), addr(f.wpn[0].mdl)) << "no pack to split";
  EXPECT_EQ(unit_weapon(&u.work, 2), nullptr);
}

TEST_F(BattleLoad, OffsetsOutsideTheirFileGiveNoModelNoMotionNoCamera) {
  TestUnit u;
  // With the party data zeroed the scenario is below 10, so kind 2 takes its early pack, which is
  // the damaged one.
  u.make(2);  // its pack's joint offset lies past its end
  zt::StderrCapture err;
  load(u);
  // One bad offset drops the whole body: the model's own offset is good, yet it is not used
  // either.
  EXPECT_EQ(u.body()->model, nullptr);
  EXPECT_EQ(u.body()->joints, nullptr);
  EXPECT_EQ(unitFileInfo[0].mdlId, 0) << "read again next time";

  TestUnit m;
  m.make(1);
  // Lets the reads land without the second half, since this part is about the special motion
  // alone.
  load(m, false);
  zt::StdoutCapture out;
  // The file fits its area, so it is queued without complaint. Its bad offset comes to light only
  // when the second call sets the motion up.
  ASSERT_EQ(dataUnitFileLoadMotSp(&m.work, 30, 3), 1);
  ASSERT_TRUE(drain());
  dataUnitFileLoadMotSp2(&m.work, 0, 3, 0, 0);
  out.take();
  EXPECT_EQ(m.body()->packs[3], nullptr) << "the motion is skipped";
  EXPECT_EQ(bat_actor_mot(m.body())->event[3], nullptr);

  zt::StdoutCapture out2;
  // The camera's offset is header word 4, at bytes 16 to 19, which a file of twelve bytes does not
  // reach.
  dataMapLoad(4);  // twelve bytes: no word 4
  ASSERT_TRUE(drain());
  EXPECT_EQ(dataMapCameraAdrGet(), nullptr);
  dataMapLoad(2);
  ASSERT_TRUE(drain());
  out2.take();
  ASSERT_NE(dataMapCameraAdrGet(), nullptr);
  // In this map the camera data starts 32 bytes into the file, and the fill byte 0x33 shows that
  // the pointer leads to the data and not to the header.
  EXPECT_EQ(dataMapCameraAdrGet(), dataMapLoadAdrGet() + 32);
  EXPECT_EQ(dataMapCameraAdrGet()[0], 0x33);
  const std::string log = err.take();
  EXPECT_NE(log.find("unit 2 has no body model"), std::string::npos) << log;
  EXPECT_NE(log.find("its offsets lie outside"), std::string::npos) << log;
}

TEST_F(BattleLoad, TheMapIsQueuedIntoItsAreaAndOnlyNumbersZeroTo99) {
  struct Case {
    s32 map;
    bool read;
  };
  // Two kinds of refusal: 99 is a valid number whose file is not on the disc, so the read itself
  // is refused, while 100, 1000 and -1 are turned down by dataMapLoad before a name is looked up.
  const Case cases[] = {{1, true}, {99, false}, {100, false}, {-1, false}, {1000, false}};
  for (const Case &c : cases) {
    zt::StdoutCapture out;
    dataMapLoad(c.map);
    const s32 queued = dataCdSync();
    ASSERT_TRUE(drain());
    const std::string text = out.take();
    EXPECT_EQ(queued, c.read ? 1 : 0) << c.map << text;
    if (c.map < 0 || c.map >= 100) {
      EXPECT_NE(text.find("** dataMapLoad: err -> " + std::to_string(c.map) + "\n"), std::string::npos) << text;
    } else if (!c.read) {
      EXPECT_NE(text.find("** NBread: err data\\keldrosa\\map\\map099.bin\n"), std::string::npos) << text;
    }
  }
  EXPECT_EQ(dataMapLoadAdrGet(), at(0x1B9E000));
  EXPECT_EQ(dataMapCameraAdrGet(), nullptr) << "the last read was refused";
  dataMapLoad(1);  // an ARX-packed map
  ASSERT_TRUE(drain());
  ASSERT_NE(dataMapCameraAdrGet(), nullptr);
  // The bytes are compared in their unpacked form, so the map must have been unpacked before the
  // camera pointer was taken.
  EXPECT_EQ(memcmp(dataMapCameraAdrGet(), zt::keldrosa_camera().data(), zt::KELDROSA_CAMERA_BYTES), 0);
}

TEST_F(BattleLoad, TheFieldsLeaderModelIsBorrowedInPlace) {
  PartyDataGet()->leader_id = 3;  // kind 1's model
  // An empty record has no accessory, so kind 1 counts as wearing its ordinary model, the one the
  // leader has in the field.
  memset(orgData, 0, sizeof orgData);
  // Kind 1 stands second, so its file slot is 1 while its model already lies in slot 0's area.
  // Swapping the two areas lets the model stay where it is.
  const sUnitEntry party[3] = {{2, 1}, {1, 2}, {0, 0}};
  dataLeaderChk(party);
  EXPECT_EQ(dataLeaderCidGet(), 3);
  EXPECT_EQ(addr(unitFileInfo[1].mdl), 0x1000000u) << "kind 1 takes file slot 1: its area is swapped with slot 0's";
  EXPECT_EQ(addr(unitFileInfo[0].mdl), 0x1180000u);
  TestUnit other, leader;
  other.make(2);
  leader.make(1);
  zt::StdoutCapture out;
  zt::StderrCapture err;
  // Kind 2 loads first, and its pack must go to 0x1180000. At slot 0's usual area it would
  // overwrite the leader's model before that is used.
  dataUnitFileLoad(&other.work, 2);
  dataUnitFileLoad(&leader.work, 1);
  ASSERT_TRUE(drain());
  const std::string text = out.take();
  err.take();
  EXPECT_NE(text.find("** NBread: (1) data\\keldrosa\\pc\\badpack.bin = 1180000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("** dataUnitFileLoadMdl: Leader 1\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("pc1.bin"), std::string::npos) << "the leader's model is not read\n" << text;
  EXPECT_EQ(addr(leader.body()->model), 0x1000000u);
  // The leader's actors are filled by the first half already; the second is not run here. The
  // parts lie at fixed distances from 0x1000000: texture 0x70800, joints 0xB1000, face model
  // 0xB4000 and face joints 0xE6000.
  EXPECT_EQ(leader.body()->texture, 0x1070800u);
  EXPECT_EQ(addr(leader.body()->joints), 0x10B1000u);
  EXPECT_EQ(addr(unit_face(&leader.work)->model), 0x10B4000u);
  EXPECT_EQ(addr(unit_face(&leader.work)->joints), 0x10E6000u);

  zt::StdoutCapture reload;
  // The leader is still the one that was borrowed, so this call prints nothing; the line expected
  // below comes from the second call.
  dataLeaderReload();
  PartyDataGet()->leader_id = 2;
  dataLeaderReload();
  EXPECT_EQ(reload.take(), "dataLeaderReload\n") << "only once the leader changed";

  // In costume the leader's entry does not match.
  dataFileInfoInit();
  // This accessory puts kind 1 in costume, so its model is no longer the field leader's: nothing
  // is borrowed and slot 0 keeps its own area.
  orgData[0].accessory[1] = 45;
  PartyDataGet()->leader_id = 3;
  dataLeaderChk(party);
  EXPECT_EQ(dataLeaderCidGet(), 0);
  EXPECT_EQ(addr(unitFileInfo[0].mdl), 0x1000000u);
}

// The field's model resource as its loader lays it: a head {model,
// texture, joints}, then the files at fixed distances.
constexpr u32 FIELD_TEX = 16 + 0x4000, FIELD_JNT = FIELD_TEX + 0x1000, FIELD_END = FIELD_JNT + 0x1000;
// Stands in for the field's model loader. The head holds absolute addresses, not offsets. The
// model must fit in 0x4000 bytes and the texture and the joints in 0x1000 each, or one file would
// overwrite the next.
s32 field_model_loader(s32, s32, void *dest) {
  const std::string m = lex(ENEMY_MDL), t = zt::ztx_file({zt::ZtxImageDesc{}}), j = joints();
  u8 *d = (u8 *)dest;
  const u32 block = addr(d);
  memset(d, 0, FIELD_END);
  memcpy(d + 16, m.data(), m.size());
  memcpy(d + FIELD_TEX, t.data(), t.size());
  memcpy(d + FIELD_JNT, j.data(), j.size());
  const u32 head[4] = {block + 16, block + FIELD_TEX, block + FIELD_JNT, 0};
  memcpy(d, head, sizeof head);
  return (s32)FIELD_END;
}

TEST_F(BattleLoad, AnEnemyModelTheFieldHasLoadedIsCopiedIntoItsSlot) {
  GameResourceInit(0x1200000, 0x80000);
  // Puts a different model in front, so the search has to go by id: the wanted one is at index 1.
  RES_loadFile(-1, RES_KIND_MODEL, 0x4002, field_model_loader);  // another enemy's model first
  u8 *loaded = (u8 *)RES_loadFile(-1, RES_KIND_MODEL, ENEMY_CID, field_model_loader);
  ASSERT_NE(loaded, nullptr);
  const u32 block = addr(loaded), mdl = block + 16, tex = block + FIELD_TEX, jnt = block + FIELD_JNT,
            end = block + FIELD_END;
  ASSERT_EQ(GameResourceSearch(RES_KIND_MODEL, ENEMY_CID), 1);
  sThinkEnemy set[5] = {};
  // The wanted enemy is second in the set, and its file slot follows that position: 3 + 1 = 4,
  // whose area starts at 0x1580000.
  set[0].unit = {ENEMY + 1, 1};  // no model loaded for it
  set[1].unit = {ENEMY, 2};
  zt::StdoutCapture out;
  dataEnemyMdlChk(set);
  std::string text = out.take();
  EXPECT_NE(text.find("** enemy Mdl found 1\n"), std::string::npos) << text;
  const sUnitFileInfo &f = unitFileInfo[4];
  EXPECT_EQ(f.unitId, ENEMY);
  EXPECT_EQ(f.mdlId, ENEMY_CID);
  EXPECT_EQ(f.tex - f.mdl, (ptrdiff_t)(tex - mdl));
  EXPECT_EQ(f.jnt - f.mdl, (ptrdiff_t)(jnt - mdl));
  // The comparison runs from the model to the end of the block, so the gaps between the files
  // count as well; the loader above zeroed them.
  EXPECT_EQ(std::string((const char *)f.mdl, end - mdl), std::string((const char *)at(mdl), end - mdl));
  char dst[64];
  // The copy keeps the distances of the original: the texture is 0x4000 and the joints 0x5000
  // after the model, which gives 1580000, 1584000 and 1585000.
  snprintf(dst, sizeof dst, "** dst %X,%X,%X\n", 0x1580000u, 0x1580000u + (tex - mdl), 0x1580000u + (jnt - mdl));
  EXPECT_NE(text.find(dst), std::string::npos) << text;
  TestUnit u;
  u.make(ENEMY, true);
  text = load(u);
  EXPECT_NE(text.find("** dataUnitFileLoadMdl: hit 40 / 4001\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("zovu_001.lex"), std::string::npos) << text;
  EXPECT_EQ(addr(u.body()->model), 0x1580000u);

  // A head that does not ascend is not borrowed.
  dataFileInfoInit();
  // The texture's address now comes before the model's, so the head no longer rises from model to
  // texture to joints.
  const u32 bad[3] = {tex, mdl, jnt};
  memcpy(at(block), bad, sizeof bad);
  zt::StdoutCapture none;
  dataEnemyMdlChk(set);
  EXPECT_EQ(none.take().find("enemy Mdl found"), std::string::npos);
  // The slot must still be empty after the reset: a refused head may not leave a kind behind that
  // a later load would take for a hit.
  EXPECT_EQ(unitFileInfo[4].unitId, 0);
}

TEST_F(BattleLoad, AWeaponSpecialBringsItsWeaponIntoSlotTwoAndTakesItAway) {
  TestUnit u;
  u.make(1);
  // The unit's own weapon sits in slot 1, so slot 2 is free for the special's and slot 1 can be
  // checked with the back-pack technique further down.
  u.para.weapon[1] = WPN;
  load(u);
  zt::StdoutCapture out;
  ASSERT_EQ(dataFileLoadWepSp(&u.work, 48), 1);
  ASSERT_TRUE(drain());
  // As with units, there are two halves: the first call queues the pack, and this one makes the
  // actor after the read has landed.
  EXPECT_EQ(dataFileLoadWepSp2(&u.work, 48), 1);
  const std::string text = out.take();
  EXPECT_NE(text.find("data\\keldrosa\\wpn\\wpn11.bin = 1780000\n"), std::string::npos) << text;
  EXPECT_EQ(u.para.weapon[2], 11);
  EXPECT_EQ(u.para.hand[2], 27);
  // The slot records the id of a weapon without a model instead of 0x3801, so a later load cannot
  // match it and take the file for present.
  EXPECT_EQ(unitFileInfo[0].wpn[2].id, 0x3000) << "never reused";
  sActor *w = unit_weapon(&u.work, 2);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->id, 0x3801);
  EXPECT_EQ(addr(w->model), 0x1780000u + zt::header_word(wpn_pack(), 2)) << "split from its pack";
  EXPECT_EQ(dataFileLoadWepSp(&u.work, 49), 0) << "an ordinary technique brings nothing";
  dataFileLoadWepSpEnd(&u.work, 48);
  EXPECT_EQ(unit_weapon(&u.work, 2), nullptr);
  EXPECT_EQ(w->id, 0) << "disposed";
  EXPECT_EQ(u.para.weapon[2], 0);
  EXPECT_EQ(u.para.hand[2], 0);
  // A back-pack technique takes slot 1's weapon again, from what the slot keeps.
  zt::StdoutCapture again;
  ASSERT_EQ(dataFileLoadWepSp(&u.work, 60), 1);
  // The hit line shows that no read was needed: the file slot still held weapon 19 from the unit's
  // own load.
  EXPECT_NE(again.take().find("** dataUnitFileLoadWep: hit 19 / 3105\n"), std::string::npos);
  dataFileLoadWepSpEnd(&u.work, 60);
  EXPECT_EQ(unit_weapon(&u.work, 1), nullptr);
}

TEST_F(BattleLoad, MotionNames) {
  struct Case {
    s32 kind, hand, n;
    const char *name;
  };
  // The prefix number is the kind less 16: 17 gives v1 and 22 gives v6. For motion 260 the hand
  // value adds the last letter, l for 10 and r for 40.
  const Case cases[] = {
      {1, 0, 1, "data\\keldrosa\\mot\\m001.bin"},
      {17, 10, 260, "data\\keldrosa\\mot\\v1_gunl.bin"},  // a V.A.V.E.'s weapon motion, left hand
      {17, 40, 260, "data\\keldrosa\\mot\\v1_gunr.bin"},
      {22, 0, 302, "data\\keldrosa\\mot\\v6_gund.bin"},  // 302 is 260's "d" form
      {1, 0, 302, "data\\keldrosa\\mot\\gund.bin"},
      {1, 0, 260, "data\\keldrosa\\mot\\gun.bin"},  // no prefix outside the V.A.V.E. kinds
      {29, 0, 260, ""},                            // kind 29's prefix is unknown
      {1, 0, 343, ""},
      {1, 0, 0, ""},
      {1, 0, 5, ""},  // an empty entry
  };
  zt::StderrCapture err;
  for (const Case &c : cases) {
    TestUnit u;
    u.make((s16)c.kind);
    u.para.hand[1] = (u8)c.hand;
    char name[DATA_NAME_BYTES];
    // The result is the length of the name, so 0 goes together with an empty string, whatever the
    // reason for having none.
    EXPECT_EQ(dataMotNameGet(name, &u.work, c.n, 1), (s32)strlen(c.name)) << c.kind << " " << c.n;
    EXPECT_STREQ(name, c.name) << c.kind << " " << c.n;
  }
  EXPECT_NE(err.take().find("V.A.V.E. kind 29 has no motion prefix"), std::string::npos);
  memset(orgData, 0, sizeof orgData);
  // The menu variant works without a unit: it takes the weapon from the kept record, where kind 1
  // is entry 0.
  orgData[0].weapon[1] = WPN;
  char name[DATA_NAME_BYTES];
  EXPECT_EQ(dataMotNameGetMenu(name, 1, 1), 0) << "weapon 19's technique plays motion 20, which has no name";
  orgData[0].weapon[1] = WPN_OWN;
  EXPECT_GT(dataMotNameGetMenu(name, 1, 1), 0);
  EXPECT_STREQ(name, "data\\keldrosa\\mot\\m022.bin");
}

TEST_F(BattleLoad, ThinkFilesByTheMapsThinkNumber) {
  struct Case {
    s32 map, think;
  };
  // Maps to think numbers, with -1 for a map that has none; numbers below 0 or far too large must
  // give -1 as well.
  const Case cases[] = {{0, 0}, {36, 1}, {1100, 11}, {912, 67}, {55, 90}, {807, 91}, {1, -1}, {-5, -1}, {9999, -1}};
  for (const Case &c : cases) {
    EXPECT_EQ(thinkMapGet(c.map), c.think) << c.map;
    char name[DATA_NAME_BYTES];
    EXPECT_EQ(dataThinkNameGet(name, c.map), c.think >= 0 ? 1 : 0) << c.map;
    char want[DATA_NAME_BYTES] = "";
    if (c.think >= 0) snprintf(want, sizeof want, "data\\keldrosa\\think\\think%03d.bin", c.think);
    EXPECT_STREQ(name, want) << c.map;
  }
  memset(dataThinkAdrGet(), 0x44, THINK_BUF_BYTES);
  // Starts from 7, which neither of the loads below gives, so a failed load that still changed the
  // number would be noticed.
  thinkNoSet(7);
  zt::StdoutCapture out;
  EXPECT_EQ(dataThinkFileLoad(1), 0) << "map 1 has no think file";
  EXPECT_EQ(dataThinkAdrGet()[0], 0x44) << "the buffer is left as it was";
  EXPECT_EQ(thinkNoGet(), 7);
  EXPECT_EQ(dataThinkFileLoad(0), 1);
  EXPECT_EQ(thinkNoGet(), 0);
  EXPECT_EQ(thinkMonsTblGet(0)[0].unit.id, ENEMY);
  EXPECT_NE(out.take().find("** read: data\\keldrosa\\think\\think000.bin / 16384\n"), std::string::npos);
  // What the field read with the map.
  const std::string f = zt::think_file({{{ENEMY + 5, 3}}});
  memcpy(at(0x1200000), f.data(), f.size());
  // Map 36 uses think 1, whose file on this disc is too large to load. The call succeeds because
  // it takes the data from memory and reads nothing.
  EXPECT_EQ(dataThinkDataSet(36, at(0x1200000)), 1);
  EXPECT_EQ(thinkNoGet(), 1);
  EXPECT_EQ(thinkMonsTblGet(0)[0].unit.id, ENEMY + 5);
  EXPECT_EQ(dataThinkDataSet(1, at(0x1200000)), 0);
  EXPECT_EQ(dataThinkDataSet(36, nullptr), 0);
}

TEST_F(BattleLoad, HudTextureTables) {
  zt::StdoutCapture out;
  EXPECT_EQ(dataXtxAdrGet(0), 0x3800u);
  EXPECT_EQ(dataXtxAdrGet(5), 0x3AF4u);
  // Entry 18 is the last one. Numbers on either side of the table give 0 and an error line, not a
  // neighbouring value.
  EXPECT_EQ(dataXtxAdrGet(18), 0x3828u);
  EXPECT_EQ(dataXtxAdrGet(19), 0u);
  EXPECT_EQ(dataXtxAdrGet(-1), 0u);
  const std::string text = out.take();
  EXPECT_NE(text.find("** dataXtxAdrGet: err 19\n"), std::string::npos);
  EXPECT_NE(text.find("** dataXtxAdrGet: err -1\n"), std::string::npos);
  ASSERT_NE(dataXtxFileGet(2), nullptr);
  EXPECT_STREQ(dataXtxFileGet(2)->path, "data\\keldrosa\\stat\\cur.ztx");
  EXPECT_EQ(dataXtxFileGet(2)->address, 0x1B03800u);
  EXPECT_EQ(dataXtxFileGet(3)->path, nullptr) << "the table's end";
}

TEST_F(BattleLoad, TheVirtualPadStandsInForThePadInItsMode) {
  // The fourth field is set too, yet kind 3 reads 0 from the real pad. In virtual mode the same
  // kind returns the virtual word like the others.
  PadData[0].word2 = {0x0010, 0x0020, 0x0040, 0x0080};
  const s32 kinds[] = {0, 1, 2, 3};
  const u16 real[] = {0x0010, 0x0020, 0x0040, 0};
  dataVPadModeSet(0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dataPadRead(kinds[i]), real[i]) << kinds[i];
  dataVPadModeSet(1);
  dataVPadSet(0x1 | 0x80 | 0x2000);  // up, circle, select
  for (s32 k : kinds) EXPECT_EQ(dataPadRead(k), ZGL_PAD_UP | ZGL_PAD_CIRCLE | ZGL_PAD_SELECT) << k;
  // Bit 14 is the first above the usable bits 0 to 13, so it is dropped and nothing reads as
  // pressed.
  dataVPadSet(0x4000);  // past the 14 bits
  EXPECT_EQ(dataPadRead(0), 0);
  dataVPadSet(0x3FFF);
  // With all 14 bits set, the 16-bit pad word is full except for L3 and R3, which the virtual pad
  // cannot press.
  EXPECT_EQ(dataPadRead(2), 0xFFFF & ~(ZGL_PAD_L3 | ZGL_PAD_R3));
  dataVPadModeSet(1);
  EXPECT_EQ(dataPadRead(0), 0) << "a new mode clears the word";
  dataVPadModeSet(0);
  EXPECT_EQ(dataPadRead(1), 0x0020);
}

TEST_F(BattleLoad, AFullHalfLeavesTheUnitWithoutASlot) {
  TestUnit e[4];
  // Three different kinds fill the enemies' three file slots. Equal kinds would share one, so the
  // kinds must differ for the half to be full.
  for (int i = 0; i < 3; ++i) {
    e[i].make((s16)(ENEMY + i), true);
    ASSERT_NE(dataUnitFileGet(&e[i].work, ENEMY + i), nullptr);
  }
  e[3].make((s16)(ENEMY + 3), true);
  zt::StdoutCapture out;
  EXPECT_EQ(dataUnitFileLoad(&e[3].work, ENEMY + 3), 0);
  // Looks for the slot of a kind that has none and must report it, leaving the slots of the three
  // loaded kinds alone.
  dataFileInfoInitChg(&e[3].work, ENEMY + 3);
  const std::string text = out.take();
  EXPECT_NE(text.find("** dataUnitFileLoad: err\n"), std::string::npos) << text;
  EXPECT_NE(text.find("** dataFileInfoInitChg: err\n"), std::string::npos) << text;
  EXPECT_EQ(dataCdSync(), 0);
  TestUnit p;
  p.make(5);
  EXPECT_EQ(dataUnitFileGet(&p.work, 5), &unitFileInfo[0]) << "the party's half is its own";
}

}  // namespace
