// The driver's VAG and EE-fed streams.
#pragma once
#include "platform/sound/driver/tsd_work.h"

struct RtsdFuncPacket;

extern "C" {
void iop_TsdSuspendVagStream(void);
void iop_TsdResumeVagStream(void);
// The EE-fed streams, as the RPC layer calls them (a packet's payload count
// is already bounded by the bytes that came).
s32 iop_TsdInitEEPcmStream(s32 slot_size, s32 slots);
void iop_TsdDisposeEEPcmStream(void);
s32 iop_TsdSetEEPcmStreamData(RtsdFuncPacket *packet);
s32 iop_TsdGetEEPcmStreamStatus(void);
void iop_TsdEEClearRingBuffer(s32 which);
s32 iop_TsdInitEEVagStreamStereo(s32 a0, s32 a1);
s32 iop_TsdInitEEVagStreamMono(s32 a0, s32 a1, s32 a2);
void iop_TsdDisposeEEVagStream(void);
s32 iop_TsdPlayEEVagStream(RtsdFuncPacket *packet);
s32 iop_TsdStopEEVagStream(RtsdFuncPacket *packet);
s32 iop_TsdSetEEVagStreamDataStereo(RtsdFuncPacket *packet);
s32 iop_TsdSetEEVagStreamDataMono(RtsdFuncPacket *packet);
s32 iop_TsdGetEEVagStreamStatusStereo(RtsdFuncPacket *packet);
s32 iop_TsdGetEEVagStreamStatusMono(RtsdFuncPacket *packet);
s32 iop_TsdGetEEVagStreamStatusAll(RtsdFuncPacket *packet);
void iop_TsdSetVagStreamPitch(s32 a0, s32 a1, s32 a2);
void iop_TsdSetVagStreamVolume(s32 a0, s32 a1, s32 a2);
void iop_TsdSetVagStreamPanpot(s32 a0, s32 a1, s32 a2);
void iop_TsdSetVagStreamParam(s32 a0, s32 a1, s32 a2, s32 a3);
}
