// The second game's collision blocks (version 3) for tests: meshes of
// triangles wound for the containment rule, each with its gradient row and
// attribute row, neighbours found across shared x-z edges; groups of meshes
// or of raw entries. The offsets written come back, so a test can corrupt
// one word on purpose.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zt {

struct Undu2Point {
  float x, y, z;
};

constexpr int UNDU2_AUTO = -2;      // a neighbour found by the writer
constexpr int UNDU2_BOUNDARY = -1;  // written as 0xFFFF

struct Undu2Mesh {
  struct Tri {
    int v[3];
    int32_t attribute = 0;
    int neighbour[3] = {UNDU2_AUTO, UNDU2_AUTO, UNDU2_AUTO};
  };
  uint16_t id = 0;
  std::vector<std::array<float, 4>> vertices;  // x, y, z, w
  std::vector<Tri> tris;
};

// One triangle (wound so that inner points give edge values of at most 0);
// its index.
int undu2_add_tri(Undu2Mesh &m, Undu2Point a, Undu2Point b, Undu2Point c, int32_t attribute = 0);
// nx x nz cells of `cell` from (x0, z0), two triangles a cell, each cell
// flat at height(cell x, cell z) with attribute(cell x, cell z); its first
// triangle.
int undu2_add_cells(Undu2Mesh &m, float x0, float z0, float cell, int nx, int nz,
                    const std::function<float(int, int)> &height, const std::function<int32_t(int, int)> &attribute);
// The same with the corners of the cells at height(x, z) (a smooth ground).
int undu2_add_grid(Undu2Mesh &m, float x0, float z0, float cell, int nx, int nz,
                   const std::function<float(float, float)> &height, int32_t attribute = 0);

struct Undu2Group {
  uint16_t key = 0x100;
  uint8_t layout = 0;              // 0: `meshes`, else `raw` entries
  std::vector<Undu2Mesh> meshes;
  std::vector<std::string> raw;
};

struct Undu2Block {
  uint8_t version = 3;
  std::vector<Undu2Group> groups;
};

// Where the writer put things (byte offsets in the block).
struct Undu2Layout {
  std::vector<uint32_t> group;               // group g's header
  std::vector<std::vector<uint32_t>> entry;  // entry e of group g
  struct MeshAt {
    uint32_t vertices, gradients, attributes;
  };
  std::vector<std::vector<MeshAt>> mesh;
};

std::string undu2_block(const Undu2Block &b, Undu2Layout *layout = nullptr);

// The height of a mesh triangle at (x, z) by its plane; the containment rule.
float undu2_plane(const Undu2Mesh &m, int t, float x, float z);
bool undu2_inside(const Undu2Mesh &m, int t, float x, float z);

// The walking fixture: ground mesh 0 of 8 x 8 unit cells from (0, 0) at y 0
// with a step, walls, an elevator floor and a not-ground lid; ground mesh 1
// of stacked layers; a keep-off area, a light-area mesh and a raw group.
namespace undu2 {
constexpr int32_t STEP = 0x10;            // cells x 0-1, z 6-7 at y 0.5
constexpr int32_t WALL_GROUP1 = 0x13;     // cells x 6, z 0-3
constexpr int32_t WALL_GROUP0 = 0x03;     // cells x 6, z 4-7
constexpr int32_t ELEVATOR1 = 512;        // cell x 3, z 0
constexpr int32_t NOT_GROUND = 4;         // a lid over cell x 1, z 1 at y 0.3
constexpr int32_t HIGH_FLOOR = 520;       // cell x 3, z 2: a plain floor
constexpr int32_t LIGHT = 0x502;          // light area 3
constexpr float STEP_Y = 0.5f;
constexpr uint16_t KEEPOFF_AREA = 5;      // x 4-5.5, z 4-6, y -10 to 10
constexpr int LAYERS_MESH_ID = 1;         // also an upright triangle at z 0.5, x 4-5, and one at a point (6, 0.5)
}  // namespace undu2
Undu2Block undu2_fixture();
// A jittered smooth grid of nx x nz cells (2 nx nz triangles) from (0, 0).
Undu2Mesh undu2_random_grid(uint32_t seed, int nx, int nz);
// One ground mesh of that many triangles (a grid 50 cells wide, rest in a row).
Undu2Block undu2_large(int triangles);

// The ".id" file of the demo disc's map 7001: a floor under the player, 2
// unit cells from -16 to 16; left of the step's x the floor lies lower, and
// the cells from the wall's x 2 units on to the left are wall. Its camera
// surface (member 0 of kind 512) lies at the floor's height 0 right of
// G2_MAP01_CAMERA_LEFT_X, short of the step and the wall, over all of z;
// its camera-area layer (kind 1536) covers the floor with attribute
// G2_MAP01_AREA - 1, so the player stands in area slot G2_MAP01_AREA.
constexpr float G2_MAP01_STEP_X = -6.0f, G2_MAP01_STEP_DOWN = -0.25f, G2_MAP01_WALL_X = -8.0f;
constexpr float G2_MAP01_CAMERA_LEFT_X = -5.0f;
constexpr int G2_MAP01_AREA = 1;
std::string game2_map7001_id();

}  // namespace zt
