/*
 * Shows the installed add-ons of the games in one list, from which the player installs another
 * pack or removes one. addons_screen fills an AddonsList, draws it and turns input into a row: the
 * first opens the file browser, the last goes back, and those between lead to the removal
 * question. The list is collected again after these actions, because row numbers index straight
 * into it. A closed window is passed up as 1 from every step.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/addon.h"
#include "launcher/browser.h"
#include "launcher/install_dialog.h"
#include "launcher/settings.h"
#include "launcher/state.h"
#include "launcher/subscreens.h"
#include "launcher/ui.h"

namespace {

const int addons_max = 48;
const int rows_shown = 10;
const float rows_y = 160, row_step = 48;

// game[i] is the game of addons[i]; entries from count on are not valid.
struct AddonsList {
  InstalledAddon addons[addons_max];
  int game[addons_max];
  int count;
};

std::string mods_of(int game) { return std::string(launcher.mods_root) + "/" + games[game].key; }

void collect(AddonsList &l) {
  l.count = 0;
  for (int g = 0; g < game_count && l.count < addons_max; ++g) {
    // Each game appends after the ones before it and is offered only the room that is left.
    const int n = addon_list_installed(mods_of(g).c_str(), l.addons + l.count, addons_max - l.count);
    for (int i = 0; i < n; ++i) l.game[l.count + i] = g;
    l.count += n;
  }
}

void draw(const AddonsList &l, int sel, int first) {
  // Two rows are added to the add-ons. With three installed, row 0 installs, rows 1 to 3 are
  // add-ons 0 to 2, and row 4 is "Back".
  const int rows = l.count + 2;
  background();
  header("Add-ons");
  for (int r = first; r < rows && r < first + rows_shown; ++r) {
    const float y = rows_y + row_step * (float)(r - first);
    if (r == 0) {
      list_row(r, r == sel, y, "Install an add-on pack (.zip or .7z)…", col_accent);
    } else if (r <= l.count) {
      const InstalledAddon &a = l.addons[r - 1];
      list_row(r, r == sel, y, addon_row_text(a, l.game[r - 1]).c_str(), col_primary);
    } else {
      list_row(r, r == sel, y, "Back", col_primary);
    }
  }
  const char *help = sel == 0 ? "HD textures, upscaled movies, music, title screens and Dadud Ezuzuro previews. You can "
                                "also drop a .zip or .7z on this window."
                     : sel <= l.count ? "Press to remove this add-on. Files it replaced are put back."
                                      : "Back to the settings.";
  float y = rows_y + text_wrap(col_secondary, help, 920, rows_y, 300, 20);
  if (l.count == 0) text_wrap(col_dim, "No add-ons installed yet.", 920, y + 10, 300, 20);
  footer(sel == 0 ? "Choose" : sel <= l.count ? "Remove" : "Back", "Back", nullptr);
  present();
}

// The removal question for one add-on; 1 when the window was closed.
int ask_removal(const InstalledAddon &addon, int game) {
  // Cancel is selected at first, so a confirm carried over from the list removes nothing.
  bool remove_selected = false;
  const std::string t = addon_removal_text(addon, game);
  HeaderGame named(game);
  for (;;) {
    background();
    header("Remove add-on");
    text_wrap(col_primary, t.c_str(), 72, 170, 1100, 24);
    button(0, 64, 300, 390, 54, 28, "Remove", remove_selected, look_destructive);
    button(1, 474, 300, 390, 54, 28, "Cancel", !remove_selected, look_primary);
    footer(remove_selected ? "Remove" : "Cancel", "Cancel", nullptr);
    present();
    int a = poll_action(1000);
    // A file dropped during the question is discarded, or the list screen would install it
    // afterwards.
    launcher.dropped_file[0] = 0;
    if (launcher.mouse_row == 0 || launcher.mouse_row == 1) {
      remove_selected = launcher.mouse_row == 0;
      if (a == act_none) continue;
      if (a == act_left || a == act_right) continue;  // a side click only selects
    }
    // With two buttons, any direction is a switch to the other one.
    if (a == act_up || a == act_down || a == act_left || a == act_right) remove_selected = !remove_selected;
    if (a == act_quit) return 1;
    if (a == act_back || (a == act_confirm && !remove_selected)) return 0;
    if (a != act_confirm) continue;
    char msg[300];
    const int r = addon_remove(mods_of(game).c_str(), addon.id, msg, sizeof msg);
    return message_screen("Add-on removed", msg, r == 0 ? col_good : col_error) == act_quit;
  }
}

}  // namespace

std::string addon_row_text(const InstalledAddon &a, int game) {
  char t[400];
  snprintf(t, sizeof t, "%s  ·  %s  (%d file%s)", a.name, games[game].title, a.files, a.files == 1 ? "" : "s");
  return t;
}

std::string addon_removal_text(const InstalledAddon &a, int game) {
  char t[500];
  // The temporary string for the plural lasts until the end of this statement, so its c_str() is
  // valid during the call.
  snprintf(t, sizeof t, "Remove \"%s\" from %s? %s deleted; files it replaced are put back.", a.name,
           games[game].title, a.files == 1 ? "Its 1 file is" : ("Its " + std::to_string(a.files) + " files are").c_str());
  return t;
}

int addons_screen() {
  AddonsList l;
  collect(l);
  int sel = 0, first = 0;
  for (;;) {
    const int rows = l.count + 2;
    // The list may have shrunk after a removal. The scroll position then follows the selection:
    // sel 12 with first 0 gives first 3, showing rows 3 to 12.
    if (sel >= rows) sel = rows - 1;
    if (sel < first) first = sel;
    if (sel >= first + rows_shown) first = sel - rows_shown + 1;
    draw(l, sel, first);
    int a = poll_action(1000);
    char dropped[1024];
    // Copied and cleared before use, so one drop is acted on once.
    snprintf(dropped, sizeof dropped, "%s", launcher.dropped_file);
    launcher.dropped_file[0] = 0;
    if (dropped[0] && addon_is_archive(dropped)) {
      if (install_addon(dropped)) return 1;
      collect(l);
      continue;
    }
    a = list_action(&sel, rows, a);
    if (a == act_quit) return 1;
    if (a == act_back) return 0;
    if (a != act_confirm) continue;
    if (sel == rows - 1) return 0;
    int quit = 0;
    if (sel == 0) {
      char path[1024];
      // Set only around the call, since browse() offers disc images when it is 0.
      launcher.browse_archives = 1;
      const int r = browse(path, sizeof path);
      launcher.browse_archives = 0;
      // The install runs only when a path was chosen; leaving the browser (0) just returns to the
      // list.
      quit = r < 0 || (r == 1 && install_addon(path));
    } else {
      quit = ask_removal(l.addons[sel - 1], l.game[sel - 1]);
    }
    if (quit) return 1;
    collect(l);
  }
}
