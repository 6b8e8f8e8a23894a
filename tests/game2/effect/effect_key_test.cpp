// Effect keys: stems, storage classes, file names and the name parser.
#include "game2/effect/effect_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/capture.h"

namespace {

// Building a std::string from a null pointer is undefined, so null gets a text of its own. That
// also keeps a null result apart from an empty one in the comparisons.
std::string text(const char *s) { return s ? s : "(none)"; }

struct KeyCase {
  s32 key;
  // A null here means that the function must return null, which differs from the empty stem
  // expected for a negative key.
  const char *stem, *name, *name2, *analysed;
  // In the rows below a pack has load class 1 and its file number as check, a single file has
  // class 9 and check 0, and a resident one has 0 for both. The slot is the sub number less one
  // for pe300 and pe340 (sub 15 gives 14, sub 0 gives -1) and 100 in the other rows.
  s32 kind, pack_prefix, load_class, check, slot;
};

// clang-format off
const KeyCase KEYS[] = {
  // key          long stem     esd name                  esp name         analysed          kind              prefix class check slot
  {0xC003,        "pe012_003", "esd/pe012_003.esd",      "esp/pe012.esp", "pe012_003.esd",  SRS_KIND_SINGLE,   0, 9, 0,   100},
  {0x5001,        "pe005_001", "esd/pe005_001.esd",      "esp/pe005.esp", "pe005.esp",      SRS_KIND_PACK,     0, 1, 5,   100},
  {0x12C001,      "pe300_001", "esd/pe300_001.esd",      "esp/pe300.esp", nullptr,          SRS_KIND_RESIDENT, 0, 0, 0,   0},
  {0x12C000,      "pe300_000", "esd/pe300_000.esd",      "esp/pe300.esp", nullptr,          SRS_KIND_RESIDENT, 0, 0, 0,   -1},
  {0x15400F,      "pe340_015", "esd/pe340_015.esd",      "esp/pe340.esp", nullptr,          SRS_KIND_RESIDENT, 0, 0, 0,   14},
  {0x155001,      "pe341_001", "esd/pe341_001.esd",      "esp/pe341.esp", nullptr,          SRS_KIND_RESIDENT, 0, 0, 0,   100},
  {0x1F4000,      "pe500_000", "esd/pe500_000.esd",      "esp/pe500.esp", "pe500.esp",      SRS_KIND_PACK,     0, 1, 500, 100},
  {0x320000,      "pe800_000", "esd/pe800_000.esd",      "esp/pe800.esp", "pe800_000.esd",  SRS_KIND_SINGLE,   0, 9, 0,   100},
  {0x100C8001,    "ce200_001", "esd/ce200_001.esd",      "esp/ce200.esp", nullptr,          SRS_KIND_RESIDENT, 0, 0, 0,   100},
  {0x1012C001,    "ce300_001", "esd/ce300_001.esd",      "esp/ce300.esp", "ce300.esp",      SRS_KIND_PACK,     1, 1, 300, 100},
  {0x101C1002,    "ce449_002", "esd/ce449_002.esd",      "esp/ce449.esp", "ce449.esp",      SRS_KIND_PACK,     1, 1, 449, 100},
  {0x101C2000,    "ce450_000", "esd/ce450_000.esd",      "esp/ce450.esp", "ce450_000.esd",  SRS_KIND_SINGLE,   0, 9, 0,   100},
  {0x20005000,    "ee005_000", "esd/ee005_000.esd",      "esp/ee005.esp", "ee005_000.esd",  SRS_KIND_SINGLE,   0, 9, 0,   100},
  {0x2012C001,    "ee300_001", "esd/ee300_001.esd",      "esp/ee300.esp", "ee300_001.esd",  SRS_KIND_SINGLE,   0, 9, 0,   100},
  {0x3FF3FF,      "pe1023_1023", "esd/pe1023_1023.esd",  "esp/pe1023.esp", "pe1023_1023.esd", SRS_KIND_SINGLE, 0, 9, 0,   100},
  {0,             "pe000_000", nullptr,                  nullptr,         nullptr,          SRS_KIND_SINGLE,   0, 9, 0,   100},
  {-5,            "",          nullptr,                  nullptr,         nullptr,          SRS_KIND_SINGLE,   0, 9, 0,   100},
};
// clang-format on

TEST(EffectKey, EachKeyGivesItsStemsClassAndFileNames) {
  for (const KeyCase &c : KEYS) {
    // Names the failing row by its key in decimal: 0xC003 shows as 49155.
    SCOPED_TRACE(c.key);
    const EffectKey k = effect_key_fields(c.key);
    // Negative keys skip the round trip and the kind lookup, so the kind written in the -5 row is
    // not compared.
    if (c.key >= 0) {
      EXPECT_EQ(effect_key_of(k.prefix, k.file, k.sub), c.key);
      EXPECT_EQ(srsGetEffectFileKind(k.file, k.prefix), c.kind);
    }
    EXPECT_EQ(std::string(srsGetEffectStem(c.key)), c.stem);
    EXPECT_EQ(text(srsGetEffectName(c.key)), text(c.name));
    EXPECT_EQ(text(srsGetEffectName2(c.key)), text(c.name2));
    // No row expects -7, so a match proves that both outputs are written, even when the returned
    // name is null.
    s32 prefix = -7, load = -7;
    EXPECT_EQ(text(srsAnalyzeEftNo(c.key, &prefix, &load)), text(c.analysed));
    EXPECT_EQ(prefix, c.pack_prefix);
    EXPECT_EQ(load, c.load_class);
    EXPECT_EQ(srsCheckEffectKey(c.key), c.check);
    EXPECT_EQ(srsGetEffectSlot(c.key), c.slot);
    // Both halves are needed: pe500 has check 500 but prefix 0 and is no image key, while ce300
    // and ce449 are.
    EXPECT_EQ(srsIsEffectImageKey(c.key), c.check >= 300 && k.prefix == 1);
  }
}

TEST(EffectKey, StemsOfBadKeysAndOfTheUnnamedPrefix) {
  char out[SRS_FORMAT_BYTES];
  // The result is the length without the terminator: 14 characters of text and 2 for "-5".
  EXPECT_EQ(srsFormatEffectStem(-5, out, 1), 16);
  EXPECT_STREQ(out, "bad effect no:-5");
  EXPECT_EQ(srsFormatEffectStem(INT32_MIN, out, 0), 25);
  EXPECT_STREQ(out, "bad effect no:-2147483648");
  // With 0 as the last argument the sub number is left off.
  EXPECT_EQ(srsFormatEffectStem(0xC003, out, 0), 5);
  EXPECT_STREQ(out, "pe012");
  // That text needs 26 bytes with its terminator. Even "bad effect no:-5" needs 17, which is why
  // the -5 row above expects an empty stem as well.
  EXPECT_STREQ(srsGetEffectStem(INT32_MIN), "") << "the 16-byte buffer cannot hold it";
  zt::StderrCapture err;
  // 0x30005001, a well-formed key whose prefix index has no letters to go with it, so no name can
  // be built.
  const s32 unnamed = effect_key_of(3, 5, 1);
  EXPECT_STREQ(srsGetEffectStem(unnamed), "");
  EXPECT_EQ(srsGetEffectName(unnamed), nullptr);
  EXPECT_EQ(srsGetEffectName2(unnamed), nullptr);
  s32 prefix = 0, load = 0;
  EXPECT_EQ(srsAnalyzeEftNo(unnamed, &prefix, &load), nullptr);
  EXPECT_EQ(load, SRS_LOAD_PACK) << "class by the table, as prefix 0";
  // Four calls met the bad index, yet more than one line about it would fail.
  EXPECT_LE(zt::occurrences(err.take(), "has prefix index 3"), 1u);
}

TEST(EffectKey, NamesTurnIntoKeysWithinTheirLength) {
  // Unknown letters count as prefix 0, so "xx012_003" gives 0xC003 just like "pe012_003", and text
  // after the ninth character is ignored. The slash and the "a" lie on either side of the digits
  // in ASCII. A rejected name gives 0.
  const struct {
    const char *name;
    s32 key;
  } cases[] = {
      {"pe012_003", 0xC003},     {"ce301_002", 0x1012D002}, {"ee020_000", 0x20014000},
      {"xx012_003", 0xC003},     {"pz012_003", 0xC003},     {"ec012_003", 0xC003},
      {"pe012_003.esd", 0xC003}, {"pe/12_003", 0},          {"pe01a_003", 0},
      {"pe012_00", 0},           {"pe012", 0},              {"", 0},
      {nullptr, 0},
  };
  for (const auto &c : cases) EXPECT_EQ(srsEffectNameToID(c.name), c.key) << text(c.name);
}

TEST(EffectKey, TheDefaultPacksPseudoKeys) {
  // File 999 is 0x3E7 and sub 500 is 0x1F4, so this key is 0x3E71F4. The field pack's key differs
  // only in its prefix, which keeps the two apart when record 0 is asked which pack it holds.
  EXPECT_EQ(effect_key_of(0, 999, 500), SRS_KEY_DEFAULT_ESP);
  EXPECT_EQ(effect_key_of(1, 999, 500), SRS_KEY_CFDEF_ESP);
}

}  // namespace
