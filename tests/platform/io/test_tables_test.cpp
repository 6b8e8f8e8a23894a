#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/console/test_switches.h"
#include "support/temp_dir.h"

namespace {

// The file is read once a run: one test owns the first read.
TEST(TestTables, TheNamedFilesTextIsReadOnceAndKept) {
  zt::TempDir dir;
  const std::string path = dir / "rows.txt";
  ASSERT_TRUE(zt::write_file(path, "unit_model 40 0x4001\n"));
  setenv("ZORV_PC_TEST_TABLES", path.c_str(), 1);
  const char *text = pc_test_table_rows();
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "unit_model 40 0x4001\n");
  ASSERT_TRUE(zt::write_file(path, "changed\n"));
  EXPECT_EQ(pc_test_table_rows(), text);
  EXPECT_STREQ(pc_test_table_rows(), "unit_model 40 0x4001\n");
  unsetenv("ZORV_PC_TEST_TABLES");
}

}  // namespace
