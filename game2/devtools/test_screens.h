// The debug test screens and their menu: the pad, the resource manager's
// blocks, the font page, the kanji coverage check, the IPU movie, the sound
// layer, the movie captions, the segment crossing, and the text list view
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

// A segment test point in 1/16 pixels.
struct EdgePoint {
  s32 x, y;
};
// Where the second segment meets the first's line: status 0 not at all
// (parallel, or both its ends on one side), 1 within the first segment
// (t in 0-1), 2 outside it; `cross` the directions' cross product.
struct EdgeCross {
  s32 status;
  f32 t;
  EdgePoint at;
  s32 cross;
};

enum HostFolder : s32 { HOST_FOLDER_SOUND = 0, HOST_FOLDER_MOVIE = 1, HOST_FOLDERS = 2 };

extern "C" {
extern const TestScreenRow testScreenRows[TEST_SCREEN_ROWS + 1];
extern void (*const testScreenActions[TEST_SCREEN_ROWS])(s32 id);

void testScreenMenu(void);
void FontTest(void);
void PadTest(void);
void HddTest(void);
void CdSlotTest(void);
void KanjiCheckTest(void);
void IpuMovieTest(void);
void SoundTest(void);
void MovieListTest(void);
void EdgeTest(void);
void gefRunDisplaySetting(void);
// 1, -1 or 0: `p` left of, right of or on the line from `a` to `b`.
s32 EdgeTestOrientationSign(EdgePoint a, EdgePoint b, EdgePoint p);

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

// The name (up to its '.') of the list line starting at `line`: false on
// an empty line or past the end.
bool dev_list_line_name(const char *start, const char *line, char *out, u32 room);
// The development host's folder of the list tests, null (said once) when
// no row gives it.
const char *dev_host_folder(HostFolder folder);
// "host0:" + the folder + `kind` + `file` read into `out`, at most `room`
// bytes: how many, 0 when not there.
u32 dev_host_read(HostFolder folder, const char *kind, const char *file, u8 *out, u32 room);
// The same as a list (at most room - 1
// (at most room - 1 bytes, NUL-ended, cut at a NUL inside): its length.
u32 dev_host_list_read(HostFolder folder, const char *kind, const char *file, char *out, u32 room);
// The sound test: its state (0 modes, 256 sequences, 512 banks, 513 a
// bank's effects, 768 streams, 1024 volumes) and stereo flag (tests); a
// project file's names, one a line (16 characters of each 48-byte entry).
constexpr u32 SOUND_PRJ_ENTRY_BYTES = 48, SOUND_PRJ_NAME_BYTES = 16;
u32 sound_test_prj_names(const u8 *prj, u32 size, char *out, u32 room);
s32 sound_test_state(void);
s32 sound_test_stereo(void);
EdgeCross EdgeTestCross(const EdgePoint (&first)[2], const EdgePoint (&second)[2]);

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
