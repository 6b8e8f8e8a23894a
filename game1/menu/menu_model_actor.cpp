// The menu models' actors: the body with its motion pack, first pose, hand
// pose, face and lights, the weapons hung on the holder, their disposal,
// the navel step, pad turning and zoom, sub-windows and the depth clear
// sent before the models are drawn.
#include <cmath>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/sequence.h"
#include "game1/engine/camera.h"
#include "game1/engine/font.h"
#include "game1/engine/math.h"
#include "game1/engine/pad.h"
#include "game1/engine/studio.h"
#include "game1/menu/battle_rules.h"
#include "game1/menu/menu_model.h"
#include "game1/nml/nml.h"
#include "game1/world/battle_data.h"

namespace {

constexpr s32 PIXEL_ALPHA = 117;
constexpr u32 RENDER_MOTION_CHANGED = 0x8, RENDER_MENU = 0x500008;
constexpr f32 PI = 3.14159265f;

// Both 0 and -1 give null, so callers need only one test for a slot that is still waiting or has
// failed. The address is kept in a signed word, so it has to be positive as an s32.
sMenuModelSlot *slot_of(s32 word) { return word > 0 ? (sMenuModelSlot *)(uintptr_t)word : nullptr; }

// The actor only points into the slot's areas and copies nothing, so the slot has to outlive it.
// Clearing the block leaves opacity at 0 and `initialised` at 0: a new actor draws fully
// transparent and ignores the pad until other code raises them.
void fill_actor(sActor *a, const sMenuModelSlot *s, u32 first_flags) {
  memset(menu_actor_block(a), 0, sizeof(sMenuActorBlock));
  a->model = (LexModel *)s->area[MM_AREA_MODEL];
  a->texture = (u32)(uintptr_t)s->area[MM_AREA_TEXTURE];
  a->joints = s->area[MM_AREA_JOINTS];
  a->pixel_alpha = PIXEL_ALPHA;
  a->update = ACT_updateDefault;
  a->pre_draw = MenuModelAlphaDraw;
  a->flags = first_flags;
}

// Runs after fill_actor, because the model and joints must be in the actor before matrices and
// motion are prepared for it. A null pack is passed on as it is, for models that have no motion of
// their own.
void set_pack(sActor *a, void *pack) {
  ACT_initExMotion(a, 0, pack);
  ACT_allocMatrix(a, -1);
  ACT_setModelWrapper(a);
  ACT_initMotion(a);
}

// Gives the motion number to start with, or 0 where no table applies. Numbers for resources below
// 0x1000 index the shared menu pack, so they count only once that pack is loaded.
s32 first_motion(const sMenuModel *m) {
  const u16 id = m->resource;
  const s32 c = m->character;
  if (id < 0x1000) {
    static const u8 kCharacter[11] = {6, 2, 0, 0, 9, 7, 8, 0, 0, 10, 11};
    if (!MenuModelMenuMotionCheck() || c < 1 || c > 11) return 0;
    if (c == 2 && MenuModelMemoryState.type == 10 && m->unit) {
      // The pose follows the weapon in entry 1: weapon 19 gives motion 2. MenuModelWeaponActorSet
      // uses the same item - 17 rule on the body, so the two must change together.
      const UnitPara *u = (const UnitPara *)m->unit;
      if (u->weapon[1] > 0) return u->weapon[1] - 17;
    }
    // Character 1 takes entry 0, motion 6; character 11 takes the last entry, motion 11.
    return kCharacter[c - 1];
  }
  if ((id >> 12) == 2 && id != 0x2201 && c >= 17 && c <= 28) {
    // Indexed from character 17: character 22 reads entry 5 and starts on motion 4.
    static const u8 kVave[12] = {0, 1, 2, 3, 0, 4, 0, 5, 0, 6, 7, 0};
    return kVave[c - 17];
  }
  return 0;
}

void lights(sActor *a) {
  static const ZglVector kAmbient = {0.245f, 0.245f, 0.245f, 1.0f};
  static const ZglVector kColour[3] = {{0.8f, 0.74f, 0.65f, 1.0f}, {0.755f, 0.7f, 0.68f, 1.0f}, {0.6f, 0.58f, 0.72f, 1.0f}};
  static const ZglVector kDirection[3] = {
      {0.553f, 0.551f, -0.361f, 0.0f}, {-0.562f, 0.23f, -0.795f, 0.0f}, {0.725f, -0.001f, 0.688f, 0.0f}};
  zglLightIntensityAmbient(&a->lights, &kAmbient);
  for (s32 i = 0; i < 3; ++i) {
    zglLightIntensityParallel(&a->lights, i, &kColour[i]);
    zglLightDirection(&a->lights, i, &kDirection[i]);
  }
}

// Takes off one turn at most, which is enough for angles that move by 0.1 a call.
f32 wrap_pi(f32 v) {
  if (v > PI) v -= 2 * PI;
  if (v < -PI) v += 2 * PI;
  return v;
}

// A zoom step toward `limit`; the step that would pass it stops on it, so
// the scale never leaves the limits.
void zoom(sMenuActorBlock *b, const sActor *a, f32 limit, f32 step, bool out) {
  // The limit is tested against the scale the actor has now, while the step is taken from the
  // target. With limit 0.25 and target 0.26, a step of 0.02 would give 0.24, so the target becomes
  // 0.25.
  const f32 now = a->scale.x;
  f32 &t = b->target_scale[0];
  if (out)
    t = now <= limit || t - step < limit ? limit : t - step;
  else
    t = now >= limit || t + step > limit ? limit : t + step;
  b->target_scale[1] = b->target_scale[2] = t;
}

// Pads are numbered from 1: pad 1 is port 0.
u16 held(s32 pad) { return PadData[pad - 1].word2.held; }

}  // namespace

extern "C" {

sMenuModelSubWindow MenuModelSubWindow[3];

// Builds the body, then the face for resources up to 0x1FFF. Without a loaded slot or a free actor
// it returns with m->actor unchanged, so callers test that pointer to see whether the model was
// built.
void MenuModelUnitActorSet(sMenuModel *m) {
  sMenuModelSlot *s = slot_of(m->slot);
  if (!s) return;
  sActor *a = ACT_create(-1, m->resource);
  if (!a) return;
  m->actor = a;
  fill_actor(a, s, 0);
  const u16 id = m->resource;
  void *pack = nullptr;
  sMenuModelSlot *shared = MenuModelMenuMotionGet();
  // 0x2201 always brings its own motion. The other 0x2xxx resources and those below 0x1000 prefer
  // the shared menu pack and fall back to their own area, 0x4xxx ones have theirs unwrapped first,
  // and the rest stay null.
  if (id == 0x2201)
    pack = s->area[MM_AREA_MOTION];
  else if ((id >> 12) == 2 || id < 0x1000)
    pack = shared ? shared->area[MM_AREA_MOTION] : s->area[MM_AREA_MOTION];
  else if ((id >> 12) == 4 && s->area[MM_AREA_MOTION])
    pack = menu_fpk_model(s->area[MM_AREA_MOTION]);
  s->state |= MM_SLOT_BOUND;
  set_pack(a, pack);
  const s32 motion = first_motion(m);
  ACT_setMotion(a, (u32)motion);
  menu_actor_block(a)->motion = motion;
  if (id <= 0x1FFF) {
    sActor *f = ACT_create(-2, id + 0x10000);
    if (!f) {
      // A body without its face is not kept: mode 0 disposes the body and also clears the slot,
      // leaving m->actor null and m->slot 0.
      ActorAndResourceDispose(&m->actor, &m->slot, 0);
      return;
    }
    m->face = f;
    memset(menu_actor_block(f), 0, sizeof(sMenuActorBlock));
    f->model = (LexModel *)s->area[MM_AREA_FACE];
    f->joints = s->area[MM_AREA_FACE_JOINTS];
    // The face has its own model and joints but shares the body's texture and motion pack, which
    // is why it never owns the slot.
    f->texture = a->texture;
    f->packs[0] = pack;
    f->pixel_alpha = PIXEL_ALPHA;
    f->update = ACT_updateDefault;
    f->flags &= ~ACT_F_HIDDEN;
    ACT_setFace(f, a, 0);
    // Only resources below 0x1000 get a hand pose: 33 for resource 1, 1 for resource 4 and 0 for
    // the others.
    if (id < 0x1000) ACT_setHand(a, id == 1 ? 33 : id == 4 ? 1 : 0);
  }
  lights(a);
  a->flags |= ACT_F_OWN_LIGHTS;
  a->render_level |= RENDER_MENU;
}

// Needs the body actor to exist already, since the weapon is hung on it. Until the weapon's slot
// is loaded nothing is built and w->actor stays as it was.
void MenuModelWeaponActorSet(sMenuModel *m, sMenuModel *w) {
  if (!m || !m->actor || !w) return;
  // Character 7's weapon in position 1 is built from the files of the weapon in position 0 and
  // hung on mount 32, so that slot must stay loaded while either actor lives.
  const bool borrowed = m->character == 7 && w->position == 1;
  sMenuModelSlot *s = slot_of(borrowed && m->weapon[0] ? m->weapon[0]->slot : w->slot);
  if (!s) return;
  sActor *a = ACT_create(-1, w->resource);
  if (!a) return;
  w->actor = a;
  // The weapon starts hidden and is shown only after ACT_setArms, so it cannot appear before it is
  // attached to the body.
  fill_actor(a, s, ACT_F_HIDDEN);
  const s32 item = w->character;
  void *pack = nullptr;
  if (w->resource >= 0x3007 && w->resource <= 0x300A)
    pack = s->area[MM_AREA_MOTION];
  else if (item >= 70 && item <= 114 && m->character >= 17 && m->character <= 28 && s->area[MM_AREA_MOTION])
    pack = menu_fpk_model(s->area[MM_AREA_MOTION]);
  s->state |= MM_SLOT_BOUND;
  set_pack(a, pack);
  if (m->character == 2 && item >= 18 && item <= 22) {
    // Weapon and body change pose together. Item 20 plays weapon motion 1 and body motion 3; items
    // 18 and 19 share weapon motion 0 but put the body in motions 1 and 2.
    static const u8 kMotion[5] = {0, 0, 1, 2, 3};
    ACT_setMotion(a, kMotion[item - 18]);
    ACT_setMotion(m->actor, (u32)(item - 17));
    m->actor->render_level |= RENDER_MOTION_CHANGED;
  } else if (m->character >= 17 && m->character <= 28 && item >= 70 && item <= 114 && ACT_animGetData(a, 4)) {
    // Motion 4 is set only when ACT_animGetData finds data for it; otherwise the weapon keeps the
    // state ACT_initMotion left.
    ACT_setMotion(a, 4);
  }
  ACT_setArms(a, m->actor, borrowed ? 32 : w->mount, 0);
  a->flags &= ~ACT_F_HIDDEN;
}

// Mode 1 disposes the actor alone; other modes also clear the slot. The actor goes first because
// it points into the slot's areas. A null actor still lets the slot be cleared, which covers a
// model that was loaded but never built.
void ActorAndResourceDispose(sActor **actor, s32 *slot, s32 mode) {
  if (actor && *actor) {
    // An id of 0 marks an actor as already disposed; the call then ends here and leaves the slot
    // word alone.
    if ((*actor)->id == 0) return;
    ACT_dispose(*actor);
    (*actor)->id = 0;
    *actor = nullptr;
  }
  if (mode == 1 || !slot) return;
  if (sMenuModelSlot *s = slot_of(*slot)) {
    s->state = 0;
    s->id = 0;
    *slot = 0;
  }
}

void MenuModelWeaponDispose(sMenuModel *w) {
  // Passes the weapon's own slot word, so a weapon built from another weapon's slot does not clear
  // that one here.
  if (w) ActorAndResourceDispose(&w->actor, &w->slot, 2);
}

void MenuModelUnitDispose(sMenuModel *m) {
  if (!m) return;
  // Weapons and face go before the body, because they are attached to it. The face is given no
  // slot: it shares the body's, which must be cleared once, with the body.
  for (sMenuModel *w : m->weapon) MenuModelWeaponDispose(w);
  ActorAndResourceDispose(&m->face, nullptr, 1);
  ActorAndResourceDispose(&m->actor, &m->slot, 0);
}

// Runs before the actor is drawn. At full opacity it leaves the draw settings untouched, so an
// opaque model takes the normal path.
void MenuModelAlphaDraw(sActor *a) {
  const f32 o = menu_actor_block(a)->opacity;
  if (o >= 1.0f) return;
  nmlModelSetTransparency(o);
  nmlModelSetToumei(1);
  nmlModelSetZwrite(1);
}

// Applies the targets the pad functions wrote and places the actor so that it turns and scales
// about its base point instead of its origin. Rotation about z is not copied.
void MenuModelNavelMove(sMenuModel *m) {
  sActor *a = m ? m->actor : nullptr;
  if (!a) return;
  sMenuActorBlock *b = menu_actor_block(a);
  a->rotation[0] = b->target_rotation[0];
  a->rotation[1] = b->target_rotation[1];
  a->scale = {b->target_scale[0], b->target_scale[1], b->target_scale[2], 1.0f};
  ZglMatrix t;
  zglMatrixUnit(&t);
  zglMatrixRotX(&t, &t, a->rotation[0]);
  zglMatrixRotY(&t, &t, a->rotation[1]);
  const ZglVector base = {b->base[0], b->base[1], b->base[2], 1.0f};
  zglMatrixScale(&t, &t, &a->scale);
  zglMatrixTrans(&t, &t, &base);
  // t.m[3] is where the base point lands after turning and scaling; the difference from base
  // cancels that movement. With no rotation and scale 1 the two are equal, leaving just the navel
  // offset.
  for (s32 i = 0; i < 3; ++i) (&a->position.x)[i] = b->base[i] - t.m[3][i] + b->navel[i];
  a->position.w = 1.0f;
  zglFontDebugPrintf(98, 32, "rot : x=%f", a->rotation[0]);
  zglFontDebugPrintf(98, 40, "    : y=%f", a->rotation[1]);
  zglFontDebugPrintf(98, 48, "    : z=%f", a->rotation[2]);
  zglFontDebugPrintf(98, 56, "scl :   %f", a->scale.x);
}

void MenuModelMotionSet(sMenuModel *m, s32 motion) {
  if (!m || !m->actor) return;
  ACT_setMotion(m->actor, (u32)motion);
  menu_actor_block(m->actor)->motion = motion;
  m->actor->render_level |= RENDER_MOTION_CHANGED;
}

sActor *MenuModelWeaponActorGet(sMenuModel *m, s32 position) {
  return m && position >= 0 && position < 3 && m->weapon[position] ? m->weapon[position]->actor : nullptr;
}

// Changes only the targets; the actor moves when MenuModelNavelMove next runs. Input is ignored
// until `initialised` is set, because before that the targets are still zero.
void MenuModelControl(sMenuModel *m) {
  if (!m || !m->actor || !menu_actor_block(m->actor)->initialised) return;
  sMenuActorBlock *b = menu_actor_block(m->actor);
  const u16 h = held(1);
  if (h & ZGL_PAD_UP) b->target_rotation[0] -= 0.1f;
  if (h & ZGL_PAD_DOWN) b->target_rotation[0] += 0.1f;
  if (h & ZGL_PAD_LEFT) b->target_rotation[1] -= 0.1f;
  if (h & ZGL_PAD_RIGHT) b->target_rotation[1] += 0.1f;
  if (h & ZGL_PAD_L2) zoom(b, m->actor, 0.25f, 0.02f, true);
  if (h & ZGL_PAD_R2) zoom(b, m->actor, 0.9799995f, 0.02f, false);
}

// Reads pads 1 and 2 together. R2 selects turning and L2 zooming, with R2 winning when both are
// held. The index picks the zoom range: 0.8 to 2.0 for 0, 0.725 to 1.0 for 1.
void MenuModelControl2(sMenuModel *m, s32 index) {
  static const f32 maximumScaleTable[2] = {2.0f, 1.0f}, minimumScaleTable[2] = {0.8f, 0.725f};
  if (!m || !m->actor || !menu_actor_block(m->actor)->initialised || index < 0 || index > 1) return;
  sMenuActorBlock *b = menu_actor_block(m->actor);
  const u16 h = held(1) | held(2);
  f32 *r = b->target_rotation;
  if (h & ZGL_PAD_R2) {
    // The tilt stops on its limits rather than one step past them.
    if ((h & ZGL_PAD_UP) && r[0] >= -0.499999f) r[0] = fmaxf(r[0] - 0.1f, -0.5f);
    if ((h & ZGL_PAD_DOWN) && r[0] <= 1.0f) r[0] = fminf(r[0] + 0.1f, 1.0f);
    if (h & ZGL_PAD_LEFT) r[1] -= 0.1f;
    if (h & ZGL_PAD_RIGHT) r[1] += 0.1f;
    r[0] = wrap_pi(r[0]);
    // Keeps a continued turn within one circle: 3.2 becomes about -3.083, the same direction.
    r[1] = wrap_pi(r[1]);
  } else if (h & ZGL_PAD_L2) {
    if (h & ZGL_PAD_UP) zoom(b, m->actor, minimumScaleTable[index], 0.02f, true);
    if (h & ZGL_PAD_DOWN) zoom(b, m->actor, maximumScaleTable[index], 0.02f, false);
  }
}

void MenuModelSubWindowinit(void) { memset(MenuModelSubWindow, 0, sizeof MenuModelSubWindow); }

void MenuModelSubWindowSet(sMenuModel *m, s32 window, s32 mode) {
  if (!m || !m->actor || window < 1 || window > 3) return;
  sMenuModelSubWindow &e = MenuModelSubWindow[window - 1];
  // Clearing the entry drops an earlier release state and leaves an empty rectangle, so the page
  // has to write its rectangle after this call.
  e = {};
  e.window = (u8)window;
  e.mode = (u8)mode;
  // The camera belongs to the window's studio, so that studio is selected while it is fetched and
  // set up. Studio 0 must be selected again before returning.
  zglStudioChange(window);
  sCamera *c = zglStudioGetCamera2(1);
  if (c) {
    zglCameraInit(c);
    zglCameraSetWindow(c, 0, 0, 0, 0);
    c->active = 1;
    c->mode = 1;
  }
  e.camera = c;
  nmlModelUseSubWindow(window, mode);
  if (mode == 1) nmlModelSetWindow(window);
  zglStudioChange(0);
  m->sub_window = &e;
}

void MenuModelSubWindowMainSub(sMenuModel *m) {
  sMenuModelSubWindow *e = m ? (sMenuModelSubWindow *)m->sub_window : nullptr;
  if (!e) return;
  // Bit 0 of MenuModelFlag releases the window for every model that gets here; state 255 releases
  // this one alone. The entry's contents stay, but the model no longer points at it.
  if ((MenuModelFlag & 1) || e->state == 255) {
    nmlModelUseSubWindow(e->window, 0);
    m->sub_window = nullptr;
    return;
  }
  if (sCamera *c = (sCamera *)e->camera)
    zglCameraSetWindow(c, e->left, e->top, e->left + e->width, e->top + e->height);
  nmlModelUseSubWindow(e->window, e->mode);
  if (m->actor) m->actor->window = e->mode == 1 ? e->window : 0;
}

void MenuModelSubWindowMain(sMenuModel *m) {
  if (m && m->sub_window) MenuModelSubWindowMainSub(m);
}

void MenuModelSubWindowBreak(sMenuModel *m) {
  sMenuModelSubWindow *e = m ? (sMenuModelSubWindow *)m->sub_window : nullptr;
  if (!e) return;
  // Releases at once instead of waiting for the next MenuModelSubWindowMain, and does so before
  // the model record can go away.
  e->state = 255;
  MenuModelSubWindowMainSub(m);
}

void MenuModelDirectSendZClear(void) {
  // NLOOP 1 with EOP; PRE with PRIM 0x46; PACKED; three registers.
  constexpr u32 TAG_LOW = 1u | 1u << 15, TAG_HIGH = 1u << 14 | 0x46u << 15 | 3u << 28;
  constexpr u32 REGS = 0xE | 0x5 << 4 | 0x5 << 8;  // A+D, XYZ2, XYZ2
  constexpr u32 TEST_1 = 0x47, TEST_Z_ONLY = 0x32001;
  // The corners are in sixteenths of a pixel: (36856 - 28664) / 16 is 512 wide and (36344 - 29176)
  // / 16 is 448 high. Both carry depth 0.
  const u32 words[20] = {
      0, 0, 0x11000000u, 0x51000004u,  // FLUSH, DIRECT of 4 quadwords
      TAG_LOW, TAG_HIGH, REGS, 0,      //
      TEST_Z_ONLY, 0, TEST_1, 0,       //
      28664, 29176, 0, 0,              // the drawing area around the offset
      36856, 36344, 0, 0,
  };
  // The packet is built in the scratchpad, overwriting its first 80 bytes. The count sent is 5
  // quadwords: one of transfer codes, one tag and three registers.
  u32 *q = (u32 *)(uintptr_t)0x70000000u;
  memcpy(q, words, sizeof words);
  nmlModelDirectSend(1, q, 5);
}

}  // extern "C"
