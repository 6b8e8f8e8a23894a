// What the field's modules take of the field loop: the field's task list,
// the frame's yield, a prepared packet sent with the frame, the actors'
// shadows, and the frame's end that the developer programs run theirs with.
#include "game1/field/field_frame.h"

#include <cstring>

#include "game1/actors/act_shadow.h"
#include "game1/actors/actor.h"
#include "common/engine/dma.h"
#include "game1/engine/packet.h"
#include "game1/engine/thread.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

namespace {

struct FieldFrame {
  void (*frame_wait)(void);  // the tests' wait instead of zglSleep
  void (*draw_sync)(void);   // the field loop's frame end
};
FieldFrame ff;

}  // namespace

sTask *game_task_add(zglTaskFunc fn) {
  sTaskList *list = (sTaskList *)GameLoopState.taskList;
  sTask *t = list ? zglTaskEntryNext(list, fn, list->last) : nullptr;
  if (!t) {
    pc_log("field: no room on the field's task list: a task is not started");
    return nullptr;
  }
  memset(t->work, 0, sizeof t->work);
  ((sFieldTaskHead *)t->work)->context = &GameLoopState;
  return t;
}

void game_frame_wait_for_tests(void (*fn)(void)) { ff.frame_wait = fn; }

void game_frame_sleep(void) {
  if (ff.frame_wait)
    ff.frame_wait();
  else
    zglSleep();
}

void game_send_ref(ZglPacket *p, const void *data, u32 qwc) {
  if (!p || !qwc || !zgl_packet_fits(p, 16)) return;
  void *copy = zgl_packet_dma_copy(data, qwc);
  if (!copy) return;
  if (zgl_packet_direct_is_open(p)) zgl_packet_direct_close(p);
  sceVif1PkRef(&p->pk, copy, qwc, 0, vif_code(VIF_CMD_DIRECT, 0, qwc), 0);
}

void game_frame_set_draw_sync(void (*fn)(void)) { ff.draw_sync = fn; }

void game_frame_draw_sync(void) {
  if (ff.draw_sync) ff.draw_sync();
}

extern "C" {

void GameDrawShadow(void) {
  ACT_DrawShadowBegin();
  for (sActor &a : actor)
    if (a.id && (a.flags & ACT_F_SHADOW) && !(a.flags & ACT_F_HIDDEN)) ACT_DrawShadow(&a);
  ACT_DrawShadowEnd();
}

}  // extern "C"
