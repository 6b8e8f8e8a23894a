/*
 * Runs the save and load screen: MenuFileMain opens the buffers, then each frame polls the card
 * ports, runs saveUiUpdate and draws. saveUiMode picks the update function and saveUiState the
 * step within it, while saveUiSetMode changes the mode and prepares its cursor, message and first
 * step. Card work is spread over frames: request starts it, the port reads busy meanwhile, and the
 * outcome comes through a result variable or saveSlotScanCallback. An update function returns 0 to
 * stay open, 1 to leave and 2 when a save was loaded.
 */
#include "game2/menu/file.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/engine/cd_within.h"
#include "common/engine/clock.h"
#include "common/formats/jpeg.h"
#include "common/screen/gs_reg.h"
#include "game2/data_folders.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/mc.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/services.h"
#include "game2/engine/sound.h"
#include "game2/engine/studio.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/menu/display_setting.h"
#include "game2/menu/menu_bg.h"
#include "game2/menu/menu_draw.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/save_data.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/pxy_direct.h"
#include "game2/render/pxy_flush.h"
#include "game2/render/pxy_packet.h"
#include "game2/ui/font_obj.h"
#include "game2/ui/frames.h"
#include "game2/ui/text_draw.h"
#include "game2/ui/text_markup.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"
#include "platform/console/memcard.h"
#include "platform/console/saves.h"
#include "platform/console/vif1_packet.h"

extern "C" {
// saveUiState means something only together with saveUiMode: step 17 is the format question in the
// port list, the running scan in the slot list and the check of the new folder in the transfer.
u8 saveIsLoad, saveUiMode, saveUiState, saveMessageState, saveModePendingFlag;
// saveSlotIndex counts from 0, while the card requests take it plus 1. While saveCardBusy is set,
// the soft reset is ignored.
u8 savePort, saveSlotIndex, saveListScroll, saveCardBusy, saveOptionPromptFlag;
SaveCursor saveCursor;
SaveOptionItem saveUiOptionItem;
s32 saveCardFreeSpace, saveCardRequestResult;
s16 mcPortResult[2];
// A nonzero saveProgressTotal makes the progress bar appear. saveProgressFrame follows it as
// frames are drawn, and clear_progress hides the bar by zeroing both.
s32 saveProgressTotal, saveProgressFrame, saveMessageTimer;
char saveHeaderText[32];
char saveLabelBuffer[SAVE_LABEL_BYTES];
// These buffers lie in the disc arena: MenuFileMain sets the pointers when the screen opens and
// clears them when it closes, so nothing may hold on to them between visits.
u8 *saveScanBuffer;
SaveSlotRecord *saveSlotTable;
u8 *cardDataBuffer, *saveThumbnailBuffer, *saveTextTable;
}

namespace {

constexpr u32 SOUND_CURSOR = 0x1000001, SOUND_CONFIRM = 0x1000002, SOUND_REFUSE = 0x1000003,
              SOUND_BACK = 0x1000008, SOUND_OPEN = 0x2000001;
constexpr u32 ARENA_AT = 0x1000000, ARENA_BYTES = 0x200000;
constexpr u32 UI_SET_BUFFER_BYTES = 0x40800;  // the one set of the disc buffer's slots
constexpr s32 CLEAR_DATA_SCENE = 7057;
constexpr u32 SCREEN_CLEAR = 0x80000000u;  // black, opaque
constexpr u32 SCAN_DATA_AT = 8192;  // where the card layer reads a slot in the scan buffer
constexpr u32 SAVE_FORMAT_MARKER = 200;
constexpr u32 PROGRESS_PER_UNIT = 73;
constexpr s32 SLOT_LIST_PROMPT_FRAMES = 30;
// After a finished write saveUiState doubles as a frame counter: it starts at 100 and goes up by
// one an update, so the finished bar stays for 30 updates before transfer_saved runs at 130.
constexpr s32 DONE_STEP_FIRST = 100, DONE_STEP_LAST = 130;
constexpr u16 PAD_REPEAT_MASK = 0xF00F, PAD_REPEAT_MASK_BACK = 0xF00C;

// Save record bytes the slot list shows.
constexpr u32 AT_PLAY_TIME = 104, AT_THUMBNAIL = 372, AT_SCENE = 11928, AT_LEADER = 20694, AT_LEVEL = 20695,
              AT_FACES = 20696, AT_CLEAR = 20710;

// Texts of the main menu table.
enum : s32 {
  T_YES = 520, T_NO = 521, T_HEADER_SAVE = 512, T_HEADER_LOAD = 513, T_PORT_1 = 514, T_PORT_2 = 515,
  T_TRANSFER = 522, T_FORMAT_ASK = 523, T_LEAVE_ASK = 525, T_SLOT_UNKNOWN = 527, T_SLOT_EMPTY_SAVE = 528,
  T_SLOT_EMPTY_LOAD = 529, T_PORTS_SAVE = 531, T_PORTS_LOAD = 532, T_SLOTS_SAVE = 533, T_SLOTS_LOAD = 534,
  T_ASK_SAVE = 535, T_ASK_LOAD = 536, T_FORMATTING = 539, T_KEEP = 540, T_FORMAT_FAILED = 541, T_NO_CARD = 543,
  T_CHECKING = 544, T_UNFORMATTED_SAVE = 546, T_NO_ROOM = 547, T_EMPTY_SLOT = 548, T_SAVING = 549,
  T_SAVE_FAILED = 551, T_UNFORMATTED_LOAD = 553, T_LOADING = 557, T_LOADED = 558, T_LOAD_FAILED = 559,
  T_NO_CARD_ROW = 565, T_CLEAR = 566, T_BROKEN = 568, T_BUTTON_HINT = 227,
};

// Scene -> the location table's first and second text (n names entry n - 1).
struct SceneTexts {
  u16 scene;
  u8 first, second;
};
// The table is searched from the top until the row with scene 0, so that row must stay last. Scene
// 1010 takes entries 0 and 17 of the location table; a 0, as in the row of 7057, means no text.
const SceneTexts scene_texts[] = {
    {1010, 1, 18},  {1070, 1, 19},  {1210, 2, 20},  {1250, 2, 21},  {1280, 2, 22},  {1520, 3, 23},  {2010, 4, 24},
    {2070, 5, 25},  {2110, 6, 26},  {2150, 6, 27},  {2170, 6, 28},  {2210, 79, 29}, {2250, 79, 30}, {2270, 79, 31},
    {2540, 7, 32},  {3030, 8, 33},  {3080, 8, 34},  {3130, 71, 35}, {3190, 71, 36}, {3410, 9, 37},  {3440, 9, 38},
    {3470, 9, 39},  {3480, 9, 40},  {3530, 9, 41},  {3540, 9, 42},  {4020, 10, 43}, {4310, 11, 44}, {4350, 11, 45},
    {4370, 11, 46}, {4610, 12, 47}, {4640, 12, 48}, {4650, 12, 49}, {4720, 12, 50}, {5040, 13, 51}, {5070, 13, 52},
    {5110, 13, 53}, {5170, 13, 54}, {5510, 14, 55}, {5540, 14, 56}, {5710, 15, 57}, {5730, 15, 58}, {5760, 15, 59},
    {5920, 16, 60}, {5950, 17, 61}, {7011, 62, 67}, {8070, 63, 68}, {7039, 64, 69}, {8060, 65, 70}, {7057, 66, 0},
    {1040, 1, 73},  {1910, 72, 74}, {1610, 78, 75}, {5310, 76, 77}, {0, 0, 0},
};

struct Visit {
  u8 *loadBuffer = nullptr;  // a slot read here first, then checked
  // A negative cardDataBytes means the icon data did not load, and save_start then refuses to
  // save. textBytes goes back to 0 after a failed load, because the text lookups get it as the
  // table's size.
  s32 textBytes = 0, cardDataBytes = -1;
  u32 thumbnailBytes = 0;
  s32 messageNumber = -1;
  char message[256] = {};
  s32 formatPolls = 0;
  u8 active = 0;
};
Visit v;

// ---- The calls outside the screen.

s32 real_load(const char *name, void *buffer, u32 room) {
  const s32 r = zgl_cd_read_within(zgl_cd_within_calls(), name, buffer, room, nullptr);
  return r < 0 ? -1 : r;
}
void real_frame() { zglSleep(); }
void real_draw() { zglCallbackQueueAdd(saveScreenDrawCallback); }
// The camera the background takes over, as the caller had it.
struct CameraKept {
  sCamera *camera = nullptr;
  sCamera was;
};
CameraKept kept;

// The UI sets the screen's cells come from (0 the font set's) and the
// menu's background models, read into the visit's arena and forgotten with
// it; the background's view replaces the caller's camera for the visit.
void real_assets(s32 open) {
  if (open) {
    zglCdBufferAlloc(UI_SET_BUFFER_BYTES);
    bgLayerLoadAll();
    for (s32 set : {0, 3, 6}) fontObjLoadTexture(set);
    // The reads are waited for here, so the cells and models are in place before the first frame
    // draws them.
    zglCdWaitIdle();
    kept.camera = zglStudioSelectGetActiveCamera(0);
    // The camera is copied by value before the background writes to it. Closing copies it back,
    // and a null camera skips both copies.
    if (kept.camera) kept.was = *kept.camera;
    bgLayerCameraApply(kept.camera);
    bgLayerCameraSetup();
    pxyTickScaleDoubleOverride(1);
  } else {
    pxyTickScaleDoubleOverride(0);
    bgLayerResetState();
    bgLayerRelease();
    if (kept.camera) *kept.camera = kept.was;
    kept.camera = nullptr;
    zglCdBufferClear();
    fontObjClearSlots();
  }
}
// The frame's models, the background's layers alone: the screen's cells
// and texts, drawn after the models, lie over them.
void real_actors() {
  save_background_show();
  ZorvActorDoit();
  ZorvActorDisp();
}
// The entries are positional and must keep the order of the fields in FileCalls.
const FileCalls REAL = {real_frame, zglMcMain,  zglMcRequest, real_load, saveThumbnailEncode,
                        real_draw,  real_assets, real_actors};
const FileCalls *calls = &REAL;
const FileCalls &C() { return *calls; }

void sound(u32 code) { seVoiceStartDefault(code); }
// Questions are answered by fresh presses and cursors move by the repeating ones, so a held circle
// does not confirm the next question as well.
u16 pressed() { return PadData[0].pressed; }
u16 repeated() { return PadData[0].repeat; }
bool confirm() { return pressed() & ZGL_PAD_CIRCLE; }
bool cancel() { return pressed() & ZGL_PAD_CROSS; }

s16 port_state(s32 port) { return save_port_state(port); }
s16 this_port() { return port_state(savePort); }
bool port_ready() { return this_port() == SAVE_PORT_READY; }
bool port_busy() { return this_port() == SAVE_PORT_BUSY; }

const char *menu_text(s32 n) { return save_menu_text(n); }

// The request goes to savePort, which must therefore be set first. The result is zeroed
// beforehand, so a value left by an earlier request cannot pass for this one's. Pointers travel as
// 32-bit numbers.
s32 request(s32 type, s32 a0, const void *a1, s32 a2, ZglMcScanCallback a3, s32 *result) {
  const s32 args[4] = {a0, (s32)(uintptr_t)a1, a2, (s32)(uintptr_t)a3};
  *result = 0;
  return C().mcRequest(savePort, type, args, result);
}

// ---- Cursor and yes/no box.

void cursor_set(s32 rows, s32 pos, bool wrap) {
  // rows must be at least 1. A position outside the list is pulled to the nearest row: 9 in a list
  // of 4 gives 3.
  saveCursor.rows = rows;
  saveCursor.pos = pos < 0 ? 0 : pos >= rows ? rows - 1 : pos;
  saveCursor.wrap = wrap;
}
// Up/down by `step`; true when it moved.
bool cursor_move(SaveCursor &c, s32 step) {
  // With wrap, the second modulo brings a negative position back into range: row 0 of 4 with step
  // -1 gives (-1 + 4) % 4 = 3. Without wrap the cursor stops at the ends, so a step of -3 from row
  // 1 gives 0.
  const s32 was = c.pos;
  s32 p = c.pos + step;
  if (c.wrap)
    p = ((p % c.rows) + c.rows) % c.rows;
  else
    p = p < 0 ? 0 : p >= c.rows ? c.rows - 1 : p;
  c.pos = p;
  return p != was;
}
bool cursor_follow(SaveCursor &c) {
  const u16 r = repeated();
  bool moved = false;
  if (r & ZGL_PAD_UP) moved = cursor_move(c, -1);
  // cursor_move stands before the || so that it runs even when up has already moved the cursor.
  if (r & ZGL_PAD_DOWN) moved = cursor_move(c, 1) || moved;
  if (moved) sound(SOUND_CURSOR);
  return moved;
}

// Row 0 is yes and row 1 is no. Formatting, leaving and saving open on no, so a second press of
// circle does not carry them out; loading opens on yes.
void box_open_with(s32 caption, s32 defaultRow) { saveItemInit(&saveUiOptionItem, defaultRow, menu_text(caption)); }
void box_close() { saveOptionItemFadeOut(&saveUiOptionItem); }
// The fade counts up until its low three bits are zero. An opening box goes from 1 to 8 and stays
// there; a closing one goes from 0xF9 past 0xFF to 0, where it is gone.
void box_step(SaveOptionItem &b) {
  if (b.fade & 7) ++b.fade;
}

// ---- Messages.

void message_log(const char *area) {
  // A newline becomes a space and other bytes below 32, such as the port mark's 7, are dropped, so
  // each message takes one line of the log.
  char line[sizeof v.message];
  u32 n = 0;
  for (const char *p = v.message; *p && n + 1 < sizeof line; ++p)
    if (*p == '\n')
      line[n++] = ' ';
    else if ((u8)*p >= 32)
      line[n++] = *p;
  line[n] = 0;
  pc_log("%s: message %d: %s", area, (int)v.messageNumber, line);
}

// A port of -1 leaves the port mark in the text as it is.
void show(s32 number, s32 port = -1) { save_show_message(number, port); }

void clear_progress() { saveProgressTotal = saveProgressFrame = 0; }

// The slot list's scroll keeps the cursor among the three rows shown.
void scroll_to_cursor() {
  // The window moves just far enough. With scroll 3 the slots 3 to 5 show; a cursor at 7 asks for
  // scroll 5 and a cursor at 1 for scroll 1, before the limits are applied.
  const s32 c = saveCursor.pos;
  s32 s = saveListScroll;
  if (c < s) s = c;
  if (c > s + 2) s = c - 2;
  if (s > SAVE_SCROLL_MAX) s = SAVE_SCROLL_MAX;
  if (s < 0) s = 0;
  saveListScroll = (u8)s;
}

// ---- Mode 0: port selection.

s32 rows_of_ports() { return saveIsLoad ? 4 : 3; }
// Loading has four rows, with the autosaves in row 2 and Back in row 3. Saving has three, and
// there row 2 is Back.
constexpr s32 ROW_AUTOSAVES = 2;

void ports_prompt() { show(saveIsLoad ? T_PORTS_LOAD : T_PORTS_SAVE); }

s32 ports_update() {
  switch (saveUiState) {
    case 0: {
      // A message waiting for an answer holds the cursor. Circle or cross takes it away, and so
      // does a ready card in the row under the cursor, without a press or a sound.
      if (saveMessageState == SAVE_MESSAGE_DISMISS) {
        // save_port_state keeps just the low bit of the port, so without this test row 2 would
        // answer with the state of port 0.
        const bool card_row = saveCursor.pos < 2;
        if (confirm() || cancel() || (card_row && port_state(saveCursor.pos) == SAVE_PORT_READY)) {
          if (confirm() || cancel()) sound(SOUND_CONFIRM);
          saveMessageState = SAVE_MESSAGE_NONE;
          ports_prompt();
        }
        return 0;
      }
      cursor_follow(saveCursor);
      const s32 row = saveCursor.pos;
      if (cancel() || (!saveIsLoad && confirm() && row == 2)) {
        // With the prompt flag set, leaving is asked about first and step 30 takes the answer.
        // Otherwise the 1 returned below ends the loop in MenuFileMain.
        if (saveOptionPromptFlag) {
          box_open_with(T_LEAVE_ASK, 1);
          saveUiState = 30;
          return 0;
        }
        sound(SOUND_BACK);
        return 1;
      }
      if (!confirm()) return 0;
      if (saveIsLoad) {
        // This is set on every confirmed row, so picking a card after a visit to the autosaves
        // turns them off again. It must come before saveUiSetMode, which reads it for the header.
        pc_mc_set_autosave(row == ROW_AUTOSAVES);
        if (row == ROW_AUTOSAVES) {
          // The autosave list uses the same requests and port checks as a card, and port 0 stands
          // in for it.
          savePort = 0;
          sound(SOUND_CONFIRM);
          saveUiSetMode(SAVE_MODE_SLOTS);
          return 0;
        }
        if (row == 3) {
          sound(SOUND_BACK);
          return 1;
        }
      }
      const s16 st = port_state(row);
      if (st == SAVE_PORT_READY) {
        savePort = (u8)row;
        sound(SOUND_CONFIRM);
        saveUiSetMode(SAVE_MODE_SLOTS);
      } else if (st == SAVE_PORT_UNFORMATTED && saveIsLoad) {
        show(T_UNFORMATTED_LOAD, row);
        saveMessageState = SAVE_MESSAGE_DISMISS;
        sound(SOUND_REFUSE);
      } else if (st == SAVE_PORT_UNFORMATTED) {
        // savePort is set before the question, because step 17 watches that port and the format
        // request goes to it.
        savePort = (u8)row;
        show(T_UNFORMATTED_SAVE, row);
        box_open_with(T_FORMAT_ASK, 1);
        saveUiState = 17;
      } else {
        show(row < 2 ? T_NO_CARD : T_NO_CARD_ROW, row);
        saveMessageState = SAVE_MESSAGE_DISMISS;
        sound(SOUND_REFUSE);
      }
      return 0;
    }
    case 17: {  // the format question
      // The port is checked on each frame of the question. Once it no longer reads unformatted the
      // question is dropped, so a late yes cannot start a format there.
      if (this_port() != SAVE_PORT_UNFORMATTED) {
        box_close();
        show(T_NO_CARD, savePort);
        saveUiState = 0;
        return 0;
      }
      cursor_follow(saveUiOptionItem.cursor);
      if (cancel() || (confirm() && saveItemGetValue(&saveUiOptionItem) == 1)) {
        box_close();
        ports_prompt();
        saveUiState = 0;
        return 0;
      }
      if (confirm()) {
        box_close();
        request(ZGL_MC_FORMAT, 0, nullptr, 0, nullptr, &saveCardRequestResult);
        show(T_FORMATTING, savePort);
        saveCardBusy = 1;
        v.formatPolls = 0;
        saveUiState = 18;
      }
      return 0;
    }
    case 18: {  // formatting
      // Busy polls do not count towards the bound; polls that still read unformatted do. A state
      // other than busy, unformatted or ready, such as a card pulled out, ends the wait at once as
      // a failure.
      const s16 st = this_port();
      if (st == SAVE_PORT_BUSY) return 0;
      // A card that keeps answering unformatted is given up after a bound.
      if (st == SAVE_PORT_UNFORMATTED && ++v.formatPolls < SAVE_FORMAT_POLLS) return 0;
      saveCardBusy = 0;
      if (st == SAVE_PORT_READY) {
        saveUiSetMode(SAVE_MODE_SLOTS);
        return 0;
      }
      pc_log("file: port %u is still not formatted (state %d): the format failed", savePort + 1u, (int)st);
      show(T_FORMAT_FAILED, savePort);
      saveMessageState = SAVE_MESSAGE_DISMISS;
      saveUiState = 0;
      return 0;
    }
    case 30: {  // the leave question
      cursor_follow(saveUiOptionItem.cursor);
      if (cancel()) {
        box_close();
        saveUiState = 0;
      } else if (confirm()) {
        box_close();
        // box_close starts the fade and leaves the cursor alone, so the answer can still be read
        // after it.
        if (saveItemGetValue(&saveUiOptionItem) == 0) {
          sound(SOUND_BACK);
          return 1;
        }
        saveUiState = 0;
      }
      return 0;
    }
    default: return 0;
  }
}

// ---- Mode 2: the slot list.

void slots_prompt() { show(saveIsLoad ? T_SLOTS_LOAD : T_SLOTS_SAVE); }

s32 slots_update() {
  if (!port_ready() && !port_busy()) {
    // Neither ready nor busy means the card can no longer be used. Step 17 waits for the scan and
    // step 19 for the free space, so in these two a request may still be open and the card layer
    // is reset.
    if (saveUiState == 17 || saveUiState == 19) zglMcReset();
    saveCardBusy = 0;
    saveSlotsDeactivateAll();
    // The flag must be set before the mode changes: saveUiSetMode then shows the missing card's
    // message and keeps it until it is dismissed.
    saveModePendingFlag = 1;
    saveUiSetMode(SAVE_MODE_PORTS);
    return 0;
  }
  if (saveMessageState == SAVE_MESSAGE_NONE && saveUiState == 0) {
    const u16 r = repeated();
    const s32 was = saveCursor.pos;
    if (r & ZGL_PAD_UP) cursor_move(saveCursor, -1);
    if (r & ZGL_PAD_DOWN) cursor_move(saveCursor, 1);
    if (r & (ZGL_PAD_L1 | ZGL_PAD_R1)) {
      // A page step moves cursor and scroll together, so the cursor keeps its place in the window:
      // cursor 4 with scroll 3 becomes 7 with scroll 6 where the list is long enough. Near the
      // ends scroll_to_cursor corrects the rest.
      const s32 step = r & ZGL_PAD_L1 ? -3 : 3;
      cursor_move(saveCursor, step);
      s32 s = saveListScroll + step;
      saveListScroll = (u8)(s < 0 ? 0 : s > SAVE_SCROLL_MAX ? SAVE_SCROLL_MAX : s);
    }
    if (saveCursor.pos != was) {
      sound(SOUND_CURSOR);
      scroll_to_cursor();
      pc_log("file: slot %d selected", saveCursor.pos + 1);
    }
  }
  // Step 19 starts this timer, so the checking message stays for a moment before the prompt
  // replaces it.
  if (saveMessageTimer > 0 && --saveMessageTimer == 0) slots_prompt();
  switch (saveUiState) {
    case 0: {
      if (cancel()) {
        sound(SOUND_BACK);
        saveUiSetMode(SAVE_MODE_PORTS);
        return 0;
      }
      if (!confirm()) return 0;
      // The status values are ordered: below SAVE_SLOT_VALID the slot is not known yet, above
      // SAVE_SLOT_EMPTY it is broken. Loading takes valid slots alone; saving takes valid and
      // empty ones, and the two comparisons refuse the rest.
      const s32 st = saveSlotTable[saveCursor.pos].status;
      if (saveIsLoad) {
        if (st != SAVE_SLOT_VALID) {
          pc_log("file: slot %d cannot be loaded (status %d)", saveCursor.pos + 1, (int)st);
          sound(SOUND_REFUSE);
          return 0;
        }
      } else if (st > SAVE_SLOT_EMPTY || st < SAVE_SLOT_VALID) {
        if (st > SAVE_SLOT_EMPTY) pc_log("file: slot %d is broken: it is not overwritten", saveCursor.pos + 1);
        sound(SOUND_REFUSE);
        return 0;
      } else if (st == SAVE_SLOT_EMPTY && saveCardFreeSpace <= SAVE_FREE_SPACE_MIN) {
        // Free space matters for an empty slot. A slot that already holds a save is written over,
        // so it passes without this check.
        show(T_NO_ROOM, savePort);
        sound(SOUND_REFUSE);
        saveUiState = 10;
        return 0;
      }
      sound(SOUND_CONFIRM);
      saveUiSetMode(SAVE_MODE_TRANSFER);
      return 0;
    }
    case 10:
      if (confirm() || cancel()) {
        slots_prompt();
        saveUiState = 0;
      }
      return 0;
    case 16:
      // Saves found by the scan are handed to saveSlotScanCallback, which marks them valid or
      // broken. All slots are marked as being read here, and those still marked so in step 19 are
      // taken as empty.
      request(ZGL_MC_SCAN, -1, saveScanBuffer, (s32)SAVE_DATA_BYTES, saveSlotScanCallback, &saveCardRequestResult);
      saveSlotsActivateAll();
      saveCardBusy = 1;
      saveUiState = 17;
      return 0;
    case 17: return 0;  // the scan's callback moves on
    case 18:
      // The free space has its own result variable, as step 0 compares it long after
      // saveCardRequestResult has been used again.
      request(ZGL_MC_INFO, 0, nullptr, 0, nullptr, &saveCardFreeSpace);
      if (v.messageNumber != T_KEEP) show(T_CHECKING, savePort);
      saveUiState = 19;
      return 0;
    case 19:
      if (port_busy()) return 0;
      // After a transfer this step is reached without a scan. No slot is marked as being read
      // then, and the table stays as it is.
      saveSlotsPendingToEmpty();
      saveCardBusy = 0;
      saveMessageTimer = SLOT_LIST_PROMPT_FRAMES;
      saveUiState = 0;
      return 0;
    default: return 0;
  }
}

// ---- Mode 3: the transfer.

void transfer_fail() {
  box_close();
  clear_progress();
  saveCardBusy = 0;
  saveUiSetMode(SAVE_MODE_ERROR);
}

// The save after its write was reported done: the slot shows the new save.
void transfer_saved() {
  sound(SOUND_CONFIRM);
  // The row is rebuilt from the save in memory, so the card need not be scanned again. The mode is
  // still the transfer at the call below, and saveUiSetMode therefore goes on to the free space
  // check instead of a scan.
  saveSlotFromData(saveSlotIndex, (const u8 *)&SaveData);
  saveSlotTable[saveSlotIndex].status = SAVE_SLOT_VALID;
  box_close();
  clear_progress();
  saveCardBusy = 0;
  saveUiSetMode(SAVE_MODE_SLOTS);
}

void save_start() {
  u8 *record = (u8 *)&SaveData;
  // When no thumbnail fitted, the buffer holds zeros. The record then lacks the leading 0xFF that
  // saveSlotFromData looks for, and the slot shows the placeholder.
  memcpy(record + AT_THUMBNAIL, saveThumbnailBuffer, SAVE_THUMB_STREAM_BYTES);
  saveWriteImage();
  if (v.cardDataBytes < 0) {
    pc_log("file: the card's icon data did not load: nothing is saved");
    transfer_fail();
    return;
  }
  // The play time is capped on a copy, so the save keeps the true time even when 99:59:59 is
  // shown.
  sZglDate shown{};
  memcpy(&shown, record + AT_PLAY_TIME, sizeof shown);
  PartyTimeDispChange(&shown);
  zglMcSetEntryNumbers(cardDataBuffer, saveSlotIndex + 1, &shown);
  // A save takes two requests. The folder with the icon data is made first, and step 17 sends the
  // save itself after that request has worked.
  request(ZGL_MC_CREATE, saveSlotIndex + 1, cardDataBuffer, v.cardDataBytes, nullptr, &saveCardRequestResult);
  show(T_SAVING, savePort);
  saveCardBusy = 1;
  clear_progress();
  saveUiState = 16;
}

s32 transfer_update() {
  if (!port_ready() && !port_busy()) {
    // The flag is read before it is cleared below. A card lost during a request leads to the error
    // message; one lost at the question leads back to the port list with the missing card's
    // message.
    const bool running = saveCardBusy;
    box_close();
    clear_progress();
    saveSlotsDeactivateAll();
    saveCardBusy = 0;
    if (running) {
      saveUiSetMode(SAVE_MODE_ERROR);
    } else {
      saveModePendingFlag = 1;
      saveUiSetMode(SAVE_MODE_PORTS);
    }
    return 0;
  }
  switch (saveUiState) {
    case 0:
      cursor_follow(saveUiOptionItem.cursor);
      if (cancel()) {
        sound(SOUND_BACK);
        box_close();
        saveUiSetMode(SAVE_MODE_SLOTS);
        return 0;
      }
      if (!confirm()) return 0;
      sound(SOUND_CONFIRM);
      if (saveItemGetValue(&saveUiOptionItem) != 0) {
        box_close();
        saveUiSetMode(SAVE_MODE_SLOTS);
        return 0;
      }
      saveSlotIndex = (u8)saveCursor.pos;
      if (saveIsLoad) {
        // The slot is read into a buffer of its own, so a failed read or a broken save leaves
        // SaveData untouched; step 20 copies it over after the check. The clearing keeps bytes of
        // an earlier read from filling up a short one.
        memset(v.loadBuffer, 0, SAVE_DATA_BYTES);
        request(ZGL_MC_READ, saveSlotIndex + 1, v.loadBuffer, (s32)SAVE_DATA_BYTES, nullptr, &saveCardRequestResult);
        saveCardBusy = 1;
        show(T_LOADING, savePort);
        saveUiState = 20;
      } else {
        save_start();
      }
      return 0;
    case 16:
      if (port_busy()) {
        // The bar's target moves by 73 for each unit reported: 0 gives 73 and 6 gives 511, just
        // under the 512 that fill the bar.
        saveProgressTotal = saveCardRequestResult * (s32)PROGRESS_PER_UNIT + (s32)PROGRESS_PER_UNIT;
        return 0;
      }
      saveUiState = 17;
      return 0;
    case 17:
      // This judges the request that made the folder. It must come before the write, as request
      // zeroes the shared result.
      if (!port_ready() || saveCardRequestResult < 0) {
        pc_log("file: slot %u: its folder could not be made (%d): nothing is saved", saveSlotIndex + 1u,
               (int)saveCardRequestResult);
        transfer_fail();
        return 0;
      }
      request(ZGL_MC_WRITE, saveSlotIndex + 1, &SaveData, (s32)SAVE_DATA_BYTES, nullptr, &saveCardRequestResult);
      saveUiState = 18;
      return 0;
    case 18:
      if (port_busy()) return 0;
      // The write counts as done when the whole size is reported. A short count fails in the same
      // way as a negative one.
      if (saveCardRequestResult != (s32)SAVE_DATA_BYTES) {
        pc_log("file: slot %u: the save was written as %d bytes, not %u", saveSlotIndex + 1u,
               (int)saveCardRequestResult, (unsigned)SAVE_DATA_BYTES);
        transfer_fail();
        return 0;
      }
      pc_log("file: saved slot %u: scene %d", saveSlotIndex + 1u, (int)gameWork.currentSceneId);
      saveUiState = DONE_STEP_FIRST;
      return 0;
    case 20: {
      if (port_busy()) return 0;
      box_close();
      saveCardBusy = 0;
      // Both tests are needed: the slot was valid when it was scanned, but the card may have been
      // changed or read short since.
      if (saveCardRequestResult != (s32)SAVE_DATA_BYTES || !saveImageValid(v.loadBuffer, SAVE_DATA_BYTES)) {
        pc_log("file: slot %u%s no longer holds a save this game can load (%d bytes read); nothing was loaded",
               saveSlotIndex + 1u, pc_mc_autosave_on() ? " of the autosaves" : "", (int)saveCardRequestResult);
        saveUiSetMode(SAVE_MODE_ERROR);
        return 0;
      }
      memcpy(&SaveData, v.loadBuffer, SAVE_DATA_BYTES);
      s32 scene;
      memcpy(&scene, (const u8 *)&SaveData + AT_SCENE, sizeof scene);
      pc_log("file: loaded slot %u%s: scene %d", saveSlotIndex + 1u, pc_mc_autosave_on() ? " of the autosaves" : "",
             (int)scene);
      show(T_LOADED, savePort);
      // The 2 tells MenuFileMain that SaveData now holds the loaded save; it becomes 1 for a
      // caller from the title.
      return 2;
    }
    default:
      if (saveUiState >= DONE_STEP_FIRST && saveUiState < DONE_STEP_LAST) {
        ++saveUiState;
        if (saveUiState == DONE_STEP_LAST) transfer_saved();
      }
      return 0;
  }
}

// ---- Mode 4: a request failed.

s32 error_update() {
  if (confirm() || cancel()) {
    sound(SOUND_CONFIRM);
    saveUiSetMode(SAVE_MODE_PORTS);
  }
  return 0;
}

s32 unused_update() {
  saveUiSetMode(SAVE_MODE_PORTS);
  return 0;
}

// ---- Drawing: the texts of the screen through the font.

constexpr u32 PRINT_ORDER = 0xFFFFFFFF;
const char STYLE[] = "$init;$bg0;$zoom13;$han1;$prop1;$xx0,21;$colc0c0c0;";
const char STYLE_HI[] = "$init;$bg0;$zoom13;$han1;$prop1;$xx0,21;$colffffff;";

void print(s32 x, s32 y, const char *text, bool hi = false) { save_print(x, y, text, hi ? STYLE_HI : STYLE); }

const char *port_name(s32 port) { return menu_text(port ? T_PORT_2 : T_PORT_1); }

// The screen's cells: the slot row's panel (the cursor row's and the
// others'), the thumbnail's frame, the header, port and question panels,
// the progress bar's ends and middle, the scroll arrows, the strip and the
// header icons (save, load).
constexpr s32 ROW_PANEL_CURSOR[NS_CELLS] = {600, 601, 602, 537, 538, 539, 603, 604, 605};
constexpr s32 ROW_PANEL_IDLE[NS_CELLS] = {606, 607, 608, 609, 538, 610, 611, 612, 613};
// The middle entry is -1, as the picture or its placeholder takes that place.
constexpr s32 THUMB_FRAME[NS_CELLS] = {564, 565, 566, 567, -1, 568, 569, 570, 571};
constexpr s32 BOX_PANEL[NS_CELLS] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
constexpr s32 CELL_THUMB_NONE = 592, CELL_PROGRESS_LEFT = 353, CELL_PROGRESS_MIDDLE = 354, CELL_PROGRESS_RIGHT = 355;
constexpr s32 CELL_ARROW_DOWN = 619, CELL_ARROW_UP = 620, CELL_STRIP_TOP = 41, CELL_STRIP_RIGHT = 38;
constexpr s32 HEADER_ICONS[2][4] = {{658, 640, 661, 644}, {651, 654, 640, 643}};
constexpr s32 ROW_W = 464, ROW_H = 114, BOX_W = 182, BOX_H = 104, STRIP_STEPS = 64;
// Red is in the low byte: 26, 26, 56. The top byte stays free for the alpha that
// draw_strip_and_icons puts in.
constexpr u32 STRIP_RGB = 26 | 26 << 8 | 56 << 16;
constexpr u32 THUMB_BLOCK = 0x3800, THUMB_BUFFER_WIDTH = 8;  // 64-pixel units
// Screen pixels to GS coordinates (sixteenths around the drawing offset).
u32 gs_x(s32 x) { return (u32)((x + FONT_OBJ_OFFSET_X) * 16); }
u32 gs_y(s32 y) { return (u32)((y + FONT_OBJ_OFFSET_Y) * 16); }

// An untextured sprite, depth test always passing; alpha below 0x80
// blends over what lies below.
void plain_sprite(s32 x0, s32 y0, s32 x1, s32 y1, u32 rgb, u32 alpha) {
  if (!nmlPacketGsInit()) return;
  packet_gs_entry64(zgs::TEST_1, 0x30000);
  // Bit 32 masks depth writes, so the sprite leaves the depth buffer as it was.
  packet_gs_entry64(zgs::ZBUF_1, zgs::zbuf(sRender.sRenderDepthBase, 1) | 1ull << 32);
  // The blend is (new - old) * alpha / 128 + old: 64 mixes both evenly, and the 0x30 of the
  // progress groove takes three eighths of the new colour.
  packet_gs_entry64(zgs::ALPHA_1, zgs::alpha(0, 1, 2, 1, alpha));
  packet_gs_entry64(zgs::RGBAQ, zgs::rgbaq((rgb & 0xFFFFFF) | alpha << 24, 1.0f));
  packet_gs_entry64(zgs::PRIM, zgs::PRIM_SPRITE | (alpha < 0x80 ? (u32)zgs::PRIM_ABE : 0u));
  // The corners come last: the second one starts the drawing, with the state set up to that point.
  packet_gs_entry64(zgs::XYZ2, zgs::xyz2(gs_x(x0), gs_y(y0), fontObjDepth));
  packet_gs_entry64(zgs::XYZ2, zgs::xyz2(gs_x(x1), gs_y(y1), fontObjDepth));
  zglDirectQueueSubmitRef();
}

void box_panel(s32 x, s32 y, s32 w, s32 h) { panelDrawNineSlice(BOX_PANEL, x, y, w, h); }

void draw_ports() {
  // The panel grows with its rows: 90 pixels high for the three of saving, 110 for the four of
  // loading.
  box_panel(160, 156, 200, 30 + 20 * rows_of_ports());
  print(168, 162, "  Select");
  for (s32 row = 0; row < rows_of_ports(); ++row) {
    const char *label = row < 2 ? port_name(row) : saveIsLoad && row == ROW_AUTOSAVES ? "Autosaves" : "Back";
    print(182, 182 + 20 * row, label, row == saveCursor.pos);
  }
}

void draw_box(s32 x, s32 y) {
  // Fades 1 to 8 give opacities 16 to 128, which is full. A closing box starts at 0xF9 and is
  // skipped here, so it vanishes at once while its fade runs out.
  if (!saveUiOptionItem.fade || saveUiOptionItem.fade >= 0xF8) return;
  const s32 signed_fade = (s8)saveUiOptionItem.fade;
  const s32 opacity = (signed_fade < 0 ? -signed_fade : signed_fade) * 16;
  fontObjSetOpacity((u8)(opacity > 128 ? 128 : opacity));
  box_panel(x, y, BOX_W, BOX_H);
  fontObjResetOpacity();
  print(x + 16, y + 19, saveUiOptionItem.caption ? saveUiOptionItem.caption : "");
  print(x + 60, y + 50, menu_text(T_YES), saveUiOptionItem.cursor.pos == 0);
  print(x + 60, y + 72, menu_text(T_NO), saveUiOptionItem.cursor.pos == 1);
}

// The thumbnail in its frame at (x, y): the picture, or the placeholder
// cell when the slot has none.
void draw_thumbnail_window(const SaveSlotRecord &s, s32 x, s32 y) {
  // The frame starts one left and one top edge before the picture and is widened by both edges, so
  // its opening falls on the picture at (x, y).
  const s32 l = fontObjCellOffsetX(THUMB_FRAME[NS_L]), t = fontObjCellOffsetY(THUMB_FRAME[NS_TL]);
  const s32 r = fontObjCellOffsetX(THUMB_FRAME[NS_R]), b = fontObjCellOffsetY(THUMB_FRAME[NS_BL]);
  panelDrawNineSlice(THUMB_FRAME, x - l, y - t, (s32)SAVE_THUMB_W + l + r, (s32)SAVE_THUMB_H + t + b);
  if (s.hasPicture) {
    saveThumbnailSprite(s.thumbnail, x, y);
    // The picture's block is font set 0's: the set goes up again for the cells after it.
    fontObjResetAndBuild();
  } else {
    menuDrawCell(CELL_THUMB_NONE, x, y, 0);
  }
}

void draw_slot(s32 i, s32 x, s32 y) {
  const SaveSlotRecord &s = saveSlotTable[i];
  panelDrawNineSlice(i == saveCursor.pos ? ROW_PANEL_CURSOR : ROW_PANEL_IDLE, x, y, ROW_W, ROW_H);
  char line[96];
  snprintf(line, sizeof line, "%02d", i + 1);
  // Above the thumbnail's frame.
  print(x + 24, y + 5, line, i == saveCursor.pos);
  // Without a usable card the row reads as unknown, whatever the table still holds.
  const s32 status = port_ready() || port_busy() ? s.status : 0;
  if (status < SAVE_SLOT_VALID) {
    print(x + 120, y + 49, menu_text(T_SLOT_UNKNOWN));
  } else if (status == SAVE_SLOT_VALID) {
    draw_thumbnail_window(s, x + 12, y + 24);
    if (s.firstText) print(x + 120, y + 49, s.firstText);
    if (s.secondText) print(x + 120, y + 76, s.secondText);
    s32 h, m, sec;
    save_play_time_shown(s.playTime, &h, &m, &sec);
    // leaderId counts from 1 and the menu texts from 0, so 3 prints text 2. A leaderId of 0 prints
    // no name.
    snprintf(line, sizeof line, "%s / Lv %2d  Time / %02d:%02d:%02d", s.leaderId ? menu_text(s.leaderId - 1) : "",
             s.leaderLevel, h, m, sec);
    print(x + 120, y + 24, line);
    // Each face is a portrait index + 1; 0 is an empty place.
    for (s32 f = 0; f < (s32)sizeof s.faces; ++f)
      if (s.faces[f]) menuDrawIndexedIcon(x + 276 + 24 * f, y + 71, s.faces[f] - 1);
    if (s.clearMark) print(x + 318, y + 46, menu_text(T_CLEAR));
  } else if (status == SAVE_SLOT_EMPTY) {
    print(x + 26, y + 30, menu_text(saveIsLoad ? T_SLOT_EMPTY_LOAD : T_SLOT_EMPTY_SAVE));
    print(x + 26, y + 56, "NO DATA");
  } else {
    print(x + 120, y + 49, menu_text(T_BROKEN));
  }
}

void draw_slots() {
  if (saveListScroll > 0) menuDrawCell(CELL_ARROW_UP, 477, 38, 0);
  if (saveListScroll + 3 < (s32)SAVE_SLOTS) menuDrawCell(CELL_ARROW_DOWN, 477, 392, 0);
  for (s32 row = 0; row < 3; ++row) {
    const s32 i = saveListScroll + row;
    if (i < (s32)SAVE_SLOTS) draw_slot(i, 16, 53 + 115 * row);
  }
}

// The bar's cells, its dark groove and the cyan fill of the frames counted.
void draw_progress() {
  menuDrawCell(CELL_PROGRESS_LEFT, 165, 300, 0);
  menuDrawCellSized(CELL_PROGRESS_MIDDLE, 181, 300, 150, 17, FONT_CELL_SIZED);
  menuDrawCell(CELL_PROGRESS_RIGHT, 331, 300, 0);
  plain_sprite(170, 305, 342, 312, 0, 0x30);
  // 512 counted frames fill 170 pixels, so 256 give 85. Counts below 4 round down to 0 and draw no
  // fill.
  const s32 fill = saveProgressFrame * 170 / 512;
  if (fill > 0) plain_sprite(171, 306, 171 + fill, 311, 170 | 255 << 8 | 255 << 16, 0x80);
  print(234, 278, "Saving...");
}

// The strip along the top and the right edge, fading piece by piece, and
// the four header icons.
void draw_strip_and_icons() {
  for (s32 i = 0; i < STRIP_STEPS; ++i) {
    // The alpha falls by 2 a piece, from 128 at the first to 2 at the last. The upper word is 1.0
    // as a float.
    fontObjSetColor((u64)(STRIP_RGB | (u32)(0x80 - 2 * i) << 24) | (u64)0x3F800000u << 32);
    menuDrawCell(CELL_STRIP_TOP, 8 * i, 34, FONT_CELL_TINT);
    menuDrawCell(CELL_STRIP_RIGHT, 466, 34 + 7 * i, FONT_CELL_TINT);
  }
  fontObjResetColor();
  for (s32 i = 0; i < 4; ++i) menuDrawCell(HEADER_ICONS[saveIsLoad ? 1 : 0][i], 335 + 35 * i, 13, 0);
}

}  // namespace

void saveThumbnailSprite(const u8 *picture, s32 x, s32 y) {
  ZglPacket *p = zglPacketGetCurrent();
  constexpr u32 QWC = SAVE_THUMB_PIXELS_BYTES / 16;
  // Room for the whole upload is checked before the first word is written, so the packet cannot
  // end up with half a picture in it.
  if (!picture || !p || !zgl_packet_room(p, 16 + 16 * (6 + QWC) + 16)) return;
  // The picture's transfer: the transfer registers, then the image.
  u128 head[7];
  // The count covers the six quadwords of head after this one, plus the picture's own. It must
  // match what is added below, or the words that follow would be read as picture data.
  head[0] = u128{0, u64(vif_code(VIF_CMD_DIRECTHL, 0, 6 + QWC)) << 32};
  head[1] = u128{gif_tag_lo(4, false, GIF_FLG_PACKED, 1), 0xEull};
  head[2] = zgs::ad(zgs::BITBLTBUF, zgs::bitbltbuf(0, 0, 0, THUMB_BLOCK, THUMB_BUFFER_WIDTH, zgs::PSMCT32));
  head[3] = zgs::ad(zgs::TRXPOS, 0);
  head[4] = zgs::ad(zgs::TRXREG, zgs::trxreg(SAVE_THUMB_W, SAVE_THUMB_H));
  head[5] = zgs::ad(zgs::TRXDIR, zgs::TRXDIR_HOST_TO_LOCAL);
  head[6] = u128{gif_tag_lo(QWC, true, GIF_FLG_IMAGE, 0), 0};
  sceVif1PkCnt(&p->pk, 0);
  // Two empty codes fill up the quadword of the DMA tag, so that head starts on the next one. Its
  // 7 quadwords are 28 words.
  sceVif1PkAddCode(&p->pk, 0);
  sceVif1PkAddCode(&p->pk, 0);
  sceVif1PkAddDataN(&p->pk, head, 28);
  sceVif1PkAddDataN(&p->pk, picture, (int)(QWC * 4));
  if (!nmlPacketGsInit()) return;
  // The upload has just changed this texture memory; without the flush the GS could still draw
  // texels from its cache.
  packet_gs_entry64(zgs::TEXFLUSH, 0);
  packet_gs_entry64(zgs::TEST_1, 0x30000);
  packet_gs_entry64(zgs::ZBUF_1, zgs::zbuf(sRender.sRenderDepthBase, 1) | 1ull << 32);
  // 128 x 128 texels of 32 bits; the vertex grey (128) leaves them as they are.
  packet_gs_entry64(zgs::TEX0_1, zgs::tex0(THUMB_BLOCK, THUMB_BUFFER_WIDTH, zgs::PSMCT32, 7, 7, 1, 0, 0, 0, 0));
  // The texture is declared as 128 x 128 but just 88 x 77 of it is filled. The clamp keeps the
  // bilinear filter from mixing in texels beyond the last column and row.
  packet_gs_entry64(zgs::CLAMP_1, zgs::clamp(2, 2, 0, SAVE_THUMB_W - 1, 0, SAVE_THUMB_H - 1));
  packet_gs_entry64(zgs::TEX1_1, 0x60);  // bilinear
  packet_gs_entry64(zgs::RGBAQ, zgs::rgbaq(0x80808080u, 1.0f));
  packet_gs_entry64(zgs::PRIM, zgs::PRIM_SPRITE | 0x10 | 0x100);  // textured, UV
  // UV counts sixteenths of a texel, and the 8 is half a texel, added at both corners. The far
  // corner is 88 * 16 + 8 = 1416 and 77 * 16 + 8 = 1240.
  packet_gs_entry64(zgs::UV, zgs::uv(8, 8));
  packet_gs_entry64(zgs::XYZ2, zgs::xyz2(gs_x(x), gs_y(y), fontObjDepth));
  packet_gs_entry64(zgs::UV, zgs::uv(SAVE_THUMB_W * 16 + 8, SAVE_THUMB_H * 16 + 8));
  packet_gs_entry64(zgs::XYZ2, zgs::xyz2(gs_x(x + (s32)SAVE_THUMB_W), gs_y(y + (s32)SAVE_THUMB_H), fontObjDepth));
  zglDirectQueueSubmitRef();
}

// Null brings the real table back. In a test table draw, assets and actors may be null, as
// MenuFileMain checks them; the other entries are called unchecked.
void file_calls_for_tests(const FileCalls *c) { calls = c ? c : &REAL; }

void save_print(s32 x, s32 y, const char *text, const char *style) {
  char line[320];
  // style must be shorter than the line: snprintf returns the uncut length, and the text is added
  // from there. A text that is too long is cut at the end of the line.
  size_t n = snprintf(line, sizeof line, "%s", style);
  // The port mark's byte 7 is not drawn (its digit is).
  for (const char *p = text; *p && n + 1 < sizeof line; ++p)
    if (*p != 7 && *p != '\n') line[n++] = *p;
  line[n] = 0;
  zglFontPrint(x, y, PRINT_ORDER, line);
}

void save_poll_ports(void) {
  // One call reports both ports, the first in the low 16 bits and the second in the high 16.
  const u32 word = (u32)C().mcMain();
  mcPortResult[0] = (s16)(word & 0xFFFF);
  mcPortResult[1] = (s16)(word >> 16);
}

const FileCalls &file_calls(void) { return *calls; }

void save_background_show(void) {
  ZorvActorSetFlagAll(ZORV_DRAW_SKIP_ONCE);
  bgLayerClearAllFlags();
}

const char *save_message_text(void) { return v.message; }
s32 save_message_number(void) { return v.messageNumber; }
u32 save_thumbnail_bytes(void) { return v.thumbnailBytes; }

const char *save_menu_text(s32 n) {
  const char *t = menuMainTxdEntry(n);
  return t ? t : "";
}

s16 save_port_state(s32 port) { return mcPortResult[port & 1]; }

void save_show_message(s32 number, s32 port, const char *area) {
  // The text is copied first, because saveMessageSetChoice writes the port's digit into it and the
  // menu table must keep its mark.
  snprintf(v.message, sizeof v.message, "%s", menu_text(number));
  if (port >= 0) saveMessageSetChoice(v.message, port);
  v.messageNumber = number;
  message_log(area);
}

bool save_soft_reset_pressed(void) {
  const PadPort &p = PadData[0];
  // Start must be newly pressed while the others are held, so holding the whole set does not
  // trigger again on the next frame.
  return (p.pressed & ZGL_PAD_START) && (p.buttons & GAME_SOFT_RESET_HELD) == GAME_SOFT_RESET_HELD;
}

void save_play_time_shown(s32 seconds, s32 *hours, s32 *minutes, s32 *secs) {
  sZglDate d{};
  // A negative time counts as 0. The days are folded into the hours afterwards: 90061 seconds are
  // 1 day 01:01:01 and show as 25:01:01.
  zglClockUInt2DayTime(&d, (u32)(seconds < 0 ? 0 : seconds));
  PartyTimeDispChange(&d);
  *hours = d.hour;
  *minutes = d.minute;
  *secs = d.second;
}

extern "C" {

void eucStrClear(char *text) { text[0] = 0; }

s32 eucStrLength(const char *text) { return (s32)strlen(text); }

// room is the size of the whole buffer with its end byte, and text must already fit in it. With
// room 8, a two-byte character still fits after 5 bytes but not after 6. A lone high byte at the
// end of tail is copied as one byte.
void eucStrcat(char *text, const char *tail, u32 room) {
  u32 n = (u32)strlen(text);
  for (const char *p = tail; *p;) {
    const u32 w = ((u8)*p & 0x80) && p[1] ? 2 : 1;
    if (n + w >= room) break;  // a two-byte character is copied whole or not at all
    memcpy(text + n, p, w);
    n += w;
    p += w;
  }
  text[n] = 0;
}

// The first mark found becomes byte 7 and the port's digit. That pair is itself a mark, so the
// same text can be set again for the other port. A text without a mark stays as it is.
void saveMessageSetChoice(char *text, s32 port) {
  for (u8 *p = (u8 *)text; p[0]; ++p) {
    const bool mark = (p[0] == '#' && p[1] == '#') || (p[0] == 0xA3 && p[1] == 0xB0) ||
                      (p[0] == 0x82 && p[1] == 0x4F) || (p[0] == 7 && (p[1] == '1' || p[1] == '2'));
    if (mark) {
      p[0] = 7;
      p[1] = (u8)(port ? '2' : '1');
      return;
    }
    // Without this skip, the second byte of one character and the first byte of the next could be
    // taken for a mark.
    if (p[0] & 0x80) {
      if (!p[1]) return;
      ++p;  // a two-byte character skipped as a pair
    }
  }
}

void saveItemInit(SaveOptionItem *item, s32 defaultRow, const char *caption) {
  item->caption = caption;
  // A nonzero defaultRow selects row 1 of the two rows. The cursor does not wrap.
  item->cursor = {defaultRow ? 1 : 0, 2, 0};
  item->fade = 1;
}
s32 saveItemGetValue(const SaveOptionItem *item) { return item->cursor.pos; }
void saveOptionItemFadeOut(SaveOptionItem *item) {
  // A box that is closed or already closing is left alone, so a second close does not start the
  // fade again.
  if (item->fade && item->fade < 0xF8) item->fade = 0xF9;
}

void saveSlotsDeactivateAll(void) {
  if (saveSlotTable)
    for (u32 i = 0; i < SAVE_SLOTS; ++i) saveSlotTable[i].status = SAVE_SLOT_UNKNOWN;
}
void saveSlotsActivateAll(void) {
  if (saveSlotTable)
    for (u32 i = 0; i < SAVE_SLOTS; ++i) saveSlotTable[i].status = SAVE_SLOT_READING;
}
void saveSlotsPendingToEmpty(void) {
  if (saveSlotTable)
    for (u32 i = 0; i < SAVE_SLOTS; ++i)
      if (saveSlotTable[i].status == SAVE_SLOT_READING) saveSlotTable[i].status = SAVE_SLOT_EMPTY;
}

void saveSlotSetTexts(s32 slot, s32 scene) {
  SaveSlotRecord &s = saveSlotTable[slot];
  // A scene that is not in the table leaves both texts null, and draw_slot then prints neither.
  s.firstText = s.secondText = nullptr;
  for (const SceneTexts *r = scene_texts; r->scene; ++r) {
    if (r->scene != scene) continue;
    if (r->first) s.firstText = txdTableEntry(saveTextTable, (u32)v.textBytes, r->first - 1);
    if (r->second) s.secondText = txdTableEntry(saveTextTable, (u32)v.textBytes, r->second - 1);
    return;
  }
}

// The label is built in one shared buffer, so the next call overwrites it. An unknown scene gives
// an empty label.
const char *saveLabelBuild(s32 scene) {
  eucStrClear(saveLabelBuffer);
  for (const SceneTexts *r = scene_texts; r->scene; ++r) {
    if (r->scene != scene) continue;
    const char *a = r->first ? txdTableEntry(saveTextTable, (u32)v.textBytes, r->first - 1) : nullptr;
    const char *b = r->second ? txdTableEntry(saveTextTable, (u32)v.textBytes, r->second - 1) : nullptr;
    eucStrcat(saveLabelBuffer, a ? a : "", sizeof saveLabelBuffer);
    // The two-byte separator goes in even when one of the texts is missing.
    eucStrcat(saveLabelBuffer, "\xA1\xA6", sizeof saveLabelBuffer);
    eucStrcat(saveLabelBuffer, b ? b : "", sizeof saveLabelBuffer);
    break;
  }
  return saveLabelBuffer;
}

void saveSlotFromData(s32 slot, const u8 *record) {
  if (slot < 0 || slot >= (s32)SAVE_SLOTS || !saveSlotTable) return;
  SaveSlotRecord &s = saveSlotTable[slot];
  // The picture: only the 88 x 77 block is written; a larger one is refused.
  memset(s.thumbnail, 0, sizeof s.thumbnail);
  s.hasPicture = 0;
  // A JPEG stream begins with 0xFF; a record saved without a thumbnail has 0 here and is not
  // handed to the decoder.
  if (record[AT_THUMBNAIL] == 0xFF) {
    sJpegInfo info{};
    info.src = record + AT_THUMBNAIL;
    info.dst = s.thumbnail;
    info.result = SAVE_THUMB_STREAM_BYTES;
    info.width = SAVE_THUMB_W;
    info.height = SAVE_THUMB_H;
    if (zglJpegDecode(&info) == 0 && info.width <= SAVE_THUMB_W && info.height <= SAVE_THUMB_H)
      s.hasPicture = 1;
    else
      pc_log("file: slot %d: its thumbnail is not an 88 x 77 picture: the placeholder is shown", slot + 1);
    // A decode that failed may have left part of a picture behind, so the block is cleared again.
    if (!s.hasPicture) memset(s.thumbnail, 0, sizeof s.thumbnail);
  }
  s.leaderId = record[AT_LEADER];
  s.leaderLevel = record[AT_LEVEL];
  // The faces lie two bytes apart, at 20696, 20698 and so on up to 20708.
  for (u32 i = 0; i < 7; ++i) s.faces[i] = record[AT_FACES + 2 * i];
  sZglDate t{};
  memcpy(&t, record + AT_PLAY_TIME, sizeof t);
  s.playTime = (s32)zglClockDayTime2UInt(&t);
  s.clearMark = record[AT_CLEAR];
  s32 scene;
  memcpy(&scene, record + AT_SCENE, sizeof scene);
  saveSlotSetTexts(slot, scene);
}

// The index selects the answer. -1 is answered with the cursor's slot number, so a cursor at 4
// gives 5. -2 moves slots_update on to the free space check, and -3 gives up the port. A positive
// index is a slot number from 1 with its record, answered with the next number.
s32 saveSlotScanCallback(s32 index, void *record) {
  if (index == -1) return saveCursor.pos + 1;
  if (index == -2) {
    saveUiState = 18;
    return -1;
  }
  if (index == -3) {
    // A failed scan: nothing is known of any slot, and the port is left.
    pc_log("file: the scan of port %u failed: the slots are unknown", savePort + 1u);
    saveSlotsDeactivateAll();
    saveCardBusy = 0;
    saveModePendingFlag = 1;
    saveUiSetMode(SAVE_MODE_PORTS);
    return -1;
  }
  if (index < 1 || index > (s32)SAVE_SLOTS || !saveSlotTable) return -1;
  const s32 slot = index - 1;
  u8 *r = (u8 *)record;
  if (saveImageValid(r, SAVE_DATA_BYTES)) {
    saveSlotTable[slot].status = SAVE_SLOT_VALID;
    saveSlotFromData(slot, r);
    // The shared record is cleared after use, so bytes of this save cannot be taken for the next
    // one's. saveSlotFromData has to run before that.
    memset(r, 0, SAVE_DATA_BYTES);
  } else {
    pc_log("file: slot %d is broken", index);
    saveSlotTable[slot].status = SAVE_SLOT_BROKEN;
  }
  return index + 1;
}

void saveUiInit(s32 isLoad) {
  saveIsLoad = isLoad ? 1 : 0;
  v.message[0] = 0;
  v.messageNumber = -1;
  saveUiOptionItem = {};
  // savePort and saveSlotIndex are not reset here, so the screen opens again at the port and slot
  // used last. The scroll is capped so that the window does not run past the list.
  saveListScroll = saveSlotIndex < SAVE_SCROLL_MAX ? saveSlotIndex : SAVE_SCROLL_MAX;
  eucStrClear(saveHeaderText);
  saveUiMode = SAVE_MODE_PORTS;
  mcPortResult[0] = mcPortResult[1] = 0;
  saveCardBusy = 0;
  clear_progress();
  saveMessageTimer = 0;
  saveModePendingFlag = 0;
  zglPadSetRepeat(0, PAD_REPEAT_MASK, 8, 4);
}

void saveUiSetMode(s32 mode) {
  // saveUiMode keeps the old mode until the end of the function, and the slot list needs to know
  // where it is entered from.
  const u8 from = saveUiMode;
  switch (mode) {
    case SAVE_MODE_PORTS:
      cursor_set(rows_of_ports(), saveIsLoad && pc_mc_autosave_on() ? ROW_AUTOSAVES : savePort, true);
      if (saveModePendingFlag) {
        show(T_NO_CARD, savePort);
        saveMessageState = SAVE_MESSAGE_DISMISS;
      } else {
        ports_prompt();
      }
      snprintf(saveHeaderText, sizeof saveHeaderText, "%s", menu_text(saveIsLoad ? T_HEADER_LOAD : T_HEADER_SAVE));
      saveUiState = 0;
      break;
    case SAVE_MODE_SLOTS:
      // From the port list the cursor is placed anew, the slots become unknown and step 16 scans
      // the card. Back from a transfer, the table, cursor and scroll still hold, so step 18 asks
      // just for the free space.
      if (from != SAVE_MODE_TRANSFER) {
        cursor_set((s32)SAVE_SLOTS, saveSlotIndex, false);
        scroll_to_cursor();
        snprintf(saveHeaderText, sizeof saveHeaderText, "%s / ", menu_text(saveIsLoad ? T_HEADER_LOAD : T_HEADER_SAVE));
        eucStrcat(saveHeaderText, pc_mc_autosave_on() ? "Autosaves" : port_name(savePort), sizeof saveHeaderText);
        saveSlotsDeactivateAll();
        saveUiState = 16;
      } else {
        saveUiState = 18;
      }
      if (v.messageNumber != T_KEEP) show(T_CHECKING, savePort);
      break;
    case SAVE_MODE_TRANSFER: {
      box_open_with(T_TRANSFER, saveIsLoad ? 0 : 1);
      const bool empty = saveSlotTable[saveCursor.pos].status == SAVE_SLOT_EMPTY;
      show(empty ? T_EMPTY_SLOT : saveIsLoad ? T_ASK_LOAD : T_ASK_SAVE, savePort);
      saveUiState = 0;
      break;
    }
    case SAVE_MODE_ERROR:
      show(saveIsLoad ? T_LOAD_FAILED : T_SAVE_FAILED, savePort);
      saveUiState = 0;
      break;
    default: saveUiState = 0; break;
  }
  // A number outside the modes becomes the port list, which keeps the table lookup in saveUiUpdate
  // in range.
  saveUiMode = (u8)(mode >= 0 && mode < SAVE_MODES ? mode : SAVE_MODE_PORTS);
  // The flag is used up by one mode change: the message set to wait for its dismissal above
  // survives that change. Without the flag a waiting message is dropped.
  if (saveModePendingFlag)
    saveModePendingFlag = 0;
  else
    saveMessageState = SAVE_MESSAGE_NONE;
}

s32 saveUiUpdate(void) {
  // The functions stand at the numbers of their modes, so a change in the order of the modes needs
  // the same change here.
  static s32 (*const table[SAVE_MODES])() = {ports_update,   unused_update, slots_update,
                                             transfer_update, error_update,  error_update};
  // The box is stepped whatever the mode is, so a box closed by a mode change still finishes its
  // fade.
  box_step(saveUiOptionItem);
  return table[saveUiMode < SAVE_MODES ? saveUiMode : 0]();
}

void saveScreenDraw(void) {
  fontObjResetAndBuild();
  if (saveProgressTotal) {
    draw_progress();
    // The bar moves one unit a frame, and two while it is more than 64 behind, so the target's
    // jumps of 73 show as a steady movement.
    if (saveProgressFrame < saveProgressTotal) ++saveProgressFrame;
    if (saveProgressFrame < saveProgressTotal - 64) ++saveProgressFrame;
  }
  draw_strip_and_icons();
  if (saveUiMode == SAVE_MODE_SLOTS || saveUiMode == SAVE_MODE_TRANSFER) draw_slots();
  if (saveUiMode == SAVE_MODE_PORTS) {
    draw_ports();
    draw_box(165, saveIsLoad ? 286 : 266);
  } else if (saveUiMode == SAVE_MODE_TRANSFER) {
    draw_box(165, 206);
  }
  if (saveHeaderText[0]) {
    // 15 pixels a two-byte character; a text of one-byte letters by its
    // measured width, so its panel holds it whole.
    const s32 w = 34 + 15 * (eucStrLength(saveHeaderText) / 2), measured = 32 + zglFontGetStringWidth(saveHeaderText);
    box_panel(4, 8, w > measured ? w : measured, 32);
    print(20, 16, saveHeaderText);
  }
  if (saveMessageState != SAVE_MESSAGE_NONE) {
    // The buttons that answer the message, and their hint.
    menuDrawKindIcon(416, 382, 3);
    menuDrawKindIcon(432, 382, 0);
    print(448, 382, menu_text(T_BUTTON_HINT));
  }
  plain_sprite(0, 408, 512, 448, 16 | 16 << 8 | 16 << 16, 64);
  print(24, 412, v.message);
}

void saveScreenDrawCallback(void) {
  saveScreenDraw();
  // The texts after the cells, over their panels.
  zglFontFlush();
}

// fromTitle also chooses the screen: nonzero loads, zero saves. From the title the result is 1
// when a save was loaded and 0 otherwise. In the game it is 1 in every case, even when the buffers
// could not be opened, so it does not tell whether anything was saved.
s32 MenuFileMain(s32 fromTitle) {
  gameWork.flags |= GAME_FLAG_MENU_OPEN;
  const ZglScreenClear clear(SCREEN_CLEAR);
  if (!zglCdArenaOpen(fromTitle ? (void *)(uintptr_t)ARENA_AT : nullptr, ARENA_BYTES)) {
    pc_log("file: no room for the screen's buffers: the screen is not shown");
    gameWork.flags &= ~GAME_FLAG_MENU_OPEN;
    return fromTitle ? 0 : 1;
  }
  saveScanBuffer = (u8 *)zglCdSectorAlloc(SAVE_SCAN_BUFFER_BYTES);
  saveSlotTable = (SaveSlotRecord *)zglCdSectorAlloc(sizeof(SaveSlotRecord) * SAVE_SLOTS);
  memset(saveSlotTable, 0, sizeof(SaveSlotRecord) * SAVE_SLOTS);
  cardDataBuffer = (u8 *)zglCdSectorAlloc(SAVE_CARD_DATA_BYTES);
  saveThumbnailBuffer = (u8 *)zglCdSectorAlloc(SAVE_THUMB_PIXELS_BYTES);
  saveTextTable = (u8 *)zglCdSectorAlloc(SAVE_TEXT_TABLE_BYTES);
  v.loadBuffer = (u8 *)zglCdSectorAlloc(SAVE_DATA_BYTES);
  memset(saveThumbnailBuffer, 0, SAVE_THUMB_PIXELS_BYTES);
  v.thumbnailBytes = 0;
  // Leaving is asked about when the save screen is opened in this one scene; the load screen does
  // not ask.
  saveOptionPromptFlag = !fromTitle && gameWork.currentSceneId == CLEAR_DATA_SCENE;
  saveUiInit(fromTitle);
  if (!fromTitle) {
    sound(SOUND_OPEN);
    // Quality 100, 75, 50, 25, then 10 (what 0 and below encode at); a
    // thumbnail still too large is left out and the save goes on.
    for (s32 q = 100; q >= 0; q -= 25) {
      // Each try starts on a cleared buffer, so a smaller stream carries no tail of the larger one
      // before it.
      memset(saveThumbnailBuffer, 0, SAVE_THUMB_PIXELS_BYTES);
      const s32 n = C().thumbnail(q, saveThumbnailBuffer);
      pc_log("file: thumbnail at quality %d: %d bytes", (int)(q > 0 ? q : 10), (int)n);
      if (n > 0 && (u32)n <= SAVE_THUMB_STREAM_BYTES) {
        v.thumbnailBytes = (u32)n;
        break;
      }
    }
    if (!v.thumbnailBytes) {
      memset(saveThumbnailBuffer, 0, SAVE_THUMB_PIXELS_BYTES);
      pc_log("file: the thumbnail does not fit %u bytes even at quality 10: the save goes on without one",
             (unsigned)SAVE_THUMB_STREAM_BYTES);
    }
  }
  if (C().assets) C().assets(1);
  if (!menuMainTxd) menuLoadTxds();
  v.cardDataBytes = C().load("carddata.bin", cardDataBuffer, SAVE_CARD_DATA_BYTES);
  if (v.cardDataBytes < 0) pc_log("file: carddata.bin did not load: no save can be written");
  char path[128];
  snprintf(path, sizeof path, "%sLocation.txd", data_folder(DATA_FOLDER_MENU));
  v.textBytes = C().load(path, saveTextTable, SAVE_TEXT_TABLE_BYTES);
  if (v.textBytes < 0) {
    pc_log("file: %s did not load: the slots show no places", path);
    v.textBytes = 0;
  }
  // Two frames before the first update: the press that opened the screen is gone.
  for (s32 n = 0; n < 2; ++n) {
    if (C().actors) C().actors();
    C().frame();
  }
  saveUiSetMode(SAVE_MODE_PORTS);
  pc_log("file: %s screen open", fromTitle ? "load" : "save");
  s32 result = 0;
  while (true) {
    // The ports are polled once, ahead of the update, so the checks made within one update agree
    // with each other.
    save_poll_ports();
    // The soft reset waits while a request is marked as running, so a save is not left half
    // written.
    if (!saveCardBusy && save_soft_reset_pressed()) {
      gameWork.flags |= GAME_FLAG_TO_TITLE;
      pc_log("file: soft reset: back to the title");
      result = 1;
      break;
    }
    result = saveUiUpdate();
    if (result) break;
    if (C().draw)
      C().draw();
    else
      saveScreenDrawCallback();
    if (C().actors) C().actors();
    C().frame();
  }
  // The cell sets and models lie in the arena, so they are let go before it closes. The pointers
  // are cleared after that, and the slot functions that test saveSlotTable then do nothing.
  if (C().assets) C().assets(0);
  zglCdArenaClose();
  saveScanBuffer = cardDataBuffer = saveThumbnailBuffer = saveTextTable = nullptr;
  saveSlotTable = nullptr;
  v.loadBuffer = nullptr;
  gameWork.flags &= ~GAME_FLAG_MENU_OPEN;
  // The autosaves are switched off on leaving, so the next visit does not start on their row.
  pc_mc_set_autosave(0);
  zglPadSetRepeat(0, PAD_REPEAT_MASK_BACK, 8, 1);
  pc_log("file: the screen closed (%s)", result == 2 ? "a save loaded" : "left");
  if (!fromTitle) return 1;
  return result == 2 ? 1 : 0;
}
}
