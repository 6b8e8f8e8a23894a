// The first game's threads in a test, for code that sleeps: a body runs on
// the control thread while the render turn empties the frame's draw list
// and packets and runs a hook of the test before each control turn.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "game1/engine/packet.h"
#include "game1/engine/thread.h"
#include "game1/nml/nml.h"
#include "platform/console/kernel.h"
#include "platform/kernel/kernel.h"

namespace zt {

// A new frame for the renderer: the draw list and the packets emptied.
inline void game1_next_frame() {
  nmlModelFlushClear();
  zglPacketInit();
}

struct Rotation {
  std::function<void()> body;          // on the control thread
  std::function<void(int)> each_turn;  // before each control turn
  int limit = 0;                       // turns at most
  int turns = 0;
  bool done = false;
};

inline Rotation &rotation() {
  static Rotation r;
  return r;
}

namespace rotation_rows {

inline void driver_row(void *) {
  Rotation &r = rotation();
  for (;;) {
    game1_next_frame();
    if (r.each_turn) r.each_turn(r.turns);
    if (++r.turns > r.limit || r.done) SleepThread();  // the test goes on
    zglSleep();
  }
}

inline void idle_row(void *) {
  for (;;) zglSleep();
}

inline void control_row(void *) {
  zglSleep();
  rotation().body();
  rotation().done = true;
  SleepThread();
}

inline void rotator(void *) { zglThreadRotate(); }

}  // namespace rotation_rows

// Runs `body` on the control thread of a rotation whose render turn runs
// `each_turn` first, for at most `limit` turns; the turns taken. The EE
// kernel starts afresh unless a sound driver set up on it must stay; while
// every game thread waits (on a driver's answer), the test waits with them.
inline int rotate(std::function<void()> body, std::function<void(int)> each_turn, int limit, bool fresh_kernel = true) {
  using namespace rotation_rows;
  static const sSystemThread rows[4] = {
      {driver_row, nullptr, 65536, 9, 0},
      {idle_row, nullptr, 4096, 10, 0},
      {idle_row, nullptr, 4096, 12, 0},
      {control_row, nullptr, 262144, 11, 0},
  };
  Rotation &r = rotation();
  r = Rotation{};
  r.body = std::move(body);
  r.each_turn = std::move(each_turn);
  r.limit = limit;
  if (fresh_kernel) pc_kernel_init();
  zgl_thread_rows_for_tests(rows);
  zglThreadInitial();
  ThreadParam p{};
  p.entry = rotator;
  p.initPriority = 100;
  const s32 id = CreateThread(&p);
  EXPECT_GT(id, 0);
  StartThread(id, nullptr);
  for (int ms = 0; !r.done && r.turns <= r.limit && ms < 10000; ++ms) {
    pc_kernel_yield();
    usleep(1000);
  }
  zgl_thread_rows_for_tests(nullptr);
  // The rotation's threads end with it: left asleep, a later test's yield
  // to the kernel would let the rotator wake them, and the idle rows would
  // hold the EE for ever.
  for (s32 t : {id, asActiveThreadList[0].id, asActiveThreadList[1].id, asActiveThreadList[2].id,
                asActiveThreadList[3].id}) {
    TerminateThread(t);
    DeleteThread(t);
  }
  return r.turns;
}

}  // namespace zt
