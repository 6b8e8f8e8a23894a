/*
 * Runs the full-screen page where the player reviews quests and the citizens met. A generic page
 * loop loads the data, installs a draw hook and calls a step function once per frame until it asks
 * to leave. The step function passes pad input to the handler of the current mode (menu, grid,
 * single path or citizens), and these handlers change one shared state that the draw function only
 * reads. Quest and citizen texts come from tagged text files parsed into fixed-size records. What
 * is shown depends on the quest and citizen flags kept with the party natives.
 */
#include "game2/menu/quest_path.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "common/engine/cd_within.h"
#include "game2/data_folders.h"
#include "game2/devtools/test_menu.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/field/assert.h"
#include "game2/field/game_work.h"
#include "game2/menu/menu_bg.h"
#include "game2/motion/zorv_actor.h"
#include "game2/ui/font_obj.h"
#include "game2/ui/msg_widgets.h"
#include "game2/ui/text_draw.h"
#include "game2/engine/sound.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/treasure_list.h"
#include "platform/console/log.h"

namespace {

constexpr u32 SOUND_CURSOR = 0x1000001, SOUND_CONFIRM = 0x1000002, SOUND_CANCEL = 0x1000008;
constexpr u16 PAD_L1 = 0x0004, PAD_R1 = 0x0008, PAD_CIRCLE = 0x0020, PAD_CROSS = 0x0040;
constexpr u16 PAD_UP = 0x1000, PAD_RIGHT = 0x2000, PAD_DOWN = 0x4000, PAD_LEFT = 0x8000;
// Distance from the target below which the easing cursor is put exactly on it; halving alone would
// go on approaching in ever smaller steps.
constexpr f32 CURSOR_SNAP = 1.1f;

// The note character of the help texts (EUC-JP).
#define NOTE "\xA2\xF6"
const char HELP_ACHIEVEMENTS[] = "Look at your achievements. " NOTE
                                 "\\nPress &03 to view achievements.\\nPress &04 to go back.";
const char HELP_PROFILES[] = "Find out who you've met. " NOTE "\\nPress &03 to view profiles.\\nPress &04 to go back.";
const char HELP_PAGES[] = "Use the L1 and R1 buttons to switch pages.\\nPress &04 to go back.";
const char HELP_PATH[] = "Path No. 01 achievement level. " NOTE
                         "\\nGray = In Progress   Blue = Success   Red = Failed\\nPress &03 for details. Press &04 to go "
                         "back.";
#undef NOTE
constexpr s32 HELP_PATH_DIGITS = 9;  // the two digits of the path number

u32 last_sound;
const CdWithinCalls *disc_calls;
// Shared by the tagged files: each load overwrites the last, so the parser copies its texts into
// the records.
alignas(16) char text_file[YG2_TEXT_FILE_BYTES];

// The bound disc calls take precedence; with none bound the engine's own are used.
const CdWithinCalls &disc() { return disc_calls ? *disc_calls : zgl_cd_within_calls(); }

// A file of the field-info designer's folder: its path, false when the
// folder is not set or the path too long (said).
bool folder_path(const char *name, char *out, size_t room) {
  const char *folder = data_folder(DATA_FOLDER_FIELD_INFO);
  if (!folder[0]) return false;
  // A result below room means the whole path and its NUL fitted.
  if (snprintf(out, room, "%s%s", folder, name) < (int)room) return true;
  pc_log("quest path: the path %s%s is too long", folder, name);
  return false;
}

}  // namespace

// Loads one tagged file into count records of record_bytes each. A file that cannot be read is
// logged, reported through assertFailed with the caller's source and line, and returns false.
// Missing or cut texts are only logged, and the load still succeeds.
bool yg2PathLoadTaggedFile(const char *name, const char *source, u32 line, void *records, u32 record_bytes, s32 count,
                           const Yg2TagField *fields, s32 nfields) {
  // The menu's own reads go first: a read asked while they run is refused.
  for (s32 polls = 0; zglCdServiceIfPending() && polls < YG2_SERVICE_POLLS; ++polls) {
  }
  // Done before the read, so a failed load leaves empty texts and not those of an earlier one.
  memset(records, 0, (size_t)record_bytes * (size_t)count);
  char path[YG2_PATH_BYTES];
  s32 size = 0;
  const s32 r = folder_path(name, path, sizeof path)
                    ? zgl_cd_read_within(disc(), path, text_file, sizeof text_file, &size)
                    : CD_WITHIN_MISSING;
  if (r == CD_WITHIN_TOO_BIG) pc_log("quest path: %s is %d bytes, more than its %u", path, (int)size, (unsigned)sizeof text_file);
  if (r < 0) {
    pc_log("field info: %s cannot be read", folder_path(name, path, sizeof path) ? path : name);
    assertFailed("pBuf", source, line);
    return false;
  }
  // The bytes read bound the parse, so the buffer needs no closing NUL.
  const Yg2TagReport rep = yg2PathReadRecords(text_file, (u32)r, records, record_bytes, count, fields, nfields);
  if (rep.missing) pc_log("field info: %s: %d texts not found: left empty", name, (int)rep.missing);
  if (rep.cut) pc_log("field info: %s: %d texts longer than their fields: cut", name, (int)rep.cut);
  return true;
}

// Checks a file without reading it. With in_folder the path is taken relative to the field-info
// folder, otherwise it is used as given. An empty file counts as missing.
bool yg2PathFilePresent(const char *path, bool in_folder, const char *what, const char *source, u32 line) {
  char p[YG2_PATH_BYTES];
  const bool named = in_folder ? folder_path(path, p, sizeof p) : snprintf(p, sizeof p, "%s", path) < (int)sizeof p;
  if (named && disc().fileSize(p) > 0) return true;
  pc_log("field info: %s is missing", named ? p : path);
  assertFailed(what, source, line);
  return false;
}

namespace {

void sound(u32 code) {
  last_sound = code;
  seVoiceStartDefault(code);
}

// The help line's text and its range (which marks its line breaks in place).
void help(const char *text) {
  // The text is copied because the range writes into it, and the help constants must stay as they
  // are.
  snprintf(yg2PathHelpText, sizeof yg2PathHelpText, "%s", text);
  msgRangeSetText(&yg2PathMessageRange, yg2PathHelpText);
}

// The state is the low four bits of the flag, without the marks above them. 0, also given for an
// index out of range, means the path is not shown.
s32 state_of(s32 path) { return path >= 0 && path < YG2_PATHS ? questFlags[path] & 0x0F : 0; }

// The citizen model's motion follows the page (the loop applies it).
void set_model_mode(s32 m) { yg2PathState.modelMode = m; }

void snap_cursor() {
  yg2PathState.cursorX = yg2PathState.cursorTargetX;
  yg2PathState.cursorY = yg2PathState.cursorTargetY;
}

// Sets only the target, 20 left of and above the cell, so the cursor glides there over the next
// frames. Call snap_cursor afterwards to make it jump.
void aim_cursor() {
  s32 x, y;
  yg2PathCellPosition(yg2PathState.path, &x, &y);
  yg2PathState.cursorTargetX = (f32)(x - 20);
  yg2PathState.cursorTargetY = (f32)(y - 20);
}

constexpr char PAGE_STYLE[] = "$init;$bg2;$shadow+1,+3,000000;$colc0c0c0;$zoom14;$han1;$prop1;$xx0,20;";
// Repeats PAGE_STYLE and adds a second zoom at its end.
constexpr char DETAIL_STYLE[] = "$init;$bg2;$shadow+1,+3,000000;$colc0c0c0;$zoom14;$han1;$prop1;$xx0,20;$zoom16;";
constexpr u16 SOFT_RESET = ZGL_PAD_L1 | ZGL_PAD_L2 | ZGL_PAD_R1 | ZGL_PAD_R2 | ZGL_PAD_SELECT;

void draw_text(s32 x, s32 y, const char *text, bool detail) { yg2PathDrawText(x, y, text, detail ? DETAIL_STYLE : PAGE_STYLE); }

void draw_frame(ZglPacket *) { yg2PathDraw(); }

// One frame of the quest-path page's input; false to leave.
s32 said_mode = -1, said_path = -1, said_detail = -1;  // the page's state last logged
// The leave flag is tested first, so a page closed by the menu handler still gets one more frame
// before the loop ends. While a detail text is open the mode handlers are not called and only
// cross is heard.
bool quest_step(const PadPort &p) {
  Yg2PathState &st = yg2PathState;
  if (st.leave) return false;
  yg2PathScroll = yg2PathScroll + YG2_PROGRESS_STEP > YG2_PROGRESS_FULL ? YG2_PROGRESS_FULL
                                                                        : yg2PathScroll + YG2_PROGRESS_STEP;
  yg2PathEaseCursor();
  if (st.detailOpen) {
    if (p.pressed & PAD_CROSS) {
      // The mode is left alone, so closing the detail falls back to the path page it was opened
      // from.
      st.detailOpen = 0;
      sound(SOUND_CANCEL);
      yg2PathScroll = 0;
    }
  } else {
    switch (st.mode) {
      case YG2_MODE_MENU: yg2PathHandleMenuInput(p.pressed, p.repeatA); break;
      case YG2_MODE_GRID: yg2PathHandleGridInput(p.pressed, p.repeatA); break;
      case YG2_MODE_PATH: yg2PathHandlePathInput(p.pressed, p.repeatA); break;
      case YG2_MODE_CITIZENS: yg2PathHandleCitizenInput(p.pressed, p.repeatA); break;
      default: break;
    }
  }
  // Logs only when something changed, not once per frame. Paths count from 0 in the state and from
  // 1 in the log.
  if (st.mode != said_mode || st.path != said_path || st.detailOpen != said_detail) {
    said_mode = st.mode, said_path = st.path, said_detail = st.detailOpen;
    pc_log("quest path: mode %d, path %d%s", (int)st.mode, (int)(st.path + 1), st.detailOpen ? ", detail" : "");
  }
  return true;
}

void page_frame() {
  ZorvActorDoit();
  ZorvActorDisp();
  zglSleep();
}

// Shift-JIS lead bytes.
bool sjis_lead(u8 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

extern "C" {

alignas(16) Yg2QuestMessage yg2PathQuestMessages[YG2_PATHS];
alignas(16) Yg2CitizenRecord yg2PathCitizenRecords[YG2_CITIZENS];
// Only the part before the % is searched for. The entries must stand in the file's order, because
// each search starts where the previous text ended.
const Yg2TagField yg2PathQuestFields[8] = {
    {"Subject:%s\n", offsetof(Yg2QuestMessage, subject), sizeof(Yg2QuestMessage::subject)},
    {"Locate:%s\n", offsetof(Yg2QuestMessage, location), sizeof(Yg2QuestMessage::location)},
    {"Client:%s\n", offsetof(Yg2QuestMessage, client), sizeof(Yg2QuestMessage::client)},
    {"MesIPG:%s\n", offsetof(Yg2QuestMessage, inProgress), sizeof(Yg2QuestMessage::inProgress)},
    {"MesSCD:%s\n", offsetof(Yg2QuestMessage, success), sizeof(Yg2QuestMessage::success)},
    {"MesFLD:%s\n", offsetof(Yg2QuestMessage, failure), sizeof(Yg2QuestMessage::failure)},
    {"OvakSCD:%s\n", offsetof(Yg2QuestMessage, successDetail), sizeof(Yg2QuestMessage::successDetail)},
    {"OvakFLD:%s\n", offsetof(Yg2QuestMessage, failureDetail), sizeof(Yg2QuestMessage::failureDetail)},
};
const Yg2TagField yg2PathCitizenFields[5] = {
    {"Name:%s\n", offsetof(Yg2CitizenRecord, name), sizeof(Yg2CitizenRecord::name)},
    {"Sex:%s\n", offsetof(Yg2CitizenRecord, sex), sizeof(Yg2CitizenRecord::sex)},
    {"Age:%s\n", offsetof(Yg2CitizenRecord, age), sizeof(Yg2CitizenRecord::age)},
    {"Hobby:%s\n", offsetof(Yg2CitizenRecord, hobby), sizeof(Yg2CitizenRecord::hobby)},
    {"Profile:%s\n", offsetof(Yg2CitizenRecord, profile), sizeof(Yg2CitizenRecord::profile)},
};
const u8 yg2PathPortraitIndexTable[YG2_PATHS] = {1,  0,  2,  26, 10, 43, 4,  5,  7,  42, 8,  45,
                                                 30, 46, 49, 25, 12, 28, 9,  14, 32, 19, 47, 36,
                                                 11, 20, 17, 34, 44, 18, 27, 37, 48, 40, 23, 39};
Yg2PathState yg2PathState;
s32 yg2PathScroll, yg2PathImageFade;
char yg2PathHelpText[YG2_HELP_BYTES];
RevealRange yg2PathMessageRange;

void yg2PathInit(void) {
  // The state is reset before the cursor is aimed, since the target is worked out from its path;
  // the snap then makes the cursor start there without a glide.
  yg2PathState = Yg2PathState{};
  yg2PathHelpText[0] = 0;
  msgRangeReset(&yg2PathMessageRange);
  aim_cursor();
  snap_cursor();
}

s32 yg2PathGetCitizenFlag(s32 i) { return i >= 0 && i < YG2_CITIZENS ? citizenFlags[i] : 0; }

// Wipes the flags that the natives set and this page reads. Cursor, mode and loaded texts are
// untouched.
void yg2PathClearProgress(void) {
  memset(questFlags, 0, sizeof questFlags);
  memset(citizenFlags, 0, sizeof citizenFlags);
}

void yg2PathResetAll(void) {
  yg2PathClearProgress();
  segAddrOnClearAll();
}

// Copies the quoted text after a tag into out, turned from Shift-JIS into EUC. Returns the place
// after the closing quote, end when the quote never closes, or null when tag or quote is missing.
// With the tag Name:%s and the file text Name:"Ann", out gets Ann. out is emptied first, so it is
// a valid string in each of these cases.
const char *yg2PathReadTaggedText(const char *text, const char *end, const char *tag, char *out, s32 room,
                                  Yg2TagReport *report) {
  if (out && room > 0) out[0] = 0;
  if (!text || !end || !tag || !out || room <= 0 || text >= end) {
    if (report) ++report->missing;
    return nullptr;
  }
  const char *pct = strchr(tag, '%');
  const size_t tag_len = pct ? (size_t)(pct - tag) : strlen(tag);
  const char *found = nullptr;
  // The bound keeps the comparison inside the text when fewer bytes than the tag are left.
  for (const char *p = text; p + tag_len <= end; ++p)
    if (!memcmp(p, tag, tag_len)) {
      found = p;
      break;
    }
  // The first quote after the tag opens the text; what lies between is skipped.
  const char *open = found ? (const char *)memchr(found + tag_len, '"', (size_t)(end - found - tag_len)) : nullptr;
  if (!open) {
    if (report) ++report->missing;
    return nullptr;
  }
  char *o = out;
  char *const last = out + room - 1;  // the NUL's place
  bool cut = false;
  // Writes a character whole or not at all, so a two-byte character is never split. After the
  // first refusal nothing more is taken, or a later single byte could slip in behind the gap. With
  // room 4, one ASCII letter and one pair fill the three usable bytes, and the next pair sets cut.
  const auto put = [&](const u8 *b, s32 n) {
    if (cut || o + n > last) {
      cut = true;
      return;
    }
    memcpy(o, b, (size_t)n);
    o += n;
  };
  const char *p = open + 1;
  while (p < end && *p != '"') {
    const u8 c = (u8)*p;
    if (c == '\r' && p + 1 < end && p[1] == '\n') {
      // A CR LF pair in the file is dropped, so wrapped source lines join; a wanted line break is
      // written as backslash n.
      p += 2;  // a text spans lines
    } else if (c == '\\') {
      if (p + 1 >= end) break;
      const u8 e = (u8)p[1];
      const u8 lf = '\n';
      // A quote and a line feed are the two escapes that produce a byte; another escape is skipped
      // with its letter.
      if (e == '"') put(&e, 1);
      else if (e == 'n') put(&lf, 1);
      p += 2;
    } else if (sjis_lead(c) && p + 1 < end) {
      // Both bytes are consumed together, because the second byte of a Shift-JIS character can
      // equal a backslash and must not be taken for an escape.
      u8 pair[2] = {c, (u8)p[1]};
      sjisToEuc(&pair[0], &pair[1]);
      put(pair, 2);
      p += 2;
    } else {
      put(&c, 1);
      ++p;
    }
  }
  *o = 0;
  // Counted once per text, however many characters were left out.
  if (cut && report) ++report->cut;
  return p < end ? p + 1 : end;
}

// Fills the records in file order, field by field. The position only moves forward, so records and
// fields must follow each other in the file as they do in the tables. The report adds up missing
// and cut texts over the whole file.
Yg2TagReport yg2PathReadRecords(const char *text, u32 size, void *records, u32 record_bytes, s32 count,
                                const Yg2TagField *fields, s32 nfields) {
  Yg2TagReport r;
  const char *end = text ? text + size : nullptr;
  const char *at = text;
  for (s32 i = 0; i < count; ++i)
    for (s32 f = 0; f < nfields; ++f) {
      char *out = (char *)records + (size_t)i * record_bytes + fields[f].offset;
      const char *next = yg2PathReadTaggedText(at, end, fields[f].tag, out, (s32)fields[f].bytes, &r);
      // After a missing text the next tag is searched from the same place.
      if (next) at = next;
    }
  return r;
}

// Returns 0 for a match, as strcmp does. The pattern ends at its NUL, at a line feed or at a %,
// and whatever follows in text is ignored: Name:%s matches Name:abc. A null on either side is no
// match.
s32 yg2TextCompareLine(const char *line, const char *text) {
  if (!line || !text) return 1;
  for (; *line && *line != '\n'; ++line, ++text) {
    if (*line == '%') return 0;
    if (*line != *text) return 1;
  }
  return 0;
}

// Goes past the next line feed and the blanks that indent the line after it. At the end of the
// text it returns a pointer to the NUL, not null, so loops must test the character as well.
const char *yg2TextNextLine(const char *text) {
  if (!text) return nullptr;
  while (*text && *text != '\n') ++text;
  if (*text == '\n') ++text;
  while (*text == ' ' || *text == '\t') ++text;
  return text;
}

// The first candidate is text itself, whose leading blanks are not skipped.
const char *yg2TextFindLine(const char *text, const char *line) {
  for (const char *p = text; p && *p; p = yg2TextNextLine(p))
    if (!yg2TextCompareLine(line, p)) return p;
  return nullptr;
}

void yg2PathCellPosition(s32 i, s32 *x, s32 *y) {
  // Cells are 44 apart and odd rows are shifted by half a cell. Path 0 lies at 18, 74 and the
  // first path of the next row at 0 + 22 + 18 = 40, 74 + 44 = 118.
  const s32 row = i / YG2_GRID_COLUMNS;
  *x = i % YG2_GRID_COLUMNS * 44 + row % 2 * 22 + 18;
  *y = row * 44 + 74;
}

void yg2PathShowPathMessage(void) {
  const s32 path = yg2PathState.path;
  if (!state_of(path)) {
    help("");
    return;
  }
  help(HELP_PATH);
  const s32 n = path + 1;
  // Overwrites the 01 of the copied text in place, after help has set the range: path index 6
  // gives 07. The length stays the same, so the line breaks further on do not move.
  yg2PathHelpText[HELP_PATH_DIGITS] = "0123456789"[n / 10 % 10];
  yg2PathHelpText[HELP_PATH_DIGITS + 1] = "0123456789"[n % 10];
}

// Halves the remaining distance each frame. From 44 away it goes 22, 11, 5.5, 2.75, 1.375, 0.6875,
// and the sixth frame is below the snap distance. Squares are compared to spare the root.
void yg2PathEaseCursor(void) {
  Yg2PathState &s = yg2PathState;
  s.cursorX += (s.cursorTargetX - s.cursorX) * 0.5f;
  s.cursorY += (s.cursorTargetY - s.cursorY) * 0.5f;
  const f32 dx = s.cursorTargetX - s.cursorX, dy = s.cursorTargetY - s.cursorY;
  if (dx * dx + dy * dy < CURSOR_SNAP * CURSOR_SNAP) snap_cursor();
}

// Tries the other entries in the direction of step, never from itself, and returns from when none
// is shown. With a step of 1 or -1 each other entry is tested once.
s32 yg2PathFindWrapped(s32 from, s32 count, s32 step, s32 (*shown)(s32 i)) {
  for (s32 k = 1; k < count; ++k) {
    // The second modulo is needed because % keeps the sign in C++: from 0 with step -1 and count
    // 10, -1 becomes 9.
    const s32 i = ((from + step * k) % count + count) % count;
    if (shown(i)) return i;
  }
  return from;
}

// Paths with state 0 are jumped over, unlike in the grid, where the cursor can rest on them.
s32 yg2PathFindNextPath(s32 from) { return yg2PathFindWrapped(from, YG2_PATHS, 1, state_of); }
s32 yg2PathFindPrevPath(s32 from) { return yg2PathFindWrapped(from, YG2_PATHS, -1, state_of); }

void yg2PathHandleMenuInput(u16 pressed, u16 repeat) {
  Yg2PathState &s = yg2PathState;
  if (pressed & PAD_CROSS) {
    sound(SOUND_CANCEL);
    s.leave = 1;
  } else if (repeat & (PAD_UP | PAD_DOWN)) {
    // With two choices, up and down both mean the other one.
    s.choice ^= 1;
    set_model_mode(s.choice);
    help(s.choice == YG2_CHOICE_PROFILES ? HELP_PROFILES : HELP_ACHIEVEMENTS);
    sound(SOUND_CURSOR);
  } else if (pressed & PAD_CIRCLE) {
    if (s.choice == YG2_CHOICE_PROFILES) {
      help(HELP_PAGES);
      s.mode = YG2_MODE_CITIZENS;
    } else {
      yg2PathShowPathMessage();
      // Aimed and snapped so that the grid opens with the cursor already on its path instead of
      // sliding in.
      aim_cursor();
      snap_cursor();
      s.mode = YG2_MODE_GRID;
      set_model_mode(2);
    }
    sound(SOUND_CONFIRM);
    yg2PathScroll = 0;
  }
}

void yg2PathHandleGridInput(u16 pressed, u16 repeat) {
  Yg2PathState &s = yg2PathState;
  if (pressed & PAD_CROSS) {
    help(HELP_ACHIEVEMENTS);
    set_model_mode(0);
    sound(SOUND_CANCEL);
    yg2PathScroll = 0;
    s.mode = YG2_MODE_MENU;
    return;
  }
  if (pressed & PAD_CIRCLE) {
    // A path without a state cannot be opened; the press passes without a sound.
    if (state_of(s.path)) {
      help(HELP_PAGES);
      sound(SOUND_CONFIRM);
      yg2PathScroll = 0;
      yg2PathImageFade = 0;
      s.mode = YG2_MODE_PATH;
    }
    return;
  }
  // One direction per frame counts, with left tested first and down last.
  s32 step = 0;
  if (repeat & PAD_LEFT) step = -1;
  else if (repeat & PAD_RIGHT) step = 1;
  else if (repeat & PAD_UP) step = -YG2_GRID_COLUMNS;
  else if (repeat & PAD_DOWN) step = YG2_GRID_COLUMNS;
  if (!step) return;
  // Adding the number of paths keeps the sum from going negative, so left from path 0 reaches the
  // last one.
  s.path = (s.path + step + YG2_PATHS) % YG2_PATHS;
  aim_cursor();
  yg2PathShowPathMessage();
  sound(SOUND_CURSOR);
}

void yg2PathHandlePathInput(u16 pressed, u16 repeat) {
  Yg2PathState &s = yg2PathState;
  const s32 st = state_of(s.path);
  // Only a finished quest has a detail text. In progress, circle is not consumed here and the
  // tests below still run.
  if ((pressed & PAD_CIRCLE) && (st == YG2_QUEST_SUCCESS || st == YG2_QUEST_FAILED)) {
    // Opening the detail counts as having read it: the new mark goes, the state stays.
    questFlags[s.path] &= (u8)~YG2_QUEST_NEW;
    s.detailOpen = 1;
    s.detailPath = s.path;
    sound(SOUND_CONFIRM);
    yg2PathScroll = 0;
    set_model_mode(st == YG2_QUEST_SUCCESS ? 3 : 0);
    return;
  }
  if (pressed & PAD_CROSS) {
    yg2PathShowPathMessage();
    // L1 and R1 may have changed the path while this page was open, so the grid cursor is put on
    // the present one.
    aim_cursor();
    snap_cursor();
    sound(SOUND_CANCEL);
    yg2PathImageFade = 0;
    yg2PathScroll = 0;
    set_model_mode(2);
    s.mode = YG2_MODE_GRID;
    return;
  }
  s32 to = s.path;
  if ((pressed & PAD_L1) || (repeat & PAD_LEFT)) to = yg2PathFindPrevPath(s.path);
  else if ((pressed & PAD_R1) || (repeat & PAD_RIGHT)) to = yg2PathFindNextPath(s.path);
  else return;
  // When no other path is shown the search returns the same one; the page then does not restart
  // its reveal, though the cursor sound still plays.
  if (to != s.path) {
    s.path = to;
    yg2PathImageFade = 0;
    yg2PathScroll = 0;
  }
  sound(SOUND_CURSOR);
}

void yg2PathHandleCitizenInput(u16 pressed, u16 repeat) {
  Yg2PathState &s = yg2PathState;
  if (pressed & PAD_CROSS) {
    help(HELP_PROFILES);
    set_model_mode(1);
    s.mode = YG2_MODE_MENU;
    sound(SOUND_CANCEL);
    return;
  }
  s32 step = 0;
  if ((pressed & PAD_L1) || (repeat & PAD_LEFT)) step = -1;
  else if ((pressed & PAD_R1) || (repeat & PAD_RIGHT)) step = 1;
  if (!step) return;
  // Steps through all citizens, including those not met, which are drawn without their data. The
  // index is kept when the player goes back to the menu.
  s.citizen = (s.citizen + step + YG2_CITIZENS) % YG2_CITIZENS;
  yg2PathImageFade = 0;
  yg2PathScroll = 0;
  sound(SOUND_CURSOR);
}
}

u32 yg2_path_last_sound(void) { return last_sound; }

// Puts the style in front of the text and draws both as one segment; a null or empty text draws
// nothing. The buffer holds a style plus a text as long as successDetail, and snprintf cuts what
// goes beyond.
void yg2PathDrawText(s32 x, s32 y, const char *text, const char *style) {
  if (!text || !text[0]) return;
  char styled[YG2_STYLE_BYTES + sizeof(Yg2QuestMessage::successDetail)];
  snprintf(styled, sizeof styled, "%s%s", style ? style : "", text);
  textDrawSegment(x, y, styled, 0);
}

// Runs a page from load to leave, blocking its caller. The hook found on entry is put back on each
// way out, so the page's draw function does not outlive it.
void yg2PathRunPage(const char *what, bool (*load)(void), bool (*step)(const PadPort &pad), ZglRenderHook draw) {
  ZglRenderHook &slot = sRender.renderHooks[YG2_RENDER_HOOK_SLOT];
  const ZglRenderHook before = slot;
  // No hook is active during the load, so nothing draws from records that are still being filled.
  slot = nullptr;
  // A missing file would stop the game and lose what was not saved: the
  // report is logged and the page left for the main menu instead.
  if (!load()) {
    slot = before;
    pc_log("%s: a file of the page is missing: back to the main menu", what);
    return;
  }
  slot = draw;
  pc_log("%s: opened", what);
  bool soft = false;
  for (;;) {
    const PadPort &p = PadData[0];
    // Start together with the five held buttons sets the flag for the title and leaves at once,
    // skipping the closing frames.
    if ((p.pressed & ZGL_PAD_START) && (p.buttons & SOFT_RESET) == SOFT_RESET) {
      gameWork.flags |= GAME_FLAG_TO_TITLE;
      soft = true;
      break;
    }
    if (p.pressedA & ZGL_PAD_TRIANGLE) {
      sound(SOUND_CANCEL);
      break;
    }
    // Only the menu's background layers draw under the page.
    ZorvActorSetFlagAll(ZORV_DRAW_SKIP_ONCE);
    bgLayerClearAllFlags();
    // A step that returns false ends the loop before another frame is run.
    if (!step(p)) break;
    page_frame();
  }
  slot = before;
  pc_log("%s: left", what);
  if (soft) return;
  // The earlier hook is back in place by now, so these frames are drawn without the page.
  for (s32 i = 0; i < YG2_LEAVE_FRAMES; ++i) page_frame();
}
// Keeps the pointer and no copy, so the calls must live as long as they are bound; null returns to
// the engine's own.
void yg2_path_disc_bind(const CdWithinCalls *calls) { disc_calls = calls; }

extern "C" {

s32 yg2PathLoadQuestMessages(void) {
  return yg2PathLoadTaggedFile("QuestMes.txt", YG2_SOURCE, 731, yg2PathQuestMessages, sizeof(Yg2QuestMessage), YG2_PATHS,
                     yg2PathQuestFields, 8)
             ? 1
             : 0;
}

s32 yg2PathLoadCitizens(void) {
  return yg2PathLoadTaggedFile("Citizen.txt", YG2_SOURCE, 782, yg2PathCitizenRecords, sizeof(Yg2CitizenRecord), YG2_CITIZENS,
                     yg2PathCitizenFields, 5)
             ? 1
             : 0;
}

// Prepares the page and returns 0 at the first file that is missing. Mode, choice and help text
// are set last, once every check has passed. The chosen path and citizen are not touched.
s32 yg2PathLoadScene(void) {
  yg2PathState.detailOpen = 0;
  yg2PathScroll = 0;
  // -1 differs from any value the page sets, so the first step logs its state.
  said_mode = said_path = said_detail = -1;
  help("");
  if (!yg2PathLoadQuestMessages() || !yg2PathLoadCitizens()) return 0;
  // These model and motion files are only checked for presence here; the names and numbers go into
  // the failure report.
  static const struct {
    const char *path, *what;
    u32 line;
  } model[] = {{"model\\char\\citizen\\ovak00.pxy", "pPxy", 842},
               {"model\\char\\citizen\\ovak00.txy", "pTxy", 843},
               {"model\\char\\citizen\\ovak00.zhr", "pZhr", 844},
               {"motion\\ovak00.zap", "pZap", 845}};
  for (const auto &m : model)
    if (!yg2PathFilePresent(m.path, false, m.what, YG2_SOURCE, m.line)) return 0;
  // No line is known for the two pictures' reports: they say 0.
  if (!yg2PathFilePresent("img\\citizen\\c01.ztx", true, "imgCitizen", YG2_SOURCE, 0)) return 0;
  if (!yg2PathFilePresent("img\\citizen\\ctz_alpha.ztx", true, "imgCtzAlpha", YG2_SOURCE, 0)) return 0;
  yg2PathState.mode = YG2_MODE_MENU;
  yg2PathState.choice = YG2_CHOICE_ACHIEVEMENTS;
  help(HELP_ACHIEVEMENTS);
  return 1;
}

// Draws one frame of text from the state and changes none of it. An open detail replaces the whole
// page, help line included. The font objects are rebuilt first and flushed last, so drawing has to
// stay between the two.
void yg2PathDraw(void) {
  const Yg2PathState &st = yg2PathState;
  fontObjResetAndBuild();
  if (st.detailOpen) {
    const s32 p = st.detailPath;
    const Yg2QuestMessage &m = yg2PathQuestMessages[p];
    draw_text(30, 60, state_of(p) == YG2_QUEST_SUCCESS ? m.successDetail : m.failureDetail, true);
  } else {
    switch (st.mode) {
      case YG2_MODE_GRID:
        for (s32 i = 0; i < YG2_PATHS; ++i) {
          // Numbers appear only for paths that have a state; the others leave a gap in the grid.
          if (!state_of(i)) continue;
          s32 x, y;
          yg2PathCellPosition(i, &x, &y);
          char n[4];
          snprintf(n, sizeof n, "%02d", (int)(i + 1));
          draw_text(x + 6, y + 8, n, false);
        }
        break;
      case YG2_MODE_PATH: {
        const s32 p = st.path;
        const Yg2QuestMessage &m = yg2PathQuestMessages[p];
        const s32 stt = state_of(p);
        draw_text(38, 39, "Subject", false);
        draw_text(38, 59, m.subject, false);
        draw_text(276, 39, "Location", false);
        draw_text(276, 59, m.location, false);
        draw_text(221, 149, "Message", false);
        // A state other than success or failure shows the in-progress message.
        draw_text(221, 169, stt == YG2_QUEST_SUCCESS ? m.success : stt == YG2_QUEST_FAILED ? m.failure : m.inProgress,
                  false);
        draw_text(59, 291, "Client", false);
        draw_text(59, 311, m.client, false);
        if (stt == YG2_QUEST_SUCCESS || stt == YG2_QUEST_FAILED)
          draw_text(340, 114, (questFlags[p] & YG2_QUEST_NEW) ? "details (new)" : "details", false);
        char n[16];
        snprintf(n, sizeof n, "%02d/%d", (int)(p + 1), (int)YG2_PATHS);
        draw_text(440, 20, n, false);
        break;
      }
      case YG2_MODE_CITIZENS: {
        const s32 c = st.citizen;
        const Yg2CitizenRecord &r = yg2PathCitizenRecords[c];
        const bool met = yg2PathGetCitizenFlag(c) != 0;
        const char *labels[4] = {"Name:", "Sex:", "Age:", "Hobby:"};
        const char *values[4] = {r.name, r.sex, r.age, r.hobby};
        for (s32 i = 0; i < 4; ++i) {
          draw_text(217, 90 + 24 * i, labels[i], false);
          // The labels stay visible for a citizen not yet met; the values read NO  DATA and the
          // profile is left out.
          draw_text(274, 90 + 24 * i, met ? values[i] : "NO  DATA", false);
        }
        if (met) draw_text(82, 261, r.profile, false);
        char n[16];
        snprintf(n, sizeof n, "%02d/%d", (int)(c + 1), (int)YG2_CITIZENS);
        draw_text(440, 20, n, false);
        break;
      }
      default: break;
    }
    msgRangeDrawRevealed(&yg2PathMessageRange, 24, 373);
  }
  zglFontFlush();
}

void yg2PathRun(void) {
  // The lambda turns the loader's s32 result into the bool that the page loop expects.
  yg2PathRunPage("quest path", [] { return yg2PathLoadScene() != 0; }, quest_step, draw_frame);
}
}
