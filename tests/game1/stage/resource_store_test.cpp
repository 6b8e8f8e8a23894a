// Resource stores: owner blocks carved, reused and compacted; host files
// read once and found by name; stores laid out in one block.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "game1/stage/resource.h"
#include "support/capture.h"
#include "support/temp_dir.h"

namespace {

// This pool is set up by hand rather than through RSRC_create, so its base, top and table are
// known addresses. It points into its own area and table, so a Pool has to stay where it was
// constructed: a copy would still point at the first one's memory.
struct Pool {
  alignas(16) u8 area[1024];
  sRsrcBlock table[4];
  sRsrcPool pool;
  Pool() {
    // The 0xEE fill makes zeroing visible: a byte that reads 0 later was cleared by the
    // allocation, not left over.
    memset(area, 0xEE, sizeof area);
    memset(table, 0, sizeof table);
    pool = sRsrcPool{area, area, (s32)sizeof area, table, 0, 4, {}};
  }
};

// Owners are told apart by address, so these only have to be three distinct objects; their values
// are not looked at.
const int A = 1, B = 2, C = 3;

TEST(RsrcStore, BlocksAreZeroedMultiplesOf16FromTheTop) {
  Pool p;
  // 10 rounds up to 16 and 40 to 48, so b starts at 16 and the top ends at 16 + 48 = 64.
  u8 *a = (u8 *)RSRC_alloc(&p.pool, 10, &A);
  u8 *b = (u8 *)RSRC_alloc(&p.pool, 40, &B);
  ASSERT_EQ(a, p.area);
  EXPECT_EQ(b, p.area + 16) << "10 bytes take 16";
  EXPECT_EQ(p.table[0].length, 16);
  EXPECT_EQ(p.table[1].length, 48);
  EXPECT_EQ(p.table[0].kind, RSRC_KIND_BLOCK);
  EXPECT_EQ(p.table[0].owner, &A);
  EXPECT_EQ(p.pool.used, 2);
  EXPECT_EQ(p.pool.top, p.area + 64);
  // This covers the whole rounded length, including the 8 bytes past the 40 asked for.
  for (int i = 0; i < 48; ++i) ASSERT_EQ(b[i], 0) << i;
}

TEST(RsrcStore, AReusableItemLongEnoughIsTakenAsItStands) {
  Pool p;
  u8 *a = (u8 *)RSRC_alloc(&p.pool, 10, &A);
  u8 *b = (u8 *)RSRC_alloc(&p.pool, 128, &B);
  // Giving up an owner marks its items reusable and clears their owner, but leaves the bytes and
  // the top alone. B's item is not touched.
  RSRC_inactiveSource(&p.pool, &A);
  EXPECT_EQ(p.table[0].owner, nullptr);
  EXPECT_TRUE(p.table[0].flags & RSRC_REUSABLE);
  EXPECT_FALSE(p.table[1].flags & RSRC_REUSABLE);
  // A stale byte is planted in the freed item, so the zero read after the reuse proves that reused
  // space is cleared as well.
  a[5] = 7;
  u8 *top = p.pool.top;
  EXPECT_EQ(RSRC_alloc(&p.pool, 12, &C), a) << "12 bytes reuse the 16";
  EXPECT_EQ(p.pool.top, top);
  EXPECT_EQ(a[5], 0);
  EXPECT_EQ(p.table[0].owner, &C);
  EXPECT_EQ(p.table[0].flags, 0);
  // This releases one item by its data address, where RSRC_inactiveSource works by owner.
  rsrc_release(&p.pool, b);
  EXPECT_TRUE(p.table[1].flags & RSRC_REUSABLE);
  EXPECT_EQ(RSRC_getItem(&p.pool, b), &p.table[1]);
  EXPECT_EQ(RSRC_getItem2(&p.pool, &C), &p.table[0]);
}

TEST(RsrcStore, TheDirtyItemIsTheFirstLongEnoughOrTheSmallestLastOfEqualOnes) {
  Pool p;
  // The lengths in table order are 64, 32, 96 and 32. A request for 40 takes the 64 because it
  // comes first, and 80 skips on to the 96. Size 0 asks for something else: the smallest reusable
  // item, where a later one of equal length wins.
  for (u32 size : {64u, 32u, 96u, 32u}) RSRC_alloc(&p.pool, size, &A);
  RSRC_inactiveSource(&p.pool, &A);
  EXPECT_EQ(RSRC_getDirtyItem(&p.pool, 40), &p.table[0]);
  EXPECT_EQ(RSRC_getDirtyItem(&p.pool, 80), &p.table[2]);
  EXPECT_EQ(RSRC_getDirtyItem(&p.pool, 100), nullptr);
  EXPECT_EQ(RSRC_getDirtyItem(&p.pool, 0), &p.table[3]) << "of the two of 32 bytes, the last";
}

TEST(RsrcStore, AFullTableGivesTheSmallestReusableItemNewSpace) {
  Pool p;
  // The items are 16, 32, 48 and 64 bytes long, which puts the top at 160 and fills the table. The
  // request for 100 needs 112, more than either of A's items holds, so item 0 is pointed at new
  // space from 160 on and the count stays at 4.
  for (int i = 0; i < 4; ++i) RSRC_alloc(&p.pool, 16u * (u32)(i + 1), i < 2 ? &A : &B);
  RSRC_inactiveSource(&p.pool, &A);  // items 0 (16) and 1 (32)
  u8 *top = p.pool.top;
  EXPECT_EQ(RSRC_alloc(&p.pool, 100, &C), top);
  EXPECT_EQ(p.table[0].data, top);
  EXPECT_EQ(p.table[0].length, 112);
  EXPECT_EQ(p.table[0].owner, &C);
  EXPECT_EQ(p.pool.used, 4);
}

TEST(RsrcStore, AFullStoreGivesNullSaidOnceAndWritesNothingPastIt) {
  Pool p;
  zt::StderrCapture err;
  // 1000 rounds up to 1008, which leaves 16 bytes. The next request needs 112 and is refused.
  EXPECT_NE(RSRC_alloc(&p.pool, 1000, &A), nullptr);
  EXPECT_EQ(RSRC_alloc(&p.pool, 100, &B), nullptr);
  // Rounding this size up to 16 in 32 bits wraps round to 0, so without a check made for it the
  // request would look like an empty block that fits.
  EXPECT_EQ(RSRC_alloc(&p.pool, 0xFFFFFFF8u, &B), nullptr);
  const std::string log = err.take();
  EXPECT_NE(log.find("rsrc: no room"), std::string::npos) << log;
  EXPECT_EQ(log.find("rsrc: no room", log.find("rsrc: no room") + 1), std::string::npos) << "said once\n" << log;
  EXPECT_EQ(p.pool.used, 1);
  EXPECT_LE(p.pool.top, p.area + sizeof p.area);
  // RSRC_check is stricter than RSRC_alloc: 1008 + 16 = 1024 counts as not fitting here, yet the
  // allocation of the same 16 bytes below succeeds.
  EXPECT_EQ(RSRC_check(&p.pool, 0), 0);
  EXPECT_EQ(RSRC_check(&p.pool, 1024 - 1008), 1) << "a request that reaches the capacity does not fit";
  EXPECT_NE(RSRC_alloc(&p.pool, 16, &B), nullptr) << "a block may fill the area to its end";
  EXPECT_EQ(p.pool.top, p.area + sizeof p.area);
  // Blocks of size 0 need no bytes but still take a table item each, so these two bring the count
  // from 2 to 4.
  for (int i = 0; i < 2; ++i) RSRC_alloc(&p.pool, 0, &C);
  EXPECT_EQ(RSRC_alloc(&p.pool, 0, &C), nullptr) << "a full table without reusable items";
}

TEST(RsrcStore, CreateLaysTheStoreOutInOneBlock) {
  alignas(16) static u8 block[4096];
  memset(block, 0x55, sizeof block);
  // The head takes the last 32 bytes, from 4064. The table of 16 items of 16 bytes lies below it,
  // from 3808, and what remains below that is the capacity. With only 100 bytes the 32 + 256 for
  // head and table do not fit.
  sRsrcPool *s = RSRC_create(block, 4096, 16);
  ASSERT_EQ((u8 *)s, block + 4064);
  EXPECT_EQ(s->capacity, 3808);
  EXPECT_EQ(s->base, block);
  EXPECT_EQ(s->top, block);
  EXPECT_EQ((u8 *)s->items, block + 4064 - 256);
  EXPECT_EQ(s->used, 0);
  EXPECT_EQ(s->slots, 16);
  EXPECT_EQ(block[100], 0) << "zeroed";
  EXPECT_EQ(RSRC_create(block, 100, 16), nullptr) << "no room for its table and head";
}

TEST(RsrcStore, DisposeKeepsTheMarkedItemsInOrderAndClearsEveryFlag) {
  Pool p;
  // The blocks lie at 0, 32 and 80. Dropping B moves C down from 80 to 32, and the top becomes 32
  // + 16 = 48.
  u8 *a = (u8 *)RSRC_alloc(&p.pool, 32, &A);
  RSRC_alloc(&p.pool, 48, &B);
  u8 *c = (u8 *)RSRC_alloc(&p.pool, 16, &C);
  memset(a, 0xA1, 32);
  memset(c, 0xC3, 16);
  p.table[0].flags |= RSRC_KEEP;
  p.table[2].flags |= RSRC_KEEP;
  p.table[2].id = 9;
  RSRC_dispose(&p.pool);
  EXPECT_EQ(p.pool.used, 2);
  EXPECT_EQ(p.table[0].data, a);
  EXPECT_EQ(p.table[1].data, a + 32) << "C follows A";
  EXPECT_EQ(p.table[1].id, 9);
  EXPECT_EQ(p.table[1].owner, &C);
  EXPECT_EQ(a[32], 0xC3);
  EXPECT_EQ(p.table[2].data, nullptr);
  EXPECT_EQ(p.pool.top, a + 48);
  EXPECT_EQ(p.table[0].flags | p.table[1].flags, 0) << "marked again or dropped next time";
  EXPECT_EQ(RSRC_getItemID(&p.pool, 9), &p.table[1]);
  // 265 has the same low byte as 9, so the id asked for must be compared whole and not cut to a
  // byte.
  EXPECT_EQ(RSRC_getItemID(&p.pool, 9 + 256), nullptr);
  RSRC_dispose(&p.pool);
  EXPECT_EQ(p.pool.used, 0) << "nothing marked: all dropped";
  EXPECT_EQ(p.pool.top, p.area);
}

// Host files from a folder under the working directory, as "host0:" names lead.
class RsrcFiles : public ::testing::Test {
 protected:
  // The working directory is saved before it is changed, because TearDown returns to it. The store
  // has 512 - 32 - 4 * 16 = 416 bytes for data.
  void SetUp() override {
    ASSERT_EQ(getcwd(cwd, sizeof cwd), cwd);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    ASSERT_TRUE(zt::write_file(dir / "home/zorv/work/abc", "abc file bytes"));
    ASSERT_TRUE(zt::write_file(dir / "home/zorv/work/second.bin", std::string(40, 'S')));
    ASSERT_TRUE(zt::write_file(dir / "x", "outside"));
    store = RSRC_create(block, sizeof block, 4);
  }
  // The default folder and the working directory belong to the whole process, so both are put back
  // or later tests would look for their files in the wrong place.
  void TearDown() override {
    RSRC_setDefaultPath("host0:/home/zorv/work/");
    EXPECT_EQ(chdir(cwd), 0);
  }
  zt::TempDir dir;
  char cwd[1024];
  alignas(16) u8 block[512];
  sRsrcPool *store = nullptr;
};

TEST_F(RsrcFiles, AFileIsReadOnceKeptWithItsNameAndFoundByItsStart) {
  ASSERT_STREQ(RSRC_getDefaultPath(), "host0:/home/zorv/work/");
  // The 14 bytes of the file take 16, and the name with its end byte takes another 16, which gives
  // the length of 32. The owner of a file item points at that name inside the item.
  const char *data = (const char *)RSRC_loadFile(store, "abc");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(data, 14), "abc file bytes");
  EXPECT_EQ(store->used, 1);
  const sRsrcBlock &b = store->items[0];
  EXPECT_EQ(b.kind, RSRC_KIND_FILE);
  EXPECT_STREQ((const char *)b.owner, "abc");
  EXPECT_EQ((const u8 *)b.owner, (const u8 *)data + 16) << "the name after the data's 16";
  EXPECT_EQ(b.length, 32);
  // The host file changes after the first load, so getting the same pointer back shows that the
  // name was found in the store and not read again.
  ASSERT_TRUE(zt::write_file(dir / "home/zorv/work/abc", "changed on the host"));
  EXPECT_EQ(RSRC_loadFile(store, "abc"), data) << "loaded once";
  EXPECT_EQ(store->used, 1);
  EXPECT_EQ(RSRC_searchFile(store, "ab"), data);
  EXPECT_EQ(RSRC_searchFile(store, "abd"), nullptr);
  EXPECT_EQ(RSRC_loadFile(store, "missing"), nullptr);
  EXPECT_EQ(store->used, 1);
}

TEST_F(RsrcFiles, DisposeMovesAKeptFileWithItsName) {
  // This block lies in front of the file and is not marked, so the file has to move from 64 to 0.
  // Its owner points into the moved bytes and must be moved along, from 80 to 16.
  RSRC_alloc(store, 64, &A);
  const char *data = (const char *)RSRC_loadFile(store, "abc");
  ASSERT_NE(data, nullptr);
  store->items[1].flags |= RSRC_KEEP;
  RSRC_dispose(store);
  ASSERT_EQ(store->used, 1);
  EXPECT_EQ(store->items[0].data, block);
  EXPECT_EQ(std::string((const char *)block, 14), "abc file bytes");
  EXPECT_EQ((const u8 *)store->items[0].owner, block + 16);
  EXPECT_STREQ((const char *)store->items[0].owner, "abc");
}

TEST_F(RsrcFiles, OnlyPlainNamesAndWhatFitsAreLoaded) {
  zt::StderrCapture err;
  for (const char *name : {"../x", "a/b", "..", "a\\b", "host0:x", ""})
    EXPECT_EQ(RSRC_loadFile(store, name), nullptr) << name;
  EXPECT_NE(err.take().find("is not a plain file name"), std::string::npos);
  EXPECT_EQ(store->used, 0);
  alignas(16) static u8 small[128];
  // "second.bin" needs 48 bytes for its data and 16 for its name. That equals the capacity of 128
  // - 32 - 2 * 16 = 64, which a file load refuses as RSRC_check does.
  sRsrcPool *tiny = RSRC_create(small, sizeof small, 2);  // 64 bytes of data
  EXPECT_EQ(RSRC_loadFile(tiny, "second.bin"), nullptr) << "48 + 16 bytes reach the capacity";
  EXPECT_EQ(tiny->used, 0);
  EXPECT_EQ(tiny->top, tiny->base);
  ASSERT_NE(RSRC_loadFile(store, "abc"), nullptr);
  ASSERT_NE(RSRC_loadFile(store, "second.bin"), nullptr);
  RSRC_alloc(store, 16, &A);
  RSRC_alloc(store, 16, &B);
  EXPECT_EQ(RSRC_loadFile(store, "third"), nullptr) << "a full table";
}

TEST_F(RsrcFiles, TheDefaultFolderIsTheSettersCopy) {
  ASSERT_TRUE(zt::write_file(dir / "other/abc", "other abc"));
  char folder[32];
  snprintf(folder, sizeof folder, "host0:other/");
  EXPECT_STREQ(RSRC_setDefaultPath(folder), "host0:other/");
  // The caller's buffer is overwritten after the call, so a setter that kept the pointer would now
  // give the wrong folder.
  strcpy(folder, "host0:nowhere/");
  EXPECT_STREQ(RSRC_getDefaultPath(), "host0:other/") << "kept, not the caller's text";
  const char *data = (const char *)RSRC_loadFile(store, "abc");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(data, 9), "other abc");
  // A path too long to be kept changes nothing, and the setter returns the folder still in force.
  const std::string too_long(300, 'f');
  EXPECT_STREQ(RSRC_setDefaultPath(too_long.c_str()), "host0:other/");
  EXPECT_EQ(RSRC_setPrintParam(2, 5), 5);
}

}  // namespace
