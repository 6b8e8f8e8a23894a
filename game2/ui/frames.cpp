/*
 * Draws the menus' frames, windows, bars, icons, page dots and cursor by placing numbered cells
 * and stretching some to fit. Positions come from the caller and often from the cell table's
 * sizes, and pieces are blended in call order, so the order is part of the look. Tinted shapes
 * change the shared cell colour and usually leave the default behind, so a caller's own tint may
 * be lost. The list cursor keeps state between calls: one function places it, another eases it a
 * little at every draw.
 */
#include "game2/ui/frames.h"

#include <cmath>

#include "game2/engine/font.h"
#include "game2/engine/render.h"
#include "game2/ui/text_draw.h"

namespace {

constexpr u64 Q_ONE = 0x3F800000ull << 32;
constexpr s32 PAGE_TABS = 28;

s32 W(s32 cell) { return fontObjCellOffsetX(cell); }
s32 H(s32 cell) { return fontObjCellOffsetY(cell); }

void cell(s32 c, s32 x, s32 y, u32 flags) { menuDrawCell(c, x, y, flags); }
void sized(s32 c, s32 x, s32 y, s32 w, s32 h, u32 flags) { menuDrawCellSized(c, x, y, w, h, flags); }

struct NineFlags {
  u32 corner, edge, centre, top_left;
};

// Corners keep their size and are drawn in any case; edges and centre fill what is left. At w =
// 100 with corners 24 wide, iw is 52. When w is less than two corners, the right one stands
// directly beside the left and the frame comes out wider than w.
void nine_slice(const s32 *d, s32 x, s32 y, s32 w, s32 h, const NineFlags &f) {
  if (!d) return;
  const s32 iw = w - W(d[NS_TL]) - W(d[NS_TR]), ih = h - H(d[NS_TL]) - H(d[NS_BL]);
  s32 px = x;
  cell(d[NS_TL], px, y, f.top_left);
  px += W(d[NS_TL]);
  if (iw > 0) sized(d[NS_T], px, y, iw, H(d[NS_T]), f.edge), px += iw;
  cell(d[NS_TR], px, y, f.corner);

  // ih was reckoned from the top left corner's height, but the rows start below the top right one,
  // so the two need equal heights.
  const s32 my = y + H(d[NS_TR]);
  if (ih > 0) sized(d[NS_L], x, my, W(d[NS_L]), ih, f.edge);
  px = x + W(d[NS_L]);
  if (d[NS_C] >= 0 && iw > 0 && ih > 0) {
    sized(d[NS_C], px, my, iw, ih, f.centre);
    sized(d[NS_R], px + iw, my, W(d[NS_R]), ih, f.edge);
  } else if (ih > 0) {
    sized(d[NS_R], px + iw, my, W(d[NS_R]), ih, f.edge);
  }

  // A negative ih is added too: in a low frame the bottom row moves up over the top one and still
  // ends at y + h.
  const s32 by = my + ih;
  px = x;
  cell(d[NS_BL], px, by, f.corner);
  px += W(d[NS_BL]);
  if (iw > 0) sized(d[NS_B], px, by, iw, H(d[NS_B]), f.edge), px += iw;
  cell(d[NS_BR], px, by, f.corner);
}

// A frame of `band`-pixel borders: corners at their size, edges and the
// centre stretched; the border reaches `out` pixels outside the rectangle.
struct BandCells {
  s32 bl, b, br, l, c, r, tl, t, tr;  // c < 0: no centre
};

// With band 30 and out 14, inner is 16: at w = 200 the left border covers x - 14 to x + 16, the
// middle is 168 wide and the right border ends at x + 214. With an inner of 16, w and h must be at
// least 32.
void banded(const BandCells &k, s32 x, s32 y, s32 w, s32 h, s32 band, s32 out, u32 flags, u32 centre_flags) {
  const s32 inner = band - out;  // the border's part inside the rectangle
  const s32 lx = x - out, ty = y - out, iw = w - 2 * inner, ih = h - 2 * inner;
  const s32 rx = x + w - inner, by = y + h - inner;
  cell(k.bl, lx, by, flags);
  sized(k.b, x + inner, by, iw, band, flags);
  cell(k.br, rx, by, flags);
  sized(k.l, lx, y + inner, band, ih, flags);
  if (k.c >= 0) sized(k.c, x + inner, y + inner, iw, ih, centre_flags);
  sized(k.r, rx, y + inner, band, ih, flags);
  cell(k.tl, lx, ty, flags);
  sized(k.t, x + inner, ty, iw, band, flags);
  cell(k.tr, rx, ty, flags);
}

void tinted(u64 colour, void (*draw)()) {
  fontObjSetColor(colour);
  draw();
  fontObjResetColor();
}

constexpr BandCells PANEL = {47, 48, 49, 50, 51, 50, 52, 48, 53};
constexpr BandCells PANEL_WIDE = {56, 57, 58, 59, 60, 61, 62, 63, 64};

void panel_frame(const BandCells &k, s32 band, s32 out, s32 x, s32 y, s32 w, s32 h, u64 colour, u32 blend) {
  fontObjSetColor(colour);
  banded(k, x, y, w, h, band, out, FONT_CELL_TINT | blend, FONT_CELL_TINT | FONT_CELL_TRIM | blend);
  fontObjResetColor();
}

void title_bar(s32 x, s32 y, s32 w, u32 extra) {
  s32 px = x;
  cell(82, px, y, FONT_CELL_ADD | extra);
  px += W(82);
  sized(83, px, y, w - 16, 16, FONT_CELL_ADD | extra);
  px += w - 16;
  cell(84, px, y, FONT_CELL_ADD | extra);
  // Laid over the bar in normal blend without the extra flags, so a tint colours the bar but not
  // this.
  sized(90, x, y, w, 16, 0x118);
}

void titled(s32 x, s32 y, s32 w, s32 h, const char *title, u64 colour, s32 title_dx) {
  menuDrawShortOutlineFrame(x, y, w, h);
  if (colour) {
    fontObjSetColor(colour);
    title_bar(x, y, w, FONT_CELL_TINT);
    fontObjResetColor();
  } else {
    title_bar(x, y, w, 0);
  }
  if (title) textDrawTitle(0, x + title_dx, y - 1, title);
}

// One layer of a glowing window: a corner cell mirrored into the four
// corners, edges and the centre stretched between them.
struct GlowCells {
  s32 corner, edge, side, centre;
};

// The stretched part starts at x + 16, y + 16 and measures iw by ih. With 32-pixel borders around
// it the layer covers x - 16 to x + iw + 48. A zero iw or ih leaves the corners touching; negative
// values have to be stopped by the caller.
void glow_layer(const GlowCells &g, s32 x, s32 y, s32 iw, s32 ih, u32 blend, u32 extra) {
  const u32 f = blend | extra;
  const s32 x1 = x + 16 + iw, y1 = y + 16 + ih;
  cell(g.corner, x - 16, y - 16, f);
  cell(g.corner, x1, y - 16, f | FONT_CELL_MIRROR_X);
  cell(g.corner, x - 16, y1, f | FONT_CELL_MIRROR_Y);
  cell(g.corner, x1, y1, f | FONT_CELL_MIRROR_X | FONT_CELL_MIRROR_Y);
  if (iw) {
    sized(g.edge, x + 16, y - 16, iw, 32, f | FONT_CELL_TRIM_U);
    sized(g.edge, x + 16, y1, iw, 32, f | FONT_CELL_TRIM_U | FONT_CELL_MIRROR_Y);
  }
  if (ih) {
    sized(g.side, x - 16, y + 16, 32, ih, f | FONT_CELL_TRIM_V);
    sized(g.side, x1, y + 16, 32, ih, f | FONT_CELL_TRIM_V | FONT_CELL_MIRROR_X);
  }
  if (iw && ih) sized(g.centre, x + 16, y + 16, iw, ih, f | FONT_CELL_TRIM);
}

// The scan lines over a glowing window: every 5 pixels from y + 6, their
// alpha a half sine over the window's height.
struct ScanCells {
  s32 middle, end, outer;
  s32 left, right, right_wide;  // the outer cells' x from the window's x and its inner width
};

// At span 100 the alpha is 0 at offset 0, 90 at 25 and 128 at 50. A span of 0 or less draws
// nothing, so the division by it is not reached. The colour found on entry is put back at the end.
void scan_lines(const ScanCells &s, s32 x, s32 y, s32 iw, s32 span, u32 extra) {
  const u32 f = FONT_CELL_ADD | FONT_CELL_TINT | FONT_CELL_NEAREST | extra;
  const u64 saved = fontObjGetColor();
  for (s32 offset = 0; offset < span; offset += 5) {
    const s32 ly = y + 6 + offset;
    const s32 r = (s32)(std::sin((double)offset * M_PI / (double)span) * 128.0);
    const u64 colour = Q_ONE | 0x808080u | (u64)(u32)(r & 0xFF) << 24;
    fontObjSetColor(colour);
    // Up to 64 there is no room for the two end cells: the middle is drawn alone at half the
    // alpha, and the full colour is set again for the outer cells.
    if (iw > 64) {
      cell(s.end, x + 16, ly, f);
      cell(s.end, x + iw - 17, ly, f | FONT_CELL_MIRROR_X);
      sized(s.middle, x + 48, ly, iw - 64, 5, f);
    } else if (iw > 0) {
      fontObjSetColor(Q_ONE | 0x808080u | (u64)(u32)((r / 2) & 0xFF) << 24);
      sized(s.middle, x + 16, ly, iw, 5, f);
      fontObjSetColor(colour);
    }
    cell(s.outer, x + s.left, ly, f);
    cell(s.outer, x + iw + (iw > 64 ? s.right_wide : s.right), ly, f | FONT_CELL_MIRROR_X);
  }
  fontObjSetColor(saved);
}

bool kind_ok(s32 kind) { return kind >= 0 && kind < MENU_ICON_KINDS; }

// A w of 0 means the cells' own size. The image must follow its frame, as it is drawn over it.
void icon(s32 x, s32 y, s32 frame, s32 image, u32 frame_flags, u32 image_flags, s32 w, s32 h) {
  if (w) {
    sized(frame, x, y, w, h, frame_flags);
    sized(image, x, y, w, h, image_flags);
  } else {
    cell(frame, x, y, frame_flags);
    cell(image, x, y, image_flags);
  }
}

void mark_if_selected(s32 x, s32 y, s32 kind) {
  if (menuMarkedIconKind >= 0 && kind == menuMarkedIconKind) cell(312, x - 3, y - 3, FONT_CELL_ADD);
}

// One page dot at x on a row at y: the current page's larger cell, or a
// dot 12 pixels lower; the x after it.
struct DotStyle {
  s32 dot, current_dx, current_advance, dot_advance;
};
constexpr DotStyle TAB_DOTS = {348, -4, 17, 7}, SMALL_DOTS = {348, -5, 16, 7}, LARGE_DOTS = {347, -4, 20, 12};

// The current page's shift moves only its picture, not the returned x. With LARGE_DOTS from x = 0
// and the second of three pages current, the cells land at 0, 8 and 32.
s32 page_dot(const DotStyle &d, s32 x, s32 y, bool current) {
  if (current) {
    cell(303, x + d.current_dx, y, 0);
    return x + d.current_advance;
  }
  cell(d.dot, x, y + 12, 0);
  return x + d.dot_advance;
}

void offset_cell(s32 c, s32 x, s32 y, s32 du, u32 flags) {
  FontCellDraw d{c, x, y, du, 0, 0, 0, flags | FONT_CELL_OFFSET};
  fontObjDraw(&d);
}

}  // namespace

extern "C" {

// The image cell of each kind; the lit and dim icons use the cell numbered one higher.
const u16 menuIconKinds[MENU_ICON_KINDS] = {327, 196, 194, 335, 329, 198, 333, 339, 341, 337, 325, 323, 331};
const s32 menuCardPanelCells[NS_CELLS] = {235, 236, 237, 238, 239, 240, 241, 242, 243};
UiEasePair menuCursorPos, menuCursorSize;
s32 menuMarkedIconKind = -1;

// The four variants share one layout and differ in flags: additive, additive with a depth test and
// no depth write, additive with the top left corner mirrored in x, and normal blend.
void panelDrawNineSlice(const s32 *d, s32 x, s32 y, s32 w, s32 h) {
  nine_slice(d, x, y, w, h, {0x01, 0x09, 0x109, 0x01});
}
void panelDrawNineSliceDepth(const s32 *d, s32 x, s32 y, s32 w, s32 h) {
  nine_slice(d, x, y, w, h, {0x20001, 0x20009, 0x20109, 0x20001});
}
void panelDrawNineSliceFlipCorner(const s32 *d, s32 x, s32 y, s32 w, s32 h) {
  nine_slice(d, x, y, w, h, {0x01, 0x09, 0x109, 0xA11});
}
void panelDrawNineSliceNormalBlend(const s32 *d, s32 x, s32 y, s32 w, s32 h) {
  nine_slice(d, x, y, w, h, {0x00, 0x08, 0x108, 0x00});
}
void menuCardPanelFrame(s32 x, s32 y, s32 w, s32 h) { panelDrawNineSlice(menuCardPanelCells, x, y, w, h); }

void menuDrawBorder(s32 x, s32 y, s32 w, s32 h, u64 colour) {
  fontObjSetColor(colour);
  banded({35, 36, 37, 38, -1, 39, 40, 41, 42}, x, y, w, h, 16, 0, FONT_CELL_ADD | FONT_CELL_TINT, 0);
  fontObjResetColor();
}

void menuDrawPanelFrame(s32 x, s32 y, s32 w, s32 h, u64 colour) {
  panel_frame(PANEL, 16, 0, x, y, w, h, colour, FONT_CELL_ADD);
}
void menuDrawPanelFrameAlt(s32 x, s32 y, s32 w, s32 h, u64 colour) {
  panel_frame(PANEL, 16, 0, x, y, w, h, colour, FONT_CELL_SUB);
}
void menuDrawPanelFrameWide(s32 x, s32 y, s32 w, s32 h, u64 colour) {
  panel_frame(PANEL_WIDE, 30, 14, x, y, w, h, colour, FONT_CELL_ADD);
}
void menuDrawPanelFrameWideAlt(s32 x, s32 y, s32 w, s32 h, u64 colour) {
  panel_frame(PANEL_WIDE, 30, 14, x, y, w, h, colour, FONT_CELL_SUB);
}

// The same cells are added at alpha 0x50 and then subtracted at 0x60, which takes away a little
// more than was given and darkens what lies behind. The border comes last so that neither pass
// touches it.
void menuDrawPanel(s32 x, s32 y, s32 w, s32 h, u64 colour) {
  menuDrawPanelFrame(x, y, w, h, Q_ONE | 0x507F7F7F);
  menuDrawPanelFrameAlt(x, y, w, h, Q_ONE | 0x607F7F7F);
  menuDrawBorder(x, y, w, h, colour);
}
void menuDrawPanelWide(s32 x, s32 y, s32 w, s32 h, u64 colour) {
  menuDrawPanelFrameWide(x, y, w, h, Q_ONE | 0x507F7F7F);
  menuDrawPanelFrameWideAlt(x, y, w, h, Q_ONE | 0x607F7F7F);
  menuDrawBorder(x, y, w, h, colour);
}

// Left and top pieces are in normal blend, right and bottom ones additive; the bottom left and top
// right corners, where the two halves meet, get a cell of each. w and h must be at least 32.
void menuDrawOutlineFrame(s32 x, s32 y, s32 w, s32 h) {
  const s32 rx = x + w - 16, by = y + h - 16;
  cell(99, x, by, 0);
  sized(100, x, y + 16, 16, h - 32, 0);
  cell(101, x, y, 0);
  sized(102, x + 16, y, w - 32, 16, 0);
  cell(103, rx, y, 0);
  cell(93, x, by, FONT_CELL_ADD);
  sized(94, x + 16, by, w - 32, 16, FONT_CELL_ADD);
  cell(95, rx, by, FONT_CELL_ADD);
  sized(96, rx, y + 16, 16, h - 32, FONT_CELL_ADD);
  cell(97, rx, y, FONT_CELL_ADD);
}
void menuDrawOutlineWindow(s32 x, s32 y, s32 w, s32 h) { menuDrawOutlineFrame(x, y, w, h); }

// The reverse of menuDrawOutlineFrame: right and bottom pieces blend normally, left and top ones
// add. The top and bottom rows are 10 pixels high, so h may go down to 20.
void menuDrawShortOutlineFrame(s32 x, s32 y, s32 w, s32 h) {
  const s32 rx = x + w - 16, by = y + h - 10;
  cell(109, x, by, 0);
  sized(110, x + 16, by, w - 32, 10, 0);
  cell(111, rx, by, 0);
  sized(88, rx, y + 10, 16, h - 20, 0);
  cell(112, rx, y, 0);
  cell(105, x, by, FONT_CELL_ADD);
  sized(78, x, y + 10, 16, h - 20, FONT_CELL_ADD);
  cell(106, x, y, FONT_CELL_ADD);
  sized(107, x + 16, y, w - 32, 10, FONT_CELL_ADD);
  cell(108, rx, y, FONT_CELL_ADD);
}

void menuDrawTitledFrame(s32 x, s32 y, s32 w, s32 h, const char *title) { titled(x, y, w, h, title, 0, 4); }
void menuDrawTitledFrameBlue(s32 x, s32 y, s32 w, s32 h, const char *title) {
  titled(x, y, w, h, title, Q_ONE | 0x80800000u, 12);
}
void menuDrawTitledFrameRed(s32 x, s32 y, s32 w, s32 h, const char *title) {
  titled(x, y, w, h, title, Q_ONE | 0x80000080u, 12);
}

void menuDrawThreePieceBar(s32 x, s32 y, s32 w) {
  cell(314, x, y, FONT_CELL_ADD);
  cell(316, x + w - 10, y, FONT_CELL_ADD);
  sized(315, x + 10, y, w - 20, 21, FONT_CELL_ADD);
}

// The top edge has two levels: a 75-pixel tab at y, then 40 pixels for cell 287, and the rest 17
// pixels lower. Tab and step use 115 of the inner width c, so c = 200 leaves 85 for the lower
// part.
void menuDrawTabFrame(s32 x, s32 y, s32 w, s32 h) {
  const u32 A = FONT_CELL_ADD;
  const s32 c = w - W(284) - W(286), e = h - H(284) - H(278);
  const s32 tab_x = x + W(284);
  cell(284, x, y, A);
  if (c > 0) sized(285, tab_x, y, 75, H(285), A);
  cell(287, tab_x + 75, y, A);
  const s32 top_x = tab_x + 75 + 40;
  if (c - 115 > 0) sized(285, top_x, y + 17, c - 115, H(285), A);
  cell(286, top_x + (c - 115 > 0 ? c - 115 : 0), y + 17, A);
  const s32 my = y + H(286);
  if (e > 33) {
    sized(281, x, my, W(281), e, A);
    if (c > 0) sized(282, x + W(281), my + 17, c, e - 17, A | FONT_CELL_TRIM);
    sized(283, x + W(281) + c, my + 17, W(283), e - 17, A);
  }
  const s32 by = my + e;
  cell(278, x, by, A);
  if (c > 0) sized(279, x + W(278), by, c, H(279), A);
  cell(280, x + W(278) + (c > 0 ? c : 0), by, A);
  // Fills the strip inside the tab between its edge and the body, which the centre piece above
  // does not reach.
  if (33 - H(285) > 0) sized(282, tab_x, y + H(284), 75, 33 - H(285), A | FONT_CELL_TRIM);
}

void menuDrawListFrame(s32 x, s32 y, s32 w, s32 h) {
  const u32 A = FONT_CELL_ADD;
  const s32 b = w - W(258) - W(260), c = h - H(258) - H(261);
  s32 px = x + W(258);
  cell(258, x, y, A);
  if (b > 0) sized(259, px, y, b, H(259), A), px += b;
  cell(260, px, y, A);
  const s32 my = y + H(258);
  const bool middle = c > 0;
  if (middle) {
    sized(255, x, my, W(255), c, A);
    if (b > 0) sized(256, x + W(255), my, b, c, A | FONT_CELL_TRIM);
    sized(257, x + W(255) + (b > 0 ? b : 0), my, W(257), c, A);
  }
  const s32 by = my + (middle ? c : 0);
  px = x;
  cell(261, px, by, A);
  px += W(261);
  // The bottom edge ends in cell 266 and a 60-pixel section, both taken out of b, so only the
  // remainder is stretched.
  const s32 run = b - W(266) - 60;
  if (run > 0) sized(262, px, by, run, H(262), A), px += run;
  cell(266, px, by, A);
  px += W(266);
  if (middle) sized(253, px, by, 60, H(253), A);
  px += 60;
  cell(254, px, by, A);
}

// Takes no size: the shape is 363 pixels wide, and its bottom edge steps up 17 pixels at cell 596,
// from y + 54 on the left to y + 37 on the right.
void menuDrawFixedFrame(s32 x, s32 y) {
  const u32 A = FONT_CELL_ADD;
  cell(558, x, y + 54, 0);
  cell(550, x, y + 54, A);
  sized(559, x + 16, y + 54, 142, 16, 0);
  cell(596, x + 158, y + 50, 0);
  sized(559, x + 190, y + 37, 157, 16, 0);
  cell(560, x + 347, y + 37, 0);
  sized(551, x, y + 16, 16, 38, A);
  sized(561, x + 347, y + 16, 16, 21, 0);
  cell(552, x, y, A);
  sized(553, x + 16, y, 331, 16, A);
  cell(562, x + 347, y, 0);
  cell(554, x + 347, y, A);
}

void menuDrawBadge(s32 x, s32 y) {
  const u32 A = FONT_CELL_ADD;
  cell(310, x, y + 10, A);
  sized(311, x + 16, y + 10, 84, H(311), 0x819);
  cell(309, x + 100, y, A);
  sized(285, x + 140, y, 70, H(285), A);
  sized(282, x + 100, y + 16, 110, 3, A);
  sized(279, x + 100, y + 19, 110, H(279), A);
  cell(286, x + 210, y, A);
  cell(280, x + 210, y + 19, A);
  sized(283, x + 210, y + 16, W(283), 3, A);
}

// Grows upwards from a fixed bottom: 4 lines put the top at y = 387, 10 lines at 387 - 96 = 291,
// and 28 lines at 3. The last line's cell stays at y = 429 for any count from 1 up.
void menuDrawScrollFrame(s32 lines) {
  if (lines < 0) lines = 0;
  if (lines > 28) lines = 28;  // the screen's height of lines
  const s32 a = (lines - 4) * 16;
  sized(229, 0, 387 - a, 512, a + 50, 0x101);
  cell(233, 0, 445, FONT_CELL_ADD);
  cell(231, 0, 341 - a, FONT_CELL_ADD);
  for (s32 i = 0; i < lines; ++i) cell(232, 0, 381 - a + 16 * i, FONT_CELL_ADD);
  sized(234, 0, 435, 512, 16, 0x801);
  sized(234, 0, 387 - a, 512, 16, 0x801);
}

// 34 pixels of each dimension are set aside before stretching, so a smaller window draws nothing.
// The glow reaches from x - 16 to x + w + 14.
void menuDrawWindowFrame(s32 x, s32 y, s32 w, s32 h) {
  const s32 iw = w - 34, ih = h - 34;
  if (iw < 0 || ih < 0) return;
  const GlowCells base = {180, 181, 178, 179}, glow = {184, 185, 182, 183};
  glow_layer(base, x, y, iw, ih, 0, 0);
  glow_layer(base, x, y, iw, ih, 0, 0);  // twice: normal blend doubles it
  glow_layer(glow, x, y, iw, ih, FONT_CELL_ADD, 0);
  scan_lines({186, 187, 188, -15, 16, 15}, x, y, iw, h - 14, 0);
}

// Takes the stretched part's size, not the window's: iw matches a w of iw + 34 in
// menuDrawWindowFrame, and the ih + 20 given to the scan lines is that function's h - 14.
void menuDrawTitledWindow(s32 x, s32 y, s32 iw, s32 ih, const char *title) {
  if (iw < 0 || ih < 0) return;
  const u32 S = FONT_CELL_WIDE;
  glow_layer({675, 676, 673, 674}, x, y, iw, ih, 0, S);
  glow_layer({689, 690, 687, 688}, x, y, iw, ih, FONT_CELL_ADD, S);
  const s32 x1 = x + 16 + iw, y1 = y + 16 + ih;
  // The lower and right rim in normal blend, the upper and left additive.
  cell(681, x1, y - 16, S);
  cell(677, x - 16, y1, S);
  cell(679, x1, y1, S);
  if (iw) sized(678, x + 16, y1, iw, 32, S);
  if (ih) sized(680, x1, y + 16, 32, ih, S);
  cell(684, x - 16, y - 16, S | FONT_CELL_ADD);
  cell(686, x1, y - 16, S | FONT_CELL_ADD);
  cell(682, x - 16, y1, S | FONT_CELL_ADD);
  if (iw) sized(685, x + 16, y - 16, iw, 32, S | FONT_CELL_ADD);
  if (ih) sized(683, x - 16, y + 16, 32, ih, S | FONT_CELL_ADD);
  if (title) {
    cell(694, x - 16, y - 16, S | FONT_CELL_ADD);
    if (iw) sized(695, x + 16, y - 16, iw, H(695), S | FONT_CELL_ADD);
    cell(696, x1, y - 16, S | FONT_CELL_ADD);
    textDrawTitle(1, x + 16, y + 2, title);
  }
  scan_lines({691, 692, 693, -16, 15, 14}, x, y, iw, ih + 20, S);
}

void menuDrawIndexedIcon(s32 x, s32 y, s32 kind) {
  if (!kind_ok(kind)) return;
  icon(x, y, 343, menuIconKinds[kind], FONT_CELL_NEAREST, FONT_CELL_ADD | FONT_CELL_NEAREST, 0, 0);
}
void menuDrawLitIcon(s32 x, s32 y, s32 kind) {
  if (!kind_ok(kind)) return;
  icon(x, y, 344, menuIconKinds[kind] + 1, FONT_CELL_NEAREST, FONT_CELL_ADD | FONT_CELL_NEAREST, 0, 0);
}
void menuDrawLitIconWide(s32 x, s32 y, s32 kind) {
  if (!kind_ok(kind)) return;
  icon(x, y, 344, menuIconKinds[kind] + 1, FONT_CELL_NEAREST, FONT_CELL_ADD | FONT_CELL_NEAREST, 22, 20);
}
// A tint of 0x40 halves the cells' brightness while the alpha stays full at 0x80.
void menuDrawDimIcon(s32 x, s32 y, s32 kind) {
  if (!kind_ok(kind)) return;
  fontObjSetColor(Q_ONE | 0x80404040u);
  icon(x, y, 344, menuIconKinds[kind] + 1, 0x14, 0x15, 0, 0);
  fontObjResetColor();
}
void menuDrawIndexedIconMarked(s32 x, s32 y, s32 kind) {
  menuDrawIndexedIcon(x, y, kind);
  // Tested again because an unknown kind equal to menuMarkedIconKind would otherwise get a mark
  // without an icon.
  if (kind_ok(kind)) mark_if_selected(x, y, kind);
}
void menuDrawLitIconMarked(s32 x, s32 y, s32 kind) {
  menuDrawLitIcon(x, y, kind);
  if (kind_ok(kind)) mark_if_selected(x, y, kind);
}

// Each mark is a picture in a strip: mark 2 lies 30 texels along cell 70 and 14 along cell 69. The
// backing takes the given colour; the face over it has a matching shade for two exact colours and
// neutral grey for others.
void menuDrawCompareMark(s32 x, s32 y, s32 mark, u32 colour) {
  fontObjSetColor(Q_ONE | colour);
  offset_cell(70, x - 4, y - 2, mark * 15, 0x24);
  const u32 face = colour == 0x8010104Bu ? 0x80545B80u : colour == 0x80641B15u ? 0x80805148u : 0x80808080u;
  fontObjSetColor(Q_ONE | face);
  offset_cell(69, x, y, mark * 7, 0x64);
  fontObjResetColor();
}

// Three zeros remove the cursor. Once placed it moves only when animate is set; a call without it
// changes nothing, so a jump needs a removal first.
void menuPlaceCursor(s32 x, s32 y, s32 width, s32 animate) {
  if (!x && !y && !width) {
    fontTrackSetBoth(&menuCursorPos, 0, 0);
    fontTrackSetBoth(&menuCursorSize, 0, 0);
    return;
  }
  const bool placed = menuCursorPos.targetX || menuCursorPos.targetY || menuCursorSize.targetX;
  if (placed) {
    if (!animate) return;
    fontTrackSetTarget(&menuCursorPos, x, y);
    fontTrackSetTarget(&menuCursorSize, width, 20);
    return;
  }
  // The first placement: a flat bar on the middle line grows from there.
  fontTrackSetBoth(&menuCursorPos, x, y + 10);
  // For y = 100 the bar starts at 110 with height 0; the next animated call aims at 100 and height
  // 20, so it opens evenly around 110.
  fontTrackSetBoth(&menuCursorSize, width, 0);
}

void menuDrawCursor(void) {
  // Two easing steps a draw: the speed depends on how often this is called, and drawing twice in a
  // frame doubles it.
  for (s32 i = 0; i < 2; ++i) {
    fontTrackEase(&menuCursorPos);
    fontTrackEase(&menuCursorSize);
  }
  fontObjSetColorRgba(36, 0, 72, 128);
  sized(130, menuCursorPos.x, menuCursorPos.y, menuCursorSize.x, menuCursorSize.y, 0x105);
  fontObjResetColor();
}

void menuDrawSelectArrows(s32 x, s32 width, s32 y) {
  // e climbs from 0 to 7, a pixel every second tick, and drops back to 0: both arrows drift
  // outwards and snap in.
  const s32 e = (s32)(zglTickGet() / 2 % 8);
  cell(356, x - e - 8, y + 60, FONT_CELL_ADD);
  cell(357, x + width + e - 8, y + 60, FONT_CELL_ADD);
}

// The group holding the current page opens into single dots and the others stay one tab each. With
// current = 10 the second group shows pages 8 to 15; a page outside 0 to 27 leaves all four
// closed.
void menuDrawPageTabs(s32 x, s32 y, s32 current) {
  static const s32 groups[] = {8, 8, 8, 4};
  s32 first = 0;
  for (s32 g = 0; g < 4; ++g) {
    const bool here = current >= first && current < first + groups[g];
    if (!here) {
      cell(349 + g, x, y + 4, 0);
      x += 14;
    } else {
      for (s32 p = first; p < first + groups[g]; ++p) x = page_dot(TAB_DOTS, x, y, p == current);
    }
    first += groups[g];
  }
}

void menuDrawPageCells(s32 x, s32 y, s32 current, s32 count, s32 capacity) {
  if (count <= 0) return;
  if (count == PAGE_TABS) {
    menuDrawPageTabs(x, y, current);
    return;
  }
  // One row holds at least 14 whatever the capacity. 20 pages with capacity 8 take two rows of
  // small dots, 14 at y - 8 and 6 at y.
  const s32 wide = capacity > 14 ? capacity : 14;
  if (count > wide) {
    if (count > PAGE_TABS) count = PAGE_TABS;  // two rows of 14 at most
    s32 px = x;
    for (s32 i = 0; i < count; ++i) {
      if (i == 14) px = x;
      px = page_dot(SMALL_DOTS, px, i < 14 ? y - 8 : y, i == current);
    }
    return;
  }
  s32 px = x;
  for (s32 i = 0; i < count; ++i) px = page_dot(LARGE_DOTS, px, y, i == current);
}

// page counts from 0 and is shown from 1. A single page gets neither number nor dots.
void menuDrawListWindow(s32 x, s32 y, s32 page, s32 pages) {
  menuDrawListFrame(x, y, 224, 287);
  if (pages <= 1) return;
  cell(28, x + 148, y + 268, FONT_CELL_4BIT);
  textDrawDigits(x + 192, y + 268, page + 1, 2);
  menuDrawPageCells(x + 12, y + 257, page, pages, 8);
}
}
