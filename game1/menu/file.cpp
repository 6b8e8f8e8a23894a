// The save and load screens. Every save a listing or a load reads is held to
// the one record check (FileSaveDataValid) and its thumbnail to a 128 x 112
// picture, so a file that fails either is listed as corrupt and can neither
// be loaded nor overwritten; a load reads the file again and checks it again
// before anything reaches SaveData.
#include "game1/menu/file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/formats/jpeg.h"
#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "game1/engine/hdd.h"
#include "game1/engine/mc.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/sound.h"
#include "game1/engine/thread.h"
#include "game1/field/map.h"
#include "game1/field/player.h"
#include "game1/field/snapshot.h"
#include "game1/menu/menu_bg.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_win.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/print.h"
#include "game1/menu/save_prepare.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"
#include "platform/console/memcard.h"
#include "platform/console/saves.h"

namespace {

// The icon data must fit between its own fixed address and the slot table that follows it.
// MenuFileMain passes this as the limit of the load.
constexpr u32 CARD_DATA_ROOM = FILE_SLOT_TABLE_AT - FILE_CARD_DATA_AT;
// One byte more than a save: a longer file shows in the count read.
constexpr u32 READ_BYTES = SAVE_DATA_BYTES + 1;
constexpr s32 BG_CAMERA = 1;
constexpr u32 TASKS = 16;
constexpr s32 SOUND_ACCEPT = 1, SOUND_BACK = 2, SOUND_CURSOR = 3, SOUND_REFUSED = 5, SOUND_SAVED = 25,
              SOUND_LOADED = 26;
constexpr u16 CONFIRM = ZGL_PAD_CIRCLE, CANCEL = ZGL_PAD_CROSS;
// Port status values the states test for. Beside these two, 0, 129 and 130 count as no card and 2
// as an unformatted one.
constexpr u8 CARD_READY = 1, CARD_BUSY = 255;
// CARD_STEP is the distance in pixels from one card to the next, and so also the amount a one-slot
// scroll adds. The two delays are frames during which the list cursor does not move.
constexpr s32 WINDOW_ROWS = 3, MOVE_DELAY = 4, SAVED_DELAY = 16, CARD_STEP = 112, SCROLL_SPEED = 14;
constexpr s32 Z = 0x1000;
constexpr s32 CLEAR_DATA_MAP = SAVE_CLEAR_MAP;
constexpr u32 MESSAGE_BYTES = 512;
constexpr s32 LEVEL_AT = 67352;  // the level the cards show, in the record

const char kCardData[] = "data\\carddata.new";
// The order matters: MenuFileMain loads entry i into the summary FILE_SUMMARY_NEW + i.
const char *const kPlaceholders[3] = {"data\\velkard\\new_d.jpg", "data\\velkard\\n_use.jpg",
                                      "data\\velkard\\brk_d.jpg"};
const char kDoNotRemove[] = ".\nDo not remove Memory Card (PS2), reset, or switch off the console.";
const u8 kSelect[] = "Select", kIsThisOkay[] = "Is this okay?", kYes[] = "Yes", kNo[] = "No";
// Indexed in step with the shown array in MenuFilePas, so a label added or moved here must be
// moved there too.
const u8 *const kPasLabels[6] = {(const u8 *)"Save", (const u8 *)"Load", (const u8 *)"/MEMORY CARD slot 1",
                                 (const u8 *)"/MEMORY CARD slot 2", (const u8 *)"/Hard Disk Drive",
                                 (const u8 *)"Format"};
const char *const kProgress[3] = {"Saving...", "Loading...", "Formatting..."};

// Card texts of the slot states; "Cannot load" in load mode.
const char *state_text(u8 state, u8 mode) {
  switch (state) {
    case FILE_SLOT_NEW: return "New file";
    case FILE_SLOT_FULL: return mode == FILE_LOAD ? "Cannot load" : "Cannot save";
    case FILE_SLOT_CORRUPT: return "Corrupt data";
    default: return nullptr;
  }
}

// A slot card's widgets.
struct Card {
  WindowDX win;
  sPrintRect thumb;
  eMessage line1, line2;
  char name1[34], name2[34];
  eTagFont time_label, money_label, chapter_label, number_label;
  eNumber time, money, chapter, level, number;
  eMessage level_label;
  char level_text[48];
  eSprite face[PARTY_MAX];
  eRibbon ribbon;
  s32 slot;
};

struct Windows {
  WindowDX pas;
  eTagFont pas_label[6];
  WindowDX info;
  sMenuInfo info_rec;
  WindowDX source, question, quit;
  sMenuSelect source_list, question_list, quit_list;
  WindowDX ex;
  eMessage ex_text;
  sGefGauge gauge;
  Card cards[4];
  eCursol card_cursor;
  s16 list_x;
  s16 scroll;  // pixels the cards still have to move
  u8 source_rows;
};

// State shared by the state machine, which writes it, and the page tasks, which draw from it. It
// is static and outlives a visit, so MenuFileMain resets what a new visit needs; fw and savemap
// point into the menu's scratch memory and are set again each time.
struct FileState {
  sFileWork *fw = nullptr;
  sTaskList *tasks = nullptr;
  u8 *savemap = nullptr;
  bool card_data_ok = false;
  s32 card_data_bytes = 0;
  s32 read_bytes = 0;  // of the last read into the read buffer
  s32 gauge_value = 0, gauge_max = 1;
  // Two buffers, so that a new text is written beside the one on display and the info window gets
  // a different pointer whenever the message changes.
  char message[2][MESSAGE_BYTES] = {};
  u32 shown = 0;  // the message buffer on display
  Windows w{};
  alignas(16) u8 snapshot[GAME_THUMBNAIL_BUFFER_BYTES] = {};
  alignas(16) sFileDecode probe{};  // decodes that check a thumbnail
};
FileState fs;

// Usable only after MenuFileMain has set the pointer.
sFileWork &fw() { return *fs.fw; }
sFileSlotTable &table() { return *file_slot_table(); }
u8 *read_buffer() { return (u8 *)FILE_READ_AT; }
u8 *exist_marks() { return (u8 *)FILE_EXIST_AT; }

void sound(s32 n) { zglSoundEffectNormalID(n, 0); }
u16 pressed() { return PadData[0].word2.pressed; }

// Only asks for a change; MenuFile makes it at its next call. The wait holds back the new state's
// handler: with a wait of 12 the state changes on the next call and its handler first runs on the
// thirteenth.
void go(u8 state, u8 wait = 0) {
  fw().next = state;
  fw().wait = wait;
}

// The bit is raised when the state changes and cleared after the handler has run, so handlers use
// it to send their requests exactly once per entry.
bool first_frame() { return fw().flags & 1; }
u16 port_status() { return fw().status[fw().port & 1]; }
bool loading() { return fw().mode == FILE_LOAD; }

// ---- Messages.

void log_message(const char *text) {
  char line[MESSAGE_BYTES];
  u32 n = 0;
  for (const char *p = text; *p && n + 1 < sizeof line; ++p) {
    // The log gets one line: line breaks become spaces, other control bytes such as the closing
    // \x1F are dropped, and spaces left at the end are cut.
    if (*p == '\n')
      line[n++] = ' ';
    else if ((u8)*p >= 32 || (u8)*p >= 0x80)
      line[n++] = *p;
  }
  while (n && line[n - 1] == ' ') --n;
  line[n] = 0;
  pc_log("file: %s", line);
}

void set_message(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void set_message(const char *fmt, ...) {
  char text[MESSAGE_BYTES];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  // The message is rebuilt twice per frame, so an unchanged text returns here. Without this the
  // buffers would swap and the log would gain a line on every call.
  if (!strcmp(text, fs.message[fs.shown])) return;
  fs.shown ^= 1;
  memcpy(fs.message[fs.shown], text, sizeof text);
  if (text[0]) log_message(text);
}

const char *slot_name() { return FileSlotNameGet(fw().port); }
const char *saving(const char *save, const char *load) { return loading() ? load : save; }

// The message of the current state (the source list's follows its row).
void build_message() {
  const sFileWork &f = fw();
  const char *slot = slot_name();
  // The slot state is looked up only for a slot number inside the table; anything else counts as
  // 0.
  const u8 st = f.selected < FILE_SLOTS ? table().state[f.selected] : 0;
  // Loading from the autosaves, the card's messages would name a card slot
  // that is not read: the autosaves are named instead.
  if (loading() && pc_mc_autosave_on()) {
    switch (f.state) {
      case FILE_CHECK:
      case FILE_LIST: set_message("Checking the autosaves."); return;
      case FILE_QUESTION: set_message("Load the selected autosave."); return;
      case FILE_READ: set_message("Loading the autosave."); return;
      case FILE_NO_CARD:
      case FILE_NO_ACCESS:
      case FILE_UNFORMATTED: set_message("The autosaves cannot be read. \x1F"); return;
      default: break;
    }
  }
  switch (f.state) {
    case FILE_SOURCE: {
      // The last row is Cancel: row 2 when saving, row 3 when loading, where the autosaves take
      // row 2. Before source_rows has first run this is -1, which no row equals.
      const s32 cancel_row = fs.w.source_rows - 1;
      if (f.source_row == cancel_row) {
        set_message("Cancel.");
        break;
      }
      // Row 1 is port 1. Every other row, the autosaves included, is judged by the status of port
      // 0.
      const s32 port = f.source_row == 1 ? 1 : 0;
      const u16 s = f.status[port];
      if (s == 0 || s == 129 || s == 130)
        set_message("No Memory Card (PS2) in MEMORY CARD %s.", FileSlotNameGet(port));
      else
        set_message("Select MEMORY CARD slot to %s.", saving("save", "load"));
      break;
    }
    case FILE_CHECK:
    case FILE_LIST: set_message("Checking Memory Card (PS2) in MEMORY CARD %s%s", slot, kDoNotRemove); break;
    case FILE_BROWSE: set_message("%s", saving("Select location for save data.", "Select the data you wish to load.")); break;
    case FILE_REFUSED:
      if (st == FILE_SLOT_CORRUPT)
        set_message("%s", saving("Selected save data is corrupted and cannot be overwritten. ",
                                 "Load failed. Selected save data is corrupted. "));
      else if (st == FILE_SLOT_NEW && loading())
        set_message("Load failed. Save data does not exist. ");
      else
        set_message("%s", saving("Save failed. ", "Load failed. "));
      break;
    case FILE_QUESTION:
      if (loading())
        set_message("Load selected data from Memory Card (PS2) in \nMEMORY CARD %s.", slot);
      else if (st == FILE_SLOT_NEW)
        set_message("New data will be saved to the Memory Card (PS2) in\nMEMORY CARD %s.", slot);
      else
        set_message("Overwrite selected save data?");
      break;
    case FILE_FOLDER:
    case FILE_WRITE: set_message("Saving to Memory Card (PS2) in MEMORY CARD %s%s", slot, kDoNotRemove); break;
    case FILE_SAVED: set_message("Save complete! "); break;
    case FILE_READ: set_message("Loading from Memory Card (PS2) in MEMORY CARD %s%s", slot, kDoNotRemove); break;
    case FILE_LOADED: set_message("Load complete! "); break;
    case FILE_UNFORMATTED: set_message("Memory Card (PS2) in MEMORY CARD %s is unformatted. ", slot); break;
    case FILE_FORMAT_ASK: set_message("Format Memory Card (PS2) in MEMORY CARD %s.", slot); break;
    case FILE_FORMATTING: set_message("Formatting Memory Card (PS2) in MEMORY CARD %s%s", slot, kDoNotRemove); break;
    case FILE_FORMATTED: set_message("Formatting complete! "); break;
    case FILE_FORMAT_FAILED: set_message("Formatting failed. "); break;
    case FILE_FAILED: set_message("%s", saving("Save failed. ", "Load failed. ")); break;
    case FILE_NO_CARD: set_message("No Memory Card (PS2) in MEMORY CARD %s. \x1F", slot); break;
    case FILE_NO_ACCESS: set_message("Memory Card (PS2) in MEMORY CARD %s\ncannot be accessed. ", slot); break;
    case FILE_NO_ROOM:
      set_message("Insufficient space on the Memory Card (PS2) in \nMEMORY CARD %s. Zorvanel requires 165KB of free "
                  "\nspace to save data. ",
                  slot);
      break;
    case FILE_NO_SAVES: set_message("Zorvanel save data does not exist. \x1F"); break;
    case FILE_QUIT_ASK: set_message("%s", saving("Cancel Save.", "Cancel load.")); break;
    default: set_message("%s", ""); break;
  }
}

// ---- Summaries and thumbnails.

template <typename T>
T at(const u8 *r, u32 offset) {
  T v;
  // Copied byte by byte because a field's offset in the record need not suit the alignment of its
  // type.
  memcpy(&v, r + offset, sizeof v);
  return v;
}

bool thumbnail_empty(const u8 *jpeg) {
  for (u32 i = 0; i < SAVE_THUMBNAIL_BYTES; ++i)
    if (jpeg[i]) return false;
  return true;
}

// A stored thumbnail is empty or a 128 x 112 picture the decoder reads whole.
bool thumbnail_ok(const u8 *record) {
  const u8 *jpeg = record + SAVE_THUMBNAIL_AT;
  // An all-zero thumbnail is accepted, since a save may be written without one. Others are decoded
  // into the probe record, so checking a file does not disturb a picture that is on display.
  return thumbnail_empty(jpeg) || FileThumbnailDecode(jpeg, &fs.probe) == 0;
}

// Builds what a card shows from a record. It reads fixed offsets without checking them, so the
// record must have passed the checks or be SaveData itself.
void summary_from(s32 slot, const u8 *record) {
  sFileSummary &s = *file_summary(slot);
  // The picture link is carried over the clear: it ties the summary to a decode record, and losing
  // it would leave that record marked as used. FileObjectJpegDecChange replaces the old picture
  // afterwards.
  const u32 picture = s.picture;
  memset(&s, 0, sizeof s);
  s.picture = picture;
  memcpy(s.jpeg, record + SAVE_THUMBNAIL_AT, sizeof s.jpeg);
  s.slot = (u8)slot;
  s.chapter = record[offsetof(sSaveData, chapter)];
  s.level = record[LEVEL_AT];
  s.map = at<s16>(record, offsetof(sSaveData, mapNo));
  sPartyData party;
  memcpy(&party, record + SAVE_PARTY_AT, sizeof party);
  s32 ids[16] = {};
  const s32 n = PartyAllPartyGet2(ids, &party);
  // Unused entries stay 0 from the clear, and the card's row of faces ends at the first 0.
  for (s32 i = 0; i < n && i < 16; ++i) s.party[i] = (u32)ids[i];
  s.money = at<u64>(record, offsetof(sSaveData, money));
  memcpy(&s.time, record + offsetof(sSaveData, playTime), sizeof s.time);
  PartyTimeDispChange(&s.time);
}

void placeholder(s32 slot, s32 which) {
  sFileSummary &s = *file_summary(slot);
  const u32 picture = s.picture;
  // The whole placeholder summary is copied, its thumbnail included; only the picture link and the
  // slot number stay the slot's own.
  memcpy(&s, file_summary(which), sizeof s);
  s.picture = picture;
  s.slot = (u8)slot;
}

// Frees both ends of the link together. The summary holds the address of its decode record in 32
// bits, so those records must lie at addresses that fit.
void forget_picture(sFileSummary &s) {
  if (s.picture) {
    sFileDecode *d = (sFileDecode *)(uintptr_t)s.picture;
    d->slot = FILE_DECODE_FREE;
  }
  s.picture = 0;
}

// Slots shown around the window: one before the first to three after it.
bool near_window(s32 slot) {
  for (s32 d = -1; d <= 3; ++d)
    if (FileObjectDataNoGet(fw().first, d) == slot) return true;
  return false;
}

// ---- Card requests.

s32 request(s32 type, s32 slot, void *data, s32 length, s32 *result) {
  const sMcArgs a = {slot, nullptr, data, length};
  return zglMcRequest(fw().port, type, &a, result);
}

// ---- States.

void source_rows() {
  Windows &w = fs.w;
  sMenuSelect &l = w.source_list;
  static const u8 s1[] = "slot 1", s2[] = "slot 2", autos[] = "Autosaves", cancel[] = "Cancel";
  u32 n = 0;
  l.rows[n++] = s1;
  l.rows[n++] = s2;
  if (loading()) l.rows[n++] = autos;
  l.rows[n++] = cancel;
  l.count = (u8)n;
  w.source_rows = (u8)n;
  for (u32 k = 0; k < 2; ++k) {
    const u16 s = fw().status[k];
    l.disabled[k] = s == 0 || s == 129 || s == 130;
  }
}

void state_source() {
  sFileWork &f = fw();
  source_rows();
  const s32 rows = fs.w.source_rows, cancel_row = rows - 1, autosave_row = loading() ? 2 : -1;
  if (first_frame()) {
    // Returning to the list puts the cursor on the source last used, the autosaves if they are
    // switched on.
    f.source_row = (u8)(loading() && pc_mc_autosave_on() ? autosave_row : f.port & 1);
    f.formatted = 0;
  }
  f.source_row = (u8)MenuSelectMove(f.source_row, rows, 0);
  fs.w.source_list.row = (s8)f.source_row;
  const u16 p = pressed();
  if ((p & CANCEL) || ((p & CONFIRM) && f.source_row == cancel_row)) {
    sound(SOUND_BACK);
    f.quit = 1;
    go(FILE_LEAVE);
    return;
  }
  if (!(p & CONFIRM)) return;
  // Choosing a card slot in load mode also switches the autosaves off. This happens before the
  // status check, so a refused choice has changed it too.
  if (loading()) pc_mc_set_autosave(f.source_row == autosave_row);
  const s32 port = f.source_row == 1 ? 1 : 0;
  const u16 s = f.status[port];
  if (s == 0 || s == 129 || s == 130) {
    sound(SOUND_REFUSED);
    return;
  }
  f.port = port;
  sound(SOUND_ACCEPT);
  // On an unformatted card there is nothing to load, while a save can go on to the offer to format
  // it.
  if (s == 2)
    go(loading() ? FILE_NO_SAVES : FILE_UNFORMATTED);
  else
    go(FILE_CHECK);
}

void state_check() {
  sFileWork &f = fw();
  if (first_frame()) {
    f.counter = 0;
    request(ZGL_MC_INFO, 0, nullptr, 0, &f.free_kb);
    request(ZGL_MC_EXIST, -1, exist_marks(), 0, &f.result);
    return;
  }
  const u16 s = port_status();
  if (s != CARD_READY) {
    if (s != CARD_BUSY) {
      sound(SOUND_REFUSED);
      go(FILE_NO_CARD);
    }
    return;
  }
  // Two requests were sent, so the first ready frame is let pass and the results are used on the
  // next one.
  if (!f.counter) {
    f.counter = 1;
    return;
  }
  f.selected = 0;
  f.slots = FILE_SLOTS;
  const u8 *marks = exist_marks();
  s32 saves = 0;
  for (u32 i = 0; i < FILE_SLOTS; ++i) saves += marks[i] != 0;
  // With no saves and less than one save's room, neither loading nor saving can go on, so the list
  // is not shown at all.
  if (f.result >= 0 && saves == 0 && f.free_kb < FILE_SAVE_KB) {
    sound(SOUND_REFUSED);
    go(loading() ? FILE_NO_SAVES : FILE_NO_ROOM);
    return;
  }
  for (u32 i = 0; i < FILE_SLOTS; ++i) {
    u8 &st = table().state[i];
    if (marks[i]) {
      st = FILE_SLOT_SAVE;
    } else if (f.free_kb >= FILE_SAVE_KB) {
      st = FILE_SLOT_NEW;
      f.free_kb -= FILE_SAVE_KB;
    } else {
      st = FILE_SLOT_FULL;
    }
    // Slots without a save get their placeholder now. Those with one get their summary when
    // state_list has read the file.
    if (st != FILE_SLOT_SAVE) FileObjectDataInput((s32)i, st);
  }
  if (f.result < 0)
    go(FILE_NO_CARD);
  else if (saves == 0 && loading())
    go(FILE_NO_SAVES);
  else
    go(FILE_LIST);
}

void state_list() {
  sFileWork &f = fw();
  if (first_frame()) {
    // Autosave folder 00 is the newest by construction; a card's newest
    // save is the one the listing marked.
    const u8 newest = pc_mc_autosave_on() ? 0 : exist_marks()[100];
    f.selected = f.first = newest < FILE_SLOTS ? newest : 0;
    f.row = 0;
    f.rows = WINDOW_ROWS;
    f.list_result = 0;
    table().first = f.first;
    table().step = 0;
    table().slot = 0;
    // Every picture link and decode record is reset before the files are read again, so no card
    // keeps a picture from an earlier listing.
    FileObjectDataClear();
    fs.gauge_value = 0;
    fs.gauge_max = 0;
    for (u32 i = 0; i < FILE_SLOTS; ++i) fs.gauge_max += table().state[i] == FILE_SLOT_SAVE;
  }
  // A 0 means finished or failed alike, so list_result has to be looked at next.
  if (FileObjectAllLoad()) return;
  if (f.list_result < 0) {
    go(port_status() == 0 ? FILE_NO_CARD : FILE_NO_ACCESS);
    return;
  }
  // Pictures are decoded only now, when every summary has its thumbnail, and only for the slots
  // around the window.
  FileJpegCheck();
  go(FILE_BROWSE, 12);
}

// Keeps the rule that the selected slot is the first slot plus the row, counted round the end.
// Inside the window the row moves; at its edge the first slot moves and the row stays.
void move_selection(s32 delta, bool scroll) {
  sFileWork &f = fw();
  f.selected = (u8)FileObjectDataNoGet(f.selected, delta);
  if (scroll) {
    f.first = (u8)FileObjectDataNoGet(f.first, delta);
    table().first = f.first;
    f.scroll = (s8)delta;
    // Cancels the jump of the new first slot, so the cards slide from where they stood. After a
    // step down, the old second card is card 0 and is drawn at 64 + 112 = 176, its former place.
    fs.w.scroll = (s16)(fs.w.scroll + CARD_STEP * delta);
  } else {
    f.row = (u8)(f.row + delta);
  }
  f.counter = MOVE_DELAY;
  pc_log("file: slot %u selected", f.selected + 1u);
  FileJpegCheck();
  sound(SOUND_CURSOR);
}

void state_browse() {
  sFileWork &f = fw();
  const u16 s = port_status();
  if (s != CARD_READY && s != CARD_BUSY) {
    sound(SOUND_REFUSED);
    go(FILE_NO_CARD);
    return;
  }
  // Holds the direction of a scroll for one frame only.
  f.scroll = 0;
  const sPadButtons &b = PadData[0].word2;
  if (f.counter) {
    --f.counter;
  } else if ((b.repeat & ZGL_PAD_UP) && f.row > 0) {
    move_selection(-1, false);
  } else if ((b.held & ZGL_PAD_UP) && f.row == 0) {
    move_selection(-1, true);
  } else if ((b.repeat & ZGL_PAD_DOWN) && f.row < WINDOW_ROWS - 1) {
    move_selection(1, false);
  } else if ((b.held & ZGL_PAD_DOWN) && f.row == WINDOW_ROWS - 1) {
    move_selection(1, true);
  }
  const u16 p = pressed();
  if (p & CANCEL) {
    sound(SOUND_BACK);
    go(FILE_SOURCE);
    return;
  }
  if (!(p & CONFIRM)) return;
  const u8 st = table().state[f.selected];
  if (st == FILE_SLOT_SAVE) {
    // Clear data cannot be loaded from here: the press is ignored, without a sound or a message.
    if (loading() && file_summary(f.selected)->map == CLEAR_DATA_MAP) return;
    sound(SOUND_ACCEPT);
    go(FILE_QUESTION);
  } else if (st == FILE_SLOT_NEW && !loading()) {
    sound(SOUND_ACCEPT);
    go(FILE_QUESTION);
  } else {
    sound(SOUND_REFUSED);
    go(FILE_REFUSED, 12);
  }
}

void state_refused() {
  if (pressed() & CONFIRM) go(FILE_BROWSE, 12);
}

void state_question() {
  sFileWork &f = fw();
  if (first_frame()) {
    // Asks for the card's real free space, which replaces the remainder state_check left after
    // setting aside room for the new-file slots.
    request(ZGL_MC_INFO, 0, nullptr, 0, &f.free_kb);
    // Loading starts on Yes and saving on No, so a quick second press does not overwrite a save.
    f.yes_no = loading() ? 0 : 1;
    f.wait = 10;
    return;
  }
  const u16 s = port_status();
  if (s == 0) {
    sound(SOUND_REFUSED);
    go(FILE_NO_CARD);
    return;
  }
  if (s == CARD_BUSY) return;
  if (s != CARD_READY) {
    go(FILE_FAILED);
    return;
  }
  const u8 was = f.yes_no;
  f.yes_no = (u8)MenuSelectMove(f.yes_no, 2, 0);
  if (f.yes_no != was) pc_log("file: the question's cursor on %s", f.yes_no ? "No" : "Yes");
  const u16 p = pressed();
  if ((p & CONFIRM) && f.yes_no == 0) {
    sound(SOUND_ACCEPT);
    if (loading())
      go(FILE_READ);
    else if (table().state[f.selected] == FILE_SLOT_NEW && f.free_kb < FILE_SAVE_KB)
      go(FILE_NO_ROOM);
    else
      go(FILE_FOLDER);
  } else if (p & (CONFIRM | CANCEL)) {
    sound(SOUND_BACK);
    go(FILE_BROWSE, 12);
  }
}

void state_folder() {
  sFileWork &f = fw();
  if (first_frame()) {
    // Without the icon data the save stops here, before any request has been made to the card.
    if (!fs.card_data_ok) {
      pc_log("file: %s did not load: nothing is saved", kCardData);
      go(FILE_FAILED);
      return;
    }
    FileSaveDataPush();
    request(ZGL_MC_CREATE, f.selected, (void *)FILE_CARD_DATA_AT, fs.card_data_bytes, &f.result);
    fs.gauge_value = 0;
    fs.gauge_max = 7;
    return;
  }
  const u16 s = port_status();
  if (s == CARD_READY)
    go(f.result < 0 ? FILE_FAILED : FILE_WRITE);
  else if (s == CARD_BUSY)
    fs.gauge_value = f.result > 0 ? f.result : 0;
  else
    go(FILE_FAILED);
}

// True once the chosen port answered a request; a failure goes to 144.
bool card_answered() {
  const u16 s = port_status();
  if (s == CARD_BUSY) return false;
  if (s != CARD_READY) {
    go(FILE_FAILED);
    return false;
  }
  return true;
}

// Free space after a write: 165 KB kept for every new-file slot, and as
// many cannot-save slots turned into new-file slots as the rest allows.
void recount() {
  sFileWork &f = fw();
  // With 500 KB free and one new-file slot, 335 are left. Two full slots then become new-file
  // slots, leaving 170 and then 5 KB, and the loop stops. If the rest is below zero, nothing is
  // changed back.
  s32 free = f.free_kb;
  for (u32 i = 0; i < FILE_SLOTS; ++i)
    if (table().state[i] == FILE_SLOT_NEW) free -= FILE_SAVE_KB;
  for (u32 i = 0; i < FILE_SLOTS && free > FILE_SAVE_KB - 1; ++i) {
    if (table().state[i] != FILE_SLOT_FULL) continue;
    table().state[i] = FILE_SLOT_NEW;
    FileObjectDataInput((s32)i, FILE_SLOT_NEW);
    // The placeholder's thumbnail has changed, so the old picture must be dropped and decoded
    // again if the slot is near the window.
    FileObjectJpegDecChange((s32)i);
    free -= FILE_SAVE_KB;
  }
  f.free_kb = free;
}

void state_write() {
  sFileWork &f = fw();
  if (first_frame()) {
    f.counter = 0;
    request(ZGL_MC_SAVE, f.selected, &SaveData, (s32)SAVE_DATA_BYTES, &f.result);
    // Sent along with the save, so that free_kb holds the space left after the write when recount
    // reads it.
    request(ZGL_MC_INFO, 0, nullptr, 0, &f.free_kb);
    fs.gauge_value = 7;
    return;
  }
  if (!card_answered()) return;
  if (!f.counter) {
    // Anything but the full size is a failed save, a short write as well as a negative result.
    if (f.result != (s32)SAVE_DATA_BYTES) {
      pc_log("file: slot %u: the save was written as %d bytes, not %u", f.selected + 1, f.result, SAVE_DATA_BYTES);
      go(FILE_FAILED);
      return;
    }
    f.counter = 1;
    sound(SOUND_SAVED);
    summary_from(f.selected, (const u8 *)&SaveData);
    // Must be set before recount runs. A slot still marked as new would have another save's room
    // set aside for it.
    table().state[f.selected] = FILE_SLOT_SAVE;
    FileObjectJpegDecChange(f.selected);
    return;
  }
  recount();
  go(FILE_SAVED);
}

void state_saved() {
  if (!(pressed() & CONFIRM)) return;
  sound(SOUND_ACCEPT);
  // Keeps the list cursor still for 16 frames after the return to the list.
  fw().counter = SAVED_DELAY;
  go(FILE_BROWSE);
}

void state_read() {
  sFileWork &f = fw();
  if (first_frame()) {
    // The buffer is shared with the listing, so what an earlier read left there is cleared first.
    memset(read_buffer(), 0, READ_BYTES);
    request(ZGL_MC_LOAD, f.selected, read_buffer(), (s32)READ_BYTES, &f.result);
    return;
  }
  if (!card_answered()) return;
  // The file may have changed since the listing: it is checked again.
  const u8 *r = read_buffer();
  // Tested in this order: the size must match exactly, which also rules out a file one byte
  // longer, then the record check, then the thumbnail. SaveData stays as it was unless all three
  // hold.
  if (f.result != (s32)SAVE_DATA_BYTES || !FileSaveDataValid(r, f.result) || !thumbnail_ok(r)) {
    pc_log("file: slot %u no longer holds a save this game can load (%d bytes read); nothing was loaded",
           f.selected + 1, f.result);
    go(FILE_FAILED);
    return;
  }
  memcpy(&SaveData, r, SAVE_DATA_BYTES);
  pc_log("file: loaded slot %u%s: scene 0x%08x, map %d", f.selected + 1, pc_mc_autosave_on() ? " of the autosaves" : "",
         SaveData.sceneId, SaveData.mapNo);
  sound(SOUND_LOADED);
  go(FILE_LOADED);
}

void confirm_to(u8 state) {
  if (pressed() & CONFIRM) go(state);
}

void state_unformatted() {
  const u16 s = port_status();
  if (s == CARD_BUSY) return;
  // Status 2 is the unformatted card. Any other answer means the card was taken out or changed, so
  // the offer to format is dropped.
  if (s != 2) {
    go(FILE_NO_CARD);
    return;
  }
  confirm_to(FILE_FORMAT_ASK);
}

void state_format_ask() {
  sFileWork &f = fw();
  // The cursor starts on No. No leads to the question about leaving, while the cancel button goes
  // back to the source list.
  if (first_frame()) f.yes_no = 1;
  f.yes_no = (u8)MenuSelectMove(f.yes_no, 2, 0);
  const u16 p = pressed();
  if (p & CANCEL) {
    sound(SOUND_BACK);
    go(FILE_SOURCE);
  } else if (p & CONFIRM) {
    if (f.yes_no == 0) {
      sound(SOUND_ACCEPT);
      zglMcRequest(f.port, ZGL_MC_FORMAT, nullptr, &f.result);
      go(FILE_FORMATTING);
    } else {
      sound(SOUND_BACK);
      go(FILE_QUIT_ASK);
    }
  }
}

void state_formatting() {
  // The entry frame is let pass before the status is judged. After that, status 2 still counts as
  // waiting, because the card reports itself unformatted until the work is done.
  if (first_frame()) return;
  const u16 s = port_status();
  if (s == CARD_READY) {
    sound(SOUND_ACCEPT);
    go(FILE_FORMATTED);
  } else if (s != 2 && s != CARD_BUSY) {
    sound(SOUND_REFUSED);
    go(FILE_FORMAT_FAILED);
  }
}

void state_formatted() {
  if (!(pressed() & CONFIRM)) return;
  fw().formatted = 1;
  // Goes through the check again, so the slots are built from the freshly formatted card.
  go(FILE_CHECK);
}

void state_quit_ask() {
  sFileWork &f = fw();
  if (first_frame()) {
    zglHddCheck();
    f.yes_no = 1;
    // Eight frames without input, so the press that led here cannot answer the question as well.
    f.wait = 8;
    return;
  }
  f.yes_no = (u8)MenuSelectMove(f.yes_no, 2, 0);
  const u16 p = pressed();
  if ((p & CONFIRM) && f.yes_no == 0) {
    f.quit = 1;
    sound(SOUND_BACK);
    go(FILE_LEAVE);
  } else if (p & (CONFIRM | CANCEL)) {
    sound(p & CONFIRM ? SOUND_ACCEPT : SOUND_BACK);
    go(FILE_SOURCE);
  }
}

void state_leave() {
  if (first_frame()) {
    // Gives the windows 16 frames to slide out. After that FILE_END ends the loop in MenuFileMain
    // and makes the page tasks remove themselves.
    fw().wait = 16;
    return;
  }
  go(FILE_END);
}

// ---- Drawing.

bool card_work_state(u8 s) {
  return s == FILE_CHECK || s == FILE_LIST || s == FILE_FOLDER || s == FILE_WRITE || s == FILE_READ ||
         s == FILE_FORMATTING;
}

bool list_state(u8 s) {
  return s == FILE_BROWSE || s == FILE_REFUSED || s == FILE_QUESTION || s == FILE_FOLDER || s == FILE_WRITE ||
         s == FILE_SAVED || s == FILE_READ || s == FILE_LOADED;
}

bool format_state(u8 s) {
  return s == FILE_UNFORMATTED || s == FILE_FORMAT_ASK || s == FILE_FORMATTING || s == FILE_FORMATTED ||
         s == FILE_FORMAT_FAILED;
}

void open_window(WindowDX &w, s32 x, s32 y, s32 width, s32 height, const u8 *title, WindowDXCallback cb,
                 const void *rec) {
  menu_window_set(&w, x, y, Z, width, height, title, cb, rec);
  w.state = WINDOW_OPEN;
}

void question(sMenuSelect &l, const u8 *q) {
  memset(&l, 0, sizeof l);
  l.mode = MENU_SELECT_QUESTION;
  l.question = q;
  l.count = 2;
  // Row 0 is Yes and row 1 No, the same numbering as yes_no in the file work.
  l.rows[0] = kYes;
  l.rows[1] = kNo;
}

void card_setup(Card &c) {
  memset(&c, 0, sizeof c);
  menu_window_set(&c.win, 512, 0, Z, 336, 96, nullptr, nullptr, nullptr);
  c.win.state = WINDOW_OPEN;
  eMessageSet(&c.line1, nullptr);
  eMessageSet(&c.line2, nullptr);
  eMessageSet(&c.level_label, nullptr);
  c.line1.mode = c.line2.mode = c.level_label.mode = 32;
  eTagFontSet(&c.time_label, (const u8 *)"Time");
  eTagFontSet(&c.money_label, (const u8 *)"Money");
  eTagFontSet(&c.chapter_label, (const u8 *)"Chapter");
  eTagFontSet(&c.number_label, (const u8 *)"No.");
  for (eNumber *n : {&c.time, &c.money, &c.chapter, &c.level, &c.number}) eNumberSet(n, 0);
  eRibbonSet(&c.ribbon, 1);
}


}  // namespace

extern "C" {

// Runs a whole visit to the screen and returns when it ends: 0 if the player left without
// finishing, 1 after a completed load. Any mode other than FILE_LOAD is taken as a save.
s32 MenuFileMain(s32 mode) {
  const u8 m = mode == FILE_LOAD ? FILE_LOAD : FILE_SAVE;
  endPrintDirectFrameCopy(zglPacketGetCurrent(), (u32)sRender.disp_page << 5, (u32)sRender.spare_page << 5);
  GameLoopState.flags |= GAME_FLAG_MENU_OPEN;
  zglSleep();
  endPrintInit();
  MenuCfTaikiPush();
  endPrintDirectFrameCopy(zglPacketGetCurrent(), (u32)sRender.disp_page << 5, (u32)sRender.draw_page << 5);
  endBackTexDraw(-1);
  zglSleep();

  u8 *scratch = (u8 *)MenuWorkEndGet();
  // The scratch area is carved up in order: the file work on a 128-byte boundary, the background's
  // work, then the task list and the save map, each on 16. Each part starts where the one before
  // ended, so a new part must move p on as well.
  u8 *p = (u8 *)(((uintptr_t)scratch + 127) & ~(uintptr_t)127);
  fs.fw = (sFileWork *)p;
  memset(fs.fw, 0, sizeof *fs.fw);
  p += sizeof(sFileWork);
  p = MenuBgTaskInit(p, BG_CAMERA);
  fs.tasks = (sTaskList *)(((uintptr_t)p + 15) & ~(uintptr_t)15);
  p = (u8 *)zglTaskInitial(fs.tasks, TASKS, nullptr);
  fs.savemap = (u8 *)(((uintptr_t)p + 15) & ~(uintptr_t)15);
  fs.w = Windows{};
  fs.message[0][0] = fs.message[1][0] = 0;
  const FileTaskPage pages[5] = {MenuFilePas, MenuFileInfo, tskFileSelect, tskFileEx, tskFileData};
  for (FileTaskPage page : pages)
    if (sTask *t = zglTaskEntryPrev(fs.tasks, tskTskMain, nullptr)) TskObjectSet(t, page, fs.fw);

  memset(file_slot_table(), 0, sizeof(sFileSlotTable));
  FileObjectDataClear();
  memset(file_summary(0), 0, sizeof(sFileSummary) * FILE_SUMMARIES);
  for (s32 i = FILE_SUMMARY_NEW; i <= FILE_SUMMARY_CORRUPT; ++i) {
    sFileSummary &s = *file_summary(i);
    // Values outside the normal range mark the placeholder summaries as having no real chapter,
    // level or money.
    s.chapter = s.level = 255;
    s.money = ~0ull;
  }
  fs.card_data_ok = false;
  if (m == FILE_SAVE) {
    const s32 n = GameSnapShotSaveThumbnail(30, fs.snapshot);
    u8 *dst = file_summary(FILE_SUMMARY_CURRENT)->jpeg;
    memset(dst, 0, SAVE_THUMBNAIL_BYTES);
    // A thumbnail that does not fit leaves the field zeroed, which thumbnail_ok accepts as empty,
    // so the save itself stays loadable.
    if (n > 0 && (u32)n <= SAVE_THUMBNAIL_BYTES)
      memcpy(dst, fs.snapshot, (u32)n);
    else if (n != 0)
      pc_log("file: a thumbnail of %d bytes does not fit a save; the save goes on without one", n);
  }
  MenuLoadInit();
  if (m == FILE_SAVE) {
    // The icon data must end before the slot table: a larger file saves nothing.
    char name[ZGL_CD_NAME_MAX];
    strcpy(name, kCardData);
    fs.card_data_bytes = zglCdGetFileSize(name);
    fs.card_data_ok =
        fs.card_data_bytes > 0 && menu_load_within(kCardData, (void *)FILE_CARD_DATA_AT, CARD_DATA_ROOM, 0) == 0;
    MenuLoadInit();
  }
  MenuFontLoad(1, 1);
  WindowTexLoad(nullptr, 0x10001);
  WindowTexLoad(nullptr, 0x10002);
  MenuSaveMapTextLoad(fs.savemap, 1);
  if (m == FILE_SAVE) sound(SOUND_ACCEPT);
  for (s32 i = 0; i < 3; ++i)
    menu_load_within(kPlaceholders[i], file_summary(FILE_SUMMARY_NEW + i)->jpeg, SAVE_THUMBNAIL_BYTES, 1);
  // The background keeps moving while the files load. A failed file ends the wait but not the
  // screen.
  while (MenuLoadSync() && !menu_load_failed()) {
    endPrintExtFunc(0, PRINT_FLUSH, nullptr);
    MenuBgTaskMain();
    zglSleep();
  }
  if (const char *failed = menu_load_failed()) {
    pc_log("file: %s cannot be loaded; the screen goes on without it", failed);
    MenuLoadCancel();
  }

  sFileWork &f = fw();
  f.mode = m;
  f.next = FILE_SOURCE;
  f.flags = 2;
  f.quit = 0;
  f.rows = WINDOW_ROWS;
  f.slots = FILE_SLOTS;
  while (f.state != FILE_END) {
    GameSnapShotCheck();
    // The state machine runs before the tasks, so the pages draw the state, rows and message of
    // the same frame.
    MenuFile();
    endPrintExtFunc(0, PRINT_FLUSH, nullptr);
    MenuBgTaskMain();
    zglTaskExecute(fs.tasks);
    zglSleep();
  }
  MenuBgTaskBreak();
  zglTaskExecute(fs.tasks);
  MenuCfTaikiPop();
  MenuFontLoad(0, 0);
  WindowTexLoad(nullptr, 0);
  // The fixed areas lie over the leader's area of the arena: it is read again.
  if (m == FILE_SAVE) GameCfPlayerLoadResource(1);
  MapChangeFadeSet();
  GameLoopState.flags &= ~GAME_FLAG_MENU_OPEN;
  // The autosave switch is global, so it is put back before the game goes on, whichever source was
  // chosen.
  pc_mc_set_autosave(0);
  return f.quit == 1 ? 0 : 1;
}

void MenuFile(void) {
  sFileWork &f = fw();
  // Runs one step per frame: takes over a requested state, moves the card work on, then calls the
  // state's handler unless a wait is running.
  if (f.next != f.state) {
    f.state = f.next;
    f.flags |= 1;
  }
  // Called during waits too, so card requests go on while a handler is held back. The low half of
  // the word is port 0 and the high half port 1: 0x00010002 means port 0 unformatted and port 1
  // ready.
  const u32 word = (u32)zglMcMain();
  f.status[0] = (u16)(word & 0xFFFF);
  f.status[1] = (u16)(word >> 16);
  build_message();
  if (f.wait) {
    --f.wait;
    return;
  }
  switch (f.state) {
    case FILE_SOURCE: state_source(); break;
    case FILE_CHECK: state_check(); break;
    case FILE_LIST: state_list(); break;
    case FILE_BROWSE: state_browse(); break;
    case FILE_REFUSED: state_refused(); break;
    case FILE_QUESTION: state_question(); break;
    case FILE_FOLDER: state_folder(); break;
    case FILE_WRITE: state_write(); break;
    case FILE_SAVED: state_saved(); break;
    case FILE_READ: state_read(); break;
    case FILE_LOADED: confirm_to(FILE_LEAVE); break;
    case FILE_UNFORMATTED: state_unformatted(); break;
    case FILE_FORMAT_ASK: state_format_ask(); break;
    case FILE_FORMATTING: state_formatting(); break;
    case FILE_FORMATTED: state_formatted(); break;
    case FILE_FORMAT_FAILED:
    case FILE_FAILED:
    case FILE_NO_CARD:
    case FILE_NO_ACCESS:
    case FILE_NO_ROOM:
    case FILE_NO_SAVES: confirm_to(FILE_QUIT_ASK); break;
    case FILE_QUIT_ASK: state_quit_ask(); break;
    case FILE_LEAVE: state_leave(); break;
    default: go(FILE_END); break;
  }
  // The first-frame work ran with the state; a wait set there keeps it from
  // running twice.
  f.flags &= (u8)~1;
  // Built a second time because the handler may have moved a cursor or changed a slot, and the
  // pages draw right after this.
  build_message();
}

// Reads the marked saves one at a time, alternating between sending a request (step 0) and waiting
// for its answer (step 1). Returns 1 while there is more to do; 0 with list_result below zero
// means the card itself failed.
s32 FileObjectAllLoad(void) {
  sFileWork &f = fw();
  sFileSlotTable &t = table();
  if (t.step == 0) {
    while (t.slot < FILE_SLOTS && t.state[t.slot] != FILE_SLOT_SAVE) ++t.slot;
    if (t.slot >= FILE_SLOTS) return 0;
    memset(read_buffer(), 0, READ_BYTES);
    if (request(ZGL_MC_LOAD, t.slot, read_buffer(), (s32)READ_BYTES, &f.result) < 0) {
      f.list_result = -1;
      return 0;
    }
    t.step = 1;
  } else {
    const u16 s = port_status();
    if (s == CARD_READY) {
      // A slot whose file cannot be opened or read (missing, not a file,
      // unreadable) is listed as corrupt; the card and its other slots
      // list as usual.
      fs.read_bytes = f.result;
      FileObjectDataInput(t.slot, FILE_SLOT_SAVE);
      ++t.slot;
      ++fs.gauge_value;
      t.step = 0;
    } else if (s != CARD_BUSY) {
      f.list_result = -1;
      return 0;
    }
  }
  sGefGauge &g = fs.w.gauge;
  g = sGefGauge{123, 296, 0xFFFFFFFFu, 256, 8, (u16)fs.gauge_value, (u16)(fs.gauge_max ? fs.gauge_max : 1),
                {161, 232, 205, 128}, {64, 64, 64, 128}};
  gefDrawGauge(&g);
  return 1;
}

// For a save, judges what the last read left in the read buffer and sets the slot's state. For the
// other kinds it fills in only the summary, and the caller sets the state.
void FileObjectDataInput(s32 slot, s32 kind) {
  if (slot < 0 || slot >= (s32)FILE_SLOTS) return;
  switch (kind) {
    case FILE_SLOT_SAVE: {
      const u8 *r = read_buffer();
      if (fs.read_bytes == (s32)SAVE_DATA_BYTES && FileSaveDataValid(r, fs.read_bytes) && thumbnail_ok(r)) {
        summary_from(slot, r);
        table().state[slot] = FILE_SLOT_SAVE;
        return;
      }
      if (fs.read_bytes < 0)
        pc_log("file: slot %d: its save file cannot be read (%d): listed as corrupt", slot + 1, fs.read_bytes);
      else
        pc_log("file: slot %d: %d bytes that are not a save this game can load: listed as corrupt", slot + 1,
               fs.read_bytes);
      placeholder(slot, FILE_SUMMARY_CORRUPT);
      table().state[slot] = FILE_SLOT_CORRUPT;
      break;
    }
    case FILE_SLOT_NEW: placeholder(slot, FILE_SUMMARY_NEW); break;
    case FILE_SLOT_FULL: placeholder(slot, FILE_SUMMARY_FULL); break;
    case FILE_SLOT_CORRUPT: placeholder(slot, FILE_SUMMARY_CORRUPT); break;
    default: break;
  }
}

void FileObjectDataClear(void) {
  for (u32 i = 0; i < FILE_SUMMARIES; ++i) file_summary((s32)i)->picture = 0;
  for (u32 i = 0; i < FILE_DECODES; ++i) file_decode((s32)i)->slot = FILE_DECODE_FREE;
}

// Wraps round the list in both directions: one before slot 0 is the last slot. The loops also take
// steps longer than the list.
s32 FileObjectDataNoGet(s32 slot, s32 delta) {
  s32 s = slot + delta;
  while (s < 0) s += (s32)FILE_SLOTS;
  while (s > (s32)FILE_SLOTS - 1) s -= (s32)FILE_SLOTS;
  return s;
}

void FileJpegCheck(void) {
  for (u32 i = 0; i < FILE_DECODES; ++i) {
    sFileDecode &d = *file_decode((s32)i);
    if (d.slot & FILE_DECODE_FREE) continue;
    if (d.slot < FILE_SLOTS && near_window(d.slot)) continue;
    // The summary is cleared only if it still points at this record, so a link to another record
    // is not lost.
    if (d.slot < FILE_SLOTS && file_summary(d.slot)->picture == (u32)(uintptr_t)&d) file_summary(d.slot)->picture = 0;
    d.slot = FILE_DECODE_FREE;
  }
  // Must come after the loop, which frees the records that the slots newly in range need.
  FileObjectJpegSet();
}

void FileJpegDecode(s32 slot) {
  if (slot < 0 || slot >= (s32)FILE_SLOTS) return;
  sFileSummary &s = *file_summary(slot);
  // A slot that already has a picture is left alone; whoever changes its thumbnail must drop the
  // old picture first. If no record is free, the slot stays without one and its card is drawn
  // without a thumbnail.
  if (s.picture) return;
  for (u32 i = 0; i < FILE_DECODES; ++i) {
    sFileDecode &d = *file_decode((s32)i);
    if (!(d.slot & FILE_DECODE_FREE)) continue;
    d.slot = (u8)slot;
    // A thumbnail that does not decode shows the corrupt-data picture, and
    // one that is missing too a dark card.
    if (thumbnail_empty(s.jpeg) || FileThumbnailDecode(s.jpeg, &d) != 0)
      if (FileThumbnailDecode(file_summary(FILE_SUMMARY_CORRUPT)->jpeg, &d) != 0) memset(d.pixels, 0, sizeof d.pixels);
    s.picture = (u32)(uintptr_t)&d;
    return;
  }
}

void FileObjectJpegSet(void) {
  for (s32 d = -1; d <= 3; ++d) FileJpegDecode(FileObjectDataNoGet(fw().first, d));
}

void FileObjectJpegDecChange(s32 slot) {
  if (slot < 0 || slot >= (s32)FILE_SLOTS) return;
  // Dropped first, since FileJpegDecode does nothing while the slot still has a picture.
  forget_picture(*file_summary(slot));
  if (near_window(slot)) FileJpegDecode(slot);
}

// Returns 0 only for a picture of exactly the expected size. On -1 the pixels may be partly
// written, so the caller must not show them.
s32 FileThumbnailDecode(const u8 *jpeg, sFileDecode *dest) {
  if (!jpeg || !dest) return -1;
  sJpegInfo info{};
  info.src = jpeg;
  info.result = SAVE_THUMBNAIL_BYTES;
  info.dst = (u8 *)dest->pixels;
  info.width = FILE_THUMB_W;
  info.height = FILE_THUMB_H;
  if (zglJpegDecode(&info) != 0) return -1;
  // The sizes set before the call are compared again after it, because the decoder reports the
  // picture's own size in the same fields.
  if (info.width != FILE_THUMB_W || info.height != FILE_THUMB_H) {
    pc_log("file: a thumbnail of %u x %u, not 128 x 112, is not shown", info.width, info.height);
    return -1;
  }
  memset(dest->header, 0, sizeof dest->header);
  dest->header[0] = FILE_THUMB_W;
  dest->header[1] = FILE_THUMB_H;
  return 0;
}

void FileThumbnailDisp(s32 index) {
  if (index < 0 || index > 3) return;
  Card &c = fs.w.cards[index];
  const sFileWork &f = fw();
  const s32 slot = c.slot;
  const sFileSummary &s = *file_summary(slot);
  const u8 st = table().state[slot];
  WindowDXMain(&c.win);
  // The frame is drawn first and its contents only once it is fully open; the low four bits of the
  // state hold that stage.
  if ((c.win.state & 15) != WINDOW_SHOWN) return;
  const s32 x = c.win.x, y = c.win.y, z = Z + 2;
  if (s.picture) {
    c.thumb = sPrintRect{(s16)(x + 4), (s16)(y + 1), (u32)z, 128, 94, ((sFileDecode *)(uintptr_t)s.picture)->pixels};
    endPrintExtFunc(0, PRINT_THUMBNAIL, &c.thumb);
  }
  const s32 tx = x + 140;
  if (const char *text = state_text(st, f.mode)) {
    snprintf(c.name1, sizeof c.name1, "%s", text);
    c.name2[0] = 0;
  } else {
    // The file's lines need not end inside their 33 bytes.
    const sSaveMapName *name = MenuSaveMapNameGet(s.map);
    // At most 33 bytes are taken from each line, which with the closing zero fills the 34-byte
    // buffer.
    snprintf(c.name1, sizeof c.name1, "%.*s", (int)sizeof name->line1, name->line1);
    snprintf(c.name2, sizeof c.name2, "%.*s", (int)sizeof name->line2, name->line2);
  }
  c.line1.text = (const u8 *)c.name1;
  c.line2.text = (const u8 *)c.name2;
  c.line1.x = c.line2.x = (s16)tx;
  c.line1.y = (s16)(y + 3), c.line2.y = (s16)(y + 25);
  c.line1.z = c.line2.z = z;
  eMessageMain(&c.line1);
  eMessageMain(&c.line2);
  c.number_label.x = (s16)(x + 4), c.number_label.y = (s16)(y + 80), c.number_label.z = z;
  eTagFontMain(&c.number_label);
  c.number.x = (s16)(x + 30), c.number.y = (s16)(y + 78), c.number.z = z;
  c.number.digits = 2, c.number.value = slot + 1;
  eNumberMain(&c.number);
  // Placeholder cards end here, with just their text and number; the fields below mean something
  // only for a save.
  if (st != FILE_SLOT_SAVE) return;
  c.time_label.x = (s16)tx, c.time_label.y = (s16)(y + 52), c.time_label.z = z;
  c.money_label.x = (s16)tx, c.money_label.y = (s16)(y + 72), c.money_label.z = z;
  eTagFontMain(&c.time_label);
  eTagFontMain(&c.money_label);
  c.time.type = NUMBER_CLOCK;
  c.time.x = (s16)(tx + 50), c.time.y = (s16)(y + 50), c.time.z = z;
  // Packs hour, minute and second into the upper three bytes: 12:34:56 becomes 0x0C223800.
  c.time.value = (s32)((u32)s.time.hour << 24 | (u32)s.time.minute << 16 | (u32)s.time.second << 8);
  eNumberMain(&c.time);
  c.money.type = NUMBER_MONEY;
  c.money.digits = 9;
  c.money.x = (s16)(tx + 50), c.money.y = (s16)(y + 70), c.money.z = z;
  // Money is stored in 64 bits but drawn from 32, so it is held to the limit before the cast.
  c.money.value = (s32)(s.money > SAVE_MONEY_MAX ? SAVE_MONEY_MAX : s.money);
  eNumberMain(&c.money);
  c.chapter_label.x = (s16)(x + 60), c.chapter_label.y = (s16)(y + 80), c.chapter_label.z = z;
  eTagFontMain(&c.chapter_label);
  c.chapter.x = (s16)(x + 116), c.chapter.y = (s16)(y + 78), c.chapter.z = z;
  c.chapter.digits = 1, c.chapter.value = s.chapter;
  eNumberMain(&c.chapter);
  const char *leader = s.party[0] ? MenuCharNameGet((s32)s.party[0]) : "";
  snprintf(c.level_text, sizeof c.level_text, "%s:Lv", leader ? leader : "");
  c.level_label.text = (const u8 *)c.level_text;
  c.level_label.x = (s16)(tx + 100), c.level_label.y = (s16)(y + 3), c.level_label.z = z;
  eMessageMain(&c.level_label);
  c.level.x = (s16)(x + 310), c.level.y = (s16)(y + 6), c.level.z = z;
  c.level.digits = 2, c.level.value = s.level;
  eNumberMain(&c.level);
  // Faces stand 20 pixels apart in party order and stop at the first empty entry. A member without
  // a face sprite leaves a gap.
  for (u32 i = 0; i < PARTY_MAX && s.party[i]; ++i) {
    eSprite &face = c.face[i];
    eSpriteSet(&face, MenuFaceEpidGet((s32)s.party[i], 1));
    face.x = (s16)(tx + 20 * (s32)i), face.y = (s16)(y + 28), face.z = z;
    if (face.sprite.uv) eSpriteMain(&face);
  }
}

const char *FileSlotNameGet(s32 port) {
  switch (port) {
    case 0: return "slot 1";
    case 1: return "slot 2";
    case 2: return "Hard Disk Drive";
    default: return "";
  }
}

void TskObjectSet(sTask *task, FileTaskPage page, void *work) {
  if (!task) return;
  sFileTask *t = (sFileTask *)task->work;
  t->page = page;
  t->work = work;
  // State 0 makes tskTskMain call the page's setup before its first drawing.
  t->state = 0;
}

s32 tskTskMain(sTask *task) {
  sFileTask *t = (sFileTask *)task->work;
  const sFileWork *f = (const sFileWork *)t->work;
  if (!f || f->state == FILE_END) {
    zglTaskRemove(task);
    return 0;
  }
  // On its first run a page is called twice in the same frame, with 0 to set up and then with 2 to
  // draw. Later frames bring only the 2.
  if (t->state == 0) {
    t->page(0);
    t->state = 2;
  }
  t->page(2);
  return 0;
}

void endBackTexDraw(s32 colour) {
  const u32 c = (u32)colour;
  // -1 stands for the neutral 128 in every channel. Any other value is split from its lowest byte
  // up: 0x80402010 gives red 0x10, green 0x20, blue 0x40 and alpha 0x80.
  const u8 r = colour == -1 ? 128 : (u8)c, g = colour == -1 ? 128 : (u8)(c >> 8), bl = colour == -1 ? 128 : (u8)(c >> 16),
           a = colour == -1 ? 128 : (u8)(c >> 24);
  sPrintBackSprite b{0, 0, 0, r, g, bl, a, 512, 448, 512, 448};
  // Straight into the frame packet: the picture lies under everything the
  // print list and the models draw later in the frame.
  sFontRender context{};
  context.packet = zglPacketGetCurrent();
  if (context.packet) PrintBackSprite2(&context, &b);
}

void MenuFilePas(u8 state) {
  Windows &w = fs.w;
  const sFileWork &f = fw();
  if (state == 0) {
    open_window(w.pas, -16, 16, 352, 32, nullptr, nullptr, nullptr);
    w.pas.no_panel = 1;
    for (u32 k = 0; k < 6; ++k) {
      eTagFontSet(&w.pas_label[k], kPasLabels[k]);
      w.pas_label[k].x = -200;
    }
    return;
  }
  WindowDXMain(&w.pas);
  const bool formatting = format_state(f.state);
  const bool port_shown = !formatting && f.state != FILE_SOURCE && f.state != FILE_QUIT_ASK && f.state != FILE_LEAVE;
  const bool shown[6] = {!formatting && f.mode == FILE_SAVE, !formatting && f.mode == FILE_LOAD,
                         port_shown && f.port == 0, port_shown && f.port == 1, false, formatting};
  for (u32 k = 0; k < 6; ++k) {
    eTagFont &l = w.pas_label[k];
    // The mode and format labels stand at 16 and the slot labels at 64. Hidden labels wait at
    // -200, where they are not drawn.
    const s32 target = k == 5 || k < 2 ? 16 : 64;
    l.x = MoveSlide(l.x, shown[k] ? target : -200, 3.0f);
    l.y = (s16)(w.pas.y + 9), l.z = Z + 2;
    if (l.x > -200) eTagFontMain(&l);
  }
}

void MenuFileInfo(u8 state) {
  Windows &w = fs.w;
  if (state == 0) {
    memset(&w.info_rec, 0, sizeof w.info_rec);
    open_window(w.info, -16, 386, 544, 54, nullptr, MenuInfoWindow, &w.info_rec);
    w.info.no_panel = 1;
    return;
  }
  const bool tall = card_work_state(fw().state);
  w.info.h = (s16)(tall ? 78 : 54);
  // The window grows upward: 386 + 54 and 362 + 78 both put its lower edge at 440.
  w.info.y = MoveSlide(w.info.y, tall ? 362 : 386, 3.0f);
  w.info_rec.text = (const u8 *)fs.message[fs.shown];
  WindowDXMain(&w.info);
}

void tskFileSelect(u8 state) {
  Windows &w = fs.w;
  const sFileWork &f = fw();
  if (state == 0) {
    memset(&w.source_list, 0, sizeof w.source_list);
    w.source_list.mode = MENU_SELECT_LIST;
    source_rows();
    open_window(w.source, -200, 120, 176, 24 * 4 + 6, kSelect, MenuSelectWindow, &w.source_list);
    question(w.question_list, kIsThisOkay);
    open_window(w.question, -240, 140, 208, 78, kSelect, MenuSelectWindow, &w.question_list);
    question(w.quit_list, kIsThisOkay);
    open_window(w.quit, -240, 140, 208, 78, kSelect, MenuSelectWindow, &w.quit_list);
    return;
  }
  source_rows();
  w.source.h = (s16)(24 * w.source_rows + 6);
  // A range test: it relies on the source, check and list states following one another in the
  // enumeration.
  const bool source = f.state >= FILE_SOURCE && f.state <= FILE_LIST;
  w.source.x = MoveSlide(w.source.x, source ? 24 : -200, 3.0f);
  WindowDXMain(&w.source);
  // One window serves the save, load and format questions, and the quit question has its own. Both
  // follow the same yes_no, as only one of them is asked at a time.
  const bool ask = f.state == FILE_QUESTION || f.state == FILE_FORMAT_ASK;
  w.question_list.row = (s8)f.yes_no;
  w.question.x = MoveSlide(w.question.x, ask ? 152 : -240, 3.0f);
  WindowDXMain(&w.question);
  w.quit_list.row = (s8)f.yes_no;
  w.quit.x = MoveSlide(w.quit.x, f.state == FILE_QUIT_ASK ? 152 : -240, 3.0f);
  WindowDXMain(&w.quit);
}

void tskFileEx(u8 state) {
  Windows &w = fs.w;
  const sFileWork &f = fw();
  if (state == 0) {
    open_window(w.ex, 512, 280, 288, 40, nullptr, nullptr, nullptr);
    eMessageSet(&w.ex_text, nullptr);
    w.ex_text.mode = 32;
    return;
  }
  const bool on = f.state == FILE_WRITE || f.state == FILE_FOLDER || f.state == FILE_READ || f.state == FILE_FORMATTING;
  w.ex.x = MoveSlide(w.ex.x, on ? 112 : 512, 3.0f);
  WindowDXMain(&w.ex);
  if ((w.ex.state & 15) != WINDOW_SHOWN || w.ex.x >= 512) return;
  const s32 which = f.state == FILE_READ ? 1 : f.state == FILE_FORMATTING ? 2 : 0;
  w.ex_text.text = (const u8 *)kProgress[which];
  w.ex_text.x = (s16)(w.ex.x + 12), w.ex_text.y = (s16)(w.ex.y + 3), w.ex_text.z = Z + 2;
  eMessageMain(&w.ex_text);
  // Only the save steps report progress, so loading and formatting show their text without a
  // gauge.
  if (f.state == FILE_FOLDER || f.state == FILE_WRITE) {
    sGefGauge &g = w.gauge;
    g = sGefGauge{(s16)(w.ex.x + 16), 296, 0xFFFFFFFFu, 256, 8, (u16)fs.gauge_value, (u16)(fs.gauge_max ? fs.gauge_max : 1),
                  {161, 232, 205, 128}, {64, 64, 64, 128}};
    gefDrawGauge(&g);
  }
}

void tskFileData(u8 state) {
  Windows &w = fs.w;
  const sFileWork &f = fw();
  if (state == 0) {
    for (Card &c : w.cards) card_setup(c);
    eCursolSet(&w.card_cursor, CURSOL_HAND);
    eCursolModeChange(&w.card_cursor, 32);
    w.list_x = 512;
    return;
  }
  const bool on = list_state(f.state);
  w.list_x = MoveSlide(w.list_x, on ? 160 : 512, 3.0f);
  w.scroll = MoveSlide2(w.scroll, 0, SCROLL_SPEED);
  if (w.list_x >= 512) return;
  // While the cards scroll a fourth one comes in on the side they leave.
  const s32 extra = w.scroll > 0 ? -1 : w.scroll < 0 ? 1 : 0;
  const s32 shown = extra ? 4 : 3;
  for (s32 i = 0; i < shown; ++i) {
    const s32 k = i < 3 ? i : (extra < 0 ? -1 : 3);
    Card &c = w.cards[i];
    // The slot must be set before FileThumbnailDisp, which takes everything it shows from it.
    c.slot = FileObjectDataNoGet(f.first, k);
    c.win.x = w.list_x;
    c.win.y = (s16)(64 + CARD_STEP * k + w.scroll);
    FileThumbnailDisp(i);
  }
  if (on) {
    w.card_cursor.x = (s16)(w.list_x - 24), w.card_cursor.y = (s16)(64 + CARD_STEP * f.row + 40 + w.scroll);
    w.card_cursor.z = Z + 4;
    eCursolMain(&w.card_cursor);
  }
}

}  // extern "C"

// Null until MenuFileMain has run for the first time.
const sFileWork *file_work_for_tests(void) { return fs.fw; }
const char *file_message_for_tests(void) { return fs.message[fs.shown]; }
