// The sound front end over the test sound module (its calls logged, its
// MIDI batch recorded) and the ADX players on the second game's disc 1 with
// sound files in "ZORVANEL.10": start-up, music by name, voices, the music
// ramp, a refused batch, the stream slots, and a module that is not there.
#include "game2/engine/sound.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/engine/memory.h"
#include "common/math/scalar.h"
#include "game2/engine/cd.h"
#include "platform/console/adx.h"
#include "platform/io/disc_fixture.h"
#include "platform/ph2/adx.h"
#include "platform/ph2/korg.h"
#include "platform/ph2/r3000.h"
#include "support/adx_file.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/env_scope.h"
#include "support/game_disc.h"
#include "support/iso.h"
#include "support/korg_module.h"
#include "support/ph2_audio.h"

namespace {

constexpr ps2addr WORK = 0xB00000;

// Keeps the disc's description beside the image's path and bytes, since sector() needs both: the
// names come from the description, the sectors from the image. A test can then compare a logged
// sector with the disc itself and needs no fixed number.
struct SoundDisc {
  std::string image, bytes;
  // The disc sector of a sound file, as the module is told it.
  u32 sector(const std::string &path) const {
    // The listed names are compared with backslashes, so a path such as "sound/vsf/bank.vsf" is
    // turned into that form first; the match is then exact, case included.
    const std::vector<zt::DiscName> names = zt::game_disc_names(disc, bytes);
    std::string want = path;
    for (char &c : want)
      if (c == '/') c = '\\';
    for (const zt::DiscName &n : names)
      if (n.name == want) return n.sector;
    // A non-fatal failure, because a fatal one returns without a value and cannot stand in a
    // function that returns a number. The 0 only lets the caller go on; the test has already
    // failed.
    ADD_FAILURE() << path << " is not on the disc";
    return 0;
  }
  zt::GameDisc disc;
};

// Disc 1 with the test module and, in "ZORVANEL.10", a numbered song, a
// song named with a letter, a bank and a tone as a stream.
const SoundDisc &sound_disc() {
  // Built on the first call and shared by the tests after that, so it is const. The fixture passes
  // image.c_str() on, which stays valid because this object lives until the program ends.
  static const SoundDisc d = [] {
    SoundDisc s;
    s.disc = zt::game2_disc_with_sound(1);
    std::vector<zt::ArcFile> &ten = s.disc.archives[1].second;
    // Each file gets its own seed and therefore its own length, 3000 + seed: 012title.vsf is 3050
    // bytes, and bank.vsf, the seventh, is 3056. The bank case expects that 3056 back from
    // seBankLoadDefault, so a name put in before bank.vsf changes the expected number.
    unsigned seed = 50;
    for (const char *name :
         {"sound/smf/012title.vsf", "sound/smf/012title.prj", "sound/smf/012title.mid", "sound/smf/title.vsf",
          "sound/smf/title.prj", "sound/smf/title.mid", "sound/vsf/bank.vsf", "sound/vsf/bank.prj"})
      ten.push_back({name, zt::pattern(3000 + seed, seed), false, 0}), ++seed;
    ten.push_back({"sound/adx/bgm/tone.adx", zt::adx_tone(1, 48000, 0.5), false, 0});
    // The image is made only after the archive has its extra files; anything pushed later would be
    // in the description but not in the bytes.
    s.image = zt::game_disc_image(s.disc);
    s.bytes = zt::read_file(s.image);
    return s;
  }();
  return d;
}

// One whole log line, function in two hex digits and arguments in decimal, with 0 for arguments
// left out: rpc(0x0A, 0xA1) gives "rpc 0a (161, 0, 0, 0)". The closing bracket and newline keep 1
// from matching 16 or 127. The longest possible line is 77 characters, so 96 is enough.
std::string rpc(u32 function, s32 a = 0, s32 b = 0, s32 c = 0, s32 d = 0) {
  char s[96];
  snprintf(s, sizeof s, "[pc] korg: rpc %02x (%d, %d, %d, %d)\n", function, a, b, c, d);
  return s;
}

struct BatchEntry {
  s32 unit;
  u32 message;  // status << 8 | data1 << 16 | data2 << 24
};
// Packs a message as the batch holds it: midi(0xB5, 10, 64) is 0x400AB500. Data bytes stay at or
// below 127, so the top bit is clear and the cast to s32 for rpc() prints a positive number.
u32 midi(u32 status, u32 d1, u32 d2) { return status << 8 | d1 << 16 | d2 << 24; }

class Game2Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ASSERT_FALSE(sound_disc().image.empty());
    start(true);
  }
  void TearDown() override {
    korg_reset();
    pc_adx_reset();
  }
  // The front end started afresh, on the disc's module or on none.
  void start(bool module) {
    // Everything the front end builds on is reset before the archives are loaded, and soundCtrl
    // and WorkEnd are set before soundDriverInit. A test may call this again after SetUp: without
    // the clearing, the handles and work areas of the first start would still be there when the
    // second is checked.
    korg_reset();
    pc_adx_reset();
    pc_iso_reset();
    // The room is a member so that it outlives this call. The 0xEE fill keeps bytes the load does
    // not write from being zero by luck.
    room.assign(0x1C000 + 4096, 0xEE);
    ASSERT_NE(zgl_cd_arc_load(room.data(), false), nullptr);
    soundCtrl = {};
    WorkEnd = WORK;
    zt::EnvScope irx("ZORV_PC_KORG_IRX", module ? "" : "/nonexistent/korgivag.irx");
    zt::EnvScope log("ZORV_PC_KORG_LOG", "1");
    // The two streams are kept apart because they carry different things: the module's call log
    // goes to stderr, the front end's bind failure to stdout.
    zt::StderrCapture err;
    zt::StdoutCapture out;
    soundDriverInit();
    started_err = err.take();
    started_out = out.take();
  }
  // The batch the last flush sent, as the module saw it.
  static std::vector<BatchEntry> batch() {
    // Reads the module's own memory through its symbols. The count is at batch_seen; entries in
    // batchbuf are 16 bytes apart, with the unit at offset 4 and the message at 8, so entry 2 has
    // them at 36 and 40.
    const zt::KorgModule &m = zt::korg_sum_module();
    const u32 seen = m.symbols.at("batch_seen"), entries = m.symbols.at("batchbuf");
    std::vector<BatchEntry> b;
    for (u32 i = 0; i < r3k_lw(seen); ++i)
      b.push_back({(s32)r3k_lw(entries + 16 * i + 4), r3k_lw(entries + 16 * i + 8)});
    return b;
  }
  // Mixes in pieces of at most 300 frames, two samples to a frame: mix(1000) asks for 300, 300,
  // 300 and 100. Players move on with each call, so a later mix hears the sound further along.
  static std::vector<s16> mix(s32 frames) {
    std::vector<s16> out(2 * (size_t)frames, 0);
    for (s32 at = 0; at < frames; at += 300) pc_adx_mix_for_test(out.data() + 2 * at, std::min(300, frames - at));
    return out;
  }
  static int peak(const std::vector<s16> &v) {
    int p = 0;
    // Widened to int first, so a sample of -32768 counts as 32768. Silence and an empty buffer
    // both give 0.
    for (s16 x : v) p = std::max(p, std::abs((int)x));
    return p;
  }

  zt::Ph2AudioOffline audio;
  zt_disc::TwoDiscs discs{sound_disc().image.c_str(), nullptr};
  std::vector<u8> room;
  std::string started_err, started_out;
};

TEST_F(Game2Sound, StartUpSetsTheModuleUpAndOpensBothStreamSlots) {
  std::vector<std::string> calls = {rpc(0x0A, 0xA1), rpc(0x00), rpc(0x07, 256)};
  // Sixteen channels on units 1 and 4, the two calls of a channel next to each other, so these are
  // 32 lines whose order counts.
  for (s32 ch = 0; ch < 16; ++ch) calls.push_back(rpc(0x24, 1, ch, 127)), calls.push_back(rpc(0x24, 4, ch, 127));
  for (s32 unit = 1; unit <= 3; ++unit) calls.push_back(rpc(0x0D, unit, 127));
  EXPECT_EQ(zt::missing_in_order(started_err, calls), "") << started_err;
  EXPECT_EQ(started_out.find("Failed to bind"), std::string::npos);
  EXPECT_EQ(WorkEnd, WORK + SOUND_WORK_BYTES);
  const SoundStreamSlot *slot = soundCtrl.slot;
  EXPECT_EQ(slot[0].work, (void *)(uintptr_t)WORK);
  EXPECT_EQ(slot[1].work, (void *)(uintptr_t)(WORK + SOUND_SLOT1_OFFSET));
  EXPECT_EQ(slot[0].workSize, SOUND_SLOT0_WORK);
  EXPECT_EQ(slot[1].workSize, SOUND_SLOT1_WORK);
  ASSERT_NE(slot[0].handle, 0);
  ASSERT_NE(slot[1].handle, 0);
  EXPECT_NE(slot[0].handle, slot[1].handle);
  // The stream volume 100: slot 0 scaled by master 110, slot 1 not.
  EXPECT_EQ(slot[0].ramp.current, 86);
  // The numbers fit volume * master / 127 with the fraction dropped: 100 * 110 / 127 is 86.6,
  // hence 86 in slot 0, while slot 1 keeps the plain 100. The music volume 113 becomes 97 in the
  // same way, the value the music cases below wait for.
  EXPECT_EQ(slot[1].ramp.current, 100);
  EXPECT_EQ(soundCtrl.masterVolume, 110);
  EXPECT_EQ(soundCtrl.musicVolume, 113);
}

// One row of the table below. The calls are pieces of log text that must appear in this order;
// other lines may stand between them, so a row that forbids a call has to count or search in its
// check. An empty batch means "not compared", not "nothing was sent".
struct SoundCase {
  const char *what;
  std::function<void()> act;
  std::vector<std::string> calls;  // module calls, in order
  std::vector<BatchEntry> batch = {};  // the last batch sent, when not empty
  std::function<void(const std::string &said)> check = {};
};

TEST_F(Game2Sound, CallsTheModuleGets) {
  const SoundDisc &d = sound_disc();
  const s32 vsf = (s32)d.sector("sound/smf/012title.vsf"), prj = (s32)d.sector("sound/smf/012title.prj"),
            mid = (s32)d.sector("sound/smf/012title.mid");
  const SoundCase cases[] = {
      {"a song whose name begins 012 is song 12, of effect level 100",
       [] {
         // The sequence number is the song's number plus 256: song 12 gives the 268 in the calls,
         // song 5 gives 261 and song 6 gives 262.
         seBgmPlay(12, "012title", 0);
         seBgmSetSongLevel();
       },
       {rpc(0x2C, 0, 12), rpc(0x20, 1, 0), rpc(0x2A, 268), rpc(0x11, 0), rpc(0x17, 0, vsf), rpc(0x19, 0, prj),
        rpc(0x28, 268, mid), rpc(0x2E, 0, 0), rpc(0x2E, 0, 15), rpc(0x2B, 0, 268, 12, 1), rpc(0x0D, 0, 97),
        rpc(0x20, 1, 100)},
       {},
       [](const std::string &) { EXPECT_EQ(soundCtrl.currentSong, 12); }},
      {"a song named with a letter is 255, and its level changes nothing",
       [] {
         // The number 5 still goes to the module, as 261 and 5; only currentSong comes from the
         // name, and without leading digits it is 255.
         seBgmPlay(5, "title", 0);
         seBgmSetSongLevel();
       },
       {rpc(0x2B, 0, 261, 5, 1)},
       {},
       [](const std::string &said) {
         EXPECT_EQ(soundCtrl.currentSong, 255);
         EXPECT_EQ(zt::occurrences(said, "rpc 20 (1, "), 1u) << "only the level cleared at the start";
       }},
      {"a bank by name: its samples and program from their sectors",
       [] { EXPECT_EQ(seBankLoadDefault(3, "bank"), 3056); },
       {rpc(0x11, 3), rpc(0x17, 3, (s32)d.sector("sound/vsf/bank.vsf")),
        rpc(0x19, 3, (s32)d.sector("sound/vsf/bank.prj"))}},
      {"a bank of 24 or more loads nothing",
       [] { EXPECT_EQ(seBankLoadDefault(24, "bank"), 0); },
       {},
       {},
       [](const std::string &said) { EXPECT_EQ(said.find("korg: rpc"), std::string::npos) << said; }},
      {"a bank missing from the disc gives the lookup's -1",
       [] { EXPECT_EQ(seBankLoadDefault(2, "none"), -1); },
       {rpc(0x11, 2)},
       {},
       [](const std::string &said) { EXPECT_EQ(said.find("rpc 17"), std::string::npos) << said; }},
      {"voice 0x03000025: unit 2, channel 5, note 37, bank 3, expression 86 at master 110",
       [] {
         // The low byte 0x25 serves three times: high digit 2 is the unit, low digit 5 the
         // channel, and the whole, 37, the note. The top byte 3 is the bank. A voice makes five
         // messages: bank, pan, expression, program and note on.
         seVoiceStartDefault(0x03000025);
         soundApplySettings();
       },
       {},
       {{2, midi(0xB5, 0, 3)},
        {2, midi(0xB5, 10, 64)},
        {2, midi(0xB5, 11, 86)},
        {2, midi(0xC5, 0, 0)},
        {2, midi(0x95, 37, 127)}}},
      {"master 127 and volume 127 give expression 127",
       [] {
         // With the master at its top the scaling changes nothing, 127 * 127 / 127 = 127, and the
         // pan of 20 goes through as given. The low byte 0x41 means unit 4, channel 1, note 65.
         soundCtrl.masterVolume = 127;
         seVoiceStart(0x07000041, 127, 20);
         soundApplySettings();
       },
       {},
       {{4, midi(0xB1, 0, 7)},
        {4, midi(0xB1, 10, 20)},
        {4, midi(0xB1, 11, 127)},
        {4, midi(0xC1, 0, 0)},
        {4, midi(0x91, 65, 127)}}},
      {"the music ramp of step 16 reaches 97 in seven frames",
       [] {
         // One step for each soundApplySettings: 16, 32 and so on to 96, then a last step cut to 1
         // to land on 97. The loop runs nine frames, so the count of seven also shows that a
         // finished ramp sends nothing.
         seVolumeSet(-1, 16);
         for (int f = 0; f < 9; ++f) soundApplySettings();
       },
       {rpc(0x0D, 0, 16), rpc(0x0D, 0, 32), rpc(0x0D, 0, 48), rpc(0x0D, 0, 64), rpc(0x0D, 0, 80), rpc(0x0D, 0, 96),
        rpc(0x0D, 0, 97)},
       {},
       [](const std::string &said) { EXPECT_EQ(zt::occurrences(said, "rpc 0d (0, "), 7u) << said; }},
      {"a batch of more than 1,024 messages: the rest refused, told once",
       [] {
         // 206 voices of five messages are 1,030, six more than the batch holds. The second flush
         // has nothing new to refuse and must not repeat the message.
         for (int v = 0; v < 206; ++v) seVoiceStartDefault(0x04000000u | (u32)(v & 15));
         soundApplySettings();
         soundApplySettings();
       },
       {},
       {},
       [](const std::string &said) {
         EXPECT_EQ(zt::occurrences(said, "[pc] sound: 6 MIDI messages refused this frame (the batch holds 1,024)\n"),
                   1u)
             << said;
       }},
      {"muting pauses the song, silences units 1-3 and the effect level; unmuting gives the song's level back",
       [] {
         // The song is loaded first so that there is one whose level can come back: 100, as for
         // song 12 in the first case.
         seBgmLoad(1, "012title", 0);
         seSetMuted(12, 1);
         seSetMuted(12, 0);
       },
       {rpc(0x3D, 12, 1), rpc(0x0D, 1, 0), rpc(0x0D, 3, 0), rpc(0x20, 1, 0), rpc(0x3D, 12, 0), rpc(0x0D, 1, 127),
        rpc(0x0D, 3, 127), rpc(0x20, 1, 100)}},
      {"resuming a song loads its samples alone, unmutes it and ramps the music in",
       [] {
         // 0x1000C is song 12 with the 0x10000 bit that asks for a resume. Sending the same level
         // twice shows up in the log as one line and a "repeated" line, which is why that text is
         // in the list.
         seBgmLoad(1, "012title", 0);
         seBgmPlay(0x1000C, "012title", 0);
         soundApplySettings();
       },
       {rpc(0x11, 0), rpc(0x17, 0, vsf), rpc(0x19, 0, prj), rpc(0x0D, 0, 0), rpc(0x3D, 12, 0), rpc(0x20, 1, 100),
        "[pc] (repeated 1 time)\n", rpc(0x0D, 0, 16)},  // the level once more
       {},
       [](const std::string &said) {
         EXPECT_EQ(zt::occurrences(said, "rpc 28 ("), 1u) << "the sequence of the first load only" << said;
         EXPECT_EQ(zt::occurrences(said, "rpc 2b ("), 0u) << said;
       }},
      {"song 6 gets its channel 1 set up before it plays",
       [] {
         // Set by hand because no song is loaded here: only the start is under test. The channel
         // messages go out at once through call 09 and not through the frame's batch, so they come
         // before the play call.
         soundCtrl.currentSong = 6;
         seBgmStart(6, 262);
       },
       {rpc(0x2E, 0, 15), rpc(0x09, 0, (s32)midi(0xE1, 0, 0x3F)), rpc(0x09, 0, (s32)midi(0xB1, 1, 0)),
        rpc(0x09, 0, (s32)midi(0xB1, 6, 0)), rpc(0x09, 0, (s32)midi(0xB1, 7, 65)), rpc(0x09, 0, (s32)midi(0xB1, 10, 90)),
        rpc(0x09, 0, (s32)midi(0xB1, 91, 127)), rpc(0x09, 0, (s32)midi(0xB1, 0, 0)), rpc(0x09, 0, (s32)midi(0xC1, 6, 0)),
        rpc(0x2B, 0, 262, 6, 1)}},
      {"stopping the music, resetting and stereo",
       [] {
         seBgmStop();
         soundDriverReset();
         soundStereoSet(1);
       },
       {rpc(0x2D), rpc(0x1F, 1, 0), rpc(0x20, 1, 0), rpc(0x1C), rpc(0x40)}},
      {"banks from main memory: the samples with or without a callback, then the program",
       [] {
         // Bank 30 is refused before any call. Bank 4 gets its call 11 and only then fails for
         // want of a program. Bank 5 has no callback and sends its samples with call 35, bank 6
         // has one and uses 3c, so 35 is expected exactly once.
         static const u8 vsf[100] = {1}, prj[50] = {2};
         EXPECT_EQ(seBankLoadMemory(30, vsf, sizeof vsf, prj, sizeof prj, 0), 0) << "no bank 30";
         EXPECT_EQ(seBankLoadMemory(4, vsf, sizeof vsf, nullptr, 0, 0), 0) << "no program";
         seBankLoadMemory(5, vsf, sizeof vsf, prj, sizeof prj, 0);
         seBankLoadMemory(6, vsf, sizeof vsf, prj, sizeof prj, 0x123450);
       },
       {rpc(0x11, 4), rpc(0x11, 5), "rpc 35 (", "rpc 36 (", rpc(0x11, 6), "rpc 3c (", "rpc 36 ("},
       {},
       [](const std::string &said) {
         EXPECT_EQ(said.find("rpc 11 (30,"), std::string::npos) << said;
         EXPECT_EQ(zt::occurrences(said, "rpc 35 ("), 1u) << said;
       }},
      {"tones: a bend from the generator, or none; volume and pan from the value's bytes",
       [] {
         // Draws the two numbers the tones will use, then puts the seed back so that seTonePlay
         // draws the same ones. It also shows that -1 and -2 draw nothing: if they did, r1 and r2
         // would no longer fit.
         const u32 seed[2] = {iRandSeed[0], iRandSeed[1]};
         const u32 r1 = zglSRand(), r2 = zglSRand();
         iRandSeed[0] = seed[0], iRandSeed[1] = seed[1];
         seTonePlay(-1);
         seTonePlay(9);
         seTonePlay(-2);
         seTonePlay(0x01205A05);
         soundApplySettings();
         const std::vector<BatchEntry> b = batch();
         // Two tones of six messages; -1 and -2 add none. The second value, 0x01205A05, reads as
         // bank 5, pan 0x5A and volume 0x20, and 32 * 110 / 127 gives the expression 27.
         ASSERT_EQ(b.size(), 12u);
         // The first channel is taken from the batch, not assumed; the second tone must use the
         // next one, with 15 wrapping to 0.
         const u32 ch = (b[0].message >> 8) & 15;
         const std::vector<u32> want = {
             midi(0xE0 | ch, 0, (r1 >> 1) & 127), midi(0xB0 | ch, 0, 9), midi(0xB0 | ch, 10, 64),
             midi(0xB0 | ch, 11, 86), midi(0xC0 | ch, 0, 0), midi(0x90 | ch, (r1 & 1) + 1, 127),
             midi(0xE0 | ((ch + 1) & 15), 0, 0), midi(0xB0 | ((ch + 1) & 15), 0, 5), midi(0xB0 | ((ch + 1) & 15), 10, 0x5A),
             midi(0xB0 | ((ch + 1) & 15), 11, 27), midi(0xC0 | ((ch + 1) & 15), 0, 0),
             midi(0x90 | ((ch + 1) & 15), (r2 & 1) + 1, 127)};
         for (size_t i = 0; i < b.size(); ++i) {
           EXPECT_EQ(b[i].unit, 1) << i;
           EXPECT_EQ(b[i].message, want[i]) << i;
         }
         seTonePlay(-1);
       },
       {}},
  };
  for (const SoundCase &c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts afresh, so a master volume or song set by one cannot reach the next. The
    // capture opens after this, which keeps the start-up calls out of the counts.
    start(true);
    zt::StderrCapture err;
    c.act();
    const std::string said = err.take();
    EXPECT_EQ(zt::missing_in_order(said, c.calls), "") << said;
    if (!c.batch.empty()) {
      const std::vector<BatchEntry> got = batch();
      // Fatal, because the loop below indexes both lists by the size of one.
      ASSERT_EQ(got.size(), c.batch.size());
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].unit, c.batch[i].unit) << i;
        EXPECT_EQ(got[i].message, c.batch[i].message) << std::hex << i << " " << got[i].message;
      }
    }
    if (c.check) c.check(said);
  }
}

TEST(Game2SoundCurve, TheStreamVolumeCurve) {
  // Full volume is 0 and lower volumes go negative, down to -999 for 0. A volume of 200 is past
  // the top and gets the answer for 127.
  const struct {
    s32 volume, tenths;
  } cases[] = {{126, -3}, {127, 0}, {200, 0}, {2, -846}, {0, -999}, {4, -692}, {124, -5}};
  for (const auto &c : cases) EXPECT_EQ(seVolumeCurve(c.volume), c.tenths) << c.volume;
}

TEST_F(Game2Sound, AStreamSlotPlaysADiscFileAndItsVolumeRamps) {
  const s32 h = soundCtrl.slot[0].handle;
  zt::StderrCapture err;
  // The slot's name is only the middle of the path: "sound\adx\" is put before it and ".adx" after
  // it.
  EXPECT_EQ(adxSetSlotFile(0, "bgm/tone"), 0);
  EXPECT_NE(err.take().find("[pc] adx: sound\\adx\\bgm\\tone.adx: 48000 Hz, mono, 0.5 s\n"), std::string::npos);
  EXPECT_EQ(soundSlotStatus(0), ADXT_STAT_PLAYING);
  const AdxPlayerView v = pc_adx_player_for_tests(h);
  EXPECT_EQ(v.sector, sound_disc().sector("sound/adx/bgm/tone.adx"));
  EXPECT_TRUE(v.loop_flag);
  const int loud = peak(mix(2400));
  EXPECT_GT(loud, 1000) << "the tone sounds";

  // Down to 0 by 40 a frame from 86: 46, 6, then 0 (silent).
  EXPECT_EQ(soundSlotSetVolume(0, 0, 40), 0);
  // Read before the next flush, because setting a volume only sets the ramp's target; the player's
  // volume moves in soundApplySettings.
  const float full = pc_adx_player_for_tests(h).volume;
  soundApplySettings();
  EXPECT_EQ(soundCtrl.slot[0].ramp.current, 46);
  const float part = pc_adx_player_for_tests(h).volume;
  EXPECT_LT(part, full);
  EXPECT_GT(part, 0.0f);
  EXPECT_LT(peak(mix(2400)), loud);
  soundApplySettings();
  soundApplySettings();
  EXPECT_EQ(soundCtrl.slot[0].ramp.current, 0);
  // A step of 0 marks the ramp as finished.
  EXPECT_EQ(soundCtrl.slot[0].ramp.step, 0);
  EXPECT_EQ(peak(mix(2400)), 0) << "silent at 0";

  // Paused and held; a pause that does not hold is refused while it is.
  EXPECT_EQ(soundSlotSetPause(0, 1), 0);
  EXPECT_TRUE(pc_adx_player_for_tests(h).paused);
  // The refusal also returns 0, so only the player's paused state tells that nothing happened.
  EXPECT_EQ(soundSlotSetPauseIfNotHeld(0, 0), 0);
  EXPECT_TRUE(pc_adx_player_for_tests(h).paused) << "held";
  EXPECT_EQ(soundSlotStop(0), 0);
  EXPECT_NE(soundSlotStatus(0), ADXT_STAT_PLAYING);
  EXPECT_FALSE(pc_adx_player_for_tests(h).paused) << "a stop unpauses";
  EXPECT_EQ(soundCtrl.slot[0].ramp.flag, 1) << "and leaves the hold";
  soundSlotsRestart();
  EXPECT_NE(soundCtrl.slot[0].handle, 0);
  EXPECT_NE(soundCtrl.slot[1].handle, 0);
  EXPECT_EQ(soundCtrl.slot[0].ramp.current, 86) << "the stream volume again";
  EXPECT_EQ(soundSlotStatus(2), -1) << "no slot 2";
  // A slot number outside 0-1 comes back unchanged from the stop, whereas the status call answers
  // -1.
  EXPECT_EQ(soundSlotStop(7), 7);
}

TEST_F(Game2Sound, AStreamMissingFromTheDiscStartsNothingAndIsToldOnce) {
  zt::StderrCapture err;
  // The result is 0 for a missing file too, so a caller learns of it only from the message and
  // from the slot's status.
  EXPECT_EQ(adxSetSlotFile(1, "bgm/none"), 0);
  EXPECT_EQ(adxSetSlotFile(1, "bgm/none"), 0);
  const std::string said = err.take();
  EXPECT_EQ(
      zt::occurrences(said, "[pc] sound: sound\\adx\\bgm\\none.adx is not on the disc: the stream is not started\n"),
      1u)
      << said;
  EXPECT_EQ(soundSlotStatus(1), ADXT_STAT_STOP);
  EXPECT_EQ(peak(mix(1000)), 0);
  // 200 characters are refused for length before the lookup, so the "not on the disc" message must
  // not appear as well.
  const std::string long_name(200, 'x');
  zt::StderrCapture long_err;
  EXPECT_EQ(adxSetSlotFile(1, long_name.c_str()), 0);
  const std::string long_said = long_err.take();
  EXPECT_NE(long_said.find("is longer than 127 characters: not looked up"), std::string::npos) << long_said;
  EXPECT_EQ(long_said.find("not on the disc"), std::string::npos) << long_said;
  EXPECT_EQ(soundSlotStatus(1), ADXT_STAT_STOP);
}

TEST_F(Game2Sound, WithoutTheModuleStartUpSaysSoAndLaterCallsAreHarmless) {
  // SetUp has already started with the module, so this second start must leave nothing of the
  // first behind.
  start(false);
  EXPECT_NE(started_out.find("[EE] Failed to bind KORG IOP Sound Driver.\n"), std::string::npos) << started_out;
  EXPECT_EQ(WorkEnd, WORK) << "no work areas taken";
  EXPECT_EQ(soundCtrl.slot[0].handle, 0);
  EXPECT_EQ(soundCtrl.slot[1].handle, 0);
  EXPECT_EQ(started_err.find("korg: rpc 0a"), std::string::npos) << started_err;
  // With no module and both handles 0, these calls must return without a player or driver to act
  // on; the silent mix at the end confirms that nothing was started.
  seVoiceStartDefault(0x03000025);
  seBgmPlay(12, "012title", 0);
  EXPECT_EQ(adxSetSlotFile(0, "bgm/tone"), 0);
  for (int f = 0; f < 3; ++f) soundApplySettings();
  EXPECT_EQ(peak(mix(1000)), 0);
}

}  // namespace
