// The save and load screens: twenty slots of a memory card in port 1 or 2,
// or (loading) the autosaves; the thumbnail made at entry, the card's scan,
// the transfer and formatting; drawn over the menu's background models.
#pragma once
#include "platform/console/types.h"

enum : s32 { FILE_SCREEN_SAVE = 0, FILE_SCREEN_LOAD = 1 };

constexpr u32 SAVE_SLOTS = 20;
constexpr u8 SAVE_SCROLL_MAX = 17;
constexpr u32 SAVE_THUMB_W = 88, SAVE_THUMB_H = 77;
constexpr u32 SAVE_THUMB_PIXELS_BYTES = SAVE_THUMB_W * SAVE_THUMB_H * 4;  // 30,976
constexpr u32 SAVE_THUMB_STREAM_BYTES = 4096;
constexpr u32 SAVE_SCAN_BUFFER_BYTES = 29024;  // the card layer's 8,192 and a record
constexpr u32 SAVE_CARD_DATA_BYTES = 270336;
constexpr u32 SAVE_TEXT_TABLE_BYTES = 2048;
constexpr u32 SAVE_LABEL_BYTES = 64;
// Polls after a format that may still find the card unformatted.
constexpr s32 SAVE_FORMAT_POLLS = 600;
// Free space at or below which an empty slot takes no save.
constexpr s32 SAVE_FREE_SPACE_MIN = 33;

// Modes (the two mode tables' rows).
enum : u8 { SAVE_MODE_PORTS = 0, SAVE_MODE_UNUSED = 1, SAVE_MODE_SLOTS = 2, SAVE_MODE_TRANSFER = 3, SAVE_MODE_ERROR = 4,
            SAVE_MODE_ERROR_2 = 5, SAVE_MODES = 6 };
// Slot statuses.
enum : s32 { SAVE_SLOT_UNKNOWN = 0, SAVE_SLOT_READING = 1, SAVE_SLOT_VALID = 2, SAVE_SLOT_EMPTY = 3,
             SAVE_SLOT_BROKEN = 4, SAVE_SLOT_BROKEN_2 = 5 };
// Message panel states.
enum : u8 { SAVE_MESSAGE_NONE = 0, SAVE_MESSAGE_WAIT = 1, SAVE_MESSAGE_DISMISS = 2 };
// Port states of the card layer's word.
enum : s16 { SAVE_PORT_READY = 1, SAVE_PORT_UNFORMATTED = 2, SAVE_PORT_CHANGED = 128, SAVE_PORT_BUSY = 255 };

struct SaveSlotRecord {
  u8 thumbnail[SAVE_THUMB_PIXELS_BYTES];  // 88 x 77 pixels of 32 bits
  s32 status;
  u8 leaderId, leaderLevel;
  u8 faces[7];      // the low byte of each face word
  s32 playTime;     // seconds
  u8 clearMark;
  u8 hasPicture;    // the thumbnail decoded
  const char *firstText, *secondText;
};

// A cursor over the rows of a mode.
struct SaveCursor {
  s32 pos, rows;
  u8 wrap;
};

// The yes/no box: row 0 yes, row 1 no; the fade counter 0 hidden, 1-8
// opening, 249-255 closing.
struct SaveOptionItem {
  const char *caption;
  SaveCursor cursor;
  u8 fade;
};

// What the screen calls outside itself, so tests can stand in: a frame's
// end (tick and sleep), the card layer, a disc file read into a buffer (its
// size, or negative), the thumbnail encoder, the frame's drawing queued
// (null: drawn at once), the UI sets and the background's models read (1)
// or forgotten (0) with the visit's arena (null: none), and the frame's
// models: the background's layers alone, run and drawn (null: none).
struct FileCalls {
  void (*frame)(void);
  s32 (*mcMain)(void);
  s32 (*mcRequest)(s32 port, s32 type, const s32 *args, s32 *result);
  s32 (*load)(const char *name, void *buffer, u32 room);
  s32 (*thumbnail)(s32 quality, u8 *out);
  void (*draw)(void);
  void (*assets)(s32 open);
  void (*actors)(void);
};
void file_calls_for_tests(const FileCalls *calls);  // null: the real ones
const FileCalls &file_calls(void);

extern "C" {
extern u8 saveIsLoad, saveUiMode, saveUiState, saveMessageState, saveModePendingFlag;
extern u8 savePort, saveSlotIndex, saveListScroll, saveCardBusy, saveOptionPromptFlag;
extern SaveCursor saveCursor;
extern SaveOptionItem saveUiOptionItem;
extern s32 saveCardFreeSpace, saveCardRequestResult;
extern s16 mcPortResult[2];
extern s32 saveProgressTotal, saveProgressFrame, saveMessageTimer;
extern char saveHeaderText[32];
extern char saveLabelBuffer[SAVE_LABEL_BYTES];
// The visit's buffers (null outside a visit).
extern u8 *saveScanBuffer;
extern SaveSlotRecord *saveSlotTable;
extern u8 *cardDataBuffer, *saveThumbnailBuffer, *saveTextTable;

// The screen: from the title (fromTitle 1) 0 when left and 1 when a save
// was loaded into SaveData; from the field always 1.
s32 MenuFileMain(s32 fromTitle);

void saveUiInit(s32 isLoad);
void saveUiSetMode(s32 mode);
// One frame of the current mode: non-zero ends the screen (1 left, 2 loaded).
s32 saveUiUpdate(void);
s32 saveSlotScanCallback(s32 index, void *record);
void saveSlotFromData(s32 slot, const u8 *record);
void saveSlotSetTexts(s32 slot, s32 scene);
const char *saveLabelBuild(s32 scene);
void eucStrClear(char *text);
void eucStrcat(char *text, const char *tail, u32 room);
s32 eucStrLength(const char *text);
void saveItemInit(SaveOptionItem *item, s32 defaultRow, const char *caption);
s32 saveItemGetValue(const SaveOptionItem *item);
void saveOptionItemFadeOut(SaveOptionItem *item);
void saveMessageSetChoice(char *text, s32 port);
void saveSlotsDeactivateAll(void);
void saveSlotsActivateAll(void);
void saveSlotsPendingToEmpty(void);
void saveScreenDrawCallback(void);
void saveScreenDraw(void);
// Sends an 88 x 77 picture of 32-bit pixels to GS block 0x3800 and draws it
// unscaled with its top left at (x, y).
void saveThumbnailSprite(const u8 *picture, s32 x, s32 y);
}

// The message shown now (its port digit written in), and its text number.
const char *save_message_text(void);
s32 save_message_number(void);
// The thumbnail stream made at entry: its bytes (0 when left out).
u32 save_thumbnail_bytes(void);
// Shows a text of the main menu table with the port digit (port -1:
// none); logged under `area`.
void save_show_message(s32 number, s32 port, const char *area = "file");
// This frame's models: every actor skipped but the menu background's
// three layers.
void save_background_show(void);
// The main menu table's text n, "" when it has none.
const char *save_menu_text(s32 n);
// The last card request's result on the port.
s16 save_port_state(s32 port);
// A text of the screens drawn after `style`'s markup.
void save_print(s32 x, s32 y, const char *text, const char *style);
// This frame's port states from the card layer into mcPortResult.
void save_poll_ports(void);
// The soft-reset combination: select and the four shoulder buttons held,
// start newly pressed.
bool save_soft_reset_pressed(void);
// The clamped play time (hours up to 99:59:59) of a count of seconds.
void save_play_time_shown(s32 seconds, s32 *hours, s32 *minutes, s32 *secs);
