// The card machine both games drive, over a game table of the test's own:
// the port statuses, the polls between requests, and the test, read and
// write requests with a write's second file, over card folders in a
// temporary folder.
#include "common/engine/mc_core.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <string>

#include "platform/console/memcard.h"
#include "support/card_folder.h"
#include "support/temp_dir.h"

namespace {

// Tests push requests onto a queue and call zgl_mc_main, which reaches them through the callbacks
// in ZglMcGame: one counts what waits, one moves the front request into serving and opens its
// file, and one hands out that request's result pointer and buffer. The machine's own progress
// lives in core, which tests also read and set directly. Since all of this is global, SetUp starts
// each test with a new core and an empty queue.
struct Request {
  u8 op;
  std::string path;
  int flags;
  ZglMcCall call;
};

ZglMcCore core;
std::deque<Request> queue;
Request serving;
const char *also_path = nullptr;
std::string also_data;
int game_steps = 0;

u32 waiting() { return (u32)queue.size(); }
void start_next() {
  // The request is copied out before the pop because the open takes a pointer into its path, and
  // call() still needs its buffers on later polls. The queue must not be empty here.
  serving = queue.front();
  queue.pop_front();
  core.op = serving.op;
  sceMcOpen(serving.call.port, 0, serving.path.c_str(), serving.flags);
}
ZglMcCall call() { return serving.call; }
// The machine is given a pointer into also_data, so that string must not change while a write is
// under way.
const char *write_also(const void **data, s32 *length) {
  *data = also_data.data();
  *length = (s32)also_data.size();
  return also_path;
}
s32 step(s32) {
  ++game_steps;
  core.op = ZGL_MC_OP_IDLE;
  return 0x1234;
}

class McCore : public ::testing::Test {
 protected:
  void SetUp() override {
    sceMcInit();
    core = ZglMcCore{};
    queue.clear();
    also_path = nullptr;
    game_steps = 0;
    ASSERT_EQ(mkdir((tmp / "SAVE").c_str(), 0755), 0);
  }
  // Returns how many calls it took, or -1 after 50. An empty queue is not enough to stop on, since
  // the last request leaves the queue when it starts, not when it ends.
  int serve(const ZglMcGame &g) {
    for (int i = 1; i <= 50; ++i)
      if (zgl_mc_main(g) != ZGL_MC_BUSY && core.op <= ZGL_MC_OP_POLL && queue.empty()) return i;
    return -1;
  }
  ZglMcGame game(bool test_error_status = false) {
    return {&core, waiting, start_next, call, write_also, step, test_error_status};
  }
  zt::CardFolder tmp;
};

// A result of -1 or -2 means a changed card whatever the type. The format counts on result 0: type
// 2 with format 0 is unformatted there, but with -10 it is a PS2 card.
TEST(McCoreStatus, CardStatusesFromTheInformationCall) {
  static const struct {
    s32 type, result, format;
    u16 status;
  } cases[] = {
      {2, 0, 1, ZGL_MC_CARD_PS2},          {2, 0, 0, ZGL_MC_CARD_UNFORMATTED}, {2, -10, 0, ZGL_MC_CARD_PS2},
      {1, 0, 1, ZGL_MC_CARD_PS1},          {3, 0, 1, ZGL_MC_CARD_TYPE3},       {0, -10, 0, ZGL_MC_CARD_NONE},
      {2, -1, 1, ZGL_MC_CARD_CHANGED},     {0, -2, 0, ZGL_MC_CARD_CHANGED},
  };
  for (const auto &c : cases)
    EXPECT_EQ(zgl_mc_card_status(c.type, c.result, c.format), c.status) << c.type << " " << c.result << " " << c.format;
}

TEST_F(McCore, PortsArePolledInTurnWhileNothingWaits) {
  // The low half of the word belongs to port 0 and the high half to port 1. Both begin at 0x0081,
  // so a poll's answer shows as a replaced half: first 0x0001 below, then 0x0000 above.
  core.status = 0x00810081;
  const ZglMcGame g = game();
  EXPECT_EQ(zgl_mc_main(g), 0x00810081) << "port 0 asked";
  EXPECT_EQ(zgl_mc_main(g), 0x00810001) << "port 0 holds a formatted card; port 1 asked";
  EXPECT_EQ(zgl_mc_main(g), 0x00000001) << "port 1 has none";
  EXPECT_EQ(core.pollPort, 1);
}

TEST_F(McCore, AWriteGoesOnToItsSecondFileAndAReadTellsItsBytes) {
  std::string data(3000, 'd');
  also_data = std::string(964, 'i');
  also_path = "/SAVE/icon.sys";
  s32 put = 0, got = 0;
  std::string back(3000, '\0');
  queue.push_back({ZGL_MC_OP_WRITE, "/SAVE/SAVE", MC_OPEN_CREATE | MC_ACCESS_WRITE, {&put, 0, data.data(), 3000}});
  queue.push_back({ZGL_MC_OP_READ, "/SAVE/SAVE", 1, {&got, 0, back.data(), 3000}});
  EXPECT_GT(serve(game()), 0);
  // The result stays at the first file's 3000 bytes; the 964 of the second file are not written
  // over it or added.
  EXPECT_EQ(put, 3000);
  EXPECT_EQ(got, 3000);
  EXPECT_EQ(back, data);
  EXPECT_EQ(zt::read_file(tmp / "SAVE/icon.sys"), also_data);
  EXPECT_EQ(game_steps, 0);
}

TEST_F(McCore, AFailedOpenLeavesItsErrorAndMarksTheStatusWord) {
  s32 r = 0, t = 0, t2 = 0;
  std::string back(10, '\0');
  queue.push_back({ZGL_MC_OP_READ, "/SAVE/none", 1, {&r, 0, back.data(), 10}});
  const ZglMcGame g = game();
  // The first call starts the open and the second collects its failure.
  zgl_mc_main(g);
  EXPECT_EQ(zgl_mc_main(g), ZGL_MC_BUSY);
  EXPECT_EQ(r, MC_RESULT_FAILED);
  EXPECT_EQ(core.status, (u32)ZGL_MC_BUSY) << "until the next poll";
  // A failed existence test answers the status word in one game, the busy
  // word in the other.
  for (bool status : {true, false}) {
    s32 *result = status ? &t : &t2;
    queue.push_back({ZGL_MC_OP_TEST, "/SAVE/none", 1, {result, 0, nullptr, 0}});
    const ZglMcGame h = game(status);
    // Set afresh in each round, because the failed read above left the busy word here and both
    // games would then answer alike.
    core.status = 0x00000001;
    zgl_mc_main(h);
    EXPECT_EQ(zgl_mc_main(h), status ? 0x00000001 : ZGL_MC_BUSY) << status;
    EXPECT_EQ(*result, MC_RESULT_FAILED);
  }
}

TEST_F(McCore, AGamesOwnOperationsGoToItsStep) {
  queue.push_back({ZGL_MC_OP_GAME + 2, "/SAVE", 1, {nullptr, 0, nullptr, 0}});
  const ZglMcGame g = game();
  zgl_mc_main(g);
  EXPECT_EQ(zgl_mc_main(g), 0x1234);
  EXPECT_EQ(game_steps, 1);
}

}  // namespace
