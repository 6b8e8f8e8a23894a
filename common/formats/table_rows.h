// Rows for the games' own tables that this build does not carry (the
// release programs' data), given by a test file: ZORV_PC_TEST_TABLES names
// it, one row a line, `table id value`, `#` starts a comment. An id is a
// number or `kind/variant` (kind | variant << 16). Both games read them.
// The first game's tables:
//   unit_model, wpn_model   the model id of a unit kind, of a weapon
//   pc_pack, wpn_pack       a party pack name (kind/variant), a weapon pack
//   motion, vave_prefix     a motion base name by entry, a V.A.V.E. prefix
//   item, unit_name         an item's name, a unit kind's name
//   se_base                 the sound base name of a unit kind
//   leader_code             the two-letter code of leader 0-6
//   map_name                a map's name by map number (group x 100 + index)
//   tag_cell                a tag-font letter's menu-texture cell `u v w`
//                           (0-25 A-Z, 26-51 a-z; its height is the program's)
// The second game's:
//   file_group              a file group's base name by group/position
//                           (group 0-13 in the order of zglCdFileGroups,
//                           position 1 up: file id = the group's first + it)
//   zap_group               a shared motion row by row 0-21: its name, then
//                           the model ids that use it (`man2 0x10001 0x10002`)
//   font_cell               a UI cell by cell number: `set u v w h`, a palette
//                           block after them optional (0x3B3C without)
//   model2, motion2, voice2 the battle's part-model paths, motion and voice
//                           stems by row
//   map2                    an arena map's stem by map number
//   code_path               a battle effect path's stem by row
//   special_path            a special move's stem by row x 7 + column
//   action2                 a party character's action stem by
//                           (character - 1) x 8 + column
//   bst2, bed2              a character's variant set by character 1-7:
//                           `stem c1 ... c11` (condition codes, 0 none)
//   part2                   the battle's part names: 0 the scabbard part of
//                           part actor 1, 1 the main model's right-arm part
//   folder                  a designers' data folder by number (0 battle,
//                           1 menu, 2 display, 3 conversation, 4 field-info,
//                           5 effect), with its closing backslash
//   host_folder             a development host folder of the test screens'
//                           lists by number (0 sound, 1 movie), with its
//                           closing backslash
// A row the file does not give is no row: the game's own table answers.
// A synthetic disc carries its rows as ZORVTEST.TBL in its root, read when
// the variable is not set (platform/io/test_tables.cpp).
#pragma once
#include "platform/console/types.h"

// The row's text (at most 63 characters), null when the file has none.
const char *table_row_text(const char *table, s32 id);
// The row's number (decimal or 0x hex) into `out`; false when there is none
// or its value is not a number.
bool table_row_number(const char *table, s32 id, s32 *out);
// Tests: rows from `text` instead of the file's (null: the file's again).
void table_rows_for_tests(const char *text);
