// The driver's PCM stream on the IOP thread: the looping double buffer and
// one refill per half, the half a data call fills, the mono copy, volume
// registers and fades, suspend and resume, and a set-up without memory.
#include "platform/sound/driver/tsd_pcm_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_output.h"
#include "platform/sound/driver/tsd_stream.h"
#include "platform/sound/driver/tsd_work.h"
#include "platform/sound/libsd.h"
#include "support/capture.h"
#include "support/tsd_rig.h"

namespace {

// Checks the stream from three sides: the driver's own state through this reference, the volume
// registers and transfer status of the chip, and the bytes that land in the buffer. The tests
// initialise the stream after zt::tsd_start and dispose of it before zt::tsd_stop, so buffer
// contents must be copied out before the dispose call.
TsdPcmStrWork &p = iop_TsdPcmStrWork;

class TsdPcmStream : public ::testing::Test {
 protected:
  void SetUp() override { zt::iop_rig_reset(); }
};

// The stream plays through core 1, hence the low bit set in the register number.
u16 volume_reg(bool right) { return iop_sceSdGetParam((u16)((right ? SD_P_BVOLR : SD_P_BVOLL) | 1)); }

struct Refill {
  u32 playing;     // the half the SPU2 plays
  u8 first_byte;   // of the other half after the data call
};
// Shared by the callback and the test. Its size also numbers the markers, so it must be cleared
// before a run.
std::vector<Refill> refills;
void refill(s32, void *) {
  // Counts from 1, so within the first 255 refills a marker is never 0, the value recorded when
  // the data went elsewhere.
  const u8 marker = (u8)(refills.size() + 1);
  std::vector<u8> data(2048, marker);
  iop_TsdSetPcmStreamData(data.data(), (u32)data.size());
  // A nonzero half_at_data means the second half is playing, so the data belongs at the start of
  // the buffer.
  const u8 *other = p.half_at_data ? p.buffer : p.second_half;
  refills.push_back({p.half_at_data, other[0] == marker ? marker : (u8)0});
}

TEST_F(TsdPcmStream, HalvesAlternateWithOneRefillEach) {
  refills.clear();
  u32 irqs = 0;
  zt::tsd_job([&] {
    zt::tsd_start();
    ASSERT_EQ(iop_TsdInitPcmStream(2048, refill, nullptr), 0);
    ASSERT_EQ(iop_TsdPlayPcmStream(127, 0), 0);
    zt::iop_rig_unpaced();
    const u32 before = iop_TsdWork.stream_irqs;
    // A half of 2048 bytes is 512 stereo samples of 4 bytes; this waits for eight halves and a
    // margin of 100 samples.
    zt::iop_rig_wait_samples(8 * 512 + 100);
    irqs = iop_TsdWork.stream_irqs - before;
    iop_TsdDisposePcmStream();
    zt::tsd_stop();
  });
  // A lower bound, since the wait may run past the eighth half.
  ASSERT_GE(refills.size(), 8u);
  EXPECT_EQ(refills.size(), irqs) << "one refill per finished half";
  for (size_t i = 0; i < refills.size(); ++i) {
    EXPECT_EQ(refills[i].first_byte, (u8)(i + 1)) << "refill " << i << " filled the half not playing";
    if (i) {
      EXPECT_NE(refills[i].playing, refills[i - 1].playing) << "refill " << i;
    }
  }
}

TEST_F(TsdPcmStream, MonoOutputDoublesTheLeftChannelOfEachBlock) {
  struct Case {
    s32 mode;
    bool doubled;
  } const cases[] = {{0, true}, {1, false}};
  for (const Case &c : cases) {
    std::vector<u8> half;
    zt::tsd_job([&] {
      zt::tsd_start();
      iop_TsdSetOutputMode(c.mode);
      ASSERT_EQ(iop_TsdInitPcmStream(2048, nullptr, nullptr), 0);
      std::vector<u8> data(2048);
      // The shifted term keeps the 512-byte blocks apart: 512 * 13 is 6656, a multiple of 256, so
      // without it left and right would be equal even in stereo.
      for (size_t i = 0; i < data.size(); ++i) data[i] = (u8)(i * 13 + (i >> 9));
      iop_TsdSetPcmStreamData(data.data(), (u32)data.size());
      // Nothing plays yet, and the data call then fills the second half.
      half.assign(p.second_half, p.second_half + 2048);
      iop_TsdDisposePcmStream();
      zt::tsd_stop();
    });
    // Each 1024-byte block is 512 bytes of left followed by 512 of right, so a doubled block has
    // two equal parts.
    for (u32 b = 0; b < 2; ++b) {
      const u8 *block = half.data() + b * 1024;
      EXPECT_EQ(memcmp(block, block + 512, 512) == 0, c.doubled) << "mode " << c.mode << " block " << b;
      // Byte 1 must be 13 in block 0 and 15 in block 1, the values sent, so the copy went from
      // left to right.
      EXPECT_EQ(block[1], (u8)((b * 1024 + 1) * 13 + ((b * 1024 + 1) >> 9))) << "left kept";
    }
  }
}

TEST_F(TsdPcmStream, VolumeRegistersAtOnceAndFaded) {
  u16 at_once[2] = {}, mid = 0, faded[2] = {};
  bool half_way = false;
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::tsd_manual();
    ASSERT_EQ(iop_TsdInitPcmStream(1024, nullptr, nullptr), 0);
    iop_TsdPlayPcmStream(127, 0);
    // No tick has run since the play call, so a time of 0 must write the registers directly.
    at_once[0] = volume_reg(false);
    at_once[1] = volume_reg(true);
    iop_TsdSetPcmStreamVolume(100, 10);
    zt::tsd_ticks(5);
    mid = volume_reg(false);
    // Only bounds the value between the two ends; the exact curve is left open.
    half_way = mid > 100 * 100 * 2 && mid < 127 * 127 * 2;
    zt::tsd_ticks(5);
    faded[0] = volume_reg(false);
    faded[1] = volume_reg(true);
    iop_TsdDisposePcmStream();
    zt::tsd_stop();
  });
  // The register is twice the square of the volume: 127 * 127 * 2 is 32258, and 100 gives 20000.
  EXPECT_EQ(at_once[0], 32258);
  EXPECT_EQ(at_once[1], 32258);
  EXPECT_TRUE(half_way) << mid;
  EXPECT_EQ(faded[0], 20000);
  EXPECT_EQ(faded[1], 20000);
}

TEST_F(TsdPcmStream, PlayingAgainChangesOnlyTheVolumeAndStopsSuspendAndResume) {
  u8 kept = 0;
  u32 playing = 0, suspended = 0, resumed = 0, stopped = 1, timed = 0;
  s32 status_timed = -1, status_stopped = -1;
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::tsd_manual();
    ASSERT_EQ(iop_TsdInitPcmStream(1024, nullptr, nullptr), 0);
    iop_TsdPlayPcmStream(60, 0);
    // A mark in the live buffer: a second play that set the stream up afresh would be expected to
    // lose it.
    p.buffer[5] = 0xAB;
    iop_TsdPlayPcmStream(90, 0);
    kept = p.buffer[5];
    playing = iop_sceSdBlockTransStatus(1, 0) != 0;
    iop_TsdSuspend();
    suspended = iop_sceSdBlockTransStatus(1, 0) != 0;
    iop_TsdResume();
    resumed = iop_sceSdBlockTransStatus(1, 0) != 0;
    iop_TsdStopPcmStream(20);
    // Five ticks more than the fade takes, so the transfer is checked after the fade has ended.
    zt::tsd_ticks(25);
    timed = iop_sceSdBlockTransStatus(1, 0) != 0;
    status_timed = iop_TsdGetPcmStreamStatus();
    iop_TsdStopPcmStream(0);
    stopped = iop_sceSdBlockTransStatus(1, 0) != 0;
    status_stopped = iop_TsdGetPcmStreamStatus();
    iop_TsdDisposePcmStream();
    zt::tsd_stop();
  });
  EXPECT_EQ(kept, 0xAB);
  EXPECT_TRUE(playing);
  EXPECT_FALSE(suspended);
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(timed) << "a timed stop only fades";
  EXPECT_EQ(status_timed, 1);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(status_stopped, 0);
}

// Without memory for the buffer the stream stays down and the EE sees -1.
TEST_F(TsdPcmStream, NoMemoryLeavesTheStreamUninitialised) {
  s32 engine = 0, layer = 0, play = 0;
  u8 flags = 0xFF;
  bool active = true;
  u32 linked = 1;
  std::string log;
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::StderrCapture err;
    tsd_fail_new_ptr_for_tests(1);
    engine = iop_TsdInitPcmStream(2048, nullptr, nullptr);
    flags = p.flags;
    play = iop_TsdPlayPcmStream(127, 0);
    linked = p.proc.state;
    // Armed again, because the second set-up needs a failure of its own.
    tsd_fail_new_ptr_for_tests(1);
    layer = iop_TsdInitEEPcmStream(2048, 4);
    active = iop_RtsdStrWork.active;
    log = err.take();
    tsd_fail_new_ptr_for_tests(0);
    zt::tsd_stop();
  });
  EXPECT_EQ(engine, -1);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(play, -1);
  EXPECT_EQ(linked, 0u);
  EXPECT_EQ(layer, -1);
  EXPECT_FALSE(active);
  // The size is in hexadecimal: two halves of 2048 bytes are 4096, or 0x1000.
  EXPECT_NE(log.find("Tsd lack of memory  pcm stream dma buffer !  Alloc=1000"), std::string::npos) << log;
}

}  // namespace
