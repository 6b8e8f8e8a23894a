// The zorv/util/Spline natives over the actors' cardinal splines.
#include "game1/actors/spline.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "game1/script/natives/natives.h"
#include "game1/script/vm_internal.h"
#include "platform/console/log.h"

namespace {

// Lets scripts build a spline record, fill it from a float array and sample it by frame. The
// record is the script object itself: create allocates it, setCtrlVertex gives it its vertices,
// mode and length, and getValue evaluates it, so the vertices must be set before the first sample.
// Both methods that take a spline check its class and size through spline_of before touching it.
struct SplState {
  // The shared result of getValue: a Vector4f's class word, then z, y, x, w.
  u32 vector[5];
  bool vector_registered = false;
};
SplState s;

ScriptClass *spline_of(const void *object) {
  ScriptClass *c = jvm_object_class(object);
  if (!c || !classJava_zorv_util_Spline || !instanceOf(c, classJava_zorv_util_Spline) ||
      !jvm_object_holds(object, sizeof(SplineRec)))
    return nullptr;
  return c;
}

}  // namespace

extern "C" {

void Java_zorv_util_Spline_create__(ScriptThread *, u32 *, u32 *result) {
  ScriptClass *c = classJava_zorv_util_Spline;
  // Without a loaded Spline class there is no class word to give the record, so the script gets
  // null.
  SplineRec *sp = c && c->type_block ? (SplineRec *)xmalloc(sizeof(SplineRec), HEAP_TAG_OBJECT) : nullptr;
  if (sp) sp->class_word = (u32)(uintptr_t)c->type_block;
  if (result) *result = (u32)(uintptr_t)sp;
}

void Java_zorv_util_Spline_setCtrlVertex__aFIII(ScriptThread *t, u32 *args, u32 *) {
  SplineRec *sp = (SplineRec *)(uintptr_t)args[0];
  ScriptArray *a = (ScriptArray *)(uintptr_t)args[1];
  if (!spline_of(sp)) {
    jvm_thread_fail(t, "Spline.setCtrlVertex on something that is no spline");
    return;
  }
  ScriptClass *ac = jvm_object_class(a);
  if (!ac || !is_array_class(ac) || ac->component != classFloat ||
      !jvm_elements_hold(a->elements, a->length * 4)) {
    jvm_thread_fail(t, "Spline.setCtrlVertex takes a float array");
    return;
  }
  sp->mode = (u16)args[3];
  sp->length = (s16)args[4];
  // Four floats count as one vertex: 12 floats pass a count of 3, and one to three left over are
  // not counted.
  SPL_init2(sp, (s32)args[2], (f32 *)a->elements, (int)(a->length / 4), 3);
}

void Java_zorv_util_Spline_getValue__I(ScriptThread *t, u32 *args, u32 *result) {
  const SplineRec *sp = (const SplineRec *)(uintptr_t)args[0];
  if (!spline_of(sp)) {
    jvm_thread_fail(t, "Spline.getValue on something that is no spline");
    return;
  }
  ScriptClass *vc = classJava_zorv_util_Vector4f;
  if (!vc || !vc->type_block) {
    if (result) *result = 0;
    return;
  }
  if (!s.vector_registered) {
    jvm_register_records(s.vector, sizeof s.vector);
    s.vector_registered = true;
  }
  ZglVector v = {0, 0, 0, 0};
  // The cast through s32 keeps a negative frame negative: -1 becomes -1.0, not 4294967295.
  SPL_getValueXYZ(&v, sp, (f32)(s32)args[1]);
  s.vector[0] = (u32)(uintptr_t)vc->type_block;
  s.vector[1] = pc_f32_bits(v.z);
  s.vector[2] = pc_f32_bits(v.y);
  s.vector[3] = pc_f32_bits(v.x);
  s.vector[4] = pc_f32_bits(1.0f);
  // Each call returns this same address, so a script must read or copy the components before it
  // calls getValue again.
  if (result) *result = (u32)(uintptr_t)s.vector;
}

}  // extern "C"
