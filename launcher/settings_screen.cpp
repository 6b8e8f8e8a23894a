/*
 * Draws the launcher's main screen and turns input into changes of launcher.set. settings_screen
 * loops: settings_pass refreshes the conversion status and draws one frame, then settings_apply
 * handles one action and answers stay, launch or quit. Rows share one numbering: 0 is the game
 * cards, 1 to 8 the options, 9 Launch and 10 Quit; launcher.selected holds the keyboard's row and
 * launcher.mouse_row what the pointer is on. row_enabled decides which rows can be reached, and
 * launch_possible guards the way to the game.
 */
#include "launcher/settings_screen.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "launcher/addon.h"
#include "launcher/font.h"
#include "launcher/gl_probe.h"
#include "launcher/install_dialog.h"
#include "launcher/lp.h"
#include "launcher/settings.h"
#include "launcher/setup.h"
#include "launcher/state.h"
#include "launcher/subscreens.h"
#include "launcher/ui.h"

namespace {

// Indexed by row number. Row 0 is the strip of cards, which draw_cards places itself, so its entry
// is not used.
const float row_y[9] = {0, 228, 273, 318, 363, 408, 453, 498, 543};
// Indexed by scale, 1 to 6; entry 0 only fills the gap.
const char *const scale_names[7] = {"", "native", "720p", "1080p", "1440p", "3K", "4K"};
// Cards report themselves to hit as 100, 101 and 102, well above the row numbers, so
// settings_apply can tell the two apart by size.
const int card_id = 100;
const int row_launch = 9, row_quit = 10;
const float help_x = 920, help_y = 228, help_w = 300;
// The highest place for the setup panel; longer help text pushes it further down.
const float panel_y = 420;

struct ScreenState {
  ConvStatus status;  // of the last pass with a plan
};
ScreenState screen;

const GameEntry &game() { return games[launcher.set.current]; }
GameSettings &game_set() { return launcher.set.game[launcher.set.current]; }
bool two_discs() { return game().discs == 2; }
// Only the first game shows conversion progress, so another current game counts as not converting
// whatever setup_state says.
bool converting() { return launcher.set.current == 0 && launcher.setup_state == 1; }

// The resolution row works only with OpenGL, and a renderer not chosen yet counts as OpenGL here.
// Keyboard moves, the pointer and the dimmed look all go by this answer.
bool row_enabled(int row) {
  if (row == 4) return game_set().renderer != 0;
  if (row == 8) return two_discs();
  return row >= 0 && row <= row_quit;
}

// Skips disabled rows and ends at Launch: with the software renderer, row 3 leads to 5, and in a
// game with one disc row 7 leads to Launch.
int next_row(int row) {
  const int last = two_discs() ? 8 : 7;
  for (int r = row + 1; r <= last; ++r)
    if (row_enabled(r)) return r;
  return row_launch;
}

// Going up from the cards finds no row and wraps round to Launch.
int prev_row(int row) {
  for (int r = row - 1; r >= 0; --r)
    if (row_enabled(r)) return r;
  return row_launch;
}

// Walks past games that are not playable. With only the first two playable, stepping right from 1
// tries 2 and lands on 0. When no game qualifies, the current one stays.
int step_game(int dir) {
  for (int i = 1; i <= game_count; ++i) {
    // The remainder of a negative number is negative in C++, so the count is added before the
    // second one: from game 0 with dir -1, the second try is -2, which becomes 1.
    int g = ((launcher.set.current + dir * i) % game_count + game_count) % game_count;
    if (games[g].playable) return g;
  }
  return launcher.set.current;
}

// Cuts after the last slash or backslash: /a/b.iso gives b.iso, and a name without either comes
// back whole.
const char *file_name(const char *path) {
  const char *name = path;
  for (const char *p = path; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  return name;
}

// Start can be pressed on any row and the dimmed button can still be selected, so the check is
// repeated here. A game whose program is absent gets a message and the screen stays.
int try_launch() {
  if (!launch_possible()) return screen_stay;
  char path[1100];
  snprintf(path, sizeof path, "%s/%s", launcher.bin_dir, game().program);
  if (!lp_isfile(path)) {
    char msg[200];
    snprintf(msg, sizeof msg, "%s is not in this build yet.", game().title);
    message_screen("Cannot start", msg, col_warning);
    return screen_stay;
  }
  return screen_launch;
}

void draw_cards() {
  for (int g = 0; g < game_count; ++g) {
    const float x = 64 + 270.0f * g;
    const bool current = g == launcher.set.current, playable = games[g].playable != 0;
    // The accent fill shows only while row 0 is selected; otherwise the current card keeps a thin
    // accent line.
    const bool focused = current && launcher.selected == 0;
    uint32_t title_c;
    if (focused) {
      fill(col_accent, x, 140, 260, 64);
      title_c = col_dark_card;
    } else if (current) {
      fill(col_card_current, x, 140, 260, 64);
      fill(col_accent, x, 200, 260, 4);
      title_c = col_primary;
    } else if (playable) {
      fill(col_panel, x, 140, 260, 64);
      title_c = col_secondary;
    } else {
      fill(col_card_unplayable, x, 140, 260, 64);
      title_c = col_dim;
    }
    text(current ? face_bold : face_regular, title_c, align_left, x + 18, playable ? 156 : 146, 26, games[g].title);
    if (!playable) text(face_regular, col_warning, align_left, x + 18, 176, 19, "Coming soon");
    if (playable && games[g].discs == 2)
      text(face_regular, focused ? col_dark_card : col_dim, align_right, x + 260 - 16, 162, 18, "2 discs");
    // Cards that are not playable register too; switch_game turns such a click down.
    hit(card_id + g, x, 140, 260, 64);
  }
}

void draw_rows() {
  const GameSettings &gs = game_set();
  char value[1100];
  for (int row = 1; row <= (two_discs() ? 8 : 7); ++row) {
    const char *label = "";
    switch (row) {
      case 1:
        label = "Renderer";
        snprintf(value, sizeof value, "%s", gs.renderer ? "OpenGL (graphics card)" : "Software (processor)");
        break;
      case 2:
        label = "Display";
        snprintf(value, sizeof value, "%s", launcher.set.fullscreen ? "Fullscreen" : "Window");
        break;
      case 3:
        label = "Widescreen";
        snprintf(value, sizeof value, "%s", gs.widescreen ? "On  (16:9)" : "Off  (4:3)");
        break;
      case 4: {
        label = "Internal resolution";
        // Guards only the lookup in scale_names. A scale of 3 reads 3x, 1536×1344, 1080p.
        const int sc = gs.scale >= 1 && gs.scale <= 6 ? gs.scale : 1;
        snprintf(value, sizeof value, "%dx  ·  %d×%d  ·  %s", gs.scale, 512 * gs.scale, 448 * gs.scale, scale_names[sc]);
        break;
      }
      case 5:
        label = "Controller";
        snprintf(value, sizeof value, "%s", pad_names[pad_get()]);
        break;
      case 6:
        label = "Add-ons";
        snprintf(value, sizeof value, "%s", "Install or remove…");
        break;
      default: {
        label = row == 8 ? "Disc 2 image" : two_discs() ? "Disc 1 image" : "Disc image";
        const char *path = row == 7 ? gs.disc1 : gs.disc2;
        snprintf(value, sizeof value, "%s", path[0] ? file_name(path) : "Choose…");
        break;
      }
    }
    value_row(row, launcher.selected == row, label, row_y[row], value, row_enabled(row));
  }
}

// Without a disc 2 row the buttons move up into its place.
void draw_buttons() {
  const float y = two_discs() ? 590 : 545;
  const int look = launch_possible() ? look_primary : look_disabled;
  if (converting()) {
    char label[64];
    // The cast cuts off the fraction, so 100% does not show before the conversion is complete.
    snprintf(label, sizeof label, "Preparing… %d%%", (int)(screen.status.fraction * 100));
    button(row_launch, 64, y, 390, 54, 26, label, launcher.selected == row_launch, look);
  } else {
    button(row_launch, 64, y, 390, 54, 28, "Launch", launcher.selected == row_launch, look);
  }
  button(row_quit, 474, y, 390, 54, 28, "Quit", launcher.selected == row_quit, look_destructive);
}

// The help of the selected row; where it ends.
float draw_help() {
  // para and note each add the height of what they drew to y, so paragraphs stack and the final y
  // tells draw_setup_panel where the help ends.
  const int row = launcher.selected;
  const GameSettings &gs = game_set();
  float y = help_y;
  auto para = [&](const char *t) { y += text_wrap(col_secondary, t, help_x, y, help_w, 20); };
  auto note = [&](uint32_t colour, const char *t) {
    y += 10;
    y += text_wrap(colour, t, help_x, y, help_w, 18);
  };
  switch (row) {
    case 0:
      para("Choose the phasel. Each one keeps its own disc images and options; all of them share memory card 1, like "
           "a real PS2, and keep their own autosaves.");
      break;
    case 1:
      // The advice turns round when the probe reports a software rasteriser: Software is then the
      // recommended choice.
      if (gl_probe_software() == 1) {
        // A software rasteriser: OpenGL would draw on the processor too, far slower.
        char t[400];
        snprintf(t, sizeof t,
                 gs.renderer ? "OpenGL draws on the graphics card, but this computer's OpenGL (%s) is a software "
                               "rasteriser that draws on the processor, slowly. Software is recommended here."
                             : "Software draws on the processor, exactly like the PS2 at its own resolution. "
                               "Recommended here: this computer's OpenGL (%s) has no graphics card behind it.",
                 gl_probe_renderer());
        para(t);
      } else {
        para(gs.renderer ? "OpenGL draws on the graphics card: sharp at high resolutions and fast. Recommended."
                         : "Software draws on the processor, exactly like the PS2 at its own resolution. Use it if "
                           "OpenGL does not start.");
      }
      if (const char *n = lp_env("ZORV_LAUNCHER_NOTE")) note(col_warning, n);
      break;
    case 2: para("Fullscreen fills the screen. In the game, F11 or Alt+Enter switches between the two."); break;
    case 3:
      para(gs.widescreen ? "16:9: the game shows more to the sides instead of stretching."
                         : "4:3: the original picture, with bars at the sides.");
      break;
    case 4:
      para(gs.renderer ? "How many times the PS2's 512x448 picture is drawn. Pick the one matching your screen; "
                         "higher is sharper but needs a faster graphics card."
                       : "Only for the OpenGL renderer.");
      break;
    case 5:
      para("The button icons shown in the game, and A to confirm / B to cancel on Xbox and Switch controllers. "
           "Shared by all phasels; also in the game's Mod Options.");
      break;
    case 6:
      para("Install HD textures, upscaled movies, music or title screens from a .zip or .7z pack, or remove one. "
           "Dropping a pack on this window works too.");
      break;
    case 7:
    case 8: {
      const int slot = row - 7;
      const char *path = slot == 0 ? gs.disc1 : gs.disc2;
      const char *err = launcher.disc_err[slot];
      char t[1500];
      snprintf(t, sizeof t, "%s%s%s", path[0] ? path : game().disc_name[slot], err[0] ? "\n" : "", err);
      // Shows the chosen path, or the name of the disc to look for while none is chosen, with the
      // disc's error on a new line below.
      para(t);
      note(col_dim, "Press to choose another disc image.");
      if (row == 8 && err[0]) note(col_dim, "Disc 2 is only needed when the story reaches it; you can add it later.");
      break;
    }
    case row_launch:
      if (launcher.disc_err[0][0]) para(two_discs() ? "Choose the disc 1 image first." : "Choose the disc image first.");
      else if (converting()) para("Waiting for the first-time setup to finish.");
      else para("Start the game with these settings. They are remembered.");
      break;
    case row_quit: para("Close the launcher."); break;
    default: break;
  }
  return y;
}

// Draws nothing for the other games, without a plan or in state 0. State 1 is running and 2
// finished; other states are headed as incomplete.
void draw_setup_panel(float help_end) {
  const LauncherState &l = launcher;
  if (l.set.current != 0 || !l.conv || l.setup_state == 0) return;
  const ConvStatus &st = screen.status;
  const float y = help_end + 24 > panel_y ? help_end + 24 : panel_y;
  if (l.setup_state == 1) text(face_bold, col_primary, align_left, help_x, y, 24, "First-time setup");
  else if (l.setup_state == 2) text(face_bold, col_good, align_left, help_x, y, 24, "Setup complete ✓");
  else text(face_bold, col_warning, align_left, help_x, y, 24, "Setup incomplete");
  fill(col_panel, help_x, y + 40, help_w, 14);
  fill(col_accent, help_x, y + 40, (float)(help_w * st.fraction), 14);
  char t[1400];
  snprintf(t, sizeof t, "Movies %d / %d", st.movies_done, st.movies_total);
  text(face_regular, col_secondary, align_left, help_x, y + 66, 19, t);
  snprintf(t, sizeof t, "Music %d / %d", st.music_done, st.music_total);
  text(face_regular, col_secondary, align_right, help_x + help_w, y + 66, 19, t);
  if (l.setup_state == 1) {
    // Unsigned subtraction stays right even when the tick counter wraps round.
    const uint32_t elapsed = SDL_GetTicks() - l.setup_start;
    const int pct = (int)(st.fraction * 100);
    // An estimate from the first moments would jump about, so it waits for four seconds and more
    // than 3% done; this also keeps the division away from zero.
    if (elapsed > 3999 && st.fraction > 0.03) {
      const int secs = (int)(elapsed / 1000);
      // Assumes a steady pace: 60 seconds at a fraction of 0.25 make 240 in total, so 180 are
      // left, shown as 3:00.
      const int left = (int)(secs / st.fraction) - secs;
      snprintf(t, sizeof t, "%d%%  ·  about %d:%02d left", pct, left / 60, left % 60);
    } else {
      snprintf(t, sizeof t, "%d%%", pct);
    }
    text(face_regular, col_primary, align_left, help_x, y + 94, 20, t);
    text_wrap(col_dim, "Converting the disc's movies (MP4) and streamed music and voices (Ogg) into the mods folder. "
                       "This happens once; Launch unlocks when it is done.",
              help_x, y + 126, help_w, 18);
  } else if (l.setup_state == 2 && st.failed > 0) {
    lp_text(t, sizeof t, "%d file%s could not be converted; the game plays %s from the disc. Details: %s", st.failed,
            st.failed == 1 ? "" : "s", st.failed == 1 ? "it" : "those", l.log_path);
    text_wrap(col_warning, t, help_x, y + 94, help_w, 18);
  } else if (l.setup_msg[0]) {
    text_wrap(l.setup_state == 3 ? col_warning : col_secondary, l.setup_msg, help_x, y + 94, help_w, 18);
  }
}

void draw_footer() {
  const bool possible = launch_possible();
  const int row = launcher.selected;
  const char *confirm = row == row_launch ? (possible ? "Launch" : nullptr) : row == row_quit ? "Quit" : "Change";
  footer(confirm, "Quit", possible ? "Launch" : nullptr);
}

// Works in two stages: moving, leaving and starting are the same on every option row and return at
// once, then left, right and confirm change the selected row.
int apply_option(int row, int a) {
  LauncherState &l = launcher;
  GameSettings &gs = game_set();
  switch (a) {
    case act_up: l.selected = prev_row(row); return screen_stay;
    case act_down: l.selected = next_row(row); return screen_stay;
    case act_back: return screen_quit;  // as the footer says: Esc quits
    case act_start: return try_launch();
    case act_left:
    case act_right:
    case act_confirm: break;
    default: return screen_stay;
  }
  // Confirm counts as a step to the right, so one button can cycle through the choices.
  const int dir = a == act_left ? -1 : 1;
  switch (row) {
    // gs was bound before this and still refers to the game that was current, so it must not be
    // used after the switch.
    case 0: switch_game(step_game(dir)); break;
    case 1: gs.renderer = !gs.renderer; break;
    case 2:
      l.set.fullscreen = !l.set.fullscreen;
      ui_apply_fullscreen();
      break;
    case 3: gs.widescreen = !gs.widescreen; break;
    case 4:
      if (!gs.renderer) break;
      // Confirm goes from 6 back to 1 so that it can reach every size; left and right stop at the
      // ends.
      if (a == act_confirm) gs.scale = gs.scale >= 6 ? 1 : gs.scale + 1;
      else gs.scale = dir < 0 ? (gs.scale > 1 ? gs.scale - 1 : 1) : (gs.scale < 6 ? gs.scale + 1 : 6);
      break;
    // pad_set does the wrapping, so 3 and -1 are fine here, and it writes the file at once.
    case 5: pad_set(pad_get() + dir); break;
    case 6:
      if (a == act_confirm) return addons_screen() ? screen_quit : screen_stay;
      break;
    case 7:
    case 8:
      if (a == act_confirm) return disc_chooser(row - 7) ? screen_quit : screen_stay;
      break;
    default: break;
  }
  return screen_stay;
}

int apply_button(int row, int a, bool from_mouse) {
  LauncherState &l = launcher;
  switch (a) {
    case act_left:
    case act_right:
      // Left and right swap the two buttons for the keyboard only; with the pointer, the button
      // under it stays selected.
      if (!from_mouse) l.selected = row == row_launch ? row_quit : row_launch;
      return screen_stay;
    case act_up: l.selected = two_discs() ? 8 : 7; return screen_stay;
    case act_down: l.selected = 0; return screen_stay;
    case act_confirm: return row == row_launch ? try_launch() : screen_quit;
    case act_back: return screen_quit;
    case act_start: return try_launch();
    default: return screen_stay;
  }
}

}  // namespace

// Looks at disc 1 only; an error on disc 2 does not hold the game back.
bool launch_possible() { return launcher.disc_err[0][0] == 0 && launch_ready(); }

// Starts on Launch when the game can start, otherwise on the row of the first disc image.
int first_row() {
  if (launcher.disc_err[0][0]) return 7;
  return launch_ready() ? row_launch : 7;
}

void settings_pass() {
  LauncherState &l = launcher;
  // Without a plan the last status is kept. It is read before drawing so that the button and the
  // panel show the same progress.
  if (l.conv) conv_status(l.conv, &screen.status);
  // The change from running to finished is noticed here, once per setup, because state 2 no longer
  // passes the test.
  if (l.setup_state == 1 && screen.status.finished) {
    l.setup_state = 2;
    if (screen.status.failed) snprintf(l.setup_msg, sizeof l.setup_msg, "%d failed", screen.status.failed);
  }
  background();
  header("PC port  ·  settings");
  draw_cards();
  draw_rows();
  draw_buttons();
  // The help is drawn first because its end decides where the panel goes.
  draw_setup_panel(draw_help());
  draw_footer();
  present();
}

// Order matters: a dropped file comes first, then the cards, then the rows under the pointer, and
// last the row selected by keyboard.
int settings_apply(int a) {
  LauncherState &l = launcher;
  // Any drop is used up; an add-on pack opens the install dialog.
  char dropped[1024];
  lp_path(dropped, sizeof dropped, "%s", l.dropped_file);
  // Cleared before the install dialog opens, so the same drop is not handled twice. A file that is
  // not an add-on archive is discarded and the action goes on as usual.
  l.dropped_file[0] = 0;
  if (dropped[0] && addon_is_archive(dropped)) return install_addon(dropped) ? screen_quit : screen_stay;
  const int mouse = l.mouse_row;
  if (mouse >= card_id) {
    if (a == act_left || a == act_right || a == act_confirm) {
      // The card under the pointer is picked directly; left and right do not step from it.
      switch_game(mouse - card_id);
      l.selected = 0;
    }
    return screen_stay;
  }
  int row = l.selected;
  if (mouse >= 0) {
    if (!row_enabled(mouse)) return screen_stay;  // a dim row takes no pointer
    row = l.selected = mouse;
    // Moving the pointer over a row selects it without changing its value.
    if (a == act_none) return screen_stay;
  }
  if (a == act_quit) return screen_quit;
  if (row <= 8) return apply_option(row, a);
  return apply_button(row, a, mouse >= 0);
}

int settings_screen() {
  for (;;) {
    // Drawing comes before input, so the effect of each action is on screen before the next one is
    // taken.
    settings_pass();
    const int r = settings_apply(poll_action(converting() ? 250 : 1000));
    if (r != screen_stay) return r;
  }
}
