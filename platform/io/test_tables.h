// The test rows' text (pc_test_table_rows, test_switches.h) read again on its
// next use: tests switch files and discs this way.
#pragma once

void pc_test_table_rows_reset(void);
