/*
 * Turns a sequence description and its event streams into the bytes of a music file. SmdmEvents
 * only appends to a buffer; smdm_build writes the header, passes each chunk through one helper
 * that appends it, and seals the result. The 16-bit and 32-bit writers store into bytes that
 * already exist, so a buffer is grown before its fields are filled. The offsets returned beside
 * the bytes let a test find a chunk and change it.
 */
#include "support/smdm_sequence.h"

#include <algorithm>

#include "support/swdm_bank.h"

namespace zt {

namespace {

constexpr size_t HEADER = 40, TRACK_HEAD = 8, PATCH_HEAD = 8, PATCH_SET_HEAD = 4, PATCH_ENTRY = 8;

// Returns an offset rather than a pointer, since the next append may move the buffer. The size
// field counts head and data together and has 16 bits, so both must stay below 0x10000.
size_t chunk(std::vector<uint8_t> &b, uint16_t type, size_t head, const std::vector<uint8_t> &data) {
  const size_t at = b.size();
  b.resize(at + head + data.size(), 0);
  swdm_put16(b, at, type);
  swdm_put16(b, at + 2, (uint16_t)(head + data.size()));
  std::copy(data.begin(), data.end(), b.begin() + (long)(at + head));
  return at;
}

}  // namespace

SmdmEvents &SmdmEvents::note(uint8_t velocity, int octave_step, uint8_t semitone, int32_t length) {
  size_t count = 0;
  if (length >= 0) count = length < 0x100 ? 1 : length < 0x10000 ? 2 : 3;
  bytes_.push_back(velocity & 0x7F);
  // The top two bits say how many length bytes follow. note(96, 0, 4, 40) gives 0x60, 0x54, 0x28:
  // one length byte, octave step 0 stored as 1, semitone 4.
  bytes_.push_back((uint8_t)(count << 6 | ((octave_step + 1) & 3) << 4 | (semitone & 0x0F)));
  // High byte first, unlike effect_note and delta: a length of 300 is written 0x01, 0x2C.
  for (size_t i = count; i-- > 0;) bytes_.push_back((uint8_t)(length >> (8 * i)));
  return *this;
}

SmdmEvents &SmdmEvents::effect_note(uint8_t semitone, uint16_t length) {
  return raw({(uint8_t)(semitone & 0x0F), (uint8_t)length, (uint8_t)(length >> 8)});
}

SmdmEvents &SmdmEvents::delta(uint32_t n) {
  if (n < 0x100) return cmd(0x84, {(uint8_t)n});
  if (n < 0x10000) return cmd(0x85, {(uint8_t)n, (uint8_t)(n >> 8)});
  // Three operand bytes are the longest form, so n must stay below 0x1000000.
  return cmd(0x86, {(uint8_t)n, (uint8_t)(n >> 8), (uint8_t)(n >> 16)});
}

SmdmEvents &SmdmEvents::cmd(uint8_t command, std::initializer_list<uint8_t> operands) {
  bytes_.push_back(command);
  bytes_.insert(bytes_.end(), operands.begin(), operands.end());
  return *this;
}

SmdmEvents &SmdmEvents::raw(std::initializer_list<uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

SmdmFile smdm_build(const SmdmSequence &seq) {
  SmdmFile f;
  std::vector<uint8_t> &b = f.bytes;
  b.assign(HEADER, 0);
  b[0] = 's';
  b[1] = 'm';
  b[2] = 'd';
  b[3] = 'm';
  swdm_put16(b, 14, seq.id);
  b[24] = seq.byte24;
  b[25] = seq.reverb_flags;
  swdm_put16(b, 28, seq.bank);
  b[30] = (uint8_t)(seq.track_count < 0 ? seq.tracks.size() : (size_t)seq.track_count);
  b[31] = seq.priority;
  b[33] = seq.low_voice;
  b[34] = seq.high_voice;
  b[35] = seq.reverb_type;
  b[36] = seq.reverb_depth;
  b[37] = seq.reverb_delay;
  b[38] = seq.reverb_feedback;
  b[39] = seq.channels;
  if (seq.value_chunk) {
    std::vector<uint8_t> v(4, 0);
    swdm_put32(v, 0, seq.chunk_value);
    chunk(b, 2, 4, v);
  }
  if (seq.patch_chunk) {
    // The offset table, then the sets.
    std::vector<uint8_t> d(2 * seq.patch_sets.size(), 0);
    for (size_t i = 0; i < seq.patch_sets.size(); ++i) {
      const SmdmPatchSet &s = seq.patch_sets[i];
      if (!s.present) {
        f.patch_offsets.push_back(0);
        continue;
      }
      const size_t at = d.size();
      // Set offsets count from the chunk's start, head included. With two sets the table takes 4
      // bytes, so the first set is at 12; if it has two entries it is 20 bytes long and the second
      // is at 32.
      f.patch_offsets.push_back((uint32_t)(PATCH_HEAD + at));
      swdm_put16(d, 2 * i, (uint16_t)(PATCH_HEAD + at));
      d.resize(at + PATCH_SET_HEAD + PATCH_ENTRY * s.entries.size(), 0);
      d[at + 2] = (uint8_t)s.entries.size();
      for (size_t k = 0; k < s.entries.size(); ++k) {
        const SmdmPatchEntry &e = s.entries[k];
        const size_t x = at + PATCH_SET_HEAD + PATCH_ENTRY * k;
        d[x + 2] = e.track;
        swdm_put16(d, x + 4, e.note_fader);
        d[x + 6] = e.volume_fader;
        d[x + 7] = e.pan_fader;
      }
    }
    f.patch_chunk = (uint32_t)chunk(b, 4, PATCH_HEAD, d);
    b[f.patch_chunk + 6] = (uint8_t)seq.patch_sets.size();
  }
  for (const SmdmTrack &t : seq.tracks) {
    const size_t at = chunk(b, 3, TRACK_HEAD, t.events);
    b[at + 6] = t.channel;
    b[at + 7] = t.flags;
    f.track_chunks.push_back((uint32_t)at);
  }
  if (seq.end_chunk) {
    chunk(b, 0, 4, {});
    // Chunks follow each other without padding; only the file's end is rounded up, outside the end
    // chunk's own size.
    b.resize((b.size() + 3) & ~size_t(3), 0);
  }
  smdm_seal(b);
  return f;
}

void smdm_seal(std::vector<uint8_t> &b, int64_t length) {
  swdm_put32(b, 8, (uint32_t)(length < 0 ? (int64_t)b.size() : length));
  // The old checksum must be zero before summing, or sealing a second time would count it.
  swdm_put32(b, 4, 0);
  // The length is rounded up to whole words (10 becomes 12) but never past the buffer, so a test
  // can put too large a length in the header without a read beyond the end.
  const size_t span = std::min(b.size(), (size_t)(((uint64_t)(length < 0 ? b.size() : (size_t)length) + 3) / 4 * 4));
  uint32_t sum = 0;
  for (size_t i = 0; i < span; i += 4) {
    uint32_t word = 0;
    // A last word cut short is summed as if zeros followed it.
    for (size_t k = 0; k < 4 && i + k < b.size(); ++k) word |= (uint32_t)b[i + k] << (8 * k);
    sum += word;
  }
  swdm_put32(b, 4, 0u - sum);
}

}  // namespace zt
