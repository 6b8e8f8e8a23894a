/*
 * Answers the exit chord from the pad words bound at start-up, ends frames and hands out the test
 * arena. The calls share one record; until dev_exit_chord_bind fills it, the pad words read as 0
 * and a frame's end returns 0 unless a test function is set.
 */
#include "common/engine/exit_chord.h"

#include "common/engine/pad_core.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {



struct ChordState {
  ExitChordPad pad{};
  s32 (*test_frame)(void) = nullptr;
};
ChordState cs;

u16 word(const u16 *w) { return w ? *w : 0; }

}  // namespace

void dev_exit_chord_bind(const ExitChordPad &pad) { cs.pad = pad; }

bool dev_exit_chord(void) {
  return (word(cs.pad.held) & ZGL_PAD_SELECT) && (word(cs.pad.pressed) & ZGL_PAD_START);
}

bool dev_exit_chord_on_entry(void) {
  const u16 down = word(cs.pad.held) | word(cs.pad.pressed);
  return (down & (ZGL_PAD_SELECT | ZGL_PAD_START)) == (ZGL_PAD_SELECT | ZGL_PAD_START);
}

s32 dev_frame_end(void) {
  if (cs.test_frame) return cs.test_frame();
  return cs.pad.frame_end ? cs.pad.frame_end() : 0;
}

void dev_frame_for_tests(s32 (*fn)(void)) { cs.test_frame = fn; }

u32 dev_test_arena(u32 bytes) {
  // The whole arena must be mapped, even for a small request.
  if (bytes > DEV_TEST_ARENA_BYTES || !pc_window_mapped(DEV_TEST_ARENA, DEV_TEST_ARENA_BYTES)) {
    pc_log("test program: an arena of %u bytes is not there (%u bytes at 0x%x)", bytes, DEV_TEST_ARENA_BYTES, DEV_TEST_ARENA);
    return 0;
  }
  return DEV_TEST_ARENA;
}
