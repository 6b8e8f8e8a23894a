// Key records: the lookup by mode over script items of loaded effect files,
// its globals, and its checks of records reaching past their script.
#include "game2/effect/key_record.h"

#include <gtest/gtest.h>


#include "effect_rig.h"
#include "game2/effect/effect_key.h"
#include "game2/effect/scheduler.h"
#include "support/capture.h"

namespace {

// Looks up key records in small scripts built by script() and checks the base, the offset and the
// globals that scGetKeyRecord gives. The scripts sit in the default pack's mapper under the stem
// of their key, or in a slot once a file has been loaded. A lookup returns the script's data and
// writes the offset through its pointer. It also publishes the mode, the group count and the
// particle entry in globals, some of which outlast the next lookup, so the order of lookups
// matters within a test.
constexpr s32 PE300_001 = 0x12C001, PE300_003 = 0x12C003, PE300_004 = 0x12C004, PE341_001 = 0x155001;
// The type is in the top four bits and the file number above the low twelve: 0xC8 is 200 and the
// final 1 the sub number.
constexpr s32 CE200_001 = 0x100C8001, CE200_002 = 0x100C8002, CE200_003 = 0x100C8003;

// A script of the head (mode, mode word, table) after 16 leading bytes and
// `tail` more words, each an offset that would name a table.
std::string script(u16 mode, u16 word, const std::vector<u16> &table, size_t tail = 16) {
  zt::EffectScriptData d;
  // Eight words put the mode at byte 16, the mode word at byte 18 and the table at byte 20.
  d.add(std::vector<u16>(8, 0));
  d.add({mode, word});
  d.add(table);
  // If a lookup read beyond the table it would find 14, a usable offset, and so give a wrong
  // record instead of none.
  d.add(std::vector<u16>(tail, 14));
  return d.bytes();
}

class KeyRecords : public zt::EffectLoads {
 protected:
  const u8 *resident(const char *name, const std::string &bytes) {
    kept.push_back(scripts.add(name, bytes));
    return kept.back();
  }
  zt::ResidentScripts scripts;
  std::vector<const u8 *> kept;
};

TEST_F(KeyRecords, EachModeGivesItsTableOrNone) {
  const struct {
    const char *what;
    std::string script;
    s32 key, index;
    bool found;
    s32 offset, mode;
  } cases[] = {
      {"single, any index", script('<', 10, {}), CE200_001, 0, true, 10, '<'},
      {"single, member index", script('<', 10, {}), CE200_001, 1, true, 10, '<'},
      {"marked", script('=', 12, {}), CE200_001, 1, true, 12, '='},
      {"single of no table", script('<', 0xFFFF, {}), CE200_001, 0, false, 0, '<'},
      {"group leader", script('>', 0x8005, {11, 0}), CE200_001, 0, true, 11, '>'},
      {"group member of none", script('>', 0x8005, {11, 0}), CE200_001, 1, false, 0, '>'},
      {"group member", script('>', 0x8005, {11, 13}), CE200_001, 1, true, 13, '>'},
      {"slot 0", script('?', 3, {11, 12, 13}), PE300_001, 0, true, 11, '?'},
      {"slot 2", script('?', 3, {11, 12, 13}), PE300_003, 0, true, 13, '?'},
      {"slot 3 of 3", script('?', 3, {11, 12, 13}), PE300_004, 0, false, 0, '?'},
      {"no battle slot", script('?', 3, {11, 12, 13}), PE341_001, 0, false, 0, '?'},
      {"unknown mode", script('A', 10, {}), CE200_001, 0, false, 0, 'A'},
  };
  for (const auto &c : cases) {
    // Cases share keys and so item names. The old script must go first, or two items would answer
    // to one name.
    scripts.clear();
    const u8 *data = resident(srsGetEffectStem(c.key), c.script);
    // A value no case expects, so a case that wants 0 proves that the lookup wrote it.
    s32 out = -7;
    const void *base = scGetKeyRecord(c.key, &out, c.index);
    EXPECT_EQ(base, c.found ? (const void *)data : nullptr) << c.what;
    EXPECT_EQ(out, c.offset) << c.what;
    // The mode is published even when no table is found, and for a mode that is not known.
    EXPECT_EQ(scKeyRecordMode, c.mode) << c.what;
    EXPECT_EQ(scKeyRecordEntry, nullptr) << c.what;
  }
}

TEST_F(KeyRecords, AKeyWithoutFileOrScriptGivesNoneAndModeZero) {
  const u8 *data = resident("ce200_001", script('<', 10, {}));
  s32 out = -7;
  // Leaves '<' in the mode global, so the zero checked below must come from the failed lookups.
  EXPECT_EQ(scGetKeyRecordFirst(CE200_001, &out), data);
  const s32 not_loaded = effect_key_of(0, 12, 3);  // a single file no slot holds
  for (s32 key : {not_loaded, CE200_002, 0}) {
    out = -7;
    EXPECT_EQ(scGetKeyRecordFirst(key, &out), nullptr) << std::hex << key;
    EXPECT_EQ(out, 0);
    EXPECT_EQ(scKeyRecordMode, 0);
  }
}

TEST_F(KeyRecords, AGroupCountTakesFourteenBitsOrTheSignedWord) {
  const struct {
    u16 word;
    s32 count;
  } cases[] = {{0x8005, 5}, {0xC005, -16379}, {0x4005, 16389}, {0x0003, 3}};
  for (const auto &c : cases) {
    scripts.clear();
    resident("ce200_001", script('>', c.word, {11, 12}));
    s32 out;
    ASSERT_TRUE(scGetKeyRecord(CE200_001, &out, 0));
    EXPECT_EQ(scKeyRecordGroupCount, c.count) << std::hex << c.word;
  }
  // Other modes leave it.
  resident("ce200_002", script('<', 10, {}));
  s32 out;
  scGetKeyRecordFirst(CE200_002, &out);
  // Still the 3 of the last group case, so the count is good only right after a lookup in group
  // mode.
  EXPECT_EQ(scKeyRecordGroupCount, 3);
}

TEST_F(KeyRecords, TheParticleModePublishesItsHeadAndTheNextLookupClearsIt) {
  resident("ce200_001", script('I', 0, {9}));
  resident("ce200_002", script('<', 10, {}));
  s32 out = -7;
  const void *base = scGetKeyRecordFirst(CE200_001, &out);
  ASSERT_EQ(base, kept[0]);
  // This mode gives offset 0 with a valid base. The offset alone does not tell a found record from
  // none.
  EXPECT_EQ(out, 0);
  EXPECT_EQ(scKeyRecordMode, 'I');
  // The entry starts at the mode word, 16 leading bytes and 2 for the mode into the script. Its
  // element 1 is therefore the first table word, 9.
  ASSERT_EQ((const void *)scKeyRecordEntry, (const void *)(kept[0] + 18));
  EXPECT_EQ(scKeyRecordEntry[1], 9) << "the image record's offset follows the mode word";
  EXPECT_EQ(sc_key_record_script_bytes(), script('I', 0, {9}).size());
  ASSERT_TRUE(scGetKeyRecordFirst(CE200_002, &out));
  EXPECT_EQ(scKeyRecordEntry, nullptr);
}

TEST_F(KeyRecords, ARecordReachingPastItsScriptGivesNoneSaidOncePerKey) {
  const struct {
    const char *name;
    s32 key;
    std::string script;
  } cases[] = {
      {"ce200_001", CE200_001, script('?', 200, {11, 12, 13}, 0)},    // count past the item
      {"ce200_002", CE200_002, script('<', 500, {}, 4)},              // table past the item
      {"ce200_003", CE200_003, script('>', 0x8002, {}, 0).substr(0, 20)},  // no room for the entries
  };
  for (const auto &c : cases) resident(c.name, c.script);
  // The count of 40 asks for 80 bytes of entries where the script has 2.
  resident("pe300_001", script('?', 40, {11}, 0));
  zt::StderrCapture err;
  // The second pass fails in the same way but must add no text, as each key is reported once.
  for (s32 pass = 0; pass < 2; ++pass) {
    for (const auto &c : cases) {
      s32 out = -7;
      EXPECT_EQ(scGetKeyRecordFirst(c.key, &out), nullptr) << c.name;
      EXPECT_EQ(out, 0);
    }
    s32 out;
    EXPECT_EQ(scGetKeyRecordFirst(PE300_001, &out), nullptr);
  }
  const std::string text = err.take();
  for (const char *name : {"ce200_001", "ce200_002", "ce200_003", "pe300_001"})
    EXPECT_EQ(zt::occurrences(text, std::string("the key record of ") + name + " reaches past its script"), 1u)
        << name << "\n" << text;
}

TEST_F(KeyRecords, ALoadedSingleFileGivesItsScriptsRecord) {
  const s32 key = effect_key_of(2, 12, 3);  // ee012_003, a single file
  put(std::string("esd/") + srsGetEffectStem(key) + ".esd",
      zt::effect_file({zt::effect_script(srsGetEffectStem(key), 1, script('=', 14, {}))}));
  s32 out = 0;
  EXPECT_EQ(scGetKeyRecordFirst(key, &out), nullptr) << "not loaded yet";
  ASSERT_EQ(srsLoadEffectSlot(nullptr, 0, key, 0), 1);
  // The script can be found once the read's callback has built the slot's mapper, so the reads
  // must complete before the lookup.
  complete_all();
  const EffectImageItem *item = svGetScript(key);
  ASSERT_TRUE(item);
  EXPECT_EQ(scGetKeyRecordFirst(key, &out), item->data);
  EXPECT_EQ(out, 14);
  EXPECT_EQ(scKeyRecordMode, '=');
}

TEST(GroupKey, TheFrameSerialWrapsAsASigned16BitNumber) {
  sefInitScheduler();
  sefGroupKey = 32767;
  sefAdvanceGroupKey();
  // 32767 + 1 has the bits 0x8000, which is -32768 in 16 signed bits.
  EXPECT_EQ((s16)sefGroupKey, -32768);
}

}  // namespace
