// A new game's state: every byte of the progress record 0 but the first
// scene next (resume 0), the game flags cleared.
#include "game2/field/title.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game2/field/game_work.h"
#include "game2/menu/save_data.h"
#include "support/capture.h"

namespace {

TEST(Game2Title, ANewGameLeavesEveryByteZeroButTheFirstSceneNext) {
  memset(&gameWork, 0xA5, sizeof gameWork);
  memset(SaveData.saveEventFlags, 0xA5, sizeof SaveData.saveEventFlags);
  zt::StderrCapture cap;
  TitleGameInit();
  EXPECT_NE(cap.take().find("title: TitleGameInit: next scene 7001\n"), std::string::npos);
  EXPECT_EQ(gameWork.nextSceneId, 7001);
  EXPECT_EQ(gameWork.resume, 0);
  const u8 *b = (const u8 *)&gameWork;
  for (size_t i = 0; i < sizeof gameWork; ++i) {
    if (i >= offsetof(GameWork, nextSceneId) && i < offsetof(GameWork, nextSceneId) + 4) continue;
    ASSERT_EQ(b[i], 0) << "byte " << i;
  }
  for (u8 f : SaveData.saveEventFlags) ASSERT_EQ(f, 0);
}

}  // namespace
