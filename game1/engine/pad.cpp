#include "game1/engine/pad.h"

#include <cstring>

extern "C" {
sPadData PadData[2];
}

namespace {

// This game keeps the buttons of an unplugged controller to see them
// released, adds repeat pulses to the frame's presses, and restarts a
// set-up found in a phase it does not know.
constexpr PadCoreRules rules = {false, false, true};

PadPortRef port_ref(sPadData &p) {
  return {p.raw,
          p.mode_id,
          p.motors,
          p.ext_mode_id,
          p.state,
          p.setup,
          {p.word1.held, p.word1.pressed, p.word1.repeat, p.word1.released},
          {p.word2.held, p.word2.pressed, p.word2.repeat, p.word2.released},
          p.stick[ZGL_PAD_RX],
          p.stick[ZGL_PAD_RY],
          p.stick[ZGL_PAD_LX],
          p.stick[ZGL_PAD_LY],
          p.axis_x,
          p.axis_y,
          p.pressure,
          p.repeat_delay,
          p.repeat_interval,
          p.repeat_mask,
          p.repeat_count,
          p.repeat_interval_count,
          p.threshold[0],
          p.threshold[1],
          p.vibration,
          p.vibration_off,
          p.remap,
          p.dead_zone,
          p.stick_dz[ZGL_PAD_RX],
          p.stick_dz[ZGL_PAD_RY],
          p.stick_dz[ZGL_PAD_LX],
          p.stick_dz[ZGL_PAD_LY]};
}

}  // namespace

extern "C" {

void zglPadInitial(void) {
  memset(PadData, 0, sizeof PadData);
  const PadPortRef ports[2] = {port_ref(PadData[0]), port_ref(PadData[1])};
  pad_core_initial(ports);
}

void zglPadSetRepeat(s32 pad, u16 mask, u8 delay, u8 interval) {
  for (int port = 0; port < 2; ++port)
    if (pad == -1 || pad == port) pad_core_set_repeat(port_ref(PadData[port]), mask, delay, interval);
}

s32 zglPadRead(void) {
  for (int port = 0; port < 2; ++port) pad_core_read(port_ref(PadData[port]), port, rules);
  return 2;
}

}  // extern "C"
