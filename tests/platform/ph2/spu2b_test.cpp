// The second program's SPU2, driven through its entries and rendered on the
// test thread.
#include "platform/ph2/spu2b.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/adpcm.h"
#include "platform/sound/libsd.h"
#include "support/adpcm_encoder.h"
#include "support/capture.h"
#include "support/env_scope.h"
#include "support/spu2_rig.h"
#include "support/voice_model.h"

namespace {

using namespace spu2b;
using zt::clamp16;
using zt::FIXED_ADSR1;
using zt::FIXED_ADSR2;
using zt::through;
using zt::UNITY;
using zt::model_voice;
using zt::sine;
s32 master(s32 sum, s32 gain = UNITY) { return zt::master_out(sum, gain); }
u16 vp(u32 reg, u32 voice, u32 core) { return zt::spu2_voice_entry(reg, voice, core); }
u16 at_core(u32 entry, u32 core) { return (u16)(entry | core); }
const zt::Spu2Rig &second = zt::spu2_second_rig();

class Spu2b : public ::testing::Test {
 protected:
  void SetUp() override { second.reset(); }

  static void load(u32 addr, const std::vector<u8> &bytes) {
    ASSERT_EQ(spu2_write(addr, bytes.data(), (u32)bytes.size()), (u32)bytes.size());
  }
  static void wet(u32 core, u32 left, u32 right) {
    spu2_set_switch(at_core(SD_S_VMIXEL, core), left);
    spu2_set_switch(at_core(SD_S_VMIXER, core), right);
  }
  static void voice(u32 core, u32 v, u32 ssa, u16 pitch) {
    zt::spu2_voice(second, core, v, ssa, pitch, FIXED_ADSR1, FIXED_ADSR2);
  }
  static void dry(u32 core, u32 mask) { zt::spu2_dry(second, core, mask); }
  static void key_on(u32 core, u32 mask) { spu2_set_switch(at_core(SD_S_KON, core), mask); }
  static std::vector<s16> render(s32 n) {
    std::vector<s16> frames(2 * (size_t)n);
    spu2_render(frames.data(), n);
    return frames;
  }
  static std::vector<s32> side(const std::vector<s16> &frames, int right) {
    std::vector<s32> s;
    for (size_t i = (size_t)right; i < frames.size(); i += 2) s.push_back(frames[i]);
    return s;
  }
  static std::vector<u8> ram(u32 from, u32 size) {
    std::vector<u8> b(size);
    spu2_read(from, b.data(), size);
    return b;
  }
};

// A line whose first sample is 7 << 12 and the rest 0, then the voice ends.
std::vector<u8> impulse_line() {
  uint8_t nibbles[28] = {7};
  return zt::adpcm_line(0, 0, ADPCM_LOOP_END, nibbles);
}

// --- registers ------------------------------------------------------------------

TEST_F(Spu2b, InitSetsTheStatedValues) {
  for (u32 core = 0; core < 2; ++core) {
    EXPECT_EQ(spu2_get_param(at_core(SD_P_MMIX, core)), 0x0FFC) << core;
    EXPECT_EQ(spu2_get_param(at_core(SD_P_MVOLL, core)), 0x3FFF) << core;
    EXPECT_EQ(spu2_get_param(at_core(SD_P_MVOLR, core)), 0x3FFF) << core;
    EXPECT_EQ(spu2_get_param(at_core(SD_P_AVOLL, core)), core ? 0x7FFF : 0) << core;
    EXPECT_EQ(spu2_get_param(at_core(SD_P_AVOLR, core)), core ? 0x7FFF : 0) << core;
    EXPECT_EQ(spu2_get_param(at_core(SD_P_EVOLL, core)), 0) << core;
    EXPECT_EQ(spu2_get_switch(at_core(SD_S_VMIXL, core)), 0u) << core;
    EXPECT_EQ(spu2_get_core_attr(at_core(SD_C_EFFECT_ENABLE, core)), 0) << core;
    EXPECT_EQ(spu2_fx_mode_for_tests((s32)core), 0) << core;
    EXPECT_EQ(spu2_get_param(vp(SD_VP_PITCH, 23, core)), 0) << core;
  }
  EXPECT_EQ(spu2_get_addr(SD_A_ESA), 0x1DFFFEu);
  EXPECT_EQ(spu2_get_addr(SD_A_EEA), 0x1DFFFFu);
  EXPECT_EQ(spu2_effect_current_for_tests(0), 0x1DFFFEu);
  EXPECT_EQ(spu2_get_addr(SD_A_ESA | 1), 0x1FFFFEu);
  EXPECT_EQ(spu2_get_addr(SD_A_EEA | 1), 0x1FFFFFu);
  EXPECT_EQ(spu2_effect_current_for_tests(1), 0x1FFFFEu);
}

TEST_F(Spu2b, EachGroupSetsAndGetsOnBothCores) {
  enum Group { PARAM, SWITCH, ADDR, ATTR };
  struct Case {
    Group group;
    u32 set;  // entry on core 0 (voice 5 for voice entries)
    u32 value;
    u32 get;
    u32 want;
  };
  const u32 v5 = 5 << 1;
  static const Case cases[] = {
      {PARAM, SD_VP_VOLL | v5, 0x1234, SD_VP_VOLL | v5, 0x1234},
      {PARAM, SD_VP_VOLL | v5, 0x1234, SD_VP_VOLXL | v5, 0x2468},  // the volume as used: x 2
      {PARAM, SD_VP_VOLR | v5, 0x5000, SD_VP_VOLXR | v5, 0xA000},  // x 2, in 16 bits
      {PARAM, SD_VP_VOLR | v5, 0x8123, SD_VP_VOLR | v5, 0x8123},
      {PARAM, SD_VP_VOLR | v5, 0x8123, SD_VP_VOLXR | v5, 0x3FFF},  // sweep mode counts as 0x3FFF
      {PARAM, SD_VP_VOLXL | v5, 0x1111, SD_VP_VOLL | v5, 0},       // read-only
      {PARAM, SD_VP_PITCH | v5, 0x2345, SD_VP_PITCH | v5, 0x2345},
      {PARAM, SD_VP_ADSR1 | v5, 0x8F3A, SD_VP_ADSR1 | v5, 0x8F3A},
      {PARAM, SD_VP_ADSR2 | v5, 0x5FC7, SD_VP_ADSR2 | v5, 0x5FC7},
      {PARAM, SD_VP_ENVX | v5, 0x7000, SD_VP_ENVX | v5, 0},  // a voice that is off reads 0
      {PARAM, SD_P_MMIX, 0x0ABC, SD_P_MMIX, 0x0ABC},
      {PARAM, SD_P_MVOLL, 0x1111, SD_P_MVOLL, 0x1111},
      {PARAM, SD_P_MVOLL, 0x1111, SD_P_MVOLXL, 0x1111},
      {PARAM, SD_P_MVOLR, 0x9234, SD_P_MVOLXR, 0x1234},
      {PARAM, SD_P_EVOLL, 0x2222, SD_P_EVOLL, 0x2222},
      {PARAM, SD_P_EVOLR, 0x8333, SD_P_EVOLR, 0x8333},
      {PARAM, SD_P_AVOLL, 0x4444, SD_P_AVOLL, 0x4444},
      {PARAM, SD_P_AVOLR, 0x5555, SD_P_AVOLR, 0x5555},
      {PARAM, SD_P_BVOLL, 0x6666, SD_P_BVOLL, 0x6666},
      {PARAM, SD_P_BVOLR, 0x7777, SD_P_BVOLR, 0x7777},
      {SWITCH, SD_S_PMON, 0xFFFFFFFF, SD_S_PMON, 0xFFFFFF},
      {SWITCH, SD_S_NON, 0x123456, SD_S_NON, 0x123456},
      {SWITCH, SD_S_VMIXL, 0xA5A5A5, SD_S_VMIXL, 0xA5A5A5},
      {SWITCH, SD_S_VMIXEL, 0x5A5A5A, SD_S_VMIXEL, 0x5A5A5A},
      {SWITCH, SD_S_VMIXR, 0x0F0F0F, SD_S_VMIXR, 0x0F0F0F},
      {SWITCH, SD_S_VMIXER, 0xF0F0F0, SD_S_VMIXER, 0xF0F0F0},
      {SWITCH, SD_S_KOFF, 0x1000001, SD_S_KOFF, 0x000001},
      {SWITCH, SD_S_KON, 0x800000, SD_S_KON, 0x800000},
      {ADDR, SD_VA_SSA | v5, 0x2345677, SD_VA_SSA | v5, 0x145677},
      {ADDR, SD_VA_NAX | v5, 0x1234567, SD_VA_NAX | v5, 0x034567},
      {ADDR, SD_VA_LSA | v5, 0x123457, SD_VA_LSA | v5, 0x123450},
      {ADDR, SD_A_ESA, 0x12345, SD_A_ESA, 0x12344},
      {ADDR, SD_A_EEA, 0x40000, SD_A_EEA, 0x5FFFF},
      {ADDR, SD_A_EEA, 0x3FE0000, SD_A_EEA, 0x1FFFFF},
      {ADDR, SD_A_IRQA, 0x54321, SD_A_IRQA, 0x54321},
      {ATTR, SD_C_EFFECT_ENABLE, 3, SD_C_EFFECT_ENABLE, 1},
      {ATTR, SD_C_EFFECT_ENABLE, 2, SD_C_EFFECT_ENABLE, 0},
      {ATTR, SD_C_NOISE_CLK, 0x7F, SD_C_NOISE_CLK, 0x3F},
  };
  for (const Case &c : cases) {
    for (u32 core = 0; core < 2; ++core) {
      SetUp();
      const u16 set = at_core(c.set, core), get = at_core(c.get, core), other = at_core(c.get, core ^ 1);
      u32 before_other = 0;
      switch (c.group) {
        case PARAM:
          before_other = spu2_get_param(other);
          spu2_set_param(set, (u16)c.value);
          EXPECT_EQ(spu2_get_param(get), c.want) << std::hex << "entry " << set << " read as " << get;
          EXPECT_EQ(spu2_get_param(other), before_other) << std::hex << "the other core, entry " << other;
          break;
        case SWITCH:
          before_other = spu2_get_switch(other);
          spu2_set_switch(set, c.value);
          EXPECT_EQ(spu2_get_switch(get), c.want) << std::hex << "entry " << set;
          EXPECT_EQ(spu2_get_switch(other), before_other) << std::hex << "the other core, entry " << other;
          break;
        case ADDR:
          before_other = spu2_get_addr(other);
          spu2_set_addr(set, c.value);
          EXPECT_EQ(spu2_get_addr(get), c.want) << std::hex << "entry " << set;
          EXPECT_EQ(spu2_get_addr(other), before_other) << std::hex << "the other core, entry " << other;
          break;
        case ATTR:
          before_other = spu2_get_core_attr(other);
          spu2_set_core_attr(set, (u16)c.value);
          EXPECT_EQ(spu2_get_core_attr(get), c.want) << std::hex << "entry " << set;
          EXPECT_EQ(spu2_get_core_attr(other), before_other) << std::hex << "the other core, entry " << other;
          break;
      }
    }
  }
}

TEST_F(Spu2b, EffectStartIsAlsoTheCurrentAddressAndEndFlagsClearByWrite) {
  spu2_set_addr(SD_A_ESA | 1, 0x1F0003);
  EXPECT_EQ(spu2_get_addr(SD_A_ESA | 1), 0x1F0002u);
  EXPECT_EQ(spu2_effect_current_for_tests(1), 0x1F0002u);
  EXPECT_EQ(spu2_effect_current_for_tests(0), 0x1DFFFEu);

  // A one-line sample without repeat: its end flag, then cleared bit by bit.
  load(0x3000, zt::adpcm_flat_line(0, 1, ADPCM_LOOP_END));
  for (u32 v : {2u, 9u}) voice(1, v, 0x3000, 0x1000);
  key_on(1, (1u << 2) | (1u << 9));
  render(40);
  EXPECT_EQ(spu2_get_switch(SD_S_ENDX | 1), (1u << 2) | (1u << 9));
  spu2_set_switch(SD_S_ENDX | 1, 1u << 9);
  EXPECT_EQ(spu2_get_switch(SD_S_ENDX | 1), 1u << 2);
  key_on(1, 1u << 2);  // a key-on clears its voice's flag
  EXPECT_EQ(spu2_get_switch(SD_S_ENDX | 1), 0u);
}

TEST_F(Spu2b, EntriesThatNameNoRegisterAreIgnoredAndSaidOnce) {
  zt::EnvScope log("ZORV_PC_KORG_LOG", "1");
  spu2_init();
  spu2_set_param(vp(SD_VP_VOLL, 0, 0), 0x1234);
  spu2_set_addr(vp(SD_VA_SSA, 0, 0), 0x4000);
  zt::StderrCapture err;
  // Voices 24 to 31 are no voices (and not voices 0 to 7).
  spu2_set_param(vp(SD_VP_VOLL, 24, 0), 0x0777);
  spu2_set_param(vp(SD_VP_VOLL, 31, 1), 0x0777);
  EXPECT_EQ(spu2_get_param(vp(SD_VP_VOLL, 24, 0)), 0);
  spu2_set_addr(vp(SD_VA_SSA, 24, 0), 0x8000);
  EXPECT_EQ(spu2_get_addr(vp(SD_VA_SSA, 24, 0)), 0u);
  spu2_set_switch(SD_S_KON, 0);  // a real switch
  // Registers outside the table.
  spu2_set_param(0x0040, 1);
  spu2_set_param(0x1380, 1);
  EXPECT_EQ(spu2_get_param(0x1380), 0);
  spu2_set_switch(0x1C00, 1);
  EXPECT_EQ(spu2_get_switch(0x1D00), 0u);
  spu2_set_addr(0x1E00, 0x1234);
  EXPECT_EQ(spu2_get_addr(0x1E00), 0u);
  spu2_set_core_attr(4, 1);
  EXPECT_EQ(spu2_get_core_attr(6), 0);
  const std::string text = err.take();
  EXPECT_EQ(spu2_get_param(vp(SD_VP_VOLL, 0, 0)), 0x1234);
  EXPECT_EQ(spu2_get_addr(vp(SD_VA_SSA, 0, 0)), 0x4000u);
  EXPECT_EQ(spu2_get_param(vp(SD_VP_VOLL, 7, 1)), 0);
  auto count = [&](const std::string &what) { return zt::occurrences(text, what); };
  EXPECT_EQ(count("spu2: spu2_set_param: entry 0030 names no register"), 1u) << text;
  EXPECT_EQ(count("spu2: spu2_set_param:"), 1u) << text;
  EXPECT_EQ(count("spu2: spu2_get_param: entry 0030 names no register"), 1u) << text;
  EXPECT_EQ(count("spu2: spu2_set_addr: entry 2070"), 1u) << text;
  EXPECT_EQ(count("spu2: spu2_get_addr:"), 1u) << text;
  EXPECT_EQ(count("spu2: spu2_set_switch: entry 1c00"), 1u) << text;
  EXPECT_EQ(count("spu2: spu2_get_switch: entry 1d00"), 1u) << text;
  EXPECT_EQ(count("spu2: spu2_set_core_attr: entry 0004"), 1u) << text;
  EXPECT_EQ(count("spu2: spu2_get_core_attr: entry 0006"), 1u) << text;

  // Without the variable nothing is said.
  {
    zt::EnvScope quiet("ZORV_PC_KORG_LOG", "0");
    spu2_init();
    zt::StderrCapture none;
    spu2_set_param(0x1380, 1);
    EXPECT_EQ(none.take(), "");
  }
}

TEST_F(Spu2b, SoundMemoryCopiesWrapTheirStartAndStopAtTheEnd) {
  std::vector<u8> bytes(32);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (u8)(i + 1);
  EXPECT_EQ(spu2_write(0x1FFFF0, bytes.data(), 32), 16u);
  EXPECT_EQ(ram(0x1FFFF0, 16), std::vector<u8>(bytes.begin(), bytes.begin() + 16));
  EXPECT_EQ(ram(0, 16), std::vector<u8>(16, 0));  // nothing wrapped round
  EXPECT_EQ(spu2_write(0x200010, bytes.data(), 4), 4u);  // modulo 2 MiB
  EXPECT_EQ(ram(0x10, 4), std::vector<u8>(bytes.begin(), bytes.begin() + 4));
  std::vector<u8> back(64, 0xEE);
  EXPECT_EQ(spu2_read(0x1FFFF8, back.data(), 64), 8u);
  EXPECT_EQ(back[7], 16);
  EXPECT_EQ(back[8], 0xEE);
  EXPECT_EQ(spu2_write(0, nullptr, 16), 0u);
}

// --- mixing -------------------------------------------------------------------------

// Voice 3 of a core playing a constant (nibble 4 at shift 0: 16384) at a
// fixed level: its output is this from the second frame on.
constexpr s32 STEADY_OUT = (0x6007 * 16384) >> 15;

void steady_voice(u32 core, u32 v, u32 nibble = 4, u16 level = 0x6000) {
  const u32 at = 0x4000 + 0x100 * v + 0x1000 * core;
  spu2_write(at, zt::adpcm_flat_line(0, nibble, ADPCM_LOOP_START | ADPCM_LOOP_END | ADPCM_REPEAT).data(), 16);
  spu2_set_addr(vp(SD_VA_SSA, v, core), at);
  spu2_set_param(vp(SD_VP_PITCH, v, core), 0x1000);
  spu2_set_param(vp(SD_VP_ADSR1, v, core), FIXED_ADSR1);
  spu2_set_param(vp(SD_VP_ADSR2, v, core), FIXED_ADSR2);
  spu2_set_param(vp(SD_VP_VOLL, v, core), 0x3FFF);
  spu2_set_param(vp(SD_VP_VOLR, v, core), 0x2000);  // right at half
  spu2_set_switch(at_core(SD_S_KON, core), 1u << v);
  spu2_set_param(vp(SD_VP_ENVX, v, core), level);
}

// Whether a core's reverb wrote into its (zeroed) effect area.
bool area_written(u32 core) {
  const u32 start = spu2_get_addr(at_core(SD_A_ESA, core)), end = spu2_get_addr(at_core(SD_A_EEA, core));
  std::vector<u8> b(end - start + 1);
  spu2_read(start, b.data(), (u32)b.size());
  for (u8 x : b)
    if (x) return true;
  return false;
}

TEST_F(Spu2b, MmixRoutesTheVoicesDryAndWet) {
  struct Case {
    const char *name;
    u16 mmix;     // core 1
    u32 dry, wet;  // voice 3's masks
    bool left, right, reverb;
  };
  static const Case cases[] = {
      {"dry both", 0x0C00, 1u << 3, 0, true, true, false},
      {"dry left only", 0x0800, 1u << 3, 1u << 3, true, false, false},
      {"dry right only", 0x0400, 1u << 3, 0, false, true, false},
      {"no dry bits", 0x0300, 1u << 3, 0, false, false, false},
      {"wet left", 0x0200, 0, 1u << 3, false, false, true},
      {"wet right", 0x0100, 0, 1u << 3, false, false, true},
      {"wet voices without wet bits", 0x0C00, 0, 1u << 3, false, false, false},
      {"everything", 0x0FFC, 1u << 3, 1u << 3, true, true, true},
  };
  for (const Case &c : cases) {
    SetUp();
    spu2_set_effect(1, 1, 0, 0, 0, 0, true);  // room, effect output off
    spu2_set_param(SD_P_MMIX | 1, c.mmix);
    steady_voice(1, 3);
    dry(1, c.dry);
    wet(1, c.wet, c.wet);
    std::vector<s16> frames = render(64);
    for (s32 t = 1; t < 64; ++t) {
      ASSERT_EQ(frames[2 * t], c.left ? through(STEADY_OUT) : 0) << c.name << " frame " << t;
      ASSERT_EQ(frames[2 * t + 1], c.right ? through(STEADY_OUT, 0x4000) : 0) << c.name << " frame " << t;
    }
    EXPECT_EQ(area_written(1), c.reverb) << c.name;
  }
}

TEST_F(Spu2b, Core0ReachesCore1OnlyThroughItsAVolume) {
  struct Case {
    const char *name;
    u16 mmix;  // core 1
    u16 avol_l, avol_r;
    bool reverb;  // core 0 reaches core 1's reverb
  };
  static const Case cases[] = {
      {"A dry both", 0x00C0, 0x7FFF, 0x4000, false},
      {"A dry left", 0x0080, 0x7FFF, 0x7FFF, false},
      {"A dry right", 0x0040, 0x7FFF, 0x7FFF, false},
      {"A wet only", 0x0030, 0x7FFF, 0x7FFF, true},
      {"A volume 0", 0x00F0, 0, 0, false},
      {"negative A volume", 0x00C0, 0xC000, 0x7FFF, false},
      {"no A bits", 0x0F00, 0x7FFF, 0x7FFF, false},
  };
  for (const Case &c : cases) {
    SetUp();
    spu2_set_effect(1, 1, 0, 0, 0, 0, true);
    spu2_set_param(SD_P_MMIX | 1, c.mmix);
    spu2_set_param(SD_P_AVOLL | 1, c.avol_l);
    spu2_set_param(SD_P_AVOLR | 1, c.avol_r);
    steady_voice(0, 3);  // core 0: dry through its master (MMIX 0x0FFC)
    dry(0, 1u << 3);
    wet(0, 1u << 3, 1u << 3);  // core 0's own reverb is off (mode 0)
    std::vector<s16> frames = render(64);
    const s32 core0_l = through(STEADY_OUT), core0_r = through(STEADY_OUT, 0x4000);
    const s32 want_l = (c.mmix & 0x80) ? master((core0_l * (s16)c.avol_l) >> 15) : 0;
    const s32 want_r = (c.mmix & 0x40) ? master((core0_r * (s16)c.avol_r) >> 15) : 0;
    for (s32 t = 1; t < 64; ++t) {
      ASSERT_EQ(frames[2 * t], want_l) << c.name << " frame " << t;
      ASSERT_EQ(frames[2 * t + 1], want_r) << c.name << " frame " << t;
    }
    EXPECT_EQ(area_written(1), c.reverb) << c.name;
    EXPECT_FALSE(area_written(0)) << c.name;
  }
}

TEST_F(Spu2b, MasterVolumeScalesTheClampedSumAndStopsAt0x7FFF) {
  struct Case {
    const char *name;
    u16 mvol;  // core 1, left
    u32 nibble;
    s32 voices;
    s32 want;
  };
  // One voice of 16384 at level 0x6007 gives STEADY_OUT; two of 28672 at
  // 0x7FF7 sum to 57328 (clamped to 32767); two of -32768 to -65518.
  static const Case cases[] = {
      {"unity", 0x3FFF, 4, 1, (((STEADY_OUT * UNITY) >> 15) * UNITY) >> 15},
      {"half", 0x2000, 4, 1, (((STEADY_OUT * UNITY) >> 15) * 0x4000) >> 15},
      {"sweep mode counts as 0x3FFF", 0x8000, 4, 1, (((STEADY_OUT * UNITY) >> 15) * 0x3FFF) >> 15},
      {"clamped sum", 0x3FFF, 7, 2, (32767 * UNITY) >> 15},
      {"negative gain on a clamped negative sum stops at 0x7FFF", 0x4000, 8, 2, 0x7FFF},
  };
  for (const Case &c : cases) {
    SetUp();
    spu2_set_param(SD_P_MVOLL | 1, c.mvol);
    for (s32 v = 0; v < c.voices; ++v) steady_voice(1, (u32)v, c.nibble, c.nibble == 4 ? 0x6000 : 0x7FF0);
    dry(1, (1u << c.voices) - 1);
    std::vector<s16> frames = render(8);
    for (s32 t = 1; t < 8; ++t) ASSERT_EQ(frames[2 * t], c.want) << c.name << " frame " << t;
  }
}

// --- reverb -----------------------------------------------------------------------

// The reverb of one core as it must run, worked out frame by frame on its
// own copy of the effect area, kept as 16-bit samples.
class ReverbModel {
 public:
  ReverbModel(const s16 *regs, std::vector<s16> area) : area_(std::move(area)) { memcpy(r_, regs, sizeof r_); }

  // One frame's wet sums in; the reverb's output of the frame.
  void frame(s32 wet_l, s32 wet_r, s32 *out_l, s32 *out_r) {
    sum_l_ += clamp16(wet_l);
    sum_r_ += clamp16(wet_r);
    const bool runs = odd_;  // frames 1, 3, 5 ...
    odd_ = !odd_;
    if (!runs) {  // the frame between two runs: the mean of the last two outputs
      *out_l = (l_[0] + l_[1]) / 2;
      *out_r = (r_out_[0] + r_out_[1]) / 2;
      return;
    }
    l_[1] = l_[0];
    r_out_[1] = r_out_[0];
    run();
    sum_l_ = sum_r_ = 0;
    *out_l = l_[0];
    *out_r = r_out_[0];
  }
  const std::vector<s16> &area() const { return area_; }

 private:
  static s32 scale(s32 v, s32 x) { return (s32)(((s64)v * x) >> 15); }
  // Sample index of [x], `minus` samples before it.
  size_t at(s32 x, s32 minus = 0) const {
    const s64 n = (s64)area_.size();
    s64 i = ((s64)pos_ + 4 * (s64)x - minus) % n;
    return (size_t)(i < 0 ? i + n : i);
  }
  s32 get(s32 x, s32 minus = 0) const { return area_[at(x, minus)]; }
  void put(s32 x, s32 v) { area_[at(x)] = (s16)clamp16(v); }
  s32 reg(int i) const { return (s32)(u16)r_[i]; }
  s32 vol(int i) const { return r_[i]; }

  void run() {
    const s32 lin = scale(vol(vLIN), sum_l_ / 2), rin = scale(vol(vRIN), sum_r_ / 2);
    const struct {
      int m, d;
      s32 in;
    } iir[4] = {{mLSAME, dLSAME, lin}, {mRSAME, dRSAME, rin}, {mLDIFF, dRDIFF, lin}, {mRDIFF, dLDIFF, rin}};
    for (const auto &f : iir) {
      const s32 old = get(reg(f.m), 1);
      put(reg(f.m), old + scale(vol(vIIR), f.in + scale(vol(vWALL), get(reg(f.d))) - old));
    }
    s32 out[2] = {0, 0};
    const int combs[2][4] = {{mLCOMB1, mLCOMB2, mLCOMB3, mLCOMB4}, {mRCOMB1, mRCOMB2, mRCOMB3, mRCOMB4}};
    for (int s = 0; s < 2; ++s)
      for (int k = 0; k < 4; ++k) out[s] += scale(vol(vCOMB1 + k), get(reg(combs[s][k])));
    const int apf[2][2] = {{mLAPF1, mRAPF1}, {mLAPF2, mRAPF2}};
    const int delay[2] = {dAPF1, dAPF2}, gainr[2] = {vAPF1, vAPF2};
    for (int stage = 0; stage < 2; ++stage) {
      for (int s = 0; s < 2; ++s) {
        const s32 m = reg(apf[stage][s]), back = m - reg(delay[stage]);
        const s32 w = clamp16(out[s] - scale(vol(gainr[stage]), get(back)));
        put(m, w);
        out[s] = get(back) + scale(vol(gainr[stage]), w);
      }
    }
    pos_ = (pos_ + 1) % area_.size();
    l_[0] = clamp16(out[0]);
    r_out_[0] = clamp16(out[1]);
  }

  std::vector<s16> area_;
  s16 r_[FX_REGS];
  size_t pos_ = 0;  // the current address, in samples from the start
  s32 sum_l_ = 0, sum_r_ = 0;
  s32 l_[2] = {0, 0}, r_out_[2] = {0, 0};  // the last two outputs
  bool odd_ = false;
};

TEST_F(Spu2b, PresetsAndAreasFollowTheMode) {
  // Mode 3 on core 0 under its end of 0x1DFFFF.
  spu2_set_effect(0, 3, 0, 0, 0, 0, false);
  EXPECT_EQ(spu2_get_addr(SD_A_ESA), 0x1DFFFFu + 1 - 2312 * 8);
  EXPECT_EQ(spu2_effect_current_for_tests(0), 0x1DFFFFu + 1 - 2312 * 8);
  EXPECT_EQ(spu2_get_addr(SD_A_EEA), 0x1DFFFFu);
  // Every mode on core 1, its registers the preset's; 10 and up count as 0.
  static const u32 sizes[] = {2, 1240, 1000, 2312, 3580, 5564, 7896, 12296, 12296, 1920};
  for (s32 mode = 0; mode < 12; ++mode) {
    const s32 m = mode < 10 ? mode : 0;
    spu2_set_effect(1, mode, 0, 0, 0, 0, false);
    EXPECT_EQ(spu2_fx_mode_for_tests(1), m);
    EXPECT_EQ(spu2_get_addr(SD_A_ESA | 1), 0x200000u - 8 * sizes[m]) << "mode " << mode;
    if (m == 7 || m == 8) continue;  // derived from delay and feedback (below)
    for (s32 i = 0; i < FX_REGS; ++i) ASSERT_EQ(spu2_fx_reg_for_tests(1, i), fx_preset[m][i]) << mode << " " << i;
  }
  // The room's row as it stands.
  static const s16 room[FX_REGS] = {125, 91, 28032, 21688, -16688, 0, 0, -17792, 22528, 21248, 1238,
                                    819, 1008, 551, 884, 495, 822, 439, 821, 438, 820, 437,
                                    820, 437, 820, 437, 436, 310, 184, 92, -32768, -32768};
  EXPECT_EQ(memcmp(fx_preset[1], room, sizeof room), 0);
  // An end of its own (| 0x1FFFF): the area ends there.
  spu2_set_addr(SD_A_EEA, 0x20000);
  spu2_set_effect(0, 7, 0, 0, 0, 0, false);
  EXPECT_EQ(spu2_get_addr(SD_A_EEA), 0x3FFFFu);
  EXPECT_EQ(spu2_get_addr(SD_A_ESA), 0x40000u - 12296 * 8);
}

TEST_F(Spu2b, ClearingZeroesTheNewAreaAlone) {
  const std::vector<u8> fill(0x8000, 0x55);
  spu2_write(0x1F0000, fill.data(), (u32)fill.size());
  spu2_write(0x1F8000, fill.data(), (u32)fill.size());
  spu2_set_effect(1, 1, 0, 0, 0, 0, true);
  const u32 start = 0x200000 - 1240 * 8;
  EXPECT_EQ(ram(start, 1240 * 8), std::vector<u8>(1240 * 8, 0));
  EXPECT_EQ(ram(start - 1, 1)[0], 0x55);
  spu2_write(start, fill.data(), 16);
  spu2_set_effect(1, 1, 0, 0, 0, 0, false);  // no clearing
  EXPECT_EQ(ram(start, 1)[0], 0x55);
  spu2_set_effect(1, -1, 0, 0, 0, 0, true);  // no mode: nothing cleared
  EXPECT_EQ(ram(start, 1)[0], 0x55);
}

// An impulse into core 1's wet bus (voice 0 at a fixed level, frame 1; the
// right at half),
// reverb `mode`, the effect output at full depth. Returns the frames and
// what the model says of them; `seed` fills the area first.
struct ImpulseRun {
  std::vector<s16> frames;
  std::vector<s16> want;
  std::vector<s16> area, want_area;
};
ImpulseRun impulse_through(s32 mode, s32 n, bool seed) {
  spu2_set_effect(1, mode, 0x7FFF, 0x7FFF, 0, 0, true);
  spu2_set_core_attr(SD_C_EFFECT_ENABLE | 1, 1);
  const u32 start = spu2_get_addr(SD_A_ESA | 1), size = spu2_get_addr(SD_A_EEA | 1) - start + 1;
  std::vector<s16> area(size / 2, 0);
  if (seed) {
    u32 x = 12345;
    for (s16 &s : area) {
      x = x * 1103515245 + 12345;
      s = (s16)(x >> 16);
    }
    spu2_write(start, area.data(), size);
  }
  const std::vector<u8> line = impulse_line();
  spu2_write(0x3000, line.data(), (u32)line.size());
  spu2_set_addr(vp(SD_VA_SSA, 0, 1), 0x3000);
  spu2_set_param(vp(SD_VP_PITCH, 0, 1), 0x1000);
  spu2_set_param(vp(SD_VP_ADSR1, 0, 1), FIXED_ADSR1);
  spu2_set_param(vp(SD_VP_ADSR2, 0, 1), FIXED_ADSR2);
  spu2_set_param(vp(SD_VP_VOLL, 0, 1), 0x3FFF);
  spu2_set_param(vp(SD_VP_VOLR, 0, 1), 0x2000);  // right at half
  spu2_set_switch(SD_S_VMIXEL | 1, 1);
  spu2_set_switch(SD_S_VMIXER | 1, 1);
  spu2_set_switch(SD_S_KON | 1, 1);
  spu2_set_param(vp(SD_VP_ENVX, 0, 1), 0x5000);

  ImpulseRun r;
  r.frames.resize(2 * (size_t)n);
  spu2_render(r.frames.data(), n);
  r.area.resize(size / 2);
  spu2_read(start, r.area.data(), size);

  const std::vector<s16> decoded = zt::adpcm_decode_reference(line.data(), 1);
  const std::vector<s32> voice = model_voice(decoded, n, [](s32) { return 0x1000u; }, [](s32 t) {
    return t == 0 ? 0x5000 : 0x5007;
  });
  ReverbModel model(fx_preset[mode], area);
  for (s32 t = 0; t < n; ++t) {
    s32 rl, rr;
    model.frame((voice[t] * UNITY) >> 15, (voice[t] * 0x4000) >> 15, &rl, &rr);
    r.want.push_back((s16)master((rl * 0x7FFF) >> 15));
    r.want.push_back((s16)master((rr * 0x7FFF) >> 15));
  }
  r.want_area = model.area();
  return r;
}

// The room's taps as they stand, and what a product of a volume and a
// sample gives.
s32 times(s32 volume, s32 x) { return (s32)(((s64)volume * x) >> 15); }
constexpr u32 ROOM_START = 0x200000 - 1240 * 8;  // core 1's room under 0x1FFFFF
s16 sample_at(u32 addr) {
  s16 s;
  spu2_read(addr, &s, 2);
  return s;
}

TEST_F(Spu2b, AnImpulseIntoTheWetBusIsWrittenAtItsTapsAndStaysSilentAtFirst) {
  // The voice's frame-1 output (level 0x5007 on 7 << 12) through its volume
  // is the pair's wet sum; vLIN = -1.0 takes half of it, inverted.
  const s32 wet1 = times(UNITY, (0x5007 * 28672) >> 15);
  const s32 lin = times(-32768, wet1 / 2);
  const s32 rin = times(-32768, times(0x4000, (0x5007 * 28672) >> 15) / 2);
  // The first run (frame 1) writes vIIR x Lin at mLSAME (1238) and mLDIFF
  // (821), vIIR x Rin at mRSAME (819) and mRDIFF (438), nothing having been
  // there before.
  const s32 v0 = times(28032, lin);
  ImpulseRun r = impulse_through(1, 2, false);
  EXPECT_EQ(sample_at(ROOM_START + 8 * 1238), v0);
  EXPECT_EQ(sample_at(ROOM_START + 8 * 821), v0);
  EXPECT_EQ(sample_at(ROOM_START + 8 * 819), times(28032, rin));
  EXPECT_EQ(sample_at(ROOM_START + 8 * 438), times(28032, rin));
  EXPECT_EQ(sample_at(ROOM_START + 8 * 1238 + 2), 0);
  EXPECT_EQ(sample_at(ROOM_START + 8 * 1238 - 2), 0);
  // Over 64 frames: the next run reads v0 as [mLSAME]' and moves it on by
  // vIIR x (0 - v0); no output tap (the nearest is 4 x 91 runs behind a
  // written one) hears anything yet.
  SetUp();
  r = impulse_through(1, 64, false);
  EXPECT_EQ(sample_at(ROOM_START + 8 * 1238), v0);
  EXPECT_EQ(sample_at(ROOM_START + 8 * 1238 + 2), v0 + times(28032, -v0));
  for (size_t i = 0; i < r.frames.size(); ++i) ASSERT_EQ(r.frames[i], 0) << "frame " << i / 2;
  EXPECT_EQ(spu2_effect_current_for_tests(1), ROOM_START + 2 * 32);  // 32 runs of 2 bytes
}

TEST_F(Spu2b, EachTapIsHeardAtItsFrame) {
  // One sample S in an empty room at [x] of run 10 (byte start + 20 + 8x):
  // run 10 is frame 21; frames 22 and 24 are the means with the runs around.
  constexpr s32 S = 20000;
  struct Case {
    const char *name;
    s32 x;
    int right;
    s32 v;  // the run's output
  };
  // Comb taps pass both all-passes as vAPF1 x c, then vAPF2 x that; a tap
  // of an all-pass's delay line gives [d] + vAPF x (-vAPF x [d]).
  const s32 comb1 = times(21248, times(22528, times(21688, S)));
  const s32 comb2 = times(21248, times(22528, times(-16688, S)));
  const s32 apf1 = times(21248, S + times(22528, clamp16(-times(22528, S))));
  const s32 apf2 = S + times(21248, clamp16(-times(21248, S)));
  static const Case cases[] = {
      {"mLCOMB1", 1008, 0, comb1}, {"mRCOMB1", 551, 1, comb1},   {"mLCOMB2", 884, 0, comb2},
      {"mRCOMB2", 495, 1, comb2},  {"mLAPF1 - dAPF1", 436 - 125, 0, apf1}, {"mRAPF2 - dAPF2", 92 - 91, 1, apf2},
      {"mLCOMB3 (vCOMB3 is 0)", 820, 0, 0},
  };
  for (const Case &c : cases) {
    SetUp();
    spu2_set_effect(1, 1, 0x7FFF, 0x7FFF, 0, 0, true);
    spu2_set_core_attr(SD_C_EFFECT_ENABLE | 1, 1);
    const s16 seed = S;
    spu2_write(ROOM_START + 20 + 8 * (u32)c.x, &seed, 2);
    std::vector<s16> frames = render(64);
    for (s32 t = 0; t < 64; ++t) {
      const s32 v = t == 21 ? c.v : (t == 22 || t == 24) ? c.v / 2 : 0;
      ASSERT_EQ(frames[2 * t + c.right], master(times(0x7FFF, v))) << c.name << " frame " << t;
      ASSERT_EQ(frames[2 * t + 1 - c.right], 0) << c.name << " frame " << t << ", the other side";
    }
  }
}

TEST_F(Spu2b, ReverbFollowsTheModelOverTime) {
  const ImpulseRun r = impulse_through(1, 4000, false);
  ASSERT_EQ(r.frames.size(), r.want.size());
  for (size_t i = 0; i < r.frames.size(); ++i) ASSERT_EQ(r.frames[i], r.want[i]) << "frame " << i / 2 << " side " << i % 2;
  EXPECT_EQ(r.area, r.want_area);
  s32 left = 0, right = 0;
  for (size_t i = 0; i < r.frames.size(); i += 2) {
    left += r.frames[i] != 0;
    right += r.frames[i + 1] != 0;
  }
  EXPECT_GT(left, 500);  // the impulse came back on both sides
  EXPECT_GT(right, 500);
}

TEST_F(Spu2b, ReverbOverAFilledAreaMatchesTheModelFromTheFirstFrame) {
  for (s32 mode : {1, 5, 9}) {
    SetUp();
    const ImpulseRun r = impulse_through(mode, 64, true);
    for (size_t i = 0; i < r.frames.size(); ++i)
      ASSERT_EQ(r.frames[i], r.want[i]) << "mode " << mode << " frame " << i / 2 << " side " << i % 2;
    EXPECT_EQ(r.area, r.want_area) << "mode " << mode;
    s32 loud = 0;
    for (s16 x : r.frames) loud += x != 0;
    EXPECT_GT(loud, 100) << "mode " << mode;  // the taps over the filled area sound at once
  }
}

TEST_F(Spu2b, NoReverbWithoutAModeOrAnArea) {
  struct Case {
    const char *name;
    s32 mode;
    u32 start, end;  // written after the mode (0: the mode's area)
  };
  static const Case cases[] = {
      {"mode 0", 0, 0x1F0000, 0x1FFFFF},
      {"start above end", 1, 0x1E0000, 0x1C0000},  // the end is 0x1DFFFF
      {"start just past end", 1, 0x1E0000, 0x1DFFFF},
      {"an area of 2 bytes", 1, 0x1FFFE, 0x1FFFF},
  };
  for (const Case &c : cases) {
    SetUp();
    std::vector<u8> fill(0x20000);
    for (size_t i = 0; i < fill.size(); ++i) fill[i] = (u8)(i * 7 + 3);
    spu2_write(0x1E0000, fill.data(), (u32)fill.size());
    spu2_write(0x000000, fill.data(), (u32)fill.size());
    spu2_set_effect(1, c.mode, 0x7FFF, 0x7FFF, 0, 0, false);
    spu2_set_addr(SD_A_ESA | 1, c.start);
    spu2_set_addr(SD_A_EEA | 1, c.end);
    spu2_set_core_attr(SD_C_EFFECT_ENABLE | 1, 1);
    steady_voice(1, 3);
    wet(1, 1u << 3, 1u << 3);
    const std::vector<u8> before = ram(0, SPU_RAM_BYTES);
    std::vector<s16> frames = render(512);
    EXPECT_EQ(ram(0, SPU_RAM_BYTES), before) << c.name;
    for (size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i], 0) << c.name << " at " << i;
  }
}

TEST_F(Spu2b, EchoAndDelayDeriveTheirRegistersFromDelayAndFeedback) {
  struct Case {
    s32 core, mode;
    u32 delay, feedback;  // as passed
  };
  static const Case cases[] = {{0, 7, 0x45, 0x33}, {1, 8, 0xC5, 0x133}, {1, 7, 0, 0}, {0, 8, 0x7F, 0x7F}};
  for (const Case &c : cases) {
    SetUp();
    spu2_set_effect(c.core, c.mode, 0x1234, -0x1234, c.delay, c.feedback, false);
    const s32 d = (s32)(c.delay & 0x7F) + 1, fb = (s32)(c.feedback & 0xFF);
    const s16 *p = fx_preset[c.mode];
    s16 want[FX_REGS];
    memcpy(want, p, sizeof want);
    want[vWALL] = (s16)(fb * 258);
    want[mLSAME] = (s16)(64 * d - p[dAPF1]);
    want[mRSAME] = (s16)(32 * d - p[dAPF2]);
    want[mLCOMB1] = (s16)(32 * d + p[mRCOMB1]);
    want[dLSAME] = (s16)(32 * d + p[dRSAME]);
    want[mLAPF1] = (s16)(32 * d + p[mLAPF2]);
    want[mRAPF1] = (s16)(32 * d + p[mRAPF2]);
    for (s32 i = 0; i < FX_REGS; ++i)
      EXPECT_EQ(spu2_fx_reg_for_tests(c.core, i), want[i]) << "mode " << c.mode << " register " << i;
    EXPECT_EQ(spu2_get_param(at_core(SD_P_EVOLL, (u32)c.core)), 0x1234);
    EXPECT_EQ(spu2_get_param(at_core(SD_P_EVOLR, (u32)c.core)), (u16)-0x1234);
  }
  // Without a mode the delay and feedback still apply to the mode in force.
  spu2_set_effect(0, 8, 0, 0, 1, 2, false);
  spu2_set_effect(0, -1, 0, 0, 9, 10, false);
  EXPECT_EQ(spu2_fx_mode_for_tests(0), 8);
  EXPECT_EQ(spu2_fx_reg_for_tests(0, mLSAME), 64 * 10 - 3);
  EXPECT_EQ(spu2_fx_reg_for_tests(0, vWALL), 10 * 258);
  // A mode without derivations keeps its preset whatever the delay.
  spu2_set_effect(0, 5, 0, 0, 9, 10, false);
  EXPECT_EQ(spu2_fx_reg_for_tests(0, mLSAME), fx_preset[5][mLSAME]);
}

TEST_F(Spu2b, EffectSettingsAreLoggedWithTheKorgLog) {
  {
    zt::EnvScope log("ZORV_PC_KORG_LOG", "1");
    spu2_init();
    zt::StderrCapture err;
    spu2_set_effect(1, 5, 0x1000, 0x2000, 0x83, 0x104, false);
    spu2_set_effect(1, -1, 0x1000, 0x2000, 3, 4, false);  // no mode: not said
    spu2_set_effect(0, 14, -5, 6, 1, 2, false);
    const std::string text = err.take();
    EXPECT_NE(text.find("spu2: core 1 effect mode 5 depth 4096/8192 delay 3 feedback 4\n"), std::string::npos) << text;
    EXPECT_NE(text.find("spu2: core 0 effect mode 0 depth -5/6 delay 1 feedback 2\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("spu2: core 1", text.find("feedback 4") + 1), std::string::npos) << text;
  }
  spu2_init();
  zt::StderrCapture quiet;
  spu2_set_effect(1, 5, 0x1000, 0x2000, 3, 4, false);
  EXPECT_EQ(quiet.take(), "");
}

// --- blocks -------------------------------------------------------------------------

// The busy voices of both chips' tests, mixed wet as well, with the reverb
// of both cores and its output on.
void busy_scene() {
  second.reset();
  zt::spu2_busy_voices(second);
  for (u32 core = 0; core < 2; ++core) {
    spu2_set_switch(at_core(SD_S_VMIXEL, core), 0x0F0FFF);
    spu2_set_switch(at_core(SD_S_VMIXER, core), 0xFFF0F0);
    spu2_set_core_attr(at_core(SD_C_EFFECT_ENABLE, core), 1);
  }
  spu2_set_effect(0, 2, 0x3000, 0x2800, 0, 0, true);
  spu2_set_effect(1, 7, 0x2000, 0x3000, 20, 90, true);
}

TEST_F(Spu2b, RenderingIsTheSameInAnyPieceSize) {
  // Key-offs and a register write at frame 1,801, whatever the pieces.
  zt::expect_same_in_any_piece_size({256, 1, 7, 64, 300, 1000}, 1801, 6000, busy_scene, render,
                                    [] { zt::spu2_busy_change(second); }, 6000);
}

TEST_F(Spu2b, TheMonoFlagIsKeptForTheOutput) {
  EXPECT_FALSE(spu2_output_mono());
  spu2_set_output_mono(true);
  EXPECT_TRUE(spu2_output_mono());
  spu2_set_output_mono(false);
  EXPECT_FALSE(spu2_output_mono());
}

}  // namespace
