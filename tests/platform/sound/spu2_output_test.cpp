// The SPU2's output: pacing by the SDL queue or the wall clock, the raw
// dump, the statistics.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/iop.h"
#include "platform/core/adpcm.h"
#include "platform/sound/libsd.h"
#include "platform/sound/spu2.h"
#include "platform/sound/spu2_internal.h"
#include "support/adpcm_encoder.h"
#include "support/capture.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

double now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::string tapped;
void tap(const s16 *frames, s32 n) { tapped.append((const char *)frames, (size_t)n * 4); }

u16 vp(u32 reg, u32 voice, u32 core) { return (u16)(reg | (voice << 1) | core); }

// A loud looping square wave on core 1 voice 0, so blocks are not silent.
void play_square() {
  iop_sceSdInit(0);
  std::vector<u8> bytes = zt::adpcm_flat_line(0, 6, ADPCM_LOOP_START);
  std::vector<u8> low = zt::adpcm_flat_line(0, 0xA, ADPCM_LOOP_END | ADPCM_REPEAT);
  bytes.insert(bytes.end(), low.begin(), low.end());
  iop_sceSdVoiceTrans(0, SD_TRANS_WRITE, bytes.data(), 0x5000, (u32)bytes.size());
  pc_spu2_interrupts();
  iop_sceSdSetParam(SD_P_MVOLL | 1, 0x3FFF);
  iop_sceSdSetParam(SD_P_MVOLR | 1, 0x3FFF);
  iop_sceSdSetAddr(vp(SD_VA_SSA, 0, 1), 0x5000);
  iop_sceSdSetParam(vp(SD_VP_PITCH, 0, 1), 0x1000);
  iop_sceSdSetParam(vp(SD_VP_ADSR1, 0, 1), 0x00FF);
  iop_sceSdSetParam(vp(SD_VP_ADSR2, 0, 1), 0x1FC0);
  iop_sceSdSetParam(vp(SD_VP_VOLL, 0, 1), 0x3FFF);
  iop_sceSdSetParam(vp(SD_VP_VOLR, 0, 1), 0x2000);
  iop_sceSdSetSwitch(SD_S_VMIXL | 1, 1);
  iop_sceSdSetSwitch(SD_S_VMIXR | 1, 1);
  iop_sceSdSetSwitch(SD_S_KON | 1, 1);
}

void run(s32 n) {
  pc_spu2_run(n);
  pc_iop_samples += (u64)n;
}

class Spu2Output : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("ZORV_PC_AUDIO_DUMP");
    unsetenv("ZORV_PC_AUDIO_STATS");
    tapped.clear();
    spu2_set_output_tap_for_tests(tap);
  }
  static u32 device() { return spu2_output_device_for_tests(); }
  // Opens with a device (SDL's dummy driver); the log of the opening.
  static std::string open_device() {
    setenv("ZORV_PC_NO_AUDIO", "0", 1);
    zt::StderrCapture cap;
    pc_spu2_open();
    return cap.take();
  }
};

// Without an output device the samples due follow the wall clock from the
// moment the output was opened.
TEST_F(Spu2Output, PacingWithoutADeviceFollowsTheWallClock) {
  setenv("ZORV_PC_NO_AUDIO", "1", 1);
  zt::StderrCapture cap;
  pc_iop_samples = 1000;
  double t0 = now_ms();
  pc_spu2_open();
  double t_open = now_ms();
  cap.take();
  s32 first = pc_spu2_wanted();
  EXPECT_LE(first, 1 + (s32)(48 * (now_ms() - t0)));

  usleep(100 * 1000);
  double before = now_ms();
  s32 due = pc_spu2_wanted();
  double after = now_ms();
  EXPECT_GE(due, (s32)(48 * (before - t_open)));
  EXPECT_LE(due, 1 + (s32)(48 * (after - t0)));

  pc_iop_samples += (u64)due;  // rendered: only what came due since
  s32 rest = pc_spu2_wanted();
  EXPECT_LE(rest, 1 + (s32)(48 * (now_ms() - before)));
  pc_iop_samples += 100000;  // ahead of the wall clock: nothing is due
  EXPECT_EQ(pc_spu2_wanted(), 0);
  pc_iop_samples -= 100000 + 13000;  // more than 250 ms behind: re-based, one 50 ms step
  double rebased = now_ms();
  EXPECT_EQ(pc_spu2_wanted(), 2400);
  s32 since = pc_spu2_wanted();
  EXPECT_LE(since, 1 + (s32)(48 * (now_ms() - rebased)));
}

TEST_F(Spu2Output, NoAudioSwitchAndTheOneDevice) {
  struct Case {
    const char *value;
    bool disabled_line;
    bool device_line;
  };
  // The device, once open, stays: a second open opens none.
  static const Case cases[] = {
      {"1", true, false}, {"yes", true, false}, {"0", false, true}, {"", false, false}, {"1", false, false}};
  u32 dev = 0;
  for (const Case &c : cases) {
    setenv("ZORV_PC_NO_AUDIO", c.value, 1);
    zt::StderrCapture cap;
    pc_spu2_open();
    std::string err = cap.take();
    EXPECT_EQ(err.find("[pc] audio: disabled (ZORV_PC_NO_AUDIO); sound timing follows the wall clock\n") !=
                  std::string::npos,
              c.disabled_line)
        << c.value << ": " << err;
    EXPECT_EQ(err.find("[pc] audio: 48000 Hz stereo on \"dummy\"\n") != std::string::npos, c.device_line)
        << c.value << ": " << err;
    if (c.device_line) dev = device();
    if (dev) {
      EXPECT_EQ(device(), dev) << c.value;
    }
  }
  EXPECT_NE(dev, 0u);
}

// An open that found no device leaves SDL's audio as it was: the next open
// starts it with the driver named then, and gets its device.
TEST_F(Spu2Output, AnOpenWithoutADeviceLeavesTheNextOneItsDriver) {
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("ALSA_CARD", "ZorvNoSuchCard", 1);
  const std::string failed = open_device();
  if (failed.find("[pc] audio: no output device") == std::string::npos) GTEST_SKIP() << "ALSA opened: " << failed;
  ASSERT_EQ(device(), 0u);
  spu2_output_reset();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string opened = open_device();
  EXPECT_NE(opened.find("[pc] audio: 48000 Hz stereo on \"dummy\"\n"), std::string::npos) << opened;
  EXPECT_NE(device(), 0u);
}

TEST_F(Spu2Output, DeviceQueuePacesRendering) {
  open_device();
  const u32 dev = device();
  ASSERT_NE(dev, 0u);
  SDL_PauseAudioDevice(dev, 1);  // the device takes nothing
  SDL_ClearQueuedAudio(dev);
  play_square();
  // Paused, the queue holds what was rendered: wanted is what fills it to
  // 2,400 frames, then nothing.
  static const s32 steps[] = {100, 700, 1500, 99, 1};
  s32 queued_frames = 0;
  for (s32 n : steps) {
    EXPECT_EQ(pc_spu2_wanted(), queued_frames < 2400 ? 2400 - queued_frames : 0) << queued_frames;
    run(n);
    queued_frames += n;
    EXPECT_EQ(SDL_GetQueuedAudioSize(dev), (u32)queued_frames * 4);
  }
  for (int i = 0; i < 50; ++i) EXPECT_EQ(pc_spu2_wanted(), 0);  // rendering waits
  EXPECT_EQ(SDL_GetQueuedAudioSize(dev), 2400u * 4);

  // Running: each render tops the queue up to at most 2,400 frames, and the
  // device takes what was rendered.
  SDL_ClearQueuedAudio(dev);
  SDL_PauseAudioDevice(dev, 0);
  tapped.clear();
  u64 rendered = 0;
  u32 highest = 0;
  int renders = 0;
  for (int i = 0; i < 4000 && rendered < 48000; ++i) {
    s32 w = pc_spu2_wanted();
    EXPECT_GE(w, 0);
    EXPECT_LE(w, 2400);
    if (w > 0) {
      run(w);
      rendered += (u64)w;
      ++renders;
      u32 q = SDL_GetQueuedAudioSize(dev);
      highest = q > highest ? q : highest;
    }
    usleep(1000);
  }
  EXPECT_LE(highest, 9600u);
  EXPECT_GT(renders, 1);
  u32 q = SDL_GetQueuedAudioSize(dev);
  EXPECT_LE(q, 9600u);
  EXPECT_GT(rendered, (u64)q / 4);  // the device took the rest
  EXPECT_EQ(tapped.size(), rendered * 4);
}

TEST_F(Spu2Output, DumpGetsEveryBlockWithOrWithoutADevice) {
  zt::TempDir dir;
  for (bool with_device : {false, true}) {
    if (!with_device && device()) continue;  // a device is open in this process
    const std::string path = dir / (with_device ? "with.raw" : "without.raw");
    setenv("ZORV_PC_AUDIO_DUMP", path.c_str(), 1);
    setenv("ZORV_PC_NO_AUDIO", with_device ? "0" : "1", 1);
    zt::StderrCapture cap;
    pc_spu2_open();
    std::string err = cap.take();
    EXPECT_NE(err.find("[pc] audio: writing the output to " + path + " (raw s16le, 48 kHz stereo)\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(device() != 0, with_device);
    if (with_device) {
      SDL_PauseAudioDevice(device(), 1);
      SDL_ClearQueuedAudio(device());
    }
    play_square();
    tapped.clear();
    static const s32 runs[] = {1, 255, 256, 257, 3000, 64};
    s32 total = 0;
    for (s32 n : runs) {
      run(n);
      total += n;
    }
    bool ok = false;
    std::string dumped = zt::read_file(path, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(dumped.size(), (size_t)total * 4);
    EXPECT_TRUE(dumped == tapped) << "the dump differs from the queued blocks";
    EXPECT_NE(dumped.find_first_not_of('\0'), std::string::npos);
    if (with_device) {
      EXPECT_EQ(SDL_GetQueuedAudioSize(device()), (u32)total * 4);
      SDL_ClearQueuedAudio(device());
      SDL_PauseAudioDevice(device(), 0);
    }
  }
}

TEST_F(Spu2Output, DumpThatFailsIsLeftWithOneLine) {
  struct Case {
    const char *path;
    const char *line;
  };
  static const Case cases[] = {
      {"/nonexistent-folder/out.raw", "[pc] audio: cannot open the output dump /nonexistent-folder/out.raw ("},
      {"/dev/full", "[pc] audio: cannot write the output dump /dev/full ("},
  };
  setenv("ZORV_PC_NO_AUDIO", "1", 1);
  for (const Case &c : cases) {
    setenv("ZORV_PC_AUDIO_DUMP", c.path, 1);
    zt::StderrCapture cap;
    pc_spu2_open();
    play_square();
    tapped.clear();
    for (int i = 0; i < 40; ++i) run(256);
    std::string err = cap.take();
    size_t at = err.find(c.line);
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find(c.line, at + 1), std::string::npos) << "more than one line: " << err;
    EXPECT_NE(err.find("; going on without it\n"), std::string::npos) << err;
    EXPECT_EQ(tapped.size(), 40u * 256 * 4);  // rendering went on
  }
}

TEST_F(Spu2Output, StatisticsLinesEverySecondOfAudio) {
  setenv("ZORV_PC_NO_AUDIO", "1", 1);
  setenv("ZORV_PC_AUDIO_STATS", "1", 1);
  zt::StderrCapture cap;
  pc_iop_samples = 48000 * 10;  // the audio clock at 10 s
  pc_spu2_open();
  EXPECT_EQ(iop_pc_audio_stats_on(), 1);
  EXPECT_EQ(iop_pc_audio_now_ms(), 10000u);
  play_square();  // one key-on
  run(24000);
  // A loud voice keyed again (stolen); a volume write on it from full to
  // full negative: |output| x |change| passes 2^31.
  iop_sceSdSetSwitch(SD_S_KON | 1, 1);
  run(100);
  iop_sceSdSetParam(vp(SD_VP_VOLL, 0, 1), 0x4000);
  iop_sceSdSetParam(vp(SD_VP_VOLR, 0, 1), 0x8000);  // a sweep write
  run(48000 - 24100);
  // Second 11: silence only.
  iop_sceSdInit(0);
  run(48000);
  std::string err = cap.take();
  EXPECT_NE(err.find("[pc] audio: t=11 s: key-ons 2, voices sounding (avg) 1, loud voice stolen 1, cut at loop end 0, "
                     "volume jump 1, sweep writes 1, env writes 0, noise voice-samples 0, pitch-mod voice-samples 0\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("[pc] audio: t=11 s: voice-samples core0 0 core1 48000, core1 avol 0/0, bvol 0/0\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("[pc] audio: t=11 s: voice-samples dry 48000, wet only 0, effect depth "), std::string::npos)
      << err;
  EXPECT_EQ(err.find("t=12 s"), std::string::npos) << "a silent second logs nothing: " << err;

  // Not '1': off.
  setenv("ZORV_PC_AUDIO_STATS", "yes", 1);
  pc_spu2_open();
  EXPECT_EQ(iop_pc_audio_stats_on(), 0);
}

TEST_F(Spu2Output, UnderrunIsLoggedWithStatistics) {
  setenv("ZORV_PC_AUDIO_STATS", "1", 1);
  open_device();
  const u32 dev = device();
  ASSERT_NE(dev, 0u);
  SDL_PauseAudioDevice(dev, 1);
  SDL_ClearQueuedAudio(dev);
  play_square();
  run(pc_spu2_wanted());
  zt::StderrCapture cap;
  EXPECT_EQ(pc_spu2_wanted(), 0);  // a full queue arms the check
  SDL_PauseAudioDevice(dev, 0);
  for (int i = 0; i < 3000 && SDL_GetQueuedAudioSize(dev); ++i) usleep(1000);
  ASSERT_EQ(SDL_GetQueuedAudioSize(dev), 0u);
  EXPECT_EQ(pc_spu2_wanted(), 2400);
  EXPECT_EQ(pc_spu2_wanted(), 2400);  // once per emptying
  std::string err = cap.take();
  size_t at = err.find("[pc] audio: device underrun at sample ");
  ASSERT_NE(at, std::string::npos) << err;
  EXPECT_EQ(err.find("device underrun", at + 20), std::string::npos) << err;
}

TEST(Spu2OutputProcess, OpeningTheOutput) {
  struct Case {
    const char *name;
    std::vector<std::pair<std::string, std::string>> env;
    const char *line;
    const char *out;
  };
  const Case cases[] = {
      {"disabled", {{"ZORV_PC_NO_AUDIO", "1"}}, "[pc] audio: disabled (ZORV_PC_NO_AUDIO); sound timing follows the wall clock\n", "device=0 same=1\n"},
      {"dummy", {{"ZORV_PC_NO_AUDIO", "0"}, {"SDL_AUDIODRIVER", "dummy"}}, "[pc] audio: 48000 Hz stereo on \"dummy\"\n", "device=1 same=1\n"},
      {"no such driver", {{"ZORV_PC_NO_AUDIO", ""}, {"SDL_AUDIODRIVER", "no-such-driver"}}, "[pc] audio: SDL audio init failed (", "device=0 same=1\n"},
  };
  for (const Case &c : cases) {
    zt::RunOptions o;
    o.args = {"audio-open"};
    o.env = c.env;
    zt::RunResult r = zt::run(zt::program("zorv_probe"), o);
    EXPECT_EQ(r.exit_code, 0) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.line), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.name << ": " << r.err;
    // The device is opened once, the log says so once.
    const std::string opened = "[pc] audio: 48000 Hz stereo on";
    size_t at = r.err.find(opened);
    if (at != std::string::npos) {
      EXPECT_EQ(r.err.find(opened, at + 1), std::string::npos) << c.name << ": " << r.err;
    }
  }
}

// ALSA's own lines ("ALSA lib ...: cannot find card") are not printed: with
// ZORV_PC_AUDIO_STATS they come as log lines, else SDL's reason says what
// failed. A card that no machine has makes ALSA fail wherever it is the
// default device.
TEST(Spu2OutputProcess, AlsaSaysNothingOfItsOwn) {
  for (const char *stats : {"", "1"}) {
    zt::RunOptions o;
    o.args = {"audio-open"};
    o.env = {{"ZORV_PC_NO_AUDIO", ""}, {"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CARD", "ZorvNoSuchCard"},
             {"ZORV_PC_AUDIO_STATS", stats}};
    zt::RunResult r = zt::run(zt::program("zorv_probe"), o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("ALSA lib "), std::string::npos) << r.err;
    // Only where ALSA itself failed (not a sound server's plug-in, nor SDL
    // without ALSA) has it anything to say.
    if (r.err.find("[pc] audio: no output device (ALSA:") == std::string::npos) continue;
    EXPECT_EQ(r.err.find("[pc] audio: ALSA: cannot find card 'ZorvNoSuchCard'") != std::string::npos, stats[0] == '1')
        << r.err;
  }
}

}  // namespace
