/*
 * Lays an effect file out in one growing buffer: header, table of 16-bit offsets, then each
 * present effect's record with its track streams right behind it. Effect offsets count from the
 * start of the file, track offsets from the start of their record. The seal comes last because its
 * sum covers all the bytes before it.
 */
#include "support/seds_effect.h"

#include "support/smdm_sequence.h"
#include "support/swdm_bank.h"

namespace zt {

namespace {
constexpr size_t TABLE = 52, RECORD_HEAD = 8;
}

SedsBuilt seds_build(const SedsFile &file) {
  SedsBuilt out;
  std::vector<uint8_t> &b = out.bytes;
  const size_t count = file.effects.size();
  b.assign(TABLE + 2 * count, 0);
  b[0] = 's';
  b[1] = 'e';
  b[2] = 'd';
  b[3] = 's';
  swdm_put16(b, 14, file.id);
  swdm_put16(b, 26, (uint16_t)(file.count < 0 ? count : (size_t)file.count));
  swdm_put16(b, 28, file.bank);
  for (size_t i = 0; i < count; ++i) {
    const SedsEffect &e = file.effects[i];
    if (!e.present) {
      out.records.push_back(0);
      continue;
    }
    // Records start on a 4-byte boundary: three effects end the table at 58, so the first record
    // goes to 60.
    b.resize((b.size() + 3) & ~size_t(3), 0);
    const size_t at = b.size();
    out.records.push_back((uint32_t)at);
    swdm_put16(b, TABLE + 2 * i, (uint16_t)at);
    const size_t tracks = e.tracks.size();
    b.resize(at + RECORD_HEAD + 2 * tracks, 0);
    b[at + 0] = e.flags;
    b[at + 1] = e.level;
    b[at + 2] = e.priority;
    b[at + 3] = (uint8_t)(e.track_count < 0 ? tracks : (size_t)e.track_count);
    for (size_t t = 0; t < tracks; ++t) {
      if (e.tracks[t].empty()) continue;
      // Taken before the stream is appended, so it is the stream's start: 12 for the first of two
      // tracks.
      swdm_put16(b, at + RECORD_HEAD + 2 * t, (uint16_t)(b.size() - at));
      b.insert(b.end(), e.tracks[t].begin(), e.tracks[t].end());
    }
  }
  b.resize((b.size() + 3) & ~size_t(3), 0);
  smdm_seal(b);
  return out;
}

std::vector<uint8_t> seds_note_track(uint8_t semitone, uint16_t length) {
  SmdmEvents ev;
  // 0x90 stops the track: a stream has no length of its own, and the driver
  // reads on past anything else into the bytes that follow.
  ev.effect_note(semitone, length).cmd(0x90);
  return ev.bytes();
}

}  // namespace zt
