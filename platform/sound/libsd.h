// The console's SPU2 library calls as the sound driver makes them, on the
// software SPU2. Core = bit 0 of the parameter or argument. A voice
// parameter is (register x 256) | (voice x 2) | core; voices 24 to 31 of a
// core are voices 0 to 7. The register values are the console library's:
// the second program's chip (platform/ph2/spu2b.h) takes the same entries.
#pragma once
#include "platform/console/types.h"

// Voice registers (x 256) and voice address registers.
enum : u32 {
  SD_VP_VOLL = 0x0000,
  SD_VP_VOLR = 0x0100,
  SD_VP_PITCH = 0x0200,
  SD_VP_ADSR1 = 0x0300,
  SD_VP_ADSR2 = 0x0400,
  SD_VP_ENVX = 0x0500,
  SD_VP_VOLXL = 0x0600,  // the volumes as used
  SD_VP_VOLXR = 0x0700,
  SD_VA_SSA = 0x2040,
  SD_VA_LSA = 0x2140,
  SD_VA_NAX = 0x2240,
};

// Core parameters, switches, addresses and attributes (| core).
enum : u32 {
  SD_P_MMIX = 0x0800,
  SD_P_MVOLL = 0x0980,
  SD_P_MVOLR = 0x0A80,
  SD_P_EVOLL = 0x0B80,
  SD_P_EVOLR = 0x0C80,
  SD_P_AVOLL = 0x0D80,
  SD_P_AVOLR = 0x0E80,
  SD_P_BVOLL = 0x0F80,
  SD_P_BVOLR = 0x1080,
  SD_P_MVOLXL = 0x1180,  // the master volumes as used
  SD_P_MVOLXR = 0x1280,
  SD_S_PMON = 0x1300,
  SD_S_NON = 0x1400,
  SD_S_KON = 0x1500,
  SD_S_KOFF = 0x1600,
  SD_S_ENDX = 0x1700,
  SD_S_VMIXL = 0x1800,
  SD_S_VMIXEL = 0x1900,
  SD_S_VMIXR = 0x1A00,
  SD_S_VMIXER = 0x1B00,
  SD_A_ESA = 0x1C00,  // effect area start and end
  SD_A_EEA = 0x1D00,
  SD_A_IRQA = 0x1F00,
  SD_C_EFFECT_ENABLE = 2,
  SD_C_IRQ_ENABLE = 4,
  SD_C_NOISE_CLK = 8,
};

// Transfer modes.
enum : s32 {
  SD_TRANS_WRITE = 0,
  SD_TRANS_READ = 1,
  SD_TRANS_STOP = 2,
  SD_TRANS_LOOP = 0x10,
};

struct IopSdEffectAttr {
  u16 core;
  u16 mode;
  s16 depth_l;
  s16 depth_r;
  u16 delay;
  u16 feedback;
};
static_assert(sizeof(IopSdEffectAttr) == 12);

// SPU2 interrupt handler: (1 << core, argument). Transfer-completion
// handler: (channel, argument).
typedef s32 (*IopSdIntrHandler)(s32 core_bit, void *arg);
typedef s32 (*IopSdTransHandler)(s32 channel, void *arg);

// Bytes of sound memory an effect work area needs, by effect mode 0 to 9.
extern const u32 iop_SpuReverbWorkSize[10];

extern "C" {
s32 iop_sceSdInit(s32 flag);
void iop_sceSdSetParam(u16 param, u16 value);
u16 iop_sceSdGetParam(u16 param);
void iop_sceSdSetSwitch(u16 sw, u32 value);
void iop_sceSdSetAddr(u16 param, u32 address);
void iop_sceSdSetCoreAttr(u16 attr, u16 value);
s32 iop_sceSdSetEffectAttr(s32 core, const IopSdEffectAttr *attr);
void iop_sceSdGetEffectAttr(s32 core, IopSdEffectAttr *attr);
s32 iop_sceSdClearEffectWorkArea(s32 core, s32 channel, s32 mode);
// Done at once; a transfer interrupt of channel & 1 becomes pending.
// Returns the bytes copied (the size is cut at the end of sound memory).
s32 iop_sceSdVoiceTrans(s32 channel, u16 mode, u8 *iop_addr, u32 spu_addr, u32 size);
s32 iop_sceSdVoiceTransStatus(s32 channel, s32 flag);
// The core's sound-data input (channel & 1) plays the buffer: 1,024-byte
// blocks of 512 bytes left, then 512 bytes right.
s32 iop_sceSdBlockTrans(s32 channel, u16 mode, u8 *buffer, u32 size);
u32 iop_sceSdBlockTransStatus(s32 channel, s32 flag);
IopSdIntrHandler iop_sceSdSetSpu2IntrHandler(IopSdIntrHandler handler, void *arg);
IopSdTransHandler iop_sceSdSetTransIntrHandler(s32 channel, IopSdTransHandler handler, void *arg);
}
