/*
 * Runs a card and hard-disk test screen as a state machine kept in McTestScreen: one call of
 * mc_test_frame stores the port statuses, draws, and advances the state by the pad. States 0 and 1
 * choose the device; after that the device decides whether mc_test_hdd_step or the game's card
 * step gets the frame. Card work spans frames: one state sends a request and a later one waits
 * until the port stops reading busy. Hard-disk calls give their answer within the frame.
 */
#include "common/engine/mc_test_screen.h"

#include <cstdio>
#include <cstring>

#include "common/engine/mc_test_texts.h"
#include "common/engine/pad_core.h"

namespace {

using namespace mc_text;

// The same numbers as ZGL_MC_CARD_PS2 and either half of ZGL_MC_BUSY in the card core.
constexpr s32 PORT_READY = 1, PORT_BUSY = 255;

bool pressed(const McTestScreen &s, u16 b) { return s.kit->pressed() & b; }

bool card_ready(const McTestScreen &s, s32 d) { return mc_test_port_state(s, d) == PORT_READY; }
bool choosable(const McTestScreen &s, s32 d) { return d == MC_TEST_HDD ? s.hdd >= 0 : card_ready(s, d); }
// Drawing and choosing can differ: with hdd_grey_unless_ok a check answer of 1 is drawn as
// unusable but can still be chosen.
bool drawn_ready(const McTestScreen &s, s32 d) {
  if (d != MC_TEST_HDD) return card_ready(s, d);
  return s.kit->hdd_grey_unless_ok ? s.hdd == 0 : s.hdd >= 0;
}

}  // namespace

// Takes port 0 or 1 only, as the word has two halves: 0x00FF0001 reads 1 for port 0 and 255 for
// port 1.
s32 mc_test_port_state(const McTestScreen &s, s32 port) { return (s32)((s.ports >> (16 * port)) & 0xFFFF); }

bool mc_test_waiting(const McTestScreen &s) { return mc_test_port_state(s, s.device) == PORT_BUSY; }

bool mc_test_card_lost(McTestScreen &s) {
  if (s.device != MC_TEST_PORT1 && s.device != MC_TEST_PORT2) return false;
  const s32 p = mc_test_port_state(s, s.device);
  // Busy counts as present, or each request would throw the user out of its own screen. Any other
  // status, an unformatted card's 2 included, leads back to the device choice.
  if (p == PORT_READY || p == PORT_BUSY) return false;
  s.state = 0;
  s.device = MC_TEST_NONE;
  return true;
}

const char *mc_test_device_name(s32 d) {
  static const char *const names[3] = {kPort1, kPort2, kHdd};
  return names[d >= 0 && d < 3 ? d : 2];
}

void mc_test_select_device(McTestScreen &s) {
  const McTestKit &k = *s.kit;
  // The drive is checked only on entry in state 0. State 1 goes on with the stored answer, so the
  // check does not run each frame.
  if (s.state == 0) s.hdd = k.hdd_check();
  k.print(0, 32, "%s", kPortSel);
  bool any = false;
  for (s32 d = 0; d < 3; ++d) {
    // For an unusable device kUnusable is itself the format, so it has to take the name as its one
    // string argument.
    k.print(16, 48 + 16 * d, drawn_ready(s, d) ? "%s" : kUnusable, mc_test_device_name(d));
    any = any || choosable(s, d);
  }
  if (!any) {
    s.state = 1;
    // No row is chosen. The first frame with a usable device turns -1 into row 0.
    s.cursor = -1;
    if (k.cursor_when_none) k.print(8, 32, ">");
    return;
  }
  const u16 keys = k.ports_by_repeat ? k.repeat() : k.pressed();
  s32 dir = 1;
  if (s.cursor < 0) s.cursor = 0;
  if (keys & ZGL_PAD_DOWN) s.cursor = (s.cursor + 1) % 3;
  if (keys & ZGL_PAD_UP) s.cursor = (s.cursor + 2) % 3, dir = -1;
  while (!choosable(s, s.cursor)) s.cursor = (s.cursor + 3 + dir) % 3;
  k.print(8, 48 + 16 * s.cursor, ">");
  if (pressed(s, ZGL_PAD_CIRCLE)) {
    s.device = s.cursor;
    // 96 and 16 are the entry states of the two menus, which put the cursor back to row 0.
    s.state = s.device == MC_TEST_HDD ? 96 : 16;
  } else {
    s.state = 1;
  }
}

void mc_test_menu_cursor(McTestScreen &s, s32 rows) {
  if (pressed(s, ZGL_PAD_DOWN)) s.cursor = s.cursor + 1 >= rows ? 0 : s.cursor + 1;
  if (pressed(s, ZGL_PAD_UP)) s.cursor = s.cursor - 1 < 0 ? rows - 1 : s.cursor - 1;
  s.kit->print(8, 48 + 16 * s.cursor, ">");
}

// Answers true only in the frame the question is accepted, so a caller can send its request on
// true and send it once. Cross goes back to the card menu, and otherwise the state becomes the one
// given as here.
bool mc_test_question(McTestScreen &s, const char *ask, s32 next, s32 here) {
  s.kit->print(16, 48, "%s", ask);
  if (pressed(s, ZGL_PAD_CIRCLE)) {
    s.state = next;
    return true;
  }
  s.state = pressed(s, ZGL_PAD_CROSS) ? 16 : here;
  return false;
}

void mc_test_done_then(McTestScreen &s, const char *text, s32 next) {
  s.kit->print(16, 48, "%s", text);
  if (pressed(s, ZGL_PAD_CIRCLE)) s.state = next;
}

void mc_test_wait_then(McTestScreen &s, s32 next) {
  // Any status but 255 ends the wait, so the port has to read busy by the first frame that waits.
  if (!mc_test_waiting(s)) s.state = next;
}

s32 mc_test_file_step(s32 file, u16 buttons) {
  // Wraps at both ends: right from the last file gives 0, left from 0 gives the last.
  if (buttons & ZGL_PAD_RIGHT) file = file + 1 >= MC_TEST_FILES ? 0 : file + 1;
  if (buttons & ZGL_PAD_LEFT) file = file - 1 < 0 ? MC_TEST_FILES - 1 : file - 1;
  return file;
}

void mc_test_file_lines(McTestScreen &s) {
  s.file = mc_test_file_step(s.file, s.kit->repeat());
  s.kit->print(16, 48, kFileNo99, s.file);
  s.kit->print(16, 64, "%s", s.kit->directory[s.file] ? kFilePresent : kFileAbsent);
}

void mc_test_bar(s32 progress, s32 width, char *out) {
  // Clamped to 0 through width, so out needs width + 1 bytes. Progress 3 of width 5 gives ***..
  // and progress 9 gives five stars.
  const s32 stars = progress < 1 ? 0 : progress > width ? width : progress;
  for (s32 i = 0; i < width; ++i) out[i] = i < stars ? '*' : '.';
  out[width] = '\0';
}

// State 16 resets the cursor and 17 keeps it from frame to frame. Both rows and next need n
// entries. True comes back only for circle with r1_held set, after the state has gone to 0, so the
// caller can tell that exit from cross.
bool mc_test_card_menu(McTestScreen &s, const char *const rows[], const s32 next[], s32 n, bool r1_held) {
  const McTestKit &k = *s.kit;
  if (s.state == 16) s.cursor = 0, s.state = 17;
  k.print(0, 32, "%s", mc_test_device_name(s.device));
  for (s32 i = 0; i < n; ++i) k.print(16, 48 + 16 * i, "%s", rows[i]);
  mc_test_menu_cursor(s, n);
  if (pressed(s, ZGL_PAD_CIRCLE)) {
    if (r1_held) {
      s.state = 0;
      return true;
    }
    s.state = next[s.cursor];
  } else if (pressed(s, ZGL_PAD_CROSS)) {
    s.state = 0;
  }
  return false;
}

void mc_test_frame(McTestScreen &s, u32 ports, void (*card_step)(void)) {
  const McTestKit &k = *s.kit;
  // Stored before anything else, because the card check and the steps below read the port states
  // from here.
  s.ports = ports;
  k.print(0, 0, "\v%s", kTitle);
  k.print(64, 0, "%4x %4x", mc_test_port_state(s, 0), mc_test_port_state(s, 1));
  // Runs before the choice of step, so a card that has gone brings up the device choice in this
  // same frame and no card step sees it.
  mc_test_card_lost(s);
  k.print(0, 16, "%2x", s.state);
  if (s.state <= 1)
    mc_test_select_device(s);
  else if (s.device == MC_TEST_HDD)
    mc_test_hdd_step(s);
  else
    card_step();
}

void mc_test_hdd_step(McTestScreen &s) {
  const McTestKit &k = *s.kit;
  switch (s.state) {
    case 96:
      s.cursor = 0;
      s.state = 97;
      [[fallthrough]];
    case 97:
      k.print(0, 32, "%s", kHdd);
      k.print(16, 48, "%s", kLoad);
      k.print(16, 64, "%s", kSave);
      mc_test_menu_cursor(s, 2);
      if (pressed(s, ZGL_PAD_CIRCLE))
        s.state = s.cursor ? 128 : 112;
      else if (pressed(s, ZGL_PAD_CROSS))
        s.state = 0;
      break;
    case 112:
      memset(k.directory, 0, MC_TEST_FILES);
      // File -1 asks about all files at once and fills the directory that state 114 reads. The
      // clearing before it keeps old marks from showing through.
      s.state = k.hdd_exist(-1, k.directory, MC_TEST_FILES) >= 0 ? 114 : 113;
      break;
    case 113: mc_test_done_then(s, kHddLoadNone, 96); break;
    case 114:
      k.print(0, 32, "%s", kHddLoad);
      mc_test_file_lines(s);
      // Circle on an absent file does nothing, so no load is tried for it.
      if (pressed(s, ZGL_PAD_CIRCLE) && k.directory[s.file]) {
        printf("zglHddMcLoad():%d\n", (int)k.hdd_load(s.file, k.save, k.save_bytes));
        s.state = 96;
      } else if (pressed(s, ZGL_PAD_CROSS)) {
        s.state = 96;
      }
      break;
    case 128:
      s.result = 0;
      s.state = 129;
      [[fallthrough]];
    case 129:
      k.print(0, 32, kHddFree, s.result);
      s.file = mc_test_file_step(s.file, k.hdd_save_by_repeat ? k.repeat() : k.pressed());
      k.print(16, 48, kFileNo, s.file);
      if (pressed(s, ZGL_PAD_CIRCLE)) {
        const s32 r = k.hdd_exist(s.file, k.save, k.save_bytes);
        printf("zglHddMcExist():%d\n", (int)r);
        s.state = r < 0 ? 96 : 130;
      } else if (pressed(s, ZGL_PAD_CROSS)) {
        s.state = 96;
      }
      break;
    case 130:
      k.print(0, 32, kHddFree, s.result);
      k.print(16, 48, "%s", kCreateAsk);
      if (pressed(s, ZGL_PAD_CIRCLE)) {
        // The work takes two frames: this one makes the file from create_image, and state 132 then
        // saves the real data under the same number.
        printf("zglHddMcCreate():%d\n", (int)k.hdd_create(s.file, k.create_image, k.save_bytes));
        s.state = 132;
      } else if (pressed(s, ZGL_PAD_CROSS)) {
        s.state = 96;
      }
      break;
    case 132:
      printf("zglHddMcSave():%d\n", (int)k.hdd_save(s.file, k.save, k.save_bytes));
      s.state = 96;
      break;
    // An unknown state falls back to the device choice, so the screen cannot get stuck.
    default: s.state = 0; break;
  }
}

namespace {

// Format and unformat: the question at `first` (and first + 1), the card's
// work at first + 2, its end at first + 3.
struct Destructive {
  s32 first;
  McTestAsk ask;
  const char *question, *working, *done;
};
const Destructive kDestructive[2] = {
    {64, MC_TEST_ASK_FORMAT, kFormatAsk, kFormatting, kFormatDone},
    {80, MC_TEST_ASK_UNFORMAT, kUnformatAsk, kUnformatting, kUnformatDone},
};

void destructive_step(McTestScreen &s, const Destructive &d) {
  // The offset from first picks the part: state 82 less 80 is 2, which shows the working text and
  // waits for the card.
  const s32 step = s.state - d.first;
  if (step <= 1) {
    // The first question frame moves on to first + 1, and both ask. The request goes out only in
    // the frame circle is pressed.
    if (mc_test_question(s, d.question, d.first + 2, d.first + 1))
      s.kit->card_request(s.device, d.ask, 0, nullptr, 0, &s.result);
  } else if (step == 2) {
    s.kit->print(0, 32, "%s", d.working);
    mc_test_wait_then(s, d.first + 3);
  } else {
    mc_test_done_then(s, d.done, 16);
  }
}

}  // namespace

// Answers whether the state was handled here. States 33 and 53 are set below but have no case, nor
// do the menu's 16 and 17, so the caller has to serve those itself.
bool mc_test_card_step(McTestScreen &s) {
  const McTestKit &k = *s.kit;
  // Without a result pointer the answer goes to s.result. A request ends frames later, so whatever
  // receives it must outlive this call.
  auto ask = [&](McTestAsk a, s32 slot, void *data, s32 length, s32 *result = nullptr) {
    k.card_request(s.device, a, slot, data, length, result ? result : &s.result);
  };
  switch (s.state) {
    case 32:
      memset(k.directory, 0, MC_TEST_FILES);
      ask(MC_TEST_ASK_DIRECTORY, -1, k.directory, MC_TEST_FILES);
      s.state = 33;
      return true;
    case 34: mc_test_done_then(s, kLoadNone, 16); return true;
    case 35:
      k.print(0, 32, "%s", kLoad);
      mc_test_file_lines(s);
      if (pressed(s, ZGL_PAD_CIRCLE) && k.directory[s.file]) {
        ask(MC_TEST_ASK_READ, s.file, k.save, k.save_bytes);
        s.state = 36;
      } else if (pressed(s, ZGL_PAD_CROSS)) {
        s.state = 16;
      }
      return true;
    case 36:
      k.print(0, 32, kLoadReading, s.file);
      mc_test_wait_then(s, 16);
      return true;
    case 48:
      ask(MC_TEST_ASK_INFO, 0, nullptr, 0);
      s.state = 49;
      return true;
    case 49:
      k.print(0, 32, "%s", kFreeChecking);
      // The file choice starts at 0 once the card's answer is in. State 50 then prints s.result as
      // the information request left it.
      if (!mc_test_waiting(s)) s.file = 0, s.state = 50;
      return true;
    case 50:
      k.print(0, 32, kFree, s.result);
      s.file = mc_test_file_step(s.file, k.repeat());
      k.print(16, 48, kFileNo, s.file);
      if (pressed(s, ZGL_PAD_CIRCLE)) {
        // The answer is not used: the file is created either way.
        static s32 checked;
        // The word is static because it may be written after this call has returned. Being
        // separate, it also leaves the figure in s.result alone.
        ask(MC_TEST_ASK_FILE, s.file, nullptr, 0, &checked);
        s.state = 53;
      } else if (pressed(s, ZGL_PAD_CROSS)) {
        s.state = 16;
      }
      return true;
    case 64:
    case 65:
    case 66:
    case 67: destructive_step(s, kDestructive[0]); return true;
    case 80:
    case 81:
    case 82:
    case 83: destructive_step(s, kDestructive[1]); return true;
    default: return false;
  }
}
