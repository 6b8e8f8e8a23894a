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

// Walks a run's 8-pixel groups (only the thread's own when the run is
// column-interleaved): fn(first, last, fbase, zbase) with the group's frame
// and depth addresses before the columns' offsets (0 for a frame kind not
// known here, or without depth, Z).
template <int FK, int ZK, bool Z, class Fn>
SOFT_INLINE void each_group(const Pipe &P, const SpanIn &in, u32 uy, s32 x0, s32 x1, Fn &&fn) {
  for (s32 gx = x0; gx <= x1;) {
    const s32 gend = (gx | 7) < x1 ? (gx | 7) : x1;
    if (!in.col_groups || ((gx >> 3) % soft_band_count) == soft_band_id) {
      u32 fbase = 0, zbase = 0;
      if constexpr (FK == FK_32) fbase = word_group(P.fblk, P.fbp, P.fpw, (u32)gx, uy);
      if constexpr (FK == FK_16) fbase = half_group(P.fblk, P.fbp, P.fpw, (u32)gx, uy);
      if constexpr (Z)
        zbase = ZK == ZK_16 ? half_group(P.zblk, P.zbp, P.zpw, (u32)gx, uy) : word_group(gs_blkz32, P.zbp, P.zpw, (u32)gx, uy);
      fn(gx, gend, fbase, zbase);
    }
    gx = gend + 1;
  }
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
  // Unblended: the colour is the same for every pixel.
  const __m128i plain = _mm_set1_epi32((s32)pack(R, G, B, 0));
  const __m128i Zv = _mm_set1_epi32((s32)in.Z), sign = _mm_set1_epi32((s32)0x80000000u);
  const bool greater = P.ztst != 2;
  // Four pixels: frame words at p and q (two each), their depths at zp and
  // zq. The frame and the Z buffer lie apart, so four at once is as one by
  // one.
  auto group4 = [&](u32 *p, u32 *q, u32 *zp, u32 *zq) SOFT_INLINE_LAMBDA {
    const __m128i D = _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i *)p), _mm_loadl_epi64((const __m128i *)q));
    __m128i W;
    if (blend) {
      const __m128i o = _mm_packus_epi16(blend_half(_mm_unpacklo_epi8(D, zero)), blend_half(_mm_unpackhi_epi8(D, zero)));
      W = _mm_or_si128(_mm_and_si128(o, rgb), fa_keep ? _mm_and_si128(D, top) : alpha);
    } else {
      W = fa_keep ? _mm_or_si128(_mm_and_si128(plain, rgb), _mm_and_si128(D, top)) : plain;
    }
    W = _mm_or_si128(_mm_andnot_si128(mask, W), _mm_and_si128(D, mask));
    __m128i pass = _mm_set1_epi32(-1), Zd = zero;
    if constexpr (ZT == ZT_TEST || ZW == 1)
      Zd = _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i *)zp), _mm_loadl_epi64((const __m128i *)zq));
    if constexpr (ZT == ZT_TEST) {
      const __m128i zd = ZK == ZK_24 ? _mm_and_si128(Zd, _mm_set1_epi32(0xFFFFFF)) : Zd;
      // Unsigned compares: GEQUAL passes unless Z < zd, GREATER when zd < Z.
      const __m128i zs = _mm_xor_si128(Zv, sign), ds = _mm_xor_si128(zd, sign);
      pass = greater ? _mm_cmplt_epi32(ds, zs) : _mm_xor_si128(_mm_cmplt_epi32(zs, ds), pass);
    }
    if (date) {
      // Pixels whose stored alpha bit is not DATM's keep what they hold.
      pass = _mm_and_si128(pass, _mm_cmpeq_epi32(_mm_srai_epi32(D, 31), want_top));
    }
    W = _mm_or_si128(_mm_and_si128(pass, W), _mm_andnot_si128(pass, D));
    _mm_storel_epi64((__m128i *)p, W);
    _mm_storel_epi64((__m128i *)q, _mm_unpackhi_epi64(W, W));
    if constexpr (ZW == 1) {
      const __m128i Zn = ZK == ZK_24 ? _mm_or_si128(_mm_and_si128(Zd, top), Zv) : Zv;
      const __m128i Zo = _mm_or_si128(_mm_and_si128(pass, Zn), _mm_andnot_si128(pass, Zd));
      _mm_storel_epi64((__m128i *)zp, Zo);
      _mm_storel_epi64((__m128i *)zq, _mm_unpackhi_epi64(Zo, Zo));
    }
  };
  each_group<FK, ZK, ZT == ZT_ALWAYS || ZT == ZT_TEST>(P, in, uy, x0, x1, [&](s32 gx, s32 gend, [[maybe_unused]] u32 fbase, [[maybe_unused]] u32 zbase) SOFT_INLINE_LAMBDA {
    if constexpr (FK == FK_32 && (ZT == ZT_OFF || ZK != ZK_16)) {
      // A whole group of a 32-bit frame lies in four word pairs of one block,
      // as its depths in a 32-bit Z buffer: four pixels at a time.
      if ((sse_blend || ZT != ZT_OFF) && (ZT == ZT_OFF || in.lanes) && gend - gx == 7 && fbase + 13 <= 0xFFFFF &&
          zbase + 13 <= 0xFFFFF) {
        u32 *w = gs_words(gs_mem) + fbase, *z = gs_words(gs_mem) + zbase;
        group4(w, w + 4, z, z + 4);
        group4(w + 8, w + 12, z + 8, z + 12);
        return;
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
      if constexpr (ZW == 1) soft_store_z<ZK>(za, in.Z);
    }
  });
}

// Four 32-bit lanes: what SSE2 lacks.
SOFT_INLINE __m128i mul32(__m128i a, __m128i b) {  // the low 32 bits of each product, as imul
  const __m128i even = _mm_mul_epu32(a, b), odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)), _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}
SOFT_INLINE __m128i pick(__m128i m, __m128i a, __m128i b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); }
SOFT_INLINE __m128i clamp255x4(__m128i v) {
  v = _mm_andnot_si128(_mm_srai_epi32(v, 31), v);
  const __m128i top = _mm_set1_epi32(255);
  return pick(_mm_cmpgt_epi32(v, top), top, v);
}
SOFT_INLINE __m128i below_u32(__m128i a, __m128i b) {  // unsigned a < b
  const __m128i s = _mm_set1_epi32((s32)0x80000000u);
  return _mm_cmplt_epi32(_mm_xor_si128(a, s), _mm_xor_si128(b, s));
}
// A 32-bit frame's run that reads pixels it draws (the frame its own
// texture, no column groups, the Z buffer apart): the texels no earlier
// pixel of the run draws are fetched ahead (tex_chain); the rest come from
// the words the run's pixels leave, the last one carried from its pixel,
// so from one pixel to the next only the filter's last terms and the
// pixel's stages wait. Those stages run with a pixel's four channels in
// the lanes of one register (red, green, blue, alpha, as 32-bit integers:
// the scalar stages' values), the texture function and the blend's
// selections made lane masks once per run; the word a pixel leaves is
// carried to the next in its lanes.
template <int ZK, int ZT, int ZW, int WR, int BL>
void chain_span(const Pipe &P, const SpanIn &in, s32 y, s32 x0, s32 x1) {
  in.tex_chain(P, in.vt, in.chain, x1 - x0 + 1, x0, y);
  const SoftChainTap *ct = in.chain;
  u32 *left = in.texels;  // the word each pixel of the run leaves
  const bool t24 = soft_texel_kind(P.tpsm) == TK_24, aem = P.aem;
  const __m128i zero = _mm_setzero_si128(), low8 = _mm_set1_epi32(0xFF);
  auto lane_mask = [](bool rgb, bool a) {
    const s32 c = rgb ? -1 : 0;
    return _mm_setr_epi32(c, c, c, a ? -1 : 0);
  };
  const __m128i rgb_lanes = lane_mask(true, false), alpha_lane = lane_mask(false, true);
  auto lanes_of = [&](u32 w) SOFT_INLINE_LAMBDA {
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128((s32)w), zero), zero);
  };
  auto word_of = [](__m128i v) SOFT_INLINE_LAMBDA {  // lanes within 0..255
    const __m128i h = _mm_packs_epi32(v, v);
    return (u32)_mm_cvtsi128_si32(_mm_packus_epi16(h, h));
  };
  auto lane3 = [](__m128i v) SOFT_INLINE_LAMBDA { return (s32)_mm_cvtsi128_si32(_mm_shuffle_epi32(v, 0xFF)); };
  // A frame word's lanes as a texel: 24 bits take TEXA's alpha (0 for black
  // with AEM).
  const __m128i ta0 = _mm_setr_epi32(0, 0, 0, (s32)P.ta0);
  auto texel = [&](__m128i w) SOFT_INLINE_LAMBDA {
    if (!t24) return w;
    __m128i a = ta0;
    if (aem) {
      const __m128i z = _mm_or_si128(_mm_cmpeq_epi32(w, zero), alpha_lane);
      const __m128i z2 = _mm_and_si128(z, _mm_shuffle_epi32(z, _MM_SHUFFLE(2, 3, 0, 1)));
      a = _mm_andnot_si128(_mm_and_si128(z2, _mm_shuffle_epi32(z2, _MM_SHUFFLE(1, 0, 3, 2))), a);
    }
    return _mm_or_si128(_mm_and_si128(w, rgb_lanes), a);
  };
  // A tap's texel lanes t (0..255) times its weight w (up to 65536) in one
  // multiply-add of 16-bit halves: t * (w & 127) + (t << 7) * (w >> 7).
  auto weight = [](u32 w) SOFT_INLINE_LAMBDA { return _mm_set1_epi32((s32)((w >> 7) << 16 | (w & 127))); };
  auto tap = [](__m128i t, __m128i w) SOFT_INLINE_LAMBDA { return _mm_madd_epi16(_mm_or_si128(t, _mm_slli_epi32(t, 23)), w); };
  // The texture function: (colour * texel) >> 7, the texel, or the colour,
  // plus the colour's alpha, by lane.
  const u32 tfx = P.tfx;
  const bool tcc = P.tcc;
  const __m128i m_mul = lane_mask(tfx != 1, tcc && tfx == 0), m_tex = lane_mask(tfx == 1, tcc && tfx != 0),
                m_col = lane_mask(false, !tcc), m_add = lane_mask(tfx >= 2, tcc && tfx == 2);
  const bool modulates = tfx != 1, modulates_all = tfx == 0 && tcc;
  // Fog toward FOGCOL on the colour lanes.
  const bool fge = P.fge;
  const __m128i fogc = _mm_setr_epi32((s32)(P.fogcol & 0xFF), (s32)((P.fogcol >> 8) & 0xFF), (s32)((P.fogcol >> 16) & 0xFF), 0);
  // The blend: A, B and D of colour, frame or 0, C of the pixel's alpha, the
  // frame's or FIX (8 bits, as every Y: the products fit a multiply-add).
  auto is = [](u32 sel, u32 v) { return _mm_set1_epi32(sel == v ? -1 : 0); };
  const __m128i as = is(P.a_a, 0), ad = is(P.a_a, 1), bs = is(P.a_b, 0), bd = is(P.a_b, 1), ds = is(P.a_d, 0),
                dd = is(P.a_d, 1);
  const u32 a_c = P.a_c;
  const __m128i fix = _mm_set1_epi32((s32)P.fix);
  // The common blend from the frame's colour toward the pixel's (A source,
  // B and D the frame) without the selections.
  const bool lerp = P.a_a == 0 && P.a_b == 1 && P.a_d == 1;
  const bool pabe = P.pabe, colclamp = P.colclamp, keep_dst = P.keep_dst_alpha, need_dst = P.need_dst, date = P.date;
  const u32 datm = P.datm, m = P.fbmsk, atst = P.atst, afail = P.afail;
  const s32 aref = (s32)P.aref;
  const __m128i mv = lanes_of(m), fba = _mm_setr_epi32(0, 0, 0, (s32)P.fba);
  __m128i last = zero;  // the lanes of the word the pixel before left
  each_group<FK_32, ZK, ZT != ZT_OFF>(P, in, (u32)y, x0, x1, [&](s32 gx, s32 gend, u32 fbase, [[maybe_unused]] u32 zbase) SOFT_INLINE_LAMBDA {
    if (gx + 16 <= x1) {  // as lanes_span: the frame and Z two groups on
      const u32 ahead = (u32)gx + 16;
      _mm_prefetch((const char *)(gs_words(gs_mem) + (word_group(P.fblk, P.fbp, P.fpw, ahead, (u32)y) & 0xFFFFF)), _MM_HINT_T0);
      if constexpr (ZT != ZT_OFF)
        _mm_prefetch((const char *)(ZK == ZK_16 ? (u32 *)(gs_halves(gs_mem) + (half_group(P.zblk, P.zbp, P.zpw, ahead, (u32)y) & 0x1FFFFF))
                                                : gs_words(gs_mem) + (word_group(gs_blkz32, P.zbp, P.zpw, ahead, (u32)y) & 0xFFFFF)),
                     _MM_HINT_T0);
    }
    for (s32 x = gx; x <= gend; ++x) {
      const u32 ux = (u32)x;
      const s32 i = x - x0;
      const u32 fa = (fbase + gs_mem_tables::K32[ux & 7]) & 0xFFFFF;
      u32 *fw = gs_words(gs_mem) + fa;
      // A pixel that draws nothing leaves the word it finds.
      auto keep = [&]() SOFT_INLINE_LAMBDA {
        left[i] = *fw;
        last = lanes_of(left[i]);
      };
      u32 za = 0;
      if constexpr (ZT != ZT_OFF)
        za = ZK == ZK_16 ? (zbase + gs_mem_tables::K16[ux & 15]) & 0x1FFFFF : (zbase + gs_mem_tables::K32[ux & 7]) & 0xFFFFF;
      const u32 Z = in.vz[i];
      if constexpr (ZT == ZT_TEST) {
        const u32 zd = ZK == ZK_16 ? (u32)gs_halves(gs_mem)[za]
                       : ZK == ZK_24 ? gs_words(gs_mem)[za] & 0xFFFFFFu
                                     : gs_words(gs_mem)[za];
        if (P.ztst == 2 ? Z < zd : Z <= zd) {
          keep();
          continue;
        }
      }
      const SoftChainTap &c = ct[i];
      // The filter's integers (soft_tex_filter's): a channel's sum of
      // weighted texels over 2^16.
      const __m128i t0 = texel(c.j0 == i - 1 ? last : lanes_of(left[c.j0]));
      const __m128i t1 = texel(c.j1 == i - 1 ? last : lanes_of(left[c.j1]));
      const __m128i T = _mm_srli_epi32(
          _mm_add_epi32(_mm_add_epi32(_mm_loadu_si128((const __m128i *)c.part), tap(t1, weight(c.w1))), tap(t0, weight(c.w0))), 16);
      const __m128i V = _mm_setr_epi32(in.vr[i], in.vg[i], in.vb[i], in.va[i]);
      __m128i O;
      if (modulates_all) {
        O = _mm_srai_epi32(mul32(V, T), 7);
      } else {
        O = _mm_or_si128(_mm_and_si128(T, m_tex), _mm_and_si128(V, m_col));
        if (modulates) O = _mm_or_si128(O, _mm_and_si128(_mm_srai_epi32(mul32(V, T), 7), m_mul));
        O = _mm_add_epi32(O, _mm_and_si128(_mm_set1_epi32(in.va[i]), m_add));
      }
      const s32 Au = lane3(O), As = soft_clamp255(Au);
      bool write_fb = WR != WR_ZONLY, write_z = true;
      if constexpr (WR == WR_ATEST) {
        if (!soft_alpha_test(atst, As, aref)) {
          if (afail == 0) {
            keep();
            continue;
          }
          if (afail == 2)
            write_fb = false;
          else
            write_z = false;
        }
      }
      u32 D = 0;
      if (need_dst) {
        D = *fw;
        if (date && (D >> 31) != datm) {
          keep();
          continue;
        }
      }
      if (WR != WR_ZONLY && write_fb) {
        __m128i C = clamp255x4(O);  // alpha: As
        if (fge) {
          const s32 f = in.vf[i];
          const __m128i fogged = _mm_srai_epi32(
              _mm_add_epi32(mul32(fogc, _mm_set1_epi32(255 - f)), mul32(C, _mm_set1_epi32(f))), 8);
          C = pick(rgb_lanes, fogged, C);
        }
        const __m128i Dv = lanes_of(D);
        if (BL == 1 && (!pabe || Au > 127)) {
          const __m128i Y = a_c == 0 ? _mm_shuffle_epi32(C, 0xFF) : a_c == 1 ? _mm_shuffle_epi32(Dv, 0xFF) : fix;
          __m128i diff, xd;
          if (lerp) {
            diff = _mm_sub_epi32(C, Dv);
            xd = Dv;
          } else {
            const __m128i xa = _mm_or_si128(_mm_and_si128(as, C), _mm_and_si128(ad, Dv));
            const __m128i xb = _mm_or_si128(_mm_and_si128(bs, C), _mm_and_si128(bd, Dv));
            diff = _mm_sub_epi32(xa, xb);
            xd = _mm_or_si128(_mm_and_si128(ds, C), _mm_and_si128(dd, Dv));
          }
          // (xa - xb) lies within -255..255, Y within 0..255: the low
          // halves' product is the whole one.
          C = pick(rgb_lanes, _mm_add_epi32(_mm_srai_epi32(_mm_madd_epi16(diff, Y), 7), xd), C);
        }
        C = colclamp ? clamp255x4(C) : _mm_and_si128(C, low8);
        const __m128i A = keep_dst ? Dv : _mm_or_si128(C, fba);
        __m128i Wv = _mm_or_si128(_mm_and_si128(C, rgb_lanes), _mm_and_si128(A, alpha_lane));
        if (m) Wv = pick(mv, need_dst ? Dv : lanes_of(*fw), Wv);
        last = Wv;
        *fw = left[i] = word_of(Wv);
      } else {
        keep();
      }
      if constexpr (ZW == 1) {
        if (write_z) soft_store_z<ZK>(za, Z);
      }
    }
  });
}

// Lanes 0..n-1 of p (n at most 4), reading no element past them.
SOFT_INLINE __m128i load_lanes(const void *p, int n) {
  if (n == 4) return _mm_loadu_si128((const __m128i *)p);
  const u32 *w = (const u32 *)p;
  return _mm_setr_epi32((s32)w[0], n > 1 ? (s32)w[1] : 0, n > 2 ? (s32)w[2] : 0, 0);
}

// A varying run four pixels at a time, each stage as soft_px does it, in
// 32-bit lanes with the same integers. Only where the frame and the Z
// buffer lie in pages of their own and the texels (TEX) were fetched ahead:
// then no pixel of four reads what another of them writes.
template <int FK, int ZK, int ZT, int ZW, int WR, int BL, bool TEX>
void lanes_span(const Pipe &P, const SpanIn &in, const u32 *texels, s32 y, s32 x0, s32 x1) {
  const u32 uy = (u32)y;
  const u32 tfx = P.tfx, m = P.fbmsk, afail = P.afail, atst = P.atst;
  const bool tcc = P.tcc, need_dst = P.need_dst, date = P.date, fge = P.fge, colclamp = P.colclamp;
  const bool keep_dst = P.keep_dst_alpha, pabe = P.pabe, greater = P.ztst != 2;
  const __m128i low8 = _mm_set1_epi32(0xFF), ref = _mm_set1_epi32((s32)P.aref), fba = _mm_set1_epi32((s32)P.fba);
  const __m128i datm = _mm_set1_epi32((s32)P.datm), half = _mm_set1_epi32(127), ones = _mm_set1_epi32(-1);
  const __m128i fog_r = _mm_set1_epi32((s32)(P.fogcol & 0xFF)), fog_g = _mm_set1_epi32((s32)((P.fogcol >> 8) & 0xFF)),
                fog_b = _mm_set1_epi32((s32)((P.fogcol >> 16) & 0xFF)), c255 = _mm_set1_epi32(255);
  // The blend's selections as masks: source colour, frame colour (else 0).
  auto is = [](u32 sel, u32 v) { return _mm_set1_epi32(sel == v ? -1 : 0); };
  const __m128i as = is(P.a_a, 0), ad = is(P.a_a, 1), bs = is(P.a_b, 0), bd = is(P.a_b, 1), ds = is(P.a_d, 0),
                dd = is(P.a_d, 1), fix = _mm_set1_epi32((s32)P.fix);
  const u32 a_c = P.a_c;
  const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
  each_group<FK, ZK, ZT != ZT_OFF>(P, in, uy, x0, x1, [&](s32 gx, s32 gend, [[maybe_unused]] u32 fbase, [[maybe_unused]] u32 zbase) SOFT_INLINE_LAMBDA {
    // The group after next on its way to the cache: groups of a row lie in
    // blocks 256 bytes apart or more, which the hardware does not foresee.
    if (gx + 16 <= x1) {
      const u32 ahead = (u32)gx + 16;
      if (need_dst)
        _mm_prefetch((const char *)(FK == FK_32 ? gs_words(gs_mem) + (word_group(P.fblk, P.fbp, P.fpw, ahead, uy) & 0xFFFFF)
                                                : (u32 *)(gs_halves(gs_mem) + (half_group(P.fblk, P.fbp, P.fpw, ahead, uy) & 0x1FFFFF))),
                     _MM_HINT_T0);
      if constexpr (ZT != ZT_OFF)
        _mm_prefetch((const char *)(ZK == ZK_16 ? (u32 *)(gs_halves(gs_mem) + (half_group(P.zblk, P.zbp, P.zpw, ahead, uy) & 0x1FFFFF))
                                                : gs_words(gs_mem) + (word_group(gs_blkz32, P.zbp, P.zpw, ahead, uy) & 0xFFFFF)),
                     _MM_HINT_T0);
    }
    for (s32 x = gx; x <= gend; x += 4) {
      const int n = gend - x + 1 < 4 ? gend - x + 1 : 4;
      const s32 i = x - x0;
      u32 fa[4], za[4];
      alignas(16) u32 dv[4] = {0, 0, 0, 0}, zv[4] = {0, 0, 0, 0};
      for (int k = 0; k < n; ++k) {
        const u32 ux = (u32)(x + k);
        fa[k] = FK == FK_32 ? (fbase + gs_mem_tables::K32[ux & 7]) & 0xFFFFF : (fbase + gs_mem_tables::K16[ux & 15]) & 0x1FFFFF;
        if constexpr (ZT != ZT_OFF) {
          za[k] = ZK == ZK_16 ? (zbase + gs_mem_tables::K16[ux & 15]) & 0x1FFFFF : (zbase + gs_mem_tables::K32[ux & 7]) & 0xFFFFF;
          if constexpr (ZT == ZT_TEST || (ZW == 1 && ZK == ZK_24))
            zv[k] = ZK == ZK_16 ? (u32)gs_halves(gs_mem)[za[k]] : gs_words(gs_mem)[za[k]];
        }
        if (need_dst) dv[k] = FK == FK_32 ? gs_words(gs_mem)[fa[k]] : gs_widen16(gs_halves(gs_mem)[fa[k]]);
      }
      __m128i alive = _mm_cmplt_epi32(lane, _mm_set1_epi32(n));
      const __m128i Z = load_lanes(in.vz + i, n);
      if constexpr (ZT == ZT_TEST) {
        __m128i zd = _mm_load_si128((const __m128i *)zv);
        if constexpr (ZK == ZK_24) zd = _mm_and_si128(zd, _mm_set1_epi32(0xFFFFFF));
        const __m128i fail = greater ? _mm_xor_si128(below_u32(zd, Z), ones) : below_u32(Z, zd);
        alive = _mm_andnot_si128(fail, alive);
      }
      const __m128i r = load_lanes(in.vr + i, n), g = load_lanes(in.vg + i, n), b = load_lanes(in.vb + i, n),
                    a = load_lanes(in.va + i, n);
      __m128i R = r, G = g, B = b, Au = a;
      if constexpr (TEX) {
        const __m128i T = load_lanes(texels + i, n);
        const __m128i Rt = _mm_and_si128(T, low8), Gt = _mm_and_si128(_mm_srli_epi32(T, 8), low8),
                      Bt = _mm_and_si128(_mm_srli_epi32(T, 16), low8), At = _mm_srli_epi32(T, 24);
        if (tfx == 1) {
          R = Rt;
          G = Gt;
          B = Bt;
          if (tcc) Au = At;
        } else {
          R = _mm_srai_epi32(mul32(r, Rt), 7);
          G = _mm_srai_epi32(mul32(g, Gt), 7);
          B = _mm_srai_epi32(mul32(b, Bt), 7);
          if (tfx == 0) {
            if (tcc) Au = _mm_srai_epi32(mul32(a, At), 7);
          } else {
            R = _mm_add_epi32(R, a);
            G = _mm_add_epi32(G, a);
            B = _mm_add_epi32(B, a);
            if (tcc) Au = tfx == 2 ? _mm_add_epi32(a, At) : At;
          }
        }
      }
      const __m128i As = clamp255x4(Au);
      __m128i fbm = WR == WR_ZONLY ? _mm_setzero_si128() : alive, zm = alive;
      if constexpr (WR == WR_ATEST) {
        __m128i pass;
        switch (atst) {
          case 2: pass = _mm_cmplt_epi32(As, ref); break;
          case 3: pass = _mm_xor_si128(_mm_cmpgt_epi32(As, ref), ones); break;
          case 4: pass = _mm_cmpeq_epi32(As, ref); break;
          case 5: pass = _mm_xor_si128(_mm_cmplt_epi32(As, ref), ones); break;
          case 6: pass = _mm_cmpgt_epi32(As, ref); break;
          default: pass = _mm_xor_si128(_mm_cmpeq_epi32(As, ref), ones); break;
        }
        if (afail == 0) {
          fbm = _mm_and_si128(fbm, pass);
          zm = _mm_and_si128(zm, pass);
        } else if (afail == 2) {
          fbm = _mm_and_si128(fbm, pass);
        } else {
          zm = _mm_and_si128(zm, pass);
        }
      }
      const __m128i D = _mm_load_si128((const __m128i *)dv);
      if (date) {
        const __m128i pass = _mm_cmpeq_epi32(_mm_srli_epi32(D, 31), datm);
        fbm = _mm_and_si128(fbm, pass);
        zm = _mm_and_si128(zm, pass);
      }
      const int fbits = _mm_movemask_ps(_mm_castsi128_ps(fbm));
      if (fbits) {
        R = clamp255x4(R);
        G = clamp255x4(G);
        B = clamp255x4(B);
        if (fge) {
          const __m128i f = load_lanes(in.vf + i, n), nf = _mm_sub_epi32(c255, f);
          R = _mm_srai_epi32(_mm_add_epi32(mul32(fog_r, nf), mul32(R, f)), 8);
          G = _mm_srai_epi32(_mm_add_epi32(mul32(fog_g, nf), mul32(G, f)), 8);
          B = _mm_srai_epi32(_mm_add_epi32(mul32(fog_b, nf), mul32(B, f)), 8);
        }
        if constexpr (BL == 1) {
          const __m128i on = pabe ? _mm_cmpgt_epi32(Au, half) : ones;
          const __m128i Y = a_c == 0 ? As : a_c == 1 ? _mm_srli_epi32(D, 24) : fix;
          auto blend = [&](__m128i src, int sh) SOFT_INLINE_LAMBDA {
            const __m128i dc = _mm_and_si128(_mm_srli_epi32(D, sh), low8);
            const __m128i xa = _mm_or_si128(_mm_and_si128(as, src), _mm_and_si128(ad, dc));
            const __m128i xb = _mm_or_si128(_mm_and_si128(bs, src), _mm_and_si128(bd, dc));
            const __m128i xd = _mm_or_si128(_mm_and_si128(ds, src), _mm_and_si128(dd, dc));
            return pick(on, _mm_add_epi32(_mm_srai_epi32(mul32(_mm_sub_epi32(xa, xb), Y), 7), xd), src);
          };
          R = blend(R, 0);
          G = blend(G, 8);
          B = blend(B, 16);
        }
        if (colclamp) {
          R = clamp255x4(R);
          G = clamp255x4(G);
          B = clamp255x4(B);
        } else {
          R = _mm_and_si128(R, low8);
          G = _mm_and_si128(G, low8);
          B = _mm_and_si128(B, low8);
        }
        const __m128i A = keep_dst ? _mm_srli_epi32(D, 24) : _mm_or_si128(As, fba);
        const __m128i W = _mm_or_si128(_mm_or_si128(R, _mm_slli_epi32(G, 8)),
                                       _mm_or_si128(_mm_slli_epi32(B, 16), _mm_slli_epi32(A, 24)));
        alignas(16) u32 wv[4];
        _mm_store_si128((__m128i *)wv, W);
        for (int k = 0; k < n; ++k) {
          if (!(fbits >> k & 1)) continue;
          if constexpr (FK == FK_32) {
            u32 &w = gs_words(gs_mem)[fa[k]];
            w = (wv[k] & ~m) | (w & m);
          } else {
            u16 &h = gs_halves(gs_mem)[fa[k]];
            h = (u16)((soft_frame_half(wv[k]) & ~m) | (h & m));
          }
        }
      }
      if constexpr (ZW == 1) {
        const int zbits = _mm_movemask_ps(_mm_castsi128_ps(zm));
        alignas(16) u32 zs[4];
        _mm_store_si128((__m128i *)zs, Z);
        for (int k = 0; k < n; ++k) {
          if (!(zbits >> k & 1)) continue;
          if constexpr (ZK == ZK_32)
            gs_words(gs_mem)[za[k]] = zs[k];
          else if constexpr (ZK == ZK_24)
            gs_words(gs_mem)[za[k]] = (zv[k] & 0xFF000000) | zs[k];
          else
            gs_halves(gs_mem)[za[k]] = (u16)zs[k];
        }
      }
    }
  });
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
  // A run that reads what it draws (a smear): each pixel's texels by the
  // run's function just before the pixel is drawn.
  bool each = false;
  if constexpr (CO == CO_VARY) {
    if (in.vt && in.tex_run) {
      if (!in.tex_check_rows || soft_tex_run_reads_ahead(in.vt, x1 - x0 + 1, x0, y, P.mmag)) {
        in.tex_run(P, in.vt, in.texels, x1 - x0 + 1, x0, y);
        texels = in.texels;
      } else {
        each = true;
      }
    }
    if constexpr (FK == FK_32 && ZT != ZT_ANY && WR != WR_ANY && ZW != SK_ANY && BL != SK_ANY) {
      if (each && in.tex_chain && in.lanes && !in.col_groups) {
        chain_span<ZK, ZT, ZW, WR, BL>(P, in, y, x0, x1);
        return;
      }
    }
    if constexpr (FK != FK_ANY && ZT != ZT_ANY && WR != WR_ANY && ZW != SK_ANY && BL != SK_ANY) {
      if (in.lanes && (texels || !in.vt)) {
        if (texels)
          lanes_span<FK, ZK, ZT, ZW, WR, BL, true>(P, in, texels, y, x0, x1);
        else
          lanes_span<FK, ZK, ZT, ZW, WR, BL, false>(P, in, nullptr, y, x0, x1);
        return;
      }
    }
  }
  each_group<FK, ZK, z_known>(P, in, uy, x0, x1, [&](s32 gx, s32 gend, [[maybe_unused]] u32 fbase, [[maybe_unused]] u32 zbase) SOFT_INLINE_LAMBDA {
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
        if (each) in.tex_run(P, &in.vt[i], &in.texels[i], 1, x, y);
        soft_px<FK, ZK, ZT, ZW, WR, BL>(P, fa, za, in.vr[i], in.vg[i], in.vb[i], in.va[i], in.vf[i], in.vz[i],
                                        texels || each || !in.vt ? nullptr : &in.vt[i],
                                        texels || each ? &in.texels[i] : nullptr, x, y);
      }
    }
  });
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
