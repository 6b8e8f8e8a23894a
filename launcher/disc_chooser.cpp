/*
 * Lets the user pick the image for one disc slot from a list of found files or through a file
 * browser. disc_chooser searches the usual folders first, then loops over drawing, waiting for an
 * action and trying to store the choice; a refused image keeps the loop going with its reason on
 * screen. The chosen path is written directly into the settings, so the old one is kept aside to
 * be put back. On the way out the disc checks run again and the settings are saved, whether or not
 * something was chosen.
 */
#include "launcher/subscreens.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/browser.h"
#include "launcher/disc.h"
#include "launcher/lp.h"
#include "launcher/settings.h"
#include "launcher/setup.h"
#include "launcher/state.h"
#include "launcher/ui.h"

namespace {

// Rows that fit above the kept error text; more scroll.
const int rows_shown = 6;
const float rows_y = 240, row_step = 56;
const char *const home_folders[] = {"Games", "Downloads", "Desktop", "Documents", "ROMs", "roms", "Emulation"};

char *slot_path(int slot) {
  GameSettings &gs = launcher.set.game[launcher.set.current];
  return slot == 0 ? gs.disc1 : gs.disc2;
}

const char *title(int slot) {
  if (games[launcher.set.current].discs != 2) return "Choose your disc image";
  return slot == 0 ? "Choose your disc 1 image" : "Choose your disc 2 image";
}

const char *file_name(const char *path) {
  const char *slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// The folders find_disc_images searches, as the user knows them.
std::string searched_note() {
  std::string t = "No matching disc image (.iso, over 1 GB) found in your home folder, its folders ";
  const size_t n = sizeof home_folders / sizeof home_folders[0];
  // The last name is joined with " and ", the ones between with commas: "Games, Downloads" and so
  // on to "roms and Emulation".
  for (size_t i = 0; i < n; ++i) t += std::string(i == 0 ? "" : i + 1 == n ? " and " : ", ") + home_folders[i];
  t += lp_env("APPIMAGE") ? ", the AppImage's folder or this program's folder." : " or this program's folder.";
  return t;
}

void draw(int slot, int sel, int first, const char *kept_err) {
  const GameEntry &g = games[launcher.set.current];
  const int browse_row = launcher.ncands, back_row = launcher.ncands + 1;
  background();
  header(title(slot));
  char t[600];
  snprintf(t, sizeof t, "Zorvanel %s runs from an image (.iso) of your own disc%s: %s. It is remembered for next time.",
           g.title, g.discs == 2 ? "s" : "", g.disc_name[slot]);
  text_wrap(col_secondary, t, 72, 160, 780, 22);
  // With first at 2, and enough rows, rows 2 to 7 are drawn, from y 240 down to 520.
  for (int r = first; r <= back_row && r < first + rows_shown; ++r) {
    const float y = rows_y + row_step * (float)(r - first);
    if (r < browse_row) list_row(r, r == sel, y, file_name(launcher.cands[r]), col_primary);
    else if (r == browse_row) list_row(r, r == sel, y, "Browse for the .iso…", col_accent);
    else list_row(r, r == sel, y, "Back", col_primary);
  }
  if (launcher.ncands == 0) text_wrap(col_secondary, searched_note().c_str(), 920, rows_y, 300, 20);
  else if (sel < browse_row)
    text_wrap(col_secondary, launcher.cands[sel], 920, rows_y, 300, 20);
  if (kept_err[0]) text_wrap(col_error, kept_err, 72, 600, 1100, 21);
  footer("Select", "Back", nullptr);
  present();
}

// The chosen path stored in the slot; for the first game its setup runs,
// and an image it fails on is not kept: false, with the reason in err.
bool store(int slot, const char *path, const char *kept, char *err, size_t err_size) {
  if (!settings_path_ok(path)) {
    snprintf(err, err_size, "%s", "This path cannot be remembered (it holds a line break or is too long).");
    disc_log_refusal(path, err);
    return false;
  }
  // prepare is given no path, so the slot is filled before it runs.
  snprintf(slot_path(slot), 1024, "%s", path);
  if (launcher.set.current != 0 || prepare(err, err_size) == 0) return true;
  disc_log_refusal(path, err);
  snprintf(slot_path(slot), 1024, "%s", kept);
  // Setup runs again for the restored path. Its message goes to a separate buffer, so err still
  // tells why the new image failed.
  char again[200];
  prepare(again, sizeof again);
  return false;
}

}  // namespace

void find_disc_images() {
  launcher.ncands = 0;
  if (const char *app = lp_env("APPIMAGE")) {
    std::string dir = app;
    const size_t cut = dir.rfind('/');
    if (cut != std::string::npos) {
      // A slash at position 0 means the root folder, where substr would give an empty name.
      dir = cut == 0 ? "/" : dir.substr(0, cut);
      scan_dir(dir.c_str(), 1);
    }
  }
  if (launcher.exe_dir[0]) scan_dir(launcher.exe_dir, 1);
  char home[1024];
  lp_home(home, sizeof home);
  // Home itself is searched without its subfolders; the named ones below are then entered up to
  // two levels deep.
  scan_dir(home, 0);
  for (const char *sub : home_folders) {
    char path[1100];
    snprintf(path, sizeof path, "%s/%s", strcmp(home, "/") == 0 ? "" : home, sub);
    scan_dir(path, 2);
  }
}

int disc_chooser(int slot) {
  // scan_dir reads disc_slot to know which disc to match, so it is set before the search.
  launcher.disc_slot = slot;
  char kept[1024], kept_err[200] = "";
  snprintf(kept, sizeof kept, "%s", slot_path(slot));
  // With an empty slot the old message is left out, since no image has been refused yet.
  if (kept[0]) snprintf(kept_err, sizeof kept_err, "%s", launcher.disc_err[slot]);
  ui_busy_frame("Looking for your disc image…");
  find_disc_images();
  int sel = 0, first = 0;
  bool quit = false;
  for (;;) {
    const int rows = launcher.ncands + 2, browse_row = launcher.ncands, back_row = launcher.ncands + 1;
    if (sel < first) first = sel;
    // Scrolls just far enough: sel 6 with first 0 gives first 1, so rows 1 to 6 show.
    if (sel >= first + rows_shown) first = sel - rows_shown + 1;
    draw(slot, sel, first, kept_err);
    const int a = list_action(&sel, rows, poll_action(1000));
    launcher.dropped_file[0] = 0;
    quit = a == act_quit;
    if (a == act_quit || a == act_back || (a == act_confirm && sel == back_row)) break;
    if (a != act_confirm) continue;
    // A refused image keeps the chooser open with its reason.
    if (sel < browse_row) {
      if (store(slot, launcher.cands[sel], kept, kept_err, sizeof kept_err)) break;
      continue;
    }
    char chosen[1024];
    const int r = browse(chosen, sizeof chosen);
    // A result of 1 brings a chosen path and a negative one means quit; otherwise, or when store
    // refuses the path, the list is shown again.
    if (r == 1 && store(slot, chosen, kept, kept_err, sizeof kept_err)) break;
    if (r < 0) {
      quit = true;
      break;
    }
  }
  // Left without a choice, the slot still holds the path it had.
  launcher.disc_slot = 0;
  check_discs();
  save_settings();
  return quit ? 1 : 0;
}
