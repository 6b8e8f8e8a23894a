// Scene 7001's walks on the demo disc: the places the field log's lines
// give (ZORV_PC_FIELD_LOG) while the player stands in the map's camera
// area, and what a shot shows of the player.
#pragma once
#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "support/game2_collision.h"
#include "support/game2_files.h"
#include "zorvanel2_rig.h"

namespace field_walk {

inline const std::string kPlaced = "field: scene 7001, " + zt::G2_MAP01_OBJECTS + ", player (";

struct Place {
  float x, y, z;          // the player
  float eye[3], look[3];  // the camera
};

inline std::vector<Place> places(const std::string &folded) {
  const std::string err = zt::unfold(folded);
  const std::string n = "([-0-9.]+)";
  const std::regex line("field: scene 7001, map 131073 \\(" + std::to_string(zt::G2_MAP_OBJECTS) + " map objects\\), player \\(" + n + ", " + n + ", " + n +
                        "\\) yaw [-0-9.]+ ground -?[0-9]+ ladder [0-9]+, camera eye \\(" + n + ", " + n + ", " + n +
                        "\\) look-at \\(" + n + ", " + n + ", " + n + "\\) area " + std::to_string(zt::G2_MAP01_AREA));
  std::vector<Place> out;
  for (std::sregex_iterator i(err.begin(), err.end(), line), end; i != end; ++i) {
    Place p;
    p.x = std::stof((*i)[1]), p.y = std::stof((*i)[2]), p.z = std::stof((*i)[3]);
    for (int k = 0; k < 3; ++k) p.eye[k] = std::stof((*i)[4 + k]), p.look[k] = std::stof((*i)[7 + k]);
    out.push_back(p);
  }
  return out;
}

// Ready once the last two logged places are one, left of `x`: the player
// has stopped there.
inline std::function<bool(const std::string &)> stopped_left_of(float x) {
  return [x](const std::string &err) {
    const std::vector<Place> p = places(err);
    const size_t n = p.size();
    return n >= 2 && p[n - 1].x < x && std::fabs(p[n - 1].x - p[n - 2].x) < 1e-3f;
  };
}

inline process_rig::Blob colour_blob(const zt::Ppm &p, uint32_t c) {
  const float rgba[4] = {float(c & 0xFF), float(c >> 8 & 0xFF), float(c >> 16 & 0xFF), 255};
  return process_rig::blob_of(p, rgba);
}
inline process_rig::Blob player_blob(const zt::Ppm &p) { return colour_blob(p, zt::G2_PLAYER_COLOUR); }

}  // namespace field_walk
