/*
 * Checks which source the test rows come from and how long their text is kept. Each test writes
 * its sources, points the environment at them and compares what pc_test_table_rows() returns. The
 * text outlives a change of file or variable, so a reset has to follow each change of source, and
 * another ends each test so that later ones start afresh.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/console/test_switches.h"
#include "platform/io/disc.h"
#include "platform/io/test_tables.h"
#include "support/env_scope.h"
#include "support/iso.h"
#include "support/temp_dir.h"

namespace {

// The file is read once a run, until the reset.
TEST(TestTables, TheNamedFilesTextIsReadOnceAndKept) {
  pc_test_table_rows_reset();
  zt::TempDir dir;
  const std::string path = dir / "rows.txt";
  ASSERT_TRUE(zt::write_file(path, "unit_model 40 0x4001\n"));
  zt::EnvScope rows("ZORV_PC_TEST_TABLES", path);
  const char *text = pc_test_table_rows();
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "unit_model 40 0x4001\n");
  ASSERT_TRUE(zt::write_file(path, "changed\n"));
  // Compares pointers, not text: a second read into a new buffer would fail here even with equal
  // contents.
  EXPECT_EQ(pc_test_table_rows(), text);
  EXPECT_STREQ(pc_test_table_rows(), "unit_model 40 0x4001\n");
  pc_test_table_rows_reset();
}

// Without the variable the disc's own rows file is read from its root; a
// disc without one (as a release disc) gives no rows, and the variable's
// file wins over the disc's.
TEST(TestTables, WithoutTheVariableTheDiscsOwnRowsFileIsRead) {
  zt::TempDir dir;
  const std::string named = dir / "rows.txt";
  ASSERT_TRUE(zt::write_file(named, "pc_pack 1 from_file\n"));
  // 7 + 20 + 3000 + 1 = 3028 bytes, more than one 2048-byte disc sector, so a read that stops
  // after the first sector fails the comparison.
  const std::string disc_rows = "# demo\npc_pack 1 from_disc\n" + std::string(3000, '#') + "\n";
  struct Case {
    bool disc_has_rows;
    bool variable;
    const char *want;  // null: no rows
  };
  const Case cases[] = {
      {true, false, "disc"},
      {false, false, nullptr},
      {true, true, "file"},
      {false, true, "file"},
  };
  for (const Case &c : cases) {
    std::vector<zt::IsoFile> files = {{"SYSTEM.CNF", "BOOT2 = cdrom0:\\X;1\r\n"}};
    if (c.disc_has_rows) files.push_back({"ZORVTEST.TBL", disc_rows});
    const std::string image = zt::iso_image(files);
    ASSERT_FALSE(image.empty());
    zt::EnvScope iso("ZORV_ISO", image);
    // The unset matters too: a value inherited from the caller's environment would win over the
    // disc in the first two cases.
    if (c.variable) setenv("ZORV_PC_TEST_TABLES", named.c_str(), 1);
    else unsetenv("ZORV_PC_TEST_TABLES");
    // Both resets come after the environment is set and before the read, or the previous case's
    // disc or rows could answer.
    pc_iso_reset();
    pc_test_table_rows_reset();
    const char *text = pc_test_table_rows();
    const std::string which = !c.want ? "" : c.want;
    SCOPED_TRACE(std::string("disc rows ") + (c.disc_has_rows ? "yes" : "no") + ", variable " +
                 (c.variable ? "yes" : "no"));
    if (which.empty()) {
      EXPECT_EQ(text, nullptr);
    } else if (which == "disc") {
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(std::string(text), disc_rows);
    } else {
      ASSERT_NE(text, nullptr);
      EXPECT_STREQ(text, "pc_pack 1 from_file\n");
    }
  }
  unsetenv("ZORV_PC_TEST_TABLES");
  pc_iso_reset();
  pc_test_table_rows_reset();
}

}  // namespace
