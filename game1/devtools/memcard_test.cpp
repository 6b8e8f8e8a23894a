// The memory-card and hard-disk save test: one step a frame, the step on
// screen, through the engine's card request queue and its hard-disk save
// calls. The sample location names of the card title are the developers'
// own and not known to this build: the title stays the engine's.
#include "game1/devtools/memcard_test.h"

#include <cstdio>
#include <cstring>

#include "common/engine/exit_chord.h"
#include "common/engine/mc_test_texts.h"
#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "game1/engine/hdd.h"
#include "game1/engine/mc.h"
#include "game1/engine/pad.h"
#include "game1/engine/scalar.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"
#include "platform/console/memcard.h"

namespace {

// The texts only this screen shows, in EUC-JP.
using namespace mc_text;
const char kSaveChecking[] = "\xa5\xbb\xa1\xbc\xa5\xd6\xa1\xa1\xa5\xd5\xa5\xa1\xa5\xa4\xa5\xeb%d\xb3\xce\xc7\xa7\xc3\xe6";  // セーブ　ファイル%d確認中
const char kCreating[] = "\xa5\xbb\xa1\xbc\xa5\xd6\xa1\xa1\xbf\xb7\xb5\xac\xba\xee\xc0\xae\xc3\xe6";  // セーブ　新規作成中
const char kWriting[] = "\xa5\xbb\xa1\xbc\xa5\xd6\xa1\xa1\xa5\xd5\xa5\xa1\xa5\xa4\xa5\xeb%d\xbd\xf1\xa4\xad\xb9\xfe\xa4\xdf\xc3\xe6";  // セーブ　ファイル%d書き込み中
const char kOverwriteAsk[] = "\xbe\xe5\xbd\xf1\xa4\xad\xa4\xb7\xa4\xc6\xa4\xe8\xa4\xed\xa4\xb7\xa4\xa4\xa4\xc7\xa4\xb9\xa4\xab\xa1\xa9\n\n\xa3\xcf\xa1\xa7\xa4\xcf\xa4\xa4\xa1\xa1\xa1\xa1\xa3\xd8\xa1\xa7\xa4\xa4\xa4\xa4\xa4\xa8";  // 上書きしてよろしいですか？\n\nＯ：はい　　Ｘ：いいえ

constexpr u32 CARD_DATA = 0x1002000, CARD_DATA_MAX = 0x100000;
constexpr u32 DIRECTORY = 0x1000000;  // a byte per save file 0-99
constexpr s32 FILES = 100;
constexpr u32 DUMMY_FROM = 0x1000000;
constexpr s32 DUMMY_BYTES = 7854080;
constexpr s32 SAVE_BYTES = (s32)sizeof(sSaveData);
constexpr s32 ICON_SYS_BYTES = 964;
constexpr s32 PORT_READY = 1, PORT_BUSY = 255;
constexpr s32 DEV_PORT1 = 0, DEV_PORT2 = 1, DEV_HDD = 2, DEV_NONE = -1;
constexpr s32 BAR = 14;

struct McTestState {
  s32 step, cursor, device, file, result, hdd;
  u32 ports;
  s32 cardBytes;  // the card data as read
};
McTestState mt;
// Tests: port states in place of the queue's.
const u32 *forced_ports;

u8 *at(u32 address) { return (u8 *)(uintptr_t)address; }
const sPadButtons &pad() { return PadData[0].word1; }
bool pressed(u16 b) { return pad().pressed & b; }
s32 port_state(s32 port) { return (s32)((mt.ports >> (16 * port)) & 0xFFFF); }
bool waiting() { return port_state(mt.device) == PORT_BUSY; }

const char *const kDevices[3] = {kPort1, kPort2, kHdd};
bool usable(s32 d) { return d == DEV_HDD ? mt.hdd == 0 : port_state(d) == PORT_READY; }
bool choosable(s32 d) { return d == DEV_HDD ? mt.hdd >= 0 : port_state(d) == PORT_READY; }

void request(s32 type, s32 slot, void *data, s32 length, s32 *result) {
  const sMcArgs a = {slot, nullptr, data, length};
  zglMcRequest(mt.device, type, &a, result ? result : &mt.result);
}

void cursor_at(s32 row) { zglFontDebugPrintf(8, 48 + 16 * row, ">"); }

// The cursor through `n` items, wrapping.
void menu_cursor(s32 n) {
  if (pressed(ZGL_PAD_DOWN)) mt.cursor = mt.cursor + 1 >= n ? 0 : mt.cursor + 1;
  if (pressed(ZGL_PAD_UP)) mt.cursor = mt.cursor - 1 < 0 ? n - 1 : mt.cursor - 1;
  cursor_at(mt.cursor);
}

void file_lines(bool repeat) {
  mt.file = memcard_test_file_step(mt.file, repeat ? pad().repeat : pad().pressed);
  zglFontDebugPrintf(16, 48, kFileNo99, mt.file);
  zglFontDebugPrintf(16, 64, "%s", at(DIRECTORY)[mt.file] ? kFilePresent : kFileAbsent);
}

void select_device() {
  if (mt.step == 0) mt.hdd = zglHddCheck();
  zglFontDebugPrintf(0, 32, "%s", kPortSel);
  bool any = false;
  for (s32 d = 0; d < 3; ++d) {
    zglFontDebugPrintf(16, 48 + 16 * d, usable(d) ? "%s" : kUnusable, kDevices[d]);
    any = any || choosable(d);
  }
  if (!any) {
    mt.step = 1;
    mt.cursor = -1;
    zglFontDebugPrintf(8, 32, ">");
    return;
  }
  s32 dir = 1;
  if (mt.cursor < 0) mt.cursor = 0;
  if (pressed(ZGL_PAD_DOWN)) mt.cursor = (mt.cursor + 1) % 3;
  if (pressed(ZGL_PAD_UP)) mt.cursor = (mt.cursor + 2) % 3, dir = -1;
  while (!choosable(mt.cursor)) mt.cursor = (mt.cursor + 3 + dir) % 3;
  zglFontDebugPrintf(8, 16 * (mt.cursor + 3), ">");
  if (pressed(ZGL_PAD_CIRCLE)) {
    mt.device = mt.cursor;
    mt.step = mt.device == DEV_HDD ? 96 : 16;
  } else {
    mt.step = 1;
  }
}

void question(const char *text, s32 type, s32 next, s32 here) {
  zglFontDebugPrintf(16, 48, "%s", text);
  if (pressed(ZGL_PAD_CIRCLE)) {
    request(type, 0, nullptr, 0, nullptr);
    mt.step = next;
  } else if (pressed(ZGL_PAD_CROSS)) {
    mt.step = 16;
  } else {
    mt.step = here;
  }
}

void done_then(const char *text, s32 next) {
  zglFontDebugPrintf(16, 48, "%s", text);
  if (pressed(ZGL_PAD_CIRCLE)) mt.step = next;
}

void wait_then(s32 next) {
  if (!waiting()) mt.step = next;
}

void card_step() {
  switch (mt.step) {
    case 16:
      mt.cursor = 0;
      mt.step = 17;
      [[fallthrough]];
    case 17: {
      zglFontDebugPrintf(0, 32, "%s", kDevices[mt.device]);
      static const char *const kItems[4] = {kLoad, kSave, kFormat, kUnformat};
      for (s32 i = 0; i < 4; ++i) zglFontDebugPrintf(16, 48 + 16 * i, "%s", kItems[i]);
      menu_cursor(4);
      if (pressed(ZGL_PAD_CIRCLE)) {
        if (pad().held & ZGL_PAD_R1) {
          int cmd = 0, res = 0;
          const int r = sceMcSync(0, &cmd, &res);
          printf("%d %d\n", r, res);
          zglMcEasySave("/RADAZA-99999Vazuv", at(DUMMY_FROM), DUMMY_BYTES);
          mt.step = 0;
        } else {
          static const s32 kNext[4] = {32, 48, 64, 80};
          mt.step = kNext[mt.cursor];
        }
      } else if (pressed(ZGL_PAD_CROSS)) {
        mt.step = 0;
      }
      break;
    }
    case 32:
      memset(at(DIRECTORY), 0, FILES);
      request(ZGL_MC_EXIST, -1, at(DIRECTORY), FILES, nullptr);
      mt.step = 33;
      break;
    case 33:
      zglFontDebugPrintf(0, 32, "%s", kLoadChecking);
      if (!waiting()) mt.step = mt.result >= 0 ? (mt.file = 0, 35) : 34;
      break;
    case 34: done_then(kLoadNone, 16); break;
    case 35:
      zglFontDebugPrintf(0, 32, "%s", kLoad);
      file_lines(true);
      if (pressed(ZGL_PAD_CIRCLE) && at(DIRECTORY)[mt.file]) {
        request(ZGL_MC_LOAD, mt.file, &SaveData, SAVE_BYTES, nullptr);
        mt.step = 36;
      } else if (pressed(ZGL_PAD_CROSS)) {
        mt.step = 16;
      }
      break;
    case 36:
      zglFontDebugPrintf(0, 32, kLoadReading, mt.file);
      wait_then(16);
      break;
    case 48:
      request(ZGL_MC_INFO, 0, nullptr, 0, nullptr);
      mt.step = 49;
      break;
    case 49:
      zglFontDebugPrintf(0, 32, "%s", kFreeChecking);
      if (!waiting()) mt.file = 0, mt.step = 50;
      break;
    case 50:
      zglFontDebugPrintf(0, 32, kFree, mt.result);
      mt.file = memcard_test_file_step(mt.file, pad().repeat);
      zglFontDebugPrintf(16, 48, kFileNo, mt.file);
      if (pressed(ZGL_PAD_CIRCLE)) {
        // The answer is not used: the file is created either way.
        static s32 checked;
        request(ZGL_MC_EXIST, mt.file, nullptr, 0, &checked);
        mt.step = 53;
      } else if (pressed(ZGL_PAD_CROSS)) {
        mt.step = 16;
      }
      break;
    case 53:
      zglFontDebugPrintf(0, 32, kSaveChecking, mt.file);
      wait_then(51);
      break;
    case 51:
      zglFontDebugPrintf(0, 32, kFree, mt.result);
      zglFontDebugPrintf(16, 48, "%s", kCreateAsk);
      if (pressed(ZGL_PAD_CIRCLE)) {
        mt.result = 0;
        request(ZGL_MC_CREATE, mt.file, at(CARD_DATA), mt.cardBytes, nullptr);
        mt.step = 52;
      } else if (pressed(ZGL_PAD_CROSS)) {
        mt.step = 16;
      }
      break;
    case 52: {
      zglFontDebugPrintf(0, 32, "%s", kCreating);
      char bar[BAR + 1];
      memcard_test_bar(mt.result, bar);
      zglFontDebugPrintf(16, 48, "%s", bar);
      wait_then(55);
      break;
    }
    case 55:
      request(ZGL_MC_SAVE, mt.file, &SaveData, SAVE_BYTES, nullptr);
      mt.step = 56;
      break;
    case 56:
      zglFontDebugPrintf(0, 32, kWriting, mt.file);
      wait_then(16);
      break;
    case 64:
    case 65: question(kFormatAsk, ZGL_MC_FORMAT, 66, 65); break;
    case 66:
      zglFontDebugPrintf(0, 32, "%s", kFormatting);
      wait_then(67);
      break;
    case 67: done_then(kFormatDone, 16); break;
    case 80:
    case 81: question(kUnformatAsk, ZGL_MC_UNFORMAT, 82, 81); break;
    case 82:
      zglFontDebugPrintf(0, 32, "%s", kUnformatting);
      wait_then(83);
      break;
    case 83: done_then(kUnformatDone, 16); break;
    default: mt.step = 0; break;
  }
}

void hdd_step() {
  sHddSave all = {-1, at(DIRECTORY), FILES};
  sHddSave save = {mt.file, &SaveData, SAVE_BYTES};
  switch (mt.step) {
    case 96:
      mt.cursor = 0;
      mt.step = 97;
      [[fallthrough]];
    case 97:
      zglFontDebugPrintf(0, 32, "%s", kHdd);
      zglFontDebugPrintf(16, 48, "%s", kLoad);
      zglFontDebugPrintf(16, 64, "%s", kSave);
      menu_cursor(2);
      if (pressed(ZGL_PAD_CIRCLE)) mt.step = mt.cursor ? 128 : 112;
      else if (pressed(ZGL_PAD_CROSS)) mt.step = 0;
      break;
    case 112:
      memset(at(DIRECTORY), 0, FILES);
      mt.step = zglHddMcExist(&all) >= 0 ? 114 : 113;
      break;
    case 113: done_then(kHddLoadNone, 96); break;
    case 114:
      zglFontDebugPrintf(0, 32, "%s", kHddLoad);
      file_lines(true);
      if (pressed(ZGL_PAD_CIRCLE) && at(DIRECTORY)[mt.file]) {
        save.slot = mt.file;
        printf("zglHddMcLoad():%d\n", zglHddMcLoad(&save));
        mt.step = 96;
      } else if (pressed(ZGL_PAD_CROSS)) {
        mt.step = 96;
      }
      break;
    case 128:
      mt.result = 0;
      mt.step = 129;
      [[fallthrough]];
    case 129:
      zglFontDebugPrintf(0, 32, kHddFree, mt.result);
      mt.file = memcard_test_file_step(mt.file, pad().pressed);
      zglFontDebugPrintf(16, 48, kFileNo, mt.file);
      if (pressed(ZGL_PAD_CIRCLE)) {
        save.slot = mt.file;
        const s32 r = zglHddMcExist(&save);
        printf("zglHddMcExist():%d\n", r);
        mt.step = r < 0 ? 96 : 130;
      } else if (pressed(ZGL_PAD_CROSS)) {
        mt.step = 96;
      }
      break;
    case 130:
      zglFontDebugPrintf(0, 32, kHddFree, mt.result);
      zglFontDebugPrintf(16, 48, "%s", kCreateAsk);
      if (pressed(ZGL_PAD_CIRCLE)) {
        const sHddSave create = {mt.file, at(CARD_DATA), SAVE_BYTES};
        printf("zglHddMcCreate():%d\n", zglHddMcCreate(&create));
        mt.step = 132;
      } else if (pressed(ZGL_PAD_CROSS)) {
        mt.step = 96;
      }
      break;
    case 132:
      save.slot = mt.file;
      printf("zglHddMcSave():%d\n", zglHddMcSave(&save));
      mt.step = 96;
      break;
    default: mt.step = 0; break;
  }
}

// The card data's payload, bounded by its second and third words, inside
// what was read.
s32 card_payload() {
  if (mt.cardBytes < 12) return 0;
  u32 w[3];
  memcpy(w, at(CARD_DATA), sizeof w);
  if (w[1] > w[2] || w[2] > (u32)mt.cardBytes) {
    pc_log("memcard test: carddata.new's payload %u-%u lies outside its %d bytes", w[1], w[2], mt.cardBytes);
    return 0;
  }
  return (s32)(w[2] - w[1]);
}

}  // namespace

s32 memcard_test_file_step(s32 file, u16 buttons) {
  if (buttons & ZGL_PAD_RIGHT) file = file + 1 >= FILES ? 0 : file + 1;
  if (buttons & ZGL_PAD_LEFT) file = file - 1 < 0 ? FILES - 1 : file - 1;
  return file;
}

void memcard_test_bar(s32 progress, char *out) {
  const s32 stars = progress < 1 ? 0 : progress > BAR ? BAR : progress;
  for (s32 i = 0; i < BAR; ++i) out[i] = i < stars ? '*' : '.';
  out[BAR] = '\0';
}

void memcard_test_frame(void) {
  zglFontDebugPrintf(0, 0, "\v%s", kTitle);
  mt.ports = (u32)zglMcMain();
  if (forced_ports) mt.ports = *forced_ports;
  zglFontDebugPrintf(64, 0, "%4x %4x", port_state(0), port_state(1));
  const bool lost = (mt.device == DEV_PORT1 || mt.device == DEV_PORT2) && port_state(mt.device) != PORT_READY &&
                    port_state(mt.device) != PORT_BUSY;
  if (lost || mt.step <= 1) {
    if (lost) mt.step = 0, mt.device = DEV_NONE;
    zglFontDebugPrintf(0, 16, "%2x", lost ? 0 : mt.step);
    select_device();
  } else {
    zglFontDebugPrintf(0, 16, "%2x", mt.step);
    if (mt.device == DEV_HDD)
      hdd_step();
    else
      card_step();
  }
  u8 *s = (u8 *)&SaveData;
  if (pressed(ZGL_PAD_TRIANGLE))
    for (s32 i = 116; i < 244; ++i) s[i] = (u8)zglSRand();
  zglFontDebugPrintf(16, 128, "%2x %2x %2x %2x %2x %2x %2x %2x", s[116], s[117], s[118], s[119], s[120], s[121],
                     s[122], s[123]);
}

void memcard_test_begin(void) {
  mt = McTestState{0, 0, DEV_NONE, 0, 0, -99, 0, 0};
  printf("carddata:%08x\n", CARD_DATA);
  char path[] = "data\\carddata.new";
  const s32 got = zglCdGetFileSize(path) <= (s32)CARD_DATA_MAX ? zglCdReadFile(path, at(CARD_DATA), 0, nullptr) : -1;
  mt.cardBytes = got > 0 ? got : 0;
  printf("sizeof(sceMcIconSys):%d\n", ICON_SYS_BYTES);
  printf("sizeof(sSaveData):%d\n", SAVE_BYTES);
  printf("sizeof(carddata):%d\n", card_payload());
}

void memcard_test_ports_for_tests(const u32 *ports) { forced_ports = ports; }
void memcard_test_card_data_for_tests(s32 bytes) { mt.cardBytes = bytes; }

MemcardTestView memcard_test_view_for_tests(void) { return {mt.step, mt.cursor, mt.device, mt.file, mt.result}; }

extern "C" void MemcardTest(void) {
  memcard_test_begin();
  if (dev_exit_chord()) return;
  while (!dev_exit_chord()) {
    memcard_test_frame();
    dev_frame_end();
  }
}
