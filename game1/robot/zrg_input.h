// One pad decoded for a human-controlled robot: two sticks as angle and
// amount, and the shoulder buttons as actions with their press timers.
#pragma once
#include "platform/console/types.h"

enum : u32 {
  ZRG_INPUT_LEFT = 0x1,   // L1 or L2
  ZRG_INPUT_RIGHT = 0x2,  // R1 or R2
  ZRG_INPUT_BOTH = 0x4,   // a left and a right press close together
  ZRG_INPUT_TWIST_R = 0x20,
  ZRG_INPUT_TWIST_L = 0x40,
  ZRG_INPUT_STICK_ONE = 0x80,
  ZRG_INPUT_STICK_BOTH = 0x180,
  ZRG_INPUT_DROP_LEFT = 0x200,
  ZRG_INPUT_DROP_RIGHT = 0x400,
  ZRG_INPUT_DROP_ALL = 0x800,
};

struct ZrgInput {
  s32 m_nPad;
  f32 m_afAngle[2];   // radians: atan2(horizontal, vertical)
  f32 m_afAmount[2];  // 0 below 0.3, at most 1
  u32 m_uAction;
  f32 m_afTime[4];    // since the last press of L1, L2, R1, R2
  u32 m_uHold;        // 0x200, 0x400, 0x800 while their buttons stay held
  u32 m_uArmed;
};
static_assert(sizeof(ZrgInput) == 48);

void InitZrgInput(ZrgInput *pInput, s32 nPad);
void ZrgInputDeviceCheck(ZrgInput *pInput, f32 fTime);
// Debug: shows a title until pad 1 holds Select and presses Start.
void PelorantTest(void);
