// Sampling voices on the IOP thread: reservation of voices 43 up and their
// SPU blocks, set-ups that cannot have what they need, transfers bounded by
// the slot's block, finish detection, and one owner per voice.
#include "platform/sound/driver/tsd_sampling.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/core/adpcm.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/driver/tsd_sequence.h"
#include "platform/sound/driver/tsd_voice.h"
#include "platform/sound/driver/tsd_work.h"
#include "platform/sound/spu2_internal.h"
#include "support/adpcm_encoder.h"
#include "support/capture.h"
#include "support/tsd_rig.h"

namespace {

// The tests start the driver inside zt::tsd_job, set up sampling slots, copy the results into
// locals and assert on those once the job has returned. These two references name the driver's
// global state, so they are touched only inside jobs and rig calls. Sampling is disposed of before
// tsd_stop in each test, which gives back its voices and SPU blocks. The callback test also
// gathers reports in two vectors at file scope and clears them first.
TsdWork &w = iop_TsdWork;
TsdSampleWork &s = iop_TsdSampleWork;

class TsdSampling : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::iop_rig_reset();
    // The work record is a global that outlives a test, so whatever an earlier test left in it is
    // wiped here.
    zt::iop_rig_call([] { s = TsdSampleWork{}; });
  }
};

struct Reported {
  s32 status, slot;
};
// At file scope because on_dma and on_finish are plain functions without a capture. The contents
// outlive a run of the test, hence the clear before use.
std::vector<Reported> dma_calls, finished_calls;
void on_dma(s32 status, s32 slot, s32) { dma_calls.push_back({status, slot}); }
void on_finish(s32 status, s32 slot, s32) { finished_calls.push_back({status, slot}); }

TEST_F(TsdSampling, InitReservesVoicesFrom43AndBlocksAtOrAboveTheBase) {
  struct Case {
    const char *name;
    s32 count;
    u32 base, size;
    s32 result;
    int reserved;  // voices 43 up held by sampling afterwards
  };
  // In the reverb row two blocks of 0x1000 from 0x1F9800 end at 0x1FB800, still below the SPU2's 2
  // MB (0x200000), so the refusal comes from the reverb area and not from the end of memory.
  static const Case cases[] = {
      {"two voices", 2, 0x40000, 0x2000, 0, 2},
      {"four voices", 4, 0x30000, 0x800, 0, 4},
      {"five voices do nothing", 5, 0x40000, 0x2000, -1, 0},
      {"blocks that do not fit beside the reverb area", 2, 0x1F9800, 0x1000, -1, 0},
      {"a block larger than SPU memory", 1, 0, 0x300000, -1, 0},
  };
  for (const Case &c : cases) {
    s32 result = 0;
    std::vector<u32> owners, words, starts;
    u32 spu_free_before = 0, spu_free_after_dispose = 0;
    zt::StderrCapture quiet;
    zt::tsd_job([&] {
      zt::tsd_start();
      zt::tsd_manual();
      spu_free_before = iop_TsdGetSpuMemoryFree();
      result = iop_TsdInitSampling(c.count, c.base, c.size);
      // Read before iop_TsdDisposeSampling gives the voices back. The range includes 47, one more
      // than four slots use, so a fifth voice taken by mistake would be counted.
      for (s32 n = 43; n < 48; ++n) {
        owners.push_back(tsd_voice_owner(n));
        words.push_back(w.voice[n].key_word);
      }
      for (s32 i = 0; i < TSD_SAMPLING_SLOTS; ++i) starts.push_back(s.slot[i].spu_address);
      iop_TsdDisposeSampling();
      spu_free_after_dispose = iop_TsdGetSpuMemoryFree();
      zt::tsd_stop();
    });
    EXPECT_EQ(result, c.result) << c.name;
    int reserved = 0;
    for (size_t i = 0; i < owners.size(); ++i) {
      const bool held = owners[i] == TSD_OWNER_SAMPLING;
      reserved += held;
      if (held) {
        EXPECT_EQ(words[i] >> 16, 9u) << c.name << ": priority 9 in the key word";
      }
    }
    EXPECT_EQ(reserved, c.reserved) << c.name;
    for (int i = 0; i < c.reserved; ++i) {
      EXPECT_GE(starts[i], c.base) << c.name << " slot " << i;
      for (int k = 0; k < i; ++k) EXPECT_GE(starts[i] - starts[k], c.size) << c.name << ": blocks apart";
    }
    // Holds for the refused rows too: a set-up that returns -1 must not leave a block allocated.
    EXPECT_EQ(spu_free_after_dispose, spu_free_before) << c.name << ": every block given back";
  }
}

TEST_F(TsdSampling, AVoiceLeftToFinishCallsBackExactlyOnce) {
  // Two slots play one-shot samples of different lengths.
  std::vector<int16_t> pcm(28 * 40);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (int16_t)((i % 28) * 600 - 8000);
  std::vector<uint8_t> flags(40, 0);
  flags[39] = ADPCM_LOOP_END;  // stop there
  const zt::AdpcmClip clip = zt::adpcm_encode(pcm, flags);
  // The first 10 of the 40 ADPCM blocks, each 16 bytes for 28 samples. Byte 1 of a block holds its
  // flags, so byte 16 * 9 + 1 = 145 makes the last block kept the end.
  std::vector<uint8_t> shorter(clip.bytes.begin(), clip.bytes.begin() + 16 * 10);
  shorter[16 * 9 + 1] = ADPCM_LOOP_END;
  std::vector<u8> spu_copy;
  u32 start = 0;
  dma_calls.clear();
  finished_calls.clear();
  s32 transfer_far = 0, transfer_slot = 0;
  zt::StderrCapture quiet;
  zt::tsd_job([&] {
    zt::tsd_start();
    iop_TsdInitSampling(2, 0x40000, 0x1000);
    iop_TsdSetSampleDmaCallback(on_dma);
    iop_TsdSetSampleKeyoffCallback(on_finish);
    iop_TsdTransferSampling(0, clip.bytes.data(), (u32)clip.bytes.size());
    zt::iop_rig_wait_samples(16);
    iop_TsdTransferSampling(1, shorter.data(), (u32)shorter.size());
    zt::iop_rig_wait_samples(16);
    transfer_slot = iop_TsdTransferSampling(2, shorter.data(), 16);  // no third slot
    // More than the block holds is cut at its end.
    std::vector<u8> big(0x1800, 0x11);
    transfer_far = iop_TsdTransferSampling(1, big.data(), (u32)big.size());
    zt::iop_rig_wait_samples(16);
    start = s.slot[0].spu_address;
    // Takes 16 bytes more than the 0x1000 of the block: index 0xFFF is the last byte the
    // 0x1800-byte transfer may write, 0x1000 the first it must leave alone.
    spu_copy.assign(spu2_ram_for_tests() + s.slot[1].spu_address, spu2_ram_for_tests() + s.slot[1].spu_address + 0x1010);
    // The oversized transfer filled slot 1 with 0x11, so the short sample is put back before it is
    // played.
    iop_TsdTransferSampling(1, shorter.data(), (u32)shorter.size());
    zt::iop_rig_wait_samples(16);
    zt::iop_rig_unpaced();
    iop_TsdPlaySampling(0, 0x1000, 127, 64);
    iop_TsdPlaySampling(1, 0x1000, 127, 64);
    // At pitch 0x1000, one input sample per output sample, slot 1 lasts 280 samples and slot 0
    // lasts 1120. The limit of 40 waits keeps a missing report from hanging the test.
    for (int i = 0; i < 40 && finished_calls.size() < 2; ++i) zt::iop_rig_wait_samples(960);
    zt::iop_rig_wait_samples(4800);  // long after: no second report
    iop_TsdDisposeSampling();
    zt::tsd_stop();
  });
  EXPECT_GE(start, 0x40000u);
  // Slot 0, slot 1, the oversized transfer and the second short one for slot 1. The refused slot 2
  // makes no callback.
  ASSERT_EQ(dma_calls.size(), 4u);
  for (const Reported &r : dma_calls) EXPECT_EQ(r.status, 2);
  EXPECT_EQ(dma_calls[0].slot, 0);
  EXPECT_EQ(dma_calls[1].slot, 1);
  EXPECT_EQ(transfer_slot, -1);
  EXPECT_EQ(transfer_far, 0);
  EXPECT_EQ(spu_copy[0xFFF], 0x11);
  EXPECT_NE(spu_copy[0x1000], 0x11) << "the transfer stops at the block's end";
  ASSERT_EQ(finished_calls.size(), 2u);
  EXPECT_EQ(finished_calls[0].status, 1);
  EXPECT_EQ(finished_calls[0].slot, 1) << "the shorter sample ends first";
  EXPECT_EQ(finished_calls[1].slot, 0);
}

TEST_F(TsdSampling, AReservedVoiceGoesToNoChannelAndNoOtherOwner) {
  struct {
    bool stream_claim, sampling_again, free_claim;
    TsdVoice *fixed, *searched;
    u32 searched_number;
  } got{};
  zt::StderrCapture cap;
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::tsd_manual();
    iop_TsdInitSampling(4, 0x40000, 0x800);
    got.stream_claim = tsd_voice_claim(44, TSD_OWNER_STREAM);
    got.sampling_again = tsd_voice_claim(44, TSD_OWNER_SAMPLING);
    // Four slots leave 47 free. The stream takes it so that the search up to 47 has nothing left
    // to find.
    got.free_claim = tsd_voice_claim(47, TSD_OWNER_STREAM);
    // A fixed-voice channel of the highest priority on voice 43, and a
    // search over 43-46.
    TsdChannel *c = &w.effect_sequence->device->channel[10];
    c->priority = 15;
    got.fixed = iop_TsdGetKeyonVoice(c, 43, 43);
    c->voice_mode = TSD_MODE_ANY;
    got.searched = iop_TsdGetKeyonVoice(c, 43, 47);
    got.searched_number = got.searched ? got.searched->number : 0;
    tsd_voice_release(47, TSD_OWNER_STREAM);
    iop_TsdDisposeSampling();
    zt::tsd_stop();
  });
  EXPECT_FALSE(got.stream_claim);
  // A second claim by the owner that already holds the voice succeeds; only a different owner is
  // turned away.
  EXPECT_TRUE(got.sampling_again);
  EXPECT_TRUE(got.free_claim);
  EXPECT_EQ(got.fixed, nullptr);
  EXPECT_EQ(got.searched, nullptr) << "43-46 sampling's, 47 the stream's: voice " << got.searched_number;
  EXPECT_NE(cap.take().find("Tsd voice 44 is held by sampling: the VAG stream cannot have it"), std::string::npos);
}

}  // namespace
