/*
 * Runs an add-on install from reading the archive to its result message. install_addon() scans the
 * pack into a Dialog, then loops: draw() shows it, poll_action() waits for input, and apply()
 * changes it until a step other than step_stay ends the loop. Confirming hands the scan to
 * install_progress(), which starts a job and polls it until it reports done. The scan belongs to
 * install_addon() and is freed after the loop, so it outlives the job that was given a pointer to
 * it.
 */
#include "launcher/install_dialog.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/addon.h"
#include "launcher/font.h"
#include "launcher/lp.h"
#include "launcher/settings.h"
#include "launcher/state.h"
#include "launcher/ui.h"

namespace {

// The order matters: apply() takes row_target to row_cancel as one range and row_install upwards
// as the two buttons.
const int row_target = 0, row_existing = 1, row_install = 2, row_cancel = 3;
const char dialog_title[] = "Install add-ons";

// The scan's existing files, mods and free_bytes all depend on target, so change target through
// set_target() only.
struct Dialog {
  AddonScan scan;
  int target;
  int replace;
  int row;
  uint64_t free_bytes;
  std::string mods;
};

std::string mods_of(int game) { return std::string(launcher.mods_root) + "/" + games[game].key; }

// Brings everything that depends on the game up to date together. Free space is measured here and
// not on each frame, so draw() and apply() judge by the same figure.
void set_target(Dialog &d, int game) {
  d.target = game;
  d.mods = mods_of(game);
  addon_check_dest(&d.scan, d.mods.c_str());
  d.free_bytes = addon_free_bytes(d.mods.c_str());
}

// What the install writes: the pack's files, but those already there when
// they are kept.
uint64_t unpacked(const Dialog &d) {
  const uint64_t kept = d.replace ? 0 : d.scan.existing_bytes;
  // Unsigned, so a kept size above the total must give 0 and not wrap. With 10 MB in the pack and
  // 4 MB of it already there, keeping gives 6 MB and replacing gives 10 MB.
  return d.scan.total_bytes > kept ? d.scan.total_bytes - kept : 0;
}

bool space_short(const Dialog &d) { return install_space_short(unpacked(d), d.free_bytes); }

const char *plural(int n) { return n == 1 ? "" : "s"; }

// Points into path, so it lives no longer than path does. "a/b.zip" gives "b.zip"; a name without
// a slash comes back whole.
const char *file_name(const char *path) {
  const char *slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

void draw(const Dialog &d) {
  const AddonScan &s = d.scan;
  HeaderGame named(d.target);
  background();
  header(dialog_title);
  text(face_bold, col_primary, align_left, 72, 150, 30, s.name);
  char t[600], a[32];
  float y = 200;
  for (int k = 0; k < addon_kind_count; ++k) {
    if (s.kind_count[k] == 0) continue;
    fmt_size(s.kind_bytes[k], a, sizeof a);
    snprintf(t, sizeof t, "%s: %d file%s, %s", addon_kind_names[k], s.kind_count[k], plural(s.kind_count[k]), a);
    text(face_regular, col_primary, align_left, 72, y, 22, t);
    y += 32;
  }
  // Links are counted apart from left_out, so both are added for the number shown.
  const int left = s.left_out + s.links;
  if (left > 0) {
    snprintf(t, sizeof t, "Left out: %d file%s that %s not textures, movies, music or screens%s", left, plural(left),
             left == 1 ? "is" : "are", s.links ? " (including links or unsafe paths)" : "");
    text(face_regular, col_dim, align_left, 72, y, 19, t);
    y += 28;
  }
  y += 12;
  const GameEntry &g = games[d.target];
  snprintf(t, sizeof t, "%s%s", g.title, g.playable ? "" : "  (not playable yet)");
  // A negative s.game means that the scan settled on no game, so there is nothing to warn about.
  // Otherwise a target other than the pack's own game is shown as a warning.
  const uint32_t target_c = s.game >= 0 && s.game != d.target ? col_warning : col_primary;
  value_row_in(row_target, d.row == row_target, "Install for", d.row == row_target ? col_primary : col_secondary, y, t,
               target_c, true);
  // This row exists only when files are already there; apply() makes the same test before it lets
  // the row be selected.
  if (s.existing > 0) {
    y += 48;
    snprintf(t, sizeof t, "%d file%s already there", s.existing, s.existing == 1 ? " is" : "s are");
    value_row_in(row_existing, d.row == row_existing, t, col_warning, y,
                 d.replace ? "Replace (yours are kept for undo)" : "Keep mine", col_primary, true);
  }
  y += 54;
  snprintf(t, sizeof t, "Install these into %s's mods folder?", g.title);
  text(face_bold, col_primary, align_left, 72, y, 25, t);
  y += 40;
  const bool short_space = space_short(d);
  const std::string space = install_space_line(unpacked(d), d.free_bytes);
  text(face_regular, short_space ? col_error : col_secondary, align_left, 72, y, 20, space.c_str());
  y += 40;
  // The row constants passed here are the numbers apply() compares with launcher.mouse_row. The
  // disabled look does not block the button: apply() checks the space again.
  button(row_install, 64, y, 390, 54, 28, "Install", d.row == row_install, short_space ? look_disabled : look_primary);
  button(row_cancel, 474, y, 390, 54, 28, "Cancel", d.row == row_cancel, look_destructive);
  const std::string folder = install_folder_text(d.mods.c_str(), install_folder_width, install_folder_size);
  const float below = text_wrap(col_secondary, folder.c_str(), 920, 150, install_folder_width, install_folder_size);
  text_wrap(col_dim,
            "Only textures, movies, music, screens and Dadud Ezuzuro files are unpacked; programs and anything else "
            "in the archive are left out. Remove an add-on again under Add-ons.",
            920, 150 + below + 22, 300, 18);
  const char *confirm = d.row == row_cancel ? "Cancel" : d.row == row_install ? "Install" : "Change";
  footer(confirm, "Cancel", nullptr);
  present();
}

enum Step { step_stay, step_done, step_quit };

// Applies one action to the dialog and says whether it goes on. The target changes only while
// row_target is selected, so row_existing is never left selected after its row has gone.
int apply(Dialog &d, int a) {
  const bool existing = d.scan.existing > 0;
  const int mouse = launcher.mouse_row;
  // The row under the mouse is selected first, so a click acts on what it points at and not on the
  // row the keys had reached.
  if (mouse >= row_target && mouse <= row_cancel && (mouse != row_existing || existing)) {
    d.row = mouse;
    if (a == act_none) return step_stay;
    if (mouse >= row_install && (a == act_left || a == act_right)) return step_stay;  // a side click only selects
  }
  switch (a) {
    case act_up:
      // Both buttons share one line, so up from either goes to the row above them, and up from the
      // top wraps to Install.
      d.row = d.row >= row_install ? (existing ? row_existing : row_target) : d.row == row_existing ? row_target : row_install;
      return step_stay;
    case act_down:
      d.row = d.row == row_target ? (existing ? row_existing : row_install) : d.row == row_existing ? row_install : row_target;
      return step_stay;
    case act_left:
    case act_right:
    case act_confirm:
      if (d.row == row_target) {
        // Adding game_count - 1 steps back without a negative remainder: with 3 games, left from 0
        // gives (0 + 2) % 3 = 2. Confirm steps forward like right.
        set_target(d, (d.target + (a == act_left ? game_count - 1 : 1)) % game_count);
        return step_stay;
      }
      if (d.row == row_existing) {
        d.replace = !d.replace;
        return step_stay;
      }
      if (a != act_confirm) {
        d.row = d.row == row_install ? row_cancel : row_install;
        return step_stay;
      }
      if (d.row == row_cancel) return step_done;
      break;
    case act_start: break;
    case act_back: return step_done;
    case act_quit: return step_quit;
    default: return step_stay;
  }
  // Install (confirm on its button, or start anywhere).
  if (space_short(d)) return step_stay;
  // The dialog ends after an install whether it worked or not; only a closed window is passed on.
  return install_progress(&d.scan, d.target, d.replace) ? step_quit : step_done;
}

void draw_progress(const AddonScan &scan, int game, const AddonStatus &st, bool cancelling) {
  background();
  header("Installing add-on…");
  text(face_bold, col_primary, align_left, 72, 170, 30, scan.name);
  fill(col_panel, 72, 230, 800, 18);
  // No bar until the total is known, which also avoids dividing by zero. 30 of 40 bytes fill 600
  // of the 800 units, and the fraction is capped at 1 so the bar stays in its panel.
  if (st.bytes_total > 0) {
    const double f = (double)st.bytes_done / (double)st.bytes_total;
    fill(col_accent, 72, 230, (float)(800 * (f > 1 ? 1 : f)), 18);
  }
  char t[400], a[32], b[32];
  fmt_size(st.bytes_done, a, sizeof a);
  fmt_size(st.bytes_total, b, sizeof b);
  snprintf(t, sizeof t, "%d / %d files  ·  %s of %s  ·  into %s", st.files_done, st.files_total, a, b, games[game].title);
  text(face_regular, col_secondary, align_left, 72, 262, 21, t);
  if (cancelling) text_wrap(col_warning, "Cancelling…", 72, 310, 1100, 20);
  else
    text_wrap(col_dim,
              "Files are unpacked into a temporary folder first and only moved into place at the end, so cancelling "
              "leaves nothing behind.",
              72, 310, 1100, 20);
  footer(nullptr, "Cancel", nullptr);
  present();
}

}  // namespace

int install_progress(AddonScan *scan, int game, int replace) {
  HeaderGame named(game);
  const std::string mods = mods_of(game);
  // Made before the job starts, as the game may not have had a mods folder yet.
  lp_mkdirs(mods.c_str());
  AddonJob *job = addon_install_start(scan, launcher.bsdtar_cmd, mods.c_str(), replace);
  if (!job) return message_screen(dialog_title, "Out of memory.", col_error) == act_quit;
  AddonStatus st{};
  bool cancelling = false, quit = false;
  for (;;) {
    addon_install_status(job, &st);
    // The only way out of the loop. A cancel is just a request, so polling goes on until the job
    // has ended, and it is freed only then.
    if (st.done) break;
    draw_progress(*scan, game, st, cancelling);
    const int a = poll_action(200);
    // Forgets a file dropped on the window meanwhile, so that it is not picked up after the
    // install.
    launcher.dropped_file[0] = 0;
    if ((a == act_back || a == act_quit) && !cancelling) {
      cancelling = true;
      addon_install_cancel(job);
    }
    // Remembered even when the cancel was sent earlier: back followed by closing the window still
    // quits, without a result message.
    quit |= a == act_quit;
  }
  addon_install_free(job);
  if (quit) return 1;
  if (!st.ok) return message_screen("Add-on not installed", st.message, col_warning) == act_quit;
  char t[700];
  snprintf(t, sizeof t, "%s\n\nTo remove it later: Add-ons > %s > Remove. Files it replaced are kept and put back then.",
           st.message, scan->name);
  return message_screen("Add-on installed", t, col_good) == act_quit;
}

int install_addon(const char *path) {
  ui_busy_frame("Reading the add-on pack…", file_name(path));
  Dialog d{};
  char err[300];
  if (addon_scan(launcher.bsdtar_cmd, path, &d.scan, err, sizeof err) != 0)
    return message_screen(dialog_title, err, col_error) == act_quit;
  d.row = row_install;
  // Needed before the first draw(), which reads the mods folder and the free space. A pack without
  // a game of its own starts on the current one.
  set_target(d, d.scan.game >= 0 ? d.scan.game : launcher.set.current);
  int step = step_stay;
  while (step == step_stay) {
    draw(d);
    const int a = poll_action(1000);
    launcher.dropped_file[0] = 0;
    step = apply(d, a);
  }
  addon_plan_free(&d.scan);
  return step == step_quit;
}

bool install_space_short(uint64_t unpacked, uint64_t free_bytes) {
  // The first test keeps the subtraction from wrapping. With 100,000,000 bytes free, 36,000,000
  // leaves exactly the spare and passes; one byte more is short.
  return unpacked > free_bytes || free_bytes - unpacked < install_space_spare;
}

std::string install_space_line(uint64_t unpacked, uint64_t free_bytes) {
  char a[32], b[32], c[32], t[200];
  fmt_size(unpacked, a, sizeof a);
  fmt_size(free_bytes, b, sizeof b);
  fmt_size(install_space_spare, c, sizeof c);
  // Three cases: enough room, room for the files but not for the spare, and no room for the files.
  // 50 MB into 100 MB free is the second, as 50 MB is less than the 64 MB spare.
  if (!install_space_short(unpacked, free_bytes)) snprintf(t, sizeof t, "Unpacks to %s; %s free.", a, b);
  else if (unpacked <= free_bytes)
    snprintf(t, sizeof t, "Unpacks to %s; %s free, less than the %s kept spare: free some up first.", a, b, c);
  else snprintf(t, sizeof t, "Unpacks to %s; %s free. Not enough space: free some up first.", a, b);
  return t;
}

std::string install_folder_text(const char *folder, float width, float size) {
  // Broken after a space or a slash so that a long path stays in its column.
  const std::string all = std::string("Goes into ") + folder + ".";
  // Each piece ends with its space or slash: "Goes into /a/b." splits into "Goes ", "into ", "/",
  // "a/" and "b.".
  std::string out, line;
  size_t from = 0;
  while (from < all.size()) {
    size_t end = all.find_first_of(" /", from);
    end = end == std::string::npos ? all.size() : end + 1;
    const std::string piece = all.substr(from, end - from);
    from = end;
    // A piece wider than the column stays unbroken on a line of its own. The test for an empty
    // line avoids a blank line before it.
    if (!line.empty() && text_w((line + piece).c_str(), face_regular, size) > width) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
      line.clear();
    }
    line += piece;
  }
  return out + line;
}
