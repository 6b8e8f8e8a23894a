// Effect file names on the disc and the chunk chain of a loaded file.
#include "game2/effect/effect_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/formats/table_rows.h"
#include "game2/effect/cell_memory.h"
#include "game2/effect/effect_key.h"
#include "game2/effect/effect_slot.h"
#include "game2/effect/image_mapper.h"
#include "game2/effect/load_queue.h"
#include "common/effect/effect_common.h"
#include "support/capture.h"
#include "support/effect_file.h"
#include "support/game2_effect.h"
#include "game2/effect/effect_rig.h"

namespace {

// The effect data folder (row 5 of table folder) for one test.
struct EffectFolder {
  // The rows hold only as long as the object lives, so each turn of the case loop below starts
  // from its own folder row and leaves nothing to the next.
  explicit EffectFolder(const char *rows) { table_rows_for_tests(rows); }
  ~EffectFolder() { table_rows_for_tests(nullptr); }
};

TEST(EffectFile, NamesReachTheReaderInTheEffectFolderWithBackslashes) {
  // As long as the whole output buffer, so with its terminator this name cannot fit even before
  // the folder is put in front.
  const std::string long_name(SRS_PATH_BYTES, 'a');
  const struct {
    // An empty path marks a refusal. The second case shows that slashes in the folder row are
    // turned too, and that a separator is added where the row has none: "fx/data" gives
    // "fx\data\esp\default.esp".
    const char *rows, *name, *path;
  } cases[] = {
      {"folder 5 fxdata\\\n", "esd/pe012_003.esd", "fxdata\\esd\\pe012_003.esd"},
      {"folder 5 fx/data\n", "esp/default.esp", "fx\\data\\esp\\default.esp"},
      {"folder 5 fxdata\\\n", "", ""},
      {"folder 5 fxdata\\\n", nullptr, ""},
      {"folder 5 fxdata\\\n", long_name.c_str(), ""},
      {"", "esd/pe012_003.esd", ""},
  };
  for (const auto &c : cases) {
    EffectFolder folder(c.rows);
    char out[SRS_PATH_BYTES];
    // Filled with a letter so that the empty results count: a refusal must still write a
    // terminator at the start, or the string compare would read the x bytes.
    memset(out, 'x', sizeof out);
    const std::string name = c.name ? c.name : "(none)";
    EXPECT_EQ(srsMakeFileName(out, c.name), c.path[0] ? 1 : 0) << name;
    EXPECT_STREQ(out, c.path) << name;
  }
}

TEST(EffectFile, TheChainOfALoadedFileIsWalkedWithinItsBytes) {
  const std::string file = zt::effect_file({zt::effect_script("pe012_003", 1, "code")});
  zt::StderrCapture err;
  EXPECT_EQ(svAnalyzeChunk(nullptr, file.data(), (u32)file.size(), "esd/pe012_003.esd"), EFFECT_CHUNK_END);
  // The bytes are all still there; only the size passed is 64 short. The walk must therefore stop
  // by the size it is given. Both calls return the same value, so the logged line is what tells a
  // cut chain from a whole one.
  EXPECT_EQ(svAnalyzeChunk(nullptr, file.data(), (u32)file.size() - 64, "esd/pe012_003.esd"), EFFECT_CHUNK_END);
  EXPECT_NE(err.take().find("effect: esd/pe012_003.esd: the chain runs past the file's"), std::string::npos);
}

TEST(EffectFile, BrokenChainsStopWithOneLineAndMapWhatCameBefore) {
  zt::EffectChunkDesc zero = zt::effect_script("pe001_001", 2, "code");
  // A walk that steps by the length would stay on this chunk for good, so zero has to count as a
  // break.
  zero.length = 0;
  zt::EffectChunkDesc past = zt::effect_script("pe001_002", 2, "code");
  // 1048576 bytes, far past the end of the small file built around it.
  past.length = 1 << 20;
  std::vector<zt::EffectChunkDesc> many = {zt::effect_script("pe001_000", 1, "code")};
  // Well-formed records this time: the chain breaks only because the file is built without an end
  // chunk, so the walk has to notice the end of the bytes by itself.
  for (int i = 0; i < 300; ++i) many.push_back(zt::effect_record(1, 64));
  const struct {
    const char *what;
    std::string file;
    const char *line;
  } cases[] = {
      {"zero length", zt::effect_file({zt::effect_script("pe001_000", 1, "code"), zero}), "passes the file's"},
      {"past its end", zt::effect_file({zt::effect_script("pe001_000", 1, "code"), past}), "passes the file's"},
      {"300 records, no end", zt::effect_file(many, false), "runs past the file's"},
  };
  svInitImageMapper();
  for (const auto &c : cases) {
    zt::StderrCapture err;
    svAddImageMapper(9, 0, c.file.data(), (u32)c.file.size(), SV_TAG_SLOT, "esd/pe001_000.esd");
    const std::string log = err.take();
    EXPECT_NE(log.find(std::string("effect: esd/pe001_000.esd: ")), std::string::npos) << c.what << log;
    EXPECT_NE(log.find(c.line), std::string::npos) << c.what << log;
    // The scripts carry numbers 1 and 2. Number 1 comes before the break and stays usable; number
    // 2 is either the broken chunk itself or, in the last case, not in the file.
    EXPECT_TRUE(svGetImageListItem(9, 1)) << c.what;  // the item before the break
    EXPECT_FALSE(svGetImageListItem(9, 2)) << c.what;
  }
}

using zt::EffectLoads;

TEST_F(EffectLoads, TwoQueuedPacksAreMappedTogetherWhenTheSecondArrives) {
  put("esp/pe005.esp", zt::game2_effect_pack(5));
  put("esp/pe040.esp", zt::game2_effect_pack(40));
  // The list holds file numbers from index 0 and their request flags from index 16. Entry i goes
  // to record i + 1: file 5 at index 0 has its flag at 16 and lands in record 1, file 40 at index
  // 3 has its flag at 19 and lands in record 4.
  s16 list[24] = {5, 0, 0, 40};
  list[16] = list[19] = 1;
  zt::StderrCapture err;
  srsLoadPendingEffects(list);
  // The flags drop as soon as the reads are queued, not when the data arrives, so a cleared flag
  // does not mean that the pack can be used.
  EXPECT_EQ(list[16], 0);
  EXPECT_EQ(list[19], 0);
  ASSERT_EQ(disc.queued.size(), 2u);
  EXPECT_EQ(disc.queued[0].path, "fxdata\\esp\\pe005.esp");
  EXPECT_EQ(srsLeaveCdRead(), 2);
  disc.complete();
  EXPECT_EQ(srsLeaveCdRead(), 1);
  // Pack 5 has arrived by now but waits: mapping starts when no read is outstanding, and one still
  // is.
  EXPECT_EQ(_imageMapper[1].builds, 0);
  EXPECT_EQ(_imageMapper[4].builds, 0);
  disc.complete();
  EXPECT_EQ(srsLeaveCdRead(), 0);
  EXPECT_EQ(_imageMapper[1].builds, 1);
  EXPECT_EQ(_imageMapper[4].builds, 1);
  EXPECT_EQ(_imageMapper[1].tag, SV_TAG_PACK);
  EXPECT_EQ(srsRecordTable[1].key, 5 << 12);
  EXPECT_EQ(srsRecordTable[4].packNumber, 40);
  EXPECT_EQ(srsRecordTable[1].mappingPending, 0);
  // The second argument picks the mapper, and a name is found only in the one its pack was mapped
  // to: pack 40 is in mapper 4, not in 1.
  ASSERT_TRUE(svGetResFromName("pe040a.bmp", 4));
  EXPECT_FALSE(svGetResFromName("pe040a.bmp", 1));
  const std::string log = err.take();
  EXPECT_LT(log.find("effect: reading fxdata\\esp\\pe040.esp"), log.find("effect: mapping esp/pe005.esp"));
}

TEST_F(EffectLoads, AFailedReadIsNeverMappedAndTheOthersStillAre) {
  put("esp/pe005.esp", zt::game2_effect_pack(5));
  put("esp/pe040.esp", zt::game2_effect_pack(40));
  s16 list[24] = {5, 40};
  list[16] = list[17] = 1;
  zt::StderrCapture err;
  srsLoadPendingEffects(list);
  disc.complete();
  // The last read ends in failure. It must still count as finished, or the pack that did arrive
  // would wait for ever to be mapped.
  disc.complete(false);
  EXPECT_EQ(srsLeaveCdRead(), 0);
  EXPECT_EQ(_imageMapper[1].builds, 1);
  EXPECT_EQ(_imageMapper[2].builds, 0);
  EXPECT_EQ(srsRecordTable[2].mappingPending, 0);
  EXPECT_EQ(srsRecordTable[2].failed, 1);
  // Another mapping pass by hand: the failed record has to stay out of it as well, since its
  // buffer never received the pack.
  sresDataMapping();
  EXPECT_EQ(_imageMapper[2].builds, 0);
  EXPECT_NE(err.take().find("effect: the read of esp/pe040.esp failed: not mapped"), std::string::npos);
}

TEST_F(EffectLoads, APackLargerThanItsBufferIsRefusedAndLeavesTheKeyUnset) {
  // One byte over the limit, 114689 against 114688, so the test sits right on the boundary.
  put("esp/pe005.esp", std::string(SRS_PACK_BYTES + 1, '\0'));
  put("esp/pe006.esp", zt::game2_effect_pack(6));
  s16 list[24] = {5, 6};
  list[16] = list[17] = 1;
  zt::StderrCapture err;
  srsLoadPendingEffects(list);
  // The refused file was never asked of the disc, and its refusal does not stop the next entry:
  // file 6 is read into record 2 with key 6 << 12, which is 0x6000.
  EXPECT_EQ(disc.asked, std::vector<std::string>{"fxdata\\esp\\pe006.esp"});
  EXPECT_EQ(srsRecordTable[1].key, 0);
  EXPECT_EQ(srsRecordTable[1].mappingPending, 0);
  EXPECT_EQ(srsRecordTable[2].key, 6 << 12);
  EXPECT_EQ(srsLeaveCdRead(), 1);
  EXPECT_NE(err.take().find("effect: fxdata\\esp\\pe005.esp is 114689 bytes, more than its 114688 bytes"),
            std::string::npos);
}

TEST_F(EffectLoads, TheFieldPackIsReadOnceTheBattlePackEveryTime) {
  put("esp/cfdef.esp", zt::game2_default_pack());
  put("esp/default.esp", zt::game2_default_pack());
  srsLoadEspFile(0, 1);
  srsLoadEspFile(0, 1);
  EXPECT_EQ(disc.asked, std::vector<std::string>{"fxdata\\esp\\cfdef.esp"});
  EXPECT_EQ(srsRecordTable[0].key, SRS_KEY_CFDEF_ESP);
  EXPECT_EQ(_imageMapper[0].builds, 1);
  EXPECT_EQ(_imageMapper[0].tag, SV_TAG_DEFAULT);
  // Emptied so that the battle pack's requests are counted from zero.
  disc.asked.clear();
  srsLoadEspFile(1, 0);
  srsLoadEspFile(1, 0);
  EXPECT_EQ(disc.asked, (std::vector<std::string>{"fxdata\\esp\\default.esp", "fxdata\\esp\\default.esp"}));
  srsLoadDefaultEsp();  // the same pack still held: only mapped again
  EXPECT_EQ(disc.asked.size(), 2u);
  // Still 1 after all the loads above, so this is no running total of loads; it falls to 0 below
  // when the pack is missing.
  EXPECT_EQ(_imageMapper[0].builds, 1);
  EXPECT_EQ(srsRecordTable[0].key, SRS_KEY_DEFAULT_ESP);
  EXPECT_TRUE(svGetResFromName("sys_spark.bmp", 0));
  // A missing pack clears flag and key; the buffer stays the record's.
  disc.files.clear();
  // Kept from before the failing load, to show that the record holds on to the same memory and not
  // merely to some buffer.
  u8 *const buffer = srsRecordTable[0].data;
  srsLoadEspFile(1, 0);
  EXPECT_EQ(srsRecordTable[0].key, 0);
  EXPECT_EQ(srsRecordTable[0].data, buffer);
  EXPECT_EQ(_imageMapper[0].builds, 0);
}

TEST_F(EffectLoads, LengthsAreWholeSectorsAndNamesCarryTheFolder) {
  put("esd/pe012_003.esd", std::string(5000, '\0'));
  // 5000 bytes need three sectors of 2048, hence 6144. A missing file and a null name both give 0.
  EXPECT_EQ(srsGetFileLen("esd/pe012_003.esd"), 6144);
  EXPECT_EQ(srsGetFileLen("esd/pe012_004.esd"), 0);
  EXPECT_EQ(srsGetFileLen(nullptr), 0);
}

TEST_F(EffectLoads, PackRecordsAreReleasedByFileNumberOrAllTogether) {
  // The two zeros are fixed text, so this naming works for one-digit file numbers only.
  for (int f : {5, 6, 7}) put("esp/pe00" + std::to_string(f) + ".esp", zt::game2_effect_pack(f));
  s16 list[24] = {5, 6, 7};
  list[16] = list[17] = list[18] = 1;
  srsLoadPendingEffects(list);
  while (!disc.queued.empty()) disc.complete();
  // The argument is a file number, not a record index: file 6 was second in the list and so sits
  // in record 2. Record 1 must survive.
  srsReleaseSlotsByIndex(6);
  EXPECT_FALSE(srsRecordTable[2].data);
  EXPECT_EQ(_imageMapper[2].builds, 0);
  EXPECT_TRUE(srsRecordTable[1].data);
  srsReleaseSlotsByIndex(0);  // file 0 never matches
  EXPECT_TRUE(srsRecordTable[1].data);
  srsReleaseAllSlots();
  for (int r = 1; r <= 8; ++r) EXPECT_FALSE(srsRecordTable[r].data) << r;
  EXPECT_EQ(_imageMapper[1].builds, 0);
  // All three buffers are back: one free cell the size of the arena.
  EXPECT_TRUE(smFindFree(SEF_ARENA_BYTES - 2 * SM_ARENA_STEP));
}

TEST_F(EffectLoads, TheImagePackGoesToRecordOneAndIsOnlyRemappedWhenHeld) {
  put("esp/ce300.esp", zt::game2_effect_pack(300));
  // Prefix 1 in the top bits, file 0x12C = 300 from bit 12 up, and sub number 5 in the low ten
  // bits. The record stores the key with the sub number masked off, 0x1012C000, since one pack
  // serves all its subs.
  const s32 key = 0x1012C005;
  EXPECT_EQ(srsLoadEffectBlock(key), 1);
  EXPECT_EQ(srsRecordTable[1].key, key & ~0x3FF);
  EXPECT_EQ(srsRecordTable[1].room, SRS_IMAGE_PACK_BYTES);
  EXPECT_EQ(_imageMapper[1].builds, 1);
  EXPECT_EQ(_imageMapper[1].prefix, 1);
  // Sub number 6 of the same pack: the masked key matches the one held, so nothing more is read
  // and the mapping stays as it is.
  EXPECT_EQ(srsLoadEffectBlock(key + 1), 1);
  EXPECT_EQ(disc.asked.size(), 1u);
  EXPECT_EQ(_imageMapper[1].builds, 1);
  // A battle pack asked into the smaller buffer is held to it.
  put("esp/pe005.esp", std::string(SRS_IMAGE_PACK_BYTES + 2048, '\0'));
  s16 list[24] = {5};
  list[16] = 1;
  zt::StderrCapture err;
  srsLoadPendingEffects(list);
  EXPECT_EQ(disc.asked.size(), 1u);
  EXPECT_NE(err.take().find("more than its 65536 bytes"), std::string::npos);
}

TEST_F(EffectLoads, WithoutEffectMemoryAPackIsNotReadAndSaysSo) {
  put("esp/pe005.esp", zt::game2_effect_pack(5));
  // Sets the effect memory up again with a size of zero, so that no buffer can be had from it.
  smInitilize(sefDefaultMemoryBlock, 0);
  s16 list[24] = {5};
  list[16] = 1;
  zt::StderrCapture err;
  srsLoadPendingEffects(list);
  EXPECT_TRUE(disc.asked.empty());
  EXPECT_FALSE(srsRecordTable[1].data);
  // The request is used up although nothing was read, so a caller that wants the pack has to set
  // the flag again.
  EXPECT_EQ(list[16], 0);
  EXPECT_EQ(srsLeaveCdRead(), 0);
  EXPECT_NE(err.take().find("effect: no effect memory for esp/pe005.esp: not read"), std::string::npos);
}

}  // namespace
