// The battle data file and its lookups: record addressing per table, the
// error lines, offsets past the file, the constant tables, the party records'
// start-of-game set-up and the learned sets.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/battle/calc.h"
#include "game1/engine/cd_fixture.h"
#include "game1/world/battle_data.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "support/battle_data.h"
#include "support/capture.h"

namespace {

using zt::BatDat;

// Markers in the first and third records of the tables (the gains' ids 33
// and 35); each table three records long.
BatDat marked(int only = -1) {
  BatDat d;
  for (int t = 0; t < zt::BAT_TABLES; ++t) {
    // With a table chosen, the others are left without records, so nothing set here follows the
    // chosen table's third record.
    if (only >= 0 && t != only) continue;
    const zt::BatTable table = (zt::BatTable)t;
    const int first = zt::bat_first_id(table);
    // Arguments are table, id, byte offset in the record, value and width in bytes. Adding the
    // table number to the marker makes a lookup that lands in the wrong table show up as a wrong
    // value, not just a wrong record.
    d.set(table, first, 0, 0xA000 + t, 2);
    d.set(table, first + 2, 0, 0xB000 + t, 2);
  }
  return d;
}

// The image is a local string that is gone on return, so nothing may point into it. The truncation
// test checks that the records handed out lie in batDatBuf instead.
void load(const BatDat &d) {
  const std::string b = d.bytes();
  bat_data_set_for_tests(b.data(), (u32)b.size());
}

// Copies the two bytes rather than casting the pointer, so the record needs no particular
// alignment or type.
u16 first_word(const void *p) {
  u16 v;
  memcpy(&v, p, 2);
  return v;
}

class BattleData : public ::testing::Test {
 protected:
  // Unloads the file so that no test finds the records of the one before it. plChaData, orgData
  // and SaveData are not reset here; tests that depend on them clear or fill them first.
  void TearDown() override { bat_data_set_for_tests(nullptr, 0); }
};

struct GetterRow {
  const char *name;
  const void *(*get)(s32);
  zt::BatTable table;
};

// The getters return different record types. A lambda without captures wraps each one and converts
// to the plain function pointer of GetterRow, while #fn keeps the name that the getter's error
// line is expected to carry.
#define GETTER(fn, table, checks) {#fn, [](s32 id) { return (const void *)fn(id); }, table}
// The experience table has no row because dataExpTblGet takes no id; the first test checks it
// separately.
const GetterRow kGetters[] = {
    GETTER(dataUnitInitGet, zt::BAT_UNIT_INIT, true), GETTER(dataTecGet, zt::BAT_TEC, true),
    GETTER(dataNormInitGet, zt::BAT_NORM_INIT, true), GETTER(dataSpecInitGet, zt::BAT_SPECIAL_INIT, true),
    GETTER(dataEtherInitGet, zt::BAT_ETHER_INIT, true), GETTER(dataWpnGet, zt::BAT_WPN, true),
    GETTER(dataEthGet, zt::BAT_ETH, true), GETTER(dataItmGet, zt::BAT_ITM, true),
    GETTER(dataAttGet, zt::BAT_ATT, true), GETTER(dataAccGet, zt::BAT_ACC, true),
    GETTER(dataSklGet, zt::BAT_SKL, true), GETTER(dataGainGet, zt::BAT_GAIN, true),
    GETTER(dataParaTblGet, zt::BAT_PARA, true), GETTER(dataSpecTblGet, zt::BAT_SPECIAL, true),
    GETTER(dataDefEquipGet, zt::BAT_DEF_EQUIP, true), GETTER(dataFrmGet, zt::BAT_FRM, true),
    GETTER(dataEngGet, zt::BAT_ENG, true),
};

TEST_F(BattleData, EachGetterFindsItsFirstAndThirdRecordsAndRefusesPastTheFile) {
  for (const GetterRow &g : kGetters) {
    SCOPED_TRACE(g.name);
    // If the other tables were filled too, the id after the third record could land on a
    // neighbour's bytes and be handed out, since the limit tested here is the end of the file.
    load(marked(g.table));  // the table's end is the file's
    const int first = zt::bat_first_id(g.table);
    const void *a = g.get(first);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(first_word(a), 0xA000 + g.table);
    const void *c = g.get(first + 2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(first_word(c), 0xB000 + g.table);
    // The ids are two apart, so the addresses must differ by exactly two record sizes. This
    // catches a wrong stride even where the markers happen to match.
    EXPECT_EQ((const u8 *)c - (const u8 *)a, (ptrdiff_t)(2 * zt::bat_record_size(g.table)));
    zt::StdoutCapture out;
    EXPECT_EQ(g.get(first + 3), nullptr) << "the record after the table's last lies past the file";
    EXPECT_EQ(g.get(first - 1), nullptr);
    const std::string log = out.take();
    // The id is logged as the caller passed it, not as an index from the table's first id: for the
    // gains, which start at 33, the refused ids read 36 and 32.
    EXPECT_NE(log.find(std::string("** ") + g.name + ": err " + std::to_string(first + 3) + "\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(std::string("** ") + g.name + ": err " + std::to_string(first - 1) + "\n"),
              std::string::npos)
        << log;
  }
  load(marked());
  EXPECT_EQ(first_word(dataExpTblGet()), 0xA000 + zt::BAT_EXP);
  // Levels count from 0 here, so level 2 is the third entry. Only two bytes of it were set, so
  // equality also needs the rest of the value to be zero.
  EXPECT_EQ(data_exp_for_level(2), 0xB000 + zt::BAT_EXP);
}

TEST_F(BattleData, ATableOffsetPastTheFileGivesNull) {
  BatDat d = marked();
  // So close to the top of 32 bits that adding a record of 16 bytes or more wraps round to a small
  // number. A bounds check on the wrapped sum would accept it.
  d.force_offset(zt::BAT_TEC, 0xFFFFFFF0u);
  // Six bytes below the 65536 of the buffer, but past the bytes loaded: the check has to use the
  // loaded size, not the buffer's.
  d.force_offset(zt::BAT_WPN, 65530);
  load(d);
  zt::StdoutCapture out;
  EXPECT_EQ(dataTecGet(1), nullptr);
  EXPECT_EQ(dataWpnGet(1), nullptr);
  // A bad offset costs only its own table; the others stay readable.
  EXPECT_NE(dataEthGet(1), nullptr);
  EXPECT_NE(out.take().find("** dataTecGet: err 1\n"), std::string::npos);
  bat_data_set_for_tests(nullptr, 0);
  EXPECT_EQ(dataEthGet(1), nullptr) << "nothing read: no records";
  const std::string header(40, '\0');
  bat_data_set_for_tests(header.data(), (u32)header.size());
  EXPECT_EQ(dataUnitInitGet(1), nullptr) << "a file shorter than its header";
}

TEST_F(BattleData, TheFileIsReadFromTheDiscWithinItsBuffer) {
  const std::string good = marked().bytes();
  zt::GameDisc disc;
  // The archive entry uses forward slashes and no "data" prefix, whereas the log lines below show
  // the path as data\keldrosa\batdat.bin.
  disc.archives = {{"ZORVANEL.00", {{"keldrosa/batdat.bin", good}}}};
  zt_cd::boot_cd(zt::game_disc_image(disc));
  zt::StdoutCapture out;
  EXPECT_EQ(dataBatDatLoad(), 1);
  EXPECT_NE(out.take().find("** read: data\\keldrosa\\batdat.bin / " + std::to_string(good.size()) + "\n"),
            std::string::npos);
  // The loaded size is the file's own length, not the buffer's; the getters' limit depends on it.
  EXPECT_EQ(bat_data_loaded_bytes(), good.size());
  ASSERT_NE(dataTecGet(3), nullptr);
  EXPECT_EQ(first_word(dataTecGet(3)), 0xB000 + zt::BAT_TEC);
  zt_cd::leave_cd();

  zt::GameDisc big;
  // One byte over the buffer, the smallest size that has to be refused.
  big.archives = {{"ZORVANEL.00", {{"keldrosa/batdat.bin", std::string(BAT_DAT_BYTES + 1, 'x')}}}};
  zt_cd::boot_cd(zt::game_disc_image(big));
  // A sentinel that differs from the file's 'x' (0x78), so even a partial copy before the refusal
  // would be noticed.
  batDatBuf[0] = 0x42;
  zt::StdoutCapture out2;
  // The two messages go to different streams: the read error to stdout, the size explanation to
  // stderr.
  zt::StderrCapture err;
  EXPECT_EQ(dataBatDatLoad(), 0);
  EXPECT_NE(out2.take().find("** read: err data\\keldrosa\\batdat.bin\n"), std::string::npos);
  EXPECT_NE(err.take().find("batdat.bin is 65537 bytes, more than its area of 65536 bytes"), std::string::npos);
  EXPECT_EQ(batDatBuf[0], 0x42) << "the buffer stays as it was";
  zt_cd::leave_cd();
}

TEST_F(BattleData, ConstantTables) {
  const BatPos *a = dataPosTblGet(3), *b = dataPosTblGet(-3);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b) << "a negative position is the same row";
  EXPECT_EQ(a->x, 2.0f);
  EXPECT_EQ(a->z, -2.0f);
  EXPECT_EQ(a->y, 0.0f);
  EXPECT_EQ(a->w, 1.0f);
  EXPECT_EQ(dataPosLineGet(35), 5);
  EXPECT_EQ(dataPosTblGet(35)->x, 18.0f);
  // 35 is the last position with a row; 36 already gives null.
  EXPECT_EQ(dataPosTblGet(36), nullptr);
  EXPECT_EQ(dataPosLineGet(-28), 5);

  // The mapping is not its own inverse: 4 gives 7, but 7 gives 5. It cannot be used to turn a
  // result back into its argument.
  const u16 party[8] = {0, 3, 2, 1, 7, 6, 4, 5};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(dataCidGet(k), party[k]) << k;
  EXPECT_EQ(dataCidGet(10), 272);
  EXPECT_EQ(dataCidGet(17), 0x2001);
  zt::StdoutCapture out;
  // 0 is also the proper answer for id 0, so for dataCidGet only the log line tells a refused id
  // from a valid one.
  EXPECT_EQ(dataCidGet(196), 0);
  EXPECT_EQ(dataWidGet(117), 0);
  const std::string log = out.take();
  EXPECT_NE(log.find("** dataCidGet: err 196\n"), std::string::npos);
  EXPECT_NE(log.find("** dataWidGet: err 117"), std::string::npos);
  EXPECT_EQ(dataWidGet(11), 0x3801);
  EXPECT_EQ(dataWidGet(0), 0x3000);
  EXPECT_EQ(dataWidGet(10), 0x3000);

  ASSERT_NE(dataTid2WepSp(48), nullptr);
  EXPECT_EQ(dataTid2WepSp(48)->weapon, 11);
  EXPECT_EQ(dataTid2WepSp(48)->hand, 27);
  EXPECT_EQ(dataTid2WepSp(97)->weapon, 52);
  // The ids with an entry are not contiguous: 48 has one and 49 has none, so callers must expect
  // null between valid ids.
  EXPECT_EQ(dataTid2WepSp(49), nullptr);
  EXPECT_EQ(dataBakpBaseGet(), 0);
  EXPECT_EQ(configStart(), 1);
}

TEST_F(BattleData, NameGettersGiveTheirRowsAndCheckTheirIds) {
  struct Case {
    const char *name;
    const char *const *(*get)(s32);
    s32 first, rows;
    // Kept apart from the name because the two can differ: dataEthNameGet logs itself as
    // dataEthnameGet, with a small n.
    const char *err;  // the getter's own error text
  };
#define NAMES(fn, first, rows, err) {#fn, fn, first, rows, err}
  const Case cases[] = {
      NAMES(dataItmNameGet, 1, 72, "dataItmNameGet"),   NAMES(dataEthNameGet, 1, 79, "dataEthnameGet"),
      NAMES(dataSklNameGet, 1, 67, "dataSklNameGet"),   NAMES(dataAccNameGet, 1, 180, "dataAccNameGet"),
      NAMES(dataWepNameGet, 1, 114, "dataWepNameGet"),  NAMES(dataBltNameGet, 1, 178, "dataBltNameGet"),
      NAMES(dataNrmNameGet, 1, 44, "dataNrmNameGet"),   NAMES(dataSpcNameGet, 45, 53, "dataSpcNameGet"),
      NAMES(dataEngNameGet, 1, 40, "dataEngNameGet"),   NAMES(dataFrmNameGet, 1, 40, "dataFrmNameGet"),
  };
#undef NAMES
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    zt::StdoutCapture quiet;
    // The last valid id is first + rows - 1, which for the specials is 45 + 53 - 1 = 97.
    const char *const *first = c.get(c.first), *const *last = c.get(c.first + c.rows - 1);
    // Valid ids must not log anything. A second capture starts further down for the refused ones.
    EXPECT_EQ(quiet.take(), "");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    // The pointers step over single texts, three to a row, so the 72 item rows put the last row 3
    // * 71 = 213 pointers after the first.
    EXPECT_EQ(last - first, 3 * (c.rows - 1)) << "rows of three texts, the first at the first id";
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(first[i], "") << "texts this build does not carry are empty";
    zt::StdoutCapture out;
    EXPECT_EQ(c.get(c.first + c.rows), nullptr) << "past the rows";
    EXPECT_EQ(c.get(0), nullptr);
    // Where the first id is 1, the id below it is 0 and was checked just above. Only the specials,
    // starting at 45, have another id to refuse.
    if (c.first > 1) {
      EXPECT_EQ(c.get(c.first - 1), nullptr);
    }
    const std::string log = out.take();
    EXPECT_NE(log.find(std::string("** ") + c.err + ": err 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find(std::string("** ") + c.err + ": err " + std::to_string(c.first + c.rows) + "\n"),
              std::string::npos)
        << log;
  }
  zt::StdoutCapture out;
  EXPECT_STREQ(dataPlayerNameGet(32), "");
  // Players and enemies have separate id ranges: 33 is refused as a player and 32 as an enemy.
  EXPECT_EQ(dataPlayerNameGet(33), nullptr);
  EXPECT_STREQ(dataEnemyNameGet(186), "");
  EXPECT_EQ(dataEnemyNameGet(32), nullptr);
  EXPECT_EQ(dataEnemyNameGet(187), nullptr) << "past the list";
  const std::string log = out.take();
  for (const char *line : {"** dataPlayerNameGet: err 33\n", "** dataEnemyNameGet: err 32\n",
                           "** dataEnemyNameGet: err 187\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  EXPECT_STREQ(dataStatNameGet(0, 0), "Stop");
  EXPECT_STREQ(dataStatNameGet(0, 2), "Poison");
  // Group 6 and entry 15 are the last valid indexes; one more in either gives null.
  EXPECT_STREQ(dataStatNameGet(6, 15), "");
  EXPECT_EQ(dataStatNameGet(7, 0), nullptr);
  EXPECT_EQ(dataStatNameGet(0, 16), nullptr);
}

// The lookups the battle leans on, one row each.
TEST_F(BattleData, TheLookupsOfTheBattle) {
  load(marked());
  struct Case {
    const char *what;
    // A plain function pointer, so the checks cannot capture anything and work on the global
    // records. A failure prints the sentence in what.
    bool (*holds)();
  };
  static const Case cases[] = {
      {"dataTecGet(1) is the technique table's first record",
       [] { return first_word(dataTecGet(1)) == 0xA000 + zt::BAT_TEC; }},
      {"dataGainGet(33) is the gain table's first record",
       [] { return first_word(dataGainGet(33)) == 0xA000 + zt::BAT_GAIN; }},
      {"dataSpcNameGet(45) is the first special name row", [] { return dataSpcNameGet(45) + 3 == dataSpcNameGet(46); }},
      {"dataPosTblGet(-3) is the row of 3, x 2 (units at -3 stand at -2)",
       [] { return dataPosTblGet(-3) == dataPosTblGet(3) && dataPosTblGet(-3)->x == 2.0f; }},
      {"dataCidGet(196) is 0", [] { return dataCidGet(196) == 0; }},
      {"dataWidGet(11) is 0x3801", [] { return dataWidGet(11) == 0x3801; }},
      {"dataEtherLearnSet(3, 9) sets bit 0 of byte 1",
       [] {
         // Each case that teaches something clears the records first, so the cases do not depend
         // on their order.
         memset(plChaData, 0, sizeof plChaData);
         dataEtherLearnSet(3, 9);
         // Ids count from 1: (9 - 1) / 8 is byte 1 and (9 - 1) % 8 is bit 0.
         return dataPlChaGet(3)->ether[1] == 1 && dataEtherLearnGet(3, 9) == 1;
       }},
      {"dataEtherTecSet(8) teaches only a special",
       [] {
         memset(plChaData, 0, sizeof plChaData);
         dataEtherTecSet(8);
         const PlChaData *c = dataPlChaGet(6);
         for (u8 b : c->ether)
           if (b) return false;
         return dataSpecLearnGet(6, 88) == 88;
       }},
      {"a kind without specials learns none",
       [] {
         memset(plChaData, 0, sizeof plChaData);
         dataSpecLearnSet(9, 3);
         // A base of 0 has to mean "no specials". Taken as a real base, it would put id 3 at entry
         // 3 - 0 = 3, which is why that entry is checked.
         return dataSpecBaseGet(9) == 0 && dataPlChaGet(9)->special[3].id == 0 && dataSpecLearnGet(9, 3) == 0;
       }},
  };
  zt::StdoutCapture out;
  for (const Case &c : cases) EXPECT_TRUE(c.holds()) << c.what;
}

// batdat.bin cut anywhere: every record a getter hands out lies inside the
// bytes read, the rest are null.
TEST_F(BattleData, ATruncatedFileGivesNullsNeverARecordPastItsEnd) {
  BatDat d;
  for (int t = 0; t < zt::BAT_TABLES; ++t) {
    const zt::BatTable table = (zt::BatTable)t;
    // The values are not read back; setting them gives each table four records.
    for (int k = 0; k < 4; ++k) d.set(table, zt::bat_first_id(table) + k, 0, 0x100 * t + k, 2);
  }
  const std::string full = d.bytes();
  const size_t cuts[] = {0, 40, zt::BAT_HEADER_BYTES, zt::BAT_HEADER_BYTES + 51, full.size() / 2, full.size() - 1};
  zt::StdoutCapture out;
  for (size_t cut : cuts) {
    // Only the length shrinks while the bytes behind it still exist, so the getters must go by the
    // size given.
    bat_data_set_for_tests(full.data(), (u32)cut);
    size_t handed = 0;
    for (const GetterRow &g : kGetters) {
      const int first = zt::bat_first_id(g.table);
      // Covers one id below the four records and one above. The upper one may fall on the next
      // table's bytes, so the test checks where a record lies and does not demand null.
      for (int id = first - 1; id < first + 5; ++id) {
        const u8 *r = (const u8 *)g.get(id);
        if (!r) continue;
        ++handed;
        EXPECT_GE(r, batDatBuf) << g.name << " " << id << " cut " << cut;
        // The whole record must fit, not just its start; a cut in the middle of a record makes
        // that record null.
        EXPECT_LE(r + zt::bat_record_size(g.table), batDatBuf + cut) << g.name << " " << id << " cut " << cut;
      }
    }
    if (cut == full.size() - 1) {
      // 17 getters with four records each make 68, and the missing byte can spoil only one of
      // them. Without this check, getters that always returned null would pass.
      EXPECT_GT(handed, 60u) << "all but the last record";
    }
    if (cut <= zt::BAT_HEADER_BYTES) {
      EXPECT_EQ(handed, 0u) << cut;
    }
  }
}

TEST_F(BattleData, LearnedSetsAndTheirErrorLines) {
  memset(plChaData, 0, sizeof plChaData);
  dataEtherLearnSet(3, 9);
  EXPECT_EQ(dataPlChaGet(3)->ether[1], 1) << "bit 0 of the second byte";
  EXPECT_EQ(dataEtherLearnGet(3, 9), 1);
  EXPECT_EQ(dataEtherLearnGet(3, 8), 0);
  dataEtherLearnSet(3, 0);
  // 0 and 129 lie just outside the ids 1 to 128. The byte for 129 would be (129 - 1) / 8 = 16, one
  // past the byte that holds 128.
  dataEtherLearnSet(3, 129);
  dataSkillLearnSet(16, 128);
  // The top id: (128 - 1) / 8 is byte 15 and (128 - 1) % 8 is bit 7, hence 0x80.
  EXPECT_EQ(dataPlChaGet(16)->skill[15], 0x80);
  EXPECT_EQ(dataSkillLearnGet(16, 128), 1);
  zt::StdoutCapture out;
  // Character records exist for kinds 1 to 16 and unit records for 1 to 32, so 17 is refused here
  // while dataUnitOrgGet accepts it up to 32.
  dataEtherLearnSet(17, 1);
  dataSkillLearnSet(0, 1);
  EXPECT_EQ(dataEtherLearnGet(17, 1), 0);
  EXPECT_EQ(dataPlChaGet(17), nullptr);
  EXPECT_EQ(dataUnitOrgGet(33), nullptr);
  EXPECT_EQ(dataSpecLearnGet(-1, 45), 0);
  const std::string log = out.take();
  for (const char *line : {"** dataEtherLearnSet: err 17\n", "** dataSkillLearnSet: err 0\n",
                           "** dataEtherLearnGet: err 17\n", "** dataPlChaGet: err 17\n",
                           "** dataUnitOrgGet: err 33\n", "** dataSpecLearnGet: err -1\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  EXPECT_EQ(dataUnitOrgGet(32), &orgData[31]);

  // Specials: entry (id - base) of the kind's eight.
  const s32 base = dataSpecBaseGet(6);
  dataSpecLearnSet(6, base + 7);
  // Kind 6 starts at 83, so base + 7 is 90, its last entry, and base + 8 is 91, which belongs to
  // kind 7.
  dataSpecLearnSet(6, base + 8);
  EXPECT_EQ(dataSpecLearnGet(6, base + 7), base + 7);
  EXPECT_EQ(dataPlChaGet(6)->special[7].id, base + 7);
  EXPECT_EQ(dataSpecLearnGet(6, base + 8), 0) << "outside the eight: not recorded";
  EXPECT_EQ(dataSpecDataGet(6, base + 7), &dataPlChaGet(6)->special[7]);
  EXPECT_EQ(dataSpecDataGet(6, 0), nullptr);
}

// Each kind's specials are the Tech page's group of it: its first and last
// id are recorded, the next kind's first is not this kind's.
TEST_F(BattleData, EachKindsSpecialsAreItsTechGroup) {
  // Kinds 2 and 5 have seven specials, not eight. For kind 2, id 60 would be entry 60 - 53 = 7,
  // inside the array, so a limit of eight entries alone would wrongly record the next kind's first
  // special.
  const s32 groups[7][2] = {{45, 52}, {53, 59}, {60, 67}, {68, 75}, {76, 82}, {83, 90}, {91, 98}};
  for (s32 kind = 1; kind <= 7; ++kind) {
    const s32 first = groups[kind - 1][0], last = groups[kind - 1][1];
    // Clears this kind's specials only; sizeof does not evaluate its operand, so the getter runs
    // once.
    memset(dataPlChaGet(kind)->special, 0, sizeof dataPlChaGet(kind)->special);
    for (s32 id : {first, last, last + 1}) dataSpecLearnSet(kind, id);
    EXPECT_EQ(dataSpecLearnGet(kind, first), first) << kind;
    EXPECT_EQ(dataSpecLearnGet(kind, last), last) << kind;
    EXPECT_EQ(dataPlChaGet(kind)->special[last - first].id, last) << kind;
    EXPECT_EQ(dataSpecLearnGet(kind, last + 1), 0) << kind << ": the next kind's";
    EXPECT_EQ(dataSpecLearnGet(kind, first - 1), 0) << kind;
  }
}

TEST_F(BattleData, StoryTechniquesTeachTheirEthersAndSpecials) {
  memset(plChaData, 0, sizeof plChaData);
  dataEtherTecSet(8);
  EXPECT_EQ(dataSpecLearnGet(6, 88), 88);
  // Has to come before technique 5 below, which teaches this same kind ether 43.
  for (const u8 b : dataPlChaGet(6)->ether) EXPECT_EQ(b, 0) << "8 teaches only a special";
  dataEtherTecSet(2);
  EXPECT_EQ(dataEtherLearnGet(3, 14), 1);
  dataEtherTecSet(5);
  EXPECT_EQ(dataEtherLearnGet(6, 43), 1);
  EXPECT_EQ(dataSpecLearnGet(6, 90), 90);
  dataEtherTecSet(7);
  EXPECT_EQ(dataSpecLearnGet(7, 97), 97);
  zt::StdoutCapture out;
  dataEtherTecSet(9);
  EXPECT_NE(out.take().find("dataEtherTecSet: err 9\n"), std::string::npos);
}

TEST_F(BattleData, TheStartOfGameFillsTheUnitAndCharacterRecords) {
  BatDat d;
  // Kind 2: HP 500, EP 40, level 3; normal attacks 1, 2; weapon 19 in the
  // left hand with attachment 4, accessory 7, V.A.V.E. 18, frame 5, engine 6.
  d.set(zt::BAT_UNIT_INIT, 2, 0, 500, 2);
  d.set(zt::BAT_UNIT_INIT, 2, 2, 40, 2);
  d.set(zt::BAT_UNIT_INIT, 2, 20, 3, 1);
  // Kind 32 is the last unit, so its values show that the fill runs to the end of orgData.
  d.set(zt::BAT_UNIT_INIT, 32, 0, 900, 2);
  d.set(zt::BAT_NORM_INIT, 2, 0, 1, 2);
  d.set(zt::BAT_NORM_INIT, 2, 2, 2, 2);
  d.set(zt::BAT_DEF_EQUIP, 2, 0, 19, 2);
  d.set(zt::BAT_DEF_EQUIP, 2, 2, 1, 1);
  d.set(zt::BAT_DEF_EQUIP, 2, 4, 4, 2);
  d.set(zt::BAT_DEF_EQUIP, 2, 20, 7, 2);
  d.set(zt::BAT_DEF_EQUIP, 2, 24, 18, 2);
  d.set(zt::BAT_DEF_EQUIP, 2, 26, 5, 2);
  d.set(zt::BAT_DEF_EQUIP, 2, 28, 6, 2);
  // One four-byte entry per level, counted from 0; level 3 from the unit record therefore gives
  // 300.
  for (int lv = 0; lv < 5; ++lv) d.set(zt::BAT_EXP, lv, 0, 100 * lv, 4);
  for (int i = 0; i < 8; ++i) d.set(zt::BAT_PARA, 2, 2 * i, 10 + i, 2);
  const s32 base = dataSpecBaseGet(2);
  // The entries of the initial specials are four bytes apart and hold ids. In the unit they keep
  // this order, but in the character record they go to entry id - base, here 1 and 3, leaving
  // entry 0 empty.
  d.set(zt::BAT_SPECIAL_INIT, 2, 0, base + 1, 2);
  d.set(zt::BAT_SPECIAL_INIT, 2, 4, base + 3, 2);
  d.set(zt::BAT_ETHER_INIT, 2, 0, 9, 2);
  // Byte 22 is the twelfth two-byte id, so it arrives in ether[11]. The same id also has to be set
  // in the learned bits.
  d.set(zt::BAT_ETHER_INIT, 2, 22, 70, 2);
  load(d);
  // A non-zero fill makes leftovers visible: a field that is zero afterwards was really cleared by
  // the set-up.
  memset(orgData, 0x77, sizeof orgData);
  memset(plChaData, 0x77, sizeof plChaData);
  zt::StdoutCapture out;
  dataPlUnitInit();
  out.take();

  const UnitPara &u = orgData[1];
  EXPECT_EQ(u.HPMAX, 500);
  EXPECT_EQ(u.HP, 500);
  EXPECT_EQ(u.EP, 40);
  EXPECT_EQ(u.id, 2);
  EXPECT_EQ(u.LV, 3);
  EXPECT_EQ(u.normal[0], 1);
  EXPECT_EQ(u.normal[1], 2);
  EXPECT_EQ(u.weapon[0], 19);
  EXPECT_EQ(u.hand[0], 1);
  EXPECT_EQ(u.attachment[0], 4);
  EXPECT_EQ(u.accessory[1], 7);
  EXPECT_EQ(u.vave, 18);
  EXPECT_EQ(u.frame, 5);
  EXPECT_EQ(u.engine, 6);
  EXPECT_EQ(u.special[0], base + 1);
  EXPECT_EQ(u.ether[11], 70);
  EXPECT_EQ(u.ST[0], 0) << "the block starts cleared";
  EXPECT_EQ(orgData[31].HP, 900);
  EXPECT_EQ(orgData[31].id, 32);

  const PlChaData &c = plChaData[1];
  EXPECT_EQ(c.exp, 300) << "the experience of level 3";
  EXPECT_EQ(c.growth[7], 17);
  EXPECT_EQ(c.special[1].id, base + 1);
  EXPECT_EQ(c.special[3].id, base + 3);
  EXPECT_EQ(c.special[0].id, 0);
  // The wait is set in all entries, including those without a special.
  for (const PlChaSpecial &e : c.special) EXPECT_EQ(e.wait, 2);
  EXPECT_EQ(dataEtherLearnGet(2, 9), 1);
  EXPECT_EQ(dataEtherLearnGet(2, 70), 1);
  EXPECT_EQ(dataEtherLearnGet(2, 10), 0);
  EXPECT_EQ(plChaData[0].exp, 0) << "kind 1 has no records: zero";
  EXPECT_EQ(plChaData[15].special[0].wait, 2);
}

TEST_F(BattleData, MenuTotalsAndItemUse) {
  BatDat d;
  d.set(zt::BAT_WPN, 19, 0, 45, 2);  // attack
  d.set(zt::BAT_ITM, 1, 12, 0x3, 2);  // HP and EP: 100 and 20
  d.set(zt::BAT_ITM, 1, 10, 2, 1);
  d.set(zt::BAT_ITM, 2, 8, 0x10, 1);  // whole party
  d.set(zt::BAT_ITM, 2, 12, 0x1, 2);
  d.set(zt::BAT_ITM, 2, 10, 2, 1);
  load(d);
  memset(orgData, 0, sizeof orgData);
  memset(&SaveData.party, 0, sizeof SaveData.party);
  for (s32 k : {1, 3}) {
    orgData[k - 1].HPMAX = 100;
    orgData[k - 1].EPMAX = 20;
  }
  // The weapon sits in slot 1 only, so its 45 must appear in attack[1] while attack[0] stays 0.
  orgData[0].weapon[1] = 19;
  orgData[0].VIT = 8;
  s16 attack[3], defence[2];
  const UnitPara *t = calcTotalParaMenu(1, attack, defence);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->HPMAX, 100);
  EXPECT_EQ(attack[0], 0);
  EXPECT_EQ(attack[1], 45);
  EXPECT_EQ(defence[0], 0) << "no armour";
  EXPECT_EQ(calcTotalParaMenu(33, attack, defence), nullptr);

  // Arguments are the kind, then the item. HP and EP start at 0 and rise to the maxima set above.
  EXPECT_EQ(calcUseItemMenu(1, 1), 1);
  EXPECT_EQ(orgData[0].HP, 100);
  EXPECT_EQ(orgData[0].EP, 20);
  PartyFriendOn(1);
  PartyFriendOn(3);
  // Used on kind 1, but kind 3 is the one checked, since kind 1 is already full from the first
  // item.
  EXPECT_EQ(calcUseItemMenu(1, 2), 1);
  EXPECT_EQ(orgData[2].HP, 100) << "a whole-party item";
  // Item 2 has only the HP bit. EPMAX is 20, so the 0 comes from the missing EP bit and not from
  // the limit.
  EXPECT_EQ(orgData[2].EP, 0);
}

}  // namespace
