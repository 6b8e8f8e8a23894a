// Per-game autosaves in ten rotating folders, the title's mod-option
// defaults, the lose-every-battle test switch, and the mods folders searched
// for movies, music, pictures and theatre files. The calls game code makes
// (pc_autosave_write, the mod-option defaults, the lose switch) are in
// platform/console/saves.h and platform/console/test_switches.h.
#pragma once
#include "platform/console/saves.h"
#include "platform/console/test_switches.h"
#include "platform/console/types.h"
#include "platform/io/save_folders.h"

// The first game's save record (sSaveData), also the size of a save file.
enum : int { PC_SAVE_RECORD_SIZE = 91056 };

// Autosave folders: the card prefix and ten numbers, newest first.
enum : int { PC_AUTOSAVE_COUNT = 10 };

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

// Forgets the autosave folder and the mod-options path, so a test can start
// afresh with a new environment.
void autosave_reset(void);
