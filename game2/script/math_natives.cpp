/*
 * Serves four math calls to scripts, which pass whole numbers: the trigonometric natives read
 * hundredths and return their results multiplied by 10,000. Each native checks its argument count
 * first and returns 0 on a wrong one, after args_are has made the key request on the thread.
 */
#include "game2/script/math_natives.h"

#include <cmath>

#include "common/field/geometry.h"
#include "game2/script/sb_thread.h"

namespace {

constexpr float kPi = 3.1415927f;

// Exactly `n` arguments, else key 2 on the thread.
bool args_are(SbThread *t, s32 n) {
  if (VM_PLUGIN_CNT_GET(t) == n) return true;
  sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
  return false;
}

// The cast cuts toward zero, so 0.70719 gives 7071.
s32 scaled(float v) { return (s32)(v * 10000.0f); }

}  // namespace

extern "C" {

s32 mathAtan(SbThread *thread, s32 *) {
  if (!args_are(thread, 2)) return 0;
  const float y = (float)vmArgGet(thread, 1) / 100.0f, x = (float)vmArgGet(thread, 2) / 100.0f;
  // The angle is in radians: equal positive arguments give 7853.
  return scaled(atan2f(y, x));
}

s32 mathSin(SbThread *thread, s32 *) {
  if (!args_are(thread, 1)) return 0;
  return scaled(sinf((float)vmArgGet(thread, 1) / 100.0f * kPi / 180.0f));
}

s32 mathCos(SbThread *thread, s32 *) {
  if (!args_are(thread, 1)) return 0;
  return scaled(cosf((float)vmArgGet(thread, 1) / 100.0f * kPi / 180.0f));
}

s32 mathRandom(SbThread *thread, s32 *) {
  if (!args_are(thread, 2)) return 0;
  return Get_Rnd(vmArgGet(thread, 1), vmArgGet(thread, 2));
}

const SbNativeMethod mathNativeTable[5] = {
    {"atan", mathAtan},
    {"sin", mathSin},
    {"cos", mathCos},
    {"random", mathRandom},
    {nullptr, nullptr},
};

void mathRegisterNatives(void) { sbNativeOwnerAdd("math", mathNativeTable); }

}  // extern "C"
