// The save and load screens: the player picks memory card slot 1 or 2 (or,
// when loading, the autosaves), the screen lists the 99 save slots of the
// card with thumbnails and summaries, and saves the game into a slot or
// loads a slot into SaveData. Its state is `FileWork`, one state machine
// runs a step a frame and five tasks draw; everything else lies in fixed
// console areas the screen lays out on every opening.
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/engine/clock.h"
#include "common/engine/task.h"
#include "platform/console/types.h"

struct sFileWork {
  u8 flags;   // bit 0: the first frame of the current state
  u8 next;    // the state the machine goes to
  u8 mode;    // FILE_SAVE, FILE_LOAD
  u8 state;   // FILE_END ends the screen
  u8 byte4;
  u8 quit;    // 1: left without loading or saving
  u8 counter; // browsing: frames before the next move; card pairs: one completion seen
  u8 wait;    // frames the machine only counts down
  u8 byte8;
  u8 first;  // the first slot shown
  u8 pad10[9];
  u8 source_row;
  u8 pad20;
  u8 yes_no;  // 0 yes, 1 no
  u8 pad22[2];
  u8 row;   // the cursor's row in the three-slot window
  u8 rows;  // 3
  s8 scroll;
  u8 pad27;
  u8 slots;     // 99
  u8 selected;  // 0-98
  u8 pad30[2];
  u16 status[2];  // card state of port 0 and port 1; 255 while a request runs
  s32 port;
  u8 pad40[8];
  s32 free_kb;
  s32 result;       // of the last existence check, save or load
  s32 list_result;  // of the list loading
  u8 pad60[8];
  u8 device;  // always 0, the memory card
  u8 pad69[3];
  u8 formatted;
  u8 pad73[55];
};
static_assert(sizeof(sFileWork) == 128);
static_assert(offsetof(sFileWork, first) == 9);
static_assert(offsetof(sFileWork, source_row) == 19);
static_assert(offsetof(sFileWork, yes_no) == 21);
static_assert(offsetof(sFileWork, row) == 24);
static_assert(offsetof(sFileWork, slots) == 28);
static_assert(offsetof(sFileWork, status) == 32);
static_assert(offsetof(sFileWork, port) == 36);
static_assert(offsetof(sFileWork, free_kb) == 48);
static_assert(offsetof(sFileWork, list_result) == 56);
static_assert(offsetof(sFileWork, device) == 68);
static_assert(offsetof(sFileWork, formatted) == 72);

enum : u8 { FILE_SAVE = 0, FILE_LOAD = 1 };

// States of the machine.
enum : u8 {
  FILE_SOURCE = 36,
  FILE_CHECK = 37,
  FILE_LIST = 39,
  FILE_BROWSE = 40,
  FILE_REFUSED = 41,
  FILE_QUESTION = 42,
  FILE_WRITE = 44,
  FILE_FOLDER = 45,
  FILE_SAVED = 46,
  FILE_READ = 80,
  FILE_LOADED = 82,
  FILE_UNFORMATTED = 128,
  FILE_FORMAT_ASK = 130,
  FILE_FORMATTING = 132,
  FILE_FORMATTED = 134,
  FILE_FORMAT_FAILED = 135,
  FILE_FAILED = 144,
  FILE_NO_CARD = 145,
  FILE_NO_ACCESS = 146,
  FILE_NO_ROOM = 176,
  FILE_NO_SAVES = 184,
  FILE_QUIT_ASK = 160,
  FILE_LEAVE = 240,
  FILE_END = 255,
};

// The fixed console areas.
constexpr uintptr_t FILE_CARD_DATA_AT = 0x1000000;  // carddata.new, in save mode
constexpr uintptr_t FILE_SLOT_TABLE_AT = 0x1012000;
constexpr uintptr_t FILE_DECODE_AT = 0x1012800;
constexpr uintptr_t FILE_SUMMARY_AT = 0x1059000;
constexpr uintptr_t FILE_READ_AT = 0x10C2800;
constexpr uintptr_t FILE_EXIST_AT = 0x10D9000;
constexpr u32 FILE_SLOTS = 99, FILE_DECODES = 5, FILE_SUMMARIES = 103;
constexpr s32 FILE_SAVE_KB = 165;

// Slot states.
enum : u8 { FILE_SLOT_SAVE = 1, FILE_SLOT_NEW = 2, FILE_SLOT_FULL = 3, FILE_SLOT_CORRUPT = 4 };
// Placeholder summaries after the slots'.
enum : s32 { FILE_SUMMARY_NEW = 99, FILE_SUMMARY_FULL = 100, FILE_SUMMARY_CORRUPT = 101, FILE_SUMMARY_CURRENT = 102 };

struct sFileSlotTable {
  u8 byte0;
  u8 first;  // the first shown slot
  u8 step;   // of the list loading
  u8 slot;   // the list loading's next slot
  u8 unused4[99];
  u8 state[FILE_SLOTS];
  u8 unused202[398];
};
static_assert(offsetof(sFileSlotTable, state) == 103);
static_assert(sizeof(sFileSlotTable) == 600);

struct sFileSummary {
  u32 picture;  // the decode buffer of its thumbnail, 0 none
  u8 jpeg[4096];
  u8 byte4100;
  u8 slot;
  u8 byte4102;
  u8 chapter;
  u8 level;
  u8 byte4105[3];
  s32 map;
  u32 party[16];  // member ids, 0 ends them
  u64 money;
  sZglDate time;  // the play time, its days counted as hours
};
static_assert(offsetof(sFileSummary, slot) == 4101);
static_assert(offsetof(sFileSummary, chapter) == 4103);
static_assert(offsetof(sFileSummary, level) == 4104);
static_assert(offsetof(sFileSummary, map) == 4108);
static_assert(offsetof(sFileSummary, party) == 4112);
static_assert(offsetof(sFileSummary, money) == 4176);
static_assert(offsetof(sFileSummary, time) == 4184);
static_assert(sizeof(sFileSummary) == 4192);

constexpr u8 FILE_DECODE_FREE = 0x80;
constexpr u32 FILE_THUMB_W = 128, FILE_THUMB_H = 112;
struct sFileDecode {
  u8 byte0;
  u8 slot;  // FILE_DECODE_FREE set: free
  u8 unused2[126];
  u32 header[8];
  u32 pixels[FILE_THUMB_W * FILE_THUMB_H];
  u8 rest[96];
};
static_assert(offsetof(sFileDecode, header) == 128);
static_assert(offsetof(sFileDecode, pixels) == 160);
static_assert(sizeof(sFileDecode) == 57600);

// The task work of the five screen tasks.
typedef void (*FileTaskPage)(u8 state);
struct sFileTask {
  FileTaskPage page;
  void *work;
  u8 state;  // 0 set-up next, 2 running
};

extern "C" {
// Mode 0 saves, 1 loads: 1 when a save was loaded into SaveData (load mode),
// 0 when the player left.
s32 MenuFileMain(s32 mode);
void MenuFile(void);
// 1 while the list still loads, 0 when it is done.
s32 FileObjectAllLoad(void);
// Kind 1: from the read buffer; 2, 3, 4: the new-file, cannot-use or
// corrupt-data placeholder.
void FileObjectDataInput(s32 slot, s32 kind);
void FileObjectDataClear(void);
s32 FileObjectDataNoGet(s32 slot, s32 delta);
void FileJpegCheck(void);
void FileJpegDecode(s32 slot);
void FileObjectJpegSet(void);
void FileObjectJpegDecChange(s32 slot);
// 0 when `jpeg` (4,096 bytes at most) decoded into the buffer as a
// 128 x 112 picture.
s32 FileThumbnailDecode(const u8 *jpeg, sFileDecode *dest);
void FileThumbnailDisp(s32 card);
const char *FileSlotNameGet(s32 port);
void TskObjectSet(sTask *task, FileTaskPage page, void *work);
s32 tskTskMain(sTask *task);
// The captured frame full screen under the colour R, G, B, A (-1: 128 each).
void endBackTexDraw(s32 colour);
void MenuFilePas(u8 state);
void MenuFileInfo(u8 state);
void tskFileSelect(u8 state);
void tskFileEx(u8 state);
void tskFileData(u8 state);
}

// The screen's record, slot table and summaries as the tests see them, and
// the message shown.
const sFileWork *file_work_for_tests(void);
const char *file_message_for_tests(void);
inline sFileSlotTable *file_slot_table() { return (sFileSlotTable *)FILE_SLOT_TABLE_AT; }
inline sFileSummary *file_summary(s32 n) { return (sFileSummary *)FILE_SUMMARY_AT + n; }
inline sFileDecode *file_decode(s32 n) { return (sFileDecode *)FILE_DECODE_AT + n; }
