// The row reader both games' tables take the rows this build does not
// carry from: lines, ids, the last row winning, bad lines told and skipped.
#include "common/formats/table_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "support/capture.h"

namespace {

// Each test feeds its own rows through rows(), and TearDown then passes null so the text is not
// left set for the test that follows.
class TableRows : public ::testing::Test {
 protected:
  void TearDown() override { table_rows_for_tests(nullptr); }
  std::string rows(const char *text) {
    zt::StderrCapture cap;
    table_rows_for_tests(text);
    // The lookup's answer is ignored; it is made because the parse happens inside it, so the
    // capture has to be open by now to catch what the parser prints.
    table_row_text("", 0);  // parses
    return cap.take();
  }
};

TEST_F(TableRows, RowsAnswerByTableAndIdAndTheLastOfTwoWins) {
  rows("# fixture rows\n"
       "unit_model 40 0x4001\n"
       "pc_pack 1/1 data\\\\pc01b   \r\n"
       "\tse_base\t33  en 001 # the base\n"
       "unit_model 40 0x4002\n"
       "\n");
  s32 n = 0;
  ASSERT_TRUE(table_row_number("unit_model", 40, &n));
  EXPECT_EQ(n, 0x4002);
  // The id `1/1` is kept as 1 | 1 << 16 = 65537, first number in the low half, so plain id 1 finds
  // no row.
  EXPECT_STREQ(table_row_text("pc_pack", 1 | 1 << 16), "data\\\\pc01b");
  EXPECT_EQ(table_row_text("pc_pack", 1), nullptr);
  EXPECT_STREQ(table_row_text("se_base", 33), "en 001");
  EXPECT_EQ(table_row_text("wpn_model", 40), nullptr);
  // "en 001" is text, so the number form fails and must leave n at the 0x4002 read above.
  EXPECT_FALSE(table_row_number("se_base", 33, &n));
  EXPECT_EQ(n, 0x4002);
}

TEST_F(TableRows, BadLinesAreToldAndSkipped) {
  struct Case {
    const char *line, *told;
  } cases[] = {
      {"unit_model 40\n", "line 1: not `table id value`"},
      {"unit_model forty 1\n", "line 1: not `table id value`"},
      {"pc_pack 1/x a\n", "line 1: not `table id value`"},
      {"pc_pack 1/2z a\n", "line 1: not `table id value`"},
      {"a_table_name_too_long 1 a\n", "line 1: name or value too long"},
      {"unit_name 1 " "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n", "line 1: name or value too long"},
  };
  for (const Case &c : cases) {
    const std::string log = rows(c.line);
    EXPECT_NE(log.find(c.told), std::string::npos) << c.line << log;
    EXPECT_EQ(table_row_text("unit_model", 40), nullptr) << c.line;
    // 1 | 2 << 16 is the id `1/2z` would get if the parse stopped quietly at the z.
    EXPECT_EQ(table_row_text("pc_pack", 1 | 2 << 16), nullptr) << c.line;
  }
  std::string long_line(300, 'x');
  EXPECT_NE(rows((long_line + "\nitem 3 Potion").c_str()).find("line 1: longer than 255"), std::string::npos);
  // The long line must be skipped to its end for `item` to start a line, and the last row counts
  // without a newline.
  EXPECT_STREQ(table_row_text("item", 3), "Potion");
}

TEST_F(TableRows, MoreRowsThanTheTableHoldsKeepTheFirst) {
  std::string text;
  for (int i = 0; i < 1030; ++i) text += "motion " + std::to_string(i) + " m" + std::to_string(i) + "\n";
  const std::string log = rows(text.c_str());
  EXPECT_NE(log.find("line 1025: more than 1024 rows"), std::string::npos) << log;
  EXPECT_STREQ(table_row_text("motion", 1023), "m1023");
  EXPECT_EQ(table_row_text("motion", 1024), nullptr);
}

}  // namespace
