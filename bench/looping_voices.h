// Voices looping one tone at assorted pitches: the common load of the SPU2
// (both chips) and sound driver benchmarks.
#pragma once
#include <cmath>
#include <vector>

#include "platform/core/adpcm.h"
#include "platform/sound/libsd.h"
#include "platform/sound/spu2.h"
#include "platform/sound/spu2_internal.h"
#include "support/adpcm_encoder.h"

namespace bench {

inline u16 voice_param(u32 reg, u32 voice, u32 core) { return (u16)(reg | (voice << 1) | core); }

// The tone: 64 lines looping from the first.
inline zt::AdpcmClip looping_clip() {
  std::vector<s16> pcm(64 * 28);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (s16)lround(12000 * sin(2 * M_PI * (double)i / 45.7));
  std::vector<u8> flags(64, 0);
  flags[0] = ADPCM_LOOP_START;
  flags[63] = ADPCM_LOOP_END | ADPCM_REPEAT;
  return zt::adpcm_encode(pcm, flags);
}

// The pitch of voice v of a core: 48 different pitches from 0x0800.
inline u16 looping_pitch(u32 v, u32 core) { return (u16)(0x0800 + v * 0x0180 + core * 0x40); }

// Keys on the first `voices[core]` voices of each core, mixed dry at full
// master volume; `pmon_mask` and `noise_mask` choose modulated and noise
// voices on both cores.
inline void looping_voices(const u32 (&voices)[2], u32 pmon_mask = 0, u32 noise_mask = 0) {
  zt::AdpcmClip clip = looping_clip();
  iop_sceSdVoiceTrans(0, SD_TRANS_WRITE, clip.bytes.data(), 0x10000, (u32)clip.bytes.size());
  pc_spu2_interrupts();
  for (u32 core = 0; core < 2; ++core) {
    iop_sceSdSetParam((u16)(SD_P_MVOLL | core), 0x3FFF);
    iop_sceSdSetParam((u16)(SD_P_MVOLR | core), 0x3FFF);
    for (u32 v = 0; v < voices[core]; ++v) {
      iop_sceSdSetAddr(voice_param(SD_VA_SSA, v, core), 0x10000);
      iop_sceSdSetParam(voice_param(SD_VP_PITCH, v, core), looping_pitch(v, core));
      iop_sceSdSetParam(voice_param(SD_VP_ADSR1, v, core), 0x00FF);
      iop_sceSdSetParam(voice_param(SD_VP_ADSR2, v, core), 0x1FC0);
      iop_sceSdSetParam(voice_param(SD_VP_VOLL, v, core), 0x0800);
      iop_sceSdSetParam(voice_param(SD_VP_VOLR, v, core), 0x0600);
    }
    iop_sceSdSetSwitch((u16)(SD_S_VMIXL | core), 0xFFFFFF);
    iop_sceSdSetSwitch((u16)(SD_S_VMIXR | core), 0xFFFFFF);
    if (pmon_mask) iop_sceSdSetSwitch((u16)(SD_S_PMON | core), pmon_mask);
    if (noise_mask) iop_sceSdSetSwitch((u16)(SD_S_NON | core), noise_mask);
    iop_sceSdSetSwitch((u16)(SD_S_KON | core), (1u << voices[core]) - 1);
  }
  iop_sceSdSetParam(SD_P_AVOLL | 1, 0x7FFF);
  iop_sceSdSetParam(SD_P_AVOLR | 1, 0x7FFF);
}

inline double voices_sounding() {
  double n = 0;
  for (s32 v = 0; v < 48; ++v) n += spu2_phase_for_tests(v) ? 1 : 0;
  return n;
}

}  // namespace bench
