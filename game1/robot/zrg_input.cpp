/*
 * Turns one pad's raw state into stick angles, stick amounts and action bits once per step.
 * Presses zero their timers first, the actions are then decoded from timers, held buttons and the
 * armed bits, and the timers advance last. InitZrgInput must run before the first check, since
 * timers, armed bits and holds carry over between steps.
 */
#include "game1/robot/zrg_input.h"

#include <cmath>

#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/thread.h"
#include "game1/robot/rg_error.h"

namespace {

const char kFile[] = "../zrg_input.euc";
constexpr f32 kDeadZone = 0.3f;
constexpr u32 kLeft = ZGL_PAD_L1 | ZGL_PAD_L2, kRight = ZGL_PAD_R1 | ZGL_PAD_R2;

f32 analog(s8 b) { return (f32)b / 128.0f; }

void stick(ZrgInput *in, int k, f32 v, f32 h) {
  const f32 len = std::sqrt(v * v + h * h);
  // A zero stick skips the division, and its angle comes out as 0.
  if (len > 0.0f) v /= len, h /= len;
  // There is no rescaling above the dead zone: 0.29 gives 0, while 0.3 stays 0.3. A diagonal of
  // (1, 1) has length 1.41 and is cut to 1.
  in->m_afAmount[k] = len > 1.0f ? 1.0f : len < kDeadZone ? 0.0f : len;
  in->m_afAngle[k] = std::atan2(h, v);
}

}  // namespace

void InitZrgInput(ZrgInput *pInput, s32 nPad) {
  if (!pInput) {
    assert_prog("pInput != NIL", kFile, __LINE__);
    return;
  }
  pInput->m_nPad = nPad;
  pInput->m_afAngle[0] = pInput->m_afAngle[1] = 0.0f;
  pInput->m_afAmount[0] = pInput->m_afAmount[1] = 0.0f;
  pInput->m_uAction = 0;
  // A huge age keeps buttons that were never pressed from counting as recent.
  for (f32 &t : pInput->m_afTime) t = 1e8f;
  pInput->m_uHold = pInput->m_uArmed = 0;
}

void ZrgInputDeviceCheck(ZrgInput *pInput, f32 fTime) {
  if (!pInput) {
    assert_prog("pInput != NIL", kFile, __LINE__);
    return;
  }
  if (pInput->m_nPad != 0 && pInput->m_nPad != 1) {
    assert_prog("0 <= pInput->m_nPad && pInput->m_nPad < 2", kFile, __LINE__);
    return;
  }
  const sPadData &pad = PadData[pInput->m_nPad];
  const u32 H = pad.word1.held, P = pad.word1.pressed;
  f32 *t = pInput->m_afTime;
  if (P & ZGL_PAD_L1) t[0] = 0.0f;
  if (P & ZGL_PAD_L2) t[1] = 0.0f;
  if (P & ZGL_PAD_R1) t[2] = 0.0f;
  if (P & ZGL_PAD_R2) t[3] = 0.0f;

  f32 v1 = analog(pad.stick[3]), h1 = analog(pad.stick[2]);
  const f32 v2 = analog(pad.stick[1]), h2 = analog(pad.stick[0]);
  // The direction buttons replace the first stick's axes. Up wins over down, and left over right.
  if (H & ZGL_PAD_UP)
    v1 = -1.0f;
  else if (H & ZGL_PAD_DOWN)
    v1 = 1.0f;
  if (H & ZGL_PAD_LEFT)
    h1 = -1.0f;
  else if (H & ZGL_PAD_RIGHT)
    h1 = 1.0f;
  stick(pInput, 0, v1, h1);
  stick(pInput, 1, v2, h2);

  u32 act = 0, &armed = pInput->m_uArmed;
  if (P & kLeft) armed |= 1;
  if (P & kRight) armed |= 2;
  // Bit 4 arms when the latest press on each side is under 0.2 old. With L1 pressed at 0 and R1 at
  // 0.15, the ages are 0.15 and 0, so the pair counts.
  if (std::fmin(t[0], t[1]) < 0.2f && std::fmin(t[2], t[3]) < 0.2f) armed |= 4;
  if (!(H & kLeft))
    armed &= ~1u;
  else if (armed & 1)
    act |= ZRG_INPUT_LEFT;
  if (H & kRight) {
    if (armed & 2) act |= ZRG_INPUT_RIGHT;
    if (H & kLeft) {
      if (armed & 4) act |= ZRG_INPUT_BOTH;
    } else {
      armed &= ~4u;
    }
  } else {
    armed &= ~6u;
  }
  if (act & ZRG_INPUT_BOTH) {
    act &= ~(ZRG_INPUT_LEFT | ZRG_INPUT_RIGHT);
    // Disarming both sides means that letting go of one button after a joint press doesn't start
    // the other side's single action; that needs a new press.
    armed &= ~3u;
  }
  // Uses the raw horizontal values, so a direction button can supply the first stick's half of the
  // twist.
  if (h1 > 0.7f && h2 < -0.7f)
    act |= ZRG_INPUT_TWIST_R;
  else if (h1 < -0.8f && h2 > 0.8f)
    act |= ZRG_INPUT_TWIST_L;
  const bool l3 = H & ZGL_PAD_L3, r3 = H & ZGL_PAD_R3;
  if (l3 && r3)
    act |= ZRG_INPUT_STICK_BOTH;
  else if (l3 || r3)
    act |= ZRG_INPUT_STICK_ONE;
  // A drop needs both buttons of a side pressed less than 0.1 ago, however briefly they were held.
  const bool dropL = t[0] < 0.1f && t[1] < 0.1f, dropR = t[2] < 0.1f && t[3] < 0.1f;
  if (dropL && dropR)
    act |= ZRG_INPUT_DROP_ALL;
  else if (dropL)
    act |= ZRG_INPUT_DROP_LEFT;
  else if (dropR)
    act |= ZRG_INPUT_DROP_RIGHT;
  pInput->m_uAction = act;

  u32 &hold = pInput->m_uHold;
  // The action bit lasts only while the presses are recent, but the hold bit stays until every
  // button of its side is up. DROP_ALL waits for all four.
  hold |= act & (ZRG_INPUT_DROP_LEFT | ZRG_INPUT_DROP_RIGHT | ZRG_INPUT_DROP_ALL);
  if (!(H & kLeft)) hold &= ~ZRG_INPUT_DROP_LEFT;
  if (!(H & kRight)) hold &= ~ZRG_INPUT_DROP_RIGHT;
  if (!(H & (kLeft | kRight))) hold &= ~ZRG_INPUT_DROP_ALL;
  // Advancing after the decoding lets a press be seen with age 0 in its own step.
  for (int i = 0; i < 4; ++i) t[i] += fTime;
}

void PelorantTest(void) {
  for (;;) {
    const sPadButtons &w = PadData[0].word1;
    if ((w.held & ZGL_PAD_SELECT) && (w.pressed & ZGL_PAD_START)) return;
    zglFontDebugPrintf(0, 0, "pelorant test");
    zglSleep();
  }
}
