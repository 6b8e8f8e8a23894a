/*
 * Applies the renderer's model fade from tasks. FX_ScreenMask adds a screenMask task directly;
 * FX_call starts the renderer's fade at once and lets fxAdapter count down before adding the mask.
 * Arguments travel in the task's work area, so both layouts must fit there.
 */
#include "game1/field/screen_mask.h"

#include <cstring>

#include "common/engine/task.h"
#include "game1/field/field_frame.h"
#include "game1/nml/nml_fade.h"

namespace {

constexpr int ARGS = 4;

struct AdapterWork {
  sFieldTaskHead head;
  s16 delay;
  zglTaskFunc function;
  s32 arg[ARGS];
};
static_assert(sizeof(AdapterWork) <= sizeof(((sTask *)nullptr)->work));
static_assert(sizeof(sScreenMaskWork) <= sizeof(((sTask *)nullptr)->work));
static_assert(offsetof(sScreenMaskWork, arg) == sizeof(sFieldTaskHead));

sTask *add_mask(zglTaskFunc fn, const s32 (&arg)[ARGS]) {
  sTask *t = game_task_add(fn);
  if (t) memcpy(((sScreenMaskWork *)t->work)->arg, arg, sizeof arg);
  return t;
}

}  // namespace

extern "C" {

sTask *FX_ScreenMask(s32, u32 colour, s32 frames, s32 kind) {
  const s32 arg[ARGS] = {(s32)colour, frames, kind, 0};
  return add_mask(screenMask, arg);
}

void FX_call(s32 delay, s32, const s32 *args, s32 count) {
  // The caller's words past `count` are not read: a missing one is 0.
  s32 arg[ARGS] = {};
  if (args && count > 0) memcpy(arg, args, (size_t)(count < ARGS ? count : ARGS) * sizeof *arg);
  if (sTask *t = game_task_add(fxAdapter)) {
    AdapterWork *w = (AdapterWork *)t->work;
    w->delay = (s16)delay;
    w->function = screenMask;
    memcpy(w->arg, arg, sizeof arg);
  }
  if (arg[2] & 1)
    nmlModelSetActiveFadeIn(arg[1], (u32)arg[0], delay);
  else
    nmlModelSetActiveFadeOut(arg[1], (u32)arg[0], delay);
}

s32 screenMask(sTask *task) {
  sScreenMaskWork *w = (sScreenMaskWork *)task->work;
  if (!(w->state & 1)) {
    w->state |= 1;
    // Starting at -1 makes the first run count as 0. With arg[1] = 2 the fade step runs four
    // times, at counts 0 to 3, and the last run removes the task.
    w->counter = -1;
  }
  nmlModelSetFadeDoit();
  if (++w->counter > w->arg[1]) zglTaskRemove(task);
  return 0;
}

s32 fxAdapter(sTask *task) {
  AdapterWork *w = (AdapterWork *)task->work;
  w->head.state |= 1;
  // A delay of 2 waits two runs and adds the mask on the third; 0 adds it on the first.
  if (--w->delay >= 0) return 0;
  add_mask(w->function, w->arg);
  zglTaskRemove(task);
  return 0;
}
}
