// The test programs' main: gtest's, with the machine reset before each test
// over the game libraries this program links (listed by its build, in
// <program>_game_data.cpp).
#include <gtest/gtest.h>

#include "platform/core/program.h"
#include "support/machine.h"

extern const PcGameData zt_game_data[];
extern const int zt_game_data_count;

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  zt::machine_setup(zt_game_data, zt_game_data_count);
  return RUN_ALL_TESTS();
}
