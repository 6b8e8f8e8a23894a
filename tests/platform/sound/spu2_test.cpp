// The SPU2 chip driven through libsd and pc_spu2_run on the test thread.
#include "platform/sound/spu2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/kernel/iop.h"
#include "platform/kernel/iop_internal.h"
#include "platform/core/adpcm.h"
#include "platform/sound/libsd.h"
#include "platform/sound/spu2_internal.h"
#include "support/adpcm_encoder.h"
#include "support/spu2_rig.h"
#include "support/voice_model.h"

namespace {

using zt::sine;
using zt::through;
using zt::UNITY;
u16 vp(u32 reg, u32 voice, u32 core) { return zt::spu2_voice_entry(reg, voice, core); }
// At namespace scope so that the static helpers and the lambdas without captures below can use the
// rig.
const zt::Spu2Rig &first = zt::spu2_first_rig();

// Helpers are static because they touch no fixture state, only the one rig; that also lets render
// be handed over as a plain function in the block-size test.
class Spu2Chip : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here keeps the test body from running, but TearDown still runs, so done is called
    // even after a reset that returned false.
    if (!first.reset()) GTEST_SKIP() << "the IOP thread drives the chip in this process";
  }
  void TearDown() override { first.done(); }

  // Into sound memory through a voice transfer (its interrupt is dropped).
  static void load(u32 addr, const std::vector<u8> &bytes) {
    // The call returns the bytes copied, so this also catches a clip cut at the end of sound
    // memory. A failure leaves this helper only; the calling test goes on.
    ASSERT_EQ(iop_sceSdVoiceTrans(0, SD_TRANS_WRITE, (u8 *)bytes.data(), addr, (u32)bytes.size()), (s32)bytes.size());
    // Left waiting, the transfer's interrupt could reach a handler that a test installs later, or
    // upset its pending checks.
    pc_spu2_interrupts();
  }
  static void voice(u32 core, u32 v, u32 ssa, u16 pitch) {
    zt::spu2_voice(first, core, v, ssa, pitch, zt::FIXED_ADSR1, zt::FIXED_ADSR2);
  }
  static void dry(u32 core, u32 mask) { zt::spu2_dry(first, core, mask); }
  static void key_on(u32 core, u32 mask) { iop_sceSdSetSwitch((u16)(SD_S_KON | core), mask); }
  // The level is exact for the first sample and 7 higher from the next, so 0x4000 plays on as
  // 0x4007.
  static void key_on_fixed(u32 core, u32 v, u16 level) { zt::spu2_key_on_fixed(first, core, v, level); }
  static std::vector<s16> render(s32 n) { return first.render(n); }
};

// --- decoding and blocks (the voices: spu2_voice_test.cpp) -------------------

TEST_F(Spu2Chip, ReferenceEncoderRoundTrips) {
  // The fixture's own decode agrees with its encoder, and the encoder follows
  // its input closely: the chip tests stand on it.
  std::vector<s16> pcm = sine(10 * 28, 25000, 19.0);
  zt::AdpcmClip clip = zt::adpcm_encode(pcm);
  // A line is 16 bytes and decodes to 28 samples: the 280 samples here make 10 lines, or 160
  // bytes.
  EXPECT_EQ(zt::adpcm_decode_reference(clip.bytes.data(), clip.bytes.size() / 16), clip.decoded);
  double err = 0;
  for (size_t i = 0; i < pcm.size(); ++i) err += std::abs(pcm[i] - clip.decoded[i]);
  // A limit on the mean error per sample: over 280 samples the summed error must stay below
  // 56,000.
  EXPECT_LT(err / (double)pcm.size(), 200.0);
}

// A busy scene: voices in every envelope phase, pitch modulation, noise,
// loops, a voice stopping at its loop end, key-offs between blocks.
TEST_F(Spu2Chip, RenderingIsTheSameInAnyBlockSize) {
  // Resets the chip itself, besides SetUp, so that a repeated run starts from the same state and
  // not from where the last one stopped.
  auto scene = [] {
    first.reset();
    zt::spu2_busy_voices(first);
  };
  // Key-offs and a register write at sample 1,800, whatever the blocks.
  zt::expect_same_in_any_piece_size({256, 1, 7, 64, 300}, 1800, 6000, scene, render,
                                    [] { zt::spu2_busy_change(first); }, 6000);
}

// --- interrupts ---------------------------------------------------------------

std::vector<std::pair<s32, void *>> irqs;
// Records the call for the test to inspect. The first argument is a mask, not an index: 1 for core
// 0, 2 for core 1. The list outlives a test, so users clear it first.
s32 on_irq(s32 core_bit, void *arg) {
  irqs.push_back({core_bit, arg});
  return 0;
}
std::vector<std::pair<s32, void *>> transfers;
// Unlike on_irq, this gets a plain number: channel 1 arrives as 1.
s32 on_transfer(s32 channel, void *arg) {
  transfers.push_back({channel, arg});
  return 0;
}

TEST_F(Spu2Chip, InterruptAddressFiresOnceUntilReArmed) {
  // A looping clip of two lines; IRQA inside the second.
  std::vector<u8> bytes = zt::adpcm_flat_line(12, 1, ADPCM_LOOP_START);
  // The lines lie at 0x8000 to 0x800F and 0x8010 to 0x801F. End with repeat sends the voice back
  // to the first, so one pass is 56 samples.
  std::vector<u8> second = zt::adpcm_flat_line(12, 2, ADPCM_LOOP_END | ADPCM_REPEAT);
  bytes.insert(bytes.end(), second.begin(), second.end());
  load(0x8000, bytes);
  irqs.clear();
  // Its value is never read; the address shows that the handler gets back the argument it was
  // installed with.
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
    // Off, then on, arms the interrupt. The off step matters because setting an enable that is
    // already set does not clear the latch, as checked further down.
    iop_sceSdSetCoreAttr((u16)(SD_C_IRQ_ENABLE | c.irq_core), 0);
    iop_sceSdSetCoreAttr((u16)(SD_C_IRQ_ENABLE | c.irq_core), 1);
    // The key-on restarts the clip from its first line. At pitch 0x1000 a frame takes one sample,
    // so 20 frames stay inside the first 28 samples and 40 are past them.
    key_on(0, 1u << 3);
    render(20);  // still in the first line
    EXPECT_EQ(pc_spu2_interrupt_pending(), 0) << c.irqa;
    render(20);  // the second line fetched
    EXPECT_EQ(pc_spu2_interrupt_pending(), 1) << c.irqa;
    // Calls the handler on this thread; until then the interrupt is merely pending and irqs stays
    // empty.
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
    // One whole pass is enough, since the second line is fetched somewhere within any 56 frames.
    render(56);
    pc_spu2_interrupts();
    EXPECT_EQ(irqs.size(), 2u) << c.irqa;
    iop_sceSdSetCoreAttr((u16)(SD_C_IRQ_ENABLE | c.irq_core), 0);
  }
  // An address outside the clip never fires; without a handler an interrupt
  // is not counted as waiting.
  irqs.clear();
  // The first byte after the clip: 0x8000 + 2 x 16. Voice 3 is still looping from the last case,
  // so the 200 frames below cover more than three passes.
  iop_sceSdSetAddr(SD_A_IRQA, 0x8020);
  iop_sceSdSetCoreAttr(SD_C_IRQ_ENABLE, 1);
  render(200);
  pc_spu2_interrupts();
  EXPECT_TRUE(irqs.empty());
  // Core 0 is still armed because nothing fired at 0x8020, so moving the address needs no new off
  // and on.
  iop_sceSdSetAddr(SD_A_IRQA, 0x8000);
  iop_sceSdSetSpu2IntrHandler(nullptr, nullptr);
  // No frame is rendered after this: the key-on itself fetches the line at 0x8000 and raises the
  // interrupt.
  key_on(0, 1u << 3);
  EXPECT_EQ(pc_spu2_interrupt_pending(), 0);
  // Returns the handler it replaces, which is null because the line above the key-on removed it.
  EXPECT_EQ(iop_sceSdSetSpu2IntrHandler(on_irq, nullptr), nullptr);
  EXPECT_EQ(pc_spu2_interrupt_pending(), 1);  // it waited for a handler
  pc_spu2_interrupts();
  EXPECT_EQ(irqs.size(), 1u);
}

TEST_F(Spu2Chip, SoundDataInputInterruptsAtHalfAndEndAndReadsLeftThenRight) {
  // Two 1,024-byte blocks: in each, 512 bytes of left samples, then 512 of
  // right samples.
  std::vector<s16> buf(0x800 / 2);
  // Left runs from 1000 to 1511 and right from -5 to -516 over both blocks. No value repeats, so a
  // swapped channel or block shows up.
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
    // The low 24 bits hold the host address of the half being played and bit 24 tells which half;
    // the first half leaves that bit clear.
    EXPECT_EQ(iop_sceSdBlockTransStatus(1, 0), (u32)(uintptr_t)buf.data() & 0xFFFFFF);
    std::vector<s16> frames = render(255);
    EXPECT_EQ(pc_spu2_interrupt_pending(), 0);
    for (s32 t = 0; t < 255; t += 17) {
      // The input volume is applied first, rounding down: 1000 at 0x7FFF gives 999, and on the
      // right -5 at 0x4000 gives -3.
      EXPECT_EQ(frames[2 * t], through((buf[t] * 0x7FFF) >> 15, 1 << 15)) << t;
      EXPECT_EQ(frames[2 * t + 1], through((buf[256 + t] * 0x4000) >> 15, 1 << 15)) << t;
    }
    frames = render(1);  // the 256th frame: the first half is done
    EXPECT_EQ(pc_spu2_interrupt_pending(), 1);
    pc_spu2_interrupts();
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].first, 1);
    EXPECT_EQ(transfers[0].second, &tag);
    // A frame uses two bytes of left and two of right, so 256 frames use up 0x400 bytes and the
    // second half begins there.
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
      // Left looping, the 600 frames below would pass another half and another end, and the count
      // would not stay at 2.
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
  // Memory ends at 0x200000, so a write at 0x1FFFF0 has room for 16 bytes. 0x3FFFF8 first becomes
  // 0x1FFFF8, leaving 8. The rest is dropped, not carried on at address 0. Channel 3 reports as
  // channel 1.
  static const Case cases[] = {
      {0, SD_TRANS_WRITE, 0x1000, 64, 64, 0},       {1, SD_TRANS_READ, 0x1000, 64, 64, 1},
      {0, SD_TRANS_WRITE, 0x1FFFF0, 64, 16, 0},     {3, SD_TRANS_READ, 0x3FFFF8, 64, 8, 1},  // address wraps at 2 MiB
      {0, SD_TRANS_STOP, 0x1000, 64, 0, 2},         {0, 3, 0x1000, 64, 0, 2},
  };
  int tag;
  iop_sceSdSetTransIntrHandler(0, on_transfer, &tag);
  iop_sceSdSetTransIntrHandler(1, on_transfer, &tag);
  u8 data[64], back[64];
  // None of these 64 values is zero, so a byte of back that was never written cannot pass for a
  // copied one.
  for (int i = 0; i < 64; ++i) data[i] = (u8)(i * 7 + 1);
  for (const Case &c : cases) {
    transfers.clear();
    memset(back, 0, sizeof back);
    u8 *host = (c.mode & 3) == SD_TRANS_READ ? back : data;
    // Seeds sound memory directly, with just the bytes that fit; all 64 would run past its end in
    // the cut case.
    if ((c.mode & 3) == SD_TRANS_READ) memcpy(spu2_ram_for_tests() + (c.spu & 0x1FFFFF), data, (size_t)c.copied);
    EXPECT_EQ(iop_sceSdVoiceTrans(c.channel, c.mode, host, c.spu, c.size), c.copied) << c.spu;
    if ((c.mode & 3) == SD_TRANS_WRITE) {
      EXPECT_EQ(memcmp(spu2_ram_for_tests() + c.spu, data, (size_t)c.copied), 0) << c.spu;
    }
    if ((c.mode & 3) == SD_TRANS_READ) {
      EXPECT_EQ(memcmp(back, data, (size_t)c.copied), 0) << c.spu;
      // After a cut read, the first byte beyond the copy must still be zero from the memset; after
      // a full one, the last byte is compared instead.
      EXPECT_EQ(back[c.copied < 64 ? c.copied : 63], c.copied < 64 ? 0 : data[63]) << c.spu;
    }
    // The status is 1 even for the stop and the refused mode, which copy nothing.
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

// --- registers -------------------------------------------------------------------

TEST_F(Spu2Chip, ParametersReadBackAndAlias) {
  struct Case {
    u16 write;
    u16 value;
    u16 read;
    u16 expect;
  };
  // Voice numbers repeat every 24 within a core: 31 reads back as 7. Rows run in order on one
  // chip, so a row expecting 0 relies on no earlier row having written that register.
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
  // Undoes the writes above: core 1's 0x00C0 goes back to 0x0FFC and voice 0's pitch from 0x1234
  // to 0.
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
  // out still holds mode 4 from core 1, so the 0 must come from this call: the cores keep separate
  // attributes.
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
  // 0x4007 x 8192 >> 15 is 4097 before the voice volume. Rounding happens per voice, ahead of the
  // sum, so two voices give exactly twice this.
  const s32 each = (((0x4007 * 8192) >> 15) * UNITY) >> 15;  // one voice's share of the sum
  struct Case {
    s32 first, count;
    u32 muted0, muted1;
    s32 voices_heard;
  };
  // Voices 0 to 23 are core 0 and 24 to 47 core 1. From 20, a count of 28 takes core 0's top four
  // and all of core 1; from -3, a count of 4 reaches just voice 0. In the last row first + count
  // exceeds an s32.
  static const Case cases[] = {
      {0, 0, 0, 0, 2},
      {24, 1, 0, 1, 1},                     // driver voice 24 is core 1 voice 0
      {47, 5, 0, 1u << 23, 1},              // stops at voice 47
      {20, 28, 0xF00000, 0xFFFFFF, 0},
      {-3, 4, 1, 0, 2},
      {0x7FFFFFF0, 0x7FFFFFF0, 0, 0, 2},    // far beyond: nothing
  };
  for (const Case &c : cases) {
    // Each call replaces the previous mute: after the row that silences both voices, the next one
    // hears them again.
    iop_pc_spu2_mute(c.first, c.count);
    EXPECT_EQ(spu2_muted_for_tests(0), c.muted0) << c.first;
    EXPECT_EQ(spu2_muted_for_tests(1), c.muted1) << c.first;
    std::vector<s16> frames = render(2);
    EXPECT_EQ(frames[2], through(each * c.voices_heard, 1 << 15)) << c.first;
  }
}

}  // namespace
