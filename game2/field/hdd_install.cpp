// The hard-disk install screen: the prompts, the install with its gauge,
// percentage, spinner and five pictures by progress, the abort question,
// and the uninstall. Reached only when the engine reports a hard disk.
#include "game2/field/hdd_install.h"

#include <cstdio>
#include <cstring>

#include "common/engine/memory.h"
#include "common/engine/pad_core.h"
#include "common/formats/jpeg.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "common/engine/hdd.h"
#include "game2/engine/hdd.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/sound.h"
#include "game2/field/movie.h"
#include "game2/field/title.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr u32 PRINT_IN_FRONT = 0xFFFFFFFF;
constexpr u32 SOUND_CONFIRM = 0x1000002, SOUND_CANCEL = 0x1000008;
// Frames 0 to 3 of a prompt only draw, which keeps a press that closed the previous prompt from
// answering this one as well.
constexpr s32 INPUT_IGNORED = 4;
// Room reserved for the decoded picture. It equals 512 * 448 * 4, four bytes for each pixel of the
// size set in hdd_install_decode.
constexpr u32 WORK_STEP = 0xE0000;
constexpr u32 PICTURE_FILE_MAX = 0x400000;
constexpr s32 PICTURES = 5;
constexpr s32 STEP_PROGRESS = 6;

// ゾルバネルのインストールを開始します。 / よろしいですか？ / ○ボタン：開始／×ボタン：キャンセル
const char hdd_text_install_prompt[] = "\xA5\xBE\xA5\xEB\xA5\xD0\xA5\xCD\xA5\xEB\xA4\xCE\xA5\xA4\xA5\xF3\xA5\xB9\xA5\xC8\xA1\xBC\xA5\xEB\xA4\xF2\xB3\xAB\xBB\xCF\xA4\xB7\xA4\xDE\xA4\xB9\xA1\xA3\n\xA4\xE8\xA4\xED\xA4\xB7\xA4\xA4\xA4\xC7\xA4\xB9\xA4\xAB\xA1\xA9\n\x0C\x80\x00\x00\xA1\xFB\x0C\x80\x80\x80\xA5\xDC\xA5\xBF\xA5\xF3\xA1\xA7\xB3\xAB\xBB\xCF\xA1\xBF\x0C\x80\x00\x00\xA1\xDF\x0C\x80\x80\x80\xA5\xDC\xA5\xBF\xA5\xF3\xA1\xA7\xA5\xAD\xA5\xE3\xA5\xF3\xA5\xBB\xA5\xEB";
// インストールが正常に終了しました。 / ○ボタン：タイトルに戻る
const char hdd_text_install_done[] = "\xA5\xA4\xA5\xF3\xA5\xB9\xA5\xC8\xA1\xBC\xA5\xEB\xA4\xAC\xC0\xB5\xBE\xEF\xA4\xCB\xBD\xAA\xCE\xBB\xA4\xB7\xA4\xDE\xA4\xB7\xA4\xBF\xA1\xA3\n\x0C\x80\x00\x00\xA1\xFB\x0C\x80\x80\x80\xA5\xDC\xA5\xBF\xA5\xF3\xA1\xA7\xA5\xBF\xA5\xA4\xA5\xC8\xA5\xEB\xA4\xCB\xCC\xE1\xA4\xEB";
// インストールに失敗しました。 / インストールを中止しますか？ / ○ボタン：はい／×ボタン：いいえ
const char hdd_text_install_failed[] = "\xA5\xA4\xA5\xF3\xA5\xB9\xA5\xC8\xA1\xBC\xA5\xEB\xA4\xCB\xBC\xBA\xC7\xD4\xA4\xB7\xA4\xDE\xA4\xB7\xA4\xBF\xA1\xA3\n\xA5\xA4\xA5\xF3\xA5\xB9\xA5\xC8\xA1\xBC\xA5\xEB\xA4\xF2\xC3\xE6\xBB\xDF\xA4\xB7\xA4\xDE\xA4\xB9\xA4\xAB\xA1\xA9\n\x0C\x80\x00\x00\xA1\xFB\x0C\x80\x80\x80\xA5\xDC\xA5\xBF\xA5\xF3\xA1\xA7\xA4\xCF\xA4\xA4\xA1\xBF\x0C\x80\x00\x00\xA1\xDF\x0C\x80\x80\x80\xA5\xDC\xA5\xBF\xA5\xF3\xA1\xA7\xA4\xA4\xA4\xA4\xA4\xA8";
// ゾルバネルのアンインストールを開始します。 / よろしいですか？ / ○ボタン：開始／×ボタン：キャンセル
const char hdd_text_uninstall_prompt[] = "\xA5\xBE\xA5\xEB\xA5\xD0\xA5\xCD\xA5\xEB\xA4\xCE\xA5\xA2\xA5\xF3\xA5\xA4\xA5\xF3\xA5\xB9\xA5\xC8\xA1\xBC\xA5\xEB\xA4\xF2\xB3\xAB\xBB\xCF\xA4\xB7\xA4\xDE\xA4\xB9\xA1\xA3\n\xA4\xE8\xA4\xED\xA4\xB7\xA4\xA4\xA4\xC7\xA4\xB9\xA4\xAB\xA1\xA9\n\x0C\x80\x00\x00\xA1\xFB\x0C\x80\x80\x80\xA5\xDC\xA5\xBF\xA5\xF3\xA1\xA7\xB3\xAB\xBB\xCF\xA1\xBF\x0C\x80\x00\x00\xA1\xDF\x0C\x80\x80\x80\xA5\xDC\xA5\xBF\xA5\xF3\xA1\xA7\xA5\xAD\xA5\xE3\xA5\xF3\xA5\xBB\xA5\xEB";
// アンインストールが正常に終了しました。 / ○ボタン：タイトルに戻る
const char hdd_text_uninstall_done[] = "\xA5\xA2\xA5\xF3\xA5\xA4\xA5\xF3\xA5\xB9\xA5\xC8\xA1\xBC\xA5\xEB\xA4\xAC\xC0\xB5\xBE\xEF\xA4\xCB\xBD\xAA\xCE\xBB\xA4\xB7\xA4\xDE\xA4\xB7\xA4\xBF\xA1\xA3\n\x0C\x80\x00\x00\xA1\xFB\x0C\x80\x80\x80\xA5\xDC\xA5\xBF\xA5\xF3\xA1\xA7\xA5\xBF\xA5\xA4\xA5\xC8\xA5\xEB\xA4\xCB\xCC\xE1\xA4\xEB";
// アンインストールに失敗しました。 / アンインストールを中止しますか？ / ○ボタン：はい／×ボタン：いいえ
const char hdd_text_uninstall_failed[] = "\xA5\xA2\xA5\xF3\xA5\xA4\xA5\xF3\xA5\xB9\xA5\xC8\xA1\xBC\xA5\xEB\xA4\xCB\xBC\xBA\xC7\xD4\xA4\xB7\xA4\xDE\xA4\xB7\xA4\xBF\xA1\xA3\n\xA5\xA2\xA5\xF3\xA5\xA4\xA5\xF3\xA5\xB9\xA5\xC8\xA1\xBC\xA5\xEB\xA4\xF2\xC3\xE6\xBB\xDF\xA4\xB7\xA4\xDE\xA4\xB9\xA4\xAB\xA1\xA9\n\x0C\x80\x00\x00\xA1\xFB\x0C\x80\x80\x80\xA5\xDC\xA5\xBF\xA5\xF3\xA1\xA7\xA4\xCF\xA4\xA4\xA1\xBF\x0C\x80\x00\x00\xA1\xDF\x0C\x80\x80\x80\xA5\xDC\xA5\xBF\xA5\xF3\xA1\xA7\xA4\xA4\xA4\xA4\xA4\xA8";
// インストールを中止します。 / ○ボタン：タイトルに戻る
const char hdd_text_install_cancelled[] = "\xA5\xA4\xA5\xF3\xA5\xB9\xA5\xC8\xA1\xBC\xA5\xEB\xA4\xF2\xC3\xE6\xBB\xDF\xA4\xB7\xA4\xDE\xA4\xB9\xA1\xA3\n\x0C\x80\x00\x00\xA1\xFB\x0C\x80\x80\x80\xA5\xDC\xA5\xBF\xA5\xF3\xA1\xA7\xA5\xBF\xA5\xA4\xA5\xC8\xA5\xEB\xA4\xCB\xCC\xE1\xA4\xEB";
// アンインストールを中止します。 / ○ボタン：タイトルに戻る
const char hdd_text_uninstall_cancelled[] = "\xA5\xA2\xA5\xF3\xA5\xA4\xA5\xF3\xA5\xB9\xA5\xC8\xA1\xBC\xA5\xEB\xA4\xF2\xC3\xE6\xBB\xDF\xA4\xB7\xA4\xDE\xA4\xB9\xA1\xA3\n\x0C\x80\x00\x00\xA1\xFB\x0C\x80\x80\x80\xA5\xDC\xA5\xBF\xA5\xF3\xA1\xA7\xA5\xBF\xA5\xA4\xA5\xC8\xA5\xEB\xA4\xCB\xCC\xE1\xA4\xEB";
// インストールはまだ完了していません。 / 中断しますか？ / ○ボタン：中断／×ボタン：継続
const char hdd_text_abort_question[] = "\xA5\xA4\xA5\xF3\xA5\xB9\xA5\xC8\xA1\xBC\xA5\xEB\xA4\xCF\xA4\xDE\xA4\xC0\xB4\xB0\xCE\xBB\xA4\xB7\xA4\xC6\xA4\xA4\xA4\xDE\xA4\xBB\xA4\xF3\xA1\xA3\n\xC3\xE6\xC3\xC7\xA4\xB7\xA4\xDE\xA4\xB9\xA4\xAB\xA1\xA9\n\x0C\x80\x00\x00\xA1\xFB\x0C\x80\x80\x80\xA5\xDC\xA5\xBF\xA5\xF3\xA1\xA7\xC3\xE6\xC3\xC7\xA1\xBF\x0C\x80\x00\x00\xA1\xDF\x0C\x80\x80\x80\xA5\xDC\xA5\xBF\xA5\xF3\xA1\xA7\xB7\xD1\xC2\xB3";
// ハードディスクドライブにアクセスできません。
const char hdd_text_no_access[] = "\xA5\xCF\xA1\xBC\xA5\xC9\xA5\xC7\xA5\xA3\xA5\xB9\xA5\xAF\xA5\xC9\xA5\xE9\xA5\xA4\xA5\xD6\xA4\xCB\xA5\xA2\xA5\xAF\xA5\xBB\xA5\xB9\xA4\xC7\xA4\xAD\xA4\xDE\xA4\xBB\xA4\xF3\xA1\xA3";
// ハードディスクドライブがフォーマットされていません。
const char hdd_text_not_formatted[] = "\xA5\xCF\xA1\xBC\xA5\xC9\xA5\xC7\xA5\xA3\xA5\xB9\xA5\xAF\xA5\xC9\xA5\xE9\xA5\xA4\xA5\xD6\xA4\xAC\xA5\xD5\xA5\xA9\xA1\xBC\xA5\xDE\xA5\xC3\xA5\xC8\xA4\xB5\xA4\xEC\xA4\xC6\xA4\xA4\xA4\xDE\xA4\xBB\xA4\xF3\xA1\xA3";
// ハードディスクドライブに、ゾルバネルのインストールに必要な空き容量が足りません。 / １７９２ＭＢ
const char hdd_text_no_space[] = "\xA5\xCF\xA1\xBC\xA5\xC9\xA5\xC7\xA5\xA3\xA5\xB9\xA5\xAF\xA5\xC9\xA5\xE9\xA5\xA4\xA5\xD6\xA4\xCB\xA1\xA2\xA5\xBE\xA5\xEB\xA5\xD0\xA5\xCD\xA5\xEB\xA4\xCE\xA5\xA4\xA5\xF3\xA5\xB9\xA5\xC8\xA1\xBC\xA5\xEB\xA4\xCB\xC9\xAC\xCD\xD7\xA4\xCA\xB6\xF5\xA4\xAD\xCD\xC6\xCE\xCC\xA4\xAC\xC2\xAD\xA4\xEA\xA4\xDE\xA4\xBB\xA4\xF3\xA1\xA3\n\xA3\xB1\xA3\xB7\xA3\xB9\xA3\xB2\xA3\xCD\xA3\xC2";
// インストール中です。
const char hdd_text_installing[] = "\xA5\xA4\xA5\xF3\xA5\xB9\xA5\xC8\xA1\xBC\xA5\xEB\xC3\xE6\xA4\xC7\xA4\xB9\xA1\xA3";

const char spinner[4] = {'-', 0x7F, '|', '/'};

u16 real_pressed() { return PadData[0].pressed; }
HddInstallCalls real_calls() {
  return {zglSleep, real_pressed, seVoiceStartDefault, zglHddCheck, zglHddCheck2, zglHddInstall, zglHddUninstall,
          zglHddActivate};
}
// Frame waits, button reads, sounds and drive operations go through this table so that tests can
// replace them. Drawing, text output and file reading are called directly.
HddInstallCalls calls = real_calls();

// Appends `text` at `n` of `line` (room `cap`), ended by a zero; the
// texts' colour codes carry zero bytes, so the copy goes by the font's
// code sizes, not to the first zero.
u32 put_text(char *line, u32 n, u32 cap, const char *text) {
  for (const u8 *t = (const u8 *)text; *t;) {
    // Only bytes below 32 can carry parameters. The size excludes the code byte itself, hence the
    // 1 added below: the colour code 0C 80 00 00 has to be copied as four bytes, although two of
    // them are zero.
    const int size = *t < 32 ? zglFontGetSPcodeSize(*t, t) : 0;
    const u32 len = 1 + (u32)(size > 0 ? size : 0);
    // A code that does not fit whole is dropped together with the rest of the text, so the font
    // never meets a code cut off from its parameters. One byte is always left for the closing
    // zero.
    if (n + len >= cap) break;
    memcpy(line + n, t, len);
    n += len;
    t += len;
  }
  line[n] = 0;
  // The new end is returned so that calls can be nested, each appending where the inner one
  // stopped. strlen could not find that place, because it would stop at a zero inside a colour
  // code.
  return n;
}

// The prefix and the text share 512 bytes with the closing zero; what goes beyond that is not
// shown.
void show(s32 x, s32 y, const char *text) {
  char line[512];
  put_text(line, put_text(line, 0, sizeof line, "$han1;"), sizeof line, text);
  zglFontPrint(x, y, PRINT_IN_FRONT, line);
}

// Shows `text` each frame until CIRCLE (or CROSS when `cross` is given):
// true for CIRCLE. The first frames take no input.
bool ask(const char *text, bool cross) {
  for (s32 f = 0;; ++f) {
    show(32, 16, text);
    // Waits for the frame between drawing and reading the buttons, so the prompt has been
    // submitted before it can be answered.
    HddInstallSync();
    if (f < INPUT_IGNORED) continue;
    const u16 pressed = calls.pressed();
    if (pressed & ZGL_PAD_CIRCLE) {
      calls.sound(SOUND_CONFIRM);
      return true;
    }
    // Without cross this button is ignored and CIRCLE is the only way out, so the result is then
    // always true and callers drop it.
    if (cross && (pressed & ZGL_PAD_CROSS)) {
      calls.sound(SOUND_CANCEL);
      return false;
    }
  }
}

// Runs the install until it succeeds or the player gives up. From the check and from the install,
// 0 means go on and 1 means leave without a further message; any other result leads to the failure
// question.
void install_flow() {
  for (;;) {
    if (!ask(hdd_text_install_prompt, true)) return;
    s32 r = calls.check();
    if (r == 1) return;
    if (r == 0) {
      // Must be cleared before each attempt: HddInstallCB returns a non-zero flag at once, so a
      // value left from the last attempt would stop the new one at its first callback.
      hddInstallParam.abort = 0;
      r = calls.install(HddInstallCB, &hddInstallParam.abort);
      if (r == 1) return;
      if (r == 0) {
        calls.activate(1);
        // The install counts as done only if this second call answers 1 after the activation;
        // otherwise the failure question follows even though the install itself returned 0.
        if (calls.activate(-1) == 1) {
          ask(hdd_text_install_done, false);
          return;
        }
      }
    }
    // The question is whether to stop, so CIRCLE leaves and CROSS goes round again to the first
    // prompt, not straight into another install.
    if (ask(hdd_text_install_failed, true)) return;
  }
}

void uninstall_flow() {
  for (;;) {
    if (!ask(hdd_text_uninstall_prompt, true)) return;
    // The uninstall runs only when check2 gives 0; a failed check and a failed uninstall lead to
    // the same question.
    if (calls.check2() == 0 && calls.uninstall() == 0) {
      ask(hdd_text_uninstall_done, false);
      return;
    }
    if (ask(hdd_text_uninstall_failed, true)) {
      // Giving up after a failure runs the drive check once more, and its result is not used.
      calls.check();
      return;
    }
  }
}

}  // namespace

// Shared by the install screen, the installer's callback and the frame function: the picture
// addresses, the abort flag, the last percentage and the spinner count.
HddInstallParam hddInstallParam;

// The table is copied, so the caller's struct need not outlive the call. Null brings the real
// functions back.
void hdd_install_calls_for_tests(const HddInstallCalls *c) { calls = c ? *c : real_calls(); }

s32 hdd_install_picture(s32 percent) {
  // Each picture covers 20 percent: 45 gives picture 2, and 100 would give 5 and is held at the
  // last one, 4.
  const s32 p = percent / 20;
  return p < 0 ? 0 : p >= PICTURES ? PICTURES - 1 : p;
}

extern "C" {

// Ends one frame of this screen. The picture is drawn again each time, and a shown address of 0
// means there is none to draw.
void HddInstallSync(void) {
  if (hddInstallParam.shown) DrawImage((const void *)(uintptr_t)hddInstallParam.shown);
  calls.frame();
  zglFontDebugMode(0);
}

void hdd_install_decode(s32 index) {
  // Stored before anything can fail. HddInstallCB decodes only when the wanted picture differs
  // from this index, so a picture that cannot be decoded is not tried again on every progress
  // call.
  hddInstallParam.index = (u8)index;
  TitleBlocks t;
  const u8 *at = nullptr;
  u32 length = 0;
  if (!hddInstallParam.file || !title_blocks_open((const u8 *)(uintptr_t)hddInstallParam.file, hddInstallParam.size,
                                                  "hddi.bin", &t) ||
      !title_block(t, (u32)index, &at, &length)) {
    // No file, an unreadable block table or a missing block leaves the screen without a picture;
    // the install itself goes on.
    hddInstallParam.shown = 0;
    return;
  }
  sJpegInfo info = {};
  info.src = at;
  // All the pictures are decoded into this one buffer, so a new one overwrites the one on screen,
  // and shown is either this address or 0.
  info.dst = (u8 *)(uintptr_t)hddInstallParam.picture;
  // The result field takes the length of the source data into the decoder.
  info.result = length;
  info.width = 512;
  info.height = 448;
  hddInstallParam.shown = zglJpegDecode(&info) == 0 ? hddInstallParam.picture : 0;
}

// The installer calls this as it works, and each call shows at least one frame. It returns 0 to go
// on, or the abort value, which is also kept in the flag behind user so that later calls give the
// same answer.
s32 HddInstallCB(s32 step, s32 value, void *user) {
  s32 *abort = (s32 *)user;
  if (abort && *abort) {
    HddInstallSync();
    return *abort;
  }
  show(32, 16, hdd_text_installing);
  static const char *const steps[] = {"Install Start", "Create Partition", "Write Resource",
                                      "Create Sub Partition %1d", "Format Partition", "Mount Partition"};
  static const char *const checks[] = {"CheckFile Create", "CheckFile Write", "CheckFile Close", "CheckFile Unmount",
                                       "CheckFile Mount"};
  char line[64] = "";
  if (step >= 0 && step <= 5) {
    // value is passed for each of these formats, but only the sub-partition one prints it;
    // printf-style functions ignore surplus arguments.
    snprintf(line, sizeof line, steps[step], (int)value);
  } else if (step == STEP_PROGRESS && value == 0) {
    snprintf(line, sizeof line, "Start Install");
  } else if (step == 7 && value >= 0 && value <= 4) {
    snprintf(line, sizeof line, "%s", checks[value]);
  } else if (step == 8) {
    snprintf(line, sizeof line, "Install Complete");
  } else if (step >= -15 && step <= -1) {
    printf("%d:%d(%08x)\n", (int)step, (int)value, (unsigned)value);
    snprintf(line, sizeof line, "Error %2d/%8x", (int)step, (unsigned)value);
  }
  // Progress calls with a value leave the line empty and draw the gauge figures below instead.
  if (line[0]) zglFontDebugPrintf(84, 208, "%s", line);
  if (step == STEP_PROGRESS && value != 0) {
    // Progress arrives packed, done in the low half and total in the high half: 0x00C80032 is 50
    // of 200, which gives 25 percent. The mask after the shift removes the sign bits that a total
    // of 0x8000 or more would drag in.
    const s32 done = value & 0xFFFF, total = (value >> 16) & 0xFFFF;
    const s32 percent = total > 0 ? done * 100 / total : 0;
    hddInstallParam.percent = percent;
    char text[32];
    // Each character stays for eight progress calls, so the spinner turns with the progress calls
    // and not with time.
    snprintf(text, sizeof text, "%c", spinner[(hddInstallParam.spinner / 8) % 4]);
    ++hddInstallParam.spinner;
    zglFontDebugPrintf(152, 414, "%s", text);
    zglFontDebugPrintf(168, 400, "%3d%%", (int)percent);
    const s32 picture = hdd_install_picture(percent);
    if (picture != hddInstallParam.index) hdd_install_decode(picture);
    // CROSS is looked at only on progress calls, so the other steps cannot be interrupted from
    // here.
    if (calls.pressed() & ZGL_PAD_CROSS) {
      calls.sound(SOUND_CANCEL);
      // The question loops inside the callback, so the installer does not get control back until
      // the player has answered.
      for (;;) {
        show(32, 16, hdd_text_abort_question);
        HddInstallSync();
        const u16 pressed = calls.pressed();
        if (pressed & ZGL_PAD_CIRCLE) {
          calls.sound(SOUND_CONFIRM);
          // 1 marks the player's own stop, the value on which install_flow leaves without asking
          // anything more.
          if (abort) *abort = 1;
          return 1;
        }
        if (pressed & ZGL_PAD_CROSS) {
          calls.sound(SOUND_CANCEL);
          // Before going on, the drive is checked again. A negative result aborts with 2, which
          // keeps it apart from the player's own stop; any other result resumes the install.
          if (calls.check() < 0) {
            if (abort) *abort = 2;
            return 2;
          }
          break;
        }
      }
    }
  }
  HddInstallSync();
  return 0;
}

void TitleHddInstall(s32 status) {
  // The file and the decoded picture are placed at WorkEnd and given back at the end by restoring
  // this value, so every way through the function must reach the last line.
  const u32 work_end = WorkEnd;
  // A requested install or uninstall is turned into a message when its check fails: install
  // becomes status 2 and uninstall becomes 5, after a call to activate(0).
  if (status == 0 && calls.check() != 0) status = 2;
  if (status == 1 && calls.check2() != 0) {
    calls.activate(0);
    status = 5;
  }
  // Clears what an earlier visit left behind, such as picture addresses and percentage, before the
  // new file is loaded.
  hddInstallParam = HddInstallParam{};
  char name[] = "data\\dovrin\\hddi.bin";
  const s32 size = zglCdGetFileSize(name);
  // The size is tested before the read because the file goes straight to WorkEnd. A missing, empty
  // or oversized file and a failed read all end in the same place: the screen runs without
  // pictures.
  if (size > 0 && (u32)size <= PICTURE_FILE_MAX &&
      zglCdReadFile(name, (void *)(uintptr_t)WorkEnd, 0, ZGL_CD_SILENT_CALLBACK) >= 0) {
    hddInstallParam.file = WorkEnd;
    hddInstallParam.size = (u32)size;
    // The picture buffer starts at the next multiple of 64 after the file: with WorkEnd at 0x1000
    // and a size of 100, 0x1064 becomes 0x1080.
    hddInstallParam.picture = (WorkEnd + (u32)size + 63) & ~63u;
    // Moved past both buffers before the install starts, so that work memory taken from WorkEnd
    // meanwhile does not overlap them.
    WorkEnd = hddInstallParam.picture + WORK_STEP;
    hdd_install_decode(0);
  } else {
    pc_log("hdd: %s is not on the disc: no pictures", name);
  }
  pc_log("hdd: install screen, status %d", (int)status);
  static char message[640];
  switch (status) {
    case 0: install_flow(); break;
    case 1: uninstall_flow(); break;
    case 2:
    case 3:
    case 4: {
      const char *why = status == 2 ? hdd_text_no_access : status == 3 ? hdd_text_not_formatted : hdd_text_no_space;
      // The innermost call runs first, giving the reason, a line break and then the cancelled
      // text. put_text is used because the last part contains zero bytes.
      put_text(message, put_text(message, put_text(message, 0, sizeof message, why), sizeof message, "\n"),
               sizeof message, hdd_text_install_cancelled);
      ask(message, false);
      break;
    }
    case 5:
      put_text(message, put_text(message, put_text(message, 0, sizeof message, hdd_text_no_access), sizeof message, "\n"),
               sizeof message, hdd_text_uninstall_cancelled);
      ask(message, false);
      // These calls come only after the player has confirmed the message; the result of the check
      // is not used.
      calls.activate(0x103);
      calls.check();
      break;
    // An unknown status shows no prompt, only the one closing frame below.
    default: break;
  }
  HddInstallSync();
  WorkEnd = work_end;
}
}
