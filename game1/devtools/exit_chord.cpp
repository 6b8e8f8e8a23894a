/*
 * Gives the test programs one shared frame end, exit check and memory arena; the frame end goes
 * through a replaceable pointer, so tests can run the loops without zglSleep.
 */
#include "game1/devtools/exit_chord.h"

#include "game1/engine/pad.h"
#include "game1/engine/thread.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {
s32 (*frame_end)(void) = zglSleep;
}  // namespace

bool dev_exit_chord(void) {
  const sPadButtons &b = PadData[0].word1;
  return (b.held & ZGL_PAD_SELECT) && (b.pressed & ZGL_PAD_START);
}

s32 dev_frame_end(void) { return frame_end(); }

void dev_frame_for_tests(s32 (*fn)(void)) { frame_end = fn ? fn : zglSleep; }

u32 dev_test_arena(u32 bytes) {
  // A size equal to the whole arena still passes.
  if (bytes > DEV_TEST_ARENA_BYTES || !pc_window_mapped(DEV_TEST_ARENA, DEV_TEST_ARENA_BYTES)) {
    pc_log("test program: an arena of %u bytes is not there (%u bytes at 0x%x)", bytes, DEV_TEST_ARENA_BYTES, DEV_TEST_ARENA);
    return 0;
  }
  return DEV_TEST_ARENA;
}
