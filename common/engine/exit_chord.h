// What every test program of both games shares: the way out (SELECT held and
// START newly pressed on the first pad in the same frame), the end of a
// frame, and the resource arena they run in. The pad words and the frame's
// end are each program's own, bound at start-up.
#pragma once
#include "platform/console/types.h"

struct ExitChordPad {
  const u16 *held, *pressed;  // port 0's words
  s32 (*frame_end)(void);
};
void dev_exit_chord_bind(const ExitChordPad &pad);

// The resource arena of the test programs, inside main memory.
constexpr u32 DEV_TEST_ARENA = 0x1000000, DEV_TEST_ARENA_BYTES = 0x1000000;
// The arena for a program that needs `bytes` of it: its address, or 0 (told)
// when it is larger than the arena or the arena is not mapped.
u32 dev_test_arena(u32 bytes);

// Whether the exit chord is down this frame.
bool dev_exit_chord(void);
// A screen that returns at once when the chord is already down on entry:
// SELECT and START both held (one pressed this frame or earlier).
bool dev_exit_chord_on_entry(void);
// One frame's end: the bound one, or the tests'.
s32 dev_frame_end(void);
// Tests: the frame's end (null: the bound one again).
void dev_frame_for_tests(s32 (*frame_end)(void));
