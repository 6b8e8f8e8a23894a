#include "game1/script/natives/tcamera.h"

#include "platform/core/log.h"

namespace {
tcameraRec records[8];
}

extern "C" {
void TCAMERA_init(void) { PC_STUB("script", "TCAMERA_init"); }
tcameraRec *TCAMERA_get(int index) { return &records[index & 7]; }
void TCAMERA_transMPack(sCamera *, const void *, f32) { PC_STUB("script", "TCAMERA_transMPack"); }
void TCAMERA_transMPack2(sCamera *, const void *, f32) { PC_STUB("script", "TCAMERA_transMPack2"); }
}
