// GS register values and small scenes as GIF packets, for the rasteriser's
// tests, the probe and the benchmark (header only: the probe links no
// support library).
#pragma once
#include <cstring>
#include <vector>

#include "platform/console/types.h"
#include "support/gif_packet.h"

namespace zt {

// Register numbers used here.
enum : u32 {
  R_PRIM = 0x00,
  R_RGBAQ = 0x01,
  R_ST = 0x02,
  R_UV = 0x03,
  R_XYZF2 = 0x04,
  R_XYZ2 = 0x05,
  R_TEX0_1 = 0x06,
  R_CLAMP_1 = 0x08,
  R_TEX1_1 = 0x14,
  R_XYOFFSET_1 = 0x18,
  R_TEXCLUT = 0x1C,
  R_TEXA = 0x3B,
  R_FOGCOL = 0x3D,
  R_SCISSOR_1 = 0x40,
  R_ALPHA_1 = 0x42,
  R_TEST_1 = 0x47,
  R_FRAME_1 = 0x4C,
  R_ZBUF_1 = 0x4E,
  R_BITBLTBUF = 0x50,
  R_TRXPOS = 0x51,
  R_TRXREG = 0x52,
  R_TRXDIR = 0x53,
};

// fbp in pages (units of 32 blocks), fbw in 64-pixel units.
inline u64 frame_reg(u32 fbp, u32 fbw, u32 psm, u32 fbmsk = 0) {
  return (u64)fbp | (u64)fbw << 16 | (u64)psm << 24 | (u64)fbmsk << 32;
}
inline u64 zbuf_reg(u32 zbp, u32 psm, bool zmsk = false) { return (u64)zbp | (u64)(psm & 0xF) << 24 | (u64)zmsk << 32; }
struct Tex0 {
  u32 tbp = 0, tbw = 1, psm = 0, tw = 4, th = 4, tcc = 1, tfx = 0;
  u32 cbp = 0, cpsm = 0, csm = 0, csa = 0, cld = 0;
  u64 value() const {
    return (u64)tbp | (u64)tbw << 14 | (u64)psm << 20 | (u64)tw << 26 | (u64)th << 30 | (u64)tcc << 34 |
           (u64)tfx << 35 | (u64)cbp << 37 | (u64)cpsm << 51 | (u64)csm << 55 | (u64)csa << 56 | (u64)cld << 61;
  }
};
inline u64 alpha_reg(u32 a, u32 b, u32 c, u32 d, u32 fix) {
  return (u64)a | (u64)b << 2 | (u64)c << 4 | (u64)d << 6 | (u64)fix << 32;
}
// TEST: depth test on with ztst when ztst >= 0.
inline u64 test_reg(int ztst, u32 ate = 0, u32 atst = 0, u32 aref = 0, u32 afail = 0) {
  u64 v = (u64)ate | (u64)atst << 1 | (u64)aref << 4 | (u64)afail << 12;
  if (ztst >= 0) v |= 1ull << 16 | (u64)ztst << 17;
  return v;
}
inline u64 prim_reg(u32 type, bool iip, bool tme, bool fge, bool abe, bool fst) {
  return (u64)type | (u64)iip << 3 | (u64)tme << 4 | (u64)fge << 5 | (u64)abe << 6 | (u64)fst << 8;
}
inline u64 rgbaq_reg(u32 r, u32 g, u32 b, u32 a, f32 q = 1.0f) {
  u32 qb;
  memcpy(&qb, &q, 4);
  return (u64)r | (u64)g << 8 | (u64)b << 16 | (u64)a << 24 | (u64)qb << 32;
}
inline u64 st_reg(f32 s, f32 t) {
  u32 sb, tb;
  memcpy(&sb, &s, 4);
  memcpy(&tb, &t, 4);
  return (u64)sb | (u64)tb << 32;
}
// u, v in texels (4 fractional bits kept).
inline u64 uv_reg(f32 u, f32 v) { return (u64)((u32)(u * 16) & 0x3FFF) | (u64)((u32)(v * 16) & 0x3FFF) << 16; }
// A vertex at pixel (x, y) (4 fractional bits), no offset.
inline u64 xyz2_reg(f32 x, f32 y, u32 z) {
  return (u64)((u32)(s32)(x * 16) & 0xFFFF) | (u64)((u32)(s32)(y * 16) & 0xFFFF) << 16 | (u64)z << 32;
}
inline u64 scissor_reg(u32 x0, u32 x1, u32 y0, u32 y1) {
  return (u64)x0 | (u64)x1 << 16 | (u64)y0 << 32 | (u64)y1 << 48;
}

// A+D writes in one packet.
struct GsWrites {
  std::vector<std::pair<u32, u64>> w;
  GsWrites &operator()(u32 reg, u64 value) {
    w.emplace_back(reg, value);
    return *this;
  }
};
inline void add_writes(GifPacket &p, const GsWrites &w) { p.ad_writes(w.w, false); }

// A host-to-local upload: the transfer registers, then the data as IMAGE
// packets (padded to whole quadwords; NLOOP holds at most 32,767 a tag).
inline void add_upload(GifPacket &p, u32 dbp, u32 dbw, u32 dpsm, u32 x, u32 y, u32 w, u32 h,
                       const std::vector<u8> &data) {
  add_writes(p, GsWrites()(R_BITBLTBUF, (u64)dbp << 32 | (u64)dbw << 48 | (u64)dpsm << 56)(
                    R_TRXPOS, (u64)x << 32 | (u64)y << 48)(R_TRXREG, (u64)w | (u64)h << 32)(R_TRXDIR, 0));
  const size_t qw = (data.size() + 15) / 16;
  for (size_t done = 0; done < qw;) {
    u32 n = qw - done < 32767 ? (u32)(qw - done) : 32767;
    p.tag(n, false, GIF_IMAGE, 0, 0);
    size_t at = p.q.size();
    p.q.resize(at + n);
    size_t from = done * 16, bytes = data.size() - from < (size_t)n * 16 ? data.size() - from : (size_t)n * 16;
    memcpy(&p.q[at], data.data() + from, bytes);
    done += n;
  }
}
// A local-to-local copy.
inline void add_copy(GifPacket &p, u32 sbp, u32 sbw, u32 spsm, u32 sx, u32 sy, u32 dbp, u32 dbw, u32 dpsm, u32 dx,
                     u32 dy, u32 w, u32 h) {
  add_writes(p, GsWrites()(R_BITBLTBUF, (u64)sbp | (u64)sbw << 16 | (u64)spsm << 24 | (u64)dbp << 32 |
                                            (u64)dbw << 48 | (u64)dpsm << 56)(
                    R_TRXPOS, (u64)sx | (u64)sy << 16 | (u64)dx << 32 | (u64)dy << 48)(
                    R_TRXREG, (u64)w | (u64)h << 32)(R_TRXDIR, 2));
}

// A small deterministic generator.
struct Lcg {
  u32 s;
  explicit Lcg(u32 seed) : s(seed) {}
  u32 next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
  f32 unit() { return (f32)(next() & 0xFFFF) / 65536.0f; }
};

// A 64 x 64 PSMT8 texture of pattern indexes and its 256-entry CT32 palette.
inline std::vector<u8> t8_pattern(u32 w, u32 h) {
  std::vector<u8> t(w * h);
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) t[y * w + x] = (u8)((x * 7 + y * 13) ^ (x >> 2));
  return t;
}
inline std::vector<u8> ct32_palette() {
  std::vector<u8> p(256 * 4);
  for (u32 i = 0; i < 256; ++i) {
    p[i * 4 + 0] = (u8)i;
    p[i * 4 + 1] = (u8)(255 - i);
    p[i * 4 + 2] = (u8)(i * 3);
    p[i * 4 + 3] = (u8)(0x40 + (i & 0x7F));
  }
  return p;
}

// Textured, blended, depth-tested triangles of mixed sizes over a w x h
// CT32 frame at page 0 with a Z32 buffer at page 160 and a 64 x 64 PSMT8
// texture at block 0x2800 with its palette at block 0x2900 (another Z format
// and a smaller Z range on request). Returns the sum of the triangles'
// areas in pixels (what the draw covers, roughly).
inline double add_triangle_field(GifPacket &p, int count, u32 w, u32 h, u32 seed, bool upload = true,
                                 u32 zpsm = 0x30, u32 zrange = 0x100000) {
  if (upload) {
    add_upload(p, 0x2800, 1, 0x13, 0, 0, 64, 64, t8_pattern(64, 64));
    add_upload(p, 0x2900, 1, 0x00, 0, 0, 16, 16, ct32_palette());
  }
  Tex0 t;
  t.tbp = 0x2800;
  t.tbw = 1;
  t.psm = 0x13;
  t.tw = 6;
  t.th = 6;
  t.tcc = 1;
  t.tfx = 0;
  t.cbp = 0x2900;
  t.cld = 1;
  add_writes(p, GsWrites()(R_FRAME_1, frame_reg(0, w / 64, 0))(R_ZBUF_1, zbuf_reg(160, zpsm))(
                    R_SCISSOR_1, scissor_reg(0, w - 1, 0, h - 1))(R_TEST_1, test_reg(2))(
                    R_ALPHA_1, alpha_reg(0, 1, 0, 1, 0))(R_TEX0_1, t.value())(R_TEX1_1, 0)(R_CLAMP_1, 0)(
                    R_PRIM, prim_reg(3, true, true, false, true, false)));
  Lcg r(seed);
  double area = 0;
  for (int i = 0; i < count; ++i) {
    // Mostly small triangles, some medium, a few large.
    u32 k = r.next() % 100;
    f32 size = k < 70 ? 8 + r.unit() * 16 : k < 95 ? 24 + r.unit() * 56 : 80 + r.unit() * 160;
    f32 cx = r.unit() * (f32)w, cy = r.unit() * (f32)h;
    f32 xs[3], ys[3];
    GsWrites v;
    for (int j = 0; j < 3; ++j) {
      xs[j] = cx + (r.unit() - 0.5f) * size;
      ys[j] = cy + (r.unit() - 0.5f) * size;
      if (xs[j] < 0) xs[j] = 0;
      if (ys[j] < 0) ys[j] = 0;
      f32 q = 0.5f + r.unit();
      v(R_RGBAQ, rgbaq_reg(64 + r.next() % 192, 64 + r.next() % 192, 64 + r.next() % 192, 128, q));
      v(R_ST, st_reg(r.unit() * q, r.unit() * q));
      v(R_XYZ2, xyz2_reg(xs[j], ys[j], r.next() % zrange));
    }
    add_writes(p, v);
    double a = ((double)xs[1] - xs[0]) * ((double)ys[2] - ys[0]) - ((double)xs[2] - xs[0]) * ((double)ys[1] - ys[0]);
    area += (a < 0 ? -a : a) / 2;
  }
  return area;
}

// A bit of everything the software GS draws, over a 256 x 224 CT32 frame
// at page 0: textured blended triangles, a 4-bit texture with a 16-bit
// palette on filtered sprites, lines, points, a local copy, a CT16 frame,
// and sprites that read the frame they draw (each way the workers can share
// them; left out on request). The same memory must come out however many
// workers draw it.
inline void add_mixed_scene(GifPacket &p, bool self_reads = true) {
  add_triangle_field(p, 300, 256, 224, 11);
  // T4 texture and its CT16 palette (CSM1, CSA 2).
  std::vector<u8> t4(16 * 16 / 2), pal16(16 * 2);
  for (u32 i = 0; i < t4.size(); ++i) t4[i] = (u8)(i * 37 + (i >> 3));
  for (u32 i = 0; i < 16; ++i) {
    u32 c = (i * 2) | (31 - i) << 5 | (i & 3) << 12 | (i & 1) << 15;
    pal16[i * 2] = (u8)c;
    pal16[i * 2 + 1] = (u8)(c >> 8);
  }
  add_upload(p, 0x2A00, 1, 0x14, 0, 0, 16, 16, t4);
  add_upload(p, 0x2A80, 1, 0x02, 0, 0, 8, 2, pal16);
  Tex0 t;
  t.tbp = 0x2A00, t.tbw = 1, t.psm = 0x14, t.tw = 4, t.th = 4, t.tcc = 1, t.tfx = 2;
  t.cbp = 0x2A80, t.cpsm = 0x02, t.csa = 2, t.cld = 1;
  add_writes(p, GsWrites()(R_TEST_1, test_reg(-1, 1, 5, 0x20, 3))(R_TEX0_1, t.value())(R_TEX1_1, 1 << 5)(
                    R_CLAMP_1, 1 | 1 << 2)(R_TEXA, 0x30 | 1ull << 15 | 0xA0ull << 32)(
                    R_ALPHA_1, alpha_reg(0, 1, 2, 1, 0x50))(R_PRIM, prim_reg(6, false, true, false, true, true)));
  Lcg r(5);
  for (int i = 0; i < 40; ++i) {
    f32 x = r.unit() * 220, y = r.unit() * 190, w = 4 + r.unit() * 40, h = 4 + r.unit() * 30;
    GsWrites v;
    v(R_RGBAQ, rgbaq_reg(r.next() & 255, r.next() & 255, r.next() & 255, r.next() & 255));
    v(R_UV, uv_reg(r.unit() * 4, r.unit() * 4))(R_XYZ2, xyz2_reg(x, y, 0));
    v(R_UV, uv_reg(12 + r.unit() * 4, 12 + r.unit() * 4))(R_XYZ2, xyz2_reg(x + w, y + h, 0));
    add_writes(p, v);
  }
  // Gouraud fogged lines and points, depth tested.
  add_writes(p, GsWrites()(R_TEST_1, test_reg(2))(R_FOGCOL, 0x203040)(
                    R_PRIM, prim_reg(1, true, false, true, false, false)));
  for (int i = 0; i < 60; ++i) {
    GsWrites v;
    for (int j = 0; j < 2; ++j) {
      v(0x0A, (u64)(r.next() & 255) << 56);  // FOG
      v(R_RGBAQ, rgbaq_reg(r.next() & 255, r.next() & 255, r.next() & 255, 128));
      v(R_XYZ2, xyz2_reg(r.unit() * 255, r.unit() * 223, r.next() % 0x200000));
    }
    add_writes(p, v);
  }
  add_writes(p, GsWrites()(R_PRIM, prim_reg(0, false, false, false, false, false)));
  for (int i = 0; i < 100; ++i)
    add_writes(p, GsWrites()(R_RGBAQ, rgbaq_reg(255, r.next() & 255, 0, 128))(
                      R_XYZ2, xyz2_reg(r.unit() * 256, r.unit() * 224, 0x300000)));
  // A local copy inside the frame.
  add_copy(p, 0, 4, 0, 0, 0, 0, 4, 0, 128, 160, 64, 32);
  // Triangles into a CT16 frame at page 300.
  add_writes(p, GsWrites()(R_FRAME_1, frame_reg(300, 2, 0x02))(R_TEST_1, 0)(R_ALPHA_1, alpha_reg(0, 1, 0, 1, 0))(
                    R_PRIM, prim_reg(3, true, false, false, true, false)));
  for (int i = 0; i < 30; ++i) {
    GsWrites v;
    for (int j = 0; j < 3; ++j)
      v(R_RGBAQ, rgbaq_reg(r.next() & 255, r.next() & 255, r.next() & 255, r.next() & 255))(
          R_XYZ2, xyz2_reg(r.unit() * 128, r.unit() * 100, 0));
    add_writes(p, v);
  }
  if (!self_reads) return;
  // Sprites reading their own frame: the texel to the left, below, above,
  // above-left, then a triangle doing the same.
  Tex0 f;
  f.tbp = 0, f.tbw = 4, f.psm = 0, f.tw = 8, f.th = 8, f.tcc = 1, f.tfx = 1;
  add_writes(p, GsWrites()(R_FRAME_1, frame_reg(0, 4, 0))(R_TEX0_1, f.value())(R_TEX1_1, 0)(R_CLAMP_1, 1 | 1 << 2)(
                    R_TEST_1, 0)(R_PRIM, prim_reg(6, false, true, false, false, true)));
  const int offs[4][2] = {{-1, 0}, {0, 1}, {0, -1}, {-1, -1}};
  for (int k = 0; k < 4; ++k) {
    f32 x0 = (f32)(k * 64), y0 = 100;
    GsWrites v;
    v(R_UV, uv_reg(x0 + (f32)offs[k][0] + 0.5f, y0 + (f32)offs[k][1] + 0.5f))(R_XYZ2, xyz2_reg(x0, y0, 0));
    v(R_UV, uv_reg(x0 + 64 + (f32)offs[k][0] + 0.5f, y0 + 100 + (f32)offs[k][1] + 0.5f))(
        R_XYZ2, xyz2_reg(x0 + 64, y0 + 100, 0));
    add_writes(p, v);
  }
  add_writes(p, GsWrites()(R_PRIM, prim_reg(3, false, true, false, false, true))(R_UV, uv_reg(10, 9))(
                    R_XYZ2, xyz2_reg(10, 10, 0))(R_UV, uv_reg(200, 20))(R_XYZ2, xyz2_reg(200, 20, 0))(
                    R_UV, uv_reg(60, 199))(R_XYZ2, xyz2_reg(60, 200, 0)));
}

// FNV-1a over GS memory.
inline u64 gs_mem_digest(const u8 *mem, u32 n) {
  u64 h = 0xcbf29ce484222325ull;
  for (u32 i = 0; i < n; ++i) h = (h ^ mem[i]) * 0x100000001b3ull;
  return h;
}

}  // namespace zt
