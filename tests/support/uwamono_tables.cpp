/*
 * Writes the two tables a map's objects need: fixed 48-byte rows stored field by field, and a pxy
 * model whose nodes carry the entries' names and matrices. The fixture functions supply a matching
 * pair, in which the entry names extend the row names.
 */
#include "support/uwamono_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zt {

namespace {

template <class T>
void put(std::string &s, size_t at, T v) {
  // The caller must have sized the string past at + sizeof v; memcpy also copes with unaligned
  // offsets.
  memcpy(&s[at], &v, sizeof v);
}

PxyMatrix placed(float x, float y, float z, float yaw) {
  const float c = std::cos(yaw), s = std::sin(yaw);
  // Rows: the axes, then the translation; a turn about y.
  return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, x, y, z, 1};
}

}  // namespace

std::string map_object_rows(const std::vector<MapObjectRowDesc> &rows, bool end) {
  // The zero fill supplies the bytes no field writes and makes the end row's name empty.
  std::string out((rows.size() + (end ? 1 : 0)) * 48, '\0');
  for (size_t i = 0; i < rows.size(); ++i) {
    const MapObjectRowDesc &r = rows[i];
    const size_t at = 48 * i;
    memcpy(&out[at], r.name.data(), std::min<size_t>(r.name.size(), 12));
    put<uint8_t>(out, at + 12, r.action);
    put<uint8_t>(out, at + 13, r.shape);
    put<uint8_t>(out, at + 14, r.effect);
    put<float>(out, at + 16, r.width);
    put<float>(out, at + 20, r.height);
    put<float>(out, at + 24, r.depth);
    put<int16_t>(out, at + 32, r.sound);
  }
  return out;
}

std::string map_object_table(const std::vector<MapObjectEntryDesc> &entries) {
  PxyModelDesc d;
  d.name = "map_objects";
  // The description's defaults are dropped so that node i and matrix i both belong to entry i.
  d.nodes.clear();
  d.node_matrices.clear();
  for (const MapObjectEntryDesc &e : entries) {
    d.nodes.push_back({e.name});
    d.node_matrices.push_back(e.matrix);
  }
  return pxy_model(d);
}

std::vector<MapObjectRowDesc> fixture_map_object_rows() {
  return {
      {"kowa", 1, 1, 3, 1.5f, 2.0f, 1.0f, 5},
      {"crate", 2, 1, 7, 1.0f, 1.2f, 0.8f, 12},
      {"ck_box", 0, 2, 0, 0.6f, 0.6f, 0.6f, 1},
      {"rk_box", 0, 2, 0, 3.0f, 3.0f, 3.0f, 2},
      {"door", 0, 0, 0, 2.0f, 3.0f, 0.2f, 9},
  };
}

std::vector<MapObjectEntryDesc> fixture_map_object_entries() {
  // The part of crate0001 shares its place, while that of crate0002 stands one unit further along
  // x.
  return {
      {"door_a01", placed(4, 0, 2, 0)},
      {"crate0001", placed(1, 0, 5, 0)},
      {"crate0001_sh", placed(1, 0, 5, 0)},
      {"crate0002", placed(-3, 0, 1, 0.5f)},
      {"crate0002_sh", placed(-2, 0, 1, 0.5f)},
      {"ck_box01", placed(0, 0, -2, 0)},
      {"rk_box01", placed(2, 0, -2, 0)},
      {"lamp01", placed(0, 3, 0, 0)},
  };
}

}  // namespace zt
