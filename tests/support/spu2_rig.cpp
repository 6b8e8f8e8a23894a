/*
 * Fills one table of functions for each of two sound chips, so that a test can play the same scene
 * on either. The first chip is driven through the sound library and its output is collected by a
 * tap; the second is called directly and renders into a buffer. The helpers after the tables go
 * through the table they are given, so both chips receive the same writes in the same order. A
 * test calls reset before anything else and done, where it is not null, at the end.
 */
#include "support/spu2_rig.h"

#include <cstring>

#include "platform/kernel/iop.h"
#include "platform/kernel/iop_internal.h"
#include "platform/ph2/spu2b.h"
#include "platform/core/adpcm.h"
#include "platform/sound/libsd.h"
#include "platform/sound/spu2.h"
#include "platform/sound/spu2_internal.h"
#include "support/voice_model.h"

namespace zt {

namespace {

std::vector<s16> first_captured;
// n counts stereo frames, so 2 * n samples are added; appending joins a render that arrives in
// several blocks.
void first_tap(const s16 *frames, s32 n) { first_captured.insert(first_captured.end(), frames, frames + 2 * n); }

// The initialisers are positional and must keep the order of Spu2Rig's fields. This chip numbers
// voices across both cores for phase and lsa: voice 3 of core 1 is 27.
const Spu2Rig first_rig = {
    "first",
    [] {
      // Returns before touching the chip, so a caller that gets false must not go on to the other
      // entries.
      if (pc_iop_booted()) return false;  // the IOP thread drives it in this process
      iop_sceSdInit(0);
      memset(spu2_ram_for_tests(), 0, SPU2_RAM_BYTES);
      iop_sceSdSetSpu2IntrHandler(nullptr, nullptr);
      iop_sceSdSetTransIntrHandler(0, nullptr, nullptr);
      iop_sceSdSetTransIntrHandler(1, nullptr, nullptr);
      iop_pc_spu2_mute(0, 0);
      for (u16 core = 0; core < 2; ++core) {
        iop_sceSdSetParam(SD_P_MVOLL | core, 0x3FFF);
        iop_sceSdSetParam(SD_P_MVOLR | core, 0x3FFF);
      }
      // Core 0's output enters core 1 through this input, and without it core 0's voices would be
      // missing from the rendered frames.
      iop_sceSdSetParam(SD_P_AVOLL | 1, 0x7FFF);
      iop_sceSdSetParam(SD_P_AVOLR | 1, 0x7FFF);
      spu2_set_output_tap_for_tests(first_tap);
      return true;
    },
    [] { spu2_set_output_tap_for_tests(nullptr); },
    [](u32 addr, const std::vector<u8> &bytes) {
      iop_sceSdVoiceTrans(0, SD_TRANS_WRITE, (u8 *)bytes.data(), addr, (u32)bytes.size());
      pc_spu2_interrupts();  // the transfer's interrupt is dropped
    },
    iop_sceSdSetParam,
    iop_sceSdGetParam,
    [](u16 entry, u32 value) { iop_sceSdSetSwitch(entry, value); },
    iop_sceSdSetAddr,
    iop_sceSdSetCoreAttr,
    [](s32 n) {
      // Drops the frames of an earlier render, so the result holds just these n.
      first_captured.clear();
      pc_spu2_run(n);
      // With no IOP thread running here, the sample clock is moved on by hand.
      pc_iop_samples += (u64)n;
      return first_captured;
    },
    [](u32 core) { return spu2_endx_for_tests((s32)core); },
    [](u32 core, u32 voice) { return spu2_phase_for_tests((s32)(24 * core + voice)); },
    [](u32 core, u32 voice) { return spu2_lsa_for_tests((s32)(24 * core + voice)); },
    true,
    0xFFFF,
};

const Spu2Rig second_rig = {
    "second",
    [] {
      spu2b::spu2_init();
      // Static, so the block as large as sound memory is built once and not at each reset.
      static const std::vector<u8> zero(spu2b::SPU_RAM_BYTES, 0);
      spu2b::spu2_write(0, zero.data(), spu2b::SPU_RAM_BYTES);
      return true;
    },
    nullptr,
    [](u32 addr, const std::vector<u8> &bytes) { spu2b::spu2_write(addr, bytes.data(), (u32)bytes.size()); },
    spu2b::spu2_set_param,
    spu2b::spu2_get_param,
    spu2b::spu2_set_switch,
    spu2b::spu2_set_addr,
    spu2b::spu2_set_core_attr,
    [](s32 n) {
      std::vector<s16> frames(2 * (size_t)n);
      spu2b::spu2_render(frames.data(), n);
      return frames;
    },
    [](u32 core) { return spu2b::spu2_get_switch((u16)(SD_S_ENDX | core)); },
    [](u32 core, u32 voice) { return spu2b::spu2_phase_for_tests((s32)core, (s32)voice); },
    [](u32 core, u32 voice) { return spu2b::spu2_get_addr(spu2_voice_entry(SD_VA_LSA, voice, core)); },
    false,
    0xFFFFFFFF,
};

}  // namespace

const Spu2Rig &spu2_first_rig() { return first_rig; }
const Spu2Rig &spu2_second_rig() { return second_rig; }

void PrintTo(const Spu2Rig *rig, std::ostream *os) { *os << rig->name; }

// Sets the voice up without starting it; it needs a key-on, and a mix such as spu2_dry's, to be
// heard.
void spu2_voice(const Spu2Rig &chip, u32 core, u32 v, u32 ssa, u16 pitch, u16 adsr1, u16 adsr2) {
  chip.set_addr(spu2_voice_entry(SD_VA_SSA, v, core), ssa);
  chip.set_param(spu2_voice_entry(SD_VP_PITCH, v, core), pitch);
  chip.set_param(spu2_voice_entry(SD_VP_ADSR1, v, core), adsr1);
  chip.set_param(spu2_voice_entry(SD_VP_ADSR2, v, core), adsr2);
  chip.set_param(spu2_voice_entry(SD_VP_VOLL, v, core), 0x3FFF);
  chip.set_param(spu2_voice_entry(SD_VP_VOLR, v, core), 0x3FFF);
}

// The mask is the core's whole dry mix, so a second call replaces the voices of the first.
void spu2_dry(const Spu2Rig &chip, u32 core, u32 mask) {
  chip.set_switch((u16)(SD_S_VMIXL | core), mask);
  chip.set_switch((u16)(SD_S_VMIXR | core), mask);
}

// The level is written after the key-on because a key-on restarts the envelope and would wipe out
// a level set before it.
void spu2_key_on_fixed(const Spu2Rig &chip, u32 core, u32 v, u16 level) {
  chip.set_switch((u16)(SD_S_KON | core), 1u << v);
  chip.set_param(spu2_voice_entry(SD_VP_ENVX, v, core), level);
}

void spu2_busy_voices(const Spu2Rig &chip) {
  static const AdpcmClip clip = [] {
    std::vector<u8> flags(20, 0);
    flags[3] = ADPCM_LOOP_START;
    flags[19] = ADPCM_LOOP_END | ADPCM_REPEAT;
    return adpcm_encode(sine(20 * 28, 21000, 61.7), flags);
  }();
  // The end flag without the repeat flag stops the voice after three lines.
  static const AdpcmClip once = adpcm_encode(sine(3 * 28, 18000, 13.1), {0, 0, ADPCM_LOOP_END});
  chip.load(0x10000, clip.bytes);
  chip.load(0x30000, once.bytes);
  static const u16 adsr1s[] = {0x00FF, 0x30FF, 0x80FF, 0x0000, 0x7C00, 0x1A4F};
  static const u16 adsr2s[] = {0x1FC0, 0x4BC0, 0xC000, 0x1FE3, 0x8A45, 0x5F1F};
  for (u32 core = 0; core < 2; ++core) {
    chip.set_param((u16)(SD_P_MVOLR | core), 0x3A00);
    for (u32 v = 0; v < 24; ++v) {
      // Voices 4, 9, 14 and 19 of each core take the clip that ends; the others loop.
      chip.set_addr(spu2_voice_entry(SD_VA_SSA, v, core), v % 5 == 4 ? 0x30000 : 0x10000);
      // The highest pitch, voice 23 of core 1, is 0x3E45, still under 0x4000.
      chip.set_param(spu2_voice_entry(SD_VP_PITCH, v, core), (u16)(0x0300 + v * 0x0290 + core * 0x55));
      chip.set_param(spu2_voice_entry(SD_VP_ADSR1, v, core), adsr1s[v % 6]);
      // Adding the core shifts the pairing, so a voice number has different envelopes on the two
      // cores.
      chip.set_param(spu2_voice_entry(SD_VP_ADSR2, v, core), adsr2s[(v + core) % 6]);
      chip.set_param(spu2_voice_entry(SD_VP_VOLL, v, core), (u16)(0x0400 + v * 0x40));
      chip.set_param(spu2_voice_entry(SD_VP_VOLR, v, core), (u16)(0x0800 - v * 0x30));
    }
    chip.set_switch((u16)(SD_S_VMIXL | core), 0xFFFFFF);
    chip.set_switch((u16)(SD_S_VMIXR | core), 0xF0F0F0);
    // Voices 3, 7, 10, 14, 17 and 21 are modulated; the noise voices are 0, 8 and 16, so the two
    // sets do not overlap.
    chip.set_switch((u16)(SD_S_PMON | core), 0x224488);
    chip.set_switch((u16)(SD_S_NON | core), 0x010101);
    chip.set_core_attr((u16)(SD_C_NOISE_CLK | core), (u16)(0x2A + core));
    // Keyed on last, so that the voices start with their registers already set.
    chip.set_switch((u16)(SD_S_KON | core), 0xFFFFFF);
  }
  chip.set_param(SD_P_AVOLR | 1, 0x6000);
}

void spu2_busy_change(const Spu2Rig &chip) {
  chip.set_switch(SD_S_KOFF, 0x0F0F0F);
  chip.set_switch(SD_S_KOFF | 1, 0x00FFFF);
  // Voice 3 of core 1 is also among those just keyed off, so its pitch changes during release.
  chip.set_param(spu2_voice_entry(SD_VP_PITCH, 3, 1), 0x2345);
}

}  // namespace zt
