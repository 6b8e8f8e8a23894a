// The game-control thread: the boot's sound bank, the memory-card check and
// the logos, then for ever the title and what its result word names.
#pragma once
#include "common/field/boot_hooks.h"
#include "platform/console/types.h"

struct sMcArgs;

extern "C" {
// Row 3 of the system thread table: gives way once, then runs the game;
// never returns.
void ControlEntry(void *arg);
// The boot checks (the hard disk, the cards' room for a save), then the
// logos: what Logo returns.
s32 LogoFirst(void);
// The two logo movies: 1 when START skipped them, else 0.
s32 Logo(void);
// One IPU movie by name: 1 when START ended it, 0 when it ended or did not
// open.
s32 ipuplay(const char *name);
}

// The boot's sound bank: the effects and their bank into slot 0 and the
// second bank, waiting a frame at a time (a bounded number) for its upload.
void control_boot_bank(void);
// One visit of the title and of what its result word names, with the
// load-a-save requests that follow the game.
void control_title_pass(void);

// What the flow calls of its neighbours; tests put doubles in their place.
struct ControlCalls {
  s32 (*sleep)(void);  // the end of a frame (zglSleep)
  s32 (*mc_request)(s32 port, s32 type, const sMcArgs *args, s32 *result);
  s32 (*mc_main)(void);
  s32 (*title)(void);             // Title
  s32 (*load_screen)(s32 mode);   // MenuFileMain
  s32 (*mod_panel)(const s32 *busy);  // zmodTitleFrame
};
// The calls in use.
const ControlCalls &control_calls(void);
// Null members (or a null record): the real calls.
void control_calls_for_tests(const ControlCalls *calls);
// The first line of the card warning shown last, or null when none was.
const char *control_card_warning_for_tests(void);
