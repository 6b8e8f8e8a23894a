#include "platform/gs/soft/span.h"

#include <emmintrin.h>

#include <array>
#include <atomic>
#include <memory>
#include <type_traits>

#include "platform/gs/soft/span_impl.h"

SoftRows &soft_rows(void) {
  thread_local std::unique_ptr<SoftRows> rows;
  if (!rows) rows.reset(new SoftRows);
  return *rows;
}

using namespace soft_span;

namespace {

std::atomic<bool> general{false};
std::atomic<bool> no_lanes{false};
std::atomic<bool> no_chain{false};

}  // namespace

void soft_span_general_for_tests(bool on) { general.store(on); }
void soft_span_lanes_for_tests(bool on) { no_lanes.store(!on); }
void soft_span_chain_for_tests(bool on) { no_chain.store(!on); }

SpanChoice soft_span_choose(const Pipe &P, bool varying) {
  const int co = varying ? CO_VARY : CO_FLAT;
  SpanChoice k{};
  if (general.load(std::memory_order_relaxed)) {
    k.fn = co == CO_VARY ? &span<FK_ANY, ZK_32, ZT_ANY, SK_ANY, WR_ANY, SK_ANY, CO_VARY>
                         : &span<FK_ANY, ZK_32, ZT_ANY, SK_ANY, WR_ANY, SK_ANY, CO_FLAT>;
    return k;
  }
  const bool zfmt = P.zpsm == PSMZ32 || P.zpsm == PSMZ24 || P.zpsm == PSMZ16 || P.zpsm == PSMZ16S;
  int zt = 0, zk = ZK_32, zw = 0;  // zt: 0 off, 1 always, 2 test
  if (P.zte && zfmt) {
    if (P.ztst == 0) return k;  // no pixel passes
    zt = P.ztst == 1 ? 1 : 2;
    zk = P.zpsm == PSMZ32 ? ZK_32 : P.zpsm == PSMZ24 ? ZK_24 : ZK_16;
    zw = P.zwrite ? 1 : 0;
  }
  int wr = 0;  // 0 frame (and Z), 1 Z only, 2 the alpha test per pixel
  if (P.ate && P.atst != 1) {
    if (P.atst != 0) {
      wr = 2;
    } else {
      // NEVER: every pixel takes the fail branch.
      switch (P.afail) {
        case 0: return k;
        case 2: wr = 1; break;
        default: zw = 0; break;  // FB_ONLY, RGB_ONLY
      }
    }
  }
  if (wr == 1 && !zw) return k;
  const int bl = wr != 1 && P.abe ? 1 : 0;
  const int i = index_of(zk, zt, zw, wr, bl, co);
  switch (P.fpsm) {
    case PSMCT32:
    case PSMZ32: k.fk = FK_32; break;
    case PSMCT16:
    case PSMCT16S: k.fk = FK_16; break;
    default: k.fk = FK_ANY; break;
  }
  k.fn = k.fk == FK_32 ? soft_span_table_32()[i] : k.fk == FK_16 ? soft_span_table_16()[i] : soft_span_table_any()[i];
  k.zk = zk;
  k.zw = zw;
  k.wr = wr == 0 ? WR_FB : wr == 1 ? WR_ZONLY : WR_ATEST;
  k.fills = !varying && zt != 2 && wr != 2 && !P.need_dst && (wr == 1 || k.fk != FK_ANY);
  return k;
}

namespace {

// The texel formats kept in 32-bit words (W) or halfwords (H) of the
// 32- or 16-bit layouts, and the bytes of PSMT8: their addresses split into
// a row's part and a column's, the sum gs_word_addr, gs_half_addr and
// gs_byte_addr make.
constexpr bool tk_words(int tk) { return tk == TK_32 || tk == TK_24 || tk == TK_8H || tk == TK_4HL || tk == TK_4HH; }

template <int TK>
struct TexRow {
  static constexpr bool HALF = TK == TK_16, BYTE = TK == TK_8;
  u32 base = 0;
  const u8 *blk = nullptr;  // the row's line of the block table
  const u8 *col = nullptr;  // PSMT8: the row's line of the column table
  s32 row = -1;             // the texel row set up (-1: none yet)
  // Sets up texel row r unless it is the one set up already.
  SOFT_INLINE void on(const Pipe &P, const u8 *table, s32 r) {
    if (r != row) {
      row = r;
      at(P, table, (u32)r);
    }
  }
  SOFT_INLINE void at(const Pipe &P, const u8 *table, u32 y) {
    if constexpr (BYTE) {
      base = (P.tbp0 + (y >> 6) * P.tpw * 32) * 256;
      blk = gs_blk32 + ((y >> 4) & 3) * 8;
      col = gs_col8.data() + (y & 15) * 16;
    } else if constexpr (HALF) {
      base = (P.tbp0 + (y >> 6) * P.tpw * 32) * 128 + ((y & 7) >> 1) * 32 + (y & 1) * 4;
      blk = table + ((y >> 3) & 7) * 4;
    } else {
      base = (P.tbp0 + (y >> 5) * P.tpw * 32) * 64 + ((y & 7) >> 1) * 16 + (y & 1) * 2;
      blk = table + ((y >> 3) & 3) * 8;
    }
  }
  SOFT_INLINE u32 addr(u32 x) const {
    if constexpr (BYTE)
      return (base + (x >> 7) * 8192 + blk[(x >> 4) & 7] * 256u + col[x & 15]) & 0x3FFFFF;
    else if constexpr (HALF)
      return (base + (x >> 6) * 4096 + gs_mem_tables::K16[x & 15] + blk[(x >> 4) & 3] * 128u) & 0x1FFFFF;
    else
      return (base + (x >> 6) * 2048 + gs_mem_tables::K32[x & 7] + blk[(x >> 3) & 7] * 64u) & 0xFFFFF;
  }
};

// The texel of a word, halfword or byte format at element address a.
template <int TK>
SOFT_INLINE u32 texel_at(const Pipe &P, const u8 *mem, u32 a) {
  const u32 w = TK == TK_8 ? (u32)mem[a] : TK == TK_16 ? (u32)((const u16 *)mem)[a] : ((const u32 *)mem)[a];
  if constexpr (TK == TK_32) {
    return w;
  } else if constexpr (TK == TK_24) {
    return soft_texel24(P, w);
  } else if constexpr (TK == TK_16) {
    return soft_tex_expand16(P, w);
  } else if constexpr (TK == TK_8) {
    return soft_tex_pal(P, w);
  } else if constexpr (TK == TK_8H) {
    return soft_tex_pal(P, w >> 24);
  } else if constexpr (TK == TK_4HL) {
    return soft_tex_pal(P, (P.csa16 + ((w >> 24) & 0xF)) & 511);
  } else {
    return soft_tex_pal(P, (P.csa16 + (w >> 28)) & 511);
  }
}

// A texel's four channels as floats, and the texel a filter's sums of
// weighted channels (exact integers, weights adding up to 65536) make.
SOFT_INLINE __m128 channels_ps(u32 t) {
  const __m128i zero = _mm_setzero_si128();
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128((s32)t), zero), zero));
}
SOFT_INLINE u32 texel_of_sums(__m128 sum) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i c = _mm_cvttps_epi32(_mm_mul_ps(sum, _mm_set1_ps(1.0f / 65536.0f)));
  return (u32)_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(c, zero), zero));
}

// soft_tex_filter in four float lanes, one a channel: every product and
// partial sum is an integer below 2^24 (255 times weights that add up to
// 65536), which floats hold exactly, so the sum and its truncation by 2^16
// are the integer filter's.
SOFT_INLINE u32 filter_lanes(u32 t00, u32 t10, u32 t01, u32 t11, s32 fu, s32 fv) {
  const __m128 w = _mm_mul_ps(_mm_setr_ps((f32)(256 - fu), (f32)fu, (f32)(256 - fu), (f32)fu),
                              _mm_setr_ps((f32)(256 - fv), (f32)(256 - fv), (f32)fv, (f32)fv));
  const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(channels_ps(t00), _mm_shuffle_ps(w, w, 0x00)),
                                           _mm_mul_ps(channels_ps(t10), _mm_shuffle_ps(w, w, 0x55))),
                                _mm_add_ps(_mm_mul_ps(channels_ps(t01), _mm_shuffle_ps(w, w, 0xAA)),
                                           _mm_mul_ps(channels_ps(t11), _mm_shuffle_ps(w, w, 0xFF))));
  return texel_of_sums(sum);
}

template <int TK, int MMAG>
void tex_run(const Pipe &P, const TexPos *tp, u32 *out, s32 n, s32, s32) {
  if constexpr (tk_words(TK) || TK == TK_16 || TK == TK_8) {
    // Each row's part of the address once while the run stays on it (a
    // sprite's run always does).
    const u8 *table = TK == TK_32 || TK == TK_24 || TK == TK_16 ? P.tblk : gs_blk32;
    const u8 *mem = gs_mem;
    TexRow<TK> row0, row1;
    for (s32 i = 0; i < n; ++i) {
      const TexPos &t = tp[i];
      row0.on(P, table, t.r0);
      if (MMAG != 0) row1.on(P, table, t.r1);
      if ((i & 7) == 0 && i + 16 < n) {
        // As for the frame: the texels of a run two groups on.
        const TexPos &ahead = tp[i + 16];
        const u32 elem = TK == TK_8 ? 1 : TK == TK_16 ? 2 : 4;
        if (ahead.r0 == row0.row) _mm_prefetch((const char *)mem + row0.addr((u32)ahead.c0) * elem, _MM_HINT_T0);
        if (MMAG != 0 && ahead.r1 == row1.row) _mm_prefetch((const char *)mem + row1.addr((u32)ahead.c0) * elem, _MM_HINT_T0);
      }
      const u32 t00 = texel_at<TK>(P, mem, row0.addr((u32)t.c0));
      if constexpr (MMAG == 0) {
        out[i] = t00;
      } else {
        out[i] = filter_lanes(t00, texel_at<TK>(P, mem, row0.addr((u32)t.c1)), texel_at<TK>(P, mem, row1.addr((u32)t.c0)),
                              texel_at<TK>(P, mem, row1.addr((u32)t.c1)), t.fu, t.fv);
      }
    }
    return;
  }
  u8 *mem = gs_mem;
  for (s32 i = 0; i < n; ++i) {
    const TexPos &t = tp[i];
    const u32 t00 = soft_texel<TK>(P, mem, t.c0, t.r0);
    if constexpr (MMAG == 0)
      out[i] = t00;
    else
      out[i] = soft_tex_filter(t00, soft_texel<TK>(P, mem, t.c1, t.r0), soft_texel<TK>(P, mem, t.c0, t.r1),
                               soft_texel<TK>(P, mem, t.c1, t.r1), t.fu, t.fv);
  }
}

// A self-feedback sprite's run (a 32- or 24-bit frame read as its own
// texture while drawn in bands): a texel the pixel at column x0 + i of row
// y sees as not drawn yet in stream order comes from the snapshot.
template <int TK, int MMAG>
void tex_run_fbk(const Pipe &P, const TexPos *tp, u32 *out, s32 n, s32 x0, s32 y) {
  const s32 fx0 = soft_fbk_x0, fx1 = soft_fbk_x1, fy0 = soft_fbk_y0, fy1 = soft_fbk_y1;
  TexRow<TK> row0, row1;
  auto texel = [&](const TexRow<TK> &row, s32 c, s32 r, s32 x) SOFT_INLINE_LAMBDA {
    const bool ahead = c >= fx0 && c <= fx1 && r >= fy0 && r <= fy1 && (r > y || (r == y && c >= x));
    return texel_at<TK>(P, ahead ? gs_snap : gs_mem, row.addr((u32)c));
  };
  for (s32 i = 0; i < n; ++i) {
    const TexPos &t = tp[i];
    const s32 x = x0 + i;
    row0.on(P, P.tblk, t.r0);
    const u32 t00 = texel(row0, t.c0, t.r0, x);
    if constexpr (MMAG == 0) {
      out[i] = t00;
    } else {
      row1.on(P, P.tblk, t.r1);
      out[i] = filter_lanes(t00, texel(row0, t.c1, t.r0, x), texel(row1, t.c0, t.r1, x), texel(row1, t.c1, t.r1, x),
                            t.fu, t.fv);
    }
  }
}

// A run that reads pixels it draws (see chain_span): the taps no earlier
// pixel of the run draws, fetched now (FBK: from the snapshot where not
// drawn yet in stream order, as tex_run_fbk reads them), each weighted into
// the pixel's sums; the others' weights by the column they draw.
template <int TK, int MMAG, bool FBK>
void tex_chain(const Pipe &P, const TexPos *tp, SoftChainTap *out, s32 n, s32 x0, s32 y) {
  const s32 fx0 = soft_fbk_x0, fx1 = soft_fbk_x1, fy0 = soft_fbk_y0, fy1 = soft_fbk_y1;
  TexRow<TK> row0, row1;
  for (s32 i = 0; i < n; ++i) {
    const TexPos &t = tp[i];
    const s32 x = x0 + i;
    row0.on(P, P.tblk, t.r0);
    if (MMAG != 0) row1.on(P, P.tblk, t.r1);
    if ((i & 7) == 0 && i + 16 < n) {
      // As tex_run: the texels of a run two groups on, where they are read.
      const TexPos &ahead = tp[i + 16];
      auto from = [&](s32 r) { return (FBK && r >= y && r >= fy0 && r <= fy1 ? gs_snap : gs_mem) + 0; };
      if (ahead.r0 == row0.row) _mm_prefetch((const char *)from(row0.row) + row0.addr((u32)ahead.c0) * 4, _MM_HINT_T0);
      if (MMAG != 0 && ahead.r1 == row1.row) _mm_prefetch((const char *)from(row1.row) + row1.addr((u32)ahead.c0) * 4, _MM_HINT_T0);
    }
    // Texel (c, y) is the pixel at column c, drawn before this one when
    // x0 <= c < x.
    const bool drawn0 = (u32)(t.c0 - x0) < (u32)i, drawn1 = (u32)(t.c1 - x0) < (u32)i;
    __m128 sum = _mm_setzero_ps();
    u32 w0 = 0, w1 = 0;
    auto tap = [&](const TexRow<TK> &row, s32 c, s32 r, bool drawn, u32 w, u32 &by_column) SOFT_INLINE_LAMBDA {
      if (r == y && drawn) {
        by_column += w;
        return;
      }
      const u8 *mem = gs_mem;
      if constexpr (FBK) {
        if (c >= fx0 && c <= fx1 && r >= fy0 && r <= fy1 && (r > y || (r == y && c >= x))) mem = gs_snap;
      }
      // In float lanes: every product and sum is an integer below 2^24.
      sum = _mm_add_ps(sum, _mm_mul_ps(channels_ps(texel_at<TK>(P, mem, row.addr((u32)c))), _mm_set1_ps((f32)w)));
    };
    if constexpr (MMAG == 0) {
      tap(row0, t.c0, t.r0, drawn0, 65536, w0);
    } else {
      const u32 fu = (u32)t.fu, fv = (u32)t.fv, gu = 256 - fu, gv = 256 - fv;
      tap(row0, t.c0, t.r0, drawn0, gu * gv, w0);
      tap(row0, t.c1, t.r0, drawn1, fu * gv, w1);
      tap(row1, t.c0, t.r1, drawn0, gu * fv, w0);
      tap(row1, t.c1, t.r1, drawn1, fu * fv, w1);
    }
    SoftChainTap &o = out[i];
    _mm_storeu_si128((__m128i *)o.part, _mm_cvttps_epi32(sum));
    o.j0 = w0 != 0 ? t.c0 - x0 : i - 1;
    o.j1 = w1 != 0 ? t.c1 - x0 : i - 1;
    o.w0 = w0;
    o.w1 = w1;
  }
}

// By texel kind (32 or 24 bits), filter and whether the sprite is a
// self-feedback one drawn in bands.
constexpr SoftTexChainFn tex_chain_table[2][2][2] = {
    {{&tex_chain<TK_32, 0, false>, &tex_chain<TK_32, 0, true>}, {&tex_chain<TK_32, 1, false>, &tex_chain<TK_32, 1, true>}},
    {{&tex_chain<TK_24, 0, false>, &tex_chain<TK_24, 0, true>}, {&tex_chain<TK_24, 1, false>, &tex_chain<TK_24, 1, true>}}};

template <int TK>
constexpr std::array<SoftTexRunFn, 2> tex_runs() {
  return {&tex_run<TK, 0>, &tex_run<TK, 1>};
}
constexpr std::array<SoftTexRunFn, 2> tex_run_table[TK_COUNT] = {
    {nullptr, nullptr}, tex_runs<TK_32>(), tex_runs<TK_24>(), tex_runs<TK_16>(), tex_runs<TK_8>(),
    tex_runs<TK_8H>(),  tex_runs<TK_4>(),  tex_runs<TK_4HL>(), tex_runs<TK_4HH>()};

// The pages (first, last) a buffer's box of pixels lies in; false when they
// run past the end of memory, where its addresses wrap.
bool box_pages(u32 bp, u32 pw, u32 psm, u32 x0, u32 y0, u32 x1, u32 y1, u32 *first, u32 *last) {
  const u32 pgw = gs_page_width(psm), pgh = gs_page_height(psm);
  *first = bp / 32 + (y0 / pgh) * pw + x0 / pgw;
  *last = bp / 32 + (bp % 32 ? 1 : 0) + (y1 / pgh) * pw + x1 / pgw;
  return *last < GS_PAGES;
}

// The largest texel index a wrap mode gives on one axis.
u32 tex_reach(u32 mode, u32 size, u32 rmin, u32 rmax) {
  switch (mode) {
    case 2: return rmin > rmax ? rmin : rmax;
    case 3: return rmin | rmax;
    default: return size - 1;
  }
}

// Whether a texture in format tpsm addresses its texels as a frame of format
// fpsm lays out its pixels: then texel (c, r) is pixel (c, r) of the same
// buffer.
bool same_layout(u32 tpsm, u32 fpsm) {
  const bool t32 = tpsm == PSMCT32 || tpsm == PSMCT24, f32 = fpsm == PSMCT32 || fpsm == PSMCT24;
  return (t32 && f32) || (tpsm == fpsm && (tpsm == PSMCT16 || tpsm == PSMCT16S));
}

}  // namespace

SoftTexRunFn soft_tex_run_choose(const Pipe &P, s32 x0, s32 x1, s32 y0, s32 y1, bool *check_rows) {
  *check_rows = false;
  if (!P.tme || general.load(std::memory_order_relaxed) || x0 < 0 || y0 < 0 || x1 < x0 || y1 < y0) return nullptr;
  const int tk = soft_texel_kind(P.tpsm);
  if (P.fbk) {
    // Drawn in bands, the frame its own texture: as any frame read as its
    // texture, with the snapshot for what is not drawn yet. Column groups
    // are left to each pixel's own fetch.
    const u32 width = P.fpw * gs_page_width(P.fpsm);
    if (soft_own_mode != 0 || (tk != TK_32 && tk != TK_24) || P.tbp0 != P.fbp || P.tpw != P.fpw ||
        !same_layout(P.tpsm, P.fpsm) || (u32)x1 >= width || tex_reach(P.wms, P.tw, P.minu, P.maxu) >= width || P.zwrite)
      return nullptr;
    *check_rows = true;
    return tk == TK_32 ? (P.mmag ? &tex_run_fbk<TK_32, 1> : &tex_run_fbk<TK_32, 0>)
                       : (P.mmag ? &tex_run_fbk<TK_24, 1> : &tex_run_fbk<TK_24, 0>);
  }
  const u32 reach_u = tex_reach(P.wms, P.tw, P.minu, P.maxu), reach_v = tex_reach(P.wmt, P.th, P.minv, P.maxv);
  u32 tf, tl, f, l;
  if (tk == TK_NONE || !box_pages(P.tbp0, P.tpw, P.tpsm, 0, 0, reach_u, reach_v, &tf, &tl)) return nullptr;
  if (P.zwrite &&
      (!box_pages(P.zbp, P.zpw, P.zpsm, (u32)x0, (u32)y0, (u32)x1, (u32)y1, &f, &l) || (f <= tl && tf <= l)))
    return nullptr;
  // A texel the primitive draws over must be read after the pixels before
  // it in the run are drawn.
  if (!box_pages(P.fbp, P.fpw, P.fpsm, (u32)x0, (u32)y0, (u32)x1, (u32)y1, &f, &l)) return nullptr;
  if (f <= tl && tf <= l) {
    // The frame read as its own texture (a smear, a blur): each run is
    // checked for a texel of its own row that a pixel before it draws.
    const u32 width = P.fpw * gs_page_width(P.fpsm);
    if (P.tbp0 != P.fbp || P.tpw != P.fpw || !same_layout(P.tpsm, P.fpsm) || (u32)x1 >= width || reach_u >= width)
      return nullptr;
    *check_rows = true;
  }
  return tex_run_table[tk][P.mmag ? 1 : 0];
}

bool soft_tex_run_reads_ahead(const TexPos *tp, s32 n, s32 x0, s32 y, bool filter) {
  // Texel (c, y) is drawn by the pixel at column c, before pixel i when
  // x0 <= c < x0 + i.
  for (s32 i = 0; i < n; ++i) {
    const TexPos &t = tp[i];
    const u32 limit = (u32)i;
    const bool row0 = t.r0 == y, row1 = filter && t.r1 == y;
    if (!row0 && !row1) continue;
    if ((u32)(t.c0 - x0) < limit || (filter && (u32)(t.c1 - x0) < limit)) return false;
  }
  return true;
}

void soft_span_use_rows(const Pipe &P, SoftRows &rows, bool tme, s32 x0, s32 x1, s32 y0, s32 y1, SpanIn *in) {
  in->vr = rows.r;
  in->vg = rows.g;
  in->vb = rows.b;
  in->va = rows.a;
  in->vf = rows.f;
  in->vz = rows.z;
  in->vt = tme ? rows.tex : nullptr;
  in->tex_run = tme ? soft_tex_run_choose(P, x0, x1, y0, y1, &in->tex_check_rows) : nullptr;
  in->texels = rows.texel;
  in->lanes = soft_span_lanes(P, x0, x1, y0, y1);
  // A 32-bit frame read as its texture by a run: the texels its own pixels
  // draw are carried from them (chain_span).
  const int tk = soft_texel_kind(P.tpsm);
  in->tex_chain = nullptr;
  in->chain = rows.chain;
  if (in->tex_run && in->tex_check_rows && P.fpsm == PSMCT32 && (tk == TK_32 || tk == TK_24) &&
      !no_chain.load(std::memory_order_relaxed))
    in->tex_chain = tex_chain_table[tk == TK_24][P.mmag ? 1 : 0][P.fbk ? 1 : 0];
}

bool soft_span_lanes(const Pipe &P, s32 x0, s32 x1, s32 y0, s32 y1) {
  if (general.load(std::memory_order_relaxed) || no_lanes.load(std::memory_order_relaxed) || x0 < 0 || y0 < 0 ||
      x1 < x0 || y1 < y0)
    return false;
  u32 f, l, zf, zl;
  if (!box_pages(P.fbp, P.fpw, P.fpsm, (u32)x0, (u32)y0, (u32)x1, (u32)y1, &f, &l)) return false;
  const bool zfmt = P.zpsm == PSMZ32 || P.zpsm == PSMZ24 || P.zpsm == PSMZ16 || P.zpsm == PSMZ16S;
  return !(P.zte && zfmt) ||
         (box_pages(P.zbp, P.zpw, P.zpsm, (u32)x0, (u32)y0, (u32)x1, (u32)y1, &zf, &zl) && (zl < f || l < zf));
}

namespace {

// One buffer's part of a fill: 32-bit elements (8 x 8 pixel blocks) or
// 16-bit ones (16 x 8), the value and the bits of each element kept.
struct FillTarget {
  bool half;
  const u8 *blk;
  u32 bp, pw, value, keep;
};

template <bool HALF, bool KEEP>
void fill_target(const FillTarget &t, s32 x0, s32 x1, s32 y0, s32 y1) {
  constexpr s32 BW = HALF ? 16 : 8;       // block width in pixels
  constexpr u32 ELEMS = HALF ? 128 : 64;  // elements a block
  constexpr u32 WRAP = HALF ? 0x1FFFFF : 0xFFFFF;
  using Elem = std::conditional_t<HALF, u16, u32>;
  Elem *mem = reinterpret_cast<Elem *>(gs_mem);
  const Elem v = (Elem)t.value, keep = (Elem)t.keep, put = (Elem)(v & ~keep);
  auto group = [&t](u32 x, u32 y) {
    return HALF ? half_group(t.blk, t.bp, t.pw, x, y) : word_group(t.blk, t.bp, t.pw, x, y);
  };
  for (s32 by = y0; by <= y1;) {
    const s32 bend = (by | 7) < y1 ? (by | 7) : y1;
    const bool whole_rows = (by & 7) == 0 && bend == (by | 7);
    for (s32 bx = x0; bx <= x1;) {
      const s32 xend = (bx | (BW - 1)) < x1 ? (bx | (BW - 1)) : x1;
      const u32 base = group((u32)bx, (u32)by);
      if (whole_rows && (bx & (BW - 1)) == 0 && xend == (bx | (BW - 1)) && base + ELEMS - 1 <= WRAP) {
        Elem *e = mem + base;
        for (u32 i = 0; i < ELEMS; ++i) e[i] = KEEP ? (Elem)(put | (e[i] & keep)) : v;
      } else {
        for (s32 y = by; y <= bend; ++y) {
          const u32 g = group((u32)bx, (u32)y);
          for (s32 x = bx; x <= xend; ++x) {
            Elem &e = mem[(g + (HALF ? gs_mem_tables::K16[x & 15] : gs_mem_tables::K32[x & 7])) & WRAP];
            e = KEEP ? (Elem)(put | (e & keep)) : v;
          }
        }
      }
      bx = xend + 1;
    }
    by = bend + 1;
  }
}

void fill(const FillTarget &t, s32 x0, s32 x1, s32 y0, s32 y1) {
  if (t.half)
    t.keep ? fill_target<true, true>(t, x0, x1, y0, y1) : fill_target<true, false>(t, x0, x1, y0, y1);
  else
    t.keep ? fill_target<false, true>(t, x0, x1, y0, y1) : fill_target<false, false>(t, x0, x1, y0, y1);
}

}  // namespace

void soft_fill_rows(const Pipe &P, const SpanChoice &k, const SpanIn &in, s32 x0, s32 x1, s32 y0, s32 y1) {
  if (k.wr == WR_FB) {
    // Blending reads the frame: a fill has none.
    const u32 W = soft_frame_word<0>(P, in.r, in.g, in.b, soft_clamp255(in.a), in.a, in.f, 0);
    if (k.fk == FK_32)
      fill({false, P.fblk, P.fbp, P.fpw, W, P.fbmsk}, x0, x1, y0, y1);
    else
      fill({true, P.fblk, P.fbp, P.fpw, soft_frame_half(W), P.fbmsk & 0xFFFF}, x0, x1, y0, y1);
  }
  if (k.zw) {
    if (k.zk == ZK_16)
      fill({true, P.zblk, P.zbp, P.zpw, in.Z & 0xFFFF, 0}, x0, x1, y0, y1);
    else
      fill({false, gs_blkz32, P.zbp, P.zpw, in.Z, k.zk == ZK_24 ? 0xFF000000u : 0u}, x0, x1, y0, y1);
  }
}

void soft_fill_box(const Pipe &P, const SpanChoice &k, const SpanIn &in, s32 x0, s32 x1, s32 y0, s32 y1) {
  for (s32 y = y0, own_last = y0 - 1; (y = soft_own_row_from(y, &own_last)) <= y1;) {
    const s32 end = soft_own_mode == 0 && own_last < y1 ? own_last : y1;
    soft_fill_rows(P, k, in, x0, x1, y, end);
    y = end + 1;
  }
}
