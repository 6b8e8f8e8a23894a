// The file browser: folders and the places of the user's disks, offering
// add-on packs (`browse_archives` set) or images of the disc being chosen.
#pragma once
#include <cstddef>

// 1 with the chosen path in out, 0 when the user left from the places
// view, -1 when the window was closed.
int browse(char *out, size_t out_size);
