// Test switches: the environment's test asks and the control file's
// requests, which tests and the developer use to reach a state at once.
// Bodies in platform/io.
#pragma once
#include "platform/console/types.h"

extern "C" {
// ZORV_PC_TEST_LOSE starts with '1' (read once): every battle counts as lost.
int pc_test_force_lose(void);
// The text of the file named by ZORV_PC_TEST_TABLES (read once), rows for
// the game's own tables that this build does not carry; null without one.
const char *pc_test_table_rows(void);
// Requests of the control file, taken (and cleared) by the field loop.
extern s32 pc_jump_event;
extern s32 pc_test_fight_request;  // 1 an encounter, 2 the game-over test
extern s32 pc_debug_menu_request;  // 1: open the field debug menu
extern s32 pc_script_menu_request;  // 1: open the script debug menu
}
