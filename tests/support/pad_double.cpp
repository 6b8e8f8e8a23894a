/*
 * Answers the engine's pad calls from two in-memory controllers. A test resets them, changes their
 * fields and passes the call table to the code under test, which reads the same objects, so
 * changes show at the next call.
 */
#include "support/pad_double.h"

#include <cstring>

namespace zt {
namespace {

PadDouble doubles[2];

// Only the low bit counts, so any port number stays within the two doubles.
PadDouble &at(int port) { return doubles[port & 1]; }

const ZglPadCalls calls = {
    [](int port, int) { return at(port).state; },
    [](int port, int, int term, int) {
      const PadDouble &d = at(port);
      return term == 1 ? d.cur_id : term == 2 ? d.ex_id : term == 4 ? d.id_table : 0;
    },
    [](int port, int, int, int) { return at(port).main_mode; },
    [](int port, int) {
      PadDouble &d = at(port);
      // Queued answers are used up one per call, oldest first.
      if (d.req.empty()) return 0;
      const int r = d.req.front();
      d.req.pop_front();
      return r;
    },
    [](int port, int, int actno, int) { return actno == -1 ? at(port).motors : 0; },
    [](int port, int, const u8 *) { return at(port).align; },
    [](int port, int) { return at(port).press_mode; },
    [](int port, int) { return at(port).enter; },
    [](int port, int, u8 *record) {
      memcpy(record, at(port).report, 32);
      return 32;
    },
    [](int port, int, const u8 *data) {
      at(port).direct.emplace_back(data, data + 6);
      return 1;
    },
};

}  // namespace

// Buttons are active low in the report: word 0x0140 gives bytes 0xFE and 0xBF, and word 0 gives
// 0xFF twice.
void PadDouble::hold(u16 word, u8 type) {
  report[0] = 0;
  report[1] = type;
  report[2] = (u8) ~(word >> 8);
  report[3] = (u8)~word;
}

void PadDouble::sticks(u8 rx, u8 ry, u8 lx, u8 ly) {
  report[4] = rx;
  report[5] = ry;
  report[6] = lx;
  report[7] = ly;
}

// Returns the same array each time, so earlier pointers stay valid but see the reset values.
PadDouble *pad_doubles_reset() {
  for (PadDouble &d : doubles) {
    d = PadDouble{};
    d.hold(0);
    d.sticks(128, 128, 128, 128);
  }
  return doubles;
}

const ZglPadCalls *pad_double_calls() { return &calls; }

}  // namespace zt
