// The engine's sound layer against the fake driver: slots and their ids,
// sequences, effects at once and through the frame's batch, positioned
// effects, and the reset.
#include "game1/engine/sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cd_fixture.h"
#include "game1/actors/actor.h"
#include "game1/engine/scalar.h"
#include "game1/engine/thread.h"
#include "game1/world/game_loop_state.h"
#include "platform/sound/music.h"
#include "platform/sound/music_internal.h"
#include "support/capture.h"
#include "support/fake_tsd.h"

namespace {

using zt::FakeTsdCall;

// Sound data as the layer hands it on: magic, size at byte 8, a bank's id
// at byte 18; the rest opaque.
std::vector<u8> data_of(const char *magic, u32 size, u16 id = 0) {
  // The size must be at least 20, because the id is written at bytes 18 and 19 without a check.
  // The filler runs 3, 8, 13, 18 and so on, so a payload that is shifted or cut short no longer
  // compares equal. With a null magic the first four bytes keep this filler.
  std::vector<u8> d(size);
  for (u32 i = 0; i < size; ++i) d[i] = (u8)(i * 5 + 3);
  if (magic) memcpy(d.data(), magic, 4);
  memcpy(d.data() + 8, &size, 4);
  memcpy(d.data() + 18, &id, 2);
  return d;
}

// A call's number and its first argument words.
void expect_call(const FakeTsdCall &c, s32 fno, std::initializer_list<u32> words) {
  // Only the words listed are compared, so a shorter list leaves the later argument words
  // unchecked. The message uses i - 1 because i has already moved on when a mismatch is printed.
  EXPECT_EQ(c.fno, fno);
  int i = 0;
  for (u32 w : words) EXPECT_EQ(c.head.word[i++], w) << "call " << fno << " word " << i - 1;
}

// Fixture for tests that need no disc. Each test starts with an initialized layer, an empty call
// log and no player, so the first effect file or sequence it uploads gets id 1 from the fake.
class Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake has to be in place before zglSoundInitial, which already talks to the driver. Those
    // start-up calls are settled and then cleared, so a test's log holds its own calls alone.
    zt::fake_tsd_install();
    GameLoopState.player = nullptr;
    zglSoundInitial();
    ASSERT_TRUE(zt::fake_tsd_settle());
    zt::fake_tsd_clear_calls();
  }
  void TearDown() override {
    zt::fake_tsd_settle();
    // The positioned-effect test points this at its own actor, so it is cleared again for whatever
    // runs next.
    GameLoopState.player = nullptr;
  }

  // The numbers of the calls the driver saw since the last look.
  static std::vector<s32> calls() {
    // Settling first lets outstanding calls reach the log before it is copied. The log is then
    // emptied, so a second look straight afterwards gives an empty list; some tests call this just
    // to discard what came before.
    zt::fake_tsd_settle();
    std::vector<s32> n;
    for (const FakeTsdCall &c : zt::fake_tsd_calls()) n.push_back(c.fno);
    zt::fake_tsd_clear_calls();
    return n;
  }
  // Effect slot `slot` with a bank of id `bank` and an effect file.
  static void load_effects(s32 slot, u16 bank) {
    // The bank goes up together with its effect file, and the result is compared with the data id
    // kept in the slot. A failed ASSERT here leaves only this helper, so the calling test still
    // runs on.
    std::vector<u8> swd = data_of("swdm", 200, bank), sed = data_of("seds", 64);
    ASSERT_EQ(zglSoundSendEffect(swd.data(), sed.data(), slot), SoundWork.effect[slot].data);
    ASSERT_EQ(SoundWork.effect[slot].bank, bank);
    zt::fake_tsd_clear_calls();
  }
};

TEST_F(Sound, InitialStartsTheClientWithEverySlotEmpty) {
  EXPECT_EQ(RtsdWork.flags & (RTSD_BOUND | RTSD_READY), RTSD_BOUND | RTSD_READY);
  // A bit missing from either id is missing from the AND too, so one comparison checks both fields
  // of a slot.
  for (const sSoundSlot &s : SoundWork.sequence) EXPECT_EQ(s.bank & s.data, ZGL_SOUND_NONE);
  for (const sSoundSlot &s : SoundWork.effect) EXPECT_EQ(s.bank & s.data, ZGL_SOUND_NONE);
  EXPECT_EQ(SoundWork.stream_buffer, StreamBuffer);
  EXPECT_EQ(SoundWork.stream.ring[0].base, StreamBuffer);
  // 16384 bytes are four blocks of 4096, the unit in which the stream tests below see data leave
  // the ring.
  EXPECT_EQ(SoundWork.stream.ring[0].size, 16384u);
  EXPECT_EQ(SoundWork.stream.handle, -1);
  EXPECT_EQ(SoundWork.stream_mode, ZGL_STREAM_NONE);
  EXPECT_EQ(SoundWork.packet_count, 0);
}

TEST_F(Sound, SlotsKeepTheDriversIdsAndNoneAfterAFailedUpload) {
  // The 150000-byte bank is large enough to need one call 32 and two calls 33, while the 300-byte
  // one fits in call 32 alone. In "swdx" just the last letter of the magic is wrong.
  std::vector<u8> bank = data_of("swdm", 150000, 0x21), bank2 = data_of("swdm", 300, 0x22);
  std::vector<u8> sed = data_of("seds", 100), smd = data_of(nullptr, 80), broken = data_of("swdx", 300, 0x23);

  EXPECT_EQ(zglSoundSendSwd(bank.data(), 3), 0x21);
  EXPECT_EQ(SoundWork.effect[3].bank, 0x21);
  EXPECT_EQ(TsdSpuDmaCompleted(1), 0);
  EXPECT_EQ(calls(), (std::vector<s32>{32, 33, 33}));
  EXPECT_EQ(zglSoundSendSed(sed.data(), 3), 1);  // the fake's first effect-data id
  EXPECT_EQ(SoundWork.effect[3].data, 1);
  EXPECT_EQ(calls(), std::vector<s32>{96});

  // A new bank first stops the slot's effects and gives the old bank back.
  EXPECT_EQ(zglSoundSendSwd(bank2.data(), 3), 0x22);
  std::vector<FakeTsdCall> c = zt::fake_tsd_calls();
  ASSERT_EQ(c.size(), 3u);
  // The argument of 122 is the slot's effect-data id, here 1, and not the slot number 3. The
  // argument of 34 is the old bank's id, so both must be read from the slot before it is
  // overwritten.
  expect_call(c[0], 122, {1});
  expect_call(c[1], 34, {0x21});
  EXPECT_EQ(c[2].fno, 32);
  zt::fake_tsd_clear_calls();
  TsdSpuDmaCompleted(1);

  // The old bank is given back before the new one is judged: 122 and 34 go out, but no upload call
  // 32. A rejected bank therefore leaves the slot without any bank, not with the previous one.
  EXPECT_EQ(zglSoundSendSwd(broken.data(), 3), ZGL_SOUND_NONE);
  EXPECT_EQ(SoundWork.effect[3].bank, ZGL_SOUND_NONE);
  EXPECT_EQ(calls(), (std::vector<s32>{122, 34}));
  // The effect file loaded earlier still has its id in the slot, which is why 122 is sent once
  // more. Call 34 is missing because the bank id is already none.
  EXPECT_EQ(zglSoundSendSwd(nullptr, 3), ZGL_SOUND_NONE);  // nothing left to give back but the file
  EXPECT_EQ(calls(), std::vector<s32>{122});

  // Sequence slots: bank through ~slot, sequence by slot.
  EXPECT_EQ(zglSoundSendSwd(bank2.data(), ~2), 0x22);
  EXPECT_EQ(SoundWork.sequence[2].bank, 0x22);
  TsdSpuDmaCompleted(1);
  EXPECT_EQ(zglSoundSendSmd2(smd.data(), 2), 1);
  EXPECT_EQ(SoundWork.sequence[2].data, 1);
  EXPECT_EQ(calls(), (std::vector<s32>{32, 49}));
  zt::fake_tsd_set_result(49, -5);  // the driver could not take it
  // Slot 2 already holds sequence 1, so it is stopped with 54 and given back with 50 before 49 is
  // tried. The driver's -5 is turned into ZGL_SOUND_NONE and does not reach the caller.
  EXPECT_EQ(zglSoundSendSmd2(smd.data(), 2), ZGL_SOUND_NONE);
  EXPECT_EQ(calls(), (std::vector<s32>{54, 50, 49}));
  EXPECT_EQ(zglSoundSendSmd(nullptr), ZGL_SOUND_NONE);
  EXPECT_TRUE(calls().empty());
}

TEST_F(Sound, SlotsOutOfRangeReadNothingAndCallNothing) {
  // Both buffers are well formed, so a refusal can come only from the slot number.
  std::vector<u8> bank = data_of("swdm", 300, 7), sed = data_of("seds", 64);
  struct Case {
    const char *what;
    s32 (*call)(const void *bank, const void *sed);
  };
  // Effect ids carry the slot in their upper half and the effect number in the lower: 0x100001 is
  // effect 1 of slot 16, one past the last effect slot, 15. Sequence slots end at 7, so 8 and ~8
  // are the first ones refused.
  const Case cases[] = {
      {"bank to effect slot 16", [](const void *b, const void *) { return zglSoundSendSwd(b, 16); }},
      {"bank to sequence slot 8", [](const void *b, const void *) { return zglSoundSendSwd(b, ~8); }},
      {"sequence to slot 8", [](const void *, const void *s) { return zglSoundSendSmd2(s, 8); }},
      {"sequence to slot -1", [](const void *, const void *s) { return zglSoundSendSmd2(s, -1); }},
      {"effects to slot -1", [](const void *, const void *s) { return zglSoundSendSed(s, -1); }},
      {"effects to slot 16", [](const void *b, const void *s) { return zglSoundSendEffect(b, s, 16); }},
      {"start sequence 8", [](const void *, const void *) { return zglSoundSequenceNormal3(8, 100, 0); }},
      {"fade sequence -1", [](const void *, const void *) { return zglSoundSequenceFadeOut2(-1, 10); }},
      {"stop sequence 9", [](const void *, const void *) { return zglSoundSequenceStop2(9); }},
      {"effect of slot 16", [](const void *, const void *) { return zglSoundEffectNormalDirect(0x100001); }},
      {"check effect of slot 0x7FFF", [](const void *, const void *) { return zglSoundEffectCheckID(0x7FFF0001); }},
      {"batch effect of slot 17", [](const void *, const void *) { return zglSoundEffectNormalID(0x110001, 0); }},
      {"stop bank 16", [](const void *, const void *) { return zglSoundEffectStopBank(16); }},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.call(bank.data(), sed.data()), 0) << c.what;
    EXPECT_TRUE(calls().empty()) << c.what;
  }
  // The batch case would make no driver call even if it were accepted, so the packet count has to
  // be checked as well.
  EXPECT_EQ(SoundWork.packet_count, 0);
}

TEST_F(Sound, SequencesStartFadeAndStopBySlot) {
  std::vector<u8> smd = data_of(nullptr, 80);
  // Slot 1 is filled before slot 0, so slot 0 holds id 2. The forms without a slot argument work
  // on slot 0 and must send that 2, which shows that the id goes out and not the slot number.
  ASSERT_EQ(zglSoundSendSmd2(smd.data(), 1), 1);
  ASSERT_EQ(zglSoundSendSmd2(smd.data(), 0), 2);
  zt::fake_tsd_clear_calls();
  struct Case {
    s32 (*call)();
    s32 fno;
    u32 w[3];
  };
  // Volumes are limited to 127, so 200 becomes 127 and 50 stays. Times are halved and rounded
  // down: 31 gives 15, 30 gives 15 and 9 gives 4.
  const Case cases[] = {
      {[] { return zglSoundSequenceNormal3(1, 200, 31); }, 52, {1, 127, 15}},
      {[] { return zglSoundSequenceNormal2(1, 50); }, 52, {1, 50, 0}},
      {[] { return zglSoundSequenceNormal(90); }, 52, {2, 90, 0}},
      {[] { return zglSoundSequenceFadeOut2(1, 30); }, 55, {1, 15, 0}},
      {[] { return zglSoundSequenceFadeOut(9); }, 55, {2, 4, 0}},
      {[] { return zglSoundSequenceStop2(1); }, 54, {1, 0, 0}},
      {[] { return zglSoundSequenceStop(); }, 54, {2, 0, 0}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.fno);
    k.call();
    std::vector<FakeTsdCall> c = zt::fake_tsd_calls();
    zt::fake_tsd_clear_calls();
    ASSERT_EQ(c.size(), 1u);
    // Three words are compared for every call, so the zeros in the table also check that unused
    // arguments are sent as 0.
    expect_call(c[0], k.fno, {k.w[0], k.w[1], k.w[2]});
  }
  EXPECT_EQ(zglSoundSequenceNormal2(1, 10), 1);  // the start's result call
  calls();
  // An empty slot is neither faded nor stopped.
  EXPECT_EQ(zglSoundSequenceFadeOut2(5, 30), 0);
  EXPECT_EQ(zglSoundSequenceStop2(5), 0);
  EXPECT_TRUE(calls().empty());
}

TEST_F(Sound, EffectsAtOnceUseTheSlotsBankInTheirId) {
  load_effects(0, 0x40);
  load_effects(2, 0x41);
  // Different results for 128 and 129 show which question was asked: id -1 goes to 128 and gives
  // 1, a real effect id goes to 129 and gives 3.
  zt::fake_tsd_set_result(128, 1);
  zt::fake_tsd_set_result(129, 3);
  iRandSeed[0] = 0x1234;
  iRandSeed[1] = 0;
  u32 seed0 = iRandSeed[0], seed1 = iRandSeed[1];
  // The expected key is drawn in advance from the same seed, and then both seed words are put back
  // so that the layer draws the same number. The generator must not be used between the restore
  // and the first case.
  s32 key = (s32)(zglSRand() & 0x7FFF);
  iRandSeed[0] = seed0;
  iRandSeed[1] = seed1;
  struct Case {
    s32 (*call)();
    s32 fno;
    u32 w[4];
  };
  // The slot half of the id is replaced by that slot's bank id: 0x20001 is effect 1 of slot 2,
  // whose bank is 0x41, so 0x410001 is sent. The 2 expected from zglSoundEffectStopBank(2) is the
  // data id of the second file loaded, which here equals the slot number.
  const Case cases[] = {
      {[] { return zglSoundEffectNormalDirect(5); }, 112, {0x400005, (u32)-1}},  // -1: the random key
      {[] { return zglSoundEffectNormalDirect(6); }, 112, {0x400006, 0}},
      {[] { return zglSoundEffectNormalDirect(0x20001); }, 112, {0x410001, 0}},
      {[] { return zglSoundEffectParamDirect(0x20004, 200, 30); }, 113, {0x410004, 127, 30, 0}},
      {[] { return zglSoundEffectStopDirect(0x20004); }, 121, {0x410004, 0}},
      {[] { return zglSoundEffectStopBank(2); }, 122, {2}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.fno);
    EXPECT_EQ(k.call(), 0);
    std::vector<FakeTsdCall> c = zt::fake_tsd_calls();
    zt::fake_tsd_clear_calls();
    ASSERT_EQ(c.size(), 1u);
    // The marker -1 cannot be mistaken for a key, since a key is masked to 0x7FFF. It stands in
    // the table because the key is known only at run time.
    expect_call(c[0], k.fno, {k.w[0], k.w[1] == (u32)-1 ? (u32)key : k.w[1], k.w[2], k.w[3]});
  }
  EXPECT_EQ(zglSoundEffectCheckID(-1), 1);
  EXPECT_EQ(zglSoundEffectCheckID(0x20004), 3);
  std::vector<FakeTsdCall> c = zt::fake_tsd_calls();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].fno, 128);
  expect_call(c[1], 129, {0x410004, 0});
  zt::fake_tsd_clear_calls();
  // An empty slot: no question asked, 0.
  EXPECT_EQ(zglSoundEffectCheckID(0x50001), 0);
  EXPECT_EQ(zglSoundEffectNormalDirect(0x50001), 0);
  EXPECT_EQ(zglSoundEffectStopBank(5), 0);
  EXPECT_TRUE(calls().empty());
}

TEST_F(Sound, FrameBatchHoldsSixtyFourPacketsAndGoesOutAsOneCall) {
  load_effects(0, 0x40);
  load_effects(2, 0x41);
  iRandSeed[0] = 99;
  iRandSeed[1] = 7;
  u32 seed0 = iRandSeed[0], seed1 = iRandSeed[1];
  // Only the first queued effect may draw from the generator. The entries after it that expect key
  // 0 would show a wrong word if they drew one too.
  u32 key = zglSRand() & 0x7FFF;
  iRandSeed[0] = seed0;
  iRandSeed[1] = seed1;

  EXPECT_EQ(zglSoundEffectNormalID(3, 0), 1);       // slot 0 effect 3: a random key
  EXPECT_EQ(zglSoundEffectNormalID(4, 0), 2);       // not one of 1, 2, 3, 5
  EXPECT_EQ(zglSoundEffectNormalID(0x20003, 0), 3);  // effect 3 of slot 2 is not id 3
  EXPECT_EQ(zglSoundEffectNormalID(1, 9), 4);       // a key given is kept
  EXPECT_EQ(zglSoundEffectParamID(0x20001, 300, 20, 5), 5);
  EXPECT_EQ(zglSoundEffectStopID(2, 6), 6);
  EXPECT_EQ(zglSoundEffectNormalID(0x40001, 0), 0);  // slot 4 holds no bank
  struct Want {
    s32 fno;
    u32 w[4];
  };
  // Six packets are expected from seven requests, because the one for the empty slot 4 returns 0
  // and takes no place. The ids are already translated to bank ids when queued, so a later bank
  // change would not alter a waiting packet.
  const Want want[] = {{112, {0x400003, key}},          {112, {0x400004, 0}},      {112, {0x410003, 0}},
                       {112, {0x400001, 9}},            {113, {0x410001, 127, 20, 5}}, {121, {0x400002, 6}}};
  ASSERT_EQ(SoundWork.packet_count, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(SoundWork.packet[i].function, want[i].fno) << i;
    for (int w = 0; w < 4; ++w) EXPECT_EQ(SoundWork.packet[i].word[w], want[i].w[w]) << i << " word " << w;
  }
  EXPECT_TRUE(calls().empty());  // nothing goes out before the frame's send

  // The return value is the number of packets now in the batch, so 0 is free to mean that nothing
  // was added. Each filler packet carries its own number in word 0, which identifies the last one
  // after the send.
  for (s32 n = 7; n <= 64; ++n) ASSERT_EQ(zglMakeSePacket(120, n, 0, 0, 0), n);
  EXPECT_EQ(zglMakeSePacket(120, 65, 0, 0, 0), 0);  // the 65th is dropped
  EXPECT_EQ(zglSoundEffectNormalID(4, 0), 0);
  zglSendSePacket();
  EXPECT_EQ(SoundWork.packet_count, 0);
  // Besides the count, the packets themselves are cleared by the send, so nothing of an old frame
  // stays in the array.
  for (const RtsdFuncPacket &p : SoundWork.packet) ASSERT_EQ(p.function | p.word[0], 0u);
  std::vector<FakeTsdCall> c = zt::fake_tsd_calls();
  // The log shows the batch call 4 followed by each of its 64 packets as the fake carries them
  // out, 1 + 64 = 65. The packet at index 64 is thus the last one queued, with 64 in word 0.
  ASSERT_EQ(c.size(), 65u);
  expect_call(c[0], 4, {(u32)(uintptr_t)SoundWork.packet, 64});
  // Each packet is 32 bytes, so the full batch is 2048 bytes.
  EXPECT_EQ(c[0].payload.size(), 64u * 32);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c[1 + i].fno, want[i].fno);
  EXPECT_EQ(c[64].head.word[0], 64u);
  zt::fake_tsd_clear_calls();
  zglSendSePacket();  // an empty batch sends nothing
  EXPECT_TRUE(calls().empty());
}

TEST_F(Sound, PositionedEffectIsHeardFromThePlayer) {
  load_effects(1, 0x42);
  static sActor player{};
  // The actor is static because the game state keeps a plain pointer to it, and TearDown clears
  // that pointer after the test body has returned.
  player.position = {1.0f, 0.5f, 1.0f, 1.0f};
  GameLoopState.player = &player;
  struct Case {
    f32 x, y, z;
    s32 update;
    s32 fno;
    u32 volume, pan;
  };
  // Height counts towards the distance: 5 above lowers the volume, with 100 × 25/13 cut to 192 and
  // 12700 / 192 = 66.1 kept as 66. The cases at distance 2 all reach the full 127. Pan runs from 0
  // on the -x side to 127 on the +x side, and 63 is the middle, the same ahead, behind and
  // overhead.
  const Case cases[] = {
      {1.0f, 0.5f, 7.5f, 0, 121, 0, 0},   // 6.5 away: stopped
      {1.0f, 0.5f, 3.0f, 0, 113, 127, 63},  // 2 ahead along +z
      {3.0f, 0.5f, 1.0f, 0, 113, 127, 127},  // 2 to the side along +x
      {-1.0f, 0.5f, 1.0f, 0, 113, 127, 0},  // along -x
      {1.0f, 0.5f, -1.0f, 0, 113, 127, 63},  // behind
      {1.0f, 5.5f, 1.0f, 0, 113, 66, 63},  // 5 above: a = 25/13, 12700 / 192
      {1.0f, 0.5f, 3.0f, 1, 124, 127, 63},  // update: the playing effect's parameters
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << k.x << " " << k.y << " " << k.z << " update " << k.update);
    // Emptying the batch by hand makes each case land in packet 0 and return 1. Nothing is sent to
    // the driver in this loop.
    SoundWork.packet_count = 0;
    const ZglVector at{k.x, k.y, k.z, 1.0f};
    EXPECT_EQ(zglSoundEffectPosID(0x10007, &at, k.update, 11), 1);
    const RtsdFuncPacket &p = SoundWork.packet[0];
    EXPECT_EQ(p.function, k.fno);
    EXPECT_EQ(p.word[0], 0x420007u);
    // A stop has no volume or pan, so its key moves up to word 1 instead of word 3.
    if (k.fno == 121) {
      EXPECT_EQ(p.word[1], 11u);
    } else {
      EXPECT_EQ(p.word[1], k.volume);
      EXPECT_EQ(p.word[2], k.pan);
      EXPECT_EQ(p.word[3], 11u);
    }
  }
  SoundWork.packet_count = 0;
  const ZglVector at{1, 1, 1, 1};
  GameLoopState.player = nullptr;  // no listener outside the field
  EXPECT_EQ(zglSoundEffectPosID(0x10007, &at, 0, 0), 0);
  // The player is put back so that the next refusal can come only from the empty slot.
  GameLoopState.player = &player;
  EXPECT_EQ(zglSoundEffectPosID(0x30007, &at, 0, 0), 0);  // slot 3 holds no bank
  EXPECT_EQ(SoundWork.packet_count, 0);
}

TEST_F(Sound, ResetGivesEverySlotBack) {
  std::vector<u8> bank = data_of("swdm", 200, 0x30), smd = data_of(nullptr, 80);
  ASSERT_EQ(zglSoundSendSwd(bank.data(), ~4), 0x30);
  TsdSpuDmaCompleted(1);
  ASSERT_EQ(zglSoundSendSmd2(smd.data(), 4), 1);
  load_effects(9, 0x31);
  // This packet is still waiting when the reset runs. The expected list has no call 4, so the
  // batch is thrown away, not sent.
  zglMakeSePacket(120, 1, 2, 3, 4);
  zt::fake_tsd_clear_calls();
  zglSoundReset();
  std::vector<FakeTsdCall> c = zt::fake_tsd_calls();
  // Sequence slots come first, then effect slots. In each slot the bank is stopped and given back,
  // then the data: 54, 34, 54, 50 for sequence slot 4 and 122, 34, 122, 97 for effect slot 9. The
  // empty slots add no calls.
  const s32 want[] = {54, 34, 54, 50, 122, 34, 122, 97};
  ASSERT_EQ(c.size(), sizeof want / sizeof want[0]);
  for (size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c[i].fno, want[i]) << i;
  EXPECT_EQ(c[0].head.word[0], 1u);
  EXPECT_EQ(c[1].head.word[0], 0x30u);
  EXPECT_EQ(c[5].head.word[0], 0x31u);
  for (const sSoundSlot &s : SoundWork.sequence) EXPECT_EQ(s.bank & s.data, ZGL_SOUND_NONE);
  for (const sSoundSlot &s : SoundWork.effect) EXPECT_EQ(s.bank & s.data, ZGL_SOUND_NONE);
  EXPECT_EQ(SoundWork.packet_count, 0);
  EXPECT_EQ(SoundWork.packet[0].function, 0);
}

TEST_F(Sound, ZeroBlockAtTheRingsEndWrapsToItsStart) {
  // A stream whose file ended on an odd sector: its fill offset is half a
  // quarter before the ring's end.
  SoundWork.stream_mode = ZGL_STREAM_VAG_STEREO;
  sCdStream &s = SoundWork.stream;
  s.end = 1;
  // 14336 is 16384 - 2048, so a zero block of 4096 bytes has room for only half of itself. The
  // other half must go to bytes 0 to 2047, which leaves the fill offset at 14336 + 4096 - 16384 =
  // 2048.
  s.ring[0].fill = 14336;
  s.ring[0].free_to = 8192;
  // A non-zero background shows both errors at once: zeros missing where the block belongs, and
  // zeros written past either half of it.
  memset(StreamBuffer, 0x44, sizeof StreamBuffer);
  zt::fake_tsd_set_result(183, 0x100);
  EXPECT_EQ(zglSoundStreamMain(), 1);
  EXPECT_EQ(s.end, 2);
  EXPECT_EQ(s.ring[0].fill, 2048u);
  for (u32 i = 0; i < sizeof StreamBuffer; ++i)
    ASSERT_EQ(StreamBuffer[i], i < 2048 || i >= 14336 ? 0 : 0x44) << i;
  zglSoundStreamStop(0);
  EXPECT_EQ(SoundWork.stream_mode, ZGL_STREAM_NONE);
}

// Sound files on a disc: loads into the slots and the stream.
constexpr u32 STREAM_SIZE = 40000;  // 19 sectors and a part
const std::string &stream_file() {
  // Built once and kept for the whole run, so the disc image and the comparisons use the same
  // bytes and the returned reference stays valid.
  static const std::string f = zt::pattern(STREAM_SIZE, 21);
  return f;
}
std::string str(const std::vector<u8> &v) { return std::string(v.begin(), v.end()); }
const std::string &regist_swd() {
  static const std::string b = str(data_of("swdm", 100000, 0x51));
  return b;
}
const std::string &regist_sed() {
  static const std::string b = str(data_of("seds", 3000));
  return b;
}

const std::string &sound_image() {
  // The image is made on first use and its path is shared by every disc test. HALF has a bank but
  // no .SED file, which gives the half-failed load its case.
  static const std::string path = [] {
    zt::GameDisc d;
    d.archives = {{"ZORVANEL.00",
                   {{"sound/sed/REGIST.SWD", regist_swd()},
                    {"sound/sed/REGIST.SED", regist_sed()},
                    {"sound/sed/HALF.SWD", regist_swd()},
                    {"sound/smd/BGM1.SWD", str(data_of("swdm", 5000, 0x52))},
                    {"sound/smd/BGM1.SMD", str(data_of(nullptr, 700))},
                    {"bgm/music.vag", stream_file()}}}};
    return zt::game_disc_image(d);
  }();
  return path;
}

// Adds the CD layer and a disc with sound files to the plain fixture. The sound layer is started
// first, and the log is cleared again after the CD start so that tests still begin with an empty
// one.
class SoundDisc : public Sound {
 protected:
  void SetUp() override {
    Sound::SetUp();
    zt_cd::boot_cd(sound_image());
    zt::fake_tsd_clear_calls();
  }
  void TearDown() override {
    // An open stream also holds the CD layer, so it is stopped before the base fixture finishes.
    zglSoundStreamStop(0);
    Sound::TearDown();
  }
  static void *buffer() { return (void *)(uintptr_t)zt_cd::DEST; }
  // The payloads of the calls of number `fno` since the last look, one after another.
  static std::string payloads(s32 fno, std::vector<u32> *words1 = nullptr) {
    // Unlike calls(), this leaves the log in place, so a test has to clear it before collecting
    // the next stretch.
    zt::fake_tsd_settle();
    std::string out;
    for (const FakeTsdCall &c : zt::fake_tsd_calls())
      if (c.fno == fno) {
        out += str(c.payload);
        if (words1) words1->push_back(c.head.word[1]);
      }
    return out;
  }
};

TEST_F(SoundDisc, EffectBankAndFileLoadIntoTheirSlot) {
  // 100000 bytes take 49 sectors of 2048, and 49 × 2048 = 100352 is what the load returns.
  EXPECT_EQ(zglSoundLoadSwd("sed\\REGIST", buffer()), 100352);  // whole sectors
  zt::fake_tsd_clear_calls();
  EXPECT_EQ(zglSoundLoadEffect("REGIST", buffer(), 4), 1);
  EXPECT_EQ(SoundWork.effect[4].bank, 0x51);
  EXPECT_EQ(SoundWork.effect[4].data, 1);
  std::vector<FakeTsdCall> c = zt::fake_tsd_calls();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].fno, 32);
  EXPECT_EQ(c[1].fno, 33);  // the bank went out whole before the effect file was read over it
  // The two pieces join to exactly the 100000 bytes of the bank, so the padding of the last sector
  // is not uploaded.
  EXPECT_EQ(str(c[0].payload) + str(c[1].payload), regist_swd());
  EXPECT_EQ(c[2].fno, 96);
  EXPECT_EQ(str(c[2].payload), regist_sed());

  // A bank without its effect file: the failed read's result.
  zt::fake_tsd_clear_calls();
  // The bank is uploaded before the effect file is looked for, so it stays in the slot after the
  // failure. A caller that sees -1 still has a bank to give back.
  EXPECT_EQ(zglSoundLoadEffect("HALF", buffer(), 5), -1);
  EXPECT_EQ(SoundWork.effect[5].bank, 0x51);
  EXPECT_EQ(SoundWork.effect[5].data, ZGL_SOUND_NONE);
  // No name: the slot given back.
  zt::fake_tsd_clear_calls();
  EXPECT_EQ(zglSoundLoadEffect(nullptr, buffer(), 4), 0);
  EXPECT_EQ(calls(), (std::vector<s32>{122, 34, 122, 97}));
  EXPECT_EQ(SoundWork.effect[4].bank & SoundWork.effect[4].data, ZGL_SOUND_NONE);
}

TEST_F(SoundDisc, RequestedSequenceLoadsIntoSlotZeroAndStarts) {
  EXPECT_EQ(zglSoundLoadRequestSmd("BGM1", buffer()), 1);
  EXPECT_EQ(SoundWork.sequence[0].bank, 0x52);
  EXPECT_EQ(SoundWork.sequence[0].data, 1);
  std::vector<FakeTsdCall> c = zt::fake_tsd_calls();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].fno, 32);
  EXPECT_EQ(c[1].fno, 49);
  // The payload has the sequence's own 700 bytes, not the whole sector it was read as.
  EXPECT_EQ(c[1].payload.size(), 700u);
  expect_call(c[2], 52, {1, 127, 0});
  zt::fake_tsd_clear_calls();
  // A null name starts nothing and empties slot 0, with the same four calls the reset makes for a
  // filled sequence slot.
  EXPECT_EQ(zglSoundLoadRequestSmd(nullptr, buffer()), ZGL_SOUND_NONE);
  EXPECT_EQ(calls(), (std::vector<s32>{54, 34, 54, 50}));
}

// One frame as the game runs it: the CD control thread's turn, then the
// stream step with the driver's status.
s32 stream_frame(s32 fno, s32 status) {
  // The CD turn comes first so that the ring can be refilled before the stream step takes a block
  // from it. Call 190 answers in reply words, so the status is placed there as well as in the
  // result.
  zgl_cd_turn();
  zt::fake_tsd_set_result(fno, status);
  if (fno == 190) zt::fake_tsd_set_words(190, (u32)status, 0, 0, 0);
  return zglSoundStreamMain();
}

TEST_F(SoundDisc, StereoStreamGoesOutAQuarterAFrameThenFiveZeroBlocksThenStops) {
  zt::StderrCapture cap;
  // Forgetting any earlier stream name first makes sure that the name checked below comes from
  // this open.
  pc_audio_note_stream(nullptr);
  zglSoundStreamOpenVagStereoParam(0, "data\\bgm\\music.vag", 0x1000, 200);
  EXPECT_EQ(pc_music::noted_stream_for_tests(), "music") << "the replacement music knows the stream";
  EXPECT_EQ(SoundWork.stream_mode, ZGL_STREAM_VAG_STEREO);
  EXPECT_EQ(SoundWork.quarter, 0);
  EXPECT_EQ(SoundWork.stream.block, 4096u);
  EXPECT_EQ(SoundWork.stream.ring[0].fill, 8192u);  // the first 8 KiB read at once
  EXPECT_EQ(SoundWork.stream.ring[0].free_to, 0u);
  EXPECT_EQ(std::string((const char *)StreamBuffer, 8192), stream_file().substr(0, 8192));
  std::vector<FakeTsdCall> c = zt::fake_tsd_calls();
  ASSERT_EQ(c.size(), 2u);
  expect_call(c[0], 176, {4096, 4});
  expect_call(c[1], 179, {127, 0, 0x1000});  // the volume limited to 127
  zt::fake_tsd_clear_calls();

  // The request is read from the bits above the low byte: 0x80 >> 8 is 0, so no block goes out,
  // while 0x100 >> 8 is 1.
  EXPECT_EQ(stream_frame(183, 0x80), 0);  // the driver wants nothing
  std::vector<s32> results;
  for (int frame = 0; frame < 13; ++frame) results.push_back(stream_frame(183, 0x100));
  // The file fills ten blocks, 10 × 4096 = 40960, the last ending in 960 zeros. Two blocks of pure
  // zeros follow, which makes twelve frames that send. The thirteenth sends nothing although the
  // driver still asks.
  EXPECT_EQ(results, (std::vector<s32>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(SoundWork.stream.end, 6);  // five zero blocks after the end of the file
  std::vector<u32> at;
  std::string sent = payloads(181, &at);
  ASSERT_EQ(sent.size(), 12u * 4096);
  EXPECT_EQ(sent.substr(0, STREAM_SIZE), stream_file());
  EXPECT_EQ(sent.substr(STREAM_SIZE), std::string(12 * 4096 - STREAM_SIZE, '\0'));
  // The source address steps through the four quarters of the ring and starts over, so the fifth
  // block leaves from the same place as the first.
  for (size_t i = 0; i < at.size(); ++i) EXPECT_EQ(at[i], (u32)(uintptr_t)StreamBuffer + (i % 4) * 4096) << i;

  // The driver's "over" (status >> 8 = 3) stops it: status asked, stop, dispose.
  zt::fake_tsd_clear_calls();
  EXPECT_EQ(stream_frame(183, 0x301), -1);
  // The status is asked twice, once by the stream step and once by the stop it leads to.
  // Afterwards the mode is none, and the next step returns -1 without asking the driver.
  EXPECT_EQ(calls(), (std::vector<s32>{183, 183, 180, 178}));
  EXPECT_EQ(SoundWork.stream_mode, ZGL_STREAM_NONE);
  EXPECT_EQ(LW.state, ZGL_CD_IDLE);
  EXPECT_EQ(zglSoundStreamMain(), -1);
  EXPECT_TRUE(calls().empty());
}

TEST_F(SoundDisc, MonoAndPcmStreamsUseTheirOwnCalls) {
  zglSoundStreamOpenVagMultiParam(0, "data\\bgm\\music.vag", 0x800, 90, 20);
  EXPECT_EQ(SoundWork.stream_mode, ZGL_STREAM_VAG_MONO);
  std::vector<FakeTsdCall> c = zt::fake_tsd_calls();
  ASSERT_EQ(c.size(), 3u);
  expect_call(c[0], 177, {4096, 1, 4});
  expect_call(c[1], 188, {0, 20, 0});
  expect_call(c[2], 179, {90, 0, 0x800});
  zt::fake_tsd_clear_calls();
  EXPECT_EQ(stream_frame(190, 0x100), 1);  // word 4 of the status reply
  EXPECT_EQ(payloads(182), stream_file().substr(0, 4096));
  zt::fake_tsd_clear_calls();
  // Stopping the mono stream goes straight to stop and dispose. The stereo and PCM forms ask for
  // the status first.
  zglSoundStreamStop(0);
  EXPECT_EQ(calls(), (std::vector<s32>{180, 178}));

  zglSoundStreamOpenPcm(0, "data\\bgm\\music.vag");
  EXPECT_EQ(SoundWork.stream_mode, ZGL_STREAM_PCM);
  c = zt::fake_tsd_calls();
  ASSERT_EQ(c.size(), 2u);
  expect_call(c[0], 160, {4096, 4});
  expect_call(c[1], 162, {127, 0});
  zt::fake_tsd_clear_calls();
  // The driver asks for two blocks here, but one step still sends only one, the first 4096 bytes
  // of the file.
  EXPECT_EQ(stream_frame(165, 0x200), 1);
  EXPECT_EQ(payloads(164), stream_file().substr(0, 4096));
  zt::fake_tsd_clear_calls();
  zt::fake_tsd_set_result(165, 0x100);  // low byte 0: nothing to stop
  zglSoundStreamStop(0);
  EXPECT_EQ(calls(), std::vector<s32>{165});
  EXPECT_EQ(SoundWork.stream_mode, ZGL_STREAM_NONE);
}

TEST_F(SoundDisc, MissingOrBusyStreamLeavesNoStream) {
  zglSoundStreamOpenVagStereo(0, "data\\bgm\\none.vag");
  EXPECT_EQ(SoundWork.stream_mode, ZGL_STREAM_NONE);
  EXPECT_EQ(LW.state, ZGL_CD_IDLE);
  // The file exists, and with a first argument of 0 it opens further down, so the 1 alone keeps
  // the stream closed here.
  zglSoundStreamOpenVagStereo(1, "data\\bgm\\music.vag");
  EXPECT_EQ(SoundWork.stream_mode, ZGL_STREAM_NONE);
  // None of the three failed opens may reach the driver, so the check after this one covers them
  // together.
  zglSoundStreamOpenVagMulti(0, nullptr);
  EXPECT_EQ(SoundWork.stream_mode, ZGL_STREAM_NONE);
  EXPECT_TRUE(calls().empty());
  // Open, then the stop asked while busy does nothing.
  zglSoundStreamOpenVagStereo(0, "data\\bgm\\music.vag");
  zglSoundStreamStop(1);
  EXPECT_EQ(SoundWork.stream_mode, ZGL_STREAM_VAG_STEREO);
  // The reset stops it: the CD layer takes reads again.
  zglSoundReset();
  EXPECT_EQ(SoundWork.stream_mode, ZGL_STREAM_NONE);
  EXPECT_EQ(LW.state, ZGL_CD_IDLE);
}

TEST_F(SoundDisc, MuteSendsZeroBlocksAsTheDriverAsksUpToFour) {
  WorkEnd = ZGL_WORK_START;
  // The block of zeros is prepared in the work memory at WorkEnd. Filling it with 0x33 first means
  // that bytes left uncleared would show up in the payload.
  memset((void *)(uintptr_t)WorkEnd, 0x33, 4096);
  struct Case {
    s32 status;
    size_t blocks;
  };
  // The number of blocks is the status shifted right by 8: 0x80 gives 0, 0x300 gives 3, and 0x7F00
  // gives 127, which is limited to 4. No stream has been opened here, so muting does not depend on
  // the stream mode.
  const Case cases[] = {{0x80, 0}, {0x300, 3}, {0x7F00, 4}};
  for (const Case &k : cases) {
    zt::fake_tsd_clear_calls();
    zt::fake_tsd_set_result(183, k.status);
    zglSoundStreamMute();
    std::string sent = payloads(181);
    EXPECT_EQ(sent, std::string(k.blocks * 4096, '\0')) << k.status;
  }
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(((u8 *)(uintptr_t)WorkEnd)[i], 0);
}

}  // namespace
