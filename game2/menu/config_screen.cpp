/*
 * Runs the configuration screen as a frame loop around a step number: configScreenRun polls the
 * ports, has configScreenUpdate act on the pad and advance configState, then draws the step that
 * results. The opening question leads either to a scan of the ready cards or straight to the
 * settings page. A scan reports through configOldDataCallback, which gathers findings in
 * configNoticePending and moves the step on when a port is done; the notices then lead to the
 * settings or back to the question. Edits go directly into SaveData, and the loop ends on a
 * confirmed choice or a soft reset.
 */
#include "game2/menu/config_screen.h"

#include <cstdio>
#include <cstring>

#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/mc.h"
#include "game2/engine/pad.h"
#include "game2/engine/sound.h"
#include "game2/field/game_work.h"
#include "game2/menu/file.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/save_data.h"
#include "platform/console/log.h"

extern "C" {
// Step 0 is the question, 1, 3 to 5 and 10 the scans, 15, 16 and 19 the notices, 20 to 25 the
// settings; the others hold a message until confirm. configCursor serves both as Yes/No (0 or 1)
// and as the settings row (0 to 2), so it is zeroed when passing between the two.
u8 configState, configCursor, configFadeStep;
// A finding is set as pending and moves to shown when its notice goes up. Saying Yes again clears
// the pending bits but not the shown ones, which is how a repeated finding is recognised.
u8 configNoticePending, configNoticeShown;
s16 configCardNoticeResults[2];
s8 saveTextMaxima[CONFIG_MAXIMA];
}

namespace {

constexpr u32 SOUND_CURSOR = 0x1000001, SOUND_CONFIRM = 0x1000002, SOUND_REFUSE = 0x1000003, SOUND_BACK = 0x1000008;
constexpr u32 ARENA_AT = 0x1000000, ARENA_BYTES = 0x200000;
constexpr u8 FADE_FULL = 128, FADE_STEP = 8;
constexpr u16 PAD_REPEAT_MASK_BACK = 0xF00C;
// The record bytes whose largest values are kept, in the maxima's order.
constexpr u32 MAXIMA_BYTES[CONFIG_MAXIMA] = {1, 2, 3, 5, 6, 7};
// The bonus a maximum gives is a signed byte: a larger count is held there.
constexpr u8 MAXIMUM_HELD = 127;
constexpr u8 FOUND_CLEAR = OLD_DATA_CLEAR_1 | OLD_DATA_CLEAR_2;
constexpr u8 FOUND_MARKS = OLD_DATA_MARK_1 | OLD_DATA_MARK_2;
// The two language values the page offers.
const u8 language_values[2] = {0, 2};

// Lies in the arena opened by configScreenRun and is null again once that closes, so scan needs
// the screen to be running.
u8 *scan_buffer;
s32 second_text = -1;  // the line shown under the message, or none
s32 scan_result;

const char *menu_text(s32 n) { return save_menu_text(n); }
void sound(u32 code) { seVoiceStartDefault(code); }
u16 pressed() { return PadData[0].pressed; }
u16 repeated() { return PadData[0].repeat; }
bool confirm() { return pressed() & ZGL_PAD_CIRCLE; }
bool cancel() { return pressed() & ZGL_PAD_CROSS; }
s16 port_state(s32 port) { return save_port_state(port); }
bool ready(s32 port) { return port_state(port) == SAVE_PORT_READY; }
bool busy(s32 port) { return port_state(port) == SAVE_PORT_BUSY; }

void show(s32 number, s32 second = -1, s32 port = -1) {
  save_show_message(number, port, "config");
  second_text = second;
}
// Each step said once, for those who follow the log (and the process tests' presses).
void go(u8 step) {
  if (step != configState) pc_log("config: step %u", step);
  configState = step;
}

// Starts the request and returns; findings and the end arrive through the callback. saveCardBusy
// stays set meanwhile and holds off the soft reset.
void scan(s32 port) {
  const s32 args[4] = {0, (s32)(uintptr_t)scan_buffer, (s32)CONFIG_SCAN_BUFFER_BYTES,
                       (s32)(uintptr_t)configOldDataCallback};
  file_calls().mcRequest(port, ZGL_MC_FIRST_GAME, args, &scan_result);
  show(218, 219, port);
  saveCardBusy = 1;
}

void to_settings() {
  configCursor = 0;
  go(20);
}

void describe_row() {
  // The third row has its own text, 391, while movieSound is 1, so this is called again after that
  // value is toggled.
  static const s32 rows[3] = {382, 380, 385};
  const s32 n = configCursor == 2 && SaveData.movieSound == 1 ? 391 : rows[configCursor % 3];
  show(n);
}

// Step 19: the next notice of what the scans found.
void next_notice() {
  configNoticePending &= (u8)~configNoticeShown;
  // While port 1 is busy the step stays 19 and this runs again next frame; the masking above can
  // be repeated without effect.
  if (busy(1)) return;
  saveCardBusy = 0;
  if (configNoticePending & FOUND_CLEAR) {
    configNoticeShown |= configNoticePending & FOUND_CLEAR;
    configNoticePending &= (u8)~FOUND_CLEAR;
    show(215, 212);
    go(15);
  } else if (configNoticePending & OLD_DATA_THIRD) {
    configNoticeShown |= OLD_DATA_THIRD;
    configNoticePending &= (u8)~OLD_DATA_THIRD;
    show(213);
    go(16);
  } else if (ready(0) || ready(1)) {
    show(209);
    go(11);
  } else {
    show(559);
    go(8);
  }
}

// Step 10: the scans are over.
void scans_over() {
  // The marks get no notice of their own: they go straight to the shown bits, which
  // oldDataMaximaCopy returns.
  configNoticeShown |= configNoticePending & FOUND_MARKS;
  configNoticePending &= (u8)~FOUND_MARKS;
  if (configNoticeShown & FOUND_CLEAR) {
    if (configNoticeShown & OLD_DATA_THIRD) {
      to_settings();
    } else if (!(configNoticePending & FOUND_CLEAR) || (configNoticePending & OLD_DATA_THIRD)) {
      go(19);
      next_notice();
    } else {
      // Reached on a rescan: if the first scan showed a clear notice and the next finds a clear
      // again but not the third finding, messages 203 and 224 replace the notice.
      show(203, 224);
      go(17);
    }
  } else if ((configNoticeShown & OLD_DATA_THIRD) && (configNoticePending & FOUND_CLEAR) &&
             !(configNoticePending & OLD_DATA_THIRD)) {
    show(201, 224);
    go(18);
  } else {
    go(19);
    next_notice();
  }
}

void after_notice() {
  sound(SOUND_CONFIRM);
  // Of the low three bits, 5, 6 and 7 pass: the bit worth 4 together with at least one of the
  // lower two. 3 or 4 alone falls through to the next notice or the question.
  if ((configNoticeShown & 7) >= 5)
    to_settings();
  else if (configNoticePending)
    go(19);
  else
    go(0);
}

s32 settings_update() {
  const u16 r = repeated();
  if (cancel()) {
    sound(SOUND_REFUSE);
    go(25);
    return 0;
  }
  if (confirm()) {
    sound(SOUND_CONFIRM);
    saveItemInit(&saveUiOptionItem, 0, menu_text(214));
    go(22);
    return 0;
  }
  if (r & (ZGL_PAD_UP | ZGL_PAD_DOWN)) {
    sound(SOUND_CURSOR);
    // Adding 2 modulo 3 is one row back without going negative: up from row 0 gives 2, down from
    // row 2 gives 0.
    configCursor = (u8)((configCursor + (r & ZGL_PAD_UP ? 2 : 1)) % 3);
    describe_row();
    return 0;
  }
  if (!(r & (ZGL_PAD_LEFT | ZGL_PAD_RIGHT))) return 0;
  sound(SOUND_CURSOR);
  const bool right = r & ZGL_PAD_RIGHT;
  switch (configCursor) {
    // With two values, left and right both toggle; a stored value other than 0 becomes 0.
    case 0: SaveData.language = SaveData.language == language_values[0] ? language_values[1] : language_values[0]; break;
    case 1:
      // The inner modulo brings an out-of-range stored value into 0 to 2 before stepping. Left
      // from 0 gives (0 + 2) % 3 = 2.
      SaveData.soundOutput = (u8)((SaveData.soundOutput % 3 + (right ? 1 : 2)) % 3);
      soundStereoSet(SaveData.soundOutput != 0);
      break;
    default:
      SaveData.movieSound = SaveData.movieSound ? 0 : 1;
      describe_row();
      break;
  }
  pc_log("config: language %u, sound mode %u, movie mode %u", SaveData.language, SaveData.soundOutput,
         SaveData.movieSound);
  return 0;
}

// ---- Drawing.

const char STYLE[] = "$init;$bg2;$shadow+1,+3,000000;$zoom13;$han1;$prop1;$xx0,21;$colc0c0c0;$zoom13;";
const char STYLE_HI[] = "$init;$bg2;$shadow+1,+3,000000;$zoom13;$han1;$prop1;$xx0,21;$colffffff;$zoom13;";

void print(s32 x, s32 y, const char *text, bool hi = false) { save_print(x, y, text, hi ? STYLE_HI : STYLE); }

}  // namespace

extern "C" {

void configScreenStateReset(void) {
  mcPortResult[0] = mcPortResult[1] = 0;
  configNoticePending = configNoticeShown = 0;
  configCardNoticeResults[0] = configCardNoticeResults[1] = 0;
  memset(saveTextMaxima, 0, sizeof saveTextMaxima);
  configState = configCursor = configFadeStep = 0;
}

void oldDataMaximaRaise(const u8 *record) {
  for (u32 i = 0; i < CONFIG_MAXIMA; ++i) {
    // The card's summary is outside input: a count is held to what a bonus byte carries.
    const u8 b = record[MAXIMA_BYTES[i]] > MAXIMUM_HELD ? MAXIMUM_HELD : record[MAXIMA_BYTES[i]];
    // The maxima build up over both cards and repeated scans until the state is reset: with 9
    // kept, a 5 changes nothing, and a 200, held to 127, replaces it.
    if ((s32)b > (s32)saveTextMaxima[i]) saveTextMaxima[i] = (s8)b;
  }
}

// The out buffer needs room for CONFIG_MAXIMA bytes. The returned bits leave out findings still
// pending.
s32 oldDataMaximaCopy(s8 *out) {
  memcpy(out, saveTextMaxima, sizeof saveTextMaxima);
  return configNoticeShown;
}

// Kinds 0 to 2 carry a record to read; -2 ends one port's scan and -3 reports failure, and neither
// touches the record pointer.
s32 configOldDataCallback(s32 kind, void *record) {
  const u8 *r = (const u8 *)record;
  switch (kind) {
    case 0:
    case 1:
      if (r[0] == 1) {
        configNoticePending |= kind == 0 ? 0x1D : 0x1E;
        oldDataMaximaRaise(r);
      }
      break;
    case 2:
      if (r[0] == 1) configNoticePending |= OLD_DATA_MARK_1;
      if (r[0] == 2) configNoticePending |= OLD_DATA_MARK_2;
      if (r[1] == 127) configNoticePending |= OLD_DATA_THIRD;
      break;
    case -3:
      pc_log("config: the scan of the cards failed");
      configNoticePending = 0;
      show(559);
      go(8);
      break;
    case -2: {
      // The port is told from the step, 3 for port 0 and otherwise port 1, so the step must
      // already be set when the end is reported.
      const s32 port = configState == 3 ? 0 : 1;
      if (ready(port) || busy(port)) {
        go(configState == 3 ? 5 : 10);
      } else {
        configNoticePending = 0;
        show(559, -1, port);
        go(13);
      }
      break;
    }
    default: break;
  }
  return 0;
}

s32 configScreenUpdate(void) {
  SaveOptionItem &box = saveUiOptionItem;
  // A fade with any of its low three bits set counts on by one a frame and rests at the next
  // multiple of 8: 1 reaches 8 after seven frames.
  if (box.fade & 7) ++box.fade;
  switch (configState) {
    case 0: {
      // second_text doubles as the sign that the question is already up, so the message is set
      // once and not on each frame.
      if (second_text != 207) show(206, 207);
      if (repeated() & (ZGL_PAD_LEFT | ZGL_PAD_RIGHT)) {
        configCursor ^= 1;
        sound(SOUND_CURSOR);
        pc_log("config: the question's cursor on %s", configCursor ? "No" : "Yes");
      }
      if (!confirm()) return 0;
      if (configCursor == 0) {
        configNoticePending = 0;
        go(1);
      } else {
        sound(SOUND_CONFIRM);
        to_settings();
      }
      return 0;
    }
    case 1:
      if (ready(0)) {
        scan(0);
        sound(SOUND_CONFIRM);
        go(3);
      } else if (ready(1)) {
        go(5);
      } else {
        configCardNoticeResults[0] = port_state(0);
        configCardNoticeResults[1] = port_state(1);
        show(configCardNoticeResults[0] == SAVE_PORT_UNFORMATTED ? 221 : 220,
             configCardNoticeResults[1] == SAVE_PORT_UNFORMATTED ? 223 : 222);
        sound(SOUND_REFUSE);
        go(2);
      }
      return 0;
    case 3:
    case 4: {
      const s32 port = configState == 3 ? 0 : 1;
      // A card that is neither ready nor busy has gone away during its scan: the pending findings
      // are dropped and step 13 waits for a confirm.
      if (!ready(port) && !busy(port)) {
        configNoticePending = 0;
        show(559, -1, port);
        go(13);
      }
      return 0;
    }
    case 5:
      // Port 1 is scanned after port 0 is done, or first if port 0 was not ready. Without a ready
      // card here the scans count as over.
      if (busy(1)) return 0;
      if (ready(1)) {
        scan(1);
        go(4);
      } else {
        go(10);
      }
      return 0;
    case 8:
      // A failed scan arrives here with saveCardBusy still set; clearing it lets the soft reset
      // work again.
      saveCardBusy = 0;
      if (confirm()) go(0);
      return 0;
    case 10: scans_over(); return 0;
    case 19: next_notice(); return 0;
    case 2:
    case 11:
    case 13:
    case 17:
    case 18:
      if (confirm()) go(0);
      return 0;
    case 15:
    case 16:
      if (confirm()) after_notice();
      return 0;
    case 20:
      // The sum is tested before it is stored, so the fade stops exactly at 128: from 0 in steps
      // of 8 it takes 16 frames. Input is read from step 21 on.
      if (configFadeStep + FADE_STEP >= FADE_FULL) {
        configFadeStep = FADE_FULL;
        describe_row();
        go(21);
      } else {
        configFadeStep = (u8)(configFadeStep + FADE_STEP);
      }
      return 0;
    case 21: return settings_update();
    case 22: {
      const u16 r = repeated();
      if (r & ZGL_PAD_UP) box.cursor.pos = 0;
      if (r & ZGL_PAD_DOWN) box.cursor.pos = 1;
      if (cancel()) {
        sound(SOUND_BACK);
        saveOptionItemFadeOut(&box);
        go(21);
      } else if (confirm()) {
        sound(SOUND_CONFIRM);
        saveOptionItemFadeOut(&box);
        // Yes is the one path that returns nonzero and so ends configScreenRun's loop. No returns
        // to the rows with the edits still in SaveData.
        if (box.cursor.pos == 0) {
          pc_log("config: settings confirmed: language %u, sound mode %u, movie mode %u", SaveData.language,
                 SaveData.soundOutput, SaveData.movieSound);
          return 1;
        }
        go(21);
      }
      return 0;
    }
    case 25:
      // Testing before subtracting keeps the unsigned step from wrapping below 0; the question
      // returns with its cursor on Yes.
      if (configFadeStep <= FADE_STEP) {
        configFadeStep = 0;
        configCursor = 0;
        go(0);
      } else {
        configFadeStep = (u8)(configFadeStep - FADE_STEP);
      }
      return 0;
    default: go(0); return 0;
  }
}

void configScreenDraw(void) {
  if (configState >= 20) {
    print(85, 155, "  Configuration");
    print(105, 172, menu_text(346), configCursor == 0);
    print(105, 192, menu_text(344), configCursor == 1);
    print(105, 212, menu_text(349), configCursor == 2);
    print(269, 172, menu_text(SaveData.language == 0 ? 365 : 366), configCursor == 0);
    // The modulo keeps the text number within 357 to 359 whatever byte is stored.
    print(269, 192, menu_text(357 + SaveData.soundOutput % 3), configCursor == 1);
    print(269, 212, menu_text(363 + (SaveData.movieSound ? 1 : 0)), configCursor == 2);
    if (configState == 21) {
      print(410, 342, menu_text(226));
      print(410, 362, menu_text(227));
    }
    // The box is drawn for fades from 1 to 0xF7; at 0 and from 0xF8 up it is hidden.
    if (configState == 22 && saveUiOptionItem.fade && saveUiOptionItem.fade < 0xF8) {
      print(181, 275, saveUiOptionItem.caption ? saveUiOptionItem.caption : "");
      print(225, 306, menu_text(520), saveUiOptionItem.cursor.pos == 0);
      print(225, 328, menu_text(521), saveUiOptionItem.cursor.pos == 1);
    }
  } else if (configState == 0) {
    print(168, 240, menu_text(520), configCursor == 0);
    print(296, 240, menu_text(521), configCursor == 1);
  }
  print(24, 392, save_message_text());
  if (second_text >= 0) print(24, 414, menu_text(second_text));
}

// Returns 1 when the settings were confirmed, and 0 when the arena could not be opened or a soft
// reset ended the screen. Each way out clears the menu flag.
s32 configScreenRun(void) {
  gameWork.flags |= GAME_FLAG_MENU_OPEN;
  if (!zglCdArenaOpen((void *)(uintptr_t)ARENA_AT, ARENA_BYTES)) {
    pc_log("config: no room for the scan buffer: the defaults stay");
    gameWork.flags &= ~GAME_FLAG_MENU_OPEN;
    return 0;
  }
  scan_buffer = (u8 *)zglCdSectorAlloc(CONFIG_SCAN_BUFFER_BYTES);
  configScreenStateReset();
  saveUiOptionItem = {};
  saveCardBusy = 0;
  second_text = -1;
  if (!menuMainTxd) menuLoadTxds();
  pc_log("config: the configuration screen opens");
  const FileCalls &c = file_calls();
  s32 result = 0;
  while (true) {
    save_poll_ports();
    // Waiting for saveCardBusy keeps a soft reset from closing the arena while a scan may still be
    // using the buffer.
    if (!saveCardBusy && save_soft_reset_pressed()) {
      gameWork.flags |= GAME_FLAG_TO_TITLE;
      pc_log("config: soft reset: back to the title");
      break;
    }
    result = configScreenUpdate();
    if (result) break;
    configScreenDraw();
    c.frame();
  }
  zglCdArenaClose();
  scan_buffer = nullptr;
  gameWork.flags &= ~GAME_FLAG_MENU_OPEN;
  zglPadSetRepeat(0, PAD_REPEAT_MASK_BACK, 8, 1);
  pc_log("config: the configuration screen closes");
  return result;
}
}
