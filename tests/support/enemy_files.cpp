/*
 * Builds in memory the preset table and the archive entries that enemy tests put on a disc. Rows
 * become fixed 80-byte records behind a count word, written at explicit offsets into a zeroed
 * string; the folder then bundles that table with a spline file and one model stored under four
 * names.
 */
#include "support/enemy_files.h"

#include <cstring>

#include "support/bytes.h"
#include "support/lex_model.h"
#include "support/spline_file.h"

namespace zt {

namespace {
void put_f32(std::string &s, size_t at, float v) {
  uint32_t bits;
  memcpy(&bits, &v, 4);
  put_u32(s, at, bits);
}
}  // namespace

std::string enemy_preset_file(const std::vector<EnemyPresetRow> &rows) {
  std::string s(4 + 80 * rows.size(), '\0');
  put_u32(s, 0, (uint32_t)rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const EnemyPresetRow &r = rows[i];
    // Row 1 begins at byte 84, and its ninth float, 32 bytes into the record, lands at 116.
    const size_t o = 4 + 80 * i;
    const float floats[9] = {r.wander, r.giveup, r.walk, r.chase, r.view_angle, r.view_distance, r.hearing, r.radius,
                             r.eye};
    for (int k = 0; k < 9; ++k) put_f32(s, o + 4 * k, floats[k]);
    const uint16_t halves[5] = {r.pause, r.pause_period, r.threat, r.threat_period, r.turn};
    for (int k = 0; k < 5; ++k) put_u16(s, o + 36 + 2 * k, halves[k]);
    // Byte 47 and bytes 68 to 79 of a record are not written and keep the zeros the string was
    // built with.
    s[o + 46] = (char)r.behaviour;
    put_u16(s, o + 48, r.chase_limit);
    put_u16(s, o + 50, r.tentacle);
    put_f32(s, o + 52, r.tentacle_reach);
    put_u16(s, o + 56, r.tentacle_start);
    put_u16(s, o + 58, r.tentacle_end);
    put_u32(s, o + 60, r.reaction);
    put_f32(s, o + 64, r.motion_rate);
  }
  return s;
}

EnemyPresetRow waiting_enemy_row() {
  EnemyPresetRow row;
  row.behaviour = 6;
  row.view_distance = row.hearing = 0.0f;
  row.pause = 60000;
  row.pause_period = row.threat_period = 0;
  row.reaction = 1;
  return row;
}

std::vector<ArcFile> enemy_folder(const std::vector<EnemyPresetRow> &presets) {
  const std::string mark = lex_file(rigid_model(1));
  return {
      {"brenquil/enemy.dat", enemy_preset_file(presets)},
      {"brenquil/spline.dat", spline_file()},
      {"brenquil/bikkuri.lex", mark},
      {"brenquil/hatena.lex", mark},
      {"brenquil/maru.lex", mark},
      {"brenquil/sikaku.lex", mark},
  };
}

}  // namespace zt
