// The second game's map object tables for tests: the map object resource
// table ("kowaremono.dat": 48-byte rows ended by an empty name) and the
// map's table of object entries (a pxy model with one node and matrix per
// entry), written by their byte offsets; and a small map's pair of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/pxy_model.h"

namespace zt {

struct MapObjectRowDesc {
  std::string name;  // 12 characters fill the field (no NUL)
  uint8_t action = 0, shape = 0, effect = 0;
  float width = 0, height = 0, depth = 0;
  int16_t sound = 0;
};
// The rows, then an end row unless `end` is false.
std::string map_object_rows(const std::vector<MapObjectRowDesc> &rows, bool end = true);

struct MapObjectEntryDesc {
  std::string name;
  PxyMatrix matrix = pxy_identity();
};
std::string map_object_table(const std::vector<MapObjectEntryDesc> &entries);

// A small map: a door, a crate with its second part standing on it, a
// crate turned and set apart with its second part, a box for each player
// size, and an entry no row names.
std::vector<MapObjectRowDesc> fixture_map_object_rows();
std::vector<MapObjectEntryDesc> fixture_map_object_entries();

}  // namespace zt
