// Map change, the cross-fade from the old picture, the map model's draw and
// the field's loader, event-timer and display tasks.
#include "game1/field/map.h"

#include <cstring>

#include "game1/actors/actor.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "common/engine/task.h"
#include "game1/field/field_actor.h"
#include "game1/field/field_frame.h"
#include "game1/field/field_script.h"
#include "game1/field/game_camera.h"
#include "game1/nml/culling.h"
#include "game1/nml/lex.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_fade.h"
#include "game1/stage/model_id.h"
#include "game1/stage/resource.h"
#include "game1/stage/undu.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

namespace {

// Switches the current map held in GameLoopState, either by loading it or by taking one already in
// a resource slot, and then resets what hangs on it. MapChangeFadeSet hooks taskMapChange into the
// renderer, which blends the old picture over the new map and unhooks itself at the end. Scripts
// reach the same calls later through small tasks that keep their arguments in the task's work,
// test the field flags on each run and remove themselves when done. MapReset and MapDraw both go
// by the resource pointer in the field state and accept null there.
constexpr u8 FADE_START = 128, FADE_STEP = 4;
constexpr u32 ENTRANCE_KIND = UNDU_CLASS_POINTS | 1;
constexpr s32 MODEL_FADE_CANCEL = 5;
// The screen in GS 12.4 coordinates, the picture in texels.
constexpr u32 SCREEN_X0 = 0x7000, SCREEN_Y0 = 0x7200, SCREEN_X1 = 0x9000, SCREEN_Y1 = 0x8E00;
// GS positions carry 4 fraction bits: 0x7000 / 16 = 1792 and 0x9000 / 16 = 2304 are 512 apart, and
// 0x7200 to 0x8E00 is 448 lines, so one texel falls on one pixel.
constexpr u32 PICTURE_W = 512, PICTURE_H = 448;

struct MapState {
  u8 alpha;  // of the cross-fade; written by the render hook while it runs
  s32 (*think_data)(s32 map, const void *data);  // the battle's, given at start-up
};
MapState ms;

sGameLoopState &G() { return GameLoopState; }
sMapResource *current() { return (sMapResource *)G().mapResource; }

// Returns null when no task could be added, and the public calls pass that on. The entrance is
// read for MAP_LOAD_BOTH alone, so LoadMapOnly's -1 is just a filler.
sTask *add_loader(s32 kind, s32 map, s32 entrance) {
  sTask *t = game_task_add(loader);
  if (!t) return nullptr;
  sMapTaskWork *w = (sMapTaskWork *)t->work;
  w->arg[0] = kind;
  w->arg[1] = map;
  w->arg[2] = entrance;
  return t;
}

sTask *add_display(s32 mode, s32 frames) {
  sTask *t = game_task_add(disptest);
  if (!t) return nullptr;
  sMapTaskWork *w = (sMapTaskWork *)t->work;
  w->arg[0] = mode;
  w->arg[1] = frames;
  return t;
}

void run_map_script(s32 map) {
  const char *name = MapGetName(map);
  char file[32];
  // The 5 is ".evt" and the end byte: a name of 27 characters fills the 32 bytes exactly, one of
  // 28 is refused.
  if (!name || strlen(name) + 5 > sizeof file) {
    pc_log("map: map %d has no name: no map script", map);
    return;
  }
  strcpy(file, name);
  strcat(file, ".evt");
  field_script_load(file);
  field_script_exec();
}

}  // namespace

u8 map_fade_alpha_for_tests(void) { return ms.alpha; }

extern "C" {

void MapInit(void) { UseTestPath = 0; }

s32 MapGetNo(void) { return GameLoopState.mapNo; }

void MapChange(s32 map) {
  // The fade comes first, while the old map is still current. Its result is not looked at: a
  // refused fade still lets the map change.
  MapChangeFadeSet();
  MapChange2(map);
}

void MapChange2(s32 map) {
  if (map < 0 || map > MAP_ID_MAX) {
    pc_log("map: map %d is outside 0-%d: not changed", map, MAP_ID_MAX);
    return;
  }
  G().mapResource = RES_loadFile(-1, RES_KIND_MAP, (u32)map, nullptr);
  // Set before MapReset, which passes mapNo on with the new map's think data.
  G().mapNo = (s16)map;
  MapReset();
}

const void *MapChangeResource(s32 slot, s32 entrance) {
  if (slot < 0 || slot >= MAP_CHANGE_SLOTS) {
    pc_log("map: resource slot %d is outside 0-%d: no map change", slot, MAP_CHANGE_SLOTS - 1);
    return nullptr;
  }
  const GameResourceSlot &r = GameResource[slot];
  if (r.type != RES_KIND_MAP || !r.address) return nullptr;
  G().mapNo = (s16)r.id;
  G().mapResource = (void *)(uintptr_t)r.address;
  MapChangeFadeSet();
  MapReset();
  G().entrance = (s16)entrance;
  // Looked up only after MapReset, which has put the new map's collision data in place; earlier,
  // the search would run on the old map's points. The record is read as four floats: x, y, z and
  // the facing angle.
  const f32 *rec = (const f32 *)UnduDataGetHeader(ENTRANCE_KIND, (u32)(entrance + UNDU_ENTRY));
  if (rec && G().player) {
    sActor *p = G().player;
    p->position.x = rec[0];
    p->position.y = rec[1];
    p->position.z = rec[2];
    p->rotation[1] = rec[3];
    // The target angle is set along with the rotation, so no turn towards an angle from the old
    // map is left over.
    field_area(p).target_angle = rec[3];
  }
  return rec;
}

// Expects mapNo and mapResource to name the new map already. Without a resource, collision, think
// data and culling are given null, so nothing of the previous map stays in use. Render level,
// background clip and the colour factors return to their defaults, 1.0 leaving the model's colours
// as they are.
void MapReset(void) {
  sMapResource *m = current();
  if (m && m->collision)
    undu_init_sized(m->collision, m->collision_bytes);
  else
    UnduInit(nullptr);
  G().cameraFlags |= CF_CAMERA_SNAP;
  G().flags |= GAME_FLAG_MAP_RESET;
  if (ms.think_data) ms.think_data(G().mapNo, m ? m->think : nullptr);
  nmlModelSetMapLastInit();
  zglCullingMapSet(m ? m->model : nullptr);
  G().renderLevel = 0;
  G().bgClip = 0;
  for (f32 &c : G().mapColor) c = 1.0f;
}

s32 MapChangeFadeSet(void) {
  // A refusal leaves a fade that is already running alone; an accepted call during a fade starts
  // it over at 128.
  if (G().mapChangeWait > 0) return 0;
  zglRenderDrawFlipPk(zglPacketGetCurrent());
  ms.alpha = FADE_START;
  sRender.callback[MAP_CHANGE_RENDER_HOOK] = taskMapChange;
  nmlModelSetFadeInCancel(MODEL_FADE_CANCEL);
  nmlModelSetFadeOutCancel(MODEL_FADE_CANCEL);
  return 1;
}

void taskMapChange(ZglPacket *packet) {
  const u32 base = (u32)sRender.spare_page * zgs::PAGE_BLOCKS, width = sRender.width / 64u;
  // The blend is (old - screen) * alpha / 128 + screen: 128 shows the old picture alone, 64 an
  // even mix. Depth always passes so that the sprite covers the scene, and the last entry puts the
  // usual depth test back for later drawing. The tag's 12 is the number of registers after it and
  // has to change with the list.
  const u128 q[] = {
      zgs::ad_tag(12),
      zgs::ad(zgs::TEXFLUSH, 0),
      zgs::ad(zgs::TEX0_1, zgs::tex0(base, width, sRender.fpsm, 9, 9, 0, 1, 0, 0, 0)),
      zgs::ad(zgs::TEX1_1, 0),
      zgs::ad(zgs::CLAMP_1, zgs::clamp(1, 1, 0, 0, 0, 0)),
      zgs::ad(zgs::ALPHA_1, zgs::alpha(0, 1, 2, 1, ms.alpha)),
      zgs::ad(zgs::TEST_1, zgs::TEST_ZTE | zgs::TEST_ZTST_ALWAYS),
      zgs::ad(zgs::PRIM, zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_ABE | zgs::PRIM_FST),
      zgs::ad(zgs::UV, zgs::uv(0, 0)),
      zgs::ad(zgs::XYZ2, zgs::xyz2(SCREEN_X0, SCREEN_Y0, 0)),
      zgs::ad(zgs::UV, zgs::uv(PICTURE_W * 16, PICTURE_H * 16)),
      zgs::ad(zgs::XYZ2, zgs::xyz2(SCREEN_X1, SCREEN_Y1, 0)),
      zgs::ad(zgs::TEST_1, zgs::TEST_DEPTH_GEQUAL),
  };
  zglPrimAddGifTagDirect(packet, q, sizeof q / 16);
  nmlModelSendBackBufferSignal();
  // Starting at 128, the 1st draw uses 128, the 2nd 124 and the 32nd 4; then alpha is 0 and the
  // hook comes out. The comparison keeps the unsigned byte from wrapping below zero.
  ms.alpha = ms.alpha > FADE_STEP ? (u8)(ms.alpha - FADE_STEP) : 0;
  if (!ms.alpha) {
    sRender.callback[MAP_CHANGE_RENDER_HOOK] = nullptr;
    // The old picture has left the screen (a sub-program started meanwhile
    // drew under it until now).
    if (field_log_on()) pc_log("map: the change's cross-fade is over");
  }
}

void MapDraw(void) {
  sGameLoopState &g = G();
  // The reset flags go one per draw: with both set, the first draw clears GAME_FLAG_MAP_RESET_1
  // and the second GAME_FLAG_MAP_RESET_2. This stands before the early return below, so they run
  // out even with no map to draw.
  if (g.mode == GAME_MODE_FIELD && (g.flags & GAME_FLAG_MAP_RESET_2)) {
    if (g.flags & GAME_FLAG_MAP_RESET_1)
      g.flags &= ~GAME_FLAG_MAP_RESET_1;
    else
      g.flags &= ~GAME_FLAG_MAP_RESET_2;
  }
  const sMapResource *m = current();
  if (!m || !m->model) return;
  sLightSet *l = zglStudioGetLight2();
  zglLightCalcMatrix(l);
  nmlModelSetLight(&l->colour_matrix, &l->light_matrix);
  if (m->texture) nmlModelSetTexture(m->texture);
  nmlModelSetMapEntry();
  nmlModelSetMulColor((const ZglVector *)g.mapColor);
  nmlModelSetRenderLevel((u32)g.renderLevel);
  nmlModelSetPlace(m->place);
  nmlModelSetClip(g.bgClip ? 1 : 2);
  nmlModelEntry(m->model);
}

sTask *LoadMapOnly(s32 map) { return add_loader(MAP_LOAD_MAP, map, -1); }

sTask *LoadMap(s32 map) { return LoadMap2(map, -1); }

sTask *LoadMap2(s32 map, s32 entrance) {
  // Slots and actors are reset at the call itself, while the map follows when the task runs;
  // between the two the field has neither.
  GameResourceReset(0);
  ACT_init();
  return add_loader(MAP_LOAD_BOTH, map, entrance);
}

sTask *setEventTimerTaskEntry(const char *method, s32 frames) {
  // A null name is given the length limit, so the one test below refuses both a missing and an
  // overlong name. With 63 characters n + 1 is 64, which fills the copy exactly.
  const size_t n = method ? strnlen(method, MAP_TIMER_NAME_BYTES) : MAP_TIMER_NAME_BYTES;
  if (n >= MAP_TIMER_NAME_BYTES) {
    pc_log("map: an event timer's method name is missing or longer than %u characters: no timer",
           MAP_TIMER_NAME_BYTES - 1);
    return nullptr;
  }
  sTask *t = game_task_add(EventTimerTask);
  if (!t) return nullptr;
  static_assert(sizeof(sEventTimerWork) <= sizeof t->work);
  sEventTimerWork *w = (sEventTimerWork *)t->work;
  w->frames = frames;
  memcpy(w->name, method, n + 1);
  return t;
}

sTask *DISP_on(s32 frames) { return add_display(0, frames); }
sTask *DISP_off(s32 frames) { return add_display(1, frames); }

s32 loader(sTask *task) {
  sMapTaskWork *w = (sMapTaskWork *)task->work;
  const u32 flags = G().flags;
  // Without GAME_FLAG_LOADER_TASKS the request is dropped for good; during talk it only waits for
  // a later run.
  if (!(flags & GAME_FLAG_LOADER_TASKS)) {
    zglTaskRemove(task);
    return 0;
  }
  if ((flags & GAME_FLAG_TALK_FLAG) || (w->head.state & 1)) return 0;
  // Marked as begun before game_frame_sleep gives up the frame, so that another call of this task
  // in the meantime returns at once and does not load twice.
  w->head.state |= 1;
  const s32 kind = w->arg[0], map = w->arg[1];
  switch (kind) {
    case MAP_LOAD_MAP:
      game_frame_sleep();
      MapChange(map);
      break;
    case MAP_LOAD_BOTH:
      game_frame_sleep();
      MapChange(map);
      // Set before the map script runs, so the script sees the entrance it was loaded for, or -1
      // from LoadMap.
      G().entrance = (s16)w->arg[2];
      run_map_script(map);
      break;
    case MAP_LOAD_SCRIPT: run_map_script(map); break;
    default: pc_log("map: a loader task of kind %d does nothing: removed", kind); break;
  }
  zglTaskRemove(task);
  return 0;
}

s32 EventTimerTask(sTask *task) {
  sEventTimerWork *w = (sEventTimerWork *)task->work;
  const u32 flags = G().flags;
  if (flags & GAME_FLAG_PAUSED) return 0;
  // Leaving or resetting the map cancels the call, so a method meant for the old map's script is
  // not called on the next one.
  if (flags & (GAME_FLAG_QUIT | GAME_FLAG_MAP_RESET)) {
    zglTaskRemove(task);
    return 0;
  }
  // A delay of 30 calls the method on the 30th run that is not paused; 0, 1 or a negative delay
  // calls it on the first.
  if (--w->frames > 0) return 0;
  field_call_method(w->name);
  zglTaskRemove(task);
  return 0;
}

s32 disptest(sTask *task) {
  sMapTaskWork *w = (sMapTaskWork *)task->work;
  sGameLoopState &g = GameLoopState;
  if (!(g.flags & GAME_FLAG_DISPLAY_TASKS)) {
    zglTaskRemove(task);
    return 0;
  }
  // The value is tested before it is lowered: 0 acts on the first run and 30 on the 31st, one run
  // later than EventTimerTask with the same number.
  if (w->arg[1]-- > 0) return 0;
  if (w->arg[0] == 0)
    g.flags |= GAME_FLAG_DRAW;
  else
    g.flags &= ~GAME_FLAG_DRAW;
  zglTaskRemove(task);
  return 0;
}

}  // extern "C"

void map_set_think_data(s32 (*take)(s32 map, const void *data)) { ms.think_data = take; }
