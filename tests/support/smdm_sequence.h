// Sequence data files ("smdm") for the sound driver's tests, in plain C++: a
// header, track chunks, an optional patch-set chunk and value chunk, the end
// chunk, and the checksum complement in bytes 4-7 so that the words sum to 0.
// Bytes the driver does not read are left 0. Event streams are written with
// SmdmEvents.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace zt {

// A track's event stream.
class SmdmEvents {
 public:
  // A music note: velocity, the octave step (-1, 0, +1 or +2 octaves from
  // the track's octave base, which it changes), the semitone (0-15) and the
  // length in sequencer ticks; a negative length keeps the last one.
  SmdmEvents &note(uint8_t velocity, int octave_step, uint8_t semitone, int32_t length = -1);
  // An effect-track note: the semitone over the octave base and its length.
  SmdmEvents &effect_note(uint8_t semitone, uint16_t length);
  // The shortest delta command (0x84, 0x85, 0x86) that holds n.
  SmdmEvents &delta(uint32_t n);
  // A command byte and its operand bytes.
  SmdmEvents &cmd(uint8_t command, std::initializer_list<uint8_t> operands = {});
  // Raw bytes.
  SmdmEvents &raw(std::initializer_list<uint8_t> bytes);
  size_t size() const { return bytes_.size(); }
  const std::vector<uint8_t> &bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

struct SmdmTrack {
  uint8_t channel = 0;
  uint8_t flags = 0;  // bit 1 muted
  std::vector<uint8_t> events;
};

struct SmdmPatchEntry {
  uint8_t track = 0;
  uint16_t note_fader = 0;
  uint8_t volume_fader = 127, pan_fader = 64;
};

struct SmdmPatchSet {
  bool present = true;  // false: an offset of 0
  std::vector<SmdmPatchEntry> entries;
};

struct SmdmSequence {
  uint16_t id = 1;
  uint16_t bank = 1;
  uint8_t byte24 = 0;
  uint8_t reverb_flags = 0;  // bit 0 core 0, bit 1 core 1
  int track_count = -1;      // the header's count; -1: the tracks given
  uint8_t priority = 0;
  uint8_t low_voice = 0, high_voice = 47;
  uint8_t reverb_type = 0, reverb_depth = 0, reverb_delay = 0, reverb_feedback = 0;
  uint8_t channels = 0;  // 0: one more than the highest channel of the tracks
  std::vector<SmdmTrack> tracks;
  bool patch_chunk = false;
  std::vector<SmdmPatchSet> patch_sets;
  bool value_chunk = false;
  uint32_t chunk_value = 0;
  bool end_chunk = true;  // false: the last chunk ends the data
};

struct SmdmFile {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> track_chunks;  // offsets in the file
  uint32_t patch_chunk = 0;            // 0: none
  std::vector<uint32_t> patch_offsets; // of each set in its chunk (0: empty)
};

SmdmFile smdm_build(const SmdmSequence &seq);
// After a test changed the bytes: the length at byte 8 (of the bytes as
// they stand, unless `length` is given) and the checksum complement again.
void smdm_seal(std::vector<uint8_t> &bytes, int64_t length = -1);

}  // namespace zt
