// A collision block of the shared writer made the current map's for one
// test: checked and relocated in its own heap buffer, gone at the end.
#pragma once
#include <string>

#include "game1/stage/undu.h"
#include "support/collision_data.h"

namespace ur {

class Current {
 public:
  explicit Current(const std::string &bytes) : buf_(bytes) { ok = undu_init_sized(buf_.data(), buf_.size()); }
  explicit Current(const zt::CollisionData &d) : Current(zt::collision_block(d)) {}
  ~Current() { UnduInit(nullptr); }
  Current(const Current &) = delete;
  Current &operator=(const Current &) = delete;
  zt::ColBuffer &buffer() { return buf_; }
  bool ok;

 private:
  zt::ColBuffer buf_;
};

// A block of one ground mesh.
inline zt::CollisionData one_mesh(const zt::ColMesh &m) {
  zt::CollisionData d;
  d.ground = {m};
  return d;
}

// One mesh as the default ground, mesh group 0 and the enemy areas (mesh
// group 4).
inline zt::CollisionData enemy_block(const zt::ColMesh &m) {
  zt::CollisionData d;
  d.ground = {m};
  d.mesh_groups = {{m}, {}, {}, {}, {m}};
  return d;
}

inline zt::ColMesh flat(float x0, float z0, float cell, int nx, int nz, float y, uint32_t attr = 0) {
  zt::ColMesh m;
  zt::add_flat(m, x0, z0, cell, nx, nz, y, attr);
  return m;
}

}  // namespace ur
