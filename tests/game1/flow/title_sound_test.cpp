// A new game's set-up on the real sound driver, started as the game starts
// it: until TitleGameInit sets the output mode, a sequence on the default
// voices (core 0) is silent in the output's dump; after it, the dump holds
// the sequence's notes on both channels.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/sound.h"
#include "game1/engine/sound_client.h"
#include "game1/flow/title.h"
#include "platform/console/kernel.h"
#include "platform/kernel/iop_internal.h"
#include "platform/sound/driver/tsd_voice.h"
#include "platform/sound/libsd.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/iop_rig.h"
#include "support/sound_fixture.h"
#include "support/temp_dir.h"

namespace {

constexpr u32 BANK_AT = 0x00800000, SEQUENCE_AT = 0x00880000;
constexpr double RATE = 48000;

// Key-ons of core 0's voices: the sequence plays its notes either way.
std::atomic<int> core0_keyons{0};
void on_switch(u16 sw, u32 value) {
  if (sw == SD_S_KON && value) ++core0_keyons;
}

// Stereo frames of the dump from frame `from` on.
std::vector<s16> frames_from(const std::string &path, size_t from) {
  std::vector<s16> out;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return out;
  fseek(f, 0, SEEK_END);
  const long size = ftell(f);
  if ((size_t)size > from * 4) {
    out.resize(((size_t)size - from * 4) / 2);
    fseek(f, (long)(from * 4), SEEK_SET);
    out.resize(fread(out.data(), 2, out.size(), f));
  }
  fclose(f);
  return out;
}

size_t dump_frames(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (size_t)st.st_size / 4 : 0;
}

// One channel's power at a frequency (Goertzel over the whole run).
double power_at(const std::vector<s16> &lr, int side, double hz) {
  const double k = 2 * cos(2 * M_PI * hz / RATE);
  double s1 = 0, s2 = 0;
  for (size_t i = side; i < lr.size(); i += 2) {
    const double s = lr[i] + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// The strongest frequency of a channel, 100 Hz to 8 kHz in steps of 2 Hz.
double dominant(const std::vector<s16> &lr, int side) {
  double best = 0, at = 0;
  for (double hz = 100; hz <= 8000; hz += 2) {
    const double p = power_at(lr, side, hz);
    if (p > best) best = p, at = hz;
  }
  return at;
}

int loudest(const std::vector<s16> &lr) {
  int m = 0;
  for (s16 v : lr) m = std::max(m, std::abs((int)v));
  return m;
}

// Lets the output run for `ms` of the wall clock (it follows it without a
// device).
// The game's sound threads (its 0x901 server sends the bank's pieces) run
// meanwhile.
s32 never(void *) { return 0; }
void play_for(int ms) { pc_kernel_wait_for(never, nullptr, (u32)ms); }
// Until the dump holds `frames` more than `from` (a loaded host renders
// late), at most 30 s.
void play_frames(const std::string &dump, size_t from, size_t frames) {
  for (int i = 0; i < 3000 && dump_frames(dump) < from + frames; ++i) play_for(10);
}

TEST(TitleSound, ASequenceOnTheDefaultVoicesIsHeardOnlyAfterTitleGameInit) {
  if (pc_iop_booted() && !zt::iop_rig_driver()) GTEST_SKIP() << "the IOP runs without the driver in this process";
  zt::TempDir dir;
  const std::string dump = dir / "out.raw";
  setenv("ZORV_PC_AUDIO_DUMP", dump.c_str(), 1);
  zt::iop_rig_use_driver();
  zt::iop_rig_reset();
  unsetenv("ZORV_PC_AUDIO_DUMP");
  ASSERT_TRUE(zt::console_windows());
  zgl_sound_client_reset_for_tests();
  zt::StderrCapture cap;
  zglSoundInitial();
  const std::vector<uint8_t> bank = zt::sound_fixture_bank(), sequence = zt::sound_fixture_sequence();
  memcpy((void *)(uintptr_t)BANK_AT, bank.data(), bank.size());
  memcpy((void *)(uintptr_t)SEQUENCE_AT, sequence.data(), sequence.size());
  ASSERT_EQ(zglSoundSendSwd((const void *)(uintptr_t)BANK_AT, ~0), zt::SOUND_FIXTURE_BANK);
  for (int i = 0; i < 500 && zglSoundWaitDma(); ++i) play_for(10);
  ASSERT_EQ(zglSoundWaitDma(), 0) << cap.take();
  ASSERT_EQ(zglSoundSendSmd2((const void *)(uintptr_t)SEQUENCE_AT, 0), zt::SOUND_FIXTURE_SEQUENCE) << cap.take();

  // Without the output mode: core 1 mixes core 0 in at volume 0.
  tsd_set_switch_tap_for_tests(on_switch);
  size_t from = dump_frames(dump);
  ASSERT_GE(zglSoundSequenceNormal2(0, 127), 0);
  play_frames(dump, from, (size_t)RATE * 7 / 10);
  const std::vector<s16> before = frames_from(dump, from);
  const int keyons_before = core0_keyons.load();
  zglSoundSequenceStop2(0);
  play_for(100);

  TitleGameInit();
  from = dump_frames(dump);
  ASSERT_GE(zglSoundSequenceNormal2(0, 127), 0);
  play_frames(dump, from, (size_t)RATE * 7 / 10);
  const std::vector<s16> after = frames_from(dump, from);
  zglSoundSequenceStop2(0);
  tsd_set_switch_tap_for_tests(nullptr);
  const std::string err = cap.take();

  ASSERT_GE(before.size(), (size_t)RATE / 2 * 2) << "half a second of output\n" << err;
  EXPECT_GT(keyons_before, 0) << "the notes are keyed on core 0\n" << err;
  EXPECT_EQ(loudest(before), 0) << err;
  ASSERT_GE(after.size(), (size_t)RATE / 2 * 2) << err;
  EXPECT_GT(loudest(after), 1000) << err;
  // The tone is 28 samples a period at its root key 60; the phrase plays
  // keys 60, 64, 67 and 71, equal-tempered.
  const double root = RATE / 28;
  for (int side = 0; side < 2; ++side) {
    const double hz = dominant(after, side);
    double nearest = 1e9;
    for (int k : {0, 4, 7, 11}) nearest = std::min(nearest, std::fabs(hz / (root * std::pow(2.0, k / 12.0)) - 1));
    EXPECT_LT(nearest, 0.01) << (side ? "right" : "left") << " channel: " << hz << " Hz\n" << err;
  }
}

}  // namespace
