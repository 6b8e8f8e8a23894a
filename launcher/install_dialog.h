// The install dialog of an add-on pack: what it holds, the target game,
// files already there, the space it needs; then the install's progress and
// its result.
#pragma once

struct AddonScan;

// Both return 1 when the user closed the window, else 0.
int install_addon(const char *path);
int install_progress(AddonScan *scan, int game, int replace);
