// The sub-screens of the settings screen: the disc chooser (images found on
// the user's disks, or the file browser) and the add-ons screen (installed
// add-ons of every game, new installs, removal).
#pragma once
#include <string>

struct InstalledAddon;

// Both return 1 when the user closed the window, else 0.
int disc_chooser(int slot);
int addons_screen();
// An installed add-on's row on the add-ons screen, and the removal question.
std::string addon_row_text(const InstalledAddon &addon, int game);
std::string addon_removal_text(const InstalledAddon &addon, int game);

// Fills the candidate list for the current game and `disc_slot`.
void find_disc_images();
