// Effect memory: the cell allocator, and the memory slots filled from the
// synthetic disc (the common packs, field files, the battle cast's packs)
// with the read counter that decides when they are mapped.
#include "game1/effect/effect_mem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game1/effect/effect_internal.h"
#include "support/capture.h"
#include "support/iso.h"
#include "game1/effect/effect_fixture.h"

namespace {

using namespace zt_effect;

// Steps back one header from a payload address. This holds only for an address smAlloc returned;
// an address inside a block, or one of the parts of a member's block, has no header in front of
// it.
sMemCell *header(void *p) { return (sMemCell *)p - 1; }

// The block list from the head: each block's {magic, size}, and whether
// the links and the cell count hold together.
struct Blocks {
  // Blocks in address order, as {magic, size}; size counts the payload in 16-byte cells without
  // the header's own cell.
  std::vector<std::pair<u32, u32>> list;
  // False once a link, an adjacency or the cell total disagrees. The list is then not to be relied
  // on, and it is empty if the walk was cut short.
  bool sound = true;
};
// Walks pmcHead by next. Each block must point back at the one before it and end exactly where the
// next begins, so a gap, an overlap or a one-sided link shows up.
Blocks blocks() {
  Blocks b;
  u32 cells = 0;
  for (sMemCell *c = pmcHead, *prev = nullptr; c; prev = c, c = c->next) {
    b.list.push_back({c->magic, c->size});
    // The header takes one cell besides the payload: a 2048-byte block counts 128 + 1 cells.
    cells += c->size + 1;
    b.sound = b.sound && c->prev == prev && (!c->next || (u8 *)c->next == (u8 *)(c + 1) + 16 * c->size);
    // A block takes at least one cell, so more blocks than cells means the links run in a circle;
    // without this exit the walk would not end.
    if (b.list.size() > nMemCell) return Blocks{{}, false};
  }
  // The blocks must also add up to the arena, which catches a tail dropped from the list although
  // the remaining links agree.
  b.sound = b.sound && cells == nMemCell;
  return b;
}

class EffectMemory : public ::testing::Test {
 protected:
  // The arena, slots and mappers are globals, so they are set up anew for each test and nothing
  // leaks from one to the next.
  void SetUp() override { reset_effects(); }
};

TEST_F(EffectMemory, TheArenaStartsAsOneFreeBlock) {
  EXPECT_EQ(nMemCell, EFT_BUFFER_BYTES / 16);
  EXPECT_EQ((void *)pmcHead, (void *)_eftBuffer);
  const Blocks b = blocks();
  ASSERT_EQ(b.list.size(), 1u);
  // One cell of the arena goes to the block's own header, hence nMemCell - 1.
  EXPECT_EQ(b.list[0], std::make_pair(SM_MAGIC_FREE, nMemCell - 1));
  EXPECT_EQ(stMemInfo.arena, (void *)_eftBuffer);
  EXPECT_EQ(stMemInfo.cells, nMemCell);
  EXPECT_EQ(stMemInfo.bytes, (nMemCell + 1) * 16);
}

TEST_F(EffectMemory, RequestsTakeWhole2048ByteUnits) {
  // Pairs of bytes asked and payload cells given, -1 for a refusal. A unit of 2048 bytes is 128
  // cells, so 2049 bytes take two units, 256 cells, and 75776 take 37 units, 4736 cells.
  const s32 cases[][2] = {{1, 128}, {2048, 128}, {2049, 256}, {153600, 9600}, {75776, 4736}, {0, -1}, {-20, -1}};
  for (const auto &c : cases) {
    reset_effects();
    void *p = smAlloc(c[0]);
    if (c[1] < 0) {
      EXPECT_EQ(p, nullptr) << c[0];
      continue;
    }
    ASSERT_NE(p, nullptr) << c[0];
    EXPECT_EQ(header(p)->magic, SM_MAGIC_USED);
    EXPECT_EQ(header(p)->size, (u32)c[1]) << c[0];
    EXPECT_EQ(sm_room_from(p), (u32)c[1] * 16);
    // The room is counted to the end of the block from any address within it, so 100 bytes in
    // leaves 100 fewer.
    EXPECT_EQ(sm_room_from((u8 *)p + 100), (u32)c[1] * 16 - 100);
  }
  // The last case left the arena empty, yet its full size cannot be had, because the header needs
  // a cell too.
  EXPECT_EQ(smAlloc(EFT_BUFFER_BYTES), nullptr);
}

TEST_F(EffectMemory, FreedNeighboursMerge) {
  // The three payloads are 256, 128 and 512 cells, followed by the free rest of the arena.
  void *a = smAlloc(4096), *b = smAlloc(2048), *c = smAlloc(8192);
  smFree(b);
  // b was freed between two used blocks and stayed alone; freeing a joins it to the free block
  // behind. b's header cell becomes payload, which is the 1 in 256 + 1 + 128.
  smFree(a);
  Blocks after = blocks();
  ASSERT_TRUE(after.sound);
  ASSERT_EQ(after.list.size(), 3u);
  EXPECT_EQ(after.list[0], std::make_pair(SM_MAGIC_FREE, 256u + 1 + 128));
  EXPECT_EQ(after.list[1], std::make_pair(SM_MAGIC_USED, 512u));
  // c now has a free block on both sides, so this one call must join three blocks into one.
  smFree(c);
  after = blocks();
  ASSERT_EQ(after.list.size(), 1u);
  EXPECT_EQ(after.list[0], std::make_pair(SM_MAGIC_FREE, nMemCell - 1));
  // Null means that the walk met no header with an unknown magic.
  EXPECT_EQ(smPrintInfo(), nullptr);
}

TEST_F(EffectMemory, TheBestFitIsTakenAndAnExactFitAtOnce) {
  // Free blocks of 3, 1 and 2 units with used ones between them.
  void *p[7];
  // The used blocks at odd indices keep the freed ones from merging, and the last one parts them
  // from the free tail of the arena.
  for (int i = 0; i < 7; ++i) p[i] = smAlloc((i == 0 ? 3 : i == 2 ? 1 : i == 4 ? 2 : 1) * 2048);
  for (int i : {0, 2, 4}) smFree(p[i]);
  // The three-unit block at p[0] comes earlier in the list and would do, so a first-fit search
  // would fail here.
  EXPECT_EQ(smAlloc(2048), p[2]) << "exactly one unit";
  // 3000 bytes round up to two units, which p[4] holds exactly; p[0] with three units is passed
  // over.
  EXPECT_EQ(smAlloc(3000), p[4]) << "the smallest that fits";
  // Only p[0] and the far larger tail are left. Taking 128 of its 384 cells and one for a new
  // header leaves a free block of 255, one cell short of two units.
  EXPECT_EQ(smAlloc(2048), p[0]) << "split off the larger one";
  EXPECT_EQ(header(p[0])->size, 128u);
  EXPECT_TRUE(blocks().sound);
}

TEST_F(EffectMemory, AThousandRandomRoundsEndWithOneFreeBlock) {
  // A fixed seed gives the same sequence of requests in each run, so a failing round can be
  // repeated.
  std::mt19937 rng(102);
  std::vector<void *> held;
  for (int round = 0; round < 1000; ++round) {
    // About two rounds in three allocate, which lets the arena fill up; a refused request is
    // simply not recorded.
    if (held.empty() || rng() % 3 != 0) {
      if (void *q = smAlloc((s32)(1 + rng() % 40000))) held.push_back(q);
    } else {
      const size_t i = rng() % held.size();
      smFree(held[i]);
      held.erase(held.begin() + (long)i);
    }
    ASSERT_TRUE(blocks().sound) << round;
  }
  // Freeing in shuffled order makes blocks merge with the one before, the one behind, both or
  // neither.
  std::shuffle(held.begin(), held.end(), rng);
  for (void *q : held) smFree(q);
  const Blocks b = blocks();
  ASSERT_EQ(b.list.size(), 1u);
  EXPECT_EQ(b.list[0], std::make_pair(SM_MAGIC_FREE, nMemCell - 1));
}

TEST_F(EffectMemory, WhatIsNoBlockInUseIsNotFreed) {
  void *a = smAlloc(100), *b = smAlloc(100);
  smFree(a);
  zt::StderrCapture cap;
  // Three calls are refused with a line each: a block already free, an address inside a block and
  // memory outside the arena. The null pointer is accepted silently, so the count stays at 3.
  smFree(a);
  smFree((u8 *)b + 16);
  static u8 elsewhere[64];
  smFree(elsewhere);
  smFree(nullptr);
  const std::string err = cap.take();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
  EXPECT_NE(err.find("is no block of effect memory in use: not freed"), std::string::npos);
  const Blocks after = blocks();
  EXPECT_TRUE(after.sound);
  EXPECT_EQ(after.list.size(), 3u);
  EXPECT_EQ(header(b)->magic, SM_MAGIC_USED);
}

TEST_F(EffectMemory, AForeignHeaderIsFound) {
  void *a = smAlloc(100);
  smAlloc(100);
  // The magic is neither the free nor the used one, and smPrintInfo answers with the header, not
  // the payload address.
  header(a)->magic = 0xBAD;
  EXPECT_EQ(smPrintInfo(), header(a));
}

TEST_F(EffectMemory, TheBattlesFixedSlotsFitTogether) {
  // The common slot, the battle slot, three members and three enemies are held at once, with
  // nothing freed between, so their headers and rounding must fit as well.
  for (u32 bytes : {SRS_COMMON_BYTES, SRS_BATTLE_BYTES, SRS_MEMBER_BYTES, SRS_MEMBER_BYTES, SRS_MEMBER_BYTES,
                    SRS_ENEMY_BYTES, SRS_ENEMY_BYTES, SRS_ENEMY_BYTES})
    EXPECT_NE(smAlloc((s32)bytes), nullptr) << bytes;
}

// The synthetic disc with the packs of a cast beside its effect folder.
const std::string &cast_disc() {
  // Built on first use and shared by the tests, which only read it.
  static const std::string image = [] {
    using zt::effect_file;
    using zt::effect_image;
    using zt::effect_palette;
    using zt::effect_script;
    // Two packs are too large on purpose. huge_001 has 256 x 300 = 76800 bytes of pixels at 8
    // bits, above an enemy slot's 73728; w_big has 256 x 128 = 32768, above the 0x6000 (24576) of
    // a weapon part.
    return effect_disc_image({
        {"tavrosi/esp/zovu_001.esp", effect_file({effect_script("zovu_a", 1, "x"), effect_image("zv1", 2, 32, 32, 8)})},
        {"tavrosi/esp/zovu_002.esp", effect_file({effect_image("zv2", 1, 64, 64, 4), effect_palette("zv2", 2, 4)})},
        {"tavrosi/esp/huge_001.esp", effect_file({effect_image("huge", 1, 256, 300, 8)})},
        {"tavrosi/esp/chr_03.esp", effect_file({effect_script("chr03", 1, "x"), effect_image("c3", 2, 32, 32, 8)})},
        {"tavrosi/esp/w_blade.esp", effect_file({effect_image("blade", 1, 32, 32, 8)})},
        {"tavrosi/esp/w_spear.esp", effect_file({effect_image("spear", 1, 32, 16, 8)})},
        {"tavrosi/esp/w_big.esp", effect_file({effect_image("big", 1, 256, 128, 8)})},
    });
  }();
  return image;
}

class EffectLoads : public EffectMemory {
 protected:
  void SetUp() override {
    zt_cd::boot_cd(cast_disc());
    // The reset clears the name table and restores the combination stems, so the names and stems
    // below have to be set after it.
    EffectMemory::SetUp();
    std::map<int, std::string> names = zt::effect_disc().names;
    names[2801] = "w_blade";
    names[2805] = "w_spear";
    names[2808] = "w_big";
    set_names(names);
    // Indexed by the cast member's id: 3 is a party character, 40 to 42 are enemies.
    _loadComboData[3] = "chr_03";
    _loadComboData[40] = "zovu_001";
    _loadComboData[41] = "zovu_002";
    _loadComboData[42] = "huge_001";
  }
  // Fills the enemy places from the first on and raises their pending flags, without which the
  // loader passes them by.
  void enemies(std::initializer_list<s16> ids) {
    int i = 0;
    for (s16 id : ids) {
      _battlePrm.enemy[i] = id;
      _battlePrm.enemyPending[i++] = 1;
    }
  }
};

TEST_F(EffectLoads, TheCommonPackAndTheNamePack) {
  // SetUp has filled the name table already; emptying it proves that the name found below came
  // from the disc.
  memset(_loadEsdData, 0, sizeof _loadEsdData);
  zt::StderrCapture cap;
  EXPECT_EQ(sresLoadCommonMemory(), 51200);
  const std::string err = cap.take();
  EXPECT_NE(err.find("effect: read data/tavrosi/esp/default.esp ("), std::string::npos) << err;
  EXPECT_NE(err.find("effect: read data/tavrosi/seffect.esp (51200 bytes)"), std::string::npos) << err;
  EXPECT_STREQ(srsGetEsdData2(zt::EffectDisc::BATTLE_EFFECT), "b_fire");
  const sImageList &l = _imageMapper[0];
  EXPECT_EQ(l.loaded, 1);
  EXPECT_EQ(l.dataKey, 3000);
  EXPECT_EQ(used_items(l), 5);
  // A record's header is 64 bytes, so the first item's data follow the header-only record and the
  // item's own header: 64 + 64.
  EXPECT_EQ(l.item[0].data, (u8 *)_srsMemRes.memory[0] + 128) << "after the header-only record";
  EXPECT_EQ(header(_srsMemRes.memory[0])->size, SRS_COMMON_BYTES / 16);
}

TEST_F(EffectLoads, TheFieldCommonPackOnce) {
  zt::StderrCapture cap;
  EXPECT_GT(sresLoadCfMemory(), 0);
  EXPECT_EQ(sresLoadCfMemory(), 0) << "resident already";
  const std::string err = cap.take();
  const std::string read = "effect: read data/tavrosi/esp/cf_def.esp (";
  EXPECT_NE(err.find(read), std::string::npos) << err;
  EXPECT_EQ(zt::occurrences(err, read), 1u) << err;
  EXPECT_EQ(_imageMapper[15].dataKey, 3500);
  EXPECT_EQ(used_items(_imageMapper[15]), 3);
}

TEST_F(EffectLoads, AFieldEffectAskedTwiceIsLoadedOnce) {
  zt::StderrCapture cap;
  const s32 n = zt::EffectDisc::FIELD_EFFECT;
  const s32 size = srsFileLoadCf(0, n);
  EXPECT_EQ(size, (s32)zt::effect_file(zt::effect_disc().field).size());
  // Zero tells that nothing was read, as opposed to -1 for a refusal; the single mention in the
  // log confirms it.
  EXPECT_EQ(srsFileLoadCf(0, n), 0);
  const std::string err = cap.take();
  EXPECT_EQ(zt::occurrences(err, "cf_lamp.esd"), 1u) << err;
  EXPECT_EQ(_srsMemRes.loaded[16], n);
  EXPECT_EQ(_srsMemRes.pending[16], 0);
  const sImageList &l = _imageMapper[16];
  // Mapped on return without a turn of the CD thread, so unlike the battle packs this read is
  // complete when the call ends.
  EXPECT_EQ(l.loaded, 1);
  EXPECT_EQ(l.ownerId, 1);
  EXPECT_EQ(l.dataKey, 3600);
  EXPECT_EQ(sefSearchMapperIndex(n), 16);
  EXPECT_EQ(svGetScript(n), &l.item[0]);
}

TEST_F(EffectLoads, TheFieldLoadersAnswers) {
  {
    zt::StdoutCapture out;
    // A resident number is answered with the memory slot of the field common pack, not with a
    // size.
    EXPECT_EQ(srsFileLoadCf(0, 600), 15) << "resident";
    EXPECT_EQ(srsFileLoadCf(0, 2001), -1);
    EXPECT_EQ(out.take(), "-- err category(14) eft(2001)\n-- err : eftNo is not cf load\n");
  }
  zt::StdoutCapture out;
  EXPECT_EQ(srsFileLoadCf(0, 1002), 0) << "no name";
  EXPECT_EQ(srsMemoryLoadCf(nullptr, 1003, 100), -1);
  const std::string file = zt::effect_file({zt::effect_script("mem", 1, "x")});
  EXPECT_EQ(srsMemoryLoadCf(file.data(), 1003, 0), -1) << "no length";
  // Fills the field slots 16 to 39, one file each. The refused 1003 must not have taken a slot, or
  // the 24th file would find no room.
  for (int i = 0; i < 24; ++i) EXPECT_EQ(srsMemoryLoadCf(file.data(), 1100 + i, (s32)file.size()), (s32)file.size());
  EXPECT_EQ(used_items(_imageMapper[39]), 1);
  EXPECT_EQ(srsMemoryLoadCf(file.data(), 1100, (s32)file.size()), 0) << "loaded already";
  // A 25th file finds no slot left.
  EXPECT_EQ(srsMemoryLoadCf(file.data(), 1200, (s32)file.size()), -1);
  EXPECT_EQ(out.take(), "-- err : eftNo is not cf load\n");
}

TEST_F(EffectLoads, FullFieldMemorySaysSo) {
  // 4096 bytes are 256 cells, 255 after the header. The file of over 3000 bytes needs two units,
  // 256 cells, so it fails by a single cell.
  smInitilize(_eftBuffer, 4096);
  zt::StdoutCapture out;
  const std::string file = zt::effect_file({zt::effect_script("mem", 1, std::string(3000, 'x'))});
  EXPECT_EQ(srsMemoryLoadCf(file.data(), 1003, (s32)file.size()), -1);
  // "#### ＣＦエフェクトメモリが足りません!!" in EUC-JP.
  EXPECT_EQ(out.take(),
            "#### \xa3\xc3\xa3\xc6\xa5\xa8\xa5\xd5\xa5\xa7\xa5\xaf\xa5\xc8\xa5\xe1\xa5\xe2\xa5\xea\xa4\xac\xc2\xad\xa4"
            "\xea\xa4\xde\xa4\xbb\xa4\xf3!!\n");
  EXPECT_EQ(_srsMemRes.memory[16], nullptr);
}

TEST_F(EffectLoads, WithTwoReadsOutTheFirstMapsNothingAndTheSecondAll) {
  enemies({40, 41});
  EXPECT_GT(sresLoadBattleData(&_battlePrm), 0);
  EXPECT_EQ(_nRead, 2);
  // The request is used up when the read is queued; from then on the slot's pending entry carries
  // the enemy's id until the pack is mapped.
  EXPECT_EQ(_battlePrm.enemyPending[0], 0);
  EXPECT_EQ(_srsMemRes.pending[11], 40);
  EXPECT_EQ(_srsMemRes.pending[12], 41);
  // Stops as soon as the first read is in; the bound turns a read that does not finish into a
  // failure at the next check instead of a hang.
  for (int i = 0; i < 2000 && _nRead == 2; ++i) zgl_cd_turn();
  ASSERT_EQ(_nRead, 1);
  EXPECT_EQ(_imageMapper[11].loaded, 0);
  EXPECT_EQ(_imageMapper[12].loaded, 0);
  EXPECT_TRUE(sefCheckLoad());
  finish_reads();
  EXPECT_EQ(_nRead, 0);
  EXPECT_FALSE(sefCheckLoad());
  for (int m : {11, 12}) {
    EXPECT_EQ(_imageMapper[m].loaded, 1) << m;
    // The owner is the enemy's id: 40 for slot 11 and 41 for slot 12.
    EXPECT_EQ(_imageMapper[m].ownerId, 29 + m) << m;
    EXPECT_EQ(_imageMapper[m].dataKey, 2100) << m;
    EXPECT_EQ(_srsMemRes.pending[m], 0) << m;
  }
  // GS base pointers count units of 64 words, so word address 0xF8000 becomes 15872.
  EXPECT_EQ(_imageMapper[12].item[0].tbp, 0xF8000 / 64);
}

TEST_F(EffectLoads, TheCounterFallsWithEveryFinishedReadAndNeverBelowZero) {
  struct Case {
    s32 before, event, value, after;
    bool maps;
  };
  // Events 4 and -1 lower the counter, whatever the value of event 4; events -2 and 1 leave it
  // alone. From 0 or -3 it ends at 0, and a finished read that ends at 0 maps what is pending.
  const Case cases[] = {
      {2, 4, 0, 1, false}, {1, 4, 3, 0, true},   {1, 4, -1, 0, true},  {0, 4, -1, 0, true},
      {-3, 4, 0, 0, true}, {2, -1, 0, 1, false}, {1, -2, 3, 1, false}, {1, 1, 2048, 1, false},
  };
  const std::string file = zt::effect_file({zt::effect_script("s", 1, "x")});
  for (const Case &c : cases) {
    // The case before may have mapped slot 20, which would pass for this one's result.
    reset_effects();
    _srsMemRes.memory[20] = in_memory(file);
    _srsMemRes.pending[20] = 1;
    sres_note_read(20, (u32)file.size());
    _nRead = c.before;
    srsCdReadCallback(c.event, c.value);
    EXPECT_EQ(_nRead, c.after) << c.before << " " << c.event;
    EXPECT_EQ(_imageMapper[20].loaded, c.maps ? 1 : 0) << c.before << " " << c.event;
  }
}

TEST_F(EffectLoads, AFailedReadMapsNothingOfItsOwnButTheOthersAreMapped) {
  const std::string file = zt::effect_file({zt::effect_script("s", 1, "x")});
  for (int slot : {11, 12}) {
    // Both slots hold a well-formed file, so slot 12 can stay unmapped only because its read is
    // marked as failed.
    _srsMemRes.memory[slot] = in_memory(file);
    _srsMemRes.pending[slot] = (s16)(29 + slot);
    sres_note_read(slot, (u32)file.size());
  }
  _nRead = 2;
  srsCdReadCallback(4, 0);  // slot 11 is done
  zt::StderrCapture cap;
  // Must come before the callback: that one brings the counter to 0 and maps whatever is still
  // pending.
  sres_read_failed(12);  // as slot 12's callback is told
  srsCdReadCallback(4, -1);
  EXPECT_NE(cap.take().find("effect: the read into memory slot 12 failed"), std::string::npos);
  EXPECT_EQ(_nRead, 0);
  EXPECT_EQ(_imageMapper[11].loaded, 1);
  EXPECT_EQ(_imageMapper[12].loaded, 0);
  EXPECT_EQ(_srsMemRes.pending[12], 0);
}

TEST_F(EffectLoads, ReadsLargerThanTheirSlotAreRefusedBeforeReading) {
  enemies({42});
  zt::StderrCapture cap;
  EXPECT_EQ(sresLoadBattleData(&_battlePrm), -1);
  EXPECT_NE(cap.take().find("effect: data/tavrosi/esp/huge_001.esp is 76928 bytes, more than its 73728 bytes"),
            std::string::npos);
  EXPECT_EQ(_nRead, 0);
  EXPECT_EQ(_srsMemRes.pending[11], 0);
  EXPECT_NE(_srsMemRes.memory[11], nullptr) << "the slot's block is kept for the next enemy";

  // A weapon pack gets a third of its member's block.
  _battlePrm.party[0] = 20;
  _battlePrm.weapon[0][0] = 73;
  _battlePrm.partyPending[0] = 1;
  // The weapon's pack would fit the whole member's block but not its third, so the read is refused
  // and the slot stays without a number.
  EXPECT_EQ(sresLoadBattleData(&_battlePrm), -1);
  EXPECT_EQ(_nRead, 0);
  EXPECT_EQ(_srsMemRes.loaded[2], -1);
}

TEST_F(EffectLoads, WeaponPacksFillTheThreePartsOfTheMembersBlock) {
  _battlePrm.party[1] = 20;
  _battlePrm.weapon[1][0] = 70;   // 2801 "w_blade"
  _battlePrm.weapon[1][1] = 72;   // 2805 "w_spear"
  _battlePrm.weapon[1][2] = 999;  // no row
  _battlePrm.partyPending[1] = 1;
  // The result reports the missing third weapon, while the reads of the first two are still queued
  // and go on.
  EXPECT_EQ(sresLoadBattleData(&_battlePrm), -1) << "the last weapon has no pack";
  EXPECT_EQ(_nRead, 2);
  finish_reads();
  // Member m has the slots from 2 + 3 * m, here 5 to 7. Only slot 5 owns a block; 6 and 7 point
  // into it at thirds of 0x6000 bytes, so they must not be freed themselves.
  u8 *block = (u8 *)_srsMemRes.memory[5];
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(header(block)->size, SRS_MEMBER_BYTES / 16);
  EXPECT_EQ(_srsMemRes.memory[6], block + 0x6000);
  EXPECT_EQ(_srsMemRes.memory[7], block + 0xC000);
  EXPECT_EQ(_srsMemRes.loaded[5], 2801);
  EXPECT_EQ(_srsMemRes.loaded[6], 2805);
  EXPECT_EQ(_srsMemRes.loaded[7], -1);
  for (int m : {5, 6}) {
    EXPECT_EQ(_imageMapper[m].loaded, 1) << m;
    EXPECT_EQ(_imageMapper[m].ownerId, 20) << m;
    EXPECT_EQ(_imageMapper[m].dataKey, 2000) << m;
  }
  EXPECT_EQ(_imageMapper[7].loaded, 0);
  EXPECT_EQ(_imageMapper[6].item[0].data, block + 0x6000 + 64);
  EXPECT_EQ(_imageMapper[6].item[0].tbp, 0xF1500 / 64);
  // Neither number is the one loaded, 2801 or 2805, yet each leads to the slot of its weapon's
  // pack.
  EXPECT_EQ(sefSearchMapperIndex(2802), 5);
  EXPECT_EQ(sefSearchMapperIndex(2906), 6);

  // The member's character pack takes the whole block: the weapon parts go.
  _battlePrm.party[1] = 3;
  // Pending is a request for one load, so it is raised again for the changed member.
  _battlePrm.partyPending[1] = 1;
  sresLoadBattleData(&_battlePrm);
  finish_reads();
  EXPECT_EQ(_srsMemRes.memory[5], block) << "kept";
  // The part's address lies inside the block that now holds the character pack; a mapper left on
  // it would read that pack's bytes as a weapon's.
  EXPECT_EQ(_srsMemRes.memory[6], nullptr);
  EXPECT_EQ(_imageMapper[6].loaded, 0);
  EXPECT_EQ(_imageMapper[5].ownerId, 3);
  EXPECT_STREQ(_imageMapper[5].item[0].name, "chr03");
}

TEST_F(EffectLoads, CastMembersThatLoadNothing) {
  _battlePrm.party[0] = 160;  // above 150
  _battlePrm.partyPending[0] = 1;
  _battlePrm.party[1] = 5;  // no combination stem
  _battlePrm.partyPending[1] = 1;
  // This member and the third enemy have packs on the disc, so only the missing flag keeps them
  // from loading.
  _battlePrm.party[2] = 3;  // not pending
  enemies({20, 0, 40});     // a machine kind, none, and one without its flag
  _battlePrm.enemyPending[2] = 0;
  EXPECT_EQ(sresLoadBattleData(&_battlePrm), -1);
  EXPECT_EQ(_nRead, 0);
  // Requests that lead to no load are cleared too, so they are not tried again on the next call.
  EXPECT_EQ(_battlePrm.partyPending[0], 0);
  EXPECT_EQ(_battlePrm.enemyPending[0], 0);
  // Slots 2 to 10 belong to the three members, three each, and 11 to 13 to the enemies.
  for (int slot = 2; slot < 14; ++slot) EXPECT_EQ(_srsMemRes.pending[slot], 0) << slot;
  EXPECT_EQ(_srsMemRes.memory[2], nullptr);
  EXPECT_EQ(_srsMemRes.memory[11], nullptr);
}

TEST_F(EffectLoads, LeavingABattleFreesAllButTheCommonMemories) {
  sresLoadCommonMemory();
  // Loading the common memory has replaced the name table with the disc's, which SetUp's weapon
  // names are not part of.
  set_names({{2801, "w_blade"}, {zt::EffectDisc::BATTLE_EFFECT, "b_fire"}, {zt::EffectDisc::FIELD_EFFECT, "cf_lamp"}});
  sresLoadCfMemory();
  ASSERT_GT(srsFileLoadCf(0, zt::EffectDisc::FIELD_EFFECT), 0);
  // A battle frees the field files and the field common pack first.
  _battlePrm.party[0] = 20;
  _battlePrm.weapon[0][0] = 70;
  _battlePrm.partyPending[0] = 1;
  enemies({40});
  sresLoadBattleData(&_battlePrm);
  EXPECT_EQ(_srsMemRes.memory[15], nullptr);
  EXPECT_EQ(_srsMemRes.memory[16], nullptr);
  EXPECT_EQ(_srsMemRes.loaded[16], -1);
  EXPECT_EQ(_imageMapper[16].loaded, 0);
  ASSERT_EQ(svFileLoadScript(0, zt::EffectDisc::BATTLE_EFFECT), 14);
  finish_reads();
  ASSERT_EQ(_imageMapper[2].loaded + _imageMapper[11].loaded + _imageMapper[14].loaded, 3);

  // Numbers 0 to 2 would be the members and 3 the first enemy: 3 empties slot 11, and 0 below
  // empties slot 2.
  sresFreeReloaderMemoryNo(3);
  EXPECT_EQ(_srsMemRes.memory[11], nullptr);
  EXPECT_EQ(_imageMapper[11].loaded, 0);
  sresFreeReloaderMemoryNo(0);
  EXPECT_EQ(_srsMemRes.memory[2], nullptr);
  EXPECT_EQ(_imageMapper[2].loaded, 0);

  sresLoadCfMemory();
  // With 0 the field common pack survives along with slot 0; with 1, further down, the field pack
  // goes as well.
  sresFreeReloaderMemory(0);
  EXPECT_EQ(_srsMemRes.memory[14], nullptr);
  EXPECT_EQ(_srsMemRes.loaded[14], -1);
  EXPECT_EQ(_imageMapper[14].loaded, 0);
  EXPECT_NE(_srsMemRes.memory[0], nullptr);
  EXPECT_NE(_srsMemRes.memory[15], nullptr) << "the field keeps its common pack";
  sresFreeReloaderMemory(1);
  EXPECT_EQ(_srsMemRes.memory[15], nullptr);
  EXPECT_EQ(_imageMapper[15].loaded, 0);
  EXPECT_EQ(_imageMapper[0].loaded, 1);
  sresFreeMemoryRes();
  EXPECT_EQ(_imageMapper[0].loaded, 0);
  const Blocks b = blocks();
  // One block left means that each allocation was returned and merged, the weapon's shared block
  // included.
  ASSERT_EQ(b.list.size(), 1u) << "everything given back";
  EXPECT_EQ(b.list[0].first, SM_MAGIC_FREE);
}

TEST_F(EffectLoads, FreeingAMembersBlockResetsAllThreeOfItsMappers) {
  _battlePrm.party[0] = 20;
  _battlePrm.weapon[0][0] = 70;
  _battlePrm.weapon[0][1] = 72;
  _battlePrm.partyPending[0] = 1;
  sresLoadBattleData(&_battlePrm);
  finish_reads();
  ASSERT_EQ(_imageMapper[3].loaded, 1);
  // Slot 3 has no block of its own but lies 0x6000 bytes into slot 2's, so its mapper and address
  // have to be reset together with slot 2.
  sresFreeReloaderMemoryNo(0);
  EXPECT_EQ(_imageMapper[2].loaded, 0);
  EXPECT_EQ(_imageMapper[3].loaded, 0) << "no mapper points into the freed block";
  EXPECT_EQ(_srsMemRes.memory[3], nullptr);
  EXPECT_EQ(_srsMemRes.loaded[3], -1);
}

}  // namespace
