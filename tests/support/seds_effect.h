// Effect data files ("seds") for the sound driver's tests, in plain C++: the
// header, the effect offset table, each effect's record and its track
// streams (written with SmdmEvents), and the checksum complement in bytes
// 4-7. Bytes the driver does not read are left 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zt {

struct SedsEffect {
  bool present = true;  // false: an offset of 0
  uint8_t flags = 0;    // bit 2 a start stops every instance; bit 5 the low region
  uint8_t level = 100;
  uint8_t priority = 0;
  int track_count = -1;  // the record's count; -1: the tracks given
  // Each track's event stream; an empty one gets an offset of 0.
  std::vector<std::vector<uint8_t>> tracks;
};

struct SedsFile {
  uint16_t id = 1;
  uint16_t bank = 1;
  int count = -1;  // the header's count; -1: the effects given
  std::vector<SedsEffect> effects;
};

struct SedsBuilt {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> records;  // offsets in the file (0: none)
};

SedsBuilt seds_build(const SedsFile &file);
// An effect track that keys one note (semitone over octave 60) for `length`
// sequencer ticks, then stops (0x90).
std::vector<uint8_t> seds_note_track(uint8_t semitone, uint16_t length);

}  // namespace zt
