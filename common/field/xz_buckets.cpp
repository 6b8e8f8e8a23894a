/*
 * Sorts a mesh's triangles into the cells of a square grid by their x-z bounds, so that a point
 * lookup yields a short candidate list. build() measures the mesh, sizes the grid, counts the
 * entries of the cells and then places them in one array indexed by cell offsets. bucket() maps a
 * point to its cell and hands out a range inside that array, which holds until the next build. A
 * caller has to look at `whole` first, since the grid is empty when it is set.
 */
#include "common/field/xz_buckets.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr f32 kMargin = 1e-4f;  // of the mesh's extent
constexpr int kMaxSide = 256;

}  // namespace

void XzBuckets::build(u32 count, const std::function<void(u32, f32 *)> &bounds,
                      const std::function<bool(u32)> &taken) {
  *this = XzBuckets{};
  if (!count) return;
  f32 lo_x = INFINITY, lo_z = INFINITY, hi_x = -INFINITY, hi_z = -INFINITY;
  std::vector<f32> box(count * 4);
  for (u32 t = 0; t < count; ++t) {
    f32 *b = &box[t * 4];
    bounds(t, b);
    lo_x = std::min(lo_x, b[0]), lo_z = std::min(lo_z, b[1]), hi_x = std::max(hi_x, b[2]), hi_z = std::max(hi_z, b[3]);
  }
  // Vertices out of range: no buckets. A NaN vertex keeps its triangle out
  // of every search anyway, and out of the bounds.
  if (!std::isfinite(hi_x - lo_x) || !std::isfinite(hi_z - lo_z)) {
    whole = true;
    return;
  }
  const f32 margin = kMargin * std::max(1.0f, std::max(hi_x - lo_x, hi_z - lo_z));
  lo_x -= margin, lo_z -= margin, hi_x += margin, hi_z += margin;
  // 200 triangles give sqrt(100) = 10 cells a side, 100 in all, so two triangles to a cell.
  side = std::clamp((int)std::ceil(std::sqrt(count / 2.0f)), 1, kMaxSide);
  x0 = lo_x, z0 = lo_z;
  inv_x = (f32)side / (hi_x - lo_x), inv_z = (f32)side / (hi_z - lo_z);
  auto cell = [&](f32 v, f32 lo, f32 inv) { return (int)std::clamp((v - lo) * inv, 0.0f, (f32)(side - 1)); };
  struct Span {
    int x0, x1, z0, z1;
  };
  auto span = [&](u32 t) {
    const f32 *b = &box[t * 4];
    return Span{cell(b[0] - margin, x0, inv_x), cell(b[2] + margin, x0, inv_x), cell(b[1] - margin, z0, inv_z),
                cell(b[3] + margin, z0, inv_z)};
  };
  auto in = [&](u32 t) { return !taken || taken(t); };
  // Many large triangles over most of the map would fill every bucket:
  // then the buckets buy nothing, and their room is bounded.
  u64 entries = 0;
  for (u32 t = 0; t < count; ++t) {
    const Span sp = span(t);
    if (in(t) && sp.x1 >= sp.x0 && sp.z1 >= sp.z0) entries += (u64)(sp.x1 - sp.x0 + 1) * (u64)(sp.z1 - sp.z0 + 1);
  }
  if (entries > 16ull * count + 4096) {
    *this = XzBuckets{};
    whole = true;
    return;
  }
  auto each_cell = [&](u32 t, auto &&fn) {
    const Span sp = span(t);
    for (int cz = sp.z0; cz <= sp.z1; ++cz)
      for (int cx = sp.x0; cx <= sp.x1; ++cx) fn(cz * side + cx);
  };
  std::vector<u32> at((size_t)side * side + 1, 0);
  for (u32 t = 0; t < count; ++t)
    if (in(t)) each_cell(t, [&](int c) { ++at[c + 1]; });
  // Running sums turn the counts, kept one slot up, into start offsets: counts of 2, 0, 3 become
  // 0, 2, 2, 5. `first` is copied before the fill advances `at`.
  for (size_t c = 1; c < at.size(); ++c) at[c] += at[c - 1];
  first = at;
  items.resize(at.back());
  for (u32 t = 0; t < count; ++t)
    if (in(t)) each_cell(t, [&](int c) { items[at[c]++] = (u16)t; });
}

bool XzBuckets::bucket(f32 x, f32 z, const u16 **begin, const u16 **end) const {
  const f32 cx = (x - x0) * inv_x, cz = (z - z0) * inv_z;
  // Written as a negated test so that a NaN coordinate is refused too; an empty grid has side 0
  // and refuses every point.
  if (!(cx >= 0.0f && cz >= 0.0f && cx < (f32)side && cz < (f32)side)) return false;
  const int c = (int)cz * side + (int)cx;
  *begin = items.data() + first[c];
  *end = items.data() + first[c + 1];
  return true;
}
