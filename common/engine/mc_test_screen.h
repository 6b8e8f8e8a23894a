// What both games' memory-card test screens are built of: the screen's
// state, the port choice, the menus' cursor, the destructive steps'
// questions, the waits, the file number chooser, the create's progress bar,
// and the hard-disk menu with its load and save. Each game keeps its card
// steps and binds its debug print, pad words and hard-disk calls.
#pragma once
#include "platform/console/types.h"

enum : s32 { MC_TEST_PORT1 = 0, MC_TEST_PORT2 = 1, MC_TEST_HDD = 2, MC_TEST_NONE = -1 };
constexpr s32 MC_TEST_FILES = 100;

// What the shared card steps ask of the card, in each game's own request.
enum McTestAsk : s32 {
  MC_TEST_ASK_INFO,       // the free space into the result word
  MC_TEST_ASK_DIRECTORY,  // the files 0-99 marked in the directory
  MC_TEST_ASK_FILE,       // whether the slot's file is there
  MC_TEST_ASK_READ,       // the slot's file into the data
  MC_TEST_ASK_FORMAT,
  MC_TEST_ASK_UNFORMAT,
};

struct McTestKit {
  void (*print)(s32 x, s32 y, const char *format, ...);
  u16 (*pressed)(void);  // port 0's newly pressed word
  u16 (*repeat)(void);   // its newly pressed or repeating word
  s32 (*hdd_check)(void);
  // The hard-disk save calls on (slot, data, length); slot -1 is every file.
  s32 (*hdd_exist)(s32 slot, void *data, s32 length);
  s32 (*hdd_load)(s32 slot, void *data, s32 length);
  s32 (*hdd_create)(s32 slot, void *data, s32 length);
  s32 (*hdd_save)(s32 slot, void *data, s32 length);
  u8 *directory;  // a byte per file 0-99
  void *save;     // the save record
  s32 save_bytes;
  void *create_image;  // what a hard-disk create writes first
  bool ports_by_repeat;     // Up and Down step the port choice on repeats
  bool hdd_grey_unless_ok;  // the HDD row is greyed unless its check gave 0 (else when it failed)
  bool cursor_when_none;    // a cursor at the heading when nothing can be chosen
  bool hdd_save_by_repeat;  // the HDD save's file chooser steps on repeats
  // One request on the chosen port; the answer into `result`.
  void (*card_request)(s32 port, McTestAsk ask, s32 slot, void *data, s32 length, s32 *result);
};

struct McTestScreen {
  const McTestKit *kit;
  s32 state, cursor, device, file, result, hdd;
  u32 ports;  // the card machine's answer: port 0 low, port 1 high
};

// Port 0 or 1's state in the answer: 1 ready, 255 busy.
s32 mc_test_port_state(const McTestScreen &s, s32 port);
bool mc_test_waiting(const McTestScreen &s);
// A chosen card that is neither ready nor busy sends the screen back to
// the port choice: true then.
bool mc_test_card_lost(McTestScreen &s);
// States 0 and 1: the rows, the cursor over what can be chosen, Circle to
// state 16 (a card) or 96 (the HDD).
void mc_test_select_device(McTestScreen &s);
// "ポート１", "ポート２", "ＨＤＤ" (EUC-JP) by device.
const char *mc_test_device_name(s32 device);
// Down and Up through `rows` rows, wrapping, and the cursor at its row.
void mc_test_menu_cursor(McTestScreen &s, s32 rows);
// A destructive step's question: Circle moves to `next` and answers true
// (the caller then asks the card), Cross goes back to state 16, else the
// state is `here`.
bool mc_test_question(McTestScreen &s, const char *ask, s32 next, s32 here);
void mc_test_done_then(McTestScreen &s, const char *text, s32 next);
void mc_test_wait_then(McTestScreen &s, s32 next);
// File numbers 0-99 by Right and Left, wrapping.
s32 mc_test_file_step(s32 file, u16 buttons);
// The chooser on repeats and whether the directory has the file.
void mc_test_file_lines(McTestScreen &s);
// `width` marks, a '*' per unit of progress, then '.'; `out` holds width + 1.
void mc_test_bar(s32 progress, s32 width, char *out);

// A frame of the screen with the card machine's answer `ports`: the title,
// the port states and the state shown, then the port choice, the HDD
// steps or the game's `card_step`.
void mc_test_frame(McTestScreen &s, u32 ports, void (*card_step)(void));
// States 16 and 17, the card's menu of `n` rows: Circle goes to the row's
// state; Circle with R1 held answers true (the caller writes its dummy file
// and the state is 0); Cross goes back to the port choice.
bool mc_test_card_menu(McTestScreen &s, const char *const rows[], const s32 next[], s32 n, bool r1_held);
// States 96-132.
void mc_test_hdd_step(McTestScreen &s);
// The card steps both screens take alike: the load's directory, its file
// choice and read (32, 34-36), the free space and the file check of a save
// (48-50), format and unformat (64-67, 80-83). False for any other state.
bool mc_test_card_step(McTestScreen &s);
