// Autosaves: ten folders, the lowest number the newest. A new autosave is
// written whole into a hidden folder first; only then are the older folders
// moved up and the new one renamed to the newest. A step that fails puts
// every moved folder back, so the set is never left with a half-written or
// missing newest save, and no earlier save is written over.

#include "platform/io/autosave.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/program.h"
#include "platform/core/user_open.h"
#include "platform/io/save_files.h"

namespace {

struct State {
  std::string mod_options;
  int force_lose = -1;
};
State as;

std::string slot_name(int n) {
  const PcAutosaveLayout &l = pc_autosave_layout();
  char name[64];
  snprintf(name, sizeof name, "%s%02d", l.prefix, l.newest + n);
  return name;
}

bool exists(const std::string &path, bool *is_dir = nullptr) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  if (is_dir) *is_dir = S_ISDIR(st.st_mode);
  return true;
}

bool icons_usable(const PcAutosaveLayout &l, const std::string &folder) {
  if (l.icon_sys_bytes) {
    struct stat st;
    return stat((folder + "/" + l.icons[0]).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_size == (off_t)l.icon_sys_bytes;
  }
  for (int i = 0; i < l.icon_count; ++i)
    if (access((folder + "/" + l.icons[i]).c_str(), R_OK) != 0) return false;
  return true;
}

// Looks for a save folder of the game whose icon files can be copied; `dir`
// is searched, not created.
bool find_icons(const std::string &dir, std::string &found) {
  const PcAutosaveLayout &l = pc_autosave_layout();
  DIR *d = opendir(dir.c_str());
  if (!d) return false;
  bool ok = false;
  while (dirent *e = readdir(d)) {
    if (strncmp(e->d_name, l.prefix, strlen(l.prefix))) continue;
    std::string folder = dir + "/" + e->d_name;
    if (icons_usable(l, folder)) {
      found = folder;
      ok = true;
      break;
    }
  }
  closedir(d);
  return ok;
}

// The icon files of an earlier save (those that open), else a blank
// icon.sys where the layout has one.
void add_icons(const std::string &root, const std::string &folder) {
  const PcAutosaveLayout &l = pc_autosave_layout();
  std::string icons;
  const bool own = find_icons(root, icons);
  if (own || find_icons(mc_root_path(), icons)) {
    for (int i = 0; i < l.icon_count; ++i)
      mc_copy_file("autosave", icons + "/" + l.icons[i], folder + "/" + l.icons[i], own ? root : mc_root_path());
  } else if (l.icon_sys_bytes >= 4) {
    std::vector<char> blank((size_t)l.icon_sys_bytes, 0);
    memcpy(blank.data(), "PS2D", 4);
    mc_replace_file("autosave", folder + "/" + l.icons[0], blank.data(), blank.size());
  }
}

// The renames of one rotation, undone in reverse when a later step fails.
class Moves {
 public:
  bool move(const std::string &from, const std::string &to) {
    if (mc_rename(from.c_str(), to.c_str()) != 0) {
      int err = errno ? errno : EIO;
      pc_log("autosave: cannot move %s to %s: %s", from.c_str(), to.c_str(), strerror(err));
      return false;
    }
    done_.push_back({from, to});
    return true;
  }
  void undo() {
    for (size_t i = done_.size(); i-- > 0;) {
      if (mc_rename(done_[i].to.c_str(), done_[i].from.c_str()) != 0)
        pc_log("autosave: cannot move %s back to %s: %s", done_[i].to.c_str(), done_[i].from.c_str(), strerror(errno));
    }
    done_.clear();
  }

 private:
  struct Move {
    std::string from, to;
  };
  std::vector<Move> done_;
};

// Writes the record into `folder` as the newest slot's file; 0 or -1, logged.
int write_new(const std::string &folder, const void *record, int length) {
  std::string file = folder + "/" + slot_name(0);
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    pc_log("autosave: cannot write %s: %s", file.c_str(), strerror(errno));
    return -1;
  }
  int err = mc_write_all(fd, record, (size_t)length);
  if (err) {
    pc_log("autosave: short write to %s: %s", file.c_str(), strerror(err));
    close(fd);
    return -1;
  }
  if (fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && !err) err = errno;
  if (err) {
    pc_log("autosave: cannot write %s: %s", file.c_str(), strerror(err));
    return -1;
  }
  return 0;
}

}  // namespace

void autosave_reset(void) {
  as = State();
  mc_autosave_root_reset();
}

extern "C" const char *pc_autosave_root(void) { return mc_autosave_root().c_str(); }

extern "C" int pc_autosave_write(const void *record, int length) {
  if (!record || length < 0) return -1;
  const std::string root = pc_autosave_root();
  if (!mc_mkdir_p(root)) {
    pc_log("autosave: cannot write %s: %s", root.c_str(), strerror(errno));
    return -1;
  }
  // The rotation moves and drops folders of the card's own names: in the
  // card's folder it would move the card's saves and delete slot 10's.
  if (const char *why = mc_autosave_root_refused()) {
    pc_log("autosave: %s; no autosave is written there", why);
    return -1;
  }
  const std::string fresh = root + "/.autosave-new" MC_PART_SUFFIX;
  const std::string dropped = root + "/.autosave-old" MC_PART_SUFFIX;
  // Left by a run that ended in the middle: never installed, or already
  // dropped from the set.
  mc_remove_tree(fresh);
  mc_remove_tree(dropped);

  if (mkdir(fresh.c_str(), 0755) != 0) {
    pc_log("autosave: cannot write %s: %s", fresh.c_str(), strerror(errno));
    return -1;
  }
  if (write_new(fresh, record, length) != 0) {
    mc_remove_tree(fresh);
    return -1;
  }
  add_icons(root, fresh);
  mc_sync_dir(fresh);

  Moves moves;
  bool ok = true;
  std::string oldest = root + "/" + slot_name(PC_AUTOSAVE_COUNT - 1);
  if (exists(oldest)) ok = moves.move(oldest, dropped);
  for (int n = PC_AUTOSAVE_COUNT - 2; ok && n >= 0; --n) {
    std::string from = root + "/" + slot_name(n), to = root + "/" + slot_name(n + 1);
    bool is_dir = false;
    if (!exists(from, &is_dir)) continue;  // a gap in the set moves up with it
    if (is_dir) {
      std::string file = from + "/" + slot_name(n);
      if (exists(file)) ok = moves.move(file, from + "/" + slot_name(n + 1));
    }
    if (ok) ok = moves.move(from, to);
  }
  const std::string newest = root + "/" + slot_name(0);
  if (ok) ok = moves.move(fresh, newest);
  if (!ok) {
    moves.undo();
    mc_remove_tree(fresh);
    mc_sync_dir(root);
    return -1;
  }
  if (exists(dropped) && !mc_remove_tree(dropped)) pc_log("autosave: cannot remove %s", dropped.c_str());
  mc_sync_dir(root);
  pc_log("autosave written: %s", (newest + "/" + slot_name(0)).c_str());
  return 0;
}

namespace {

const std::string &mod_options_path() {
  if (as.mod_options.empty()) {
    const char *p = pc_env_text("ZORV_MOD_OPTIONS");
    as.mod_options = p[0] ? std::string(p) : mc_base_dir() + "/mod-options.dat";
  }
  return as.mod_options;
}

}  // namespace

extern "C" int pc_mod_defaults_load(void *buffer, int length) {
  if (!buffer || length <= 0) return 0;
  const std::string &path = mod_options_path();
  // The default file is held to the data folder; one the user named is theirs.
  const bool named = pc_env_text("ZORV_MOD_OPTIONS")[0] != 0;
  int fd = pc_open_user_file("mod options", path.c_str(), O_RDONLY, 0, named ? nullptr : mc_base_dir().c_str());
  if (fd < 0) return 0;
  struct stat st;
  int ok = 0;
  if (fstat(fd, &st) == 0 && st.st_size != (off_t)length) {
    pc_log("mod options: %s holds %lld bytes, not %d; using the defaults", path.c_str(), (long long)st.st_size, length);
  } else {
    ok = read(fd, buffer, (size_t)length) == (ssize_t)length;
  }
  close(fd);
  return ok;
}

extern "C" void pc_mod_defaults_save(const void *data, int length) {
  if (!data || length < 0) return;
  mc_mkdir_p(mc_base_dir());
  mc_replace_file("mod options", mod_options_path(), data, (size_t)length);
}

extern "C" const char *pc_mod_defaults_path(void) { return mod_options_path().c_str(); }

extern "C" int pc_test_force_lose(void) {
  if (as.force_lose < 0) as.force_lose = pc_env_flag("ZORV_PC_TEST_LOSE") ? 1 : 0;
  return as.force_lose;
}

namespace {

// Adds one folder; a path too long for the record is left out.
void add_dir(ModDir *list, int &count, const std::string &path, int original) {
  if (path.size() >= sizeof list[count].path) {
    pc_log("mods: folder path too long: %s", path.c_str());
    return;
  }
  memcpy(list[count].path, path.c_str(), path.size() + 1);
  list[count].original = original;
  ++count;
}

}  // namespace

extern "C" int pc_mod_dirs(const char *kind, const char *override_var, ModDir *list, int capacity) {
  if (!kind || !list) return 0;
  if (override_var) {
    const char *dir = pc_env_text(override_var, "");
    if (dir[0]) {
      if (capacity <= 0) return 0;
      int count = 0;
      add_dir(list, count, dir, 0);
      return count;
    }
  }
  const char *mods = pc_env_text("ZORV_PC_MODS_DIR");
  if (!mods[0]) mods = pc_env_default("ZORV_PC_MODS_DIR");  // empty counts as unset
  if (capacity <= 0) return 0;
  const std::string m = mods;
  int count = 0;
  add_dir(list, count, m + "/Replacements/" + kind, 0);
  if (capacity == 1) return count;
  add_dir(list, count, m + "/" + kind, 0);
  if (capacity == 2 || pc_env_text("ZORV_PC_ORIGINAL")[0] == '0') return count;
  add_dir(list, count, m + "/Original/" + kind, 1);
  return count;
}
