// Least form of the model screen filters until they land: no filter buffer
// is kept and nothing is drawn; each call says once that it was reached.
#include "game1/actors/model_filter.h"

#include "platform/core/log.h"

extern "C" {

void nmlFilterSetFrameToBuffer(u32) { PC_STUB("nml", "nmlFilterSetFrameToBuffer"); }
void nmlFilterSetFrameAlphaClear(void) { PC_STUB("nml", "nmlFilterSetFrameAlphaClear"); }
void nmlFilterSetPacket(NmlLayout *, s32) { PC_STUB("nml", "nmlFilterSetPacket"); }
void nmlFilterStealthMake(s32, const sCamera *, NmlLayout *, f32) { PC_STUB("nml", "nmlFilterStealthMake"); }

}  // extern "C"
