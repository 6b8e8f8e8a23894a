/*
 * Runs a memory-card and HDD test as a numbered state machine: a frame calls the card layer, hands
 * the port states to the shared screen code and lets card_step handle one state. A state typically
 * issues a request whose outcome lands in mt.result, and a later state waits for it and picks the
 * next number. The work area at WORK is shared by the thumbnail, the scan marks and the dummy
 * file, so one use overwrites another. memcard_test_begin comes before the frames, since it resets
 * the state and loads the card data that the create step sends.
 */
#include "game2/devtools/memcard_test.h"

#include <cstdio>
#include <cstring>

#include "common/engine/clock.h"
#include "common/engine/exit_chord.h"
#include "common/engine/mc_test_screen.h"
#include "common/engine/mc_test_texts.h"
#include "common/math/scalar.h"
#include "game2/devtools/dev_words.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/hdd.h"
#include "game2/engine/mc.h"
#include "game2/engine/pad.h"
#include "game2/menu/save_data.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr u32 VERTEX_TAIL = 16;  // normal, texture coordinates, colour
// The lowest height, in model units with y negative, that is still shown at zoom 1; see
// mc_icon_bounds.
constexpr f32 ZOOM_FLOOR = -20.0f;

// The copy through memcpy lets `at` be any byte offset, aligned or not; the caller checks that the
// four bytes lie inside the buffer.
u32 word_at(const u8 *p, u32 at) {
  u32 v;
  memcpy(&v, p + at, 4);
  return v;
}
s16 half_at(const u8 *p, u32 at) {
  s16 v;
  memcpy(&v, p + at, 2);
  return v;
}
// Up to the next multiple of 64: 0 stays 0, 1 and 64 give 64, 65 gives 128.
u32 round64(u32 v) { return (v + 63) & ~63u; }

using namespace mc_text;
// The texts only this screen shows, in EUC-JP.
const char kList[] = "\xce\xf3\xb5\xf3";  // 列挙
const char kOldCheck[] = "\xb5\xec\xa5\xc7\xa1\xbc\xa5\xbf\xa5\xc1\xa5\xa7\xa5\xc3\xa5\xaf";  // 旧データチェック
const char kDummy[] = "\xa5\xc0\xa5\xdf\xa1\xbc\xa5\xc7\xa1\xbc\xa5\xbf\xba\xee\xc0\xae";  // ダミーデータ作成
const char kSaveChecking2[] = "\xa5\xbb\xa1\xbc\xa5\xd6\xa1\xa1\xa5\xd5\xa5\xa1\xa5\xa4\xa5\xeb%2d\xb3\xce\xc7\xa7\xc3\xe6";  // セーブ　ファイル%2d確認中
const char kWriting2[] = "\xa5\xbb\xa1\xbc\xa5\xd6\xa1\xa1\xa5\xd5\xa5\xa1\xa5\xa4\xa5\xeb%2d\xbd\xf1\xa4\xad\xb9\xfe\xa4\xdf\xc3\xe6";  // セーブ　ファイル%2d書き込み中
const char kListing[] = "\xce\xf3\xb5\xf3\xc3\xe6\xa1\xa6\xa1\xa6\xa1\xa6";  // 列挙中・・・
const char kListDone[] = "\xce\xf3\xb5\xf3\xbd\xaa\xce\xbb\n\n\xa1\xfb\xa1\xa7\xcc\xe1\xa4\xeb";  // 列挙終了\n\n○：戻る
const char kDummyChecking[] = "\xa5\xc0\xa5\xdf\xa1\xbc\xa5\xc7\xa1\xbc\xa5\xbf\xba\xee\xc0\xae\xa1\xa1\xb6\xf5\xa4\xad\xcd\xc6\xce\xcc\xa1\xa7\xb3\xce\xc7\xa7\xc3\xe6";  // ダミーデータ作成　空き容量：確認中
const char kDummyFree[] = "\xa5\xc0\xa5\xdf\xa1\xbc\xa5\xc7\xa1\xbc\xa5\xbf\xba\xee\xc0\xae\xa1\xa1\xb6\xf5\xa4\xad\xcd\xc6\xce\xcc\xa1\xa7%5dKB";  // ダミーデータ作成　空き容量：%5dKB
const char kKeep[] = "\xbb\xc4\xa4\xb9\xcd\xc6\xce\xcc %3dKB";  // 残す容量 %3dKB
const char kDummyHelp[] = "\xba\xb8\xb1\xa6\xa1\xa7\xc1\xfd\xb8\xba\n\n\xa2\xa2\xa1\xa7\xa3\xb1\xa3\xb0\xa3\xb0\xa3\xcb\xa3\xc2\xc3\xb1\xb0\xcc\n\n\xa1\xfb\xa1\xa7\xba\xee\xc0\xae\xa1\xca\xbb\xfe\xb4\xd6\xb3\xdd\xa4\xab\xa4\xea\xa4\xde\xa4\xb9\xa1\xcb";  // 左右：増減\n\n□：１００ＫＢ単位\n\n○：作成（時間掛かります）

constexpr u32 WORK = 0x1000000;  // thumbnail, directory tables, scan results
constexpr u32 CARD_SETS = 0x1002000;
constexpr s32 SETS = 11;
constexpr s32 FILES = MC_TEST_FILES;
constexpr s32 DUMMY_BYTES = 7854080;
constexpr s32 SAVE_BYTES = (s32)SAVE_DATA_BYTES;
constexpr u32 THUMB_AT = 256, THUMB_BYTES = 4096;
// The thumbnail's read stays inside the work area and the card data sets.
constexpr u32 THUMB_ROOM = CARD_SETS + SETS * MC_CARD_DATA_BYTES - WORK;
constexpr s32 WRITE_HEAD = 80;  // file 0 writes this much of the record, the others the rest
constexpr s32 BAR = 20;
constexpr s32 KEEP_MAX = 999;
constexpr u32 DUMMY_MOST = 0x1000000;  // the dummy file's bytes at most, from the work area

// The icon data file of each card data set; the ten after the first are not
// known to this build.
const char *const kCardDataSets[SETS] = {"dovrin\\mc\\clear.bin"};

u8 *at(u32 address) { return (u8 *)(uintptr_t)address; }
u8 *card_set(s32 k) { return at(CARD_SETS + (u32)k * MC_CARD_DATA_BYTES); }
const PadPort &pad() { return PadData[0]; }
bool pressed(u16 b) { return pad().pressed & b; }

// The request is a local, so its address is good only until the call returns.
s32 hdd_call(s32 (*call)(const ZglHddMcRequest *), s32 slot, void *data, s32 length) {
  const ZglHddMcRequest r = {slot, (u8 *)data, length};
  return call(&r);
}
void card_request(s32 port, McTestAsk ask, s32 slot, void *data, s32 length, s32 *result) {
  // Indexed by the ask, so the entries have to keep the order of McTestAsk; two of the asks share
  // ZGL_MC_TEST.
  static const s32 kTypes[] = {ZGL_MC_INFO, ZGL_MC_TEST, ZGL_MC_TEST, ZGL_MC_READ, ZGL_MC_FORMAT, ZGL_MC_UNFORMAT};
  // The directory's listing leaves its marks in the buffer: no length.
  const s32 a[4] = {slot, (s32)(uintptr_t)data, ask == MC_TEST_ASK_DIRECTORY ? 0 : length, 0};
  zglMcRequest(port, kTypes[ask], a, result);
}
// The members are filled by position, so the order here has to match McTestKit. The lambdas
// capture nothing, which lets them convert to plain function pointers.
const McTestKit kit = {
    zglFontDebugPrintf,
    [] { return pad().pressed; },
    [] { return pad().repeat; },
    zglHddCheck,
    [](s32 slot, void *data, s32 length) { return hdd_call(zglHddMcExist, slot, data, length); },
    [](s32 slot, void *data, s32 length) { return hdd_call(zglHddMcLoad, slot, data, length); },
    [](s32 slot, void *data, s32 length) { return hdd_call(zglHddMcCreate, slot, data, length); },
    [](s32 slot, void *data, s32 length) { return hdd_call(zglHddMcSave, slot, data, length); },
    at(WORK),
    &SaveData,
    SAVE_BYTES,
    card_set(0),
    true,
    false,
    false,
    true,
    card_request,
};
McTestScreen mt = {&kit, 0, 0, MC_TEST_NONE, 0, 0, -1, 0};
s32 keep;  // the dummy file's keep amount in KB
const u32 *forced_ports;  // tests: port states in place of the queue's

bool waiting() { return mc_test_waiting(mt); }

// Queues a request for the port chosen in mt.device. Pointers travel as 32-bit integers, so
// buffers and callbacks must lie at addresses that fit in 32 bits. The outcome is written to
// mt.result, which the waiting states look at, so a second request would share that field with the
// first.
void request(s32 type, s32 slot, void *data, s32 length, ZglMcScanCallback callback = nullptr) {
  const s32 a[4] = {slot, (s32)(uintptr_t)data, length, (s32)(uintptr_t)callback};
  zglMcRequest(mt.device, type, a, &mt.result);
}

// The scans' callbacks in the card layer's shape.
s32 list_callback(s32 number, void *) { return DebugCallbackLog(number); }
// Only adapts the signature: the checker's pointer result is dropped and the scan gets -1 for each
// call, as it does from list_callback.
s32 old_data_callback(s32 number, void *record) {
  McOldDataCheckCallback(number, (const u8 *)record);
  return -1;
}

void text(const char *s) { zglFontDebugPrintf(16, 48, "%s", s); }
void head(const char *s) { zglFontDebugPrintf(0, 32, "%s", s); }

// A nonzero byte at index i of the work area marks file i as present; file 0 counts here, although
// scan_screen leaves it out.
bool any_file() {
  for (s32 i = 0; i < FILES; ++i)
    if (at(WORK)[i]) return true;
  return false;
}

// A scan's screen: the marks of files 1-99, the two state bytes, and its
// end once byte 101 says so.
void scan_screen(s32 done_state) {
  const u8 *b = at(WORK);
  // Ten marks to a row, placed by the file number's digits: file 37 goes to x 128 + 56 = 184 and y
  // 48 + 24 = 72.
  for (s32 i = 1; i < FILES; ++i) zglFontDebugPrintf(128 + 8 * (i % 10), 48 + 8 * (i / 10), "%1x", b[i]);
  zglFontDebugPrintf(128, 128, "%2x %2x", b[ZGL_MC_NEWEST], b[ZGL_MC_LISTING]);
  // The caller passes the state to enter at the end. A caller that passes its own state keeps the
  // marks on screen without moving on.
  if (b[ZGL_MC_LISTING] == 2)
    mt.state = done_state;
  else
    text(kListing);
}

// The card set a save of `number` is created from (set 0 above 10).
u8 *create_image(s32 number) { return card_set(number > 10 ? 0 : number); }

// One state of the card screen, called back from mc_test_frame. States not listed here go to the
// shared mc_test_card_step, and a number that it does not take either drops the screen to state 0.
void card_step() {
  switch (mt.state) {
    case 16:
    case 17: {
      // The rows and kNext run in parallel: row 4, the listing, leads to state 144. A new row
      // needs an entry in both and the count of 7 raised.
      static const char *const kRows[7] = {kLoad, kSave, kFormat, kUnformat, kList, kOldCheck, kDummy};
      static const s32 kNext[7] = {32, 48, 64, 80, 144, 160, 176};
      if (mc_test_card_menu(mt, kRows, kNext, 7, pad().buttons & ZGL_PAD_R1))
        zglMcEasySave("/RADAZA-99999Vazuv", at(WORK), DUMMY_BYTES);
      break;
    }
    case 33:
      head(kLoadChecking);
      // Once the request is over, a result of 0 or more with at least one mark set selects file 0
      // and goes to 35; a failure or an empty card goes to 34.
      if (!waiting()) mt.state = mt.result >= 0 && any_file() ? (mt.file = 0, 35) : 34;
      break;
    case 53:
      zglFontDebugPrintf(0, 32, kSaveChecking2, mt.file);
      mc_test_wait_then(mt, 51);
      break;
    case 51:
      text(kCreateAsk);
      if (pressed(ZGL_PAD_CIRCLE)) {
        sZglDate now;
        zglClockRead(&now);
        // The file number and the time are written into the image itself before the request,
        // because the create sends that same buffer.
        zglMcSetEntryNumbers(create_image(mt.file), mt.file, &now);
        // State 52 draws its bar from mt.result, so a value left by an earlier request is cleared
        // before the create starts to report.
        mt.result = 0;
        request(ZGL_MC_CREATE, mt.file, create_image(mt.file), (s32)MC_CARD_DATA_BYTES);
        mt.state = 52;
      } else if (pressed(ZGL_PAD_CROSS)) {
        mt.state = 16;
      }
      break;
    case 52: {
      char bar[BAR + 1];
      mc_test_bar(mt.result, BAR, bar);
      text(bar);
      mc_test_wait_then(mt, 55);
      break;
    }
    case 55:
      // The record is split over the files: file 0 takes bytes 0 to 79, another file takes byte 80
      // to the end. Both lengths come from WRITE_HEAD, so the two parts meet without a gap or an
      // overlap.
      if (mt.file == 0)
        request(ZGL_MC_WRITE, mt.file, &SaveData, WRITE_HEAD);
      else
        request(ZGL_MC_WRITE, mt.file, (u8 *)&SaveData + WRITE_HEAD, SAVE_BYTES - WRITE_HEAD);
      mt.state = 56;
      break;
    case 56:
      zglFontDebugPrintf(0, 32, kWriting2, mt.file);
      mc_test_wait_then(mt, 16);
      break;
    case 144:
    case 160:
      // The marks and state bytes must be zero before the scan starts: a 2 left in the listing
      // byte by the last scan would make scan_screen end the new one at once.
      memset(at(WORK), 0, ZGL_MC_HAS_ICON + 1);
      // Type and callback are chosen from the state, so the increment has to come after the
      // request: 144 goes on to 145 and 160 to 161.
      request(mt.state == 144 ? ZGL_MC_SCAN : ZGL_MC_FIRST_GAME, 0, at(WORK), SAVE_BYTES,
              mt.state == 144 ? list_callback : old_data_callback);
      ++mt.state;
      break;
    case 145:
    case 161: scan_screen(mt.state + 1); break;
    case 146:
    case 162:
      // Passing the current state makes this a redraw only; leaving is up to the next call.
      scan_screen(mt.state);
      mc_test_done_then(mt, kListDone, 16);
      break;
    case 176:
      // The free space is asked anew on each entry, and state 178 comes back here after a CIRCLE,
      // so the figure shown follows what was just written.
      request(ZGL_MC_INFO, 0, nullptr, 0);
      mt.state = 177;
      break;
    case 177:
      head(kDummyChecking);
      mc_test_wait_then(mt, 178);
      break;
    case 178: {
      zglFontDebugPrintf(0, 32, kDummyFree, mt.result);
      keep = memcard_test_keep_step(keep, pad().repeat, pad().buttons & ZGL_PAD_SQUARE);
      zglFontDebugPrintf(16, 48, kKeep, keep);
      zglFontDebugPrintf(16, 80, "%s", kDummyHelp);
      if (pressed(ZGL_PAD_CIRCLE) && !waiting()) {
        // Free KB less the KB to keep, in 64 bits so that the product cannot overflow before it is
        // checked. With 8000 KB free and 300 to keep, it is 7700 * 1024 = 7884800 bytes. A keep
        // amount equal to or above the free space, or a negative result, gives 0 or less and is
        // refused; exactly 16384 KB still passes the upper limit.
        const s64 bytes = ((s64)mt.result - keep) * 1024;
        if (bytes <= 0 || bytes > DUMMY_MOST)
          pc_log("memcard test: a dummy file of %lld bytes is not written", (long long)bytes);
        else
          zglMcEasySave("/RADAZA-99999Vazuv", at(WORK), (s32)bytes);
        mt.state = 176;
      } else if (pressed(ZGL_PAD_CROSS)) {
        mt.state = 16;
      }
      break;
    }
    default:
      if (!mc_test_card_step(mt)) mt.state = 0;
      break;
  }
}

}  // namespace

extern "C" {

s32 DebugCallbackLog(s32 type) {
  printf("callback:%d\n", (int)type);
  return -1;
}

// Types 0 and 1 print the same seven record bytes and differ only in the label. Those types and 2
// print nothing when the record is null, while -2 and -3 do not read it.
void *McOldDataCheckCallback(s32 type, const u8 *r) {
  switch (type) {
    case 0:
    case 1:
      if (r)
        printf(type ? "ph1re:%d,%2d,%2d,%2d,%2d,%2d,%2d\n" : "ph1  :%d,%2d,%2d,%2d,%2d,%2d,%2d\n", r[0], r[1], r[2], r[3],
               r[4], r[5], r[6]);
      break;
    case 2:
      if (r) printf("freak:%d\n", r[0]);
      break;
    case -3: printf("error\n"); break;
    case -2: printf("end\n"); break;
    default: break;
  }
  return nullptr;
}

const char *mt_GetPortName(s32 port) { return mc_test_device_name(port); }

// The model is taken to have a whole card data buffer behind it, so this suits only an icon with
// that much readable memory after it.
void McIconBoundsReport(const u8 *icon, f32 *zoom) { mc_icon_bounds(icon, MC_CARD_DATA_BYTES, zoom); }

// The file opens with four words: an offset to the common start of the models, then one offset per
// model counted from there. Both parts are rounded up to 64 before they are added: a first word of
// 964 and a model word of 5000 give 1024 + 5056 = 6080.
s32 McFileSectionsReport(const char *name, u8 *buffer) {
  printf("%s\n", name ? name : "");
  if (!name || !buffer) return -1;
  char path[64];
  snprintf(path, sizeof path, "%s", name);
  const s32 size = zglCdGetFileSize(path);
  // At least 16 bytes, since four header words are read below, and at most one buffer. The check
  // comes before the read, which is given no limit of its own.
  if (size < 16 || (u32)size > MC_CARD_DATA_BYTES) {
    pc_log("memcard test: %s is not on the disc or not %u bytes at most", name, MC_CARD_DATA_BYTES);
    return -1;
  }
  if (zglCdReadFile(path, buffer, 0, nullptr) < 0) return -1;
  const u32 first = round64(word_at(buffer, 0));
  static const char *const heads[3] = {" sys\n", " copy\n", " delete\n"};
  f32 zoom = 1.0f, first_zoom = 1.0f;
  for (u32 i = 0; i < 3; ++i) {
    printf("%s", heads[i]);
    const u32 at = first + round64(word_at(buffer, 4 + 4 * i));
    if (at >= (u32)size) {
      pc_log("memcard test: %s's model %u lies past its end", name, i);
      // A model outside the file is skipped and the other models are still reported.
      continue;
    }
    mc_icon_bounds(buffer + at, (u32)size - at, &zoom);
    // Only the first model's zoom is printed at the end; it stays 1 when that model was skipped.
    if (i == 0) first_zoom = zoom;
  }
  printf(" zoom:%f\n", first_zoom);
  return size;
}

}  // extern "C"

bool mc_icon_bounds(const u8 *icon, u32 bytes, f32 *zoom) {
  // Set before the checks, so a caller that ignores a false return still finds a usable zoom of 1.
  if (zoom) *zoom = 1.0f;
  if (!icon || bytes < MC_ICON_HEAD) return false;
  const u32 shapes = word_at(icon, 4), vertices = word_at(icon, 16);
  printf("  %08x:%d,%d\n", (unsigned)(uintptr_t)icon, (int)shapes, (int)vertices);
  // Each vertex: the shapes' coordinates, then 16 bytes.
  const u64 stride = 8ull * shapes + VERTEX_TAIL;
  // Two shapes make a stride of 32, so 100 vertices need 20 + 3200 = 3220 bytes. The shape limit
  // is tested first and holds the stride to 524296, which keeps the 64-bit product from
  // overflowing for any 32-bit vertex count.
  if (shapes > 0xFFFF || MC_ICON_HEAD + stride * vertices > bytes) {
    pc_log("memcard test: an icon of %u shapes and %u vertices runs past its %u bytes", shapes, vertices, bytes);
    return false;
  }
  // With no vertices the bounds print as 100 and -100.
  f32 lo[3] = {100, 100, 100}, hi[3] = {-100, -100, -100};
  const bool any = shapes && vertices;
  // Seeded from the first shape of the first vertex. A halfword over 1024 lies between -32 and
  // just under 32, so a printed 100 can only mean that there was nothing to measure.
  if (any)
    for (u32 k = 0; k < 3; ++k) lo[k] = hi[k] = (f32)half_at(icon, MC_ICON_HEAD + 2 * k) / 1024.0f;
  for (u32 v = 0; v < vertices; ++v)
    for (u32 s = 0; s < shapes; ++s)
      for (u32 k = 0; k < 3; ++k) {
        // Each shape has 8 bytes per vertex, of which the first three halfwords are read. With two
        // shapes, y of shape 1 in vertex 3 is at 20 + 32 * 3 + 8 + 2 = 126.
        const f32 c = (f32)half_at(icon, MC_ICON_HEAD + (u32)stride * v + 8 * s + 2 * k) / 1024.0f;
        if (c < lo[k]) lo[k] = c;
        if (c > hi[k]) hi[k] = c;
      }
  printf("  (%f,%f)-(%f,%f)-(%f,%f)\n", lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
  f32 z = 1.0f;
  if (any) {
    // The height is the lowest y, extended by the part above zero if there is one. From -15 to 10
    // it is -25, so the zoom is -20 / -25 = 0.8; from -15 to -2 it stays -15 and the zoom is 1.
    // The division happens only below -20, so it never meets zero and never enlarges.
    f32 ymin = lo[1];
    if (hi[1] > 0) ymin -= hi[1];
    if (ymin < ZOOM_FLOOR) z = ZOOM_FLOOR / ymin;
  }
  if (zoom) *zoom = z;
  return true;
}

s32 memcard_test_keep_step(s32 keep, u16 buttons, bool by_hundred) {
  const s32 step = by_hundred ? 100 : 1, span = KEEP_MAX + 1;
  if (buttons & ZGL_PAD_RIGHT) keep += step;
  if (buttons & ZGL_PAD_LEFT) keep -= step;
  // Wraps at both ends; the second addition is needed because % keeps the sign. From 0, LEFT gives
  // -1 and then 999; 950 up by a hundred gives 50; 30 down by a hundred gives 930. RIGHT and LEFT
  // together cancel out.
  return ((keep % span) + span) % span;
}

void memcard_test_begin(void) {
  mt = McTestScreen{&kit, 0, 0, MC_TEST_NONE, 0, 0, -1, 0};
  keep = 0;
  char thumb[] = "dovrin\\thumb.jpg";
  const s32 size = zglCdGetFileSize(thumb);
  // The thumbnail may spill from the work area over the card data sets, so it has to be read and
  // copied out before the loop below fills them.
  if (size <= 0 || (u32)size > THUMB_ROOM) {
    pc_log("memcard test: %s is not on the disc or larger than %u bytes: no thumbnail", thumb, THUMB_ROOM);
  } else if (zglCdReadFile(thumb, at(WORK), 0, nullptr) >= 0) {
    // At most 4096 bytes go into the save record; a shorter file leaves the rest of that field as
    // it was.
    memcpy((u8 *)&SaveData + THUMB_AT, at(WORK), size < (s32)THUMB_BYTES ? (size_t)size : THUMB_BYTES);
  }
  printf("carddata:%08x\n", CARD_SETS);
  s32 first = -1;
  for (s32 k = 0; k < SETS; ++k) {
    // Only set 0 is named; the entries without an initialiser are null and get a log line instead
    // of a read.
    if (!kCardDataSets[k]) {
      pc_log("memcard test: card data set %d has no file name in this build", (int)k);
      continue;
    }
    const s32 got = McFileSectionsReport(kCardDataSets[k], card_set(k));
    if (k == 0) first = got;
  }
  printf("sizeof(sceMcIconSys):%d\n", (int)ZGL_MC_ICON_SYS);
  printf("sizeof(sSaveData):%d\n", SAVE_BYTES);
  const u32 offset = first > 0 ? word_at(card_set(0), 0) : 0;
  // The size without what precedes the models: 10000 bytes with a first word of 964 print 9036. A
  // failed read, or an offset past the end, prints 0.
  printf("sizeof(carddata):%d\n", first > 0 && offset <= (u32)first ? first - (s32)offset : 0);
}

void memcard_test_frame(void) {
  // The card layer runs each frame even when forced ports replace its answer, so requests under
  // test still get their calls.
  const u32 ports = (u32)zglMcMain();
  mc_test_frame(mt, forced_ports ? *forced_ports : ports, card_step);
  u8 *s = (u8 *)&SaveData;
  if (pressed(ZGL_PAD_TRIANGLE))
    for (s32 i = 0; i < 128; ++i) s[i] = (u8)zglSRand();
  zglFontDebugPrintf(16, 180, "%2x %2x %2x %2x %2x %2x %2x %2x", s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
}

// The pointer is kept and read again each frame, so the array has to outlive its use; null goes
// back to the card layer's states.
void memcard_test_ports_for_tests(const u32 *ports) { forced_ports = ports; }

MemcardTestView memcard_test_view_for_tests(void) {
  return {mt.state, mt.cursor, mt.device, mt.file, keep, mt.result};
}

extern "C" {

void MemcardTest(void) {
  // The start comes before the chord check, so the reports are printed even when the screen is
  // left at once.
  memcard_test_begin();
  if (dev_exit_chord_on_entry()) return;
  while (!dev_exit_chord()) {
    memcard_test_frame();
    dev_frame_end();
  }
}

PC_CODE_MAP(DEV_WORD_OVERLAY, DEV_ADDRESS_MEMCARD_TEST, MemcardTest);

}  // extern "C"
