// Replacement music: names, notes and the folder search, loop files, the
// mixer's rules (smoothing, truncation, clamping, loops, play-once, waiting
// for data, the stream keeping time, pitch), the decoders' life (drops,
// failures, the memory budget), and a whole run through the SPU2 output's
// raw dump against ffmpeg's own decode.
#include "platform/sound/music.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/iop.h"
#include "platform/kernel/iop_internal.h"
#include "platform/sound/driver/tsd_sequence.h"
#include "platform/sound/driver/tsd_sequence_internal.h"
#include "platform/sound/driver/tsd_stream.h"
#include "platform/sound/libsd.h"
#include "platform/sound/music_internal.h"
#include "platform/sound/spu2.h"
#include "platform/sound/spu2_internal.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/env_scope.h"
#include "support/ffmpeg_standin.h"
#include "support/iop_rig.h"
#include "support/music_fixture.h"
#include "support/smdm_sequence.h"
#include "support/temp_dir.h"
#include "support/tsd_rig.h"

using namespace pc_music;

namespace {

// Checks replacement music in three settings: name and loop helpers called directly, the hooks and
// mixer driven from the test thread, and a run with the sound driver on the IOP. A typical test
// writes a track file, notes a game file under a name, adds a sequence whose data matches the
// note, waits for the decoder and mixes blocks. Most track files hold pattern(), in which a
// frame's two samples tell its position, so the mixed output shows which part of the track was
// played. The hooks keep global state, so the fixture resets them around each test.
constexpr s32 FULL = 32768;

// The PATH this process was started with, where the real ffmpeg is.
const std::string system_path = [] {
  const char *p = getenv("PATH");
  return std::string(p && *p ? p : "/usr/bin:/bin");
}();

// Fixtures made by the real ffmpeg while a stand-in is on PATH.
template <typename F>
auto with_system_path(F &&make) {
  // The scope ends after make() has returned, so the real ffmpeg is found for that one call and
  // the fixture's PATH is back afterwards.
  zt::EnvScope p("PATH", system_path);
  return make();
}

TEST(MusicNames, NotedFileNames) {
  // The expected name is the base name in upper case, without the version suffix, and only for a
  // name ending in .SMD in any case. Of the two long names, the one of 39 characters is kept and
  // the one of 40 is refused, not shortened.
  struct Case {
    const char *path;
    const char *name;  // null: not noted
  } const cases[] = {
      {"cdrom0:\\SOUND\\BGM01.SMD;1", "BGM01"},
      {"host0:music/bgm02.smd", "BGM02"},
      {"a/b:c\\Field3.Smd", "FIELD3"},
      {"BGM01.SEQ", nullptr},
      {"BGM01.SM", nullptr},
      {".SMD", nullptr},
      {"dir.smd/inside", nullptr},  // the point lies before the base name
      {"A234567890123456789012345678901234567890.SMD", nullptr},  // 40 characters
      {"A23456789012345678901234567890123456789.SMD", "A23456789012345678901234567890123456789"},
      {"noextension", nullptr},
  };
  for (const Case &c : cases) {
    // Starts with other text, so that a match has to write the name itself.
    char name[NAME_BYTES] = "unchanged";
    EXPECT_EQ(smd_note_name(c.path, name), c.name != nullptr) << c.path;
    if (c.name) {
      EXPECT_STREQ(name, c.name) << c.path;
    }
  }
}

TEST(MusicNames, StreamNames) {
  // Only the part from the last point on goes, so a.b.c gives a.b. A name that is too long is cut
  // to 39 characters here, where a sequence name would be refused.
  struct Case {
    const char *path, *name;
  } const cases[] = {
      {"cdrom0:\\STREAM\\VOICE01.VAG;1", "VOICE01"},
      {"stream/a.b.c", "a.b"},
      {"noext", "noext"},
      {"dir.x/plain", "plain"},
      {"S23456789012345678901234567890123456789012345.STR", "S23456789012345678901234567890123456789"},
      {"", ""},
  };
  for (const Case &c : cases) {
    char name[NAME_BYTES];
    stream_base_name(c.path, name);
    EXPECT_STREQ(name, c.name) << c.path;
  }
}

TEST(MusicNames, TrackFileTypes) {
  // The type is also the rank in the folder search: flac at 0 comes before ogg at 2. The whole
  // stem has to match, so BGM010 does not pass for BGM01, and an empty name matches nothing.
  struct Case {
    const char *entry;
    int type;
  } const cases[] = {
      {"BGM01.flac", 0}, {"bgm01.FLAC", 0}, {"BGM01.wav", 1},  {"BGM01.ogg", 2},     {"Bgm01.Opus", 3},
      {"BGM01.mp3", 4},  {"BGM01.m4a", 5},  {"BGM01.aac", -1}, {"BGM01.ogg.bak", -1}, {"BGM010.ogg", -1},
      {"BGM01.", -1},    {"BGM01", -1},     {"BGM01flac", -1}, {"BGM0.ogg", -1},
  };
  for (const Case &c : cases) EXPECT_EQ(track_file_type(c.entry, "BGM01"), c.type) << c.entry;
  EXPECT_EQ(track_file_type(".flac", ""), -1);
}

TEST(MusicNames, LoopLines) {
  // The limit for loop points: 3600 * 48000 = 172800000 frames, which still fits a u32.
  constexpr u32 HOUR = 3600 * RATE;
  // Seconds become frames at 48000 a second, so 12.5 gives 600000. Negative numbers and nan count
  // as 0, and huge ones are cut to an hour. The end is compared after that: in "1e300 2" the start
  // is an hour, the end at 2 s is not above it, and so it becomes 0, the file's end.
  struct Case {
    const char *line;
    LoopKind kind;
    u32 start, end;
  } const cases[] = {
      {"12.5 60", LOOP_TIMES, 600000, 2880000},
      {"once", LOOP_ONCE, 0, 0},
      {"once and for all", LOOP_ONCE, 0, 0},
      {"loop", LOOP_WHOLE, 0, 0},
      {"", LOOP_DEFAULT, 0, 0},
      {"fast", LOOP_DEFAULT, 0, 0},
      {"3", LOOP_TIMES, 144000, 0},
      {" 1 3", LOOP_TIMES, 48000, 144000},
      {"5 2", LOOP_TIMES, 240000, 0},  // an end not above the start: the file's end
      {"-4 2", LOOP_TIMES, 0, 96000},
      {"nan 3", LOOP_TIMES, 0, 144000},
      {"nan nan", LOOP_TIMES, 0, 0},
      {"1 nan", LOOP_TIMES, 48000, 0},
      {"1e300 2", LOOP_TIMES, HOUR, 0},
      {"1 1e300", LOOP_TIMES, 48000, HOUR},
      {"inf inf", LOOP_TIMES, HOUR, 0},
      {"-inf -inf", LOOP_TIMES, 0, 0},
  };
  for (const Case &c : cases) {
    const LoopRule s = parse_loop_line(c.line);
    EXPECT_EQ(s.kind, c.kind) << c.line;
    EXPECT_EQ(s.start, c.start) << c.line;
    EXPECT_EQ(s.end, c.end) << c.line;
  }
}

// Frame k of a test track: left k mod 20000, right 100 + k / 20000.
std::vector<s16> pattern(u32 frames) {
  // Two values per frame, left and right interleaved. Frame 45000 holds 5000 and 102, from which 2
  // * 20000 + 5000 gives the frame back, so a jump or a wrong loop point is visible at once.
  std::vector<s16> s(frames * 2);
  for (u32 k = 0; k < frames; ++k) {
    s[2 * k] = (s16)(k % 20000);
    s[2 * k + 1] = (s16)(100 + k / 20000);
  }
  return s;
}

// One step of difference is allowed, because a gain just below 1 followed by truncation can lose
// one.
bool near_frame(const s16 *got, u32 k) {
  return std::abs(got[0] - (s16)(k % 20000)) <= 1 && std::abs(got[1] - (s16)(100 + k / 20000)) <= 1;
}

void sleep_ms(int ms) {
  // The nanosecond part has to stay below one second, so 1500 ms is split into 1 s and 500000000
  // ns.
  timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

// The hooks and the mixer belong to the IOP thread: these tests call them
// on their own thread, so they need a process whose IOP is not running.
class Music : public ::testing::Test {
 protected:
  // Answered by the derived fixture for tests that want the IOP running; it turns off the skip in
  // SetUp and TearDown.
  virtual bool on_iop() const { return false; }
  // The skip comes first, so a process with a running IOP has nothing reset under its mixer. The
  // environment is prepared before the reset, since settings such as the volume are read once and
  // then kept until the next reset.
  void SetUp() override {
    if (pc_iop_booted() && !on_iop()) GTEST_SKIP() << "the IOP thread mixes the music in this process";
    ASSERT_TRUE(zt::console_windows());
    for (const char *v : {"ZORV_PC_MUSIC_DIR", "ZORV_PC_MUSIC_LOG", "ZORV_PC_ORIGINAL_MUSIC", "ZORV_PC_ORIGINAL"})
      unsetenv(v);
    // At volume 1 a settled track comes out with its own sample values; the default of 0.5 would
    // halve them and the comparisons with pattern() would fail.
    setenv("ZORV_PC_MUSIC_VOLUME", "1", 1);
    pc_music_reset();
    bin_ = zt::ffmpeg_standin(dir_ / "bin", zt::standin_music_copy());
  }
  // GoogleTest runs TearDown even when SetUp skipped, so the same condition is tested again before
  // anything is reset.
  void TearDown() override {
    if (pc_iop_booted() && !on_iop()) return;  // skipped
    zt::StderrCapture quiet;
    pc_music_reset();
    unsetenv("ZORV_PC_MUSIC_VOLUME");
  }

  std::string mods(const std::string &rel) { return dir_ / ("mods/" + rel); }
  void track_file(const std::string &rel, u32 frames) {
    ASSERT_TRUE(zt::write_file(mods(rel), zt::pcm_bytes(pattern(frames))));
  }
  // Adds sequence `id` by name (its data matches the note made here).
  s32 add_named(s32 id, const char *name) {
    // Static, so it keeps counting across tests in the process, and two calls never share a place
    // in game memory.
    static u32 next_addr = 0x01000000;
    const u32 addr = next_addr;
    next_addr += 0x100;
    u32 *words = zt::words_at(addr);
    // The words are derived from the address: the first call writes 0x01000000 to 0x01000007 and
    // the second starts at 0x01000100, so no two notes made here look alike.
    for (int i = 0; i < 8; ++i) words[i] = addr + (u32)i;  // a signature of its own
    // The hook gets a copy at another address, as when a driver holds its own copy of the data. A
    // match therefore has to come from the contents, not the pointer.
    std::vector<u32> copy(words, words + 8);
    pc_audio_note_file((std::string("cdrom0:\\SOUND\\") + name + ".SMD;1").c_str(), words);
    return iop_pc_music_added(id, copy.data());
  }
  // Waits up to 30 s for the decoder to end, with or without sound, so a test can then count on a
  // fixed number of frames.
  int decoded_slot(s32 key) {
    const int slot = slot_of_for_tests(key);
    EXPECT_TRUE(wait_decoded_for_tests(slot, 30000)) << "key " << key;
    return slot;
  }
  // A snapshot of the track as it is now; call again after mixing to see the new position. A key
  // without a track fails the test and gives zeros.
  TrackView view(s32 key) {
    TrackView v{};
    EXPECT_TRUE(track_view_for_tests(slot_of_for_tests(key), &v)) << "key " << key;
    return v;
  }
  // Mixes `frames` frames onto `base` in SPU2 blocks, reporting the
  // sequence's state before each block as the driver's poll does.
  std::vector<s16> mix(s32 key, u32 frames, s32 playing = 1, s32 gain = FULL, s16 base = 0) {
    std::vector<s16> out(frames * 2, base);
    // The last block may be shorter: 30000 frames are 117 blocks of 256 and one of 48. A gain of
    // FULL, 32768, stands for 1.0.
    for (u32 at = 0; at < frames; at += 256) {
      const s32 n = frames - at < 256 ? (s32)(frames - at) : 256;
      iop_pc_music_state(key, playing, gain);
      pc_music_mix(out.data() + at * 2, n);
    }
    return out;
  }

  zt::TempDir dir_;
  std::string bin_;
  zt::EnvScope mods_{"ZORV_PC_MODS_DIR", dir_ / "mods"};
  zt::EnvScope path_{"PATH", dir_ / "bin"};
};

TEST_F(Music, SequencesAreNamedByTheirNotedFile) {
  track_file("Replacements/music/BGM01.ogg", 100);
  track_file("Replacements/music/bgm01.flac", 100);
  track_file("Replacements/music/BGM02.wav", 100);
  zt::StderrCapture err;
  add_named(3, "BGM01");
  EXPECT_EQ(view(3).name, std::string("BGM01"));
  // Both files match BGM01 although their case differs, so the choice between them falls to the
  // type.
  EXPECT_EQ(view(3).path, mods("Replacements/music/bgm01.flac")) << "flac before ogg";
  decoded_slot(3);
  EXPECT_EQ(iop_pc_music_replaced(3), 1);
  EXPECT_EQ(iop_pc_music_replaced(4), 0);

  // Newest note first: the same data noted again under another name.
  u32 *words = zt::words_at(0x01800000);
  // One block of data is noted twice, and the later name BGM02 wins. The .VH file noted after it
  // would win instead if it were kept.
  for (int i = 0; i < 8; ++i) words[i] = 0xA0 + (u32)i;
  pc_audio_note_file("cdrom0:\\SOUND\\BGM01.SMD;1", words);
  pc_audio_note_file("cdrom0:\\SOUND\\BGM02.SMD;1", words);
  pc_audio_note_file("cdrom0:\\SOUND\\BGM03.VH;1", words);  // not a sequence file
  std::vector<u32> copy(words, words + 8);
  iop_pc_music_added(5, copy.data());
  EXPECT_EQ(view(5).name, std::string("BGM02"));

  // Data that matches no note: named by its id.
  copy[7] ^= 1;
  // A single bit changed in the last of the eight words is enough to miss the note, so the whole
  // signature counts.
  EXPECT_EQ(iop_pc_music_added(7, copy.data()), 0);
  EXPECT_EQ(slot_of_for_tests(7), -1);
  const std::string log = err.take();
  EXPECT_NE(log.find("music: sequence BGM01 replaced by " + mods("Replacements/music/bgm01.flac")), std::string::npos);
  EXPECT_NE(log.find("music: sequence seq7; replace it with " + mods("Replacements/music") + "/seq7.flac"),
            std::string::npos)
      << log;
}

// The game's own music is muted only once the replacement has sound.
TEST_F(Music, MutedOnlyOnceDecoded) {
  const std::string gate = dir_ / "gate";
  zt::ffmpeg_standin(bin_, "while [ ! -e '" + gate + "' ]; do sleep 0.02; done\n" + zt::standin_music_copy());
  track_file("music/T.flac", 1000);
  zt::StderrCapture quiet;
  EXPECT_EQ(add_named(1, "T"), 0);
  EXPECT_EQ(iop_pc_music_replaced(1), 0);
  pc_audio_note_stream("T.STR");
  // Taking the stream over and having sound for it are separate answers: this one is 1 at once,
  // while the replaced query stays 0 until samples are there.
  EXPECT_EQ(iop_pc_stream_started(), 1) << "the stream is taken over; its voices wait for the sound";
  EXPECT_EQ(iop_pc_music_replaced(STREAM_KEY), 0);
  ASSERT_TRUE(zt::write_file(gate, ""));
  decoded_slot(1);
  decoded_slot(STREAM_KEY);
  EXPECT_EQ(iop_pc_music_replaced(1), 1);
  EXPECT_EQ(iop_pc_music_replaced(STREAM_KEY), 1);
}

// The streams poll mutes the stream's voices only while its music has
// sound; meanwhile it reports the stream's state and gain either way.
TEST_F(Music, TheStreamsPollMutesTheStreamOnlyOnceItsMusicIsDecoded) {
  const std::string gate = dir_ / "gate";
  zt::ffmpeg_standin(bin_, "while [ ! -e '" + gate + "' ]; do sleep 0.02; done\n" + zt::standin_music_copy());
  track_file("music/S.flac", 1000);
  zt::StderrCapture quiet;
  u8 buffer[16];
  TsdVagStrWork &g = iop_TsdVagStrWork;
  // Fills the driver's stream record by hand, so the poll sees a playing stream without a driver
  // or a file behind it.
  g = TsdVagStrWork{};
  g.flags = TSD_VAG_SET_UP;
  g.buffer = buffer;
  g.count = 2;
  g.status = 1;
  g.master.value = 100 << 16;
  g.ch[0].volume.value = 100 << 16;
  g.ch[0].pitch = 0x1000;
  pc_audio_note_stream("S.STR");
  // The flag carries the hook's answer to the poll. When it is put back to 0 further down, the
  // next poll unmutes both voices.
  iop_pc_stream_replaced = iop_pc_stream_started();
  ASSERT_EQ(iop_pc_stream_replaced, 1);
  iop_TsdPcStreamPoll();
  EXPECT_EQ(spu2_muted_for_tests(1), 0u) << "no sound yet: the game's stream stays audible";
  EXPECT_TRUE(view(STREAM_KEY).playing);
  EXPECT_FLOAT_EQ(view(STREAM_KEY).target_gain, 12360.0f / FULL);
  ASSERT_TRUE(zt::write_file(gate, ""));
  decoded_slot(STREAM_KEY);
  iop_TsdPcStreamPoll();
  // Bits 20 and 21 of the second core; a core has 24 voices, so they are 24 + 20 = 44 and 45.
  EXPECT_EQ(spu2_muted_for_tests(1), 0x300000u) << "driver voices 44 and 45";
  EXPECT_EQ(spu2_muted_for_tests(0), 0u);
  g.status = 0;
  iop_TsdPcStreamPoll();
  EXPECT_FALSE(view(STREAM_KEY).playing);
  iop_pc_stream_replaced = 0;
  iop_TsdPcStreamPoll();
  EXPECT_EQ(spu2_muted_for_tests(1), 0u);
  // The record is a global and holds a pointer to the local buffer, so it is cleared before the
  // buffer goes out of scope.
  g = TsdVagStrWork{};
}

// With the default mods folder the log names where seq7.flac would go.
TEST_F(Music, UnmatchedSequenceNamesTheDefaultFolder) {
  unsetenv("ZORV_PC_MODS_DIR");
  zt::StderrCapture err;
  const u32 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(iop_pc_music_added(7, data), 0);
  EXPECT_NE(err.take().find("music: sequence seq7; replace it with mods/Replacements/music/seq7.flac"),
            std::string::npos);
  EXPECT_EQ(iop_pc_music_replaced(7), 0);
}

// Notes that cannot be compared are not kept: outside game memory, or no
// data; 32 notes are kept, the oldest overwritten.
TEST_F(Music, NotesRing) {
  track_file("music/OLD.flac", 10);
  track_file("music/NEW.flac", 10);
  zt::StderrCapture quiet;
  std::vector<u32> heap(8, 0x55);
  pc_audio_note_file("NEW.SMD", heap.data());  // not game memory
  pc_audio_note_file("NEW.SMD", nullptr);
  pc_audio_note_file(nullptr, heap.data());
  // The same words as the refused notes. Had one of those been kept, sequence 1 would be called
  // NEW and find its file.
  std::vector<u32> copy(heap);
  iop_pc_music_added(1, copy.data());
  EXPECT_EQ(slot_of_for_tests(1), -1) << "named seq1, which has no file";

  u32 *old_data = zt::words_at(0x01900000);
  for (int i = 0; i < 8; ++i) old_data[i] = 0x77;
  pc_audio_note_file("OLD.SMD", old_data);
  std::vector<u32> old_copy(old_data, old_data + 8);
  // Added once while the note is still there, which shows that the miss at the end comes from the
  // later notes and not from a note that never worked.
  iop_pc_music_added(2, old_copy.data());
  EXPECT_EQ(view(2).name, std::string("OLD"));
  for (int i = 0; i < NOTES; ++i) {
    u32 *w = zt::words_at(0x01A00000 + 0x100 * (u32)i);
    // Each new note has words of its own and none equal to OLD's 0x77, so they can push OLD out
    // but not match in its place.
    for (int k = 0; k < 8; ++k) w[k] = 0x1000 + (u32)i;
    pc_audio_note_file("OTHER.SMD", w);
  }
  iop_pc_music_added(2, old_copy.data());
  EXPECT_EQ(slot_of_for_tests(2), -1) << "the note of OLD was overwritten";
}

TEST_F(Music, FolderSearchOrder) {
  // Replacements/music comes before music, and a better type in a later folder does not change
  // that: T.ogg in the first wins over T.flac in the second. Original/music is searched last, only
  // when asked for, and ZORV_PC_ORIGINAL set to 0 overrules the request. ZORV_PC_MUSIC_DIR takes
  // the place of the whole list.
  struct Case {
    const char *what;
    std::vector<const char *> files;
    const char *music_dir;  // ZORV_PC_MUSIC_DIR, relative to mods
    const char *original_music, *original;
    const char *want;  // relative to mods; null: none
    bool converted;
  } const cases[] = {
      {"replacements first", {"Replacements/music/T.ogg", "music/T.flac", "Original/music/T.flac"}, nullptr,
       "1", nullptr, "Replacements/music/T.ogg", false},
      {"then the plain folder", {"music/T.mp3", "Original/music/T.flac"}, nullptr, "1", nullptr, "music/T.mp3",
       false},
      {"originals only when asked", {"Original/music/T.flac"}, nullptr, nullptr, nullptr, nullptr, false},
      {"originals with 1", {"Original/music/T.flac"}, nullptr, "1", nullptr, "Original/music/T.flac", true},
      {"originals not with 0", {"Original/music/T.flac"}, nullptr, "0", nullptr, nullptr, false},
      {"ZORV_PC_ORIGINAL 0 leaves them out", {"Original/music/T.flac"}, nullptr, "1", "0", nullptr, false},
      {"the override alone", {"mine/T.wav", "Replacements/music/T.flac"}, "mine", "1", nullptr, "mine/T.wav", false},
      {"a folder posing as a file", {"Replacements/music/T.flac/x", "music/T.ogg"}, nullptr, nullptr, nullptr,
       "music/T.ogg", false},
  };
  zt::StderrCapture quiet;
  for (const Case &c : cases) {
    // A reset and an empty folder for each case, so neither a loaded track nor a file of the case
    // before can answer.
    pc_music_reset();
    zt::TempDir here;
    zt::EnvScope m("ZORV_PC_MODS_DIR", here.path());
    // The entry T.flac/x makes T.flac a directory, which the search has to pass over.
    for (const char *f : c.files) ASSERT_TRUE(zt::write_file(here / f, zt::pcm_bytes(pattern(10))));
    if (c.music_dir)
      setenv("ZORV_PC_MUSIC_DIR", (here / c.music_dir).c_str(), 1);
    else
      unsetenv("ZORV_PC_MUSIC_DIR");
    if (c.original_music)
      setenv("ZORV_PC_ORIGINAL_MUSIC", c.original_music, 1);
    else
      unsetenv("ZORV_PC_ORIGINAL_MUSIC");
    if (c.original)
      setenv("ZORV_PC_ORIGINAL", c.original, 1);
    else
      unsetenv("ZORV_PC_ORIGINAL");
    pc_audio_note_stream("cdrom0:\\STREAM\\T.STR;1");
    EXPECT_EQ(iop_pc_stream_started(), c.want ? 1 : 0) << c.what;
    TrackView v{};
    if (c.want) {
      ASSERT_TRUE(track_view_for_tests(slot_of_for_tests(STREAM_KEY), &v)) << c.what;
      EXPECT_EQ(v.path, here / c.want) << c.what;
      EXPECT_EQ(v.converted, c.converted) << c.what;
      EXPECT_FLOAT_EQ(v.volume, 1.0f) << c.what;
    } else {
      EXPECT_EQ(slot_of_for_tests(STREAM_KEY), -1) << c.what;
    }
  }
  // Plain setenv has no scope that ends with the loop, so the last case's values are removed by
  // hand.
  unsetenv("ZORV_PC_MUSIC_DIR");
  unsetenv("ZORV_PC_ORIGINAL_MUSIC");
  unsetenv("ZORV_PC_ORIGINAL");
}

TEST_F(Music, VolumeIsReadOnceAndConvertedTracksPlayAtOne) {
  // Text that is not a number, nan, a negative number and an empty value fall back to 0.5. Values
  // above 1 are accepted as they are.
  struct Case {
    const char *value;  // null: unset
    float volume;
  } const cases[] = {{nullptr, 0.5f}, {"", 0.5f}, {"0.25", 0.25f}, {"2", 2.0f}, {"loud", 0.5f},
                     {"-1", 0.5f},    {"nan", 0.5f}};
  track_file("music/T.flac", 10);
  track_file("Original/music/C.flac", 10);
  zt::StderrCapture quiet;
  for (const Case &c : cases) {
    pc_music_reset();
    if (c.value)
      setenv("ZORV_PC_MUSIC_VOLUME", c.value, 1);
    else
      unsetenv("ZORV_PC_MUSIC_VOLUME");
    add_named(1, "T");
    EXPECT_FLOAT_EQ(view(1).volume, c.volume) << (c.value ? c.value : "unset");
    // Changed between two adds without a reset, so the second track would show 0.75 if the
    // variable were read again.
    setenv("ZORV_PC_MUSIC_VOLUME", "0.75", 1);
    add_named(2, "T");
    EXPECT_FLOAT_EQ(view(2).volume, c.volume) << "read once";
  }
  pc_music_reset();
  setenv("ZORV_PC_ORIGINAL_MUSIC", "1", 1);
  add_named(3, "C");
  // The variable still says 0.75 and the reset allows it to be read anew, so the 1.0 comes from
  // the track being a converted one.
  EXPECT_FLOAT_EQ(view(3).volume, 1.0f);
  EXPECT_TRUE(view(3).converted);
  unsetenv("ZORV_PC_ORIGINAL_MUSIC");
}

TEST_F(Music, NinthTrackPlaysTheOriginal) {
  for (int i = 1; i <= 9; ++i) track_file("music/seq" + std::to_string(i) + ".flac", 10);
  zt::StderrCapture err;
  // Without data there is nothing to compare with the notes, so the tracks are named seq1 to seq9
  // by their ids.
  for (int i = 1; i <= 8; ++i) iop_pc_music_added(i, nullptr);
  for (int i = 1; i <= 8; ++i) EXPECT_NE(slot_of_for_tests(i), -1) << i;
  EXPECT_EQ(iop_pc_music_added(9, nullptr), 0);
  EXPECT_EQ(slot_of_for_tests(9), -1);
  decoded_slot(8);
  EXPECT_EQ(iop_pc_music_replaced(9), 0);
  EXPECT_NE(err.take().find("music: seq9: too many replacement tracks loaded at once; using the original"),
            std::string::npos);
  // Disposal gives the slot back at once, but the ninth sequence has to be added again to get it;
  // its first refusal is not retried.
  iop_pc_music_disposed(4);
  EXPECT_EQ(slot_of_for_tests(4), -1);
  iop_pc_music_added(9, nullptr);
  EXPECT_NE(slot_of_for_tests(9), -1) << "a freed slot takes it";
}

TEST_F(Music, LoopFiles) {
  // With no usable line a sequence loops whole and a stream plays once, and only the first line is
  // read. In the last case 126 spaces and the "1" of "12" fill the 127 characters, so the rule
  // read is "1": start 48000, no end.
  struct Case {
    const char *what;
    bool stream;
    const char *loop_name;  // null: none
    std::string first_line;
    bool once;
    u32 start, end;
  } const cases[] = {
      {"12.5 and 60 seconds", false, "T.loop", "12.5 60\n", false, 600000, 2880000},
      {"once", false, "T.loop", "once\n", true, 0, 0},
      {"a stream looped whole", true, "T.loop", "loop", false, 0, 0},
      {"an empty first line keeps a sequence looping", false, "T.loop", "\n12 20\n", false, 0, 0},
      {"an empty first line keeps a stream once", true, "T.loop", "\n12 20\n", true, 0, 0},
      {"no loop file", true, nullptr, "", true, 0, 0},
      {"the name in any case", true, "t.LOOP", "2 4", false, 96000, 192000},
      {"the first 127 characters count", false, "T.loop", std::string(126, ' ') + "12 20", false, 48000, 0},
  };
  zt::StderrCapture quiet;
  for (const Case &c : cases) {
    pc_music_reset();
    zt::TempDir here;
    zt::EnvScope m("ZORV_PC_MODS_DIR", here.path());
    ASSERT_TRUE(zt::write_file(here / "music/T.flac", zt::pcm_bytes(pattern(10))));
    if (c.loop_name) {
      ASSERT_TRUE(zt::write_file(here / ("music/" + std::string(c.loop_name)), c.first_line));
    }
    if (c.stream) {
      pc_audio_note_stream("T.STR");
      ASSERT_EQ(iop_pc_stream_started(), 1) << c.what;
    } else {
      add_named(1, "T");
    }
    const TrackView v = view(c.stream ? STREAM_KEY : 1);
    EXPECT_EQ(v.once, c.once) << c.what;
    EXPECT_EQ(v.loop_start, c.start) << c.what;
    EXPECT_EQ(v.loop_end, c.end) << c.what;
  }
}

// A pipe named like a loop file is passed over without waiting for a writer.
TEST_F(Music, LoopFileThatIsAPipe) {
  track_file("music/T.flac", 10);
  ASSERT_EQ(mkfifo(mods("music/T.loop").c_str(), 0644), 0);
  zt::StderrCapture quiet;
  add_named(1, "T");
  EXPECT_FALSE(view(1).once);
  EXPECT_EQ(view(1).loop_end, 0u);
}

TEST_F(Music, GainSmoothsTruncatesAndClamps) {
  track_file("music/T.flac", 48000);
  zt::StderrCapture quiet;
  add_named(1, "T");
  decoded_slot(1);
  iop_pc_music_start(1);
  const std::vector<s16> out = mix(1, 30000);
  // Frame k: the gain after k + 1 steps towards 1.
  float gain = 0;
  for (u32 k = 0; k < 30000; ++k) {
    // The step is 1/480 of the remaining distance, a time constant of 10 ms at 48000 frames a
    // second. The same float operations in the same order are needed here, because the comparison
    // is exact: in frame 0 the right sample is 100 * 0.00208, cut to 0.
    gain += (1.0f - gain) * 0.0020833334f;
    ASSERT_EQ(out[2 * k], (s16)(s32)((float)(s16)(k % 20000) * gain)) << k;
    ASSERT_EQ(out[2 * k + 1], (s16)(s32)((float)(s16)(100 + k / 20000) * gain)) << k;
  }
  EXPECT_TRUE(near_frame(&out[2 * 29999], 29999));

  // Onto loud frames: clamped at both ends.
  std::vector<s16> loud(2 * 100, 0);
  // Only 100 frames long, but a sequence loops by default, so these values go on for as long as it
  // is mixed.
  for (u32 k = 0; k < 100; ++k) {
    loud[2 * k] = -20000;
    loud[2 * k + 1] = 20000;
  }
  ASSERT_TRUE(zt::write_file(mods("music/L.flac"), zt::pcm_bytes(loud)));
  add_named(2, "L");
  decoded_slot(2);
  // Drops the first track, or it would be mixed into the same blocks and disturb the sums.
  iop_pc_music_disposed(1);
  iop_pc_music_start(2);
  mix(2, 12000);  // the gain settles
  std::vector<s16> onto(2 * 256);
  // Frames as if already filled by the game: -20000 plus the track's -20000 is -40000, which has
  // to stop at -32768 and not wrap round to a positive value.
  for (u32 k = 0; k < 256; ++k) {
    onto[2 * k] = -20000;
    onto[2 * k + 1] = 20000;
  }
  iop_pc_music_state(2, 1, FULL);
  pc_music_mix(onto.data(), 256);
  for (u32 k = 0; k < 256; ++k) {
    ASSERT_EQ(onto[2 * k], -32768) << k;
    ASSERT_EQ(onto[2 * k + 1], 32767) << k;
  }
  iop_pc_music_state(2, 1, -FULL);  // a negative gain counts as 0
  EXPECT_FLOAT_EQ(view(2).target_gain, 0.0f);
  iop_pc_music_state(2, 1, FULL / 2);
  EXPECT_FLOAT_EQ(view(2).target_gain, 0.5f);
}

// "1 2": after 2 s the music goes on from 1 s, again and again.
TEST_F(Music, LoopsFromStartBackAtEnd) {
  track_file("music/T.flac", 3 * RATE);
  ASSERT_TRUE(zt::write_file(mods("music/T.loop"), "1 2\n"));
  zt::StderrCapture quiet;
  add_named(1, "T");
  decoded_slot(1);
  iop_pc_music_start(1);
  const u32 frames = 5 * RATE;
  const std::vector<s16> out = mix(1, frames);
  // Starts at frame 20000, by when the gain has come so close to 1 that near_frame's tolerance
  // covers the rest.
  for (u32 o = 20000; o < frames; ++o) {
    // Output frame 100000 is 4000 past the end at 96000, so it has to be frame 48000 + 4000 =
    // 52000 of the file.
    const u32 want = o < 2 * RATE ? o : RATE + (o - 2 * RATE) % RATE;
    ASSERT_TRUE(near_frame(&out[2 * o], want)) << "frame " << o << " wants " << want;
  }
  // A loop end beyond the decoded music: the file's end is the loop end.
  ASSERT_TRUE(zt::write_file(mods("music/T.loop"), "1 10\n"));
  // The loop file is read when a track is added, so the new rule needs a new track and not just a
  // restart.
  iop_pc_music_disposed(1);
  add_named(2, "T");
  decoded_slot(2);
  iop_pc_music_start(2);
  const std::vector<s16> late = mix(2, 5 * RATE);
  for (u32 o = 20000; o < 5 * RATE; ++o) {
    // The file ends at 144000 and the loop is now two seconds long: output frame 150000 is frame
    // 48000 + 6000 = 54000 of the file.
    const u32 want = o < 3 * RATE ? o : RATE + (o - 3 * RATE) % (2 * RATE);
    ASSERT_TRUE(near_frame(&late[2 * o], want)) << "frame " << o << " wants " << want;
  }
}

TEST_F(Music, OncePlaysOnceAndStaysSilent) {
  track_file("music/T.flac", RATE);
  ASSERT_TRUE(zt::write_file(mods("music/T.loop"), "once\n"));
  zt::StderrCapture quiet;
  add_named(1, "T");
  decoded_slot(1);
  iop_pc_music_start(1);
  std::vector<s16> out = mix(1, RATE + 4000);
  EXPECT_TRUE(near_frame(&out[2 * (RATE - 1)], RATE - 1));
  // The two samples are combined with a bitwise or, which is 0 only when both are 0.
  for (u32 o = RATE; o < RATE + 4000; ++o) ASSERT_EQ(out[2 * o] | out[2 * o + 1], 0) << o;
  EXPECT_TRUE(view(1).finished);
  out = mix(1, 1000);
  for (s16 s : out) ASSERT_EQ(s, 0);
  // Starting again clears the finished mark and sets position and gain to 0, so the track also
  // fades in anew.
  iop_pc_music_start(1);
  const TrackView v = view(1);
  EXPECT_FALSE(v.finished);
  EXPECT_EQ(v.pos, 0u);
  EXPECT_EQ(v.gain, 0.0f);
  out = mix(1, 30000);
  EXPECT_TRUE(near_frame(&out[2 * 29999], 29999)) << "started again from the beginning";
}

// While the decoder runs, a sequence waits at the decoded end; the stream
// keeps time with the game's stream, adding nothing.
TEST_F(Music, WaitingForTheDecoder) {
  const std::string gate = dir_ / "gate";
  zt::ffmpeg_standin(bin_, zt::standin_music_copy(gate));
  track_file("music/T.flac", RATE);
  zt::StderrCapture quiet;
  add_named(1, "T");
  pc_audio_note_stream("T.STR");
  ASSERT_EQ(iop_pc_stream_started(), 1);
  // Waiting for the decoder's end would hang here, so the loop polls the frame counts of both
  // tracks, for 30 s at most.
  for (int waited = 0; (view(1).frames < RATE || view(STREAM_KEY).frames < RATE) && waited < 30000; waited += 5)
    sleep_ms(5);
  ASSERT_EQ(view(1).frames, RATE);
  EXPECT_FALSE(view(1).decoder_finished);
  iop_pc_music_start(1);
  const std::vector<s16> seq = mix(1, RATE + 10000);
  // The sequence stops at the decoded end and keeps its place; going back to the start now would
  // cut off music that is still to come.
  EXPECT_EQ(view(1).pos, RATE);
  for (u32 o = RATE; o < RATE + 10000; ++o) ASSERT_EQ(seq[2 * o] | seq[2 * o + 1], 0) << o;
  const std::vector<s16> stream = mix(STREAM_KEY, RATE + 10000);
  EXPECT_EQ(view(STREAM_KEY).pos, RATE + 10000) << "the stream's time goes on";
  for (u32 o = RATE; o < RATE + 10000; ++o) ASSERT_EQ(stream[2 * o] | stream[2 * o + 1], 0) << o;
  EXPECT_FALSE(view(STREAM_KEY).finished);

  ASSERT_TRUE(zt::write_file(gate, ""));
  decoded_slot(1);
  decoded_slot(STREAM_KEY);
  // With the decoder finished, the decoded end is the true end. The waiting sequence wraps to
  // frame 0, so the last frame of this block of 1000 is frame 999.
  const std::vector<s16> more = mix(1, 1000);
  EXPECT_TRUE(near_frame(&more[2 * 999], 999)) << "the decoder ended: the sequence loops";
  mix(STREAM_KEY, 10);
  EXPECT_TRUE(view(STREAM_KEY).finished) << "a stream past its end plays once";
}

// Stopped by the game: it fades out, then is left alone.
TEST_F(Music, StoppedTrackFadesOut) {
  track_file("music/T.flac", 3 * RATE);
  zt::StderrCapture quiet;
  add_named(1, "T");
  decoded_slot(1);
  iop_pc_music_start(1);
  mix(1, 20000);
  // Playing is 0 now, so the gain heads for silence. At 1/480 per frame a gain of 1 needs about
  // 4400 frames to fall below 0.0001, well inside these 10000.
  const std::vector<s16> out = mix(1, 10000, 0);
  // The right channel is compared because the left one is no use here: at frame 20000 pattern()
  // wraps to 0 on the left, while the right holds 101.
  EXPECT_LT(std::abs(out[2 * 9999 + 1]), std::abs(out[1]));
  const u32 pos = view(1).pos;
  EXPECT_GT(pos, 20000u) << "mixed while it fades";
  EXPECT_LT(pos, 30000u);
  EXPECT_LT(view(1).gain, 0.0001f);
  mix(1, 5000, 0);
  EXPECT_EQ(view(1).pos, pos) << "below 0.0001 and not playing: not mixed";
  mix(1, 256, 1);
  EXPECT_GT(view(1).pos, pos);
}

// A converted stream follows the game's pitch: 0x800 is half speed, said once.
TEST_F(Music, ConvertedStreamFollowsThePitch) {
  track_file("Original/music/BGM10.flac", RATE);
  setenv("ZORV_PC_ORIGINAL_MUSIC", "1", 1);
  zt::StderrCapture err;
  pc_audio_note_stream("cdrom0:\\STREAM\\BGM10.STR;1");
  ASSERT_EQ(iop_pc_stream_started(), 1);
  decoded_slot(STREAM_KEY);
  for (int i = 0; i < 3; ++i) iop_pc_stream_pitch(0x800);
  // Pitch 0x1000 is normal speed and 0x800 half of it, so 40000 mixed frames use up 20000 frames
  // of the track, and output frame o holds frame o / 2.
  EXPECT_EQ(view(STREAM_KEY).rate_step, 0x8000u);
  const std::vector<s16> out = mix(STREAM_KEY, 40000);
  EXPECT_EQ(view(STREAM_KEY).pos, 20000u);
  for (u32 o = 20000; o < 40000; ++o) ASSERT_TRUE(near_frame(&out[2 * o], o / 2)) << o;
  iop_pc_stream_pitch(0x1000);
  // Leaves the pitch and comes back to it, which must not log the line a second time. The rate in
  // that line is 48000 * 2048 / 4096 = 24000.
  iop_pc_stream_pitch(0x800);
  iop_pc_stream_pitch(0);  // not positive: kept
  EXPECT_EQ(view(STREAM_KEY).rate_step, 0x8000u);
  const std::string log = err.take();
  const std::string line = "music: stream BGM10 plays at pitch 2048 (24000 Hz)";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  // Searches again from one character past the first hit, so any second copy of the line is found.
  EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "once";
  EXPECT_EQ(log.find("plays the converted"), std::string::npos) << "a converted stream is logged only on request";
  unsetenv("ZORV_PC_ORIGINAL_MUSIC");
}

// Plain tracks keep the file's own rate whatever the pitch.
TEST_F(Music, PitchLeavesReplacementsAlone) {
  track_file("music/S.flac", RATE);
  zt::StderrCapture err;
  pc_audio_note_stream("S.STR");
  ASSERT_EQ(iop_pc_stream_started(), 1);
  iop_pc_stream_pitch(0x800);
  EXPECT_EQ(view(STREAM_KEY).rate_step, UNIT_STEP);
  EXPECT_EQ(err.take().find("plays at pitch"), std::string::npos);
  // Stopping the stream drops its track and frees the slot.
  iop_pc_stream_stopped();
  EXPECT_EQ(slot_of_for_tests(STREAM_KEY), -1);
  pc_audio_note_stream(nullptr);
  EXPECT_EQ(iop_pc_stream_started(), 0) << "no stream noted";
}

TEST_F(Music, StreamWithoutFileIsLoggedOnlyOnRequest) {
  struct Case {
    bool music_log;
    bool logged;
  } const cases[] = {{false, false}, {true, true}};
  for (const Case &c : cases) {
    pc_music_reset();
    if (c.music_log)
      setenv("ZORV_PC_MUSIC_LOG", "", 1);  // set, even empty
    else
      unsetenv("ZORV_PC_MUSIC_LOG");
    pc_audio_note_stream("cdrom0:\\STREAM\\VOICE3.STR;1");
    zt::StderrCapture err;
    EXPECT_EQ(iop_pc_stream_started(), 0);
    EXPECT_EQ(err.take().find("music: stream VOICE3; replace it with ") != std::string::npos, c.logged);
  }
  unsetenv("ZORV_PC_MUSIC_LOG");
}

// No decoder, a failing one, or a file that is not audio (a playlist that
// names a real file): the line, and the game's own music is never muted.
TEST_F(Music, UndecodableMusicLeavesTheOriginal) {
  const std::string other = with_system_path([] { return zt::tone_steps_ogg(2); });
  ASSERT_FALSE(other.empty());
  struct Case {
    const char *what;
    std::string path;  // PATH
    std::string body;  // a stand-in's, or empty for the real ffmpeg
    std::string file;  // what the track file holds
  } const cases[] = {
      {"no ffmpeg on PATH", dir_ / "nowhere", "", zt::pcm_bytes(pattern(10))},
      {"ffmpeg fails", bin_, "exit 1\n", zt::pcm_bytes(pattern(10))},
      {"a playlist posing as ogg", system_path, "",
       "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\nother.ogg\n#EXT-X-ENDLIST\n"},
  };
  for (const Case &c : cases) {
    pc_music_reset();
    zt::TempDir here;
    zt::EnvScope m("ZORV_PC_MODS_DIR", here.path());
    zt::EnvScope p("PATH", c.path);
    if (!c.body.empty()) zt::ffmpeg_standin(bin_, c.body);
    // The file named by the playlist really lies beside it, so a decoder that followed the
    // playlist would produce sound and the frame count would not stay 0.
    ASSERT_TRUE(zt::write_file(here / "music/other.ogg", zt::read_file(other)));
    ASSERT_TRUE(zt::write_file(here / "music/T.ogg", c.file));
    zt::StderrCapture err;
    EXPECT_EQ(add_named(1, "T"), 0) << c.what;
    // A failed decode ends the wait as well, which is why the frame count has to be checked
    // separately.
    decoded_slot(1);
    EXPECT_EQ(iop_pc_music_replaced(1), 0) << c.what;
    EXPECT_EQ(view(1).frames, 0u) << c.what;
    const std::vector<s16> out = mix(1, 1000);
    for (s16 s : out) ASSERT_EQ(s, 0) << c.what;
    EXPECT_NE(err.take().find("music: T: ffmpeg could not decode " + here / "music/T.ogg" + " (is ffmpeg installed?)"),
              std::string::npos)
        << c.what;
  }
}

// Linux lists a process's threads as entries of /proc/self/task. Names starting with a point are
// the directory's own entries, and a folder that cannot be opened gives 0.
int threads_now() {
  int n = 0;
  if (DIR *d = opendir("/proc/self/task")) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

// Dropping tracks while they decode leaves no decoder, thread, child or
// memory behind.
TEST_F(Music, DropsMidDecodeLeaveNothing) {
  zt::ffmpeg_standin(bin_, zt::standin_music_endless);
  track_file("music/T.flac", 10);
  // Counted before the first decoder starts, as the number to come back to.
  const int threads = threads_now();
  zt::StderrCapture quiet;
  for (int i = 0; i < 100; ++i) {
    const s32 id = i % 3;
    add_named(id, "T");
    for (int waited = 0; view(id).frames == 0 && waited < 30000; ++waited) sleep_ms(1);
    ASSERT_GT(view(id).frames, 0u) << i;
    ASSERT_FALSE(view(id).decoder_finished) << i;
    // Odd rounds dispose of the track and even rounds add another under the same key, which covers
    // both ways of dropping one. With three ids, up to three decoders can be alive together.
    if (i % 2)
      iop_pc_music_disposed(id);
    else
      add_named(id, "T");  // a new track for the key drops the old one
  }
  pc_music_reset();
  // The decoders wind down on threads of their own after the reset, so their number is polled and
  // not expected to be 0 at once.
  for (int waited = 0; decoders_for_tests() > 0 && waited < 30000; ++waited) sleep_ms(1);
  EXPECT_EQ(decoders_for_tests(), 0);
  EXPECT_EQ(decoded_bytes_for_tests(), 0u);
  // A thread may still be listed for a moment after its decoder has been counted out, hence a
  // second wait.
  for (int waited = 0; threads_now() > threads && waited < 10000; ++waited) sleep_ms(1);
  EXPECT_EQ(threads_now(), threads);
  errno = 0;
  // With WNOHANG, 0 would mean a child still running and a positive number one that nobody had
  // waited for. Only -1 with ECHILD says that there is none.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child is left";
  EXPECT_EQ(errno, ECHILD);
}

// Two hours of silence stop at the memory budget with their line, and the
// track loops at what was decoded.
TEST_F(Music, LongMusicStopsAtTheBudget) {
  const std::string flac = with_system_path([] { return zt::silent_flac(7200); });
  ASSERT_FALSE(flac.empty());
  zt::EnvScope p("PATH", system_path);
  ASSERT_TRUE(zt::write_file(mods("music/LONG.flac"), zt::read_file(flac)));
  zt::StderrCapture err;
  add_named(1, "LONG");
  decoded_slot(1);
  // Memory is taken in whole chunks, so the division rounds down and a remainder of the budget
  // stays unused.
  const u32 chunks = (u32)(MEMORY_BUDGET / CHUNK_BYTES);
  EXPECT_EQ(view(1).frames, chunks * CHUNK_FRAMES);
  EXPECT_EQ(decoded_bytes_for_tests(), (u64)chunks * CHUNK_BYTES);
  const std::string log = err.take();
  char line[96];
  // The number of chunks is printed as the seconds, because one chunk holds one second of music.
  snprintf(line, sizeof line, "music: LONG: cut at %.1f s (memory budget)", (double)chunks);
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(iop_pc_music_replaced(1), 1);
  pc_music_reset();
  EXPECT_EQ(decoded_bytes_for_tests(), 0u);
}

// The whole road: the driver's poll reports the state before each block,
// the SPU2 output mixes the music in and writes the raw dump; after 3 s the
// music goes on from 1 s of the test's own decode of the file.
TEST_F(Music, AudioDumpLoopsAtTheLoopFile) {
  zt::EnvScope p("PATH", system_path);
  const std::string ogg = zt::tone_steps_ogg(5);
  ASSERT_FALSE(ogg.empty());
  const std::vector<s16> ref = zt::decode_s16(ogg);
  // Both channels are counted, and the codec may give back up to 4096 frames less than the five
  // seconds put in.
  ASSERT_GE(ref.size(), 2u * 5 * RATE - 2 * 4096);
  ASSERT_TRUE(zt::write_file(mods("Replacements/music/BGM01.ogg"), zt::read_file(ogg)));
  ASSERT_TRUE(zt::write_file(mods("Replacements/music/BGM01.loop"), "1 3\n"));
  const std::string dump = dir_ / "out.raw";
  // Set before pc_spu2_open, which opens the dump by this variable.
  zt::EnvScope d("ZORV_PC_AUDIO_DUMP", dump);
  zt::StderrCapture err;
  pc_spu2_open();
  iop_sceSdInit(0);
  pc_music_init();
  add_named(4, "BGM01");
  decoded_slot(4);
  ASSERT_EQ(iop_pc_music_replaced(4), 1);
  iop_pc_music_start(4);
  // Does by callback what mix() does by hand elsewhere: the state is reported again before every
  // block.
  spu2_set_block_poll([] { iop_pc_music_state(4, 1, FULL); });
  const u32 frames = 9 * RATE / 2;
  pc_spu2_run((s32)frames);
  spu2_set_block_poll(nullptr);
  // Cleared before the output is opened again; otherwise that open would begin a new dump on the
  // file about to be read.
  unsetenv("ZORV_PC_AUDIO_DUMP");
  pc_spu2_open();  // closes the dump
  const std::string raw = zt::read_file(dump);
  // Four bytes a frame, two channels of 16 bits: 4.5 s are 216000 frames and 864000 bytes.
  ASSERT_EQ(raw.size(), (size_t)frames * 4) << err.take();
  const s16 *out = (const s16 *)raw.data();
  for (u32 o = 10000; o < frames; ++o) {
    // The loop runs from 1 s to 3 s, so output frame 200000 is frame 48000 + 56000 = 104000 of the
    // file.
    const u32 want = o < 3 * RATE ? o : RATE + (o - 3 * RATE) % (2 * RATE);
    for (int ch = 0; ch < 2; ++ch)
      ASSERT_LE(std::abs(out[2 * o + ch] - ref[2 * want + ch]), 1) << "frame " << o << " is " << want << " of the file";
  }
}

// With the sound driver on the IOP: the game loads BGM05.SMD and gives it to
// the driver, which adds and starts it; from the first block the driver's
// poll mutes the sequence's tracks and reports its state, and the output is
// the replacement alone.
std::vector<s16> tapped;
// Takes n frames, which are 2 * n samples. It is called while the job runs, and the test reads the
// collected samples after the job.
void tap(const s16 *frames, s32 n) { tapped.insert(tapped.end(), frames, frames + 2 * n); }

class MusicOnTheIop : public Music {
 protected:
  bool on_iop() const override { return true; }
};

TEST_F(MusicOnTheIop, TheDriverHandsItsSequenceOver) {
  track_file("music/BGM05.flac", 2 * RATE);
  zt::SmdmSequence seq;
  seq.id = 5;
  seq.bank = zt::TSD_RIG_BANK;
  zt::SmdmEvents notes;
  notes.cmd(0xAC, {0}).note(100, 0, 0, 200).delta(200).note(100, 0, 4, 200).delta(200).cmd(0x90);  // about 2 s
  seq.tracks.push_back(zt::SmdmTrack{0, 0, notes.bytes()});
  const zt::SmdmFile f = zt::smdm_build(seq);
  // The file has to lie in game memory, since a note for data anywhere else is not kept and the
  // sequence would go unnamed.
  u8 *game = (u8 *)zt::words_at(0x01400000);  // where the engine read the file
  memcpy(game, f.bytes.data(), f.bytes.size());
  pc_audio_note_file("cdrom0:\\SOUND\\BGM05.SMD;1", game);
  zt::iop_rig_reset();
  s32 added = 0, replaced_before = -1, replaced_after = -1;
  u8 data_flags = 0;
  s32 gain = 0;
  TrackView v{}, gone{};
  bool present_after = true;
  tapped.clear();
  zt::StderrCapture err;
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::tsd_rig_bank();
    added = iop_TsdAddSequenceData(game, (u32)f.bytes.size());
    // Asked straight after the add, before the decoder has been waited for.
    replaced_before = iop_pc_music_replaced(5);
    // Waits inside the job, so the music has its sound before the sequence starts and the first
    // tapped block already belongs to the replacement.
    wait_decoded_for_tests(slot_of_for_tests(5), 30000);
    iop_TsdStartSequence(5, 127, 0);
    // Installed right after the start with no wait between, so tapped frame 0 is frame 0 of the
    // track and the two can be compared by index.
    spu2_set_output_tap_for_tests(tap);
    zt::iop_rig_unpaced();
    zt::iop_rig_wait_samples(30000);
    spu2_set_output_tap_for_tests(nullptr);
    // The sequence and its track are read before the disposal below, which takes both away.
    TsdSequence *q = iop_TsdGetSequencePtr(5);
    data_flags = q->tracks[0].data_flags;
    gain = tsd_seq_music_gain(q);
    replaced_after = iop_pc_music_replaced(5);
    track_view_for_tests(slot_of_for_tests(5), &v);
    iop_TsdDisposeSequence(5);
    present_after = track_view_for_tests(slot_of_for_tests(5), &gone);
    zt::tsd_stop();
  });
  EXPECT_EQ(added, 5);
  EXPECT_EQ(replaced_before, 0) << "no sound yet";
  EXPECT_EQ(replaced_after, 1);
  EXPECT_EQ(std::string(v.name), "BGM05");
  EXPECT_TRUE(v.playing);
  EXPECT_FLOAT_EQ(v.target_gain, (float)gain / FULL);
  EXPECT_EQ(data_flags & 2, 2) << "the driver muted the track";
  EXPECT_FALSE(present_after) << "disposed with its sequence";
  ASSERT_GE(tapped.size(), 2u * 30000) << err.take();
  // From frame 20000 on the gain has settled. The left sample is then o - 20000 and the right one
  // 101, both scaled by the sequence's gain; the margin of 1.5 covers truncation and the last bit
  // of the ramp.
  for (u32 o = 20000; o < 30000; ++o)
    for (int ch = 0; ch < 2; ++ch) {
      const s16 want = ch ? (s16)(100 + o / 20000) : (s16)(o % 20000);
      ASSERT_LE(std::abs(tapped[2 * o + ch] - want * v.target_gain), 1.5f) << "frame " << o;
    }
}

}  // namespace
