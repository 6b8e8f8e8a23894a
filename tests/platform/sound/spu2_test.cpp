// The SPU2 chip driven through libsd and pc_spu2_run on the test thread.
#include "platform/sound/spu2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/kernel/iop.h"
#include "platform/kernel/iop_internal.h"
#include "platform/sound/adpcm.h"
#include "platform/sound/libsd.h"
#include "platform/sound/spu2_internal.h"
#include "support/adpcm_encoder.h"
#include "support/voice_model.h"

namespace {

constexpr s32 FIXED_ADSR1 = 0x7C00;  // linear attack at the slowest rate: +7 once, then 2^20 samples
constexpr s32 FIXED_ADSR2 = 0x1FC0;  // sustain as slow
constexpr s32 UNITY = 0x7FFE;        // gain of a register value 0x3FFF

u16 vp(u32 reg, u32 voice, u32 core) { return (u16)(reg | (voice << 1) | core); }

std::vector<s16> captured;
void tap(const s16 *frames, s32 n) { captured.insert(captured.end(), frames, frames + 2 * n); }

s32 clamp16(s32 x) { return x > 32767 ? 32767 : x < -32768 ? -32768 : x; }
// A voice output through a gain and a master volume, as one side of a frame.
s32 through(s32 out, s32 gain = UNITY, s32 master = UNITY) {
  s32 x = (clamp16((out * gain) >> 15) * master) >> 15;
  return x > 32767 ? 32767 : x;
}

using zt::model_voice;
using zt::sine;

class Spu2Chip : public ::testing::Test {
 protected:
  void SetUp() override {
    if (pc_iop_booted()) GTEST_SKIP() << "the IOP thread drives the chip in this process";
    iop_sceSdInit(0);
    memset(spu2_ram_for_tests(), 0, SPU2_RAM_BYTES);
    iop_sceSdSetSpu2IntrHandler(nullptr, nullptr);
    iop_sceSdSetTransIntrHandler(0, nullptr, nullptr);
    iop_sceSdSetTransIntrHandler(1, nullptr, nullptr);
    iop_pc_spu2_mute(0, 0);
    for (u16 core = 0; core < 2; ++core) {
      iop_sceSdSetParam(SD_P_MVOLL | core, 0x3FFF);
      iop_sceSdSetParam(SD_P_MVOLR | core, 0x3FFF);
    }
    spu2_set_output_tap_for_tests(tap);
  }
  void TearDown() override { spu2_set_output_tap_for_tests(nullptr); }

  // Into sound memory through a voice transfer (its interrupt is dropped).
  static void load(u32 addr, const std::vector<u8> &bytes) {
    ASSERT_EQ(iop_sceSdVoiceTrans(0, SD_TRANS_WRITE, (u8 *)bytes.data(), addr, (u32)bytes.size()), (s32)bytes.size());
    pc_spu2_interrupts();
  }
  // A voice at full volume on both sides, mixed dry.
  static void voice(u32 core, u32 v, u32 ssa, u16 pitch, u16 adsr1 = FIXED_ADSR1, u16 adsr2 = FIXED_ADSR2) {
    iop_sceSdSetAddr(vp(SD_VA_SSA, v, core), ssa);
    iop_sceSdSetParam(vp(SD_VP_PITCH, v, core), pitch);
    iop_sceSdSetParam(vp(SD_VP_ADSR1, v, core), adsr1);
    iop_sceSdSetParam(vp(SD_VP_ADSR2, v, core), adsr2);
    iop_sceSdSetParam(vp(SD_VP_VOLL, v, core), 0x3FFF);
    iop_sceSdSetParam(vp(SD_VP_VOLR, v, core), 0x3FFF);
  }
  static void dry(u32 core, u32 mask) {
    iop_sceSdSetSwitch((u16)(SD_S_VMIXL | core), mask);
    iop_sceSdSetSwitch((u16)(SD_S_VMIXR | core), mask);
  }
  static void key_on(u32 core, u32 mask) { iop_sceSdSetSwitch((u16)(SD_S_KON | core), mask); }
  // Key on at a fixed envelope level: `level` for the first sample, level + 7
  // from then on (the slow attack's one step).
  static void key_on_fixed(u32 core, u32 v, u16 level) {
    key_on(core, 1u << v);
    iop_sceSdSetParam(vp(SD_VP_ENVX, v, core), level);
  }
  static std::function<s32(s32)> fixed(s32 level) {
    return [level](s32 t) { return t == 0 ? level : level + 7; };
  }
  static std::vector<s16> render(s32 n) {
    captured.clear();
    pc_spu2_run(n);
    pc_iop_samples += (u64)n;
    return captured;
  }
  static std::vector<s32> left(const std::vector<s16> &frames) {
    std::vector<s32> l;
    for (size_t i = 0; i < frames.size(); i += 2) l.push_back(frames[i]);
    return l;
  }
};

// --- decoding, pitch and mixing ---------------------------------------------

TEST_F(Spu2Chip, VoiceFollowsTheDecodeAndTheInterpolationAtEachPitch) {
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
    SetUp();
    load(0x10000, clip.bytes);
    voice(c.core, 5, 0x10000, c.pitch);
    dry(c.core, 1u << 5);
    iop_sceSdSetParam(vp(SD_VP_VOLR, 5, c.core), 0x1000);  // right at a quarter
    if (c.core == 0) {
      iop_sceSdSetParam(SD_P_AVOLL | 1, 0x7FFF);
      iop_sceSdSetParam(SD_P_AVOLR | 1, 0x7FFF);
    }
    key_on_fixed(c.core, 5, 0x5000);
    const s32 n = 240;
    std::vector<s16> frames = render(n);
    ASSERT_EQ(frames.size(), (size_t)(2 * n));
    std::vector<s32> want = model_voice(clip.decoded, n, [&](s32) { return c.step; }, fixed(0x5000));
    for (s32 t = 0; t < n; ++t) {
      s32 wl = through(want[t]), wr = through(want[t], 0x2000);
      if (c.core == 0) {
        wl = through((wl * 0x7FFF) >> 15, 1 << 15);
        wr = through((wr * 0x7FFF) >> 15, 1 << 15);
      }
      ASSERT_EQ(frames[2 * t], wl) << "pitch " << c.pitch << " core " << c.core << " sample " << t;
      ASSERT_EQ(frames[2 * t + 1], wr) << "pitch " << c.pitch << " core " << c.core << " sample " << t;
    }
  }
}

TEST_F(Spu2Chip, ReferenceEncoderRoundTrips) {
  // The fixture's own decode agrees with its encoder, and the encoder follows
  // its input closely: the chip tests stand on it.
  std::vector<s16> pcm = sine(10 * 28, 25000, 19.0);
  zt::AdpcmClip clip = zt::adpcm_encode(pcm);
  EXPECT_EQ(zt::adpcm_decode_reference(clip.bytes.data(), clip.bytes.size() / 16), clip.decoded);
  double err = 0;
  for (size_t i = 0; i < pcm.size(); ++i) err += std::abs(pcm[i] - clip.decoded[i]);
  EXPECT_LT(err / (double)pcm.size(), 200.0);
}

TEST_F(Spu2Chip, LoopEndWithRepeatJumpsToTheLoopStart) {
  struct Case {
    const char *name;
    bool software_lsa;  // LSA written after the key-on: the data's loop-start flag no longer moves it
    size_t target_line;
  };
  static const Case cases[] = {{"loop start from the data", false, 1}, {"loop start written", true, 0}};
  // Three lines of filter 0 (a line decodes alike after any other): the
  // middle one starts the loop, the last ends it with repeat.
  const zt::AdpcmClip clip =
      zt::adpcm_encode(sine(3 * 28, 15000, 23.0), {0, ADPCM_LOOP_START, ADPCM_LOOP_END | ADPCM_REPEAT}, true);
  for (const Case &c : cases) {
    SetUp();
    load(0x2000, clip.bytes);
    voice(1, 0, 0x2000, 0x1000);
    dry(1, 1);
    key_on_fixed(1, 0, 0x6000);
    if (c.software_lsa) iop_sceSdSetAddr(vp(SD_VA_LSA, 0, 1), 0x2000 + 5);  // aligned down to 16
    std::vector<s16> ref(clip.decoded);
    for (int pass = 0; pass < 8; ++pass)
      ref.insert(ref.end(), clip.decoded.begin() + (long)(28 * c.target_line), clip.decoded.end());
    const s32 n = 400;
    std::vector<s32> got = left(render(n));
    std::vector<s32> want = model_voice(ref, n, [](s32) { return 0x1000u; }, fixed(0x6000));
    for (s32 t = 0; t < n; ++t) ASSERT_EQ(got[t], through(want[t])) << c.name << " sample " << t;
    EXPECT_EQ(spu2_endx_for_tests(1), 1u) << c.name;
    EXPECT_NE(spu2_phase_for_tests(24), 0) << c.name;
    EXPECT_EQ(spu2_lsa_for_tests(24), 0x2000 + 16 * c.target_line) << c.name;
  }
}

TEST_F(Spu2Chip, LoopEndWithoutRepeatStopsTheVoiceAndSetsEndx) {
  const zt::AdpcmClip clip = zt::adpcm_encode(sine(2 * 28, 15000, 11.0), {0, ADPCM_LOOP_END});
  load(0x3000, clip.bytes);
  voice(1, 7, 0x3000, 0x1000);
  dry(1, 1u << 7);
  key_on_fixed(1, 7, 0x6000);
  const s32 n = 100;
  std::vector<s32> got = left(render(n));
  // The voice ends as it takes the line's 28th sample.
  std::vector<s32> want = model_voice(clip.decoded, n, [](s32) { return 0x1000u; }, fixed(0x6000), 55);
  for (s32 t = 0; t < n; ++t) ASSERT_EQ(got[t], through(want[t])) << "sample " << t;
  EXPECT_EQ(got[55], 0);
  EXPECT_NE(got[54], 0);
  EXPECT_EQ(spu2_phase_for_tests(24 + 7), 0);
  EXPECT_EQ(iop_sceSdGetParam(vp(SD_VP_ENVX, 7, 1)), 0);
  EXPECT_EQ(spu2_endx_for_tests(1), 1u << 7);
  EXPECT_EQ(spu2_endx_for_tests(0), 0u);
  key_on(1, 1u << 7);  // a key-on clears its ENDX bit
  EXPECT_EQ(spu2_endx_for_tests(1), 0u);
}

// A busy scene: voices in every envelope phase, pitch modulation, noise,
// loops, a voice stopping at its loop end, key-offs between blocks.
void busy_scene(const zt::AdpcmClip &clip, const zt::AdpcmClip &once) {
  iop_sceSdInit(0);
  iop_sceSdVoiceTrans(0, SD_TRANS_WRITE, (u8 *)clip.bytes.data(), 0x10000, (u32)clip.bytes.size());
  iop_sceSdVoiceTrans(0, SD_TRANS_WRITE, (u8 *)once.bytes.data(), 0x30000, (u32)once.bytes.size());
  pc_spu2_interrupts();
  static const u16 adsr1s[] = {0x00FF, 0x30FF, 0x80FF, 0x0000, 0x7C00, 0x1A4F};
  static const u16 adsr2s[] = {0x1FC0, 0x4BC0, 0xC000, 0x1FE3, 0x8A45, 0x5F1F};
  for (u32 core = 0; core < 2; ++core) {
    iop_sceSdSetParam((u16)(SD_P_MVOLL | core), 0x3FFF);
    iop_sceSdSetParam((u16)(SD_P_MVOLR | core), 0x3A00);
    for (u32 v = 0; v < 24; ++v) {
      iop_sceSdSetAddr(vp(SD_VA_SSA, v, core), v % 5 == 4 ? 0x30000 : 0x10000);
      iop_sceSdSetParam(vp(SD_VP_PITCH, v, core), (u16)(0x0300 + v * 0x0290 + core * 0x55));
      iop_sceSdSetParam(vp(SD_VP_ADSR1, v, core), adsr1s[v % 6]);
      iop_sceSdSetParam(vp(SD_VP_ADSR2, v, core), adsr2s[(v + core) % 6]);
      iop_sceSdSetParam(vp(SD_VP_VOLL, v, core), (u16)(0x0400 + v * 0x40));
      iop_sceSdSetParam(vp(SD_VP_VOLR, v, core), (u16)(0x0800 - v * 0x30));
    }
    iop_sceSdSetSwitch((u16)(SD_S_VMIXL | core), 0xFFFFFF);
    iop_sceSdSetSwitch((u16)(SD_S_VMIXR | core), 0xF0F0F0);
    iop_sceSdSetSwitch((u16)(SD_S_PMON | core), 0x224488);
    iop_sceSdSetSwitch((u16)(SD_S_NON | core), 0x010101);
    iop_sceSdSetCoreAttr((u16)(SD_C_NOISE_CLK | core), (u16)(0x2A + core));
    iop_sceSdSetSwitch((u16)(SD_S_KON | core), 0xFFFFFF);
  }
  iop_sceSdSetParam(SD_P_AVOLL | 1, 0x7FFF);
  iop_sceSdSetParam(SD_P_AVOLR | 1, 0x6000);
}

TEST_F(Spu2Chip, RenderingIsTheSameInAnyBlockSize) {
  std::vector<u8> flags(20, 0);
  flags[3] = ADPCM_LOOP_START;
  flags[19] = ADPCM_LOOP_END | ADPCM_REPEAT;
  const zt::AdpcmClip clip = zt::adpcm_encode(sine(20 * 28, 21000, 61.7), flags);
  const zt::AdpcmClip once = zt::adpcm_encode(sine(3 * 28, 18000, 13.1), {0, 0, ADPCM_LOOP_END});
  static const s32 sizes[] = {256, 1, 7, 64, 300};
  std::vector<s16> first;
  for (s32 size : sizes) {
    busy_scene(clip, once);
    std::vector<s16> all;
    // Key-offs and a register write at sample 1,800, whatever the blocks.
    for (s32 upto : {1800, 6000}) {
      for (s32 done = (s32)all.size() / 2; done < upto;) {
        s32 n = size < upto - done ? size : upto - done;
        std::vector<s16> part = render(n);
        all.insert(all.end(), part.begin(), part.end());
        done += n;
      }
      if (upto == 1800) {
        iop_sceSdSetSwitch(SD_S_KOFF, 0x0F0F0F);
        iop_sceSdSetSwitch(SD_S_KOFF | 1, 0x00FFFF);
        iop_sceSdSetParam(vp(SD_VP_PITCH, 3, 1), 0x2345);
      }
    }
    if (first.empty()) {
      first = all;
      s32 loud = 0;
      for (s16 x : all) loud += x != 0;
      EXPECT_GT(loud, 6000);  // the scene is not silent
    } else {
      ASSERT_EQ(all.size(), first.size());
      for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], first[i]) << "block size " << size << " at " << i;
    }
  }
}

// --- interrupts ---------------------------------------------------------------

std::vector<std::pair<s32, void *>> irqs;
s32 on_irq(s32 core_bit, void *arg) {
  irqs.push_back({core_bit, arg});
  return 0;
}
std::vector<std::pair<s32, void *>> transfers;
s32 on_transfer(s32 channel, void *arg) {
  transfers.push_back({channel, arg});
  return 0;
}

TEST_F(Spu2Chip, InterruptAddressFiresOnceUntilReArmed) {
  // A looping clip of two lines; IRQA inside the second.
  std::vector<u8> bytes = zt::adpcm_flat_line(12, 1, ADPCM_LOOP_START);
  std::vector<u8> second = zt::adpcm_flat_line(12, 2, ADPCM_LOOP_END | ADPCM_REPEAT);
  bytes.insert(bytes.end(), second.begin(), second.end());
  load(0x8000, bytes);
  irqs.clear();
  int tag;
  iop_sceSdSetSpu2IntrHandler(on_irq, &tag);
  voice(0, 3, 0x8000, 0x1000);
  struct Case {
    u32 irq_core;
    u32 irqa;
  };
  // A voice of core 0 fetching the line raises the interrupt of the core
  // whose address it is, whichever that is.
  static const Case cases[] = {{0, 0x8010}, {0, 0x801F}, {1, 0x8018}};
  for (const Case &c : cases) {
    irqs.clear();
    iop_sceSdSetAddr((u16)(SD_A_IRQA | c.irq_core), c.irqa);
    iop_sceSdSetCoreAttr((u16)(SD_C_IRQ_ENABLE | c.irq_core), 0);
    iop_sceSdSetCoreAttr((u16)(SD_C_IRQ_ENABLE | c.irq_core), 1);
    key_on(0, 1u << 3);
    render(20);  // still in the first line
    EXPECT_EQ(pc_spu2_interrupt_pending(), 0) << c.irqa;
    render(20);  // the second line fetched
    EXPECT_EQ(pc_spu2_interrupt_pending(), 1) << c.irqa;
    pc_spu2_interrupts();
    ASSERT_EQ(irqs.size(), 1u) << c.irqa;
    EXPECT_EQ(irqs[0].first, (s32)(1u << c.irq_core));
    EXPECT_EQ(irqs[0].second, &tag);
    EXPECT_EQ(pc_spu2_interrupt_pending(), 0);
    render(56 * 3);  // three more passes: latched, none
    pc_spu2_interrupts();
    EXPECT_EQ(irqs.size(), 1u) << c.irqa;
    iop_sceSdSetCoreAttr((u16)(SD_C_IRQ_ENABLE | c.irq_core), 1);  // enabling again is not re-arming
    render(56);
    pc_spu2_interrupts();
    EXPECT_EQ(irqs.size(), 1u) << c.irqa;
    iop_sceSdSetCoreAttr((u16)(SD_C_IRQ_ENABLE | c.irq_core), 0);
    iop_sceSdSetCoreAttr((u16)(SD_C_IRQ_ENABLE | c.irq_core), 1);
    render(56);
    pc_spu2_interrupts();
    EXPECT_EQ(irqs.size(), 2u) << c.irqa;
    iop_sceSdSetCoreAttr((u16)(SD_C_IRQ_ENABLE | c.irq_core), 0);
  }
  // An address outside the clip never fires; without a handler an interrupt
  // is not counted as waiting.
  irqs.clear();
  iop_sceSdSetAddr(SD_A_IRQA, 0x8020);
  iop_sceSdSetCoreAttr(SD_C_IRQ_ENABLE, 1);
  render(200);
  pc_spu2_interrupts();
  EXPECT_TRUE(irqs.empty());
  iop_sceSdSetAddr(SD_A_IRQA, 0x8000);
  iop_sceSdSetSpu2IntrHandler(nullptr, nullptr);
  key_on(0, 1u << 3);
  EXPECT_EQ(pc_spu2_interrupt_pending(), 0);
  EXPECT_EQ(iop_sceSdSetSpu2IntrHandler(on_irq, nullptr), nullptr);
  EXPECT_EQ(pc_spu2_interrupt_pending(), 1);  // it waited for a handler
  pc_spu2_interrupts();
  EXPECT_EQ(irqs.size(), 1u);
}

TEST_F(Spu2Chip, SoundDataInputInterruptsAtHalfAndEndAndReadsLeftThenRight) {
  // Two 1,024-byte blocks: in each, 512 bytes of left samples, then 512 of
  // right samples.
  std::vector<s16> buf(0x800 / 2);
  for (size_t blk = 0; blk < 2; ++blk)
    for (size_t i = 0; i < 256; ++i) {
      buf[blk * 512 + i] = (s16)(1000 + blk * 256 + i);       // left
      buf[blk * 512 + 256 + i] = (s16)(-(s16)(blk * 256 + i) - 5);  // right
    }
  iop_sceSdSetParam(SD_P_BVOLL | 1, 0x7FFF);
  iop_sceSdSetParam(SD_P_BVOLR | 1, 0x4000);
  int tag;
  iop_sceSdSetTransIntrHandler(1, on_transfer, &tag);
  for (bool loop : {false, true}) {
    transfers.clear();
    ASSERT_EQ(iop_sceSdBlockTrans(1, (u16)(SD_TRANS_WRITE | (loop ? SD_TRANS_LOOP : 0)), (u8 *)buf.data(), 0x800), 0);
    EXPECT_EQ(iop_sceSdBlockTransStatus(1, 0), (u32)(uintptr_t)buf.data() & 0xFFFFFF);
    std::vector<s16> frames = render(255);
    EXPECT_EQ(pc_spu2_interrupt_pending(), 0);
    for (s32 t = 0; t < 255; t += 17) {
      EXPECT_EQ(frames[2 * t], through((buf[t] * 0x7FFF) >> 15, 1 << 15)) << t;
      EXPECT_EQ(frames[2 * t + 1], through((buf[256 + t] * 0x4000) >> 15, 1 << 15)) << t;
    }
    frames = render(1);  // the 256th frame: the first half is done
    EXPECT_EQ(pc_spu2_interrupt_pending(), 1);
    pc_spu2_interrupts();
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].first, 1);
    EXPECT_EQ(transfers[0].second, &tag);
    EXPECT_EQ(iop_sceSdBlockTransStatus(1, 0), (1u << 24) | (((u32)(uintptr_t)buf.data() + 0x400) & 0xFFFFFF));
    frames = render(255);
    EXPECT_EQ(frames[0], through((buf[512] * 0x7FFF) >> 15, 1 << 15));
    EXPECT_EQ(frames[1], through((buf[768] * 0x4000) >> 15, 1 << 15));
    EXPECT_EQ(pc_spu2_interrupt_pending(), 0);
    render(1);  // the 512th: the end
    pc_spu2_interrupts();
    EXPECT_EQ(transfers.size(), 2u);
    if (loop) {
      EXPECT_EQ(iop_sceSdBlockTransStatus(1, 0), (u32)(uintptr_t)buf.data() & 0xFFFFFF);
      frames = render(2);
      EXPECT_EQ(frames[0], through((buf[0] * 0x7FFF) >> 15, 1 << 15));
      EXPECT_EQ(iop_sceSdBlockTrans(1, SD_TRANS_STOP, nullptr, 0), 0);
    } else {
      EXPECT_EQ(iop_sceSdBlockTransStatus(1, 0), 0u);
      frames = render(2);
      EXPECT_EQ(frames[0], 0);
    }
    render(600);
    pc_spu2_interrupts();
    EXPECT_EQ(transfers.size(), 2u) << loop;
  }
  // Sizes are whole 1,024-byte blocks; less than one plays nothing; other
  // modes are refused.
  EXPECT_EQ(iop_sceSdBlockTrans(1, SD_TRANS_WRITE, (u8 *)buf.data(), 0x3FF), 0);
  EXPECT_EQ(iop_sceSdBlockTransStatus(1, 0), 0u);
  EXPECT_EQ(iop_sceSdBlockTrans(1, SD_TRANS_READ, (u8 *)buf.data(), 0x800), -1);
  EXPECT_EQ(iop_sceSdBlockTrans(1, 3, (u8 *)buf.data(), 0x800), -1);
}

TEST_F(Spu2Chip, VoiceTransfersAreDoneAtOnceAndCutAtTheEnd) {
  struct Case {
    s32 channel;
    u16 mode;
    u32 spu;
    u32 size;
    s32 copied;
    u32 pending_channel;  // 2: none
  };
  static const Case cases[] = {
      {0, SD_TRANS_WRITE, 0x1000, 64, 64, 0},       {1, SD_TRANS_READ, 0x1000, 64, 64, 1},
      {0, SD_TRANS_WRITE, 0x1FFFF0, 64, 16, 0},     {3, SD_TRANS_READ, 0x3FFFF8, 64, 8, 1},  // address wraps at 2 MiB
      {0, SD_TRANS_STOP, 0x1000, 64, 0, 2},         {0, 3, 0x1000, 64, 0, 2},
  };
  int tag;
  iop_sceSdSetTransIntrHandler(0, on_transfer, &tag);
  iop_sceSdSetTransIntrHandler(1, on_transfer, &tag);
  u8 data[64], back[64];
  for (int i = 0; i < 64; ++i) data[i] = (u8)(i * 7 + 1);
  for (const Case &c : cases) {
    transfers.clear();
    memset(back, 0, sizeof back);
    u8 *host = (c.mode & 3) == SD_TRANS_READ ? back : data;
    if ((c.mode & 3) == SD_TRANS_READ) memcpy(spu2_ram_for_tests() + (c.spu & 0x1FFFFF), data, (size_t)c.copied);
    EXPECT_EQ(iop_sceSdVoiceTrans(c.channel, c.mode, host, c.spu, c.size), c.copied) << c.spu;
    if ((c.mode & 3) == SD_TRANS_WRITE) {
      EXPECT_EQ(memcmp(spu2_ram_for_tests() + c.spu, data, (size_t)c.copied), 0) << c.spu;
    }
    if ((c.mode & 3) == SD_TRANS_READ) {
      EXPECT_EQ(memcmp(back, data, (size_t)c.copied), 0) << c.spu;
      EXPECT_EQ(back[c.copied < 64 ? c.copied : 63], c.copied < 64 ? 0 : data[63]) << c.spu;
    }
    EXPECT_EQ(iop_sceSdVoiceTransStatus(c.channel, 1), 1);
    EXPECT_EQ(pc_spu2_interrupt_pending(), c.pending_channel < 2 ? 1 : 0) << c.spu;
    pc_spu2_interrupts();
    if (c.pending_channel < 2) {
      ASSERT_EQ(transfers.size(), 1u) << c.spu;
      EXPECT_EQ(transfers[0].first, (s32)c.pending_channel);
    } else {
      EXPECT_TRUE(transfers.empty());
    }
  }
}

// --- envelopes, noise, pitch modulation ----------------------------------------

TEST_F(Spu2Chip, EnvelopePhasesStepAsTheirRegistersSay) {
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
        if (at == c.key_off_at) iop_sceSdSetSwitch(SD_S_KOFF, 1u << 9);
        render(1);
        ++at;
      }
      EXPECT_EQ(iop_sceSdGetParam(vp(SD_VP_ENVX, 9, 0)), p.level) << c.name << " after " << p.frames;
      EXPECT_EQ(spu2_phase_for_tests(9), p.phase) << c.name << " after " << p.frames;
    }
  }
  // A key-off of a silent voice leaves it silent.
  iop_sceSdSetSwitch(SD_S_KOFF, 1u << 10);
  EXPECT_EQ(spu2_phase_for_tests(10), 0);
}

TEST_F(Spu2Chip, NoiseFollowsItsClock) {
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
  load(0x4000, zt::adpcm_flat_line(0, 0, ADPCM_LOOP_START | ADPCM_LOOP_END | ADPCM_REPEAT));
  for (const Case &c : cases) {
    iop_sceSdInit(0);
    iop_sceSdSetParam(SD_P_MVOLL | 1, 0x3FFF);
    iop_sceSdSetCoreAttr(SD_C_NOISE_CLK | 1, c.clock);
    voice(1, 2, 0x4000, 0x1000);
    iop_sceSdSetSwitch(SD_S_NON | 1, 1u << 2);
    dry(1, 1u << 2);
    key_on_fixed(1, 2, 0x7000);
    std::vector<s16> frames = render(c.samples);
    s32 level = c.samples == 1 ? 0x7000 : 0x7007;
    EXPECT_EQ(frames[2 * (c.samples - 1)], through((level * (s16)c.value) >> 15))
        << "clock " << c.clock << " after " << c.samples;
  }
}

TEST_F(Spu2Chip, PitchModulationScalesByThePreviousVoice) {
  struct Case {
    const char *name;
    u32 target;      // the modulated voice; its modulator is the voice before (voice 23 for voice 0)
    u32 pmon;        // on core 1
    u32 nibble;      // the modulator plays this value at shift 0, filter 0
    u16 mod_level;   // its fixed level (0: not keyed)
    u16 pitch;       // of the target
    u32 step;        // then the target steps by this
  };
  // Modulator output m = (level + 7) x value >> 15 from its second sample on
  // (its first is 0); step = pitch x (m + 0x8000) >> 15, capped at 0x3FFF.
  static const Case cases[] = {
      {"silent modulator", 4, 1u << 4, 4, 0, 0x1000, 0x1000},
      {"positive", 4, 1u << 4, 4, 0x7FF0, 0x1000, 0x17FF},    // m = 16379
      {"negative", 4, 1u << 4, 0xC, 0x7FF0, 0x1000, 0x0800},  // m = -16380
      {"capped", 4, 1u << 4, 4, 0x7FF0, 0x3000, 0x3FFF},
      {"not modulated", 4, 0, 4, 0x7FF0, 0x1000, 0x1000},
      {"voice 0 has no modulator", 0, 1u << 0, 4, 0x7FF0, 0x1000, 0x1000},
  };
  const zt::AdpcmClip ramp = zt::adpcm_encode(sine(30 * 28, 30000, 2000.0));
  for (const Case &c : cases) {
    SetUp();
    const u32 mod = c.target ? c.target - 1 : 23;
    load(0x20000, ramp.bytes);
    load(0x4000, zt::adpcm_flat_line(0, c.nibble, ADPCM_LOOP_START | ADPCM_LOOP_END | ADPCM_REPEAT));
    voice(1, mod, 0x4000, 0x1000);  // not mixed
    voice(1, c.target, 0x20000, c.pitch);
    dry(1, 1u << c.target);
    iop_sceSdSetSwitch(SD_S_PMON | 1, c.pmon);
    if (c.mod_level) key_on_fixed(1, mod, c.mod_level);
    key_on_fixed(1, c.target, 0x6000);
    const s32 n = 300;
    std::vector<s32> got = left(render(n));
    std::vector<s32> want =
        model_voice(ramp.decoded, n, [&](s32 t) { return t < 1 ? (u32)c.pitch : c.step; }, fixed(0x6000));
    for (s32 t = 0; t < n; ++t) ASSERT_EQ(got[t], through(want[t])) << c.name << " sample " << t;
  }
}

// --- registers -------------------------------------------------------------------

TEST_F(Spu2Chip, ParametersReadBackAndAlias) {
  struct Case {
    u16 write;
    u16 value;
    u16 read;
    u16 expect;
  };
  static const Case cases[] = {
      {vp(SD_VP_PITCH, 24, 0), 0x1234, vp(SD_VP_PITCH, 0, 0), 0x1234},  // voice 24 is voice 0
      {vp(SD_VP_VOLL, 31, 1), 0x0111, vp(SD_VP_VOLL, 7, 1), 0x0111},
      {vp(SD_VP_VOLR, 23, 1), 0x0222, vp(SD_VP_VOLR, 23, 0), 0},         // the other core
      {vp(SD_VP_ADSR1, 2, 0), 0xBEEF, vp(SD_VP_ADSR1, 2, 0), 0xBEEF},
      {vp(SD_VP_ADSR2, 2, 0), 0xCAFE, vp(SD_VP_ADSR2, 2, 0), 0xCAFE},
      {vp(SD_VP_ENVX, 2, 0), 0xFFFF, vp(SD_VP_ENVX, 2, 0), 0x7FFF},
      {vp(0x0600, 2, 0), 0x5555, vp(0x0600, 2, 0), 0},                    // higher voice registers: none
      {SD_P_MMIX | 1, 0x00C0, SD_P_MMIX | 1, 0x00C0},
      {SD_P_MVOLL, 0x1111, SD_P_MVOLL, 0x1111},
      {SD_P_MVOLR | 1, 0x2222, SD_P_MVOLR | 1, 0x2222},
      {SD_P_AVOLL | 1, 0x3333, SD_P_AVOLL | 1, 0x3333},
      {SD_P_AVOLR, 0x4444, SD_P_AVOLR, 0x4444},
      {SD_P_BVOLL, 0x5555, SD_P_BVOLL, 0x5555},
      {SD_P_BVOLR | 1, 0x6666, SD_P_BVOLR | 1, 0x6666},
      {0x0B80, 0x7777, 0x0B80, 0},  // an effect volume: not kept
  };
  for (const Case &c : cases) {
    iop_sceSdSetParam(c.write, c.value);
    EXPECT_EQ(iop_sceSdGetParam(c.read), c.expect) << std::hex << c.write;
  }
  iop_sceSdInit(0);
  EXPECT_EQ(iop_sceSdGetParam(SD_P_MMIX), 0x0FFC);
  EXPECT_EQ(iop_sceSdGetParam(SD_P_MMIX | 1), 0x0FFC);
  EXPECT_EQ(iop_sceSdGetParam(vp(SD_VP_PITCH, 0, 0)), 0);

  IopSdEffectAttr in{1, 4, 0x2800, -0x2800, 7, 9}, out{};
  EXPECT_EQ(iop_sceSdSetEffectAttr(1, &in), 0);
  iop_sceSdGetEffectAttr(1, &out);
  EXPECT_EQ(out.mode, 4);
  EXPECT_EQ(out.depth_l, 0x2800);
  EXPECT_EQ(out.depth_r, -0x2800);
  EXPECT_EQ(out.delay, 7);
  EXPECT_EQ(out.feedback, 9);
  iop_sceSdGetEffectAttr(0, &out);
  EXPECT_EQ(out.mode, 0);
  EXPECT_EQ(iop_SpuReverbWorkSize[4], 0x6FE0u);
}

TEST_F(Spu2Chip, MutedVoicesLeaveTheMix) {
  load(0x4000, zt::adpcm_flat_line(0, 2, ADPCM_LOOP_START | ADPCM_LOOP_END | ADPCM_REPEAT));  // 8192
  for (u32 v : {0u, 23u}) voice(1, v, 0x4000, 0x1000);
  dry(1, 1u | 1u << 23);
  key_on_fixed(1, 0, 0x4000);
  key_on_fixed(1, 23, 0x4000);
  render(4);
  const s32 each = (((0x4007 * 8192) >> 15) * UNITY) >> 15;  // one voice's share of the sum
  struct Case {
    s32 first, count;
    u32 muted0, muted1;
    s32 voices_heard;
  };
  static const Case cases[] = {
      {0, 0, 0, 0, 2},
      {24, 1, 0, 1, 1},                     // driver voice 24 is core 1 voice 0
      {47, 5, 0, 1u << 23, 1},              // stops at voice 47
      {20, 28, 0xF00000, 0xFFFFFF, 0},
      {-3, 4, 1, 0, 2},
      {0x7FFFFFF0, 0x7FFFFFF0, 0, 0, 2},    // far beyond: nothing
  };
  for (const Case &c : cases) {
    iop_pc_spu2_mute(c.first, c.count);
    EXPECT_EQ(spu2_muted_for_tests(0), c.muted0) << c.first;
    EXPECT_EQ(spu2_muted_for_tests(1), c.muted1) << c.first;
    std::vector<s16> frames = render(2);
    EXPECT_EQ(frames[2], through(each * c.voices_heard, 1 << 15)) << c.first;
  }
}

}  // namespace
