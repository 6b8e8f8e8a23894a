// zorv/util/Toolkit: engine peers of script objects, their resources and
// the camera transforms of points. A peer is a field scripts can overwrite,
// so the helpers here hand out only addresses of the peer tables.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"
#include "game1/script/vm.h"

struct sActor;
struct sMapUnit;
struct EffectScheduler;

// Camera data of transformVector, filled in the scratchpad by its callers.
struct alignas(16) XtkTransformWork {
  ZglMatrix product;
  ZglMatrix world_to_clip;
  ZglVector scale;
  ZglVector offset;
  const ZglMatrix *object;
};
static_assert(offsetof(XtkTransformWork, scale) == 128 && offsetof(XtkTransformWork, object) == 160);
constexpr u32 XTK_TRANSFORM_WORK = 0x70001800u;

extern "C" {
extern u16 XTK_peerGroup[4];
sActor *getPeer_Chr(void *object);
sActor *getPeer_Enepc(void *object);
sMapUnit *getPeer_Uwamono(void *object);
// count points of four floats, projected by the camera data of work.
void transformVector(ZglVector *out, const ZglVector *in, int count, XtkTransformWork *work);
// The same, dividing only x and y by w.
void transformVector2(ZglVector *out, const ZglVector *in, int count, XtkTransformWork *work);
}

// The object's peer when it is one of the tables' records, else null.
sActor *xtk_peer_actor(const void *object);
sMapUnit *xtk_peer_unit(const void *object);
ScriptStageRecord *xtk_peer_stage(const void *object);
EffectScheduler *xtk_peer_scheduler(const void *object);

// A named instance field of the object (or its super classes) as a word;
// a field the class lacks reads as 0 and is not written.
u32 xtk_field_word(const void *object, const char *name);
// The text of a String object, zero-terminated, when it fits in cap bytes.
bool xtk_string_copy(u32 ref, char *buf, size_t cap);
void xtk_set_field_word(void *object, const char *name, u32 value);
// The address of a named word field of the object, or null.
void *xtk_field_address(void *object, const char *name);
