#include "game2/engine/pad.h"

extern "C" {
PadPort PadData[2];
}

namespace {

// Held buttons that keep Circle or Cross from counting alone.
constexpr u16 NOT_ALONE = ZGL_PAD_UP | ZGL_PAD_RIGHT | ZGL_PAD_DOWN | ZGL_PAD_LEFT | ZGL_PAD_L2 | ZGL_PAD_R2 |
                          ZGL_PAD_L1 | ZGL_PAD_R1;

PadPortRef port_ref(int port) {
  PadPort &p = PadData[port];
  return {p.raw, p.type, p.actuators, p.exId, p.portState, p.phase, {p.buttons, p.pressed, p.repeat, p.released},
          {p.buttonsA, p.pressedA, p.repeatA, p.releasedA}, p.rx, p.ry, p.lx, p.ly, p.padX, p.padY, p.pressure,
          p.repeatDelay, p.repeatInterval, p.repeatMask, p.delayCount, p.intervalCount, p.stickThresholdX,
          p.stickThresholdY, p.actuator, p.vibrationOff, p.remap, p.deadZone, p.rxDz, p.ryDz, p.lxDz, p.lyDz};
}

// This game clears what it read of a controller that goes or comes, sets
// the repeat words to the repeat pulse, and leaves a set-up phase it does
// not know as it is.
const PadCoreGame pad = {port_ref, PadData, sizeof PadData, {true, true, false}};

s32 pressed_alone(u16 button) {
  const PadPort &p = PadData[0];
  return (p.pressedA & button) && !(p.buttonsA & NOT_ALONE) ? 1 : 0;
}

}  // namespace

extern "C" {
void zglPadInitial(void) { pad_core_initial(pad); }
void zglPadSetRepeat(s32 port, u16 mask, u8 delay, u8 interval) {
  pad_core_set_repeat(pad, port, mask, delay, interval);
}
void zglPadRead(void) { pad_core_read(pad); }
s32 padCirclePressedAlone(void) { return pressed_alone(ZGL_PAD_CIRCLE); }
s32 padCrossPressedAlone(void) { return pressed_alone(ZGL_PAD_CROSS); }
s32 padSquarePressedAlone(void) { return pressed_alone(ZGL_PAD_SQUARE); }
}
