// The enemies' data files for tests: the preset file (a 4-byte head, then
// one 80-byte record a preset) and the folder "data\brenquil\" with the
// preset, spline and mark-model files as a scene disc holds them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/archive.h"

namespace zt {

struct EnemyPresetRow {
  float wander = 15.0f, giveup = 10.0f, walk = 0.15f, chase = 0.07f, view_angle = 90.0f, view_distance = 4.0f,
        hearing = 10.0f, radius = 0.35f, eye = 1.0f;
  uint16_t pause = 30, pause_period = 4, threat = 20, threat_period = 4, turn = 10;
  uint8_t behaviour = 1;
  uint16_t chase_limit = 0, tentacle = 30;
  float tentacle_reach = 4.0f;
  uint16_t tentacle_start = 5, tentacle_end = 25;
  uint32_t reaction = 0;
  float motion_rate = 0.0f;
};

std::string enemy_preset_file(const std::vector<EnemyPresetRow> &rows);

// A field enemy that neither sees nor hears and waits where it stands: the
// leader's touch starts its battle.
EnemyPresetRow waiting_enemy_row();

// "brenquil/enemy.dat", "spline.dat" and the four mark models, as archive
// files under "data".
std::vector<ArcFile> enemy_folder(const std::vector<EnemyPresetRow> &presets);

}  // namespace zt
