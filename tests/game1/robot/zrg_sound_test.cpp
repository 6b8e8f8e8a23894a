// The robot game's sounds on the fake sound driver: the music loaded once
// and played, stopped and replayed; the sound objects' rings and movement
// sound; a bank transfer that never ends.
#include "game1/robot/zrg_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game1/engine/cd_fixture.h"
#include "game1/engine/sound.h"
#include "game1/engine/sound_client.h"
#include "game1/robot/rg_heap.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/fake_tsd.h"
#include "support/scene_files.h"

namespace {

// Driver call numbers, used to count wave bank and sequence loads in the fake's log.
constexpr s32 ADD_WAVE = 32, ADD_SEQUENCE = 49;

// The disc these tests run from. Oxamode and BATTLE1 have both halves, a wave bank and a sequence;
// the other two each lack one, to show what loading does with a partial piece of music.
std::vector<zt::ArcFile> files() {
  std::vector<zt::ArcFile> f = zt::sound_bank_files("MINIBAT", 0x22);
  const std::string wave = zt::sound_bank_files("x", 0x30)[0].data;
  f.push_back({"sound/smd/Oxamode.SWD", wave});
  f.push_back(zt::sequence_file("Oxamode", 0x31));
  f.push_back({"dovrel/snd/smd/BATTLE1.SWD", wave});
  f.push_back({"dovrel/snd/smd/BATTLE1.SMD", zt::sequence_file("b1", 0x32).data});
  f.push_back({"dovrel/snd/smd/BATTLE2.SMD", zt::sequence_file("b2", 0x33).data});  // no wave bank
  f.push_back({"dovrel/snd/smd/BATTLE3.SWD", wave});                                // no sequence
  return f;
}

// Counts the frames spent waiting for a transfer. It is a global because the wait hook is a plain
// function without an argument.
int g_waits;
void count_wait() { ++g_waits; }

class ZrgSoundTest : public testing::Test {
 protected:
  // A helper instead of SetUp, because the tests need different driver options. The disc and the
  // fake driver must be in place before zglSoundInitial, and the wait hook before
  // InitZrgSoundSystem. The call log is cleared last, so a test sees just the calls it causes
  // itself.
  void boot(const zt::FakeTsdOptions &o = {}, u32 wait_ms = 0) {
    ASSERT_TRUE(zt::console_windows());
    zt_cd::disc(files());
    zt::fake_tsd_install(o);
    zgl_sound_client_reset_for_tests();
    if (wait_ms) zgl_sound_client_wait_ms_for_tests(wait_ms);
    zglSoundInitial();
    ASSERT_TRUE(zt::fake_tsd_settle());
    InitRgHeap(InstanceOfRgHeap(), (void *)(uintptr_t)RG_HEAP_NORMAL_ADDR, RG_HEAP_NORMAL_SIZE);
    InitRgHeap(InstanceOfRgHeapData(), (void *)(uintptr_t)RG_HEAP_DATA_ADDR, RG_HEAP_DATA_SIZE);
    g_waits = 0;
    zrg_sound_set_wait_for_tests(count_wait);
    InitZrgSoundSystem();
    zt::fake_tsd_settle();
    zt::fake_tsd_clear_calls();
  }
  // The sound system is disposed while the counting hook is still installed; the hook is taken out
  // afterwards.
  void TearDown() override {
    DisposeZrgSoundSystem();
    zrg_sound_set_wait_for_tests(nullptr);
    zt::fake_tsd_settle();
  }
  static std::vector<s32> calls() { return zt::fake_tsd_take_numbers(); }
  static int count(const std::vector<s32> &v, s32 fno) { return (int)std::count(v.begin(), v.end(), fno); }
  // Effect packets queued since the last look (they go to the driver at the frame's end).
  static int packets() {
    // The static mark lives on from test to test, so the first result in a test can include older
    // packets.
    static s32 seen = 0;
    const int n = SoundWork.packet_count - seen;
    seen = SoundWork.packet_count;
    return n;
  }
};

// Three states are told apart. While the music plays, asking for it again causes no driver call.
// After a stop it is still loaded, so playing makes calls but no loads. After a dispose it is
// forgotten and its sequence is loaded anew.
TEST_F(ZrgSoundTest, TheMusicLoadsOncePlaysAndRestartsWithoutReloading) {
  ASSERT_NO_FATAL_FAILURE(boot());
  EXPECT_NE(SoundWork.effect[2].data, ZGL_SOUND_NONE) << "MINIBAT in bank 2";
  ZrgSoundSystemPlayBGM(ZRG_BGM_TITLE);
  std::vector<s32> first = calls();
  EXPECT_EQ(count(first, ADD_WAVE), 1);
  EXPECT_EQ(count(first, ADD_SEQUENCE), 1);
  EXPECT_EQ(zrg_sound_loaded_bgm(), ZRG_BGM_TITLE);
  EXPECT_EQ(InstanceOfRgHeapData()->allocList, nullptr) << "the borrowed buffer went back";
  ZrgSoundSystemPlayBGM(ZRG_BGM_TITLE);
  EXPECT_TRUE(calls().empty()) << "playing again does nothing";
  ZrgSoundSystemStopSequence();
  EXPECT_FALSE(calls().empty()) << "the fade-out";
  ZrgSoundSystemPlayBGM(ZRG_BGM_TITLE);
  std::vector<s32> again = calls();
  EXPECT_FALSE(again.empty());
  EXPECT_EQ(count(again, ADD_WAVE) + count(again, ADD_SEQUENCE), 0) << "no reload";
  ZrgSoundSystemDisposeSequence();
  ZrgSoundSystemPlayBGM(ZRG_BGM_TITLE);
  EXPECT_EQ(count(calls(), ADD_SEQUENCE), 1) << "forgotten: loaded again";
  EXPECT_EQ(g_waits, 0) << "the fake's transfers end at once";
}

// A missing half does not stop the other from loading: number 1 sends just its sequence and number
// 2 just its wave bank, and both are still recorded as loaded.
TEST_F(ZrgSoundTest, MissingFilesAndUnknownNumbers) {
  ASSERT_NO_FATAL_FAILURE(boot());
  static const struct {
    s32 bgm;
    int waves, sequences;
  } cases[] = {{0, 1, 1}, {1, 0, 1}, {2, 1, 0}};
  for (const auto &c : cases) {
    ZrgSoundSystemPlayBGM(c.bgm);
    const std::vector<s32> v = calls();
    EXPECT_EQ(count(v, ADD_WAVE), c.waves) << c.bgm;
    EXPECT_EQ(count(v, ADD_SEQUENCE), c.sequences) << c.bgm;
    EXPECT_EQ(zrg_sound_loaded_bgm(), c.bgm);
  }
  zt::StderrCapture cap;
  // Numbers outside the list reach no driver call and leave the record at 2, the last music
  // accepted.
  ZrgSoundSystemPlayBGM(4);
  ZrgSoundSystemPlayBGM(-1);
  EXPECT_NE(cap.take().find("robot: no music 4: not played"), std::string::npos);
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(zrg_sound_loaded_bgm(), 2);
}

// The moving sound is a single slot with an ID and a remaining time. Ringing the same sound renews
// the time, the variant takes the slot over, and the plain sound leaves a playing variant alone.
TEST_F(ZrgSoundTest, SoundObjectsRingAndTimeTheirMovementSound) {
  ASSERT_NO_FATAL_FAILURE(boot());
  ZrgSound *s = CreateZrgSound(0, 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_nVolume, 64);
  // Result dropped on purpose: it moves the mark past the packets queued before this point.
  packets();
  EXPECT_EQ(ZrgSoundRing(s, 0), 0);
  ZrgSoundSystemRing(0);
  ZrgSoundRingStop(s, 0);
  EXPECT_EQ(packets(), 0) << "id 0 rings nothing";
  ZrgSoundRing(s, 5);
  EXPECT_EQ(packets(), 1);
  ZrgSoundRingMoving(s, 0, 2.0f);
  EXPECT_EQ(s->m_nMovingID, 0x20009);
  EXPECT_EQ(packets(), 2) << "a stop for effect 0, then the ring";
  ZrgSoundRingMoving(s, 0, 5.0f);
  EXPECT_EQ(packets(), 0) << "the same sound again: only the time";
  EXPECT_FLOAT_EQ(s->m_fMovingTime, 5.0f);
  ZrgSoundRingMoving(s, 1, 1.0f);  // the variant replaces it
  EXPECT_EQ(s->m_nMovingID, 0x2000A);
  EXPECT_EQ(packets(), 2) << "its stop and the new ring";
  ZrgSoundRingMoving(s, 0, 1.0f);  // the plain one does not replace a playing one
  EXPECT_EQ(s->m_nMovingID, 0x2000A);
  EXPECT_EQ(packets(), 0);
  // The variant was rung for 1.0 s: after 0.6 it still has 0.4 left, and the second 0.6 uses that
  // up, which stops the sound and clears the ID.
  ZrgSoundPassTime(s, 0.6f);
  EXPECT_EQ(s->m_nMovingID, 0x2000A);
  ZrgSoundPassTime(s, 0.6f);
  EXPECT_EQ(s->m_nMovingID, 0) << "timed out";
  EXPECT_EQ(packets(), 1) << "its stop";
  ZrgSoundRingMoving(s, 0, 100000000.0f);
  for (int i = 0; i < 100; ++i) ZrgSoundPassTime(s, 10.0f);
  EXPECT_NE(s->m_nMovingID, 0) << "1e8 is endless";
  // Volume is a factor on 127, limited at the top and cut to an integer: 2.0 gives 127, and 0.5
  // gives 63 from 63.5.
  ZrgSoundSetVolume(s, 2.0f);
  EXPECT_EQ(s->m_nVolume, 127);
  ZrgSoundSetVolume(s, 0.5f);
  EXPECT_EQ(s->m_nVolume, 63);
  DisposeZrgSound(s);
  // Both calls have to accept a null sound and return.
  ZrgSoundRingMoving(nullptr, 0, 1);
  ZrgSoundPassTime(nullptr, 1);
}

TEST_F(ZrgSoundTest, ABankWhoseTransferNeverEndsIsLoggedAndLoadingGoesOn) {
  zt::FakeTsdOptions o;
  // The fake leaves the transferred pieces unanswered, so a wave bank upload never reports its
  // end.
  o.answer_pieces = false;
  ASSERT_NO_FATAL_FAILURE(boot(o, 20));
  zt::StderrCapture cap;
  ZrgSoundSystemPlayBGM(ZRG_BGM_TITLE);
  EXPECT_NE(cap.take().find("robot: the wave bank transfer of Oxamode did not end in 120 frames: going on"),
            std::string::npos);
  // boot() zeroes the counter before the sound system starts, so exactly 120 also means that
  // starting it added no waits.
  EXPECT_EQ(g_waits, 120);
  EXPECT_EQ(count(calls(), ADD_SEQUENCE), 1) << "the sequence went all the same";
  EXPECT_EQ(zrg_sound_loaded_bgm(), ZRG_BGM_TITLE);
}

}  // namespace
