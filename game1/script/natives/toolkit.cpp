// Toolkit natives: peers and resources. Object fields are found by name in
// the object's class and its super classes; a field the class lacks reads
// as 0 and is not written.
#include "game1/script/natives/toolkit.h"

#include <cfloat>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/actors/sequence.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/field/enepc.h"
#include "game1/field/uwamono.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/scene.h"
#include "game1/script/script_manager.h"
#include "game1/script/vm_internal.h"
#include "game1/stage/resource.h"
#include "platform/console/log.h"

namespace {

// The "algorithm" word is masked with this. A Chr with a non-zero result runs ACT_updateNPC, a
// unit picks its placement by it, and a unit with a non-zero result takes no resource loads by id.
constexpr u32 kBehaviourBits = 0xF00;
constexpr u32 kPlaceAtMap = 0x100, kPlaceByMatrix = 0x300;
// This is pi: to_radians divides by 180 first, so 90 degrees become 0.5 * 3.1415927, about 1.5708.
constexpr f32 kDegree = 3.1415927f;

// The bytes of a named instance field inside the object, or null.
u8 *field_at(const void *object, const char *name, u32 *size) {
  StringUtf *n = findConstString(name, -1);
  ScriptClass *c = jvm_object_class(object);
  if (!n || !c) return nullptr;
  // The walk starts at the object's own class, so a field declared again in a subclass hides the
  // one of the same name higher up.
  for (; c; c = c->super_class) {
    ScriptField *f = lookupClassField(c, n, 0);
    if (!f) continue;
    // A size of 0 counts as a full word. Wider fields are refused because the callers move the
    // value through one u32, and the field's end has to lie inside the object: 4 bytes at offset 8
    // need an object of at least 12.
    const u32 bytes = f->size ? f->size : 4;
    if (bytes > 4 || !jvm_object_holds(object, f->value + bytes)) return nullptr;
    *size = bytes;
    return (u8 *)object + f->value;
  }
  return nullptr;
}

// v starts at 0, so a one-byte field reads as 0-255 with the upper bytes clear, while a two-byte
// field is sign-extended: 0xFFFF comes back as 0xFFFFFFFF, that is -1.
u32 get_word(const void *o, const char *name) {
  u32 size = 0, v = 0;
  const u8 *p = field_at(o, name, &size);
  if (!p) return 0;
  memcpy(&v, p, size);
  if (size == 2) v = (u32)(s32)(s16)v;
  return v;
}

f32 get_float(const void *o, const char *name) { return pc_bits_f32(get_word(o, name)); }

// Copies just as many bytes as the field has, so a narrow field can't spill into its neighbour.
// The caller isn't told when the field is missing.
void set_word(void *o, const char *name, u32 v) {
  u32 size = 0;
  if (u8 *p = field_at(o, name, &size)) memcpy(p, &v, size);
}

void set_float(void *o, const char *name, f32 v) { set_word(o, name, pc_f32_bits(v)); }

void read_pose(const void *o, f32 pos[3], f32 rot[3]) {
  pos[0] = get_float(o, "px");
  pos[1] = get_float(o, "py");
  pos[2] = get_float(o, "pz");
  rot[0] = get_float(o, "rx");
  rot[1] = get_float(o, "ry");
  rot[2] = get_float(o, "rz");
}

void to_radians(f32 r[3]) {
  for (int i = 0; i < 3; i++) r[i] = r[i] / 180.0f * kDegree;
}

// Puts the peer where the object says (its rotation given in degrees) and
// makes it the object's peer; the position in pos.
template <typename Peer>
void place_peer(void *object, Peer *p, f32 pos[3]) {
  f32 rot[3];
  read_pose(object, pos, rot);
  p->position.x = pos[0];
  p->position.y = pos[1];
  p->position.z = pos[2];
  // Script objects hold the peer as a 32-bit word, so a peer record has to lie at an address that
  // fits in 32 bits.
  set_word(object, "peer", (u32)(uintptr_t)p);
  // Only the local copy becomes radians; the object's rx, ry and rz stay in degrees.
  to_radians(rot);
  memcpy(p->rotation, rot, sizeof rot);
}

// Gives the peer a script thread whose step is a native function working on target. The callers
// here ignore the result, so when no thread can be had the peer still exists, but without that
// step.
ScriptThread *peer_thread(u8 kind, int frames, void *target, JThreadStep step) {
  ScriptThread *t = JNI_createThread(kind, frames, 48);
  if (t) {
    t->target = target;
    t->step = step;
  }
  return t;
}

bool is(const void *o, ScriptClass *c) { return c && JNI_isInstanceOf((void *)o, c); }

// Shared by characters and enemies. npc_rule is false for enemies, which therefore keep their own
// update function whatever "algorithm" says.
sActor *actor_peer(void *object, sActor *a, bool npc_rule) {
  if (!a) return nullptr;
  const u32 algorithm = get_word(object, "algorithm");
  ACT_initMotion(a);
  peer_thread(JTHREAD_ALG_CHR, 4, object, JTHREAD_defaultChr);
  a->script_object = (u32)(uintptr_t)object;
  f32 pos[3];
  place_peer(object, a, pos);
  // The home position is copied from pos, which place_peer has just filled, so this has to come
  // after it.
  if (npc_rule && (algorithm & kBehaviourBits)) {
    a->update = ACT_updateNPC;
    memcpy(actSequence[a->slot].home, pos, sizeof actSequence[a->slot].home);
  }
  // The actor's lights get a script object of their own: "light" in the actor's object leads to
  // it, and its "peer" points at the lights inside the actor record.
  if (classJava_zorv_Light) {
    ScriptObject *light = newObject(classJava_zorv_Light);
    if (light) {
      set_word(object, "light", (u32)(uintptr_t)light);
      set_word(light, "peer", (u32)(uintptr_t)&a->lights);
    }
  }
  return a;
}

sMapUnit *unit_peer(void *object) {
  const s32 id = (s32)get_word(object, "id");
  const u32 algorithm = get_word(object, "algorithm");
  sMapUnit *u = MAP_createUnitPeer(-1, id);
  if (!u) return nullptr;
  const int index = (int)(u - MapUnit);
  // The group is taken at creation, so a script has to call peerSetGroup for entry 1 before it
  // asks for the unit's peer.
  if (index >= 0 && index < MAP_UNIT_COUNT) unitSequence[index].group = (s16)XTK_peerGroup[1];
  peer_thread(JTHREAD_ALG_UNIT, 4, object, JTHREAD_defaultUnit);
  u->script_object = object;
  f32 pos[3], rot[3];
  read_pose(object, pos, rot);
  const u32 place = algorithm & kBehaviourBits;
  // For these two values the unit's own position is copied into the object; for the rest the
  // object's position is copied into the unit. An algorithm of 0x200 matches neither, so the
  // object decides.
  if (place == kPlaceAtMap || place == kPlaceByMatrix) {
    // The map model's unit table places the unit; without a map model the
    // unit stays where it was made. Either way the object learns where.
    set_float(object, "px", u->position.x);
    set_float(object, "py", u->position.y);
    set_float(object, "pz", u->position.z);
  } else {
    u->position.x = pos[0];
    u->position.y = pos[1];
    u->position.z = pos[2];
  }
  set_word(object, "peer", (u32)(uintptr_t)u);
  to_radians(rot);
  memcpy(u->rotation, rot, sizeof rot);
  return u;
}

void *effect_peer(void *object) {
  const s32 id = (s32)get_word(object, "id");
  f32 pos[3], rot[3];
  read_pose(object, pos, rot);
  sefLoadEffectCf(0, id);
  // Just the turn about y is handed on, and in degrees, unlike the other peers, whose rotation
  // goes through to_radians.
  const ZglVector p = {pos[0], pos[1], pos[2], 1.0f}, r = {0.0f, rot[1], 0.0f, 0.0f};
  void *e = sefCreateEffectCf(id, &p, &r);
  // The object owns the effect: it is brought back after a battle.
  if (EffectScheduler *s = sef_scheduler_at((uintptr_t)e)) s->owner = (u32)(uintptr_t)object;
  set_word(object, "peer", (u32)(uintptr_t)e);
  return e;
}

void *stage_peer(void *object) {
  ScriptStageRecord *rec = STAGE_create((s16)get_word(object, "id"));
  if (!rec) return nullptr;
  // The thread's target is the stage record here, not the script object as for actors and units;
  // rec->stage leads back to the object.
  peer_thread(JTHREAD_ALG_STAGE, 8, rec, JTHREAD_defaultStage);
  rec->stage = (u32 *)object;
  set_word(object, "peer", (u32)(uintptr_t)rec);
  return rec;
}

void transform(ZglVector *out, const ZglVector *in, int count, XtkTransformWork *w, bool divide_z) {
  if (!out || !in || !w || count <= 0) return;
  // With an object matrix the product is worked out once for all points. Without one, the caller
  // must have filled product itself, as TW_setPos does.
  if (w->object) zglMatrixMul(&w->product, w->object, &w->world_to_clip);
  for (int i = 0; i < count; i++) {
    ZglVector p;
    // Each point passes through the local p, so out may be the same array as in.
    zglVectorMulMat(&p, &w->product, &in[i]);
    // A point with w of 0 is scaled by FLT_MAX in place of a division by zero. For other points
    // p.w ends up as 1, up to rounding, before scale and offset are applied.
    const f32 q = p.w != 0.0f ? 1.0f / p.w : FLT_MAX;
    p.x *= q;
    p.y *= q;
    if (divide_z) p.z *= q;
    p.w *= q;
    zglVectorMulAdd(&out[i], &p, &w->scale, &w->offset);
  }
}

// The text of a String object copied to buf, or false.
bool string_copy(u32 ref, char *buf, size_t cap) {
  if (!classString || !JNI_isInstanceOf((void *)(uintptr_t)ref, classString) ||
      !jvm_object_holds((const void *)(uintptr_t)ref, 8))
    return false;
  // The second word of a String object is the address of its character array. The object is
  // checked to hold two words before this is read, and the array header before its length is used.
  const ScriptArray *a = (const ScriptArray *)(uintptr_t)((const u32 *)(uintptr_t)ref)[1];
  // The length must stay below cap to leave room for the closing zero: a 256-byte buffer takes at
  // most 255 characters. A longer string is refused, not cut.
  if (!jvm_object_holds(a, sizeof(ScriptArray)) || a->length >= cap || !jvm_elements_hold(a->elements, a->length))
    return false;
  memcpy(buf, a->elements, a->length);
  buf[a->length] = 0;
  return true;
}

u32 peer_word(const void *object) { return object ? get_word(object, "peer") : 0; }

}  // namespace

extern "C" {

u16 XTK_peerGroup[4];

sActor *getPeer_Chr(void *object) {
  return actor_peer(object, ACT_createChr(-1, (s32)get_word(object, "id")), true);
}

sActor *getPeer_Enepc(void *object) {
  return actor_peer(object, ACT_createEnemy(-1, (s32)get_word(object, "id")), false);
}

// Unlike unit_peer, this takes the position from the object in every case and sets no group.
sMapUnit *getPeer_Uwamono(void *object) {
  sMapUnit *u = Unit_CreateUwamono(-1, (s32)get_word(object, "id"));
  if (!u) return nullptr;
  peer_thread(JTHREAD_ALG_UNIT, 4, object, JTHREAD_defaultUnit);
  u->script_object = object;
  f32 pos[3];
  place_peer(object, u, pos);
  return u;
}

void transformVector(ZglVector *out, const ZglVector *in, int count, XtkTransformWork *work) {
  transform(out, in, count, work, true);
}

void transformVector2(ZglVector *out, const ZglVector *in, int count, XtkTransformWork *work) {
  transform(out, in, count, work, false);
}

void Java_zorv_util_Toolkit_getPeer__Ljava_lang_Object_(ScriptThread *, u32 *args, u32 *result) {
  void *o = (void *)(uintptr_t)args[0];
  void *peer = nullptr;
  // The first match decides, so a class has to be tested ahead of any class it extends, or its
  // instances would take the wrong branch. An object of none of these classes gives 0.
  if (is(o, classJava_zorv_Enepc)) {
    peer = getPeer_Enepc(o);
  } else if (is(o, classJava_zorv_Chr)) {
    peer = getPeer_Chr(o);
  } else if (is(o, classJava_zorv_Uwamono)) {
    peer = getPeer_Uwamono(o);
  } else if (is(o, classJava_zorv_Unit)) {
    peer = unit_peer(o);
  } else if (is(o, classJava_zorv_Effect)) {
    peer = effect_peer(o);
  } else if (is(o, classJava_zorv_Stage)) {
    peer = stage_peer(o);
  }
  if (result) *result = (u32)(uintptr_t)peer;
}

void Java_zorv_util_Toolkit_call__Ljava_lang_Object_Ljava_lang_String_(ScriptThread *, u32 *, u32 *) {}

void Java_zorv_util_Toolkit_loadResource__Ljava_lang_Object_I(ScriptThread *, u32 *args, u32 *) {
  const void *o = (const void *)(uintptr_t)args[0];
  const s32 id = (s32)args[1];
  if (sActor *a = xtk_peer_actor(o)) {
    ACT_loadResource(a, id);
    ACT_loadMotion(a, id, XTK_getResourceID());
  } else if (sMapUnit *u = xtk_peer_unit(o)) {
    // Units with behaviour bits set are left alone, without a message.
    if (!(get_word(o, "algorithm") & kBehaviourBits)) MAP_loadUnitResource(u, id);
  }
}

void Java_zorv_util_Toolkit_loadResource__Ljava_lang_String_(ScriptThread *, u32 *args, u32 *result) {
  char name[256];
  void *data = string_copy(args[0], name, sizeof name) ? XTK_findFile(name) : nullptr;
  if (result) *result = (u32)(uintptr_t)data;
}

// A resource word into a numbered slot: an actor's model, texture, joints
// and eight motion packs (0-10), a unit's model, textures and motion pack
// (0-2). Other slots are refused.
void Java_zorv_util_Toolkit_loadResource__Ljava_lang_Object_Ljava_lang_Object_I(ScriptThread *, u32 *args, u32 *) {
  const void *o = (const void *)(uintptr_t)args[0];
  void *res = (void *)(uintptr_t)args[1];
  // The slot is unsigned, so a negative number from a script becomes a huge one and ends in the
  // refusing branch; the log casts it back to show the sign. For actors slot 3 is packs[0] and
  // slot 10 is packs[7].
  const u32 slot = args[2];
  if (sActor *a = xtk_peer_actor(o)) {
    if (slot == 0)
      a->model = (LexModel *)res;
    else if (slot == 1)
      a->texture = args[1];
    else if (slot == 2)
      a->joints = res;
    else if (slot <= 10)
      a->packs[slot - 3] = res;
    else
      pc_log("script: Toolkit.loadResource: actor resource slot %d is outside 0-10; nothing set", (s32)slot);
  } else if (sMapUnit *u = xtk_peer_unit(o)) {
    if (slot == 0)
      u->model = (LexModel *)res;
    else if (slot == 1)
      u->textures = res;
    else if (slot == 2)
      u->motion_pack = res;
    else
      pc_log("script: Toolkit.loadResource: unit resource slot %d is outside 0-2; nothing set", (s32)slot);
  }
}

// Takes separate numbers for the model and the motion. A unit's motion file is the number plus
// 0x3000000, so 5 asks for 0x3000005.
void Java_zorv_util_Toolkit_loadResource__Ljava_lang_Object_II(ScriptThread *, u32 *args, u32 *) {
  const void *o = (const void *)(uintptr_t)args[0];
  if (sActor *a = xtk_peer_actor(o)) {
    ACT_loadResource(a, (s32)args[1]);
    ACT_loadMotion(a, (s32)args[2], 3);
  } else if (sMapUnit *u = xtk_peer_unit(o)) {
    if (get_word(o, "algorithm") & kBehaviourBits) return;
    MAP_loadUnitResource(u, (s32)args[1]);
    u->motion_pack = RES_loadFile(-1, RES_KIND_MOTION, (u32)args[2] + 0x3000000u, nullptr);
  }
}

void Java_zorv_util_Toolkit_peerSetGroup__II(ScriptThread *, u32 *args, u32 *) {
  // The mask keeps the index inside the four entries: group 5 lands in entry 1.
  XTK_peerGroup[args[0] & 3] = (u16)args[1];
}

}  // extern "C"

sActor *xtk_peer_actor(const void *object) {
  if (!is(object, classJava_zorv_Chr)) return nullptr;
  const uintptr_t p = peer_word(object), base = (uintptr_t)actor;
  // The word must be the exact start of a record in the actor table. An address before or behind
  // the table, or in the middle of a record, gives null, so a changed "peer" field can't lead
  // elsewhere.
  if (p < base || p >= base + sizeof actor || (p - base) % sizeof(sActor)) return nullptr;
  return (sActor *)p;
}

sMapUnit *xtk_peer_unit(const void *object) {
  if (!is(object, classJava_zorv_Unit)) return nullptr;
  const uintptr_t p = peer_word(object), base = (uintptr_t)MapUnit;
  if (p < base || p >= base + sizeof MapUnit || (p - base) % sizeof(sMapUnit)) return nullptr;
  return (sMapUnit *)p;
}

ScriptStageRecord *xtk_peer_stage(const void *object) {
  if (!is(object, classJava_zorv_Stage)) return nullptr;
  // One stage record is accepted, defaultStage; the address returned is that of the record itself,
  // not the word read from the object.
  return peer_word(object) == (u32)(uintptr_t)&defaultStage ? &defaultStage : nullptr;
}

bool xtk_string_copy(u32 ref, char *buf, size_t cap) { return string_copy(ref, buf, cap); }

EffectScheduler *xtk_peer_scheduler(const void *object) {
  if (!is(object, classJava_zorv_Effect)) return nullptr;
  return sef_scheduler_at(peer_word(object));
}

u32 xtk_field_word(const void *object, const char *name) { return object ? get_word(object, name) : 0; }

void xtk_set_field_word(void *object, const char *name, u32 value) {
  if (object) set_word(object, name, value);
}

// Fields narrower than a word are refused, since the caller may read or write four bytes through
// the address.
void *xtk_field_address(void *object, const char *name) {
  u32 size = 0;
  u8 *p = object ? field_at(object, name, &size) : nullptr;
  return p && size == 4 ? p : nullptr;
}
