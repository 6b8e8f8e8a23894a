#include "platform/io/pad.h"

#include <SDL2/SDL.h>
#include <strings.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/number.h"
#include "platform/core/program.h"
#include "platform/gs/gif_record.h"
#include "platform/gs/gs.h"
#include "platform/io/controller_layout.h"
#include "platform/io/pad_internal.h"

extern "C" {
u32 pc_buttons;
alignas(4) u8 pc_sticks[4] = {128, 128, 128, 128};
s32 pc_jump_event;
s32 pc_test_fight_request;
s32 pc_debug_menu_request;
s32 pc_script_menu_request;
}

namespace {

struct PadName {
  const char *name;
  u32 bits;
};

// Names the automatic sources know, in the order of the button word.
const PadName pad_names[] = {
    {"SELECT", PAD_SELECT}, {"L3", PAD_L3},         {"R3", PAD_R3},         {"START", PAD_START},
    {"UP", PAD_UP},         {"RIGHT", PAD_RIGHT},   {"DOWN", PAD_DOWN},     {"LEFT", PAD_LEFT},
    {"L2", PAD_L2},         {"R2", PAD_R2},         {"L1", PAD_L1},         {"R1", PAD_R1},
    {"TRIANGLE", PAD_TRIANGLE}, {"CIRCLE", PAD_CIRCLE}, {"CROSS", PAD_CROSS}, {"SQUARE", PAD_SQUARE},
    {"LSUP", PAD_LSUP},     {"LSDOWN", PAD_LSDOWN}, {"LSLEFT", PAD_LSLEFT}, {"LSRIGHT", PAD_LSRIGHT},
};

struct KeyRow {
  SDL_Scancode key;
  u32 bits;
};

const KeyRow key_rows[] = {
    {SDL_SCANCODE_BACKSPACE, PAD_SELECT}, {SDL_SCANCODE_RETURN, PAD_START}, {SDL_SCANCODE_UP, PAD_UP},
    {SDL_SCANCODE_RIGHT, PAD_RIGHT},      {SDL_SCANCODE_DOWN, PAD_DOWN},    {SDL_SCANCODE_LEFT, PAD_LEFT},
    {SDL_SCANCODE_1, PAD_L2},             {SDL_SCANCODE_2, PAD_R2},         {SDL_SCANCODE_Q, PAD_L1},
    {SDL_SCANCODE_W, PAD_R1},             {SDL_SCANCODE_S, PAD_TRIANGLE},   {SDL_SCANCODE_X, PAD_CIRCLE},
    {SDL_SCANCODE_Z, PAD_CROSS},          {SDL_SCANCODE_A, PAD_SQUARE},
};

struct ControllerRow {
  SDL_GameControllerButton button;
  u32 bits;
};

const ControllerRow controller_rows[] = {
    {SDL_CONTROLLER_BUTTON_BACK, PAD_SELECT},          {SDL_CONTROLLER_BUTTON_LEFTSTICK, PAD_L3},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PAD_R3},        {SDL_CONTROLLER_BUTTON_START, PAD_START},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_UP},           {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DOWN},       {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_LEFT},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_L1},      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_R1},
};

constexpr s16 TRIGGER_PRESS = 16000;  // above this a trigger presses L2/R2
constexpr u32 AUTOPAD_DEFAULT_FRAMES = 6;
constexpr size_t CONTROL_LINE_MAX = 511;

struct AutoEntry {
  u32 start, length, bits;
};

struct PadState {
  // Keys held, by scan code, as the events told.
  u8 keys[SDL_NUM_SCANCODES];
  SDL_GameController *controller;
  SDL_JoystickID controller_id;
  bool windowed;

  bool autopad_read;
  std::vector<AutoEntry> autopad;

  bool control_read;
  char control_path[1024];
  int control_dir_len;  // -1: the folder is "."
  FILE *control;
  char line[CONTROL_LINE_MAX + 1];
  size_t line_len;
  u32 ctl_bits, ctl_until;
  // The game's pad reads the held line has still to be seen by: a loaded
  // host draws frames slower than the blanks come, and a press timed in
  // blanks alone could end between two of the game's reads. Counted down
  // on the game's thread, set on the device thread.
  u32 ctl_reads_left;
  // The last sample held the line's buttons.
  bool ctl_in_sample;
  char ctl_shot[1600];
  bool ctl_shot_pending;

  // A press held for the game's pad reads ("NAMES/read"): waiting for the
  // sample that carries it, then for the reads; a let-go to publish.
  bool ctl_read_wait;
  bool ctl_read_published;
  bool ctl_release_to_publish;
  // Presses held until read so far: each one's read line bears its number.
  u32 ctl_read_presses;
};

PadState st;

// The press the game has yet to read: armed by the device thread once the
// sample carrying it is stored, with the pad reads it is held for (as many
// as a plain press's frames: a game whose logic runs at half the rate of
// its pad reads sees it too). The first of them says so; after the last
// the device thread lets it go. The let-go stays unread until a later pad
// read: the next such press waits for it, so the game sees a release
// between two presses of one button. The line that says the read bears the
// press's number: the log writes a line said again only as a count, and a
// test waiting for each press's line would miss the second of two presses
// of one button.
constexpr int READ_HOLD = (int)AUTOPAD_DEFAULT_FRAMES;
std::atomic<int> read_armed{0};
std::atomic<bool> read_taken{false};
std::atomic<bool> release_unread{false};
char read_said[CONTROL_LINE_MAX + 32];

void store_sticks(const u8 s[4]) {
  u32 w;
  memcpy(&w, s, 4);
  __atomic_store_n((u32 *)pc_sticks, w, __ATOMIC_RELAXED);
}

void load_sticks(u8 s[4]) {
  u32 w = __atomic_load_n((const u32 *)pc_sticks, __ATOMIC_RELAXED);
  memcpy(s, &w, 4);
}

// One name of the tables, the whole token, any case; 0 when unknown.
u32 name_bits(const char *s, size_t n) {
  for (const PadName &p : pad_names)
    if (strlen(p.name) == n && strncasecmp(p.name, s, n) == 0) return p.bits;
  return 0;
}

// "NAME+NAME" up to `end`: the bits of the known names.
u32 names_bits(const char *s, const char *end, bool *any) {
  u32 bits = 0;
  *any = false;
  while (s < end) {
    const char *plus = (const char *)memchr(s, '+', (size_t)(end - s));
    const char *tok_end = plus ? plus : end;
    if (tok_end > s) *any = true;
    bits |= name_bits(s, (size_t)(tok_end - s));
    s = plus ? plus + 1 : end;
  }
  return bits;
}

// The control file's and the timed presses' numbers: `what` names one in
// the line that says a value was out of range. Not a number: `fallback`.
s64 number_in(const char *what, const char *text, size_t len, s64 lo, s64 hi, s64 fallback) {
  s64 n = fallback;
  if (pc_parse_number(text, len, 10, lo, hi, &n) == PC_NUMBER_CLAMPED)
    pc_log("control: %s %.*s is out of range (%lld to %lld): taken as %lld", what, (int)len, text, (long long)lo,
           (long long)hi, (long long)n);
  return n;
}

size_t digit_run(const char *p, const char *end) {
  size_t n = 0;
  while (p + n < end && p[n] >= '0' && p[n] <= '9') ++n;
  return n;
}

// A decimal count after '/', or the default when there is none.
u32 frames_after_slash(const char *slash, const char *end) {
  if (!slash) return AUTOPAD_DEFAULT_FRAMES;
  // Held frames are compared as a signed distance: at most 2^31 - 1.
  return (u32)number_in("press frames", slash + 1, digit_run(slash + 1, end), 0, INT32_MAX, 0);
}

void parse_autopad(const char *v) {
  const char *s = v;
  while (*s) {
    const char *comma = strchr(s, ',');
    const char *end = comma ? comma : s + strlen(s);
    const size_t digits = digit_run(s, end);
    const char *p = s + digits;
    if (!digits || p >= end || *p != ':') break;
    u32 start = (u32)number_in("press frame", s, digits, 0, 0xFFFFFFFFll, 0);
    ++p;
    const char *slash = (const char *)memchr(p, '/', (size_t)(end - p));
    bool any = false;
    u32 bits = names_bits(p, slash ? slash : end, &any);
    if (any) st.autopad.push_back({start, frames_after_slash(slash, end), bits});
    s = comma ? comma + 1 : end;
  }
}

bool safe_file_name(const char *name) {
  return name[0] != '\0' && !strchr(name, '/') && !strstr(name, "..");
}

// The control file's folder joined with name, and ext when the name has no
// extension of its own; false (with a message) for a name that is not a
// plain file name.
bool control_sibling(const char *what, const char *name, const char *ext, char *out, size_t size) {
  if (!safe_file_name(name)) {
    pc_log("control: %s name \"%s\" refused: give a file name without '/' or \"..\"", what, name);
    return false;
  }
  const char *dot = strrchr(name, '.');
  if (dot && dot > name && dot[1]) ext = "";
  int n = st.control_dir_len < 0 ? snprintf(out, size, "./%s%s", name, ext)
                                  : snprintf(out, size, "%.*s/%s%s", st.control_dir_len, st.control_path, name, ext);
  if (n < 0 || (size_t)n >= size) {
    pc_log("control: %s name \"%s\" refused: the path would be too long", what, name);
    return false;
  }
  return true;
}

void control_line(const char *line, u32 frame) {
  size_t n = strlen(line);
  if (n == 0) return;
  if (strncmp(line, "shot ", 5) == 0) {
    char path[sizeof st.ctl_shot];
    if (control_sibling("shot", line + 5, ".ppm", path, sizeof path)) {
      memcpy(st.ctl_shot, path, sizeof path);
      st.ctl_shot_pending = true;
    }
    return;
  }
  if (strncmp(line, "record ", 7) == 0) {
    char name[CONTROL_LINE_MAX + 1];
    size_t len = strnlen(line + 7, CONTROL_LINE_MAX);
    memcpy(name, line + 7, len);
    name[len] = '\0';
    u32 frames = 0;  // the recorder's default
    if (char *sp = strchr(name, ' ')) {
      *sp = '\0';
      s64 n = 0;
      PcNumberResult r = pc_parse_number(sp + 1, 10, 1, GS_RECORD_FRAMES_MAX, &n);
      if (r == PC_NUMBER_NONE)
        pc_log("control: record frames \"%s\" is not a whole number: recording the default", sp + 1);
      else if (r == PC_NUMBER_CLAMPED)
        pc_log("control: record frames %s is out of range (1 to %u): taken as %lld", sp + 1, GS_RECORD_FRAMES_MAX,
               (long long)n);
      frames = (u32)n;
    }
    char path[1600];
    if (control_sibling("record", name, ".gifrec", path, sizeof path)) gs_record_start(path, frames);
    return;
  }
  if (strncmp(line, "event ", 6) == 0) {
    pc_jump_event = (s32)number_in("event", line + 6, strlen(line + 6), INT32_MIN, INT32_MAX, 0);
    pc_log("control: starting event %d", (int)pc_jump_event);
    return;
  }
  const bool battles = !pc_variant.control_without_battles;
  if (battles && strcmp(line, "gameover") == 0) {
    pc_test_fight_request = 2;
    return;
  }
  if (battles && strcmp(line, "fight") == 0) {
    pc_test_fight_request = 1;
    pc_log("control: encounter with a field enemy");
    return;
  }
  if (strcmp(line, "debugmenu") == 0) {
    pc_debug_menu_request = 1;
    pc_log("control: opening the field debug menu");
    return;
  }
  if (strcmp(line, "scriptmenu") == 0) {
    pc_script_menu_request = 1;
    pc_log("control: opening the script debug menu");
    return;
  }
  if (strncmp(line, "name ", 5) == 0) {
    s64 sector = 0;
    if (pc_parse_number(line + 5, 10, 0, 0xFFFFFFFFll, &sector) != PC_NUMBER_OK) {
      pc_log("control: name \"%s\" is not a sector number", line + 5);
    } else if (!pc_variant.disc_name) {
      pc_log("control: this program keeps no names of disc files");
    } else {
      const char *name = pc_variant.disc_name((u32)sector);
      if (name)
        pc_log("control: sector %u is %s", (u32)sector, name);
      else
        pc_log("control: no file begins at sector %u", (u32)sector);
    }
    return;
  }
  if (strcmp(line, "trace") == 0 || strncmp(line, "trace ", 6) == 0) {
    int count = line[5] ? (int)number_in("trace", line + 6, strlen(line + 6), 0, INT32_MAX, 0) : 3000;
    gs_trace_draws.store(count);
    pc_log("control: tracing draws from frame %u", frame);
    return;
  }
  const char *end = line + n;
  const char *slash = (const char *)memchr(line, '/', n);
  bool any = false;
  st.ctl_bits = names_bits(line, slash ? slash : end, &any);
  // Held for the game's next pad reads, whatever the frames they are apart:
  // a loaded host may run a game frame over more blanks than any count of
  // frames would hold a press.
  st.ctl_read_wait = slash && strcmp(slash + 1, "read") == 0;
  st.ctl_read_published = false;
  read_armed.store(0);
  read_taken.store(false);
  if (st.ctl_read_wait) {
    snprintf(read_said, sizeof read_said, "%.*s read (press %u)", (int)(slash - line), line, ++st.ctl_read_presses);
    st.ctl_until = frame + 0x7FFFFFFF;
    __atomic_store_n(&st.ctl_reads_left, 0u, __ATOMIC_RELAXED);
    return;
  }
  const u32 frames = frames_after_slash(slash, end);
  st.ctl_until = frame + frames;
  __atomic_store_n(&st.ctl_reads_left, frames, __ATOMIC_RELAXED);
}

// After a sample is stored: a let-go waits for a read, then a press held
// until read is armed once the game can see it.
void control_after_store() {
  if (st.ctl_release_to_publish) {
    st.ctl_release_to_publish = false;
    release_unread.store(true);
    return;
  }
  if (!st.ctl_read_wait || st.ctl_read_published || release_unread.load()) return;
  st.ctl_read_published = true;
  read_armed.store(READ_HOLD);
}

// Before a sample: one the game has read often enough is let go from this
// frame on.
void control_release_read(u32 frame) {
  if (!st.ctl_read_wait || !read_taken.load()) return;
  st.ctl_read_wait = false;
  st.ctl_until = frame;
  st.ctl_release_to_publish = true;
}

// A press held until read waits while the game has not read the let-go of
// the one before.
bool control_held(u32 frame) {
  if ((s32)(frame - st.ctl_until) >= 0) return false;
  return !(st.ctl_read_wait && !st.ctl_read_published && release_unread.load());
}

void write_frame_file(u32 frame) {
  char path[sizeof st.control_path + 8];
  snprintf(path, sizeof path, "%s.frame", st.control_path);
  FILE *f = fopen(path, "w");
  if (!f) return;
  fprintf(f, "%u\n", frame);
  fclose(f);
}

// Sticks from an SDL axis value: -32768..32767 to 0..255.
u8 axis_byte(Sint16 v) { return (u8)(((int)v + 32768) / 256); }

u32 sample_keyboard(u8 sticks[4]) {
  u32 bits = 0;
  for (const KeyRow &k : key_rows)
    if (st.keys[k.key]) bits |= k.bits;
  sticks[0] = sticks[1] = 128;
  sticks[2] = st.keys[SDL_SCANCODE_L] ? 255 : st.keys[SDL_SCANCODE_J] ? 0 : 128;
  sticks[3] = st.keys[SDL_SCANCODE_K] ? 255 : st.keys[SDL_SCANCODE_I] ? 0 : 128;
  return bits;
}

u32 sample_controller(u8 sticks[4]) {
  SDL_GameController *c = st.controller;
  u32 bits = 0;
  for (const ControllerRow &r : controller_rows)
    if (SDL_GameControllerGetButton(c, r.button)) bits |= r.bits;
  u16 face[4];
  pc_buttons_pad_map(&face[0], &face[1], &face[2], &face[3]);
  static const SDL_GameControllerButton face_buttons[4] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                                                           SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y};
  for (int i = 0; i < 4; ++i)
    if (SDL_GameControllerGetButton(c, face_buttons[i])) bits |= face[i];
  if (SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > TRIGGER_PRESS) bits |= PAD_L2;
  if (SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > TRIGGER_PRESS) bits |= PAD_R2;
  sticks[0] = axis_byte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX));
  sticks[1] = axis_byte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
  sticks[2] = axis_byte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
  sticks[3] = axis_byte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
  return bits;
}

void open_controller(int index) {
  SDL_GameController *c = SDL_GameControllerOpen(index);
  if (!c) return;
  st.controller = c;
  st.controller_id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  const char *name = SDL_GameControllerName(c);
  pc_log("controller: %s", name ? name : "(unnamed)");
}

}  // namespace

void pad_reset(void) {
  if (st.control) fclose(st.control);
  if (st.controller) SDL_GameControllerClose(st.controller);
  st.~PadState();
  new (&st) PadState();
  __atomic_store_n(&pc_buttons, 0u, __ATOMIC_RELAXED);
  static const u8 rest[4] = {128, 128, 128, 128};
  store_sticks(rest);
  pc_jump_event = 0;
  pc_test_fight_request = 0;
  pc_debug_menu_request = 0;
  pc_script_menu_request = 0;
  read_armed.store(0);
  read_taken.store(false);
  release_unread.store(false);
}

extern "C" {

int scePadInit(int) {
  PC_STUB("pad", "scePadInit");
  return 1;
}
int scePadPortOpen(int, int, void *) {
  PC_STUB("pad", "scePadPortOpen");
  return 1;
}
int scePadGetState(int, int) { return 6; }
int scePadGetReqState(int, int) { return 0; }
int scePadInfoMode(int, int, int, int) { return 7; }
int scePadInfoAct(int, int, int, int) { return 0; }
int scePadInfoPressMode(int, int) { return 1; }
int scePadEnterPressMode(int, int) { return 1; }
int scePadSetMainMode(int, int, int, int) { return 1; }
int scePadSetActAlign(int, int, const u8 *) { return 1; }
int scePadSetActDirect(int, int, const u8 *) { return 1; }

int scePadRead(int port, int, u8 *record) {
  PadReadBuffer r;
  memset(&r, 0, sizeof r);
  if (port != 0) {
    memcpy(record, &r, sizeof r);
    return 0;
  }
  u16 b = pc_pad_buttons();
  int left = read_armed.load();
  while (left > 0 && !read_armed.compare_exchange_weak(left, left - 1)) {
  }
  if (left == READ_HOLD) pc_log("control: %s", read_said);
  if (left == 1) read_taken.store(true);
  if (left <= 0) release_unread.store(false);
  if (__atomic_load_n(&st.ctl_in_sample, __ATOMIC_ACQUIRE)) {
    u32 reads = __atomic_load_n(&st.ctl_reads_left, __ATOMIC_RELAXED);
    while (reads > 0 && !__atomic_compare_exchange_n(&st.ctl_reads_left, &reads, reads - 1, false, __ATOMIC_RELAXED,
                                                     __ATOMIC_RELAXED)) {
    }
  }
  u16 inv = (u16)~b;
  r.status = 0;
  r.mode = 0x79;
  r.buttons[0] = (u8)inv;
  r.buttons[1] = (u8)(inv >> 8);
  pc_pad_sticks(r.sticks);
  static const u16 pressure_order[12] = {PAD_RIGHT, PAD_LEFT,  PAD_UP, PAD_DOWN, PAD_TRIANGLE, PAD_CIRCLE,
                                         PAD_CROSS, PAD_SQUARE, PAD_L1, PAD_R1,   PAD_L2,       PAD_R2};
  for (int i = 0; i < 12; ++i) r.pressure[i] = (b & pressure_order[i]) ? 255 : 0;
  memcpy(record, &r, sizeof r);
  return 32;
}

u16 pc_pad_buttons(void) { return (u16)__atomic_load_n(&pc_buttons, __ATOMIC_RELAXED); }

void pc_pad_sticks(u8 out[4]) { load_sticks(out); }

}  // extern "C"

namespace {

// Acts on control-file lines appended since the last call.
void control_poll(u32 frame) {
  if (!st.control_read) {
    st.control_read = true;
    const char *p = pc_env_text("ZORV_PC_CONTROL");
    if (!p[0]) return;
    snprintf(st.control_path, sizeof st.control_path, "%s", p);
    const char *slash = strrchr(st.control_path, '/');
    st.control_dir_len = slash ? (int)(slash - st.control_path) : -1;
    st.control = fopen(st.control_path, "r");
  }
  if (!st.control_path[0]) return;
  if (st.control) {
    // Lines appended by another program since the last look.
    clearerr(st.control);
    int c;
    while ((c = fgetc(st.control)) != EOF) {
      if (c == '\n') {
        st.line[st.line_len] = '\0';
        control_line(st.line, frame);
        st.line_len = 0;
      } else if (st.line_len < CONTROL_LINE_MAX) {
        st.line[st.line_len++] = (char)c;
      }
    }
  }
  if (frame % 30 == 0) write_frame_file(frame);
}

// Buttons of ZORV_PC_AUTOPAD and the control file for frame `frame`; also
// sets the left stick when they push it (reads new control-file lines).
u16 autopad_buttons(u32 frame) {
  if (!st.autopad_read) {
    st.autopad_read = true;
    parse_autopad(pc_env_text("ZORV_PC_AUTOPAD"));
  }
  u32 bits = 0;
  for (const AutoEntry &e : st.autopad)
    if (e.start <= frame && frame - e.start < e.length) bits |= e.bits;
  control_poll(frame);
  control_release_read(frame);
  // A timed line holds for its frames and until the game has read it as often.
  const bool held = control_held(frame) || __atomic_load_n(&st.ctl_reads_left, __ATOMIC_RELAXED) > 0;
  if (held) bits |= st.ctl_bits;
  __atomic_store_n(&st.ctl_in_sample, held, __ATOMIC_RELEASE);
  u32 dirs = bits & (PAD_LSUP | PAD_LSDOWN | PAD_LSLEFT | PAD_LSRIGHT);
  if (dirs || !st.windowed) {
    u8 s[4];
    load_sticks(s);
    s[2] = (bits & PAD_LSLEFT) ? 0 : (bits & PAD_LSRIGHT) ? 255 : 128;
    s[3] = (bits & PAD_LSUP) ? 0 : (bits & PAD_LSDOWN) ? 255 : 128;
    store_sticks(s);
  }
  return (u16)bits;
}

}  // namespace

bool pad_control_take_shot(char *path, size_t size) {
  if (!st.ctl_shot_pending) return false;
  st.ctl_shot_pending = false;
  snprintf(path, size, "%s", st.ctl_shot);
  return true;
}

void pad_open_first_controller(void) {
  if (st.controller) return;
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
    if (!SDL_IsGameController(i)) continue;
    open_controller(i);
    if (st.controller) return;
  }
}

void pad_handle_event(const SDL_Event &ev) {
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if ((unsigned)ev.key.keysym.scancode < SDL_NUM_SCANCODES)
        st.keys[ev.key.keysym.scancode] = ev.type == SDL_KEYDOWN;
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (!st.controller) open_controller(ev.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (st.controller && ev.cdevice.which == st.controller_id) {
        pc_log("controller disconnected");
        SDL_GameControllerClose(st.controller);
        st.controller = nullptr;
        pad_open_first_controller();
      }
      break;
    default:
      break;
  }
}

void pad_sample(u32 frame) {
  st.windowed = true;
  u8 sticks[4];
  u32 bits = sample_keyboard(sticks);
  if (st.controller) bits |= sample_controller(sticks);
  store_sticks(sticks);
  bits |= autopad_buttons(frame);
  __atomic_store_n(&pc_buttons, bits & 0xFFFF, __ATOMIC_RELAXED);
  control_after_store();
}

void pad_sample_headless(u32 frame) {
  st.windowed = false;
  __atomic_store_n(&pc_buttons, (u32)autopad_buttons(frame), __ATOMIC_RELAXED);
  control_after_store();
}
