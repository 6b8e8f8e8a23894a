#include "common/field/title_pass.h"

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
  if (tp.dev_asked || !p.dev_word) return false;
  tp.dev_asked = true;
  const u32 word = p.dev_word();
  if (!word) return false;
  s32 overlay;
  u32 address;
  const Entry code = entry_of(p, word, &overlay, &address);
  if (!code) {
    pc_log("%s: developer program 0x%08x has no code in this build: the title comes", p.area, word);
    return false;
  }
  pc_log("%s: developer program 0x%08x", p.area, word);
  if (address >= PC_OVL_BASE) p.load_overlay(overlay);
  // The programs speak through the font's debug print, on while they run.
  const bool debug = p.debug_print_on ? p.debug_print_on() : false;
  code();
  if (p.debug_print_set) p.debug_print_set(debug);
  pc_log("%s: developer program 0x%08x returned", p.area, word);
  return true;
}

}  // namespace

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
  while (p.take_action() == ACTION_LOAD) {
    p.load_overlay(p.title_overlay);
    p.title_init();
    if (p.load_screen(LOAD_SCREEN_LOAD) != SAVE_LOADED) return;
    p.set_resume(1);
    if (p.before_run) p.before_run(true);
    p.load_overlay(overlay);
    run();
  }
}
