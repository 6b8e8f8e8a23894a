// The hard-disk test menu: format, power-off, partitions filling the drive,
// folders, save folders or one large file filling the common partition, and
// the save folder; every device call's result goes to standard output.
#pragma once
#include "platform/console/types.h"

// A row of the menu; a row without a label ends the table.
struct HddTestRow {
  const char *label;
  void (*function)(void);
};
constexpr int HDD_TEST_ROWS = 7;

extern "C" {
extern const HddTestRow hdd_test_menu[HDD_TEST_ROWS + 1];

// The menu's own frame loop until the exit chord; it returns at once when
// the drive's status says there is none.
void HddTest(void);
void HddTestFormat(void);
void HddTestShutdown(void);
void HddTestHddFull(void);
void HddTest1024Save(void);
void HddTestDummyFolder(void);
void HddTestDummySave(void);
void HddTestMakeYS(void);
void HddTestMountCommon(void);
void HddTestUnmountCommon(void);
void HddTestMakeYourSaves(void);
}

// The menu's cursor after one frame's Up and Down (pressed or repeating),
// wrapping at both ends.
s32 hdd_test_cursor(s32 row, s32 rows, u16 repeat);
