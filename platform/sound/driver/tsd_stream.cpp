// Until the streams exist: each call says once that it was made.
#include "platform/sound/driver/tsd_stream.h"

#include "platform/core/log.h"

extern "C" {

void iop_TsdSuspendVagStream(void) {
  PC_STUB("iop", "iop_TsdSuspendVagStream");
}

void iop_TsdResumeVagStream(void) {
  PC_STUB("iop", "iop_TsdResumeVagStream");
}

s32 iop_TsdInitEEPcmStream(s32 slot_size, s32 slots) {
  PC_STUB("iop", "iop_TsdInitEEPcmStream");
  (void)slot_size;
  (void)slots;
  return 0;
}

void iop_TsdDisposeEEPcmStream(void) {
  PC_STUB("iop", "iop_TsdDisposeEEPcmStream");
}

s32 iop_TsdSetEEPcmStreamData(RtsdFuncPacket *packet) {
  PC_STUB("iop", "iop_TsdSetEEPcmStreamData");
  (void)packet;
  return 0;
}

s32 iop_TsdGetEEPcmStreamStatus(void) {
  PC_STUB("iop", "iop_TsdGetEEPcmStreamStatus");
  return 0;
}

void iop_TsdEEClearRingBuffer(s32 which) {
  PC_STUB("iop", "iop_TsdEEClearRingBuffer");
  (void)which;
}

s32 iop_TsdInitEEVagStreamStereo(s32 a0, s32 a1) {
  PC_STUB("iop", "iop_TsdInitEEVagStreamStereo");
  (void)a0;
  (void)a1;
  return 0;
}

s32 iop_TsdInitEEVagStreamMono(s32 a0, s32 a1, s32 a2) {
  PC_STUB("iop", "iop_TsdInitEEVagStreamMono");
  (void)a0;
  (void)a1;
  (void)a2;
  return 0;
}

void iop_TsdDisposeEEVagStream(void) {
  PC_STUB("iop", "iop_TsdDisposeEEVagStream");
}

s32 iop_TsdPlayEEVagStream(RtsdFuncPacket *packet) {
  PC_STUB("iop", "iop_TsdPlayEEVagStream");
  (void)packet;
  return 0;
}

s32 iop_TsdStopEEVagStream(RtsdFuncPacket *packet) {
  PC_STUB("iop", "iop_TsdStopEEVagStream");
  (void)packet;
  return 0;
}

s32 iop_TsdSetEEVagStreamDataStereo(RtsdFuncPacket *packet) {
  PC_STUB("iop", "iop_TsdSetEEVagStreamDataStereo");
  (void)packet;
  return 0;
}

s32 iop_TsdSetEEVagStreamDataMono(RtsdFuncPacket *packet) {
  PC_STUB("iop", "iop_TsdSetEEVagStreamDataMono");
  (void)packet;
  return 0;
}

s32 iop_TsdGetEEVagStreamStatusStereo(RtsdFuncPacket *packet) {
  PC_STUB("iop", "iop_TsdGetEEVagStreamStatusStereo");
  (void)packet;
  return 0;
}

s32 iop_TsdGetEEVagStreamStatusMono(RtsdFuncPacket *packet) {
  PC_STUB("iop", "iop_TsdGetEEVagStreamStatusMono");
  (void)packet;
  return 0;
}

s32 iop_TsdGetEEVagStreamStatusAll(RtsdFuncPacket *packet) {
  PC_STUB("iop", "iop_TsdGetEEVagStreamStatusAll");
  (void)packet;
  return 0;
}

void iop_TsdSetVagStreamPitch(s32 a0, s32 a1, s32 a2) {
  PC_STUB("iop", "iop_TsdSetVagStreamPitch");
  (void)a0;
  (void)a1;
  (void)a2;
}

void iop_TsdSetVagStreamVolume(s32 a0, s32 a1, s32 a2) {
  PC_STUB("iop", "iop_TsdSetVagStreamVolume");
  (void)a0;
  (void)a1;
  (void)a2;
}

void iop_TsdSetVagStreamPanpot(s32 a0, s32 a1, s32 a2) {
  PC_STUB("iop", "iop_TsdSetVagStreamPanpot");
  (void)a0;
  (void)a1;
  (void)a2;
}

void iop_TsdSetVagStreamParam(s32 a0, s32 a1, s32 a2, s32 a3) {
  PC_STUB("iop", "iop_TsdSetVagStreamParam");
  (void)a0;
  (void)a1;
  (void)a2;
  (void)a3;
}

}  // extern "C"
