// The second program's SPU2: the sound chip that the hosted sound module
// drives through its sound library, two cores of 24 ADPCM voices over 2 MiB
// of sound memory, with reverb, rendered as 48 kHz stereo. The first
// program's chip is in the same program, so these entries have a namespace
// of their own.
//
// Entries are the console library's (platform/sound/libsd.h): bit 0 core,
// bits 1-5 voice, bits 8 and up the register. An entry that names no
// register is ignored (a get gives 0), said once per call under
// ZORV_PC_KORG_LOG.
//
// Nothing here takes a lock: every call is made under the sound module's
// lock (the module's calls on the game thread, rendering on the audio
// thread).
#pragma once
#include "platform/console/types.h"

namespace spu2b {

constexpr u32 SPU_RAM_BYTES = 0x200000;
constexpr s32 FX_MODES = 10;
constexpr s32 FX_REGS = 32;

// The reverb registers, in the chip's order.
enum FxReg : u8 {
  dAPF1, dAPF2, vIIR, vCOMB1, vCOMB2, vCOMB3, vCOMB4, vWALL, vAPF1, vAPF2, mLSAME, mRSAME, mLCOMB1, mRCOMB1,
  mLCOMB2, mRCOMB2, dLSAME, dRSAME, mLDIFF, mRDIFF, mLCOMB3, mRCOMB3, mLCOMB4, mRCOMB4, dLDIFF, dRDIFF,
  mLAPF1, mRAPF1, mLAPF2, mRAPF2, vLIN, vRIN,
};

// The registers of each effect mode (0 off, 1 room, 2-4 studio small, medium
// and large, 5 hall, 6 space, 7 echo, 8 delay, 9 pipe) and its work area in
// units of 8 bytes.
extern const s16 fx_preset[FX_MODES][FX_REGS];
extern const u16 fx_size[FX_MODES];

// Clears both cores: MMIX 0x0FFC and master volume 0x3FFF on both, core 1's
// A volume 0x7FFF, the effect areas empty at the top of sound memory. Sound
// memory keeps its contents.
void spu2_init(void);

void spu2_set_param(u16 entry, u16 value);
u16 spu2_get_param(u16 entry);
void spu2_set_switch(u16 entry, u32 value);
u32 spu2_get_switch(u16 entry);
void spu2_set_addr(u16 entry, u32 address);
u32 spu2_get_addr(u16 entry);
void spu2_set_core_attr(u16 entry, u16 value);
u16 spu2_get_core_attr(u16 entry);

// Copies into and out of sound memory from address (modulo its size), cut
// at its end; the bytes copied.
u32 spu2_write(u32 address, const void *source, u32 size);
u32 spu2_read(u32 address, void *destination, u32 size);

// The effect of a core. mode < 0 keeps the mode, its registers and its
// area; 10 and up count as 0. clear: zero the new area.
void spu2_set_effect(s32 core, s32 mode, s16 depth_l, s16 depth_r, u32 delay, u32 feedback, bool clear);

// count stereo frames: core 1's output.
void spu2_render(s16 *frames, s32 count);

// Whether the output is folded to mono (done by the audio output).
void spu2_set_output_mono(bool mono);
bool spu2_output_mono(void);

// Views for tests.
s32 spu2_phase_for_tests(s32 core, s32 voice);
u32 spu2_effect_current_for_tests(s32 core);
s16 spu2_fx_reg_for_tests(s32 core, s32 reg);
s32 spu2_fx_mode_for_tests(s32 core);

}  // namespace spu2b
