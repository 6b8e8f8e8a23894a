// Both programs' SPU2 chips behind one face for their tests: they take the
// same entries (and share the voice engine); where the two chips
// differ the rig says so.
#pragma once
#include <ostream>
#include <vector>

#include "platform/console/types.h"
#include "support/adpcm_encoder.h"

namespace zt {

struct Spu2Rig {
  const char *name;
  // Both cores cleared, sound memory zero, master volumes 0x3FFF, core 1's A
  // volume 0x7FFF; false when the chip cannot be driven here.
  bool (*reset)(void);
  void (*done)(void);  // after a test (null: nothing)
  void (*load)(u32 addr, const std::vector<u8> &bytes);
  void (*set_param)(u16 entry, u16 value);
  u16 (*get_param)(u16 entry);
  void (*set_switch)(u16 entry, u32 value);
  void (*set_addr)(u16 entry, u32 address);
  void (*set_core_attr)(u16 entry, u16 value);
  std::vector<s16> (*render)(s32 n);  // n stereo frames of core 1
  u32 (*endx)(u32 core);
  s32 (*phase)(u32 core, u32 voice);
  u32 (*lsa)(u32 core, u32 voice);
  bool key_on_unpins;  // a key-on forgets a loop address written before it
  u32 pmod_keep;       // what is kept of a modulated step before the cap
};

// The first program's chip (libsd and pc_spu2_run; not while the IOP thread
// runs in this process) and the second's.
const Spu2Rig &spu2_first_rig();
const Spu2Rig &spu2_second_rig();

// Test names and messages name the chip.
void PrintTo(const Spu2Rig *rig, std::ostream *os);

inline u16 spu2_voice_entry(u32 reg, u32 voice, u32 core) { return (u16)(reg | (voice << 1) | core); }

// A voice at full volume on both sides, mixed nowhere yet.
void spu2_voice(const Spu2Rig &chip, u32 core, u32 v, u32 ssa, u16 pitch, u16 adsr1, u16 adsr2);
// Voices of the mask mixed dry on both sides.
void spu2_dry(const Spu2Rig &chip, u32 core, u32 mask);
// A key-on at a fixed envelope level (see fixed_level).
void spu2_key_on_fixed(const Spu2Rig &chip, u32 core, u32 v, u16 level);

// After a reset: voices in every envelope phase on both cores, pitch
// modulation, noise, loops and voices stopping at a loop end, mixed dry, all
// keyed on; and what changes in that scene later (key-offs, a pitch).
void spu2_busy_voices(const Spu2Rig &chip);
void spu2_busy_change(const Spu2Rig &chip);

}  // namespace zt
