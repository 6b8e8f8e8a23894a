// The terminal and font test programs. The font designer's data folder and
// list file are the developers' own and not known to this build: the
// builder says so and does nothing until they are given.
#include "game1/devtools/terminal_font_tests.h"

#include <cstdio>
#include <cstring>

#include "common/engine/exit_chord.h"
#include "game1/devtools/field_debug_menu.h"
#include "game1/engine/cd.h"
#include "game1/engine/flags.h"
#include "game1/engine/font.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/pad.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "game1/field/snapshot.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/print.h"
#include "game1/menu/terminal/database.h"
#include "game1/menu/terminal/uml.h"
#include "game1/nml/nml.h"
#include "game1/world/save_data.h"
#include "platform/console/fileio.h"
#include "platform/console/log.h"

namespace {

using namespace zgs;

// This overlay is loaded first by both terminal tests, before they call anything of the terminal.
constexpr s32 TERMINAL_OVERLAY = 2;
constexpr u32 WORK = 0x1000000, TEX1 = 0x1100000, TEX2 = 0x1200000;
constexpr s32 FLAG_BITS = 500;
constexpr u16 FLAG_FIRST = 0x10, FLAG_SECOND = 0x20;
constexpr s32 PAGES = 10000;
constexpr u32 PRIM_LINE = 1;  // a line from two vertices

// The font designer's data folder and list file: not known to this build.
const char *const kDesignFolder = "";
const char *const kKanjiList = "";

// A reference into the pad record itself, not a copy, so a caller sees the buttons as they stand
// when it reads them.
const sPadButtons &pad() { return PadData[0].word1; }
u8 *at(u32 address) { return (u8 *)(uintptr_t)address; }

// Kept outside the page functions, so the line width and both sweeps go on from where they were
// when a page is left and entered again.
struct FontTestState {
  s32 width = 256;
  s32 alpha[2] = {0, 2};
  s32 step[2] = {1, 1};
};
FontTestState ft;

// Moves value k one step a frame and turns it at either end. With the limits 2 and 126, a value of
// 125 going up becomes 126 and its step -1, so the next frame gives 125 again. The clamp comes
// with the turn, so the value cannot leave the range.
void sweep(s32 k, s32 low, s32 high) {
  ft.alpha[k] += ft.step[k];
  if (ft.alpha[k] >= high) ft.alpha[k] = high, ft.step[k] = -1;
  if (ft.alpha[k] <= low) ft.alpha[k] = low, ft.step[k] = 1;
}

// Page 0: the samples are the designers' own; the sweeps drive them.
void font_page0() {
  sweep(0, 0, 128);
  sweep(1, 2, 126);
  zglFontDebugPrintf(0, 64, "%x", ft.alpha[0]);
  zglFontDebugPrintf(0, 128, "%x", ft.alpha[1]);
}

// Page 1: the glyph table, sixteen escapes a line.
void font_page1() {
  for (s32 line = 0; line < 8; ++line) {
    char text[2 + 16 * 3 + 6] = {0x19, 0x02};
    size_t n = 2;
    for (s32 g = 0; g < 16; ++g) n += (size_t)snprintf(text + n, sizeof text - n, "#%02x", line * 16 + g);
    if (line == 7) snprintf(text + n, sizeof text - n, "###00");
    zglFontPrint(16, 16 + 12 * line, 0, text);
  }
}

void font_page2() {
  const u16 repeat = PadData[1].word1.repeat;
  if (repeat & ZGL_PAD_RIGHT) ++ft.width;
  if (repeat & ZGL_PAD_LEFT) --ft.width;
  zglFontDebugPrintf(8, 8, "%3d", ft.width);
  static const char kStyle[] = {0x0B, 0x0D, 0x02, 0x15, 0x02, 0x01, 0x0C, 0x15, 0x02, 0x02, 0x08, 0};
  zglFontPrint(64, 96, 0, kStyle);
  // The width goes in as two bytes, high byte first: 256 (0x0100) becomes 1 and then 0.
  const char width[] = {0x15, 0x03, 0x03, (char)(ft.width >> 8), (char)ft.width, 0};
  zglFontPrintDirect(width);
  FontTestLine(64, 94, ft.width);
  zglFontPrint(64, 96, 0, "Proportional font auto linefeed test\n");
  // First and last character of each row, both included. The longest row, 0x40 to 0x5F, has 32
  // characters, so the 64 places in the buffer are enough; a wider range must be checked against
  // them.
  static const u8 kRows[4][2] = {{0x21, 0x2F}, {0x30, 0x3F}, {0x40, 0x5F}, {0x60, 0x7E}};
  for (s32 r = 0; r < 4; ++r) {
    char text[2 + 64 + 1] = {0x19, 0x03};
    size_t n = 2;
    for (u32 c = kRows[r][0]; c <= kRows[r][1]; ++c) text[n++] = (char)c;
    text[n] = 0;
    const s32 y = 256 + 32 * r;
    zglFontPrint(64, y, 0, text);
    // The line is as long as the font's own measure of the string, so a wrong character width
    // shows as a line longer or shorter than the text above it.
    FontTestLine(64, y + 16, zglFontGetStringWidth(text));
  }
  static const char kDirectOff[] = {0x15, 0x03, 0x03, 0};
  zglFontPrint(64, 96, 0, kDirectOff);
  if (pad().pressed & ZGL_PAD_CIRCLE)
    for (s32 c = 0; c < 64; ++c) printf("%3d:%04x\n", c, zglFontGetProportionalSize(c));
}

// A text of the header list from `at`, inside `end`, control codes left
// out by their sizes; false when it does not end inside.
bool header_text(const u8 *at, const u8 *end, char *out, size_t cap, bool codes) {
  // The text is cut to fit `out`, but the scan goes on to the zero byte, so the result speaks of
  // the record and not of the buffer. A negative code size counts as 0, which keeps the scan
  // moving by at least one byte, and a code that runs past `end` gives false.
  size_t n = 0;
  while (at < end && *at) {
    if (codes && *at < 32) {
      const int s = zglFontGetSPcodeSize(*at, at);
      at += 1 + (s > 0 ? s : 0);
      continue;
    }
    if (n + 1 < cap) out[n++] = (char)*at;
    ++at;
  }
  out[n] = 0;
  return at < end;
}

// The header list read to the work area: "%04d[%s][%s]" a record; a record
// that does not lie inside what was read ends the listing.
void print_header_list() {
  char path[] = "data\\oxa\\header.lst";
  const s32 got = zglCdReadFile(path, at(WORK), 0, nullptr);
  if (got <= 0) return;
  const u8 *p = at(WORK), *end = p + got;
  while (p + 4 <= end) {
    // Copied out byte by byte because a record starts right after the one before, whatever its
    // length, and so need not be aligned.
    u32 len;
    memcpy(&len, p, 4);
    if (len == 0) break;
    const u8 *r = p + 4;
    // The texts start at byte 104 of the record, so 108 leaves them at least four bytes. The
    // length is compared with what remains after its own word, so `rend` cannot pass `end`. A
    // record of 120 bytes at offset 0 has its body at 4, its texts from 108, and the next record
    // at 124.
    if (len < 108 || len > (u32)(end - r)) {
      pc_log("umldisp: header.lst record at %u of %u bytes lies outside the %d bytes read; the listing stops",
             (u32)(p - at(WORK)), len, got);
      break;
    }
    s32 page;
    memcpy(&page, r, 4);
    char first[128], second[128];
    const u8 *t = r + 104, *rend = r + len;
    // The order matters: the second text is looked for one byte past the first one's zero byte,
    // which is known to exist only once the first call has returned true.
    if (!header_text(t, rend, first, sizeof first, true) ||
        !header_text(t + strnlen((const char *)t, (size_t)(rend - t)) + 1, rend, second, sizeof second, false)) {
      pc_log("umldisp: header.lst record of page %d has a text past its end; the listing stops", page);
      break;
    }
    printf("%04d[%s][%s]\n", page, first, second);
    p = rend;
  }
}

// The reset comes first, so that it cannot undo the box set here.
void uml_record(sUmlDisp *d, s16 x, s16 y, s16 w, s16 h) {
  gefUmlDispParamReset(d);
  d->box_x = x, d->box_y = y, d->box_w = w, d->box_h = h;
}

}  // namespace

s32 uml_test_page_step(s32 page, u16 repeat, u16 held) {
  const s32 step = (held & ZGL_PAD_SQUARE) ? 100 : 1;
  if (repeat & (ZGL_PAD_RIGHT | ZGL_PAD_DOWN)) page += step;
  if (repeat & (ZGL_PAD_LEFT | ZGL_PAD_UP)) page -= step;
  // The remainder of a negative number is negative in C++, hence the second round: page 50 less
  // 100 is -50, which becomes 9950.
  return ((page % PAGES) + PAGES) % PAGES;
}

s32 font_test_page_step(s32 page, u16 pressed) {
  // With both directions pressed in one frame the two steps undo each other, also across the ends:
  // 2 goes to 0 and back to 2.
  if (pressed & ZGL_PAD_RIGHT) page = page >= 2 ? 0 : page + 1;
  if (pressed & ZGL_PAD_LEFT) page = page <= 0 ? 2 : page - 1;
  return page;
}

size_t font_test_kanji_merge(u8 *list, size_t cap, const u8 *text, size_t size) {
  // An odd byte at the end of the list is dropped, so that the pairs stay aligned for the search
  // below. A list with no zero byte within `cap` counts as full.
  size_t n = strnlen((const char *)list, cap);
  n &= ~(size_t)1;
  for (size_t i = 0; i + 1 < size && text[i];) {
    if (text[i] == '\n') {
      ++i;
      continue;
    }
    // The pair is consumed before it is judged, so a rejected character still moves the scan by
    // two bytes. The loop condition keeps the second byte inside `size`; a single byte left at the
    // end is ignored.
    const u8 a = text[i], b = text[i + 1];
    i += 2;
    if (a <= 0xD0) continue;
    bool known = false;
    for (size_t k = 0; k + 1 < n && !known; k += 2) known = list[k] == a && list[k + 1] == b;
    // A new pair needs two bytes and the zero byte after it. With a cap of 5 and 2 bytes used, one
    // more pair fits; at 4 bytes used the next is refused.
    if (known || n + 3 > cap) continue;
    list[n++] = a;
    list[n++] = b;
    list[n] = 0;
  }
  return n;
}

s32 font_test_sub_run(const char *folder, const char *list) {
  char path[ZGL_CD_NAME_MAX];
  // The list and the text each in their own part of the arena: the list
  // with room for every character the text can add.
  snprintf(path, sizeof path, "%s\\%s", folder, list);
  const s32 list_size = zglCdGetFileSize(path);
  snprintf(path, sizeof path, "%s\\scenario.txt", folder);
  const s32 text_size = zglCdGetFileSize(path);
  if (list_size <= 0 || text_size <= 0) return 0;
  // The worst case is a text made wholly of new characters, so the list can grow by the text's
  // full size; the 2 covers its ending. A list of 100 bytes and a text of 1000 give 1102 for the
  // list part and 2104 for both parts.
  const u32 list_cap = (u32)list_size + (u32)text_size + 2;
  if (list_cap + (u32)text_size + 2 > DEV_TEST_ARENA_BYTES) {
    pc_log("fonttest: the list (%d bytes) and scenario.txt (%d bytes) do not fit the test arena", list_size, text_size);
    return 0;
  }
  u8 *l = at(DEV_TEST_ARENA), *t = l + list_cap;
  // The file is read without an ending of its own; the cleared bytes behind it are the zero byte
  // that the merge looks for.
  memset(l, 0, list_cap);
  snprintf(path, sizeof path, "%s\\%s", folder, list);
  if (zglCdReadFile(path, l, 0, nullptr) <= 0 || !l[0]) return 0;
  snprintf(path, sizeof path, "%s\\scenario.txt", folder);
  const s32 got = zglCdReadFile(path, t, 0, nullptr);
  if (got <= 0) return 0;
  t[got] = t[got + 1] = 0;
  const size_t n = font_test_kanji_merge(l, list_cap, t, (size_t)got);
  // The host file of the list's own name, in the working directory.
  const char *base = list;
  for (const char *p = list; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  char host[ZGL_CD_NAME_MAX + 8];
  snprintf(host, sizeof host, "host0:%s", base);
  const s32 fd = sceOpen(host, 0x602);
  if (fd < 0) return 0;
  // `n` leaves out the zero byte, so the file holds the pairs alone. The file is closed before the
  // count is judged, so a short write gives 0 but does not leave it open.
  const s32 w = sceWrite(fd, l, (s32)n);
  sceClose(fd);
  return w == (s32)n ? 1 : 0;
}

extern "C" {

void FontTestSub(void) {
  if (!kDesignFolder[0] || !kKanjiList[0]) {
    pc_log("fonttest: the font designer's folder and kanji list are not known to this build; nothing built");
    return;
  }
  font_test_sub_run(kDesignFolder, kKanjiList);
}

void FontTestLine(s32 x, s32 y, s32 length) {
  alignas(16) u128 q[6];
  u32 n = 1;
  // One loop of three registers, named from the lowest four bits up: the colour, then two
  // vertices. The second vertex draws the line.
  q[n++] = u128{gif_tag_lo(1, true, GIF_FLG_PACKED, 3, true, PRIM_LINE), (u64)GIF_REG_RGBAQ | (u64)GIF_REG_XYZ2 << 4 | (u64)GIF_REG_XYZ2 << 8};
  q[n++] = u128{128 | (u64)128 << 32, 128 | (u64)128 << 32};
  // GS coordinates are in sixteenths of a pixel and 16 bits wide, so the position is multiplied by
  // 16, moved by a fixed offset and masked. For x 64 and length 256 the ends are 29688 and 33784.
  const u32 gy = (u32)(y * 16 + 29175) & 0xFFFF;
  q[n++] = u128{((u32)(x * 16 + 28664) & 0xFFFF) | (u64)gy << 32, 0};
  q[n++] = u128{((u32)((x + length) * 16 + 28664) & 0xFFFF) | (u64)gy << 32, 0};
  // Filled last because DIRECT needs the number of quadwords behind it: `n` is 5 here, so 4. All
  // five are then sent.
  q[0] = u128{0, (u64)vif_code(VIF_CMD_FLUSH) | (u64)vif_code(VIF_CMD_DIRECT, 0, n - 1) << 32};
  nmlModelDirectSend(5, q, (s32)n);
}

void DatabaseTest(void) {
  zglCdLoadOverlay(TERMINAL_OVERLAY);
  gefUmlDispInit2(at(WORK));
  WindowTexLoad(at(TEX1), 1);
  WindowTexLoad(at(TEX2), 2);
  zglFontLoad(1, 0);
  zglFlagsInitial();
  static sOxaKeyword record;
  static u8 work[3][0x100];
  uml_record(&record.disp, 1800, 1856, 496, 360);
  record.window = work[0], record.select = work[1], record.arrow[0] = work[2];
  record.arrow[1] = nullptr;
  // Read once, on entry: R1 held gives the first 500 flags random values, otherwise all are set.
  // This must follow zglFlagsInitial, so that the browser sees these values.
  const bool half = pad().held & ZGL_PAD_R1;
  for (u32 f = 0; f < FLAG_BITS; ++f) zglFlagsSet1(f, half ? (u32)(zglSRand() & 1) : 1u);
  zglSoundLoadRequestSmd("Oxamode", at(WORK));
  while (!dev_exit_chord()) {
    dev_frame_end();
    zglFontDebugPrintf(0, 0, "DATABASE");
    // A result other than 0 means the browser was left, and ends the loop without waiting for the
    // exit chord.
    if (gefUmlDatabaseMain(&record) != 0) break;
    zglFontDebugPrintf(80, 0, "%3d/%3d", record.ordinal, record.visible);
    endPrintExtFunc(0, 100, nullptr);
  }
  zglSoundLoadRequestSmd(nullptr, at(WORK));
}

void UmlDispTest(void) {
  zglCdLoadOverlay(TERMINAL_OVERLAY);
  gefUmlDispInit2(at(WORK));
  zglFontLoad(1, 0);
  SaveData.terminalFlags = 0;
  static sUmlDisp d;
  uml_record(&d, 1808, 1856, 480, 400);
  d.page = 0;
  dev_frame_end();
  if (dev_exit_chord()) return;
  // The loop has two states: choosing a page number, and showing that page until CROSS. `page`
  // outlives the showing, so the choice resumes at the same number.
  s32 page = 0;
  bool shown = false;
  s32 target = -1;
  while (!dev_exit_chord()) {
    const sPadButtons &p = pad();
    zglFontDebugPrintf(0, 0, "UMLDISP %4x", page);
    if (!shown) {
      zglFontDebugPrintf(16, 16, "FILE SELECT\n%4d", page);
      zglFontDebugPrintf(16, 40, "%1x %1x", (SaveData.terminalFlags & FLAG_FIRST) ? 1 : 0,
                         (SaveData.terminalFlags & FLAG_SECOND) ? 1 : 0);
      if (p.pressed & ZGL_PAD_TRIANGLE) print_header_list();
      if (p.pressed & ZGL_PAD_R1) SaveData.terminalFlags ^= FLAG_FIRST;
      if (p.pressed & ZGL_PAD_R2) SaveData.terminalFlags ^= FLAG_SECOND;
      page = uml_test_page_step(page, p.repeat, p.held);
      if (p.pressed & ZGL_PAD_CIRCLE) {
        // The scroll and any jump still under way belong to the page shown before, so both are
        // dropped when another is opened.
        d.page = (s16)page;
        d.scroll_x = d.scroll_y = 0;
        target = -1;
        shown = true;
      }
    } else {
      if (p.repeat & ZGL_PAD_UP) d.scroll_y = (s16)(d.scroll_y - 8);
      if (p.repeat & ZGL_PAD_DOWN) d.scroll_y = (s16)(d.scroll_y + 8);
      if (p.repeat & ZGL_PAD_LEFT) d.scroll_x = (s16)(d.scroll_x - 8);
      if (p.repeat & ZGL_PAD_RIGHT) d.scroll_x = (s16)(d.scroll_x + 8);
      // The page's jump target: its first anchor.
      if ((p.pressed & ZGL_PAD_SQUARE) && d.anchor_count > 0) target = d.anchor[0];
      // The scroll closes a quarter of the distance each frame, and at least 1 so that it arrives.
      // From 0 to a target of 100 it goes to 25, 43, 57 and so on, the last few units one at a
      // time. On arrival the target is cleared, or it would keep pulling against the pad.
      if (target >= 0) {
        const s32 dist = target - d.scroll_y;
        s32 move = dist / 4;
        if (move == 0) move = dist > 0 ? 1 : dist < 0 ? -1 : 0;
        d.scroll_y = (s16)(d.scroll_y + move);
        if (d.scroll_y == target) target = -1;
      }
      zglFontDebugPrintf(0, 8, "%4d,%4d,%3d,%6x", d.scroll_x, d.scroll_y, d.page, d.loaded);
      gefUmlDispMain(&d);
      if (p.pressed & ZGL_PAD_CROSS) shown = false;
    }
    dev_frame_end();
  }
}

void FontTest(void) {
  GameSnapShotNumber = 1;
  if (dev_exit_chord()) return;
  s32 page = 0;
  while (!dev_exit_chord()) {
    const sPadButtons &p = pad();
    page = font_test_page_step(page, p.pressed);
    // Page 2 is left out because it uses CIRCLE itself, to print the character sizes.
    if (page < 2) {
      if (p.pressed & ZGL_PAD_CIRCLE) zglFontLoad(0, 0);
      if (p.pressed & ZGL_PAD_CROSS) zglFontLoad(1, 0);
      if (p.pressed & ZGL_PAD_TRIANGLE) FontTestSub();
    }
    if (page == 0) font_page0();
    if (page == 1) font_page1();
    if (page == 2) font_page2();
    GameSnapShotCheck();
    dev_frame_end();
  }
}

}  // extern "C"
