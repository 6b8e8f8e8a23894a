// The first game's battle tables answer with the rows of the tables file.
#include "common/formats/table_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "game1/battle/battle_sound.h"
#include "game1/world/battle_data.h"
#include "game1/world/battle_names.h"

namespace {

TEST(Game1TableRows, TheBattlesTablesTakeTheFilesRows) {
  table_rows_for_tests("unit_model 40 0x4001\n"
                       "unit_model 41 70000\n"
                       "wpn_model 12 0x3805\n"
                       "pc_pack 1/0 pc01\n"
                       "wpn_pack 12 wp12\n"
                       "motion 39 en040\n"
                       "se_base 40 gb001\n");
  EXPECT_EQ(dataCidGet(40), 0x4001);
  EXPECT_EQ(dataCidGet(41), 0);  // past a model id: the table's own empty row
  EXPECT_EQ(dataWidGet(12), 0x3805);
  EXPECT_STREQ(bat_pc_pack(1, BAT_PC_PLAIN), "pc01");
  EXPECT_EQ(bat_pc_pack(1, BAT_PC_EARLY), nullptr);  // kind 1 has no early pack at all
  EXPECT_STREQ(bat_wpn_pack(12), "wp12");
  EXPECT_EQ(bat_wpn_pack(22), nullptr);  // no pack of its own, whatever the file says
  EXPECT_STREQ(bat_motion_base(39), "en040");
  EXPECT_STREQ(sndUnitSeBaseNamePc(40), "gb001");
  EXPECT_STREQ(sndUnitSeBaseNamePc(41), "");
  table_rows_for_tests(nullptr);
}

}  // namespace
