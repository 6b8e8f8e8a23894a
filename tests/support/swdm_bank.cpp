/*
 * Writes a bank description out as a header, wave, program and end chunks, and then the ADPCM data
 * of all waves end to end. swdm_build appends to one buffer, notes where each part landed so that
 * tests can find it, and goes back to fill in the header sizes once they are known. swdm_pieces
 * cuts the finished bytes up as a streaming sender would. The little-endian writers also serve the
 * sequence and effect builders.
 */
#include "support/swdm_bank.h"

#include <algorithm>

namespace zt {

namespace {

// A program's 96 bytes are 16 of fields, four LFOs of 16 and 16 left zero; its zones follow.
constexpr size_t HEADER = 64, CHUNK_HEAD = 16, WAVE_ENTRY = 32, PROGRAM_HEAD = 96, ZONE = 16;

void put8(std::vector<uint8_t> &b, size_t at, uint8_t v) { b[at] = v; }

// The 16-bit size includes the 16-byte head: two waves give 80. Head and data together must stay
// below 0x10000.
size_t chunk(std::vector<uint8_t> &b, uint16_t type, const std::vector<uint8_t> &data) {
  const size_t at = b.size();
  b.resize(at + CHUNK_HEAD + data.size(), 0);
  swdm_put16(b, at, type);
  swdm_put16(b, at + 2, (uint16_t)(CHUNK_HEAD + data.size()));
  std::copy(data.begin(), data.end(), b.begin() + (long)(at + CHUNK_HEAD));
  return at;
}

// Adds one entry to offsets for each program, 0 for an absent one. Offsets count from the table,
// not from the chunk, so a reader adds the 16 bytes of chunk head.
std::vector<uint8_t> program_table(const std::vector<SwdmProgram> &programs, std::vector<uint32_t> &offsets) {
  // The offsets, then the programs, each on a 16-byte boundary of the table.
  std::vector<uint8_t> t((2 * programs.size() + 15) & ~size_t(15), 0);
  for (size_t i = 0; i < programs.size(); ++i) {
    const SwdmProgram &p = programs[i];
    if (!p.present) {
      offsets.push_back(0);
      continue;
    }
    // Already a multiple of 16, as are the program head and the zones. With two programs the first
    // is at 16 and, if it has one zone, the second at 128.
    const size_t at = t.size();
    offsets.push_back((uint32_t)at);
    swdm_put16(t, 2 * i, (uint16_t)at);
    t.resize(at + PROGRAM_HEAD + ZONE * p.zones.size(), 0);
    put8(t, at + 3, (uint8_t)p.zones.size());
    swdm_put16(t, at + 4, p.adsr1);
    swdm_put16(t, at + 6, p.adsr2);
    put8(t, at + 8, p.low_voice);
    put8(t, at + 9, p.high_voice);
    for (size_t k = 0; k < 4; ++k) {
      const SwdmLfo &l = p.lfo[k];
      const size_t e = at + 16 + 16 * k;
      swdm_put16(t, e, l.flags);
      put8(t, e + 2, l.target);
      put8(t, e + 3, l.waveform);
      // The cast keeps the bit pattern of a negative depth: -1 is stored as four 0xFF bytes.
      swdm_put32(t, e + 4, (uint32_t)l.depth);
      swdm_put16(t, e + 8, l.period);
      swdm_put16(t, e + 10, l.delay);
      swdm_put16(t, e + 12, l.fade);
    }
    for (size_t z = 0; z < p.zones.size(); ++z) {
      const SwdmZone &k = p.zones[z];
      const size_t e = at + PROGRAM_HEAD + ZONE * z;
      put8(t, e, k.wave);
      put8(t, e + 1, k.root);
      put8(t, e + 2, k.low);
      put8(t, e + 3, k.high);
      put8(t, e + 4, k.volume);
      put8(t, e + 5, k.pan);
      put8(t, e + 6, k.effect_mask);
      swdm_put16(t, e + 8, k.adsr1);
      swdm_put16(t, e + 10, k.adsr2);
    }
  }
  return t;
}

}  // namespace

// Both writers store into existing bytes and never grow the vector, so the caller must resize it
// first.
void swdm_put16(std::vector<uint8_t> &b, size_t at, uint16_t v) {
  b[at] = (uint8_t)v;
  b[at + 1] = (uint8_t)(v >> 8);
}

void swdm_put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}

SwdmFile swdm_build(const SwdmBank &bank) {
  SwdmFile f;
  std::vector<uint8_t> &b = f.bytes;
  b.assign(HEADER, 0);
  b[0] = 's';
  b[1] = 'w';
  b[2] = 'd';
  b[3] = 'm';
  put8(b, 16, bank.flags);
  swdm_put16(b, 18, bank.number);
  // Each count has one byte, so a bank holds at most 255 waves and 255 programs.
  put8(b, 20, (uint8_t)bank.waves.size());
  put8(b, 21, (uint8_t)bank.programs.size());
  swdm_put32(b, 32, bank.spu_address);

  std::vector<uint8_t> samples;
  std::vector<uint8_t> waves(WAVE_ENTRY * bank.waves.size(), 0);
  for (size_t i = 0; i < bank.waves.size(); ++i) {
    const SwdmWave &w = bank.waves[i];
    f.wave_offsets.push_back((uint32_t)samples.size());
    const size_t e = WAVE_ENTRY * i;
    // Counted from the first sample byte, not from the file's start: after a wave of 1024 bytes
    // the next one is at 1024. Add header_length for the place in the file.
    swdm_put32(waves, e, (uint32_t)samples.size());
    swdm_put32(waves, e + 4, w.loop_offset);
    put8(waves, e + 8, w.volume);
    put8(waves, e + 9, w.pan);
    swdm_put16(waves, e + 10, w.tune);
    swdm_put16(waves, e + 12, w.adsr1);
    swdm_put16(waves, e + 14, w.adsr2);
    samples.insert(samples.end(), w.adpcm.begin(), w.adpcm.end());
  }
  // Leaving a chunk out does not change the counts in the header, so a test can build a bank whose
  // header names waves or programs that have no chunk.
  if (bank.wave_chunk) f.wave_chunk = (uint32_t)chunk(b, 3, waves);
  if (bank.program_chunk) f.program_chunk = (uint32_t)chunk(b, 4, program_table(bank.programs, f.program_offsets));
  f.end_chunk = (uint32_t)chunk(b, 0, {});
  // Taken after the end chunk and before the samples, so it is also where the samples start.
  f.header_length = (uint32_t)b.size();
  f.sample_size = (uint32_t)samples.size();
  swdm_put32(b, 36, f.sample_size);
  swdm_put32(b, 40, f.header_length);
  b.insert(b.end(), samples.begin(), samples.end());
  swdm_put32(b, 8, (uint32_t)b.size());  // the file's size, which the game's client sends by
  return f;
}

// The first piece holds the whole header and `first` bytes of samples. With a header of 208, 256
// bytes of samples, first 100 and rest 64, the pieces are 308, 64, 64 and 28 bytes long.
std::vector<std::vector<uint8_t>> swdm_pieces(const SwdmFile &file, size_t first, size_t rest) {
  std::vector<std::vector<uint8_t>> pieces;
  size_t at = std::min(file.bytes.size(), file.header_length + first);
  pieces.emplace_back(file.bytes.begin(), file.bytes.begin() + (long)at);
  // A rest of 0 ends the loop, which could not advance, and leaves the first piece alone.
  while (at < file.bytes.size() && rest) {
    const size_t n = std::min(rest, file.bytes.size() - at);
    pieces.emplace_back(file.bytes.begin() + (long)at, file.bytes.begin() + (long)(at + n));
    at += n;
  }
  return pieces;
}

}  // namespace zt
