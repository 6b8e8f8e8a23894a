// Battle sound on the fake sound driver: the transfer-then-play protocol
// with its damage banks and busy flags, the bank checks, the kind
// conversions, the names and voices, the loading of banks and music over a
// synthetic disc and the music with its jingle.
#include "game1/battle/battle_sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/battle/battle_load.h"
#include "game1/battle/calc_rig.h"
#include "game1/battle/think.h"
#include "game1/effect/effect_res.h"
#include "game1/engine/cd.h"
#include "game1/engine/cd_fixture.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "game1/menu/menu_work.h"
#include "support/battle_data.h"
#include "support/battle_sound.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/fake_tsd.h"
#include "support/game1_sounds.h"
#include "support/smdm_sequence.h"

namespace {

using zt::FakeTsdCall;
using zt_calc::CalcUnit;

constexpr u32 FILE_AREA = 0x00600000;  // where the tests lay bank files by hand
// EFFECT is a row of the 16-byte names in _loadEsdData. The sound kind that reaches a row is the
// row plus 26, so row 700 is asked for as kind 726.
constexpr s32 TECH_N3 = 30, TECH_N0 = 31, EFFECT = 700;
constexpr u16 WAVES = 0x31;  // the fixture banks' wave-bank number

u8 *at(u32 a) { return (u8 *)(uintptr_t)a; }
// Puts the word together byte by byte, low byte first, so the offset read need not be aligned.
u32 le32(const u8 *p) { return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24; }

std::string str(const std::vector<u8> &v) { return std::string(v.begin(), v.end()); }

// A bank record over a file laid at `a`.
void lay_bank(sSndBank &b, s32 kind, u32 a, const std::string &file) {
  // The file must be at least 16 bytes long, as the offsets of its two blocks are read back from
  // bytes 8 and 12 of the copy. The address must lie in console memory that is already mapped.
  memcpy(at(a), file.data(), file.size());
  b.kind = kind;
  b.adr = at(a);
  // Rounds up to whole 2048-byte sectors: a file of 2049 bytes gets size 4096, and one of exactly
  // 2048 stays 2048.
  b.size = (s32)((file.size() + 2047) & ~size_t(2047));
  b.sed = at(a) + le32(at(a) + 8);
  b.swd = at(a) + le32(at(a) + 12);
}

// Fixture for the tests without a disc. Tests ask for a sound, run the play objects with frames(),
// then look at two records: sent() for what reached the driver and played() for the sound packets
// queued.
class BattleSound : public zt_calc::CalcRig {
 protected:
  // The console memory has to be mapped first, because at() turns console addresses straight into
  // pointers.
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    CalcRig::SetUp();
    ASSERT_TRUE(zt::sound_driver_start(true));
    objInit();
    sndInit();
    // played() reads the packets from index 0, so the list has to start empty.
    SoundWork.packet_count = 0;
    bank = zt::battle_sound_bank(zt::battle_seds(), zt::battle_swdm(WAVES));
  }
  void TearDown() override {
    zt::sound_driver_stop();
    objInit();
    CalcRig::TearDown();
  }
  // A unit of a kind with its registration's bank of kind k from the file.
  void registered(CalcUnit &c, s16 kind, s32 k, bool enemy = false) {
    // A failed ASSERT in this helper leaves only the helper, and the calling test runs on.
    c.make(kind, enemy);
    // The file's place follows the registration's index, 0x10000 apart, so that units do not
    // overwrite one another: the third registration, index 2, has its file at 0x00620000.
    sSndSeReg *r = sndSeRegAdrGet(kind);
    ASSERT_NE(r, nullptr) << kind;
    // Waves numbered by the kind, so that each unit's plays can be told apart.
    lay_bank(r->bank[sndConvRegNo(k)], k, FILE_AREA + 0x10000 * (u32)(r - sndSeRegDat),
             zt::battle_sound_bank(zt::battle_seds(), zt::battle_swdm((u16)kind)));
  }
  // Battle frames of the play objects until none is left (at most n).
  static s32 frames(s32 n = 50) {
    // The driver is settled before the objects run, so a frame sees the outcome of what earlier
    // frames sent. A result equal to n can mean that objects are still left; a smaller one means
    // that the list ran empty.
    s32 f = 0;
    while (objTaskPool.list.first && f < n) {
      zt::fake_tsd_settle();
      objExec();
      ++f;
    }
    return f;
  }
  // The driver's calls since the last look.
  static std::vector<FakeTsdCall> sent() {
    // Settling comes before the copy, or a call still on its way would turn up in the next look
    // instead. Reading also clears, so a bare sent() serves to drop what came before.
    zt::fake_tsd_settle();
    std::vector<FakeTsdCall> c = zt::fake_tsd_calls();
    zt::fake_tsd_clear_calls();
    return c;
  }
  static s32 count(const std::vector<FakeTsdCall> &c, s32 fno) {
    s32 n = 0;
    for (const FakeTsdCall &x : c) n += x.fno == fno;
    return n;
  }
  // The sound numbers played on engine slot `slot` since the last look.
  static std::vector<s32> played(s32 slot) {
    // A packet's first word holds the wave bank in its upper half and the sound number in the
    // lower: 0x00110001 is sound 1 of bank 17. The match is with the bank the slot holds now.
    // Nothing is cleared here, so tests set packet_count to 0 themselves between looks.
    std::vector<s32> out;
    for (s32 i = 0; i < SoundWork.packet_count; ++i) {
      const u32 id = SoundWork.packet[i].word[0];
      if (id >> 16 == SoundWork.effect[slot].bank) out.push_back((s32)(id & 0xFFFF));
    }
    return out;
  }
  // What `f` writes to standard output.
  template <class F>
  static std::string out(F f) {
    zt::StdoutCapture c;
    f();
    return c.take();
  }
  // An intact bank file with wave bank WAVES, built anew in SetUp; tests lay it by hand or put it
  // on the disc.
  std::string bank;
};

TEST_F(BattleSound, DamageSoundsTakeOneBankAUnitAndTheSecondWaitsForTheNextAction) {
  CalcUnit u[4];
  // Three V.A.V.E.s (the party side's three registrations) and an enemy.
  const s16 kinds[4] = {17, 18, 19, 40};
  // Only the three party units are registered at first. The enemy follows once the three damage
  // banks have owners.
  for (int i = 0; i < 3; ++i) registered(u[i], kinds[i], SND_KIND_DAMAGE);
  // Drops the calls made during the set-up, so that the counts below start from zero.
  sent();
  std::string text = out([&] {
    // The bank gets its owner at the request itself, before a single frame has run; the transfer
    // and the play follow in the frames.
    sndSeTransPlay(u[0].u(), SND_KIND_DAMAGE, 1);
    EXPECT_EQ(snd_damage_owner(0), 17);
    EXPECT_GT(frames(), 0);
  });
  std::vector<FakeTsdCall> c = sent();
  ASSERT_EQ(count(c, 96), 1) << "one sequence block";
  for (const FakeTsdCall &x : c) {
    if (x.fno == 96) {
      EXPECT_EQ(str(x.payload).substr(0, 4), "seds");
    }
  }
  // registered() numbers a unit's waves by its kind, so the bank number in the slot tells whose
  // waves were sent.
  EXPECT_EQ(SoundWork.effect[4].bank, 17) << "the first damaged unit's waves in bank 4";
  EXPECT_EQ(played(4), std::vector<s32>{1});
  // The flag stays set after the sound has been queued, and this is what refuses the unit's next
  // request.
  EXPECT_EQ(snd_damage_busy(0), 1);

  // The same unit again in this action: refused, nothing sent or played.
  SoundWork.packet_count = 0;
  // Both ways in are tried: a transfer with play, and a play alone. The error line comes once, so
  // only one of the two reports its refusal.
  text = out([&] {
    sndSeTransPlay(u[0].u(), SND_KIND_DAMAGE, 2);
    sndSePlay(u[0].u(), SND_KIND_DAMAGE, 2);
    frames();
  });
  EXPECT_EQ(count(sent(), 96), 0);
  EXPECT_TRUE(played(4).empty());
  EXPECT_EQ(zt::occurrences(text, ">>>> SetTrans err\n"), 1u) << text;

  // Two more units take banks 5 and 6; a fourth shares bank 4 with the first
  // and waits while the first's sound holds it.
  out([&] {
    sndSeTransPlay(u[1].u(), SND_KIND_DAMAGE, 1);
    sndSeTransPlay(u[2].u(), SND_KIND_DAMAGE, 3);
    frames();
  });
  EXPECT_EQ(played(5), std::vector<s32>{1});
  EXPECT_EQ(played(6), std::vector<s32>{3});
  // With banks 4, 5 and 6 owned by others, the newcomer is pointed to bank 4, while the second
  // unit still gets its own bank 5.
  registered(u[3], kinds[3], SND_KIND_DAMAGE, true);
  EXPECT_EQ(sndBankGet(u[3].u(), SND_KIND_DAMAGE), 4);
  EXPECT_EQ(sndBankGet(u[1].u(), SND_KIND_DAMAGE), 5) << "an owner keeps its bank";
  sent();
  // The plain transfer reports the refusal at once through its result 0, with no frames needed.
  text = out([&] { EXPECT_EQ(sndSeTrans(u[3].u(), SND_KIND_DAMAGE), 0); });
  EXPECT_EQ(count(sent(), 96), 0);
  EXPECT_EQ(zt::occurrences(text, ">>>> SetTrans err\n"), 1u) << text;

  // The next action frees the banks.
  sndInit2();
  // Owner 0 means a free bank, so no unit of kind 0 could be told from an empty place.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(snd_damage_owner(i), 0);
  SoundWork.packet_count = 0;
  text = out([&] {
    sndSeTransPlay(u[0].u(), SND_KIND_DAMAGE, 2);
    frames();
  });
  // The same unit that was refused before now transfers again, and as the first to ask it gets
  // bank 4 once more.
  EXPECT_EQ(count(sent(), 96), 1);
  EXPECT_EQ(played(4), std::vector<s32>{2});
  EXPECT_EQ(zt::occurrences(text, ">>>> SetTrans err\n"), 0u) << text;
  EXPECT_NE(text.find("<< SE Play bank=4 id=2 no=2 0 >>\n"), std::string::npos) << text;
}

// Sound kinds and the driver banks of each side.
TEST_F(BattleSound, DriverBanksBySideAndKind) {
  // One row for a unit, with its banks in the order of the kinds array below; the two have to be
  // changed together. Kind 2, damage, is left out, since its bank depends on which units already
  // own one.
  struct Case {
    s16 kind;
    bool enemy;
    s32 banks[10];  // kinds -1, 0, 1, 3, 5, 8, 22, 23, 24, 40
  };
  static const Case cases[] = {
      {40, true, {1, 1, 3, 2, 2, 1, 1, 1, 2, 2}},
      {17, false, {1, 1, 3, 1, 1, 1, 1, 1, 2, 2}},
      {190, false, {1, 1, 3, 1, 1, 1, 1, 1, 2, 2}},
      {1, false, {1, 1, 3, 1, 2, 2, 2, 1, 2, 2}},
  };
  static const s32 kinds[10] = {-1, 0, 1, 3, 5, 8, 22, 23, 24, 40};
  for (const Case &c : cases) {
    CalcUnit u;
    u.make(c.kind, c.enemy);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(sndBankGet(u.u(), kinds[i]), c.banks[i]) << c.kind << " kind " << kinds[i];
  }
}

// Bank blocks are checked before anything goes to the driver.
TEST_F(BattleSound, BanksWithoutTheirMarksOrTooLargeAreRefused) {
  struct Case {
    const char *what;
    std::string file;
    const char *line;
  };
  // The limit is tested on both sides: 65,536 bytes pass and 65,537 are refused. The buffer is
  // 65,540 bytes long, but the error line reports the sealed length of 65,537, so the check goes
  // by the length in the block.
  zt::Bytes big = zt::battle_seds();
  big.resize(65540, 0);
  zt::smdm_seal(big, 65537);
  zt::Bytes fits = zt::battle_seds();
  fits.resize(65536, 0);
  zt::smdm_seal(fits, 65536);
  zt::Bytes no_seds = zt::battle_seds(), no_swdm = zt::battle_swdm(WAVES);
  // The error line prints the mark as a little-endian word. Changing the first letter of "seds" to
  // x alters the lowest byte, 73646573 to 73646578; changing the last letter of "swdm" alters the
  // highest, 6D647773 to 78647773.
  no_seds[0] = 'x';
  no_swdm[3] = 'x';
  std::string short_wave = zt::battle_sound_bank(zt::battle_seds(), zt::battle_swdm(WAVES));
  short_wave.resize(short_wave.size() - 8);
  const Case cases[] = {
      {"65,537 bytes", zt::battle_sound_bank(big, zt::battle_swdm(WAVES)), "** sndSeTrans: err! sedSize 65537\n"},
      {"65,536 bytes", zt::battle_sound_bank(fits, zt::battle_swdm(WAVES)), nullptr},
      {"no seds", zt::battle_sound_bank(no_seds, zt::battle_swdm(WAVES)),
       "** sndSeTrans: err! sedType 73646578 73646573\n"},
      {"no swdm", zt::battle_sound_bank(zt::battle_seds(), no_swdm), "** sndSeTrans: err! swdType 78647773 6D647773\n"},
  };
  for (const Case &c : cases) {
    // Starts the row with fresh sound state, so that an earlier row's bank or transfer cannot
    // decide the outcome.
    sndInit();
    CalcUnit u;
    u.make(40, true);
    lay_bank(sndSeAdrGet()[0], 40, FILE_AREA, c.file);
    // The current bank is tied to the kind of unit it was loaded for, while the bank's own kind is
    // the sound kind. Both happen to be 40 here.
    sndSeDat.id = 40;
    sent();
    zt::StdoutCapture out;
    const s32 ok = sndSeTrans(u.u(), 40);
    const std::string text = out.take();
    const std::vector<FakeTsdCall> calls = sent();
    if (c.line) {
      EXPECT_EQ(ok, 0) << c.what;
      EXPECT_NE(text.find(c.line), std::string::npos) << c.what << ": " << text;
      // Call 96 carries the sequences and call 32 the waves. Neither may go out, even when only
      // one of the two blocks is bad.
      EXPECT_EQ(count(calls, 96) + count(calls, 32), 0) << c.what;
    } else {
      EXPECT_EQ(ok, 1) << c.what << ": " << text;
      EXPECT_EQ(count(calls, 96), 1) << c.what;
    }
  }
  // An empty bank, and a unit without a registration.
  sndInit();
  CalcUnit u;
  u.make(190, false);
  zt::StdoutCapture out;
  // Sound kind 1 looks in a registration and kind 40 in the current bank, so both lookups are
  // tried. The line names the unit's kind in brackets and then the sound kind.
  EXPECT_EQ(sndSeTrans(u.u(), 1), 0);
  EXPECT_EQ(sndSeTrans(u.u(), 40), 0);
  const std::string text = out.take();
  EXPECT_NE(text.find("** sndSeTrans: err -> (190) 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("** sndSeTrans: err -> (190) 40\n"), std::string::npos) << text;
}

// A party kind's normal attack 3 moves with sound 33 and hits with 34; its
// first attack with 1 and 2.
TEST_F(BattleSound, NormalAttackThreeOfAPartyKindPlaysThirtyThreeAndThirtyFour) {
  d.technique(TECH_N3, 1, 0);
  d.technique(TECH_N0, 1, 0);
  load();
  struct Case {
    // The technique, the sound kind it should map to, and the sound numbers for the move and the
    // hit.
    s32 tech, kind, move, hit;
  };
  static const Case cases[] = {{TECH_N3, 6, 33, 34}, {TECH_N0, 3, 1, 2}};
  for (const Case &c : cases) {
    CalcUnit u;
    u.make(1, false);
    // The slot holding the technique decides the result, not its number: slot 0 gives sound kind
    // 3, slot 3 gives kind 6.
    u.para.normal[0] = TECH_N0;
    u.para.normal[3] = TECH_N3;
    const s32 sid = sndConvSpid(u.u(), 1, c.tech, 0);
    EXPECT_EQ(sid, c.kind) << c.tech;
    EXPECT_EQ(sndConvSe(u.u(), 1, c.tech), c.move) << c.tech;
    EXPECT_EQ(sndConvHitSe(u.u(), 1, c.tech), c.hit) << c.tech;
    EXPECT_EQ(sndSeRegChk(u.u(), sid), sid <= 4 ? 1 : 0) << c.tech;
    // Sound kinds up to 4 live in the unit's registration and higher ones in the shared current
    // bank, so the test file has to be laid where the lookup will go. Kind 3 takes the first way
    // and kind 6 the second.
    sSndBank *b = sid <= 4 ? &sndSeRegAdrGet(1)->bank[sndConvRegNo(sid)] : sndSeAdrGet();
    lay_bank(*b, sid, FILE_AREA, bank);
    sndSeDat.id = 1;
    SoundWork.packet_count = 0;
    sndSeTransPlay(u.u(), sid, sndConvSe(u.u(), 1, c.tech));
    frames();
    // The hit needs no transfer of its own: it plays from the bank the move sound has just brought
    // in, so both numbers appear on one slot in this order.
    sndSePlay(u.u(), sid, sndConvHitSe(u.u(), 1, c.tech));
    const s32 slot = sndBankGet(u.u(), sid);
    EXPECT_EQ(played(slot), (std::vector<s32>{c.move, c.hit})) << c.tech;
    sndInit();
  }
  // An enemy's normal attack keeps its ordinary move sound.
  CalcUnit e;
  e.make(40, true);
  // The technique sits in the same slot 3 as for the party unit, so only the side and kind of the
  // unit make the difference.
  e.para.normal[3] = TECH_N3;
  EXPECT_EQ(sndConvSe(e.u(), 1, TECH_N3), 1);
  EXPECT_EQ(sndConvSe(e.u(), 2, TECH_N3), 1);
  EXPECT_EQ(sndConvHitSe(e.u(), 3, TECH_N3), 2);
}

// Maps an action's type, technique and argument to the sound kind that names its bank.
TEST_F(BattleSound, ActionKindsOfAttacksEthersItemsAndWeapons) {
  d.technique(TECH_N3, 1, 0);
  d.technique(40, 2, 0);    // a special
  d.technique(41, 4, 0);    // a weapon technique
  d.technique(42, 6, 0);    // the back-pack
  d.set(zt::BAT_TEC, 43, 22, 123, 2);  // an ether's effect
  d.set(zt::BAT_ITM, 5, 16, 321, 2);   // an item's
  load();
  CalcUnit u;
  u.make(1, false);
  u.para.normal[3] = TECH_N3;
  // Specials are numbered from the first one of the unit's kind, and their sound kinds start at 9:
  // a special three above the base gives kind 12.
  const s32 base = dataSpecBaseGet(1);
  struct Case {
    s32 type, tech, arg, want;
  };
  // For a weapon technique the argument is the weapon slot, added to 3, so slot 2 gives 5. Ethers
  // and items add 26 to their effect number: 123 becomes 149 and 321 becomes 347. Types 4 and 0
  // have no sound kind and give 0.
  const Case cases[] = {
      {1, TECH_N3, 0, 6}, {1, 40, 0, 40 - base + 9}, {1, 41, 2, 5},  {1, 42, 0, 59}, {2, 43, 0, 123 + 26},
      {3, 0, 5, 321 + 26}, {9, 0, 0, 2},           {4, 0, 0, 0},  {0, 0, 0, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(sndConvSpid(u.u(), c.type, c.tech, c.arg), c.want) << c.type << " " << c.tech;
}

TEST_F(BattleSound, FileNamesOfEachKindLowerCased) {
  // Sound kind 3 is resolved through a chain: weapon 70 leads to technique TECH_N0, that one to
  // effect 700, and this row holds the file name.
  d.weapon(70, TECH_N0);
  d.set(zt::BAT_TEC, TECH_N0, 22, EFFECT, 2);
  load();
  char *names = _loadEsdData;
  // Written in mixed case so that the lower-casing shows in the result.
  snprintf(names + 16 * EFFECT, 16, "Ef_Hit_A");
  snprintf(names + 16 * 12, 16, "Tec_Fire");
  struct Case {
    s16 kind;
    bool enemy;
    s32 k;
    const char *name;
  };
  static const Case cases[] = {
      {17, false, 0, "vx_01"},   {17, false, 1, "vx_01m"},  {17, false, 2, "vx_01d"}, {17, false, 3, "ef_hit_a"},
      {17, false, 4, ""},        {24, false, 0, "ag_02"},   {21, false, 0, ""},       {17, false, 12 + 26, "tec_fire"},
      {1, false, 12 + 26, "tec_fire"}, {1, false, 1, ""},  {40, true, 0, ""},        {0, false, 0, ""},
  };
  for (const Case &c : cases) {
    CalcUnit u;
    u.make(c.kind, c.enemy);
    u.para.weapon[0] = 70;
    // Starts as "x", so an expected empty name passes only if the call really wrote the
    // terminator.
    char buffer[SND_NAME_BYTES] = "x";
    // The row with kind 0 passes no unit at all, and the name must come back empty.
    dataSndSeNameGet(buffer, c.kind ? u.u() : nullptr, c.k);
    EXPECT_STREQ(buffer, c.name) << c.kind << " kind " << c.k;
  }
  // The name table is shared by the whole program, so the two rows are cleared for the tests that
  // follow.
  memset(names + 16 * EFFECT, 0, 16);
  memset(names + 16 * 12, 0, 16);
  EXPECT_STREQ(sndUnitSeBaseNamePc(194), "");
  EXPECT_STREQ(sndUnitSeBaseNamePc(0), "");
}

// The voice rules: a code above 6 that holds is the only candidate.
TEST_F(BattleSound, StartAndEndVoicesFollowTheirRules) {
  struct Case {
    s16 kind;
    s32 k;
    s16 foe;       // the monster set's enemy
    bool weak;     // the unit's HP below a fifth
    bool dead;     // another party unit down
    // A mask with one bit for a digit: digits 1, 2 and 3 together are 2 + 4 + 8 = 14.
    s32 digits;    // the bits of the digits that may come
  };
  static const Case cases[] = {
      {3, SND_KIND_START, 172, false, false, 1 << 7},
      {3, SND_KIND_START, 40, false, false, 1 << 1 | 1 << 2 | 1 << 3},
      {3, SND_KIND_START, 160, false, false, 1 << 8},
      {1, SND_KIND_START, 160, false, false, 1 << 5},
      {7, SND_KIND_START, 172, false, false, 1 << 4},
      {1, SND_KIND_END, 40, true, false, 1 << 4},
      {2, SND_KIND_END, 40, false, true, 1 << 5},
      {2, SND_KIND_END, 40, false, false, 1 << 1 | 1 << 2},
      {4, SND_KIND_START, 172, false, false, 1 << 0},
  };
  for (const Case &c : cases) {
    // The think file has to be in place before thinkInit, and the monster set chosen before the
    // units are placed, as the voice rules look at the set's enemy.
    memset(dataThinkAdrGet(), 0, THINK_BUF_BYTES);
    const std::string think = zt::think_file({{{c.foe, 1}}});
    memcpy(dataThinkAdrGet(), think.data(), THINK_BUF_BYTES);
    thinkInit();
    monsSetNoSet(0);
    unitInit();
    CalcUnit u, other;
    u.make(c.kind, false);
    other.make(5, false, 2);
    // One point under a fifth, the weak side of the limit: with HPMAX 100 the unit has 19.
    if (c.weak) u.para.HP = u.para.HPMAX / 5 - 1;
    if (c.dead) other.work.flags |= UNIT_F_DEAD;
    place(u);
    place(other);
    s32 seen = 0;
    // The seed is reset for each row, so the 60 draws are the same in each run. Comparing the
    // whole mask checks two things: no digit outside the rule came, and each allowed one came at
    // least once.
    zglRandSeedInit();
    for (int i = 0; i < 60; ++i) seen |= 1 << snd_voice_digit(u.u(), c.k);
    EXPECT_EQ(seen, c.digits) << "kind " << c.kind << " " << c.k << " against " << c.foe;
  }
  // The party codes are the release disc's: without one there is no voice
  // file, said once a kind.
  CalcUnit u;
  u.make(3, false);
  zt::StderrCapture err;
  char buffer[SND_NAME_BYTES];
  for (int i = 0; i < 3; ++i) {
    dataSndStEdNameGet(buffer, u.u(), SND_KIND_START);
    EXPECT_STREQ(buffer, "");
  }
  EXPECT_EQ(zt::occurrences(err.take(), "has no sound code"), 1u);
}

TEST_F(BattleSound, SystemSoundsUpToThirtySeven) {
  zt::system_sounds_start();
  // 37 is the last sound accepted. 38 and -1 lie just outside the range and must leave no trace in
  // the record.
  for (s32 n : {0, 5, 37, 38, -1}) sndSysSePlay(n);
  EXPECT_EQ(zt::system_sounds(), (std::vector<s32>{0, 5, 37}));
  zt::system_sounds_stop();
}

// A transfer the driver never finishes is waited for 300 frames, then given up.
TEST_F(BattleSound, ATransferThatNeverEndsIsGivenUpOnce) {
  // The fixture has already started the driver in its finishing mode, so it is stopped and started
  // again in the mode that leaves transfers open.
  zt::sound_driver_stop();
  ASSERT_TRUE(zt::sound_driver_start(false));
  zgl_sound_client_wait_ms_for_tests(1);
  sndInit();
  CalcUnit u;
  u.make(40, true);
  lay_bank(sndSeAdrGet()[0], 40, FILE_AREA, bank);
  sndSeDat.id = 40;
  SoundWork.packet_count = 0;
  zt::StderrCapture err;
  zt::StdoutCapture out;
  sndSeTransPlay(u.u(), 40, 1);
  // The cap of 400 lies above the expected 300 frames, so the count shows that the object gave up
  // by itself and was not cut off by the loop.
  const s32 f = frames(400);
  const std::string log = err.take();
  out.take();
  EXPECT_EQ(f, SND_WAIT_FRAMES) << log;
  EXPECT_EQ(zt::occurrences(log, "battle: sound transfer still running after 300 frames"), 1u) << log;
  // After giving up, the sound is dropped, not played from a bank that may be incomplete. Slot 2
  // is where an enemy's kind 40 goes.
  EXPECT_TRUE(played(2).empty());
}

// Over the disc: a V.A.V.E.'s container and weapon banks, a technique's
// bank in the current bank, the music and its jingle.
class BattleSoundDisc : public BattleSound {
 protected:
  void SetUp() override {
    BattleSound::SetUp();
    snprintf(_loadEsdData + 16 * EFFECT, 16, "ef_fire");
    // A name with no file behind it on the disc below, for the case where the lookup succeeds and
    // the read cannot.
    snprintf(_loadEsdData + 16 * (EFFECT + 1), 16, "ef_none");
    d.weapon(70, TECH_N0);
    d.set(zt::BAT_TEC, TECH_N0, 22, EFFECT, 2);
    load();
    zt::GameDisc g;
    // The banks get different wave numbers, 0x41 to 0x43, so that a test can tell from the driver
    // slot which one was sent.
    const zt::Bytes s1 = zt::battle_seds(2), s2 = zt::battle_seds(3);
    g.archives = {{"ZORVANEL.00",
                   {{"keldrosa/snd/sed/vx_01.bin",
                     zt::battle_sound_container({{s1, zt::battle_swdm(0x41)}, {s2, zt::battle_swdm(0x42)}})},
                    {"keldrosa/snd/sed/vx_02.bin", zt::battle_sound_container({{s1, zt::battle_swdm(0x43)}}) +
                                                       std::string(8, '\0')},
                    {"keldrosa/snd/sed/ef_fire.bin", bank},
                    {"keldrosa/snd/smd/BATTLE1.SMD", str(zt::battle_smdm(1))},
                    {"keldrosa/snd/smd/JINGLE1.SMD", str(zt::battle_smdm(2))},
                    {"keldrosa/snd/smd/BATTLE1.SWD", str(zt::battle_swdm(0x50))}}}};
    zt_cd::boot_cd(zt::game_disc_image(g));
    // Forgets what starting the disc left behind, so that dataCdSync counts only the loads of the
    // test.
    dataCdSyncClear();
  }
  void TearDown() override {
    // Reads still under way write into console memory, so they are finished before the names are
    // cleared and the base fixture is taken down.
    drain();
    memset(_loadEsdData + 16 * EFFECT, 0, 32);
    BattleSound::TearDown();
  }
  static bool drain() {
    // Done means both that no load is outstanding and that the drive is idle. The cap of 400 turns
    // makes a stuck read return false instead of hanging the test.
    for (int i = 0; i < 400; ++i) {
      if (dataCdSync() == 0 && LW.state == ZGL_CD_IDLE) return true;
      zgl_cd_turn();
    }
    return false;
  }
};

TEST_F(BattleSoundDisc, AVaveRegistersItsContainerAndWeaponBanks) {
  CalcUnit v;
  v.make(17, false);
  v.para.weapon[0] = 70;  // slot 0's attack names "ef_fire"
  zt::StdoutCapture out;
  EXPECT_EQ(dataSndSeRegLoad(v.u()), 1);
  EXPECT_EQ(dataCdSync(), 2) << "the container and one weapon bank";
  ASSERT_TRUE(drain());
  // The second step works on the bytes that were read, so it may run only after the drain. The
  // load after it finds the unit registered and queues nothing.
  dataSndSeRegLoad2(v.u());
  EXPECT_EQ(dataSndSeRegLoad(v.u()), 1);
  const std::string text = out.take();
  EXPECT_NE(text.find("** dataSndSeRegLoad: skip 17\n"), std::string::npos) << text;
  // Only weapon slot 0 is filled, so sound kind 4 has no name. This is reported but does not make
  // the load as a whole fail.
  EXPECT_NE(text.find("** dataSndSeLoadSub: err -> (17) 4\n"), std::string::npos) << text;
  EXPECT_EQ(dataCdSync(), 0);
  const sSndSeReg *r = sndSeRegAdrChk(17);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r, &sndSeRegDat[0]);
  EXPECT_EQ(r->bank[0].adr, at(0x1914000));
  // The banks sit in order of sound kind: 1 and 2 come from the container, 3 is the first
  // weapon's, and 0 marks the place that stayed empty.
  EXPECT_EQ(r->bank[0].kind, 1);
  EXPECT_EQ(r->bank[1].kind, 2);
  EXPECT_EQ(r->bank[2].kind, 3);
  EXPECT_EQ(r->bank[3].kind, 0);
  EXPECT_EQ(r->bank[2].adr, r->bank[0].adr + r->bank[0].size) << "directly after the container";
  EXPECT_EQ(memcmp(r->bank[1].sed, "seds", 4), 0);
  EXPECT_EQ(memcmp(r->bank[1].swd, "swdm", 4), 0);
  EXPECT_EQ(memcmp(r->bank[2].swd, "swdm", 4), 0);
  // Its damage and first weapon sounds go out from their own banks.
  sent();
  EXPECT_EQ(sndSeTrans(v.u(), 2), 1);
  // 0x42 is the wave number of the container's second bank, which shows that the damage sound did
  // not take the first one.
  EXPECT_EQ(SoundWork.effect[4].bank, 0x42);
  EXPECT_EQ(sndSeTrans(v.u(), 3), 1);
  EXPECT_EQ(SoundWork.effect[1].bank, WAVES);
  EXPECT_EQ(sndSeTrans(v.u(), 4), 0);

  // A container whose second bank's offsets lie past the file: that bank
  // stays empty.
  CalcUnit w;
  w.make(18, false);
  EXPECT_EQ(dataSndSeRegLoad(w.u()), 1);
  ASSERT_TRUE(drain());
  sSndSeReg *r2 = sndSeRegAdrChk(18);
  ASSERT_NE(r2, nullptr);
  // Two banks said, one there.
  r2->bank[0].adr[0] = 4;
  // The header byte was changed after the read and before this call, which is the one that takes
  // the container apart. The first bank is still set up, and the second is left with kind 0.
  dataSndSeRegLoad2(w.u());
  EXPECT_EQ(r2->bank[0].kind, 1);
  EXPECT_EQ(r2->bank[1].kind, 0);
  sndSeRegRemove(18);
  EXPECT_EQ(sndSeRegAdrChk(18), nullptr);
  // Removal clears the entry in place. The entry belongs to the fixed table, so the old pointer
  // can still be read.
  EXPECT_EQ(r2->bank[0].kind, 0);
}

TEST_F(BattleSoundDisc, TheCurrentBankLoadsOnceAndSetsUpAfterTheRead) {
  CalcUnit u;
  u.make(40, true);
  zt::StdoutCapture out;
  // 726 leads back to name row 700, "ef_fire"; 727 below leads to "ef_none".
  EXPECT_EQ(dataSndSeLoad(u.u(), EFFECT + 26), 1);
  ASSERT_TRUE(drain());
  dataSndSeLoad2(u.u());
  EXPECT_EQ(dataSndSeLoad(u.u(), EFFECT + 26), 1);
  EXPECT_EQ(dataCdSync(), 0) << "the same kind is not read again";
  EXPECT_EQ(dataSndSeLoad(u.u(), EFFECT + 27), 0) << "a file the disc does not have";
  EXPECT_EQ(dataSndSeLoad(u.u(), 5000), 0) << "no name";
  const std::string text = out.take();
  EXPECT_NE(text.find("** SND read Size = 2048\n"), std::string::npos) << text;
  EXPECT_NE(text.find("** dataSndSeLoad: skip 40 726\n"), std::string::npos) << text;
  EXPECT_NE(text.find("** dataSndSeLoadSub: err -> (40) 5000\n"), std::string::npos) << text;
  // The failed loads leave no current bank behind, so the next request for 726 has to read the
  // file again and is not skipped.
  EXPECT_EQ(sndSeAdrGet()->kind, 0);

  EXPECT_EQ(dataSndSeLoad(u.u(), EFFECT + 26), 1);
  ASSERT_TRUE(drain());
  dataSndSeLoad2(u.u());
  const sSndBank *b = sndSeAdrGet();
  EXPECT_EQ(b->adr, at(0x1B4E000));
  // The sequence block starts directly after the bank's 16-byte header.
  EXPECT_EQ(b->sed, b->adr + 16);
  SoundWork.packet_count = 0;
  sndSeTransPlay(u.u(), EFFECT + 26, 3);
  frames();
  EXPECT_EQ(played(2), std::vector<s32>{3});
}

TEST_F(BattleSoundDisc, MusicStartsOnceSentAndTheJingleReplacesIt) {
  EXPECT_EQ(dataSndMuLoad(3), 0);
  EXPECT_EQ(dataSndMuLoad(0), 1);
  ASSERT_TRUE(drain());
  // The three files lie one after another, and each of the first two takes up one 2048-byte
  // sector.
  EXPECT_EQ(sndMuDat.seq, at(0x1904000));
  EXPECT_EQ(sndMuDat.jingle, at(0x1904000 + 2048));
  EXPECT_EQ(sndMuDat.wave, at(0x1904000 + 4096));
  sent();
  zt::StdoutCapture out;
  sndMuTransPlay(0);
  frames();
  std::vector<FakeTsdCall> c = sent();
  std::vector<s32> n;
  std::string smd;
  for (const FakeTsdCall &x : c) {
    n.push_back(x.fno);
    // The marks are strung together, so the result equals "smdm" only if exactly one sequence was
    // sent.
    if (x.fno == 49) smd += str(x.payload).substr(0, 4);
  }
  EXPECT_EQ(smd, "smdm");
  // The call numbers are turned into characters of a string so that their order can be searched:
  // waves (32), then sequence (49), then start (52).
  EXPECT_TRUE(zt::in_order(std::string(n.begin(), n.end()), {std::string(1, (char)32), std::string(1, (char)49),
                                                              std::string(1, (char)52)}));
  sndMuStop();
  sndMuTransPlay(1);
  frames();
  // The last look was before sndMuStop, so these calls cover both the stop and the jingle's start.
  c = sent();
  s32 seqs = 0;
  for (const FakeTsdCall &x : c)
    if (x.fno == 49) {
      ++seqs;
      // The whole block is compared, since the music and the jingle begin with the same mark and
      // differ only further in.
      EXPECT_EQ(x.payload, zt::battle_smdm(2));
    }
  EXPECT_EQ(seqs, 1);
  EXPECT_EQ(count(c, 32), 0) << "the jingle keeps the music's waves";
  EXPECT_EQ(count(c, 55), 1) << "the fade";
  EXPECT_EQ(count(c, 52), 1) << "the start";
  EXPECT_NE(out.take().find("<< MU Play no=0 >>\n"), std::string::npos);
  // Music 2 has no jingle.
  EXPECT_EQ(dataSndMuLoad(2), 1);
  // Music 0 had set this pointer, so the load must reset it, or the old jingle would still be
  // found.
  EXPECT_EQ(sndMuDat.jingle, nullptr);
}

}  // namespace
