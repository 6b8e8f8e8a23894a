// zorv/util/Layout: one static Layout object and its natives.
#include "game1/script/natives/layout.h"

#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/effect/scheduler.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/toolkit.h"
#include "game1/stage/undu.h"
#include "platform/console/types.h"

namespace {

constexpr f32 kPi = 3.1415927f;
// Both are added to the script's numbers: point 2 of manager 3 is looked up as kind 515, index
// 0x8002.
constexpr int kLayoutKind = 512, kLayoutIndex = 0x8000;

// All scripts share this one object. A new getManager call changes the manager of a Layout handed
// out earlier, so set must follow the getManager it belongs to.
struct LayoutState {
  u32 object[2];  // the Layout object: class word, manager id
  bool registered;
};
LayoutState s;

// x, y, z and the rotation about y of layout point n, or false.
bool entry(s32 manager, s32 n, f32 out[4]) {
  const void *e = UnduDataGetHeader((u32)(manager + kLayoutKind), (u32)(n + kLayoutIndex));
  if (!e) return false;
  memcpy(out, e, 4 * sizeof(f32));
  return true;
}

void tell(void *o, const f32 p[4]) {
  xtk_set_field_word(o, "px", pc_f32_bits(p[0]));
  xtk_set_field_word(o, "py", pc_f32_bits(p[1]));
  xtk_set_field_word(o, "pz", pc_f32_bits(p[2]));
  // The layout point holds radians and the script field degrees. "rx" and "rz" are not touched.
  xtk_set_field_word(o, "ry", pc_f32_bits(p[3] * 180.0f / kPi));
}

bool is(void *o, ScriptClass *c) { return c && JNI_isInstanceOf(o, c); }

}  // namespace

extern "C" {

s32 layoutManagerId;

void LAYOUT_mapID_setChr(void *object, s32 manager, s32 n) {
  sActor *a = xtk_peer_actor(object);
  f32 p[4];
  // Both the actor and the point are checked before the first write, so a failure leaves actor and
  // script object unchanged.
  if (!a || !entry(manager, n, p)) return;
  a->position.x = p[0];
  a->position.y = p[1];
  a->position.z = p[2];
  // Or-ed in, so the other ground flags survive the move.
  a->ground.flags |= UNDU_SCAN_ONCE;
  a->rotation[1] = p[3];
  // The angle goes to both members, keeping the actor's rotation and its controller value equal
  // after placement.
  a->controller_value = p[3];
  tell(object, p);
}

// Works like the character form, but a unit has only its position and its rotation about y set.
void LAYOUT_mapID_setUnit(void *object, s32 manager, s32 n) {
  sMapUnit *u = xtk_peer_unit(object);
  f32 p[4];
  if (!u || !entry(manager, n, p)) return;
  u->position.x = p[0];
  u->position.y = p[1];
  u->position.z = p[2];
  u->rotation[1] = p[3];
  tell(object, p);
}

// An Effect without a scheduler still learns the point.
void LAYOUT_mapID_setEffect(void *object, s32 manager, s32 n) {
  f32 p[4];
  if (!entry(manager, n, p)) return;
  if (EffectScheduler *e = xtk_peer_scheduler(object)) {
    e->position.x = p[0];
    e->position.y = p[1];
    e->position.z = p[2];
    e->rotation.y = p[3];
  }
  tell(object, p);
}

void Java_zorv_util_Layout_set__Ljava_lang_Object_I(ScriptThread *, u32 *args, u32 *) {
  void *o = (void *)(uintptr_t)args[1];
  // The manager comes from the shared object, not from the receiver in args[0].
  const s32 manager = (s32)s.object[1], n = (s32)args[2];
  // The first matching class decides; an object of none of the three classes is ignored.
  if (is(o, classJava_zorv_Chr))
    LAYOUT_mapID_setChr(o, manager, n);
  else if (is(o, classJava_zorv_Unit))
    LAYOUT_mapID_setUnit(o, manager, n);
  else if (is(o, classJava_zorv_Effect))
    LAYOUT_mapID_setEffect(o, manager, n);
}

void Java_zorv_util_Layout_getManager__I(ScriptThread *, u32 *args, u32 *result) {
  const u32 manager = args[0];
  if (!s.registered) {
    jvm_register_records(s.object, sizeof s.object);
    s.registered = true;
  }
  // If the class is not bound the type word is 0 and the caller gets null, yet the manager id is
  // still recorded here and in layoutManagerId.
  s.object[0] = classJava_zorv_util_Layout ? (u32)(uintptr_t)classJava_zorv_util_Layout->type_block : 0;
  s.object[1] = manager;
  layoutManagerId = (s32)manager;
  if (result) *result = s.object[0] ? (u32)(uintptr_t)s.object : 0;
}

}  // extern "C"
