/*
 * Builds a collision block as a byte string that grows at its end, with every link stored as a
 * byte offset. collision_block reserves the head and the tables of mesh headers first;
 * write_meshes then fills each header and appends that mesh's data, after wind has settled vertex
 * order and neighbours. The add_ functions prepare the input, and els01_collision combines them
 * into one complete map.
 */
#include "support/collision_data.h"
#include "support/bytes.h"

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace zt {

namespace {

// A triangle's 24 bytes hold the attribute at 0, the plane constant at 4, three vertex offsets at
// 8, the normal's offset at 14 and three neighbour offsets at 16. Bytes 2-3 and 22-23 stay zero.
constexpr uint32_t kMeshBytes = 20, kTriBytes = 24, kVec = 12;

// The sign tells on which side of the edge a-b the point p lies in x-z; height plays no part. With
// a (0, 0) and b (1, 0), p (0, 1) gives 1 and p (0, -1) gives -1.
float orient(const ColPoint &a, const ColPoint &b, const ColPoint &p) {
  return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
}

void put_f32(std::string &b, uint32_t at, float v) {
  uint32_t w;
  memcpy(&w, &v, 4);
  put_u32(b, at, w);
}

// Returns where the new zeroed bytes begin. Appending can move the string's storage, so callers
// keep offsets and never pointers into it.
uint32_t grow(std::string &b, uint32_t bytes) {
  const uint32_t at = (uint32_t)b.size();
  b.append(bytes, '\0');
  return at;
}

// The triangles of a mesh as written: wound so that inner points lie at <= 0
// against every edge, with their neighbours.
struct Wound {
  int v[3];
  int neighbour[3];
};

std::vector<Wound> wind(const ColMesh &m) {
  std::vector<Wound> out;
  for (const ColMesh::Tri &t : m.tris) {
    Wound w{{t.v[0], t.v[1], t.v[2]}, {t.neighbour[0], t.neighbour[1], t.neighbour[2]}};
    // A positive value puts the third vertex on the outer side, and swapping two vertices reverses
    // it. Neighbour e belongs to the edge from v[e] to v[(e + 1) % 3] in this final order, also
    // when it was given by hand.
    if (orient(m.vertices[t.v[0]], m.vertices[t.v[1]], m.vertices[t.v[2]]) > 0) std::swap(w.v[1], w.v[2]);
    out.push_back(w);
  }
  // Edges by their ends in x-z: the first triangle met across each.
  using Key = std::tuple<float, float, float, float>;
  // Keys compare x and z exactly, so triangles join only where their edge ends are equal to the
  // last bit. Height is left out, which lets a floor and a raised step be neighbours.
  std::map<Key, std::pair<int, int>> edges;
  for (size_t i = 0; i < out.size(); ++i)
    for (int e = 0; e < 3; ++e) {
      const ColPoint &a = m.vertices[out[i].v[e]], &b = m.vertices[out[i].v[(e + 1) % 3]];
      // emplace leaves an existing key alone, so of several triangles with the same directed edge
      // the one with the lowest index is found.
      edges.emplace(Key{a.x, a.z, b.x, b.z}, std::make_pair((int)i, e));
    }
  for (size_t i = 0; i < out.size(); ++i)
    for (int e = 0; e < 3; ++e) {
      if (out[i].neighbour[e] != COL_AUTO) continue;
      const ColPoint &a = m.vertices[out[i].v[e]], &b = m.vertices[out[i].v[(e + 1) % 3]];
      // Two triangles wound alike run along their shared edge in opposite directions, so the
      // partner is looked up from b to a.
      auto it = edges.find(Key{b.x, b.z, a.x, a.z});
      // A triangle standing upright can contain an edge and its reverse; the index check keeps it
      // from becoming its own neighbour.
      out[i].neighbour[e] = it != edges.end() && it->second.first != (int)i ? it->second.first : COL_OUTER;
    }
  return out;
}

// Writes a mesh's tables at the end of the block and its header at `header`.
ColMeshLayout write_mesh(std::string &b, uint32_t header, const ColMesh &m) {
  ColMeshLayout l{header, 0, 0, 0, 0};
  const std::vector<Wound> tris = wind(m);
  l.vertices = grow(b, (uint32_t)m.vertices.size() * kVec);
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    put_f32(b, l.vertices + (uint32_t)i * kVec, m.vertices[i].x);
    put_f32(b, l.vertices + (uint32_t)i * kVec + 4, m.vertices[i].y);
    put_f32(b, l.vertices + (uint32_t)i * kVec + 8, m.vertices[i].z);
  }
  l.normals = grow(b, (uint32_t)tris.size() * kVec);
  l.triangles = grow(b, (uint32_t)tris.size() * kTriBytes);
  for (size_t i = 0; i < tris.size(); ++i) {
    const ColPoint &p0 = m.vertices[tris[i].v[0]], &p1 = m.vertices[tris[i].v[1]], &p2 = m.vertices[tris[i].v[2]];
    const double ux = p1.x - p0.x, uy = p1.y - p0.y, uz = p1.z - p0.z;
    const double vx = p2.x - p0.x, vy = p2.y - p0.y, vz = p2.z - p0.z;
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    // ny is orient's value negated, so after wind it falls below zero only through rounding; the
    // flip keeps the normal from pointing down.
    if (ny < 0) nx = -nx, ny = -ny, nz = -nz;
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A triangle without area keeps a zero normal instead of dividing by zero.
    if (len > 0) nx /= len, ny /= len, nz /= len;
    const uint32_t n = l.normals + (uint32_t)i * kVec;
    put_f32(b, n, (float)nx);
    put_f32(b, n + 4, (float)ny);
    put_f32(b, n + 8, (float)nz);
    const uint32_t t = l.triangles + (uint32_t)i * kTriBytes;
    // Only the low 16 bits are kept, so a larger attribute has to go through the table:
    // ELS01_LADDER_0 written directly would become 0.
    put_u16(b, t, (uint16_t)m.tris[i].attr);
    // The plane constant is the normal times a point of the triangle; a flat floor at height 0.25
    // has normal (0, 1, 0) and constant 0.25.
    put_f32(b, t + 4, (float)(nx * p0.x + ny * p0.y + nz * p0.z));
    // Vertices are named by byte offset, not index: vertex 5 is stored as 60. Index 5461 (65532)
    // is the last that fits 16 bits.
    for (int k = 0; k < 3; ++k) put_u16(b, t + 8 + 2 * k, (uint16_t)(tris[i].v[k] * kVec));
    put_u16(b, t + 14, (uint16_t)(i * kVec));
    for (int e = 0; e < 3; ++e) {
      // Neighbour offsets are 16-bit: triangles past the first 1,366 are out of reach.
      const int nb = tris[i].neighbour[e];
      // Triangle 3 is stored as 72, and any negative neighbour as -1.
      const long off = nb < 0 ? -1 : (long)nb * kTriBytes;
      put_u16(b, t + 16 + 2 * e, (uint16_t)(int16_t)(off > 32767 ? -1 : off));
    }
  }
  // Without a table the header's attribute offset stays 0, and the triangles' values are the
  // attributes themselves.
  if (!m.attributes.empty()) {
    l.attributes = grow(b, (uint32_t)m.attributes.size() * 8);
    for (size_t i = 0; i < m.attributes.size(); ++i) {
      put_u32(b, l.attributes + (uint32_t)i * 8, m.attributes[i][0]);
      put_u32(b, l.attributes + (uint32_t)i * 8 + 4, m.attributes[i][1]);
    }
  }
  put_u16(b, header, (uint16_t)m.tris.size());
  put_u16(b, header + 2, m.id);
  put_u32(b, header + 4, l.vertices);
  put_u32(b, header + 8, l.normals);
  put_u32(b, header + 12, l.triangles);
  put_u32(b, header + 16, l.attributes);
  return l;
}

std::vector<ColMeshLayout> write_meshes(std::string &b, uint32_t table, const std::vector<ColMesh> &meshes) {
  std::vector<ColMeshLayout> out;
  for (size_t i = 0; i < meshes.size(); ++i) out.push_back(write_mesh(b, table + (uint32_t)i * kMeshBytes, meshes[i]));
  return out;
}

}  // namespace

int add_grid(ColMesh &m, float x0, float z0, float cell, int nx, int nz, const std::function<float(float, float)> &height,
             uint32_t attr) {
  const int first = (int)m.tris.size(), base = (int)m.vertices.size();
  for (int j = 0; j <= nz; ++j)
    for (int i = 0; i <= nx; ++i) {
      // Positions are computed from the index rather than summed up, so no rounding error builds
      // up along a row and adjoining grids can meet exactly, as wind requires.
      const float x = x0 + (float)i * cell, z = z0 + (float)j * cell;
      m.vertices.push_back({x, height(x, z), z});
    }
  // The mesh may already hold vertices, so indices start at base.
  auto at = [&](int i, int j) { return base + j * (nx + 1) + i; };
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) {
      // Both triangles share the diagonal from (i, j) to (i + 1, j + 1). Cell (i, j) owns
      // triangles first + 2 * (j * nx + i) and the next one, an order els01_collision relies on.
      m.tris.push_back({{at(i, j), at(i + 1, j), at(i + 1, j + 1)}, attr});
      m.tris.push_back({{at(i, j), at(i + 1, j + 1), at(i, j + 1)}, attr});
    }
  return first;
}

int add_flat(ColMesh &m, float x0, float z0, float cell, int nx, int nz, float y, uint32_t attr) {
  return add_grid(m, x0, z0, cell, nx, nz, [y](float, float) { return y; }, attr);
}

int add_tri(ColMesh &m, ColPoint a, ColPoint b, ColPoint c, uint32_t attr) {
  // The corners are added even where equal vertices exist; neighbours are matched by position, so
  // the triangle still joins the rest.
  const int base = (int)m.vertices.size();
  m.vertices.insert(m.vertices.end(), {a, b, c});
  m.tris.push_back({{base, base + 1, base + 2}, attr});
  return (int)m.tris.size() - 1;
}

std::string collision_block(const CollisionData &d, CollisionLayout *layout) {
  CollisionLayout l;
  std::string b;
  const bool kind0 = d.kind == 0;
  const bool list = d.kind == 2 && !d.ground_at_16;
  // With a mesh group list the head needs a fifth word at 16. Without one, kinds other than 0 stop
  // at 16 bytes, which puts a ground table exactly there.
  grow(b, kind0 ? 24 : list ? 20 : 16);
  b[0] = (char)d.kind;
  // Each count has one byte, so a table can describe at most 255 entries.
  b[1] = (char)d.ground.size();
  b[2] = (char)d.camera.size();
  b[3] = (char)d.groups.size();
  if (!d.ground.empty()) l.ground_table = grow(b, (uint32_t)d.ground.size() * kMeshBytes);
  if (!d.camera.empty()) l.camera_table = grow(b, (uint32_t)d.camera.size() * kMeshBytes);
  if (!d.groups.empty()) l.group_table = grow(b, (uint32_t)d.groups.size() * 8);
  if (list) {
    // The additional entry at the end carries 0xFFFF in place of a mesh count and closes the list.
    l.group_list = grow(b, (uint32_t)(d.mesh_groups.size() + 1) * 8);
    put_u16(b, l.group_list + (uint32_t)d.mesh_groups.size() * 8, 0xFFFF);
    for (size_t g = 0; g < d.mesh_groups.size(); ++g) {
      const uint32_t e = l.group_list + (uint32_t)g * 8;
      put_u16(b, e, (uint16_t)d.mesh_groups[g].size());
      // An empty group keeps its entry, with count 0 and offset 0, so later groups hold their
      // index.
      l.group_arrays.push_back(d.mesh_groups[g].empty() ? 0 : grow(b, (uint32_t)d.mesh_groups[g].size() * kMeshBytes));
      put_u32(b, e + 4, l.group_arrays.back());
    }
  }
  put_u32(b, 4, l.ground_table);
  put_u32(b, 8, l.camera_table);
  put_u32(b, 12, l.group_table);
  if (list) put_u32(b, 16, l.group_list);
  // Mesh data is appended only now, after every header array is reserved, since the headers of one
  // table must lie side by side.
  l.ground = write_meshes(b, l.ground_table, d.ground);
  l.camera = write_meshes(b, l.camera_table, d.camera);
  for (size_t g = 0; g < d.mesh_groups.size() && list; ++g)
    l.group_meshes.push_back(write_meshes(b, l.group_arrays[g], d.mesh_groups[g]));
  for (size_t g = 0; g < d.groups.size(); ++g) {
    const ColPointGroup &pg = d.groups[g];
    const uint32_t e = l.group_table + (uint32_t)g * 8;
    // A point is four floats, 16 bytes; a group without points gets offset 0.
    const uint32_t at = pg.points.empty() ? 0 : grow(b, (uint32_t)pg.points.size() * 16);
    for (size_t i = 0; i < pg.points.size(); ++i)
      for (int k = 0; k < 4; ++k) put_f32(b, at + (uint32_t)i * 16 + 4 * k, pg.points[i][k]);
    put_u16(b, e, pg.first_id);
    put_u16(b, e + 2, (uint16_t)pg.points.size());
    put_u32(b, e + 4, at);
    l.point_arrays.push_back(at);
  }
  l.size = (uint32_t)b.size();
  if (layout) *layout = l;
  return b;
}

// An empty block still allocates one byte, while size_ stays 0.
ColBuffer::ColBuffer(const std::string &bytes) : p_(new uint8_t[bytes.size() ? bytes.size() : 1]), size_((uint32_t)bytes.size()) {
  memcpy(p_.get(), bytes.data(), bytes.size());
}

void add_locator(CollisionData &d, ColPoint a, float type_angle, ColPoint b) {
  // Growing to 8 keeps existing groups. Each call adds two points, so locator n is points 2n and
  // 2n + 1 of group 7 if nothing else fills it.
  if (d.groups.size() < 8) d.groups.resize(8);
  d.groups[7].points.push_back({{a.x, a.y, a.z, type_angle}});
  d.groups[7].points.push_back({{b.x, b.y, b.z, 0.0f}});
}

std::string els01_collision(bool camera_areas, bool ladder, bool grounds) {
  ColMesh floor;
  floor.attributes = {{{0, 0}}, {{1, 0}}};
  if (ladder) {
    floor.attributes.insert(floor.attributes.end(), {{{ELS01_LADDER_0, 0}}, {{ELS01_ARRIVAL_0, 0}}});
    // Half-metre cells throughout, so every cell shares its edges; the
    // ladder's strip and arrival cells on the first row.
    for (int iz = 0; iz < 18; ++iz)
      for (int ix = 0; ix < 16; ++ix) {
        // Column 7 starts at x -0.5 and column 8 at 0, which makes the strip; row 12 starts at z
        // 2, the step, and row 16 at z 4, the wall.
        const float x = -4.0f + 0.5f * (float)ix, z = -4.0f + 0.5f * (float)iz;
        uint32_t a = iz >= 16 ? 1 : 0;
        if (iz == 0 && (ix == 7 || ix == 8)) a = 2;
        if (iz == 0 && (ix == 6 || ix == 9)) a = 3;
        add_flat(floor, x, z, 0.5f, 1, 1, iz >= 12 ? ELS01_STEP : 0.0f, a);
      }
  } else {
    const int first = add_flat(floor, -4, -4, 1, 8, 6, 0.0f);
    if (grounds) {
      // Around the leader's start at the origin (x and z -1 to 1) a
      // conveyor, beyond it toward -z (z -4 to -1) slow ground.
      floor.attributes.insert(floor.attributes.end(), {{{ELS01_CONVEYOR, 0}}, {{ELS01_SLOW, 0}}});
      auto cell = [&](int ix, int iz, uint32_t a) {
        // Both triangles of a cell change together: cell (3, 4) is number 35, so triangles 70 and
        // 71.
        floor.tris[(size_t)(first + 2 * (iz * 8 + ix))].attr = a;
        floor.tris[(size_t)(first + 2 * (iz * 8 + ix) + 1)].attr = a;
      };
      for (int ix : {3, 4}) {
        for (int iz : {3, 4}) cell(ix, iz, 2);
        for (int iz : {0, 1, 2}) cell(ix, iz, 3);
      }
    }
    // Starts at z 2, where the floor's 6 rows end, so the two grids are joined despite the
    // difference in height.
    add_flat(floor, -4, 2, 1, 8, 2, ELS01_STEP);
    add_flat(floor, -4, 4, 1, 8, 1, ELS01_STEP, 1);
  }
  ColMesh camera;
  add_flat(camera, -4, -4, 2, 4, 5, 0.0f);
  CollisionData d;
  d.ground = {floor};
  d.camera = {camera};
  d.groups.resize(8);
  d.groups[1].points = {{{0.25f, 0.0f, -2.5f, 0.0f}}};
  add_locator(d, ELS01_SQUARE, LOC_SQUARE_TOUCH, {ELS01_SQUARE.x + 0.5f, 0.0f, ELS01_SQUARE.z});
  d.mesh_groups = {{floor}, {}, {camera}, {floor}, {floor}, {floor}, {floor}};
  if (camera_areas) {
    // Camera 1 below z -2, camera 2 from there on (the map's middle).
    ColMesh area;
    // The field from bit 20 holds the camera's number less one: 0 for camera 1 and 1 for camera 2,
    // giving 0x20000000 and 0x20100000.
    area.attributes = {{{(4u << 27) | (0u << 20), 0}}, {{(4u << 27) | (1u << 20), 0}}};
    add_flat(area, -4, -4, 1, 8, 2, 0.0f, 0);
    add_flat(area, -4, -2, 1, 8, 7, 0.0f, 1);
    d.mesh_groups[2] = {area};
  }
  return collision_block(d);
}

}  // namespace zt
