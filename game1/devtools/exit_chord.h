// What every test program shares: the way out (SELECT held and START newly
// pressed on the first pad in the same frame) and the end of a frame.
#pragma once
#include "platform/console/types.h"

// The resource arena of the test programs, inside main memory.
constexpr u32 DEV_TEST_ARENA = 0x1000000, DEV_TEST_ARENA_BYTES = 0x1000000;
// The arena for a program that needs `bytes` of it: its address, or 0 (told)
// when it is larger than the arena or the arena is not mapped.
u32 dev_test_arena(u32 bytes);

// Whether the exit chord is down this frame.
bool dev_exit_chord(void);
// One frame's end: zglSleep, or the tests' frame.
s32 dev_frame_end(void);
// Tests: the frame's end (null: zglSleep again).
void dev_frame_for_tests(s32 (*frame_end)(void));
