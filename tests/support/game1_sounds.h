// The first game's system sound effects in a test: slot 0 counts as loaded
// under a bank id of its own, and the effects of that bank queued in the
// frame's batch are read back in order.
#pragma once
#include <vector>

#include "game1/engine/sound.h"
#include "game1/engine/sound_client.h"
#include "support/fake_tsd.h"

namespace zt {

constexpr u16 SYSTEM_SOUND_BANK = 0x40;

// Every slot empty but slot 0; the batch emptied.
inline void system_sounds_start() {
  for (sSoundSlot &s : SoundWork.effect) s = {ZGL_SOUND_NONE, ZGL_SOUND_NONE};
  SoundWork.effect[0] = {SYSTEM_SOUND_BANK, 1};
  SoundWork.packet_count = 0;
}

inline void system_sounds_stop() {
  SoundWork.effect[0] = {ZGL_SOUND_NONE, ZGL_SOUND_NONE};
  SoundWork.packet_count = 0;
}

// The system effects (or those of another slot loaded under `bank`) queued
// since the last call, in order; the batch is emptied.
inline std::vector<s32> system_sounds(u16 bank = SYSTEM_SOUND_BANK) {
  std::vector<s32> out;
  for (s32 i = 0; i < SoundWork.packet_count; ++i) {
    const u32 id = SoundWork.packet[i].word[0];
    if (id >> 16 == bank) out.push_back((s32)(id & 0xFFFF));
  }
  SoundWork.packet_count = 0;
  return out;
}

// The fake driver on the test IOP as the game's sound driver, its start-up
// calls forgotten; `answers`: whether wave transfers end. False when the
// start-up did not settle.
inline bool sound_driver_start(bool answers) {
  FakeTsdOptions o;
  o.answer_pieces = answers;
  fake_tsd_install(o);
  zgl_sound_client_reset_for_tests();
  zgl_sound_client_wait_ms_for_tests(50);
  zglSoundInitial();
  if (!fake_tsd_settle()) return false;
  fake_tsd_clear_calls();
  return true;
}

// No driver for the tests after.
inline void sound_driver_stop() {
  fake_tsd_settle();
  zgl_sound_client_reset_for_tests();
}

// The driver's function numbers called since the start, in order.
inline std::vector<s32> sound_driver_calls() {
  fake_tsd_settle();
  std::vector<s32> n;
  for (const FakeTsdCall &c : fake_tsd_calls()) n.push_back(c.fno);
  return n;
}

}  // namespace zt
