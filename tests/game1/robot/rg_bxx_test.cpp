// Picture packs from disc: lookup by name prefix and index, and packs or
// pictures that do not fit refused without reading outside them.
#include "game1/robot/rg_bxx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/robot/rg_debug_flags.h"
#include "game1/robot/rg_error.h"
#include "support/robot_files.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// buf_ is a member so that the bytes outlive set(). The next set() overwrites them, so a test
// disposes its pack before it sets another.
class RgBxxTest : public robot_rig::RobotHeaps {
 protected:
  // A pack set from a heap copy of the bytes, so a read past them is caught.
  RgBxx *set(const std::string &bytes) {
    buf_.assign(bytes.begin(), bytes.end());
    RgBxx *b = CreateRgBxx_sub("test", __LINE__);
    ok_ = RgBxxSetData(b, buf_.data(), (u32)buf_.size());
    return b;
  }
  std::vector<u8> buf_;
  int ok_ = 0;
};

// A query matches a picture whose name begins with it, and the first match in table order wins. So
// "btn" gives 0, the longer "btn_ok", although picture 1 has exactly that name. "btn_ok_x" is
// longer than the name it resembles and matches nothing.
TEST_F(RgBxxTest, LookupByPrefixAndIndex) {
  RgBxx *b = set(zt::bxx_pack({{"btn_ok"}, {"btn"}, {"cursor", 4, 16, 0, 32, 8}}));
  ASSERT_TRUE(ok_);
  EXPECT_EQ(RgBxxGetTexNum(b), 3u);
  struct Case {
    const char *query;
    int index;  // -1 none
  } cases[] = {{"btn", 0}, {"btn_ok", 0}, {"cur", 2}, {"cursor", 2}, {"", 0}, {"btn_ok_x", -1}, {"x", -1}};
  for (const Case &c : cases) {
    // Cleared for each query, so the count below covers just the two lookups of this pass.
    rg_report_reset_for_tests();
    EXPECT_EQ(RgBxxGetFindPic(b, c.query), c.index) << c.query;
    RgBxxPic *p = RgBxxGetPic(b, c.query);
    if (c.index < 0) {
      EXPECT_EQ(p, nullptr) << c.query;
      EXPECT_STREQ(rg_report_last(), ("unknown texture name " + std::string(c.query)).c_str());
      EXPECT_EQ(rg_report_count(), 1) << "only the index lookup reports";
    } else {
      EXPECT_EQ(p, RgBxxGetPicID(b, (u32)c.index)) << c.query;
      EXPECT_EQ(p->m_pOwner, b);
    }
  }
  EXPECT_STREQ(RgBxxGetPicID(b, 2)->m_szName, "cursor");
  EXPECT_EQ(RgBxxGetPicID(b, 2)->m_nBpp, 4);
  rg_report_reset_for_tests();
  // With three pictures the last valid id is 2, so 3 is the first one refused.
  EXPECT_EQ(RgBxxGetPicID(b, 3), nullptr);
  EXPECT_STREQ(rg_report_last(), "texture ID error (id=3 count=3)");
  EXPECT_EQ(memcmp(RgBxxGetZtx(b), "ZTX", 3), 0);
  EXPECT_EQ(RgBxxGetHeader(b)->m_uTexNum, 3u);
  DisposeRgBxx_sub(b, "test", __LINE__);
}

// There are two levels of refusal. A pack whose picture count exceeds its table, or which is no
// pack at all, is dropped whole. A picture with a bad rectangle or depth is hidden by itself, and
// its neighbours stay available. The rectangle is left, top, right, bottom, and its far edges may
// touch the image's limit: a width value of 8 makes 512 pixels, so a right edge of 513 is out.
// With a width value of 1, the right edge 64 passes and 65 does not.
TEST_F(RgBxxTest, BadPacksAndPictures) {
  struct Case {
    const char *what;
    std::string pack;
    int usable;                // 1 the pack is used
    std::vector<int> visible;  // which pictures the lookup gives
  };
  const zt::BxxPicture ok{"ok"};
  const Case cases[] = {
      {"two", zt::bxx_pack({ok, {"b"}}), 1, {1, 1}},
      {"count past the table", zt::bxx_pack({ok}, "ZTX", 8, 512, 2), 0, {}},
      {"huge count", zt::bxx_pack({ok}, "ZTX", 8, 512, 0x7FFFFFFF), 0, {}},
      {"right past the width", zt::bxx_pack({ok, {"w", 8, 0, 0, 513, 1}}, "ZTX", 8), 1, {1, 0}},
      {"bottom past the height", zt::bxx_pack({ok, {"h", 8, 0, 500, 16, 513}}, "ZTX", 8, 512), 1, {1, 0}},
      {"negative left", zt::bxx_pack({ok, {"n", 8, -1, 0, 16, 16}}), 1, {1, 0}},
      {"inverted", zt::bxx_pack({ok, {"i", 8, 20, 0, 10, 16}}), 1, {1, 0}},
      {"unknown depth", zt::bxx_pack({ok, {"d", 12}}), 1, {1, 0}},
      {"4-bit width of its own", zt::bxx_pack({{"four", 4, 0, 0, 64, 1}, {"five", 4, 0, 0, 65, 1}}, "ZTX", 1), 1,
       {1, 0}},
      {"no image", zt::bxx_pack({ok}, "ZTX", 0, 0), 1, {0}},
      {"not a pack", std::string(64, 'x'), 0, {}},
  };
  for (const Case &c : cases) {
    RgBxx *b = set(c.pack);
    EXPECT_EQ(ok_, c.usable) << c.what;
    if (c.usable) {
      for (size_t i = 0; i < c.visible.size(); ++i)
        EXPECT_EQ(RgBxxGetPicID(b, (u32)i) != nullptr, (bool)c.visible[i]) << c.what << " " << i;
    } else {
      // A refused pack must leave no link behind, or later lookups would read through it.
      EXPECT_EQ(b->m_pLink, nullptr) << c.what;
    }
    DisposeRgBxx_sub(b, "test", __LINE__);
  }
}

// The table is written by hand: a 48-byte head, then one 96-byte picture record, zero wherever
// nothing is set. A third link entry is reported, but the pack is still accepted and its picture
// can be found, so the report alone does not mean a refusal.
TEST_F(RgBxxTest, ThreeEntriesReportedAndUsed) {
  std::string table(48 + 96, '\0');
  table[4] = 1;
  table[16 + 4] = 8;  // 8-bit pictures 512 wide
  table[32] = 16;
  memcpy(&table[48], "pic", 3);
  table[48 + 40] = 8;  // depth
  table[48 + 52] = 16;
  table[48 + 56] = 16;
  RgBxx *b = set(zt::nlnk_pack({{"t", table}, {"z", "ZTX"}, {"extra", "x"}}));
  EXPECT_TRUE(ok_);
  EXPECT_STREQ(rg_report_last(), "bxx data format error (link num 3)");
  ASSERT_NE(RgBxxGetPic(b, "pic"), nullptr);
  DisposeRgBxx_sub(b, "test", __LINE__);
}

// The five numbered flags start at 1 and the exit flag at 0. Each call returns the same record, so
// a flag changed by one test stays changed until somebody restores it.
TEST_F(RgBxxTest, DebugFlagsStartSetButTheExit) {
  RgDebugFlags *f = InstanceOfRgDebugFlags();
  ASSERT_NE(f, nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f->m_anFlag[i], 1) << i;
  EXPECT_EQ(f->m_bExit, 0);
  EXPECT_EQ(InstanceOfRgDebugFlags(), f) << "one record";
}

}  // namespace
