// The second game's small development entries (the widget and menu test, the
// texture test with its palette viewer, the reset wait, the light-set dump,
// the empty hooks) and the developer program list ZORV_PC_DEV_PROGRAM names
// one of, run once in place of the first title.
#pragma once
#include "common/field/title_pass.h"
#include "game2/engine/light.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/types.h"

// Rows of the widget and menu test.
constexpr s32 UI_TEST_ROWS = 7;

extern "C" {
void uiTestScreen(void);
void TexturTest(void);
// The palette viewer: a full-screen sprite of the texture at GS block
// 0x3C00 with the palette `counter` blocks above it; Right and Left step the
// counter (15 bits), printed at (16, 16).
void debugCounterStepAndDraw(void);
// The glow test: the water test's studio, the scene's files from the
// development host (none here: told as the assertions say), until the exit
// chord.
void glowRunScene(void);
// The left stick moves the character on the ground, Up and Down raise and
// lower it, and it faces the stick's way.
void glowUpdateFromPad(ZorvActor *actor);
void resetWaitForPad(void);
// The battle test: battles set up on the battle's configuration screen,
// one after another, until it answers 0.
void battleTestLoop(void);
// Each of the 24 vectors of `set` to LOG with its label.
void lightSetLogDump(const sLightSet *set);
// The log hook of the development builds: nothing.
void LOG(const void *data, const char *label);
void emptyTestHook(void);
// The choice menu test: a list of 19 options in two columns; CROSS takes the
// chosen one, TRIANGLE opens a sub list of 4 whose choice ends the test
// (none: back to the list). Returns the result taken (1-based, 0 none).
s32 choiceMenuTest(void);
}

// The widget test's cursor row and the palette viewer's counter (tests).
s32 ui_test_cursor(void);
s32 debug_counter(void);
void debug_counter_set_for_tests(s32 value);
// Tests: what the light-set dump hands its vectors to (null: LOG again).
void light_log_for_tests(void (*hook)(const void *data, const char *label));

// The developer programs this program has, by word number and name.
const DevPrograms &main_dev_programs(void);
