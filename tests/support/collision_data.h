// The first game's collision blocks (the maps' ".id" files) for tests:
// meshes built from grids and single triangles, each triangle wound for
// the containment rule, its normal and plane constant computed and its
// neighbours found across shared x-z edges; camera meshes, point groups
// and mesh groups; layout kinds 0-2. The layout of what was written comes
// back, so a test can corrupt one word on purpose.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/archive.h"
#include "support/bytes.h"
#include "support/game_disc.h"

namespace zt {

struct ColPoint {
  float x, y, z;
};

constexpr int COL_AUTO = -2;   // a neighbour found by the writer
constexpr int COL_OUTER = -1;  // an outer edge

struct ColMesh {
  struct Tri {
    int v[3];
    uint32_t attr = 0;  // an index into `attributes`, or the attribute itself without a table
    int neighbour[3] = {COL_AUTO, COL_AUTO, COL_AUTO};  // a triangle index, COL_OUTER or COL_AUTO
  };
  uint16_t id = 0;
  std::vector<ColPoint> vertices;
  std::vector<Tri> tris;
  std::vector<std::array<uint32_t, 2>> attributes;  // empty: no attribute table
};

// Appends nx x nz cells of `cell` metres from (x0, z0), two triangles a cell
// (cells in rows along x, rows along z), with its own vertices at
// height(x, z); the index of its first triangle.
int add_grid(ColMesh &m, float x0, float z0, float cell, int nx, int nz, const std::function<float(float, float)> &height,
             uint32_t attr = 0);
int add_flat(ColMesh &m, float x0, float z0, float cell, int nx, int nz, float y, uint32_t attr = 0);
int add_tri(ColMesh &m, ColPoint a, ColPoint b, ColPoint c, uint32_t attr = 0);

struct ColPointGroup {
  uint16_t first_id = 0;
  std::vector<std::array<float, 4>> points;
};

struct CollisionData {
  int kind = 2;
  std::vector<ColMesh> ground;  // class 0
  std::vector<ColMesh> camera;  // class 1
  std::vector<ColPointGroup> groups;              // point group n at index n
  std::vector<std::vector<ColMesh>> mesh_groups;  // mesh group n at index n
  // Kinds 1 and 2: the ground table right after a 16-byte head, so the
  // block has no mesh group list.
  bool ground_at_16 = false;
};

struct ColMeshLayout {
  uint32_t header, vertices, normals, triangles, attributes;
};

struct CollisionLayout {
  uint32_t size = 0;
  uint32_t ground_table = 0, camera_table = 0, group_table = 0, group_list = 0;
  std::vector<ColMeshLayout> ground, camera;
  std::vector<uint32_t> point_arrays;
  std::vector<uint32_t> group_arrays;
  std::vector<std::vector<ColMeshLayout>> group_meshes;
};

std::string collision_block(const CollisionData &d, CollisionLayout *layout = nullptr);

// Locator types by the type angle of their first point: a line (action
// button, touch), a circle, a square (centre in view, action button,
// touch).
constexpr float LOC_LINE_BUTTON = -2.3f, LOC_LINE_TOUCH = -1.5f, LOC_CIRCLE = -0.7f, LOC_SQUARE_CENTRE = 0.0f,
                LOC_SQUARE_BUTTON = 0.7f, LOC_SQUARE_TOUCH = 1.5f;
// Appends a locator to point group 7 (made when missing): point A with the
// type angle, then B (a line's end, a circle's rim, a square's half-side
// away).
void add_locator(CollisionData &d, ColPoint a, float type_angle, ColPoint b);

// A block in heap memory of exactly its size (a read past it is the
// sanitizer's), where relocation can change it.
class ColBuffer {
 public:
  explicit ColBuffer(const std::string &bytes);
  void *data() { return p_.get(); }
  uint8_t *bytes() { return p_.get(); }
  uint32_t size() const { return size_; }

 private:
  std::unique_ptr<uint8_t[]> p_;
  uint32_t size_;
};

// The synthetic map MC_ELS01's collision block: a floor of 8 x 6 cells at
// height 0 from (-4, -4), a step of 8 x 2 cells at 0.25 behind it (z 2-4),
// a wall row of attribute 1 (wall bit 0) beyond (z 4-5), the entrance at
// (0.25, 0, -2.5) in point group 1, a touch square of half-side 0.5 at
// ELS01_SQUARE in group 7 (locator 0), a camera mesh and the
// floor again in mesh groups 0 and 2-6. With `camera_areas`, mesh group 2
// is the camera-area mesh instead: camera 1 below z -2, camera 2 from
// there on. With `ladder`, the floor is in half-metre cells whose first
// row (z -4 to -3.5) holds ladder 0's strip (x -0.5 to 0.5) with an
// arrival cell on either side. With `grounds`, the four cells around the
// origin (x and z -1 to 1) are a conveyor toward -z and the cells beyond
// them (x -1 to 1, z -4 to -1) slow ground (not with `ladder`).
constexpr float ELS01_STEP = 0.25f;
constexpr uint32_t ELS01_LADDER_0 = 0x100000, ELS01_ARRIVAL_0 = 0x200000;
constexpr uint32_t ELS01_CONVEYOR = 0x04000000, ELS01_SLOW = 0x10;
constexpr ColPoint ELS01_SQUARE = {-2.5f, 0.0f, 0.0f};
std::string els01_collision(bool camera_areas = false, bool ladder = false, bool grounds = false);

}  // namespace zt
