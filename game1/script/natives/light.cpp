// zorv/Light: a light set's colours and directions (a character's own set or
// the current studio's) and the renderer's global point lights. "peer" is a
// field scripts can write: only the actors' and the studios' sets are used.
#include "game1/actors/actor.h"
#include "game1/engine/studio.h"
#include "game1/nml/nml.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/toolkit.h"
#include "platform/console/log.h"

namespace {

constexpr f32 kPi = 3.1415927f;

// Accepts only the exact address of the member at offset in some table entry. With base 1000,
// stride 100 and offset 20, 1120 passes and 1130 fails. The lower bound is tested first, so the
// unsigned subtraction cannot wrap.
bool in_table(uintptr_t p, uintptr_t base, size_t bytes, size_t stride, size_t offset) {
  return p >= base + offset && p < base + bytes && (p - base - offset) % stride == 0;
}

// The receiver's light set and "id", or null (logged once per native).
sLightSet *light_set(const u32 *args, s32 *id, const char *native, u32 *noted) {
  void *o = (void *)(uintptr_t)args[0];
  sLightSet *set = nullptr;
  if (classJava_zorv_Light && JNI_isInstanceOf(o, classJava_zorv_Light)) {
    const uintptr_t p = xtk_field_word(o, "peer");
    if (!p)
      set = zglStudioGetLight2();
    else if (in_table(p, (uintptr_t)actor, sizeof actor, sizeof(sActor), offsetof(sActor, lights)) ||
             in_table(p, (uintptr_t)asStudioSource, sizeof asStudioSource, sizeof(sStudio), offsetof(sStudio, light)))
      set = (sLightSet *)p;
  }
  *id = (s32)xtk_field_word(o, "id");
  // Id 0 is the ambient light and 1 to 3 are the parallel lights, which the engine calls number
  // from 0.
  if (set && *id >= 0 && *id <= 3) return set;
  if (!*noted) {
    *noted = 1;
    pc_log("script: %s: no light set or a light id outside 0-3; nothing done", native);
  }
  return nullptr;
}

// Reads three consecutive words; the caller picks the start, past the receiver and any index, and
// the w its engine call gets.
ZglVector vec(const u32 *args, f32 w) {
  return {pc_bits_f32(args[0]), pc_bits_f32(args[1]), pc_bits_f32(args[2]), w};
}

}  // namespace

extern "C" {

void Java_zorv_Light_setColor__FFF(ScriptThread *, u32 *args, u32 *) {
  static u32 noted;
  s32 id;
  sLightSet *set = light_set(args, &id, "Java_zorv_Light_setColor__FFF", &noted);
  if (!set) return;
  const ZglVector c = vec(args + 1, 1.0f);
  // Id 0 has its own call; id 2, for example, sets parallel light 1.
  if (id == 0)
    zglLightIntensityAmbient(set, &c);
  else
    zglLightIntensityParallel(set, id - 1, &c);
}

void Java_zorv_Light_setDirection__FFF(ScriptThread *, u32 *args, u32 *) {
  static u32 noted;
  s32 id;
  sLightSet *set = light_set(args, &id, "Java_zorv_Light_setDirection__FFF", &noted);
  if (!set) return;
  ZglVector r = vec(args + 1, 0.0f);
  // The script gives angles in degrees and the engine call gets radians: 45 becomes about 0.785.
  r.x = r.x / 180.0f * kPi;
  r.y = r.y / 180.0f * kPi;
  r.z = r.z / 180.0f * kPi;
  zglLightAngle(set, id - 1, &r);
}

void Java_zorv_Light_setDirection2__FFF(ScriptThread *, u32 *args, u32 *) {
  static u32 noted;
  s32 id;
  sLightSet *set = light_set(args, &id, "Java_zorv_Light_setDirection2__FFF", &noted);
  // The ambient light has no direction, and id - 1 would be -1, so id 0 returns here without a log
  // line.
  if (!set || id < 1) return;
  const ZglVector d = vec(args + 1, 1.0f);
  zglLightDirection(set, id - 1, &d);
}

// The global point lights belong to no light set, so the receiver is not looked at. args[1] is the
// light's index, which is why the colour starts at args + 2.
void Java_zorv_Light_setGlobalPointLightCol__IFFF(ScriptThread *, u32 *args, u32 *) {
  const ZglVector c = vec(args + 2, 0.0f);
  nmlModelSetGlobalPointLightCol((s32)args[1], &c);
}

void Java_zorv_Light_setGlobalPointLightPos__IFFF(ScriptThread *, u32 *args, u32 *) {
  // A position is passed with w = 1, while the colour above has w = 0.
  const ZglVector p = vec(args + 2, 1.0f);
  nmlModelSetGlobalPointLightPos((s32)args[1], &p);
}

void Java_zorv_Light_setGlobalPointLightReset__(ScriptThread *, u32 *, u32 *) { nmlModelSetGlobalPointLightReset(); }

}  // extern "C"
