// Between the sound driver's families: reading bank data and 32-bit
// arithmetic as the console does it.
#pragma once
#include <cstring>

#include "platform/console/types.h"
#include "platform/kernel/iop.h"

// Bank data is outside input at any alignment.
inline u16 tsd_read_u16(const u8 *p) {
  u16 v;
  memcpy(&v, p, 2);
  return v;
}
inline u32 tsd_read_u32(const u8 *p) {
  u32 v;
  memcpy(&v, p, 4);
  return v;
}

// The driver's critical sections: the interrupt-disable calls around a scope.
struct TsdIntrOff {
  TsdIntrOff() { iop_CpuDisableIntr(); }
  ~TsdIntrOff() { iop_CpuEnableIntr(); }
  TsdIntrOff(const TsdIntrOff &) = delete;
  TsdIntrOff &operator=(const TsdIntrOff &) = delete;
};

// Products and sums that may pass 32 bits wrap as on the console.
inline s32 tsd_mul(s32 a, s32 b) { return (s32)((u32)a * (u32)b); }
inline s32 tsd_add(s32 a, s32 b) { return (s32)((u32)a + (u32)b); }

// What the release banks might hold and the fixtures do not: each kind is
// logged the first time it is met.
enum TsdOddity : u32 {
  TSD_ODD_EMPTY_RANGE,     // a voice range whose lowest voice is above its highest
  TSD_ODD_ZONE_WAVE,       // a zone's wave beyond the bank's waves
  TSD_ODD_WAVE_OFFSET,     // a wave whose sample starts beyond the bank's data
  TSD_ODD_PROGRAM_OUTSIDE, // a program beyond its table
  TSD_ODD_ZONES_OUTSIDE,   // zones beyond their program table
  TSD_ODD_WAVEFORM,        // an LFO waveform beyond the table
  TSD_ODD_LFO_INDEX,       // an LFO process command for an LFO beyond the four
  TSD_ODD_LOOP_DEPTH,      // a fifth nested loop
  TSD_ODD_LOOP_UNOPENED,   // a loop end or escape with no loop open
  TSD_ODD_EARLY_ESCAPE,    // a loop escape before its loop end ran
  TSD_ODD_MEASURE_UNIT,    // a time signature of unit 0
  TSD_ODD_CHUNK_LIST_END,  // a chunk list that ends with its data, no end chunk
  TSD_ODD_KINDS
};
void tsd_note_oddity(TsdOddity kind, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
