/*
 * Offers a menu of test screens and holds the code and text helpers behind them. `testScreenMenu`
 * turns the chosen id into an index of `testScreenActions`, the screen runs, and the menu is then
 * built anew. The screens here that animate do so through `screen_loop`, which ends at the exit
 * chord. The movie list comes from the development host through `dev_host_list_read`, is browsed
 * with `DebugTextViewUpdate` and is cut to a name by `dev_list_line_name`. Several screens work in
 * the same fixed memory from 0x1000000, so only one of them can be active at a time.
 */
#include "game2/devtools/test_screens.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/engine/clock.h"
#include "common/engine/exit_chord.h"
#include "common/engine/menu.h"
#include "common/engine/pad_core.h"
#include "common/field/snapshot.h"
#include "common/math/scalar.h"
#include "common/formats/table_rows.h"
#include "common/screen/gs_reg.h"
#include "game2/devtools/dev_words.h"
#include "game2/devtools/memcard_test.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/movie.h"
#include "game2/engine/sound.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/field/elevator.h"
#include "game2/field/file_sets.h"
#include "game2/field/game_work.h"
#include "game2/field/movie.h"
#include "game2/field/player_slots.h"
#include "game2/field/resource.h"
#include "game2/menu/display_setting.h"
#include "game2/menu/save_data.h"
#include "game2/render/pxy_packet.h"
#include "platform/console/fileio.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr u32 MENU_CLEAR = 0x80004000;
// The resource, movie list, kanji and IPU screens and the display setting all use memory from
// 0x1000000. None of them can count on what an earlier screen left there.
constexpr u32 ARENA = 0x1000000, ARENA_BYTES = 0x1000000;
constexpr u32 KANJI_TEXT = 0x1000800, KANJI_LIST = 0x1000000, KANJI_LIST_BYTES = 0x800;
constexpr u32 KANJI_TEXT_BYTES = 0x100000;
constexpr s32 LIST_LINE_STEP = 8, PAGE_LINES = 20;

// Kept outside the screens so that the values survive leaving and entering again, and so that the
// accessors at the end can report them.
struct ScreensState {
  PadTestView pad{};
  s32 page = 0;   // the resource test's
  s32 cursor = 1;  // its block cursor
};
ScreensState ss;

const PadPort &pad(s32 port = 0) { return PadData[port]; }

// Each screen's loop: none when the chord is down on entry.
template <typename Frame>
void screen_loop(Frame frame) {
  if (dev_exit_chord_on_entry()) return;
  // The chord is tested between frames only, so a frame that has begun is always finished with
  // `dev_frame_end`.
  while (!dev_exit_chord()) {
    frame();
    dev_frame_end();
  }
}

// These wrappers drop the menu's id, which gives the screens the one signature `testScreenActions`
// needs.
void run_font(s32) { FontTest(); }
void run_pad(s32) { PadTest(); }
void run_hdd(s32) { HddTest(); }
void run_resource(s32) { CdSlotTest(); }
void run_kanji(s32) { KanjiCheckTest(); }
void run_memcard(s32) { MemcardTest(); }
void run_ipu(s32) { IpuMovieTest(); }
void run_sound(s32) { SoundTest(); }
void run_captions(s32) { MovieListTest(); }
void run_edge(s32) { EdgeTest(); }

bool line_break(char c) { return c == '\r' || c == '\n'; }

// A list line's name, up to its '.' or its end, cut to the room: its length.
u32 name_of_line(const char *line, char *out, u32 room) {
  // The end is written even for an empty name, so `room` must not be 0; both callers check that.
  // With room 4, "opening.sfd" becomes "ope".
  u32 k = 0;
  while (line[k] && !line_break(line[k]) && line[k] != '.' && k + 1 < room) out[k] = line[k], ++k;
  out[k] = 0;
  return k;
}

// The development host's folders of the list tests: the release build's
// names are not known here; test rows `host_folder N` give them.
const char *const kHostFolderSetting[HOST_FOLDERS] = {"sound", "movie"};

// ---- The segment test ----------------------------------------------------------
constexpr u32 GS_XYZ2 = 0x05, PRIM_LINE = 1;
constexpr u32 GREY = 0x80C0C0C0, RED = 0x800000C0, BLUE = 0x80C00000;

// A line in 1/16 pixels of the screen, sent as its own GS packet.
void EdgeTestLineDraw(const EdgePoint &a, const EdgePoint &b, u32 colour) {
  if (!nmlPacketGsInit()) return;
  // The screen is centred on 2048 in the GS's drawing space. For a screen 512 wide the left edge
  // is (2048 - 256) * 16 = 28672, and the points, already in sixteenths, are added to it as they
  // are.
  const s32 ox = (2048 - sRender.cameraScreenWidth / 2) * 16, oy = (2048 - sRender.cameraScreenHeight / 2) * 16;
  packet_gs_entry64(zgs::PRIM, PRIM_LINE);
  // Primitive type and colour must come before the vertices: the second XYZ2 write completes the
  // line, which is drawn with the state set by then.
  packet_gs_entry64(zgs::RGBAQ, zgs::rgbaq(colour, 1.0f));
  packet_gs_entry64(GS_XYZ2, zgs::xyz2((u32)(ox + a.x), (u32)(oy + a.y), 0));
  packet_gs_entry64(GS_XYZ2, zgs::xyz2((u32)(ox + b.x), (u32)(oy + b.y), 0));
  nmlPacketAddGsFlushWide();
}

struct EdgeState {
  // At the start a level and an upright line cross at pixel (256, 128).
  EdgePoint seg[2][2] = {{{128 * 16, 128 * 16}, {384 * 16, 128 * 16}}, {{256 * 16, 64 * 16}, {256 * 16, 256 * 16}}};
};

// ---- The IPU movie -------------------------------------------------------------
// The file whole, then the decoder's two frame buffers; a smaller movie is
// set into a full picture before it goes up.
constexpr u32 IPU_FILE = 0x1000000, IPU_FILE_BYTES = 0x200000;
// The areas lie 2 MB apart, and a 512x448 picture at 4 bytes a pixel takes 917,504 bytes. The
// limit on the file keeps it below the first frame buffer.
constexpr u32 IPU_FRAME_0 = 0x1200000, IPU_FRAME_1 = 0x1400000, IPU_PICTURE = 0x1600000;
constexpr u32 PICTURE_W = 512, PICTURE_H = 448;

void ipu_frame_draw(const ZglMovie &m) {
  // Takes the buffer that `outIndex` does not name. A negative frame number means there is no
  // picture to show yet.
  const u32 *frame = (const u32 *)m.outBuf[m.outIndex ^ 1];
  if (!frame || m.frame < 0) return;
  if ((u32)m.width == PICTURE_W && (u32)m.height == PICTURE_H) {
    DrawImage(frame);
    return;
  }
  u32 *picture = (u32 *)(uintptr_t)IPU_PICTURE;
  memset(picture, 0, PICTURE_W * PICTURE_H * 4);
  const u32 rows = (u32)m.height < PICTURE_H ? (u32)m.height : PICTURE_H;
  // Copied row by row because the movie's rows are `width` pixels apart and the picture's are 512.
  // A 320-pixel movie sits at the top left, with zeros around it.
  for (u32 y = 0; y < rows; ++y) memcpy(picture + y * PICTURE_W, frame + y * (u32)m.width, (size_t)m.width * 4);
  DrawImage(picture);
}

// ---- The movie list ------------------------------------------------------------
constexpr u32 MOVIE_LIST_BYTES = 16 * 1024;
constexpr u32 MOVIE_CLEAR = 0x80004000;
constexpr uintptr_t DISPLAY_SETTING_WORK = 0x1000000;

}  // namespace

extern "C" {

// An id is the row's place plus 1, and `testScreenActions` must keep the same order: id 5 calls
// its entry 4. No id may be 0, which the menu loop reads as nothing chosen yet. The null label
// ends the count of rows.
const TestScreenRow testScreenRows[TEST_SCREEN_ROWS + 1] = {
    {"FONT", 1},     {"PAD", 2}, {"HDD", 3},     {"MEMCARD", 4}, {"RESOURCE", 5}, {"IPU", 6},
    {"SOUND", 7},    {"CAPTION", 8}, {"TELVO", 9}, {"EDGE", 10},  {nullptr, 0},
};
void (*const testScreenActions[TEST_SCREEN_ROWS])(s32 id) = {
    run_font, run_pad, run_hdd, run_memcard, run_resource, run_ipu, run_sound, run_captions, run_kanji, run_edge,
};

void testScreenMenu(void) {
  PadData[0].stickThresholdX = PadData[0].stickThresholdY = 64;
  zglRenderClearFrame();
  zglRenderClearColor(MENU_CLEAR);
  for (;;) {
    zglMenuInitial();
    s32 rows = 0;
    while (testScreenRows[rows].label) ++rows;
    // The engine menu's page with room for every row.
    struct {
      // `more` has to follow `head` directly, since the items are written through `head.items` and
      // run on into it.
      sMenuPage head;
      sMenuItem more[TEST_SCREEN_ROWS - 1];
    } page{};
    page.head.count = (u8)rows;
    page.head.frames = 16;
    page.head.cancel_value = -1;
    sMenuItem *items = page.head.items;
    for (s32 i = 0; i < rows; ++i) items[i] = {testScreenRows[i].label, testScreenRows[i].id};
    // The menu gets `result`, `desc` and the page by address, so all three must live until the
    // loop below has seen a choice.
    s32 result = 0;
    sMenuDesc desc{};
    desc.kind = 1;
    desc.x = 8, desc.y = 16, desc.spacing = 16;
    desc.cancel_value = -1;
    desc.root = &page.head;
    desc.result = &result;
    zglMenuOpen(-1, &desc);
    while (!result) {
      zglFontDebugPrintf(0, 0, "SELECT");
      zglMenuDraw();
      sZglDate d;
      zglClockRead(&d);
      zglFontDebugPrintf(128, 16, "%4d.%2d.%2d\n%2d.%2d.%2d", d.year, d.month, d.day, d.hour, d.minute, d.second);
      zglFRand();
      dev_frame_end();
    }
    // Cancelling leaves the menu, and so does a value outside 1-10, which would index past the
    // action table.
    if (result == -1 || result < 1 || result > TEST_SCREEN_ROWS) break;
    pc_log("test screens: \"%s\"", testScreenRows[result - 1].label);
    testScreenActions[result - 1](result);
    dev_frame_end();
  }
  zglRenderClearDepth();
}

void FontTest(void) {
  screen_loop([] {
    if (pad().pressed & ZGL_PAD_CIRCLE) zglFontLoad(0, 0);
    if (pad().pressed & ZGL_PAD_CROSS) zglFontLoad(1, 0);
    zglFontDebugPrintf(16, 16, "$prop0;$han1;0123456789abcdef");
    // Holds 128 codes, a break after each sixteen except the last, and the end: 128 + 7 + 1 = 136
    // bytes.
    char codes[128 + 8 + 1];
    u32 n = 0;
    for (u32 c = 0x80; c <= 0xFF; ++c) {
      codes[n++] = (char)c;
      if ((c & 15) == 15 && c != 0xFF) codes[n++] = '\n';
    }
    codes[n] = 0;
    zglFontDebugPrintf(16, 32, "$prop1;%s", codes);
    zglFontDebugPrintf(16, 144, "$prop0;ABCabc012!?");
    zglFontDebugPrintf(16, 160, "$prop1;ABCabc012!?");
    zglFontDebugPrintf(16, 176, "$prop0;$han1;%c", 0xAE);
    GameSnapShotCheck();
  });
}

void PadTest(void) {
  screen_loop([] {
    PadTestView &v = ss.pad;
    // The counters follow `repeat`, so a direction held down keeps counting.
    const u16 r = pad().repeat;
    if (r & ZGL_PAD_RIGHT) ++v.rl;
    if (r & ZGL_PAD_LEFT) --v.rl;
    if (r & ZGL_PAD_DOWN) ++v.du;
    if (r & ZGL_PAD_UP) --v.du;
    if (pad().buttons & ZGL_PAD_CIRCLE) {
      // Only the low byte goes out, as in the printed line below: a count of -1 is sent and shown
      // as 0xFF.
      PadData[0].actuator[0] = (u8)v.rl;
      PadData[0].actuator[1] = (u8)v.du;
    }
    // Uses `pressed`, not `buttons`, so that one push flips the switch once however long it is
    // held.
    if (pad().pressed & ZGL_PAD_CROSS) {
      v.toggle ^= 1;
      PadData[0].vibrationOff = (u8)v.toggle;
    }
    zglFontDebugPrintf(0, 0, "%2x %2x %1d", (unsigned)(u8)v.rl, (unsigned)(u8)v.du, (int)v.toggle);
    for (s32 p = 0; p < 2; ++p) {
      const PadPort &q = pad(p);
      const s32 x = 128 * p;
      zglFontDebugPrintf(x, 16, "%4x %4x\n%4x %4x\n%2x %2x %2x %2x", q.buttons, q.pressed, q.repeat, q.released,
                         (u8)q.lx, (u8)q.ly, (u8)q.rx, (u8)q.ry);
    }
  });
}

// Returns at once, so choosing this row brings the menu back after a frame.
void HddTest(void) {}

void CdSlotTest(void) {
  // The arena starts fresh on every entry while `ss.cursor` carries over, so the cursor may lie
  // past the last block until `CdSlotTableView` pulls it back.
  GameResourceInit(ARENA, (s32)ARENA_BYTES);
  resPlayerSlotsInit();
  resSelectSlot(1);
  s32 frame = 0;
  screen_loop([&] {
    // Katakana go to the font as one byte each (the trail byte less one).
    zglFontDebugPrintf(0, 0, "\v\xe9\xbc\xa1\xbd\xb8\xc5\xb8\xc7%1x", (unsigned)ss.page);
    // The star moves 8 pixels every second frame through eight places, then starts over: frame 5
    // puts it at 80 + 8 * 2 = 96. A star that stands still means the frames have stopped.
    zglFontDebugPrintf(80 + 8 * ((frame / 2) & 7), 0, "*");
    ++frame;
    if (pad().pressed & ZGL_PAD_SELECT) ss.page ^= 1;
    if (ss.page == 0) {
      CdSlotTableView();
    } else {
      CdSlotEntryTablesView();
    }
  });
}

void CdSlotTableView(void) {
  // Starts at 1 so that the cursor has a valid place even when no block is in use. Block 0 cannot
  // be selected.
  s32 last = 1;
  for (s32 i = 1; i < GAME_RES_BLOCKS; ++i)
    if (gameResBlockTable[i].address) last = i;
  const u16 r = pad().repeat, p = pad().pressed;
  if ((r & ZGL_PAD_UP) && ss.cursor > 1) --ss.cursor;
  if ((r & ZGL_PAD_DOWN) && ss.cursor < last) ++ss.cursor;
  // Blocks may have gone since the last frame, so this must come before Cross uses the cursor as
  // an index.
  if (ss.cursor > last) ss.cursor = last;
  u32 address = 0;
  if (p & ZGL_PAD_CIRCLE)
    for (s32 id : {0x1000A, 0x1001C, 0x10016}) resPlayerSlotLoadID(0, id, &address);
  if (p & ZGL_PAD_TRIANGLE)
    for (s32 id : {0x10016, 0x10026, 0x10002}) resPlayerSlotLoadID(0, id, &address);
  if (p & ZGL_PAD_SQUARE) resPlayerSlotUpdate(0);
  if (p & ZGL_PAD_R1) resPlayerSlotUpdate(-1);
  if (p & ZGL_PAD_R2) resPlayerSlotsReset();
  if (p & ZGL_PAD_CROSS) {
    const s32 owner = gameResBlockTable[ss.cursor].owner;
    // The request names the owner, not the block under the cursor. Owners of 0 or below are passed
    // over.
    if (owner > 0) GameResBlockFreeByOwner(owner);
  }
  char rows[CD_SLOT_ROWS][CD_SLOT_ROW_BYTES];
  // Built after the buttons are handled, so that a load or a free shows in the same frame. Row i
  // describes block i + 1.
  const s32 n = cd_slot_table_rows(rows, CD_SLOT_ROWS);
  // Block 0's owner field is used here as a block number: the dashes go above that block's row and
  // take a line of their own.
  const s32 head = gameResBlockTable[0].owner;
  s32 y = 64;
  // From y 64 in steps of 8 there is room for 48 lines, the dashes included.
  for (s32 i = 0; i < n && y < 448; ++i) {
    if (i + 1 == head) {
      zglFontDebugPrintf(12, y, "----");
      y += 8;
    }
    if (i + 1 == ss.cursor) zglFontDebugPrintf(4, y, ">");
    zglFontDebugPrintf(12, y, "%s", rows[i]);
    y += 8;
  }
}

void CdSlotEntryTablesView(void) {
  // The scene resource scripts' entry tables are not kept by this build's
  // resource manager: the page shows the blocks alone.
  PC_LOG_ONCE("test screens: the resource test's entry tables are not in this build");
  CdSlotTableView();
}

void KanjiCheckTest(void) {
  char path[] = "dovrin\\check.txt";
  u8 *text = (u8 *)(uintptr_t)KANJI_TEXT;
  char *list = (char *)(uintptr_t)KANJI_LIST;
  // Ended first, so that a missing or oversized file leaves an empty list to print and not what
  // the memory held before.
  list[0] = 0;
  const s32 size = zglCdGetFileSize(path);
  // The size is tested before the read, so a file over 1 MB is never loaded at all.
  if (size > 0 && (u32)size <= KANJI_TEXT_BYTES && zglCdReadFile(path, text, 0, nullptr) >= 0) {
    kanji_check_list(text, (u32)size, list, KANJI_LIST_BYTES);
  } else {
    pc_log("test screens: %s is not on the disc (or larger than %u bytes)", path, KANJI_TEXT_BYTES);
  }
  screen_loop([&] {
    zglFontDebugPrintf(0, 0, "\v\xc2\xe8\xc6\xf3\xbf\xe5\xbd\xe0\xc0\xa6\xc2\xae");
    zglFontDebugPrintf(16, 16, "%s", list);
    if (pad().pressed & ZGL_PAD_CIRCLE) printf("%s", list);
  });
}

void IpuMovieTest(void) {
  char path[] = "dovrin\\ipu_101.ipu";
  ZglMovie movie;
  zglMovieInfoInit(&movie);
  // The file whole below the two frame buffers.
  const s32 size = zglCdGetFileSize(path);
  if (size <= 0 || (u32)size > IPU_FILE_BYTES || zglCdReadFile(path, (void *)(uintptr_t)IPU_FILE, 0, nullptr) < 0) {
    pc_log("test screens: %s is not on the disc (or larger than %u bytes)", path, IPU_FILE_BYTES);
    screen_loop([] { zglFontDebugPrintf(0, 0, "\v\xa3\xc9\xa3\xd0\xa3\xd5"); });
    return;
  }
  movie.buffer = (u8 *)(uintptr_t)IPU_FILE;
  // Set to the full size, as the whole file is already in memory.
  movie.half = size;
  movie.outBuf[0] = (void *)(uintptr_t)IPU_FRAME_0;
  movie.outBuf[1] = (void *)(uintptr_t)IPU_FRAME_1;
  movie.outMode = ZGL_MOVIE_TO_MEMORY;
  // The buffers and the output mode are filled in before this call. A failure goes straight back
  // to the menu, without `zglMovieClose`, while a missing file keeps a caption up until the chord.
  if (zglMovieOpen(&movie, nullptr) != 0) {
    pc_log("test screens: %s is no movie this player shows", path);
    return;
  }
  printf("%dx%d\n", (int)movie.width, (int)movie.height);
  pc_log("test screens: IPU movie %dx%d, %d frames", (int)movie.width, (int)movie.height, (int)movie.frameCount);
  s32 frames = 0;
  screen_loop([&] {
    if (pad().pressed & ZGL_PAD_CIRCLE) zglMovieRewind(&movie);
    zglFontDebugPrintf(0, 0, "\v\xa3\xc9\xa3\xd0\xa3\xd5");
    // Playing comes before drawing, so `ipu_frame_draw` sees the buffer index as this step left
    // it.
    const s32 step = zglMoviePlay(&movie);
    zglFontDebugPrintf(0, 32, "%8x %1x %8x", (unsigned)movie.savedMadr, (unsigned)(step & 15), (unsigned)frames++);
    ipu_frame_draw(movie);
  });
  zglMovieClose(&movie);
}

void MovieListTest(void) {
  GameResourceInit(ARENA, (s32)ARENA_BYTES);
  char *list = (char *)(uintptr_t)GameResBufferAlloc((s32)MOVIE_LIST_BYTES);
  if (!list) return;
  // With no folder or file the list becomes an empty string. The view can still draw it, and
  // Circle then finds no name to play.
  dev_host_list_read(HOST_FOLDER_MOVIE, "", "sfd.lst", list, MOVIE_LIST_BYTES);
  SaveData.language = 2;
  gameWork.flags = 0;
  soundStereoSet(0);
  DebugTextLister view;
  DebugTextViewInit(&view, list);
  s32 volume = 127;
  screen_loop([&] {
    const s32 chosen = DebugTextViewUpdate(&view);
    zglFontDebugPrintf(0, 0, "\v\xbb\xfa\xcb\xeb\xb3\xce\xc7\xa7");
    const u16 r = pad().repeat, p = pad().pressed;
    if (p & ZGL_PAD_SQUARE) SaveData.movieSound ^= 1;
    zglFontDebugPrintf(0, 208, "\xa2\xa2\xa1\xa7\xa3\xc4\xa3\xef\xa3\xec\xa3\xe2\xa3\xf9\xa3\xc4\xa3\xe9\xa3\xe7\xa3\xe9\xa3\xf4\xa3\xe1\xa3\xec:%s",
                       SaveData.movieSound ? "ON" : "OFF");
    if ((r & ZGL_PAD_R1) && volume < 127) ++volume;
    if ((r & ZGL_PAD_L1) && volume > 0) --volume;
    zglFontDebugPrintf(176, 208, "\xa3\xcc\xa3\xd2\xa1\xa7VOL%3d", (int)volume);
    char name[DEV_LIST_LINE_BYTES];
    if (chosen && dev_list_line_name(view.start, view.cursor, name, sizeof name)) {
      pc_log("test screens: movie \"%s\"", name);
      GameMpeg2Play(name);
      // Sets the background again after playback. MOVIE_CLEAR has the same value as MENU_CLEAR, so
      // the list and the menu look alike.
      zglRenderClearFrame();
      zglRenderClearColor(MOVIE_CLEAR);
    }
  });
}

s32 EdgeTestOrientationSign(EdgePoint a, EdgePoint b, EdgePoint p) {
  // The cross product of a-b and a-p, multiplied in 64 bits. For a (0,0) and b (16,0), p (8,4)
  // gives 16 * 4 = 64 and so 1, p (8,-4) gives -1, and a point on the line gives 0.
  const s64 v = (s64)(b.x - a.x) * (p.y - a.y) - (s64)(b.y - a.y) * (p.x - a.x);
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

void EdgeTest(void) {
  EdgeState e;
  screen_loop([&] {
    // Port 1's sticks move the first segment's ends, port 0's the second's.
    for (s32 k = 0; k < 2; ++k) {
      const PadPort &q = pad(1 - k);
      e.seg[k][0].x += q.lxDz, e.seg[k][0].y += q.lyDz;
      e.seg[k][1].x += q.rxDz, e.seg[k][1].y += q.ryDz;
    }
    // While held, makes the first segment level and the second upright by copying one coordinate
    // from the second end to the first. It follows the stick moves, so it overrides them.
    if (pad().buttons & ZGL_PAD_CIRCLE) {
      e.seg[0][0].y = e.seg[0][1].y;
      e.seg[1][0].x = e.seg[1][1].x;
    }
    EdgeTestLineDraw(e.seg[0][0], e.seg[0][1], GREY);
    EdgeTestLineDraw(e.seg[1][0], e.seg[1][1], RED);
    for (s32 k = 0; k < 2; ++k)
      zglFontDebugPrintf(16, 16 + 8 * k, "(%3d,%3d)-(%3d,%3d)", (int)(e.seg[k][0].x / 16), (int)(e.seg[k][0].y / 16),
                         (int)(e.seg[k][1].x / 16), (int)(e.seg[k][1].y / 16));
    const EdgeCross c = EdgeTestCross(e.seg[0], e.seg[1]);
    // Status 2 counts as well, so the mark is also drawn where the second segment meets the first
    // one's line beyond its ends.
    if (c.status) {
      zglFontDebugPrintf(16, 40, "%f", (double)c.t);
      zglFontDebugPrintf(112, 40, " %3d,%3d", (int)(c.at.x / 16), (int)(c.at.y / 16));
      constexpr s32 ARM = 4 * 16;
      EdgeTestLineDraw({c.at.x - ARM, c.at.y - ARM}, {c.at.x + ARM, c.at.y + ARM}, BLUE);
      EdgeTestLineDraw({c.at.x - ARM, c.at.y + ARM}, {c.at.x + ARM, c.at.y - ARM}, BLUE);
    }
    zglFontDebugPrintf(16, 48, "%1d %8x", (int)c.status, (unsigned)c.cross);
  });
}

void gefRunDisplaySetting(void) {
  // No progress gauge is drawn in this build: there is none to clear.
  elvReset();
  gefDisplaySetting(DISPLAY_SETTING_WORK);
}

void DebugTextViewInit(DebugTextLister *v, const char *text) {
  // Only pointers into `text` are kept, so the text must stay in place and unchanged while the
  // view is used.
  v->start = v->first = v->cursor = text;
  // Bit 0 lets Left and Right move the cursor by 20 lines in `DebugTextViewUpdate`.
  v->flags = 1;
  v->top = 16;
  v->bottom = 200;
}

const char *DebugTextPrevLine(const char *p, const char *start) {
  if (p <= start) return start;
  // A run of breaks counts as one, so blank lines are passed over. From inside a line this goes to
  // that line's own start, not to the one before.
  const char *q = p;
  while (q > start && line_break(q[-1])) --q;  // the break before this line
  while (q > start && !line_break(q[-1])) --q;
  return q;
}

const char *DebugTextNextLine(const char *p) {
  // Getting the same pointer back is how callers learn that no line follows. Breaks at the very
  // end of the text lead to no further line either.
  const char *q = p;
  while (*q && !line_break(*q)) ++q;
  if (!*q) return p;  // the last line stays put
  while (line_break(*q)) ++q;
  return *q ? q : p;
}

s32 DebugTextViewUpdate(DebugTextLister *v) {
  const u16 r = pad().repeat, p = pad().pressed;
  if (r & ZGL_PAD_UP) v->cursor = DebugTextPrevLine(v->cursor, v->start);
  if (r & ZGL_PAD_DOWN) v->cursor = DebugTextNextLine(v->cursor);
  if (v->flags & 1) {
    for (s32 i = 0; (p & ZGL_PAD_RIGHT) && i < PAGE_LINES; ++i) v->cursor = DebugTextNextLine(v->cursor);
    for (s32 i = 0; (p & ZGL_PAD_LEFT) && i < PAGE_LINES; ++i) v->cursor = DebugTextPrevLine(v->cursor, v->start);
  }
  // The default 16 to 200 gives 184 / 8 = 23 lines.
  const s32 visible = (v->bottom - v->top) / LIST_LINE_STEP;
  // Must come before the loop below, which counts forward from `first` and could not meet a cursor
  // lying above it.
  if (v->cursor < v->first) v->first = v->cursor;
  // The first shown line follows the cursor down.
  for (;;) {
    // `n` is the cursor's distance from the first shown line. At 23 or more the cursor would fall
    // below the window, so `first` moves one line and the count is made again; counting stops just
    // past `visible` to keep long lists cheap.
    s32 n = 0;
    for (const char *q = v->first; q != v->cursor && n <= visible; q = DebugTextNextLine(q)) {
      if (DebugTextNextLine(q) == q) break;
      ++n;
    }
    if (n < visible) break;
    v->first = DebugTextNextLine(v->first);
  }
  if (v->first != v->start) zglFontDebugPrintf(16, v->top, "^");
  s32 y = v->top;
  const char *q = v->first;
  for (;;) {
    char line[DEV_LIST_LINE_BYTES];
    u32 n = 0;
    while (q[n] && !line_break(q[n]) && n + 1 < sizeof line) line[n] = q[n], ++n;
    line[n] = 0;
    if (q == v->cursor) zglFontDebugPrintf(24, y, ">");
    zglFontDebugPrintf(32, y, "%s", line);
    const char *next = DebugTextNextLine(q);
    y += LIST_LINE_STEP;
    // Tested before the room is, so the "v" appears only when a further line exists.
    if (next == q) break;
    // After 23 lines y is 200 and another would end at 208, past the bottom. The mark goes beside
    // the last line drawn.
    if (y + LIST_LINE_STEP > v->bottom) {
      zglFontDebugPrintf(16, y - LIST_LINE_STEP, "v");
      break;
    }
    q = next;
  }
  return (p & ZGL_PAD_CIRCLE) ? 1 : 0;
}

PC_CODE_MAP(DEV_WORD_OVERLAY, DEV_ADDRESS_TEST_SCREENS, testScreenMenu);
PC_CODE_MAP(DEV_WORD_OVERLAY, DEV_ADDRESS_FONT_TEST, FontTest);
PC_CODE_MAP(DEV_WORD_OVERLAY, DEV_ADDRESS_PAD_TEST, PadTest);
PC_CODE_MAP(DEV_WORD_OVERLAY, DEV_ADDRESS_HDD_TEST, HddTest);
PC_CODE_MAP(DEV_WORD_OVERLAY, DEV_ADDRESS_RESOURCE_TEST, CdSlotTest);
PC_CODE_MAP(DEV_WORD_OVERLAY, DEV_ADDRESS_KANJI_TEST, KanjiCheckTest);
PC_CODE_MAP(DEV_WORD_OVERLAY, DEV_ADDRESS_IPU_TEST, IpuMovieTest);
PC_CODE_MAP(DEV_WORD_OVERLAY, DEV_ADDRESS_SOUND_TEST, SoundTest);
PC_CODE_MAP(DEV_WORD_OVERLAY, DEV_ADDRESS_CAPTION_TEST, MovieListTest);
PC_CODE_MAP(DEV_WORD_OVERLAY, DEV_ADDRESS_EDGE_TEST, EdgeTest);

}  // extern "C"

EdgeCross EdgeTestCross(const EdgePoint (&a)[2], const EdgePoint (&b)[2]) {
  EdgeCross c{};
  const s64 d1x = a[1].x - a[0].x, d1y = a[1].y - a[0].y, d2x = b[1].x - b[0].x, d2y = b[1].y - b[0].y;
  // Zero when the segments are parallel or one has no length, so there is no single crossing and
  // nothing to divide by.
  const s64 cross = d1x * d2y - d1y * d2x;
  c.cross = (s32)cross;
  // The second segment must reach the first's line: its ends on both sides.
  const s32 s0 = EdgeTestOrientationSign(a[0], a[1], b[0]), s1 = EdgeTestOrientationSign(a[0], a[1], b[1]);
  // A product above 0 means both ends lie on one side. An end exactly on the line gives 0 and
  // counts as a crossing.
  if (cross == 0 || s0 * s1 > 0) return c;
  const s64 ex = b[0].x - a[0].x, ey = b[0].y - a[0].y;
  // The place along the first segment, 0 at its first end and 1 at its second. For the starting
  // segments of `EdgeTest` this is 2048 * 3072 / (4096 * 3072) = 0.5, which puts the crossing at
  // pixel (256, 128).
  c.t = (f32)((f64)(ex * d2y - ey * d2x) / (f64)cross);
  // 1 means the crossing lies on the first segment, 2 that it lies on its line outside the ends.
  c.status = c.t >= 0.0f && c.t <= 1.0f ? 1 : 2;
  c.at.x = (s32)((f64)a[0].x + (f64)c.t * (f64)d1x);
  c.at.y = (s32)((f64)a[0].y + (f64)c.t * (f64)d1y);
  return c;
}

u32 dev_list_take(char *out, u32 room, const u8 *data, u32 size) {
  if (!out || !room) return 0;
  u32 n = 0;
  // Stops at a NUL, at the end of the data or one byte short of the room, whichever comes first:
  // "abc" with room 3 gives "ab". Null data gives an empty string.
  for (; data && n < size && n + 1 < room && data[n]; ++n) out[n] = (char)data[n];
  out[n] = 0;
  return n;
}

bool dev_list_name(const char *list, s32 n, char *out, u32 room) {
  if (!list || !out || !room || n < 0) return false;
  const char *q = list;
  for (s32 i = 0; i < n; ++i) {
    const char *next = DebugTextNextLine(q);
    // The list has fewer than n + 1 lines. Counting starts at 0 and leaves out blank lines, as
    // `DebugTextNextLine` skips them.
    if (next == q) return false;
    q = next;
  }
  if (!*q || line_break(*q)) return false;
  name_of_line(q, out, room);
  // True even if the line starts with '.' and the name is empty; `dev_list_line_name` answers
  // false in that case.
  return true;
}

bool dev_list_line_name(const char *start, const char *line, char *out, u32 room) {
  if (!start || !line || !out || !room || line < start || !*line || line_break(*line)) return false;
  return name_of_line(line, out, room) > 0;
}

const char *dev_host_folder(HostFolder folder) {
  if (folder < 0 || folder >= HOST_FOLDERS) return nullptr;
  const char *name = table_row_text("host_folder", folder);
  // One word for each folder, so that a notice about one does not silence the other's. An empty
  // setting is treated like a missing one.
  static u32 said[HOST_FOLDERS];
  if ((!name || !name[0]) && pc_log_first(&said[folder]))
    pc_log("test screens: the development host's %s folder is not set (table host_folder, row %d): its lists are empty",
           kHostFolderSetting[folder], (int)folder);
  return name && name[0] ? name : nullptr;
}

u32 dev_host_read(HostFolder folder, const char *kind, const char *file, u8 *out, u32 room) {
  if (!out || !room) return 0;
  const char *base = dev_host_folder(folder);
  if (!base) return 0;
  char path[PC_IO_PATH_MAX];
  // The parts are joined with nothing between them, so the folder text must bring its own
  // separator: "data/" and "sfd.lst" give "host0:data/sfd.lst". A path that does not fit is
  // refused, since a cut one could name another file.
  if ((size_t)snprintf(path, sizeof path, "host0:%s%s%s", base, kind ? kind : "", file ? file : "") >= sizeof path)
    return 0;
  const s32 fd = sceOpen(path, 1);
  if (fd < 0) {
    pc_log("test screens: %s is not on the development host", path);
    return 0;
  }
  const s32 got = sceRead(fd, out, (s32)room);
  sceClose(fd);
  // A failed read counts as no bytes. Nothing is added after the data, so a caller that wants text
  // must end it itself, as `dev_host_list_read` does.
  return got > 0 ? (u32)got : 0;
}

u32 dev_host_list_read(HostFolder folder, const char *kind, const char *file, char *out, u32 room) {
  if (!out || !room) return 0;
  // One byte kept for the end: a longer list is cut there, and a NUL
  // inside ends it.
  const u32 got = dev_host_read(folder, kind, file, (u8 *)out, room - 1);
  u32 n = 0;
  while (n < got && out[n]) ++n;
  out[n] = 0;
  return n;
}

s32 cd_slot_table_rows(char rows[][CD_SLOT_ROW_BYTES], s32 max) {
  s32 last = 0;
  for (s32 i = 1; i < GAME_RES_BLOCKS; ++i)
    if (gameResBlockTable[i].address) last = i;
  s32 n = 0;
  // Unused blocks below the last one still get a row. `CdSlotTableView` relies on this when it
  // takes row i for block i + 1.
  for (s32 i = 1; i <= last && n < max; ++i) {
    const GameResBlock &b = gameResBlockTable[i];
    char name[48] = "";
    if (!b.address) {
      snprintf(name, sizeof name, "(unused)");
    } else if (b.owner == GAME_RES_OWNER_FREE) {
      snprintf(name, sizeof name, "(free)");
    } else if (game_res_owner_kind(b.owner) == 0xF0) {
      // The block's own text: its first bytes, bounded.
      const char *t = (const char *)(uintptr_t)b.address;
      // Copying stops at the first byte that is not printable ASCII, so binary contents cannot put
      // control codes into the font's text.
      u32 k = 0;
      while (k + 1 < sizeof name && k < (u32)GAME_RES_NAME_KEY && t[k] >= 0x20 && t[k] < 0x7F) name[k] = t[k], ++k;
      name[k] = 0;
    } else {
      const char *f = zglCdFindFileName(b.owner);
      snprintf(name, sizeof name, "%s", f ? f : "?");
    }
    // At most 40 characters of the name go in, between font codes that change the size and set it
    // back.
    snprintf(rows[n++], CD_SLOT_ROW_BYTES, "%8x %8x $zoom12;%.40s$zoom16;", (unsigned)b.address, (unsigned)b.size, name);
  }
  return n;
}

u32 kanji_check_list(const u8 *text, u32 size, char *out, u32 room) {
  if (!out || room < 2) return 0;
  u32 n = 0, on_line = 0;
  for (u32 i = 0; text && i + 1 < size; ++i) {
    const u8 a = text[i];
    if (a < 0x80) continue;
    const u8 b = text[i + 1];
    // Must come before the 0xD0 test: a skipped character's second byte would otherwise be read as
    // a new first byte.
    ++i;  // two bytes a character
    if (a < 0xD0) continue;
    // Characters already listed, stepping over the line breaks.
    bool seen = false;
    // The list is walked in whole pairs, so the second byte of one character is never matched with
    // the first of the next. Breaks cannot be mistaken for a character, as listed first bytes are
    // 0xD0 or more.
    for (u32 k = 0; k + 1 < n && !seen;) {
      if (out[k] == '\n') {
        ++k;
        continue;
      }
      seen = (u8)out[k] == a && (u8)out[k + 1] == b;
      k += 2;
    }
    if (seen) continue;
    // With room 2048 the last character may start at 2043: two bytes, a row break, the closing
    // break and the end then fill it exactly.
    if (n + 4 >= room) break;  // the character, a break and the end
    out[n++] = (char)a;
    out[n++] = (char)b;
    // Sixteen characters make a row.
    if (++on_line == 16) {
      out[n++] = '\n';
      on_line = 0;
    }
  }
  // Added whatever the list holds, so no characters give "\n" and a length of 1, and a full last
  // row is followed by a blank line. Text D0 A1 D0 A1 B0 A1 gives D0 A1 and a break, length 3.
  if (n + 1 < room) out[n++] = '\n';
  out[n] = 0;
  return n;
}

PadTestView pad_test_view(void) { return ss.pad; }
s32 cd_slot_test_page(void) { return ss.page; }
