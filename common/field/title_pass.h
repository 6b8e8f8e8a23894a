// The top level's title pass both games share: the title's entry word
// turned into an overlay and its entry, the entry run, and the loads of a
// save it leaves pending, each entering it again; in front of the first
// title, the developer program the environment names. What differs between
// the games (the word's format, the calls around the entry) is the record.
#pragma once
#include "platform/console/types.h"

struct TitlePass {
  const char *area;  // the log's prefix: "control", "main"
  s32 title_overlay;
  s32 (*title)(void);      // the title screen: its entry word (0: nothing to enter)
  const void *title_code;  // the title's own function: a word naming it enters nothing
  // The overlay and console code address a word names.
  void (*decode)(u32 word, s32 *overlay, u32 *address);
  s32 (*load_overlay)(s32 number);
  s32 (*take_action)(void);       // the pending top-level action, cleared
  void (*title_init)(void);       // a new game's state, before the load screen
  s32 (*load_screen)(s32 mode);   // 1 when a save was loaded
  void (*set_resume)(s32 resume);
  void (*before_run)(bool again);  // null: none; `again` after a load
  // The developer program list (null: none): the word ZORV_PC_DEV_PROGRAM
  // names, 0 for none; and the font's debug print switched on while it runs
  // (whether it was on), then back.
  u32 (*dev_word)(void);
  bool (*debug_print_on)(void);
  void (*debug_print_set)(bool on);
};

// One visit of the title (or, the first time, the developer program in its
// place) and of what its word names, with the loads that follow the entry.
void title_pass(const TitlePass &pass);
// The developer program may run again (tests).
void title_pass_reset_for_tests(void);
