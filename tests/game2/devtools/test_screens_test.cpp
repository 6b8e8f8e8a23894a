// The debug test screens: each leaves on SELECT held with START newly
// pressed and at once when that is down on entry; the pad test's counters,
// vibration bytes and toggle; the resource view's rows of the arena's
// blocks; the text list view's lines and steps; the list files read within
// their bounds, from the development host's folders only; the kanji
// check's list; the segment test's crossing; the sound test's modes and
// volumes; the movie list's settings and the movie it plays.
#include "game2/devtools/test_screens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <cstdlib>

#include "common/engine/exit_chord.h"
#include "common/formats/table_rows.h"
#include "game2/engine/sound.h"
#include "game2/field/game_work.h"
#include "game2/field/movie.h"
#include "game2/menu/save_data.h"
#include "common/engine/pad_core.h"
#include "game2/engine/pad.h"
#include "game2/field/resource.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

// What the pad shows for one frame: the buttons down, those newly pressed, and those the
// auto-repeat reports. A screen may read any of the three, so a step sets them independently and a
// button in one is not implied in the others.
struct Step {
  u16 held, pressed, repeat;
};
// The script that play() loads, shared with the frame hook, which is a plain function and so has
// no fixture to read. `at` is the step now on the pad and `frames` counts the frame ends since
// play().
std::vector<Step> steps;
size_t at;
int frames;

void apply() {
  // Past the last step the pad holds the exit chord, so a screen that loops until the chord ends
  // by itself and a script needs no closing step.
  Step s = at < steps.size() ? steps[at] : Step{ZGL_PAD_SELECT | ZGL_PAD_START, ZGL_PAD_START, 0};
  PadData[0].buttons = s.held, PadData[0].pressed = s.pressed, PadData[0].repeat = s.repeat;
}
// Takes the place of the screens' wait for the next frame: the pad moves on one step per call. A
// script of two steps therefore gives two calls before the chord appears, and `frames` reads 2
// when the screen leaves.
s32 frame_end() {
  ++frames;
  ++at;
  apply();
  return 0;
}

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no screen starts without the
    // console's memory windows.
    ASSERT_TRUE(zt::console_windows());
    // The chord is read from the very fields apply() writes, so the script alone decides when a
    // screen may leave.
    dev_exit_chord_bind({&PadData[0].buttons, &PadData[0].pressed, nullptr});
    dev_frame_for_tests(frame_end);
  }
  // The hook is given up after each test; frame_end would otherwise go on moving the script for
  // whatever runs next.
  void TearDown() override { dev_frame_for_tests(nullptr); }
  // Puts step 0 on the pad at once, before any frame has ended, so a screen meets it on entry. The
  // check for leaving at once depends on this.
  static void play(std::vector<Step> s) {
    steps = std::move(s);
    at = 0;
    frames = 0;
    apply();
  }
};

TEST_F(Screens, EachLeavesOnTheChordAndAtOnceWhenItIsDownOnEntry) {
  const struct {
    const char *name;
    void (*screen)(void);
  } screens[] = {{"FontTest", FontTest},           {"PadTest", PadTest},     {"CdSlotTest", CdSlotTest},
                 {"KanjiCheckTest", KanjiCheckTest}, {"IpuMovieTest", IpuMovieTest}, {"SoundTest", SoundTest},
                 {"MovieListTest", MovieListTest},   {"EdgeTest", EdgeTest}};
  zt::StderrCapture quiet;
  for (const auto &s : screens) {
    SCOPED_TRACE(s.name);
    // Two idle steps: the first frame end brings the second step, the second brings the chord, and
    // the screen must leave without ending a third frame.
    play({{0, 0, 0}, {0, 0, 0}});
    s.screen();
    EXPECT_EQ(frames, 2) << "two frames, then the chord";
    // START is down but not newly pressed here, so the entry check has to look at the held buttons
    // alone; waiting for a fresh press would let a frame pass.
    play({{ZGL_PAD_SELECT | ZGL_PAD_START, 0, 0}});
    s.screen();
    EXPECT_EQ(frames, 0) << "both held on entry";
    // The step with START newly pressed has SELECT already released. Leaving on START alone would
    // stop the count at 1 instead of 2.
    play({{ZGL_PAD_SELECT, 0, 0}, {ZGL_PAD_START, ZGL_PAD_START, 0}});
    s.screen();
    EXPECT_EQ(frames, 2) << "START without SELECT held is no way out";
  }
}

TEST_F(Screens, ThePadTestCountsRepeatsAndWritesTheVibrationBytes) {
  // Cleared so that the bytes checked at the end can only come from PadTest.
  PadData[0].actuator[0] = PadData[0].actuator[1] = 0;
  PadData[0].vibrationOff = 0;
  // RIGHT twice and LEFT once leave rl at +1, and UP once leaves du at -1. The CIRCLE step comes
  // after the counting, so the bytes it writes hold the final counts, and CROSS flips the toggle
  // last.
  play({{0, 0, ZGL_PAD_RIGHT}, {0, 0, ZGL_PAD_RIGHT}, {0, 0, ZGL_PAD_LEFT | ZGL_PAD_UP}, {ZGL_PAD_CIRCLE, 0, 0},
        {0, ZGL_PAD_CROSS, 0}});
  // The checks compare against this view, so they hold whatever the counters and toggle stood at
  // before.
  const PadTestView before = pad_test_view();
  PadTest();
  const PadTestView v = pad_test_view();
  EXPECT_EQ(v.rl - before.rl, 1);
  EXPECT_EQ(v.du - before.du, -1);
  // The counters are signed and the actuator fields are bytes, so the low byte is compared: a du
  // of -1 is written as 255.
  EXPECT_EQ(PadData[0].actuator[0], (u8)v.rl) << "CIRCLE held";
  EXPECT_EQ(PadData[0].actuator[1], (u8)v.du);
  EXPECT_EQ(v.toggle, before.toggle ^ 1);
  EXPECT_EQ(PadData[0].vibrationOff, (u8)v.toggle);
}

TEST_F(Screens, TheResourceViewListsTheArenasBlocks) {
  zt::StderrCapture quiet;
  GameResourceInit(0x1000000, 0x1000000);
  const u32 named = GameResBufferAllocOwned(GAME_RES_OWNER_ANON | 0x100, 0x800);
  ASSERT_NE(named, 0u);
  // The allocator gives a 32-bit address that is used directly as a pointer. The block's opening
  // text is what its row shows as a label, so this string marks the row to look for.
  strcpy((char *)(uintptr_t)named, "scene notes");
  const u32 two = GameResBufferAlloc(0x1000);
  ASSERT_NE(two, 0u);
  char rows[CD_SLOT_ROWS][CD_SLOT_ROW_BYTES];
  const s32 n = cd_slot_table_rows(rows, CD_SLOT_ROWS);
  // Two blocks in use and the free rest of the arena make at least three rows.
  ASSERT_GE(n, 3);
  std::string all;
  for (s32 i = 0; i < n; ++i) all += std::string(rows[i]) + "\n";
  char want[64];
  // Address and size are in hex, padded to eight places, and the label stands between two zoom
  // marks. The size must read 800, as asked for, with nothing added for bookkeeping.
  snprintf(want, sizeof want, "%8x %8x $zoom12;scene notes$zoom16;", (unsigned)named, 0x800u);
  EXPECT_NE(all.find(want), std::string::npos) << all;
  EXPECT_NE(all.find("(free)"), std::string::npos) << "the rest of the arena" << all;
  // The test does not wipe the text itself, so the label must vanish because the block is no
  // longer in use.
  GameResBlockFreeByBuffer(named);
  const s32 after = cd_slot_table_rows(rows, CD_SLOT_ROWS);
  all.clear();
  for (s32 i = 0; i < after; ++i) all += std::string(rows[i]) + "\n";
  EXPECT_EQ(all.find("scene notes"), std::string::npos) << all;
  EXPECT_EQ(cd_slot_table_rows(rows, 1), 1) << "within the rows given";
  quiet.take();
}

TEST(TextLister, LinesStepWithinTheTextAndRunsOfBreaksCountAsOne) {
  const char text[] = "one\r\ntwo\n\nthree\rfour";
  // Offsets by hand: "one" takes 0 to 2 and its CR LF 3 and 4, so "two" is at 5; the two LFs at 8
  // and 9 put "three" at 10; the lone CR at 15 puts "four" at 16.
  const char *two = text + 5, *three = text + 10, *four = text + 16;
  EXPECT_EQ(DebugTextNextLine(text), two);
  EXPECT_EQ(DebugTextNextLine(two), three);
  EXPECT_EQ(DebugTextNextLine(three), four);
  EXPECT_EQ(DebugTextNextLine(four), four) << "the last line stays put";
  // Going back has to step over the break just before the line first. From 10 it passes both LFs
  // at 9 and 8 and lands on 5, not on an empty line between them.
  EXPECT_EQ(DebugTextPrevLine(four, text), three);
  EXPECT_EQ(DebugTextPrevLine(three, text), two);
  EXPECT_EQ(DebugTextPrevLine(two, text), text);
  EXPECT_EQ(DebugTextPrevLine(text, text), text) << "never before the start";
  const char trailing[] = "a\nb\n\n";
  // Only breaks follow "b", so there is nothing to move to and the cursor must not come to rest on
  // the terminator.
  EXPECT_EQ(DebugTextNextLine(trailing + 2), trailing + 2) << "breaks at the end are no line";
}

// The view is updated by direct calls here, so the frame hook never runs: play() is called before
// each update just to put one step on the pad. The line starts are at offsets 0, 2, 4 and 6.
TEST_F(Screens, TheListViewMovesItsCursorAndTellsCircle) {
  const char text[] = "a\nb\nc\nd";
  DebugTextLister v;
  DebugTextViewInit(&v, text);
  EXPECT_EQ(v.flags, 1);
  EXPECT_EQ(v.top, 16);
  EXPECT_EQ(v.bottom, 200);
  play({{0, 0, ZGL_PAD_DOWN}});
  EXPECT_EQ(DebugTextViewUpdate(&v), 0);
  EXPECT_EQ(v.cursor, text + 2);
  // RIGHT is read as a new press, unlike DOWN above, which comes from the auto-repeat. From "b" a
  // page would pass the end of the text.
  play({{0, ZGL_PAD_RIGHT, 0}});
  DebugTextViewUpdate(&v);
  EXPECT_EQ(v.cursor, text + 6) << "a page down stops at the last line";
  // CIRCLE and UP fall in the same update: the return value tells of CIRCLE, and the cursor still
  // moves from offset 6 to 4.
  play({{0, ZGL_PAD_CIRCLE, ZGL_PAD_UP}});
  EXPECT_EQ(DebugTextViewUpdate(&v), 1);
  EXPECT_EQ(v.cursor, text + 4);
}

TEST(DevLists, ListFilesAreReadWithinTheirBoundsAndNamesCutToTheirRoom) {
  char out[8];
  const std::string file = "abcdefghijkl";
  // Room for 8 takes 7 characters and the terminator; the count returned leaves the terminator
  // out.
  EXPECT_EQ(dev_list_take(out, sizeof out, (const u8 *)file.data(), (u32)file.size()), 7u);
  EXPECT_STREQ(out, "abcdefg");
  const u8 with_nul[] = {'a', 0, 'b'};
  EXPECT_EQ(dev_list_take(out, sizeof out, with_nul, 3), 1u);
  // Without data the length of 5 must not be believed, and the buffer still becomes an empty
  // string instead of keeping the "a" from before.
  EXPECT_EQ(dev_list_take(out, sizeof out, nullptr, 5), 0u);
  EXPECT_STREQ(out, "");
  // The blank line takes no index, so "adx3.adx" is number 2. Names end at the '.', or at seven
  // characters when the buffer is full first.
  const char list[] = "bgm01.smf\r\nverylongname.vsf\n\nadx3.adx";
  char name[8];
  ASSERT_TRUE(dev_list_name(list, 0, name, sizeof name));
  EXPECT_STREQ(name, "bgm01");
  ASSERT_TRUE(dev_list_name(list, 1, name, sizeof name));
  EXPECT_STREQ(name, "verylon");
  ASSERT_TRUE(dev_list_name(list, 2, name, sizeof name));
  EXPECT_STREQ(name, "adx3");
  // Three names mean indices 0 to 2; one past the last and a negative index are both refused.
  EXPECT_FALSE(dev_list_name(list, 3, name, sizeof name));
  EXPECT_FALSE(dev_list_name(list, -1, name, sizeof name));
}

TEST(KanjiCheck, EachDistinctLevelTwoCharacterOnceSixteenALine) {
  std::string text = "ab\xa4\xa2";  // ASCII and a kana: not listed
  // Seventeen characters, one more than a line holds: the second bytes run from 0xA1 to 0xB1, and
  // the last of them must start a second line.
  for (int i = 0; i < 17; ++i) text += std::string{(char)0xD0, (char)(0xA1 + i)};
  text += "\xd0\xa1\xd0\xa2";  // again: listed once
  char out[128];
  const u32 n = kanji_check_list((const u8 *)text.data(), (u32)text.size(), out, sizeof out);
  std::string want;
  for (int i = 0; i < 16; ++i) want += std::string{(char)0xD0, (char)(0xA1 + i)};
  want += "\n\xd0\xb1\n";
  EXPECT_EQ(std::string(out, n), want);
  // The full list needs 36 bytes, so it is cut here. The terminator goes at the count returned,
  // which must therefore stay below the size of the buffer.
  char small[8];
  const u32 m = kanji_check_list((const u8 *)text.data(), (u32)text.size(), small, sizeof small);
  EXPECT_LT(m, sizeof small);
  EXPECT_EQ(small[m], 0);
}

TEST(EdgeTest, TheSecondSegmentMeetsTheFirstsLineWithinOutsideOrNot) {
  constexpr s32 P = 16;  // a pixel
  // t is the place along the first segment, 0 at its start and 1 at its end. For the start-up
  // segments it is (256 - 128) / (384 - 128) = 0.5. Status 1 means the crossing lies on the first
  // segment, its ends included; 2 means it lies only on the line carried on, as with 150 / 100 =
  // 1.5; 0 means there is none.
  const struct {
    const char *what;
    EdgePoint first[2], second[2];
    s32 status;
    f32 t;
    EdgePoint at;
  } cases[] = {
      {"the start-up segments", {{128 * P, 128 * P}, {384 * P, 128 * P}}, {{256 * P, 64 * P}, {256 * P, 256 * P}}, 1,
       0.5f, {256 * P, 128 * P}},
      {"at the first's end", {{0, 0}, {100 * P, 0}}, {{100 * P, -10 * P}, {100 * P, 10 * P}}, 1, 1.0f, {100 * P, 0}},
      {"past the first's end", {{0, 0}, {100 * P, 0}}, {{150 * P, -10 * P}, {150 * P, 10 * P}}, 2, 1.5f,
       {150 * P, 0}},
      {"before its start", {{0, 0}, {100 * P, 0}}, {{-50 * P, -10 * P}, {-50 * P, 10 * P}}, 2, -0.5f, {-50 * P, 0}},
      {"both ends on one side", {{0, 0}, {100 * P, 0}}, {{50 * P, 10 * P}, {60 * P, 20 * P}}, 0, 0.0f, {0, 0}},
      {"parallel", {{0, 0}, {100 * P, 0}}, {{0, 10 * P}, {100 * P, 10 * P}}, 0, 0.0f, {0, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const EdgeCross x = EdgeTestCross(c.first, c.second);
    EXPECT_EQ(x.status, c.status);
    // With status 0 the place and t are left unchecked, so the zeros in those rows only fill the
    // table.
    if (!c.status) continue;
    EXPECT_FLOAT_EQ(x.t, c.t);
    EXPECT_EQ(x.at.x, c.at.x);
    EXPECT_EQ(x.at.y, c.at.y);
  }
  const EdgePoint a{0, 0}, b{100, 0};
  // The sign is that of the cross product of b - a and the point less a: 100 * 10 gives +1 and 100
  // * -10 gives -1. A point on the line gives 0 even past b.
  EXPECT_EQ(EdgeTestOrientationSign(a, b, {50, 10}), 1);
  EXPECT_EQ(EdgeTestOrientationSign(a, b, {50, -10}), -1);
  EXPECT_EQ(EdgeTestOrientationSign(a, b, {200, 0}), 0);
  // The directions are (4096, 0) and (0, 8192), so the product is 4096 * 8192 = 33554432, which
  // fits in 32 signed bits.
  const EdgePoint f[2] = {{0, 0}, {4096, 0}}, g[2] = {{0, -4096}, {0, 4096}};
  EXPECT_EQ(EdgeTestCross(f, g).cross, 4096 * 8192) << "the directions' cross product";
}

// A working directory of its own: "host0:" names lead under it.
class HostFolders : public Screens {
 protected:
  void SetUp() override {
    Screens::SetUp();
    // mkdtemp writes the name it made over the X's, so this must be an array of its own and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/zorv-host-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // Noted before the chdir, as TearDown needs the way back.
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // Row 0 is the sound folder and row 1 the movie folder. The names end in a backslash, as the
    // console's paths do, while write() uses slashes, so the reading code has to turn one into the
    // other.
    table_rows_for_tests("host_folder 0 snd\\\nhost_folder 1 mov\\\n");
  }
  void TearDown() override {
    table_rows_for_tests(nullptr);
    // The process leaves the directory before it is removed; otherwise the tests after this one
    // would run in a working directory that no longer exists.
    EXPECT_EQ(chdir(old), 0);
    std::string rm = "rm -rf '" + dir + "'";
    EXPECT_EQ(system(rm.c_str()), 0);
    Screens::TearDown();
  }
  // Puts a file under the test's own directory, making the folders on the way. The size comes from
  // the string and not from a terminator, so bytes with a NUL among them are written whole.
  void write(const std::string &path, const std::string &bytes) {
    std::string full = dir + "/" + path;
    std::string mk = "mkdir -p '" + full.substr(0, full.rfind('/')) + "'";
    ASSERT_EQ(system(mk.c_str()), 0);
    FILE *f = fopen(full.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  std::string dir;
  char old[4096];
};

TEST_F(HostFolders, ListsAreReadFromTheHostsFoldersCutToTheirRoomAndNeverAbove) {
  write("snd/vsf/_list.txt", "bank01.vsf\nbank02.vsf\n");
  char out[64];
  // Two lines of ten characters and a break make 22 bytes, the terminator not counted.
  EXPECT_EQ(dev_host_list_read(HOST_FOLDER_SOUND, "vsf\\", "_list.txt", out, sizeof out), 22u);
  EXPECT_STREQ(out, "bank01.vsf\nbank02.vsf\n");
  char small[8];
  EXPECT_EQ(dev_host_list_read(HOST_FOLDER_SOUND, "vsf\\", "_list.txt", small, sizeof small), 7u);
  EXPECT_STREQ(small, "bank01.");
  // The length is given because the constructor would otherwise stop at the NUL and write only
  // "one".
  write("snd/adx/_list.txt", std::string("one\0two", 7));
  EXPECT_EQ(dev_host_list_read(HOST_FOLDER_SOUND, "adx\\", "_list.txt", out, sizeof out), 3u) << "a NUL ends it";
  // Captured from here on because the reads that follow have to fail, and their messages are
  // checked at the end.
  zt::StderrCapture cap;
  EXPECT_EQ(dev_host_list_read(HOST_FOLDER_MOVIE, "", "sfd.lst", out, sizeof out), 0u);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(dev_host_list_read(HOST_FOLDER_SOUND, "..\\", "_list.txt", out, sizeof out), 0u)
      << "a name never leaves the host's folder";
  // An empty table leaves the folder unset. The list read at the start is still on disk, so the 0
  // below comes from the missing row and not from a missing file.
  table_rows_for_tests("");
  EXPECT_EQ(dev_host_folder(HOST_FOLDER_SOUND), nullptr);
  EXPECT_EQ(dev_host_list_read(HOST_FOLDER_SOUND, "vsf\\", "_list.txt", out, sizeof out), 0u);
  const std::string log = cap.take();
  EXPECT_NE(log.find("host0:mov\\sfd.lst is not on the development host"), std::string::npos) << log;
  EXPECT_NE(log.find("the development host's sound folder is not set (table host_folder, row 0)"), std::string::npos)
      << log;
}

TEST(SoundTestNames, AProjectsEntriesGiveTheirNamesOneALine) {
  // Four entries of 48 bytes, starting at 0, 48, 96 and 144, with the name at the start of each.
  // Entry 1 stays all zero and gives no line, not even an empty one.
  std::string prj(48 * 4, '\0');
  memcpy(&prj[0], "door_open", 9);
  // Entry 1 has no name.
  memcpy(&prj[96], "a_name_of_twenty_chars", 22);
  // The last name gets no break after it. The one before loses its last six characters, since a
  // name ends after 16.
  memcpy(&prj[144], "bell", 4);
  char out[64];
  const u32 n = sound_test_prj_names((const u8 *)prj.data(), (u32)prj.size(), out, sizeof out);
  EXPECT_EQ(std::string(out, n), "door_open\na_name_of_twenty\nbell");
  EXPECT_EQ(sound_test_prj_names((const u8 *)prj.data(), 47, out, sizeof out), 0u) << "no whole entry";
  // "door_open" and its terminator take 10 of the 12 bytes. The next name is dropped whole instead
  // of being cut to the room left.
  char small[12];
  EXPECT_STREQ((sound_test_prj_names((const u8 *)prj.data(), (u32)prj.size(), small, sizeof small), small),
               "door_open") << "names that do not fit are left out";
}

// At file scope because the frame hook that fills it captures nothing.
std::vector<s32> sound_states;

TEST_F(HostFolders, TheSoundTestWalksItsModesAndStepsTheVolumes) {
  write("snd/vsf/_list.txt", "bank01.vsf\n");
  write("snd/smf/_list.txt", "song01.mid\n");
  zt::StderrCapture quiet;
  const u8 master = soundCtrl.masterVolume;
  // Set to a known value with room for two steps up, and put back at the end because soundCtrl is
  // shared with other tests.
  soundCtrl.masterVolume = 100;
  const s32 stereo = sound_test_stereo();
  sound_states.clear();
  // The state is noted before frame_end moves the pad on, so entry n is the state after the screen
  // has handled step n. The chord makes the screen leave before another frame ends, so twelve
  // steps give exactly twelve entries.
  dev_frame_for_tests([]() -> s32 {
    sound_states.push_back(sound_test_state());
    return frame_end();
  });
  play({{0, ZGL_PAD_SQUARE, 0},                          // stereo switched
        {0, ZGL_PAD_CIRCLE, 0},                          // SE: the bank list
        {0, ZGL_PAD_CROSS, 0},                           // back
        {0, 0, ZGL_PAD_DOWN},                            // to BGM
        {0, ZGL_PAD_CIRCLE, 0},                          // the sequence list
        {0, ZGL_PAD_CROSS, 0},                           // back, the cursor on SE again
        {0, 0, ZGL_PAD_DOWN},   {0, 0, ZGL_PAD_DOWN}, {0, 0, ZGL_PAD_DOWN},
        {0, ZGL_PAD_CIRCLE, 0},                          // VOL
        {0, 0, ZGL_PAD_RIGHT},  {0, 0, ZGL_PAD_RIGHT}});  // master + 2
  SoundTest();
  // 512 is the SE bank list, 256 the sequence list and 1024 the volumes; 0 is the top menu.
  // Leaving a list puts the cursor back on SE, which is why VOL takes three DOWNs from there.
  const std::vector<s32> want = {0, 512, 0, 0, 256, 0, 0, 0, 0, 1024, 1024, 1024};
  EXPECT_EQ(sound_states, want);
  EXPECT_EQ(sound_test_stereo(), stereo ^ 1);
  EXPECT_EQ(soundCtrl.masterVolume, 102);
  soundCtrl.masterVolume = master;
}

std::string movie_started;

TEST_F(HostFolders, TheMovieListSetsItsOptionsAndPlaysTheChosenMovie) {
  write("mov/sfd.lst", "op01.sfd\r\nop02.sfd\r\n");
  MovieCalls c{};
  c.frame = [] {};
  c.pressed = []() -> u16 { return 0; };
  c.held = []() -> u16 { return 0; };
  c.start = [](MoviePlayer *, const char *name) -> s32 {
    movie_started = name;
    return 0;
  };
  c.update = [](MoviePlayer *) -> s32 { return 1; };
  c.pause = [](MoviePlayer *, s32) {};
  c.destroy = [](MoviePlayer *) {};
  c.read = [](char *, void *, u32) -> s32 { return -1; };
  c.work = [](s32) -> u32 {
    // Static so that the work area stays valid after the call has returned its address.
    static std::vector<char> area(0x40000);
    return (u32)(uintptr_t)area.data();
  };
  c.release = [] {};
  c.sound = [](u32) {};
  movie_calls_for_tests(&c);
  movie_started.clear();
  // Both settings start away from the values checked below, 2 and 1, so a pass shows that the
  // screen wrote them.
  SaveData.language = 0;
  SaveData.movieSound = 0;
  gameWork.flags = 0xFFFF;
  zt::StderrCapture quiet;
  // SQUARE switches the movie sound, DOWN goes from op01 to op02 and CIRCLE plays it. Back in the
  // list the script is used up, and the chord ends the screen.
  play({{0, ZGL_PAD_SQUARE, 0}, {0, 0, ZGL_PAD_DOWN}, {0, ZGL_PAD_CIRCLE, 0}});
  MovieListTest();
  movie_calls_for_tests(nullptr);
  const std::string log = quiet.take();
  EXPECT_EQ(SaveData.language, 2) << "every caption shown";
  EXPECT_EQ(SaveData.movieSound, 1) << "SQUARE";
  EXPECT_NE(movie_started.find("op02"), std::string::npos) << movie_started << log;
  EXPECT_NE(log.find("test screens: movie \"op02\""), std::string::npos) << "the name up to its '.'" << log;
}

}  // namespace
