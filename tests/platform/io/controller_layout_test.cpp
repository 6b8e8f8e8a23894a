/*
 * Checks how the controller layout is chosen, stored and applied to buttons, symbols, texts and
 * the font sheet. Layouts are numbers throughout: 0 is PlayStation, 1 is Xbox and 2 is Nintendo
 * Switch. The current layout is process-wide state that is worked out on the first query after a
 * reset, so a test changes the environment or the file first, resets, and then asks. Tests that
 * don't care where the layout comes from set it with use() and compare each function's output with
 * a table. The font tests patch sheets held in memory through address functions of their own.
 */
#include "platform/io/controller_layout.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/core/program.h"
#include "platform/io/controller_layout_internal.h"
#include "platform/io/memcard_internal.h"
#include "support/capture.h"
#include "support/hostile_files.h"
#include "support/temp_dir.h"

namespace {

// Console button bits of the pad word.
const u16 kTriangle = 0x1000, kCircle = 0x2000, kCross = 0x4000, kSquare = 0x8000;

// Face symbols and glyph characters as two text bytes.
const std::string kCircleSym = "\xA1\xFB", kCrossSym = "\xA1\xDF", kTriangleSym = "\xA2\xA4", kSquareSym = "\xA2\xA2";
// The two-byte text code of glyph g: 0xCF, then 0xD4 + g. Glyph 8, for example, is CF DC.
std::string glyph(int g) { return std::string("\xCF") + (char)(0xD4 + g); }

// Control code 11 takes two parameter bytes in these tests; others none.
int test_spcode(int code, const char *) { return code == 11 ? 2 : -1; }

// Each test gets its own temporary directory. The save directory is set to memcard0 inside it, and
// controller.txt lies beside memcard0, in the temporary directory itself.
class Layout : public ::testing::Test {
 protected:
  // The variables are set before the resets, so that whatever is worked out again afterwards comes
  // from them and not from the previous test.
  void SetUp() override {
    unsetenv("ZORV_PC_BUTTONS");
    setenv("ZORV_SAVE_DIR", (tmp / "memcard0").c_str(), 1);
    mc_reset();
    buttons_reset();
    pc_buttons_set_spcode_size(test_spcode);
  }
  void TearDown() override {
    unsetenv("ZORV_PC_BUTTONS");
    unsetenv("ZORV_SAVE_DIR");
    mc_reset();
    buttons_reset();
    pc_buttons_set_spcode_size(nullptr);
  }
  // Setting the layout also writes controller.txt. An ASSERT in a helper leaves only the helper,
  // so after a failure here the calling test still runs on.
  void use(int layout) {
    pc_buttons_set_layout(layout);
    ASSERT_EQ(pc_buttons_layout(), layout);
  }
  zt::TempDir tmp;
};

struct DecideCase {
  const char *env;   // nullptr: unset
  const char *file;  // controller.txt, nullptr: none
  int layout;
};

// A value the variable recognises wins over the file, so "ps2" gives 0 although the file says
// xbox. An unknown or empty value passes the choice to the file, and if that settles nothing
// either, the layout is 0.
TEST_F(Layout, DecidedFromTheVariableThenTheFile) {
  static const DecideCase cases[] = {
      {nullptr, nullptr, 0},
      {"xbox", nullptr, 1},
      {"xbox360", "switch\n", 1},  // a prefix is enough
      {"Xbox", "switch\n", 2},     // case matters; the file decides
      {"", "xbox\n", 1},
      {"nintendo", nullptr, 2},
      {"playstation", "xbox\n", 0},
      {"ps2", "xbox\n", 0},
      {"junk", "junk\n", 0},
      {nullptr, "switch", 2},
      {nullptr, "\n", 0},
  };
  for (const auto &c : cases) {
    if (c.env) setenv("ZORV_PC_BUTTONS", c.env, 1);
    else unsetenv("ZORV_PC_BUTTONS");
    // Removes the previous row's file, which would otherwise decide a row that has none.
    unlink((tmp / "controller.txt").c_str());
    if (c.file) zt::write_file(tmp / "controller.txt", c.file);
    // Comes after the variable and the file are in place: the layout is decided once and kept, so
    // without the reset each row would get the first row's answer.
    buttons_reset();
    zt::StderrCapture cap;
    EXPECT_EQ(pc_buttons_layout(), c.layout) << (c.env ? c.env : "(unset)") << " / " << (c.file ? c.file : "-");
    static const char *const word[] = {"ps", "xbox", "switch"};
    EXPECT_NE(cap.take().find(std::string("controller layout: ") + word[c.layout]), std::string::npos);
  }
}

TEST_F(Layout, SettingWritesTheFileForLaterRuns) {
  pc_buttons_set_layout(2);
  EXPECT_EQ(pc_buttons_layout(), 2);
  EXPECT_EQ(zt::read_file(tmp / "controller.txt"), "switch\n");
  pc_buttons_set_layout(7);  // ignored
  pc_buttons_set_layout(-1);
  EXPECT_EQ(pc_buttons_layout(), 2);
  // Forgets the running layout, so the 2 that follows can come only from the file.
  buttons_reset();
  EXPECT_EQ(pc_buttons_layout(), 2);
  // A file that cannot be written changes only the running layout.
  setenv("ZORV_SAVE_DIR", (tmp / "missing/memcard0").c_str(), 1);
  // Needed for the changed save directory to be taken up.
  mc_reset();
  pc_buttons_set_layout(1);
  EXPECT_EQ(pc_buttons_layout(), 1);
  // The failed write must not create the missing directory either.
  EXPECT_FALSE(zt::path_exists(tmp / "missing"));
}

// controller.txt as each thing that is no file: read at once as no file
// (the layout falls back to the PlayStation one) with a line naming it, and
// a layout set afterwards is kept for the run and said when not written.
TEST_F(Layout, ALayoutFileThatIsNoFileIsPassedOverAtOnce) {
  for (const zt::HostileCase &c : zt::HOSTILE_CASES) {
    SCOPED_TRACE(c.name);
    zt::TempDir t;
    setenv("ZORV_SAVE_DIR", (t / "data/memcard0").c_str(), 1);
    mc_reset();
    buttons_reset();
    ASSERT_TRUE(zt::write_file(t / "data/keep", ""));
    const std::string file = t / "data/controller.txt";
    ASSERT_TRUE(zt::make_hostile(file, c.kind, t / "outside-target"));
    zt::StderrCapture cap;
    // The first query since the reset, so this is where the file is looked at and the captured
    // message appears.
    EXPECT_EQ(pc_buttons_layout(), PC_LAYOUT_PS);
    const std::string err = cap.take();
    // A device reached through a link may be reported in either of two ways: with the case's own
    // text, or as a link that leads out of the directory.
    const bool device_link = c.kind == zt::Hostile::Device && err.find("leads out of") != std::string::npos;
    EXPECT_TRUE(err.find("controller layout: " + file + " " + c.said) != std::string::npos || device_link) << err;
    // The file behind the link must keep its content: the layout code must not write through the
    // link.
    if (c.kind == zt::Hostile::LinkOut) {
      EXPECT_EQ(zt::read_file(t / "outside-target"), "outside");
    }
  }
}

// Numbers outside 0 to 2, negative ones included, get the PlayStation name.
TEST_F(Layout, DisplayNames) {
  EXPECT_STREQ(pc_buttons_layout_name(0), "PlayStation");
  EXPECT_STREQ(pc_buttons_layout_name(1), "Xbox");
  EXPECT_STREQ(pc_buttons_layout_name(2), "Nintendo Switch");
  EXPECT_STREQ(pc_buttons_layout_name(3), "PlayStation");
  EXPECT_STREQ(pc_buttons_layout_name(-4), "PlayStation");
}

// The console button that each pad button a, b, x and y has to produce under a layout.
struct MapCase {
  int layout;
  u16 a, b, x, y;
};

// Layouts 1 and 2 both put circle on A and cross on B, the reverse of layout 0. They differ in the
// other pair: X is square under 1 and triangle under 2.
TEST_F(Layout, FaceButtonsRemapByLayout) {
  static const MapCase cases[] = {
      {0, kCross, kCircle, kSquare, kTriangle},
      {1, kCircle, kCross, kSquare, kTriangle},
      {2, kCircle, kCross, kTriangle, kSquare},
  };
  for (const auto &c : cases) {
    use(c.layout);
    u16 a = 0, b = 0, x = 0, y = 0;
    pc_buttons_pad_map(&a, &b, &x, &y);
    EXPECT_EQ(a, c.a) << c.layout;
    EXPECT_EQ(b, c.b) << c.layout;
    EXPECT_EQ(x, c.x) << c.layout;
    EXPECT_EQ(y, c.y) << c.layout;
  }
}

// code is a symbol's two text bytes as one number. in and out are its colour before and after the
// call; result is the glyph's code, or 0 when the symbol and its colour stay as they are.
struct GlyphCase {
  int layout;
  int code;
  u8 in[3];
  int result;
  u8 out[3];
};

// The glyph brings its own colour, and the incoming one decides only how bright it is. With 0x40
// in all three channels the strongest channel of the result is 0x40, while in the other remapped
// rows it is 0x80. Layout 2 glyphs are plain grey.
TEST_F(Layout, FaceSymbolsDrawnAsLayoutGlyphs) {
  static const GlyphCase cases[] = {
      {0, 0xA1FB, {1, 2, 3}, 0, {1, 2, 3}},
      {1, 0xA1FB, {1, 2, 3}, 0xCFD4, {0x30, 0x80, 0x24}},  // circle: green A
      {1, 0xA1DF, {0x80, 0x80, 0x80}, 0xCFD5, {0x80, 0x24, 0x20}},  // cross: red B
      {1, 0xA2A2, {0x40, 0x40, 0x40}, 0xCFD6, {0x12, 0x2C, 0x40}},  // square: X, greyed
      {1, 0xA2A4, {0x40, 0x40, 0x40}, 0xCFD7, {0x40, 0x36, 0x08}},  // triangle: Y, greyed
      {1, 0xA1A1, {1, 2, 3}, 0, {1, 2, 3}},                       // not a face symbol
      {2, 0xA1FB, {1, 2, 3}, 0xCFDE, {0x80, 0x80, 0x80}},
      {2, 0xA2A4, {1, 2, 3}, 0xCFE0, {0x80, 0x80, 0x80}},
      {2, 0xA2A2, {0x40, 0x40, 0x40}, 0xCFE1, {0x40, 0x40, 0x40}},
  };
  for (const auto &c : cases) {
    use(c.layout);
    // The call changes the colour in place, so it gets a copy and not the constant table row.
    u8 rgb[3] = {c.in[0], c.in[1], c.in[2]};
    EXPECT_EQ(pc_buttons_glyph(c.code, rgb), c.result) << c.layout << " " << std::hex << c.code;
    EXPECT_EQ(std::vector<u8>(rgb, rgb + 3), std::vector<u8>(c.out, c.out + 3)) << c.layout << " " << std::hex << c.code;
  }
}

// The returned text lives in one of four buffers used in turn, so a caller may hold at most four
// at a time; the fifth call overwrites the first.
TEST_F(Layout, GlyphSequencesRotateThroughFourBuffers) {
  use(0);
  EXPECT_STREQ(pc_buttons_glyph_text(8, 0x80), "");
  use(2);
  // The second argument, 0x70, turns up in bytes 6 and 7, and the glyph's code in bytes 8 and 9.
  // Bytes 2 and 4 are zeros inside the sequence, so it has to be compared with memcmp: a string
  // comparison would stop at byte 2.
  const u8 expect[11] = {0x0B, 0x19, 0x00, 0x0D, 0x00, 0x12, 0x70, 0x70, 0xCF, 0xD4 + 16, 0x00};
  const char *first = pc_buttons_glyph_text(6, 0x70);  // L2: ZL
  EXPECT_EQ(memcmp(first, expect, sizeof expect), 0);
  // A braced list is evaluated from left to right, so these are the first four calls in order and
  // the next one is the fifth.
  const char *seen[4] = {first, pc_buttons_glyph_text(0, 1), pc_buttons_glyph_text(1, 1), pc_buttons_glyph_text(2, 1)};
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(seen[i], seen[j]);
  EXPECT_EQ(pc_buttons_glyph_text(3, 1), first);
  EXPECT_STREQ(pc_buttons_glyph_text(10, 1), "");
  use(1);
  EXPECT_EQ((u8)pc_buttons_glyph_text(2, 1)[9], 0xD4 + 3);  // triangle: Y
}

struct CodeCase {
  int code;
  int sprite, icon;  // expected under xbox
};

// Sprites and icons are numbered separately, so the same code can mean something in one and
// nothing in the other: 0x200 is a sprite and no icon. Layouts 1 and 2 share the expected symbols;
// layout 0 answers 0 to all of them.
TEST_F(Layout, SpriteAndIconCodes) {
  static const CodeCase cases[] = {
      {0, 0, 0xA2A2},         {1, 0, 0xA1FB},         {2, 0, 0xA2A4},      {3, 0, 0xA1DF},
      {4, 0, 0},              {27, 0, 0xA1FB},        {28, 0, 0xA2A2},     {29, 0, 0xA2A4},
      {30, 0, 0xA1DF},        {31, 0, 0},             {0x200, 0xA1FB, 0},  {0x201, 0xA2A2, 0},
      {0x202, 0xA2A4, 0},     {0x203, 0xA1DF, 0},     {0x204, 0, 0},       {0x1600, 0xA1FB, 0},
      {0x1603, 0xA1DF, 0},    {0x1604, 0, 0},         {0x1FF, 0, 0},
  };
  // The table lists the answers for a remapped layout; under layout 0 each row is expected to give
  // 0 instead.
  for (int layout = 0; layout < 3; ++layout) {
    use(layout);
    for (const auto &c : cases) {
      EXPECT_EQ(pc_buttons_sprite_code(c.code), layout ? c.sprite : 0) << layout << " " << c.code;
      EXPECT_EQ(pc_buttons_icon_code(c.code), layout ? c.icon : 0) << layout << " " << c.code;
    }
  }
}

TEST_F(Layout, AProgramsIconTableReplacesTheFirstGamesRows) {
  // Rows of a table of our own: icon 3 a circle, 4 a cross, 9 a button
  // number outside the four faces.
  static const PcIconButton table[] = {{3, 0}, {4, 1}, {9, 7}, {-1, 0}};
  // pc_variant is global, so the pointer has to be put back at the end. The checks in between are
  // EXPECTs, which don't leave the test early and skip that.
  const PcIconButton *saved = pc_variant.icon_buttons;
  pc_variant.icon_buttons = table;
  use(1);
  EXPECT_EQ(pc_buttons_icon_code(3), 0xA1FB);
  EXPECT_EQ(pc_buttons_icon_code(4), 0xA1DF);
  EXPECT_EQ(pc_buttons_icon_code(9), 0) << "no face button";
  // Icon 0 is a square in the built-in rows, so a 0 here shows that the table replaces those rows
  // and isn't added to them.
  EXPECT_EQ(pc_buttons_icon_code(0), 0) << "the first game's rows are not read";
  EXPECT_EQ(pc_buttons_icon_code(27), 0);
  use(0);
  EXPECT_EQ(pc_buttons_icon_code(3), 0) << "the console's layout draws its own sprites";
  pc_variant.icon_buttons = saved;
}

struct TextCase {
  int layout;
  std::string in;
  std::string out;  // == in: unchanged
};

// A button word is replaced only where its surroundings show that a button is meant: a colon after
// it, or the word "button" in any case, as in "Circle button" but not "Circled button". Face words
// become the console's symbols; shoulder buttons, START and SELECT become glyph characters
// directly. The word "button" may stand a little further on, as in "L1 and R1 buttons", but not a
// whole clause away.
TEST_F(Layout, ButtonWordsBecomeSymbolsAndGlyphs) {
  // A wide letter is 0xA3 followed by the ASCII code with its top bit set: C is 0x43 and becomes
  // A3 C3. By the same rule A3 D8 in the rows below is a wide X, which stands for cross.
  const std::string wideCircle = "\xA3\xC3\xA3\xE9\xA3\xF2\xA3\xE3\xA3\xEC\xA3\xE5";  // Circle in wide letters
  const TextCase cases[] = {
      {1, "Press Circle button", "Press " + kCircleSym + " button"},
      {1, "Press Circled button", "Press Circled button"},
      {1, "Circle: confirm", kCircleSym + ": confirm"},
      {1, "Press Circle", "Press Circle"},
      {1, "Cross BUTTON and Square Button", kCrossSym + " BUTTON and " + kSquareSym + " Button"},
      {1, "Triangle\xA1\xA1:", kTriangleSym + "\xA1\xA1:"},  // wide space skipped
      {1, "Cross\x0b\x01\x02 : jump", kCrossSym + "\x0b\x01\x02 : jump"},  // control code skipped
      {1, "Cross\n: jump", "Cross\n: jump"},                               // a line break stops it
      {1, "xCircle: no", "xCircle: no"},
      {1, "circle: lower case", "circle: lower case"},
      {1, wideCircle + " button", kCircleSym + " button"},
      {1, "\xA3\xD8 button", kCrossSym + " button"},
      {1, "\xA3\xD8 marks", "\xA3\xD8 marks"},
      {1, "START: menu", glyph(8) + ": menu"},
      {1, "SELECT button", glyph(9) + " button"},
      {1, "START menu", "START menu"},
      {1, "L1 and R1 buttons", glyph(4) + " and " + glyph(5) + " buttons"},
      {1, "R2 then L2", "R2 then L2"},
      {1, "L12 button", "L12 button"},
      {2, "L2 button", glyph(16) + " button"},
      {2, "L2", "L2"},
      {2, "Press R2, the shoulder button", "Press " + glyph(17) + ", the shoulder button"},
      {2, "Press R2 to fire, then later the shoulder button", "Press R2 to fire, then later the shoulder button"},
      {2, "START: pause", glyph(18) + ": pause"},
      {2, "Triangle: look", kTriangleSym + ": look"},
      {0, "Press Circle button", "Press Circle button"},
  };
  for (const auto &c : cases) {
    use(c.layout);
    const char *r = pc_buttons_text(c.in.c_str());
    EXPECT_EQ(std::string(r), c.out) << c.layout << " " << c.in;
    // Pointers are compared here, not text: a string without a replacement comes back as the
    // caller's own pointer.
    if (c.out == c.in) {
      EXPECT_EQ(r, c.in.c_str()) << "unchanged text is returned as it is: " << c.in;
    }
  }
}

// The second program takes a button word before the word "button" only;
// a colon after it is left as text.
TEST_F(Layout, TheSecondProgramTakesNoColonAfterAButtonWord) {
  // Copies the whole struct, so the restore below undoes the flag whatever else is in it.
  const PcVariant saved = pc_variant;
  const TextCase cases[] = {
      {1, "Circle: confirm", "Circle: confirm"},
      {1, "START: menu", "START: menu"},
      {1, "Press Circle button", "Press " + kCircleSym + " button"},
      {1, "\xA3\xD8 button", kCrossSym + " button"},
      {1, "\xA3\xD8: jump", "\xA3\xD8: jump"},
  };
  // Leaves "button" after the word as the only trigger, so "START: menu" stays as it is while
  // "Circle button" is still replaced.
  pc_variant.button_word_only = true;
  for (const auto &c : cases) {
    use(c.layout);
    EXPECT_EQ(std::string(pc_buttons_text(c.in.c_str())), c.out) << c.in;
  }
  pc_variant = saved;
  use(1);
  // With the old settings back, the colon counts again, which shows that the flag is looked at on
  // each call and not remembered.
  EXPECT_EQ(std::string(pc_buttons_text("Circle: confirm")), kCircleSym + ": confirm") << "the first program's";
}

// The limit lies between 1023 and 1024 characters. "Circle: " is 8 long, so 1016 letters make 1024
// and the caller's pointer comes back; with one letter less the word is replaced. A null text
// gives null.
TEST_F(Layout, TextsOfAKilobyteAreLeftAlone) {
  use(1);
  std::string longer = "Circle: " + std::string(1016, 'a');
  ASSERT_EQ(longer.size(), 1024u);
  EXPECT_EQ(pc_buttons_text(longer.c_str()), longer.c_str());
  longer.pop_back();
  EXPECT_EQ(std::string(pc_buttons_text(longer.c_str())).substr(0, 3), kCircleSym + ":");
  EXPECT_EQ(pc_buttons_text(nullptr), nullptr);
}

// A rewritten text stays valid until eight more have been rewritten. The ninth result lands in the
// first buffer, so outs[0] then reads as text 8 while outs[7] still holds its own.
TEST_F(Layout, RewrittenTextsRotateThroughEightBuffers) {
  use(1);
  std::vector<std::string> ins;
  // The inputs are kept in their own vector, so they stay alive and unchanged while the results
  // are compared.
  for (int i = 0; i < 9; ++i) ins.push_back("Circle: " + std::to_string(i));
  std::vector<const char *> outs;
  for (const auto &s : ins) outs.push_back(pc_buttons_text(s.c_str()));
  EXPECT_EQ(outs[8], outs[0]);
  EXPECT_EQ(std::string(outs[8]), kCircleSym + ": 8");
  EXPECT_EQ(std::string(outs[7]), kCircleSym + ": 7");
}

struct HintCase {
  int layout;
  const char *in, *out;
};

// Only upper-case names in braces that the layout knows are replaced. {start}, {FOO} and a brace
// that is never closed stay as text.
TEST_F(Layout, HelpLineKeysTakeTheLayoutsNames) {
  static const HintCase cases[] = {
      {1, "{START} opens, {start} stays", "Menu opens, {start} stays"},
      {1, "{CIRCLE} ok {CROSS} back {TRIANGLE} {SQUARE}", "A ok B back Y X"},
      {2, "{TRIANGLE}/{SQUARE} {L2}{R2} {SELECT}", "X/Y ZLZR -"},
      {0, "{CIRCLE}: {L1} {FOO} {", "Circle: L1 {FOO} {"},
      {1, "", ""},
  };
  for (const auto &c : cases) {
    use(c.layout);
    EXPECT_STREQ(pc_buttons_hint(c.in), c.out) << c.in;
  }
  std::string many;
  // 200 keys of two letters each would give 400 characters. The result is cut at 240, which is 120
  // times "ZL".
  for (int i = 0; i < 200; ++i) many += "{L2}";
  use(2);
  std::string capped;
  for (int i = 0; i < 120; ++i) capped += "ZL";
  EXPECT_EQ(std::string(pc_buttons_hint(many.c_str())), capped);
}

// The characters . : + # stand for levels 0 to 3, the two bits a glyph texel has in the font
// sheet. Row lengths are checked first, so that the column loop stays inside each string.
TEST_F(Layout, GlyphArtUsesTheFourLevels) {
  for (int i = 0; i < PC_GLYPH_COUNT; ++i) {
    int full = 0;
    for (int r = 0; r < PC_GLYPH_ROWS; ++r) {
      ASSERT_EQ(strlen(pc_button_glyph_art[i][r]), (size_t)PC_GLYPH_COLUMNS) << i << " row " << r;
      for (int c = 0; c < PC_GLYPH_COLUMNS; ++c) {
        char ch = pc_button_glyph_art[i][r][c];
        ASSERT_NE(strchr(".:+#", ch), nullptr) << i;
        full += ch == '#';
      }
    }
    EXPECT_GT(full, 40) << "glyph " << i << " is nearly empty";
  }
}

// A scrambled word layout and a plain nibble layout: the patch has to go
// through the inverse of the word addressing to find each texel's word.
u32 scrambled_addr32(u32 bp, u32 bw, u32 x, u32 y) { return bp * 64 + ((y * bw * 64 + x) * 7919u) % 61440u; }
// Counts nibbles where the function above counts words, eight to a word. The base 0x3C00 therefore
// becomes 0x780000 here and 0xF0000 there, the two offsets subtracted below. In the scrambled
// layout 7919 shares no factor with 61440, so no two texels land on the same word.
u32 linear_addr4(u32 bp, u32 bw, u32 x, u32 y) { return bp * 512 + y * bw * 64 + x; }

TEST_F(Layout, FontPatchWritesTheUpperTwoBitsOfEachGlyphTexel) {
  // 61440 words are a picture of 320 by 192. In 0xA the upper and lower bit pairs are both 2, so a
  // change to either pair shows.
  std::vector<u32> words(61440, 0xAAAAAAAAu);  // nibbles 0xA: upper bits 2, lower bits 2
  ASSERT_TRUE(buttons_patch_font_with(words.data(), scrambled_addr32, linear_addr4));
  // Word address -> picture index, built the slow way.
  std::vector<u32> picture_of(61440);
  for (u32 y = 0; y < 192; ++y)
    for (u32 x = 0; x < 320; ++x) picture_of[scrambled_addr32(0x3C00, 5, x, y) - 0xF0000] = y * 320 + x;
  std::vector<bool> touched(61440 * 8, false);
  for (int i = 0; i < PC_GLYPH_COUNT; ++i)
    for (int r = 0; r < PC_GLYPH_ROWS; ++r)
      for (int c = 0; c < PC_GLYPH_COLUMNS; ++c) {
        // Glyph i starts at column 100 + 20 * i of row 480, in rows of 640 nibbles. The first
        // texel of glyph 0 is nibble 480 * 640 + 100 = 307300, which is nibble 4 of word 38412;
        // picture_of then tells where that word lies in the sheet.
        u32 n = linear_addr4(0x3C00, 10, 100 + 20 * i + c, 480 + r) - 0x780000;
        u32 w = picture_of[n / 8], nib = n % 8;
        u32 level = (u32)(strchr(".:+#", pc_button_glyph_art[i][r][c]) - ".:+#");
        // The level replaces the upper two bits and the lower two keep their 2: level 0 gives 0x2
        // and level 3 gives 0xE.
        ASSERT_EQ((words[w] >> (4 * nib)) & 0xF, (level << 2) | 2) << i << " " << r << " " << c;
        // The texels are recorded because the value alone can't tell: level 2 gives 0xA again, the
        // same as an unpatched nibble.
        touched[w * 8 + nib] = true;
      }
  int untouched_changed = 0;
  for (u32 w = 0; w < 61440; ++w)
    for (u32 nib = 0; nib < 8; ++nib)
      if (!touched[w * 8 + nib] && ((words[w] >> (4 * nib)) & 0xF) != 0xA) ++untouched_changed;
  EXPECT_EQ(untouched_changed, 0);
  // Without a sheet the patch reports failure and has nothing to write to.
  EXPECT_FALSE(buttons_patch_font_with(nullptr, scrambled_addr32, linear_addr4));
}

// The sheet is re-sent on every reload: a sheet patched before is left as it
// is, and one read again from the file (or written over in one word) is
// patched again.
TEST_F(Layout, FontPatchIsDoneAgainOnlyOverASheetWrittenSince) {
  std::vector<u32> words(61440, 0xAAAAAAAAu);
  ASSERT_TRUE(buttons_patch_font_with(words.data(), scrambled_addr32, linear_addr4));
  const std::vector<u32> patched = words;
  // Makes sure the patch changed something; otherwise the comparisons below would pass even if
  // nothing were ever written.
  ASSERT_NE(patched, std::vector<u32>(61440, 0xAAAAAAAAu));
  ASSERT_TRUE(buttons_patch_font_with(words.data(), scrambled_addr32, linear_addr4));
  EXPECT_EQ(words, patched);
  std::fill(words.begin(), words.end(), 0xAAAAAAAAu);  // the file read again
  ASSERT_TRUE(buttons_patch_font_with(words.data(), scrambled_addr32, linear_addr4));
  EXPECT_EQ(words, patched);
  // One touched word written over: the whole patch holds again.
  u32 changed = 0;
  while (changed < words.size() && patched[changed] == 0xAAAAAAAAu) ++changed;
  // Stops the test before the index is used if no word differs.
  ASSERT_LT(changed, words.size());
  // Undoes the patch in a single word and leaves the rest patched, so a check that looked only at
  // other words would miss it.
  words[changed] = 0xAAAAAAAAu;
  ASSERT_TRUE(buttons_patch_font_with(words.data(), scrambled_addr32, linear_addr4));
  EXPECT_EQ(words, patched);
  // Another sheet with the same addressing is patched on its own.
  std::vector<u32> other(61440, 0xAAAAAAAAu);
  // Having patched the first sheet must not make the code take this one, at a different address,
  // for done.
  ASSERT_TRUE(buttons_patch_font_with(other.data(), scrambled_addr32, linear_addr4));
  EXPECT_EQ(other, patched);
}

}  // namespace
