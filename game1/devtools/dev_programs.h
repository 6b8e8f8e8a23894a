// The developers' program list of the title overlay's data and the menus
// that start test programs from it: the test program menu over the engine's
// on-screen menu, the physics test picker, the movie check, the battle
// overlay's test grid and the small entries of the list.
#pragma once
#include "platform/console/types.h"

constexpr int DEV_PROGRAM_WORDS = 21, TEST_PROGRAMS = 7, DEV_MOVIES = 103;

// A program of the test program menu: its label and entry (null: a program
// this build does not carry yet).
struct TestProgram {
  const char *label;
  void (*program)(void);
};

extern "C" {
// Overlay number << 24 | console code address of each developer program;
// no code reads it.
extern const u32 title_dummy_table[DEV_PROGRAM_WORDS];
// The test program menu's programs by item value 1-7.
extern const TestProgram func_51[TEST_PROGRAMS];

void TestProgramMenu(void);
s32 PhysicsTestMenu(void);
void ZorvMovieCheck(void);
void OverlayCallTest(void);
void dummy_func(void);
void FieldTestStub(void);
void BattleTestStub(void);
// The battle overlay's test loop: the configuration screen, the test grid
// and a battle, over and over until the exit chord on the screen.
void BattleTestLoop(void);
// The test grid of the battle overlay's test loop, into the frame packet.
void testScreen(void);
}

// The battle's configuration screen with the test programs' frames: false
// when the exit chord left it (the loops that run it forever leave so).
bool dev_battle_config(void);
// The battle the test loops run: battleProc, or the tests' stand-in.
s32 dev_battle(void);
// Tests: the battle the loops run (null: battleProc again).
void dev_battle_for_tests(s32 (*battle)(void));

// The list ZORV_PC_DEV_PROGRAM names a program of (common/field/title_pass).
struct DevPrograms;
const DevPrograms &dev_program_list(void);

// Tests: the programs the test menu's items run (null: func_51 again), the
// movie check's and the physics menu's cursors, the movie names.
void test_programs_for_tests(const TestProgram *programs);
s32 movie_check_cursor(void);
s32 physics_menu_cursor(void);
const char *dev_movie_name(s32 index);
