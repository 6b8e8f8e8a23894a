// The save record: checksum, validation of what a loaded file may hold, the
// scenario number of its flags and the terminal's database bits.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <initializer_list>
#include <random>
#include <string>

#include "game1/engine/flags.h"
#include "game1/field/snapshot.h"
#include "game1/menu/save_prepare.h"
#include "game1/menu/terminal/mail.h"
#include "game1/world/battle_data.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/items.h"
#include "game1/world/save_data.h"
#include "platform/io/autosave.h"
#include "platform/io/memcard.h"
#include "platform/io/memcard_internal.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/temp_dir.h"
#include "support/theatre_fixture.h"

namespace {

// Offsets into the raw record, to which the cases below add a block number times the block's size
// and the field's place within it.
constexpr u32 PARTY = SAVE_PARTY_AT;
constexpr u32 ORG = offsetof(sSaveData, orgData), CHA = offsetof(sSaveData, plChaData);

u64 sum_of(const std::string &r) {
  u64 s = 0;
  FileCheckSumGet(r.data(), &s);
  return s;
}

// Validation answers 1 only for a record it accepts, and it takes the length as well as the bytes.
bool valid(const std::string &r) { return FileSaveDataValid(r.data(), (s32)r.size()) == 1; }

TEST(SaveChecksum, KindOnlyIsTheBiasTimesTheLengthAndByteZeroHasNoWeight) {
  std::string r(SAVE_DATA_BYTES, '\0');
  r[0] = 3;
  EXPECT_EQ(sum_of(r), 181565664u);
  // Each byte adds a bias of 1994 whatever its value, so a record of zeros sums to 1994 * 91056.
  // The eight bytes of the checksum still count in that length, though their values do not.
  EXPECT_EQ(sum_of(r), 1994u * 91056u);
  r[0] = 7;
  EXPECT_EQ(sum_of(r), 181565664u) << "byte 0 is weighed by 0";
  r[0] = 3;
  for (int i = 8; i < 16; ++i) r[i] = (char)(0x11 * i);
  EXPECT_EQ(sum_of(r), 181565664u) << "bytes 8-15 are not part of the sum";
  // Sealing stores the matching checksum, so the refusal below can only come from the range
  // checks.
  zt::save_seal(&r);
  EXPECT_EQ(FileCheckSumCheck(r.data()), 1) << "all zero but the kind: the checksum holds";
  zt::StderrCapture err;
  EXPECT_FALSE(valid(r)) << "but no game writes skill level 0";
  EXPECT_NE(err.take().find("save: skill level 0"), std::string::npos);
}

TEST(SaveChecksum, EqualsThePlainSumOnAnyBytes) {
  // The seed is fixed, so a failure comes back with the same bytes on the next run.
  std::mt19937 rng(70);
  std::string r(SAVE_DATA_BYTES, '\0');
  for (int round = 0; round < 4; ++round) {
    for (char &c : r) c = (char)rng();
    // The last round replaces the random bytes with the highest value everywhere, where too narrow
    // a sum would overflow.
    if (round == 3) memset(&r[0], 0xFF, r.size());  // the largest sum
    EXPECT_EQ(sum_of(r), zt::save_checksum(r)) << round;
  }
}

TEST(SaveChecksum, AnySingleByteChangeOutsideTheFirstAndTheChecksumIsCaught) {
  std::string r = zt::save_record(zt::SaveFields{});
  ASSERT_EQ(FileCheckSumCheck(r.data()), 1);
  std::mt19937 rng(7);
  // Steps of 1 to 211 bytes sample the whole record without copying it once for each of its 91056
  // bytes.
  for (u32 i = 1; i < SAVE_DATA_BYTES; i += 1 + rng() % 211) {
    if (i >= 8 && i < 16) continue;
    std::string c = r;
    // Adding 1 to 255 modulo 256 cannot give the old value back, so each copy really differs.
    c[i] = (char)(c[i] + 1 + rng() % 255);
    ASSERT_EQ(FileCheckSumCheck(c.data()), 0) << i;
  }
  // The random steps may jump over the last byte, so it is tried by itself; a sum that stops one
  // byte short would miss it.
  std::string last = r;
  last[SAVE_DATA_BYTES - 1] ^= 1;
  EXPECT_EQ(FileCheckSumCheck(last.data()), 0);
}

TEST(SaveValid, KindWordsLengthAndChecksum) {
  const std::string good = zt::save_record(zt::SaveFields{});
  ASSERT_TRUE(valid(good));
  std::string high = good;
  // Byte 5 holds bits 40 to 47 of the little-endian kind, so the record reads as 0x10000000003 in
  // the log. It is sealed again to keep the checksum from being the reason.
  high[5] = 1;
  zt::save_seal(&high);
  EXPECT_EQ(FileCheckSumCheck(high.data()), 1);
  zt::StderrCapture err;
  EXPECT_FALSE(valid(high)) << "bytes 4-7 non-zero, checksum right";
  std::string kind = good;
  kind[0] = 2;
  zt::save_seal(&kind);
  EXPECT_FALSE(valid(kind));
  std::string sum = good;
  // Left unsealed on purpose: here the mismatch itself must be the reason for the refusal.
  sum[8] ^= 1;
  EXPECT_FALSE(valid(sum));
  EXPECT_EQ(FileSaveDataValid(good.data(), (s32)good.size() - 1), 0);
  EXPECT_EQ(FileSaveDataValid(nullptr, (s32)good.size()), 0);
  const std::string log = err.take();
  EXPECT_NE(log.find("save: record kind 0x10000000003, not 3"), std::string::npos) << log;
  EXPECT_NE(log.find("save: the checksum does not match the record"), std::string::npos) << log;
  EXPECT_NE(log.find("save: the record is 91055 bytes, not 91056"), std::string::npos) << log;
}

// One field changed in a sealed record: `bad` is refused, `edge` passes.
struct FieldCase {
  // Not just a label: the test looks for this text after "save: " in the log, so it must match the
  // validator's wording.
  const char *what;
  u32 at;
  int bytes;
  // Signed, so that -21 can be written; only the low `bytes` bytes of the value reach the record.
  s64 bad, edge;
};

// The pairs sit on either side of a limit where there is one. For mask 0x0008 the fault is bit 3,
// member 4. Slot ids 16, 19 and 20 pass but 17, 18 and 21 do not. A mail attachment is judged
// without its top bit, so 23 | 0x80 passes and 24 fails with or without it. Offsets such as ORG +
// 31 * 384 reach the last of the 32 blocks, to show that the check covers them all.
const FieldCase kFields[] = {
    {"sound output", 40, 1, 2, 1},
    {"vibration", 60, 1, 2, 1},
    {"data source", 64, 1, 2, 1},
    {"cursor memory", 68, 1, 255, 1},
    {"display offset", 48, 2, 21, 20},
    {"display offset", 50, 2, -21, -20},
    {"lock mask", PARTY + 36, 2, 0x0008, 0x0FF7},
    {"away mask", PARTY + 38, 2, 0x1000, 0x0800},
    {"member mask", PARTY + 40, 2, 0x0008, 0x0077},
    {"battle slot id", PARTY + 48, 2, 17, 16},
    {"battle slot id", PARTY + 52, 2, 21, 20},
    {"battle slot id", PARTY + 56, 2, 18, 19},
    {"battle slot position", PARTY + 50, 1, 4, 3},
    {"party leader", PARTY + 44, 2, 0x1000, 0x0FFF},
    {"skill level", PARTY + 320, 1, 0, 5},
    {"skill level", PARTY + 327, 1, 6, 1},
    {"chapter", 66130, 1, 0, 3},
    {"chapter", 66130, 1, 4, 2},
    {"mail number", 66140, 1, 128, 127},
    {"mail number", 66267, 1, 200, 255},
    {"mail attachment", 66308 + 1, 1, 24, 23 | 0x80},
    {"mail attachment", 66308 + 255, 1, 0x80 | 24, 0x80 | 23},
    {"item count", 83588, 2, 100, 99},
    {"weapon count", 84100 + 2 * 254, 2, 100, 99},
    {"bullet count", 84612, 2, 0xFFFF, 0},
    {"accessory count", 85124 + 2 * 100, 2, 101, 99},
    {"event item count", 85636, 2, 100, 99},
    {"money", 86152, 8, 1000000000, 999999999},
    {"coins", 86496, 4, 10000000, 9999999},
    {"set ether", ORG + 142, 2, 80, 79},
    {"set ether", ORG + 31 * 384 + 142 + 22, 2, -1, 79},
    {"set skill", ORG + 31 * 384 + 166, 2, 68, 67},
    {"normal technique", ORG + 118, 2, 98, 97},
    {"special technique", ORG + 5 * 384 + 130 + 10, 2, 98, 97},
    {"pilot", ORG + 84, 2, 16, 17},
    {"pilot", ORG + 3 * 384 + 84, 2, 33, 32},
    {"learned special", CHA + 15 * 168 + 72 + 12 * 7, 2, 98, 97},
    {"thumbnail start", 86928, 2, 0x00D8, 0xD8FF},
    {"byte of an empty thumbnail", 86928 + 4000, 1, 1, 0},
};

TEST(SaveValid, EachFieldTheGameIndexesWithIsRangeChecked) {
  const std::string base = zt::save_record(zt::SaveFields{});
  for (const FieldCase &c : kFields) {
    std::string bad = base, edge = base;
    // Both copies start from the same good record and differ from it in one field, then are sealed
    // again, so the range alone decides.
    zt::save_put(&bad, c.at, (u64)c.bad, c.bytes);
    zt::save_put(&edge, c.at, (u64)c.edge, c.bytes);
    zt::save_seal(&bad);
    zt::save_seal(&edge);
    zt::StderrCapture err;
    EXPECT_FALSE(valid(bad)) << c.what << " at " << c.at;
    // The log is taken before the edge record is tried, so it holds only what the bad one caused.
    const std::string log = err.take();
    EXPECT_NE(log.find(std::string("save: ") + c.what), std::string::npos) << c.what << ": " << log;
    EXPECT_TRUE(valid(edge)) << c.what << " at " << c.at;
  }
  std::string ignored = base;
  zt::save_put(&ignored, ORG + 32 * 384 + 142, 999, 2);  // the 33rd block is never used
  // Both values are far over their limits of 79 and 99 but lie just past the last place that is
  // checked, so the record must still pass.
  zt::save_put(&ignored, 83588 + 2 * 255, 1000, 2);      // entry 255 is never copied
  zt::save_seal(&ignored);
  EXPECT_TRUE(valid(ignored));
}

TEST(SaveTerminal, DatabaseBitsOfEnemies34To62) {
  memset(&SaveData, 0, sizeof SaveData);
  // 33, 63 and -5 lie outside the range. They must set no bit at all, hence the scan of both
  // tables rather than of one byte.
  OxaDataBaseMonsterSet(33);
  OxaDataBaseMonsterSet(63);
  OxaDataBaseAnalisisSet(-5);
  for (u8 b : SaveData.dbRegistered) EXPECT_EQ(b, 0);
  for (u8 b : SaveData.dbAnalysed) EXPECT_EQ(b, 0);
  OxaDataBaseMonsterSet(62);
  // Enemy 34 is bit 0, so 62 is bit 28: byte 3, bit 4.
  EXPECT_EQ(SaveData.dbRegistered[3], 1 << 4);
  EXPECT_EQ(OxaDataBaseMonsterCheck(62), 1);
  EXPECT_EQ(OxaDataBaseMonsterCheck(63), 0);
  OxaDataBaseAnalisisSet(34);
  EXPECT_EQ(SaveData.dbAnalysed[0], 1);
  EXPECT_EQ(OxaDataBaseAnalisisCheck(34), 1);
  // Analysed and registered are separate tables: setting 34 in one must not show in the other.
  EXPECT_EQ(OxaDataBaseMonsterCheck(34), 0);
  EXPECT_EQ(MenuSaveDataGet(), (u8 *)&SaveData + 66132);
}

// The scenario number: the highest flag of the story's ranges, each range
// searched from its top; one case a time from cleared flags.
void flags(std::initializer_list<u32> set) {
  // The flags are part of the save record, so clearing it drops those of the previous call. An
  // empty list therefore means no flag is set.
  memset(&SaveData, 0, sizeof SaveData);
  for (u32 f : set) zglFlagsSet1(f, 1);
}

struct ScenarioCase {
  const char *what;
  void (*run)();
};

const ScenarioCase kScenarioCases[] = {
    {"flags 60 and 150 give scenario 150",
     [] {
       flags({60, 150});
       EXPECT_EQ(MenuScenarioNoGet(), 150);
     }},
    {"flag 500 wins over everything",
     [] {
       flags({60, 150, 399, 500});
       EXPECT_EQ(MenuScenarioNoGet(), 500);
     }},
    {"no flag gives 0; flags outside the ranges do not count",
     [] {
       flags({});
       EXPECT_EQ(MenuScenarioNoGet(), 0);
       // Each of these lies outside the ranges, and a search running one too far would return it.
       flags({57, 99, 198, 299, 401});
       EXPECT_EQ(MenuScenarioNoGet(), 0);
     }},
    {"the ranges are searched in order from their top",
     [] {
       flags({56, 197});
       // Within a set the later story flag wins: 197 over 56 here, and 399 over 300 below.
       EXPECT_EQ(MenuScenarioNoGet(), 197);
       flags({300, 399});
       EXPECT_EQ(MenuScenarioNoGet(), 399);
       flags({1});
       EXPECT_EQ(MenuScenarioNoGet(), 1);
     }},
};

TEST(SaveScenario, TheHighestFlagOfTheStoryRanges) {
  for (const ScenarioCase &c : kScenarioCases) {
    SCOPED_TRACE(c.what);
    c.run();
  }
  // The record is global, so the last case's flags are cleared for whatever test runs next.
  memset(&SaveData, 0, sizeof SaveData);
}

}  // namespace
