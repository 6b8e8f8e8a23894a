/*
 * Clears the shared state, then sets the defaults that are not zero.
 */
#include "launcher/state.h"

#include <cstring>

LauncherState launcher;

void launcher_state_reset() {
  memset(&launcher, 0, sizeof launcher);
  settings_defaults(&launcher.set);
  launcher.pad_layout = -1;
  launcher.mouse_row = -1;
}
