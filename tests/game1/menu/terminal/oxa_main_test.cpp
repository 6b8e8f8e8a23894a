// The terminal's top menu run frame by frame: its slots from the flag word,
// the cursor's start, the carousel passing empty slots, holding a direction,
// confirming and leaving; the window tasks' statuses; the first load's
// files kept to their areas.
#include "game1/menu/terminal/oxa_main.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/menu/terminal/oxa_bg.h"
#include "game1/menu/terminal/simulation.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/iso.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/menu/terminal/terminal_fixture.h"

namespace {

using zt_terminal::TerminalTest;

// Runs the top menu through the fixture's frame(), reading the slots and cursor from the shared
// OxaWork and the effects from the recorded sounds.
class TopMenu : public TerminalTest {
 protected:
  const sOxaTopWork &top() const { return OxaWork.top; }
  // The menu set up and waiting for input.
  void open(u16 flags) {
    // The flags must be in the save data before the section changes, because the first frame
    // builds the slots from them. Step 33 is the state that takes input, but only once the
    // countdown has reached 0.
    SaveData.terminalFlags = flags;
    OxaChangeTopLevel(OXA_TOP);
    frame();
    ASSERT_EQ(OxaWork.step, 33);
    ASSERT_TRUE(until([] { return OxaWork.countdown == 0; }));
    // Reading the sounds also empties the record, so a test that follows sees only what its own
    // input played.
    zt::system_sounds();
  }
};

TEST_F(TopMenu, SlotsFollowTheFlagWordAndTheCursorStartsOnTheFirstShown) {
  struct Case {
    u16 flags;
    u8 slot[4];
    u8 cursor;
  };
  // Bit 0 gives Mail in slot 1 and Plug-ins in slot 3, bit 1 the Database in slot 2, bit 3 the
  // Simulator in slot 0. 0x0009 is bits 0 and 3, so slot 2 stays empty and the cursor starts on 0.
  static const Case kCases[] = {
      {0x0001, {0, OXA_MAIL, 0, OXA_PLUGIN}, 1},
      {0x0003, {0, OXA_MAIL, OXA_DATABASE, OXA_PLUGIN}, 1},
      {0x0009, {OXA_SIMULATOR, OXA_MAIL, 0, OXA_PLUGIN}, 0},
      {0x000B, {OXA_SIMULATOR, OXA_MAIL, OXA_DATABASE, OXA_PLUGIN}, 0},
  };
  for (const Case &c : kCases) {
    // The remembered slot survives a section change, so without this the cursor of one case would
    // carry into the next.
    memset(&OxaWork, 0, sizeof OxaWork);
    open(c.flags);
    EXPECT_EQ(std::vector<u8>(top().slot, top().slot + 4), std::vector<u8>(c.slot, c.slot + 4)) << c.flags;
    // The count covers empty slots too; it is the length of the ring, not the number of entries
    // shown.
    EXPECT_EQ(top().count, 4);
    EXPECT_EQ(top().cursor, c.cursor) << c.flags;
    EXPECT_EQ(OxaWork.top_memory, c.cursor) << "the first shown slot becomes the memory";
  }
}

TEST_F(TopMenu, UpFromMailPassesTheEmptySlotAndStopsOnPlugins) {
  open(0x0001);
  ASSERT_EQ(top().cursor, 1);
  frame(ZGL_PAD_UP);
  EXPECT_EQ(OxaWork.direction, -1);
  EXPECT_EQ(zt::system_sounds(), std::vector<s32>{3});
  // Direction stays at -1 while the carousel turns and returns to 0 when it stops. From slot 1 it
  // goes past the empty 0 and wraps to 3.
  ASSERT_TRUE(until([] { return OxaWork.direction == 0; }));
  EXPECT_EQ(top().cursor, 3) << "slot 0 is empty";
  EXPECT_EQ(OxaWork.busy, 0);
  EXPECT_TRUE(zt::system_sounds().empty()) << "passing the empty slot is one move";
  // Circle opens the Plug-ins section and keeps the slot.
  frame(0, ZGL_PAD_CIRCLE);
  EXPECT_EQ(OxaWork.type, OXA_PLUGIN);
  EXPECT_EQ(OxaWork.top_memory, 3);
  EXPECT_EQ(zt::system_sounds(), std::vector<s32>{1});
}

TEST_F(TopMenu, HoldingDownMovesOneSlotPerFinishedAnimation) {
  open(0x000B);
  std::vector<int> moved;  // frames at which the cursor changed
  std::vector<int> cursors;
  u8 last = top().cursor;
  // The cursor changes in the frame a move begins, and the held direction is not taken again until
  // the move ends. Forty frames therefore hold the starts at 0, 9, 18, 27 and 36; the next would
  // be at 45. The fourth move wraps from slot 3 to 0.
  for (int f = 0; f < 40; ++f) {
    frame(ZGL_PAD_DOWN);
    if (top().cursor != last) {
      moved.push_back(f);
      cursors.push_back(top().cursor);
      last = top().cursor;
    }
  }
  // 144 pixels at 16 a frame: a new move every nine frames.
  EXPECT_EQ(moved, (std::vector<int>{0, 9, 18, 27, 36}));
  EXPECT_EQ(cursors, (std::vector<int>{1, 2, 3, 0, 1}));
  EXPECT_EQ(zt::system_sounds(), (std::vector<s32>{3, 3, 3, 3, 3}));
}

TEST_F(TopMenu, CrossLeavesTheTerminalAndItsWindowGoes) {
  open(0x0001);
  frame(0, ZGL_PAD_CROSS);
  EXPECT_EQ(zt::system_sounds(), std::vector<s32>{2});
  // Cross only starts the leaving; the section becomes OXA_LEAVE one frame later, and the windows
  // go on the next run of their task list.
  EXPECT_EQ(OxaWork.step, 240);
  frame();
  EXPECT_EQ(OxaWork.type, OXA_LEAVE);
  zglTaskExecute(oxa_task);
  EXPECT_EQ(oxa_task->first, nullptr) << "every window task removes itself";
}

// ---- Window tasks.

int calls = 0;
std::vector<s32> statuses;
// Records the status it is called with and asks for its own removal on the fourth call.
void counting_window(sOxaObject *o, void *) {
  ++calls;
  statuses.push_back(o->status);
  if (calls == 4) o->status = -1;
}

TEST_F(TopMenu, AWindowIsSetUpAndRunInItsFirstFrameAndRemovedAtMinusOne) {
  // These are globals and outlive a test, so a repeated run would start with old counts.
  calls = 0;
  statuses.clear();
  OxaWork.type = OXA_MAIL;
  sOxaObject *o = OxaObjectTaskCreate(counting_window, block_);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->work, block_);
  zglTaskExecute(oxa_task);
  // The first run calls the window twice, with status 0 to set up and then 2 to run. The next two
  // runs make calls 3 and 4; the fourth sets -1 and the task is removed within that same run.
  EXPECT_EQ(statuses, (std::vector<s32>{0, 2}));
  zglTaskExecute(oxa_task);
  zglTaskExecute(oxa_task);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(oxa_task->first, nullptr);
  zglTaskExecute(oxa_task);
  EXPECT_EQ(calls, 4);
}

TEST_F(TopMenu, ChangingSectionZeroesTheSectionAreaAndKeepsTheHead) {
  OxaWork.top_memory = 2;
  OxaWork.countdown = 5;
  OxaWork.direction = 1;
  OxaWork.section[10] = 9;
  OxaWork.step = 33;
  OxaChangeTopLevel(OXA_PLUGIN);
  EXPECT_EQ(OxaWork.type, OXA_PLUGIN);
  EXPECT_EQ(OxaWork.step, 0);
  EXPECT_EQ(OxaWork.top_memory, 2);
  // The fields held 5, 1 and 9, so one left uncleared would make the sum positive.
  EXPECT_EQ(OxaWork.countdown + OxaWork.direction + OxaWork.section[10], 0);
}

// Each file of the first load into its own area: one that does not fit is
// refused with the bytes behind its area untouched; without the texture the
// terminal closes, without a cube file the cube is left out.
TEST_F(TopMenu, TheFirstLoadKeepsEachFileToItsArea) {
  struct Case {
    const char *name;
    u32 texture, cube_lex, texts;  // sizes, 0 missing
    bool closes, cube_missing, texts_loaded;
    // Text the log must contain; null demands that the load prints nothing at all.
    const char *line;
  };
  // A file exactly as large as its area is accepted and one byte more is refused. A refused cube
  // model counts as missing, so both messages appear. A missing texture closes the terminal, yet
  // the texts are still loaded.
  static const Case kCases[] = {
      {"all there", 0x4000, 0x400, 2048, false, false, true, nullptr},
      {"texture missing", 0, 0x400, 2048, true, false, true, "terminal: without its texture the terminal closes"},
      {"texture too large", OXA_TEX_BYTES + 1, 0x400, 2048, true, false, true, "oxa00.ztx is larger than its"},
      {"texture at its size", OXA_TEX_BYTES, 0x400, 2048, false, false, true, nullptr},
      {"cube model too large", 0x4000, OXA_CUBE_BYTES + 1, 2048, false, true, true, "cube.lex is larger than its"},
      {"cube model missing", 0x4000, 0, 2048, false, true, true, "the cube's files are missing"},
      {"texts too large", 0x4000, 0x400, 2049, false, false, false, "oxatxt.bin is larger than its 2048 bytes"},
  };
  // The three areas in console memory, each with guard bytes behind it.
  constexpr u32 GUARD = 64, TEX = 0x01800000, XTX = 0x01880000, LEX = 0x018A0000;
  struct Area {
    u32 at, room;
  };
  const Area areas[3] = {{TEX, OXA_TEX_BYTES}, {XTX, OXA_CUBE_BYTES}, {LEX, OXA_CUBE_BYTES}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<zt::ArcFile> files = {{"velkard/oxa/cube.ztx", zt::pattern(0x800, 7)}};
    if (c.texture) files.push_back({"velkard/oxa/oxa00.ztx", zt::pattern(c.texture, 6)});
    if (c.cube_lex) files.push_back({"velkard/oxa/cube.lex", zt::pattern(c.cube_lex, 8)});
    std::string texts(c.texts, 'T');
    // The terminator after five letters makes text 0 read as TTTTT once the file is in.
    texts[5] = 0;
    files.push_back({"velkard/oxa/oxatxt.bin", texts});
    zt_cd::disc(files);
    // Area and guard are refilled for each case, so bytes from an earlier load cannot pass for
    // this one's.
    for (const Area &a : areas) memset(zt::bytes_at(a.at), 0xEE, a.room + GUARD);
    OxaTexAddr = zt::bytes_at(TEX), OxaBgCubeXtx = zt::bytes_at(XTX), OxaBgCubeLex = zt::bytes_at(LEX);
    alignas(16) static u8 cube_work[256];
    OxaBgCubeInit(cube_work);
    // Starting from the top menu means that OXA_LEAVE afterwards can only come from the load.
    OxaWork.type = OXA_TOP;
    zt::StderrCapture err;
    OxaFirstLoad();
    const std::string log = err.take();
    EXPECT_EQ(OxaWork.type == OXA_LEAVE, c.closes) << log;
    EXPECT_EQ(log.find("the cube's files are missing") != std::string::npos, c.cube_missing) << log;
    if (c.line) {
      EXPECT_NE(log.find(c.line), std::string::npos) << log;
    } else {
      EXPECT_EQ(log, "");
    }
    for (const Area &a : areas)
      EXPECT_EQ(zt::bytes_at(a.at + a.room, GUARD), std::string(GUARD, '\xEE')) << "behind its area";
    // The contents are compared only where the texture was present and fitted.
    if (c.texture && c.texture <= OXA_TEX_BYTES) {
      EXPECT_TRUE(zt::bytes_at(TEX, c.texture) == zt::pattern(c.texture, 6)) << "the texture read";
    }
    EXPECT_EQ(std::string((const char *)OxaPluginTextGet(0)), c.texts_loaded ? "TTTTT" : "");
    zt_cd::leave_cd();
  }
  // These globals outlive the test, so they are cleared and the text pointer goes back to the
  // fixture's own buffer.
  OxaTexAddr = OxaBgCubeXtx = OxaBgCubeLex = nullptr;
  oxa_text = texts_;
}

}  // namespace
