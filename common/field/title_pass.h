// The top level's title pass both games share: the title's entry word
// turned into an overlay and its entry, the entry run, and the loads of a
// save it leaves pending, each entering it again; in front of the first
// title, the developer program the environment names. What differs between
// the games (the word's format, the calls around the entry) is the record.
#pragma once
#include "platform/console/types.h"

// A program's developer list: its words by number (0: an empty word) and the
// names ZORV_PC_DEV_PROGRAM may give in place of a number.
struct DevProgramName {
  const char *name;
  int word;
};
struct DevPrograms {
  const u32 *words;
  int count;
  const DevProgramName *names;
  int name_count;
};

// The word of the developer program ZORV_PC_DEV_PROGRAM names in `list` (its
// word number or name), or 0: unset, unknown or an empty word (told).
u32 dev_program_word(const DevPrograms &list);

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
  // The developer program list (null: none), and the font's debug print
  // switched on while one runs (whether it was on), then back.
  const DevPrograms *dev_programs;
  bool (*debug_print_on)(void);
  void (*debug_print_set)(bool on);
};

// One visit of the title (or, the first time, the developer program in its
// place) and of what its word names, with the loads that follow the entry.
void title_pass(const TitlePass &pass);
// The developer program may run again (tests).
void title_pass_reset_for_tests(void);
