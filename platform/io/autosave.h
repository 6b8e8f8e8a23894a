// Per-game autosaves in ten rotating folders, the title's mod-option
// defaults, the lose-every-battle test switch, and the mods folders searched
// for movies, music, pictures and theatre files. The calls game code makes
// (pc_autosave_write, the mod-option defaults, the lose switch) are in
// platform/console/saves.h and platform/console/test_switches.h.
#pragma once
#include "platform/console/saves.h"
#include "platform/console/test_switches.h"
#include "platform/console/types.h"

// The first game's save record (sSaveData), also the size of a save file.
enum : int { PC_SAVE_RECORD_SIZE = 91056 };

// Autosave folders: the card prefix and ten numbers, newest first.
enum : int { PC_AUTOSAVE_COUNT = 10 };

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

// One folder of a mods search list.
struct ModDir {
  char path[512];
  int original;  // the converted originals of the disc
};

extern "C" {
// The autosave folder, created with its parents on first use.
const char *pc_autosave_root(void);
// The folders to search for files of `kind` ("music", "movies", "screens",
// "theatre"), best first; `override_var` names a variable that, when set,
// is the only folder. Result: folders written to `list`.
int pc_mod_dirs(const char *kind, const char *override_var, ModDir *list, int capacity);
}
