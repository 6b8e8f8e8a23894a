/*
 * Sets up and tears down the robot game's heaps, singletons and studio lights, and provides its
 * log output and frame wait. ZrgSystemInit has to run before anything allocates from the two
 * heaps, and ZrgSystemDispose releases the singletons while their heap is still intact. The log
 * functions share zrg_vwrite, which prints only when ZORV_PC_TRACE is set.
 */
#include "game1/robot/zrg_system.h"

#include <cmath>
#include <cstdio>

#include "game1/actors/actor.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "game1/engine/thread.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "platform/console/env.h"
#include "platform/console/log.h"

namespace {

struct ZrgHookState {
  int trace = -1;  // read on first use
  void (*sleep)(void) = nullptr;
};
ZrgHookState s_hooks;

bool zrg_trace_on() {
  if (s_hooks.trace < 0) s_hooks.trace = pc_env_flag("ZORV_PC_TRACE") ? 1 : 0;
  return s_hooks.trace != 0;
}

void zrg_vwrite(const char *fmt, va_list ap) {
  if (!zrg_trace_on()) return;
  char text[1024];
  // Longer text is cut at 1023 characters.
  vsnprintf(text, sizeof text, fmt, ap);
  // One log line per text line, empty ones dropped.
  for (char *line = text; *line;) {
    char *end = line;
    while (*end && *end != '\n') ++end;
    // Must be read before the newline is overwritten, or the loop could not tell a further line
    // from the end. "a\n\nb" logs a and b.
    const bool more = *end != 0;
    *end = 0;
    if (*line) pc_log("robot: %s", line);
    line = more ? end + 1 : end;
  }
}

}  // namespace

void ZrgVLog(const char *fmt, va_list ap) { zrg_vwrite(fmt, ap); }
void ZrgVLogSys(const char *fmt, va_list ap) { zrg_vwrite(fmt, ap); }
void ZrgVOut(const char *fmt, va_list ap) { zrg_vwrite(fmt, ap); }

void ZrgOut(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  zrg_vwrite(fmt, ap);
  va_end(ap);
}

void ZrgLog(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  zrg_vwrite(fmt, ap);
  va_end(ap);
}

void ZrgLogSys(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  zrg_vwrite(fmt, ap);
  va_end(ap);
}

// Returns to its caller, so code after the call still runs.
void ZrgExit(int code) { (void)code; }

namespace {

// The light block's matrices start as identities; light k's direction is
// column k of the direction matrix and its colour row k of the colour
// matrix, as the engine builds them from the lights.
void zrg_set_studio_lights(void) {
  static const f32 kDirection[3][3] = {{1, -1, -0.5f}, {-1, 1, 0.5f}, {0, 0, 0}};
  static const f32 kColour[3][3] = {{0.5f, 0.5f, 0.5f}, {0.3f, 0.38f, 0.3f}, {0, 0, 0}};
  sLightSet *set = zglStudioGetLight2();
  set->ambient = {0, 0, 0, 1.0f};
  for (int k = 0; k < 3; ++k) {
    const f32 *d = kDirection[k];
    // Scales each direction to length 1: (1, -1, -0.5) has length 1.5 and becomes (0.67, -0.67,
    // -0.33). The third light is all zeros, and the len tests keep it from dividing by zero.
    const f32 len = sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    set->parallel[k].direction = {len > 0 ? d[0] / len : 0.0f, len > 0 ? d[1] / len : 0.0f,
                                  len > 0 ? d[2] / len : 0.0f, 0};
    // Element 0 is 1.0 whatever the colour: the game's lights are so.
    set->parallel[k].colour = {1.0f, kColour[k][1], kColour[k][2], 0};
  }
  // Comes after the loop because the matrices are built from all three lights.
  zglLightCalcMatrix(set);
}

}  // namespace

void ZrgSystemInit(void) {
  ZrgLogSys("sys init 1\n");
  InitRgHeap(InstanceOfRgHeap(), (void *)(uintptr_t)RG_HEAP_NORMAL_ADDR, RG_HEAP_NORMAL_SIZE);
  ZrgLogSys("sys init 2\n");
  InitRgHeap(InstanceOfRgHeapData(), (void *)(uintptr_t)RG_HEAP_DATA_ADDR, RG_HEAP_DATA_SIZE);
  ZrgLogSys("sys init 3\n");
  zglRenderClearColor(0x80000000u);
  ZrgLogSys("sys init 4\n");
  zglRenderClearFrame();
  ZrgLogSys("sys init 5\n");
  // Cleared along with the heap below, so no entry is left pointing to an object in emptied
  // memory.
  RgSingletonIDClear();
  ZrgLogSys("sys init 6\n");
  ClearRgHeap(InstanceOfRgHeap());
  ZrgLogSys("sys init 7\n");
  zrg_set_studio_lights();
  ZrgLogSys("sys init 8\n");
}

void ZrgSystemDispose(void) {
  // Goes first because destructors such as the particle driver's free into the normal heap. The
  // dumps that follow then show what is still allocated.
  RgSingletonDispose();
  RgHeapDump_sub(InstanceOfRgHeap(), "system dispose", "../zrg_system.euc", __LINE__);
  RgHeapDump_sub(InstanceOfRgHeapData(), "system dispose 2", "../zrg_system.euc", __LINE__);
  ClearRgHeap(InstanceOfRgHeap());
  ACT_init();
}

// Also the sound code's default wait during a bank transfer.
void ZrgSleep(void) {
  if (s_hooks.sleep)
    s_hooks.sleep();
  else
    zglSleep();
}

void zrg_sleep_set_for_tests(void (*sleep)(void)) { s_hooks.sleep = sleep; }
