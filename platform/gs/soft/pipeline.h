// The per-pixel stages of the software GS: texel fetch and filtering, the
// texture function, the tests, fog, blending and the masked writes. One
// `Pipe` is set up per primitive from its draw state; `soft_shade` runs one pixel.
#pragma once
#include "platform/gs/gs_prim.h"
#include "platform/gs/soft/soft_internal.h"

// The stages of one pixel are inlined into every span function's loop: a
// call per pixel costs more than most of them.
#define SOFT_INLINE inline __attribute__((always_inline))
#define SOFT_INLINE_LAMBDA __attribute__((always_inline))

// Where a pixel samples its texture: first and second column and row
// (already wrapped) and the filter fractions (0 for point sampling).
struct TexPos {
  s32 c0, c1, r0, r1;
  s32 fu, fv;
};

struct Pipe {
  u32 tme, fge, abe, pabe, colclamp;
  s32 scax0, scax1, scay0, scay1;
  // Frame.
  u32 fbp, fpw, fpsm, fbmsk;
  const u8 *fblk;
  // Depth.
  u32 zte, ztst, zbp, zpw, zpsm, zmask, zwrite;
  const u8 *zblk;
  // Tests.
  u32 ate, atst, aref, afail, date, datm;
  u32 keep_dst_alpha;  // RGB_ONLY with a real test: the stored alpha stays
  u32 need_dst;
  // Blending and fog.
  u32 a_a, a_b, a_c, a_d, fix, fba;
  u32 fogcol;
  // Texture.
  u32 tfx, tcc, tbp0, tpw, tpsm, csa16, ta0, ta1, aem;
  const u8 *tblk;
  const u32 *pal;
  int pal16;
  u32 tw, th, wms, wmt, minu, maxu, minv, maxv, mmag;
  f32 twf, thf;
  int fbk;
};

void soft_pipe_setup(Pipe *p, const GsDrawState *d);

inline s32 soft_floor(f32 v) { return gs_floor(v); }
inline f32 soft_coord_limit(f32 v) { return gs_coord_limit(v); }

// The first pixel centre at or after v (pixel centres lie on integers).
inline s32 soft_ceil(f32 v) { return -soft_floor(-soft_coord_limit(v)); }

// Clips the box [x0, x1] x [y0, y1] to the draw's scissor; false when
// nothing of it is left.
inline bool soft_scissor(const GsDrawState &d, s32 &x0, s32 &x1, s32 &y0, s32 &y1) {
  if (x0 < d.scax0) x0 = d.scax0;
  if (x1 > d.scax1) x1 = d.scax1;
  if (y0 < d.scay0) y0 = d.scay0;
  if (y1 > d.scay1) y1 = d.scay1;
  return x0 <= x1 && y0 <= y1;
}

// The pixels a sprite from corner p to corner q covers, clipped to the
// scissor; false when none.
inline bool soft_sprite_box(const GsDrawState &d, const GsVertex *p, const GsVertex *q, s32 &x0, s32 &x1, s32 &y0,
                            s32 &y1) {
  x0 = soft_ceil(p->x < q->x ? p->x : q->x);
  x1 = soft_ceil(p->x < q->x ? q->x : p->x) - 1;
  y0 = soft_ceil(p->y < q->y ? p->y : q->y);
  y1 = soft_ceil(p->y < q->y ? q->y : p->y) - 1;
  return soft_scissor(d, x0, x1, y0, y1);
}

SOFT_INLINE s32 soft_tex_wrap(s32 c, u32 mode, u32 size, u32 rmin, u32 rmax) {
  switch (mode) {
    case 0: return c & (s32)(size - 1);
    case 1: return c < 0 ? 0 : c > (s32)size - 1 ? (s32)size - 1 : c;
    case 2: return c < (s32)rmin ? (s32)rmin : c > (s32)rmax ? (s32)rmax : c;
    default: return (c & (s32)rmin) | (s32)rmax;
  }
}

// One axis of a texel coordinate in texel units: indexes and fraction.
SOFT_INLINE void soft_tex_axis(f32 u, u32 mmag, u32 mode, u32 size, u32 rmin, u32 rmax, s32 *i0, s32 *i1, s32 *frac) {
  u = soft_coord_limit(u);
  if (!mmag) {
    s32 i = soft_tex_wrap(soft_floor(u), mode, size, rmin, rmax);
    *i0 = *i1 = i;
    *frac = 0;
    return;
  }
  f32 h = u - 0.5f;
  s32 i = soft_floor(h);
  *frac = (s32)((h - (f32)i) * 256.0f);
  *i0 = soft_tex_wrap(i, mode, size, rmin, rmax);
  *i1 = soft_tex_wrap(i + 1, mode, size, rmin, rmax);
}

SOFT_INLINE void soft_tex_pos_uv(const Pipe &P, f32 u, f32 v, TexPos *t) {
  soft_tex_axis(u, P.mmag, P.wms, P.tw, P.minu, P.maxu, &t->c0, &t->c1, &t->fu);
  soft_tex_axis(v, P.mmag, P.wmt, P.th, P.minv, P.maxv, &t->r0, &t->r1, &t->fv);
}
// STQ coordinates: divided per pixel.
SOFT_INLINE void soft_tex_pos_stq(const Pipe &P, f32 s, f32 t, f32 q, TexPos *tp) {
  if (q == 0.0f) q = 1e-30f;
  soft_tex_pos_uv(P, (s / q) * P.twf, (t / q) * P.thf, tp);
}

// A 16-bit colour (texel or palette entry) as RGBA with TEXA's alphas.
inline u32 soft_tex_expand16(const Pipe &P, u32 h) {
  u32 rgb = (h & 0x1F) << 3 | ((h >> 5) & 0x1F) << 11 | ((h >> 10) & 0x1F) << 19;
  u32 a = (h & 0x8000) ? P.ta1 : (P.aem && rgb == 0) ? 0 : P.ta0;
  return rgb | a << 24;
}
inline u32 soft_tex_pal(const Pipe &P, u32 i) { return P.pal16 ? soft_tex_expand16(P, P.pal[i]) : P.pal[i]; }

// Texel formats: a primitive's fetch is chosen once by its kind.
enum : int { TK_NONE, TK_32, TK_24, TK_16, TK_8, TK_8H, TK_4, TK_4HL, TK_4HH, TK_COUNT };
inline int soft_texel_kind(u32 tpsm) {
  switch (tpsm) {
    case PSMCT32:
    case PSMZ32: return TK_32;
    case PSMCT24:
    case PSMZ24: return TK_24;
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S: return TK_16;
    case PSMT8: return TK_8;
    case PSMT8H: return TK_8H;
    case PSMT4: return TK_4;
    case PSMT4HL: return TK_4HL;
    case PSMT4HH: return TK_4HH;
    default: return TK_NONE;
  }
}

// A 24-bit texel's word as RGBA: TEXA's first alpha, or 0 for black with AEM.
SOFT_INLINE u32 soft_texel24(const Pipe &P, u32 w) {
  const u32 rgb = w & 0xFFFFFF;
  return rgb | ((P.aem && rgb == 0) ? 0 : P.ta0 << 24);
}

// The texel at (c, r) of memory `mem` as RGBA, in format kind TK.
template <int TK>
SOFT_INLINE u32 soft_texel(const Pipe &P, u8 *mem, s32 c, s32 r) {
  const u32 uc = (u32)c, ur = (u32)r;
  if constexpr (TK == TK_32) {
    return gs_words(mem)[gs_word_addr(P.tblk, P.tbp0, P.tpw, uc, ur)];
  } else if constexpr (TK == TK_24) {
    return soft_texel24(P, gs_words(mem)[gs_word_addr(P.tblk, P.tbp0, P.tpw, uc, ur)]);
  } else if constexpr (TK == TK_16) {
    return soft_tex_expand16(P, gs_halves(mem)[gs_half_addr(P.tblk, P.tbp0, P.tpw, uc, ur)]);
  } else if constexpr (TK == TK_8) {
    return soft_tex_pal(P, mem[gs_byte_addr(P.tbp0, P.tpw, uc, ur)]);
  } else if constexpr (TK == TK_8H) {
    return soft_tex_pal(P, gs_words(mem)[gs_word_addr(gs_blk32, P.tbp0, P.tpw, uc, ur)] >> 24);
  } else if constexpr (TK == TK_4) {
    const u32 n = gs_nibble_addr(P.tbp0, P.tpw, uc, ur);
    return soft_tex_pal(P, (P.csa16 + ((mem[n >> 1] >> ((n & 1) * 4)) & 0xF)) & 511);
  } else if constexpr (TK == TK_4HL) {
    return soft_tex_pal(P, (P.csa16 + ((gs_words(mem)[gs_word_addr(gs_blk32, P.tbp0, P.tpw, uc, ur)] >> 24) & 0xF)) & 511);
  } else if constexpr (TK == TK_4HH) {
    return soft_tex_pal(P, (P.csa16 + (gs_words(mem)[gs_word_addr(gs_blk32, P.tbp0, P.tpw, uc, ur)] >> 28)) & 511);
  } else {
    return 0;
  }
}

// The texel at (c, r) as RGBA; (x, y) is the pixel being drawn.
SOFT_INLINE u32 soft_tex_fetch(const Pipe &P, s32 c, s32 r, int x, int y) {
  u8 *mem = gs_mem;
  if (P.fbk && c >= soft_fbk_x0 && c <= soft_fbk_x1 && r >= soft_fbk_y0 && r <= soft_fbk_y1 && (r > y || (r == y && c >= x)))
    mem = gs_snap;  // not drawn over yet in stream order
  switch (soft_texel_kind(P.tpsm)) {
    case TK_32: return soft_texel<TK_32>(P, mem, c, r);
    case TK_24: return soft_texel<TK_24>(P, mem, c, r);
    case TK_16: return soft_texel<TK_16>(P, mem, c, r);
    case TK_8: return soft_texel<TK_8>(P, mem, c, r);
    case TK_8H: return soft_texel<TK_8H>(P, mem, c, r);
    case TK_4: return soft_texel<TK_4>(P, mem, c, r);
    case TK_4HL: return soft_texel<TK_4HL>(P, mem, c, r);
    case TK_4HH: return soft_texel<TK_4HH>(P, mem, c, r);
    default: return 0;
  }
}

// The bilinear blend of four texels by the fractions fu, fv (0-255).
SOFT_INLINE u32 soft_tex_filter(u32 t00, u32 t10, u32 t01, u32 t11, s32 fu_, s32 fv_) {
  const u32 fu = (u32)fu_, fv = (u32)fv_, gu = 256 - fu, gv = 256 - fv;
  // ((a gu + b fu) gv + (c gu + d fu) fv) >> 16 a channel, with the four
  // products of the weights taken once (the same integers, below 2^24).
  const u32 w00 = gu * gv, w10 = fu * gv, w01 = gu * fv, w11 = fu * fv;
  auto channel = [&](int sh) {
    return (((t00 >> sh) & 0xFF) * w00 + ((t10 >> sh) & 0xFF) * w10 + ((t01 >> sh) & 0xFF) * w01 +
            ((t11 >> sh) & 0xFF) * w11) >>
               16
           << sh;
  };
  return channel(0) | channel(8) | channel(16) | channel(24);
}

SOFT_INLINE u32 soft_tex_sample(const Pipe &P, const TexPos &t, int x, int y) {
  u32 t00 = soft_tex_fetch(P, t.c0, t.r0, x, y);
  if (!P.mmag) return t00;
  return soft_tex_filter(t00, soft_tex_fetch(P, t.c1, t.r0, x, y), soft_tex_fetch(P, t.c0, t.r1, x, y),
                         soft_tex_fetch(P, t.c1, t.r1, x, y), t.fu, t.fv);
}

inline s32 soft_clamp255(s32 v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

inline bool soft_alpha_test(u32 atst, s32 a, s32 ref) {
  switch (atst) {
    case 0: return false;
    case 1: return true;
    case 2: return a < ref;
    case 3: return a <= ref;
    case 4: return a == ref;
    case 5: return a >= ref;
    case 6: return a > ref;
    default: return a != ref;
  }
}

// What one pixel's stages are, decided once per primitive (soft_span_for):
// known at compile time in a span function, or read from the Pipe (ANY).
enum : int { FK_ANY, FK_32, FK_16 };                // frame: CT32/Z32 words, CT16/CT16S halves
enum : int { ZK_32, ZK_24, ZK_16 };                 // Z32, Z24, Z16/Z16S (with ZT_ANY: the Pipe's)
enum : int { ZT_ANY, ZT_OFF, ZT_ALWAYS, ZT_TEST };  // depth test
enum : int { WR_ANY, WR_FB, WR_ZONLY, WR_ATEST };   // what is written: by the alpha test's outcome
constexpr int SK_ANY = -1;                          // Z write or blending: as the Pipe says

// The depth a pixel at z stores and tests (with Z testing on).
inline u32 soft_depth(const Pipe &P, f64 z) {
  u32 Z = z <= 0.0 ? 0u : z >= 4294967295.0 ? 0xFFFFFFFFu : (u32)z;
  // Past the buffer's bits the GS holds the format's largest depth.
  return Z > P.zmask ? P.zmask : Z;
}

// Element address of the frame pixel (x, y) in its format.
inline u32 soft_frame_addr(const Pipe &P, u32 ux, u32 uy) {
  switch (P.fpsm) {
    case PSMCT32:
    case PSMCT24:
    case PSMZ32:
    case PSMZ24:
    case PSMT8H:
    case PSMT4HL:
    case PSMT4HH: return gs_word_addr(P.fblk, P.fbp, P.fpw, ux, uy);
    case PSMCT16:
    case PSMCT16S:
    case PSMZ16:
    case PSMZ16S: return gs_half_addr(P.fblk, P.fbp, P.fpw, ux, uy);
    case PSMT8: return gs_byte_addr(P.fbp, P.fpw, ux, uy);
    case PSMT4: return gs_nibble_addr(P.fbp, P.fpw, ux, uy);
    default: return 0;
  }
}

// Element address of the depth at (x, y); 0 for a format that is no Z format.
inline u32 soft_z_addr(const Pipe &P, u32 ux, u32 uy) {
  switch (P.zpsm) {
    case PSMZ32:
    case PSMZ24: return gs_word_addr(gs_blkz32, P.zbp, P.zpw, ux, uy);
    case PSMZ16:
    case PSMZ16S: return gs_half_addr(P.zblk, P.zbp, P.zpw, ux, uy);
    default: return 0;
  }
}

// Stores depth Z at element zaddr of a Z buffer of kind ZK (Z24 keeps the
// word's top byte).
template <int ZK>
SOFT_INLINE void soft_store_z(u32 zaddr, u32 Z) {
  if constexpr (ZK == ZK_32)
    gs_words(gs_mem)[zaddr] = Z;
  else if constexpr (ZK == ZK_24)
    gs_words(gs_mem)[zaddr] = (gs_words(gs_mem)[zaddr] & 0xFF000000) | Z;
  else
    gs_halves(gs_mem)[zaddr] = (u16)Z;
}

// The frame word a pixel of colour (R, G, B), alpha As (Au before the clamp)
// and fog f stores over the frame value D: fog, blending (BL: off, on, or
// as the Pipe says), clamping or wrapping, the stored alpha.
template <int BL>
SOFT_INLINE u32 soft_frame_word(const Pipe &P, s32 R, s32 G, s32 B, s32 As, s32 Au, s32 f, u32 D) {
  R = soft_clamp255(R);
  G = soft_clamp255(G);
  B = soft_clamp255(B);
  if (P.fge) {
    const s32 nf = 255 - f;
    R = ((s32)(P.fogcol & 0xFF) * nf + R * f) >> 8;
    G = ((s32)((P.fogcol >> 8) & 0xFF) * nf + G * f) >> 8;
    B = ((s32)((P.fogcol >> 16) & 0xFF) * nf + B * f) >> 8;
  }
  if ((BL == 1 || (BL == SK_ANY && P.abe)) && (!P.pabe || Au > 127)) {
    const s32 Y = P.a_c == 0 ? As : P.a_c == 1 ? (s32)(D >> 24) : (s32)P.fix;
    const s32 src[3] = {R, G, B};
    s32 out[3];
    for (int i = 0; i < 3; ++i) {
      const s32 dc = (s32)((D >> (i * 8)) & 0xFF);
      const s32 xa = P.a_a == 0 ? src[i] : P.a_a == 1 ? dc : 0;
      const s32 xb = P.a_b == 0 ? src[i] : P.a_b == 1 ? dc : 0;
      const s32 xd = P.a_d == 0 ? src[i] : P.a_d == 1 ? dc : 0;
      out[i] = (((xa - xb) * Y) >> 7) + xd;
    }
    R = out[0];
    G = out[1];
    B = out[2];
  }
  if (P.colclamp) {
    R = soft_clamp255(R);
    G = soft_clamp255(G);
    B = soft_clamp255(B);
  } else {
    R &= 0xFF;
    G &= 0xFF;
    B &= 0xFF;
  }
  const u32 A = P.keep_dst_alpha ? (D >> 24) : ((u32)As | P.fba);
  return (u32)R | (u32)G << 8 | (u32)B << 16 | A << 24;
}

// A frame word as a 16-bit colour: 5 bits a channel, alpha's top bit.
inline u32 soft_frame_half(u32 W) {
  return (W & 0xFF) >> 3 | ((W >> 8 & 0xFF) >> 3) << 5 | ((W >> 16 & 0xFF) >> 3) << 10 | (W >> 31) << 15;
}

// One pixel through every stage after the scissor: faddr and zaddr are its
// frame and depth addresses, Z its depth, r, g, b, a and f the primitive's
// integer colour and fog at the pixel; its texel is *texel where the run's
// texels were fetched ahead, else sampled at tp (both null without texture).
// With a 32-bit frame (FK_32) it returns the word it leaves at faddr.
template <int FK, int ZK, int ZT, int ZW, int WR, int BL>
SOFT_INLINE u32 soft_px(const Pipe &P, u32 faddr, u32 zaddr, s32 r, s32 g, s32 b, s32 a, s32 f, u32 Z, const TexPos *tp,
                         const u32 *texel, int x, int y) {
  // The word at faddr (FK_32; where nobody uses it, the load goes).
  auto left = [&]() SOFT_INLINE_LAMBDA -> u32 {
    if constexpr (FK == FK_32)
      return gs_words(gs_mem)[faddr];
    else
      return 0;
  };
  u32 stored = 0;
  if constexpr (ZT == ZT_ANY) {
    if (P.zte) {
      if (P.ztst == 0) return left();
      switch (P.zpsm) {
        case PSMZ32:
        case PSMZ24:
          if (P.ztst >= 2) {
            u32 zd = gs_words(gs_mem)[zaddr] & P.zmask;
            if (P.ztst == 2 ? Z < zd : Z <= zd) return left();
          }
          break;
        case PSMZ16:
        case PSMZ16S:
          if (P.ztst >= 2) {
            u32 zd = gs_halves(gs_mem)[zaddr];
            if (P.ztst == 2 ? Z < zd : Z <= zd) return left();
          }
          break;
        default: break;  // not a Z format: passes
      }
    }
  } else if constexpr (ZT == ZT_TEST) {
    const u32 zd = ZK == ZK_16 ? (u32)gs_halves(gs_mem)[zaddr]
                   : ZK == ZK_24 ? gs_words(gs_mem)[zaddr] & 0xFFFFFFu
                                 : gs_words(gs_mem)[zaddr];
    if (P.ztst == 2 ? Z < zd : Z <= zd) return left();
  }
  s32 R = r, G = g, B = b, Au = a;
  if (texel || tp) {
    const u32 T = texel ? *texel : soft_tex_sample(P, *tp, x, y);
    s32 Rt = (s32)(T & 0xFF), Gt = (s32)((T >> 8) & 0xFF), Bt = (s32)((T >> 16) & 0xFF), At = (s32)(T >> 24);
    switch (P.tfx) {
      case 0:
        R = (r * Rt) >> 7;
        G = (g * Gt) >> 7;
        B = (b * Bt) >> 7;
        if (P.tcc) Au = (a * At) >> 7;
        break;
      case 1:
        R = Rt;
        G = Gt;
        B = Bt;
        if (P.tcc) Au = At;
        break;
      case 2:
        R = ((r * Rt) >> 7) + a;
        G = ((g * Gt) >> 7) + a;
        B = ((b * Bt) >> 7) + a;
        if (P.tcc) Au = a + At;
        break;
      default:
        R = ((r * Rt) >> 7) + a;
        G = ((g * Gt) >> 7) + a;
        B = ((b * Bt) >> 7) + a;
        if (P.tcc) Au = At;
        break;
    }
  }
  const s32 As = soft_clamp255(Au);
  bool write_fb = WR != WR_ZONLY, write_z = true;
  if constexpr (WR == WR_ANY || WR == WR_ATEST) {
    if (P.ate && !soft_alpha_test(P.atst, As, (s32)P.aref)) {
      switch (P.afail) {
        case 0: return left();
        case 2: write_fb = false; break;
        default: write_z = false; break;  // FB_ONLY, RGB_ONLY
      }
    }
  }
  // The frame pixel's value, when a stage needs it.
  u32 D = 0;
  if (P.need_dst) {
    if constexpr (FK == FK_32) {
      D = gs_words(gs_mem)[faddr];
    } else if constexpr (FK == FK_16) {
      D = gs_widen16(gs_halves(gs_mem)[faddr]);
    } else {
      switch (P.fpsm) {
        case PSMCT32:
        case PSMCT24:
        case PSMZ32:
        case PSMZ24: D = gs_words(gs_mem)[faddr]; break;
        case PSMCT16:
        case PSMCT16S: D = gs_widen16(gs_halves(gs_mem)[faddr]); break;
        case PSMZ16:
        case PSMZ16S: D = gs_halves(gs_mem)[faddr]; break;
        case PSMT8: D = gs_mem[faddr]; break;
        case PSMT4: D = (gs_mem[faddr >> 1] >> ((faddr & 1) * 4)) & 0xF; break;
        case PSMT8H: D = gs_words(gs_mem)[faddr] >> 24; break;
        case PSMT4HL: D = (gs_words(gs_mem)[faddr] >> 24) & 0xF; break;
        case PSMT4HH: D = gs_words(gs_mem)[faddr] >> 28; break;
        default: break;
      }
    }
    if (P.date && (D >> 31) != P.datm) return left();
  }
  if (WR != WR_ZONLY && write_fb) {
    const u32 W = soft_frame_word<BL>(P, R, G, B, As, Au, f, D);
    R = (s32)(W & 0xFF);
    const u32 m = P.fbmsk;
    if constexpr (FK == FK_32) {
      u32 &w = gs_words(gs_mem)[faddr];
      stored = (W & ~m) | (w & m);
      w = stored;
    } else if constexpr (FK == FK_16) {
      u16 &h = gs_halves(gs_mem)[faddr];
      const u32 H = soft_frame_half(W);
      h = (u16)((H & ~m) | (h & m));
    } else {
      switch (P.fpsm) {
        case PSMCT32:
        case PSMZ32: {
          u32 &w = gs_words(gs_mem)[faddr];
          w = m ? (W & ~m) | (w & m) : W;
          break;
        }
        case PSMCT24:
        case PSMZ24: {
          u32 &w = gs_words(gs_mem)[faddr];
          w = (w & 0xFF000000) | (((W & ~m) | (w & m)) & 0xFFFFFF);
          break;
        }
        case PSMCT16:
        case PSMCT16S: {
          u16 &h = gs_halves(gs_mem)[faddr];
          const u32 H = soft_frame_half(W);
          h = (u16)((H & ~m) | (h & m));
          break;
        }
        case PSMZ16:
        case PSMZ16S: {
          u16 &h = gs_halves(gs_mem)[faddr];
          h = (u16)((W & ~m) | (h & m));
          break;
        }
        case PSMT8: gs_mem[faddr] = (u8)(((u32)R & ~m) | (gs_mem[faddr] & m)); break;
        case PSMT4: {
          u32 old = (gs_mem[faddr >> 1] >> ((faddr & 1) * 4)) & 0xF;
          gs_store_nibble(faddr, ((u32)R & ~m) | (old & m), soft_band_count > 1);
          break;
        }
        case PSMT8H: gs_store_bits32(&gs_words(gs_mem)[faddr], (~m & 0xFF) << 24, (u32)R << 24, false); break;
        case PSMT4HL: gs_store_bits32(&gs_words(gs_mem)[faddr], (~m & 0xF) << 24, (u32)R << 24, false); break;
        case PSMT4HH: gs_store_bits32(&gs_words(gs_mem)[faddr], (~m & 0xF) << 28, (u32)R << 28, false); break;
        default: break;
      }
    }
  }
  if constexpr (ZW == SK_ANY) {
    if (write_z && P.zwrite) {
      switch (P.zpsm) {
        case PSMZ32: gs_words(gs_mem)[zaddr] = Z; break;
        case PSMZ24: gs_words(gs_mem)[zaddr] = (gs_words(gs_mem)[zaddr] & 0xFF000000) | Z; break;
        case PSMZ16:
        case PSMZ16S: gs_halves(gs_mem)[zaddr] = (u16)Z; break;
        default: break;
      }
    }
  } else if constexpr (ZW == 1) {
    if (write_z) soft_store_z<ZK>(zaddr, Z);
  }
  // The word just stored, not loaded again: a run that reads the pixel it
  // drew last carries it from here (where the frame and Z lie apart).
  return WR != WR_ZONLY && write_fb ? stored : left();
}

// One pixel through every stage, every decision taken from the Pipe (lines,
// points, and the reference the span functions are tested against). r, g,
// b, a and f are the primitive's integer colour and fog at the pixel; tp is
// null without texture.
inline void soft_shade(const Pipe &P, int x, int y, s32 r, s32 g, s32 b, s32 a, s32 f, f64 z, const TexPos *tp) {
  if (x < P.scax0 || x > P.scax1 || y < P.scay0 || y > P.scay1) return;
  const u32 ux = (u32)x, uy = (u32)y;
  const u32 Z = P.zte ? soft_depth(P, z) : 0, zaddr = P.zte ? soft_z_addr(P, ux, uy) : 0;
  soft_px<FK_ANY, ZK_32, ZT_ANY, SK_ANY, WR_ANY, SK_ANY>(P, soft_frame_addr(P, ux, uy), zaddr, r, g, b, a, f, Z, tp,
                                                        nullptr, x, y);
}
