// The triangles of a ground mesh bucketed by their x-z bounds on a square
// grid over the mesh (about two a cell), for the full searches of both
// programs' ground queries: a point's bucket lists, in table order, every
// bucketed triangle whose bounds (widened a hair for the edge tests'
// rounding) can hold it.
#pragma once
#include <functional>
#include <vector>

#include "platform/console/types.h"

struct XzBuckets {
  f32 x0 = 0, z0 = 0, inv_x = 0, inv_z = 0;
  int side = 0;
  bool whole = false;      // bounds that cannot be bucketed: every triangle is tried
  std::vector<u32> first;  // side * side + 1 offsets into items
  std::vector<u16> items;  // triangle numbers, each cell in table order

  // `bounds` (t, out) gives triangle t's {x min, z min, x max, z max};
  // `taken` (t), when given, whether t is bucketed at all.
  void build(u32 count, const std::function<void(u32, f32 *)> &bounds,
             const std::function<bool(u32)> &taken = nullptr);
  // The bucket holding (x, z) in [*begin, *end); false when the point lies
  // outside the grid, where no triangle can hold it.
  bool bucket(f32 x, f32 z, const u16 **begin, const u16 **end) const;
};
