// Wave bank files ("swdm") for the sound driver's tests, in plain C++: a
// header, a wave-table chunk, a program-table chunk, the end chunk and the
// ADPCM sample data, with the file's size at byte 8 as the game's client
// reads it. Bytes neither reads are left 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zt {

struct SwdmWave {
  std::vector<uint8_t> adpcm;  // whole 16-byte lines
  uint32_t loop_offset = 0;    // from the wave's start
  uint8_t volume = 127, pan = 64;
  uint16_t tune = 0;
  uint16_t adsr1 = 0x00FF, adsr2 = 0x1FC0;
};

struct SwdmLfo {
  uint16_t flags = 0;
  uint8_t target = 0, waveform = 0;
  int32_t depth = 0;
  uint16_t period = 0, delay = 0, fade = 0;
};

struct SwdmZone {
  uint8_t wave = 0, root = 60, low = 0, high = 127;
  uint8_t volume = 127, pan = 64, effect_mask = 0xFF;
  uint16_t adsr1 = 0x00FF, adsr2 = 0x1FC0;
};

struct SwdmProgram {
  bool present = true;  // false: a table entry of 0
  uint16_t adsr1 = 0x00FF, adsr2 = 0x1FC0;
  uint8_t low_voice = 0, high_voice = 47;
  SwdmLfo lfo[4];
  std::vector<SwdmZone> zones;
};

struct SwdmBank {
  uint16_t number = 1;
  uint8_t flags = 0;  // bit 0: the preferred address is a lower bound
  uint32_t spu_address = 0;
  std::vector<SwdmWave> waves;
  std::vector<SwdmProgram> programs;
  bool wave_chunk = true, program_chunk = true;
};

struct SwdmFile {
  std::vector<uint8_t> bytes;
  uint32_t header_length = 0;  // bytes before the sample data
  uint32_t sample_size = 0;
  std::vector<uint32_t> wave_offsets;  // in the sample data
  // Offsets of the chunks in the file (0: none) and of each program in its
  // table (0: none).
  uint32_t wave_chunk = 0, program_chunk = 0, end_chunk = 0;
  std::vector<uint32_t> program_offsets;
};

SwdmFile swdm_build(const SwdmBank &bank);

// The upload pieces: the header with the first `first` sample bytes, then
// pieces of at most `rest` sample bytes each.
std::vector<std::vector<uint8_t>> swdm_pieces(const SwdmFile &file, size_t first, size_t rest);

// Little-endian writes into a file under test.
void swdm_put16(std::vector<uint8_t> &b, size_t at, uint16_t v);
void swdm_put32(std::vector<uint8_t> &b, size_t at, uint32_t v);

}  // namespace zt
