// The console's pad library (platform/console/pad.h), answered from one
// button word and four stick bytes that the device thread refreshes at every
// presentation from the keyboard, one game controller, ZORV_PC_AUTOPAD and
// the control file.
#pragma once
#include <cstddef>

#include "platform/console/pad.h"
#include "platform/console/test_switches.h"
#include "platform/console/types.h"

union SDL_Event;

extern "C" {
// The last sample: the button word (low 16 bits) and the sticks (right x,
// right y, left x, left y; 128 at rest). Each is read and written as one
// 32-bit word.
extern u32 pc_buttons;
extern u8 pc_sticks[4];
u16 pc_pad_buttons(void);
void pc_pad_sticks(u8 out[4]);
}

// Device thread, with a window: SDL events the pad cares about (keys,
// controllers coming and going), then one sample of everything.
void pad_handle_event(const SDL_Event &ev);
void pad_sample(u32 frame);
// Device thread, headless: the automatic sources alone.
void pad_sample_headless(u32 frame);
// Opens the first connected game controller when none is open.
void pad_open_first_controller(void);
// The control file's pending screenshot path: copied out (and the request
// cleared) when there is one.
bool pad_control_take_shot(char *path, size_t size);
