// The VAG stream engine and the EE-fed streams on the IOP thread: rows and
// halves, the loop buffers and their flag bytes, the refill cadence and the
// starvation report, data placement, stop and fades, the channel rules,
// refused sizes, a stereo stream that plays its data without a gap, and
// payloads that end at an inaccessible page.
#include "platform/sound/driver/tsd_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/iop.h"
#include "platform/core/adpcm.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_rpc.h"
#include "platform/sound/driver/tsd_voice.h"
#include "platform/sound/driver/tsd_work.h"
#include "platform/sound/libsd.h"
#include "platform/sound/spu2.h"
#include "platform/sound/spu2_internal.h"
#include "support/adpcm_encoder.h"
#include "support/capture.h"
#include "support/env_scope.h"
#include "support/page_end.h"
#include "support/tsd_rig.h"

namespace {

// The references let the tests read the driver's own records directly: rows, flags, fades and
// voices. Those records change when a stream is disposed, so the jobs copy what they need into
// locals of the test body before the dispose call, and most expectations compare the copies
// afterwards.
TsdVagStrWork &g = iop_TsdVagStrWork;
RtsdStrWork &ee = iop_RtsdStrWork;
TsdWork &w = iop_TsdWork;

constexpr s32 ARENA = 256 * 1024;

// Callbacks the layer sends to the EE.
struct Sent {
  s32 fno;
  u32 a0;
};
// The tap is a plain function pointer and can carry no state of its own, so the calls collect in
// this global. SetUp clears it; otherwise the callbacks of an earlier test would count in the next
// one.
std::vector<Sent> sent;
void tap_sent(s32 fno, u32 a0) { sent.push_back({fno, a0}); }

class TsdStream : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::iop_rig_reset();
    sent.clear();
    tsd_stream_set_callback_tap_for_tests(tap_sent);
  }
  // The tap is taken out again so that tests outside this fixture do not append to the list.
  void TearDown() override { tsd_stream_set_callback_tap_for_tests(nullptr); }
};

// A silent line is the header 0x0C, the flag byte 2 and fourteen zero bytes, which the partial
// initialiser fills in. All 16 bytes must match, so a silent line whose flag byte was changed to 3
// does not count as silent here.
bool silent_line(const u8 *p) {
  static const u8 line[16] = {0x0C, 0x02};
  return memcmp(p, line, 16) == 0;
}

// A refill callback that counts and remembers the completions before it.
struct Refills {
  // Holds the value of stream_irqs at each refill, so the difference of two neighbours is the
  // number of block completions between them.
  std::vector<u32> at_irqs;
};
void count_refill(s32, void *user) { ((Refills *)user)->at_irqs.push_back(iop_TsdWork.stream_irqs); }


// A packet with its payload, for the layer's calls.
struct Packet {
  // The storage starts as zeros, so header fields the constructor leaves alone read as 0. The
  // pointer from p() is good while the Packet lives; a temporary written inside a call lasts until
  // that call has returned, but a packet whose words are read back afterwards needs a name.
  std::vector<u8> bytes;
  RtsdFuncPacket *p() { return (RtsdFuncPacket *)bytes.data(); }
  // The size field counts the payload without the header: 2,048 payload bytes give RTSD_HEAD +
  // 2,048 bytes of storage and a size of 2,048. An empty payload skips the copy because its data
  // pointer may be null.
  Packet(u32 a0, u32 a1, u32 a2, const std::vector<u8> &payload) : bytes(RTSD_HEAD + payload.size()) {
    p()->size = (u32)payload.size();
    p()->word[0] = a0;
    p()->word[1] = a1;
    p()->word[2] = a2;
    if (!payload.empty()) memcpy(bytes.data() + RTSD_HEAD, payload.data(), payload.size());
  }
};

// Seven is odd, so 256 successive bytes take 256 different values, and the i >> 8 term shifts the
// next 256 by one. With seed 3, byte 0 is 3, byte 1 is 10 and byte 256 is 4, so a block that lands
// at the wrong offset does not compare equal.
std::vector<u8> pattern(size_t n, u8 seed) {
  std::vector<u8> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = (u8)(seed + i * 7 + (i >> 8));
  return v;
}

// A slot of 16,384 bytes is 16 blocks of 1,024, so one half has 16 rows and the two halves 32. The
// refill callback should come once for each half that has been moved.
TEST_F(TsdStream, AMonoStreamOf16KiBHas16RowsAndRefillsOnceEvery16Blocks) {
  Refills refills;
  u32 rows = 0, half_rows = 0, start = 0;
  TsdVoiceOwner owner = TSD_OWNER_NONE;
  // An ASSERT inside the job returns from the lambda alone, and the test body goes on to its
  // expectations. The locals start with values that differ from the wanted ones, so a job that
  // ended early still fails there.
  zt::tsd_job([&] {
    zt::tsd_start(ARENA);
    ASSERT_EQ(iop_TsdInitVagStreamMono(16384, 1, count_refill, &refills), 0);
    rows = g.rows;
    half_rows = g.half_rows;
    owner = tsd_voice_owner(TSD_VAG_FIRST_VOICE);
    ASSERT_EQ(iop_TsdPlayVagStream(127, 0, 0x1000), 0);
    zt::iop_rig_unpaced();
    // One block is 64 lines of 28 samples, 1,792 in all, so a half of 16 blocks lasts 28,672
    // samples at pitch 0x1000, or seven of these waits. The bound of 400 ends the loop if the
    // refills stop coming.
    for (int i = 0; i < 400 && refills.at_irqs.size() < 4; ++i) zt::iop_rig_wait_samples(4096);
    start = w.voice[TSD_VAG_FIRST_VOICE].start;
    iop_TsdDisposeVagStream();
    zt::tsd_stop();
  });
  EXPECT_EQ(half_rows, 16u);
  EXPECT_EQ(rows, 32u);
  EXPECT_EQ(owner, TSD_OWNER_STREAM);
  EXPECT_EQ(start, TSD_VAG_SPU_BASE);
  ASSERT_GE(refills.at_irqs.size(), 4u);
  // Neighbours are compared instead of absolute counts, so completions during start-up do not
  // matter: refills at 17 and 33 would pass.
  for (size_t i = 1; i < refills.at_irqs.size(); ++i)
    EXPECT_EQ(refills.at_irqs[i] - refills.at_irqs[i - 1], 16u) << "refill " << i;
}

// The loop buffers: channel c's at 0x6000 + c x 0x800, the last line of half 0
// repeats, that of half 1 ends the loop, the very first line starts it.
TEST_F(TsdStream, BlocksLandInTheLoopBuffersWithTheirFlagBytes) {
  std::vector<u8> ram;
  s32 phases[2] = {};
  u32 lsa = 0;
  zt::tsd_job([&] {
    zt::tsd_start(ARENA);
    ASSERT_EQ(iop_TsdInitVagStreamMono(2048, 2, nullptr, nullptr), 0);
    ASSERT_EQ(iop_TsdPlayVagStream(127, 0, 0x1000), 0);
    zt::iop_rig_unpaced();
    // Slots of 2,048 bytes give two rows a half and four in all, so row 3 is the last before the
    // count wraps to 0. The step of 64 samples is short against the 1,792 a block lasts, so the
    // loop cannot step over that row.
    for (int i = 0; i < 100 && g.row < 3; ++i) zt::iop_rig_wait_samples(64);
    const u8 *r = spu2_ram_for_tests();
    // Both channels' loop buffers are copied at once, 0x800 bytes each. The copy, the phases and
    // the loop address are taken while the voices still play, before the stream is disposed.
    ram.assign(r + TSD_VAG_SPU_BASE, r + TSD_VAG_SPU_BASE + 2 * 0x800);
    phases[0] = spu2_phase_for_tests(44);
    phases[1] = spu2_phase_for_tests(45);
    lsa = spu2_lsa_for_tests(44);
    iop_TsdDisposeVagStream();
    zt::tsd_stop();
  });
  for (u32 c = 0; c < 2; ++c) {
    const u8 *b = ram.data() + c * 0x800;
    // The flag is the second byte of a 16-byte line, so the last line of half 0 has it at 0x400 -
    // 16 + 1 = 0x3F1 and that of half 1 at 0x7F1.
    EXPECT_EQ(b[0x400 - 16 + 1], 2) << "channel " << c << ": half 0 repeats";
    EXPECT_EQ(b[0x800 - 16 + 1], 3) << "channel " << c << ": half 1 jumps back";
    // No data were given to this stream, so the first byte of the buffer is the header byte of a
    // silent line.
    EXPECT_EQ(b[0], 0x0C);
  }
  EXPECT_NE(phases[0], 0) << "keyed on after the first row";
  EXPECT_NE(phases[1], 0);
  EXPECT_EQ(lsa, TSD_VAG_SPU_BASE);
}

// Four channels make a row of 4 x 1,024 = 4,096 bytes, with channel 2 at offset 2,048 of each row.
// Its 1,500 bytes therefore split into 1,024 in row 0 and 476 in row 1, and everything else in
// both halves must stay silent.
TEST_F(TsdStream, MonoDataFillBlocksOfTheHalfNotBeingMoved) {
  std::vector<u8> half, first_half;
  const std::vector<u8> data = pattern(1500, 3);
  u32 status = 99;
  zt::tsd_job([&] {
    zt::tsd_start(ARENA);
    ASSERT_EQ(iop_TsdInitVagStreamMono(16384, 4, nullptr, nullptr), 0);
    status = iop_TsdVagStreamTransferStatus();
    iop_TsdSetVagStreamDataMono(2, data.data(), (u32)data.size());
    half.assign(g.second_half, g.second_half + g.half_size);
    first_half.assign(g.buffer, g.buffer + g.half_size);
    iop_TsdDisposeVagStream();
    zt::tsd_stop();
  });
  EXPECT_EQ(status, 0u) << "row 0: the first half is being moved";
  ASSERT_EQ(half.size(), 16u * 4096);
  const u8 *row0 = half.data() + 2 * 1024, *row1 = half.data() + 4096 + 2 * 1024;
  EXPECT_EQ(memcmp(row0, data.data(), 1024), 0);
  EXPECT_EQ(memcmp(row1, data.data() + 1024, 476), 0);
  // The data end at 476, inside the line that covers 464 to 479, so the first line that must be
  // wholly silent starts at 480.
  for (u32 at = 480; at < 1024; at += 16) EXPECT_TRUE(silent_line(row1 + at)) << at;
  for (u32 r = 2; r < 16; ++r)
    for (u32 at = 0; at < 1024; at += 16) ASSERT_TRUE(silent_line(half.data() + r * 4096 + 2 * 1024 + at)) << r;
  for (u32 c : {0u, 1u, 3u})
    for (u32 r = 0; r < 16; ++r) ASSERT_TRUE(silent_line(half.data() + r * 4096 + c * 1024)) << c << " " << r;
  for (u32 at = 0; at < first_half.size(); at += 16) ASSERT_TRUE(silent_line(first_half.data() + at)) << at;
}

TEST_F(TsdStream, StopAtOnceSilencesAndATimedStopFadesForItsTicks) {
  bool buffer_silent = false;
  s32 status_at_once = -1, status_before_end = -1, status_after = -1;
  s32 master_mid = -1;
  u32 voice_word = 0;
  std::string log;
  zt::tsd_job([&] {
    zt::tsd_start(ARENA);
    zt::tsd_manual();
    ASSERT_EQ(iop_TsdInitVagStreamMono(2048, 1, nullptr, nullptr), 0);
    iop_TsdPlayVagStream(127, 0, 0x1000);
    const std::vector<u8> data = pattern(2048, 9);
    // Gives the buffer something other than silence before the stop; without it the check for
    // silent lines would hold even if the stop cleared nothing.
    iop_TsdSetVagStreamDataMono(0, data.data(), 2048);
    iop_TsdStopVagStream(0);
    status_at_once = iop_TsdGetVagStreamStatus();
    buffer_silent = true;
    // The AND keeps the result false once a single line differs, whatever the later lines hold.
    for (u32 at = 0; at < g.size; at += 16) buffer_silent &= silent_line(g.buffer + at);
    voice_word = w.voice[TSD_VAG_FIRST_VOICE].key_word & 0xFF00;

    // The stopped stream is still initialised, so it can be played again without another init
    // call.
    iop_TsdPlayVagStream(127, 0, 0x1000);
    zt::StderrCapture err;
    // The fade runs from 127 to 0 in 60 ticks. After 30 the master should be near 63, which the
    // range from 50 to 80 allows for. After 59 the stream still counts as playing, and the 60th
    // tick stops it.
    iop_TsdStopVagStream(60);
    zt::tsd_ticks(30);
    // The fade value is fixed point with 16 fraction bits; the shift leaves the whole volume.
    master_mid = g.master.value >> 16;
    zt::tsd_ticks(29);
    status_before_end = iop_TsdGetVagStreamStatus();
    zt::tsd_ticks(1);
    status_after = iop_TsdGetVagStreamStatus();
    log = err.take();
    iop_TsdDisposeVagStream();
    zt::tsd_stop();
  });
  EXPECT_EQ(status_at_once, 0);
  EXPECT_TRUE(buffer_silent);
  EXPECT_EQ(voice_word, 0u) << "the voice is cut off";
  EXPECT_GT(master_mid, 50);
  EXPECT_LT(master_mid, 80);
  EXPECT_EQ(status_before_end, 1);
  EXPECT_EQ(status_after, 0);
  EXPECT_NE(log.find("Stream stop !"), std::string::npos) << log;
}

// A pitch is accepted just when the stream has a single mono channel and the call names it. In the
// other cases channel 0 keeps the 0x1000 it got from the init call.
TEST_F(TsdStream, PitchAndChannelArguments) {
  struct Case {
    const char *name;
    s32 count;  // 0: stereo
    s32 channel;
    u16 want;  // channel 0's pitch afterwards
  } const cases[] = {
      {"one mono channel takes it", 1, 0, 0x0800},
      {"a stereo stream ignores it", 0, 0, 0x1000},
      {"two mono channels ignore it", 2, 0, 0x1000},
      {"a channel the stream lacks", 1, 3, 0x1000},
      {"channel -1", 1, -1, 0x1000},
  };
  for (const Case &c : cases) {
    u16 pitch = 0, voice_pitch = 0;
    zt::tsd_job([&] {
      zt::tsd_start(ARENA);
      ASSERT_EQ(c.count ? iop_TsdInitVagStreamMono(4096, c.count, nullptr, nullptr)
                        : iop_TsdInitVagStreamStereo(4096, nullptr, nullptr),
                0);
      iop_TsdSetVagStreamPitch(c.channel, 0x0800);
      pitch = g.ch[0].pitch;
      voice_pitch = g.ch[0].voice->pitch;
      // Channels the stream lacks change nothing and touch nothing.
      iop_TsdSetVagStreamVolume(7, 3, 0);
      iop_TsdSetVagStreamPanpot(7, 3);
      iop_TsdSetVagStreamParam(-1, 1, 2, 3);
      iop_TsdSetVagStreamDataMono(9, "x", 1);
      iop_TsdDisposeVagStream();
      zt::tsd_stop();
    });
    EXPECT_EQ(pitch, c.want) << c.name;
    // The stream is never played here, so the voice's own pitch stays 0 until an accepted call
    // writes it.
    EXPECT_EQ(voice_pitch, c.want == 0x0800 ? 0x0800 : 0) << c.name;
  }
}

// The wanted gains follow v = master x volume / 127 rounded down, then v x v x 32768 / (127 x
// 127). For 100 and 100, v is 78 and the gain 6,084 x 32768 / 16,129 = 12,360; for 127 and 64 it
// is 8,321. A master of 200 counts as 127.
TEST_F(TsdStream, TheMusicGainOfTheStream) {
  struct Case {
    s32 master, volume, gain;
  } const cases[] = {{127, 127, 32768}, {100, 100, 12360}, {127, 64, 8321}, {0, 127, 0}, {200, 127, 32768}};
  for (const Case &c : cases) {
    s32 gain = -1;
    zt::tsd_job([&] {
      zt::tsd_start(ARENA);
      ASSERT_EQ(iop_TsdInitVagStreamStereo(4096, nullptr, nullptr), 0);
      iop_TsdSetVagStreamMasterVolume(c.master, 0);
      iop_TsdSetVagStreamVolume(-1, c.volume, 0);
      gain = tsd_stream_music_gain();
      iop_TsdDisposeVagStream();
      zt::tsd_stop();
    });
    EXPECT_EQ(gain, c.gain) << c.master << " x " << c.volume;
  }
}

// Sizes the EE chooses: refused before anything is made.
TEST_F(TsdStream, SizesAndCountsTheLayerRefuses) {
  struct Case {
    const char *name;
    s32 fno;  // 160, 176 or 177
    s32 size, count, slots;
    s32 result;
  } const cases[] = {
      {"a pcm stream", 160, 2048, 0, 4, 0},
      {"a stereo stream", 176, 4096, 0, 4, 0},
      {"four mono channels", 177, 4096, 4, 4, 0},
      {"five mono channels", 177, 4096, 5, 4, -1},
      {"no mono channels", 177, 4096, 0, 4, -1},
      {"a slot of 0 bytes", 176, 0, 0, 4, -1},
      {"a slot not of whole 16-byte units", 160, 2056 - 1, 0, 4, -1},
      {"a stereo half below a block", 176, 2032, 0, 4, -1},
      {"a mono channel below a block", 177, 1008, 1, 4, -1},
      {"256 slots", 177, 1024, 1, 256, -1},
      {"no slots", 160, 1024, 0, 0, -1},
      {"more than the arena", 177, 0x10000, 4, 2, -1},
  };
  for (const Case &c : cases) {
    s32 result = 99;
    u32 free_before = 0, free_after = 0;
    bool active = false;
    zt::StderrCapture quiet;
    zt::tsd_job([&] {
      zt::tsd_start(ARENA);
      // Measured after start-up, so the driver's own allocations are not part of the comparison.
      free_before = iop_TsdGetMemoryFreeSize();
      result = c.fno == 160   ? iop_TsdInitEEPcmStream(c.size, c.slots)
               : c.fno == 176 ? iop_TsdInitEEVagStreamStereo(c.size, c.slots)
                              : iop_TsdInitEEVagStreamMono(c.size, c.count, c.slots);
      active = ee.active;
      // Both kinds are disposed in each case, also after a refusal and when the other kind was
      // made. The free size must then be back where it was, which shows that neither path keeps
      // arena memory.
      iop_TsdDisposeEEPcmStream();
      iop_TsdDisposeEEVagStream();
      free_after = iop_TsdGetMemoryFreeSize();
      zt::tsd_stop();
    });
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(active, c.result == 0) << c.name;
    EXPECT_EQ(free_after, free_before) << c.name;
  }
}

// Refills of the layer: taken slots, the countdown and callback 10's mask.
void drive_refills(int n) {
  // Calls the refill directly, in place of the completions of a playing stream, so a test decides
  // exactly how many refills happen.
  for (int i = 0; i < n; ++i) iop_TsdVagStreamCallback(0, nullptr);
}

// A status word has its flags in the low byte and the number of free slots above it. A fed channel
// with one of four slots taken reads 1 + 2 + (3 << 8) = 771, an empty one 1 + (4 << 8) = 1,025.
// Channels 1 and 3 were never fed, so they must be missing from the reported mask.
TEST_F(TsdStream, TheSecondEmptyRefillReportsTheDryChannelsOnce) {
  std::vector<u32> status_fed, status_dry;
  u32 free_after_feed = 0;
  zt::tsd_job([&] {
    zt::tsd_start(ARENA);
    zt::tsd_manual();
    ASSERT_EQ(iop_TsdInitEEVagStreamMono(2048, 4, 4), 0);
    ASSERT_EQ(iop_TsdPlayEEVagStream(Packet(127, 0, 0x1000, {}).p()), 0);
    for (u32 c : {0u, 2u}) {
      Packet d(c, 0, 2048, pattern(2048, (u8)c));
      EXPECT_EQ(iop_TsdSetEEVagStreamDataMono(d.p()), 1);
    }
    // The call writes its four status words back into the packet, so the packet is named and used
    // again for the second reading.
    Packet all(0, 0, 0, {});
    iop_TsdGetEEVagStreamStatusAll(all.p());
    for (u32 i = 0; i < 4; ++i) status_fed.push_back(all.p()->word[i]);
    free_after_feed = (u32)iop_TsdGetEEVagStreamStatusMono(Packet(0, 0, 0, {}).p()) >> 8;
    drive_refills(1);  // takes the slots
    drive_refills(1);  // empty once: countdown 1
    // Checked inside the job because the next refill is the one that reports; a check at the end
    // could not tell which of the two sent the callback.
    EXPECT_EQ(sent.size(), 0u);
    drive_refills(1);  // empty twice: reported
    drive_refills(3);  // and never again
    iop_TsdGetEEVagStreamStatusAll(all.p());
    for (u32 i = 0; i < 4; ++i) status_dry.push_back(all.p()->word[i]);
    iop_TsdDisposeEEVagStream();
    zt::tsd_stop();
  });
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].fno, RTSD_CB_STREAM_END);
  EXPECT_EQ(sent[0].a0, 0x5u) << "channels 0 and 2 ran dry";
  EXPECT_EQ(status_fed[0], 1u + 2 + (3u << 8));
  EXPECT_EQ(status_fed[1], 1u + (4u << 8));
  EXPECT_EQ(status_dry[0], 1u + (4u << 8));
  EXPECT_EQ(free_after_feed, 3u);
}

}  // namespace

namespace {

// Payloads at a page end: the layer reads what came and nothing after it.
TEST_F(TsdStream, PiecesShorterThanASlotReadNoFurtherThanThePayload) {
  struct Case {
    const char *name;
    s32 fno;  // 164, 181 or 182
    u32 a0, a2;  // a2: the length asked for
    u32 sent;    // payload bytes that came
    s32 taken;
  } const cases[] = {
      {"pcm: a piece of 100 bytes", 164, 0, 0, 100, 1},
      {"stereo: 1,500 bytes", 181, 0, 0, 1500, 1},
      {"mono: asks 5,000, 300 came", 182, 0, 5000, 300, 1},
      {"two mono channels: asks 8,192, 3,000 came", 181, 0, 8192, 3000, 2},
      {"two mono channels from channel 1 of 2", 181, 1, 2048, 2048, 0},
  };
  for (const Case &c : cases) {
    s32 taken = -1;
    std::vector<u8> slot;
    u32 length = 0;
    const std::vector<u8> payload = pattern(c.sent, 5);
    zt::StderrCapture quiet;
    zt::tsd_job([&] {
      zt::tsd_start(ARENA);
      const s32 r = c.fno == 164   ? iop_TsdInitEEPcmStream(4096, 2)
                    : c.a2 == 8192 || c.a0 == 1 ? iop_TsdInitEEVagStreamMono(4096, 2, 2)
                    : c.fno == 181 ? iop_TsdInitEEVagStreamStereo(4096, 2)
                                   : iop_TsdInitEEVagStreamMono(4096, 1, 2);
      ASSERT_EQ(r, 0) << c.name;
      // The packet is placed with its last payload byte at the end of a page, so reading one byte
      // beyond the payload faults and does not pass unnoticed.
      zt::PageEnd page(3);
      Packet head(c.a0, c.fno == 164 ? 8192 : 0, c.a2, payload);
      RtsdFuncPacket *p = (RtsdFuncPacket *)page.place(head.bytes.data(), head.bytes.size());
      taken = c.fno == 164 ? iop_TsdSetEEPcmStreamData(p)
              : c.fno == 181 ? iop_TsdSetEEVagStreamDataStereo(p)
                             : iop_TsdSetEEVagStreamDataMono(p);
      // Record 0 belongs to the PCM stream and the VAG channels start at record 1, so channel 0 of
      // a VAG stream is found at index 1.
      RtsdStrChannel &rec = ee.ch[c.fno == 164 ? 0 : 1];
      if (rec.ring && rec.ring->filled) {
        u8 *s = (u8 *)iop_OutRingBuffer(rec.ring, &length);
        // The whole slot of 4,096 bytes is copied, but the expectations compare just the part that
        // the stored length covers.
        slot.assign(s, s + 4096);
      }
      iop_TsdDisposeEEPcmStream();
      iop_TsdDisposeEEVagStream();
      zt::tsd_stop();
    });
    EXPECT_EQ(taken, c.taken) << c.name;
    if (!c.taken) continue;
    if (c.a2 == 8192) {
      // Channel 0's half of what came: block 0 and 476 bytes of block 2.
      EXPECT_EQ(length, 1500u) << c.name;
      EXPECT_EQ(memcmp(slot.data(), payload.data(), 1024), 0) << c.name;
      // Blocks alternate between the two channels, so channel 0's second block starts at 2,048 in
      // the payload. Half of 3,000 is 1,500, which is 1,024 + 476.
      EXPECT_EQ(memcmp(slot.data() + 1024, payload.data() + 2048, 476), 0) << c.name;
      continue;
    }
    EXPECT_EQ(length, c.sent) << c.name;
    EXPECT_EQ(memcmp(slot.data(), payload.data(), c.sent), 0) << c.name;
  }
}

// Left then right 1,024-byte blocks of a stereo clip: two different tones.
struct StereoClip {
  // The side vectors hold what the encoded blocks decode to, not the tones they were made from, so
  // the loss of the encoding does not count as an error of the stream.
  std::vector<u8> interleaved;
  std::vector<s16> left, right;
};
StereoClip stereo_clip(size_t blocks) {
  const size_t samples = blocks * 64 * 28;
  std::vector<int16_t> l(samples), r(samples);
  for (size_t i = 0; i < samples; ++i) {
    // Each side starts with a cosine at its peak, 9,000 left and 7,000 right, so the start of the
    // data stands out from the silence before it. The periods differ, so swapped sides would not
    // fit.
    l[i] = (int16_t)lround(9000 * cos(2 * M_PI * (double)i / 301.0) + 3000 * sin(2 * M_PI * (double)i / 37.0));
    r[i] = (int16_t)lround(7000 * cos(2 * M_PI * (double)i / 173.0));
  }
  const zt::AdpcmClip a = zt::adpcm_encode(l, {}, true), b = zt::adpcm_encode(r, {}, true);
  StereoClip c;
  for (size_t k = 0; k < blocks; ++k) {
    c.interleaved.insert(c.interleaved.end(), a.bytes.begin() + k * 1024, a.bytes.begin() + (k + 1) * 1024);
    c.interleaved.insert(c.interleaved.end(), b.bytes.begin() + k * 1024, b.bytes.begin() + (k + 1) * 1024);
  }
  c.left.assign(a.decoded.begin(), a.decoded.end());
  c.right.assign(b.decoded.begin(), b.decoded.end());
  return c;
}

std::vector<s16> heard;
void tap_heard(const s16 *frames, s32 n) { heard.insert(heard.end(), frames, frames + 2 * n); }

// The largest error of out (one side of the frames) against k x want from
// `lag` on, k fitted by least squares over the clip.
double worst_error(const std::vector<s16> &frames, int side, const std::vector<s16> &want, size_t lag, double *k) {
  // The frames must hold at least lag + want.size() pairs. The fit removes the unknown output
  // gain, and the largest single error is returned instead of a mean, so even a short gap shows.
  double xy = 0, xx = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    const double x = want[i], y = frames[2 * (lag + i) + side];
    xy += x * y;
    xx += x * x;
  }
  *k = xy / xx;
  double worst = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    const double e = fabs(frames[2 * (lag + i) + side] - *k * want[i]);
    if (e > worst) worst = e;
  }
  return worst;
}

TEST_F(TsdStream, AStereoStreamFedIn4KiBPiecesPlaysItsDataWithoutAGap) {
  constexpr size_t BLOCKS = 24;  // 12 pieces of 4,096 bytes
  const StereoClip clip = stereo_clip(BLOCKS);
  heard.clear();
  zt::tsd_job([&] {
    zt::tsd_start(ARENA);
    spu2_set_output_tap_for_tests(tap_heard);
    ASSERT_EQ(iop_TsdInitEEVagStreamStereo(4096, 4), 0);
    size_t next = 0;
    // Feeds pieces until the layer takes no more. The position moves on after an accepted piece
    // alone, so a refused one is offered again at the next call.
    auto top_up = [&] {
      while (next < clip.interleaved.size()) {
        std::vector<u8> piece(clip.interleaved.begin() + next, clip.interleaved.begin() + next + 4096);
        if (iop_TsdSetEEVagStreamDataStereo(Packet(0, 0, 4096, piece).p()) != 1) break;
        next += 4096;
      }
    };
    // Fills the slots before the stream is played, so the first refills find data.
    top_up();
    ASSERT_EQ(iop_TsdPlayEEVagStream(Packet(127, 0, 0x1000, {}).p()), 0);
    zt::iop_rig_unpaced();
    // The clip has 24 x 1,792 = 43,008 frames. Six blocks more, 10,752 frames, leave room for the
    // silence at the start, and the factor 2 counts both sides.
    const size_t wanted = 2 * (clip.left.size() + 6 * 1792);
    for (int i = 0; i < 2000 && heard.size() < wanted; ++i) {
      // A piece of 4,096 bytes holds 2,048 a side and lasts 3,584 samples, or seven of these
      // waits, so topping up before each one keeps the slots ahead of the playback.
      top_up();
      zt::iop_rig_wait_samples(512);
    }
    spu2_set_output_tap_for_tests(nullptr);
    iop_TsdDisposeEEVagStream();
    zt::tsd_stop();
  });
  ASSERT_GE(heard.size(), 2 * (clip.left.size() + 6 * 1792));
  // The first IOP half is silence; the data begin where the output does.
  size_t first = 0;
  while (first < heard.size() / 2 && abs(heard[2 * first]) < 200) ++first;
  ASSERT_LT(first, heard.size() / 2);
  double best = 1e9, k = 0;
  size_t lag = 0;
  // The threshold finds the start to within a few samples, so the lags around it are tried and the
  // best fit is kept. The test for first > 4 stops the unsigned subtraction from wrapping.
  for (size_t l = first > 4 ? first - 4 : 0; l <= first + 4; ++l) {
    double kl;
    const double e = worst_error(heard, 0, clip.left, l, &kl);
    if (e < best) {
      best = e;
      lag = l;
      k = kl;
    }
  }
  // Pure silence would give a gain of 0 and no error, and so pass the bound below; this check
  // rules that out.
  EXPECT_GT(k, 0.2);
  // Allows 2 % of the left peak, 9,000 + 3,000, scaled by the gain, and 4 for rounding. With k at
  // 0.5 the limit is 124.
  EXPECT_LT(best, 0.02 * 12000 * k + 4) << "left side at lag " << lag;
  double kr = 0;
  // The right side is measured at the lag found for the left, so the two must also be in step.
  const double right = worst_error(heard, 1, clip.right, lag, &kr);  // sets kr before the bound reads it
  EXPECT_LT(right, 0.02 * 7000 * kr + 4) << "right side";
  EXPECT_NEAR(kr, k, 0.02 * k);
}

}  // namespace

namespace {

// With the audio statistics on, a channel's first data and its starved
// half-buffers are logged; halves while it was never fed are not counted.
TEST_F(TsdStream, AudioStatisticsLogFirstDataAndStarvation) {
  zt::EnvScope stats("ZORV_PC_AUDIO_STATS", "1");
  std::string log;
  zt::tsd_job([&] {
    pc_spu2_open();
    zt::StderrCapture err;
    u8 slot[16] = {};
    // The third argument is 0 while a missing slot is not to be counted. Here the second call logs
    // the first data, the next two count as starved, and the fifth reports those two. The empty
    // half after that has a 0, so the slot following it logs nothing.
    iop_pc_stream_fed(1, nullptr, 0);
    iop_pc_stream_fed(1, slot, 1);
    iop_pc_stream_fed(1, nullptr, 1);
    iop_pc_stream_fed(1, nullptr, 1);
    iop_pc_stream_fed(1, slot, 1);
    iop_pc_stream_fed(1, nullptr, 0);
    iop_pc_stream_fed(1, slot, 1);
    iop_pc_stream_fed(9, slot, 1);
    log = err.take();
  });
  // The variable is removed before the chip is opened again, so the statistics do not stay on for
  // later tests.
  zt::tsd_job([] {
    unsetenv("ZORV_PC_AUDIO_STATS");
    pc_spu2_open();
  });
  auto count = [&](const std::string &what) { return zt::occurrences(log, what); };
  EXPECT_EQ(count("stream: channel 1 first data at "), 1u) << log;
  EXPECT_EQ(count("stream: channel 1 starved for 2 half-buffers, data again at "), 1u) << log;
  EXPECT_EQ(count("starved"), 1u) << log;
  EXPECT_EQ(count("channel 9"), 0u) << log;
}

}  // namespace

namespace {

// The driver's suspend stops the transfers and the refills; resume starts
// them again from the row it left.
TEST_F(TsdStream, SuspendAndResumeFollowTheDriver) {
  Refills refills;
  bool running_suspended = true, running_resumed = false;
  size_t refills_suspended = 0, refills_before = 0;
  u32 row_suspended = 0, row_resumed = 0;
  zt::tsd_job([&] {
    zt::tsd_start(ARENA);
    zt::tsd_manual();
    ASSERT_EQ(iop_TsdInitVagStreamMono(1024, 1, count_refill, &refills), 0);
    iop_TsdPlayVagStream(127, 0, 0x1000);
    iop_TsdSuspend();
    running_suspended = g.flags & TSD_VAG_RUNNING;
    row_suspended = g.row;
    refills_before = refills.at_irqs.size();
    // A refill forced during the suspend must not reach the callback. The same call after the
    // resume must reach it once, which the last expectation counts.
    iop_TsdVagStreamCallback(0, nullptr);
    refills_suspended = refills.at_irqs.size() - refills_before;
    iop_TsdResume();
    running_resumed = g.flags & TSD_VAG_RUNNING;
    row_resumed = g.row;
    iop_TsdVagStreamCallback(0, nullptr);
    iop_TsdDisposeVagStream();
    zt::tsd_stop();
  });
  EXPECT_FALSE(running_suspended);
  EXPECT_EQ(refills_suspended, 0u);
  EXPECT_TRUE(running_resumed);
  EXPECT_EQ(row_resumed, row_suspended);
  EXPECT_EQ(refills.at_irqs.size(), refills_before + 1);
}

}  // namespace

namespace {

// Channel and master fades step once a tick and give the voices the
// volume channel x master / 127 through the direct volume law.
TEST_F(TsdStream, ChannelAndMasterFadesReachTheVoices) {
  struct Case {
    const char *name;
    s32 channel_volume, channel_ticks, master, master_ticks, pan;
    u32 ticks;
    s32 want_volume;  // channel x master / 127 after the ticks
  } const cases[] = {
      {"a channel fade", 64, 10, 127, 0, 64, 10, 64},
      {"half a channel fade", 27, 100, 127, 0, 64, 50, (127 + (27 - 127) / 2)},
      {"a master fade", 127, 0, 50, 20, 1, 20, 50},
      {"both", 100, 5, 100, 5, 127, 5, 100 * 100 / 127},
  };
  for (const Case &c : cases) {
    u16 got[2] = {}, want[2] = {};
    zt::tsd_job([&] {
      zt::tsd_start(ARENA);
      zt::tsd_manual();
      ASSERT_EQ(iop_TsdInitVagStreamMono(2048, 1, nullptr, nullptr), 0);
      iop_TsdPlayVagStream(127, 0, 0x1000);
      iop_TsdSetVagStreamPanpot(0, c.pan);
      iop_TsdSetVagStreamVolume(0, c.channel_volume, c.channel_ticks);
      iop_TsdSetVagStreamMasterVolume(c.master, c.master_ticks);
      zt::tsd_ticks(c.ticks);
      const TsdVoice &v = *g.ch[0].voice;
      got[0] = v.vol_l;
      got[1] = v.vol_r;
      TsdVolumePair p{};
      // The wanted pair comes from the driver's own volume law, so the test checks which volume
      // and pan reach the voice, not the law itself.
      iop_TsdCalcDirectVoiceVolume(&p, c.want_volume, c.pan);
      want[0] = p.left;
      want[1] = p.right;
      iop_TsdDisposeVagStream();
      zt::tsd_stop();
    });
    EXPECT_EQ(got[0], want[0]) << c.name;
    EXPECT_EQ(got[1], want[1]) << c.name;
  }
}

}  // namespace
