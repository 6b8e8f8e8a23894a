// Memory card 1 as a host folder. Every call leaves its command and result
// for sceMcSync, as the console library does. A file opened for writing is
// written under a part name and renamed over the real one at close, so a
// save is either the old one or the new one, never half of each.

#include "platform/io/memcard.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/program.h"
#include "platform/core/user_file.h"
#include "platform/core/user_open.h"
#include "platform/io/memcard_internal.h"

namespace {

// The theatre's progress hears of every save written; until it registers,
// this stand-in takes the call.
void theatre_saved_stand_in(const char *slot) {
  (void)slot;
  PC_STUB("theatre", "pc_theatre_saved");
}

}  // namespace

void (*mc_save_closed)(const char *slot) = theatre_saved_stand_in;

namespace {

const size_t kMaxCardPath = 1099;
const size_t kMaxSlotName = 31;
const size_t kMaxDirFolder = 511;
const size_t kMaxDirPattern = 255;
// Entries a listing reads of a folder at most: a card holds about a hundred.
const size_t kMaxDirEntries = 4096;
// What the card reports free: a host folder is never full.
const int CARD_FREE_KB = 8000;

struct State {
  bool pending = false;
  int cmd = 0;
  int result = 0;
  bool autosave_on = false;
  int free_kb = CARD_FREE_KB;
  int save_fd = -1;             // mc_save_fd
  std::string save_slot;        // mc_save_slot
};
State mc;

// A file opened for writing: its descriptor writes the part file; `err`
// is the first write's failure, which keeps the part from replacing it.
struct WritingFile {
  int fd;
  std::string part;
  std::string path;
  int err;
};
std::vector<WritingFile> writing;

int done(int cmd, int result) {
  mc.cmd = cmd;
  mc.result = result;
  mc.pending = true;
  return 0;
}

// "F/F" with F a first-game save folder name: the game's save file itself.
bool game_save_slot(const char *name, std::string &slot) {
  while (*name == '/') ++name;
  const char *slash = strchr(name, '/');
  if (!slash) return false;
  size_t n = (size_t)(slash - name);
  if (n > kMaxSlotName || strncmp(name, PC_MC_GAME1_PREFIX, sizeof(PC_MC_GAME1_PREFIX) - 1)) return false;
  if (strlen(slash + 1) != n || strncmp(slash + 1, name, n)) return false;
  slot.assign(name, n);
  return true;
}

// The folder card paths lead into now, and its name in log lines.
const std::string &card_folder() { return mc.autosave_on ? mc_autosave_root() : mc_root(); }
const char *area() { return mc.autosave_on ? "autosaves" : "memory card 1"; }

WritingFile *writing_file(int fd) {
  for (auto &w : writing)
    if (w.fd == fd) return &w;
  return nullptr;
}

std::string parent_of(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Opens `path` for writing through its part file, which starts as a copy of
// the file when there is one (the game may rewrite only a piece of it),
// empty when truncating.
int open_for_writing(const std::string &path, int flags) {
  // What stands there must be a file of the card folder (or nothing yet):
  // a FIFO, a folder or a link out of the folder is never written over.
  char why[PATH_MAX + 96];
  const std::string &folder = card_folder();
  if (!pc_user_path_ok(path.c_str(), folder.c_str(), why, sizeof why) && errno != ENOENT) {
    pc_log("%s: %s %s; nothing is written", area(), path.c_str(), why);
    return -1;
  }
  struct stat st;
  bool exists = stat(path.c_str(), &st) == 0;
  if (exists && pc_file_kind(st.st_mode)) {
    pc_log("%s: %s is %s, not a file; nothing is written", area(), path.c_str(), pc_file_kind(st.st_mode));
    return -1;
  }
  if (!exists && !(flags & MC_OPEN_CREATE)) return -1;
  std::string part = mc_part_path(path);
  unlink(part.c_str());
  if (exists && !(flags & MC_OPEN_TRUNC) && !mc_copy_file(area(), path, part, folder)) return -1;
  int access = (flags & MC_ACCESS_MASK) == MC_ACCESS_WRITE ? O_WRONLY : O_RDWR;
  // Made afresh unless it holds the copy: never through a link left there.
  const int fresh = exists && !(flags & MC_OPEN_TRUNC) ? 0 : O_EXCL;
  int fd = open(part.c_str(), access | O_CREAT | O_NOFOLLOW | O_CLOEXEC | fresh, 0644);
  if (fd < 0) {
    pc_log("%s: cannot write %s: %s; the previous file is kept", area(), path.c_str(), strerror(errno));
    if (errno != EEXIST) unlink(part.c_str());
    return -1;
  }
  writing.push_back({fd, part, path, 0});
  return fd;
}

void fill_time(McDirTime &t, time_t when) {
  struct tm tm;
  memset(&t, 0, sizeof t);
  if (!gmtime_r(&when, &tm)) return;
  t.second = (u8)tm.tm_sec;
  t.minute = (u8)tm.tm_min;
  t.hour = (u8)tm.tm_hour;
  t.day = (u8)tm.tm_mday;
  t.month = (u8)(tm.tm_mon + 1);
  t.year = (u16)(tm.tm_year + 1900);
}

// Removes part files left by a run that ended while writing, so the game can
// delete a save folder it sees as empty.
void remove_leftover_parts(const std::string &dir) {
  DIR *d = opendir(dir.c_str());
  if (!d) return;
  while (dirent *e = readdir(d))
    if (mc_is_part_name(e->d_name)) unlink((dir + "/" + e->d_name).c_str());
  closedir(d);
}

}  // namespace

bool mc_path(const char *name, std::string &out) {
  if (!name) return false;
  while (*name == '/') ++name;
  // A game name is a path inside the card; ".." would climb out of it.
  for (const char *p = name; *p;) {
    const char *end = strchr(p, '/');
    size_t n = end ? (size_t)(end - p) : strlen(p);
    if (n == 2 && p[0] == '.' && p[1] == '.') {
      pc_log("memory card 1: refused the path %s: it leaves the card folder", name);
      return false;
    }
    p += n;
    while (*p == '/') ++p;
  }
  out = card_folder() + "/" + name;
  return out.size() <= kMaxCardPath;
}

void mc_reset(void) {
  for (auto &w : writing) {
    close(w.fd);
    unlink(w.part.c_str());
  }
  writing.clear();
  mc = State();
  mc_folders_reset();
}

extern "C" const char *pc_mc_root(void) { return mc_root().c_str(); }

extern "C" void pc_mc_set_save_closed(void (*fn)(const char *slot)) {
  mc_save_closed = fn ? fn : theatre_saved_stand_in;
}

extern "C" void pc_mc_set_autosave(int on) {
  mc.autosave_on = on != 0;
  if (mc.autosave_on) mc_autosave_root();
}

extern "C" int pc_mc_autosave_on(void) { return mc.autosave_on ? 1 : 0; }

void mc_free_kb_for_tests(int kb) { mc.free_kb = kb; }

extern "C" int sceMcInit(void) {
  mc_root();
  return 0;
}

extern "C" int sceMcGetInfo(int port, int slot, int *type, int *free_clusters, int *formatted) {
  (void)slot;
  bool card = port == 0;
  if (type) *type = card ? 2 : 0;
  if (free_clusters) *free_clusters = card ? mc.free_kb : 0;
  if (formatted) *formatted = card ? 1 : 0;
  return done(MC_CMD_GET_INFO, card ? 0 : MC_RESULT_NO_CARD);
}

extern "C" int sceMcOpen(int port, int slot, const char *name, int flags) {
  (void)slot;
  if (port != 0) return done(MC_CMD_OPEN, MC_RESULT_NO_CARD);
  std::string path;
  int fd = -1;
  int access = flags & MC_ACCESS_MASK;
  bool for_writing = access == MC_ACCESS_WRITE || access == MC_ACCESS_READ_WRITE;
  if (mc_path(name, path)) {
    if (for_writing)
      fd = open_for_writing(path, flags);
    else
      fd = pc_open_user_file(area(), path.c_str(), O_RDONLY | ((flags & MC_OPEN_CREATE) ? O_CREAT : 0), 0644,
                             card_folder().c_str());
  }
  int result = fd >= 0 ? fd : MC_RESULT_FAILED;
  if (pc_trace) pc_log("sceMcOpen(%s, 0x%x) = %d", path.c_str(), (unsigned)flags, result);
  std::string slot_name;
  if (fd >= 0 && for_writing && game_save_slot(name, slot_name)) {
    mc.save_fd = fd;
    mc.save_slot = slot_name;
  }
  return done(MC_CMD_OPEN, result);
}

extern "C" int sceMcClose(int fd) {
  int result = 0;
  WritingFile *w = writing_file(fd);
  if (w) {
    WritingFile f = *w;
    writing.erase(writing.begin() + (w - writing.data()));
    int err = f.err;
    if (!err && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && !err) err = errno;
    if (!err && mc_rename(f.part.c_str(), f.path.c_str()) != 0) err = errno ? errno : EIO;
    if (!err) {
      mc_sync_dir(parent_of(f.path));
    } else {
      pc_log("memory card 1: cannot write %s: %s; the previous file is kept", f.path.c_str(), strerror(err));
      unlink(f.part.c_str());
      result = MC_RESULT_FAILED;
    }
  } else {
    close(fd);
  }
  if (fd == mc.save_fd && fd >= 0) {
    std::string slot = mc.save_slot;
    mc.save_fd = -1;
    mc.save_slot.clear();
    if (result == 0 && mc_save_closed && !pc_variant.no_theatre) mc_save_closed(slot.c_str());
  }
  return done(MC_CMD_CLOSE, result);
}

extern "C" int sceMcSeek(int fd, int offset, int origin) {
  off_t pos = lseek(fd, (off_t)offset, origin);
  return done(MC_CMD_SEEK, pos < 0 ? -1 : (int)(u32)pos);
}

extern "C" int sceMcRead(int fd, void *buffer, int size) {
  char *p = (char *)buffer;
  int got = 0;
  while (size > 0 && got < size) {
    ssize_t n = read(fd, p + got, (size_t)(size - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      pc_log("%s: cannot read descriptor %d: %s", area(), fd, strerror(errno));
      return done(MC_CMD_READ, got ? got : -1);
    }
    if (n == 0) break;
    got += (int)n;
  }
  return done(MC_CMD_READ, got);
}

extern "C" int sceMcWrite(int fd, const void *data, int size) {
  const char *p = (const char *)data;
  int put = 0;
  while (size > 0 && put < size) {
    ssize_t n = write(fd, p + put, (size_t)(size - put));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The file being written is spoilt: its close keeps the previous one.
      const int err = n < 0 && errno ? errno : ENOSPC;
      WritingFile *w = writing_file(fd);
      if (w && !w->err) {
        w->err = err;
        pc_log("%s: cannot write %s: %s", area(), w->path.c_str(), strerror(err));
      }
      return done(MC_CMD_WRITE, put ? put : -1);
    }
    put += (int)n;
  }
  return done(MC_CMD_WRITE, put);
}

extern "C" int sceMcFlush(int fd) {
  fsync(fd);
  return done(MC_CMD_FLUSH, 0);
}

extern "C" int sceMcMkdir(int port, int slot, const char *name) {
  (void)slot;
  if (port != 0) return done(MC_CMD_MKDIR, MC_RESULT_NO_CARD);
  std::string path;
  if (!mc_path(name, path)) return done(MC_CMD_MKDIR, MC_RESULT_MKDIR);
  if (mkdir(path.c_str(), 0755) == 0) return done(MC_CMD_MKDIR, 0);
  return done(MC_CMD_MKDIR, errno == EEXIST ? MC_RESULT_FAILED : MC_RESULT_MKDIR);
}

extern "C" int sceMcGetDir(int port, int slot, const char *name, unsigned mode, int maximum, McDirEntry *table) {
  (void)slot;
  if (port != 0) return done(MC_CMD_GET_DIR, MC_RESULT_NO_CARD);
  // The whole listing comes with the first call.
  if (mode != 0 || !name || !table || maximum <= 0) return done(MC_CMD_GET_DIR, 0);
  const char *slash = strrchr(name, '/');
  std::string folder = slash ? std::string(name, (size_t)(slash - name)) : std::string();
  std::string pattern = slash ? std::string(slash + 1) : std::string(name);
  std::string dir;
  if (folder.size() > kMaxDirFolder || pattern.size() > kMaxDirPattern || !mc_path(folder.c_str(), dir))
    return done(MC_CMD_GET_DIR, 0);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  DIR *d = opendir(dir.c_str());
  if (!d) return done(MC_CMD_GET_DIR, 0);
  // Names in order, so that a listing is the same from run to run.
  std::vector<std::string> names;
  size_t entries = 0;
  while (dirent *e = readdir(d)) {
    if (++entries > kMaxDirEntries) {
      pc_log("%s: %s holds more than %zu entries; the rest are not listed", area(), dir.c_str(), kMaxDirEntries);
      break;
    }
    if (mc_is_part_name(e->d_name) || fnmatch(pattern.c_str(), e->d_name, 0) != 0) continue;
    names.push_back(e->d_name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  // A folder met twice (a link to the listed folder or to a folder listed
  // already) would list a slot twice and loop the walks over the slots.
  struct Seen {
    dev_t dev;
    ino_t ino;
    std::string name;
  };
  std::vector<Seen> seen;
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) seen.push_back({st.st_dev, st.st_ino, dir});
  char why[PATH_MAX + 96];
  int count = 0;
  for (const std::string &n : names) {
    if (count >= maximum) break;
    const std::string path = dir + "/" + n;
    if (n == "." || n == "..") {
      if (stat(path.c_str(), &st) != 0) continue;
    } else if (!pc_user_entry(dir.c_str(), n.c_str(), &st, why, sizeof why)) {
      pc_log("%s: %s %s; not listed", area(), path.c_str(), why);
      continue;
    } else if (S_ISDIR(st.st_mode)) {
      const auto again = std::find_if(seen.begin(), seen.end(),
                                      [&](const Seen &o) { return o.dev == st.st_dev && o.ino == st.st_ino; });
      if (again != seen.end()) {
        pc_log("%s: %s is %s again; the listing stops there", area(), path.c_str(), again->name.c_str());
        break;
      }
      seen.push_back({st.st_dev, st.st_ino, path});
    }
    McDirEntry &out = table[count++];
    memset(&out, 0, sizeof out);
    fill_time(out.created, st.st_ctime);
    fill_time(out.modified, st.st_mtime);
    bool folder_entry = S_ISDIR(st.st_mode);
    out.size = folder_entry ? 0 : (u32)st.st_size;
    out.attr = folder_entry ? MC_ATTR_FOLDER : MC_ATTR_FILE;
    size_t len = strnlen(n.c_str(), sizeof out.name - 1);
    memcpy(out.name, n.c_str(), len);
  }
  return done(MC_CMD_GET_DIR, count);
}

extern "C" int sceMcDelete(int port, int slot, const char *name) {
  (void)slot;
  if (port != 0) return done(MC_CMD_DELETE, MC_RESULT_NO_CARD);
  std::string path;
  const char *rel = name;
  while (rel && *rel == '/') ++rel;
  if (!rel || !*rel || !mc_path(name, path)) return done(MC_CMD_DELETE, MC_RESULT_FAILED);
  if (unlink(path.c_str()) == 0 || rmdir(path.c_str()) == 0) return done(MC_CMD_DELETE, 0);
  if (errno == ENOTEMPTY || errno == EEXIST) {
    remove_leftover_parts(path);
    if (rmdir(path.c_str()) == 0) return done(MC_CMD_DELETE, 0);
  }
  return done(MC_CMD_DELETE, MC_RESULT_FAILED);
}

extern "C" int sceMcFormat(int port, int slot) {
  (void)slot;
  return done(MC_CMD_FORMAT, port == 0 ? 0 : MC_RESULT_NO_CARD);
}

extern "C" int sceMcUnformat(int port, int slot) {
  (void)slot;
  return done(MC_CMD_UNFORMAT, port == 0 ? 0 : MC_RESULT_NO_CARD);
}

extern "C" int sceMcSync(int mode, int *cmd, int *result) {
  (void)mode;
  if (!mc.pending) return -1;
  mc.pending = false;
  if (cmd) *cmd = mc.cmd;
  if (result) *result = mc.result;
  return 1;
}
