// Marked-up text: segments cut at line feeds and pad-glyph codes, the
// icons between them and the line heights they raise, page markers, the
// paged text entries, the widths under "$zoom", and the text tables; a
// font double records every segment drawn, the bound 2D packet every icon.
#include "game2/ui/text_markup.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/battle/gr.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "platform/console/buttons.h"
#include "platform/core/program.h"
#include "platform/io/controller_layout_internal.h"
#include "platform/io/memcard_internal.h"
#include "platform/ph2/ph2.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/font_file.h"
#include "support/page_end.h"
#include "support/temp_dir.h"
#include "support/txd_table.h"

namespace {

// One call of the draw hook: where a piece of text was put and what it held, in drawing order.
struct Seg {
  s32 x, y;
  std::string text;
};
// Globals because the hook and the packet binding below are lambdas without captures and have
// nowhere else to put what they record.
std::vector<Seg> g_segs;
std::vector<u128> g_sent;

// A sprite of the sent 2D packets: its first corner in pixels and texels.
struct Sprite {
  s32 x, y, u, v;
};

// Walks the packets tag by tag. The tag gives the loop and register counts, and their product is
// the number of quadwords to skip to reach the next one, so a miscounted block would throw off
// everything after it.
std::vector<Sprite> sprites() {
  std::vector<Sprite> out;
  for (size_t i = 0; i < g_sent.size();) {
    const u64 lo = g_sent[i].lo;
    // The top four bits hold the register count, where 0 stands for 16.
    const u32 nloop = lo & 0x7FFF, nreg = (u32)(lo >> 60) ? (u32)(lo >> 60) : 16;
    const bool pre = (lo >> 46) & 1;
    const u32 prim = (u32)(lo >> 47) & 0x7FF;
    ++i;
    // PRIM 0x156 is a textured, blended sprite with texel coordinates; other blocks, such as
    // register settings, are stepped over.
    if (pre && prim == 0x156) {
      // A sprite is two corners of three quadwords each, so sprite k starts at 6 * k with its
      // texel corner, and its position follows two further on. Both have four fraction bits. 1792
      // and 1824 are the drawing offset that puts the screen's corner at 0, 0.
      for (u32 k = 0; k < nloop / 2; ++k) {
        const u32 *uv = (const u32 *)&g_sent[i + 6 * k], *xyz = (const u32 *)&g_sent[i + 6 * k + 2];
        out.push_back({(s32)xyz[0] / 16 - 1792, (s32)xyz[1] / 16 - 1824, (s32)uv[0] / 16, (s32)uv[1] / 16});
      }
    }
    i += (size_t)nloop * nreg;
  }
  return out;
}

// Replaces the two ways output leaves the code: text goes to the hook and icons to the bound
// packet receiver. Font, buttons and card folder are set up afresh, and the end of each test
// undoes the hook, the binding and the folder.
class Markup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layout is read from, and set into, a card folder of this test's
    // own: tests running beside it keep theirs.
    unsetenv("ZORV_PC_BUTTONS");
    if (const char *was = getenv("ZORV_SAVE_DIR")) saved_dir = was;
    // Has to come before mc_reset and buttons_reset, so that both start again from the new folder
    // and not from the one used before.
    setenv("ZORV_SAVE_DIR", (tmp / "memcard0").c_str(), 1);
    mc_reset();
    buttons_reset();
    ASSERT_TRUE(zt::console_windows());
    zgl_font_reset_for_tests();
    // Static, so the bytes stay in place for as long as the font may read them through the pointer
    // it is given.
    static const std::string file = zt::font2_file(zt::font2_fixture());
    zgl_font_set_file_for_tests(file.data(), (u32)file.size());
    g_segs.clear();
    g_sent.clear();
    text_markup_draw_hook_for_tests([](s32 x, s32 y, const char *t, s32) { g_segs.push_back({x, y, t}); });
    grPacketBind({[](const u128 *q, u32 n) { g_sent.insert(g_sent.end(), q, q + n); }, [] { return 0u; }});
  }
  void TearDown() override {
    text_markup_draw_hook_for_tests(nullptr);
    grPacketBind({});
    // An empty saved_dir is taken to mean that the variable was not set, so it is removed instead
    // of being set to nothing.
    if (saved_dir.empty()) unsetenv("ZORV_SAVE_DIR");
    else setenv("ZORV_SAVE_DIR", saved_dir.c_str(), 1);
    mc_reset();
    buttons_reset();
  }
  zt::TempDir tmp;
  std::string saved_dir;
  // The zoom is global and carries over from earlier text, so it is put back to 16, full size,
  // before each measurement.
  static s32 width(const char *t) {
    zglFontZoom = 16;
    return zglFontGetMarkupWidth(t);
  }
};

TEST_F(Markup, SegmentsIconsAndLineHeights) {
  // With a width of 0 the position checks below would pass without showing anything, so the test
  // stops here if the font measures nothing.
  ASSERT_GT(width("Press "), 0) << "the fixture font measures text";
  struct Case {
    const char *what;
    const char *text;
    std::vector<std::string> segments;
    std::vector<s32> dx;  // each segment's x from the text's x; -1: after the previous and its icon
    std::vector<s32> dy;
    size_t sprites;
  };
  // A plain line steps 24 down. The icon of code 9 makes it 34, both for the step onto its own
  // line and for the one after it, so "Three" lands at 68 and not at 58. Code 7 gives 27.
  const Case cases[] = {
      {"a code between two words", "Press &03 now", {"Press ", " now"}, {0, -1}, {0, 0}, 1},
      {"a code on the middle line of three", "One\nTwo &09 x\nThree", {"One", "Two ", " x", "Three"},
       {0, 0, -1, 0}, {0, 34, 34, 68}, 1},
      {"three lines without codes", "One\nTwo\nThree", {"One", "Two", "Three"}, {0, 0, 0}, {0, 24, 48}, 0},
      {"a taller icon of 6-8 raises the line to 27", "A\n&07B", {"A", "B"}, {0, 26}, {0, 27}, 0},
      {"&00 and &30 are text", "a&00b&30c", {"a&00b&30c"}, {0}, {0}, 0},
      {"an & at the end is text", "tail&", {"tail&"}, {0}, {0}, 0},
      {"an & with one byte left is text", "tail&0", {"tail&0"}, {0}, {0}, 0},
      {"a two-byte character holding what looks like a code", "\xA4\x26\x30\x33", {"\xA4\x26\x30\x33"}, {0},
       {0}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    g_segs.clear();
    g_sent.clear();
    textDrawString(100, 50, c.text);
    ASSERT_EQ(g_segs.size(), c.segments.size());
    s32 next_x = 0;
    for (size_t i = 0; i < g_segs.size(); ++i) {
      EXPECT_EQ(g_segs[i].text, c.segments[i]) << i;
      const s32 want = c.dx[i] < 0 ? next_x : 100 + c.dx[i];
      EXPECT_EQ(g_segs[i].x, want) << i;
      EXPECT_EQ(g_segs[i].y, 50 + c.dy[i]) << i;
      // Where a segment following an icon must start: past the text before it and past the icon,
      // which takes 26 pixels for code 9 and 20 for code 3.
      next_x = g_segs[i].x + width(c.segments[i].c_str()) + (c.segments[i] == "Two " ? 26 : 20);
    }
    EXPECT_EQ(sprites().size(), c.sprites);
  }
}

TEST_F(Markup, TheConfirmCodeIsTheGuidesFirstButtonBesideTheText) {
  textDrawString(100, 50, "Press &03 now");
  const std::vector<Sprite> s = sprites();
  ASSERT_EQ(s.size(), 1u);
  const s32 w = width("Press ");
  // The icon stands 1 pixel in from the end of the text and 2 pixels below its top.
  EXPECT_EQ(s[0].x, 100 + w + 1);
  EXPECT_EQ(s[0].y, 52);
  EXPECT_EQ(s[0].u, 72) << "column 0 of the pad-button guide";
  EXPECT_EQ(s[0].v, 84);
  g_sent.clear();
  // A code without an icon returns 0 and sends no packet.
  EXPECT_EQ(textDrawControlCode(0, 0, 30), 0) << "an unknown code";
  EXPECT_EQ(textDrawControlCode(0, 0, 0), 0);
  EXPECT_TRUE(g_sent.empty());
  EXPECT_EQ(textDrawControlCode(10, 20, 16), 38);
  ASSERT_EQ(sprites().size(), 1u);
  EXPECT_EQ(sprites()[0].u, 632);
  EXPECT_EQ(sprites()[0].y, 21);
}

TEST_F(Markup, UnderAnotherLayoutConfirmIsTheLayoutsGlyphAndNoSprite) {
  const PcIconButton *saved = pc_variant.icon_buttons;
  pc_variant.icon_buttons = pc_ph2_icon_buttons;
  pc_buttons_set_layout(PC_LAYOUT_XBOX);
  textDrawString(100, 50, "Press &03 now &04 back");
  // Layout and button table are put back before the first check, so a failing assertion cannot
  // leave them changed for other tests.
  pc_buttons_set_layout(PC_LAYOUT_PS);
  pc_variant.icon_buttons = saved;
  EXPECT_TRUE(sprites().empty()) << "no button sprite";
  // The two buttons arrive as text segments of their own between the three words, because the font
  // and not a sprite draws them.
  ASSERT_EQ(g_segs.size(), 5u);
  EXPECT_EQ(g_segs[1].text, "\xA1\xFB") << "confirm: the circle, which the font draws as the layout's button";
  EXPECT_EQ(g_segs[3].text, "\xA1\xDF") << "back: the cross";
  EXPECT_EQ(g_segs[1].x, 100 + width("Press ") + 1);
  // The glyph takes the same 20 pixels as the sprite, so the text after it does not move when the
  // layout changes.
  EXPECT_EQ(g_segs[2].x, 100 + width("Press ") + 20);
}

TEST_F(Markup, AReadOnlyTextIsDrawnAndNeverWritten) {
  zt::PageEnd page;
  // The literal is split before D because D is a hex digit and would otherwise become part of the
  // escape.
  const char text[] = "A\nB&03C\xA1\xFC" "D";
  char *at = (char *)page.place(text, sizeof text);
  // With the page read-only, a write to the caller's text stops the test at once, even one that is
  // undone later.
  ASSERT_EQ(mprotect(page.pages, page.page, PROT_READ), 0);
  textDrawString(0, 0, at);
  const char *shown = textMarkerScan(at, 1);
  textDrawString(0, 0, shown);
  textMarkerRestore();
  // Writing is allowed again because the page takes another text further down.
  mprotect(page.pages, page.page, PROT_READ | PROT_WRITE);
  EXPECT_EQ(memcmp(at, text, sizeof text), 0);
  EXPECT_EQ(g_segs.back().text, "C") << "cut at the first marker";
  // A lead byte as the text's last byte never reads past its end.
  const char lead[] = "ab\xA4";
  textDrawString(0, 0, (const char *)page.place(lead, sizeof lead));
  EXPECT_EQ(textMarkerCount((const char *)page.place(lead, sizeof lead)), 0);
  EXPECT_EQ(g_segs.back().text, "ab\xA4");
}

TEST_F(Markup, PageMarkersCutAtTheLimitAndBlankTheOnesBefore) {
  const std::string text = "One\xA1\xFCTwo\xA1\xFCThree";
  const char *shown = textMarkerScan(text.c_str(), 2);
  // The second marker ends the text. The first becomes two bytes of 7, which keeps the length, so
  // later characters stay at their offsets.
  EXPECT_STREQ(shown, "One\x07\x07Two");
  EXPECT_EQ(textMarkerFound, 2);
  // The pointers lead into the caller's text and not the copy: the first marker follows three
  // letters, the second is at 3 + 2 + 3 = 8.
  EXPECT_EQ(textMarkerPtrs[0], text.c_str() + 3);
  EXPECT_EQ(textMarkerPtrs[1], text.c_str() + 8);
  textMarkerRestore();
  EXPECT_EQ(textMarkerFound, 0);
  EXPECT_EQ(text, "One\xA1\xFCTwo\xA1\xFCThree");
  EXPECT_EQ(textMarkerScan(text.c_str(), 0), text.c_str()) << "limit 0 changes nothing";
  EXPECT_EQ(textMarkerScan(nullptr, 3), nullptr);
  EXPECT_EQ(textMarkerCount(text.c_str()), 2);
  EXPECT_STREQ(textMarkerScan(text.c_str(), 5), "One\x07\x07Two\x07\x07Three") << "fewer markers than the limit";

  // Seventeen markers: the sixteenth ends the text, once said.
  std::string many;
  // The limit of 40 is above the 16 markers that can be kept, so that bound and not the limit
  // decides. Fifteen markers are blanked and the sixteenth cuts the text, which makes "p", the
  // sixteenth letter, the last one shown.
  for (int i = 0; i < 17; ++i) many += std::string(1, (char)('a' + i)) + "\xA1\xFC";
  zt::StderrCapture err;
  // Copied into a string, since the next scan may build its text in the same place.
  const std::string cut = textMarkerScan(many.c_str(), 40);
  textMarkerRestore();
  textMarkerScan(many.c_str(), 40);
  textMarkerRestore();
  EXPECT_EQ(zt::times_said(err.take(), "more than 16 page markers"), 1u);
  std::string want;
  for (int i = 0; i < 15; ++i) want += std::string(1, (char)('a' + i)) + "\x07\x07";
  EXPECT_EQ(cut, want + "p");
}

TEST_F(Markup, ATimedEntryShowsEachPageTwentyFrames) {
  static const char *const pages[] = {"zero", "one", "two", nullptr};
  TextEntryPanel e{};
  e.state = TEXT_ENTRY_OPENING;
  e.pages = pages;
  s32 steps = 0;
  while (e.state != TEXT_ENTRY_SHOWN && steps < 10) textEntryUpdate(&e), ++steps;
  EXPECT_EQ(steps, 4) << "four frames of opening";
  std::vector<s32> changes;
  s32 last = e.page;
  // Eighty frames are four page changes. The third goes from the last page back to page 0, found
  // by the null that ends the list.
  for (s32 f = 1; f <= 80; ++f) {
    textEntryUpdate(&e);
    if (e.page != last) changes.push_back(f), last = e.page;
  }
  EXPECT_EQ(changes, (std::vector<s32>{20, 40, 60, 80}));
  EXPECT_EQ(e.page, 1) << "0, 1, 2, 0, then 1 again";
}

TEST_F(Markup, AMarkedEntryGoesOnPastItsLastMarkerAndSaysAllShown) {
  // Page 0 has one marker and page 1 has two. The literals are split because B and D would be read
  // as part of the hex escapes.
  static const char *const pages[] = {"A\xA1\xFC" "B", "C\xA1\xFC" "D\xA1\xFC", nullptr};
  TextEntryPanel e{};
  e.state = TEXT_ENTRY_SHOWN;
  e.pages = pages;
  e.presses = 1;
  textEntryUpdate(&e);
  EXPECT_EQ(e.page, 0) << "its one marker reached";
  // A second press goes past page 0's single marker, so the next page opens with 2 - 1 = 1 press
  // already counted on it.
  e.presses = 2;
  textEntryUpdate(&e);
  EXPECT_EQ(e.page, 1);
  EXPECT_EQ(e.presses, 1);
  EXPECT_EQ(e.result, 0);
  // Page 1 has two markers and no page follows. The count is held at 2 and the result reports that
  // everything has been shown.
  e.presses = 3;
  textEntryUpdate(&e);
  EXPECT_EQ(e.page, 1) << "no page after the last";
  EXPECT_EQ(e.presses, 2);
  EXPECT_EQ(e.result, 1);
}

TEST_F(Markup, WidthsFollowZoomAndInit) {
  const s32 full = width("Hello");
  ASSERT_GT(full, 0);
  // Each character is halved on its own: at most half a pixel off each.
  EXPECT_NEAR(width("$zoom8,16;Hello"), full / 2, 3);
  // "$init" returns to full size in the middle of a text, so only the first two letters are
  // halved.
  EXPECT_EQ(width("$zoom8,16;He$init;llo"), width("$zoom8,16;He") + width("llo"));
  EXPECT_EQ(width("$zoom32;Hello"), 2 * full);
  EXPECT_EQ(width("$col808080;Hello\x01"), full) << "other commands and control bytes add nothing";
  zglFontZoom = 16;
  zglFontGetMarkupWidth("$zoom8;");
  EXPECT_EQ(zglFontZoom, 8) << "the zoom carries on after the text";
  EXPECT_EQ(msgWindowStepDirection(5), 1);
  EXPECT_EQ(msgWindowStepDirection(0), 0);
  EXPECT_EQ(msgWindowStepDirection(-3), -1);
}

// A width of 0 means the text's own width plus 24, while a given width is used as it is. The
// returned count is the time asked for plus 8: 18 for 10 and 8 for 0. The window starts twice its
// width to the left of 0 and slides to x 40.
TEST_F(Markup, TheOneLineWindowSlidesInAndCountsDown) {
  EXPECT_EQ(textWindowShow(40, 300, 0, "Hi", 10), 18);
  EXPECT_EQ(textWindow.width, width("Hi") + 24);
  EXPECT_EQ(textWindow.track.x, -2 * textWindow.width);
  EXPECT_EQ(textWindow.track.targetX, 40);
  EXPECT_EQ(textWindowShow(40, 300, 200, nullptr, 0), 8);
  EXPECT_EQ(textWindow.width, 200);
  textWindowReset();
  EXPECT_EQ(textWindow.timer, 0);
  EXPECT_EQ(textWindow.text, nullptr);
}

TEST_F(Markup, TheAnalysisPanelOpensInFourFramesAndClosesOnConfirmOrCancel) {
  analyzePanelClear();
  analyzePanelStart(10, 20, nullptr);
  EXPECT_FALSE(analyzePanelIsActive()) << "no record, no panel";
  for (const u16 button : {(u16)ZGL_PAD_CIRCLE, (u16)ZGL_PAD_CROSS}) {
    SCOPED_TRACE(button);
    AnalyzeRecord r{};
    r.hp = 120;
    analyzePanelStart(10, 20, &r);
    EXPECT_EQ(analyzePanel.record.hp, 120);
    EXPECT_TRUE(analyzePanelIsActive());
    PadData[0].pressed = button;  // pressed while opening: not yet a close
    // The button stays down through all four opening frames, and the panel still ends up shown and
    // not closing.
    for (int f = 0; f < 4; ++f) analyzePanelUpdate();
    EXPECT_EQ(analyzePanel.state, TEXT_ENTRY_SHOWN);
    PadData[0].pressed = 0;
    analyzePanelUpdate();
    EXPECT_EQ(analyzePanel.state, TEXT_ENTRY_SHOWN);
    PadData[0].pressed = button;
    analyzePanelUpdate();
    PadData[0].pressed = 0;
    EXPECT_EQ(analyzePanel.state, TEXT_ENTRY_CLOSING);
    // The panel stops counting as active when the close begins, four frames before its state
    // becomes free.
    EXPECT_FALSE(analyzePanelIsActive());
    for (int f = 0; f < 4; ++f) analyzePanelUpdate();
    EXPECT_EQ(analyzePanel.state, TEXT_ENTRY_FREE);
  }
}

// Takes its own copy of the table and overwrites four bytes, so each case can damage one offset
// without touching the good table.
std::string with_word(std::string t, size_t at, uint32_t v) {
  memcpy(&t[at], &v, 4);
  return t;
}

TEST(TextTable, EntriesAreTheirTextsWithinTheTableOnly) {
  const std::string good = zt::txd_table({"Items", "", "Party"});
  struct Case {
    const char *what;
    std::string table;
    s32 n;
    const char *text;  // null: outside, an empty text and a line
  };
  // The table starts with one offset word for each text, so word n leads to text n. Three words
  // fill 12 bytes, and 13 is therefore not on a word. Dropping the last byte takes the terminator
  // of "Party", whose end would then lie outside the table.
  const Case cases[] = {
      {"the first", good, 0, "Items"},
      {"an empty text", good, 1, ""},
      {"the last", good, 2, "Party"},
      {"past the count", good, 3, nullptr},
      {"a negative entry", good, -1, nullptr},
      {"an offset past the end", with_word(good, 4, 4000), 1, nullptr},
      {"a text without its end", good.substr(0, good.size() - 1), 2, nullptr},
      {"a first offset past the end", with_word(good, 0, 4000), 0, nullptr},
      {"a first offset not on a word", with_word(good, 0, 13), 0, nullptr},
      {"no bytes", std::string(), 0, nullptr},
      {"fewer bytes than a word", std::string("\x04\x00", 2), 0, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    zt::StderrCapture err;
    const char *got = txdTableEntry((const u8 *)c.table.data(), (u32)c.table.size(), c.n);
    const std::string said = err.take();
    // A bad entry still gives an empty text and never null, so callers can print the result
    // without a check.
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got, c.text ? c.text : "");
    if (c.text) EXPECT_EQ(zt::times_said(said, "text table:"), 0u) << said;
  }
  EXPECT_EQ(txdTableCount((const u8 *)good.data(), (u32)good.size()), 3);
  // One line a table, however often it is asked amiss.
  const std::string other = zt::txd_table({"a", "b"});
  // A table not used before, because one that has already been complained about would stay silent.
  zt::StderrCapture err;
  for (int i = 0; i < 3; ++i) txdTableEntry((const u8 *)other.data(), (u32)other.size(), 7);
  EXPECT_EQ(zt::times_said(err.take(), "text table: entry 7"), 1u);
  EXPECT_STREQ(txdTableEntry(nullptr, 100, 0), "");
}

}  // namespace
