// The second program's audio output: pacing by the device queue and by the
// wall clock (both moved by the test, so every count is exact), slices cut
// at the sound module's alarms, the sources, the mono fold, the dump, the
// device choice and the thread.
#include "platform/ph2/audio.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ph2/korg.h"
#include "platform/ph2/r3000.h"
#include "platform/ph2/spu2b.h"
#include "support/capture.h"
#include "support/env_scope.h"
#include "support/game_disc.h"
#include "support/korg_module.h"
#include "support/ph2_audio.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

constexpr long long MS = 1000000;

TEST(Ph2Audio, WithoutADeviceTheWallClockPacesAndAStallResetsTheReference) {
  zt::StderrCapture quiet;
  zt::Ph2AudioStepped out;
  EXPECT_EQ(out.turn(), 0) << "the clock has not moved: nothing is due";
  out.advance_ns(10 * MS);
  EXPECT_EQ(out.turn(), 480);
  EXPECT_EQ(out.turn(), 0);
  out.advance_ns(200 * MS);  // 9,600 frames, in slices of at most 512
  s32 total = 0, turns = 0;
  for (s32 n; (n = out.turn()) > 0; ++turns) {
    EXPECT_LE(n, 512);
    total += n;
  }
  EXPECT_EQ(total, 9600);
  EXPECT_EQ(turns, 19);
  out.advance_ns(MS / 100);  // under a frame's time: it waits
  EXPECT_EQ(out.turn(), 0);
  out.advance_ns(1000 * MS);  // a stall of a second
  EXPECT_EQ(out.turn(), 512) << "one slice, not the 48,000 frames missed";
  EXPECT_EQ(out.turn(), 0) << "the reference moved to now";
  out.advance_ns(10 * MS);
  EXPECT_EQ(out.turn(), 0) << "the slice made at the reset counts against what falls due";
  out.advance_ns(10 * MS);
  EXPECT_EQ(out.turn(), 960 - 512);
  EXPECT_EQ(pc_ph2_audio_samples(), 480u + 9600u + 512u + 448u);
  EXPECT_EQ(out.out.size(), 2 * (size_t)pc_ph2_audio_samples());
}

TEST(Ph2Audio, TheDeviceQueueSizesTheSlice) {
  zt::StderrCapture quiet;
  zt::Ph2AudioStepped out(true);
  static const struct {
    u32 queued;
    s32 slice;
  } cases[] = {
      {0, 512}, {7548, 512}, {7552, 512}, {8000, 400}, {9596, 1}, {9600, 0}, {40000, 0},
  };
  for (const auto &c : cases) {
    out.set_queued(c.queued);
    EXPECT_EQ(out.turn(), c.slice) << c.queued << " bytes queued";
  }
  out.advance_ns(5000 * MS);
  out.set_queued(9600);
  EXPECT_EQ(out.turn(), 0) << "the wall clock does not pace a device";
}

// A module whose alarm falls due 10 frames (7,680 cycles) after its start;
// its handler counts its calls in "fired" and ends it.
const char ALARM_MODULE[] = R"(
start:  addiu sp, sp, -32
        li    a0, cycles
        li    t0, 7680
        sw    t0, 0(a0)
        sw    zero, 4(a0)
        li    a1, handler
        jal   thbase_35
        move  a2, zero
        jal   thbase_24
        nop
handler:
        li    t0, fired
        lw    t1, 0(t0)
        addiu t1, t1, 1
        sw    t1, 0(t0)
        jr    ra
        move  v0, zero
)";

class Ph2AudioModule : public ::testing::Test {
 protected:
  void SetUp() override { korg_reset(); }
  void TearDown() override { korg_reset(); }
  s32 boot(const zt::KorgModule &m) {
    const std::string path = dir / "module.irx";
    EXPECT_TRUE(zt::write_file(path, std::string(m.file.begin(), m.file.end())));
    zt::EnvScope irx("ZORV_PC_KORG_IRX", path);
    return korgEvagBind();
  }
  zt::TempDir dir;
};

TEST_F(Ph2AudioModule, AnAlarmSplitsTheSliceAtItsDueFrame) {
  zt::StderrCapture quiet;
  zt::Ph2AudioStepped out(true);
  const zt::KorgModule m = zt::korg_module(ALARM_MODULE, {{"cycles", 16}, {"fired", 16}});
  ASSERT_EQ(boot(m), 0);
  EXPECT_FALSE(pc_ph2_audio_threaded()) << "stepped: the caller ran the module";
  ASSERT_EQ(out.turn(), 512);
  s32 pieces[64];
  const s32 n = pc_ph2_audio_pieces_for_tests(pieces, 64);
  ASSERT_EQ(n, 9);
  EXPECT_EQ(pieces[0], 10) << "the first piece ends at the alarm";
  for (s32 i = 1; i < 8; ++i) EXPECT_EQ(pieces[i], 64) << i;
  EXPECT_EQ(pieces[8], 512 - 10 - 7 * 64);
  EXPECT_EQ(r3k_lw(m.symbols.at("fired")), 1u) << "the handler ran once, on its frame";
  EXPECT_EQ(korg_now_for_tests(), 512u * 768u) << "the module's clock moved with the frames";
}

TEST_F(Ph2AudioModule, TheDumpOfAKeyedVoiceIsTheChipsOwnRender) {
  zt::StderrCapture quiet;
  const std::string dump = dir / "out.raw";
  std::vector<s16> dumped;
  {
    zt::EnvScope path("ZORV_PC_AUDIO_DUMP", dump);
    zt::Ph2AudioStepped out(true);
    ASSERT_EQ(boot(zt::korg_voice_module()), 0);
    for (s32 i = 0; i < 20; ++i) ASSERT_EQ(out.turn(), 512);
    bool ok = false;
    const std::string bytes = zt::read_file(dump, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(bytes.size(), 20u * 512u * 4u);
    dumped.resize(bytes.size() / 2);
    memcpy(dumped.data(), bytes.data(), bytes.size());
    EXPECT_EQ(dumped, out.out) << "the dump holds what the device got";
  }
  // The same module booted again keys the same voice on a cleared chip; the
  // chip rendered on its own, in other pieces, gives the same frames.
  korg_reset();
  {
    zt::Ph2AudioOffline offline;
    ASSERT_EQ(boot(zt::korg_voice_module()), 0);
  }
  std::vector<s16> own(dumped.size());
  for (size_t at = 0; at < own.size() / 2;) {
    const s32 n = (s32)std::min<size_t>(100, own.size() / 2 - at);
    spu2b::spu2_render(own.data() + 2 * at, n);
    at += (size_t)n;
  }
  EXPECT_EQ(dumped, own);
  s32 loud = 0;
  for (s16 v : dumped) loud += v > 1000 || v < -1000;
  EXPECT_GT(loud, (s32)dumped.size() / 4) << "the voice sounds, not silence";
}

s32 source_calls[9];
s32 source_frames;
template <int N>
void source(s16 *frames, s32 count) {
  ++source_calls[N];
  source_frames = count;
  frames[0] = (s16)(frames[0] + 1000);
  frames[1] = (s16)(frames[1] - 200);
}

TEST(Ph2Audio, SourcesAddTheirSoundOnceEachEightAtMost) {
  zt::StderrCapture quiet;
  zt::Ph2AudioStepped out(true);
  spu2b::spu2_init();  // no voice sounds: the frames hold the sources alone
  void (*const all[9])(s16 *, s32) = {source<0>, source<1>, source<2>, source<3>, source<4>,
                                      source<5>, source<6>, source<7>, source<8>};
  pc_ph2_audio_add_source(all[0]);
  pc_ph2_audio_add_source(all[0]);
  memset(source_calls, 0, sizeof source_calls);
  ASSERT_EQ(out.turn(), 512);
  EXPECT_EQ(source_calls[0], 1) << "registered twice, called once";
  EXPECT_EQ(source_frames, 512);
  EXPECT_EQ(out.out[0], 1000);
  EXPECT_EQ(out.out[1], -200);
  for (auto *s : all) pc_ph2_audio_add_source(s);
  memset(source_calls, 0, sizeof source_calls);
  out.out.clear();
  ASSERT_EQ(out.turn(), 512);
  for (s32 i = 0; i < 8; ++i) EXPECT_EQ(source_calls[i], 1) << i;
  EXPECT_EQ(source_calls[8], 0) << "a ninth is not taken";
  EXPECT_EQ(out.out[0], 8000);
  // Folded to mono after the sources: (8,000 + -1,600) / 2 on both sides.
  spu2b::spu2_set_output_mono(true);
  out.out.clear();
  ASSERT_EQ(out.turn(), 512);
  spu2b::spu2_set_output_mono(false);
  EXPECT_EQ(out.out[0], 3200);
  EXPECT_EQ(out.out[1], 3200);
}

TEST(Ph2Audio, OfflineStartsNoThreadAndCallersRunTheModule) {
  zt::StderrCapture quiet;
  korg_reset();
  zt::Ph2AudioOffline offline;
  EXPECT_FALSE(pc_ph2_audio_threaded());
  zt::TempDir dir;
  const zt::KorgModule &m = zt::korg_sum_module();
  const std::string path = dir / "sum.irx";
  ASSERT_TRUE(zt::write_file(path, std::string(m.file.begin(), m.file.end())));
  zt::EnvScope irx("ZORV_PC_KORG_IRX", path);
  ASSERT_EQ(korgEvagBind(), 0);
  EXPECT_EQ(korgEvagInit(2, 3), 5) << "the caller settled the module itself";
  usleep(20 * 1000);
  EXPECT_EQ(pc_ph2_audio_samples(), 0u) << "nothing renders";
  EXPECT_EQ(korg_now_for_tests(), 0u) << "nothing advances the module's clock";
  korg_reset();
}

// ZORV_PC_NO_AUDIO, SDL's dummy driver set: the line that says the device.
const struct DeviceCase {
  const char *no_audio;
  const char *line;
} DEVICE_CASES[] = {
    {"0", "[pc] audio: 48000 Hz stereo on \"dummy\"\n"},
    {"1", "[pc] audio: disabled (ZORV_PC_NO_AUDIO); sound timing follows the wall clock\n"},
};

// The real thread, with and without SDL's dummy device: the device line, and
// frames produced either way (counted until they come: a hang guard, not a
// rate).
TEST(Ph2Audio, TheThreadRunsWithOrWithoutADevice) {
  for (const DeviceCase &c : DEVICE_CASES) {
    pc_ph2_audio_reset();
    zt::EnvScope no_audio("ZORV_PC_NO_AUDIO", c.no_audio);
    zt::EnvScope driver("SDL_AUDIODRIVER", "dummy");
    zt::StderrCapture err;
    pc_ph2_audio_start();
    pc_ph2_audio_start();  // only the first call acts
    EXPECT_TRUE(pc_ph2_audio_threaded());
    for (s32 i = 0; i < 1000 && pc_ph2_audio_samples() < 4800; ++i) usleep(10 * 1000);
    EXPECT_GE(pc_ph2_audio_samples(), 4800u);
    pc_ph2_audio_reset();
    const std::string said = err.take();
    EXPECT_EQ(zt::occurrences(said, c.line), 1u) << said;
  }
}

// zorvanel2 headless on the second game's disc whose sound module keys one
// voice: with SDL's dummy device and without a device, the dump holds the
// voice.
TEST(Zorvanel2Audio, TheModulesVoiceReachesTheDumpWithOrWithoutADevice) {
  const std::string image = zt::game_disc_image(zt::game2_disc_with_voice(1));
  ASSERT_FALSE(image.empty());
  for (const DeviceCase &c : DEVICE_CASES) {
    SCOPED_TRACE(c.no_audio);
    zt::TempDir dir;
    const std::string dump = dir / "out.raw";
    zt::RunOptions o;
    o.env = {{"ZORV_ISO", image},
             {"ZORV_SAVE_DIR", dir.path()},
             {"ZORV_PC_NO_AUDIO", c.no_audio},
             {"SDL_AUDIODRIVER", "dummy"},
             {"ZORV_PC_AUDIO_DUMP", dump}};
    o.signals = {{"[pc] title: frame 60\n", 0, SIGTERM}};
    o.timeout_ms = 120000;  // a hang guard
    const zt::RunResult r = zt::run(zt::program("zorvanel2"), o);
    ASSERT_FALSE(r.timed_out) << r.err;
    EXPECT_EQ(zt::occurrences(r.err, c.line), 1u) << r.err;
    EXPECT_EQ(zt::occurrences(r.err, "[pc] audio: writing the output to " + dump + " (raw s16le, 48 kHz stereo)\n"), 1u)
        << r.err;
    EXPECT_NE(r.err.find("[pc] korg: KORGIVAG.IRX running"), std::string::npos) << r.err;
    bool ok = false;
    const std::string bytes = zt::read_file(dump, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(bytes.size() % 4, 0u);
    ASSERT_GE(bytes.size(), 4u * 4800u) << "at least 100 ms of sound";
    size_t loud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const s16 v = (s16)((u8)bytes[i] | (u8)bytes[i + 1] << 8);
      loud += v > 1000 || v < -1000;
    }
    EXPECT_GT(loud, bytes.size() / 2 / 4) << "the voice, not silence";
  }
}

}  // namespace
