// The ADX players and file handles over the second game's synthetic disc 1
// with ADX files made by ffmpeg's encoder (and headers of our own for loops,
// version 4 and flag bit 3): starting by key, the header checks, decoding
// against ffmpeg's own decode, resampling, loops, volume, mono, pausing, the
// handles' limits; the file handles' reads against the image.
#include "platform/console/adx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/io/disc_fixture.h"
#include "platform/ph2/adx.h"
#include "platform/ph2/disc.h"
#include "support/adx_file.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/game_disc.h"
#include "support/iso.h"
#include "support/temp_dir.h"

namespace {


// Files are looked up in the image's own directory records, so sectors and keys follow wherever
// the image builder puts them. `bytes` doubles as the expected content when the read tests compare
// sectors.
struct AdxDisc {
  std::string image;
  std::string bytes;  // the image's bytes
  // Each string is a complete ADX file. The last five are all derived from mono48 under a changed
  // header, so its sample total also serves as theirs.
  std::string mono48, mono44, stereo48, stereo44, loop3, loop4, crypt, badloop, overlong;
  // The 48 kHz mono file once more, at a sector named only by its key.
  u32 patched = 0;
  std::string patched_key;  // "<sector in hex>.10"
  u32 sector(const std::string &name) const { return zt::iso_record(bytes, "ADX/" + name).sector; }
  std::string key(const std::string &name) const {
    const zt::IsoRecord r = zt::iso_record(bytes, "ADX/" + name);
    char k[32];
    // Both numbers are hexadecimal and the second is a length in sectors, rounded up: 2,048 bytes
    // give 1, 2,049 give 2.
    snprintf(k, sizeof k, "%x.%x", r.sector, (r.size + 2047) / 2048);
    return k;
  }
};

// Disc 1 with the ADX files, and the 48 kHz mono file once more at the
// first thousandth sector past the image's files (however the disc grows).
const AdxDisc &adx_disc() {
  // Built at the first call and shared by every test in the process, so nothing may alter it. If
  // the built image cannot be read, `image` stays empty, which the fixture's SetUp turns into a
  // failure.
  static const AdxDisc d = [] {
    AdxDisc a;
    a.mono48 = zt::adx_tone(1, 48000, 0.3);
    a.mono44 = zt::adx_tone(1, 44100, 0.5);
    a.stereo48 = zt::adx_tone(2, 48000, 0.3);
    a.stereo44 = zt::adx_tone(2, 44100, 0.2);
    const u32 total = zt::adx_total_samples(a.mono48);
    a.loop3 = zt::adx_reheader(a.mono48, {.version = 3, .header_offset = 44, .loop = true, .loop_start = 1000, .loop_end = total});
    a.loop4 = zt::adx_reheader(a.mono48, {.version = 4, .loop = true, .loop_start = 2000, .loop_end = total});
    a.crypt = zt::adx_reheader(a.mono48, {.flags = 0x08});
    // The loop end lies one sample past the file's total, the smallest overshoot there can be.
    a.badloop = zt::adx_reheader(a.mono48, {.loop = true, .loop_start = 10, .loop_end = total + 1});
    a.overlong = zt::adx_reheader(a.mono48, {.total_samples = total * 4});
    zt::GameDisc disc = zt::game2_disc(1);
    const std::pair<const char *, const std::string *> files[] = {
        {"MONO48.ADX", &a.mono48}, {"MONO44.ADX", &a.mono44}, {"STEREO48.ADX", &a.stereo48},
        {"STEREO44.ADX", &a.stereo44}, {"LOOP3.ADX", &a.loop3}, {"LOOP4.ADX", &a.loop4},
        {"CRYPT.ADX", &a.crypt}, {"BADLOOP.ADX", &a.badloop}, {"OVERLONG.ADX", &a.overlong}};
    // The files must be in the list before the image is built, as their directory records are made
    // then.
    for (const auto &[name, bytes] : files) disc.extra.push_back({std::string("ADX/") + name, *bytes});
    const std::string built = zt::game_disc_image(disc);
    bool ok = false;
    a.bytes = zt::read_file(built, &ok);
    if (!ok) {
      ADD_FAILURE() << "cannot read " << built;
      return a;
    }
    // The result is a multiple of 1,000 strictly past the end: 2,500 sectors give 3,500 / 1000 *
    // 1000 = 3000, and exactly 3,000 give 4000.
    a.patched = (u32)((a.bytes.size() / 2048 + 1000) / 1000 * 1000);
    char k[32];
    // The 10 is hexadecimal, 16 sectors, and has to agree with the 16 sectors the image is
    // extended by below.
    snprintf(k, sizeof k, "%x.10", a.patched);
    a.patched_key = k;
    a.bytes.resize((size_t)a.patched * 2048, '\0');
    a.bytes += a.mono48;
    // Filling up to 16 whole sectors keeps every sector the key names inside the image. It also
    // makes the image end on a sector boundary, which the failed-read test counts back from. A
    // mono file longer than 32,768 bytes would be cut here.
    a.bytes.resize((size_t)(a.patched + 16) * 2048, '\0');
    a.image = zt::temp_dir("adx_disc") + "/disc1.iso";
    if (!zt::write_file(a.image, a.bytes)) ADD_FAILURE() << "cannot write " << a.image;
    return a;
  }();
  return d;
}

// Players and the disc name table are global, so both are reset before and after each test; a
// handle left open by one test does not use up a slot in the next.
class Adx : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body.
    ASSERT_FALSE(adx_disc().image.empty());
    pc_ph2_disc_names_reset();
    pc_adx_reset();
    zt::StderrCapture quiet;
    pc_ph2_disc_name(0);  // the table built (and said) before the tests' logs
  }
  void TearDown() override {
    pc_adx_reset();
    pc_ph2_disc_names_reset();
  }
  // A new player started on `key`; what it logged goes to `said`.
  s32 play(const std::string &key, std::string *said = nullptr) {
    // Each call takes one of the eight slots. A test that calls this in a loop must destroy the
    // handle each time.
    const s32 h = ADXT_Create(2, nullptr, 0);
    EXPECT_NE(h, 0);
    zt::StderrCapture err;
    ADXT_StartFname(h, key.c_str());
    const std::string s = err.take();
    if (said) *said = s;
    return h;
  }
  // Returns interleaved left and right values, two per frame. The mixer adds to what the buffer
  // holds, so `fill` stands for sound already there. Pieces of at most 300 frames are no multiple
  // of ADX's 32-sample blocks (300 = 9 * 32 + 12), so the decoder has to carry a half-used block
  // from one call to the next.
  static std::vector<s16> mix(s32 frames, s16 fill = 0) {
    std::vector<s16> out(2 * (size_t)frames, fill);
    for (s32 at = 0; at < frames;) {
      const s32 n = std::min(300, frames - at);
      pc_adx_mix_for_test(out.data() + 2 * at, n);
      at += n;
    }
    return out;
  }
  const AdxDisc &d = adx_disc();
  // Initialised with the fixture object, before SetUp runs, so the disc is in place when the name
  // table is built. The path pointer stays valid because the AdxDisc is static.
  zt_disc::TwoDiscs disc{adx_disc().image.c_str(), nullptr};
};

TEST_F(Adx, StartingByKeyChecksTheKeyAndTheHeader) {
  const u32 total = zt::adx_total_samples(d.mono48);
  char seconds[16];
  snprintf(seconds, sizeof seconds, "%.1f", total / 48000.0);
  // The log gives the sector in decimal while the key gives it in hexadecimal, hence two strings
  // for one number.
  const std::string boot_key = std::to_string(zt::iso_record(d.bytes, "SLUS_972.05").sector);
  char boot_hex[32];
  snprintf(boot_hex, sizeof boot_hex, "%x.1", zt::iso_record(d.bytes, "SLUS_972.05").sector);
  // States as these tests meet them: 0 stopped, 3 playing, 5 ended, 6 error. `step` is source
  // samples per 48 kHz output frame in 16.16 fixed point: 44100 / 48000 * 65536 = 60211.2, cut to
  // 60211. `step` and `loop` are compared for state 3 alone. The patched sector has no directory
  // record, so its log line shows the key where the others show a name.
  const struct {
    std::string key;
    s32 state;
    std::string said;
    u32 step;
    bool loop;
  } cases[] = {
      {"3e8.0", 6, "[pc] adx: bad file key \"3e8.0\"\n", 0, false},
      {"3e8.10x", 6, "[pc] adx: bad file key \"3e8.10x\"\n", 0, false},
      {"3e8", 6, "[pc] adx: bad file key \"3e8\"\n", 0, false},
      {"ffffffff.2", 6, "[pc] adx: bad file key \"ffffffff.2\"\n", 0, false},
      {d.patched_key, 3, "[pc] adx: " + d.patched_key + ": 48000 Hz, mono, " + seconds + " s\n", 0x10000, false},
      {d.key("MONO44.ADX"), 3, "[pc] adx: ADX\\MONO44.ADX: 44100 Hz, mono, 0.5 s\n", 60211, false},
      {d.key("STEREO48.ADX"), 3, std::string("[pc] adx: ADX\\STEREO48.ADX: 48000 Hz, stereo, ") + seconds + " s\n",
       0x10000, false},
      {d.key("LOOP3.ADX"), 3, std::string("[pc] adx: ADX\\LOOP3.ADX: 48000 Hz, mono, ") + seconds + " s (loops)\n",
       0x10000, true},
      {d.key("LOOP4.ADX"), 3, std::string("[pc] adx: ADX\\LOOP4.ADX: 48000 Hz, mono, ") + seconds + " s (loops)\n",
       0x10000, true},
      {d.key("BADLOOP.ADX"), 3, std::string("[pc] adx: ADX\\BADLOOP.ADX: 48000 Hz, mono, ") + seconds + " s\n",
       0x10000, false},
      {d.key("CRYPT.ADX"), 6,
       "[pc] adx: ADX\\CRYPT.ADX (sector " + std::to_string(d.sector("CRYPT.ADX")) + "): not a playable ADX file\n",
       0, false},
      {boot_hex, 6, "[pc] adx: SLUS_972.05 (sector " + boot_key + "): not a playable ADX file\n", 0, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key);
    std::string said;
    const s32 h = play(c.key, &said);
    EXPECT_EQ(ADXT_GetStat(h), c.state);
    EXPECT_EQ(said, c.said);
    const AdxPlayerView v = pc_adx_player_for_tests(h);
    if (c.state == 3) {
      EXPECT_EQ(v.step, c.step);
      EXPECT_EQ(v.loop_valid, c.loop);
    }
    // Twelve cases run against eight slots, so without this the later ones would get no player.
    ADXT_Destroy(h);
  }
  const s32 h = play(adx_disc().patched_key);
  const AdxPlayerView v = pc_adx_player_for_tests(h);
  EXPECT_EQ(v.sector, adx_disc().patched);
  EXPECT_EQ(v.sectors, 16u);
  EXPECT_EQ(v.channels, 1);
  EXPECT_EQ(v.rate, 48000);
  zt::StderrCapture err;
  // A bad key given to a player that is already playing puts it in the error state; the old file
  // does not go on.
  ADXT_StartFname(h, nullptr);
  EXPECT_EQ(err.take(), "[pc] adx: bad file key \"(null)\"\n");
  EXPECT_EQ(ADXT_GetStat(h), 6);
}

TEST_F(Adx, TheLoopPointsOfVersionsThreeAndFour) {
  const u32 total = zt::adx_total_samples(d.mono48);
  const AdxPlayerView v3 = pc_adx_player_for_tests(play(d.key("LOOP3.ADX")));
  EXPECT_EQ(v3.loop_start, 1000u);
  EXPECT_EQ(v3.loop_end, total);
  // The first block starts four bytes past the offset stored in the header: 44 + 4 = 48.
  EXPECT_EQ(v3.data_offset, 48u);
  const AdxPlayerView v4 = pc_adx_player_for_tests(play(d.key("LOOP4.ADX")));
  EXPECT_EQ(v4.loop_start, 2000u);
  EXPECT_EQ(v4.loop_end, total);
  EXPECT_EQ(v4.data_offset, 64u);
}

TEST_F(Adx, AMonoFileMixesAsTheReferenceDecodeOnBothSides) {
  const std::vector<s16> ref = zt::adx_reference_decode(d.mono48);
  const u32 total = zt::adx_total_samples(d.mono48);
  // ffmpeg leaves out the padding of the last block; the header counts it.
  ASSERT_GE(ref.size() + 32, total);
  const s32 h = play(adx_disc().patched_key);
  const std::vector<s16> out = mix((s32)total);
  s32 wrong = 0;
  // Mismatches are counted and checked once, so a decoding error gives one failure and not
  // thousands.
  for (u32 i = 0; i < ref.size() && i < total; ++i) wrong += out[2 * i] != ref[i] || out[2 * i + 1] != ref[i];
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(ADXT_GetStat(h), 3);
  // Mixing exactly `total` frames leaves the state at 3. The end is noticed only when a further
  // frame is asked for, and that frame gets nothing added.
  const std::vector<s16> after = mix(1);
  EXPECT_EQ(ADXT_GetStat(h), 5) << "ended at its last sample";
  EXPECT_EQ(after[0], 0);
}

TEST_F(Adx, AStereoFileMixesAsTheReferenceDecode) {
  const std::vector<s16> ref = zt::adx_reference_decode(d.stereo48);
  const u32 total = zt::adx_total_samples(d.stereo48);
  // One block is 32 samples for each of two channels, so up to 64 values may be absent from the
  // reference.
  ASSERT_GE(ref.size() + 64, 2 * (size_t)total);
  play(d.key("STEREO48.ADX"));
  const std::vector<s16> out = mix((s32)total);
  EXPECT_TRUE(std::equal(ref.begin(), ref.end(), out.begin()));
}

TEST_F(Adx, A44100HzFilePlaysAtTheRightSpeed) {
  const u32 total = zt::adx_total_samples(d.mono44);
  const s32 h = play(d.key("MONO44.ADX"));
  s32 frames = 0;
  // One frame per call finds the exact frame at which the state changes; 200,000 only bounds the
  // loop should it never do so.
  for (; ADXT_GetStat(h) == 3 && frames < 200000; ++frames) mix(1);
  --frames;  // the call that ended it mixed nothing
  // Frame k plays source sample k * 60211 / 65536.
  EXPECT_EQ(frames, (s32)(((u64)total * 65536 + 60210) / 60211));
  // The exact count above rounds up: 22,050 samples give 22050 * 65536 / 60211 = 24000.08, so
  // 24,001 frames, against an ideal 24,000. The cut step is what makes the difference.
  EXPECT_NEAR(frames, total * 48000.0 / 44100.0, 2.0);
}

TEST_F(Adx, ALoopEndingAtTheLastSampleLoopsUntilTheFlagIsCleared) {
  const u32 total = zt::adx_total_samples(d.mono48), lap = total - 1000;
  const s32 h = play(d.key("LOOP3.ADX"));
  ADXT_SetLpFlg(h, 1);
  // This plays up to the loop end for the third time. The jump back is counted when the next
  // sample is needed, so the count is still 2 here and one more frame makes it 3.
  mix((s32)(total + 2 * lap));
  EXPECT_EQ(ADXT_GetLpCnt(h), 2);
  mix(1);
  EXPECT_EQ(ADXT_GetLpCnt(h), 3);
  mix((s32)(5 * lap));
  EXPECT_EQ(ADXT_GetLpCnt(h), 8);
  EXPECT_EQ(ADXT_GetStat(h), 3);

  ADXT_StartFname(h, d.key("LOOP3.ADX").c_str());
  EXPECT_EQ(ADXT_GetLpCnt(h), 0) << "counted from the start";
  // The header's loop is still valid; with the flag at 0 the file ends at its last sample like one
  // without a loop.
  ADXT_SetLpFlg(h, 0);
  mix((s32)total);
  EXPECT_EQ(ADXT_GetStat(h), 3);
  mix(1);
  EXPECT_EQ(ADXT_GetStat(h), 5);
  EXPECT_EQ(ADXT_GetLpCnt(h), 0);
}

TEST_F(Adx, ALoopPastTheSamplesIsNoLoopAndDataPastTheFileEndsIt) {
  const u32 total = zt::adx_total_samples(d.mono48);
  const s32 h = play(d.key("BADLOOP.ADX"));
  ADXT_SetLpFlg(h, 1);
  mix((s32)total + 1);
  EXPECT_EQ(ADXT_GetStat(h), 5);
  EXPECT_EQ(ADXT_GetLpCnt(h), 0);
  // Claims four times its samples: it ends where its data does.
  const s32 o = play(d.key("OVERLONG.ADX"));
  // Twice the real samples is still only half of what the header claims, so reaching the ended
  // state shows that the data ran out, not the count.
  mix((s32)total * 2);
  EXPECT_EQ(ADXT_GetStat(o), 5);
  const AdxPlayerView v = pc_adx_player_for_tests(o);
  // A mono block is 18 bytes for 32 samples. With 5 sectors and data at 48, (10240 - 48) / 18 =
  // 566 whole blocks, or 18,112 samples at most.
  EXPECT_LE(v.next_sample, (v.sectors * 2048 - v.data_offset) / 18 * 32) << "nothing read past the file";
  EXPECT_GE(v.next_sample, total);
}

TEST_F(Adx, VolumeInTenthsOfADecibel) {
  const std::vector<s16> full = [&] {
    const s32 h = play(adx_disc().patched_key);
    std::vector<s16> out = mix(4000);
    ADXT_Destroy(h);
    return out;
  }();
  // Gain is 10 to the power volume / 200: -200 is -20 dB, or 0.1. Volumes above 0 are held at
  // full, and from -960 down the output is zero, whereas -959 still has a tiny gain.
  const struct {
    s32 volume;
    double gain;
  } cases[] = {{0, 1.0},     {50, 1.0},    {-200, 0.1},   {-60, std::pow(10.0, -0.3)},
               {-959, 1.6e-5}, {-960, 0.0}, {-2000, 0.0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.volume);
    const s32 h = play(adx_disc().patched_key);
    EXPECT_EQ(ADXT_SetOutVol(h, c.volume), 0);
    const std::vector<s16> out = mix(4000);
    s32 off = 0, loud = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      off += std::abs(out[i] - full[i] * c.gain) > 1.0;
      loud += out[i] != 0;
    }
    EXPECT_EQ(off, 0);
    // The tolerance of 1 above would accept stray values of 1 or -1, so silence is checked for
    // exact zeros.
    if (c.volume <= -960) {
      EXPECT_EQ(loud, 0) << "silent";
    }
    ADXT_Destroy(h);
  }
}

TEST_F(Adx, MonoPausingAndClamping) {
  const std::vector<s16> ref = zt::adx_reference_decode(d.stereo48);
  ADXT_SetOutputMono(1);
  const s32 h = play(d.key("STEREO48.ADX"));
  std::vector<s16> out = mix(2000);
  for (s32 i = 0; i < 2000; ++i) {
    // The sum is taken as int, so it cannot overflow, and the division cuts toward zero: (-3 + 0)
    // / 2 is -1.
    const s16 m = (s16)((ref[2 * i] + ref[2 * i + 1]) / 2);
    ASSERT_EQ(out[2 * i], m) << i;
    ASSERT_EQ(out[2 * i + 1], m) << i;
  }
  ADXT_SetOutputMono(0);
  ADXT_Pause(h, 1);
  out = mix(100);
  EXPECT_EQ(std::count(out.begin(), out.end(), 0), 200) << "paused: nothing added";
  EXPECT_EQ(ADXT_GetStat(h), 3);
  ADXT_Pause(h, 0);
  // With 32,000 already in the buffer, a sample above 767 passes the 16-bit limit and must stop at
  // 32767, not wrap. The reference index starts at 2000 because the paused frames used up no
  // samples.
  out = mix(100, 32000);
  for (s32 i = 0; i < 100; ++i) {
    const s32 l = 32000 + ref[2 * (2000 + i)];
    ASSERT_EQ(out[2 * i], l > 32767 ? 32767 : l) << "went on where it paused, clamped";
  }
  ADXT_Stop(h);
  EXPECT_EQ(ADXT_GetStat(h), 0);
  out = mix(10);
  EXPECT_EQ(std::count(out.begin(), out.end(), 0), 20);
}

TEST_F(Adx, EightPlayersAndHandlesOutOfRange) {
  for (s32 i = 1; i <= 8; ++i) EXPECT_EQ(ADXT_Create(2, nullptr, 0), i);
  EXPECT_EQ(ADXT_Create(2, nullptr, 0), 0) << "all eight in use";
  ADXT_Destroy(5);
  EXPECT_EQ(ADXT_Create(2, nullptr, 0), 5);
  // Valid handles are 1 to 8. These sit just outside on both sides, and each call must return
  // without touching a player.
  for (s32 bad : {0, 9, -1}) {
    ADXT_StartFname(bad, adx_disc().patched_key.c_str());
    ADXT_Stop(bad);
    ADXT_Pause(bad, 1);
    ADXT_SetLpFlg(bad, 1);
    EXPECT_EQ(ADXT_GetStat(bad), 0);
    EXPECT_EQ(ADXT_GetLpCnt(bad), 0);
    EXPECT_EQ(ADXT_SetOutVol(bad, -100), 0);
  }
  ADXT_DestroyAll();
  EXPECT_EQ(ADXT_GetStat(1), 0);
  EXPECT_EQ(ADXT_Create(2, nullptr, 0), 1);
  EXPECT_EQ(pc_adx_player_for_tests(1).volume, 1.0f);
  EXPECT_EQ(ADXT_Init(), 0);
  EXPECT_EQ(ADXT_SetReloadSct(1, 50), 0);
  EXPECT_EQ(ADXM_Setup(0), 0);
  EXPECT_EQ(ADXM_Lock(), 0);
}

// ---- File handles ----------------------------------------------------------

class AdxFiles : public Adx {
 protected:
  void SetUp() override {
    Adx::SetUp();
    ASSERT_TRUE(zt::console_windows());
  }
  // An address inside the console memory that SetUp maps. Reads into ordinary host memory are
  // refused, so a local array would not do.
  static u8 *buffer() { return (u8 *)(uintptr_t)0x01800000; }
};

TEST_F(AdxFiles, FourHandlesAndTheirLog) {
  const u32 trace = pc_trace;
  // The trace switch is global, so the old value is put back straight after the last open.
  pc_trace = 1;
  zt::StderrCapture err;
  EXPECT_EQ(ADXF_Open("CDV:DVD-ROM"), 1);
  EXPECT_EQ(ADXF_Open(nullptr), 2);
  EXPECT_EQ(ADXF_Open("x"), 3);
  EXPECT_EQ(ADXF_Open("x"), 4);
  EXPECT_EQ(ADXF_Open("x"), 0);
  pc_trace = trace;
  const std::string said = err.take();
  EXPECT_NE(said.find("[pc] ADXF_Open(CDV:DVD-ROM) -> 1\n[pc] ADXF_Open((null)) -> 2\n"), std::string::npos) << said;
  EXPECT_EQ(ADXF_GetStat(1), 1);
  EXPECT_EQ(ADXF_Close(2), 0);
  EXPECT_EQ(ADXF_GetStat(2), 4) << "closed";
  EXPECT_EQ(ADXF_Open("x"), 2);
}

TEST_F(AdxFiles, SeekOriginOneAddsOthersSet) {
  const s32 h = ADXF_Open("CDV:DVD-ROM");
  // The cases share one handle and depend on their order, each relative seek starting from the
  // position before it: 100 + 5 = 105, 105 - 10 = 95. Origin 2 simply sets the position, so it
  // does not count from the end.
  static const struct {
    s32 offset, origin, position;
  } cases[] = {{100, 0, 100}, {5, 1, 105}, {-10, 1, 95}, {7, 2, 7}, {30, 1, 37}, {1234, 0, 1234}};
  for (const auto &c : cases) EXPECT_EQ(ADXF_Seek(h, c.offset, c.origin), c.position) << c.offset << "/" << c.origin;
  EXPECT_EQ(ADXF_Seek(4, 1, 0), -1) << "not open";
}

TEST_F(AdxFiles, AReadMatchesTheImageAndAFailedOneLeavesZeros) {
  const s32 h = ADXF_Open("CDV:DVD-ROM");
  const u32 at = d.sector("STEREO44.ADX");
  ADXF_Seek(h, (s32)at, 0);
  // The pattern covers twice the sectors read, so a write beyond the fourth would show.
  memset(buffer(), 0xEE, 8 * 2048);
  EXPECT_EQ(ADXF_ReadNw(h, 4, buffer()), 4);
  EXPECT_EQ(memcmp(buffer(), d.bytes.data() + (size_t)at * 2048, 4 * 2048), 0);
  EXPECT_EQ(buffer()[4 * 2048], 0xEE) << "no more than asked";
  EXPECT_EQ(ADXF_GetStat(h), 3);
  EXPECT_EQ(ADXF_GetNumReadSct(h), 4);
  // A relative seek by 0 reports the position without moving it; the read advanced it by its four
  // sectors.
  EXPECT_EQ(ADXF_Seek(h, 0, 1), (s32)at + 4);
  EXPECT_EQ(ADXF_Stop(h), 0);
  EXPECT_EQ(ADXF_GetStat(h), 1);

  // Two of the four sectors exist and two lie past the end.
  const u32 end = (u32)(d.bytes.size() / 2048) - 2;  // half inside the image
  ADXF_Seek(h, (s32)end, 0);
  memset(buffer(), 0xEE, 8 * 2048);
  zt::StderrCapture err;
  // A failed read still returns the count asked for and reaches state 3, as a good one does. The
  // caller can tell only by the log line and the zeroed buffer.
  EXPECT_EQ(ADXF_ReadNw(h, 4, buffer()), 4);
  EXPECT_EQ(err.take(), "[pc] ADXF_ReadNw(lbn " + std::to_string(end) + ", 4 sectors) failed\n");
  EXPECT_EQ(std::count(buffer(), buffer() + 4 * 2048, 0), 4 * 2048) << "zeros, not the old bytes";
  EXPECT_EQ(ADXF_GetStat(h), 3);
  EXPECT_EQ(ADXF_StopNw(h), 0);
  EXPECT_EQ(ADXF_GetStat(h), 1);
}

TEST_F(AdxFiles, ReadsOutsideConsoleMemoryOrTooLargeAreRefused) {
  const s32 h = ADXF_Open("CDV:DVD-ROM");
  ADXF_Seek(h, 16, 0);
  std::vector<u8> host(2048, 0xEE);
  zt::StderrCapture err;
  EXPECT_EQ(ADXF_ReadNw(h, 1, host.data()), 0);
  EXPECT_EQ(ADXF_ReadNw(h, ADXF_MAX_READ_SECTORS + 1, buffer()), 0);
  EXPECT_EQ(ADXF_ReadNw(h, 0, buffer()), 0);
  EXPECT_EQ(ADXF_ReadNw(3, 1, buffer()), 0) << "not open";
  const std::string said = err.take();
  // Four calls return 0, but just two of them log a refusal.
  EXPECT_EQ(zt::occurrences(said, "refused"), 2u) << said;
  EXPECT_EQ(host[0], 0xEE);
  EXPECT_EQ(ADXF_Seek(h, 0, 1), 16) << "nothing moved";
  EXPECT_EQ(ADXF_GetStat(h), 1);
  EXPECT_EQ(ADXF_GetStat(3), 4);
  EXPECT_EQ(ADXF_GetNumReadSct(3), 0);
}

}  // namespace
