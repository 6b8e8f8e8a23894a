// The span functions' bodies and the table of one frame kind's (span.cpp
// picks from it; span_f*.cpp instantiate one kind each, to share the build).
#pragma once
#include <emmintrin.h>

#include <utility>

#include "platform/gs/soft/span.h"

namespace soft_span {
// Each file's own copies: the instantiations stay out of the library's
// external names; only the tables below are shared.
namespace {

// Table index parts: frame kind, Z kind, depth test (OFF, ALWAYS, TEST),
// Z write, writes (FB, ZONLY, ATEST), blending, attributes.
constexpr int N_ZK = 3, N_ZT = 3, N_ZW = 2, N_WR = 3, N_BL = 2, N_CO = 2;
constexpr int PER_FK = N_ZK * N_ZT * N_ZW * N_WR * N_BL * N_CO;

constexpr int index_of(int zk, int zt, int zw, int wr, int bl, int co) {
  return ((((zk * N_ZT + zt) * N_ZW + zw) * N_WR + wr) * N_BL + bl) * N_CO + co;
}

// The word (32-bit formats) or halfword (16-bit) address of the pixel
// group (x & ~7, y) before its column's offset (gs_mem_tables::K32 or K16 at
// x & 7 or x & 15): the same sum gs_word_addr and gs_half_addr make.
inline u32 word_group(const u8 *blk, u32 bp, u32 pw, u32 x, u32 y) {
  const u32 block = bp + ((y >> 5) * pw + (x >> 6)) * 32 + blk[((y >> 3) & 3) * 8 + ((x >> 3) & 7)];
  return block * 64 + ((y & 7) >> 1) * 16 + (y & 1) * 2;
}
inline u32 half_group(const u8 *blk, u32 bp, u32 pw, u32 x, u32 y) {
  const u32 block = bp + ((y >> 6) * pw + (x >> 6)) * 32 + blk[((y >> 3) & 7) * 4 + ((x >> 4) & 3)];
  return block * 128 + ((y & 7) >> 1) * 32 + (y & 1) * 4;
}

// A flat run that writes the frame: the colour, fog and the source's part
// of the blend are worked out once; per pixel only what reads the frame or
// the Z buffer is left (the depth compare, the destination alpha test, the
// blend's destination terms, a kept alpha).
template <int FK, int ZK, int ZT, int ZW, int BL>
void flat_span(const Pipe &P, const SpanIn &in, s32 y, s32 x0, s32 x1) {
  s32 R = soft_clamp255(in.r), G = soft_clamp255(in.g), B = soft_clamp255(in.b);
  if (P.fge) {
    const s32 nf = 255 - in.f;
    R = ((s32)(P.fogcol & 0xFF) * nf + R * in.f) >> 8;
    G = ((s32)((P.fogcol >> 8) & 0xFF) * nf + G * in.f) >> 8;
    B = ((s32)((P.fogcol >> 16) & 0xFF) * nf + B * in.f) >> 8;
  }
  const s32 As = soft_clamp255(in.a);
  const bool blend = BL == 1 && (!P.pabe || in.a > 127);
  // Each channel's blend as ((src + kd * Cd) * Y >> 7) + add + dd * Cd.
  auto sel = [](u32 s, s32 c) { return s == 0 ? c : 0; };
  auto dsel = [](u32 s) { return s == 1 ? 1 : 0; };
  const s32 kd = dsel(P.a_a) - dsel(P.a_b), dd = dsel(P.a_d);
  const s32 src[3] = {sel(P.a_a, R) - sel(P.a_b, R), sel(P.a_a, G) - sel(P.a_b, G), sel(P.a_a, B) - sel(P.a_b, B)};
  const s32 add[3] = {sel(P.a_d, R), sel(P.a_d, G), sel(P.a_d, B)};
  const s32 ya = P.a_c == 1 ? 1 : 0, yc = P.a_c == 0 ? As : P.a_c == 1 ? 0 : (s32)P.fix;
  const u32 A = (u32)As | P.fba, m = P.fbmsk, fa_keep = P.keep_dst_alpha;
  const bool need_dst = P.need_dst, date = P.date, colclamp = P.colclamp;
  const u32 datm = P.datm;
  const u32 uy = (u32)y;
  auto blended = [&](int i, u32 D) {
    const s32 dc = (s32)((D >> (i * 8)) & 0xFF);
    return (((src[i] + kd * dc) * (yc + ya * (s32)(D >> 24))) >> 7) + add[i] + dd * dc;
  };
  auto pack = [&](s32 r, s32 g, s32 b, u32 D) {
    if (colclamp) {
      r = soft_clamp255(r);
      g = soft_clamp255(g);
      b = soft_clamp255(b);
    } else {
      r &= 0xFF;
      g &= 0xFF;
      b &= 0xFF;
    }
    return (u32)r | (u32)g << 8 | (u32)b << 16 | (fa_keep ? D >> 24 : A) << 24;
  };
  // The same blend for four pixels in 16-bit lanes (products in 32 bits),
  // the pair of words at p and the pair at q. Every value stays as the
  // scalar form makes it: t * Y >> 7 lies within -508..1016.
  const bool sse_blend = blend && need_dst;
  const __m128i zero = _mm_setzero_si128();
  const __m128i src16 = _mm_setr_epi16((s16)src[0], (s16)src[1], (s16)src[2], 0, (s16)src[0], (s16)src[1], (s16)src[2], 0);
  const __m128i add16 = _mm_setr_epi16((s16)add[0], (s16)add[1], (s16)add[2], 0, (s16)add[0], (s16)add[1], (s16)add[2], 0);
  const __m128i kd16 = _mm_set1_epi16((s16)kd), dd16 = _mm_set1_epi16((s16)dd), ya16 = _mm_set1_epi16((s16)ya),
                yc16 = _mm_set1_epi16((s16)yc);
  const __m128i rgb = _mm_set1_epi32(0x00FFFFFF), low8 = _mm_set1_epi16(0xFF), mask = _mm_set1_epi32((s32)m);
  const __m128i alpha = _mm_set1_epi32((s32)(A << 24)), top = _mm_set1_epi32((s32)0xFF000000u);
  const __m128i want_top = _mm_set1_epi32(datm ? -1 : 0);
  auto blend_half = [&](__m128i d16) SOFT_INLINE_LAMBDA {  // two pixels' channels
    const __m128i t = _mm_add_epi16(src16, _mm_mullo_epi16(kd16, d16));
    const __m128i ad = _mm_shufflehi_epi16(_mm_shufflelo_epi16(d16, 0xFF), 0xFF);
    const __m128i Y = _mm_add_epi16(yc16, _mm_mullo_epi16(ya16, ad));
    const __m128i lo = _mm_mullo_epi16(t, Y), hi = _mm_mulhi_epi16(t, Y);
    const __m128i p0 = _mm_srai_epi32(_mm_unpacklo_epi16(lo, hi), 7), p1 = _mm_srai_epi32(_mm_unpackhi_epi16(lo, hi), 7);
    __m128i o = _mm_add_epi16(_mm_packs_epi32(p0, p1), _mm_add_epi16(add16, _mm_mullo_epi16(dd16, d16)));
    if (!colclamp) o = _mm_and_si128(o, low8);
    return o;
  };
  auto blend4 = [&](u32 *p, u32 *q) SOFT_INLINE_LAMBDA {
    const __m128i D = _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i *)p), _mm_loadl_epi64((const __m128i *)q));
    const __m128i o = _mm_packus_epi16(blend_half(_mm_unpacklo_epi8(D, zero)), blend_half(_mm_unpackhi_epi8(D, zero)));
    __m128i W = _mm_or_si128(_mm_and_si128(o, rgb), fa_keep ? _mm_and_si128(D, top) : alpha);
    W = _mm_or_si128(_mm_andnot_si128(mask, W), _mm_and_si128(D, mask));
    if (date) {
      // Pixels whose stored alpha bit is not DATM's keep what they hold.
      const __m128i pass = _mm_cmpeq_epi32(_mm_srai_epi32(D, 31), want_top);
      W = _mm_or_si128(_mm_and_si128(pass, W), _mm_andnot_si128(pass, D));
    }
    _mm_storel_epi64((__m128i *)p, W);
    _mm_storel_epi64((__m128i *)q, _mm_unpackhi_epi64(W, W));
  };
  for (s32 gx = x0; gx <= x1;) {
    const s32 gend = (gx | 7) < x1 ? (gx | 7) : x1;
    if (in.col_groups && ((gx >> 3) % soft_band_count) != soft_band_id) {
      gx = gend + 1;
      continue;
    }
    const u32 fbase = FK == FK_32 ? word_group(P.fblk, P.fbp, P.fpw, (u32)gx, uy) : half_group(P.fblk, P.fbp, P.fpw, (u32)gx, uy);
    u32 zbase = 0;
    if constexpr (ZT == ZT_ALWAYS || ZT == ZT_TEST)
      zbase = ZK == ZK_16 ? half_group(P.zblk, P.zbp, P.zpw, (u32)gx, uy) : word_group(gs_blkz32, P.zbp, P.zpw, (u32)gx, uy);
    if constexpr (FK == FK_32 && ZT != ZT_TEST && ZW == 0) {
      // A whole group of a 32-bit frame lies in four word pairs of one block:
      // four pixels at a time.
      if (sse_blend && gend - gx == 7 && fbase + 13 <= 0xFFFFF) {
        u32 *w = gs_words(gs_mem) + fbase;
        blend4(w, w + 4);
        blend4(w + 8, w + 12);
        gx = gend + 1;
        continue;
      }
    }
    for (s32 x = gx; x <= gend; ++x) {
      const u32 ux = (u32)x;
      const u32 fa = FK == FK_32 ? (fbase + gs_mem_tables::K32[ux & 7]) & 0xFFFFF : (fbase + gs_mem_tables::K16[ux & 15]) & 0x1FFFFF;
      const u32 za = ZK == ZK_16 ? (zbase + gs_mem_tables::K16[ux & 15]) & 0x1FFFFF : (zbase + gs_mem_tables::K32[ux & 7]) & 0xFFFFF;
      if constexpr (ZT == ZT_TEST) {
        const u32 zd = ZK == ZK_16 ? (u32)gs_halves(gs_mem)[za]
                       : ZK == ZK_24 ? gs_words(gs_mem)[za] & 0xFFFFFFu
                                     : gs_words(gs_mem)[za];
        if (P.ztst == 2 ? in.Z < zd : in.Z <= zd) continue;
      }
      u32 D = 0;
      if (need_dst) {
        D = FK == FK_32 ? gs_words(gs_mem)[fa] : gs_widen16(gs_halves(gs_mem)[fa]);
        if (date && (D >> 31) != datm) continue;
      }
      const u32 W = blend ? pack(blended(0, D), blended(1, D), blended(2, D), D) : pack(R, G, B, D);
      if constexpr (FK == FK_32) {
        u32 &w = gs_words(gs_mem)[fa];
        w = (W & ~m) | (w & m);
      } else {
        u16 &h = gs_halves(gs_mem)[fa];
        h = (u16)((soft_frame_half(W) & ~m) | (h & m));
      }
      if constexpr (ZW == 1) {
        if constexpr (ZK == ZK_32)
          gs_words(gs_mem)[za] = in.Z;
        else if constexpr (ZK == ZK_24)
          gs_words(gs_mem)[za] = (gs_words(gs_mem)[za] & 0xFF000000) | in.Z;
        else
          gs_halves(gs_mem)[za] = (u16)in.Z;
      }
    }
    gx = gend + 1;
  }
}

template <int FK, int ZK, int ZT, int ZW, int WR, int BL, int CO>
void span(const Pipe &Pin, const SpanIn &in, s32 y, s32 x0, s32 x1) {
  // A copy of its own: the stores to GS memory cannot change it, so what
  // follows from it alone leaves the loop.
  const Pipe P = Pin;
  if constexpr (CO == CO_FLAT && FK != FK_ANY && WR == WR_FB && ZT != ZT_ANY) {
    flat_span<FK, ZK, ZT, ZW, BL>(P, in, y, x0, x1);
    return;
  }
  const u32 uy = (u32)y;
  constexpr bool z_known = ZT == ZT_ALWAYS || ZT == ZT_TEST;
  const u32 *texels = nullptr;
  if constexpr (CO == CO_VARY) {
    if (in.vt && in.tex_run) {
      in.tex_run(P, in.vt, in.texels, x1 - x0 + 1);
      texels = in.texels;
    }
  }
  for (s32 gx = x0; gx <= x1;) {
    const s32 gend = (gx | 7) < x1 ? (gx | 7) : x1;
    if (in.col_groups && ((gx >> 3) % soft_band_count) != soft_band_id) {
      gx = gend + 1;
      continue;
    }
    u32 fbase = 0, zbase = 0;
    if constexpr (FK == FK_32) fbase = word_group(P.fblk, P.fbp, P.fpw, (u32)gx, uy);
    if constexpr (FK == FK_16) fbase = half_group(P.fblk, P.fbp, P.fpw, (u32)gx, uy);
    if constexpr (z_known)
      zbase = ZK == ZK_16 ? half_group(P.zblk, P.zbp, P.zpw, (u32)gx, uy) : word_group(gs_blkz32, P.zbp, P.zpw, (u32)gx, uy);
    for (s32 x = gx; x <= gend; ++x) {
      const u32 ux = (u32)x;
      u32 fa, za = 0;
      if constexpr (FK == FK_32)
        fa = (fbase + gs_mem_tables::K32[ux & 7]) & 0xFFFFF;
      else if constexpr (FK == FK_16)
        fa = (fbase + gs_mem_tables::K16[ux & 15]) & 0x1FFFFF;
      else
        fa = soft_frame_addr(P, ux, uy);
      if constexpr (z_known)
        za = ZK == ZK_16 ? (zbase + gs_mem_tables::K16[ux & 15]) & 0x1FFFFF : (zbase + gs_mem_tables::K32[ux & 7]) & 0xFFFFF;
      if constexpr (ZT == ZT_ANY) za = P.zte ? soft_z_addr(P, ux, uy) : 0;
      if constexpr (CO == CO_FLAT) {
        soft_px<FK, ZK, ZT, ZW, WR, BL>(P, fa, za, in.r, in.g, in.b, in.a, in.f, in.Z, nullptr, nullptr, x, y);
      } else {
        const s32 i = x - x0;
        soft_px<FK, ZK, ZT, ZW, WR, BL>(P, fa, za, in.vr[i], in.vg[i], in.vb[i], in.va[i], in.vf[i], in.vz[i],
                                        texels || !in.vt ? nullptr : &in.vt[i], texels ? &texels[i] : nullptr, x, y);
      }
    }
    gx = gend + 1;
  }
}

// Entry I of frame kind FK's table, with the parts that do not matter for
// it folded (no Z kind or write without a depth test, no blending without a
// frame write), so equal functions are made once.
template <int FK, int I>
constexpr SoftSpanFn entry() {
  constexpr int co = I % N_CO, bl = I / N_CO % N_BL, wr = I / (N_CO * N_BL) % N_WR,
                zw = I / (N_CO * N_BL * N_WR) % N_ZW, zt = I / (N_CO * N_BL * N_WR * N_ZW) % N_ZT,
                zk = I / (N_CO * N_BL * N_WR * N_ZW * N_ZT);
  constexpr int ZT = zt == 0 ? ZT_OFF : zt == 1 ? ZT_ALWAYS : ZT_TEST;
  constexpr int WR = wr == 0 ? WR_FB : wr == 1 ? WR_ZONLY : WR_ATEST;
  constexpr int ZK = ZT == ZT_OFF ? ZK_32 : zk;
  constexpr int ZW = ZT == ZT_OFF ? 0 : zw;
  constexpr int BL = WR == WR_ZONLY ? 0 : bl;
  return &span<FK, ZK, ZT, ZW, WR, BL, co>;
}

template <int FK, int... I>
constexpr std::array<SoftSpanFn, PER_FK> make_table(std::integer_sequence<int, I...>) {
  return {entry<FK, I>()...};
}

}  // namespace
}  // namespace soft_span

// Each frame kind's table (defined in span_f*.cpp).
const SoftSpanFn *soft_span_table_32(void);
const SoftSpanFn *soft_span_table_16(void);
const SoftSpanFn *soft_span_table_any(void);

#define SOFT_SPAN_TABLE(FK, NAME)                                                                                   \
  const SoftSpanFn *NAME(void) {                                                                                     \
    using namespace soft_span;                                                                                       \
    static constexpr std::array<SoftSpanFn, PER_FK> t = make_table<FK>(std::make_integer_sequence<int, PER_FK>()); \
    return t.data();                                                                                                 \
  }
