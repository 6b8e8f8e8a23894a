// Every segment is drawn from a bounded copy: game texts include literals
// in read-only memory and texts two windows share, so nothing here writes
// into a text it is given.
#include "game2/ui/text_markup.h"

#include <cstdio>
#include <cstring>

#include "common/battle/hud_sprite.h"
#include "game2/battle/hud_kit.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/services.h"
#include "game2/menu/party_natives.h"
#include "game2/render/gs_queue.h"
#include "game2/ui/font_obj.h"
#include "game2/ui/frames.h"
#include "game2/ui/text_draw.h"
#include "platform/console/buttons.h"
#include "platform/console/log.h"

namespace {

constexpr u8 LINE_HEIGHT = 24;
constexpr u8 MARKER_LEAD = 0xA1, MARKER_TRAIL = 0xFC;
// The byte lies below 32, so zglFontGetMarkupWidth gives it no width: a blanked page marker takes
// no room in its line.
constexpr u8 FILLER = 7;  // drawn as nothing
constexpr s32 WINDOW_CELL = 702;
constexpr s32 OPEN_STEPS = 4;
constexpr s32 WEAKNESS_TEXT = 240, WEAK_ATTACK_TEXT = 337;

// `segment` holds the piece being drawn and `marked` the text cut by textMarkerScan. They are
// separate because a scanned text may itself be drawn piece by piece through `segment`.
struct MarkupState {
  void (*draw)(s32 x, s32 y, const char *text, s32 flags) = nullptr;
  char segment[TEXT_SEGMENT_BYTES];
  char marked[TEXT_SEGMENT_BYTES];
  // The last eight tables complained about. A ninth takes the oldest place, and the table it
  // pushed out would be logged again.
  const u8 *toldTables[8] = {};
  u32 toldNext = 0;
};
MarkupState ms;

// Plain text of textDrawString and the font-drawn button symbols pass through here, which is where
// the test hook steps in. Empty pieces stop first, so two codes in a row cause no draw between
// them.
void draw_segment(s32 x, s32 y, const char *text) {
  if (!*text) return;
  if (ms.draw) ms.draw(x, y, text, TEXT_UI_OPACITY);
  else textDrawSegment(x, y, text, TEXT_UI_OPACITY);
}

// The bytes [from, to) as a string of the segment buffer.
const char *segment_of(const char *from, const char *to) {
  // The copy is overwritten by the next call, so its pointer serves only until then. A longer
  // range is cut to 1023 bytes plus the zero, and the caller measures the cut copy, so that the
  // width matches what was drawn.
  size_t n = (size_t)(to - from);
  if (n >= sizeof ms.segment) {
    PC_LOG_ONCE("text: a segment of %u bytes drawn up to its first %u", (u32)n, (u32)sizeof ms.segment - 1);
    n = sizeof ms.segment - 1;
  }
  memcpy(ms.segment, from, n);
  ms.segment[n] = 0;
  return ms.segment;
}

// Draws [from, to) at (x, y); its measured width.
s32 draw_and_measure(s32 x, s32 y, const char *from, const char *to) {
  const char *s = segment_of(from, to);
  draw_segment(x, y, s);
  // Measuring also applies the segment's "$zoom" and "$init" to zglFontZoom, so a zoom set in one
  // segment still counts in the next one.
  return zglFontGetMarkupWidth(s);
}

// The code of "&" d1 d2 at p, or 0 when it is no code (the "&" is text).
s32 code_at(const u8 *p) {
  if (p[0] != '&' || !p[1] || !p[2]) return 0;
  // "&05" gives 5. "&30" gives 30, above TEXT_CODES, so it is 0 and the three characters stay
  // text.
  const s32 code = 10 * (p[1] - 48) + (p[2] - 48);
  return code >= 1 && code <= TEXT_CODES ? code : 0;
}

bool is_marker(const u8 *p) { return p[0] == MARKER_LEAD && p[1] == MARKER_TRAIL; }

// The width of one character (one or two bytes) as the engine measures it.
s32 char_width(const u8 *p, s32 bytes) {
  // For a one-byte character the fourth byte is already the ending zero. For two bytes the fifth
  // one ends the string.
  char probe[5] = {25, 3, (char)p[0], bytes == 2 ? (char)p[1] : 0, 0};
  return zglFontGetStringWidth(probe);
}

void tell_table_once(const u8 *table, s32 n) {
  for (const u8 *t : ms.toldTables)
    if (t == table) return;
  ms.toldTables[ms.toldNext++ % 8] = table;
  pc_log("text table: entry %d is not in the table at %p: an empty text", n, (const void *)table);
}

// Opening and closing panels: the share of the full size shown.
void panel_step(u8 *state, u8 *counter) {
  // Opening takes four calls: the counter goes 1, 2, 3, and the fourth call sets it back to 0 and
  // shows the panel. That 0 matters to the text entries, which use the same counter to time their
  // pages once shown.
  if (*state == TEXT_ENTRY_OPENING) {
    if ((*counter)++ >= OPEN_STEPS - 1) *counter = 0, *state = TEXT_ENTRY_SHOWN;
  } else if (*state == TEXT_ENTRY_CLOSING) {
    // Closing counts down from the 4 its starter must set, and the fourth call frees the panel.
    // The test for 0 comes first so that the unsigned counter can't wrap to 255.
    if (*counter == 0 || --*counter == 0) *state = TEXT_ENTRY_FREE;
  }
}

struct Rect {
  s32 x, y, w, h;
};
// A panel's rectangle while it opens or closes: counter / 4 of its size,
// centred, and its opacity.
Rect panel_rect(s32 x, s32 y, s32 w, s32 h, u8 state, u8 counter, u8 *opacity) {
  // A shown panel ignores the counter, which by then may be counting page frames.
  if (state == TEXT_ENTRY_SHOWN) {
    *opacity = 128;
    return {x, y, w, h};
  }
  // With w = 256 and a counter of 2, the width is 128, the x moves in by 64 and the opacity is 64.
  // Four steps would give the full size and 128, the same as the shown state.
  const s32 c = counter > OPEN_STEPS ? OPEN_STEPS : counter;
  const s32 cw = w * c / OPEN_STEPS, ch = h * c / OPEN_STEPS;
  *opacity = (u8)(c * 32);
  return {x + (w - cw) / 2, y + (h - ch) / 2, cw, ch};
}

// Draws one paged entry inside its clip rectangle. Without a label the clip's top and the text
// both move up by 11, so the two uses of `lift` must stay equal.
void draw_entry(const TextEntryPanel &e) {
  u8 opacity;
  const Rect r = panel_rect(e.x, e.y, e.width, e.height, e.state, e.counter, &opacity);
  fontObjSetOpacity(opacity);
  const s32 lift = e.label ? 0 : 11;
  menuDrawTitledWindow(r.x, r.y, r.w, r.h, e.label);
  grSetScissor(r.x + 5, r.y + 16 - lift, r.x + r.w + 26, r.y + r.h + 25);
  const char *page = e.pages ? e.pages[e.page] : nullptr;
  if (page) {
    // With `presses` at 0 the page is drawn whole; otherwise only up to that marker, from the copy
    // textMarkerScan returns.
    const char *shown = e.presses ? textMarkerScan(page, e.presses) : page;
    static char lines[TEXT_SEGMENT_BYTES];
    // The line feeds are rewritten in place, so this needs a buffer of its own: the page may be a
    // literal or shared.
    snprintf(lines, sizeof lines, "%s", shown);
    textEncodeNewlines(lines);
    zglFontPrint(0, 0, 0, textBoxInitText);
    textDrawString(r.x + 8, r.y + 19 - lift, lines);
    textMarkerRestore();
  }
  // The flush comes before the scissor and opacity resets, so text the font still holds goes out
  // under this panel's settings.
  zglFontFlush();
  grResetScissor();
  fontObjResetOpacity();
}

void draw_choice(const ChoiceMenu &m) {
  u8 opacity;
  const Rect r = panel_rect(m.x, m.y, m.width, (s32)m.height, m.state, m.counter, &opacity);
  fontObjSetOpacity(opacity);
  const s32 lift = m.label ? 0 : 11, top = r.y + 16 - lift;
  menuDrawTitledWindow(r.x, r.y, r.w, r.h, m.label);
  grSetScissor(r.x + 5, top, r.x + r.w + 26, r.y + r.h + 25);
  if (m.items) {
    zglFontPrint(0, 0, 0, choiceMenuInitText);
    // A stride of 0 counts as one column, which also keeps the divisions below from dividing by
    // zero. With a stride of 2 and a width of 200, item 3 falls in column 1, row 1: 100 to the
    // right and 24 down from item 0.
    const s32 columns = m.cursor.stride ? (s32)m.cursor.stride : 1, column_w = r.w / columns;
    const s32 y0 = r.y + m.scroll.y + 17 - lift;
    for (s32 i = 0; m.items[i]; ++i) {
      const s32 ix = r.x + 24 + i % columns * column_w, iy = y0 + i / columns * 24;
      // Skips rows wholly outside the clipped area, which happens when the menu scrolls; a partly
      // visible row is still drawn and the scissor cuts it.
      if (!(top < iy + 20 && iy < top + r.h + 25)) continue;
      // These calls go directly to textDrawSegment because draw_segment takes no flags, and here
      // the selected item pulses and an option with bit 2 set is translucent.
      const s32 flags = (i == m.cursor.position ? TEXT_PULSE : 0) |
                        (m.optionFlags && (m.optionFlags[i] & 2) ? TEXT_TRANSLUCENT : 0);
      textDrawSegment(ix, iy, m.items[i], flags | TEXT_UI_OPACITY);
      if (m.values) {
        const bool unit = m.flags & CHOICE_UNIT_TEXT;
        char value[48];
        // The number is printed in fixed-width, half-size characters. The closing commands put
        // proportional text and zoom 16 back for the next item.
        snprintf(value, sizeof value, "$prop0;$zoom8,16;%3d$prop1;$zoom16;", m.values[i]);
        // In a column 200 wide the value starts 132 from the item's x when a unit follows it, and
        // 152 when none does; the unit is then drawn 28 further right.
        const s32 vx = ix + column_w + (unit ? 0 : 20) - 68;
        textDrawSegment(vx, iy - 2, value, flags | TEXT_UI_OPACITY);
        if (unit) textDrawSegment(vx + 28, iy - 2, "\xA1\xF3", flags | TEXT_UI_OPACITY);
      }
    }
  }
  zglFontFlush();
  grResetScissor();
  fontObjResetOpacity();
}

// "????" unknown, "----" none, else the name (left empty: the item and
// hit-action names come with the battle's tables).
const char *item_text(s32 id) { return id < 0 ? "????" : id == 0 ? "----" : ""; }

// Draws the panel from the record copied by analyzePanelStart, in a fixed 256 by 192 rectangle.
// The rows below repeat the heights of the label table, so a label and its value must be moved
// together.
void draw_analysis(void) {
  const AnalyzePanel &a = analyzePanel;
  u8 opacity;
  const Rect r = panel_rect(a.x, a.y, 256, 192, a.state, a.counter, &opacity);
  fontObjSetOpacity(opacity);
  menuDrawTitledWindow(r.x, r.y, r.w, r.h, "ANALYZE");
  grSetScissor(r.x + 5, r.y + 5, r.x + r.w + 26, r.y + r.h + 25);
  zglFontPrint(0, 0, 0, textBoxInitText);
  zglFontPrint(0, 0, 0, "$colc0c0c0;");
  static const struct {
    const char *label;
    s32 dy;
  } labels[] = {{"HP", 16}, {"W.ATK.", 40}, {"W.ATR.", 64}, {"EXP", 92}, {"S.Pt", 116}, {"C.Pt", 140},
                {"RARE", 164}, {"ITEM", 188}};
  for (const auto &l : labels) textDrawSegment(r.x + 16, r.y + l.dy, l.label, TEXT_UI_OPACITY);
  zglFontPrint(0, 0, 0, "$prop1;$zoom12,16;");
  const AnalyzeRecord &d = a.record;
  char line[256];
  char hp[16], max[16];
  snprintf(hp, sizeof hp, d.hp < 0 ? "????" : "%6d", d.hp);
  snprintf(max, sizeof max, d.maxHp < 0 ? "????" : "%d", d.maxHp);
  snprintf(line, sizeof line, "%s/%s", hp, max);
  textDrawSegment(r.x + 80, r.y + 16, line, TEXT_UI_OPACITY);
  // The number counts from 1: 1 reads entry 338, and 0 draws nothing.
  if (d.weakAttack) textDrawSegment(r.x + 88, r.y + 40, menuMainTxdEntry(WEAK_ATTACK_TEXT + d.weakAttack), 4);
  line[0] = 0;
  for (s32 bit = 0; bit < 8; ++bit) {
    // The shift binds tighter than the "&". A weakness of 5 has bits 0 and 2 set, so entries 240
    // and 242 are joined with a "/".
    if (!(d.weakness & 1 << bit)) continue;
    // Appends at the current end with only the room that is left, so long names are cut rather
    // than written past `line`.
    const size_t n = strlen(line);
    snprintf(line + n, sizeof line - n, "%s%s", n ? "/" : "", menuMainTxdEntry(WEAKNESS_TEXT + bit));
  }
  textDrawSegment(r.x + 88, r.y + 64, line, TEXT_UI_OPACITY);
  // The order must follow the EXP, S.Pt and C.Pt labels, whose rows at 92, 116 and 140 are the
  // 24-pixel steps used here.
  const s32 numbers[3] = {d.exp, d.sPt, d.cPt};
  for (s32 i = 0; i < 3; ++i) {
    snprintf(line, sizeof line, "%d", numbers[i]);
    textDrawSegment(r.x + 88, r.y + 92 + 24 * i, line, TEXT_UI_OPACITY);
  }
  textDrawSegment(r.x + 88, r.y + 164, item_text(d.rareItem), TEXT_UI_OPACITY);
  textDrawSegment(r.x + 88, r.y + 188, item_text(d.item), TEXT_UI_OPACITY);
  zglFontFlush();
  grResetScissor();
  fontObjResetOpacity();
}

}  // namespace

extern "C" {

u8 textLineHeight = LINE_HEIGHT;
s32 zglFontZoom = 16;
// Texture u, v of codes 9 to 15, so code 9 is row 0.
const s32 textCodeUv9[7][2] = {{440, 130}, {464, 130}, {488, 130}, {440, 172}, {464, 172}, {488, 172}, {440, 214}};
// Texture u, v from code 16 on: code 16 is row 0 and code 29 is row 13.
const s32 textCodeUv16[15][2] = {{632, 172}, {668, 172}, {668, 155}, {704, 155}, {632, 104},
                                 {668, 104}, {704, 104}, {632, 121}, {668, 121}, {704, 121},
                                 {632, 138}, {668, 138}, {704, 138}, {632, 155}, {0, 0}};
TextWindow textWindow;
AnalyzePanel analyzePanel;
const char *textMarkerPtrs[TEXT_MARKERS];
u8 textMarkerFound;
const char textBoxInitText[] = "$init;$bg2;$shadow+1,+3,000000;$han1;$prop1;";
const char choiceMenuInitText[] = "$init;$bg2;$shadow+1,+3,000000;$han1;$prop1;$xx3,0;$colc0c0c0;";

s32 msgWindowStepDirection(s32 n) { return (n > 0) - (n < 0); }

s32 txdTableCount(const u8 *table, u32 bytes) {
  if (!table || bytes < 4) return 0;
  u32 first;
  // Copied out because the table is a plain byte pointer and may not be aligned for a 32-bit read.
  memcpy(&first, table, 4);
  // A first offset of 12 means three entries. One that is below 4, no multiple of 4 or past the
  // end can't close an offset list, so the bytes are no table.
  if (first < 4 || first % 4 || first > bytes) return 0;
  return (s32)(first / 4);
}

const char *txdTableEntry(const u8 *table, u32 bytes, s32 n) {
  if (n < 0 || n >= txdTableCount(table, bytes)) {
    tell_table_once(table, n);
    return "";
  }
  u32 offset;
  // This read stays inside the table: n is below the count, so 4 * n + 4 is at most the first
  // offset, itself at most `bytes`.
  memcpy(&offset, table + 4 * n, 4);
  // The text must end inside the table.
  if (offset >= bytes || !memchr(table + offset, 0, bytes - offset)) {
    tell_table_once(table, n);
    return "";
  }
  return (const char *)table + offset;
}

// Walks the text once and sums scaled character widths. It begins with whatever zglFontZoom holds
// and leaves its last zoom there, so a caller wanting a fresh measure sets 16 first. Icon codes
// get no special width here; textDrawString cuts its segments at them and adds the advance itself.
s32 zglFontGetMarkupWidth(const char *text) {
  if (!text) return 0;
  s32 width = 0;
  for (const u8 *p = (const u8 *)text; *p;) {
    if (*p == '$') {
      const u8 *c = p + 1;
      if (!strncmp((const char *)c, "init", 4)) {
        zglFontZoom = 16;
      } else if (!strncmp((const char *)c, "zoom", 4) && c[4]) {
        const u8 d1 = c[4], d2 = c[5];
        // Only the first zoom number is used, with one or two digits: "$zoom12,16;" gives 12,
        // while "$zoom8,16;" has a comma as its second character and gives 8.
        zglFontZoom = d2 != ',' && d2 != ';' && d2 ? 10 * (d1 - '0') + (d2 - '0') : d1 - '0';
      }
      while (*p && *p != ';') ++p;
      // Steps over the ";". A command with no ";" swallows the rest of the text, which then adds
      // no width.
      if (*p) ++p;
      continue;
    }
    if (*p & 0x80) {
      if (!p[1]) break;
      // The zoom is in sixteenths: a character 20 wide at zoom 12 adds 240 >> 4 = 15. Each
      // character is rounded down by itself.
      width += char_width(p, 2) * zglFontZoom >> 4;
      p += 2;
      continue;
    }
    if (*p >= 32) width += char_width(p, 1) * zglFontZoom >> 4;
    ++p;
  }
  return width;
}

// Looks only as far as the next line feed. The tallest icon decides, not the sum: codes 6 to 8 ask
// for 3 more pixels and 9 to 15 for 10, the same 27 and 34 that textDrawControlCode sets as its
// minimum.
s32 textAddNextLineSize(const char *text) {
  if (!text) return 0;
  s32 extra = 0;
  const u8 *p = (const u8 *)text;
  while (*p && *p != '\n') {
    if (*p & 0x80) {
      // Both bytes of a character are stepped over together, so that a trail byte is never read as
      // a "&" or a line feed. A lead byte at the very end moves by one, onto the zero.
      p += p[1] ? 2 : 1;
      continue;
    }
    if (const s32 code = code_at(p)) {
      const s32 e = code >= 6 && code <= 8 ? 3 : code >= 9 && code <= 15 ? 10 : 0;
      if (e > extra) extra = e;
      p += 3;
      continue;
    }
    ++p;
  }
  textLineHeight = (u8)(textLineHeight + extra);
  return *p;
}

// Cuts the text at line feeds and icon codes, draws each piece and moves on by its measured width.
// Zoom and line height are reset first because earlier texts leave their own values in these
// globals.
void textDrawString(s32 x, s32 y, const char *text) {
  zglFontZoom = 16;
  textLineHeight = LINE_HEIGHT;
  if (!text) return;
  const char *seg = text;
  s32 sx = x;
  const u8 *p = (const u8 *)text;
  while (*p) {
    if (*p & 0x80) {
      p += p[1] ? 2 : 1;
      continue;
    }
    if (*p == '\n') {
      draw_and_measure(sx, y, seg, (const char *)p);
      // The height for this step joins both lines: icons just drawn may have raised it, and the
      // next line's icons add to that. A line with code 9 before one with code 6 moves down 34 + 3
      // = 37, after which the height is 24 again.
      textAddNextLineSize((const char *)p + 1);
      y += textLineHeight;
      textLineHeight = LINE_HEIGHT;
      seg = (const char *)++p;
      sx = x;
      continue;
    }
    if (const s32 code = code_at(p)) {
      const s32 w = draw_and_measure(sx, y, seg, (const char *)p);
      // The icon starts where the text before it ended. At x 100 with 40 pixels of text, code 1 is
      // placed from 140, and with its advance of 20 the text goes on at 160.
      const s32 advance = textDrawControlCode(sx + w, y, code);
      sx += w + advance;
      p += 3;
      seg = (const char *)p;
      continue;
    }
    ++p;
  }
  // Draws what follows the last line feed or code; when nothing does, the empty piece is skipped.
  draw_and_measure(sx, y, seg, (const char *)p);
}

s32 textDrawControlCode(s32 x, s32 y, s32 code) {
  if (code < 1 || code > TEXT_CODES) return 0;
  // Under another controller layout a face-button code is that layout's
  // glyph: the font draws the button's symbol as it.
  if (const int glyph = code <= 4 ? pc_buttons_icon_code(code) : 0) {
    // The glyph code holds a two-byte character, lead byte high. The advance equals that of the
    // drawn icon, so lines keep their layout whichever way the button is shown.
    const char symbol[3] = {(char)(glyph >> 8), (char)glyph, 0};
    draw_segment(x + 1, y, symbol);
    return 20;
  }
  menuTexFlush();
  sGrGp gp;
  grGpInit(&gp);
  s32 advance;
  if (code <= 4) {
    static const s32 column[4] = {1, 2, 0, 3};
    keyGideDisp(&gp, x + 1, y + 2, column[code - 1], 0);
    advance = 20;
  } else if (code == 5) {
    menuStepIconTexState(&gp);
    grOpenSpr(&gp);
    menuStatSprite(&gp, x + 1, y + 2, 27, 17, 464, 234);
    grCloseSpr(&gp);
    advance = 29;
  } else if (code <= 8) {
    static const s32 key[3] = {52, 53, 16};
    menuKeyDraw(&gp, x + 1, y - 2, key[code - 6], 1);
    // A minimum, not an addition, so several icons in a line don't make it taller each time.
    if (textLineHeight < 27) textLineHeight = 27;
    advance = 26;
  } else if (code <= 15) {
    menuStepIconTexState(&gp);
    grOpenSpr(&gp);
    // The sprite is 42 tall and starts 9 above the line, reaching y + 33; hence the minimum height
    // of 34 below.
    menuStatSprite(&gp, x + 1, y - 9, 24, 42, textCodeUv9[code - 9][0], textCodeUv9[code - 9][1]);
    grCloseSpr(&gp);
    if (textLineHeight < 34) textLineHeight = 34;
    advance = 26;
  } else {
    menuStatusIconsTexState(&gp);
    grOpenSpr(&gp);
    menuStatSprite(&gp, x + 1, y + 1, 36, 17, textCodeUv16[code - 16][0], textCodeUv16[code - 16][1]);
    grCloseSpr(&gp);
    advance = 38;
  }
  grPacketSend(&gp);
  return advance;
}

// Works on a copy with the same byte offsets as the text. With a limit of 2, a page of three parts
// split by markers shows the first two parts, the marker between them blanked.
const char *textMarkerScan(const char *text, s32 limit) {
  textMarkerFound = 0;
  if (!text || limit <= 0) return text;
  const size_t len = strlen(text);
  if (len >= sizeof ms.marked) {
    PC_LOG_ONCE("text: a paged text of %u bytes shown up to its first %u", (u32)len, (u32)sizeof ms.marked - 1);
  }
  const size_t n = len < sizeof ms.marked ? len : sizeof ms.marked - 1;
  memcpy(ms.marked, text, n);
  ms.marked[n] = 0;
  u8 *m = (u8 *)ms.marked;
  for (size_t i = 0; m[i];) {
    if (m[i] & 0x80) {
      if (!m[i + 1]) break;
      if (is_marker(m + i)) {
        // Reached only with a limit above 16. The sixteenth marker's place, taken as an offset
        // into the original, is where the copy is cut.
        if (textMarkerFound == TEXT_MARKERS) {
          PC_LOG_ONCE("text: more than %d page markers: the text shown up to the %dth", TEXT_MARKERS, TEXT_MARKERS);
          // The last recorded marker ends the text.
          m[(const u8 *)textMarkerPtrs[TEXT_MARKERS - 1] - (const u8 *)text] = 0;
          break;
        }
        // Points into the caller's text, not the copy, so it stays meaningful when the next scan
        // overwrites the copy.
        textMarkerPtrs[textMarkerFound++] = text + i;
        if (textMarkerFound == limit) {
          m[i] = 0;
          break;
        }
        // Two bytes replace two bytes, so later offsets still match the original.
        m[i] = m[i + 1] = FILLER;
      }
      i += 2;
      continue;
    }
    ++i;
  }
  return ms.marked;
}

// Setting the count to 0 is enough: the caller's text was never changed.
void textMarkerRestore(void) { textMarkerFound = 0; }

s32 textMarkerCount(const char *text) {
  if (!text) return 0;
  s32 n = 0;
  for (const u8 *p = (const u8 *)text; *p;) {
    if (*p & 0x80) {
      if (!p[1]) break;
      n += is_marker(p);
      p += 2;
      continue;
    }
    ++p;
  }
  return n;
}

s32 textWindowShow(s32 x, s32 y, s32 width, const char *text, s32 frames) {
  if (width < 24) width = 24;
  if (text) {
    // The measure starts from the running zoom, so one left by another text would give a wrong
    // width. The 24 added is the 12-pixel margin on each side of the text.
    zglFontZoom = 16;
    const s32 w = zglFontGetMarkupWidth(text) + 24;
    if (width < w) width = w;
  }
  textWindow.width = width;
  // Only the pointer is kept: the text must stay valid until the timer reaches 0 or the window is
  // shown anew or reset.
  textWindow.text = text;
  // Starts two widths left of the screen's edge and eases towards x; the y never moves.
  fontTrackSetBoth(&textWindow.track, -2 * width, y);
  fontTrackSetTarget(&textWindow.track, x, y);
  // The extra 8 frames are the fade-out: textDrawAll lowers the opacity from 112 to 16 as the
  // timer goes from 7 to 1.
  textWindow.timer = frames + 8;
  return frames + 8;
}

void textWindowReset(void) {
  fontTrackSetBoth(&textWindow.track, 0, 0);
  textWindow.width = 0;
  textWindow.timer = 0;
  textWindow.text = nullptr;
}

// Steps the opening or closing, then pages a shown entry in one of two ways: by `presses` when it
// isn't 0, else by time. The page list must end in a null, which is how the last page is found.
void textEntryUpdate(TextEntryPanel *e) {
  if (!e || e->state == TEXT_ENTRY_FREE) return;
  if (e->state != TEXT_ENTRY_SHOWN) {
    panel_step(&e->state, &e->counter);
    return;
  }
  if (!e->pages || !e->pages[0]) return;
  if (e->presses) {
    const s32 markers = textMarkerCount(e->pages[e->page]);
    // On a page with two markers, presses of 1 and 2 show up to each marker. A 3 goes to the next
    // page and starts it at 1, or on the last page falls back to 2 and sets `result`.
    if (markers < e->presses) {
      if (e->pages[e->page + 1]) {
        ++e->page;
        e->presses = 1;
      } else {
        e->presses = (u8)markers;
        e->result = 1;
      }
    }
    return;
  }
  // Each page stays for 20 calls, and after the last one the first comes back.
  if (e->counter++ >= TEXT_PAGE_FRAMES - 1) {
    e->counter = 0;
    e->page = e->pages[e->page + 1] ? e->page + 1 : 0;
  }
}

void analyzePanelStart(s32 x, s32 y, const AnalyzeRecord *record) {
  if (!record) return;
  analyzePanel.x = x, analyzePanel.y = y;
  // The record is copied, so the caller's may go away afterwards. Starting again while the panel
  // is up replaces its contents and opens it anew.
  analyzePanel.record = *record;
  analyzePanel.counter = 0;
  analyzePanel.state = TEXT_ENTRY_OPENING;
}

void analyzePanelClear(void) { analyzePanel = AnalyzePanel{}; }

// A closing panel no longer counts as active, though it is still drawn until it is free.
s32 analyzePanelIsActive(void) {
  return analyzePanel.state == TEXT_ENTRY_SHOWN || analyzePanel.state == TEXT_ENTRY_OPENING;
}

void analyzePanelUpdate(void) {
  AnalyzePanel &a = analyzePanel;
  if (a.state == TEXT_ENTRY_SHOWN) {
    // Opening left the counter at 0, so it must be set to 4 here; otherwise the first closing step
    // would free the panel at once.
    if (PadData[0].pressed & (ZGL_PAD_CIRCLE | ZGL_PAD_CROSS)) a.state = TEXT_ENTRY_CLOSING, a.counter = OPEN_STEPS;
    return;
  }
  panel_step(&a.state, &a.counter);
}

// The per-frame entry: every part is stepped first, then drawing is queued as a callback, so
// textDrawAll sees the state left by these updates.
void textUpdate(void) {
  if (textWindow.timer > 0) {
    fontTrackEase(&textWindow.track);
    --textWindow.timer;
  }
  for (TextEntryPanel &e : textEntryPool)
    if (e.state != TEXT_ENTRY_FREE) textEntryUpdate(&e);
  for (s32 i = 0; i < CHOICE_MENUS; ++i)
    if (choiceMenuSlots[i].state != CHOICE_CLOSED) choiceMenuUpdate(i);
  analyzePanelUpdate();
  zglCallbackQueueAdd(textDrawAll);
  zglTickIncrement();
}

void textDrawAll(void) {
  zglFontFlush();
  if (zglCdArenaGetStart()) menuDrawCell(WINDOW_CELL, 512, 448, 0);
  if (textWindow.timer > 0) {
    fontObjSetAlpha(64);
    // Only the last frames fade; before that the window keeps the alpha set above. Both are reset
    // after the text, so the panels below start from their own opacity.
    if (textWindow.timer < 8) fontObjSetOpacity((u8)(textWindow.timer * 16));
    const s32 x = textWindow.track.x, y = textWindow.track.y;
    menuDrawCellSized(WINDOW_CELL, x, y, textWindow.width, 32, 0);
    if (textWindow.text) {
      zglFontPrint(0, 0, 0, textBoxInitText);
      textDrawString(x + 12, y + 6, textWindow.text);
    }
    fontObjResetColor();
    fontObjResetOpacity();
    zglFontFlush();
  }
  for (const TextEntryPanel &e : textEntryPool)
    if (e.state != TEXT_ENTRY_FREE) draw_entry(e);
  for (const ChoiceMenu &m : choiceMenuSlots)
    if (m.state != CHOICE_CLOSED) draw_choice(m);
  if (analyzePanel.state != TEXT_ENTRY_FREE) draw_analysis();
}

}  // extern "C"

void text_markup_draw_hook_for_tests(void (*draw)(s32 x, s32 y, const char *text, s32 flags)) { ms.draw = draw; }
