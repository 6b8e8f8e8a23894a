// SDL's initialisation and hints are not thread-safe, and two host threads
// start parts of it: the device thread its video and controllers, the IOP
// thread its audio. Each holds this lock around its hints and init calls.
#pragma once

void pc_sdl_init_lock(void);
void pc_sdl_init_unlock(void);

struct PcSdlInitScope {
  PcSdlInitScope() { pc_sdl_init_lock(); }
  ~PcSdlInitScope() { pc_sdl_init_unlock(); }
  PcSdlInitScope(const PcSdlInitScope &) = delete;
  PcSdlInitScope &operator=(const PcSdlInitScope &) = delete;
};

// Whether the environment names a display for SDL: SDL_VIDEODRIVER, DISPLAY
// or WAYLAND_DISPLAY set and not empty. Without one SDL would fall back on
// its offscreen driver, whose window nobody sees.
bool pc_sdl_display_named(void);
