// The memory-card and hard-disk save test: one step a frame, the step on
// screen, through the engine's card request queue and its hard-disk save
// calls. The sample location names of the card title are the developers'
// own and not known to this build: the title stays the engine's.
#include "game1/devtools/memcard_test.h"

#include <cstdio>
#include <cstring>

#include "common/engine/exit_chord.h"
#include "common/engine/mc_test_screen.h"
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
// The dummy save starts at the directory's address and runs on over the card data; its contents
// are whatever lies there.
constexpr u32 DUMMY_FROM = 0x1000000;
constexpr s32 DUMMY_BYTES = 7854080;
constexpr s32 SAVE_BYTES = (s32)sizeof(sSaveData);
constexpr s32 ICON_SYS_BYTES = 964;
constexpr s32 BAR = 14;

s32 card_bytes;  // the card data as read
// Tests: port states in place of the queue's.
const u32 *forced_ports;

u8 *at(u32 address) { return (u8 *)(uintptr_t)address; }
const sPadButtons &pad() { return PadData[0].word1; }
bool pressed(u16 b) { return pad().pressed & b; }

s32 hdd_call(s32 (*call)(const sHddSave *), s32 slot, void *data, s32 length) {
  const sHddSave save = {slot, data, length};
  return call(&save);
}
void card_request(s32 port, McTestAsk ask, s32 slot, void *data, s32 length, s32 *result) {
  // Indexed by the ask, so the order must follow McTestAsk; two asks share the exist request.
  static const s32 kTypes[] = {ZGL_MC_INFO, ZGL_MC_EXIST, ZGL_MC_EXIST, ZGL_MC_LOAD, ZGL_MC_FORMAT, ZGL_MC_UNFORMAT};
  const sMcArgs a = {slot, nullptr, data, length};
  zglMcRequest(port, kTypes[ask], &a, result);
}
// Filled by position: the entries have to stay in the order of McTestKit's members. The lambdas
// capture nothing, which lets them turn into plain function pointers, and the pad ones read its
// state anew on each call.
const McTestKit kit = {
    zglFontDebugPrintf,
    [] { return pad().pressed; },
    [] { return pad().repeat; },
    zglHddCheck,
    [](s32 slot, void *data, s32 length) { return hdd_call(zglHddMcExist, slot, data, length); },
    [](s32 slot, void *data, s32 length) { return hdd_call(zglHddMcLoad, slot, data, length); },
    [](s32 slot, void *data, s32 length) { return hdd_call(zglHddMcCreate, slot, data, length); },
    [](s32 slot, void *data, s32 length) { return hdd_call(zglHddMcSave, slot, data, length); },
    at(DIRECTORY),
    &SaveData,
    SAVE_BYTES,
    at(CARD_DATA),
    false,
    true,
    true,
    false,
    card_request,
};
McTestScreen mt = {&kit, 0, 0, MC_TEST_NONE, 0, 0, -99, 0};

bool waiting() { return mc_test_waiting(mt); }

// Without a result pointer the outcome lands in mt.result, where the states of card_step look for
// it.
void request(s32 type, s32 slot, void *data, s32 length, s32 *result) {
  const sMcArgs a = {slot, nullptr, data, length};
  zglMcRequest(mt.device, type, &a, result ? result : &mt.result);
}

// Saving a new file runs 53, 51, 52, 55, 56 and back to 16: check, ask, create with the card data,
// request the save data, wait. States without a case, such as the menu's 32, 48, 64 and 80, go to
// the shared step.
void card_step() {
  switch (mt.state) {
    case 16:
    case 17: {
      static const char *const kItems[4] = {kLoad, kSave, kFormat, kUnformat};
      static const s32 kNext[4] = {32, 48, 64, 80};
      if (mc_test_card_menu(mt, kItems, kNext, 4, pad().held & ZGL_PAD_R1)) {
        int cmd = 0, res = 0;
        // Mode 0 waits for a running card operation to end, so the direct save below does not
        // start in the middle of one.
        const int r = sceMcSync(0, &cmd, &res);
        printf("%d %d\n", r, res);
        zglMcEasySave("/RADAZA-99999Vazuv", at(DUMMY_FROM), DUMMY_BYTES);
      }
      break;
    }
    case 33:
      zglFontDebugPrintf(0, 32, "%s", kLoadChecking);
      // The result counts only once waiting is over. A negative one goes to 34; otherwise the file
      // number is reset before 35 starts.
      if (!waiting()) mt.state = mt.result >= 0 ? (mt.file = 0, 35) : 34;
      break;
    case 53:
      zglFontDebugPrintf(0, 32, kSaveChecking, mt.file);
      mc_test_wait_then(mt, 51);
      break;
    case 51:
      zglFontDebugPrintf(0, 32, kFree, mt.result);
      zglFontDebugPrintf(16, 48, "%s", kCreateAsk);
      if (pressed(ZGL_PAD_CIRCLE)) {
        // State 52 draws the result as progress, so the figure shown here as free must be cleared
        // before the create request.
        mt.result = 0;
        request(ZGL_MC_CREATE, mt.file, at(CARD_DATA), card_bytes, nullptr);
        mt.state = 52;
      } else if (pressed(ZGL_PAD_CROSS)) {
        mt.state = 16;
      }
      break;
    case 52: {
      zglFontDebugPrintf(0, 32, "%s", kCreating);
      char bar[BAR + 1];
      memcard_test_bar(mt.result, bar);
      zglFontDebugPrintf(16, 48, "%s", bar);
      mc_test_wait_then(mt, 55);
      break;
    }
    case 55:
      // This state lasts one frame, so the save is requested once; 56 then does the waiting.
      request(ZGL_MC_SAVE, mt.file, &SaveData, SAVE_BYTES, nullptr);
      mt.state = 56;
      break;
    case 56:
      zglFontDebugPrintf(0, 32, kWriting, mt.file);
      mc_test_wait_then(mt, 16);
      break;
    default:
      if (!mc_test_card_step(mt)) mt.state = 0;
      break;
  }
}

// The card data's payload, bounded by its second and third words, inside
// what was read.
s32 card_payload() {
  // Three words take 12 bytes; a shorter file, or none, counts as an empty payload.
  if (card_bytes < 12) return 0;
  u32 w[3];
  memcpy(w, at(CARD_DATA), sizeof w);
  // Both tests together keep the unsigned subtraction below in range: words 64 and 320 in a file
  // of 4096 bytes give 256, while 320 and 64 are refused.
  if (w[1] > w[2] || w[2] > (u32)card_bytes) {
    pc_log("memcard test: carddata.new's payload %u-%u lies outside its %d bytes", w[1], w[2], card_bytes);
    return 0;
  }
  return (s32)(w[2] - w[1]);
}

}  // namespace

s32 memcard_test_file_step(s32 file, u16 buttons) { return mc_test_file_step(file, buttons); }

void memcard_test_bar(s32 progress, char *out) { mc_test_bar(progress, BAR, out); }

void memcard_test_frame(void) {
  const u32 ports = (u32)zglMcMain();
  mc_test_frame(mt, forced_ports ? *forced_ports : ports, card_step);
  u8 *s = (u8 *)&SaveData;
  // Triangle changes 128 bytes of the save data, 116 to 243, and the first eight are shown, so the
  // effect of a later load can be seen on screen.
  if (pressed(ZGL_PAD_TRIANGLE))
    for (s32 i = 116; i < 244; ++i) s[i] = (u8)zglSRand();
  zglFontDebugPrintf(16, 128, "%2x %2x %2x %2x %2x %2x %2x %2x", s[116], s[117], s[118], s[119], s[120], s[121],
                     s[122], s[123]);
}

void memcard_test_begin(void) {
  // Puts the screen back to its first state, so a second run does not carry over the last one's.
  mt = McTestScreen{&kit, 0, 0, MC_TEST_NONE, 0, 0, -99, 0};
  card_bytes = 0;
  printf("carddata:%08x\n", CARD_DATA);
  char path[] = "data\\carddata.new";
  // The size is checked before the read, so a file above CARD_DATA_MAX is not loaded; it counts as
  // a failed read and leaves card_bytes at 0.
  const s32 got = zglCdGetFileSize(path) <= (s32)CARD_DATA_MAX ? zglCdReadFile(path, at(CARD_DATA), 0, nullptr) : -1;
  card_bytes = got > 0 ? got : 0;
  printf("sizeof(sceMcIconSys):%d\n", ICON_SYS_BYTES);
  printf("sizeof(sSaveData):%d\n", SAVE_BYTES);
  printf("sizeof(carddata):%d\n", card_payload());
}

// The pointer is kept and read on each frame, so the caller's word must stay alive; null brings
// the queue's states back.
void memcard_test_ports_for_tests(const u32 *ports) { forced_ports = ports; }
void memcard_test_card_data_for_tests(s32 bytes) { card_bytes = bytes; }

MemcardTestView memcard_test_view_for_tests(void) { return {mt.state, mt.cursor, mt.device, mt.file, mt.result}; }

extern "C" void MemcardTest(void) {
  memcard_test_begin();
  if (dev_exit_chord()) return;
  while (!dev_exit_chord()) {
    memcard_test_frame();
    dev_frame_end();
  }
}
