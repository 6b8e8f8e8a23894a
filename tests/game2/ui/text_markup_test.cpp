// Text tables: an entry is its offset's text when the entry is one of the
// table's (the first offset ends the offset list) and the text ends inside
// the table's bytes; anything else is null.
#include "game2/ui/text_markup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/txd_table.h"

namespace {

std::string with_word(std::string t, size_t at, uint32_t v) {
  memcpy(&t[at], &v, 4);
  return t;
}

TEST(TextTable, EntriesAreTheirTextsWithinTheTableOnly) {
  const std::string good = zt::txd_table({"Items", "", "Party"});
  struct Case {
    const char *what;
    std::string table;
    s32 n;
    const char *text;  // null: none
  };
  const Case cases[] = {
      {"the first", good, 0, "Items"},
      {"an empty text", good, 1, ""},
      {"the last", good, 2, "Party"},
      {"past the count", good, 3, nullptr},
      {"a negative entry", good, -1, nullptr},
      {"an offset past the end", with_word(good, 4, 4000), 1, nullptr},
      {"a text without its end", good.substr(0, good.size() - 1), 2, nullptr},
      {"a first offset past the end", with_word(good, 0, 4000), 0, nullptr},
      {"a first offset not on a word", with_word(good, 0, 13), 0, nullptr},
      {"no bytes", std::string(), 0, nullptr},
      {"fewer bytes than a word", std::string("\x04\x00", 2), 0, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const char *got = txdTableEntry((const u8 *)c.table.data(), (u32)c.table.size(), c.n);
    if (!c.text) {
      EXPECT_EQ(got, nullptr);
      continue;
    }
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got, c.text);
  }
  EXPECT_EQ(txdTableCount((const u8 *)good.data(), (u32)good.size()), 3);
  EXPECT_EQ(txdTableEntry(nullptr, 100, 0), nullptr);
}

}  // namespace
