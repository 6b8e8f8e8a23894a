/*
 * Runs the terminal's database section, where the player browses a list of enemies, views the
 * chosen one as a model with an analysis sheet, or reads keyword articles. OxaDataBase is a step
 * machine driven by OxaWork.step: it collects the enemies once, then moves between menu, list and
 * model view. The list position lives in the section work, and follow_index derives the enemy
 * shown from it. The keyword browser is a second state machine with its own record, called on each
 * pass of one step until it reports that it has closed. It builds its page from two disc files and
 * the game flags.
 */
#include "game1/menu/terminal/database.h"

#include <cstring>

#include "game1/engine/cd.h"
#include "game1/engine/flags.h"
#include "game1/engine/pad.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/terminal/mail.h"
#include "game1/menu/terminal/oxa_main.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"

namespace {
constexpr s32 SOUND_CONFIRM = 1, SOUND_CANCEL = 2, SOUND_MOVE = 3, SOUND_REFUSED = 5;
const char kNumbers[] = "data\\oxa\\db_fileno.txt";
const char kHeaders[] = "data\\oxa\\dbheader.lst";

constexpr u32 ROWS_SHOWN = 5, ROW_LAST = 5;
// Stored as the group when the browser closes, so no real group stays selected.
constexpr s16 GROUP_NONE = 26;
// dbheader.lst records, from the record's start.
constexpr u32 REC_NUMBER = 4, REC_FLAG = 20, REC_TEXT = 104;
constexpr u32 NAME_BYTES = 64;
constexpr u32 LIST_AT = 96;
// The box of the browser's page, in screen units, and its depth.
constexpr s16 BOX_X = 16, BOX_Y = 96, BOX_W = 480, BOX_H = 314;
constexpr s32 BOX_DEPTH = 0xF00000;
constexpr s16 GS_X = 1792, GS_Y = 1824;
// Window offsets in the section work.
constexpr u32 WINDOW_AT[] = {0, 976, 1824, 10560, 12560};
constexpr u32 KEYWORD_AT = 13024;

// The lines of the list: the article number when visible, else hidden.
s16 lines[OXA_KEYWORD_ENTRIES];

sOxaDataBaseWork &dw() { return *(sOxaDataBaseWork *)OxaWork.section; }
static_assert(sizeof(sOxaDataBaseWork) <= sizeof(sOxaWork::section));

// Call after each change of w.index. With no enemies it leaves the old values, since
// monster_folder then has no valid entry.
void follow_index() {
  sOxaDataBaseWork &w = dw();
  if (w.count <= 0) return;
  w.enemy = (s8)monster_folder[(u8)w.index];
  w.analysed = OxaDataBaseAnalisisCheck(w.enemy) != 0;
}

// One step over the two-column list: -2 Up, 2 Down, -1 Left, 1 Right.
bool list_step(s32 step) {
  // Goes one entry at a time, so Up and Down are two steps and the row changes when the column
  // wraps. From index 3, Down passes 4, where the row advances, and ends on 5. With six entries,
  // Down from 4 stops on 5 and still counts as a move.
  sOxaDataBaseWork &w = dw();
  const s32 dir = step < 0 ? -1 : 1;
  bool moved = false;
  for (s32 k = 0; k < (step < 0 ? -step : step); ++k) {
    s32 next = w.index + dir;
    if (next < 0 || next >= w.count) break;
    w.index = (s8)next;
    moved = true;
    const s8 column = (s8)(next & 1);
    if (dir > 0 && column == 0) {
      // The cursor row moves first; at the last row the list scrolls instead. Going back works the
      // same way at row 0.
      if (w.row < (s8)ROW_LAST) ++w.row; else ++w.top;
    } else if (dir < 0 && column == 1) {
      if (w.row > 0) --w.row; else --w.top;
    }
    w.column = column;
  }
  if (moved) {
    oxa_sound(SOUND_MOVE);
    follow_index();
  }
  return moved;
}

sOxaKeyword *keyword_record() { return (sOxaKeyword *)(oxa_window_area() + KEYWORD_AT); }

// ---- The browser.

void numbers_build(u8 *text, s32 size) {
  // Reads one entry per line: a line starting with a digit gives a number, one starting with '-' a
  // separator, and others are skipped. One place is kept for the end mark that the other functions
  // rely on.
  u32 n = 0;
  const u8 *p = text, *end = text + (size > 0 ? size : 0);
  while (p < end && n < OXA_KEYWORD_ENTRIES - 1) {
    if (*p >= '0' && *p <= '9') {
      s32 v = 0;
      while (p < end && *p >= '0' && *p <= '9') v = v > 3276 ? 32767 : v * 10 + (*p++ - '0');
      base_tbl[n++] = (s16)v;
    } else if (*p == '-') {
      base_tbl[n++] = OXA_KW_SEPARATOR;
    }
    while (p < end && *p != '\n') ++p;
    ++p;
  }
  if (p < end && n == OXA_KEYWORD_ENTRIES - 1) pc_log("terminal: %s has more than %u entries; cut", kNumbers, n);
  base_tbl[n] = OXA_KW_END;
}

struct HeaderScan {
  s32 number;
  const u8 *record;
  u32 bytes;
};

void find_header(const u8 *r, u32 bytes, void *context) {
  HeaderScan &s = *(HeaderScan *)context;
  // The first matching record wins; later ones with the same number are ignored.
  if (!s.record && (s32)oxa_rd32(r + REC_NUMBER) == s.number) s.record = r, s.bytes = bytes;
}

// Turns the number table and the header list into the page text, and fills tbl, lines and the
// counts on the way. A file that cannot be read leaves an empty or fully hidden list rather than
// stopping the browser.
void browser_build(sOxaKeyword &k) {
  u8 *buf = buffer;
  // The shared buffer is split in two. The lower half holds the number file and later the page
  // text, the upper half the header list.
  const u32 half = UML_BUFFER_BYTES / 2;
  s32 size = zgl_cd_read_within(kNumbers, buf, half - 1);
  if (size < 0) {
    pc_log("terminal: %s cannot be read: no keywords", kNumbers);
    size = 0;
  }
  buf[size] = 0;
  numbers_build(buf, size);
  u8 *list = buf + half;
  s32 list_size = zgl_cd_read_within(kHeaders, list, half);
  if (list_size < 0) {
    pc_log("terminal: %s cannot be read: every keyword is hidden", kHeaders);
    list_size = 0;
  }
  // The number file is no longer needed once base_tbl is filled, so the page text can take its
  // place.
  memset(buf, 0, 100);
  memset(image, 0, sizeof image);
  u8 *out = buf + LIST_AT;
  // The text must end before the upper half, because the header records there are still being read
  // while it is written.
  const u8 *limit = list - 1;
  *out++ = 8, *out++ = 8, *out++ = 0, *out++ = (u8)OXA_KEYWORD_LINE;
  u32 line = 0;
  k.visible = 0;
  for (u32 i = 0; base_tbl[i] != OXA_KW_END; ++i) {
    if (base_tbl[i] == OXA_KW_SEPARATOR) {
      tbl[i] = OXA_KW_SEPARATOR;
      continue;
    }
    HeaderScan s{base_tbl[i], nullptr, 0};
    oxa_record_walk(list, (u32)list_size, "dbheader.lst", REC_TEXT, find_header, &s);
    // Shown only when a header exists and its flag is set. Otherwise the line stays in the list as
    // hidden and cannot be opened.
    const bool shown = s.record && zglFlagsGet((u32)(s.record[REC_FLAG] | s.record[REC_FLAG + 1] << 8), 1);
    tbl[i] = shown ? base_tbl[i] : OXA_KW_HIDDEN;
    lines[line++] = tbl[i];
    if (shown) {
      ++k.visible;
      u8 name[NAME_BYTES];
      const u32 n = oxa_text_copy(name, sizeof name, s.record + REC_TEXT, s.record + s.bytes);
      // A title that does not fit is left out as a whole, and no title is cut in the middle by
      // this limit.
      if (out + n + 1 < limit) memcpy(out, name, n), out += n;
    }
    // Hidden entries get an empty line too, so the text lines stay in step with `lines` and the
    // cursor.
    if (out + 1 < limit) *out++ = '\n';
  }
  *out = 0;
  // -1 when there are no lines, which browser_list treats as an empty list.
  k.last = (s16)((s32)line - 1);
  pc_log("terminal: keywords: %u lines, %d shown", line, k.visible);
}

// Counts the separators before the line's entry. It depends on the article numbers running on from
// OXA_KEYWORD_FIRST in line order.
s32 group_of(s32 line) {
  s32 g = 0;
  for (u32 i = 0; base_tbl[i] != OXA_KW_END; ++i) {
    if (base_tbl[i] == OXA_KW_SEPARATOR) ++g;
    else if (base_tbl[i] == OXA_KEYWORD_FIRST + line) return g;
  }
  return g;
}

s32 ordinal_of(s32 line) {
  if (line < 0 || line > 0x7FFF || lines[line] == OXA_KW_HIDDEN) return -1;
  s32 n = 0;
  for (s32 i = 0; i < line; ++i)
    if (lines[i] != OXA_KW_HIDDEN) ++n;
  return n;
}

// Scrolls so that one line stays visible beyond the cursor, except at the ends. With 10 lines per
// box, 30 lines and top 0, cursor 9 moves top to 1. Cursor 29 would ask for 21, and the end limit
// holds it at 20.
void cursor_moved(sOxaKeyword &k) {
  const s32 per = k.per_box > 0 ? k.per_box : 1;
  if (k.last + 1 > per) {
    if (k.cursor - 1 < k.top) k.top = (s16)(k.cursor - 1 < 0 ? 0 : k.cursor - 1);
    if (k.cursor + 1 > k.top + per - 1) k.top = (s16)(k.cursor + 2 - per);
    if (k.top > k.last + 1 - per) k.top = (s16)(k.last + 1 - per);
    if (k.top < 0) k.top = 0;
  } else {
    k.top = 0;
  }
}

void browser_list(sOxaKeyword &k) {
  const sPadButtons &p = PadData[0].word2;
  // An empty list accepts only Cross, which also keeps the cursor from indexing `lines`.
  if (k.last < 0) {
    if (p.pressed & ZGL_PAD_CROSS) k.group = GROUP_NONE, k.state = 4, oxa_sound(SOUND_CANCEL);
    return;
  }
  const s16 before = k.cursor;
  if (p.repeat & ZGL_PAD_UP) k.cursor = (s16)(k.cursor > 0 ? k.cursor - 1 : 0);
  else if (p.repeat & ZGL_PAD_DOWN) k.cursor = (s16)(k.cursor < k.last ? k.cursor + 1 : k.last);
  if (k.cursor != before) {
    cursor_moved(k);
    oxa_sound(SOUND_MOVE);
  }
  k.group = (s16)group_of(k.cursor);
  k.ordinal = (s16)ordinal_of(k.cursor);
  if (p.pressed & ZGL_PAD_CIRCLE) {
    if (lines[k.cursor] != OXA_KW_HIDDEN) {
      oxa_sound(SOUND_CONFIRM);
      // The line value is the article number, so it serves directly as the page to load.
      k.disp.page = lines[k.cursor];
      k.disp.scroll_y = 0;
      gefUmlDispLoad(&k.disp);
      k.state = 3;
    } else {
      oxa_sound(SOUND_REFUSED);
    }
  } else if (p.pressed & ZGL_PAD_CROSS) {
    k.group = GROUP_NONE;
    k.state = 4;
    oxa_sound(SOUND_CANCEL);
  } else if ((p.pressed | p.repeat) & (ZGL_PAD_LEFT | ZGL_PAD_RIGHT)) {
    const s32 dir = (p.pressed | p.repeat) & ZGL_PAD_LEFT ? -1 : 1;
    s32 g = k.group;
    // Groups without lines are passed; when none has one the cursor stays.
    for (u32 step = 0; step < OXA_KEYWORD_GROUPS; ++step) {
      // Adding the group count before the remainder keeps the result from going negative: Left
      // from group 0 reaches the last group.
      g = (g + dir + (s32)OXA_KEYWORD_GROUPS) % (s32)OXA_KEYWORD_GROUPS;
      const s32 first = get_selectno(g);
      if (first < 0) continue;
      if (g != k.group) {
        k.cursor = (s16)first;
        cursor_moved(k);
        k.group = (s16)g;
        k.ordinal = (s16)ordinal_of(k.cursor);
        oxa_sound(SOUND_MOVE);
      }
      break;
    }
  }
}

void browser_article(sOxaKeyword &k) {
  const sPadButtons &p = PadData[0].word2;
  // The furthest scroll that still fills the box; 0 when the article is shorter than the box.
  const s32 most = k.disp.page_h - k.disp.box_h > 0 ? k.disp.page_h - k.disp.box_h : 0;
  if (p.repeat & ZGL_PAD_UP) k.disp.scroll_y = (s16)(k.disp.scroll_y - 8 < 0 ? 0 : k.disp.scroll_y - 8);
  else if (p.repeat & ZGL_PAD_DOWN) k.disp.scroll_y = (s16)(k.disp.scroll_y + 8 > most ? most : k.disp.scroll_y + 8);
  if (p.pressed & ZGL_PAD_CROSS) {
    oxa_sound(SOUND_CANCEL);
    k.disp.page = -1;
    // State 1 builds the list text again before the list returns. The cursor and top are not reset
    // there, so the player comes back to the same line.
    k.state = 1;
  }
}

}  // namespace

extern "C" {

u16 monster_folder[128];
s16 base_tbl[OXA_KEYWORD_ENTRIES];
s16 tbl[OXA_KEYWORD_ENTRIES];

s32 get_selectno(s32 g) {
  s32 line = 0;
  for (u32 i = 0; i < OXA_KEYWORD_ENTRIES && base_tbl[i] != OXA_KW_END; ++i) {
    if (base_tbl[i] == OXA_KW_SEPARATOR) {
      --g;
    } else {
      if (g == 0) return line;
      ++line;
    }
  }
  return -1;
}

// Returns 0 while running, 1 once closed and 255 without a record. A record filled with zeros
// starts at state 0.
s32 gefUmlDatabaseMain(sOxaKeyword *record) {
  if (!record) return 255;
  sOxaKeyword &k = *record;
  switch (k.state) {
    case 0:
      gefUmlDispParamReset(&k.disp);
      k.disp.box_x = BOX_X + GS_X, k.disp.box_y = BOX_Y + GS_Y, k.disp.box_w = BOX_W, k.disp.box_h = BOX_H;
      k.disp.depth = BOX_DEPTH;
      k.top = 0, k.cursor = 0;
      k.per_box = (s16)(BOX_H / (s16)OXA_KEYWORD_LINE);
      k.state = 1;
      [[fallthrough]];
    case 1:
      browser_build(k);
      // The list may be shorter after a rebuild, so the cursor is brought back into range, or to 0
      // when it is empty.
      if (k.cursor > k.last) k.cursor = k.last < 0 ? 0 : k.last;
      k.state = 2;
      break;
    case 2: browser_list(k); break;
    case 3: browser_article(k); break;
    case 4:
    case 5:
    // Closing takes three more calls that return 0; the next one falls to the default and reports
    // 1.
    case 6: ++k.state; break;
    default: return 1;
  }
  return 0;
}

// Handles one step per call. Steps that set countdown or busy take no input until both are clear
// again.
void OxaDataBase(void) {
  sOxaDataBaseWork &w = dw();
  const sPadButtons &p = PadData[0].word2;
  switch (OxaWork.step) {
    case 0: {
      u8 *area = oxa_window_area();
      static const OxaWindowFunc kWindows[] = {tskOxaDataBasePas, tskOxaDataBaseInfo, tskOxaDataBaseName,
                                               tskOxaDataBaseMenu, tskOxaDataBaseExWin};
      for (u32 i = 0; i < 5; ++i) OxaObjectTaskCreate(kWindows[i], area + WINDOW_AT[i]);
      memset(keyword_record(), 0, sizeof(sOxaKeyword));
      OxaObjectTaskCreate(tskOxaDataBaseKeyWord, keyword_record());
      OxaObjectTaskCreate(tskOxaDataBaseAnalisis, nullptr);
      w.count = 0;
      // Walks the ids in rising order, so monster_folder is sorted and the first w.count entries
      // are valid.
      for (s32 id = OXA_ZOVURU_FIRST; id <= OXA_ZOVURU_LAST; ++id)
        if (OxaDataBaseMonsterCheck(id)) monster_folder[(u8)w.count++] = (u16)id;
      // Two enemies share a row, rounded up: seven enemies need (7 - 1) / 2 + 1 = 4 rows. An empty
      // list has none.
      const s32 rows = w.count ? (w.count - 1) / 2 + 1 : 0;
      w.rows = (s8)(rows > (s32)ROWS_SHOWN ? ROWS_SHOWN : rows);
      OxaWork.step = 16;
      break;
    }
    case 16:
      OxaWork.step = 17;
      OxaWork.countdown = 12;
      w.menu_cursor = 0;
      break;
    case 17:
      if (OxaWork.countdown) break;
      w.menu_cursor = (s8)MenuSelectMove(w.menu_cursor, 3, 0);
      if (p.pressed & ZGL_PAD_CIRCLE) {
        if (w.menu_cursor == 0) {
          if (!w.count) {
            oxa_sound(SOUND_REFUSED);
          } else {
            OxaWork.step = 32;
            oxa_sound(SOUND_CONFIRM);
          }
        } else if (w.menu_cursor == 1) {
          OxaWork.step = 80;
          oxa_sound(SOUND_CONFIRM);
        } else {
          OxaWork.step = 240, OxaWork.countdown = 16;
          oxa_sound(SOUND_CANCEL);
        }
      } else if (p.pressed & ZGL_PAD_CROSS) {
        OxaWork.step = 240, OxaWork.countdown = 16;
        oxa_sound(SOUND_CANCEL);
      }
      break;
    case 32:
      w.column = w.row = w.top = w.index = 0;
      follow_index();
      OxaWork.step = 33;
      OxaWork.countdown = 12;
      OxaWork.busy = 1;
      break;
    case 33: {
      if (OxaWork.countdown || OxaWork.busy) break;
      bool moved = false;
      // Compares the whole repeat word, so two directions held together move nothing.
      switch (p.repeat) {
        case ZGL_PAD_UP: moved = list_step(-2); break;
        case ZGL_PAD_DOWN: moved = list_step(2); break;
        case ZGL_PAD_LEFT: moved = list_step(-1); break;
        case ZGL_PAD_RIGHT: moved = list_step(1); break;
        default: break;
      }
      if (moved) break;
      if (p.pressed & ZGL_PAD_CIRCLE) {
        OxaWork.step = 48;
        oxa_sound(SOUND_CONFIRM);
      } else if (p.pressed & ZGL_PAD_CROSS) {
        OxaWork.step = 17, OxaWork.countdown = 12;
        oxa_sound(SOUND_CANCEL);
      }
      break;
    }
    case 48:
      // Waits until the guide model is gone before the model memory is switched over.
      if (OxaModelGuide) break;
      MenuModelMemorySet(1);
      w.model_change = 0;
      OxaWork.step = 49;
      OxaWork.countdown = 12;
      OxaWork.busy = 1;
      break;
    case 49: {
      // Tried again on each pass while there is no model, so a creation that gives none does not
      // end the view.
      if (!OxaModelSecond) {
        MenuModelCreate(&OxaModelSecond, w.enemy);
        if (OxaModelSecond) MenuModelExtFuncSet((sMenuModel *)OxaModelSecond, OxaDataBaseModel, nullptr);
      }
      if (OxaWork.countdown || OxaWork.busy) break;
      if (w.count > 1 && (p.pressed == ZGL_PAD_L1 || p.pressed == ZGL_PAD_R1)) {
        const s32 dir = p.pressed == ZGL_PAD_L1 ? -1 : 1;
        // Wraps at both ends. Adding the count first keeps it positive: with seven enemies, L1
        // from index 0 gives (0 - 1 + 7) % 7 = 6.
        w.index = (s8)((w.index + dir + w.count) % w.count);
        w.column = (s8)(w.index & 1);
        const s32 row = w.index / 2;
        w.row = (s8)(row > (s32)ROW_LAST ? ROW_LAST : row);
        follow_index();
        w.model_change = 1;
        // The open sheet belongs to the previous enemy, so it closes together with the change.
        w.analysis_open = 0;
        oxa_sound(SOUND_MOVE);
      } else if (p.pressed == ZGL_PAD_CIRCLE) {
        // The analysis sheet opens only for an analysed enemy.
        if (w.analysis_open) {
          w.analysis_open = 0;
          oxa_sound(SOUND_CANCEL);
        } else if (w.analysed) {
          w.analysis_open = 1;
          oxa_sound(SOUND_CONFIRM);
        } else {
          oxa_sound(SOUND_REFUSED);
        }
      } else if (p.pressed == ZGL_PAD_CROSS) {
        w.analysis_open = 0;
        OxaWork.step = 33, OxaWork.busy = 1;
        oxa_sound(SOUND_CANCEL);
      }
      break;
    }
    case 80:
      OxaWork.step = 81;
      w.browser_result = 0;
      {
        // A fresh page record for the browser; its window task keeps its own.
        sOxaKeyword &k = *keyword_record();
        // The memset returns the browser to state 0, but the window and arrow handles belong to
        // the task that is still running and must survive it.
        void *keep[4] = {k.window, k.select, k.arrow[0], k.arrow[1]};
        memset(&k, 0, sizeof k);
        k.window = keep[0], k.select = keep[1], k.arrow[0] = keep[2], k.arrow[1] = keep[3];
      }
      break;
    case 81:
      w.browser_result = (u8)gefUmlDatabaseMain(keyword_record());
      if (w.browser_result == 1) {
        OxaWork.step = 17, OxaWork.countdown = 12;
        oxa_sound(SOUND_CANCEL);
      }
      break;
    case 240:
      // The enemy model ends with the model view; its handle clears then.
      if (OxaModelSecond && ((sMenuModel *)OxaModelSecond)->state != MM_ENDING) break;
      OxaModelSecond = nullptr;
      OxaWork.step = 241;
      break;
    case 241:
      // The countdown was set when leaving was chosen. The memory mode set for the model view is
      // put back only after it has run out.
      if (OxaWork.countdown) break;
      MenuModelMemorySet(0);
      OxaChangeTopLevel(OXA_TOP);
      // Returns at once, because after the change of top level this section's counters must not be
      // advanced.
      return;
    default: break;
  }
  oxa_counting();
}

}  // extern "C"
