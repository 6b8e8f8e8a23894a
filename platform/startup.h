// The platform's share of a program's start-up list: the initialisers every
// program runs before main(), in their fixed order, between the program's
// first steps (its choices of the platform, the memory windows) and its last
// (its sound, movies and game hooks). Each program's list calls
// pc_startup_run from its own constructor.
#pragma once
#include <initializer_list>

#include "platform/core/core.h"
#include "platform/core/diag.h"
#include "platform/core/prof.h"
#include "platform/core/program.h"
#include "platform/core/retail_fill.h"
#include "platform/device/device.h"
#include "platform/device/vu1.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gs.h"
#include "platform/gs/soft/soft.h"
#include "platform/io/window.h"
#include "platform/kernel/kernel.h"

using pc_init_fn = void (*)(void);

inline void pc_vu1_state_init(void) { vu1_init(); }

inline constexpr pc_init_fn pc_platform_initialisers[] = {
    pc_window_init,  // quit handling; the window's start and presentation for the device thread
    pc_device_init,
    pc_retail_fill,
    pc_core_init,
    pc_diag_init,
    pc_rodata_init,
    pc_ovl_snapshot,
    pc_prof_init,
    gs_soft_init,
    gsgl_init,
    gs_init,  // ends by letting the device thread start DMA and presentation
    pc_kernel_init,
    vu1_core_init,
    pc_vu1_state_init,
};

// Runs the program's `first` steps, the platform's initialisers, then its
// `last` steps.
inline void pc_startup_run(std::initializer_list<pc_init_fn> first, std::initializer_list<pc_init_fn> last) {
  for (pc_init_fn f : first) f();
  for (pc_init_fn f : pc_platform_initialisers) f();
  for (pc_init_fn f : last) f();
}
