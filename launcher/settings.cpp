/*
 * Keeps the launcher's choices in launcher.set and carries them to and from a text file of
 * key=value lines; the controller layout, the mods folders and the moves of older layouts are
 * handled here too. Reading goes through open_settings, read_line and apply_key, which changes
 * only the fields whose keys it meets, so settings_defaults has to run first. Settings are saved
 * through create_whole and finish_whole, so a failed save leaves the old file. default_scale and
 * default_renderer fill in what the current game has not chosen. set_mods_dir must run before
 * setup_mods_folder, which builds under launcher.mods_dir.
 */
#include "launcher/settings.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/disc.h"
#include "launcher/gl_probe.h"
#include "launcher/lp.h"
#include "launcher/setup.h"
#include "launcher/state.h"
#include "platform/core/user_file.h"

// The first game reads its disc pieces from its boot file up to 0x2DC3B8;
// what the other programs read of theirs is not known yet.
const GameEntry games[game_count] = {
    {"Phasel I", "PHASEL I", "ph1", "zorvanel1", 1, 1, {"SLUS_971.03", nullptr}, {"Zorvanel Phasel I (USA, SLUS-97103)", nullptr},
     {0x2DC3B8, 0}},
    {"Phasel II", "PHASEL II", "ph2", "zorvanel2", 2, 1, {"SLUS_972.05", "SLUS_972.06"},
     {"Zorvanel Phasel II disc 1 (USA, SLUS-97205)", "Zorvanel Phasel II disc 2 (USA, SLUS-97206)"}, {0, 0}},
    {"Phasel III", "PHASEL III", "ph3", "zorvanel3", 2, 0, {"SLUS_973.07", "SLUS_973.08"},
     {"Zorvanel Phasel III disc 1 (USA, SLUS-97307)", "Zorvanel Phasel III disc 2 (USA, SLUS-97308)"}, {0, 0}},
};

// Indexed by pad_layout, in step with pad_names. pad_get matches by prefix, so no id may be the
// start of another.
const char *const pad_ids[3] = {"ps", "xbox", "switch"};
const char *const pad_names[3] = {"PlayStation", "Xbox", "Nintendo Switch"};

namespace {

const char *const readme_lines[] = {
    "Zorvanel Phasel I (PC port): mods folder (Phasel II uses ../ph2)",
    "",
    "Original/      Made by the launcher the first time it runs: the disc's movies",
    "               (movies/<NAME>.mp4) and streamed music and voices",
    "               (music/<name>.ogg). The game plays these. Edit or upscale",
    "               copies, but put your versions in Replacements/.",
    "Replacements/  Your files. The game looks here first, then in Original/,",
    "               then on the disc.",
    "  movies/      <NAME>.mp4 (or .mkv .webm .mov .m4v .avi), named like the",
    "               file in Original/movies (e.g. 10OP.mp4).",
    "  music/       <name>.flac (or .ogg .wav .opus .mp3 .m4a): streams named like",
    "               Original/music (e.g. s191000.flac), sequenced music by its",
    "               SMD name (BATTLE1.flac; the game's log names each one).",
    "               <name>.loop next to it may hold loop points in seconds.",
    "  textures/    An HD texture pack for SLUS-97103 (PCSX2 format: the pack's",
    "               \"replacements\" folder contents; subfolders are fine).",
    "",
    "Delete a file in Original/ and the launcher converts it again next time.",
};

const char *const mods_subfolders[] = {"Original", "Replacements", "Replacements/movies", "Replacements/music",
                                       "Replacements/textures"};
// README.txt stays last: run_migrations looks only at the first five entries, the folders, to
// recognise the old layout, but tries to move all six.
const char *const old_flat_entries[] = {"Original", "Replacements", "movies", "music", "textures", "README.txt"};

// One line of at most `size` - 1 bytes without its line end. A longer line
// is read to its end and reported as `too_long`, so it is skipped whole
// rather than taken as two. False at the end of the file.
// A settings file read without blocking: anything but a regular file (a
// FIFO would wait for ever) is passed over, and said.
FILE *open_settings(const char *path) {
  char why[PATH_MAX + 96];
  FILE *f = pc_user_fopen(path, "r", nullptr, why, sizeof why);
  // A missing file or folder is normal on a first run and gets no message.
  if (!f && errno != ENOENT && errno != ENOTDIR) fprintf(stderr, "zorvanel-launcher: %s %s; not read\n", path, why);
  return f;
}

// A file written whole: made afresh as `tmp` (never through what stands
// there), then finish_whole flushes it to disk and renames it over `path`.
// A failure says the path and why, and the old file stays.
FILE *create_whole(const char *tmp) {
  // A leftover from an interrupted save would make O_EXCL fail, so it goes first.
  unlink(tmp);
  const int fd = open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  FILE *f = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (!f) {
    fprintf(stderr, "zorvanel-launcher: cannot write %s: %s\n", tmp, strerror(errno));
    if (fd >= 0) close(fd);
  }
  return f;
}

// Closes f whatever happens. err keeps the first failure, and apart from fclose each step runs
// only while there is none.
void finish_whole(FILE *f, const char *tmp, const char *path) {
  // ferror remembers an earlier failed write, but errno may be 0 by now; EIO stands in so the
  // failure is not lost.
  int err = ferror(f) ? (errno ? errno : EIO) : 0;
  if (!err && fflush(f) != 0) err = errno;
  // The data must be on disk before the rename, or a crash could leave the real name on an empty
  // or partial file.
  if (!err && fsync(fileno(f)) != 0) err = errno;
  if (fclose(f) != 0 && !err) err = errno;
  if (!err && rename(tmp, path) != 0) err = errno;
  if (err) {
    fprintf(stderr, "zorvanel-launcher: cannot write %s: %s; the previous file is kept\n", path, strerror(err));
    unlink(tmp);
  }
}

// With size 4, the line abcde gives abc and too_long. An empty line returns true with an empty
// buf, and a last line without a line end still counts.
bool read_line(FILE *f, char *buf, size_t size, bool *too_long) {
  size_t n = 0;
  int c;
  *too_long = false;
  bool any = false;
  while ((c = getc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (n + 1 < size) buf[n++] = (char)c;
    else *too_long = true;
  }
  buf[n] = 0;
  return any;
}

void strip_line_end(char *s) {
  size_t n = strlen(s);
  while (n > 0 && (s[n - 1] == '\r' || s[n - 1] == '\n')) s[--n] = 0;
}

// Text that is not a number gives 0; values beyond 32 bits stop at the nearest limit.
int32_t parse_int(const char *v) {
  long n = strtol(v, nullptr, 10);
  if (n > INT32_MAX) return INT32_MAX;
  if (n < INT32_MIN) return INT32_MIN;
  return (int32_t)n;
}

void take_path(char *dst, const char *value) {
  if (settings_path_ok(value)) snprintf(dst, 1024, "%s", value);
}

// Takes the bare keys game and fullscreen, then keys such as ph1.scale, split at the dot after a
// game's key. Unknown keys and games that are not playable change nothing; a later valid line
// replaces an earlier one.
void apply_key(const char *key, const char *value) {
  LauncherSettings &s = launcher.set;
  if (strcmp(key, "game") == 0) {
    for (int g = 0; g < game_count; ++g)
      if (games[g].playable && strcmp(games[g].key, value) == 0) s.current = g;
    return;
  }
  if (strcmp(key, "fullscreen") == 0) {
    s.fullscreen = parse_int(value) != 0;
    return;
  }
  for (int g = 0; g < game_count; ++g) {
    size_t kl = strlen(games[g].key);
    if (strncmp(key, games[g].key, kl) != 0 || key[kl] != '.') continue;
    const char *name = key + kl + 1;
    GameSettings &gs = s.game[g];
    // Every value but the exact word software selects OpenGL.
    if (strcmp(name, "renderer") == 0) gs.renderer = strcmp(value, "software") != 0;
    else if (strcmp(name, "widescreen") == 0) gs.widescreen = parse_int(value) != 0;
    else if (strcmp(name, "scale") == 0) gs.scale = parse_int(value);
    else if (strcmp(name, "disc1") == 0) take_path(gs.disc1, value);
    else if (strcmp(name, "disc2") == 0) take_path(gs.disc2, value);
    return;
  }
}

bool is_symlink(const char *path) {
  struct stat st;
  return lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

GameSettings &current_game() { return launcher.set.game[launcher.set.current]; }

}  // namespace

bool settings_path_ok(const char *path) {
  size_t n = 0;
  // Where char is signed, the bytes of UTF-8 letters would be negative and fail the 0x20 test,
  // hence the unsigned pointer. 1023 bytes pass and 1024 do not, which leaves room for the zero
  // byte.
  for (const unsigned char *p = (const unsigned char *)path; *p; ++p, ++n)
    if (*p < 0x20 || *p == 0x7F) return false;
  return n < 1024;
}

// memset leaves both disc paths empty and scale at 0, which default_scale takes as not chosen.
void settings_defaults(LauncherSettings *s) {
  memset(s, 0, sizeof *s);
  s->current = 0;
  s->fullscreen = 1;
  for (auto &g : s->game) {
    g.renderer = -1;  // default_renderer decides once SDL is up
    g.widescreen = 1;
  }
}

// Each line is split at its first equals sign, so a path may contain one. With prefix ph1,
// disc=/a.iso sets ph1.disc1 and scale=3 sets ph1.scale, while fullscreen stays bare because it is
// not kept per game.
int read_ini(const char *path, const char *prefix) {
  FILE *f = open_settings(path);
  if (!f) return 0;
  // Room for the longest valid line: ph1.disc1= and a path of 1023 bytes make 1033.
  char line[1088];
  bool too_long;
  while (read_line(f, line, sizeof line, &too_long)) {
    if (too_long) continue;
    char *eq = strchr(line, '=');
    if (!eq) continue;
    *eq = 0;
    char *value = eq + 1;
    strip_line_end(value);
    char key[96];
    // A key too long for any of ours is none of ours (an empty key).
    if (!prefix) lp_path(key, sizeof key, "%s", line);
    else if (strcmp(line, "disc") == 0) lp_path(key, sizeof key, "%s.disc1", prefix);
    else if (strcmp(line, "fullscreen") == 0) lp_path(key, sizeof key, "%s", line);
    else lp_path(key, sizeof key, "%s.%s", prefix, line);
    apply_key(key, value);
  }
  fclose(f);
  return 1;
}

void save_settings() {
  const LauncherSettings &s = launcher.set;
  lp_mkdirs(launcher.conf_dir);
  char tmp[1100];
  // The temporary file sits next to the real one because rename cannot cross file systems.
  snprintf(tmp, sizeof tmp, "%s.new", launcher.conf_file);
  FILE *f = create_whole(tmp);
  if (!f) return;
  int cur = s.current >= 0 && s.current < game_count ? s.current : 0;
  fprintf(f, "game=%s\nfullscreen=%d\n", games[cur].key, s.fullscreen);
  for (int g = 0; g < game_count; ++g) {
    const GameSettings &gs = s.game[g];
    const char *k = games[g].key;
    // A path that would break the line format is never written.
    const char *d1 = settings_path_ok(gs.disc1) ? gs.disc1 : "";
    const char *d2 = settings_path_ok(gs.disc2) ? gs.disc2 : "";
    // A renderer not chosen yet has no line: read again, it is still not
    // chosen, and default_renderer decides it.
    if (gs.renderer == 0 || gs.renderer == 1) fprintf(f, "%s.renderer=%s\n", k, gs.renderer ? "gl" : "software");
    fprintf(f, "%s.widescreen=%d\n%s.scale=%d\n%s.disc1=%s\n%s.disc2=%s\n", k, gs.widescreen, k, gs.scale, k, d1,
            k, d2);
  }
  finish_whole(f, tmp, launcher.conf_file);
}

// The old launcher.ini is read as the first game's. The discs file lies in a sibling of conf_dir
// and holds disc 1 and disc 2 on its first two lines: with conf_dir /c/x it is
// /c/zorvanel2-pc/discs.
void import_old_settings() {
  char path[1100];
  snprintf(path, sizeof path, "%s/launcher.ini", launcher.conf_dir);
  read_ini(path, "ph1");
  const char *slash = strrchr(launcher.conf_dir, '/');
  if (!slash) return;
  snprintf(path, sizeof path, "%.*s/zorvanel2-pc/discs", (int)(slash - launcher.conf_dir), launcher.conf_dir);
  FILE *f = open_settings(path);
  if (!f) return;
  char line[1024];
  bool too_long;
  char *slots[2] = {launcher.set.game[1].disc1, launcher.set.game[1].disc2};
  for (char *slot : slots) {
    if (!read_line(f, line, sizeof line, &too_long)) break;
    strip_line_end(line);
    // A rejected first line leaves its slot alone but is used up, so the second line still goes to
    // disc 2.
    if (!too_long && settings_path_ok(line) && lp_isfile(line)) snprintf(slot, 1024, "%s", line);
  }
  fclose(f);
}

// Gives -1 only when the rename fails; nothing to move and an occupied target both give 0. The
// target is checked because rename would silently replace an existing file.
int move_keep_link(const char *from, const char *to) {
  if (!lp_isfile(from) && !lp_isdir(from)) return 0;
  if (lp_isfile(to) || lp_isdir(to)) return 0;
  if (rename(from, to) != 0) {
    fprintf(stderr, "zorvanel-launcher: could not move %s to %s\n", from, to);
    return -1;
  }
  // The link keeps the old path working; the move counts as done even without it.
  if (symlink(to, from) == 0) fprintf(stderr, "zorvanel-launcher: moved %s -> %s\n", from, to);
  else fprintf(stderr, "zorvanel-launcher: moved %s to %s (no link left)\n", from, to);
  return 0;
}

// Can run again without moving things twice: an existing ph1 folder marks the mods as moved, and
// old paths that are already links are left alone. Target folders are made first, since rename
// does not create them.
void run_migrations() {
  char from[1100], to[1100], ph1[1100];
  if (lp_path(ph1, sizeof ph1, "%s/ph1", launcher.mods_root) != 0) return;
  bool flat = false;
  for (int i = 0; i < 5; ++i) {
    if (lp_join(from, sizeof from, launcher.mods_root, old_flat_entries[i]) == 0) flat |= lp_isdir(from) != 0;
  }
  if (flat && !lp_isdir(ph1)) {
    lp_mkdirs(ph1);
    for (const char *e : old_flat_entries) {
      if (lp_join(from, sizeof from, launcher.mods_root, e) == 0 && lp_join(to, sizeof to, ph1, e) == 0)
        move_keep_link(from, to);
    }
  }
  snprintf(to, sizeof to, "%s/autosaves", launcher.data_dir);
  lp_mkdirs(to);
  snprintf(from, sizeof from, "%s/autosave", launcher.data_dir);
  snprintf(to, sizeof to, "%s/autosaves/ph1", launcher.data_dir);
  if (!is_symlink(from)) move_keep_link(from, to);
  snprintf(to, sizeof to, "%s/ph1", launcher.data_dir);
  lp_mkdirs(to);
  snprintf(from, sizeof from, "%s/mod-options.dat", launcher.data_dir);
  snprintf(to, sizeof to, "%s/ph1/mod-options.dat", launcher.data_dir);
  if (!is_symlink(from)) move_keep_link(from, to);
}

// A negative pad_layout means not read yet. The answer is kept, so the file is not opened again
// until pad_forget; a missing file or an unknown id gives 0.
int pad_get() {
  if (launcher.pad_layout >= 0) return launcher.pad_layout;
  launcher.pad_layout = 0;
  char path[1100], line[32];
  snprintf(path, sizeof path, "%s/controller.txt", launcher.data_dir);
  FILE *f = open_settings(path);
  if (!f) return 0;
  if (fgets(line, sizeof line, f)) {
    for (int i = 0; i < 3; ++i)
      if (strncmp(line, pad_ids[i], strlen(pad_ids[i])) == 0) launcher.pad_layout = i;
  }
  fclose(f);
  return launcher.pad_layout;
}

// Wraps both ways: -1 becomes 2 and 3 becomes 0. The choice holds in memory even when the write
// fails.
void pad_set(int index) {
  launcher.pad_layout = ((index % 3) + 3) % 3;
  lp_mkdirs(launcher.data_dir);
  char path[1100];
  snprintf(path, sizeof path, "%s/controller.txt", launcher.data_dir);
  char tmp[1120];
  snprintf(tmp, sizeof tmp, "%s.new", path);
  FILE *f = create_whole(tmp);
  if (!f) return;
  fprintf(f, "%s\n", pad_ids[launcher.pad_layout]);
  finish_whole(f, tmp, path);
}

void pad_forget() { launcher.pad_layout = -1; }

// Goes by the height of display 0: 1080 gives 3, 1440 gives 4 and 2160 gives 6. A scale already
// within 1 to 6 stays.
void default_scale() {
  GameSettings &gs = current_game();
  if (gs.scale >= 1 && gs.scale <= 6) return;
  SDL_Rect r;
  if (SDL_GetDisplayBounds(0, &r) != 0) {
    gs.scale = 3;
    return;
  }
  int h = r.h;
  gs.scale = h <= 800 ? 2 : h <= 1200 ? 3 : h <= 1600 ? 4 : h <= 2000 ? 5 : 6;
}

void default_renderer() {
  GameSettings &gs = current_game();
  if (gs.renderer == 0 || gs.renderer == 1) return;
  gs.renderer = gl_probe_software() == 1 ? 0 : 1;
}

void set_mods_dir() {
  lp_join(launcher.mods_dir, sizeof launcher.mods_dir, launcher.mods_root, games[launcher.set.current].key);
  lp_mkdirs(launcher.mods_dir);
}

void setup_mods_folder() {
  char path[1100];
  for (const char *sub : mods_subfolders) {
    snprintf(path, sizeof path, "%s/%s", launcher.mods_dir, sub);
    lp_mkdirs(path);
  }
  snprintf(path, sizeof path, "%s/README.txt", launcher.mods_dir);
  if (lp_isfile(path)) return;
  FILE *f = fopen(path, "we");
  if (!f) return;
  for (const char *line : readme_lines) fprintf(f, "%s\n", line);
  fclose(f);
}

// Ignores an index out of range, a game that is not playable and the one already current, so
// callers need not check and picking the same card does not start its setup again.
void switch_game(int index) {
  if (index < 0 || index >= game_count || !games[index].playable || index == launcher.set.current) return;
  // default_scale and set_mods_dir work on set.current, so it changes before they run.
  launcher.set.current = index;
  default_scale();
  // The plan of the first game goes into the mods folder of the game now current.
  set_mods_dir();
  check_discs();
  if (launcher.disc_err[0][0] == 0) {
    char err[300];
    prepare(err, sizeof err);
  } else {
    // Without disc 1 there is nothing to prepare. conv is cleared because settings_pass reads
    // through it whenever it is not null.
    conv_free(launcher.conv);
    launcher.conv = nullptr;
    launcher.setup_state = 0;
  }
}
