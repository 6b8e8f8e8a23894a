// Input half of the kit: keyboard, mouse, game controllers, dropped files
// and the test script, folded into action codes.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/font.h"
#include "launcher/state.h"
#include "launcher/ui.h"
#include "launcher/ui_internal.h"

namespace {

UiState &s = ui_state;

const int stick_threshold = 20000;
const uint32_t repeat_first_ms = 400;
const uint32_t repeat_next_ms = 110;
// While a direction is held, poll_action waits no longer than this, so a repeat that falls due is
// noticed soon after.
const int held_wait_ms = 30;

struct ScriptToken {
  const char *word;
  int action;
};
const ScriptToken script_tokens[] = {
    {"up", act_up},       {"down", act_down}, {"left", act_left},   {"right", act_right}, {"ok", act_confirm},
    {"back", act_back},   {"start", act_start}, {"wait", act_none}, {"quit", act_quit},
};

// The next token of the script, or -1 once it is used up.
int script_action() {
  // Takes the text up to the next comma: "up,ok" gives "up" and leaves the position at 3, on "ok".
  // An empty or unknown word acts like "wait".
  if (!s.script || !s.script[s.script_pos]) return -1;
  const char *at = s.script + s.script_pos;
  const char *end = strchr(at, ',');
  size_t len = end ? (size_t)(end - at) : strlen(at);
  s.script_pos += len + (end ? 1 : 0);
  char token[16];
  snprintf(token, sizeof token, "%.*s", (int)(len < 15 ? len : 15), at);
  int action = act_none;
  for (const ScriptToken &t : script_tokens)
    if (strcmp(t.word, token) == 0) action = t.action;
  SDL_Delay(action != act_none ? 30 : 300);
  SDL_PumpEvents();
  // Real input that arrived during the pause is thrown away, so it cannot mix with the scripted
  // actions. The pump before it brings pending events into the queue where the flush can reach
  // them.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  return action;
}

// Starts the auto-repeat for a direction; 0 ends it.
void hold(int dir) {
  s.held_dir = dir;
  s.held_next = ui_now() + repeat_first_ms;
}

void open_pad(int device) {
  if (!SDL_IsGameController(device)) return;
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
  int free_slot = -1;
  for (int i = 0; i < pads_max; ++i) {
    // A controller already open is recognised by its instance id. SDL also announces devices
    // present at startup with an added event, which would otherwise open them a second time beside
    // ui_open_pads. All slots are looked through before a free one is used.
    if (s.pads[i] && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.pads[i])) == id) return;
    if (!s.pads[i] && free_slot < 0) free_slot = i;
  }
  if (free_slot >= 0) s.pads[free_slot] = SDL_GameControllerOpen(device);  // a failure leaves the slot free
}

void close_pad(SDL_JoystickID id) {
  for (SDL_GameController *&p : s.pads)
    if (p && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) {
      SDL_GameControllerClose(p);
      p = nullptr;
    }
}

void toggle_fullscreen() {
  launcher.set.fullscreen = !launcher.set.fullscreen;
  ui_apply_fullscreen();
}

int key_action(const SDL_KeyboardEvent &k) {
  // Any key, even one without an action, switches the hints back to keyboard style.
  s.using_pad = false;
  switch (k.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE: return act_back;
    case SDLK_RETURN:
      if (!(k.keysym.mod & KMOD_ALT)) return act_confirm;
      toggle_fullscreen();
      return act_none;
    case SDLK_SPACE:
    case SDLK_KP_ENTER: return act_confirm;
    case SDLK_a:
    case SDLK_LEFT: return act_left;
    case SDLK_d:
    case SDLK_RIGHT: return act_right;
    case SDLK_s:
    case SDLK_DOWN: return act_down;
    case SDLK_w:
    case SDLK_UP: return act_up;
    case SDLK_F11: toggle_fullscreen(); return act_none;
    default: return -1;
  }
}

int button_action(uint8_t button) {
  s.using_pad = true;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return act_confirm;
    case SDL_CONTROLLER_BUTTON_B: return act_back;
    case SDL_CONTROLLER_BUTTON_START: return act_start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return act_left;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return act_right;
    // SDL repeats key presses by itself but not controller buttons, so the pad directions start a
    // hold that poll_action repeats.
    case SDL_CONTROLLER_BUTTON_DPAD_UP: hold(act_up); return act_up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: hold(act_down); return act_down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: hold(act_left); return act_left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: hold(act_right); return act_right;
    default: return -1;
  }
}

// The action of one event; -1 for events that give none.
int event_action(const SDL_Event &e) {
  switch (e.type) {
    case SDL_QUIT: return act_quit;
    // Any window event asks for a redraw, which also picks up a new output size.
    case SDL_WINDOWEVENT: return act_none;
    case SDL_KEYDOWN: return key_action(e.key);
    case SDL_MOUSEMOTION: {
      s.using_pad = false;
      float x, y;
      ui_window_to_output(e.motion.x, e.motion.y, &x, &y);
      int id = hit_at(x, y, nullptr);
      if (id < 0) return -1;
      launcher.mouse_row = id;
      return act_none;
    }
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.button == SDL_BUTTON_RIGHT) return act_back;
      if (e.button.button != SDL_BUTTON_LEFT) return -1;
      float x, y;
      int zone;
      ui_window_to_output(e.button.x, e.button.y, &x, &y);
      int id = hit_at(x, y, &zone);
      if (id < 0) return -1;
      launcher.mouse_row = id;
      launcher.mouse_side = zone;
      return zone == 0 ? act_confirm : zone < 0 ? act_left : act_right;
    }
    case SDL_MOUSEWHEEL: {
      int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      return y > 0 ? act_up : act_down;
    }
    case SDL_CONTROLLERBUTTONDOWN: return button_action(e.cbutton.button);
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return -1;
      const int dir = stick_dir();
      // The stick sends many events while it is tilted; only a change of direction counts as a new
      // step, and poll_action does the repeating. Returning to the centre passes 0 to hold, which
      // stops it.
      if (dir == s.held_dir) return -1;
      hold(dir);
      if (dir == 0) return -1;
      s.using_pad = true;
      return dir;
    }
    // `which` is a device index when a controller is added but an instance id when one is removed,
    // so the two functions take different numbers.
    case SDL_CONTROLLERDEVICEADDED: open_pad(e.cdevice.which); return act_none;
    case SDL_CONTROLLERDEVICEREMOVED: close_pad(e.cdevice.which); return act_none;
    case SDL_DROPFILE:
      snprintf(launcher.dropped_file, sizeof launcher.dropped_file, "%s", e.drop.file ? e.drop.file : "");
      // SDL2 hands ownership of the dropped path to the receiver of the event.
      SDL_free(e.drop.file);
      return act_none;
    default: return -1;
  }
}

}  // namespace

void ui_open_pads() {
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i) open_pad(i);
  s.using_pad = n > 0;
}

int stick_dir() {
  for (SDL_GameController *p : s.pads) {
    if (!p) continue;
    const int x = SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTX);
    const int y = SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTY);
    const int ax = abs(x), ay = abs(y);
    if (ax > stick_threshold || ay > stick_threshold) {
      // The larger deflection decides, and a tie goes to the horizontal: x 21000 with y -25000 is
      // up, x 30000 with y 25000 is right.
      if (ay > stick_threshold && ax < ay) return y < 0 ? act_up : act_down;
      return x < 0 ? act_left : act_right;
    }
    if (SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_DPAD_UP)) return act_up;
    if (SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) return act_down;
    if (SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) return act_left;
    if (SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) return act_right;
  }
  return 0;
}

int poll_action(int timeout_ms) {
  // Cleared first, so a row found afterwards comes from a mouse event handled in this very call.
  launcher.mouse_row = -1;
  const int scripted = script_action();
  if (scripted >= 0) return scripted;
  SDL_Event e;
  // What the wait pumped is taken as it stands (no further pump that could
  // stop at SDL's end-of-poll mark before the events behind it).
  for (bool got = SDL_WaitEventTimeout(&e, s.held_dir ? held_wait_ms : timeout_ms); got;
       got = SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    const int a = event_action(e);
    // The first event with an action ends the call; those behind it stay queued for the next one.
    if (a >= 0) return a;
  }
  if (s.held_dir) {
    // Button releases give no action of their own, so the end of a hold is found here by reading
    // the controllers again.
    if (stick_dir() != s.held_dir) {
      s.held_dir = 0;
    } else if ((int32_t)(ui_now() - s.held_next) >= 0) {
      s.held_next = ui_now() + repeat_next_ms;
      return s.held_dir;
    }
  }
  return act_none;
}

int list_action(int *sel, int rows, int a) {
  const int mouse = launcher.mouse_row;
  if (mouse >= 0 && mouse < rows) {
    *sel = mouse;
    // Clicks on the right part of a row arrive as left or right; in a plain list they confirm too.
    if (a == act_left || a == act_right) return act_confirm;
  }
  // rows must not be 0. Adding rows - 1 avoids a negative remainder: from row 0 of 5 it gives 4.
  if (a == act_up) *sel = (*sel + rows - 1) % rows;
  else if (a == act_down) *sel = (*sel + 1) % rows;
  else return a;
  return act_none;
}

int message_screen(const char *title, const char *msg, uint32_t colour) {
  for (;;) {
    background();
    header(title);
    text_wrap(colour, msg, 72, 170, 1100, 24);
    footer("OK", "Back", nullptr);
    present();
    const int a = poll_action(1000);
    if (a == act_confirm || a == act_back || a == act_start || a == act_quit) return a;
  }
}
