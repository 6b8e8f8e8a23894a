/*
 * Builds link packs in memory, opens them with InitRgLinkData and queries the resulting RgLinkData
 * by name, suffix and index. Lookups that find nothing return null or 0, while an index out of
 * range or a size asked of a version 1 pack also leaves a message in the shared error report. That
 * report outlives a single call, so the tests reset it after opening a pack and before counting or
 * reading messages. The broken packs each change one property of a good one and must fail at
 * opening, after which the same descriptor answers as an empty pack.
 */
#include "game1/robot/rg_linkdata.h"

#include <gtest/gtest.h>

#include <string>

#include "game1/robot/rg_error.h"
#include "support/bytes.h"
#include "support/capture.h"
#include "support/robot_files.h"

namespace {

// The name title.ztx stands at indices 0 and 3 to show which duplicate wins, and empty.bin has a
// name but no bytes.
const std::string kPack = zt::nlnk_pack({{"title.ztx", "TEX-bytes"}, {"logo.lex", "LEX"}, {"empty.bin", ""},
                                         {"title.ztx", "second"}, {"back.ztx", "BACK"}});

// Copies exactly n bytes, as entries need not end in a zero; n must not exceed the entry. Null
// becomes a visible text, so a failed lookup shows as a mismatch.
std::string at(void *p, size_t n) { return p ? std::string((const char *)p, n) : std::string("<none>"); }

TEST(RgLinkData, FindsEntriesByExactNameSuffixAndIndex) {
  RgLinkData a;
  ASSERT_EQ(InitRgLinkData(&a, kPack.data(), (u32)kPack.size()), 1);
  // Clears the report so that the zero count further down speaks for the lookups alone.
  rg_report_reset_for_tests();
  EXPECT_EQ(RgLinkDataMatchDataName(&a, "NLNK"), 1);
  EXPECT_EQ(RgLinkDataMatchDataName(&a, "NLN"), 0);
  EXPECT_EQ(RgLinkDataVersion(&a), 2u);
  EXPECT_EQ(RgLinkDataNumOfData(&a), 5u);
  EXPECT_EQ(RgLinkDataTime(&a), 0x20011015u);
  EXPECT_STREQ(RgLinkDataGetName(&a, 1), "logo.lex");
  EXPECT_EQ(at(RgLinkDataGet(&a, "title.ztx"), 9), "TEX-bytes");  // the first of two
  EXPECT_EQ(RgLinkDataGetSize(&a, "title.ztx"), 9u);
  // Size 0 is the answer for an empty entry and also for an absent name, as the wrong-case name on
  // the next line shows.
  EXPECT_EQ(RgLinkDataGetSize(&a, "empty.bin"), 0u);
  EXPECT_EQ(RgLinkDataGetSize(&a, "Title.ztx"), 0u);
  EXPECT_EQ(RgLinkDataGet(&a, "logo"), nullptr);
  EXPECT_EQ(at(RgLinkDataFindExt(&a, ".lex"), 3), "LEX");
  // The suffix need not start at a dot: "k.ztx" passes over both title.ztx entries and matches
  // back.ztx.
  EXPECT_EQ(at(RgLinkDataFindExt(&a, "k.ztx"), 4), "BACK");
  EXPECT_EQ(RgLinkDataFindExt(&a, "a-name-longer-than-any.ztx"), nullptr);
  EXPECT_EQ(at(RgLinkDataGetIndex(&a, 4), 4), "BACK");
  EXPECT_EQ(rg_report_count(), 0);
  // Index 5 equals the count, the first value out of range.
  EXPECT_EQ(RgLinkDataGetIndex(&a, 5), nullptr);
  EXPECT_STREQ(rg_report_last(), "uNum > uIndex");
  EXPECT_EQ(RgLinkDataGetName(&a, -1), nullptr);
  EXPECT_STREQ(rg_report_last(), "uNum > nIndex");
}

TEST(RgLinkData, VersionOneHasNoSizes) {
  const std::string v1 = zt::nlnk_pack({{"a.bin", "abc"}}, 1);
  RgLinkData a;
  ASSERT_EQ(InitRgLinkData(&a, v1.data(), (u32)v1.size()), 1);
  rg_report_reset_for_tests();
  EXPECT_EQ(RgLinkDataGetSize(&a, "a.bin"), 0u);
  EXPECT_STREQ(rg_report_last(), "RgLinkDataVersion(pAna) >= 2");
  // Without sizes the entry's data can still be found by name.
  EXPECT_EQ(at(RgLinkDataGet(&a, "a.bin"), 3), "abc");
}

// Bad packs: each refused at once, and then serves nothing. Each case is its
// own heap copy cut to size, so a read past it shows in the sanitized build.
TEST(RgLinkData, BrokenPacksAreRefusedWithoutReadingOutside) {
  const std::string good = zt::nlnk_pack({{"a.bin", "abcd"}, {"b.bin", "efgh"}});
  // Start of the offset table in this two-entry pack. It holds three words: the start of each
  // entry and then the end of the last.
  const size_t offsets = 28 + 64;
  struct Case {
    const char *what;
    std::string bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"cut in the header", good.substr(0, 20)});
  // Six bytes leave one whole offset and half of the second.
  cases.push_back({"cut in the offsets", good.substr(0, offsets + 6)});
  {
    std::string b = good;
    b[0] = 'M';
    cases.push_back({"wrong magic", b});
  }
  {
    std::string b = good;
    // The third word is the end of the data, and one past the pack's size is the smallest value
    // that is wrong.
    zt::put_u32(b, offsets + 8, (uint32_t)good.size() + 1);
    cases.push_back({"end past the pack", b});
  }
  {
    std::string b = good;
    // Offsets count from the start of the pack, so 4 lies before the first entry's data and the
    // order is broken.
    zt::put_u32(b, offsets + 4, 4);
    cases.push_back({"offsets descending", b});
  }
  {
    std::string b = good;
    zt::put_u32(b, 20, 3);
    cases.push_back({"count past the tables", b});
  }
  {
    std::string b = good;
    // Large enough for 32-bit products to wrap: 0x10000000 times 16 is 0 in a u32.
    zt::put_u32(b, 20, 0x10000000);
    cases.push_back({"huge count", b});
  }
  {
    std::string b = good;
    // Close to the top of the range, so that adding 16 or more wraps a 32-bit sum back to a small
    // number.
    zt::put_u32(b, 8, 0xFFFFFFF0u);
    cases.push_back({"offset table outside", b});
  }
  for (const Case &c : cases) {
    auto *copy = new u8[c.bytes.size()];
    memcpy(copy, c.bytes.data(), c.bytes.size());
    RgLinkData a;
    zt::StderrCapture cap;
    EXPECT_EQ(InitRgLinkData(&a, copy, (u32)c.bytes.size()), 0) << c.what;
    EXPECT_NE(cap.take().find("robot: link pack"), std::string::npos) << c.what;
    EXPECT_EQ(RgLinkDataNumOfData(&a), 0u) << c.what;
    EXPECT_EQ(RgLinkDataGet(&a, "a.bin"), nullptr) << c.what;
    EXPECT_EQ(RgLinkDataFindExt(&a, ".bin"), nullptr) << c.what;
    delete[] copy;
  }
}

}  // namespace
