#include "game1/engine/pad.h"

extern "C" {
sPadData PadData[2];
}

namespace {

PadPortRef port_ref(int port) {
  sPadData &p = PadData[port];
  s8 *st = p.stick, *dz = p.stick_dz;
  sPadButtons &w1 = p.word1, &w2 = p.word2;
  return {p.raw, p.mode_id, p.motors, p.ext_mode_id, p.state, p.setup,
          {w1.held, w1.pressed, w1.repeat, w1.released}, {w2.held, w2.pressed, w2.repeat, w2.released},
          st[ZGL_PAD_RX], st[ZGL_PAD_RY], st[ZGL_PAD_LX], st[ZGL_PAD_LY], p.axis_x, p.axis_y, p.pressure,
          p.repeat_delay, p.repeat_interval, p.repeat_mask, p.repeat_count, p.repeat_interval_count,
          p.threshold[0], p.threshold[1], p.vibration, p.vibration_off, p.remap, p.dead_zone,
          dz[ZGL_PAD_RX], dz[ZGL_PAD_RY], dz[ZGL_PAD_LX], dz[ZGL_PAD_LY]};
}

// This game keeps the buttons of an unplugged controller to see them
// released, adds repeat pulses to the frame's presses, and restarts a
// set-up found in a phase it does not know.
const PadCoreGame pad = {port_ref, PadData, sizeof PadData, {false, false, true}};

}  // namespace

extern "C" {
void zglPadInitial(void) { pad_core_initial(pad); }
void zglPadSetRepeat(s32 port, u16 mask, u8 delay, u8 interval) {
  pad_core_set_repeat(pad, port, mask, delay, interval);
}
s32 zglPadRead(void) {
  pad_core_read(pad);
  return 2;
}
}
