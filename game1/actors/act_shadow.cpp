/*
 * Draws an actor's shadow in one of four shapes picked by shadow_type, then stores the actor's
 * light direction and asks for a footstep sound. ACT_DrawShadowBegin and ACT_DrawShadowEnd bracket
 * the pass and use the same sink as the volume shapes. The shapes share one static work area that
 * ACT_DrawShadow fills first, so calls must not overlap. The light is recorded after the shape is
 * drawn, so a shape uses the direction the actor already held.
 */
#include "game1/actors/act_shadow.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "game1/actors/actor_internal.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/nml/nml.h"
#include "game1/stage/sound_banks.h"
#include "game1/stage/undu.h"
#include "game1/world/enemy_table.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"

namespace {

constexpr f32 NO_GROUND = -1000.0f;
constexpr s32 DIRECT_SEND = 1, DIRECT_REFERENCE = 2;

// The sink holds this function instead of a value, so the constant table still gives the disp_next
// of the moment of the call.
u32 draw_base() { return sRender.disp_next; }

const ShadowVolumeSink sink = {nmlModelDirectSend, DIRECT_SEND, DIRECT_REFERENCE, zglRotTransPersN, draw_base};

// Footstep frames {walk first, walk second, run first, run second} by leader 1-6.
const u8 footstep_frames[6][4] = {{2, 16, 1, 12}, {2, 16, 1, 12}, {2, 16, 1, 12},
                                  {2, 15, 1, 12}, {2, 16, 1, 12}, {2, 16, 1, 12}};

// The foot blobs' light and shadow height of one actor.
struct BlobCall {
  ShadowFootLight light;
  f32 height;
};

struct ShadowState {
  ActShadowWork work;
  BlobCall blob;
  const sActor *blob_actor;
};
ShadowState s;

// The definitions' buffers: eight free rows holding an empty definition,
// and the default of ids below 0x1000 (records {joint, a, b}, each chain
// closed by {255, offset, axis}, the definition by 255).
struct ShadowDefinitions {
  u8 free_rows[ACT_SHADOW_FREE_ROWS][ACT_SHADOW_DEFINITION];
  u8 common[ACT_SHADOW_DEFINITION];
};
ShadowDefinitions defs = {
    {{0xFF}, {0xFF}, {0xFF}, {0xFF}, {0xFF}, {0xFF}, {0xFF}, {0xFF}},
    {
        13, 8, 10, 26, 5, 7, 27, 3, 5, 30, 3, 5, 33, 3, 5, 255, 10,  0,  //
        13, 8, 10, 16, 5, 7, 17, 3, 5, 20, 3, 5, 23, 3, 5, 255, 10,  0,  //
        36, 8, 10, 39, 6, 8, 42, 8, 10, 45, 3, 5, 48, 8, 10, 255, 231, 1,  // -25
        51, 3, 5,  63, 3, 5, 66, 4, 6, 68, 3, 5, 72, 4, 6,  255, 15,  0,  //
        51, 3, 5,  54, 4, 6, 56, 3, 5, 60, 4, 6, 255, 15, 0,               //
        255,
    },
};


// The first camera of the current studio that the studio thread moves.
s32 shadow_camera() {
  // With no studio, or no camera whose active is exactly 1, the result is -1; ACT_DrawShadow then
  // draws no shape but still handles light and footsteps.
  for (s32 i = 0; i < STUDIO_CAMERAS; ++i)
    if (pCurrentStudio && pCurrentStudio->camera[i].active == 1) return i;
  return -1;
}

int joint_count(const sActor *a) { return act_joints_ok(a->joints) ? ((const JntData *)a->joints)->total : 0; }

f32 shadow_height(const sActor *a) {
  // NO_GROUND is matched exactly and makes the actor's own y stand in. Ground at 1.5 gives 1.52,
  // just above the surface.
  return (a->ground.height == NO_GROUND ? a->position.y : a->ground.height) + 0.02f;
}

ZglMatrix root_of(const sActor *a) {
  ZglMatrix root;
  MATRIX_convert4(&root, &a->matrices[0]);
  return root;
}

void soft_disc(sActor *a) {
  ZglMatrix m;
  zglMatrixUnit(&m);
  m.m[3][0] = a->position.x, m.m[3][1] = shadow_height(a), m.m[3][2] = a->position.z;
  zglMatrixRotY(&m, &m, a->rotation[1]);
  shadow_circle(s.work, m, a->radius, a->shadow_size);
}

void foot_blobs(sActor *a) {
  s.blob = {shadow_foot_light(a->light_direction), shadow_height(a)};
  const int joints = joint_count(a);
  // The fixed joints are bounded by the skeleton: with 25 joints only joint 20 is drawn, and
  // invalid joint data counts as 0 and draws neither.
  for (int j : {30, 20})
    if (j < joints) DrawBlobbeShadowSub(&s.work, &a->matrices[j]);
}

bool body_volume(sActor *a) {
  shadow_column(s.work, a->position.x, shadow_height(a), a->position.z, a->radius);
  return shadow_draw_volumes(s.work, 1) > 0;
}

// The first matching row wins. With the initial table, id 0x0003 masked by 0xF000 gives 0 and
// finds the common definition; 0x2001 leaves 0x2000 and runs on to the null row.
const u8 *definition_for(u16 id) {
  for (const ActShadowDefine &row : DropShadowDefineTable) {
    if (!row.definition) return nullptr;
    if ((id & (u16)row.mask) == row.id) return row.definition;
  }
  return nullptr;
}

void bone_volumes(sActor *a) {
  const u8 *def = definition_for(a->id);
  if (!def || def[0] == 0xFF) return;
  const f32 hg = (a->ground.height == NO_GROUND ? a->position.y : a->ground.height) - 0.5f;
  shadow_bone_volumes(s.work, def, ACT_SHADOW_DEFINITION, root_of(a), a->matrices, joint_count(a),
                      a->light_direction, hg);
}

void record_light(sActor *a) {
  const sLightSet *set = (a->flags & ACT_F_OWN_LIGHTS) ? &a->lights : zglStudioGetLight2();
  if (set) a->light_direction = set->parallel[0].direction;
}

}  // namespace

extern "C" {

// A mask of 0 can never yield 0xFFFF, so a free row matches nothing until its mask and id are set.
// The free rows precede the common one, so a filled row takes precedence over it.
ActShadowDefine DropShadowDefineTable[ACT_SHADOW_ROWS] = {
    {0, 0xFFFF, defs.free_rows[0]}, {0, 0xFFFF, defs.free_rows[1]}, {0, 0xFFFF, defs.free_rows[2]},
    {0, 0xFFFF, defs.free_rows[3]}, {0, 0xFFFF, defs.free_rows[4]}, {0, 0xFFFF, defs.free_rows[5]},
    {0, 0xFFFF, defs.free_rows[6]}, {0, 0xFFFF, defs.free_rows[7]}, {(s16)0xF000, 0, defs.common},
    {0, 0, nullptr},
};

void ACT_DrawShadowBegin(void) { shadow_begin(sink); }

void ACT_DrawShadowEnd(void) { shadow_end(sink); }

void ACT_DrawShadowInit(void) {}

s32 ACT_DrawShadow(sActor *a) {
  if (!a || (a->flags & ACT_F_SKIPPED) || !a->matrices) return 0;
  const s32 cam = shadow_camera();
  const u8 type = a->shadow_type;
  s.work.camera = cam;
  s.work.size = a->shadow_size;
  s.work.sink = &sink;
  if (cam >= 0) {
    // Types 0 and 5 to 10 fall through every branch and draw nothing.
    if (type == 1 || type > 10) {
      soft_disc(a);
    } else if (type == 2) {
      s.blob_actor = a;
      foot_blobs(a);
    } else if (type == 3) {
      shadow_volume_header(sink, a->shadow_size);
      // The tail follows only if a volume was drawn, whereas type 4 sends its tail even for an
      // empty definition.
      if (body_volume(a)) shadow_volume_tail(sink);
    } else if (type == 4) {
      shadow_volume_header(sink, a->shadow_size);
      bone_volumes(a);
      shadow_volume_tail(sink);
    }
  }
  record_light(a);
  if (const s32 sound = act_footstep_sound(a)) zglSoundEffectNormalID(sound, 0);
  return 0;
}

void DrawBlobbeShadowSub(ActShadowWork *w, const ZglMatrix *joint) {
  const sActor *a = s.blob_actor;
  if (!a) return;
  ZglVector c;
  // The joint's translation is relative to the root, so it goes through the root matrix to get the
  // foot's place; the untransformed y is passed on separately.
  const ZglMatrix root = root_of(a);
  const ZglVector t = {joint->m[3][0], joint->m[3][1], joint->m[3][2], 1.0f};
  zglVectorMulMat(&c, &root, &t);
  c.w = 1.0f;
  shadow_foot(*w, c, s.blob.light, joint->m[3][1], s.blob.height);
}

}  // extern "C"

s32 act_footstep_sound(sActor *a) {
  if ((a->id & 0xF000) || !(a->flags & ACT_F_FOOTSTEPS) || a->id < 1 || a->id > 6) return 0;
  if (a != GameLoopState.player && (a->slot >= ENEPC_COUNT || !enepc[a->slot].command)) return 0;
  const s32 last = a->footstep_frame;
  // 99 lies above every footstep frame, so after standing still or changing motion the next call
  // only records its frame and cannot sound a step.
  a->footstep_frame = 99;
  const u16 motion = a->anim.motion;
  if ((motion != 1 && motion != 3) || (a->anim.flags & 0x2)) return 0;
  s32 leader = PartyDataGet()->leader_id;
  if (leader < 1 || leader > 6) leader = 1;
  const u8 *t = footstep_frames[leader - 1] + (motion == 3 ? 2 : 0);
  const s32 A = t[0], B = t[1];
  // Time is counted in thirtieths: 0.54 gives frame 16.
  const s32 cur = F2I(a->anim.time / 0.033333335f);
  // A step sounds when its frame is reached or the clip wraps past it. Walking with {2, 16}, last
  // 1 and current 3 sounds the first; last 15 and current 0 sounds the second, although frame 16
  // was never seen.
  const bool ca = last < A && (cur >= A || cur < last);
  const bool cb = last < B && (cur >= B || cur < last);
  a->footstep_frame = (s16)cur;
  if (!ca && !cb) return 0;
  s32 n = (cb ? 2 : 1) + (motion == 3 ? 2 : 0);
  if (a == GameLoopState.player) {
    sUnduParam q;
    UnduParamInit(&q);
    q.mesh = (const UnduMesh *)UnduDataGetHeader(UNDU_CLASS_MESH_GROUP + 3, UNDU_ENTRY);
    q.flags = UNDU_BELOW_ONLY | UNDU_BAND;
    ZglVector at = a->position;
    UnduCheck(&at, nullptr, &q);
    // Unsigned wrap turns attributes below 0x2300 into huge values that fail the range test.
    // 0x2400 leaves 0x100 and adds 4, so each ground kind has its own four sounds.
    const u32 g = (q.attr[0] & 0xFF00u) - 0x2300u;
    if (g <= 0x300u) n += (s32)(g / 64u);
    return 0x20000 + n;
  }
  const s32 bank = RES_GetEnemySeBank(a->id);
  if (bank == -1) return 0;
  return bank + n;
}
