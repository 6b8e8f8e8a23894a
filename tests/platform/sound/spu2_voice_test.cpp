// The voice engine both SPU2 chips share: its envelope step against step
// counts worked out from its rule, and the voices of both programs' chips
// (decoding, loops, pitch, pitch modulation, noise, envelopes) against what
// a voice must play.
#include "platform/sound/spu2_voice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/adpcm.h"
#include "platform/sound/libsd.h"
#include "support/adpcm_encoder.h"
#include "support/spu2_rig.h"
#include "support/voice_model.h"

namespace {

using namespace spu2_voice;

// The step's rule: a step of k << (11 - shift) every sample up to shift 10,
// of k every 1 << (shift - 11) samples above; an exponential rise waits four
// times as long above 0x6000; an exponential fall scales the step by the
// level (at least 1).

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

// --- the voices of both chips ----------------------------------------------------

using Chip = zt::Spu2Rig;
u16 vp(u32 reg, u32 voice, u32 core) { return zt::spu2_voice_entry(reg, voice, core); }

using zt::FIXED_ADSR1;
using zt::FIXED_ADSR2;
using zt::model_voice;
using zt::sine;
using zt::through;

class Spu2Voices : public ::testing::TestWithParam<const Chip *> {
 protected:
  void SetUp() override {
    if (!chip().reset()) GTEST_SKIP() << "the IOP thread drives the first chip in this process";
  }
  void TearDown() override {
    if (chip().done) chip().done();
  }
  const Chip &chip() const { return *GetParam(); }
  void reset() const { chip().reset(); }
  void load(u32 addr, const std::vector<u8> &bytes) const { chip().load(addr, bytes); }
  void voice(u32 core, u32 v, u32 ssa, u16 pitch, u16 adsr1 = FIXED_ADSR1, u16 adsr2 = FIXED_ADSR2) const {
    zt::spu2_voice(chip(), core, v, ssa, pitch, adsr1, adsr2);
  }
  void dry(u32 core, u32 mask) const { zt::spu2_dry(chip(), core, mask); }
  void key_on(u32 core, u32 mask) const { chip().set_switch((u16)(SD_S_KON | core), mask); }
  void key_on_fixed(u32 core, u32 v, u16 level) const { zt::spu2_key_on_fixed(chip(), core, v, level); }
  static std::function<s32(s32)> fixed(s32 level) { return zt::fixed_level(level); }
  std::vector<s16> render(s32 n) const { return chip().render(n); }
  std::vector<s32> left(s32 n) const {
    const std::vector<s16> frames = render(n);
    std::vector<s32> l;
    for (size_t i = 0; i < frames.size(); i += 2) l.push_back(frames[i]);
    return l;
  }
};

INSTANTIATE_TEST_SUITE_P(BothChips, Spu2Voices, ::testing::Values(&zt::spu2_first_rig(), &zt::spu2_second_rig()),
                         [](const ::testing::TestParamInfo<const Chip *> &info) { return std::string(info.param->name); });

TEST_P(Spu2Voices, FollowTheDecodeAndTheInterpolationAtEachPitch) {
  struct Case {
    u32 core;
    u16 pitch;
    u32 step;  // what the chip steps by (0x4000 is capped)
  };
  static const Case cases[] = {
      {1, 0x1000, 0x1000}, {1, 0x0800, 0x0800}, {1, 0x2000, 0x2000}, {1, 0x4000, 0x3FFF},
      {1, 0x0555, 0x0555}, {0, 0x1000, 0x1000},  // core 0 reaches the output through core 1
  };
  const zt::AdpcmClip clip = zt::adpcm_encode(sine(40 * 28, 20000, 37.3));
  for (const Case &c : cases) {
    reset();
    load(0x10000, clip.bytes);
    voice(c.core, 5, 0x10000, c.pitch);
    dry(c.core, 1u << 5);
    chip().set_param(vp(SD_VP_VOLR, 5, c.core), 0x1000);  // right at a quarter
    key_on_fixed(c.core, 5, 0x5000);
    const s32 n = 240;
    std::vector<s16> frames = render(n);
    ASSERT_EQ(frames.size(), (size_t)(2 * n));
    std::vector<s32> want = model_voice(clip.decoded, n, [&](s32) { return c.step; }, fixed(0x5000));
    for (s32 t = 0; t < n; ++t) {
      s32 wl = through(want[t]), wr = through(want[t], 0x2000);
      if (c.core == 0) {  // through core 1's A volume (0x7FFF) and master
        wl = through((wl * 0x7FFF) >> 15, 1 << 15);
        wr = through((wr * 0x7FFF) >> 15, 1 << 15);
      }
      ASSERT_EQ(frames[2 * t], wl) << "pitch " << c.pitch << " core " << c.core << " sample " << t;
      ASSERT_EQ(frames[2 * t + 1], wr) << "pitch " << c.pitch << " core " << c.core << " sample " << t;
    }
    if (c.pitch == 0x2000) {
      // Double speed: sample t of the output is decoded sample 2t - 1.
      for (s32 t = 1; t < n; ++t) ASSERT_EQ(frames[2 * t], through((0x5007 * clip.decoded[2 * t - 1]) >> 15)) << t;
    }
  }
}

TEST_P(Spu2Voices, LoopEndWithRepeatJumpsToTheLoopStart) {
  struct Case {
    const char *name;
    s32 written;  // the loop address: -1 not written; 0 before the key-on; 1 after it
    size_t target_line;
  };
  const Case cases[] = {
      {"loop start from the data", -1, 1},
      {"loop address written after the key-on", 1, 0},  // the data's loop-start flag no longer moves it
      {"loop address written before the key-on", 0, chip().key_on_unpins ? (size_t)1 : 0},
  };
  // Three lines of filter 0 (a line decodes alike after any other): the
  // middle one starts the loop, the last ends it with repeat.
  const zt::AdpcmClip clip =
      zt::adpcm_encode(sine(3 * 28, 15000, 23.0), {0, ADPCM_LOOP_START, ADPCM_LOOP_END | ADPCM_REPEAT}, true);
  for (const Case &c : cases) {
    reset();
    load(0x2000, clip.bytes);
    voice(1, 0, 0x2000, 0x1000);
    dry(1, 1);
    if (c.written == 0) chip().set_addr(vp(SD_VA_LSA, 0, 1), 0x2000 + 5);  // aligned down to 16
    key_on_fixed(1, 0, 0x6000);
    if (c.written == 1) chip().set_addr(vp(SD_VA_LSA, 0, 1), 0x2000 + 5);
    std::vector<s16> ref(clip.decoded);
    for (int pass = 0; pass < 8; ++pass)
      ref.insert(ref.end(), clip.decoded.begin() + (long)(28 * c.target_line), clip.decoded.end());
    const s32 n = 400;
    std::vector<s32> got = left(n);
    std::vector<s32> want = model_voice(ref, n, [](s32) { return 0x1000u; }, fixed(0x6000));
    for (s32 t = 0; t < n; ++t) ASSERT_EQ(got[t], through(want[t])) << c.name << " sample " << t;
    EXPECT_EQ(chip().endx(1), 1u) << c.name;
    EXPECT_NE(chip().phase(1, 0), 0) << c.name;
    EXPECT_EQ(chip().lsa(1, 0), 0x2000 + 16 * c.target_line) << c.name;
  }
}

TEST_P(Spu2Voices, LoopEndWithoutRepeatStopsTheVoiceAndSetsItsEndFlag) {
  const zt::AdpcmClip clip = zt::adpcm_encode(sine(2 * 28, 15000, 11.0), {0, ADPCM_LOOP_END});
  load(0x3000, clip.bytes);
  voice(1, 7, 0x3000, 0x1000);
  dry(1, 1u << 7);
  key_on_fixed(1, 7, 0x6000);
  const s32 n = 100;
  std::vector<s32> got = left(n);
  // The voice ends as it takes the line's 28th sample.
  std::vector<s32> want = model_voice(clip.decoded, n, [](s32) { return 0x1000u; }, fixed(0x6000), 55);
  for (s32 t = 0; t < n; ++t) ASSERT_EQ(got[t], through(want[t])) << "sample " << t;
  EXPECT_EQ(got[55], 0);
  EXPECT_NE(got[54], 0);
  EXPECT_EQ(chip().phase(1, 7), 0);
  EXPECT_EQ(chip().get_param(vp(SD_VP_ENVX, 7, 1)), 0);
  EXPECT_EQ(chip().endx(1), 1u << 7);
  EXPECT_EQ(chip().endx(0), 0u);
  key_on(1, 1u << 7);  // a key-on clears its end flag
  EXPECT_EQ(chip().endx(1), 0u);
}

TEST_P(Spu2Voices, EnvelopePhasesStepAsTheirRegistersSay) {
  struct Point {
    s32 frames;  // rendered since the key-on
    u16 level;
    s32 phase;
  };
  struct Case {
    const char *name;
    u16 adsr1, adsr2;
    s32 key_off_at;  // -1: never
    Point points[4];
  };
  static const Case cases[] = {
      {"linear attack, decay to sustain", 0x00FF, 0x1FC0, -1, {{1, 14336, 1}, {3, 32767, 2}, {4, 32759, 3}, {40, 32763, 3}}},
      {"attack every second sample", 0x30FF, 0x1FC0, -1, {{1, 7, 1}, {2, 7, 1}, {3, 14, 1}, {12, 42, 1}}},
      {"exponential attack slows above 0x6000", 0x80FF, 0x1FC0, -1, {{2, 28672, 1}, {5, 28672, 1}, {6, 32767, 2}, {7, 32759, 3}}},
      {"exponential decay to level 0", 0x0000, 0x1FC0, -1, {{4, 16383, 2}, {5, 8191, 2}, {7, 2047, 3}, {8, 2051, 3}}},
      {"linear release", 0x00FF, 0x1FC0, 6, {{6, 32763, 3}, {7, 16379, 4}, {8, 0, 0}, {20, 0, 0}}},
      {"exponential release", 0x00FF, 0x1FE0, 6, {{7, 16381, 4}, {8, 8190, 4}, {10, 2047, 4}, {12, 511, 4}}},
      {"linear sustain decrease", 0x00FF, 0x4BC0, -1, {{4, 32759, 3}, {5, 32754, 3}, {6, 32749, 3}, {12, 32719, 3}}},
      {"exponential sustain decrease", 0x00FF, 0xC000, -1, {{5, 16379, 3}, {6, 8189, 3}, {9, 1023, 3}, {12, 127, 3}}},
  };
  // A silent looping line to play.
  load(0x4000, zt::adpcm_flat_line(0, 0, ADPCM_LOOP_START | ADPCM_LOOP_END | ADPCM_REPEAT));
  for (const Case &c : cases) {
    voice(0, 9, 0x4000, 0x1000, c.adsr1, c.adsr2);
    key_on(0, 1u << 9);
    s32 at = 0;
    for (const Point &p : c.points) {
      while (at < p.frames) {
        if (at == c.key_off_at) chip().set_switch(SD_S_KOFF, 1u << 9);
        render(1);
        ++at;
      }
      EXPECT_EQ(chip().get_param(vp(SD_VP_ENVX, 9, 0)), p.level) << c.name << " after " << p.frames;
      EXPECT_EQ(chip().phase(0, 9), p.phase) << c.name << " after " << p.frames;
    }
  }
  // A key-off of a silent voice leaves it silent.
  chip().set_switch(SD_S_KOFF, 1u << 10);
  EXPECT_EQ(chip().phase(0, 10), 0);
}

TEST_P(Spu2Voices, NoiseFollowsItsClock) {
  struct Case {
    u16 clock;
    s32 samples;
    u16 value;
  };
  static const Case cases[] = {
      {0x3F, 1, 1},     {0x3F, 10, 1023},   {0x3F, 11, 2047},   {0x3F, 16, 65512}, {0x3F, 100, 46941},
      {0x3C, 100, 46941}, {0x30, 20, 7},    {0x00, 1, 1},       {0x00, 32768, 1},  {0x00, 32769, 3},
      {0x2A, 1000, 22675}, {0x7F, 100, 46941},  // the clock keeps 6 bits
  };
  // A noise voice at a fixed level shows the noise value of each sample.
  for (const Case &c : cases) {
    reset();
    load(0x4000, zt::adpcm_flat_line(0, 0, ADPCM_LOOP_START | ADPCM_LOOP_END | ADPCM_REPEAT));
    chip().set_core_attr(SD_C_NOISE_CLK | 1, c.clock);
    voice(1, 2, 0x4000, 0x1000);
    chip().set_switch(SD_S_NON | 1, 1u << 2);
    dry(1, 1u << 2);
    key_on_fixed(1, 2, 0x7000);
    std::vector<s16> frames = render(c.samples);
    s32 level = c.samples == 1 ? 0x7000 : 0x7007;
    EXPECT_EQ(frames[2 * (c.samples - 1)], through((level * (s16)c.value) >> 15))
        << "clock " << c.clock << " after " << c.samples;
  }
}

TEST_P(Spu2Voices, PitchModulationScalesByThePreviousVoice) {
  struct Case {
    const char *name;
    u32 target;     // the modulated voice; its modulator is the voice before (voice 23 for voice 0)
    u32 pmon;       // on core 1
    u32 nibble;     // the modulator plays this value at shift 0, filter 0
    u16 mod_level;  // its fixed level (0: not keyed)
    u16 pitch;      // of the target
    u32 step;       // then the target steps by this
  };
  // Modulator output m = (level + 7) x value >> 15 from its second sample on
  // (its first is 0); step = pitch x (m + 0x8000) >> 15, capped at 0x3FFF.
  // A fast pitch's step is 0x11FF8: the first chip keeps 16 bits of it.
  const u32 fast = (0x11FF8 & chip().pmod_keep) > 0x3FFF ? 0x3FFF : 0x11FF8 & chip().pmod_keep;
  const Case cases[] = {
      {"silent modulator", 4, 1u << 4, 4, 0, 0x1000, 0x1000},
      {"positive", 4, 1u << 4, 4, 0x7FF0, 0x1000, 0x17FF},    // m = 16379
      {"negative", 4, 1u << 4, 0xC, 0x7FF0, 0x1000, 0x0800},  // m = -16380
      {"capped", 4, 1u << 4, 4, 0x7FF0, 0x3000, 0x3FFF},
      {"fast pitch", 4, 1u << 4, 4, 0x7FF0, 0xC000, fast},
      {"not modulated", 4, 0, 4, 0x7FF0, 0x1000, 0x1000},
      {"voice 0 has no modulator", 0, 1u << 0, 4, 0x7FF0, 0x1000, 0x1000},
  };
  const zt::AdpcmClip ramp = zt::adpcm_encode(sine(30 * 28, 30000, 2000.0));
  for (const Case &c : cases) {
    reset();
    const u32 mod = c.target ? c.target - 1 : 23;
    load(0x20000, ramp.bytes);
    load(0x4000, zt::adpcm_flat_line(0, c.nibble, ADPCM_LOOP_START | ADPCM_LOOP_END | ADPCM_REPEAT));
    voice(1, mod, 0x4000, 0x1000);  // not mixed
    voice(1, c.target, 0x20000, c.pitch);
    dry(1, 1u << c.target);
    chip().set_switch(SD_S_PMON | 1, c.pmon);
    if (c.mod_level) key_on_fixed(1, mod, c.mod_level);
    key_on_fixed(1, c.target, 0x6000);
    const s32 n = 300;
    std::vector<s32> got = left(n);
    const u32 first = c.pitch > 0x3FFF ? 0x3FFF : c.pitch;
    std::vector<s32> want =
        model_voice(ramp.decoded, n, [&](s32 t) { return t < 1 ? first : c.step; }, fixed(0x6000));
    for (s32 t = 0; t < n; ++t) ASSERT_EQ(got[t], through(want[t])) << c.name << " sample " << t;
  }
}

}  // namespace
