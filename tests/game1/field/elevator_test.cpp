// Elevators (slots, moves that stop on the target, the write-out, the
// ninth refused) and picture screens (loading a texture sheet or a small
// movie by selector, the show and hide states, frame advance and holding).
#include "game1/field/elevator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/movie.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/ipu.h"
#include "support/ztx.h"
#include "tests/game1/engine/cd_fixture.h"

namespace {

// boot() hands this range to GameResourceInit for the picture tests: 0x1000000 bytes from address
// 0x1000000, so it ends at 0x2000000.
constexpr s32 ARENA = 0x1000000, ARENA_BYTES = 0x1000000;

class Elevators : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    MAP_initUnit();
    // The heights live in GameLoopState and not in the units, so MAP_initUnit does not stand in
    // for this clear; a height left by one test would show up in the next.
    memset(GameLoopState.elevatorHeight, 0, sizeof GameLoopState.elevatorHeight);
    GameLoopState.mapResource = nullptr;
  }
  // State 0 makes the first gefElevatorTask call the set-up: it hands out the slot and moves the
  // state to 1. The unit keeps the address in py, so the caller's float must outlive later task
  // calls; null means no script height.
  sMapUnit *elevator(s32 index, f32 *py) {
    sMapUnit *u = MAP_createUnit(index, 0x100 + index);
    u->think = gefElevatorTask;
    u->elevator.state = 0;
    u->elevator.script_height = py;
    gefElevatorTask(u);
    return u;
  }
};

TEST_F(Elevators, EachNewElevatorTakesTheNextSlot) {
  f32 py[3] = {};
  sMapUnit *a = elevator(4, &py[0]);
  sMapUnit *b = elevator(9, &py[1]);
  sMapUnit *c = elevator(2, &py[2]);
  EXPECT_EQ(a->elevator.slot, 0);
  EXPECT_EQ(b->elevator.slot, 1);
  EXPECT_EQ(c->elevator.slot, 2);
  for (sMapUnit *u : {a, b, c}) EXPECT_EQ(u->elevator.state, 1);
}

TEST_F(Elevators, ANinthElevatorIsRefused) {
  f32 py[9] = {};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(elevator(i, &py[i])->elevator.slot, i);
  // Capture starts after the eight good elevators, so the message read below comes from the ninth.
  zt::StderrCapture err;
  sMapUnit *ninth = elevator(8, &py[8]);
  EXPECT_EQ(ninth->think, nullptr) << "it stays a plain unit";
  EXPECT_NE(err.take().find("room for 8 elevators"), std::string::npos);
}

TEST_F(Elevators, AMoveByTheSpeedStopsExactlyOnTheTarget) {
  f32 py = 0;
  sMapUnit *u = elevator(3, &py);
  // A second elevator without a script height takes slot 1, which shows that the first one's
  // height is kept under its own slot 0.
  elevator(5, nullptr);
  UnitElevator &e = u->elevator;
  e.speed = 0.3f;
  e.target = 1.0f;
  std::vector<f32> heights;
  for (int i = 0; i < 6; ++i) {
    gefElevatorTask(u);
    heights.push_back(e.height);
  }
  // The first call after the target is set still gives 0. Steps of 0.3 follow, summed in floats,
  // and the fifth call would reach 1.2 but is cut to 1.0, where the sixth stays.
  const std::vector<f32> want = {0.0f, 0.3f, 0.6f, 0.90000004f, 1.0f, 1.0f};
  ASSERT_EQ(heights.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(heights[i], want[i]) << i;
  EXPECT_EQ(e.height, 1.0f);
  EXPECT_EQ(e.state, 1);
  EXPECT_EQ(GameLoopState.elevatorHeight[0], 1.0f) << "kept in the field state";
  EXPECT_EQ(py, 1.0f) << "and in the script's py";
  e.target = -0.5f;
  // From 1.0 to -0.5 is five steps of the same positive speed; the spare calls show that the
  // height does not run past the target.
  for (int i = 0; i < 10; ++i) gefElevatorTask(u);
  EXPECT_EQ(e.height, -0.5f) << "down as well";
  EXPECT_EQ(GameLoopState.elevatorHeight[0], -0.5f);
}

// A sheet of 128 x 112 frames, 4 to a row: the texture file's bytes.
std::string sheet() {
  zt::ZtxImageDesc d;
  d.width_word = 512;
  d.height = 16;
  // The word count must match the descriptor's 512 by 16.
  d.data = zt::ztx_image_packet(std::vector<u32>(512 * 16, 0x80FFFFFF));
  return zt::ztx_file({d});
}

class PictureScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    MAP_initUnit();
  }
  void boot(const std::vector<zt::ArcFile> &files) {
    zt_cd::disc(files);
    GameResourceInit(ARENA, ARENA_BYTES);
  }
  // Clears the whole picture record before filling it, so no type, frame or work is left from an
  // earlier screen. The first unit6003_update then does the loading; last is the frame count, one
  // past the last frame shown.
  sMapUnit *screen(s32 selector, s32 hold, s32 last = 0) {
    sMapUnit *u = MAP_createUnit(6, 0x6025);
    EXPECT_EQ(u->think, unit6003_update);
    UnitPictureScreen &p = unit_picture(u);
    memset(&p, 0, sizeof p);
    p.selector = selector;
    p.hold = hold;
    p.last_frame = last;
    p.frame_w = 128;
    p.frame_h = 112;
    return u;
  }
};

TEST_F(PictureScreens, SelectorTenThousandSevenLoadsSheetSevenAndHoldsItsLastFrame) {
  boot({{"texture/fm0007.ztx", sheet()}});
  // 10007 is the sheet range's 10000 plus file number 7, which gives fm0007.
  sMapUnit *u = screen(10007, 2, 3);
  zt::StderrCapture err;
  unit6003_update(u);
  EXPECT_NE(err.take().find("fm0007"), std::string::npos);
  UnitPictureScreen &p = unit_picture(u);
  EXPECT_EQ(p.type, PICTURE_SHEET);
  EXPECT_EQ(p.selector, GameResourceSearch(11, 7)) << "the selector now holds the slot";
  EXPECT_EQ(p.per_row, 4);
  EXPECT_EQ(p.rows, 4);
  EXPECT_EQ(u->state, 1);
  EXPECT_TRUE(u->flags & UNIT_F_HIDDEN);
  EXPECT_EQ(u->draw, nullptr);
  // Until the signal is set the loaded screen waits in state 1, hidden and without a draw
  // function.
  u->signal = 1;
  std::vector<int> frames;
  for (int i = 0; i < 8; ++i) {
    unit6003_update(u);
    frames.push_back(p.frame);
  }
  EXPECT_EQ(u->draw, unit6003_draw);
  // With a hold of 2 the first change comes on the second update, then every second one. The end
  // value 3 is never shown: frame 2 is the last.
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 2, 2, 2})) << "every 2 frames, then held on the last";
}

TEST_F(PictureScreens, ANegativeHoldLoopsBackToTheFirstFrame) {
  boot({{"texture/fm0001.ztx", sheet()}});
  sMapUnit *u = screen(10001, -1, 3);
  unit6003_update(u);
  u->signal = 1;
  std::vector<int> frames;
  for (int i = 0; i < 7; ++i) {
    unit6003_update(u);
    frames.push_back(unit_picture(u).frame);
  }
  // A hold of -1 changes the frame on every update, the first included; its sign makes frame 2 go
  // back to 0 where a positive hold would stay.
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
}

TEST_F(PictureScreens, ClearingTheSignalHidesTheScreenAfterFifteenFrames) {
  boot({{"texture/fm0002.ztx", sheet()}});
  sMapUnit *u = screen(10002, 1);
  unit6003_update(u);
  u->signal = 1;
  for (int i = 0; i < 16; ++i) unit6003_update(u);
  EXPECT_EQ(u->state, 3) << "shown after the appearing frames";
  u->signal = 0;
  int frames = 0;
  // The limit of 40 ends the loop if the draw function is never taken away.
  while (u->draw && frames < 40) {
    unit6003_update(u);
    ++frames;
  }
  EXPECT_EQ(frames, 16) << "the frame that saw the signal go, then 15";
  EXPECT_EQ(u->state, 1);
}

TEST_F(PictureScreens, OddFrameSizesAndUnknownBlocksFallBack) {
  boot({{"texture/fm0003.ztx", sheet()}, {"texture/fm0004.ztx", "not a texture"}});
  sMapUnit *u = screen(10003, 1);
  // A width of 0 gives no frames per row, so the load has to put back the default 128 by 112
  // before it counts them.
  unit_picture(u).frame_w = 0;
  unit6003_update(u);
  EXPECT_EQ(unit_picture(u).frame_w, 128);
  EXPECT_EQ(unit_picture(u).frame_h, 112);
  EXPECT_EQ(unit_picture(u).per_row, 4);
  sMapUnit *v = screen(10004, 1);
  unit6003_update(v);
  EXPECT_EQ(unit_picture(v).type, PICTURE_NONE);
  // 5 lies below the sheet range at 10000 and the movie range at 20000, so no file is looked for.
  sMapUnit *w = screen(5, 1);
  unit6003_update(w);
  EXPECT_EQ(unit_picture(w).type, PICTURE_NONE) << "no selector range";
}

TEST_F(PictureScreens, ASmallMovieScreenDecodesItsFramesAndRebuildsABrokenWork) {
  // Four frames of 32 by 32 whose first colour component is 40, 60, 80 and 100, so no two frames
  // are alike.
  boot({{"movie/small/mvs0003.ipu", zt::ipu_flat_stream(32, 32, 4, [](int f, int, int) { return zt::IpuColour{(uint8_t)(40 + 20 * f), 128, 128}; })}});
  sMapUnit *u = screen(20003, 1);
  unit6003_update(u);
  UnitPictureScreen &p = unit_picture(u);
  ASSERT_EQ(p.type, PICTURE_MOVIE);
  EXPECT_EQ(p.frame_w, 32);
  EXPECT_EQ(p.last_frame, 4);
  sPictureMovieWork *w = (sPictureMovieWork *)p.work;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(memcmp(w->ztx[0], "ZTX", 3), 0);
  // Breaks the "ZTX" mark of the second buffer. The next update must notice it and build a new
  // work, so from then on w serves as an address to compare and is not read through.
  w->ztx[1][0] = 0;
  zt::StderrCapture err;
  unit6003_update(u);
  const std::string log = err.take();
  EXPECT_NE(log.find("movie work broken!"), std::string::npos) << log;
  EXPECT_NE(p.work, (void *)w) << "a new work";
  EXPECT_EQ(memcmp(((sPictureMovieWork *)p.work)->ztx[1], "ZTX", 3), 0);
}

}  // namespace
