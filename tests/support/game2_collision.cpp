/*
 * Builds collision meshes in memory and writes them out as one binary block. The add functions
 * append triangles with one winding and shared vertices; undu2_block then links neighbours,
 * derives slopes and lays out groups, meshes and their arrays behind tables of offsets. The plane
 * and inside functions answer height and containment from the mesh itself, without the written
 * bytes. The remaining functions compose meshes from these parts: a small fixture of special
 * cases, a random grid, a large slope and the ground of scene 7001.
 */
#include "support/game2_collision.h"

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <tuple>

namespace zt {

namespace {

// Twice the signed x-z area of a, b and the point; y plays no part. For a (0, 0), b (1, 0) and the
// point (0, 1) it is 1, and zero means the point is on the line.
float side(const std::array<float, 4> &a, const std::array<float, 4> &b, float x, float z) {
  return (b[0] - a[0]) * (z - a[2]) - (x - a[0]) * (b[2] - a[2]);
}

// Reuses a vertex only when x, y and z are all exactly equal, so cells meeting at different
// heights keep separate ones. The search is linear, which makes large meshes slow to build.
int vertex(Undu2Mesh &m, Undu2Point p) {
  for (size_t i = 0; i < m.vertices.size(); ++i)
    if (m.vertices[i][0] == p.x && m.vertices[i][1] == p.y && m.vertices[i][2] == p.z) return (int)i;
  m.vertices.push_back({p.x, p.y, p.z, 0.0f});
  return (int)m.vertices.size() - 1;
}

// These overwrite bytes in place and never extend the string: the caller must have grown it past
// the written field first.
void put32(std::string &s, size_t at, uint32_t v) { memcpy(&s[at], &v, 4); }
void put16(std::string &s, size_t at, uint16_t v) { memcpy(&s[at], &v, 2); }
void putf(std::string &s, size_t at, float v) { memcpy(&s[at], &v, 4); }

// Neighbours across edges with the same two x-z end points.
void link(Undu2Mesh &m) {
  using Key = std::tuple<float, float, float, float>;
  std::map<Key, std::vector<std::pair<int, int>>> edges;
  auto key = [&](int t, int k) {
    // Height is left out of the key, so triangles on either side of a step still become
    // neighbours. Taking the smaller of the two directions gives both triangles the same key,
    // whichever way each runs along the edge.
    const auto &a = m.vertices[m.tris[t].v[k]], &b = m.vertices[m.tris[t].v[(k + 1) % 3]];
    Key p{a[0], a[2], b[0], b[2]}, q{b[0], b[2], a[0], a[2]};
    return std::min(p, q);
  };
  // Triangles whose neighbours were all given stand apart.
  auto apart = [&](int t) {
    for (int n : m.tris[t].neighbour)
      if (n == UNDU2_AUTO) return false;
    return true;
  };
  // All edges are collected before any neighbour is set: the next loop replaces the UNDU2_AUTO
  // marks that apart reads.
  for (int t = 0; t < (int)m.tris.size(); ++t)
    if (!apart(t))
      for (int k = 0; k < 3; ++k) edges[key(t, k)].push_back({t, k});
  for (int t = 0; t < (int)m.tris.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      if (m.tris[t].neighbour[k] != UNDU2_AUTO) continue;
      // An edge nobody shares stays a boundary. Where more than two triangles share one, the last
      // in mesh order wins.
      m.tris[t].neighbour[k] = UNDU2_BOUNDARY;
      for (auto [o, ok] : edges[key(t, k)])
        if (o != t) m.tris[t].neighbour[k] = o;
    }
}

}  // namespace

int undu2_add_tri(Undu2Mesh &m, Undu2Point a, Undu2Point b, Undu2Point c, int32_t attribute) {
  const std::array<float, 4> A{a.x, a.y, a.z, 0}, B{b.x, b.y, b.z, 0};
  // Keeps side(v0, v1, v2) at or below zero, which undu2_inside relies on. Points (0, 0), (1, 0),
  // (0, 1) give 1, so the last two are swapped and edge 0 then runs from a to the caller's c.
  // Triangles without x-z area pass unchanged.
  if (side(A, B, c.x, c.z) > 0) std::swap(b, c);
  Undu2Mesh::Tri t;
  t.v[0] = vertex(m, a), t.v[1] = vertex(m, b), t.v[2] = vertex(m, c);
  t.attribute = attribute;
  m.tris.push_back(t);
  return (int)m.tris.size() - 1;
}

int undu2_add_cells(Undu2Mesh &m, float x0, float z0, float cell, int nx, int nz,
                    const std::function<float(int, int)> &height, const std::function<int32_t(int, int)> &attribute) {
  // Each cell is level at its own height and adds two triangles, row by row along x. Cell (i, j)
  // therefore owns first + 2 * (j * nx + i) and the one after: with nx 8, cell (3, 2) has first +
  // 38 and first + 39.
  const int first = (int)m.tris.size();
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) {
      const float x = x0 + cell * i, z = z0 + cell * j, y = height(i, j);
      const int32_t a = attribute(i, j);
      undu2_add_tri(m, {x, y, z}, {x + cell, y, z}, {x, y, z + cell}, a);
      undu2_add_tri(m, {x + cell, y, z}, {x + cell, y, z + cell}, {x, y, z + cell}, a);
    }
  return first;
}

int undu2_add_grid(Undu2Mesh &m, float x0, float z0, float cell, int nx, int nz,
                   const std::function<float(float, float)> &height, int32_t attribute) {
  const int first = (int)m.tris.size();
  // Heights are taken at corners, so the surface is continuous. A corner shared by several cells
  // comes from the same indices each time, which lets vertex merge it.
  auto p = [&](int i, int j) {
    const float x = x0 + cell * i, z = z0 + cell * j;
    return Undu2Point{x, height(x, z), z};
  };
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) {
      undu2_add_tri(m, p(i, j), p(i + 1, j), p(i, j + 1), attribute);
      undu2_add_tri(m, p(i + 1, j), p(i + 1, j + 1), p(i, j + 1), attribute);
    }
  return first;
}

float undu2_plane(const Undu2Mesh &m, int t, float x, float z) {
  const auto &a = m.vertices[m.tris[t].v[0]], &b = m.vertices[m.tris[t].v[1]], &c = m.vertices[m.tris[t].v[2]];
  const double bx = b[0] - a[0], by = b[1] - a[1], bz = b[2] - a[2];
  const double cx = c[0] - a[0], cy = c[1] - a[1], cz = c[2] - a[2];
  const double det = bx * cz - bz * cx;
  // No x-z area means no slope to solve for, so the first vertex's height stands in. Otherwise the
  // plane extends past the triangle's edges, which undu2_block uses when it samples one unit away.
  if (det == 0) return a[1];
  const double dx = (by * cz - bz * cy) / det, dz = (bx * cy - by * cx) / det;
  return (float)(a[1] + dx * (x - a[0]) + dz * (z - a[2]));
}

bool undu2_inside(const Undu2Mesh &m, int t, float x, float z) {
  const auto &a = m.vertices[m.tris[t].v[0]], &b = m.vertices[m.tris[t].v[1]], &c = m.vertices[m.tris[t].v[2]];
  // Triangles without x-z area contain nothing. Points on an edge count as inside, so a point on a
  // shared edge is in both triangles.
  if (!(side(a, b, c[0], c[2]) < 0)) return false;
  return side(a, b, x, z) <= 0 && side(b, c, x, z) <= 0 && side(c, a, x, z) <= 0;
}

std::string undu2_block(const Undu2Block &in, Undu2Layout *layout) {
  // Linking changes the meshes, so it works on a copy and the caller's UNDU2_AUTO marks remain.
  Undu2Block b = in;
  for (Undu2Group &g : b.groups)
    for (Undu2Mesh &m : g.meshes) link(m);
  Undu2Layout l;
  std::string s(4 + 4 * b.groups.size(), '\0');
  s[0] = (char)b.version;
  s[1] = (char)b.groups.size();
  // Appends zeroed space rounded up to 4 bytes (13 becomes 16) and returns its offset. Offsets are
  // used because a resize may move the string's storage.
  auto grow = [&](size_t n) {
    const size_t at = s.size();
    s.resize(at + ((n + 3) & ~size_t(3)), '\0');
    return at;
  };
  for (size_t gi = 0; gi < b.groups.size(); ++gi) {
    const Undu2Group &g = b.groups[gi];
    const size_t n = g.layout == 0 ? g.meshes.size() : g.raw.size();
    const size_t at = grow(4 + 4 * n);
    put32(s, 4 + 4 * gi, (uint32_t)at);
    put16(s, at, g.key);
    s[at + 2] = (char)n;
    s[at + 3] = (char)g.layout;
    l.group.push_back((uint32_t)at);
    l.entry.emplace_back();
    l.mesh.emplace_back();
    for (size_t ei = 0; ei < n; ++ei) {
      // Raw entries are copied as they are and get an entry offset but no row in the layout's mesh
      // list.
      if (g.layout != 0) {
        const size_t e = grow(g.raw[ei].size());
        memcpy(&s[e], g.raw[ei].data(), g.raw[ei].size());
        put32(s, at + 4 + 4 * ei, (uint32_t)e);
        l.entry.back().push_back((uint32_t)e);
        continue;
      }
      const Undu2Mesh &m = g.meshes[ei];
      // A 16-byte mesh header, then 16 bytes a triangle; the arrays it points to follow.
      const size_t e = grow(16 + 16 * m.tris.size());
      put32(s, at + 4 + 4 * ei, (uint32_t)e);
      l.entry.back().push_back((uint32_t)e);
      put16(s, e, (uint16_t)m.tris.size());
      put16(s, e + 2, m.id);
      const size_t v = grow(16 * m.vertices.size());
      for (size_t i = 0; i < m.vertices.size(); ++i)
        for (int k = 0; k < 4; ++k) putf(s, v + 16 * i + 4 * k, m.vertices[i][k]);
      // One gradient and one attribute row a triangle.
      const size_t gr = grow(16 * m.tris.size()), ar = grow(8 * m.tris.size());
      for (size_t t = 0; t < m.tris.size(); ++t) {
        const auto &a = m.vertices[m.tris[t].v[0]];
        // height = A.y + gx (A.x - x) + gz (A.z - z): the negated slopes.
        const float ddx = undu2_plane(m, (int)t, a[0] + 1, a[2]) - a[1];
        const float ddz = undu2_plane(m, (int)t, a[0], a[2] + 1) - a[1];
        // On a slope of 0.05 along x the stored value is -0.05. The words at 4 and 12 of the row
        // stay zero from grow.
        putf(s, gr + 16 * t, -ddx);
        putf(s, gr + 16 * t + 8, -ddz);
        put32(s, ar + 8 * t, (uint32_t)m.tris[t].attribute);
        const size_t tt = e + 16 + 16 * t;
        // Rows are one a triangle, so the first and last halfwords both hold t. Between them are
        // three neighbours, with 0xFFFF for none, and three vertex indices; all are 16 bits wide,
        // which limits a mesh's size.
        put16(s, tt, (uint16_t)t);
        for (int k = 0; k < 3; ++k) {
          const int nb = m.tris[t].neighbour[k];
          put16(s, tt + 2 + 2 * k, nb < 0 ? 0xFFFF : (uint16_t)nb);
          put16(s, tt + 8 + 2 * k, (uint16_t)m.tris[t].v[k]);
        }
        put16(s, tt + 14, (uint16_t)t);
      }
      // These offsets count from the block's start, not from the mesh.
      put32(s, e + 4, (uint32_t)v);
      put32(s, e + 8, (uint32_t)gr);
      put32(s, e + 12, (uint32_t)ar);
      l.mesh.back().push_back({(uint32_t)v, (uint32_t)gr, (uint32_t)ar});
    }
  }
  if (layout) *layout = l;
  return s;
}

Undu2Block undu2_fixture() {
  using namespace undu2;
  Undu2Mesh floor;
  floor.id = 0;
  undu2_add_cells(
      floor, 0, 0, 1, 8, 8, [](int i, int j) { return i < 2 && j >= 6 ? STEP_Y : 0.0f; },
      [](int i, int j) -> int32_t {
        if (i < 2 && j >= 6) return STEP;
        if (i == 6) return j < 4 ? WALL_GROUP1 : WALL_GROUP0;
        if (i == 3 && j == 0) return ELEVATOR1;
        if (i == 3 && j == 2) return HIGH_FLOOR;
        return 0;
      });
  // The lid: not ground, on its own above cell (1, 1).
  const int lid = undu2_add_tri(floor, {1, 0.3f, 1}, {2, 0.3f, 1}, {1, 0.3f, 2}, NOT_GROUND);
  // The lid lies over half of a floor cell with the same x-z edges; left to link, it would be
  // joined to the floor.
  for (int &n : floor.tris[lid].neighbour) n = UNDU2_BOUNDARY;

  // Layers over x 0-1, z 0-1: one at -3 then one at 1.5; over x 2-3 only 1.5.
  Undu2Mesh layers;
  layers.id = LAYERS_MESH_ID;
  // The order fixes the triangle numbers: the lower layer is 0, the upper 1, and those added after
  // them 2 to 4.
  for (float y : {-3.0f, 1.5f}) {
    const int t = undu2_add_tri(layers, {0, y, 0}, {1, y, 0}, {0, y, 1});
    for (int &n : layers.tris[t].neighbour) n = UNDU2_BOUNDARY;
  }
  const int alone = undu2_add_tri(layers, {2, 1.5f, 0}, {3, 1.5f, 0}, {2, 1.5f, 1});
  for (int &n : layers.tris[alone].neighbour) n = UNDU2_BOUNDARY;
  // Upright over x 4-5 at z 0.5: no area in x-z.
  const int upright = undu2_add_tri(layers, {4, 0, 0.5f}, {5, 0, 0.5f}, {4, 2, 0.5f});
  for (int &n : layers.tris[upright].neighbour) n = UNDU2_BOUNDARY;
  const int point = undu2_add_tri(layers, {6, 1, 0.5f}, {6, 1, 0.5f}, {6, 1, 0.5f});
  for (int &n : layers.tris[point].neighbour) n = UNDU2_BOUNDARY;

  Undu2Mesh keepoff;
  keepoff.id = KEEPOFF_AREA;
  undu2_add_tri(keepoff, {4, 0, 4}, {5.5f, 0, 4}, {4, 0, 6});
  undu2_add_tri(keepoff, {5.5f, 0, 4}, {5.5f, 0, 6}, {4, 0, 6});
  // Vertex 0 belongs to the first triangle alone, so lowering it tilts that one and leaves the
  // second level. The winding holds, as it ignores y.
  keepoff.vertices[0][1] = -10.0f;
  keepoff.vertices[0][3] = 10.0f;

  Undu2Mesh light;
  undu2_add_cells(
      light, 0, 0, 2, 2, 1, [](int, int) { return 0.0f; }, [](int i, int) { return i == 0 ? LIGHT : 0; });

  Undu2Block b;
  b.groups.push_back({0x100, 0, {floor, layers}, {}});
  b.groups.push_back({0xB00, 0, {keepoff}, {}});
  b.groups.push_back({0xA00, 0, {light}, {}});
  // The length is given because the text contains zero bytes: 4 bytes and 9 letters make 13.
  b.groups.push_back({0x300, 1, {}, {std::string("\x02\x00\x00\x00raw entry", 13)}});
  return b;
}

Undu2Mesh undu2_random_grid(uint32_t seed, int nx, int nz) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> jitter(-0.3f, 0.3f), hill(-2.0f, 2.0f);
  std::vector<Undu2Point> p((nx + 1) * (nz + 1));
  for (int j = 0; j <= nz; ++j)
    for (int i = 0; i <= nx; ++i) {
      const bool edge = i == 0 || j == 0 || i == nx || j == nz;
      // The rim keeps its whole-number x and z, so the outline is an exact rectangle. Each corner
      // is drawn once and shared; changing the order of the draws changes the mesh a seed gives.
      p[j * (nx + 1) + i] = {i + (edge ? 0 : jitter(rng)), hill(rng), j + (edge ? 0 : jitter(rng))};
    }
  Undu2Mesh m;
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) {
      const auto at = [&](int a, int b) { return p[(j + b) * (nx + 1) + i + a]; };
      undu2_add_tri(m, at(0, 0), at(1, 0), at(0, 1));
      undu2_add_tri(m, at(1, 0), at(1, 1), at(0, 1));
    }
  return m;
}

Undu2Block undu2_large(int triangles) {
  Undu2Mesh m;
  const int rows = triangles / 100;
  undu2_add_grid(m, 0, 0, 1, 50, rows, [](float x, float z) { return 0.05f * x + 0.02f * z; });
  // A full row is 50 cells, or 100 triangles. For 1234 that is 12 rows, and the last 34 are single
  // triangles along the far edge on the same slope.
  for (int i = 0; (int)m.tris.size() < triangles; ++i) {
    const float x = (float)i, z = (float)rows;
    undu2_add_tri(m, {x, 0.05f * x + 0.02f * z, z}, {x + 1, 0.05f * (x + 1) + 0.02f * z, z},
                  {x, 0.05f * x + 0.02f * (z + 1), z + 1});
  }
  Undu2Block b;
  b.groups.push_back({0x100, 0, {m}, {}});
  return b;
}

std::string game2_map7001_id() {
  constexpr float kCell = 2.0f, kFrom = -16.0f;
  constexpr int kWallAttribute = 3;
  const auto left_of = [&](int i, float x) { return kFrom + kCell * (float)i < x; };
  Undu2Mesh floor;
  undu2_add_cells(
      floor, kFrom, kFrom, kCell, 16, 16,
      [&](int i, int) { return left_of(i, G2_MAP01_STEP_X) ? G2_MAP01_STEP_DOWN : 0.0f; },
      [&](int i, int) -> int32_t {
        // Marks the one column whose left edge is less than a cell left of the wall's x, or
        // exactly a cell left of it.
        return left_of(i, G2_MAP01_WALL_X) && !left_of(i, G2_MAP01_WALL_X - kCell) ? kWallAttribute : 0;
      });
  // Cells of 3 from the camera's left edge past the floor's right and far ends.
  Undu2Mesh surface;
  constexpr float kSurfaceCell = 3.0f;
  // Rounded up so the last column reaches x 16 or beyond; 11 rows of 3 cover 33 of the floor's 32
  // units in z.
  const int surfaceCells = (int)std::ceil((-kFrom - G2_MAP01_CAMERA_LEFT_X) / kSurfaceCell);
  undu2_add_cells(
      surface, G2_MAP01_CAMERA_LEFT_X, kFrom, kSurfaceCell, surfaceCells, 11, [](int, int) { return 0.0f; },
      [](int, int) { return 0; });
  // Repeats the floor's cells and heights, with the area number less one as the attribute
  // everywhere.
  Undu2Mesh areas;
  undu2_add_cells(
      areas, kFrom, kFrom, kCell, 16, 16, [&](int i, int) { return left_of(i, G2_MAP01_STEP_X) ? G2_MAP01_STEP_DOWN : 0.0f; },
      [](int, int) { return G2_MAP01_AREA - 1; });
  Undu2Block b;
  b.groups.push_back({0x100, 0, {floor}, {}});
  b.groups.push_back({0x200, 0, {surface}, {}});
  b.groups.push_back({0x600, 0, {areas}, {}});
  return undu2_block(b);
}

}  // namespace zt
