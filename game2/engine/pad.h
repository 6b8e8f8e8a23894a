// The pad: the shared record of both ports and the read of each frame.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

// Button bits of the button words.
enum : u16 {
  ZGL2_PAD_CIRCLE = 1u << 5,
  ZGL2_PAD_CROSS = 1u << 6,
  ZGL2_PAD_UP = 1u << 12,
  ZGL2_PAD_DOWN = 1u << 14,
};

// One port's record, as far as the engine reads it yet.
struct PadPort {
  u8 raw[32];
  u8 type;
  u8 actuators;
  u16 exId;
  u8 spare[2];
  u8 portState;
  u8 phase;
  u16 buttons, pressed, repeat, released;
  u16 buttonsA, pressedA, repeatA, releasedA;  // the left stick counting as the direction buttons
  u8 rest[128 - 56];
};
static_assert(offsetof(PadPort, buttons) == 40);
static_assert(offsetof(PadPort, pressedA) == 50);
static_assert(sizeof(PadPort) == 128);

extern "C" {
extern PadPort PadData[2];
void zglPadRead(void);
}
