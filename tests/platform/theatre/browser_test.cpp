// The browser: its rows, its input in order, the picture's measures, text
// cut with the ellipsis, and the previews of theatre.pak.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/theatre_fixture.h"
#include "platform/theatre/theatre_rig.h"

namespace {

using zt::TheatreRig;
namespace th = pc_theatre;

// Or-ing these gives an int, yet the braces of a u16 Step field still take it, because the sum is
// a constant that fits. A value known only at run time would not compile there.
enum : u16 {
  L2 = PC_THEATRE_PAD_L2,
  R2 = PC_THEATRE_PAD_R2,
  L1 = PC_THEATRE_PAD_L1,
  R1 = PC_THEATRE_PAD_R1,
  TRI = PC_THEATRE_PAD_TRIANGLE,
  CIRCLE = PC_THEATRE_PAD_CIRCLE,
  CROSS = PC_THEATRE_PAD_CROSS,
  SQUARE = PC_THEATRE_PAD_SQUARE,
  SELECT = PC_THEATRE_PAD_SELECT,
  START = PC_THEATRE_PAD_START,
  UP = PC_THEATRE_PAD_UP,
  DOWN = PC_THEATRE_PAD_DOWN,
};

// Each test starts from TheatreRig's state, which also supplies row(), card(), sidecar() and tmp.
// The tests drive the browser through pc_theatre_ui_frame and read the result back through the
// *_for_tests views.
class Browser : public TheatreRig {
 protected:
  // Locks every scene after `key` (show_all off, progress up to it).
  void reach(const char *key) {
    // A failed ASSERT returns from reach() alone, so the calling test runs on with its scenes
    // still unlocked. Both files have to be on disk before the scan below.
    ASSERT_TRUE(zt::write_file(sidecar(PC_MC_GAME1_PREFIX "00"), std::string(key) + "\n"));
    ASSERT_TRUE(zt::write_file(card(PC_MC_GAME1_PREFIX "00/icon.sys"), "icon"));
    pc_theatre_scan();
    // The call flips the setting and cannot set it, hence the question first: flipping blindly
    // would turn show-all on when it was already off.
    if (pc_theatre_show_all()) pc_theatre_toggle_show_all();
  }
  static std::string selected() {
    char buf[32];
    pc_theatre_key(pc_theatre_ui_selected(), buf, sizeof buf);
    return buf;
  }
};

// The first three fields go to pc_theatre_ui_frame as they stand: buttons newly pressed, buttons
// repeating and buttons held. An answer of 0 means the browser stays up. Filter is 0 for all, 1
// for in-game, 2 for movies; sort is 0 for story, 1 for length, 2 for title.
struct Step {
  u16 pressed, repeating, held;
  int answer;
  const char *selected;  // key after the step
  int filter, sort;
  const char *why;
};

// Each step starts from the state the one before it left, so the list is a single path and its
// order matters. The checks do not stop the run: after one wrong step later ones may fail too, and
// the first message is the one to read.
void run(const std::vector<Step> &steps) {
  for (const Step &s : steps) {
    EXPECT_EQ(pc_theatre_ui_frame(s.pressed, s.repeating, s.held), s.answer) << s.why;
    char buf[32];
    pc_theatre_key(pc_theatre_ui_selected(), buf, sizeof buf);
    EXPECT_STREQ(buf, s.selected) << s.why;
    const TheatreView v = theatre_view_for_tests();
    EXPECT_EQ(v.filter, s.filter) << s.why;
    EXPECT_EQ(v.sort_mode, s.sort) << s.why;
  }
}

TEST_F(Browser, RowsInStoryOrderCarryChapterHeadings) {
  pc_theatre_ui_open(-1);
  const TheatreView v = theatre_view_for_tests();
  // 210 scenes and 17 chapter headings.
  EXPECT_EQ(v.nrows, 227);
  // A heading row answers -1 and a scene row its scene number, so row 0 is the first chapter's
  // heading and scene 0 sits in row 1.
  EXPECT_EQ(theatre_row_for_tests(0), -1);
  EXPECT_EQ(theatre_row_for_tests(1), 0);
  EXPECT_EQ(v.cursor_row, 1) << "the first scene row";
  int headings = 0, last = -1;
  for (int r = 0; r < v.nrows; ++r) {
    const int s = theatre_row_for_tests(r);
    if (s < 0) {
      ++headings;
      // A heading is judged by the scene in the row below it, so two headings in a row, or one at
      // the very end, would break this. For row 0 the chapter of scene -1 is asked, which has to
      // differ from the first chapter.
      EXPECT_NE(pc_theatre_chapter(theatre_row_for_tests(r + 1)), pc_theatre_chapter(last)) << r;
    } else {
      // Story order is plain scene-number order: with the headings left out, the rows count up by
      // one without a gap.
      EXPECT_EQ(s, last + 1) << r;
      last = s;
    }
  }
  EXPECT_EQ(headings, 17);
  pc_theatre_ui_open(row("mv:3058D"));
  EXPECT_EQ(theatre_view_for_tests().cursor_row, 226);
}

TEST_F(Browser, InputInItsOrder) {
  pc_theatre_ui_open(row("mv:10OP"));
  // A filter change keeps the selected scene if the new list still has it, else it goes to the
  // first row: ev1040 survives the step to in-game but not the one to movies. The show-all chord
  // counts by what is held, with SELECT alone newly pressed. Because the chord leaves the sort at
  // 2, the next plain SELECT wraps it to 0.
  run({
      {0, DOWN, 0, 0, "mv:1001_1", 0, 0, "down repeating"},
      {0, UP | 0, 0, 0, "mv:10OP", 0, 0, "up repeating"},
      {0, UP, 0, 0, "mv:PROLOGUE", 0, 0, "up to the first scene"},
      {0, UP, 0, 0, "mv:PROLOGUE", 0, 0, "no scene row above: no move"},
      {R1, 0, R1, 0, "mv:1003B2", 0, 0, "R1: the next chapter's first scene"},
      {R1, 0, R1, 0, "mv:1038B", 0, 0, "R1 again: chapter 3"},
      {0, DOWN, 0, 0, "mv:1039", 0, 0, "down within chapter 3"},
      {L1, 0, L1, 0, "mv:1038B", 0, 0, "L1: the first scene of the chapter"},
      {L1, 0, L1, 0, "mv:1003B2", 0, 0, "L1 there: the previous chapter's first"},
      {0, DOWN, 0, 0, "ev1040", 0, 0, "down"},
      {R2, 0, R2, 0, "ev1040", 1, 0, "R2: in-game only, the scene stays"},
      {R2, 0, R2, 0, "mv:PROLOGUE", 2, 0, "R2: movies only, the first row"},
      {L2, 0, L2, 0, "ev1010", 1, 0, "L2: back to in-game, the first row"},
      {L2, 0, L2, 0, "ev1010", 0, 0, "L2: all scenes"},
      {L2 | R2, 0, L2 | R2, 0, "ev1010", 1, 0, "both: R2 advances"},
      {L2, 0, L2, 0, "ev1010", 0, 0, "L2 back to all"},
      {SELECT, 0, SELECT, 0, "ev1010", 0, 1, "SELECT: by length"},
      {SELECT, 0, SELECT, 0, "ev1010", 0, 2, "SELECT: by name"},
      {SELECT | 0, 0, SELECT | L1 | R1, 0, "ev1010", 0, 2, "SELECT with L1 and R1 held: show-all flips only"},
      {SELECT, 0, SELECT, 0, "ev1010", 0, 0, "SELECT: story order"},
      {SELECT, 0, SELECT | L1 | R1, 0, "ev1010", 0, 0, "and show-all back on"},
      {CROSS, 0, CROSS, PC_THEATRE_UI_BACK, "ev1010", 0, 0, "cross: back"},
      {CIRCLE, 0, CIRCLE, PC_THEATRE_UI_PLAY, "ev1010", 0, 0, "circle on an unlocked scene: play"},
      {START, 0, START, PC_THEATRE_UI_PLAY, "ev1010", 0, 0, "START likewise"},
  });
  // The list holds the chord twice, so the setting is back at the 1 it started with.
  EXPECT_EQ(pc_theatre_show_all(), 1) << "flipped twice";
}

TEST_F(Browser, ShowAllFlipKeepsTheShouldersStill) {
  pc_theatre_ui_open(row("ev1040"));
  // Opening does not draw, frames do, so the count is taken after the opening and before the
  // single frame below.
  const u32 draws = theatre_view_for_tests().draws;
  run({{SELECT | L1 | R1, 0, SELECT | L1 | R1, 0, "ev1040", 0, 0, "L1 and R1 do not move; the sort stays"}});
  EXPECT_EQ(pc_theatre_show_all(), 0);
  EXPECT_EQ(theatre_view_for_tests().draws, draws + 1) << "redrawn";
}

TEST_F(Browser, TitleOrderHasNoHeadingsAndMovesBySixteen) {
  pc_theatre_ui_open(row("ev1040"));
  // One press per sort: story to length, then length to title.
  pc_theatre_ui_frame(SELECT, 0, SELECT);
  pc_theatre_ui_frame(SELECT, 0, SELECT);
  TheatreView v = theatre_view_for_tests();
  ASSERT_EQ(v.sort_mode, 2);
  EXPECT_EQ(v.nrows, 210);
  for (int r = 0; r < 210; ++r) ASSERT_GE(theatre_row_for_tests(r), 0) << r;
  // Neighbours are compared without regard to case, and equal titles are allowed side by side.
  for (int r = 1; r < 210; ++r)
    EXPECT_LE(strcasecmp(pc_theatre_title(theatre_row_for_tests(r - 1)), pc_theatre_title(theatre_row_for_tests(r))),
              0);
  // The jump checked next needs at least 16 rows below this one, or the end of the list would cut
  // it short.
  const int at = v.cursor_row;
  pc_theatre_ui_frame(R1, 0, R1);
  EXPECT_EQ(theatre_view_for_tests().cursor_row, at + 16);
  pc_theatre_ui_frame(L1, 0, L1);
  EXPECT_EQ(theatre_view_for_tests().cursor_row, at);
  // 20 presses of 16 rows are 320, more than the 209 the list can move, so the cursor must stop at
  // the end and not wrap. The same holds for R1 below.
  for (int i = 0; i < 20; ++i) pc_theatre_ui_frame(L1, 0, L1);
  EXPECT_EQ(theatre_view_for_tests().cursor_row, 0) << "as far as the list allows";
  for (int i = 0; i < 20; ++i) pc_theatre_ui_frame(R1, 0, R1);
  EXPECT_EQ(theatre_view_for_tests().cursor_row, 209);

  // By length: longest first, equal lengths by scene number.
  pc_theatre_ui_frame(SELECT, 0, SELECT);
  // From title order the first press wraps to story order and this one reaches length.
  pc_theatre_ui_frame(SELECT, 0, SELECT);
  ASSERT_EQ(theatre_view_for_tests().sort_mode, 1);
  for (int r = 1; r < 210; ++r) {
    const int a = theatre_row_for_tests(r - 1), b = theatre_row_for_tests(r);
    // The scene number settles equal lengths, so there is exactly one correct order and the rows
    // cannot depend on the sorting method.
    EXPECT_TRUE(pc_theatre_secs(a) > pc_theatre_secs(b) || (pc_theatre_secs(a) == pc_theatre_secs(b) && a < b)) << r;
  }
}

TEST_F(Browser, LockedScenesAndPlayAll) {
  // Scenes 0 to 3 are PROLOGUE, 10OP, 1001_1 and ev1010. ev1020, the next one, is the first locked
  // scene.
  reach("ev1010");  // rows 0 to 3 reached
  pc_theatre_ui_open(row("ev1020"));
  run({
      {CIRCLE, 0, CIRCLE, 0, "ev1020", 0, 0, "circle on a locked scene does nothing"},
      {START, 0, START, 0, "ev1020", 0, 0, "START neither"},
      {SQUARE, 0, SQUARE, 0, "ev1020", 0, 0, "square with only locked scenes below does nothing"},
      {0, UP, 0, 0, "ev1010", 0, 0, "up"},
      {0, UP, 0, 0, "mv:1001_1", 0, 0, "up"},
      {SQUARE, 0, SQUARE, PC_THEATRE_UI_PLAY_ALL, "mv:1001_1", 0, 0, "square: the unlocked scenes from here"},
  });
  // The queue begins with the selected scene itself, number 2, takes in 3, and leaves out the
  // locked scenes from ev1020 on. -1 marks its end.
  EXPECT_EQ(pc_theatre_next_auto(), 2);
  EXPECT_EQ(pc_theatre_next_auto(), 3);
  EXPECT_EQ(pc_theatre_next_auto(), -1);

  // By length a locked scene can have unlocked ones below it.
  pc_theatre_ui_open(row("mv:1035"));  // 664 s, the longest: the first row
  // The selection follows the scene through the new sort, and the checks below need this locked
  // scene to be the top row, with the unlocked ones under it.
  pc_theatre_ui_frame(SELECT, 0, SELECT);
  ASSERT_EQ(selected(), "mv:1035");
  // Circle does nothing on a locked scene, so the frame is free to answer for square, which looks
  // down the list for unlocked scenes.
  EXPECT_EQ(pc_theatre_ui_frame(SQUARE | CIRCLE, 0, SQUARE | CIRCLE), PC_THEATRE_UI_PLAY_ALL)
      << "square with circle on a locked scene";
  std::vector<int> run_list;
  // Play-all follows the rows as they are sorted now, not the scene numbers: 275 s comes before
  // 271 s, so scene 1 plays before scene 0. The loop takes scenes until the negative answer.
  for (int s; (s = pc_theatre_next_auto()) >= 0;) run_list.push_back(s);
  // PROLOGUE 271, 10OP 275, ev1010 181, mv:1001_1 50: by length.
  EXPECT_EQ(run_list, (std::vector<int>{1, 0, 3, 2}));
}

TEST_F(Browser, DrawsOnlyWhenSomethingChanged) {
  pc_theatre_ui_open(row("ev1040"));
  EXPECT_EQ(theatre_view_for_tests().ui_on, 0) << "shown only once drawn";
  EXPECT_EQ(pc_theatre_ui_frame(0, 0, 0), 0);
  TheatreView v = theatre_view_for_tests();
  EXPECT_EQ(v.draws, 1u);
  EXPECT_EQ(v.ui_on, 1);
  // Five frames without input must leave the count alone; the first frame drew because the browser
  // had just been opened.
  for (int i = 0; i < 5; ++i) pc_theatre_ui_frame(0, 0, 0);
  EXPECT_EQ(theatre_view_for_tests().draws, 1u) << "an idle frame draws nothing";
  pc_theatre_ui_frame(0, UP, 0);
  EXPECT_EQ(theatre_view_for_tests().draws, 2u);
  pc_theatre_ui_frame(TRI, 0, TRI);
  EXPECT_EQ(pc_theatre_subs_pref(), 0);
  EXPECT_EQ(theatre_view_for_tests().draws, 3u);

  // A moved cursor with an answer draws at the next opening.
  EXPECT_EQ(pc_theatre_ui_frame(CROSS, DOWN, CROSS), PC_THEATRE_UI_BACK);
  EXPECT_EQ(theatre_view_for_tests().draws, 3u);
  // The frame that answered BACK skipped its drawing although the cursor had moved, and the flag
  // carries that over.
  EXPECT_EQ(theatre_view_for_tests().redraw, 1);
  pc_theatre_ui_close();
  EXPECT_EQ(theatre_view_for_tests().ui_on, 0);
  // This frame has no input, so the fourth drawing comes from the state left by the last answer
  // and the close.
  pc_theatre_ui_frame(0, 0, 0);
  EXPECT_EQ(theatre_view_for_tests().draws, 4u);
}

TEST_F(Browser, ScrollThumbOfTheWholeList) {
  pc_theatre_ui_open(-1);
  pc_theatre_ui_frame(0, 0, 0);
  TheatreView v = theatre_view_for_tests();
  // 8448 is 16 shown rows times the track's 528 pixels, and 8448 / 227 is 37 after rounding down.
  // The floor of 30 would first matter at 282 rows.
  EXPECT_EQ(v.thumb_h, 37) << "max(30, 8448 / 227)";
  EXPECT_EQ(v.thumb_y, 118);
  pc_theatre_ui_open(row("mv:3058D"));
  pc_theatre_ui_frame(0, 0, 0);
  v = theatre_view_for_tests();
  EXPECT_EQ(v.top_row, 227 - 16);
  // With the last 16 rows shown, the thumb's lower edge meets the end of the track: 118 + 528 - 37
  // = 609.
  EXPECT_EQ(v.thumb_y, 118 + 528 - 37);
  // A chapter heading just above the shown rows comes along.
  pc_theatre_ui_open(row("mv:1003B2"));  // chapter 2's first scene, row 9
  // Twenty moves are more than the 16 rows shown, so the list has to scroll row 9 out of sight.
  // Coming back up, the cursor's row alone would make the top row 9; the heading makes it 8.
  for (int i = 0; i < 20; ++i) pc_theatre_ui_frame(0, DOWN, 0);
  for (int i = 0; i < 20; ++i) pc_theatre_ui_frame(0, UP, 0);
  EXPECT_EQ(theatre_view_for_tests().cursor_row, 9);
  EXPECT_EQ(theatre_view_for_tests().top_row, 8) << "the heading of chapter 2 above it";
  // Movies only: a heading for each chapter that has a movie.
  pc_theatre_ui_frame(R2, 0, R2);
  pc_theatre_ui_frame(R2, 0, R2);
  std::set<int> chapters;
  // A chapter without a movie has no scene row under this filter and so must have no heading
  // either. The set counts each chapter once.
  for (int i = 0; i < 210; ++i)
    if (pc_theatre_kind(i) == 1) chapters.insert(pc_theatre_chapter(i));
  pc_theatre_ui_frame(0, 0, 0);
  v = theatre_view_for_tests();
  EXPECT_EQ(v.nrows, 103 + (int)chapters.size());
  // 103 movies and at most 17 headings make 120 rows or fewer, so the quotient is 70 or more and
  // the floor of 30 stays out of play.
  EXPECT_EQ(v.thumb_h, std::max(30, 8448 / v.nrows));
}

TEST_F(Browser, LongTitlesAreCutWithTheEllipsis) {
  const std::string title = "An extremely long replacement title for the opening scene of the story, with more words";
  ASSERT_TRUE(zt::write_file(tmp / "mods/theatre/names.txt", "mv:PROLOGUE|" + title + "\n"));
  pc_theatre_scan();
  struct Case {
    th::FontId font;
    int max_w;
  };
  for (const Case &c : {Case{th::FONT_BODY, 360}, Case{th::FONT_BOLD, 360}, Case{th::FONT_HEAD, 576}}) {
    // The title has to be too wide for the font, since text that fits comes back unchanged, as
    // "Short" does at the end.
    ASSERT_GT(th::text_width(c.font, title.c_str()), c.max_w);
    const std::string cut = th::fit_text(c.font, title.c_str(), c.max_w);
    // At least one kept character and the ellipsis byte, which also makes kept.back() below valid.
    ASSERT_GE(cut.size(), 2u);
    // Byte 1 stands for the ellipsis, which is a single glyph and not three dots.
    EXPECT_EQ(cut.back(), '\x01');
    const std::string kept = cut.substr(0, cut.size() - 1);
    EXPECT_EQ(title.compare(0, kept.size(), kept), 0) << "a prefix";
    EXPECT_NE(kept.back(), ' ') << "less its trailing spaces";
    EXPECT_LE(th::text_width(c.font, cut.c_str()), c.max_w);
    // One character more would not have fitted with the ellipsis.
    std::string longer = title.substr(0, kept.size() + 1);
    while (!longer.empty() && longer.back() == ' ') longer = title.substr(0, longer.size() + 1);
    // Spaces are stepped over because a cut ending in one is trimmed back: after "An" the next
    // candidate is "An e", not "An ". If that still fitted, the cut would have been too short.
    EXPECT_GT(th::text_width(c.font, (longer + "\x01").c_str()), c.max_w);
    // Drawn, it is no wider.
    std::vector<u8> px(th::CANVAS_W * th::CANVAS_H * 4, 0);
    // The canvas only points into px, four bytes to a pixel, so px must outlive it.
    th::Canvas cv{px.data()};
    EXPECT_LE(th::text(cv, c.font, 0, 0, title.c_str(), {255, 255, 255}, 255, c.max_w), c.max_w);
  }
  EXPECT_EQ(th::fit_text(th::FONT_BODY, "Short", 360), "Short");
}

// The first literal is split after \xB7 because b is a hex digit and would otherwise become part
// of the escape.
TEST_F(Browser, TextMapsCharactersToGlyphs) {
  // The middle dot byte draws as a space, other bytes above 126 as '?'.
  EXPECT_EQ(th::text_width(th::FONT_SMALL, "a\xB7" "b"), th::text_width(th::FONT_SMALL, "a b"));
  // The two bytes are one accented letter in UTF-8, but text is mapped byte by byte, so two
  // question marks are measured.
  EXPECT_EQ(th::text_width(th::FONT_SMALL, "a\xC3\xA9"), th::text_width(th::FONT_SMALL, "a??"));
  // Advances are in sixteenths of a pixel and the width is rounded up: an advance of 17 gives 32 /
  // 16 = 2 pixels.
  EXPECT_EQ(th::text_width(th::FONT_SMALL, "\x01"), (th::fonts[th::FONT_SMALL].glyphs[95][5] + 15) / 16);
  for (int f = 0; f < th::FONT_COUNT; ++f) {
    const th::Font &font = th::fonts[f];
    // Indexed by font number, so a new font needs its cell height added here in the same place, or
    // the loop reads past the array.
    static const int cells[] = {60, 44, 32, 32, 26};
    EXPECT_EQ(font.cell, cells[f]);
    for (int r = 0; r < th::FONT_GLYPHS; ++r) {
      // Glyph r belongs to character r + 32, which puts '~' (126) at 94, the ellipsis at 95 and a
      // spare at 96. Fields 0 and 1 are the place in the atlas, 2 and 3 the size, 5 the advance.
      const s16 *g = font.glyphs[r];
      // A glyph of width 0 has no ink in the atlas, so its place and height need not hold.
      if (g[2] == 0) continue;
      EXPECT_EQ(g[3], font.cell) << "full-height cells";
      EXPECT_LE(g[0] + g[2], th::FONT_ATLAS_W);
      EXPECT_LE(g[1] + g[3], font.atlas_h);
    }
    EXPECT_GT(font.glyphs['A' - 32][2], 0);
    EXPECT_GT(font.glyphs[95][2], 0) << "the ellipsis has ink";
    EXPECT_EQ(font.glyphs[96][5], 0) << "spare";
  }
}

// The pack is read at the first lookup and then remembered, a failed read included. A test
// therefore sets its pack before asking for a preview, and calls theatre_reset() before it changes
// to another.
class Previews : public Browser {
 protected:
  void pack(const std::vector<zt::PakEntry> &entries) { use_pack(zt::theatre_pak(entries)); }
  void use_pack(const std::string &bytes) {
    ASSERT_TRUE(zt::write_file(tmp / "theatre.pak", bytes));
    // setenv copies the text, so the temporary path may go at the end of the statement.
    setenv("ZORV_PC_THEATRE_PAK", (tmp / "theatre.pak").c_str(), 1);
  }
  // 384 x 216 is the size a preview must have to be accepted.
  static std::string preview_jpeg() { return zt::jpeg_picture(384, 216, zt::preview_pixel); }
};

TEST_F(Previews, AnEntryGivesItsScenePreview) {
  // ev1010's picture is plain green with a blue of 20, so if the lookup gave the wrong entry, the
  // check for a blue above 220 would fail. The last three entries each have a different defect.
  pack({{"ev1010", zt::jpeg_picture(384, 216, [](int, int, uint8_t *p) { p[0] = 20, p[1] = 200, p[2] = 20; })},
        {"mv:1005", preview_jpeg()},
        {"ev1020", zt::jpeg_picture(500, 300, zt::preview_pixel)},
        {"ev1030", zt::png_picture(384, 216, zt::preview_pixel)},
        {"ev1031", "\xFF\xD8\xFF\xE0 not a whole JPEG"}});
  // Capturing starts before the first lookup, because that is when the pack's message is printed.
  zt::StderrCapture cap;
  const u8 *pic = th::preview(row("mv:1005"));
  ASSERT_NE(pic, nullptr);
  const std::string err = cap.take();
  EXPECT_NE(err.find("[pc] dadud ezuzuro: previews from " + tmp / "theatre.pak\n"), std::string::npos) << err;
  // The picture is 384 pixels a row, three bytes each. Column 192 of row 108 is its middle, on the
  // cross, and (10, 10) lies on the plain ground.
  const u8 *mid = pic + (108 * 384 + 192) * 3, *corner = pic + (10 * 384 + 10) * 3;
  EXPECT_GT(mid[2], 220);
  // JPEG loses a little colour, hence a margin of 8.
  EXPECT_NEAR(corner[0], 200, 8);
  EXPECT_NEAR(corner[1], 60, 8);
  EXPECT_EQ(th::preview(row("ev1020")), nullptr) << "a 500 x 300 picture is no preview";
  EXPECT_EQ(th::preview(row("ev1030")), nullptr) << "a PNG is no preview";
  EXPECT_EQ(th::preview(row("ev1031")), nullptr) << "nor a broken JPEG";
  EXPECT_EQ(th::preview(row("mv:1006")), nullptr) << "no entry";
  // The same pointer, not just an equal picture: the failed lookups in between have not displaced
  // the entry.
  EXPECT_EQ(th::preview(row("mv:1005")), pic) << "kept";
  EXPECT_EQ(theatre_view_for_tests().pack_loads, 1u) << "the pack is read once";

  // Drawn: the preview in the detail panel, its cross in the middle.
  pc_theatre_ui_open(row("mv:1005"));
  pc_theatre_ui_frame(0, 0, 0);
  const u8 *cv = theatre_canvas_for_tests();
  // The canvas has 1280 pixels a row, four bytes each. The preview's corner is at (664, 112) and
  // it is drawn at one and a half times its size, so its middle (192, 108) lands at (288, 162)
  // inside it.
  const u8 *centre = cv + ((size_t)(112 + 162) * 1280 + 664 + 288) * 4;
  const u8 *flat = cv + ((size_t)(112 + 40) * 1280 + 664 + 60) * 4;
  EXPECT_GT(centre[2], 220);
  EXPECT_NEAR(flat[0], 200, 8);
  EXPECT_NEAR(flat[2], 30, 8);
}

TEST_F(Previews, TheLaunchersPackInTheModsFolderIsFound) {
  // The variable's file is missing; an add-on's pack lies in the mods folder.
  ASSERT_TRUE(zt::write_file(tmp / "mods/theatre.pak", zt::theatre_pak({{"mv:1005", preview_jpeg()}})));
  zt::StderrCapture cap;
  EXPECT_NE(th::preview(row("mv:1005")), nullptr);
  EXPECT_NE(cap.take().find("[pc] dadud ezuzuro: previews from " + tmp / "mods/theatre.pak\n"), std::string::npos);
  theatre_reset();
  use_pack(zt::theatre_pak({{"ev1010", preview_jpeg()}}));
  // Packs are not merged: the one in the mods folder still has mv:1005, but once the variable's
  // pack is found the other is not consulted.
  EXPECT_EQ(th::preview(row("mv:1005")), nullptr) << "the variable's pack comes first";
  EXPECT_NE(th::preview(row("ev1010")), nullptr);
}

TEST_F(Previews, TheCacheHoldsEight) {
  std::vector<zt::PakEntry> entries;
  const char *keys[] = {"ev1010", "ev1020", "ev1030", "ev1031", "ev1040", "ev1070", "ev1074", "ev1071", "ev1080"};
  for (const char *k : keys) entries.push_back({k, preview_jpeg()});
  pack(entries);
  const u8 *first = th::preview(row(keys[0]));
  ASSERT_NE(first, nullptr);
  // With the first picture this makes eight, which fills the cache without displacing anything.
  for (int i = 1; i < 8; ++i) ASSERT_NE(th::preview(row(keys[i])), nullptr);
  EXPECT_EQ(th::preview(row(keys[0])), first) << "eight kept";
  ASSERT_NE(th::preview(row(keys[8])), nullptr);  // replaces the oldest entry
  // These may be kept or decoded afresh, so they are checked for being there and not for their
  // address. The pointer in first is no longer used, since its picture was replaced.
  for (int i = 1; i < 9; ++i) EXPECT_NE(th::preview(row(keys[i])), nullptr);
}

TEST_F(Previews, ABadPackIsRefusedWholeWithItsReason) {
  const std::string jpeg = preview_jpeg();
  const std::string good = zt::theatre_pak({{"mv:1005", jpeg}});
  const std::string size = std::to_string(good.size());
  struct Case {
    const char *name;
    std::string bytes;
    std::string reason;
  };
  std::vector<Case> cases;
  // Works on a copy of the good pack, so each case has just its own defect. The head is 8 bytes
  // with the count at 4; entries of 24 bytes follow, each with its offset at 16 and its size at
  // 20.
  auto poked = [&](size_t at, uint32_t v) {
    std::string p = good;
    zt::pak_poke(&p, at, v);
    return p;
  };
  // The only picture ends the file, so its offset is the file's size less its own.
  const uint32_t jpeg_at = (uint32_t)(good.size() - jpeg.size()), jpeg_bytes = (uint32_t)jpeg.size();
  const auto entry = [&](uint32_t bytes, uint32_t at, const char *what) {
    return "entry 0 (" + std::to_string(bytes) + " bytes at " + std::to_string(at) + ") " + what;
  };
  std::string magic = good;
  magic[3] = 'X';
  cases.push_back({"magic", magic, "it does not begin with \"ZTPV\""});
  // The smallest count that cannot fit. In a pack of 1000 bytes, 992 / 24 is 41, so 42 entries
  // would need 1008 bytes after the head.
  const uint32_t too_many = (uint32_t)((good.size() - 8) / 24 + 1);
  cases.push_back({"count too large", poked(4, too_many),
                   "its " + std::to_string(too_many) + " entries do not fit in its " + size + " bytes"});
  cases.push_back({"count near 2^32", poked(4, 0xFFFFFFFFu), "its 4294967295 entries do not fit in its " + size + " bytes"});
  cases.push_back({"offset past the end", poked(8 + 16, (uint32_t)good.size()),
                   entry(jpeg_bytes, (uint32_t)good.size(), "reaches past the end of the file")});
  {
    // In 32 bits 0xFFFFFF00 + 0x200 comes to 0x100, an end that looks to be inside the file, so
    // the sum has to be made in a wider type.
    std::string p = poked(8 + 16, 0xFFFFFF00u);
    zt::pak_poke(&p, 8 + 20, 0x200u);  // wraps at 2^32 to a small end
    cases.push_back({"offset + size wrapping", p, entry(0x200, 0xFFFFFF00u, "reaches past the end of the file")});
  }
  cases.push_back({"size 0", poked(8 + 20, 0), entry(0, jpeg_at, "is empty")});
  // The entry table is whole and still gives the full size, so the picture now ends 10 bytes after
  // the file does.
  cases.push_back({"truncated", good.substr(0, good.size() - 10), entry(jpeg_bytes, jpeg_at, "reaches past the end of the file")});
  // These four bytes are a correct beginning, so the length has to be tested before anything past
  // them is read.
  cases.push_back({"shorter than its head", "ZTPV", "shorter than its 8-byte head"});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(th::pack_valid((const u8 *)c.bytes.data(), c.bytes.size()));
    EXPECT_EQ(th::pack_fault((const u8 *)c.bytes.data(), c.bytes.size()), c.reason);
    theatre_reset();
    // The checks above call the validator directly; from here the same bytes go through the file,
    // where the reason must turn up in the message.
    use_pack(c.bytes);
    zt::StderrCapture cap;
    EXPECT_EQ(th::preview(row("mv:1005")), nullptr);
    const std::string err = cap.take();
    EXPECT_NE(err.find("[pc] dadud ezuzuro: " + tmp / "theatre.pak is not a preview pack: " + c.reason + "\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("[pc] dadud ezuzuro: previews off\n"), std::string::npos) << err;
    // A refused pack and a missing one have separate messages, and only one of them may appear.
    EXPECT_EQ(err.find("no theatre.pak"), std::string::npos) << "the pack is there\n" << err;
    // The browser goes on without previews.
    pc_theatre_ui_open(row("mv:1005"));
    EXPECT_EQ(pc_theatre_ui_frame(0, 0, 0), 0);
    EXPECT_EQ(theatre_view_for_tests().draws, 1u);
  }
  EXPECT_TRUE(th::pack_valid((const u8 *)good.data(), good.size()));
  EXPECT_EQ(th::pack_fault((const u8 *)good.data(), good.size()), "");
  // No entries is valid: the head alone makes a pack.
  const std::string empty = zt::theatre_pak({});
  EXPECT_TRUE(th::pack_valid((const u8 *)empty.data(), empty.size()));
}

// A picture whose Huffman table counts more codes than a table holds is
// never decoded (the decoder would write past its tables); the pack's
// other pictures still are.
TEST_F(Previews, APictureWithAnOvercountedHuffmanTableIsNotDecoded) {
  const std::string good = preview_jpeg();
  std::string bad = good;
  // The marker FF C4 opens a Huffman table. Two length bytes and a class byte follow it, so the 16
  // counts start 5 bytes on, and the one for 15-bit codes is at index 14.
  const size_t dht = bad.find("\xFF\xC4");
  ASSERT_NE(dht, std::string::npos);
  // The first table's counts (after the length and the class byte): 255
  // codes of 15 and of 16 bits.
  bad[dht + 5 + 14] = '\xFF';
  // These two counts alone add up to 510, while a table holds 256 codes at most.
  bad[dht + 5 + 15] = '\xFF';
  // Both entries are the same picture but for the two changed bytes, so a different result can
  // only come from them.
  pack({{"mv:1005", bad}, {"mv:1006", good}});
  EXPECT_EQ(th::preview(row("mv:1005")), nullptr);
  EXPECT_NE(th::preview(row("mv:1006")), nullptr);
}

TEST_F(Previews, APackOver64MiBIsNotRead) {
  std::string head = zt::theatre_pak({{"mv:1005", preview_jpeg()}});
  ASSERT_TRUE(zt::write_file(tmp / "theatre.pak", head));
  // One byte over the limit. The pack at the front remains well formed, so its size is the sole
  // reason to refuse it.
  ASSERT_EQ(truncate((tmp / "theatre.pak").c_str(), (64 << 20) + 1), 0);  // sparse: the rest reads as zeros
  setenv("ZORV_PC_THEATRE_PAK", (tmp / "theatre.pak").c_str(), 1);
  zt::StderrCapture cap;
  EXPECT_EQ(th::preview(row("mv:1005")), nullptr);
  const std::string err = cap.take();
  EXPECT_NE(err.find("[pc] dadud ezuzuro: " + tmp / "theatre.pak is not a preview pack: larger than 64 MiB\n"),
            std::string::npos)
      << err;
  // Exactly 64 MiB is read.
  theatre_reset();
  // Now one byte shorter. The zeros after the picture do no harm, because entries are checked
  // against the end of the file and need not fill it.
  ASSERT_EQ(truncate((tmp / "theatre.pak").c_str(), 64 << 20), 0);
  EXPECT_NE(th::preview(row("mv:1005")), nullptr);
}

TEST_F(Previews, ALockedSceneNeverLooksItsPreviewUp) {
  pack({{"ev1020", preview_jpeg()}});
  reach("ev1010");
  pc_theatre_ui_open(row("ev1020"));
  pc_theatre_ui_frame(0, 0, 0);
  // Not even the pack is opened: it is loaded on the first lookup, and a locked scene does not
  // cause one.
  EXPECT_EQ(theatre_view_for_tests().preview_lookups, 0u);
  EXPECT_EQ(theatre_view_for_tests().pack_loads, 0u);
  pc_theatre_ui_frame(0, UP, 0);  // ev1010, unlocked, no entry
  // A lookup counts even when the pack has no entry for the scene.
  EXPECT_GT(theatre_view_for_tests().preview_lookups, 0u);
}

TEST_F(Previews, WithoutAPackThereAreNoPreviews) {
  zt::StderrCapture cap;
  EXPECT_EQ(th::preview(row("mv:1005")), nullptr);
  EXPECT_EQ(th::preview(row("mv:1006")), nullptr);
  const std::string err = cap.take();
  EXPECT_NE(err.find("[pc] dadud ezuzuro: no theatre.pak, previews off\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("not a preview pack"), std::string::npos) << "a missing file is no bad pack";
  // The failed search counts as the load, and the second lookup does not repeat it.
  EXPECT_EQ(theatre_view_for_tests().pack_loads, 1u) << "looked for once a run";
}

TEST_F(Browser, ShotFileIsTheCanvas) {
  setenv("ZORV_PC_THEATRE_SHOT", (tmp / "shot.ppm").c_str(), 1);
  pc_theatre_ui_open(-1);
  pc_theatre_ui_frame(0, 0, 0);
  const std::string shot = zt::read_file(tmp / "shot.ppm");
  const std::string head = "P6\n1280 720\n255\n";
  // The canvas has four bytes a pixel and the PPM file three, so the fourth is dropped: 16 bytes
  // of head and 1280 * 720 * 3 of picture.
  ASSERT_EQ(shot.size(), head.size() + 1280 * 720 * 3);
  EXPECT_EQ(shot.compare(0, head.size(), head), 0);
  const u8 *cv = theatre_canvas_for_tests();
  // Counted and checked once, since a check per pixel could print 921600 failures.
  size_t wrong = 0;
  for (size_t i = 0; i < 1280 * 720; ++i)
    wrong += memcmp(shot.data() + head.size() + i * 3, cv + i * 4, 3) != 0;
  EXPECT_EQ(wrong, 0u);
  // No partly written file is left beside the finished one.
  EXPECT_FALSE(zt::path_exists(zt::part_file(tmp / "shot.ppm")));
}

TEST_F(Browser, TheGlPresenterTakesThePictureWhenItChanged) {
  // Static, so that the lambda can use them without a capture; one with a capture would not
  // convert to a plain function pointer. They outlive the test, which is why uploads is set to 0
  // below.
  static int uploads;
  static int got_w, got_h;
  uploads = 0;
  auto upload = [](const void *, int w, int h) {
    ++uploads;
    got_w = w;
    got_h = h;
  };
  double aspect = 0;
  EXPECT_EQ(pc_theatre_ui_take(upload, &aspect), 0) << "not shown";
  pc_theatre_ui_open(-1);
  pc_theatre_ui_frame(0, 0, 0);
  EXPECT_EQ(pc_theatre_ui_take(upload, &aspect), 1);
  // 1 says the browser's picture is to be shown, not that it was uploaded: the second take changes
  // nothing and the count stays at 1.
  EXPECT_EQ(pc_theatre_ui_take(upload, &aspect), 1);
  EXPECT_EQ(uploads, 1);
  EXPECT_EQ(got_w, 1280);
  EXPECT_EQ(got_h, 720);
  EXPECT_DOUBLE_EQ(aspect, 16.0 / 9.0);
  pc_theatre_ui_frame(0, DOWN, 0);
  pc_theatre_ui_take(upload, &aspect);
  EXPECT_EQ(uploads, 2);
  // Through the movie player, which asks the theatre first.
  pc_theatre_init();
  pc_theatre_ui_frame(0, DOWN, 0);
  // The browser is up, so this take hands over its changed picture, the third upload. Once it is
  // closed the same call answers 0.
  EXPECT_EQ(pc_movie_take(upload, &aspect), 1);
  EXPECT_EQ(uploads, 3);
  pc_theatre_ui_close();
  EXPECT_EQ(pc_movie_take(upload, &aspect), 0);
}

}  // namespace
