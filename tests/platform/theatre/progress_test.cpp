// Progress from the card folders (sidecars, or the scene a save was made
// in), the scenes of a playthrough, and play control.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/io/autosave.h"
#include "platform/io/save_files.h"
#include "support/capture.h"
#include "support/env_scope.h"
#include "support/hostile_files.h"
#include "support/theatre_fixture.h"
#include "platform/theatre/theatre_rig.h"

namespace {

using zt::TheatreRig;

// The names are built from adjacent string literals, so the prefix must stay a literal macro. Two
// digits follow it and make 18 characters.
const std::string kSlot0 = PC_MC_GAME1_PREFIX "00", kSlot1 = PC_MC_GAME1_PREFIX "01", kSlot2 = PC_MC_GAME1_PREFIX "02";

class Progress : public TheatreRig {
 protected:
  // The save file has the same name as the folder it lies in.
  void save(const std::string &slot, const std::string &record) {
    ASSERT_TRUE(zt::write_file(card(slot + "/" + slot), record));
  }
  // A sidecar, and the card folder it belongs to.
  void side(const std::string &slot, const std::string &text) {
    ASSERT_TRUE(zt::write_file(sidecar(slot), text));
    // The icon gives the slot a card folder that holds no save file, so progress can only come
    // from the sidecar.
    ASSERT_TRUE(zt::write_file(card(slot + "/icon.sys"), "icon"));
  }
  // Scans again on every call and returns the row index of the furthest scene, or -1 when nothing
  // was reached. Some tests call it only for the scan.
  int reached() {
    pc_theatre_scan();
    return theatre_view_for_tests().unlocked_upto;
  }
};

TEST_F(Progress, FurthestSceneOfAFolder) {
  struct Case {
    const char *name;
    std::string sidecar;  // empty: none
    bool has_save;
    uint32_t scene_id;
    size_t save_size;
    const char *want;  // key of the furthest scene, or null for none
  };
  // The furthest scene is the highest row, not the last line: mv:1005 wins although two keys
  // follow it. A sidecar without a single known key still keeps the save from counting, so the
  // result there is none, not ev1071. A save counts only at exactly the record size and with a
  // scene that some row resumes at.
  static const Case cases[] = {
      {"sidecar line with CR LF", "EV1010\r\n", false, 0, 0, "ev1010"},
      {"sidecar wins over the save", "ev1010\n", true, 30, PC_SAVE_RECORD_SIZE, "ev1010"},
      {"highest listed", "mv:1005\nev1020\nmv:PROLOGUE\n", false, 0, 0, "mv:1005"},
      {"unknown lines only", "nothing\nev9\n", true, 30, PC_SAVE_RECORD_SIZE, nullptr},
      {"save at scene 30: the first row resuming at 30", "", true, 30, PC_SAVE_RECORD_SIZE, "ev1071"},
      {"save at an unknown scene", "", true, 31, PC_SAVE_RECORD_SIZE, nullptr},
      {"save at scene 0", "", true, 0, PC_SAVE_RECORD_SIZE, nullptr},
      {"save of the wrong size", "", true, 30, PC_SAVE_RECORD_SIZE - 1, nullptr},
      {"save one byte too long", "", true, 30, PC_SAVE_RECORD_SIZE + 1, nullptr},
      {"no save, no sidecar", "", false, 0, 0, nullptr},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a folder of its own, so that files from one case do not count in the next.
    fresh("case" + std::to_string(n++));
    if (!c.sidecar.empty()) side(kSlot0, c.sidecar);
    // Written for each case, so that "no save, no sidecar" still has a card folder to look at.
    ASSERT_TRUE(zt::write_file(card(kSlot0 + "/icon.sys"), "icon"));
    if (c.has_save) {
      std::string rec = zt::save_record(c.scene_id, 1);
      // Cuts or pads a valid record with zeros. The wrong sizes are one byte off in either
      // direction, and the scene id of 30 would otherwise count.
      rec.resize(c.save_size, '\0');
      save(kSlot0, rec);
    }
    EXPECT_EQ(reached(), c.want ? row(c.want) : -1);
  }
}

TEST_F(Progress, ScanTakesTheBestFolderAndLogs) {
  side(kSlot0, "ev1010\n");
  save(kSlot1, zt::save_record(510, 7));  // ev2140 is the first to resume at 510
  // Both misnamed folders point to mv:3058D, the last row. If the scan accepted either the short
  // name or the one with letters in place of digits, the result would jump to 209.
  side(PC_MC_GAME1_PREFIX "0", "mv:3058D\n");  // 17 characters: not a card folder of the game
  ASSERT_TRUE(zt::write_file(card(PC_MC_GAME1_PREFIX "0/" PC_MC_GAME1_PREFIX "0"), zt::save_record(1770, 1)));
  side(PC_MC_GAME1_PREFIX "xy", "mv:3058D\n");
  zt::StderrCapture cap;
  pc_theatre_scan();
  const std::string err = cap.take();
  EXPECT_EQ(theatre_view_for_tests().unlocked_upto, row("ev2140"));
  char want[96];
  // The row is an index from 0 and the log gives a count, hence the + 1.
  snprintf(want, sizeof want, "[pc] dadud ezuzuro: %d of 210 scenes reached (all shown)\n", row("ev2140") + 1);
  EXPECT_NE(err.find(want), std::string::npos) << err;
}

// Folders named like the game's saves holding junk, in the save file's or
// the sidecar's place: the scan ends at once (no FIFO waits for a writer, no
// device is read for ever, a sidecar is read to its bound), names each, and
// the good folder beside them still counts.
TEST_F(Progress, TheScanOfJunkFoldersEndsAndTheGoodFolderCounts) {
  for (const zt::HostileCase &c : zt::HOSTILE_CASES) {
    SCOPED_TRACE(c.name);
    fresh(std::string("junk-") + c.name);
    side(kSlot0, "ev1010\n");
    // Slots 1 and 2 hold nothing but an icon and the junk, one in the save file's place and the
    // other in the sidecar's. Slot 0 alone can supply progress.
    ASSERT_TRUE(zt::write_file(card(kSlot1 + "/icon.sys"), "icon"));
    ASSERT_TRUE(zt::make_hostile(card(kSlot1 + "/" + kSlot1), c.kind, card("../outside-target")));
    ASSERT_TRUE(zt::write_file(card(kSlot2 + "/icon.sys"), "icon"));
    ASSERT_TRUE(mc_mkdir_p(sidecar(kSlot2).substr(0, sidecar(kSlot2).rfind('/'))));
    ASSERT_TRUE(zt::make_hostile(sidecar(kSlot2), c.kind, card("../outside-sidecar")));
    zt::StderrCapture cap;
    EXPECT_EQ(reached(), row("ev1010"));
    const std::string err = cap.take();
    // The result alone would not show that the junk was noticed, so the log must name both paths.
    EXPECT_NE(err.find("dadud ezuzuro: " + card(kSlot1 + "/" + kSlot1)), std::string::npos) << err;
    EXPECT_NE(err.find("dadud ezuzuro: " + sidecar(kSlot2)), std::string::npos) << err;
  }
  // A sidecar of a megabyte without a line end is read to its bound.
  fresh("long");
  // The ev1010 line lies more than a megabyte into the file, far beyond the 65536 bytes that are
  // read. The furthest scene therefore comes from slot 1.
  side(kSlot0, std::string(1 << 20, 'x') + "\nev1010\n");
  side(kSlot1, "ev1020\n");
  zt::StderrCapture cap;
  EXPECT_EQ(reached(), row("ev1020"));
  EXPECT_NE(cap.take().find("is longer than 65536 bytes; the rest is not read"), std::string::npos);
}

TEST_F(Progress, ShowAllAndTheReachedScenes) {
  EXPECT_EQ(reached(), -1);
  EXPECT_EQ(pc_theatre_unlocked(209), 1) << "every scene is shown at first, even with no saves";
  side(kSlot0, "ev1020\n");
  reached();
  // Showing all scenes is on at the start. Turning it off leaves the rows up to and including the
  // furthest one: ev1020 is row 4, so rows 0 to 4 are open, which is the 5 in the log line below.
  pc_theatre_toggle_show_all();
  EXPECT_EQ(pc_theatre_show_all(), 0);
  for (int i = 0; i < 210; ++i) EXPECT_EQ(pc_theatre_unlocked(i), i <= row("ev1020") ? 1 : 0) << i;
  zt::StderrCapture cap;
  pc_theatre_scan();
  // The line end directly after "reached" matters: with all scenes shown, "(all shown)" would
  // stand there.
  EXPECT_NE(cap.take().find("dadud ezuzuro: 5 of 210 scenes reached\n"), std::string::npos);
  {
    zt::EnvScope all("ZORV_PC_THEATRE_ALL", "");  // set to anything
    pc_theatre_scan();
  }
  // An empty value counts as set. The scan turned the flag on, and it stays on after the block
  // with the variable has ended.
  EXPECT_EQ(pc_theatre_show_all(), 1);
}

TEST_F(Progress, LoadedSaveFillsTheSeenScenes) {
  save(kSlot0, zt::save_record(210, 0x1111));
  save(kSlot1, zt::save_record(30, 0x2222));  // no sidecar: rows up to ev1071
  save(kSlot2, zt::save_record(30, 0x3333));
  side(kSlot2, "mv:1005\n");
  save(PC_MC_GAME1_PREFIX "0", zt::save_record(30, 0x4444));

  // The second number in a record ties the loaded data to a card folder. The record passed in has
  // scene 0, so the rows up to ev1071 can only come from slot 1, whose save holds the same 0x2222
  // and scene 30.
  pc_theatre_loaded(zt::save_record(0, 0x2222).data());
  for (int i = 0; i < 210; ++i) EXPECT_EQ(theatre_seen_for_tests(i), i <= row("ev1071")) << i;

  // This folder has a sidecar, so exactly the scenes it lists are seen. The rows before mv:1005
  // stay unseen, unlike with a bare save, where all rows up to its scene are filled in.
  pc_theatre_loaded(zt::save_record(0, 0x3333).data());
  for (int i = 0; i < 210; ++i) EXPECT_EQ(theatre_seen_for_tests(i), i == row("mv:1005")) << i;

  // Each load replaces the seen scenes. No valid folder matches here, so mv:1005 from the load
  // before must be gone too.
  pc_theatre_loaded(zt::save_record(0, 0x4444).data());  // only in the 17-character folder
  for (int i = 0; i < 210; ++i) EXPECT_FALSE(theatre_seen_for_tests(i)) << i;

  // Fills the seen scenes again first, so that the new game has something to clear.
  pc_theatre_loaded(zt::save_record(0, 0x2222).data());
  pc_theatre_new_game();
  for (int i = 0; i < 210; ++i) EXPECT_FALSE(theatre_seen_for_tests(i)) << i;
}

TEST_F(Progress, SavingWritesTheSeenScenesInRowOrder) {
  // Marked out of order on purpose of the check below: ev1020, then the movie, then ev1010. The
  // sidecar must list them by row.
  pc_theatre_jump(0x10000000 | 1020);
  pc_theatre_movie_opened("data\\movie\\mpeg2\\1005.pss");
  pc_theatre_jump(0x10000000 | 1010);
  mkdir((tmp / "data").c_str(), 0755);
  pc_theatre_saved(kSlot1.c_str());
  EXPECT_EQ(zt::read_file(sidecar(kSlot1)), "ev1010\nev1020\nmv:1005\n");
  // The text goes to a part file first, and none may be left once the sidecar is complete.
  EXPECT_FALSE(zt::path_exists(zt::part_file(sidecar(kSlot1))));

  // Names that are not exactly a card folder of the game write nothing: one digit short, with a
  // path after it, with a path before it, and null. The checks below look both for a sidecar under
  // the short name and for a file one level up in the data folder.
  pc_theatre_saved(PC_MC_GAME1_PREFIX "0");
  pc_theatre_saved(PC_MC_GAME1_PREFIX "0/..");
  pc_theatre_saved("../" PC_MC_GAME1_PREFIX "00");
  pc_theatre_saved(nullptr);
  EXPECT_FALSE(zt::path_exists(sidecar(PC_MC_GAME1_PREFIX "0")));
  EXPECT_FALSE(zt::path_exists(tmp / "data/" PC_MC_GAME1_PREFIX "00.txt"));

  // A sidecar that cannot be written loses nothing already there (a folder
  // stands where the new file would be written first).
  ASSERT_EQ(mkdir((zt::part_file(sidecar(kSlot1))).c_str(), 0755), 0);
  // With nothing seen, a successful write would leave an empty sidecar. Finding the old three
  // lines afterwards shows that the failed write did not cut the file first.
  pc_theatre_new_game();
  pc_theatre_saved(kSlot1.c_str());
  EXPECT_EQ(zt::read_file(sidecar(kSlot1)), "ev1010\nev1020\nmv:1005\n");
  rmdir((zt::part_file(sidecar(kSlot1))).c_str());
  // The same call succeeds once the obstacle is gone, and now replaces the three lines with an
  // empty list.
  pc_theatre_saved(kSlot1.c_str());
  EXPECT_EQ(zt::read_file(sidecar(kSlot1)), "") << "nothing seen in a new game";
}

TEST_F(Progress, AClosedSaveWritesItsSidecar) {
  pc_theatre_init();
  // From here on the test does not call pc_theatre_saved: the sidecar has to come from closing the
  // save file on the card.
  pc_theatre_jump(0x10000000 | 1040);
  sceMcInit();
  int cmd = 0, result = 0;
  const std::string file = kSlot0 + "/" + kSlot0;
  sceMcMkdir(0, 0, kSlot0.c_str());
  sceMcSync(0, &cmd, &result);
  sceMcOpen(0, 0, file.c_str(), 0x200 | 2);
  ASSERT_EQ(sceMcSync(0, &cmd, &result), 1);
  // The descriptor arrives through the result of the sync call, so it must be copied before the
  // next sync overwrites it.
  const int fd = result;
  ASSERT_GE(fd, 0);
  const std::string rec = zt::save_record(20, 9);
  sceMcWrite(fd, rec.data(), (int)rec.size());
  sceMcSync(0, &cmd, &result);
  sceMcClose(fd);
  sceMcSync(0, &cmd, &result);
  EXPECT_EQ(zt::read_file(sidecar(kSlot0)), "ev1040\n");

  // An icon written in the folder tells nothing.
  pc_theatre_jump(0x10000000 | 1070);
  // ev1070 was marked just before, so a sidecar written on this close would list it as well. The
  // unchanged text shows that only the file named like its folder triggers the write.
  sceMcOpen(0, 0, (kSlot0 + "/icon.sys").c_str(), 0x200 | 2);
  sceMcSync(0, &cmd, &result);
  sceMcClose(result);
  sceMcSync(0, &cmd, &result);
  EXPECT_EQ(zt::read_file(sidecar(kSlot0)), "ev1040\n");
}

TEST_F(Progress, MoviesOpenedMarkTheirScenes) {
  struct Case {
    const char *path;
    const char *marks;  // key, or null
  };
  // The file name matches in any case, and a device prefix or a version suffix such as ";1" does
  // not matter. The folder must be spelled exactly, and a movie without a row marks nothing.
  static const Case cases[] = {
      {"data\\movie\\mpeg2\\1005.pss", "mv:1005"},
      {"cdrom0:\\data\\movie\\mpeg2\\3058d.PSS;1", "mv:3058D"},
      {"data\\movie\\MPEG2\\1006.pss", nullptr},  // the folder test is case-sensitive
      {"data\\movie\\ipu\\1017.ipu", nullptr},
      {"data\\movie\\mpeg2\\9999.pss", nullptr},
  };
  for (const Case &c : cases) {
    // Clears the marks of the case before; the loop below expects at most one seen row.
    theatre_reset();
    // 0 lets the movie play and 1 skips it. Outside a replay the answer is 0 even for movies that
    // have no row.
    EXPECT_EQ(pc_theatre_movie_opened(c.path), 0) << c.path;
    for (int i = 0; i < 210; ++i)
      EXPECT_EQ(theatre_seen_for_tests(i), c.marks && i == row(c.marks)) << c.path << " row " << i;
  }
  // During a replay: an in-game scene skips its movies, a movie scene plays.
  theatre_reset();
  pc_theatre_play(row("ev1070"), 0);
  // Skipped because the replayed scene is an in-game one. The same path gives 0 further down,
  // where its own movie scene is being replayed, and the file from the other folder is not skipped
  // in either case. Neither call marks a scene.
  EXPECT_EQ(pc_theatre_movie_opened("data\\movie\\mpeg2\\1005.pss"), 1);
  EXPECT_EQ(pc_theatre_movie_opened("data\\movie\\ipu\\logo.ipu"), 0);
  EXPECT_FALSE(theatre_seen_for_tests(row("mv:1005")));
  pc_theatre_play(row("mv:1005"), 0);
  EXPECT_EQ(pc_theatre_movie_opened("data\\movie\\mpeg2\\1005.pss"), 0);
}

TEST_F(Progress, JumpsDuringAndOutsideReplays) {
  struct Case {
    const char *active;  // key of the replayed scene, or null
    int target, want;
  };
  // The flag that turns a jump target into an event number: ev | 1070 is event 1070, while a plain
  // 30 is a scene.
  const int ev = 0x10000000;
  // Without a replay each target comes back unchanged. During one, only the jump to the replayed
  // event itself passes and the others give -1, even when the number is right but the flag is
  // different. A movie scene has no event, so both jumps tried there are refused.
  const Case cases[] = {
      {nullptr, 30, 30},
      {nullptr, ev | 1070, ev | 1070},
      {nullptr, ev, ev},
      {"ev1070", 30, -1},
      {"ev1070", ev | 1070, ev | 1070},
      {"ev1070", ev | 1074, -1},
      {"ev1070", ev, -1},
      {"ev1070", 0x20000000 | 1070, -1},
      {"mv:1005", ev | 1070, -1},
      {"mv:1005", 30, -1},
  };
  for (const Case &c : cases) {
    theatre_reset();
    if (c.active) pc_theatre_play(row(c.active), 0);
    EXPECT_EQ(pc_theatre_jump(c.target), c.want) << (c.active ? c.active : "none") << " " << std::hex << c.target;
  }
  // The first jump shows that an event is marked outside a replay. The jump to ev1074 then comes
  // during one, so it must leave no mark.
  theatre_reset();
  pc_theatre_jump(ev | 1070);
  EXPECT_TRUE(theatre_seen_for_tests(row("ev1070")));
  pc_theatre_play(row("ev1070"), 0);
  pc_theatre_jump(ev | 1074);
  EXPECT_FALSE(theatre_seen_for_tests(row("ev1074"))) << "a replay marks nothing";
}

TEST_F(Progress, PlayControl) {
  zt::StderrCapture cap;
  // The second argument of 1 hides the subtitles. The next call starts another scene without a
  // finish in between, and that later row is the one the browser reopens at.
  pc_theatre_play(row("ev1010"), 1);
  pc_theatre_play(row("mv:1005"), 0);
  const std::string err = cap.take();
  char want[128];
  snprintf(want, sizeof want, "[pc] dadud ezuzuro: playing %d (ev1010), no subtitles\n", row("ev1010"));
  EXPECT_NE(err.find(want), std::string::npos) << err;
  snprintf(want, sizeof want, "[pc] dadud ezuzuro: playing %d (mv:1005)\n", row("mv:1005"));
  EXPECT_NE(err.find(want), std::string::npos) << err;
  EXPECT_EQ(pc_theatre_active(), 1);
  pc_theatre_finish();
  EXPECT_EQ(pc_theatre_active(), 0);
  // Reading the row also clears it, so the second call gives -1. A finish with nothing active must
  // not bring the old row back.
  EXPECT_EQ(pc_theatre_reopen(), row("mv:1005"));
  EXPECT_EQ(pc_theatre_reopen(), -1);
  pc_theatre_finish();
  EXPECT_EQ(pc_theatre_reopen(), -1) << "nothing was active";

  const int list[] = {5, 9, 12};
  // The list is handed out one row per call. After the last one the position returns to -1, and
  // further calls keep giving -1 instead of starting over.
  pc_theatre_play_all(list, 3);
  EXPECT_EQ(pc_theatre_next_auto(), 5);
  EXPECT_EQ(pc_theatre_next_auto(), 9);
  EXPECT_EQ(pc_theatre_next_auto(), 12);
  EXPECT_EQ(pc_theatre_next_auto(), -1);
  EXPECT_EQ(pc_theatre_next_auto(), -1);
  EXPECT_EQ(theatre_view_for_tests().playlist_pos, -1);
  pc_theatre_play_all(list, 3);
  // Stopped before any row was taken, so all three must be dropped.
  pc_theatre_stop_all();
  EXPECT_EQ(pc_theatre_next_auto(), -1);

  // Counts outside 0..210 are clamped.
  std::vector<int> many(300);
  // All values are valid rows; only the count of 300 is out of range, and it is cut to 210.
  for (int i = 0; i < 300; ++i) many[i] = i % 210;
  pc_theatre_play_all(many.data(), 300);
  EXPECT_EQ(theatre_view_for_tests().playlist_n, 210);
  // A negative count becomes an empty list. It must also replace the 210 rows set just before, or
  // the next call would hand out row 0.
  pc_theatre_play_all(many.data(), -4);
  EXPECT_EQ(pc_theatre_next_auto(), -1);
  pc_theatre_play_all(nullptr, 3);
  EXPECT_EQ(pc_theatre_next_auto(), -1);
}

TEST_F(Progress, HiddenSubtitlesAndAutopress) {
  int window_a = 0, window_b = 0;
  EXPECT_EQ(pc_theatre_subs_hidden(), 0);
  // These 100 calls must not count towards the first press. If they did, it would come before the
  // 60th call of the loop below.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(pc_theatre_autopress(&window_a), 0) << "subtitles shown: never";
  pc_theatre_play(row("ev1010"), 1);
  EXPECT_EQ(pc_theatre_subs_hidden(), 1);
  std::vector<int> fired;
  for (int call = 1; call <= 130; ++call)
    if (pc_theatre_autopress(&window_a)) fired.push_back(call);
  // Every 60th call for the same window fires, so 130 calls give two presses.
  EXPECT_EQ(fired, (std::vector<int>{60, 120}));
  // Brings window_a to 189 calls, 9 past its third press. If that count carried over, window_b
  // would fire too early; instead it needs its own 60 calls: the first one here, 58 in the loop,
  // and one more.
  for (int i = 0; i < 59; ++i) pc_theatre_autopress(&window_a);
  EXPECT_EQ(pc_theatre_autopress(&window_b), 0) << "another window starts again at 1";
  for (int i = 0; i < 58; ++i) EXPECT_EQ(pc_theatre_autopress(&window_b), 0);
  EXPECT_EQ(pc_theatre_autopress(&window_b), 1);
  pc_theatre_finish();
  EXPECT_EQ(pc_theatre_subs_hidden(), 0);

  theatre_reset();
  // The variable hides subtitles without any replay, and the automatic press follows it. The reset
  // before it starts the count at 0, so 60 calls give exactly one press.
  zt::EnvScope off("ZORV_PC_NO_SUBTITLES", "1");
  EXPECT_EQ(pc_theatre_subs_hidden(), 1);
  int n = 0;
  for (int i = 0; i < 60; ++i) n += pc_theatre_autopress(&window_a);
  EXPECT_EQ(n, 1);
}

TEST_F(Progress, TitleWordAndTitleBase) {
  std::vector<u8> word(8640);
  for (size_t i = 0; i < word.size(); ++i) word[i] = (u8)(i % 4 == 3 ? 128 : i * 7);
  // Room for the word picture of 8640 bytes at offset 17344, plus 10 spare bytes. The 0xEE filling
  // shows any write before or after that range.
  std::vector<u8> file(17344 + 8640 + 10, 0xEE);
  {
    zt::StderrCapture cap;
    pc_theatre_title_word(file.data(), (int)file.size());
    EXPECT_NE(cap.take().find("dadud ezuzuro: no title word picture in this build"), std::string::npos);
    EXPECT_EQ(file, std::vector<u8>(file.size(), 0xEE));
  }
  theatre_set_title_word_for_tests(word.data());
  pc_theatre_title_word(file.data(), (int)file.size());
  EXPECT_TRUE(std::equal(word.begin(), word.end(), file.begin() + 17344));
  EXPECT_EQ(file[17343], 0xEE);
  EXPECT_EQ(file[17344 + 8640], 0xEE);

  // The picture ends at byte 25984, so this file is one byte short. Nothing may be written then,
  // not even the part that would fit.
  std::vector<u8> short_file(17344 + 8639, 0xEE);
  zt::StderrCapture cap;
  pc_theatre_title_word(short_file.data(), (int)short_file.size());
  pc_theatre_title_word(nullptr, 100000);
  EXPECT_NE(cap.take().find("dadud ezuzuro: title texture of 25983 bytes has no room for the word picture; skipped"),
            std::string::npos);
  EXPECT_EQ(short_file, std::vector<u8>(short_file.size(), 0xEE));
  // Goes back to having no word picture, because the vector behind the pointer ends with this
  // test.
  theatre_set_title_word_for_tests(nullptr);

  // Values up to 40 come back as they are, including a negative one, while 70 is held at 40.
  EXPECT_EQ(pc_theatre_title_base(-5), -5);
  EXPECT_EQ(pc_theatre_title_base(40), 40);
  EXPECT_EQ(pc_theatre_title_base(70), 40);
}

}  // namespace
