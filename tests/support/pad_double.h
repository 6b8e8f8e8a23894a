// A double of the console's pad calls for the engines' pad reading: each
// port a controller whose state, identifiers, answers and report a test
// sets, with the motor bytes sent recorded.
#pragma once
#include <deque>
#include <vector>

#include "common/engine/pad_core.h"
#include "platform/console/types.h"

namespace zt {

struct PadDouble {
  int state = 6;  // the port state scePadGetState answers
  int cur_id = 7, ex_id = 0x1234, id_table = 2;
  int main_mode = 1, motors = 0, align = 1, press_mode = 1, enter = 1;
  std::deque<int> req;  // answers of scePadGetReqState; 0 (done) when empty
  u8 report[32] = {};
  std::vector<std::vector<u8>> direct;  // the motor bytes of each scePadSetActDirect

  // A valid report of type byte `type` with engine button word `word` held
  // and the sticks centred.
  void hold(u16 word, u8 type = 0x73);
  // Sticks in the order right X, right Y, left X, left Y.
  void sticks(u8 rx, u8 ry, u8 lx, u8 ly);
};

// Both ports' doubles, reset to an analog controller without motors that
// holds nothing.
PadDouble *pad_doubles_reset();
// The calls over pad_doubles_reset()'s doubles.
const ZglPadCalls *pad_double_calls();

}  // namespace zt
