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
