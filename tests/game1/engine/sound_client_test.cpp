// The sound-driver client against the fake driver on the test IOP: start-up
// and its report, the packets of every driver function, the size limit,
// wave banks and SPU reads in pieces, the driver's calls back, results, the
// bounded waits and the memory manager.
#include "game1/engine/sound_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "support/capture.h"
#include "support/fake_tsd.h"

namespace {

using zt::FakeTsdCall;

// Every test gets a newly installed fake driver and a reset client, because the client's state is
// the global RtsdWork. The client is left unbound; a test that needs it running calls start().
// TearDown lets the fake driver finish its work before the next test replaces it.
class SoundClient : public ::testing::Test {
 protected:
  void SetUp() override { install({}); }
  void TearDown() override { zt::fake_tsd_settle(); }

  // A test that needs other driver behaviour calls this again over SetUp's default. It has to come
  // before start(), because the options also decide how the driver answers TsdInit.
  static void install(const zt::FakeTsdOptions &o) {
    zt::fake_tsd_install(o);
    zgl_sound_client_reset_for_tests();
  }
  // TsdInit, then the fake's record emptied.
  static void start() {
    // Start-up itself sends function 1, so the record is emptied once the driver has settled.
    // Tests can then count calls from zero.
    TsdInit(RTSD_INIT_ARG);
    ASSERT_TRUE(zt::fake_tsd_settle());
    zt::fake_tsd_clear_calls();
  }
  static FakeTsdCall last_call() {
    std::vector<FakeTsdCall> c = zt::fake_tsd_calls();
    // With nothing recorded, the function number is -1, so a missing call shows up as a failed
    // comparison and not as a read from an empty vector.
    return c.empty() ? FakeTsdCall{-1, false, {}, {}} : c.back();
  }
};

// Packet words are 32 bits wide, so addresses are compared in their low 32 bits.
inline u32 addr(const void *p) { return (u32)(uintptr_t)p; }

TEST_F(SoundClient, StartUpBindsSendsFunctionOneAndTakesTheReadyReport) {
  TsdInit(RTSD_INIT_ARG);
  // The handshake has two halves: the client binds and sends function 1 with its argument in word
  // 0, then the driver calls back with function 4096. The ready flag and the report fields depend
  // on that call, which TsdInit waits for on a semaphore.
  EXPECT_EQ(RtsdWork.flags & (RTSD_BOUND | RTSD_READY), RTSD_BOUND | RTSD_READY);
  EXPECT_EQ(RtsdWork.max_payload, 65536u);
  EXPECT_EQ(RtsdWork.init_arg, 0x20000);
  EXPECT_EQ(RtsdWork.report_first, zt::FAKE_TSD_WORK);
  EXPECT_EQ(RtsdWork.report_rate, 500);
  EXPECT_EQ(RtsdWork.report_second, 96);
  EXPECT_EQ(RtsdWork.report_last, zt::FAKE_TSD_REPORT_LAST);
  EXPECT_EQ(RtsdWork.calls_received, 1u);
  EXPECT_EQ(RtsdWork.received.function, 4096);
  EXPECT_EQ(RtsdWork.start_sema, -1);  // waited for, then deleted
  // The packets lie on 64-byte boundaries of their buffers.
  EXPECT_EQ(addr(RtsdWork.client_packet) % 64, 0u);
  EXPECT_EQ(addr(RtsdWork.server_packet) % 64, 0u);
  // The packet is moved up to a 64-byte boundary inside a larger buffer, so both ends are checked:
  // it may not start before the buffer, and its largest size must still fit behind the moved
  // start.
  EXPECT_GE(RtsdWork.client_packet, (RtsdFuncPacket *)MYclientPtr);
  EXPECT_LE((u8 *)RtsdWork.client_packet + RTSD_PACKET_MAX, MYclientPtr + sizeof MYclientPtr);
  EXPECT_LE((u8 *)RtsdWork.server_packet + RTSD_PACKET_MAX, MYserverPtr + sizeof MYserverPtr);

  std::vector<FakeTsdCall> calls = zt::fake_tsd_calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].fno, 1);
  EXPECT_EQ(calls[0].head.word[0], 0x20000u);
  EXPECT_EQ(calls[0].head.size, 0u);
  EXPECT_EQ(zt::fake_tsd_sent(), std::vector<s32>{4096});
  // Started once: a second TsdInit does nothing.
  TsdInit(RTSD_INIT_ARG);
  EXPECT_EQ(zt::fake_tsd_calls().size(), 1u);
}

TEST_F(SoundClient, NoReadyReportEndsTheWaitAndLeavesTheClientSilent) {
  zt::FakeTsdOptions o;
  o.ready_report = false;
  install(o);
  // Shortens the wait, which would otherwise hold up the test for its normal length. The same
  // number appears in the message below.
  zgl_sound_client_wait_ms_for_tests(200);
  zt::StderrCapture cap;
  TsdInit(RTSD_INIT_ARG);
  std::string err = cap.take();
  EXPECT_NE(err.find("zgl: the sound driver sent no ready report within 200 ms: the game runs without sound"),
            std::string::npos)
      << err;
  // The bound flag is cleared as well as the ready flag. That is what makes later calls fail with
  // -1 at once, without sending a packet or waiting again.
  EXPECT_EQ(RtsdWork.flags & (RTSD_BOUND | RTSD_READY), 0u);
  zt::fake_tsd_clear_calls();
  EXPECT_EQ(TsdResume(), -1);
  // 9 is a marker: when there is no reply to read, the caller's variable must keep its old value.
  s32 v = 9;
  EXPECT_EQ(TsdGetResultValue(&v), -3);
  EXPECT_EQ(v, 9);
  EXPECT_TRUE(zt::fake_tsd_calls().empty());
}

TEST_F(SoundClient, UnboundClientFailsAtOnceAndQuietly) {
  zt::StderrCapture cap;
  EXPECT_EQ(RtsdRequestCall(5), -1);
  EXPECT_EQ(TsdStopSequence(1), -1);
  EXPECT_EQ(TsdAddWaveData(nullptr, 0, 0), -1);  // the bad bank is still reported
  EXPECT_EQ(TsdGetResultValue(nullptr), -3);
  RtsdFuncPacket p;
  EXPECT_EQ(TsdGetResultParam(&p), -3);
  // Comparing the whole output, and not searching it, also shows that the other four calls printed
  // nothing.
  EXPECT_EQ(cap.take(), "Rtsd add wave data  data error !\n");
  EXPECT_TRUE(zt::fake_tsd_calls().empty());
}

// Every driver function of the table: its number, words, payload and result
// rule as the packet reaches the driver.
alignas(16) u8 data_block[64];
constexpr u32 DATA = 0xDA7A0000;  // stands for the data block's address
// SET marks a function whose result is to be fetched: it leaves RTSD_LATER set, and
// TsdGetResultValue then returns 0. After a CLEAR function the flag is off and the same call
// returns 1.
enum Rule { KEEP, SET, CLEAR };

struct Row {
  const char *name;
  // The calls are lambdas without captures, since they must convert to plain function pointers.
  // Their arguments are therefore constants or globals such as D.
  s32 (*call)();
  s32 fno;
  // Words that a row leaves out are zero, and they are compared too: a function with two arguments
  // must send zeros in the other two words.
  u32 w[4];
  u32 payload;
  Rule rule;
};

const void *D = data_block;
// Several functions take a data block without a length, and their rows expect 48 bytes of payload:
// the size is read from the block itself. Some numbers occur twice, 66 and 184, because two client
// functions send the same driver function. TsdSetTrackPatchSet sends its data as payload but
// passes neither the address nor the length in the words.
const Row kRows[] = {
    {"TsdResume", [] { return TsdResume(); }, 5, {}, 0, CLEAR},
    {"TsdSuspend", [] { return TsdSuspend(); }, 6, {}, 0, CLEAR},
    {"TsdSetOutputMode", [] { return TsdSetOutputMode(3); }, 16, {3}, 0, CLEAR},
    {"TsdSetSPDIFMode", [] { return TsdSetSPDIFMode(1); }, 17, {1}, 0, CLEAR},
    {"TsdSetSpuVolume", [] { return TsdSetSpuVolume(0x3FFF); }, 18, {0x3FFF}, 0, CLEAR},
    {"TsdSetCDVolume", [] { return TsdSetCDVolume(0x1000); }, 19, {0x1000}, 0, CLEAR},
    {"TsdSetReverbParameter", [] { return TsdSetReverbParameter(1, 2, 3, 4); }, 20, {1, 2, 3, 4}, 0, CLEAR},
    {"TsdDisposeWaveBank", [] { return TsdDisposeWaveBank(7); }, 34, {7}, 0, CLEAR},
    {"TsdCheckWaveData", [] { return TsdCheckWaveData(7); }, 36, {7}, 0, SET},
    {"TsdSetSegmentAllocMode", [] { return TsdSetSegmentAllocMode(1, 2); }, 44, {1, 2}, 0, SET},
    {"TsdResetSegmentAllocMode", [] { return TsdResetSegmentAllocMode(1); }, 45, {1}, 0, SET},
    {"TsdPlaySequence", [] { return TsdPlaySequence(D, 5, 6); }, 48, {DATA, 5, 6}, 48, SET},
    {"TsdAddSequenceData", [] { return TsdAddSequenceData(D); }, 49, {DATA}, 48, SET},
    {"TsdDisposeSequence", [] { return TsdDisposeSequence(2); }, 50, {2}, 0, SET},
    {"TsdStartSequence", [] { return TsdStartSequence(2, 100, 30); }, 52, {2, 100, 30}, 0, CLEAR},
    {"TsdStopSequence", [] { return TsdStopSequence(2); }, 54, {2}, 0, CLEAR},
    {"TsdPauseSequence", [] { return TsdPauseSequence(2, 15); }, 55, {2, 15}, 0, CLEAR},
    {"TsdAddSeqEffectData", [] { return TsdAddSeqEffectData(D); }, 56, {DATA}, 48, SET},
    {"TsdGetSeqPlayStatus", [] { return TsdGetSeqPlayStatus(2); }, 64, {2}, 0, SET},
    {"TsdSetSeqMasterTempo", [] { return TsdSetSeqMasterTempo(2, 3, 4); }, 65, {2, 3, 4}, 0, CLEAR},
    {"TsdSetSeqMasterVolume", [] { return TsdSetSeqMasterVolume(2, 3, 4); }, 66, {2, 3, 4}, 0, CLEAR},
    {"TsdResumeSequence", [] { return TsdResumeSequence(2, 3, 4); }, 66, {2, 3, 4}, 0, CLEAR},
    {"TsdSetSeqMasterNote", [] { return TsdSetSeqMasterNote(2, 3, 4); }, 67, {2, 3, 4}, 0, CLEAR},
    {"TsdSetSeqMasterPanpot", [] { return TsdSetSeqMasterPanpot(2, 3, 4); }, 68, {2, 3, 4}, 0, CLEAR},
    {"TsdSetSeqMute", [] { return TsdSetSeqMute(2, 1); }, 69, {2, 1}, 0, CLEAR},
    {"TsdSetSeqNoteFader", [] { return TsdSetSeqNoteFader(1, 2, 3); }, 72, {1, 2, 3}, 0, CLEAR},
    {"TsdSetSeqVolumeFader", [] { return TsdSetSeqVolumeFader(1, 2, 3); }, 73, {1, 2, 3}, 0, CLEAR},
    {"TsdSetSeqPanpotFader", [] { return TsdSetSeqPanpotFader(1, 2, 3); }, 74, {1, 2, 3}, 0, CLEAR},
    {"TsdSetSequenceOutputVolume", [] { return TsdSetSequenceOutputVolume(1, 2); }, 75, {1, 2}, 0, CLEAR},
    {"TsdSetEffectOutVolume", [] { return TsdSetEffectOutVolume(1, 2); }, 76, {1, 2}, 0, CLEAR},
    {"TsdSetSeqPatchNumber", [] { return TsdSetSeqPatchNumber(1, 2); }, 80, {1, 2}, 0, CLEAR},
    {"TsdSetTrackPatchSet", [] { return TsdSetTrackPatchSet(1, 2, D, 24); }, 81, {1, 2}, 24, CLEAR},
    {"TsdSetSeqSignal", [] { return TsdSetSeqSignal(2, 9); }, 88, {2, 9}, 0, CLEAR},
    {"TsdAddEffectData", [] { return TsdAddEffectData(D); }, 96, {DATA}, 48, SET},
    {"TsdDisposeEffectData", [] { return TsdDisposeEffectData(4); }, 97, {4}, 0, CLEAR},
    {"TsdCheckEffectData", [] { return TsdCheckEffectData(4); }, 98, {4}, 0, SET},
    {"TsdPlayEffectNormal", [] { return TsdPlayEffectNormal(0x30005, 9); }, 112, {0x30005, 9}, 0, CLEAR},
    {"TsdPlayEffectParam", [] { return TsdPlayEffectParam(0x30005, 100, 64, 9); }, 113, {0x30005, 100, 64, 9}, 0,
     CLEAR},
    {"TsdStopAllEffect", [] { return TsdStopAllEffect(); }, 120, {}, 0, CLEAR},
    {"TsdStopEffect", [] { return TsdStopEffect(0x30005, 9); }, 121, {0x30005, 9}, 0, CLEAR},
    {"TsdStopEffectFileID", [] { return TsdStopEffectFileID(4); }, 122, {4}, 0, CLEAR},
    {"TsdSetEffectParam", [] { return TsdSetEffectParam(0x30005, 100, 64, 9); }, 123, {0x30005, 100, 64, 9}, 0,
     CLEAR},
    {"TsdSetPlayEffectParam", [] { return TsdSetPlayEffectParam(0x30005, 100, 64, 9); }, 124,
     {0x30005, 100, 64, 9}, 0, CLEAR},
    {"TsdContinueOneEffect", [] { return TsdContinueOneEffect(1, 2); }, 125, {1, 2}, 0, CLEAR},
    {"TsdFadeoutEffect", [] { return TsdFadeoutEffect(0x30005, 30, 9); }, 126, {0x30005, 30, 9}, 0, CLEAR},
    {"TsdFadeoutEffectFileID", [] { return TsdFadeoutEffectFileID(4, 30); }, 127, {4, 30}, 0, CLEAR},
    {"TsdCheckPlayEffectAll", [] { return TsdCheckPlayEffectAll(); }, 128, {}, 0, SET},
    {"TsdCheckPlayEffect", [] { return TsdCheckPlayEffect(0x30005, 9); }, 129, {0x30005, 9}, 0, SET},
    {"TsdCheckPlayEffectFileID", [] { return TsdCheckPlayEffectFileID(4); }, 130, {4}, 0, SET},
    {"TsdPlayWaveNormal", [] { return TsdPlayWaveNormal(1, 2); }, 144, {1, 2}, 0, CLEAR},
    {"TsdPlayWaveParam", [] { return TsdPlayWaveParam(1, 2, 3, 4); }, 145, {1, 2, 3, 4}, 0, CLEAR},
    {"TsdStopWave", [] { return TsdStopWave(1, 2); }, 146, {1, 2}, 0, CLEAR},
    {"TsdInitPcmStream", [] { return TsdInitPcmStream(4096, 4); }, 160, {4096, 4}, 0, CLEAR},
    {"TsdDisposePcmStream", [] { return TsdDisposePcmStream(); }, 161, {}, 0, CLEAR},
    {"TsdPlayPcmStream", [] { return TsdPlayPcmStream(127, 0); }, 162, {127, 0}, 0, CLEAR},
    {"TsdStopPcmStream", [] { return TsdStopPcmStream(0); }, 163, {0}, 0, CLEAR},
    {"TsdSetPcmStreamData", [] { return TsdSetPcmStreamData(D, 32); }, 164, {DATA, 32}, 32, CLEAR},
    {"TsdGetPcmStreamStatus", [] { return TsdGetPcmStreamStatus(); }, 165, {}, 0, SET},
    {"TsdSetPcmStreamVolume", [] { return TsdSetPcmStreamVolume(1, 2); }, 166, {1, 2}, 0, CLEAR},
    {"TsdClearStreamRingBuffer", [] { return TsdClearStreamRingBuffer(1); }, 168, {1}, 0, CLEAR},
    {"TsdInitVagStreamStereo", [] { return TsdInitVagStreamStereo(4096, 4); }, 176, {4096, 4}, 0, CLEAR},
    {"TsdInitVagStreamMono", [] { return TsdInitVagStreamMono(4096, 1, 4); }, 177, {4096, 1, 4}, 0, CLEAR},
    {"TsdDisposeVagStream", [] { return TsdDisposeVagStream(); }, 178, {}, 0, CLEAR},
    {"TsdPlayVagStream", [] { return TsdPlayVagStream(127, 0, 4096); }, 179, {127, 0, 4096}, 0, CLEAR},
    {"TsdStopVagStream", [] { return TsdStopVagStream(0); }, 180, {0}, 0, CLEAR},
    {"TsdSetVagStreamDataStereo", [] { return TsdSetVagStreamDataStereo(0, D, 32); }, 181, {0, DATA, 32}, 32,
     CLEAR},
    {"TsdSetVagStreamDataMono", [] { return TsdSetVagStreamDataMono(0, D, 32); }, 182, {0, DATA, 32}, 32, CLEAR},
    {"TsdGetVagStreamStatusStereo", [] { return TsdGetVagStreamStatusStereo(); }, 183, {}, 0, SET},
    {"TsdGetVagStreamStatusMono", [] { return TsdGetVagStreamStatusMono(1); }, 184, {1}, 0, SET},
    {"TsdGetVagStreamParam", [] { return TsdGetVagStreamParam(1); }, 184, {1}, 0, SET},
    {"TsdSetVagStreamPitch", [] { return TsdSetVagStreamPitch(0, 4096, 0); }, 186, {0, 4096, 0}, 0, CLEAR},
    {"TsdSetVagStreamVolume", [] { return TsdSetVagStreamVolume(0, 100, 0); }, 187, {0, 100, 0}, 0, CLEAR},
    {"TsdSetVagStreamPanpot", [] { return TsdSetVagStreamPanpot(0, 64, 0); }, 188, {0, 64, 0}, 0, CLEAR},
    {"TsdSetVagStreamParam", [] { return TsdSetVagStreamParam(1, 2, 3, 4); }, 189, {1, 2, 3, 4}, 0, CLEAR},
    {"TsdGetVagStreamStatusAll", [] { return TsdGetVagStreamStatusAll(); }, 190, {}, 0, SET},
    {"TsdInitSampling", [] { return TsdInitSampling(1, 2, 3); }, 208, {1, 2, 3}, 0, CLEAR},
    {"TsdDisposeSampling", [] { return TsdDisposeSampling(); }, 209, {}, 0, CLEAR},
    {"TsdTransferSampling", [] { return TsdTransferSampling(1, D, 32); }, 210, {1, DATA, 32}, 32, CLEAR},
    {"TsdTransferSamplingNext", [] { return TsdTransferSamplingNext(D, 32); }, 211, {DATA, 32}, 32, CLEAR},
    {"TsdPlaySampling", [] { return TsdPlaySampling(1, 2, 3, 4); }, 212, {1, 2, 3, 4}, 0, CLEAR},
    {"TsdStopSampling", [] { return TsdStopSampling(1); }, 213, {1}, 0, CLEAR},
    {"TsdSetSamplingParam", [] { return TsdSetSamplingParam(1, 2, 3, 4); }, 214, {1, 2, 3, 4}, 0, CLEAR},
    {"TsdSetSamplingEffect", [] { return TsdSetSamplingEffect(1, 2, 3); }, 215, {1, 2, 3}, 0, CLEAR},
    {"TsdCheckSpuMemory", [] { return TsdCheckSpuMemory(1); }, 256, {1}, 0, CLEAR},
};

TEST_F(SoundClient, EveryDriverFunctionSendsItsPacket) {
  for (u32 i = 0; i < sizeof data_block; ++i) data_block[i] = (u8)(i * 7 + 1);
  const u32 size_word = 48;
  // Byte 8 of a data block holds its size. The calls that take no length must read 48 here, not
  // the 64 bytes of the array.
  memcpy(data_block + 8, &size_word, 4);
  start();
  for (const Row &r : kRows) {
    SCOPED_TRACE(r.name);
    // The flag starts the other way round, so the rule shows.
    if (r.rule == SET)
      RtsdWork.flags &= ~RTSD_LATER;
    else
      RtsdWork.flags |= RTSD_LATER;
    // Emptied for each row, so the check for exactly one call also catches a function that sends
    // twice.
    zt::fake_tsd_clear_calls();
    EXPECT_EQ(r.call(), 0);
    std::vector<FakeTsdCall> calls = zt::fake_tsd_calls();
    ASSERT_EQ(calls.size(), 1u);
    const FakeTsdCall &c = calls[0];
    EXPECT_EQ(c.fno, r.fno);
    u8 head[32];
    // The head is checked as raw bytes because the function field is 16 bits wide and would hide
    // rubbish in the two bytes above it. For function 256, bytes 0 to 3 must be 0, 1, 0, 0.
    memcpy(head, &c.head, 32);
    EXPECT_EQ(head[0] | head[1] << 8, r.fno);
    EXPECT_EQ(head[2] | head[3] << 8, 0);  // the number goes out as a whole word
    EXPECT_EQ(c.head.size, r.payload);
    for (int w = 0; w < 4; ++w) EXPECT_EQ(c.head.word[w], r.w[w] == DATA ? addr(data_block) : r.w[w]) << w;
    // The size is asserted first, because the comparison after it walks the payload against
    // data_block and relies on the length being right.
    ASSERT_EQ(c.payload.size(), r.payload);
    EXPECT_TRUE(std::equal(c.payload.begin(), c.payload.end(), data_block));
    EXPECT_EQ((RtsdWork.flags & RTSD_LATER) != 0, r.rule == SET);
    EXPECT_EQ(TsdGetResultValue(nullptr), r.rule == SET ? 0 : 1);
  }
}

TEST_F(SoundClient, PayloadOf65536IsSentAndOneMoreRefused) {
  // One byte longer than the limit, so both sides of the limit can be tried with the same buffer.
  static u8 big[65537];
  for (u32 i = 0; i < sizeof big; ++i) big[i] = (u8)(i >> 3);
  start();
  RtsdFuncPacket head{};
  head.word[0] = 11;
  EXPECT_EQ(RtsdCallFunc(5, &head, big, 65536), 0);
  FakeTsdCall c = last_call();
  EXPECT_EQ(c.fno, 5);
  EXPECT_EQ(c.head.word[0], 11u);
  ASSERT_EQ(c.payload.size(), 65536u);
  EXPECT_EQ(memcmp(c.payload.data(), big, 65536), 0);
  EXPECT_EQ(TsdGetResultValue(nullptr), 1);

  zt::fake_tsd_clear_calls();
  zt::StderrCapture cap;
  EXPECT_EQ(RtsdCallFunc(5, &head, big, 65537), -1);
  // The accepted call before this one had a reply. The refused call must not leave it readable, or
  // the caller would take an old result for its own.
  EXPECT_EQ(TsdGetResultValue(nullptr), -3);  // a refused call has no reply
  EXPECT_EQ(cap.take(), "Rtsd sif transfer size over !!\nRtsd get result error !\n");
  EXPECT_TRUE(zt::fake_tsd_calls().empty());
  EXPECT_EQ(RtsdWork.flags & RTSD_CALLING, 0u);
  // A refusal has to undo the start of the call. If the semaphore stayed taken, this call would
  // wait for it.
  EXPECT_EQ(TsdResume(), 0);  // the semaphore was given back
}

TEST_F(SoundClient, UnknownFunctionComesBackWithErrorMinusOne) {
  start();
  zt::StderrCapture cap;
  // The 0 says that the packet was delivered and answered. That the driver did not know the
  // function is told by the error field of the reply, so the return value alone is not enough.
  EXPECT_EQ(RtsdRequestCall(0x302), 0);
  zt::fake_tsd_settle();
  EXPECT_NE(cap.take().find("[pc] iop: Rtsd illegal function No.0x0302\n"), std::string::npos);
  RtsdFuncPacket reply;
  EXPECT_EQ(TsdGetResultParam(&reply), 1);
  EXPECT_EQ(reply.function, 0x302);
  EXPECT_EQ(reply.error, -1);
}

// A wave bank of `size` bytes with its id at byte 18.
std::vector<u8> bank_of(u32 size, u16 id) {
  // The fields written below end at byte 20, so a bank must be at least that long. They are the
  // four magic bytes at 0, the size at 8 and the id at 18.
  std::vector<u8> b(size);
  // i * 31 alone repeats every 256 bytes, so two pieces of 65536 would look alike. The second term
  // adds 32 from one piece to the next, and a piece taken from the wrong place is noticed.
  for (u32 i = 0; i < size; ++i) b[i] = (u8)(i * 31 + (i >> 11));
  memcpy(b.data(), "swdm", 4);
  memcpy(b.data() + 8, &size, 4);
  memcpy(b.data() + 18, &id, 2);
  return b;
}

TEST_F(SoundClient, WaveBankGoesOutInPiecesEachAnsweredBy37) {
  struct Case {
    u32 size;
    // The limit is the most that is sent of the bank; 0 means no limit. A limit of 70000 on 150000
    // bytes gives 65536 + 4464, while a limit above the bank's size changes nothing. An exact
    // multiple such as 131072 gives two full pieces and no empty third.
    s32 limit;
    std::vector<u32> pieces;
  };
  const Case cases[] = {
      {150000, 0, {65536, 65536, 18928}},
      {150000, 70000, {65536, 4464}},
      {65536, 0, {65536}},
      {100, 0, {100}},
      {131072, 200000, {65536, 65536}},
  };
  start();
  for (const Case &k : cases) {
    SCOPED_TRACE(k.size);
    std::vector<u8> bank = bank_of(k.size, 0x1234);
    zt::fake_tsd_clear_calls();
    // The call returns the bank's id while pieces may still be outstanding. Each further piece is
    // sent when the driver answers the last one with function 37, so the bank's memory must stay
    // valid until the transfer has ended.
    EXPECT_EQ(TsdAddWaveData(bank.data(), k.limit, 7), 0x1234);
    // With 1 the function waits for the end of the transfer, with 0 it only asks. A return of 0
    // means that nothing is under way.
    EXPECT_EQ(TsdSpuDmaCompleted(1), 0);
    EXPECT_EQ(TsdSpuDmaCompleted(0), 0);
    ASSERT_TRUE(zt::fake_tsd_settle());
    std::vector<FakeTsdCall> calls = zt::fake_tsd_calls();
    ASSERT_EQ(calls.size(), k.pieces.size());
    u32 at = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
      const FakeTsdCall &c = calls[i];
      bool last = i + 1 == calls.size();
      // Function 32 opens the upload and 33 continues it, with different words: 32 carries the
      // caller's third argument and then the size, 33 the size and then a flag for the last piece.
      // A bank that fits in one piece sends no 33 and so never carries that flag.
      ASSERT_EQ(c.fno, i == 0 ? 32 : 33) << i;
      EXPECT_EQ(c.head.word[0], addr(bank.data() + at)) << i;
      if (i == 0) {
        EXPECT_EQ(c.head.word[1], 7u);
        EXPECT_EQ(c.head.word[2], k.pieces[0]);
      } else {
        EXPECT_EQ(c.head.word[1], k.pieces[i]) << i;
        EXPECT_EQ(c.head.word[2], last ? 1u : 0u) << i;
      }
      ASSERT_EQ(c.payload.size(), k.pieces[i]) << i;
      EXPECT_EQ(memcmp(c.payload.data(), bank.data() + at, k.pieces[i]), 0) << i;
      at += k.pieces[i];
    }
    // The last piece is answered as well, so there are as many answers as pieces.
    EXPECT_EQ(zt::fake_tsd_sent(), std::vector<s32>(k.pieces.size(), 37));
  }
}

TEST_F(SoundClient, WaveDataWithoutItsMagicIsRefused) {
  start();
  std::vector<u8> bank = bank_of(1000, 3);
  // Three of the four magic bytes still match, so a comparison that stops early would let this
  // bank through.
  bank[3] = 'x';
  zt::StderrCapture cap;
  EXPECT_EQ(TsdAddWaveData(bank.data(), 0, 0), -1);
  EXPECT_EQ(cap.take(), "Rtsd add wave data  data error !\n");
  EXPECT_TRUE(zt::fake_tsd_calls().empty());
  // A refused bank must not leave the transfer flag set, or a later wait would be for a transfer
  // that never began.
  EXPECT_EQ(RtsdWork.flags & RTSD_TRANSFER, 0u);
}

TEST_F(SoundClient, DriverRefusingAPieceEndsTheUpload) {
  zt::FakeTsdOptions o;
  o.piece_status = -2;
  install(o);
  start();
  std::vector<u8> bank = bank_of(150000, 9);
  // The id comes back although the driver refuses the first piece, because the refusal arrives in
  // its answer. The poll below returns 0, just as after a complete upload; the sign of the failure
  // here is that no function 33 follows.
  EXPECT_EQ(TsdAddWaveData(bank.data(), 0, 0), 9);
  ASSERT_TRUE(zt::fake_tsd_settle());
  EXPECT_EQ(TsdSpuDmaCompleted(0), 0);
  std::vector<FakeTsdCall> calls = zt::fake_tsd_calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].fno, 32);
}

TEST_F(SoundClient, UploadWaitWithoutAnAnswerEndsAfterItsBound) {
  zt::FakeTsdOptions o;
  o.answer_pieces = false;
  install(o);
  start();
  zgl_sound_client_wait_ms_for_tests(200);
  std::vector<u8> bank = bank_of(150000, 0x77);
  EXPECT_EQ(TsdAddWaveData(bank.data(), 0, 0), 0x77);
  EXPECT_EQ(TsdSpuDmaCompleted(0), 1);
  zt::StderrCapture cap;
  // The waiting form gives up after its bound, drops the transfer and returns 0. The 119 in the
  // message is the bank id 0x77 in decimal.
  EXPECT_EQ(TsdSpuDmaCompleted(1), 0);
  EXPECT_EQ(cap.take(), "[pc] zgl: sound transfer (wave bank 119) did not end within 200 ms: given up\n");
  EXPECT_EQ(TsdSpuDmaCompleted(0), 0);
  // A late answer for the abandoned bank starts nothing.
  ASSERT_TRUE(zt::fake_tsd_call_ee(37, 0));
  // The count stays at the one call that opened the upload: the late answer must not send a second
  // piece of a bank whose memory the caller may already have reused.
  EXPECT_EQ(zt::fake_tsd_calls().size(), 1u);
  EXPECT_EQ(TsdSpuDmaCompleted(0), 0);
}

TEST_F(SoundClient, AnswerWithNoUploadUnderWayIsIgnored) {
  start();
  ASSERT_TRUE(zt::fake_tsd_call_ee(37, 0));
  EXPECT_TRUE(zt::fake_tsd_calls().empty());
  EXPECT_EQ(RtsdWork.flags & RTSD_TRANSFER, 0u);
  // The call is still received and stored as usual; it just has no upload to continue.
  EXPECT_EQ(RtsdWork.received.function, 37);
}

TEST_F(SoundClient, SpuReadComesBackInPieces) {
  start();
  // The 16 bytes behind the area asked for keep the marker 0xEE, so a write past the end is seen.
  static u8 into[150000 + 16];
  memset(into, 0xEE, sizeof into);
  zt::StderrCapture cap;
  EXPECT_EQ(TsdSpuDirectRead(into, 0x5000, 150000), 0);
  EXPECT_EQ(TsdSpuDmaCompleted(1), 0);
  EXPECT_EQ(cap.take(), "Tsd spu read  SpuPtr=0x00005000  TransSize=0x249f0\n");
  // 150000 bytes arrive as three calls from the driver, each carrying its data with it. The client
  // copies them one behind the other, and the byte comparison below fails if a piece is put in the
  // wrong place.
  EXPECT_EQ(zt::fake_tsd_sent(), (std::vector<s32>{27, 27, 27}));
  for (u32 i = 0; i < 150000; ++i) ASSERT_EQ(into[i], zt::fake_tsd_spu_byte(0x5000 + i)) << i;
  for (u32 i = 150000; i < sizeof into; ++i) EXPECT_EQ(into[i], 0xEE);
  FakeTsdCall c = last_call();
  EXPECT_EQ(c.fno, 27);
  EXPECT_EQ(c.head.word[0], 0x5000u);
  // The request names the whole range; the cutting into pieces is done on the driver's side.
  EXPECT_EQ(c.head.word[1], 150000u);
}

TEST_F(SoundClient, SpuReadPieceNeverRunsPastTheBytesAskedFor) {
  zt::FakeTsdOptions o;
  // The fake driver is kept silent, so the read stays open and the test can play the driver with a
  // piece of its own choosing.
  o.answer_reads = false;
  install(o);
  start();
  u8 into[100 + 16];
  memset(into, 0xEE, sizeof into);
  EXPECT_EQ(TsdSpuDirectRead(into, 0, 100), 0);
  EXPECT_EQ(TsdSpuDmaCompleted(0), 1);
  u8 piece[200];
  for (int i = 0; i < 200; ++i) piece[i] = (u8)i;
  zt::StderrCapture cap;
  // Claims 200 bytes for a read of 100. The client trims the piece to what is still owed, so the
  // first 100 bytes arrive and the read counts as finished.
  ASSERT_TRUE(zt::fake_tsd_call_ee(27, 0, 200, 0, 0, piece, 200));
  EXPECT_NE(cap.take().find("zgl: SPU read piece of 200 bytes runs past the 100 still asked for: cut"),
            std::string::npos);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(into[i], (u8)i);
  for (u32 i = 100; i < sizeof into; ++i) EXPECT_EQ(into[i], 0xEE);
  EXPECT_EQ(TsdSpuDmaCompleted(0), 0);
  // A piece nobody asked for touches nothing.
  memset(into, 0xEE, sizeof into);
  // The earlier read has ended, so nothing is owed. The old target address must not be used again,
  // since the caller's buffer may be gone by then.
  ASSERT_TRUE(zt::fake_tsd_call_ee(27, 0, 50, 0, 0, piece, 50));
  for (u8 b : into) EXPECT_EQ(b, 0xEE);
}

// The driver's calls to the client by number.
std::vector<std::string> heard;
// Each callback notes its own kind and the text behind its user pointer. A callback called with
// the user pointer of another one would therefore show in the list.
void on_stream_end(s32 stream, void *user) { heard.push_back("end " + std::to_string(stream) + " " + (char *)user); }
void on_dma(void *user) { heard.push_back(std::string("dma ") + (char *)user); }
void on_keyoff(s32 arg, void *user) { heard.push_back("keyoff " + std::to_string(arg) + " " + (char *)user); }
// Takes the calls that the client has no handling of its own for, such as 500, and gets the whole
// packet as well as the number.
void on_server(s32 fno, RtsdFuncPacket *p, void *user) {
  heard.push_back("server " + std::to_string(fno) + " " + std::to_string(p->word[0]) + " " + (char *)user);
}

TEST_F(SoundClient, DriverCallsReachTheirCallbacks) {
  struct Case {
    s32 fno;
    u32 word;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {10, 0x5, {"end 0 s", "end 2 s"}},
      {10, 0xF, {"end 0 s", "end 1 s", "end 2 s", "end 3 s"}},
      {10, 0x30, {}},  // stream bits above 3 name no stream
      {218, 0, {"dma d"}},
      {219, 0, {"keyoff 0 k"}},
      {500, 42, {"server 500 42 v"}},
  };
  start();
  // Arrays and not string literals, because the user pointers are not const.
  static char s[] = "s", d[] = "d", k[] = "k", v[] = "v";
  TsdSetStreamEndCallback(on_stream_end, s);
  TsdSetSampleDmaCallback(on_dma, d);
  TsdSetSampleKeyoffCallback(on_keyoff, k);
  TsdSetServerCallback(on_server, v);
  // The ready report of the start-up has been counted already, so the test goes on from the
  // present number.
  u32 received = RtsdWork.calls_received;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fno);
    heard.clear();
    ASSERT_TRUE(zt::fake_tsd_call_ee(c.fno, c.word));
    // Function 10 carries a bit for each ended stream and leads to one callback per bit, lowest
    // first: 0x5 has bits 0 and 2, which gives stream 0 and then stream 2.
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(RtsdWork.received.function, (s16)c.fno);
    EXPECT_EQ(RtsdWork.received.word[0], c.word);
    EXPECT_EQ(RtsdWork.calls_received, ++received);
  }
}

TEST_F(SoundClient, BatchOfPacketsIsOneCallAndABatchOfNoneSendsNothing) {
  start();
  // With a count of 0 the null pointer is never needed, and the call succeeds without reaching the
  // driver.
  EXPECT_EQ(TsdSendFuncPacket(nullptr, 0), 0);
  RtsdFuncPacket packets[3] = {};
  const s16 fnos[3] = {112, 121, 113};
  for (int i = 0; i < 3; ++i) {
    packets[i].function = fnos[i];
    packets[i].word[0] = (u32)(0x10000 + i);
  }
  EXPECT_TRUE(zt::fake_tsd_calls().empty());
  // Set beforehand so that its clearing shows: a batch has no result to fetch, even if its packets
  // are of different kinds.
  RtsdWork.flags |= RTSD_LATER;
  EXPECT_EQ(TsdSendFuncPacket(packets, 3), 0);
  EXPECT_EQ(RtsdWork.flags & RTSD_LATER, 0u);
  std::vector<FakeTsdCall> calls = zt::fake_tsd_calls();
  // One call carries the batch and three entries come from the driver unpacking it. The carrying
  // call is function 4 with the address, the count and 3 x 32 = 96 bytes of payload.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].fno, 4);
  EXPECT_EQ(calls[0].head.word[0], addr(packets));
  EXPECT_EQ(calls[0].head.word[1], 3u);
  EXPECT_EQ(calls[0].payload.size(), 96u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(calls[1 + i].batched);
    EXPECT_EQ(calls[1 + i].fno, fnos[i]);
    EXPECT_EQ(calls[1 + i].head.word[0], (u32)(0x10000 + i));
  }
}

TEST_F(SoundClient, ResultValuesAndWords) {
  start();
  // Gives the fake driver the results to answer with, by function number.
  zt::fake_tsd_set_result(36, 77);
  zt::fake_tsd_set_result(190, 0x302);
  zt::fake_tsd_set_words(190, 0x300, 2, 3, 4);
  s32 v = 0;
  TsdCheckWaveData(5);
  EXPECT_EQ(TsdGetResultValue(&v), 0);  // a result that comes later
  EXPECT_EQ(v, 77);
  TsdStopSequence(1);
  // The return value tells which kind of call came before: 0 for a function with a result to
  // fetch, 1 for one without.
  EXPECT_EQ(TsdGetResultValue(&v), 1);
  TsdGetVagStreamStatusAll();
  RtsdFuncPacket reply;
  EXPECT_EQ(TsdGetResultParam(&reply), 0);
  EXPECT_EQ(reply.function, 190);
  EXPECT_EQ(reply.result, 0x302);
  EXPECT_EQ(reply.word[0], 0x300u);
  EXPECT_EQ(reply.word[3], 4u);
  // Data added get the driver's ids.
  EXPECT_EQ(TsdAddEffectData(data_block), 0);
  EXPECT_EQ(TsdGetResultValue(&v), 0);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(TsdAddEffectData(data_block), 0);
  EXPECT_EQ(TsdGetResultValue(&v), 0);
  EXPECT_EQ(v, 2);
}

// A more urgent thread's call between a caller's call and its reading of
// the result does not give the caller that thread's result.
s32 urgent_value, urgent_done;
void urgent_caller(void *) {
  TsdCheckEffectData(1);
  TsdGetResultValue(&urgent_value);
  // Signalled after the thread has read its own result, so the waiting test finds urgent_value
  // filled in.
  SignalSema(urgent_done);
}

TEST_F(SoundClient, EachCallerReadsTheResultOfItsOwnCall) {
  start();
  zt::fake_tsd_set_result(36, 77);
  zt::fake_tsd_set_result(98, 55);
  TsdCheckWaveData(5);
  urgent_done = CreateSema(nullptr);
  ThreadParam p{};
  p.entry = urgent_caller;
  // A lower number is more urgent in this kernel, so the new thread runs before the caller goes on
  // to read.
  p.initPriority = 5;
  StartThread(CreateThread(&p), nullptr);  // runs at once, before we read
  WaitSema(urgent_done);
  EXPECT_EQ(urgent_value, 55);
  // The shared reply now holds the other thread's 55, and the caller still gets its 77 below. The
  // result must therefore be kept per caller and not be read from RtsdWork.reply.
  EXPECT_EQ(RtsdWork.reply.result, 55);
  s32 v = 0;
  EXPECT_EQ(TsdGetResultValue(&v), 0);
  EXPECT_EQ(v, 77);
}

struct DoneNote {
  int calls;
  s32 status;
  s16 function;
  void *user;
};
DoneNote done_note;
void on_done(s32 status, RtsdFuncPacket *reply, void *user) {
  ++done_note.calls;
  done_note.status = status;
  // The reply is read without a check, so the client must pass one even when the driver failed the
  // call.
  done_note.function = reply->function;
  done_note.user = user;
}

TEST_F(SoundClient, FunctionDoneCallbackRunsOnceForTheNextCall) {
  start();
  static int user;
  struct Case {
    s32 (*call)();
    s32 status;
  };
  const Case cases[] = {
      {[] { return TsdCheckWaveData(1); }, 1},  // result later
      {[] { return TsdStopSequence(1); }, 0},
      {[] { return RtsdRequestCall(0x401); }, -1},  // the driver failed it
  };
  for (const Case &c : cases) {
    done_note = {};
    // The callback is used up by the first call after it is set, so two calls give one run, and it
    // has to be set again for each case. Its status differs from TsdGetResultValue: here 1 means a
    // result that comes later and 0 a finished call.
    TsdSetFuncCallback(on_done, &user);
    c.call();
    c.call();
    EXPECT_EQ(done_note.calls, 1);
    EXPECT_EQ(done_note.status, c.status);
    EXPECT_EQ(done_note.user, &user);
  }
}

TEST_F(SoundClient, TimeCodeFromTheReportsRate) {
  zt::FakeTsdOptions o;
  o.report_rate = 60;
  install(o);
  TsdTimeCode t{};
  // The rate comes from the ready report. Before start-up there is none, and the function must
  // cope without dividing by it.
  TsdGetTimeCode(7384, &t);  // no report yet: no time
  EXPECT_EQ(t.seconds, 0);
  start();
  // At 60 ticks a second, 7384 is 123 seconds and 4 ticks: 2 minutes, 3 seconds, tick 4. Frames
  // count at 30 a second, so 4 ticks make frame 2, and the 59 ticks of the second example make
  // frame 29.
  TsdGetTimeCode(7384, &t);
  EXPECT_EQ(t.hours, 0);
  EXPECT_EQ(t.minutes, 2);
  EXPECT_EQ(t.seconds, 3);
  EXPECT_EQ(t.frames, 2);
  EXPECT_EQ(t.ticks, 4);
  TsdGetTimeCode(60 * 3600 * 2 + 60 * 61 + 59, &t);
  EXPECT_EQ(t.hours, 2);
  EXPECT_EQ(t.minutes, 1);
  EXPECT_EQ(t.seconds, 1);
  EXPECT_EQ(t.frames, 29);
}

TEST_F(SoundClient, QuitSendsTwoAndLeavesTheClientUnbound) {
  start();
  TsdQuit();
  std::vector<FakeTsdCall> calls = zt::fake_tsd_calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].fno, 2);
  EXPECT_EQ(RtsdWork.flags, 0u);
  // With the flags at 0 the client behaves as if it had never been started and refuses calls.
  EXPECT_EQ(TsdResume(), -1);
}

TEST_F(SoundClient, CopyMemoryCopiesEveryByte) {
  // The lengths lie on and around 4 and 16 and include mixed ones such as 35 = 2 x 16 + 3, so
  // whole blocks and leftover bytes are both tried.
  for (s32 n : {0, 1, 3, 4, 15, 16, 17, 35, 64, 67}) {
    u8 src[80], dst[80];
    for (int i = 0; i < 80; ++i) {
      // Source bytes are never 0, so a byte that was not copied cannot be mistaken for one that
      // was.
      src[i] = (u8)(i + 1);
      dst[i] = 0;
    }
    TsdCopyMemory(dst, src, n);
    for (int i = 0; i < 80; ++i) ASSERT_EQ(dst[i], i < n ? src[i] : 0) << n << " at " << i;
  }
}

TEST(SoundClientMemory, FirstFitFromBothEndsWithZeroedBlocks) {
  alignas(64) static u8 region[64 * 64 + 32];
  memset(region, 0xAB, sizeof region);
  // The area given runs from 5 to 4101. Its start is rounded up to 64 and its end down to 4096,
  // which leaves 63 units of 64 bytes. The first unit holds the manager's own mark, so 62 are
  // free.
  TsdInitMemoryManager(region + 5, 64 * 64);  // aligned inwards
  EXPECT_EQ(RtsdWork.mem_start, region + 64);
  EXPECT_EQ(RtsdWork.mem_size, 63u * 64);
  EXPECT_EQ(memcmp(region + 64, "MTOP", 4), 0);
  EXPECT_EQ(TsdGetMemoryFreeSize(), 62 * 64);
  EXPECT_EQ(TsdGetMemoryBlocks(), 0);

  u8 *a = (u8 *)TsdNewMemoryPtr(100);  // two units
  u8 *b = (u8 *)TsdNewMemoryPtr(1);
  // TsdNewMemoryPtr takes from the low end and TsdNewMemoryPtr2 from the high end, which keeps the
  // free space in one piece between them.
  u8 *z = (u8 *)TsdNewMemoryPtr2(64);  // the last unit
  ASSERT_TRUE(a && b && z);
  EXPECT_EQ(a, region + 128);
  EXPECT_EQ(b, a + 128 + 64);
  EXPECT_EQ(z, region + sizeof region - 32 - 64);
  for (int i = 0; i < 128; ++i) ASSERT_EQ(a[i], 0);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(z[i], 0);
  // The size reported is the rounded one, two units, not the 100 bytes asked for.
  EXPECT_EQ(TsdGetBlockMemorySize(a), 128);
  EXPECT_EQ(TsdGetMemoryBlocks(), 3);
  // Seven units are gone: 2 + 1 + 1 hold data, and the other three are the manager's own, such as
  // the one between a and b.
  EXPECT_EQ(TsdGetMemoryFreeSize(), 62 * 64 - (2 + 1 + 1 + 1 + 1) * 64 - 64);

  // A block freed between two in use is reused first; freed neighbours merge.
  EXPECT_EQ(TsdDisposeMemoryPtr(a), 0);
  EXPECT_EQ(TsdNewMemoryPtr(64), a);
  EXPECT_EQ(TsdDisposeMemoryPtr(a), 0);
  EXPECT_EQ(TsdDisposeMemoryPtr(b), 0);
  EXPECT_EQ(TsdDisposeMemoryPtr(z), 0);
  // Back to 62 units, so the manager's own units between the blocks have been won back by merging.
  EXPECT_EQ(TsdGetMemoryFreeSize(), 62 * 64);
  EXPECT_EQ(TsdGetMemoryBlocks(), 0);
  // Pointers that are no block of the manager's are refused.
  EXPECT_EQ(TsdDisposeMemoryPtr(a), -1);
  EXPECT_EQ(TsdDisposeMemoryPtr(region + 100), -1);
  EXPECT_EQ(TsdGetBlockMemorySize(region), -1);
  // One unit more than can ever be free, since the first unit of the 63 stays with the manager.
  EXPECT_EQ(TsdNewMemoryPtr(63 * 64), nullptr);
  EXPECT_EQ(TsdNewMemoryPtr(0), nullptr);
  EXPECT_NE(TsdNewMemoryPtr(62 * 64), nullptr);  // the whole region in one block
  EXPECT_EQ(TsdNewMemoryPtr2(1), nullptr);
}

}  // namespace
