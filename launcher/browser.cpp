/*
 * Lets the player walk through folders and choose a disc image or an add-on pack. browse() keeps
 * one Browser, draws it and turns mouse and key input into a row; open_entry then either moves the
 * Browser to another folder or to the places view, or hands back a path. The shared launcher state
 * decides what is offered and where browsing starts, so browse_archives and, for discs, the
 * current game and slot must be set before the call.
 */
#include "launcher/browser.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/addon.h"
#include "launcher/disc.h"
#include "launcher/font.h"
#include "launcher/lp.h"
#include "launcher/settings.h"
#include "launcher/state.h"
#include "launcher/ui.h"

namespace {

const int rows_shown = 9;
const float rows_y = 200, row_step = 48;
const float side_x = 920, side_w = 300;
const float places_y = 330, places_h = 46;

// In a folder, entry 0 is the row that goes up. In the places view the entries are roots whose
// names are opened as whole paths, and dir keeps its old value.
struct Browser {
  std::string dir;
  std::vector<DirEntry> entries;
  bool places;
  int sel;
  int first;
  char err[160];
};

// The count is signed because last_row is -1 for an empty places view.
int count(const Browser &b) { return (int)b.entries.size(); }

// The row after the last entry is the "Places…" button, outside the places view.
int last_row(const Browser &b) { return b.places ? count(b) - 1 : count(b); }

// The root already ends in a slash, so "home" in "/" gives "/home" and not "//home".
std::string child_path(const std::string &dir, const char *name) { return dir == "/" ? "/" + std::string(name) : dir + "/" + name; }

bool offered(const DirEntry &e) {
  if (e.is_dir) return true;
  return launcher.browse_archives ? addon_is_archive(e.name) != 0 : has_iso_ext(e.name) != 0;
}

void open_places(Browser &b) {
  b.places = true;
  b.entries.clear();
  DirEntry *roots = nullptr;
  const int n = lp_roots(&roots);
  // Entries are copied, so the array can be freed right after.
  for (int i = 0; i < n; ++i) b.entries.push_back(roots[i]);
  free(roots);
  b.sel = b.first = 0;
}

// A folder as the browser keeps it: absolute, so going up always has a
// folder to go to (a disc path in the settings may be relative).
std::string absolute(const std::string &dir) {
  if (!dir.empty() && dir[0] == '/') return dir;
  char full[PATH_MAX];
  if (realpath(dir.empty() ? "." : dir.c_str(), full)) return full;
  return dir;
}

// Lists dir; the places view when it cannot be listed. `from` is selected
// when it is a folder of the new list (the folder just left).
void open_dir(Browser &b, const std::string &where, const char *from = nullptr) {
  const std::string dir = absolute(where);
  DirEntry *list = nullptr;
  const int n = lp_list_dir(dir.c_str(), &list);
  if (n < 0) return open_places(b);
  b.places = false;
  b.dir = dir;
  b.entries.clear();
  DirEntry up{};
  snprintf(up.name, sizeof up.name, "%s", "← Up one folder");
  // 2 marks this row for open_entry, apart from real folders, which would be joined to the path.
  up.is_dir = 2;
  b.entries.push_back(up);
  b.sel = b.first = 0;
  for (int i = 0; i < n; ++i) {
    if (!offered(list[i])) continue;
    // The count before the push is the index this entry is about to get.
    if (from && list[i].is_dir && strcmp(list[i].name, from) == 0) b.sel = count(b);
    b.entries.push_back(list[i]);
  }
  free(list);
}

void go_up(Browser &b) {
  if (b.dir == "/") return open_places(b);
  const size_t cut = b.dir.rfind('/');
  if (cut == std::string::npos) return open_places(b);
  // From "/a/b" this opens "/a" with "b" selected; from "/a" the cut is 0 and the root is opened.
  const std::string left = b.dir.substr(cut + 1);
  open_dir(b, cut == 0 ? "/" : b.dir.substr(0, cut), left.c_str());
}

std::string start_dir() {
  char home[1024];
  lp_home(home, sizeof home);
  if (launcher.browse_archives) {
    // The remembered folder is used only while it still exists; then come Downloads and the home
    // folder.
    if (launcher.last_addon_dir[0] && lp_isdir(launcher.last_addon_dir)) return launcher.last_addon_dir;
    const std::string downloads = child_path(home, "Downloads");
    return lp_isdir(downloads.c_str()) ? downloads : home;
  }
  const GameSettings &gs = launcher.set.game[launcher.set.current];
  const std::string path = launcher.disc_slot == 0 ? gs.disc1 : gs.disc2;
  // "/d/g.iso" starts in "/d", a bare "g.iso" in the current folder, and an empty setting in the
  // home folder.
  const size_t cut = path.rfind('/');
  if (path.empty()) return home;
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

const char *title() {
  if (launcher.browse_archives) return "Choose an add-on pack (.zip or .7z)";
  if (games[launcher.set.current].discs != 2) return "Choose your disc image";
  return launcher.disc_slot == 0 ? "Choose your disc 1 image" : "Choose your disc 2 image";
}

void draw(Browser &b) {
  if (b.sel < b.first) b.first = b.sel;
  // The "Places…" button has a fixed spot outside the list, so selecting it does not scroll.
  if (b.sel < count(b) && b.sel >= b.first + rows_shown) b.first = b.sel - rows_shown + 1;
  background();
  header(title());
  char where[1100];
  fit_text(b.places ? "Places" : b.dir.c_str(), face_regular, 22, 830, where, sizeof where);
  text(face_regular, col_secondary, align_left, 72, 160, 22, where);
  const int n = count(b);
  for (int i = b.first; i < n && i < b.first + rows_shown; ++i) {
    const DirEntry &e = b.entries[i];
    const float y = rows_y + row_step * (float)(i - b.first);
    std::string label = e.name;
    if (e.is_dir == 1 && !b.places) label += "/";
    list_row(i, i == b.sel, y, label.c_str(), e.is_dir ? col_primary : col_accent);
  }
  // Outside the places view a single entry is just the row that goes up, so the folder has nothing
  // to offer.
  if (n == 0 || (!b.places && n == 1))
    text(face_regular, col_dim, align_left, 90, rows_y + row_step * (float)n, 24, "(nothing here)");
  text_wrap(col_secondary,
            launcher.browse_archives
                ? "Pick an add-on pack: HD textures, movies, music or screens in a .zip or .7z. Folders, .zip and .7z "
                  "files are shown."
                : "Pick the .iso of your own disc. Folders and .iso files are shown.",
            side_x, 200, side_w, 20);
  if (!b.places) button(n, side_x, places_y, side_w, places_h, 22, "Places…", b.sel == n, look_primary);
  if (b.err[0]) text_wrap(col_error, b.err, side_x, 400, side_w, 20);
  footer("Open", "Back", nullptr);
  present();
}

// 1 with the path chosen, 0 to go on.
int open_entry(Browser &b, char *out, size_t out_size) {
  if (!b.places && b.sel == count(b)) {
    open_places(b);
    return 0;
  }
  const DirEntry &e = b.entries[b.sel];
  if (b.places) {
    open_dir(b, e.name);
    return 0;
  }
  if (e.is_dir == 2) {
    go_up(b);
    return 0;
  }
  const std::string path = child_path(b.dir, e.name);
  if (e.is_dir) {
    open_dir(b, path);
    return 0;
  }
  if (!launcher.browse_archives) {
    // The image is opened only to check it and closed again. A refusal leaves its reason in b.err,
    // which the next draw shows, and browsing goes on.
    disc_expect(launcher.set.current, launcher.disc_slot);
    DiscImage d;
    if (disc_open(&d, path.c_str(), b.err, sizeof b.err) != 0) {
      disc_log_refusal(path.c_str(), b.err);
      return 0;
    }
    disc_close(&d);
  } else {
    // Remembered for start_dir, so the next search for a pack begins here.
    snprintf(launcher.last_addon_dir, sizeof launcher.last_addon_dir, "%s", b.dir.c_str());
  }
  snprintf(out, out_size, "%s", path.c_str());
  return 1;
}

}  // namespace

int browse(char *out, size_t out_size) {
  // Zeroed, so the first draw finds no error text.
  Browser b{};
  open_dir(b, start_dir());
  for (;;) {
    draw(b);
    int a = poll_action(1000);
    launcher.dropped_file[0] = 0;  // a drop here is no choice
    const int mouse = launcher.mouse_row;
    if (mouse >= 0 && mouse <= last_row(b)) {
      b.sel = mouse;
      // Pointing at a row only selects it; the loop draws again.
      if (a == act_none) continue;
      if (a == act_left || a == act_right) a = act_confirm;  // a click anywhere on a row opens it
    }
    const int n = count(b);
    switch (a) {
      case act_up: b.sel = b.sel > 0 ? b.sel - 1 : 0; break;
      case act_down: b.sel = b.sel < last_row(b) ? b.sel + 1 : last_row(b); break;
      case act_left: b.sel = b.sel - rows_shown > 0 ? b.sel - rows_shown : 0; break;
      // Paging stops at the last entry, not at the "Places…" button. In an empty places view it
      // gives -1, which the check after the switch raises to 0.
      case act_right: b.sel = b.sel + rows_shown < n - 1 ? b.sel + rows_shown : n - 1; break;
      case act_confirm:
        // An empty places view has no entry to open, and open_entry would index past the end.
        if (n == 0 && b.places) break;
        b.err[0] = 0;
        if (open_entry(b, out, out_size)) return 1;
        break;
      case act_back:
        b.err[0] = 0;
        // Back climbs one folder at a time, from the root to the places view, and only from there
        // leaves the browser.
        if (b.places) return 0;
        go_up(b);
        break;
      case act_quit: return -1;
      default: break;
    }
    if (b.sel < 0) b.sel = 0;
  }
}
