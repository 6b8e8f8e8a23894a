// The robot game's file system over a synthetic disc: shared records and
// their references, prepared link packs serving their members, duplicates,
// and the refusals.
#include "game1/robot/rg_filesys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/engine/cd_fixture.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/rg_vector.h"
#include "game1/robot/zrg_filesys.h"
#include "support/capture.h"
#include "support/robot_files.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

const char kDir[] = "data\\pelorant\\";

// Several names exist both on the disc and inside packs, with different contents, so the bytes of
// a read tell where it was served from.
std::vector<zt::ArcFile> files() {
  // The blank.bin entry is deliberately empty in the pack while the disc copy has text. The first
  // 40 bytes of this pack also become cut.npr, a truncated pack.
  const std::string title =
      zt::nlnk_pack({{"logo.ztx", "TITLE-LOGO"}, {"blank.bin", ""}, {"shared.txt", "from-pack"}});
  return {
      zt::robot_file("title.npr", title),
      zt::robot_file("second.npr", zt::nlnk_pack({{"only2.txt", "from-second"}})),
      zt::robot_file("old.npr", zt::nlnk_pack({{"shared.txt", "from-old"}}, 1)),
      zt::robot_file("cut.npr", title.substr(0, 40)),
      zt::robot_file("shared.txt", "from-disc"),
      zt::robot_file("only2.txt", "disc-only2"),
      zt::robot_file("blank.bin", "disc-blank"),
      zt::robot_file("a.txt", "alpha"),
  };
}

// The disc image is built once for the suite and booted again before each test, so every test
// starts from the same files with its own heaps.
class RgFileSysTest : public robot_rig::RobotHeaps {
 protected:
  static void SetUpTestSuite() { disc_ = zt_cd::disc_image(files()); }
  static inline std::string disc_;
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    RobotHeaps::SetUp();
    sys = InstanceOfRgFileSys();
    ASSERT_NE(sys, nullptr);
  }
  void TearDown() override {
    RobotHeaps::TearDown();
    // Checked after the heaps' own teardown: a buffer left on the data heap's allocation list by a
    // test fails here, even if the test body passed.
    EXPECT_EQ(InstanceOfRgHeapData()->allocList, nullptr);
  }
  u32 listed() { return RgVectorSize(sys->m_pFileList); }
  // The length comes from the record, not from a terminator, and a null record gives a text that
  // matches none of the files.
  static std::string bytes(const RgFileSysData *f) {
    return f ? std::string((const char *)f->m_pBuf, f->m_uSize) : std::string("<none>");
  }
  RgFileSys *sys = nullptr;
};

// Reads are matched by name alone; the folder is not part of the key, so a second folder returns
// the first record and adds a reference.
TEST_F(RgFileSysTest, ANameReadTwiceSharesOneRecord) {
  RgFileSysData *a = RgFileSysRead(sys, "a.txt", kDir);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(bytes(a), "alpha");
  EXPECT_EQ(a->m_uMode, RG_FILE_NORMAL);
  EXPECT_EQ(RgHeapIsInSelf(InstanceOfRgHeapData(), a->m_pBuf), 1) << "mode 0: the data heap";
  EXPECT_EQ(RgFileSysRead(sys, "a.txt", kDir), a);
  EXPECT_EQ(RgFileSysRead(sys, "a.txt", "data\\elsewhere\\"), a) << "the name is the key";
  EXPECT_EQ(a->m_uRef, 3u);
  EXPECT_EQ(listed(), 1u);
  // Each read must be paired with one release. The count goes 3, 2, 1, 0, and only the last takes
  // the record off the list.
  for (int i = 0; i < 3; ++i) DisposeRgFileSysData_sub(a, "t", 1);
  EXPECT_EQ(listed(), 0u);
  EXPECT_EQ(rg_report_count(), 0);
  // A failed read leaves no half-made record behind.
  EXPECT_EQ(RgFileSysRead(sys, "missing.txt", kDir), nullptr);
  EXPECT_EQ(listed(), 0u);
}

// A member read from a prepared pack is a record whose buffer points into the pack, so the pack
// must outlive it; the member's reference on the pack ensures that.
TEST_F(RgFileSysTest, APreparedPackServesItsMembers) {
  RgFileSysPrepareFile(sys, "title.npr", kDir);
  ASSERT_EQ(sys->m_uPrepareNum, 1u);
  RgFileSysData *pack = sys->m_apPrepare[0];
  EXPECT_EQ(pack->m_uMode, RG_FILE_PREPARE);
  EXPECT_EQ(pack->m_uRef, 2u);
  // The entry is stored as logo.ztx, so the lookup ignores the folder part of the requested name,
  // while the record keeps the name as requested.
  RgFileSysData *logo = RgFileSysRead(sys, "pict\\logo.ztx", kDir);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(bytes(logo), "TITLE-LOGO");
  EXPECT_EQ(logo->m_uMode, RG_FILE_DUP);
  EXPECT_EQ(logo->m_pOrg, pack);
  EXPECT_STREQ(RgFileSysDataGetName(logo), "pict\\logo.ztx");
  EXPECT_GE((u8 *)logo->m_pBuf, (u8 *)pack->m_pBuf);
  EXPECT_LT((u8 *)logo->m_pBuf, (u8 *)pack->m_pBuf + pack->m_uSize) << "inside the pack";
  // The member holds one more reference on the pack, 2 to 3, which its release gives back below.
  EXPECT_EQ(pack->m_uRef, 3u);
  // Not in the pack, and the pack's empty entry: from the disc.
  RgFileSysData *only2 = RgFileSysRead(sys, "only2.txt", kDir), *blank = RgFileSysRead(sys, "blank.bin", kDir);
  EXPECT_EQ(bytes(only2), "disc-only2");
  // An empty entry counts as not found, so the read goes on to the disc instead of returning zero
  // bytes.
  EXPECT_EQ(bytes(blank), "disc-blank");
  DisposeRgFileSysData_sub(logo, "t", 2);
  EXPECT_EQ(pack->m_uRef, 2u);
  DisposeRgFileSysData_sub(only2, "t", 3);
  DisposeRgFileSysData_sub(blank, "t", 4);
  // Checked before the packs are disposed of, because that step writes a report even when it
  // succeeds.
  EXPECT_EQ(rg_report_count(), 0);
  RgFileSysDisposePrepares(sys);
  EXPECT_STREQ(rg_report_last(), "prepare 'title.npr' collect dispose");
  EXPECT_EQ(sys->m_uPrepareNum, 0u);
  EXPECT_EQ(listed(), 0u) << "the pack was freed";
}

// The second pack does contain only2.txt, with the text from-second; getting the disc's text shows
// that the search stops at the first pack.
TEST_F(RgFileSysTest, OnlyTheFirstPreparedPackIsSearched) {
  RgFileSysPrepareFile(sys, "title.npr", kDir);
  RgFileSysPrepareFile(sys, "second.npr", kDir);
  ASSERT_EQ(sys->m_uPrepareNum, 2u);
  RgFileSysData *only2 = RgFileSysRead(sys, "only2.txt", kDir);
  EXPECT_EQ(bytes(only2), "disc-only2");
  EXPECT_EQ(only2->m_uMode, RG_FILE_NORMAL);
  DisposeRgFileSysData_sub(only2, "t", 1);
  // A read of a prepared pack's own name is reported and counts nothing.
  RgFileSysData *again = RgFileSysRead(sys, "second.npr", kDir);
  EXPECT_EQ(again, sys->m_apPrepare[1]);
  EXPECT_STREQ(rg_report_last(), "read prepare data by normal read second.npr");
  // No reference was taken, so this pointer is not released here; disposing of the prepared packs
  // is enough to empty the list.
  EXPECT_EQ(again->m_uRef, 2u);
  RgFileSysDisposePrepares(sys);
  EXPECT_EQ(listed(), 0u);
}

// One file is a pack cut short and the other is not a pack at all. Both can be read, so the
// refusal comes from checking their contents, and the read has to be undone.
TEST_F(RgFileSysTest, PacksThatFailAreNotPreparedAndTheirNamesComeFromTheDisc) {
  for (const char *name : {"cut.npr", "a.txt"}) {
    zt::StderrCapture cap;
    RgFileSysPrepareFile(sys, name, kDir);
    EXPECT_NE(cap.take().find("not prepared"), std::string::npos) << name;
    EXPECT_EQ(sys->m_uPrepareNum, 0u) << name;
  }
  EXPECT_EQ(listed(), 0u) << "their reads were released";
  // Version 1 packs have no entry sizes: nothing is served from them.
  RgFileSysPrepareFile(sys, "old.npr", kDir);
  // An old pack is still accepted and takes a place among the prepared ones, although its members
  // are then read from the disc.
  ASSERT_EQ(sys->m_uPrepareNum, 1u);
  RgFileSysData *shared = RgFileSysRead(sys, "shared.txt", kDir);
  EXPECT_EQ(bytes(shared), "from-disc");
  DisposeRgFileSysData_sub(shared, "t", 1);
  RgFileSysDisposePrepares(sys);
}

// A duplicate has its own buffer yet keeps a reference on its source, so the source's record stays
// listed until both are released.
TEST_F(RgFileSysTest, ADuplicateIsIndependentAndHoldsItsSource) {
  RgFileSysData *src = RgFileSysRead(sys, "a.txt", kDir);
  RgFileSysData *dup = RgFileSysDup(sys, "a.txt", kDir);
  ASSERT_NE(dup, nullptr);
  EXPECT_NE(dup->m_pBuf, src->m_pBuf);
  EXPECT_EQ(dup->m_pOrg, src);
  EXPECT_EQ(src->m_uRef, 2u);
  ((char *)src->m_pBuf)[0] = 'X';
  // The source was changed to Xlpha just above, so the old text shows that the bytes were copied.
  EXPECT_EQ(bytes(dup), "alpha");
  // The source's count drops from 2 to 1, the one left being the duplicate's.
  DisposeRgFileSysData_sub(src, "t", 1);
  EXPECT_EQ(listed(), 1u) << "the duplicate holds it";
  // Releasing the duplicate also gives up its hold on the source, so both records leave the list
  // at once.
  DisposeRgFileSysData_sub(dup, "t", 2);
  EXPECT_EQ(listed(), 0u);
  EXPECT_EQ(RgFileSysDup(sys, "missing.txt", kDir), nullptr);
}

TEST_F(RgFileSysTest, RefusalsAndReports) {
  // A full list refuses the 129th file.
  static u8 buf[4];
  // The names differ so that each call adds a record of its own, filling the list to its 128
  // places.
  for (int i = 0; i < 128; ++i) RgFileSysOnMemory(sys, ("mem" + std::to_string(i)).c_str(), buf, 4);
  EXPECT_EQ(listed(), 128u);
  // Earlier reports are cleared so the message checked next can only come from the refused read.
  rg_report_reset_for_tests();
  EXPECT_EQ(RgFileSysRead(sys, "a.txt", kDir), nullptr);
  EXPECT_NE(std::string(rg_report_last()).find("capa over (capa 128 size 128)"), std::string::npos);
  // Clearing empties the list in one step, without a release for each record.
  RgFileSysClear(sys);
  EXPECT_EQ(listed(), 0u);
  // Names past 63 characters and paths past their buffer.
  EXPECT_EQ(RgFileSysRead(sys, std::string(64, 'n').c_str(), kDir), nullptr);
  EXPECT_STREQ(rg_report_last(), "strlen(pszName) <= NAME_LEN");
  {
    zt::StderrCapture cap;
    // The name alone is within the limit at 60 characters; joined to the 71-character folder it
    // makes 131, which is what gets refused.
    EXPECT_EQ(RgFileSysRead(sys, std::string(60, 'n').c_str(), (std::string(70, 'd') + "\\").c_str()), nullptr);
    EXPECT_NE(cap.take().find("too long: not read"), std::string::npos);
  }
  // A release of a record the list does not hold is reported; nothing of it is freed.
  RgFileSysData *a = RgFileSysRead(sys, "a.txt", kDir);
  // The copy has the same name and buffer as the real record but another address, so being known
  // to the list depends on the record itself, not on its name.
  RgFileSysData stray = *a;
  DisposeRgFileSysData_sub(&stray, "caller.c", 77);
  EXPECT_STREQ(rg_report_last(), "unknown filesys error (a.txt) call PEL!");
  EXPECT_EQ(listed(), 1u);
  // The real record was left intact by the refused release and can still be released normally.
  DisposeRgFileSysData_sub(a, "t", 1);
  EXPECT_EQ(listed(), 0u);
}

}  // namespace
