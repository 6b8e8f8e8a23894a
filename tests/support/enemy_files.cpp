#include "support/enemy_files.h"

#include <cstring>

#include "support/lex_model.h"
#include "support/spline_file.h"

namespace zt {

namespace {
template <typename T>
void put(std::string &s, size_t at, T v) {
  memcpy(&s[at], &v, sizeof v);
}
}  // namespace

std::string enemy_preset_file(const std::vector<EnemyPresetRow> &rows) {
  std::string s(4 + 80 * rows.size(), '\0');
  put<uint32_t>(s, 0, (uint32_t)rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const EnemyPresetRow &r = rows[i];
    const size_t o = 4 + 80 * i;
    const float floats[9] = {r.wander, r.giveup, r.walk, r.chase, r.view_angle, r.view_distance, r.hearing, r.radius,
                             r.eye};
    memcpy(&s[o], floats, sizeof floats);
    put(s, o + 36, r.pause);
    put(s, o + 38, r.pause_period);
    put(s, o + 40, r.threat);
    put(s, o + 42, r.threat_period);
    put(s, o + 44, r.turn);
    put(s, o + 46, r.behaviour);
    put(s, o + 48, r.chase_limit);
    put(s, o + 50, r.tentacle);
    put(s, o + 52, r.tentacle_reach);
    put(s, o + 56, r.tentacle_start);
    put(s, o + 58, r.tentacle_end);
    put(s, o + 60, r.reaction);
    put(s, o + 64, r.motion_rate);
  }
  return s;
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
