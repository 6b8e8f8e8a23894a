// The second game's sound keys started since the last call, read from the
// sound module's queued MIDI batch (the bank message gives a key's type,
// the note its low bits); the batch is emptied.
#pragma once
#include <vector>

#include "platform/console/korg.h"
#include "platform/console/types.h"
#include "platform/ph2/korg.h"

namespace zt {

inline std::vector<u32> sounds_started() {
  static s32 units[2048];
  static u32 messages[2048];
  const s32 n = korg_batch_for_tests(units, messages, 2048);
  korgEvagMidiProcBatchFlush();
  std::vector<u32> keys;
  u32 type = 0;
  for (s32 i = 0; i < n && i < 2048; ++i) {
    const u32 m = messages[i], status = m >> 8 & 0xF0, d1 = m >> 16 & 0x7F, d2 = m >> 24 & 0x7F;
    if (status == 0xB0 && d1 == 0) type = d2;
    if (status == 0x90) keys.push_back(type << 24 | d1);
  }
  return keys;
}

}  // namespace zt
