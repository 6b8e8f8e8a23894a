// The wave simulation of the water grids: a discrete wave equation over two
// height buffers that exchange roles each step, rain drops, disturbances
// from things moving through the water and the small operations of the
// module. The grids have been checked whole when their block registered.
#include <cmath>
#include <cstring>

#include "common/math/cur_matrix.h"
#include "common/math/scalar.h"
#include "game2/engine/pad.h"
#include "game2/field/assert.h"
#include "game2/motion/ti_water.h"

extern "C" {
// Calls of tiWatSimStepRain left before the next drop, one count shared by whatever grids are
// stepped.
s32 tiWatSimRainCountdown;
// Shared between grids too, so the cursor may lie outside the grid at hand until tiWatSimPadDrop
// clamps it.
s32 tiWatSimCursorRow, tiWatSimCursorCol;
ZglVector tiWatSimSourcePos, tiWatSimSecondSourcePos;
}

namespace {

constexpr f32 WAVE_FACTOR = 0.111f;
constexpr f32 PI = 3.1415927f;
constexpr f32 TWO_PI = 6.2831855f;

u32 rand16() { return zglSRand() & 0xFFFF; }

f32 *mask_of(const TiWaterItem *item) { return (f32 *)(item->blockStart + item->offsetMask); }
f32 *normals_of(const TiWaterItem *item) { return (f32 *)(item->blockStart + item->offsetNormals); }

// n / |n|^2 of cell j from the heights in `h` with `lift` as its y.
void cell_normal(f32 *out, const f32 *h, u32 j, u32 w, f32 lift) {
  // Reads a neighbour on each side, so j must be an interior cell. The result has length 1 / |n|:
  // level heights with a lift of 2 give (0, 0.5, 0). The fourth float of the normal is left alone.
  const f32 x = h[j - 1] - h[j + 1], z = h[j - w] - h[j + w];
  const f32 sq = x * x + lift * lift + z * z;
  const f32 r = sq == 0.0f ? 0.0f : 1.0f / sq;
  out[0] = x * r;
  out[1] = lift * r;
  out[2] = z * r;
}

}  // namespace

extern "C" {

void tiWatSimUpdate(TiWaterItem *item) { tiWatSimAdvance(0, item); }

void tiWatSimAdvance(s32, TiWaterItem *item) {
  if (!item || item->rows <= 2 || item->columns <= 2 || !item->heightA || !item->heightB) return;
  const u32 w = item->columns, h = item->rows;
  // With waveSpeed 3, k is about 0.111 and centre about 1.556: a lone height of 1 over an empty
  // heightB becomes 1.556 and its four neighbours 0.111, before the mask.
  const f32 k = (WAVE_FACTOR * item->waveSpeed) * (WAVE_FACTOR * item->waveSpeed);
  const f32 centre = 2.0f - 4.0f * k, lift = 2.25f * item->cellSize;
  const f32 *a = item->heightA, *mask = mask_of(item);
  f32 *b = item->heightB, *normals = normals_of(item);
  // Border cells are read but not written, so they act as a fixed edge.
  for (u32 r = 1; r + 1 < h; ++r) {
    for (u32 c = 1; c + 1 < w; ++c) {
      const u32 j = r * w + c;
      // b[j] still holds the height one step older than a[j] and must be read before the result
      // replaces it.
      f32 v = k * (a[j - w] + a[j + w] + a[j - 1] + a[j + 1]) + centre * a[j] - b[j];
      // A mask of 0 pins the cell at height 0; a value between 0 and 1 damps the wave there.
      b[j] = mask[j] != 0.0f ? v * mask[j] : 0.0f;
      // b[j - 1] and b[j - w] hold this step's heights already, the cells
      // after j the heights one step older than a.
      cell_normal(normals + 4 * j, b, j, w, lift);
    }
  }
  // The new heights lie in heightB; the exchange makes them current and leaves the older ones for
  // the next step to overwrite.
  f32 *t = item->heightA;
  item->heightA = item->heightB;
  item->heightB = t;
}

void tiWatSimComputeNormals(TiWaterItem *item) {
  if (!item || item->rows <= 2 || item->columns <= 2 || !item->heightB) return;
  const u32 w = item->columns, h = item->rows;
  f32 *normals = normals_of(item);
  // No height changes in this loop, so all four neighbours come from one step. The lift of two
  // cells is the span between opposite neighbours.
  for (u32 r = 1; r + 1 < h; ++r)
    for (u32 c = 1; c + 1 < w; ++c) cell_normal(normals + 4 * (r * w + c), item->heightB, r * w + c, w, 2.0f * item->cellSize);
}

void tiWatSimStepRain(TiWaterItem *item) {
  if (!item) return;
  if (tiWatSimRainCountdown == 0) {
    if (item->columns && item->rows && item->heightA) {
      const u32 c = rand16() % item->columns, r = rand16() % item->rows;
      // A draw on the border makes no drop, yet the countdown is still reloaded.
      if (c != 0 && r != 0 && c != item->columns - 1 && r != item->rows - 1)
        item->heightA[r * item->columns + c] -= 4.0f * item->dropDepth;
    }
    // Gives 10 to 29. The decrement below belongs to this same call, so a draw of 10 puts the next
    // drop exactly 10 calls later.
    tiWatSimRainCountdown = (s32)(rand16() % 20) + 10;
  }
  --tiWatSimRainCountdown;
}

void tiWatSimDisturbAt(TiWaterItem *item, const ZglVector *world) {
  const bool ok = item != nullptr, pos = world != nullptr;
  if (!ok) assertFailed("pWater", "TiWatSim", __LINE__);
  if (!pos) assertFailed("pPos", "TiWatSim", __LINE__);
  if (!ok || !pos || !item->heightA) return;
  ZglVector local;
  _ApplyMatrix(&local, &item->inverse, world);
  // Rows grow towards negative z. With cellSize 2 and origin 0, local x 5 and z -7 give 2.5 and
  // 3.5, so column 2 of row 3.
  const f32 fc = (local.x - item->origin[0]) / item->cellSize;
  const f32 fr = -(local.z - item->origin[2]) / item->cellSize;
  // Tested as floats: a NaN or a huge value never becomes an index.
  if (!(fc >= 1.0f && fc < (f32)item->columns - 1.0f && fr >= 1.0f && fr < (f32)item->rows - 1.0f)) return;
  const u32 w = item->columns, j = (u32)fr * w + (u32)fc;
  if (mask_of(item)[j] == 0.0f) return;
  f32 *a = item->heightA;
  const f32 d = item->dropDepth;
  // The interior test above keeps all four neighbours inside the grid. Together the five cells
  // sink by 3 * dropDepth.
  a[j] -= d;
  a[j - 1] -= d / 2;
  a[j + 1] -= d / 2;
  a[j - w] -= d / 2;
  a[j + w] -= d / 2;
}

void tiWatSimDisturbAll(TiWaterBlock *block, const ZglVector *world) {
  if (!block) return;
  for (u32 i = 0; i < block->count; ++i) tiWatSimDisturbAt(&block->items[i], world);
}

void tiWatSimRandomizeItem(TiWaterItem *item, s32 range) {
  if (!item || item->cellCount == 0 || range <= 0 || !item->heightA || !item->heightB) return;
  const f32 *mask = mask_of(item);
  for (u32 i = 0; i < item->cellCount; ++i) {
    if (mask[i] == 0.0f) continue;
    // A range of 100 gives heights from -0.5 to 0.49, centred near 0.
    item->heightA[i] = (f32)(s32)(rand16() % (u32)range) * 0.01f - (f32)range * 0.005f;
    item->heightB[i] = 0.0f;
  }
}

void tiWatSimRandomizeAll(TiWaterBlock *block, s32 range) {
  if (!block) return;
  for (u32 i = 0; i < block->count; ++i) tiWatSimRandomizeItem(&block->items[i], range);
}

void tiWatSimPadDrop(TiWaterItem *item) {
  if (!item || !item->heightA || item->columns < 3 || item->rows < 3) return;
  const PadPort &p = PadData[0];
  if (!(p.buttons & ZGL_PAD_SELECT)) return;
  const s32 w = (s32)item->columns, h = (s32)item->rows;
  if (p.pressed & ZGL_PAD_SELECT) {
    // Draws 0 to h - 2 and repeats on 0, leaving interior rows only. With h = 2 the remainder
    // would always be 0 and the loop endless, hence the size test at the top.
    do tiWatSimCursorRow = (s32)(rand16() % (u32)(h - 1));
    while (tiWatSimCursorRow == 0);
    do tiWatSimCursorCol = (s32)(rand16() % (u32)(w - 1));
    while (tiWatSimCursorCol == 0);
  } else {
    if (p.buttons & ZGL_PAD_RIGHT) ++tiWatSimCursorCol;
    if (p.buttons & ZGL_PAD_LEFT) --tiWatSimCursorCol;
    if (p.buttons & ZGL_PAD_DOWN) ++tiWatSimCursorRow;
    if (p.buttons & ZGL_PAD_UP) --tiWatSimCursorRow;
  }
  // Clamped before use, since held directions move the cursor a cell per call and the last call
  // may have served a larger grid.
  tiWatSimCursorCol = tiWatSimCursorCol < 1 ? 1 : tiWatSimCursorCol > w - 2 ? w - 2 : tiWatSimCursorCol;
  tiWatSimCursorRow = tiWatSimCursorRow < 1 ? 1 : tiWatSimCursorRow > h - 2 ? h - 2 : tiWatSimCursorRow;
  item->heightA[tiWatSimCursorRow * w + tiWatSimCursorCol] -= item->dropDepth;
}

void tiWatSimStoreSourcePos(const ZglVector *v) {
  if (v) tiWatSimSourcePos = *v;
}

void tiWatSimStoreSecondSourcePos(const ZglVector *v) {
  if (v) tiWatSimSecondSourcePos = *v;
}

u32 tiWatSimAlloc(u32 *cursor, u32 size) {
  const u32 at = *cursor;
  *cursor = at + size;
  return at;
}

u32 tiWatSimAllocAligned16(u32 *cursor, u32 size) {
  // Only the new cursor is rounded up, so the returned offset is aligned if the cursor was. Cursor
  // 32 and size 20 return 32 and leave 64.
  const u32 at = *cursor;
  *cursor = (at + size + 15) & ~15u;
  return at;
}

void tiWatSimSwapWords(u32 *a, u32 *b) {
  const u32 t = *a;
  *a = *b;
  *b = t;
}

f32 tiWaterVectorAngle(f32 x, f32 y) {
  // atan covers only the right half plane, so the left half is turned by pi: (-1, -1) gives 0.785
  // + 3.142 = 3.927, while (1, -1) gives -0.785 + 6.283 = 5.498.
  if (x < 0.0f) return std::atan(y / x) + PI;
  const f32 a = std::atan(y / (x == 0.0f ? 0.00001f : x));
  return a < 0.0f ? a + TWO_PI : a;
}

}  // extern "C"
