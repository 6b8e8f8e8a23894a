/*
 * Carries one visit from the title's result word to running code: the word is decoded to an
 * overlay and address, the address to a function, and the overlay is loaded before the call. The
 * developer program takes the same path but replaces the whole visit. Only tp outlasts a call.
 */
#include "common/field/title_pass.h"

#include <cstdlib>
#include <cstring>

#include "platform/console/env.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr s32 ACTION_LOAD = 2;
constexpr s32 LOAD_SCREEN_LOAD = 1, SAVE_LOADED = 1;

struct TitlePassState {
  bool dev_asked = false;  // the developer program the environment names, once
};
TitlePassState tp;

typedef void (*Entry)(void);

// The word's entry and its overlay, or null (logged by the code map) when
// the word names no function.
Entry entry_of(const TitlePass &p, u32 word, s32 *overlay, u32 *address) {
  p.decode(word, overlay, address);
  return (Entry)pc_code_ptr(*overlay, *address);
}

bool dev_program_pass(const TitlePass &p) {
  if (tp.dev_asked || !p.dev_programs) return false;
  // Set before the lookup, so an unset or unknown name also uses up the one attempt.
  tp.dev_asked = true;
  const u32 word = dev_program_word(*p.dev_programs);
  if (!word) return false;
  s32 overlay;
  u32 address;
  const Entry code = entry_of(p, word, &overlay, &address);
  if (!code) {
    pc_log("%s: developer program 0x%08x has no code in this build: the title comes", p.area, word);
    return false;
  }
  pc_log("%s: developer program 0x%08x", p.area, word);
  // Code below PC_OVL_BASE is not in an overlay and needs no load.
  if (address >= PC_OVL_BASE) p.load_overlay(overlay);
  // The programs speak through the font's debug print, on while they run.
  const bool debug = p.debug_print_on ? p.debug_print_on() : false;
  code();
  if (p.debug_print_set) p.debug_print_set(debug);
  pc_log("%s: developer program 0x%08x returned", p.area, word);
  return true;
}

}  // namespace

u32 dev_program_word(const DevPrograms &list) {
  const char *v = pc_env_text("ZORV_PC_DEV_PROGRAM");
  if (!v || !*v) return 0;
  int word = -1;
  char *end = nullptr;
  const long n = strtol(v, &end, 10);
  // The whole text must be a number, so 3x is tried only as a name. The range is checked before
  // narrowing to int.
  if (end != v && !*end) word = n >= 0 && n < list.count ? (int)n : -1;
  // Runs after the number, so a matching name wins over it.
  for (int i = 0; i < list.name_count; ++i)
    if (!strcmp(v, list.names[i].name)) word = list.names[i].word;
  if (word < 0 || word >= list.count) {
    pc_log("dev programs: ZORV_PC_DEV_PROGRAM=%.64s names no program of the list (0-%d or a name)", v, list.count - 1);
    return 0;
  }
  if (!list.words[word]) pc_log("dev programs: word %d of the list is empty", word);
  return list.words[word];
}

void title_pass_reset_for_tests(void) { tp = TitlePassState(); }

void title_pass(const TitlePass &p) {
  if (dev_program_pass(p)) return;
  p.load_overlay(p.title_overlay);
  const u32 word = (u32)p.title();
  pc_log("%s: title result 0x%08x", p.area, word);
  if (!word) return;
  s32 overlay;
  u32 address;
  const Entry run = entry_of(p, word, &overlay, &address);
  if (!run || (const void *)run == p.title_code) return;
  p.load_overlay(overlay);
  if (p.before_run) p.before_run(false);
  run();
  // Each turn takes one pending action; anything but a load ends the visit.
  while (p.take_action() == ACTION_LOAD) {
    p.load_overlay(p.title_overlay);
    p.title_init();
    // Without a loaded save the entry is not run again and control returns to the caller.
    if (p.load_screen(LOAD_SCREEN_LOAD) != SAVE_LOADED) return;
    p.set_resume(1);
    if (p.before_run) p.before_run(true);
    // The title's overlay was loaded for the load screen, so the entry's own must come back before
    // run is called again.
    p.load_overlay(overlay);
    run();
  }
}
