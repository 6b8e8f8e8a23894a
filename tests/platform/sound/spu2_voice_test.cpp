// The envelope step both SPU2 chips share, against step counts worked out
// from its rule: a step of k << (11 - shift) every sample up to shift 10, of
// k every 1 << (shift - 11) samples above; an exponential rise waits four
// times as long above 0x6000; an exponential fall scales the step by the
// level (at least 1).
#include "platform/sound/spu2_voice.h"

#include <gtest/gtest.h>

namespace {

using namespace spu2_voice;

TEST(Spu2Envelope, StepsAsItsRegistersSay) {
  struct Point {
    s32 ticks;  // since the phase began
    s32 level;
    u8 phase;
  };
  struct Case {
    const char *name;
    u16 adsr1, adsr2;
    u8 phase;
    s32 level;  // at the start
    Point points[3];
  };
  static const Case cases[] = {
      // shift 10, step 7: +14 a sample; ceil(32767 / 14) = 2341 steps; the
      // decay (shift 0) steps on the next sample.
      {"linear attack", 0x2800, 0, ENV_ATTACK, 0, {{2340, 32760, ENV_ATTACK}, {2341, 32767, ENV_DECAY}, {2342, 16383, ENV_DECAY}}},
      // shift 13, step 7 - 3: +4 every 4 samples, the first at once; step
      // 8,192 reaches 32767 at 1 + 8191 x 4.
      {"slow linear attack", 0x3700, 0, ENV_ATTACK, 0, {{4, 4, ENV_ATTACK}, {32764, 32764, ENV_ATTACK}, {32765, 32767, ENV_DECAY}}},
      // +14 a sample up to 1,756 x 14 = 24584, then every 4 samples: 585
      // steps more end at 1756 + 585 x 4.
      {"exponential attack", 0xA800, 0, ENV_ATTACK, 0, {{1759, 24584, ENV_ATTACK}, {1760, 24598, ENV_ATTACK}, {4096, 32767, ENV_DECAY}}},
      // decay shift 0: -16384 x level >> 15 halves the level; sustain at
      // (3 + 1) << 11 = 8192 or below, whose first step (shift 31: +7) is on
      // the next sample, the second 2^20 samples later.
      {"exponential decay to the sustain level", 0x0003, 0x1F00, ENV_DECAY, 32767, {{1, 16383, ENV_DECAY}, {2, 8191, ENV_SUSTAIN}, {4, 8198, ENV_SUSTAIN}}},
      // sustain shift 8, step 7: +56 a sample; ceil(31767 / 56) = 568.
      {"linear sustain up", 0, 0x0800, ENV_SUSTAIN, 1000, {{10, 1560, ENV_SUSTAIN}, {567, 32752, ENV_SUSTAIN}, {568, 32767, ENV_SUSTAIN}}},
      // decreasing, step -8 + 1 at shift 8: -56 a sample; the level stops at
      // 0 and the sustain goes on.
      {"linear sustain down", 0, 0x4840, ENV_SUSTAIN, 1000, {{17, 48, ENV_SUSTAIN}, {18, 0, ENV_SUSTAIN}, {30, 0, ENV_SUSTAIN}}},
      // shift 11, step -8 scaled: -8 x level >> 15 is -1 below 4096.
      {"exponential sustain down", 0, 0xCB00, ENV_SUSTAIN, 100, {{1, 99, ENV_SUSTAIN}, {99, 1, ENV_SUSTAIN}, {100, 0, ENV_SUSTAIN}}},
      // shift 10, step 7, exponential: past 0x6000 every fourth sample.
      {"exponential sustain up", 0, 0x8A00, ENV_SUSTAIN, 24570, {{1, 24584, ENV_SUSTAIN}, {4, 24584, ENV_SUSTAIN}, {5, 24598, ENV_SUSTAIN}}},
      // release shift 10, step -8: -16 a sample; off at 0.
      {"linear release to off", 0, 0x000A, ENV_RELEASE, 160, {{9, 16, ENV_RELEASE}, {10, 0, ENV_OFF}, {11, 0, ENV_OFF}}},
      // release shift 0, exponential: halves (rounding down), 1 - 1 = 0.
      {"exponential release to off", 0, 0x0020, ENV_RELEASE, 32767, {{3, 4095, ENV_RELEASE}, {14, 1, ENV_RELEASE}, {15, 0, ENV_OFF}}},
  };
  for (const Case &c : cases) {
    Voice v{};
    v.adsr1 = c.adsr1;
    v.adsr2 = c.adsr2;
    set_phase(v, c.phase);
    v.level = c.level;
    s32 at = 0;
    for (const Point &p : c.points) {
      while (at < p.ticks) {
        if (v.phase) env_tick(v);
        ++at;
      }
      EXPECT_EQ(v.level, p.level) << c.name << " after " << p.ticks;
      EXPECT_EQ(v.phase, p.phase) << c.name << " after " << p.ticks;
    }
  }
}

TEST(Spu2Envelope, ARegisterWriteTakesTheNewRateAtOnce) {
  Voice v{};
  v.adsr1 = 0x3700;  // +4 every 4 samples
  set_phase(v, ENV_ATTACK);
  env_tick(v);
  EXPECT_EQ(v.level, 4);
  v.adsr1 = 0x2800;  // +14 a sample, from the step after the current wait
  env_setup(v);
  for (int i = 0; i < 4; ++i) env_tick(v);
  EXPECT_EQ(v.level, 18);
  env_tick(v);
  EXPECT_EQ(v.level, 32);
}

}  // namespace
