// The driver's RPC layer from an EE thread: the real driver on the test IOP
// serves RPC 0x900 and calls a test EE server 0x901 back. Start-up and its
// ready report, wave banks in pieces, a sequence through function 48, a
// batch of effect starts, SPU reads in chunks, the two reports, illegal
// numbers and packets whose counts exceed what was sent.
#include "platform/sound/driver/tsd_rpc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/iop.h"
#include "platform/kernel/kernel.h"
#include "platform/sound/driver/tsd_work.h"
#include "platform/sound/driver/tsd_voice.h"
#include "platform/sound/libsd.h"
#include "platform/sound/spu2_internal.h"
#include "support/capture.h"
#include "support/page_end.h"
#include "support/process.h"
#include "support/rtsd_ee.h"
#include "support/seds_effect.h"
#include "support/smdm_sequence.h"
#include "support/swdm_bank.h"
#include "support/temp_dir.h"
#include "support/tsd_rig.h"

namespace {

using zt::rtsd_ee_call;
using zt::rtsd_head;
using zt::RtsdSeen;

// Key-on switch writes as the IOP thread makes them.
struct Kon {
  u16 sw;
  u32 mask;
  u64 sample;
};
std::mutex kon_lock;
std::vector<Kon> kons;
void kon_tap(u16 sw, u32 value) {
  if ((sw & 0xFFFE) != SD_S_KON) return;
  std::lock_guard<std::mutex> g(kon_lock);
  kons.push_back(Kon{sw, value, pc_iop_samples});
}
std::vector<Kon> kons_seen() {
  std::lock_guard<std::mutex> g(kon_lock);
  return kons;
}
void kons_clear() {
  std::lock_guard<std::mutex> g(kon_lock);
  kons.clear();
}

class TsdRpc : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::rtsd_ee_start();
    tsd_set_switch_tap_for_tests(kon_tap);
  }
  void TearDown() override { tsd_set_switch_tap_for_tests(nullptr); }

  // Function 1, on the test's fresh driver.
  static void init() {
    ASSERT_TRUE(zt::rtsd_ee_init());
    zt::rtsd_ee_forget();
  }
  static std::vector<RtsdSeen> seen_of(s32 fno) {
    std::vector<RtsdSeen> out;
    for (const RtsdSeen &s : zt::rtsd_ee_seen())
      if (s.fno == fno) out.push_back(s);
    return out;
  }
  // Waits until `n` callbacks of this number were seen.
  static bool wait_for(s32 fno, size_t n) {
    for (int i = 0; i < 4000; ++i) {
      if (seen_of(fno).size() >= n) return true;
      zt::rtsd_ee_wait(zt::rtsd_ee_seen().size() + 1, 5);
    }
    return false;
  }
  // The rig's bank, in one piece; its bank number.
  static s32 load_rig_bank() {
    const std::vector<uint8_t> &bank = zt::tsd_rig_bank_file();
    const size_t before = seen_of(RTSD_CB_WAVE).size();
    const RtsdFuncPacket r = rtsd_ee_call(32, rtsd_head(0, 0), bank.data(), (u32)bank.size());
    EXPECT_TRUE(wait_for(RTSD_CB_WAVE, before + 1));
    return r.result;
  }
};

TEST_F(TsdRpc, FunctionOneStartsTheDriverAndTheReadyReportFollowsItsAnswer) {
  zt::StderrCapture quiet;
  const RtsdFuncPacket r = rtsd_ee_call(1, rtsd_head(0x20000));
  EXPECT_EQ(r.function, 1);
  EXPECT_EQ(r.error, 0);
  ASSERT_TRUE(zt::rtsd_ee_wait(1));
  const std::vector<RtsdSeen> s = zt::rtsd_ee_seen();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].fno, RTSD_CB_READY);
  EXPECT_EQ(s[0].head.function, RTSD_CB_READY);
  EXPECT_NE(s[0].head.word[0], 0u);  // the work area
  EXPECT_EQ(s[0].head.word[1], 0x20000u);
  u16 rates[2];
  memcpy(rates, &s[0].head.word[2], 4);
  EXPECT_EQ(rates[0], 500);
  EXPECT_EQ(rates[1], 96);
  EXPECT_EQ(s[0].head.word[3], 0x10250u);
  EXPECT_TRUE(s[0].payload.empty());

  // The master volume reaches the chip at the first tick's common control,
  // which may come after the report: wait for that tick to have finished.
  ASSERT_EQ(pc_kernel_wait_for(
                [](void *) -> s32 { return __atomic_load_n(&iop_TsdWork.ticks, __ATOMIC_ACQUIRE) >= 2; }, nullptr,
                60000),
            1)
      << "the driver never ticked";
  EXPECT_EQ(iop_sceSdGetParam(SD_P_MVOLL), 0x3FFF) << "the start set no master volume";

  // The client's quit and init: the running driver answers with its own
  // work area and reports again; nothing is reset.
  const u32 work = s[0].head.word[0];
  zt::rtsd_ee_forget();
  EXPECT_EQ(rtsd_ee_call(1, rtsd_head(0x8000)).error, 0);
  ASSERT_TRUE(zt::rtsd_ee_wait(1));
  EXPECT_EQ(zt::rtsd_ee_seen()[0].fno, RTSD_CB_READY);
  EXPECT_EQ(zt::rtsd_ee_seen()[0].head.word[0], work);
  EXPECT_EQ(zt::rtsd_ee_seen()[0].head.word[1], 0x20000u);
  EXPECT_EQ(iop_sceSdGetParam(SD_P_MVOLL), 0x3FFF) << "the master volume was not reset";
}

TEST_F(TsdRpc, IllegalNumbersAreRefusedWithTheirLogLine) {
  init();
  static const s32 numbers[] = {0x302, 0x401, 2, 17, 0, -5, 770, 1023, 1025, 211 + 1000};
  for (s32 n : numbers) {
    zt::StderrCapture cap;
    const RtsdFuncPacket r = rtsd_ee_call(n, rtsd_head(7, 8, 9, 10));
    char line[64];
    snprintf(line, sizeof line, "Rtsd illegal function No.0x%04x\n", (u32)n & 0xFFFF);
    EXPECT_EQ(r.error, -1) << n;
    EXPECT_EQ(r.word[0], 7u) << n << ": the packet is otherwise untouched";
    EXPECT_NE(cap.take().find(line), std::string::npos) << n;
  }
  // 0x400 is the compelling key-off.
  EXPECT_EQ(rtsd_ee_call(0x400, rtsd_head()).error, 0);
}

TEST_F(TsdRpc, ABankInThreePiecesBringsThreeCallbacksOfTwo) {
  init();
  zt::SwdmBank b;
  b.number = 9;
  zt::SwdmWave wv;
  wv.adpcm.resize(150000 / 16 * 16);
  for (size_t i = 0; i < wv.adpcm.size(); ++i) wv.adpcm[i] = (u8)(i * 7 + (i >> 8));
  b.waves.push_back(wv);
  const zt::SwdmFile f = zt::swdm_build(b);
  const auto pieces = zt::swdm_pieces(f, 65536 - f.header_length, 65536);
  ASSERT_EQ(pieces.size(), 3u);
  zt::StderrCapture quiet;
  RtsdFuncPacket first{};
  for (size_t i = 0; i < pieces.size(); ++i) {
    // The engine's head: {bank address, user 0, first piece size}.
    const RtsdFuncPacket r = rtsd_ee_call(i ? 33 : 32, rtsd_head(0x1234560, 0, (u32)pieces[0].size()),
                                          pieces[i].data(), (u32)pieces[i].size());
    EXPECT_EQ(r.error, 0) << i;
    EXPECT_EQ(r.result, 9) << i;
    if (!i) first = r;
    ASSERT_TRUE(wait_for(RTSD_CB_WAVE, i + 1)) << i;
  }
  const std::vector<RtsdSeen> w = seen_of(RTSD_CB_WAVE);
  ASSERT_EQ(w.size(), 3u);
  for (const RtsdSeen &s : w) EXPECT_EQ((s32)s.head.word[0], 2);
  EXPECT_NE(first.word[0], 0u);  // the bank's record
  EXPECT_EQ(first.word[2], f.sample_size);
  const u32 spu = first.word[1];
  ASSERT_LE(spu + f.sample_size, SPU2_RAM_BYTES);
  EXPECT_EQ(memcmp(spu2_ram_for_tests() + spu, wv.adpcm.data(), wv.adpcm.size()), 0);
  EXPECT_EQ(rtsd_ee_call(36, rtsd_head(9)).result, 9);

  // The SPU read of 150,000 bytes from the bank: three chunks.
  zt::rtsd_ee_forget();
  EXPECT_EQ(rtsd_ee_call(27, rtsd_head(spu, 150000)).error, 0);
  ASSERT_TRUE(wait_for(RTSD_CB_SPU_READ, 3));
  const std::vector<RtsdSeen> r = seen_of(RTSD_CB_SPU_READ);
  ASSERT_EQ(r.size(), 3u);
  static const u32 sizes[3] = {65536, 65536, 18928}, left[3] = {84464, 18928, 0};
  std::vector<u8> got;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r[i].head.word[0], spu + (u32)got.size()) << i;
    EXPECT_EQ(r[i].head.word[1], sizes[i]) << i;
    EXPECT_EQ(r[i].head.word[2], left[i]) << i;
    EXPECT_EQ(r[i].payload.size(), sizes[i]) << i;
    got.insert(got.end(), r[i].payload.begin(), r[i].payload.end());
  }
  ASSERT_EQ(got.size(), 150000u);
  EXPECT_EQ(memcmp(got.data(), spu2_ram_for_tests() + spu, got.size()), 0);
  EXPECT_EQ(rtsd_ee_call(34, rtsd_head(9)).error, 0);
  EXPECT_EQ(rtsd_ee_call(36, rtsd_head(9)).result, -1);
}

TEST_F(TsdRpc, ASequenceSentByFunction48KeysQuarterNotes24000SamplesApart) {
  init();
  zt::StderrCapture quiet;
  ASSERT_EQ(load_rig_bank(), 1);
  zt::SmdmEvents e;
  e.cmd(0xAC, {0});  // program 0 of the bank
  for (u8 k : {0, 2, 4, 5}) e.note(100, 0, k, 48).delta(96);
  e.cmd(0x90);
  zt::SmdmSequence q;
  q.id = 21;
  q.tracks.push_back(zt::SmdmTrack{0, 0, e.bytes()});
  const zt::SmdmFile f = zt::smdm_build(q);
  kons_clear();
  const RtsdFuncPacket r = rtsd_ee_call(48, rtsd_head(0, 127, 0), f.bytes.data(), (u32)f.bytes.size());
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.result, 21);
  for (int i = 0; i < 400 && kons_seen().size() < 4; ++i) usleep(10000);
  const std::vector<Kon> k = kons_seen();
  ASSERT_EQ(k.size(), 4u) << quiet.take();
  // 120 beats a minute: a quarter note 250 ticks of 96 samples.
  for (size_t i = 1; i < k.size(); ++i) EXPECT_EQ(k[i].sample - k[i - 1].sample, 24000u) << i;
  // The sequence report: measure 0, beat 3 after the fourth note, 96 ticks a beat.
  for (int i = 0; i < 400 && rtsd_ee_call(64, rtsd_head(21)).result != 0; ++i) usleep(10000);
  zt::rtsd_ee_forget();
  const RtsdFuncPacket rep = rtsd_ee_call(259, rtsd_head(21));
  EXPECT_EQ(rep.error, 0);
  ASSERT_TRUE(wait_for(RTSD_CB_SEQ_REPORT, 1));
  const RtsdSeen s = seen_of(RTSD_CB_SEQ_REPORT)[0];
  EXPECT_EQ(s.head.word[0], 21u);
  EXPECT_EQ(s.head.word[3], (120u << 16) + 256u);
  EXPECT_GE(s.head.word[1], 4u * 96u - 1);
  ASSERT_EQ(s.payload.size(), 16u);
  u16 info[8];
  memcpy(info, s.payload.data(), 16);
  EXPECT_EQ(info[0], 0);
  EXPECT_EQ(info[4], 4);   // beats a measure
  EXPECT_EQ(info[5], 96);  // ticks a beat
  EXPECT_EQ(rtsd_ee_call(50, rtsd_head(21)).error, 0);
  // An unknown sequence: -17 and no report.
  zt::rtsd_ee_forget();
  const RtsdFuncPacket unknown = rtsd_ee_call(259, rtsd_head(4321));
  EXPECT_EQ(unknown.error, -17);
  EXPECT_EQ(unknown.result, -17);
  usleep(50000);
  zt::rtsd_ee_wait(1, 50);
  EXPECT_TRUE(seen_of(RTSD_CB_SEQ_REPORT).empty());
}

TEST_F(TsdRpc, ABatchOfEffectStartsKeysTheirVoices) {
  init();
  zt::StderrCapture quiet;
  ASSERT_EQ(load_rig_bank(), 1);
  zt::SedsFile sf;
  sf.id = 5;
  sf.bank = 1;
  zt::SedsEffect one, two, low;
  one.tracks = {zt::seds_note_track(0, 400)};
  two.tracks = {zt::seds_note_track(4, 400), zt::seds_note_track(7, 400)};
  low.flags = 0x20;
  low.tracks = {zt::seds_note_track(9, 400)};
  sf.effects = {one, two, low};
  const zt::SedsBuilt built = zt::seds_build(sf);
  const RtsdFuncPacket add = rtsd_ee_call(96, rtsd_head(), built.bytes.data(), (u32)built.bytes.size());
  EXPECT_EQ(add.error, 0);
  EXPECT_EQ(add.result, 5);
  EXPECT_EQ(rtsd_ee_call(98, rtsd_head(5)).result, 5);
  std::vector<RtsdFuncPacket> heads;
  for (u32 key : {0x50000u, 0x50001u, 0x50002u}) {
    RtsdFuncPacket h = rtsd_head(key, 1);
    h.function = 112;
    heads.push_back(h);
  }
  kons_clear();
  const RtsdFuncPacket r = zt::rtsd_ee_batch(heads);
  EXPECT_EQ(r.error, 0);
  u32 keyed[2] = {0, 0};
  for (int i = 0; i < 400; ++i) {
    keyed[0] = keyed[1] = 0;
    for (const Kon &k : kons_seen()) keyed[k.sw & 1] |= k.mask;
    if (keyed[1] == ((1u << 19) | (1u << 18) | (1u << 17))) break;  // voices 43, 42, 41
    usleep(5000);
  }
  // Effect 0 on track 43, effect 1 below it on 41 and 42, the low-region
  // effect on track 23.
  EXPECT_EQ(keyed[1], (1u << 19) | (1u << 18) | (1u << 17));
  EXPECT_EQ(keyed[0], 1u << 23);
  EXPECT_EQ(rtsd_ee_call(129, rtsd_head(0x50001, 0)).result, 1);
  EXPECT_EQ(rtsd_ee_call(130, rtsd_head(5)).result, 1);
  EXPECT_EQ(rtsd_ee_call(120, rtsd_head()).error, 0);
  EXPECT_EQ(rtsd_ee_call(128, rtsd_head()).result, 0);
  EXPECT_EQ(rtsd_ee_call(97, rtsd_head(5)).error, 0);
  EXPECT_EQ(rtsd_ee_call(98, rtsd_head(5)).result, -1);
  // A batch of 0 executes nothing and replies with its head.
  const RtsdFuncPacket none = zt::rtsd_ee_batch({});
  EXPECT_EQ(none.error, 0);
  EXPECT_EQ(none.function, RTSD_BATCH);
}

TEST_F(TsdRpc, TheVoiceReportLatchesOnTheFirstAndTwentyFirstCall) {
  init();
  std::vector<RtsdSeen> r;
  for (int i = 0; i < 25; ++i) {
    usleep(4000);  // two ticks and more between the calls
    ASSERT_EQ(rtsd_ee_call(258, rtsd_head()).error, 0);
    ASSERT_TRUE(wait_for(RTSD_CB_VOICE_REPORT, (size_t)i + 1)) << i;
  }
  r = seen_of(RTSD_CB_VOICE_REPORT);
  ASSERT_EQ(r.size(), 25u);
  for (int i = 0; i < 25; ++i) {
    const int latch = i < 20 ? 0 : 20;
    EXPECT_EQ(r[i].head.word[0], r[latch].head.word[0]) << i;
    EXPECT_EQ(r[i].head.word[1], r[latch].head.word[1]) << i;
    EXPECT_EQ(r[i].head.word[2], 2000u * 36864u / 1000u) << i;  // 2 ms in IOP clocks
    EXPECT_EQ(r[i].payload.size(), 192u) << i;
  }
  EXPECT_GT(r[20].head.word[1], 0u) << "ticks ran between the first and the 21st call";
  EXPECT_NE(r[20].head.word[1], r[0].head.word[1]);
}

TEST_F(TsdRpc, CountsBeyondWhatWasSentAreRefused) {
  init();
  zt::PageEnd page;
  struct Case {
    const char *name;
    s32 fno;
    u32 size;  // the head's payload count
    u32 words[4];
    u32 sent;  // payload bytes sent
  };
  static const Case cases[] = {
      {"sequence data of 64 KiB with none sent", 49, 65536, {0, 0, 0, 0}, 0},
      {"a payload count above 64 KiB", 96, 65537, {0, 0, 0, 0}, 16},
      {"a payload count past the bytes sent", 48, 4096, {0, 127, 0, 0}, 64},
      {"a wave piece past the bytes sent", 32, 200, {0, 0, 0, 0}, 32},
      {"a sampling transfer larger than its payload", 210, 32, {0, 0, 64, 0}, 32},
      {"a debug effect larger than its payload", 768, 16, {0, 17, 0, 0}, 16},
      {"a debug key-on table past its payload", 514, 96, {0, 2, 0, 0}, 96},
  };
  for (const Case &c : cases) {
    std::vector<u8> p(32 + c.sent, 0);
    u32 fno = (u32)c.fno;
    memcpy(p.data(), &fno, 4);
    memcpy(p.data() + 12, &c.size, 4);
    memcpy(p.data() + 16, c.words, 16);
    zt::StderrCapture cap;
    const u8 *at = page.place(p);
    const RtsdFuncPacket r = zt::rtsd_ee_send(c.fno, at, (s32)p.size());
    EXPECT_EQ(r.error, -1) << c.name;
    EXPECT_EQ(r.result, -1) << c.name;
    EXPECT_NE(cap.take().find("refused"), std::string::npos) << c.name;
  }
  // A batch counting more heads than came.
  {
    std::vector<u8> p(32 + 64, 0);
    u32 fno = RTSD_BATCH, size = 64, count = 1000;
    memcpy(p.data(), &fno, 4);
    memcpy(p.data() + 12, &size, 4);
    memcpy(p.data() + 20, &count, 4);
    zt::StderrCapture cap;
    const RtsdFuncPacket r = zt::rtsd_ee_send(RTSD_BATCH, page.place(p), (s32)p.size());
    EXPECT_EQ(r.error, -1);
    EXPECT_NE(cap.take().find("Rtsd batch of 1000 packets"), std::string::npos);
  }
  // More than the server's buffer holds never reaches it.
  {
    std::vector<u8> big(RTSD_BUFFER + 16, 0);
    u32 fno = 49;
    memcpy(big.data(), &fno, 4);
    zt::StderrCapture cap;
    const RtsdFuncPacket r = zt::rtsd_ee_send(49, big.data(), (s32)big.size());
    EXPECT_EQ((u32)r.result, 0xEEEEEEEEu) << "no reply";
    EXPECT_NE(cap.take().find("iop: RPC 0x900 call 49 of 65584 bytes refused"), std::string::npos);
  }
  // The driver still answers.
  EXPECT_EQ(rtsd_ee_call(128, rtsd_head()).error, 0);
}

// --- the EE-fed streams ------------------------------------------------------------------------

// Feeds a mono channel as many 16 KiB pieces as its ring has room for.
void feed_mono(u32 channel, u32 size, const std::vector<u8> &piece) {
  const s32 status = rtsd_ee_call(184, rtsd_head(channel)).result;
  for (s32 free = status >> 8; free > 0; --free) rtsd_ee_call(182, rtsd_head(channel, 0, size), piece.data(), size);
}

TEST_F(TsdRpc, AMonoStreamFedOnTimeNeverRunsDry) {
  init();
  zt::StderrCapture quiet;
  const std::vector<u8> piece(16384, 0);
  ASSERT_EQ(rtsd_ee_call(177, rtsd_head(16384, 1, 3)).result, 0);
  feed_mono(0, 16384, piece);
  EXPECT_EQ(rtsd_ee_call(184, rtsd_head(0)).result, 0 + 2) << "stopped, fed, the ring full";
  rtsd_ee_call(179, rtsd_head(127, 0, 0x1000));
  feed_mono(0, 16384, piece);
  // Four refills of 16 rows each, the ring topped up on the way.
  for (int i = 0; i < 40; ++i) {
    zt::rtsd_ee_wait(zt::rtsd_ee_seen().size() + 1, 60);
    feed_mono(0, 16384, piece);
  }
  EXPECT_TRUE(seen_of(RTSD_CB_STREAM_END).empty());
  const RtsdFuncPacket st = rtsd_ee_call(183, rtsd_head());
  EXPECT_EQ(st.result & 0xFF, 1 + 2) << "playing and fed";
  EXPECT_EQ((u32)st.result, st.word[0]);
  rtsd_ee_call(180, rtsd_head(0));
  rtsd_ee_call(178, rtsd_head());
  EXPECT_EQ(rtsd_ee_call(183, rtsd_head()).result, -1) << "disposed";
}

// Data count from the play on: channels 2 and 3 fed once by one packet of
// alternating blocks, then left dry.
TEST_F(TsdRpc, UnfedChannelsAreReportedDryOnceWithTheirMask) {
  init();
  zt::StderrCapture quiet;
  const std::vector<u8> piece(8192, 0);
  ASSERT_EQ(rtsd_ee_call(177, rtsd_head(4096, 4, 2)).result, 0);
  rtsd_ee_call(179, rtsd_head(127, 0, 0x1000));
  rtsd_ee_call(181, rtsd_head(2, 0, 8192), piece.data(), 8192);
  ASSERT_TRUE(wait_for(RTSD_CB_STREAM_END, 1));
  // Several more refills find the rings empty: no second report.
  for (int i = 0; i < 20; ++i) zt::rtsd_ee_wait(zt::rtsd_ee_seen().size() + 1, 60);
  const std::vector<RtsdSeen> dry = seen_of(RTSD_CB_STREAM_END);
  ASSERT_EQ(dry.size(), 1u);
  EXPECT_EQ(dry[0].head.word[0], 0xCu);
  const RtsdFuncPacket all = rtsd_ee_call(190, rtsd_head());
  EXPECT_EQ(all.result, 0);
  for (u32 c = 0; c < 4; ++c) EXPECT_EQ(all.word[c], 1u + (2u << 8)) << "channel " << c;
  rtsd_ee_call(178, rtsd_head());
}

TEST_F(TsdRpc, MalformedStreamCallsAreRefused) {
  init();
  zt::StderrCapture quiet;
  struct Case {
    const char *name;
    s32 fno;
    u32 a0, a1, a2;
    s32 result;
  } const cases[] = {
      {"five mono channels", 177, 4096, 5, 2, -1},
      {"no mono channels", 177, 4096, 0, 2, -1},
      {"a stereo slot of 1,000 bytes", 176, 1000, 4, 0, -1},
      {"300 slots", 176, 4096, 300, 0, -1},
      {"a pcm slot of 0 bytes", 160, 0, 4, 0, -1},
      {"a stereo stream", 176, 4096, 4, 0, 0},
      {"a second stream while one exists", 160, 2048, 4, 0, -1},
      {"the status of channel 9", 184, 9, 0, 0, -1},
      {"the pcm status of a vag stream", 165, 0, 0, 0, -1},
  };
  for (const Case &c : cases) EXPECT_EQ(rtsd_ee_call(c.fno, rtsd_head(c.a0, c.a1, c.a2)).result, c.result) << c.name;
  // Channels the stream lacks are ignored; the driver still answers.
  for (s32 fno : {168, 186, 187, 188, 189}) EXPECT_EQ(rtsd_ee_call(fno, rtsd_head(9, 1, 1, 1)).error, 0) << fno;
  rtsd_ee_call(178, rtsd_head());
  EXPECT_EQ(rtsd_ee_call(128, rtsd_head()).error, 0);
}

TEST_F(TsdRpc, ABusyTransferBufferRefusesASecondTransfer) {
  init();
  zt::StderrCapture quiet;
  // In one batch the first read's chunk cannot have been taken yet.
  RtsdFuncPacket read = rtsd_head(0x10000, 100);
  read.function = 27;
  RtsdFuncPacket piece = rtsd_head();
  piece.function = 33;
  RtsdFuncPacket read2 = rtsd_head(0x20000, 100);
  read2.function = 27;
  EXPECT_EQ(zt::rtsd_ee_batch({read, piece, read2}).error, 0);
  ASSERT_TRUE(wait_for(RTSD_CB_SPU_READ, 2));
  ASSERT_TRUE(wait_for(RTSD_CB_WAVE, 1));
  const std::vector<RtsdSeen> r = seen_of(RTSD_CB_SPU_READ);
  ASSERT_EQ(r.size(), 2u);
  // The refusal comes first: it is queued while the first read's chunk is
  // still in the transfer buffer.
  EXPECT_EQ((s32)r[0].head.word[3], -2);
  EXPECT_EQ(r[0].head.word[0], 0x20000u);
  EXPECT_TRUE(r[0].payload.empty());
  EXPECT_EQ(r[1].head.word[0], 0x10000u);
  EXPECT_EQ(r[1].payload.size(), 100u);
  EXPECT_EQ((s32)seen_of(RTSD_CB_WAVE)[0].head.word[0], -2);
  // Once the chunk was taken the buffer is free again.
  zt::rtsd_ee_forget();
  EXPECT_EQ(rtsd_ee_call(27, rtsd_head(0x30000, 16)).error, 0);
  ASSERT_TRUE(wait_for(RTSD_CB_SPU_READ, 1));
  EXPECT_EQ(seen_of(RTSD_CB_SPU_READ)[0].payload.size(), 16u);
  // Reads past 2 MiB are cut; at 2 MiB refused.
  zt::rtsd_ee_forget();
  EXPECT_EQ(rtsd_ee_call(27, rtsd_head(0x1FFFF0, 64)).error, 0);
  ASSERT_TRUE(wait_for(RTSD_CB_SPU_READ, 1));
  EXPECT_EQ(seen_of(RTSD_CB_SPU_READ)[0].payload.size(), 16u);
  EXPECT_EQ(rtsd_ee_call(27, rtsd_head(0x200000, 64)).error, -1);
}

}  // namespace

namespace {

std::vector<u8> file_bytes(const std::string &path) {
  std::vector<u8> b;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return b;
  u8 chunk[65536];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) b.insert(b.end(), chunk, chunk + n);
  fclose(f);
  return b;
}

// The strength of frequency f (Hz) in the mono mix of a 48 kHz stereo dump
// (Goertzel's single DFT bin), per sample.
double tone_level(const std::vector<u8> &raw, double f) {
  const double c = 2 * cos(2 * M_PI * f / 48000.0);
  double s1 = 0, s2 = 0;
  const size_t frames = raw.size() / 4;
  for (size_t i = 0; i < frames; ++i) {
    const s16 l = (s16)(raw[4 * i] | raw[4 * i + 1] << 8), r = (s16)(raw[4 * i + 2] | raw[4 * i + 3] << 8);
    const double s = (l + r) / 2.0 + c * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return frames ? sqrt(std::max(s1 * s1 + s2 * s2 - c * s1 * s2, 0.0)) / (double)frames : 0;
}

// The probe binds 0x900 as the game does and plays the generated set; the
// output's dump is sound, not silence.
TEST(TsdRpcProcess, SoundPlayDumpsAudibleOutputAndExits) {
  zt::TempDir dir;
  zt::RunOptions fx;
  fx.args = {"sound-fixtures", dir.path()};
  const zt::RunResult made = zt::run(zt::program("zorv_probe"), fx);
  ASSERT_EQ(made.exit_code, 0) << made.err;
  // The fixture's wave is a sine of 28 samples a period at its root key 60
  // (pitch 0x1000, 48 kHz): 1714.3 Hz. The sequence plays keys 60, 64, 67
  // and 71 on the default voices, the first effect key 62.
  const double root = 48000.0 / 28;
  auto key = [root](int k) { return root * pow(2.0, (k - 60) / 12.0); };
  const double notes[] = {key(60), key(64), key(67), key(71)}, effect = key(62);
  const double elsewhere[] = {1000, 1500, 2400, 2900, 3500, 4000};  // between and beside them
  struct Case {
    const char *name;
    std::vector<std::string> args;
    bool effect;
  };
  const Case cases[] = {
      {"generated in memory", {"sound-play", "3"}, true},
      {"from the fixture files", {"sound-play", "2", dir / "fixture.swd", dir / "fixture.smd", dir / "fixture.sed"},
       true},
      {"the sequence alone", {"sound-play", "2", dir / "fixture.swd", dir / "fixture.smd", "-"}, false},
  };
  for (const Case &c : cases) {
    const std::string dump = dir / "out.raw";
    zt::RunOptions o;
    o.args = c.args;
    o.env = {{"ZORV_PC_NO_AUDIO", "0"}, {"SDL_AUDIODRIVER", "dummy"}, {"ZORV_PC_AUDIO_DUMP", dump}};
    o.timeout_ms = 60000;
    const zt::RunResult r = zt::run(zt::program("zorv_probe"), o);
    EXPECT_FALSE(r.timed_out) << c.name;
    EXPECT_EQ(r.exit_code, 0) << c.name << "\n" << r.err;
    EXPECT_NE(r.out.find(c.effect ? "sequence=11 effects=12" : "sequence=11 effects=-1"), std::string::npos)
        << c.name << "\n" << r.out << r.err;
    EXPECT_EQ(r.err.find("illegal function"), std::string::npos) << c.name << "\n" << r.err;
    EXPECT_EQ(r.err.find("Tsd function error"), std::string::npos) << c.name << "\n" << r.err;
    const std::vector<u8> raw = file_bytes(dump);
    // The four notes take the first second; a run of two seconds holds it
    // even when a loaded host mixes behind the clock.
    EXPECT_GE(raw.size(), 48000u * 4) << c.name << ": a second at the least";
    size_t loud = 0;
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
      const s16 v = (s16)(raw[i] | raw[i + 1] << 8);
      loud += v > 500 || v < -500;
    }
    EXPECT_GT(loud, raw.size() / 2 / 10) << c.name << ": a tenth of the samples are sound";
    // Each note of the sequence is heard at its pitch, well above what lies
    // between; the effect only where it was started.
    double noise = 0;
    for (double f : elsewhere) noise = std::max(noise, tone_level(raw, f));
    for (double f : notes) EXPECT_GT(tone_level(raw, f), std::max(4 * noise, 5.0)) << c.name << ": " << f << " Hz";
    if (c.effect) {
      EXPECT_GT(tone_level(raw, effect), std::max(4 * noise, 5.0)) << c.name << ": the effect";
    } else {
      EXPECT_LT(tone_level(raw, effect), std::max(2 * noise, 5.0)) << c.name << ": no effect was started";
    }
  }
}

}  // namespace

namespace {

// The rings hold plain memory: tested on the test's own thread.
TEST(StreamRings, FourSlotsTakeFourRefuseAFifthAndReuseTheSlotReadFirst) {
  StreamRing *r = iop_InitRingBuffer(64, 4);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->count, 4);
  EXPECT_EQ(r->slot_size, 64u);
  u8 data[64];
  for (int i = 0; i < 4; ++i) {
    memset(data, 0x10 + i, sizeof data);
    EXPECT_EQ(iop_InRingBuffer(r, data, 48), 1) << i;
  }
  EXPECT_EQ(r->filled, 4);
  EXPECT_EQ(iop_InRingBuffer(r, data, 16), 0) << "full";
  EXPECT_EQ(iop_GetRingInBufferPtr(r), nullptr);
  u32 length = 0;
  u8 *first = (u8 *)iop_OutRingBuffer(r, &length);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(length, 48u);
  EXPECT_EQ(first[0], 0x10);
  EXPECT_EQ(first[47], 0x10);
  EXPECT_EQ(first[48], 0) << "a length of 48 fills whole 16-byte units, no more";
  // One more now goes into the slot that was read first, in place.
  u8 *in = (u8 *)iop_GetRingInBufferPtr(r);
  EXPECT_EQ(in, first);
  memset(in, 0x77, 32);
  iop_IncRingInBufferPtr(r, 32);
  EXPECT_EQ(r->filled, 4);
  EXPECT_EQ(iop_InRingBuffer(r, data, 16), 0);
  for (u8 want : {0x11, 0x12, 0x13, 0x77}) {
    const u8 *out = (const u8 *)iop_OutRingBuffer(r, &length);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0], want);
    EXPECT_EQ(length, want == 0x77 ? 32u : 48u);
  }
  EXPECT_EQ(iop_OutRingBuffer(r, &length), nullptr) << "empty";
  iop_InRingBuffer(r, data, 80);  // longer than a slot: cut to it
  iop_OutRingBuffer(r, &length);
  EXPECT_EQ(length, 64u);
  iop_ClearRingBuffer(r);
  EXPECT_EQ(r->filled + r->read + r->write, 0);
  iop_DisposeRingBuffer(r);
  zt::StderrCapture cap;
  EXPECT_EQ(iop_InitRingBuffer(0x10000, 255 * 4), nullptr);
  EXPECT_NE(cap.take().find("Rtsd lack of memory  ring buffer !"), std::string::npos);
}

}  // namespace
