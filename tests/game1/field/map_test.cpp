// The field's delayed display switch: the display task over a table of
// flags, modes and delays.
#include <gtest/gtest.h>

#include "common/engine/task.h"
#include "game1/field/map.h"
#include "game1/world/game_loop_state.h"

namespace {

TEST(MapDisplay, TheDisplayTaskCountsWhileDisplayTasksRunElseLeavesAtOnce) {
  alignas(16) static u8 block[sizeof(sTaskList) + 4 * sizeof(sTask)];
  zglTaskInitial(block, 4, nullptr);
  sTaskList *list = (sTaskList *)block;
  struct Case {
    u32 flags;
    s32 mode, frames;
    int runs;       // task runs until it goes
    u32 draw_after;  // the DRAW flag then
  };
  static const Case cases[] = {
      {GAME_FLAG_DISPLAY_TASKS, 0, 2, 3, GAME_FLAG_DRAW},
      {GAME_FLAG_DISPLAY_TASKS | GAME_FLAG_DRAW, 1, 0, 1, 0},
      {GAME_FLAG_DRAW, 1, 5, 1, GAME_FLAG_DRAW},  // bit 8 clear: nothing changes
      {0, 0, 5, 1, 0},
  };
  for (const Case &c : cases) {
    GameLoopState.flags = c.flags;
    sTask *t = zglTaskEntryNext(list, disptest, nullptr);
    ASSERT_NE(t, nullptr);
    sMapTaskWork *w = (sMapTaskWork *)t->work;
    w->arg[0] = c.mode;
    w->arg[1] = c.frames;
    int runs = 0;
    while (list->first && runs < 20) {
      zglTaskExecute(list);
      ++runs;
    }
    EXPECT_EQ(runs, c.runs) << c.flags << " " << c.mode;
    EXPECT_EQ(GameLoopState.flags & GAME_FLAG_DRAW, c.draw_after) << c.flags << " " << c.mode;
  }
  GameLoopState.flags = 0;
}

}  // namespace
