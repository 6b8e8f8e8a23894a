// A message draw assembles the page in `moji` and prints it with the engine
// font: the style preamble, then the page's units with the colour and alpha
// codes scaled by the message's own, icons as controller glyphs or inline
// sprites, and the typewriter's budget. A layout pass first finds where the
// font will wrap, so that the pen (for icons and the wait mark) follows it.
//
// Texts come from the disc: they are read as the font reads them (a zero
// among a code's parameters is a value: colour 0, style 0), copies keep to
// their destination, and code 23 (an external call with an argument of the
// text's choosing) is dropped with its parameters.
#include "game1/menu/message.h"

#include <cstring>
#include <initializer_list>

#include "game1/engine/font.h"
#include "game1/menu/menu_work.h"
#include "platform/console/buttons.h"
#include "platform/console/log.h"

extern "C" {
// Slots are handed out in order by every message's draw, and a slot's address goes to
// endPrintExtFunc, so none is reused until eMessageSpriteReset puts the count back to 0.
sPrintSprite msg_spr[MESSAGE_SPRITES];
u32 msg_spr_count;
u8 moji[MOJI_BYTES];
// Points at the zero byte of the last copy, which the next eMessageCat overwrites.
u8 *MessageCpyEnd;
}

namespace {

constexpr u8 CODE_NEW_LINE = 10, CODE_COLOUR = 12, CODE_ALPHA = 15, CODE_CALL = 23, CODE_STYLE = 25;
constexpr u8 CODE_ICON = 30, CODE_WAIT = 31;
constexpr u32 MAX_BREAKS = 31;
constexpr s32 LINE_HEIGHT = 24, ICON_ADVANCE = 20, SPACE_WIDTH = 4;

struct MessageModule {
  u8 *cpy_limit = nullptr;  // the end of eMessageCpy's destination
  bool cut_told = false;
};
MessageModule mm;

// Bytes into a bounded buffer, a unit at a time: all of a unit or none.
struct Out {
  u8 *p;
  u8 *end;  // the last byte, kept for the zero byte
  bool full = false;
  bool put(const u8 *s, u32 n) {
    // Once a unit is refused the buffer stays full, so a shorter unit after it cannot slip in and
    // leave a gap in the text.
    if (full || (u32)(end - p) < n) {
      full = true;
      return false;
    }
    memcpy(p, s, n);
    p += n;
    return true;
  }
  bool put(std::initializer_list<u8> bytes) { return put(bytes.begin(), (u32)bytes.size()); }
  // There is room for this byte, since put never moves p past end.
  void finish() { *p = 0; }
};

// Code 25's parameter as a measuring style: 0 and 2 stand, others are 3.
u8 measure_style(u8 parameter) { return parameter == 0 || parameter == 2 ? parameter : 3; }

// The width of one character in a measuring style.
s32 char_width(const u8 *at, u32 size, u8 style) {
  // The style code goes before the character so that the font measures it in that style. A
  // one-byte character leaves a zero in the second place, which ends the text there.
  u8 text[5] = {CODE_STYLE, style, at[0], size > 1 ? at[1] : (u8)0, 0};
  return zglFontGetStringWidth((const char *)text);
}

u8 scale(u8 value, u8 by) {
  // 128 stands for unchanged: 200 by 64 gives 100, 200 by 128 stays 200, and 255 by 255 would give
  // 508 and is held at 255.
  const u32 v = (u32)value * by / 128;
  return (u8)(v > 255 ? 255 : v);
}

// The cell of inline icon n and whether it is one of the pad buttons (which
// keep colour 128; `second_row` when their second row may be used).
struct IconCell {
  u32 uv;
  bool pad;
  bool second_row;
};
// Each range counts its cells from its own first number: icon 4 is cell 0 of UV_BTL_MSG and icon
// 35 cell 0 of UV_PAD2. From 128 up the four pad cells repeat, so 129 takes pad_cells[1], cell 0.
// Numbers 64 to 127 get uv 0.
IconCell icon_cell(u8 n) {
  static const u8 pad_cells[4] = {1, 0, 2, 3};
  if (n <= 3) return {uv_index(UV_PAD, pad_cells[n]), true, true};
  if (n <= 26) return {uv_index(UV_BTL_MSG, n - 4u), false, false};
  if (n <= 34) return {uv_index(UV_BTL_MSG2, n - 27u), false, false};
  if (n <= 57) return {uv_index(UV_PAD2, n - 35u), false, false};
  if (n <= 63) return {uv_index(UV_BTL_MSG3, n - 58u), false, false};
  if (n >= 128) return {uv_index(UV_PAD, pad_cells[n % 4]), true, false};
  return {0, false, false};
}

// Where the font wraps the page: the spaces it breaks at.
struct Layout {
  const u8 *breaks[MAX_BREAKS];
  u32 n = 0;
};

// Adds up widths and decides on a wrap only on reaching a space, putting the break at the space
// before it. With a wrap of 480 and words 300 and 200 wide, the first space sees 300 and passes;
// the second sees 504 and records the first one.
Layout lay_out(const u8 *page, s32 wrap) {
  Layout l;
  s32 sum = 0;
  const u8 *last_space = nullptr;
  // The same style the preamble sets with its 25, 3.
  u8 style = 3;
  for (const u8 *p = page;;) {
    const sTextUnit u = message_unit(p);
    if (u.kind == sTextUnit::END || u.kind == sTextUnit::WAIT) break;
    if (u.kind == sTextUnit::CODE && u.code == CODE_NEW_LINE) {
      sum = 0;
      last_space = nullptr;
    } else if (u.kind == sTextUnit::CODE && u.code == CODE_STYLE) {
      style = measure_style(p[1]);
    } else if (u.kind == sTextUnit::SPACE) {
      if (sum > wrap && last_space) {
        l.breaks[l.n++] = last_space;
        sum = 0;
        if (l.n == MAX_BREAKS) break;
      }
      sum += SPACE_WIDTH;
      last_space = p;
    } else if (u.kind == sTextUnit::CHAR) {
      sum += char_width(p, u.size, style);
    }
    p += u.size;
  }
  return l;
}

// Returns the first unit after the given number of wait marks. With too few marks it returns the
// text's end, which draws as an empty page.
const u8 *skip_pages(const u8 *text, u32 pages) {
  const u8 *p = text;
  for (u32 seen = 0; seen < pages;) {
    const sTextUnit u = message_unit(p);
    if (u.kind == sTextUnit::END) break;
    seen += u.kind == sTextUnit::WAIT;
    p += u.size;
  }
  return p;
}

}  // namespace

// An END unit has size 0, so a loop that steps by size must stop on it or it never ends. Waits and
// icons are tested before the general codes because 31 and 30 are below 32 too.
sTextUnit message_unit(const u8 *p) {
  constexpr sTextUnit end{sTextUnit::END, 0, 0};
  const u8 c = *p;
  if (!c) return end;
  if (c == CODE_WAIT) return {sTextUnit::WAIT, c, 1};
  if (c == CODE_ICON) return {sTextUnit::ICON, p[1], 2};
  if (c == ' ') return {sTextUnit::SPACE, c, 1};
  if (c < 32) {
    const int n = zglFontGetSPcodeSize(c, p);
    // A negative parameter count is taken as none, so a code is at least one byte long and the
    // reader moves on.
    return {sTextUnit::CODE, c, 1u + (u32)(n > 0 ? n : 0)};
  }
  if (c < 127) return {sTextUnit::CHAR, c, 1};
  return p[1] ? sTextUnit{sTextUnit::CHAR, c, 2} : end;
}

// A two-byte character counts as one; icons and codes count as none. For "ab", a new line and
// "abcd" the result is 2, or 4 with `longest`. A null text gives 0.
s32 message_line_chars(const u8 *text, bool longest) {
  s32 line = 0, most = 0;
  for (const u8 *p = text; p;) {
    const sTextUnit u = message_unit(p);
    if (u.kind == sTextUnit::END || u.kind == sTextUnit::WAIT) break;
    if (u.kind == sTextUnit::CODE && u.code == CODE_NEW_LINE) {
      if (!longest) break;
      most = line > most ? line : most;
      line = 0;
    }
    line += u.kind == sTextUnit::CHAR || u.kind == sTextUnit::SPACE;
    p += u.size;
  }
  return line > most ? line : most;
}

extern "C" {

// The message starts in mode 0, which shows nothing; a caller picks mode 32 to show the page
// whole, 34 to type it or 36 to type all its lines together. Colour 128 leaves the text's own
// colours as they are.
void eMessageSet(eMessage *m, const u8 *text) {
  if (!m) return;
  memset(m, 0, sizeof *m);
  m->r = m->g = m->b = m->a = 128;
  m->text = text;
  m->flags = MESSAGE_PREAMBLE;
  m->width = 240;
  eCursolSet(&m->wait, CURSOL_WAIT);
}

void eMessageModeChange(eMessage *m, s32 mode) {
  if (m) m->mode = (u8)mode;
}

// Steps the mode once per call, then draws. Modes 32, 34 and 36 start a page, 35 and 37 type it,
// 80 and 81 hold it, and 112 and 240 hide it.
void eMessageMain(eMessage *m) {
  if (!m) return;
  switch (m->mode) {
    case 0: m->draw = 0; [[fallthrough]];
    case 1: m->mode = 240; break;
    case 32:
      m->draw = 1;
      // Drops the typewriter bits and MESSAGE_PAGE_DONE together, so the draw below shows the
      // whole page and marks it done afresh.
      m->flags &= 0x0F;
      m->mode = 80;
      break;
    case 33: m->mode = 80; break;
    case 34:
    case 36:
      m->draw = 1;
      m->frames = m->reveal = 0;
      m->flags = (u8)((m->flags & 0x0F) | (m->mode == 34 ? MESSAGE_TYPE : MESSAGE_TYPE | MESSAGE_TYPE_ALL));
      m->mode = (u8)(m->mode + 1);
      break;
    case 35:
    case 37:
      // The flag comes from the draw of an earlier call, so typing ends on the call after the one
      // that showed the last character.
      if (m->flags & MESSAGE_PAGE_DONE) {
        m->mode = 80;
      } else {
        ++m->frames;
        ++m->reveal;
        MenuPageMoving();  // its text still typing out
      }
      break;
    case 80: m->mode = 81; break;
    case 112: m->draw = 0; [[fallthrough]];
    // Entered directly, this mode leaves `draw` alone, so the message shows for one more call
    // before 240 hides it.
    case 113: m->mode = 240; break;
    case 240:
      m->draw = 0;
      m->mode = 241;
      return;
    default: break;
  }
  if (m->draw && m->text) eMessageDrawType01(m);
}

void eMessageDraw(eMessage *m) { eMessageMain(m); }

void eMessageDrawType00(void) {}

void eMessageDrawType01(eMessage *m) {
  if (!m || !m->text) return;
  Out out{moji, moji + MOJI_BYTES - 1};
  const s32 wrap = 2 * m->width;
  // The wrap width goes out as two bytes, high first: width 240 gives 480, sent as 1 and 224.
  // Alpha is brought from a scale of 128 to one of 127.
  if (m->flags & MESSAGE_PREAMBLE)
    out.put({11, 21, 2, 1, 12, 12, m->r, m->g, m->b, 13, 2, 14, 2, 2, 0, 0, 0, 15, 68, 0, (u8)(m->a * 127 / 128), 24, 0,
             25, 3, 21, 2, 2, 4, 21, 3, 3, (u8)(wrap >> 8), (u8)wrap});
  const u8 *page = skip_pages(m->text, m->page);
  const Layout layout = lay_out(page, wrap);

  const bool typing = m->flags & MESSAGE_TYPE, all_lines = typing && (m->flags & MESSAGE_TYPE_ALL);
  const s32 budget_start = m->reveal < 0 ? 0 : m->reveal;
  s32 budget = budget_start;
  bool skipping = false, cut = false, ended = false;
  // `style` is the text's raw parameter, sent again after an icon; `measuring` is its reduced
  // form, used for widths only.
  u8 colour[3] = {m->r, m->g, m->b}, alpha = m->a, style = 3, measuring = 3;
  s32 pen_x = 0, pen_y = 0;
  u32 next_break = 0;
  const u8 *p = page;
  auto new_line = [&] {
    pen_x = 0;
    pen_y += LINE_HEIGHT;
    skipping = false;
    // With MESSAGE_TYPE_ALL this refill is what lets each line type from its own start.
    budget = budget_start;
  };
  while (!out.full) {
    const sTextUnit u = message_unit(p);
    if (u.kind == sTextUnit::END || u.kind == sTextUnit::WAIT) {
      ended = true;
      break;
    }
    // The breaks lie in text order, so one index is enough to follow them.
    const bool at_break = next_break < layout.n && p == layout.breaks[next_break];
    if (at_break) {
      ++next_break;
      // Where characters were left out the font cannot see the wrap: say it.
      if (all_lines && !out.put({CODE_NEW_LINE})) break;
      if (!all_lines && !out.put(p, 1)) break;
      new_line();
      p += u.size;
      continue;
    }
    if (u.kind == sTextUnit::CODE) {
      bool kept = true;
      switch (u.code) {
        // Nothing is written, but the step below still passes the whole unit, so its parameters do
        // not show up as text.
        case CODE_CALL: break;
        case CODE_COLOUR:
          for (int i = 0; i < 3; ++i) colour[i] = scale(p[1 + i], (&m->r)[i]);
          kept = out.put({CODE_COLOUR, colour[0], colour[1], colour[2]});
          break;
        case CODE_ALPHA:
          // Only the third parameter is scaled; the first two pass unchanged.
          alpha = scale(p[3], m->a);
          kept = out.put({CODE_ALPHA, p[1], p[2], alpha});
          break;
        case CODE_STYLE:
          style = p[1];
          measuring = measure_style(p[1]);
          kept = out.put(p, u.size);
          break;
        default: kept = out.put(p, u.size); break;
      }
      if (!kept) break;
      if (u.code == CODE_NEW_LINE) new_line();
      p += u.size;
      continue;
    }
    // Codes and breaks are handled above this test, so a colour or style set inside the hidden
    // part of a line still holds for the next line.
    if (skipping) {
      p += u.size;
      continue;
    }
    if (u.kind == sTextUnit::ICON) {
      const u8 n = u.code;
      if (const int glyph = pc_buttons_icon_code(n)) {
        // The glyph is a two-byte character in style 0, after which the text's own style is put
        // back.
        if (!out.put({CODE_STYLE, 0, (u8)(glyph >> 8), (u8)glyph, CODE_STYLE, style})) break;
        pen_x += ICON_ADVANCE;
      } else if (msg_spr_count < MESSAGE_SPRITES) {
        if (!out.put({CODE_STYLE, 0, 161, 161, CODE_STYLE, style})) break;
        const IconCell ic = icon_cell(n);
        sPrintSprite &s = msg_spr[msg_spr_count++];
        s.uv = (u16)ic.uv;
        s.frame_x = s.frame_y = 0;
        endSpriteSet(&s, SPRITE_SET_SIZE);
        // Centres the sprite in the 20 by 24 space of an icon: at pen 40 a sprite 16 wide starts
        // at 40 + 10 - 8 = 42.
        s.x = (s16)(m->x + m->ox + pen_x + 10 - s.w / 2);
        s.y = (s16)(m->y + m->oy + pen_y + 12 - s.h / 2);
        s.z = (u32)m->z;
        // Compares the scaled colour, so a message whose own colour is not 128 also moves the
        // buttons of icons 0 to 3 to their second row.
        const bool plain = colour[0] == 128 && colour[1] == 128 && colour[2] == 128;
        if (ic.pad) {
          s.r = s.g = s.b = 128;
          s.frame_y = ic.second_row && !plain ? 1 : 0;
        } else {
          s.r = colour[0], s.g = colour[1], s.b = colour[2];
        }
        s.a = alpha;
        endPrintExtFunc(0, PRINT_SPRITE, &s);
        pen_x += ICON_ADVANCE;
      }
      // Icons use none of the typewriter's budget.
      p += u.size;
      continue;
    }
    // A character or a space.
    if (!out.put(p, u.size)) break;
    pen_x += u.kind == sTextUnit::SPACE ? SPACE_WIDTH : char_width(p, u.size, measuring);
    p += u.size;
    if (!typing) continue;
    // The character that finds the budget at 0 has already been written, so a reveal of 3 shows
    // four characters.
    if (budget > 0) {
      --budget;
      continue;
    }
    const sTextUnit next = message_unit(p);
    // Nothing is left to hide after the page's last character, so this is not a cut and the page
    // can count as done.
    if (next.kind == sTextUnit::END || next.kind == sTextUnit::WAIT) continue;
    const bool line_ends = (next.kind == sTextUnit::CODE && next.code == CODE_NEW_LINE) ||
                           (next_break < layout.n && p == layout.breaks[next_break]);
    if (!all_lines) {
      cut = true;
      break;
    }
    // A line that just came out whole hides nothing; otherwise the rest of it is skipped and the
    // page stays unfinished.
    if (!line_ends) {
      skipping = true;
      cut = true;
    }
  }
  if (out.full) {
    // What fits is what shows.
    if (!mm.cut_told) pc_log("message: a page longer than %u bytes is cut", MOJI_BYTES);
    mm.cut_told = true;
    // Counting an overlong page as ended lets it reach MESSAGE_PAGE_DONE; without that the typing
    // modes would wait on it forever.
    ended = true;
  }
  out.finish();
  const bool done = ended && !cut;
  if (done) m->flags |= MESSAGE_PAGE_DONE;
  zglFontPrint(m->x + m->ox, m->y + m->oy - 1, (u32)m->z, (const char *)moji);
  if (m->paged && done) {
    m->wait.x = (s16)(m->x + m->ox + pen_x + 2);
    m->wait.y = (s16)(m->y + m->oy + pen_y + 6);
    m->wait.z = m->z;
    eCursolModeChange(&m->wait, 32);
    eCursolMain(&m->wait);
  } else {
    // Clears any mark left from an earlier page while this one is still typing.
    m->wait.mode = 0;
  }
}

// Only a paged message goes back to its first page and has its marks counted, so `paged` must be
// set before this call. The mode is left as it was.
void eMessageTextChange(eMessage *m, const u8 *text) {
  if (!m) return;
  m->text = text;
  if (!m->paged) return;
  m->page = 0;
  u32 marks = 0;
  for (const u8 *p = text; p;) {
    const sTextUnit u = message_unit(p);
    if (u.kind == sTextUnit::END) break;
    marks += u.kind == sTextUnit::WAIT;
    p += u.size;
  }
  m->pages = (u8)(marks > 255 ? 255 : marks);
}

// The first press on a page still typing shows it whole, and the next one turns it. A text with
// two marks has pages 0 to 2, so on page 2 it returns 0.
s32 eMessageNextPage(eMessage *m, s32 reset) {
  if (!m || !m->paged) return 0;
  if (reset) {
    m->page = 0;
    return 0;
  }
  if (!(m->flags & MESSAGE_PAGE_DONE)) {
    m->mode = 32;
    return 1;
  }
  if (m->page >= m->pages) return 0;
  ++m->page;
  m->mode = 34;
  return 1;
}

void eMessageCpy(u8 *destination, u32 size, const u8 *text) {
  if (!text) return;
  MessageCpyEnd = destination;
  // A null or empty destination leaves no limit, which makes eMessageCat do nothing until the next
  // good copy. A null text returns earlier and keeps the previous copy open for appending.
  mm.cpy_limit = destination && size ? destination + size - 1 : nullptr;
  if (destination && size) *destination = 0;
  eMessageCat(text);
}

void eMessageCat(const u8 *text) {
  if (!text || !MessageCpyEnd || !mm.cpy_limit) return;
  Out out{MessageCpyEnd, mm.cpy_limit};
  for (const u8 *p = text; !out.full;) {
    const sTextUnit u = message_unit(p);
    if (u.kind == sTextUnit::END) break;
    // A unit goes in whole or not at all, so a cut never parts a code from its parameters.
    if (!(u.kind == sTextUnit::CODE && u.code == CODE_CALL) && !out.put(p, u.size)) break;
    p += u.size;
  }
  out.finish();
  MessageCpyEnd = out.p;
}

// Returns the new-line code itself, not the byte after it; a caller must step over it or it gets
// the same place again.
const u8 *eMessageNextGyou(const u8 *text) {
  const u8 *p = text;
  if (!p) return p;
  for (;;) {
    const sTextUnit u = message_unit(p);
    if (u.kind == sTextUnit::END || u.kind == sTextUnit::WAIT) return p;
    if (u.kind == sTextUnit::CODE && u.code == CODE_NEW_LINE) return p;
    p += u.size;
  }
}

s32 eMessageNextGyouMaxGet(const u8 *text) {
  if (!text) return 0;
  // The last line has no new-line code of its own, so counting starts at 1 and an empty text
  // counts as one line.
  s32 lines = 1;
  for (const u8 *p = text;;) {
    const sTextUnit u = message_unit(p);
    if (u.kind == sTextUnit::END || u.kind == sTextUnit::WAIT) return lines;
    lines += u.kind == sTextUnit::CODE && u.code == CODE_NEW_LINE;
    p += u.size;
  }
}

// Returns the place just after the mark, where the next page starts, or the text's zero byte when
// there is no mark.
const u8 *eMessageNextWaitKeySearch(const u8 *text) {
  const u8 *p = text;
  if (!p) return p;
  for (;;) {
    const sTextUnit u = message_unit(p);
    if (u.kind == sTextUnit::END) return p;
    p += u.size;
    if (u.kind == sTextUnit::WAIT) return p;
  }
}

s32 eMessageHalfSpaseCheck(const u8 *text) {
  s32 n = 0;
  while (text && text[n] == ' ') ++n;
  return n;
}

// Has to run before each frame's messages: once the 16 slots are used, sprite icons stop appearing
// until it does.
void eMessageSpriteReset(void) { msg_spr_count = 0; }

}  // extern "C"
