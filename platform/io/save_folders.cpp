/*
 * Decides once where the data folder, the card folder and the autosave folder lie, and keeps the
 * answers in one shared state. The card's path and the data folder are settled together from the
 * environment, and the autosave folder builds on the data folder unless it has its own setting.
 * Naming the card folder is kept apart from creating it, so a path check has no effect on the
 * disk.
 */
#include "platform/io/save_folders.h"

#include <cerrno>
#include <cstring>

#include "platform/console/memcard.h"
#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/program.h"
#include "platform/core/user_file.h"
#include "platform/io/save_files.h"

namespace {

// The longest folder path whose saves card paths (1,099 characters) reach.
const size_t kMaxFolderPath = 1023;

const char *const game1_icons[] = {"icon.sys", "zorvanel.ico"};
const PcAutosaveLayout game1_layout = {"autosave", PC_MC_GAME1_PREFIX, 0, game1_icons, 2, 0};

struct Folders {
  std::string base;
  std::string root;
  bool paths_decided = false;
  bool root_made = false;
  std::string autosave_root;
  bool autosave_root_decided = false;
  std::string autosave_refusal;
};
Folders sf;

void decide_paths() {
  if (sf.paths_decided) return;
  sf.paths_decided = true;
  const char *save = pc_env_text("ZORV_SAVE_DIR");
  if (save[0]) {
    sf.root = save;
    // The data folder is the parent of the named folder, so trailing slashes are dropped first:
    // "/data/card/" gives "/data", "card" gives "." and "/card" gives "/". The card path itself
    // stays as given.
    std::string s = save;
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    size_t slash = s.rfind('/');
    if (slash == std::string::npos) sf.base = ".";
    else if (slash == 0) sf.base = "/";
    else sf.base = s.substr(0, slash);
    return;
  }
  const char *xdg = pc_env_text("XDG_DATA_HOME");
  if (xdg[0]) sf.base = std::string(xdg) + "/zorvanel-pc";
  else sf.base = std::string(pc_env_text("HOME")) + "/.local/share/zorvanel-pc";
  sf.root = sf.base + "/memcard0";
}

}  // namespace

const PcAutosaveLayout &pc_autosave_layout(void) {
  return pc_variant.autosave ? *pc_variant.autosave : game1_layout;
}

const std::string &mc_base_dir(void) {
  decide_paths();
  return sf.base;
}

// The pointer refers to the shared state and must not be kept across mc_folders_reset.
const char *pc_mc_data_dir(void) { return mc_base_dir().c_str(); }

const std::string &mc_root_path(void) {
  decide_paths();
  return sf.root;
}

const std::string &mc_root(void) {
  decide_paths();
  if (!sf.root_made) {
    // Set before the attempt, so a failed creation is logged once and not retried; callers still
    // get the path.
    sf.root_made = true;
    if (!mc_mkdir_p(sf.root)) pc_log("memory card 1: cannot create %s: %s", sf.root.c_str(), strerror(errno));
    pc_log("memory card 1: %s", sf.root.c_str());
  }
  return sf.root;
}

const std::string &mc_autosave_root(void) {
  if (!sf.autosave_root_decided) {
    sf.autosave_root_decided = true;
    const char *dir = pc_env_text("ZORV_AUTOSAVE_DIR");
    sf.autosave_root = dir[0] ? std::string(dir) : mc_base_dir() + "/" + pc_autosave_layout().folder;
    if (!mc_mkdir_p(sf.autosave_root))
      pc_log("autosaves: cannot create %s: %s", sf.autosave_root.c_str(), strerror(errno));
    pc_log("autosaves: %s", sf.autosave_root.c_str());
  }
  return sf.autosave_root;
}

// Deciding the autosave folder also creates it, while the card folder is only named. The returned
// text is kept in the shared state and is overwritten by the next call.
const char *mc_autosave_root_refused(void) {
  const std::string &root = mc_autosave_root();
  const std::string &card = mc_root_path();
  std::string &why = sf.autosave_refusal;
  why.clear();
  // Containment is tested both ways, and when both hold the two paths are the same folder.
  const bool in_card = pc_folder_within(root.c_str(), card.c_str());
  const bool holds_card = pc_folder_within(card.c_str(), root.c_str());
  if (in_card && holds_card)
    why = root + " is memory card 1's folder";
  else if (in_card)
    why = root + " lies inside memory card 1's folder " + card;
  else if (holds_card)
    why = "memory card 1's folder " + card + " lies inside " + root;
  else if (root.size() > kMaxFolderPath)
    // The load screen reaches the saves by card paths, which could not hold
    // the names inside it.
    why = root + " is longer than " + std::to_string(kMaxFolderPath) + " characters";
  return why.empty() ? nullptr : why.c_str();
}

// Leaves the card and data folders as decided, so only the autosave setting is looked up again.
void mc_autosave_root_reset(void) {
  sf.autosave_root.clear();
  sf.autosave_root_decided = false;
}

void mc_folders_reset(void) { sf = Folders(); }
