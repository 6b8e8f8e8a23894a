/*
 * Reads pixels out of GS memory images or pictures and counts where two frames differ.
 * frame_compare() and depth_compare() share one loop, compare(), and each gives it a rule for when
 * two values are too far apart. The loop's FrameDiff holds the counts and the first pixel off,
 * which frame_report() puts into words. Frames are w x h values row by row, and both must have
 * that size.
 */
#include "support/frame_compare.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gs/gs_mem.h"
#include "support/ppm.h"

namespace zt {

// `mem` must hold at least GS_MEM_BYTES. The shared gs_mem is overwritten during the call, so
// nothing else may use it meanwhile.
std::vector<u32> frame_pixels(const std::vector<u8> &mem, u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h) {
  // The one pixel reader works on gs_mem: borrow it.
  std::vector<u8> keep(gs_mem, gs_mem + GS_MEM_BYTES);
  memcpy(gs_mem, mem.data(), GS_MEM_BYTES);
  std::vector<u32> out((size_t)w * h);
  const bool c16 = psm == PSMCT16 || psm == PSMCT16S;
  for (u32 j = 0; j < h; ++j)
    for (u32 i = 0; i < w; ++i) {
      u32 v = gs_pixel_read(psm, bp, bw, x + i, y + j);
      out[(size_t)j * w + i] = c16 ? gs_widen16(v) : v;
    }
  // Puts the caller's GS memory back; without this a comparison would change what the test draws
  // next.
  memcpy(gs_mem, keep.data(), GS_MEM_BYTES);
  return out;
}

namespace {

// `how_far` says whether two values are too far apart and stores their distance, which it gets as
// 0.
template <typename Off>
FrameDiff compare(const std::vector<u32> &want, const std::vector<u32> &got, u32 w, u32 h,
                  const std::vector<u32> *background, Off how_far) {
  FrameDiff d;
  d.w = w;
  d.h = h;
  for (u32 j = 0; j < h; ++j)
    for (u32 i = 0; i < w; ++i) {
      const size_t k = (size_t)j * w + i;
      const u32 a = want[k], b = got[k];
      // A pixel is left out when both frames show the background there; if one of them drew, it
      // counts.
      if (!background || a != (*background)[k] || b != (*background)[k]) ++d.covered;
      int far = 0;
      // Pixels within the tolerance stop here, so `worst` stays 0 when no pixel is off.
      if (!how_far(a, b, &far)) continue;
      if (far > d.worst) d.worst = far;
      if (d.off++ == 0) {
        d.at_x = (int)i;
        d.at_y = (int)j;
        d.want = a;
        d.got = b;
      }
    }
  return d;
}

}  // namespace

FrameDiff frame_compare(const std::vector<u32> &want, const std::vector<u32> &got, u32 w, u32 h, int tolerance,
                        const std::vector<u32> *background) {
  return compare(want, got, w, h, background, [tolerance](u32 a, u32 b, int *far) {
    // Lane by lane, so a difference in one colour does not carry into the next: 80ff0000 and
    // 80fe0000 are 1 apart, not 65536.
    for (int s = 0; s < 32; s += 8) {
      const int e = abs((int)((a >> s) & 255) - (int)((b >> s) & 255));
      if (e > *far) *far = e;
    }
    return *far > tolerance;
  });
}

FrameDiff depth_compare(const std::vector<u32> &want, const std::vector<u32> &got, u32 w, u32 h, int zbits) {
  return compare(want, got, w, h, nullptr, [zbits](u32 a, u32 b, int *far) {
    // The larger minus the smaller, since unsigned values would wrap; a distance too large for an
    // int is capped for the report.
    const double e = a > b ? (double)(a - b) : (double)(b - a);
    *far = e > 2147483647.0 ? 2147483647 : (int)e;
    if (zbits < 32) return e != 0;
    // The quotient is 256: depths 256 apart pass, 257 apart are off.
    return e > 4294967296.0 / 16777216.0;
  });
}

// Pixels outside the picture keep 0 in the top lane too, so they differ from black inside it,
// which is 0xFF000000. A negative width or height gives an empty result.
std::vector<u32> ppm_pixels(const Ppm &p, int x, int y, int w, int h) {
  std::vector<u32> out((size_t)(w > 0 ? w : 0) * (h > 0 ? h : 0), 0);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const int px = x + i, py = y + j;
      if (px < 0 || py < 0 || px >= p.w || py >= p.h) continue;
      const unsigned char *c = p.at(px, py);
      out[(size_t)j * w + i] = c[0] | (u32)c[1] << 8 | (u32)c[2] << 16 | 0xFF000000u;
    }
  return out;
}

std::string frame_report(const FrameDiff &d) {
  char line[200];
  snprintf(line, sizeof line, "%zu of %zu covered pixels off, worst %d, first at %d,%d: %08x for %08x", d.off,
           d.covered, d.worst, d.at_x, d.at_y, d.got, d.want);
  return line;
}

}  // namespace zt
