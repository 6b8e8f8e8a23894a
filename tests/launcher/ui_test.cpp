/*
 * Draws parts of the launcher's kit into an output of a chosen size and checks pixels, text
 * measurements and hit rectangles against the layout. A drawing test calls open() first, then
 * background(), which starts a new pass, then the drawing calls, and last picture() to look at the
 * result. Tests of pure measuring, such as the UTF-8 reader and value_fit(), need no output at
 * all. Expected positions are built from text_w() and not written as fixed pixels, so the width
 * test is what the drawing tests lean on.
 */
#include "launcher/ui.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "launcher/font.h"
#include "launcher/settings_screen.h"
#include "launcher/state.h"
#include "launcher/ui_fixture.h"

namespace {

using lt::Picture;
using lt::rgb_of;
using lt::UiTest;

class Kit : public UiTest {};

// The canvas is 1280 x 720, scaled by the smaller of the two ratios and centred in what is left.
// For 1024 x 768 the ratios are 0.8 and 1.07, so the scale is 0.8, the canvas is 576 high and the
// bars are (768 - 576) / 2 = 96. For 2560 x 720 the height decides, which leaves 640 on each side.
TEST_F(Kit, CanvasIsLetterboxedIntoTheOutput) {
  struct Case {
    int w, h;
    float ui, ox, oy;
  };
  static const Case cases[] = {
      {1280, 720, 1.0f, 0, 0},   {1920, 1080, 1.5f, 0, 0}, {1280, 1024, 1.0f, 0, 152},
      {1024, 768, 0.8f, 0, 96},  {2560, 720, 1.0f, 640, 0},
  };
  for (const Case &c : cases) {
    open(c.w, c.h);
    background();
    CanvasMap m = ui_canvas();
    EXPECT_FLOAT_EQ(m.ui, c.ui) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(m.ox, c.ox) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(m.oy, c.oy) << c.w << "x" << c.h;
    // The bands fill the whole output, bars included.
    Picture p = picture();
    for (int y : {0, c.h / 2, c.h - 1}) EXPECT_EQ(p.at(c.w - 1, y), p.band(y)) << c.w << "x" << c.h << " row " << y;
  }
  // The last case, 2560 x 720, is still open here, so row 719 is the bottom row and the two
  // colours are the ends of the background's gradient.
  Picture p = picture();
  EXPECT_EQ(p.at(0, 0), (lt::Rgb{10, 14, 28}));
  EXPECT_EQ(p.at(0, 719), (lt::Rgb{20, 28, 58}));
}

// At 1280 x 1024 the screen keeps its size and gets 152-pixel bars above
// and below, where nothing but the background is drawn.
TEST_F(Kit, TallOutputHasBarsAboveAndBelow) {
  open(1280, 1024);
  settings_pass();
  Picture p = picture();
  ASSERT_EQ(p.height(), 1024);
  // The upper bar is rows 0 to 151 and the lower one starts at 152 + 720 = 872, so the list takes
  // the outer edge of both bars, the two rows that touch the canvas and one row in the middle of a
  // bar. Every seventh column is enough to catch a stray shape.
  for (int y : {0, 75, 151, 872, 1023})
    for (int x = 0; x < 1280; x += 7) ASSERT_EQ(p.at(x, y), p.band(y)) << x << "," << y;
  EXPECT_EQ(p.at(64 + 270 + 5, 152 + 145), rgb_of(col_panel));  // the second game's card
  EXPECT_EQ(p.at(64 + 5, 152 + 201), rgb_of(col_accent));        // the first game's accent bar
}

// A complete sequence gives its code point: E2 9C 93 is 0x2000 + 0x700 + 0x13 = 0x2713. Whatever
// cannot be read comes back as its first byte with one byte used, so a loop over the text moves on
// even through broken input and does not step over the terminator.
TEST_F(Kit, Utf8CodePoints) {
  struct Case {
    const char *bytes;
    uint32_t cp;
    size_t used;
  };
  static const Case cases[] = {
      {"A", 'A', 1},
      {"\xC3\xA9", 0xE9, 2},
      {"\xE2\x9C\x93", 0x2713, 3},
      {"\xC3", 0xC3, 1},          // the text ends where a byte is needed: the lead byte alone
      {"\xE2\x9C", 0xE2, 1},
      {"\xF0\x9F\x98\x80", 0xF0, 1},  // four-byte forms are not read
      {"\x80", 0x80, 1},
  };
  for (const Case &c : cases) {
    const char *p = c.bytes;
    EXPECT_EQ(next_cp(&p), c.cp) << c.bytes;
    EXPECT_EQ((size_t)(p - c.bytes), c.used) << c.bytes;
  }
}

TEST_F(Kit, TextWidthsComeFromTheGlyphTable) {
  // The glyph table starts at the space, code 32, so a letter's index is its code minus 32.
  const GlyphInfo &a = font_glyphs[face_bold]['a' - 32], &b = font_glyphs[face_bold]['b' - 32];
  // Advances are divided by 64 and then scaled by size / 64. Two advances that add up to 4096 give
  // 64 at size 64 and 32 at size 32.
  EXPECT_FLOAT_EQ(text_w("ab", face_bold, 32), (a.advance + b.advance) / 64.0f * 32 / 64);
  EXPECT_GT(text_w("ab", face_bold, 32), text_w("ab", face_regular, 32));
  EXPECT_FLOAT_EQ(text_w("\xC3\xA9", face_regular, 20), text_w("?", face_regular, 20));  // é is not covered
  // The check mark lies outside the run of codes that starts at 32 and is found as the last entry
  // of the table.
  EXPECT_FLOAT_EQ(text_w("\xE2\x9C\x93", face_regular, 20),
                  font_glyphs[face_regular][font_glyph_count - 1].advance / 64.0f * 20 / 64);
  EXPECT_FLOAT_EQ(text_w("", face_regular, 20), 0);
  // Every covered sign has a glyph of its own, drawn ones wider than 4.
  for (int f = 0; f < 2; ++f)
    for (int i = 1; i < font_glyph_count; ++i) {
      // Index 0 is the space, which has nothing to draw, so the loop starts at 1.
      EXPECT_GT(font_glyphs[f][i].advance, 0) << f << " " << i;
      EXPECT_GT(font_glyphs[f][i].width, 4) << f << " " << font_codepoints[i];
    }
}

TEST_F(Kit, TextIsDrawnInItsColourAtItsPlace) {
  open();
  background();
  // The x passed in is the left edge, the right edge or the middle of the text, depending on the
  // alignment. Each colour is therefore looked for on the side where the text must lie, and must
  // be missing just beyond its end, with 4 pixels left for the edge.
  text(face_bold, col_good, align_left, 100, 100, 40, "HHHH");
  text(face_bold, col_error, align_right, 1000, 300, 40, "HHHH");
  text(face_bold, col_warning, align_centre, 640, 500, 20, "HHHH");  // small: the half-size atlas
  Picture p = picture();
  const float w40 = text_w("HHHH", face_bold, 40), w20 = text_w("HHHH", face_bold, 20);
  EXPECT_GT(p.count(rgb_of(col_good), 100, 100, w40, 30), 100);
  EXPECT_EQ(p.count(rgb_of(col_good), 100 + w40 + 4, 90, 200, 50), 0);
  EXPECT_GT(p.count(rgb_of(col_error), 1000 - w40, 300, w40, 30), 100);
  EXPECT_EQ(p.count(rgb_of(col_error), 1004, 290, 200, 50), 0);
  EXPECT_GT(p.count(rgb_of(col_warning), 640 - w20 / 2, 500, w20, 16, 40), 20);
  EXPECT_EQ(p.count(rgb_of(col_warning), 640 + w20 / 2 + 4, 490, 100, 40, 40), 0);
  EXPECT_EQ(p.count(rgb_of(col_warning), 540 - w20 / 2, 490, 100 - w20 / 2 - 4, 40, 40), 0);
}

TEST_F(Kit, LongValuesAreCut) {
  char out[256];
  const std::string name = "Zorvanel Phasel I (USA) (Disc 1) (Rev 2) - a very long file name.iso";
  // Label and value share 682 units of a row: the label is measured in bold at 24, and the value
  // at 23 gets what remains.
  value_fit("Disc image", name.c_str(), out, sizeof out);
  const std::string shown = out;
  ASSERT_GT(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  // rfind() with position 0 can match only at the start, so this asks whether the shown text
  // without its dots is a prefix of the name.
  EXPECT_EQ(name.rfind(shown.substr(0, shown.size() - 3), 0), 0u);
  const float room = 682 - text_w("Disc image", face_bold, 24);
  EXPECT_LE(text_w(out, face_regular, 23), room);
  // One character more would not fit.
  std::string longer = name.substr(0, shown.size() - 2) + "...";
  EXPECT_GT(text_w(longer.c_str(), face_regular, 23), room);
  // A label that leaves no room: never fewer than 4 bytes before the dots.
  const std::string wide(60, 'W');
  value_fit(wide.c_str(), "abcdefghij", out, sizeof out);
  EXPECT_STREQ(out, "abcd...");
  // Each character here is two bytes long, so the floor of 4 bytes keeps two of them and none is
  // split.
  value_fit(wide.c_str(), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", out, sizeof out);  // whole characters go
  EXPECT_STREQ(out, "\xC3\xA9\xC3\xA9...");
  value_fit("Disc image", "short.iso", out, sizeof out);
  EXPECT_STREQ(out, "short.iso");
}

TEST_F(Kit, WrappedTextHeights) {
  open();
  background();
  // Widths are measured and not written down, so the cases survive a change of font. The 1 added
  // or the half taken below keeps each column clear of an exact fit, where rounding would decide.
  const float w_aaaa = text_w("aaaa", face_regular, 20), w_two = text_w("aaaa bbbb", face_regular, 20);
  const float line = 1.35f * 20;
  struct Case {
    const char *text;
    float width;
    int lines;
  };
  const Case cases[] = {
      {"", 100, 0},
      {"aaaa", 100, 1},
      {"aaaa bbbb", w_two + 1, 1},
      {"aaaa bbbb", w_aaaa + 1, 2},
      {"aaaa bbbb cccc", w_two + 1, 2},
      {"aaaabbbbccccdddd", 10, 1},  // a word wider than the column stays whole
      {"a\nb", 1000, 2},
      {"a\n\nb", 1000, 3},
      {"a\n", 1000, 1},
      {" aaaa", w_aaaa / 2, 1},  // a leading space is no place to break
  };
  // The returned height is the number of lines times 1.35 times the size, which is 27 a line at
  // size 20. Empty text has height 0, an empty line between two breaks counts, and a break at the
  // very end adds nothing.
  for (const Case &c : cases)
    EXPECT_FLOAT_EQ(text_wrap(col_primary, c.text, 10, 10, c.width, 20), c.lines * line) << c.text;
  // The second line starts with the word after the break.
  background();
  text_wrap(col_good, "aaaa bbbb", 100, 100, w_aaaa + 1, 20);
  Picture p = picture();
  EXPECT_GT(p.count(rgb_of(col_good), 100, 100 + line, text_w("bbbb", face_regular, 20), 16, 60), 10);
  // Beyond the width of the second word its line must be empty, which shows that the first word
  // was not repeated there.
  EXPECT_EQ(p.count(rgb_of(col_good), 100 + text_w("bbbb ", face_regular, 20), 100 + line, 100, 20, 60), 0);
}

// Units are decimal, and the unit is chosen by the byte count before rounding, so 999999 stays in
// KB and reads 1000 KB. KB round up (1499 gives 2), while MB go to the nearest (734003200 gives
// 734).
TEST_F(Kit, SizeTexts) {
  struct Case {
    uint64_t bytes;
    const char *text;
  };
  static const Case cases[] = {
      {0, "0 KB"},           {999, "1 KB"},          {1499, "2 KB"},          {999999, "1000 KB"},
      {1000000, "1 MB"},     {734003200, "734 MB"},  {999999999, "1000 MB"},  {1000000000, "1.0 GB"},
      {4700000000ull, "4.7 GB"},
  };
  for (const Case &c : cases) {
    char buf[32];
    fmt_size(c.bytes, buf, sizeof buf);
    EXPECT_STREQ(buf, c.text) << c.bytes;
  }
}

TEST_F(Kit, HitRectanglesAndTheirZones) {
  open(1920, 1080);  // ui 1.5: the rectangles are kept in output pixels
  background();
  hit(3, 64, 100, 800, 42);
  hit(4, 64, 100, 100, 100);  // under the first: never reached where they overlap
  // With scale 1.5 the first rectangle covers x 96 to 1296 and y 150 to 213. The row at 180 lies
  // in both rectangles, while 1.5 * 190 = 285 lies only in the second, which ends at 300.
  const float x0 = 1.5f * 64, y = 1.5f * 120, w = 1.5f * 800;
  struct Case {
    float x, y;
    int id, zone;
  };
  const Case cases[] = {
      {x0 + 1, y, 3, 0},         {x0 + 0.61f * w, y, 3, 0},  {x0 + 0.63f * w, y, 3, -1},
      {x0 + 0.80f * w, y, 3, -1}, {x0 + 0.82f * w, y, 3, 1},  {x0 + w - 1, y, 3, 1},
      {x0 - 1, y, -1, -1},       {x0 + 10, 1.5f * 190, 4, 0}, {x0 + w + 1, y, -1, -1},
  };
  for (const Case &c : cases) {
    // The 7 is no valid zone, so a hit_at() that left the zone unwritten would fail. A miss must
    // write -1. Inside the wide rectangle the zone changes from 0 to -1 between 61% and 63% of the
    // width, and to 1 between 80% and 82%.
    int zone = 7;
    EXPECT_EQ(hit_at(c.x, c.y, &zone), c.id) << c.x << "," << c.y;
    EXPECT_EQ(zone, c.zone) << c.x << "," << c.y;
  }
  // With the two above this makes 82 calls, more than the list takes; the count must stop at
  // hits_max.
  for (int i = 0; i < 80; ++i) hit(100 + i, 0, 700, 10, 10);
  const HitRect *list = nullptr;
  EXPECT_EQ(ui_hits_for_tests(&list), hits_max);
  background();
  EXPECT_EQ(ui_hits_for_tests(&list), 0);  // every pass starts a new list
}

TEST_F(Kit, FooterHintsInBothStyles) {
  open();
  for (bool pad : {false, true}) {
    ui_set_using_pad_for_tests(pad);
    background();
    footer("Change", "Quit", "Launch");
    Picture p = picture();
    EXPECT_EQ(p.v(640, 656), rgb_of(col_chip)) << pad;
    // The hints are laid out from the right edge, 1220, towards the left, and the cursor follows
    // the same steps: label width, gap of 12, chip or disc, gap of 34. A chip is its text plus 18
    // wide and a disc is 30, so a changed measure in footer() moves every check after it.
    float cursor = 1220;
    if (pad) {  // the start hint shows only for controllers
      EXPECT_GT(p.count(rgb_of(col_secondary), cursor - text_w("Launch", face_regular, 22), 674, 40, 20), 10);
      cursor -= text_w("Launch", face_regular, 22) + 12;
      const float chip = text_w("Start", face_bold, 19) + 18;
      EXPECT_EQ(p.v(cursor - 3, 700), rgb_of(col_chip));
      EXPECT_EQ(p.v(cursor - chip + 2, 700), rgb_of(col_chip));
      cursor -= chip + 34;
    }
    EXPECT_GT(p.count(rgb_of(col_secondary), cursor - text_w("Quit", face_regular, 22), 674, 30, 20), 10) << pad;
    cursor -= text_w("Quit", face_regular, 22) + 12;
    if (pad) {
      EXPECT_EQ(p.v(cursor - 15, 688 + 11), rgb_of(col_error));  // the B disc, below its letter
      EXPECT_GT(p.count(rgb_of(col_dark_glyph), cursor - 25, 678, 20, 20, 30), 5);
      cursor -= 30 + 34;
      cursor -= text_w("Change", face_regular, 22) + 12;
      EXPECT_EQ(p.v(cursor - 15, 688 + 11), rgb_of(col_good));
    } else {
      const float esc = text_w("Esc", face_bold, 19) + 18;
      EXPECT_EQ(p.v(cursor - 3, 700), rgb_of(col_chip));
      EXPECT_EQ(p.v(cursor - esc - 3, 700), p.vband(700));  // the chip ends there
      cursor -= esc + 34;
      cursor -= text_w("Change", face_regular, 22) + 12;
      const float enter = text_w("Enter", face_bold, 19) + 18;
      EXPECT_EQ(p.v(cursor - enter + 2, 700), rgb_of(col_chip));
      EXPECT_GT(p.count(rgb_of(col_primary), cursor - enter, 676, enter, 18, 40), 10);
    }
  }
  // Hidden hints take no room: a lone back hint sits at the right edge.
  ui_set_using_pad_for_tests(false);
  background();
  footer(nullptr, "Quit", nullptr);
  Picture p = picture();
  const float chip_end = 1220 - text_w("Quit", face_regular, 22) - 12;
  EXPECT_EQ(p.v(chip_end - 3, 700), rgb_of(col_chip));
  EXPECT_EQ(p.v(chip_end - 200, 700), p.vband(700));
}

TEST_F(Kit, ShapesPointTheirWay) {
  open();
  background();
  tri(1, col_accent, 100, 100);
  tri(0, col_good, 200, 100);
  // The disc takes only an x; its middle is on the footer's row 688. A point 13 to the side is
  // inside, and one 11 across and 11 down is about 15.6 away and outside.
  disc_shape(col_error, 400);
  Picture p = picture();
  EXPECT_EQ(p.v(95, 100), rgb_of(col_accent));   // near the base
  EXPECT_EQ(p.v(95, 95), rgb_of(col_accent));
  EXPECT_NE(p.v(105, 95), rgb_of(col_accent));   // near the tip the triangle is thin
  EXPECT_EQ(p.v(205, 95), rgb_of(col_good));
  EXPECT_NE(p.v(195, 95), rgb_of(col_good));
  EXPECT_EQ(p.v(400, 688), rgb_of(col_error));
  EXPECT_EQ(p.v(400 + 13, 688), rgb_of(col_error));
  EXPECT_EQ(p.v(400 + 11, 688 + 11), p.vband(699));  // outside the radius
}

TEST_F(Kit, ShotsAreNumberedPictures) {
  // The variable is set before open(), and each present() then writes one picture, numbered from
  // 0. The second pass draws nothing but the background, so the square of the first must not show
  // in the second picture.
  setenv("ZORV_LAUNCHER_SHOT_DIR", tmp_.path().c_str(), 1);
  open();
  background();
  fill(col_good, 0, 0, 100, 100);
  present();
  background();
  present();
  EXPECT_TRUE(zt::path_exists(tmp_ / "launcher-0000.bmp"));
  EXPECT_TRUE(zt::path_exists(tmp_ / "launcher-0001.bmp"));
  EXPECT_FALSE(zt::path_exists(tmp_ / "launcher-0002.bmp"));
  Picture first = Picture::from_bmp(tmp_ / "launcher-0000.bmp"), second = Picture::from_bmp(tmp_ / "launcher-0001.bmp");
  EXPECT_EQ(first.width(), 1280);
  EXPECT_EQ(first.at(50, 50), rgb_of(col_good));
  EXPECT_EQ(second.at(50, 50), second.band(50));
  // A folder that cannot take them: the frames are shown all the same.
  setenv("ZORV_LAUNCHER_SHOT_DIR", (tmp_ / "missing/folder").c_str(), 1);
  open();
  background();
  present();
  EXPECT_FALSE(zt::path_exists(tmp_ / "missing"));
}

}  // namespace
