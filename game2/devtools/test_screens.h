// The debug test screens and their menu: the pad, the resource manager's
// blocks, the font page, the kanji coverage check, and the text list view
// the sound and caption lists use, each its own loop that ends on SELECT
// held with START newly pressed (at once when that is down on entry).
#pragma once
#include "platform/console/types.h"

constexpr s32 TEST_SCREEN_ROWS = 10;
constexpr s32 CD_SLOT_ROWS = 127;
constexpr u32 CD_SLOT_ROW_BYTES = 80;
constexpr u32 DEV_LIST_LINE_BYTES = 256;  // a list line's text is cut there

struct TestScreenRow {
  const char *label;
  s32 id;
};

// The text list view of the sound and caption lists.
struct DebugTextLister {
  const char *start, *first, *cursor;
  u8 flags;  // bit 0: page keys on
  s16 top, bottom;
};

extern "C" {
extern const TestScreenRow testScreenRows[TEST_SCREEN_ROWS + 1];
extern void (*const testScreenActions[TEST_SCREEN_ROWS])(s32 id);

void testScreenMenu(void);
void FontTest(void);
void PadTest(void);
void HddTest(void);
void CdSlotTest(void);
void KanjiCheckTest(void);

void CdSlotTableView(void);
void CdSlotEntryTablesView(void);

void DebugTextViewInit(DebugTextLister *view, const char *text);
// Steps and draws the view: 1 when CIRCLE was newly pressed.
s32 DebugTextViewUpdate(DebugTextLister *view);
const char *DebugTextPrevLine(const char *position, const char *start);
const char *DebugTextNextLine(const char *position);
}

// A list file read from the development host ("_list.txt", "sfd.lst",
// ".prj"): at most `room` - 1 bytes of `data` (`size` of them there), NUL
// inside, ended by a NUL; the bytes kept.
u32 dev_list_take(char *out, u32 room, const u8 *data, u32 size);
// Line `n` of a taken list up to its '.' (its name) into `out` (room
// bytes, cut there): false past the last line.
bool dev_list_name(const char *list, s32 n, char *out, u32 room);

// The resource view's rows as CdSlotTableView prints them (buffer, size
// and name of each block up to the last used one): how many.
s32 cd_slot_table_rows(char rows[][CD_SLOT_ROW_BYTES], s32 max);
// The kanji check's list of `text` (`size` bytes) into `out` (`room`
// bytes): every distinct two-byte character from lead byte 0xD0, 16 a line,
// ended by a newline; its length.
u32 kanji_check_list(const u8 *text, u32 size, char *out, u32 room);

// The pad test's counters and toggle, the resource test's page (tests).
struct PadTestView {
  s32 rl, du, toggle;
};
PadTestView pad_test_view(void);
s32 cd_slot_test_page(void);
