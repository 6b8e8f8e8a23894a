// Which scenes the saves have reached (sidecar files beside the memory card,
// or the scene a save was made in), the scenes of this playthrough, and play
// control: the replayed scene, its subtitles, the play-all run, and the
// filters that keep a replay from running on into the game.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/user_open.h"
#include "platform/core/whole_file.h"
#include "platform/io/autosave.h"
#include "platform/io/memcard.h"
#include "platform/movie/movie.h"
#include "platform/theatre/theatre_internal.h"

namespace pc_theatre {
namespace {

constexpr size_t kPrefixLen = sizeof PC_MC_GAME1_PREFIX - 1;  // 16
// Only this many characters of a sidecar line are kept for the key lookup. The rest of the line is
// skipped and is not taken as a second key.
constexpr size_t kSidecarLine = 63;
// The scan's bounds on folders it did not write: entries read of the card
// folder, and bytes read of one sidecar (a list of every scene is about
// 14 KiB). Each save is read at its fixed depth, the folder's own file.
constexpr size_t kMaxScanEntries = 4096;
constexpr size_t kMaxSidecarBytes = 64 * 1024;
constexpr size_t kSceneIdAt = 66048;  // the field scene the game was saved in
constexpr size_t kChecksumAt = 8;     // the save record's 64-bit checksum
constexpr int kAutopressCalls = 60;
constexpr size_t kTitleWordAt = 17344;
constexpr size_t kTitleWordBytes = 8640;  // 2,160 RGBA pixels, alpha 128
constexpr u32 kEventBit = 0x10000000u;

// The initial values double as the reset state, since progress_reset assigns a fresh Progress. In
// the int fields that start at -1, that value means "none" or "not read yet".
struct Progress {
  u8 seen[SCENES] = {};
  int unlocked_upto = -1;
  int show_all = 1;
  int subs_pref = 1;
  int active = -1;
  int subs_hidden = 0;
  int reopen = -1;
  int playlist[SCENES] = {};
  int playlist_n = 0;
  // Index of the next playlist entry to hand out, or -1 when no run is on.
  int playlist_pos = -1;
  int no_subtitles = -1;  // ZORV_PC_NO_SUBTITLES, read once
  const void *press_window = nullptr;
  int press_count = 0;
  int title_base = -1;
  bool title_word_noted = false;
};
Progress st;

// The title menu's word picture is an asset this build does not carry.
const u8 *title_word = nullptr;

std::string sidecar_dir(void) { return std::string(pc_mc_data_dir()) + "/event_theatre"; }

// Reads the folder's sidecar: -2 when there is none, else the highest
// listed scene (-1: none matched), each marked in `seen`.
int sidecar_furthest(const char *folder, u8 *seen) {
  const std::string dir = sidecar_dir();
  const std::string path = dir + "/" + folder + ".txt";
  FILE *f = pc_fopen_user_file("dadud ezuzuro", path.c_str(), "r", dir.c_str());
  // A missing file gives -2, which lets slot_furthest fall back to the save itself. Another open
  // error gives -1, which it takes as a final answer.
  if (!f) return errno == ENOENT || errno == ENOTDIR ? -2 : -1;
  // Read whole up to the bound, then taken line by line.
  std::string text(kMaxSidecarBytes + 1, '\0');
  // The buffer is one byte larger than the bound, so a file of exactly 64 KiB passes while a
  // longer one shows up as 65,537 bytes read.
  text.resize(fread(&text[0], 1, text.size(), f));
  fclose(f);
  if (text.size() > kMaxSidecarBytes) {
    pc_log("dadud ezuzuro: %s is longer than %zu bytes; the rest is not read", path.c_str(), kMaxSidecarBytes);
    text.resize(kMaxSidecarBytes);
  }
  int best = -1;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line;
    for (size_t i = at; i < end && line.size() < kSidecarLine; ++i)
      if (text[i] != '\r') line += text[i];
    // Steps past the newline. For a last line without one, end is the text size, so this also ends
    // the loop.
    at = end + 1;
    const int row = find_key(line.c_str());
    if (row < 0) continue;
    if (seen) seen[row] = 1;
    if (row > best) best = row;
  }
  return best;
}

// The folder's save file, whole; false unless it is exactly a save record.
bool read_save(const char *folder, std::string *out) {
  const std::string path = std::string(pc_mc_root()) + "/" + folder + "/" + folder;
  const int fd = pc_open_user_file("dadud ezuzuro", path.c_str(), O_RDONLY, 0, pc_mc_root());
  if (fd < 0) return false;
  struct stat sb;
  bool ok = fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode) && sb.st_size == PC_SAVE_RECORD_SIZE;
  if (ok) {
    out->resize(PC_SAVE_RECORD_SIZE);
    size_t got = 0;
    while (ok && got < out->size()) {
      const ssize_t n = read(fd, &(*out)[got], out->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else got += (size_t)n;
    }
  }
  close(fd);
  return ok;
}

// Copies the four bytes because the offset need not be aligned for a u32. The value is in host
// byte order, and the record must reach at least to at + 4.
u32 word_at(const void *record, size_t at) {
  u32 v;
  memcpy(&v, (const u8 *)record + at, 4);
  return v;
}

// The environment is looked up on the first call and the answer kept, so a later change shows only
// after progress_reset.
bool subtitles_off_by_env(void) {
  if (st.no_subtitles < 0) st.no_subtitles = pc_env_flag("ZORV_PC_NO_SUBTITLES") ? 1 : 0;
  return st.no_subtitles == 1;
}

// The environment setting hides subtitles everywhere. The replay's own choice counts only while a
// scene is active, so a value left in subs_hidden by a finished replay has no effect.
bool hidden_now(void) { return subtitles_off_by_env() || (st.active >= 0 && st.subs_hidden); }

void saved_hook(const char *slot) { pc_theatre_saved(slot); }

const PcMovieTheatre movie_hooks = {pc_theatre_movie_opened, pc_theatre_ui_present, pc_theatre_ui_take};

}  // namespace

bool is_game1_folder(const char *name) {
  // The length is tested first, so the two digit positions are known to lie inside the name.
  return name && strlen(name) == kPrefixLen + 2 && strncmp(name, PC_MC_GAME1_PREFIX, kPrefixLen) == 0 &&
         name[kPrefixLen] >= '0' && name[kPrefixLen] <= '9' && name[kPrefixLen + 1] >= '0' &&
         name[kPrefixLen + 1] <= '9';
}

// An existing sidecar wins, even when it lists nothing. Without one, the save's scene number is
// looked up among the resume scenes and everything before it is assumed reached: a match at index
// 5 marks 0 to 5 and returns 5. If several scenes share a resume scene, the lowest index is taken.
int slot_furthest(const char *folder, u8 *seen) {
  const int listed = sidecar_furthest(folder, seen);
  if (listed != -2) return listed;
  std::string save;
  if (!read_save(folder, &save)) return -1;
  const s32 saved_scene = (s32)word_at(save.data(), kSceneIdAt);
  // Zero is turned away before the search, so it cannot match a table row whose resume_scene is 0.
  if (saved_scene == 0) return -1;
  for (int i = 0; i < SCENES; ++i) {
    if ((s32)scene(i).resume_scene != saved_scene) continue;
    if (seen)
      for (int j = 0; j <= i; ++j) seen[j] = 1;
    return i;
  }
  return -1;
}

}  // namespace pc_theatre

using namespace pc_theatre;

extern "C" {

void pc_theatre_init(void) {
  pc_movie_set_theatre(&movie_hooks);
  pc_mc_set_save_closed(saved_hook);
}

int pc_theatre_unlocked(int i) {
  if (i < 0 || i >= SCENES) return 0;
  return st.show_all || i <= st.unlocked_upto;
}
int pc_theatre_show_all(void) { return st.show_all; }
void pc_theatre_toggle_show_all(void) { st.show_all = !st.show_all; }
int pc_theatre_subs_pref(void) { return st.subs_pref; }
void pc_theatre_set_subs_pref(int on) { st.subs_pref = on ? 1 : 0; }

void pc_theatre_scan(void) {
  load_names();
  // Starts over on each scan, so a deleted save can lower the mark. The folders are read with a
  // null `seen`, which leaves this playthrough's marks alone.
  st.unlocked_upto = -1;
  if (DIR *d = opendir(pc_mc_root())) {
    size_t entries = 0;
    while (dirent *e = readdir(d)) {
      if (++entries > kMaxScanEntries) {
        pc_log("dadud ezuzuro: %s holds more than %zu entries; the rest are not scanned", pc_mc_root(),
               kMaxScanEntries);
        break;
      }
      if (!is_game1_folder(e->d_name)) continue;
      const int furthest = slot_furthest(e->d_name, nullptr);
      if (furthest > st.unlocked_upto) st.unlocked_upto = furthest;
    }
    closedir(d);
  }
  // The variable can only switch show_all on; when it is unset, the current choice stays.
  if (pc_env_flag("ZORV_PC_THEATRE_ALL")) st.show_all = 1;
  pc_log("dadud ezuzuro: %d of %d scenes reached%s", st.unlocked_upto + 1, SCENES, st.show_all ? " (all shown)" : "");
}

void pc_theatre_new_game(void) { memset(st.seen, 0, sizeof st.seen); }

// The record does not say which folder it came from, so the card folder is searched for a save
// with the same checksum, and that folder's progress becomes this playthrough's. The marks are
// cleared first, so a null record or no match leaves none from the previous game.
void pc_theatre_loaded(const void *record) {
  memset(st.seen, 0, sizeof st.seen);
  if (!record) return;
  DIR *d = opendir(pc_mc_root());
  if (!d) return;
  std::string save;
  size_t entries = 0;
  while (dirent *e = readdir(d)) {
    if (++entries > kMaxScanEntries) break;
    if (!is_game1_folder(e->d_name) || !read_save(e->d_name, &save)) continue;
    if (memcmp(save.data() + kChecksumAt, (const u8 *)record + kChecksumAt, 8) != 0) continue;
    slot_furthest(e->d_name, st.seen);
    break;
  }
  closedir(d);
}

void pc_theatre_saved(const char *slot) {
  if (!is_game1_folder(slot)) return;
  const std::string dir = sidecar_dir();
  // A directory that is already there is the normal case after the first save.
  if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return;
  std::string text;
  for (int i = 0; i < SCENES; ++i)
    if (st.seen[i]) text += std::string(key(i)) + "\n";
  // Written whole under another name and renamed over the old one: a crash
  // mid-write leaves the old progress.
  const std::string path = dir + "/" + slot + ".txt";
  // With nothing seen the file is written empty. sidecar_furthest then returns -1 rather than -2,
  // so the save's own scene is no longer consulted for this slot.
  if (const int err = pc_whole_write(path.c_str(), text.data(), text.size(), true))
    pc_log("dadud ezuzuro: cannot write %s: %s; the previous file is kept", path.c_str(), strerror(err));
}

int pc_theatre_movie_opened(const char *path) {
  if (!path || !strstr(path, "mpeg2")) return 0;
  // A replay returns before the marking below, so watching a scene here does not count as reaching
  // it in the game. The result is 1 only while the active scene is of kind 0.
  if (st.active >= 0) return scene(st.active).kind == 0 ? 1 : 0;
  const char *name = strrchr(path, '\\');
  name = name ? name + 1 : path;
  // The name between the last backslash and the first dot is what the table is compared with:
  // "x\mpeg2\abc.m2v" gives "abc".
  char base[64];
  size_t n = 0;
  while (name[n] && name[n] != '.' && n < sizeof base - 1) {
    base[n] = name[n];
    ++n;
  }
  base[n] = 0;
  for (int i = 0; i < SCENES; ++i)
    if (scene(i).kind == 1 && iequal(scene(i).movie, base)) st.seen[i] = 1;
  return 0;
}

// A target whose top four bits equal 1 carries an event number in its low 16 bits: 0x10000123 is
// event 0x123. In normal play targets pass unchanged and matching scenes are marked. During a
// replay only the replayed scene's own event passes; other targets become -1.
int pc_theatre_jump(int target) {
  // Unsigned, so that the shift below brings in zeros for a negative target.
  const u32 t = (u32)target;
  if (t >> 28 != 1) return st.active >= 0 ? -1 : target;
  const int event = (int)(t & 0xFFFF);
  if (st.active < 0) {
    if (event != 0)
      for (int i = 0; i < SCENES; ++i)
        if (scene(i).kind == 0 && scene(i).event == event) st.seen[i] = 1;
    return target;
  }
  const Scene &a = scene(st.active);
  return event != 0 && a.kind == 0 && a.event == event ? target : -1;
}

void pc_theatre_play(int i, int hidden) {
  if (i < 0 || i >= SCENES) return;
  st.active = i;
  st.subs_hidden = hidden ? 1 : 0;
  // Restarts the count, so the first automatic press of a replay comes after a full interval.
  st.press_count = 0;
  pc_log("dadud ezuzuro: playing %d (%s)%s", i, pc_theatre_title(i), hidden ? ", no subtitles" : "");
}

int pc_theatre_active(void) { return st.active >= 0; }

void pc_theatre_finish(void) {
  // With no scene active, an earlier reopen value survives, so a repeated finish does not lose it.
  if (st.active >= 0) st.reopen = st.active;
  st.active = -1;
}

// Hands out the finished scene once; the next call returns -1 until another replay finishes.
int pc_theatre_reopen(void) {
  const int r = st.reopen;
  st.reopen = -1;
  return r;
}

// Copies the list, so the caller's array may go away afterwards. A null or empty list still starts
// a run, which the first pc_theatre_next_auto ends.
void pc_theatre_play_all(const int *list, int n) {
  if (!list || n < 0) n = 0;
  if (n > SCENES) n = SCENES;
  for (int i = 0; i < n; ++i) st.playlist[i] = list[i];
  st.playlist_n = n;
  st.playlist_pos = 0;
}

int pc_theatre_next_auto(void) {
  // With two entries, the first two calls return them and move the position to 2; the third finds
  // 2 >= 2, clears the run and returns -1.
  if (st.playlist_pos < 0 || st.playlist_pos >= st.playlist_n) {
    pc_theatre_stop_all();
    return -1;
  }
  return st.playlist[st.playlist_pos++];
}

void pc_theatre_stop_all(void) {
  st.playlist_pos = -1;
  st.playlist_n = 0;
}

int pc_theatre_subs_hidden(void) { return hidden_now() ? 1 : 0; }

int pc_theatre_autopress(const void *window) {
  if (!hidden_now()) {
    st.press_window = nullptr;
    st.press_count = 0;
    return 0;
  }
  // The pointer is only compared, never read. A different window starts its own count.
  if (window != st.press_window) {
    st.press_window = window;
    st.press_count = 0;
  }
  // Calls 1 to 59 for a window return 0 and the 60th returns 1, after which counting starts again.
  if (++st.press_count < kAutopressCalls) return 0;
  st.press_count = 0;
  return 1;
}

void pc_theatre_title_word(void *file, int size) {
  if (!title_word) {
    if (!st.title_word_noted) pc_log("dadud ezuzuro: no title word picture in this build; the title keeps its own");
    st.title_word_noted = true;
    return;
  }
  // A negative size must be caught before the cast, which would turn it into a huge one. The file
  // needs 17,344 + 8,640 = 25,984 bytes.
  if (!file || size < 0 || (size_t)size < kTitleWordAt + kTitleWordBytes) {
    pc_log("dadud ezuzuro: title texture of %d bytes has no room for the word picture; skipped", size);
    return;
  }
  memcpy((u8 *)file + kTitleWordAt, title_word, kTitleWordBytes);
}

int pc_theatre_title_base(int value) {
  // The first non-negative value is kept and returned from then on, whatever later calls pass. A
  // negative one is returned but replaced by the next call.
  if (st.title_base >= 0) return st.title_base;
  st.title_base = value;
  return value;
}

}  // extern "C"

namespace pc_theatre {
// title_word lives outside st and keeps its value.
void progress_reset(void) { st = Progress(); }
void progress_view(TheatreView *v) {
  v->unlocked_upto = st.unlocked_upto;
  v->show_all = st.show_all;
  v->subs_pref = st.subs_pref;
  v->active = st.active;
  v->subs_hidden = st.subs_hidden;
  v->reopen = st.reopen;
  v->playlist_n = st.playlist_n;
  v->playlist_pos = st.playlist_pos;
}
bool progress_seen(int i) { return i >= 0 && i < SCENES && st.seen[i]; }
}  // namespace pc_theatre

// Keeps the pointer, not a copy: the 8,640 bytes must stay valid while it is set. Null brings back
// the state without a picture.
void theatre_set_title_word_for_tests(const u8 *pixels) { title_word = pixels; }
