// zorv/util/Input: the pad words of pad 0 or 1. Any other "id" answers 0.
#include "game1/engine/pad.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/toolkit.h"
#include "game1/script/vm_internal.h"

namespace {

// Gives null when the class is not bound, the receiver is no Input or the id is out of range; the
// getters turn that null into 0.
const sPadButtons *pad_of(const u32 *args) {
  void *o = (void *)(uintptr_t)args[0];
  if (!classJava_zorv_util_Input || !JNI_isInstanceOf(o, classJava_zorv_util_Input)) return nullptr;
  const u32 id = xtk_field_word(o, "id");
  // The id is unsigned, so one comparison also refuses negative values: -1 reads as 0xFFFFFFFF.
  return id <= 1 ? &PadData[id].word1 : nullptr;
}

}  // namespace

extern "C" {

// There is no receiver, so args[0] is the pad number. It is stored unchecked: create(5) gives an
// object whose getters all answer 0. A failed allocation answers null.
void Java_zorv_util_Input_create__I(ScriptThread *, u32 *args, u32 *result) {
  const u32 pad = args[0];
  ScriptObject *o = classJava_zorv_util_Input ? newObject(classJava_zorv_util_Input) : nullptr;
  if (o) xtk_set_field_word(o, "id", pad);
  if (result) *result = (u32)(uintptr_t)o;
}

void Java_zorv_util_Input_getButton__(ScriptThread *, u32 *args, u32 *result) {
  const sPadButtons *b = pad_of(args);
  if (result) *result = b ? b->held : 0;
}

void Java_zorv_util_Input_getEdge__(ScriptThread *, u32 *args, u32 *result) {
  const sPadButtons *b = pad_of(args);
  if (result) *result = b ? b->pressed : 0;
}

void Java_zorv_util_Input_getRepeat__(ScriptThread *, u32 *args, u32 *result) {
  const sPadButtons *b = pad_of(args);
  if (result) *result = b ? b->repeat : 0;
}

}  // extern "C"
