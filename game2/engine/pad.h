// The pad: the record of both ports, read once a frame over the shared pad
// reading, and the menus' accept and cancel tests.
#pragma once
#include <cstddef>

#include "common/engine/pad_core.h"
#include "platform/console/types.h"

// One port's record.
struct PadPort {
  u8 raw[32];  // the last report: status, type, buttons (0 = pressed), sticks, pressures
  u8 type;
  u8 actuators;
  u16 exId;
  u8 spare0[2];
  u8 portState;
  u8 phase;
  u16 buttons, pressed, repeat, released;
  u16 buttonsA, pressedA, repeatA, releasedA;  // the left stick counting as the direction buttons
  s8 rx, ry, lx, ly;
  s16 padX, padY;  // right - left, down - up
  u8 pressure[8];  // triangle, circle, cross, square, L1, R1, L2, R2
  u8 repeatDelay, repeatInterval;
  u16 repeatMask;
  u8 delayCount, intervalCount;
  u8 stickThresholdX, stickThresholdY;
  u8 actuator[6];  // this frame's vibration, sent and cleared by the read
  u8 vibrationOff;
  u8 spare1;
  u8 remap[8];
  u8 deadZone[4];
  s8 rxDz, ryDz, lxDz, lyDz;
  u8 spare2[24];
};
static_assert(sizeof(PadPort) == 128);
static_assert(offsetof(PadPort, type) == 32);
static_assert(offsetof(PadPort, exId) == 34);
static_assert(offsetof(PadPort, portState) == 38);
static_assert(offsetof(PadPort, buttons) == 40);
static_assert(offsetof(PadPort, pressedA) == 50);
static_assert(offsetof(PadPort, rx) == 56);
static_assert(offsetof(PadPort, padX) == 60);
static_assert(offsetof(PadPort, pressure) == 64);
static_assert(offsetof(PadPort, repeatDelay) == 72);
static_assert(offsetof(PadPort, repeatMask) == 74);
static_assert(offsetof(PadPort, delayCount) == 76);
static_assert(offsetof(PadPort, stickThresholdX) == 78);
static_assert(offsetof(PadPort, actuator) == 80);
static_assert(offsetof(PadPort, vibrationOff) == 86);
static_assert(offsetof(PadPort, remap) == 88);
static_assert(offsetof(PadPort, deadZone) == 96);
static_assert(offsetof(PadPort, rxDz) == 100);

extern "C" {
extern PadPort PadData[2];  // port 0, port 1

void zglPadInitial(void);
// Port -1: both.
void zglPadSetRepeat(s32 port, u16 mask, u8 delay, u8 interval);
// Both ports, once a frame.
void zglPadRead(void);
// 1 when Circle (Cross, Square) went down on port 0 this frame with none of the
// direction and shoulder buttons held.
s32 padCirclePressedAlone(void);
s32 padCrossPressedAlone(void);
s32 padSquarePressedAlone(void);
}
