// The install dialog of an add-on pack: what it holds, the target game,
// files already there, the space it needs; then the install's progress and
// its result.
#pragma once

#include <cstdint>
#include <string>

struct AddonScan;

// Both return 1 when the user closed the window, else 0.
int install_addon(const char *path);
int install_progress(AddonScan *scan, int game, int replace);

// Free space kept spare beyond an add-on's files.
constexpr uint64_t install_space_spare = 64000000;
// The size of the column and of the text saying where the files go.
constexpr float install_folder_width = 300, install_folder_size = 19;
// Whether `unpacked` bytes leave less than the spare of `free_bytes`.
bool install_space_short(uint64_t unpacked, uint64_t free_bytes);
// "Unpacks to 12 MB; 3.4 GB free.", with the shortage when there is one.
std::string install_space_line(uint64_t unpacked, uint64_t free_bytes);
// "Goes into FOLDER." with line breaks where that width of text is full.
std::string install_folder_text(const char *folder, float width, float size);

