// Model drawing: each root actor's model, then its children's, into the
// model draw list with the actor's draw state.
#include <cmath>

#include "game1/actors/actor.h"
#include "game1/actors/actor_internal.h"
#include "game1/actors/actors_internal.h"
#include "game1/nml/nml.h"

namespace {

constexpr int FILTER_ZOVU = 1;
constexpr int FILTER_STEALTH = 2;

// Texture-map shadow modes of shadow types 5-10.
const s32 tex_map_modes[6] = {0x1, 0x3, 0x10001, 0x20001, 0x30000, 0x40001};

// The matrices are computed inside the set itself, so the set is written to and must be computed
// before its matrices are handed on.
void set_lights(sLightSet *set) {
  zglLightCalcMatrix(set);
  nmlModelSetLight(&set->colour_matrix, &set->light_matrix);
}

// The actor's own environment, or its filter; false when it has neither.
bool own_environment(sActor *a) {
  // An own environment wins over the pre_draw hook; the two are never both run for one actor.
  if (a->flags & ACT_F_OWN_ENV) {
    ACT_setDrawEnv(a);
    return true;
  }
  if (a->pre_draw) {
    a->pre_draw(a);
    return true;
  }
  return false;
}

// Sets up the shared JNT state from this actor, then passes one value per shape record, taken from
// the z translation of the record's joint. Needs joint data already checked, as entry does.
void send_shapes(sActor *a) {
  JNT_animSetFlags(a->anim.flags);
  JNT_setFlags(JNT_F_ALWAYS);
  JNT_setModel(a->model, a->joints);
  JNT_setMatrix(a->matrices);
  JNT_setModelMatrix();
  if (!(a->draw_flags & ACT_D_NO_SHAPES)) {
    const int joints = ((const JntData *)a->joints)->total;
    const JntProducer &p = a->producer;
    for (int i = 0; i < p.attach_count && i < JNT_ATTACH_MAX; ++i) {
      const ActShapeRecord *r = (const ActShapeRecord *)p.attach[i];
      // A record outside memory or naming a joint past the skeleton is skipped, and the rest still
      // go through.
      if (!act_in_ram(r, sizeof *r) || r->joint >= joints) continue;
      nmlModelSetShapeId(r->part, a->matrices[r->joint].m[3][2]);
    }
  }
  // Shapes go out once per evaluation; ACT_updateMotionSub raises the flag again.
  a->flags &= ~ACT_F_SHAPES;
}

void distance_test(sActor *a) {
  if (!(a->render_level & ACT_R_DISTANCE) || !nmlModelAskNonLinearCamera()) return;
  // Cleared before measuring, so an actor coming back into range, or one with no active camera,
  // doesn't stay far.
  a->render_level &= ~ACT_R_FAR;
  sCamera *cam = zglStudioSelectGetActiveCamera(0);
  if (!cam) return;
  f32 dx = a->world_position.x - cam->position.x, dz = a->world_position.z - cam->position.z;
  // Height is ignored: offsets of 30 and 40 make 50, far for a limit of 49. The world position is
  // the one entry stored after the actor's last submission.
  if (sqrtf(dx * dx + dz * dz) > a->far_distance) a->render_level |= ACT_R_FAR;
}

void filter(sActor *a, int kind) {
  nmlModelSetToumei(1);
  nmlModelSetZwrite(1);
  nmlModelSetStencil(1);
  nmlModelSetFilter(kind, a->filter[3], a->filter[2]);
  nmlModelSetTransparency(a->filter[0]);
  nmlModelSetReflTransparency(a->filter[1]);
}

void entry(sActor *a) {
  if ((a->flags & (ACT_F_HIDDEN | ACT_F_SKIPPED)) || !a->model || !a->matrices) return;
  sActor *P = a->parent;
  if ((a->flags & ACT_F_SHAPES) && act_joints_ok(a->joints)) send_shapes(a);

  ZglMatrix place;
  MATRIX_convert4(&place, &a->matrices[0]);

  const bool own = own_environment(a);
  bool parent_lights = false;
  // An actor with no environment of its own borrows its parent's, and the parent's lights with it.
  if (!own && P) {
    if (P->flags & ACT_F_OWN_LIGHTS) {
      set_lights(&P->lights);
      parent_lights = true;
    }
    own_environment(P);
  }

  // Comes after the parent's lights so that the actor's own set replaces them. The studio's set is
  // used only when neither was chosen.
  if (a->flags & ACT_F_OWN_LIGHTS)
    set_lights(&a->lights);
  else if (!parent_lights)
    set_lights(zglStudioGetLight2());

  ZglVector scale = a->scale;
  // The scales multiply per axis, so a child at 2 under a parent at 0.5 is drawn at 1.
  if (P) scale = {a->scale.x * P->scale.x, a->scale.y * P->scale.y, a->scale.z * P->scale.z, P->scale.w};
  nmlModelSetScale(&scale);

  // Must run before the render level is sent below, since it changes the far bit in it.
  distance_test(a);

  if (P) {
    if (a->kind == 1 && (P->draw_flags & ACT_D_NO_FACE)) {
      // Settings were already made for this face, so they are cleared instead of being left for
      // the next model.
      nmlModelClear();
      return;
    }
    // Window, render level and mirror height come from the parent, which keeps the family on one
    // mirror plane.
    nmlModelSetParent(P->model);
    nmlModelSetWindow(P->window);
    nmlModelSetRenderLevel(P->render_level);
    if (P->draw_flags & ACT_D_MIRROR) nmlModelSetAxisSymmetry(P->position.y);
  } else {
    // The count is held to 0 to 8 before it indexes the part list.
    const int parts = a->shadow_map_count < 0 ? 0 : (a->shadow_map_count > 8 ? 8 : a->shadow_map_count);
    for (int i = 0; i < parts; ++i) nmlModelSetMapShadowParts(a->shadow_map_parts[i]);
    // Types 5 to 10 map to table entries 0 to 5; type 7 reads entry 2, mode 0x10001.
    if (a->shadow_type >= 5 && a->shadow_type <= 10)
      nmlModelSetTexMap(tex_map_modes[a->shadow_type - 5], a->shadow_size, a->shadow_map_level);
    nmlModelSetWindow(a->window);
    nmlModelSetRenderLevel(a->render_level);
    if (a->draw_flags & ACT_D_MIRROR) nmlModelSetAxisSymmetry(a->position.y);
  }

  nmlModelSetFaceModel(a->kind == 1);
  nmlModelSetHumanModel(a->human_model);
  nmlModelSetSortOffset(a->sort_offset);
  nmlModelSetPixelAlpha(a->pixel_alpha);
  const int pairs = a->part_alpha_count < 0 ? 0 : (a->part_alpha_count > 4 ? 4 : a->part_alpha_count);
  for (int i = 0; i < pairs; ++i) nmlModelSetPartsPixelAlpha(a->part_alpha[i].part, a->part_alpha[i].value);
  if (a->draw_flags & ACT_D_NO_CLIP) nmlModelSetClip(1);
  if (a->draw_flags & ACT_D_SHADOW_FLAT) nmlModelSetShadowHeight(0.0f);

  if (a->flags & ACT_F_WRAPPER) {
    MDL_draw(&a->wrapper, &place);
  } else {
    nmlModelSetTexture((const ZtxTexture *)(uintptr_t)a->texture);
    nmlModelSetPlace(&place);
    MDL_partsSetVisible(&a->wrapper);
    nmlModelEntry(a->model);
  }
  // Read back after the model is entered, for the next distance_test.
  nmlModelGetGblPosition(&a->world_position);
}

}  // namespace

extern "C" {

// Children are drawn only through their root, one level deep, so a call on a child does nothing. A
// hidden or skipped root takes its children with it.
void ACT_modelDraw(sActor *a) {
  if (a->parent) return;
  entry(a);
  if (a->flags & (ACT_F_HIDDEN | ACT_F_SKIPPED)) return;
  for (int i = 0; i < a->child_count && i < 4; ++i)
    if (a->children[i]) entry(a->children[i]);
}

void ACT_setDrawEnv(sActor *a) {
  const u32 d = a->draw_flags;
  nmlModelSetZwrite((s32)(d & ACT_D_ZWRITE));
  nmlModelSetStencil((s32)(d & ACT_D_STENCIL));
  if (d & ACT_D_TRANSPARENT) {
    nmlModelSetToumei(1);
    // Two 32-bit words make one 64-bit value, the second on top: 0x44 and 0x80 give
    // 0x0000008000000044.
    nmlModelSetAlpha((u64)a->alpha[0] | ((u64)a->alpha[1] << 32));
    nmlModelSetTransparency(a->filter[0]);
  }
  if (d & ACT_D_FOG) {
    nmlModelSetFogCol(&a->fog_colour);
    nmlModelSetFogDist(a->fog_dist[0], a->fog_dist[1], a->fog_dist[2], a->fog_dist[3]);
  }
  if (d & ACT_D_POINT_LIGHTS)
    for (int i = 0; i < 3; ++i) nmlModelSetPointLight(i, &a->point_position[i], &a->point_colour[i]);
}

void ACT_setModelWrapper(sActor *a) {
  if (!a->model) return;
  // Comes first because it clears the element list; an early return below then leaves no elements.
  MDL_create(&a->wrapper, a->model);
  if (!act_joints_ok(a->joints)) return;
  JntElement *root = JNT_getRootElement(a->joints);
  if (!root) return;
  const JntData *j = (const JntData *)a->joints;
  a->wrapper.texture = a->texture;
  // The parts' elements follow the first two groups. With 70 in total and groups of 40 and 10,
  // they start 3200 bytes past the root and number 20; a total below the groups gives 0.
  const u32 before = (u32)j->group_a + j->group_b;
  a->wrapper.elements = (u8 *)root + 64u * before;
  a->wrapper.element_count = j->total > before ? j->total - before : 0u;
  // Set last, so drawing and hand poses use the wrapper only once its elements are in place.
  a->flags |= ACT_F_WRAPPER;
}

void ACT_filterZovu(sActor *a) { filter(a, FILTER_ZOVU); }
void ACT_filterStealth(sActor *a) { filter(a, FILTER_STEALTH); }

}  // extern "C"
