// Where saves live: the data folder, memory card 1's folder and the
// autosave folder, each decided on first use and kept for the run, and the
// shape of a game's autosave folders. The card (memcard.cpp) and the
// autosaves (autosave.cpp) both stand on this.
#pragma once
#include <string>

// What a game's autosaves look like (pc_variant.autosave; the first game's
// by default).
struct PcAutosaveLayout {
  const char *folder;      // the autosave root's name in the data folder
  const char *prefix;      // card folder names: prefix + two digits
  int newest;              // the newest folder's number
  const char *const *icons;  // icon files copied from an earlier save, icon.sys first
  int icon_count;
  // 0: an earlier save counts when each icon file is readable. Otherwise
  // its icon.sys must be this long, and without one the new save gets a
  // blank icon.sys of this length ("PS2D" and zeros).
  int icon_sys_bytes;
};
// The layout in force.
const PcAutosaveLayout &pc_autosave_layout(void);

// The data folder: the folder above memory card 1 (controller layout, mod
// options, autosaves). Not created here.
const char *pc_mc_data_dir(void);
const std::string &mc_base_dir(void);

// Card folder paths.
const std::string &mc_root(void);       // created on first use
const std::string &mc_root_path(void);  // the same path, never created
// The autosave folder: ZORV_AUTOSAVE_DIR, else the layout's folder in the
// data folder; created with its parents on first use.
const std::string &mc_autosave_root(void);
// Why the autosave folder may not be used: it lies inside memory card 1's
// folder or the card inside it (its rotation would move and drop the
// card's saves). Null when it may.
const char *mc_autosave_root_refused(void);

// Forgets the autosave folder only (the next use decides it again).
void mc_autosave_root_reset(void);
// Forgets every decided folder.
void mc_folders_reset(void);
