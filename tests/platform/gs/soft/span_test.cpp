// The span functions against the general path: every combination of the
// state bits they are chosen by, drawn once through the span function the
// table gives and once with every stage decided pixel by pixel from the
// draw state, over the same random memory; frame, Z and every other byte
// must come out the same.
#include "platform/gs/soft/span.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gs/gs.h"
#include "platform/gs/soft/soft.h"
#include "platform/gs/soft/soft_internal.h"

namespace {

// Frame at block 0, 128 pixels wide; Z at block 256; a CT32 texture at 512.
constexpr u32 FBP = 0, ZBP = 256, TBP = 512, FBW = 2;
constexpr size_t COMPARED = 136 * 1024;  // every byte the draws can reach

u32 rng_state;
u32 next() {
  rng_state = rng_state * 1664525u + 1013904223u;
  return rng_state >> 8;
}
f32 frac(u32 scale) { return (f32)(next() % (scale * 16)) / 16.0f; }

enum Prim { SPRITE_FLAT, SPRITE_TEX, TRI_FLAT, TRI_GOURAUD, TRI_TEX, PRIMS };
const char *prim_names[] = {"flat sprite", "textured sprite", "flat triangle", "Gouraud triangle", "textured triangle"};

struct ZMode {
  u32 zte, ztst, zmsk;
};
const ZMode zmodes[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 2, 0}, {1, 3, 1}, {1, 2, 1}};
struct AMode {
  u32 ate, atst, afail;
};
// Off, NEVER with each fail action, ALWAYS, GEQUAL (the test per pixel).
const AMode amodes[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {1, 0, 3}, {1, 1, 0}, {1, 5, 1}, {1, 5, 2}};
const u32 fpsms[] = {PSMCT32, PSMCT24, PSMCT16, PSMCT16S, PSMZ16, PSMT8};
const u32 zpsms[] = {PSMZ32, PSMZ24, PSMZ16, PSMZ16S};
// None, alpha only written (the mask keeps RGB), a mixed mask.
const u32 fbmsks[] = {0, 0x00FFFFFF, 0x0F0F00F0};

GsCommand command(Prim prim, u32 fpsm, u32 zpsm, const ZMode &z, const AMode &a, u32 abe, u32 case_no) {
  rng_state = case_no * 2654435761u + 1;
  GsCommand c{};
  c.kind = GS_CMD_DRAW;
  GsDrawState &d = c.state;
  d.fbp = FBP;
  d.fbw = FBW;
  d.fpsm = fpsm;
  d.zbp = ZBP;
  d.zpsm = zpsm;
  d.zte = z.zte;
  d.ztst = z.ztst;
  d.zmsk = z.zmsk;
  d.ate = a.ate;
  d.atst = a.atst;
  d.afail = a.afail;
  d.aref = 0x40;
  d.abe = abe;
  d.alpha_a = next() % 3;
  d.alpha_b = next() % 3;
  d.alpha_c = next() % 3;
  d.alpha_d = next() % 3;
  d.alpha_fix = next() % 256;
  d.pabe = next() % 4 == 0;
  d.colclamp = next() % 2;
  d.fbmsk = fbmsks[case_no % 3];
  d.date = next() % 4 == 0;
  d.datm = next() % 2;
  d.fge = next() % 3 == 0;
  d.fogcol = next() & 0xFFFFFF;
  d.ctx_regs[GS_FBA] = next() % 4 == 0;
  d.regs = d.ctx_regs;
  d.scax0 = (s32)(next() % 8);
  d.scay0 = (s32)(next() % 8);
  d.scax1 = 120 - (s32)(next() % 8);
  d.scay1 = 60 - (s32)(next() % 8);
  const bool tex = prim == SPRITE_TEX || prim == TRI_TEX;
  d.tme = tex;
  d.fst = 1;
  d.tbp0 = TBP;
  d.tbw = 1;
  d.tpsm = PSMCT32;
  d.tw = d.th = 32;
  d.twf = d.thf = 32.0f;
  d.tfx = next() % 4;
  d.tcc = next() % 2;
  d.ta0 = 0x80;
  d.mmag = next() % 2;
  d.iip = prim == TRI_GOURAUD || prim == TRI_TEX;
  c.prim = prim <= SPRITE_TEX ? 6 : 3;
  const int n = c.prim == 6 ? 2 : 3;
  const f64 zflat = (f64)(next() % 0x1000000) * 300.0;  // some past 24 and 16 bits
  for (int i = 0; i < n; ++i) {
    GsVertex &v = c.v[i];
    v.x = frac(128) - 4;
    v.y = frac(64) - 2;
    v.z = prim == TRI_FLAT || c.prim == 6 ? zflat : (f64)(next() % 0x1000000) * 300.0;
    const bool flat = prim == TRI_FLAT || c.prim == 6;
    v.r = (f32)(flat && i > 0 ? c.v[0].r : next() % 256);
    v.g = (f32)(flat && i > 0 ? c.v[0].g : next() % 256);
    v.b = (f32)(flat && i > 0 ? c.v[0].b : next() % 256);
    v.a = (f32)(flat && i > 0 ? c.v[0].a : next() % 256);
    v.fog = (f32)(flat && i > 0 ? c.v[0].fog : next() % 256);
    v.u = frac(40);
    v.v = frac(40);
    v.q = 1;
  }
  return c;
}

// Random memory, another for each case.
void fill_memory(u32 seed) {
  static std::vector<u32> noise;
  if (noise.empty()) {
    rng_state = 12345;
    for (size_t i = 0; i < COMPARED / 4; ++i) noise.push_back(next() ^ next() << 8);
  }
  const u32 k = seed * 0x9E3779B9u;
  u32 *w = (u32 *)gs_mem;
  for (size_t i = 0; i < COMPARED / 4; ++i) w[i] = noise[i] ^ (k >> (i & 7));
}

// Random memory for c, with every third depth of its Z buffer equal to its
// last vertex's (a flat primitive's depth), so that GEQUAL and GREATER part.
void fill_for(const GsCommand &c, u32 no) {
  fill_memory(no);
  const f64 z = c.v[c.prim == 6 ? 1 : 2].z;
  const u32 Z = z <= 0.0 ? 0u : z >= 4294967295.0 ? 0xFFFFFFFFu : (u32)z;
  const u32 zpsm = c.state.zpsm;
  u8 *zmem = gs_mem + ZBP * 256;
  for (u32 i = 0; i < 128 * 64; i += 3) {
    if (zpsm == PSMZ16 || zpsm == PSMZ16S)
      ((u16 *)zmem)[i] = (u16)(Z > 0xFFFF ? 0xFFFF : Z);
    else if (zpsm == PSMZ24)
      ((u32 *)zmem)[i] = (((u32 *)zmem)[i] & 0xFF000000) | (Z > 0xFFFFFF ? 0xFFFFFF : Z);
    else
      ((u32 *)zmem)[i] = Z;
  }
}

// Draws c through the general path and through the span functions over the
// same memory (seed `no`); the first differing byte, or -1.
long general_against_spans(const GsCommand &c, u32 no, std::vector<u8> &general, std::vector<u8> &spans) {
  soft_span_general_for_tests(true);
  fill_for(c, no);
  soft_execute(&c);
  memcpy(general.data(), gs_mem, COMPARED);
  soft_span_general_for_tests(false);
  fill_for(c, no);
  soft_execute(&c);
  memcpy(spans.data(), gs_mem, COMPARED);
  for (size_t at = 0; at < COMPARED; ++at)
    if (general[at] != spans[at]) return (long)at;
  return -1;
}

TEST(SoftSpans, EveryStateCombinationDrawsAsTheGeneralPath) {
  std::vector<u8> general(COMPARED), spans(COMPARED);
  int cases = 0, changed = 0;
  for (int prim = 0; prim < PRIMS; ++prim)
    for (u32 fpsm : fpsms)
      for (u32 zpsm : zpsms)
        for (const ZMode &z : zmodes)
          for (const AMode &a : amodes)
            for (u32 abe = 0; abe < 2; ++abe) {
              const u32 no = (u32)cases++;
              const GsCommand c = command((Prim)prim, fpsm, zpsm, z, a, abe, no);
              general_against_spans(c, no, general, spans);
              fill_for(c, no);
              if (memcmp(general.data(), gs_mem, COMPARED) != 0) ++changed;
              if (memcmp(general.data(), spans.data(), COMPARED) != 0) {
                size_t at = 0;
                while (general[at] == spans[at]) ++at;
                FAIL() << prim_names[prim] << ", frame psm " << fpsm << ", Z psm " << zpsm << ", zte " << z.zte
                       << " ztst " << z.ztst << " zmsk " << z.zmsk << ", ate " << a.ate << " atst " << a.atst
                       << " afail " << a.afail << ", abe " << abe << " (case " << no << "): first difference at byte "
                       << at << " (general " << (int)general[at] << ", span " << (int)spans[at] << ")";
              }
            }
  // The cases draw: many change memory (the others draw nothing by their
  // state, Z or alpha NEVER, or every pixel fails its tests).
  EXPECT_GT(changed, cases / 3) << cases << " cases";
}

// Every blend selection (A, B, D of colour, frame or zero; C of alpha, frame
// alpha or FIX) and FIX value, on flat and textured sprites and flat
// triangles, into CT32 and CT16 frames, with and without a frame mask,
// DATE, clamping and PABE: the blended runs against the general path.
TEST(SoftSpans, EveryBlendSelectionDrawsAsTheGeneralPath) {
  std::vector<u8> general(COMPARED), spans(COMPARED);
  const Prim prims[] = {SPRITE_FLAT, SPRITE_TEX, TRI_FLAT};
  const AMode pass = {0, 0, 0}, never_fb = {1, 0, 1};
  int cases = 0;
  for (Prim prim : prims)
    for (u32 fpsm : {PSMCT32, PSMCT16})
      for (u32 sel = 0; sel < 81; ++sel)
        for (u32 fix : {0u, 64u, 128u, 255u}) {
          const u32 no = (u32)cases++;
          GsCommand c = command(prim, fpsm, PSMZ24, zmodes[2], no % 2 ? pass : never_fb, 1, no);
          GsDrawState &d = c.state;
          d.alpha_a = sel % 3;
          d.alpha_b = sel / 3 % 3;
          d.alpha_c = sel / 9 % 3;
          d.alpha_d = sel / 27 % 3;
          d.alpha_fix = fix;
          general_against_spans(c, no, general, spans);
          if (memcmp(general.data(), spans.data(), COMPARED) != 0) {
            size_t at = 0;
            while (general[at] == spans[at]) ++at;
            FAIL() << prim_names[prim] << ", frame psm " << fpsm << ", blend " << d.alpha_a << d.alpha_b << d.alpha_c
                   << d.alpha_d << " fix " << fix << " pabe " << d.pabe << " colclamp " << d.colclamp << " fbmsk "
                   << d.fbmsk << " date " << d.date << " (case " << no << "): first difference at byte " << at
                   << " (general " << (int)general[at] << ", span " << (int)spans[at] << ")";
          }
        }
}


// Every texel format, point and bilinear sampling, each wrap mode, TEXA's
// alphas and both palette kinds, on textured sprites and triangles: the
// texels a span fetches ahead of its pixels against each pixel's own. The
// texture also lies in the frame's pages (each pixel copies a neighbour:
// the one left of it, as a smear reads it, or one right, above or below)
// and in the Z buffer's (written as it is read): there every texel must be
// read after the pixels drawn before it.
TEST(SoftSpans, EveryTexelFormatAndFilterSamplesAsTheGeneralPath) {
  std::vector<u8> general(COMPARED), spans(COMPARED);
  const u32 tpsms[] = {PSMCT32, PSMCT24, PSMCT16, PSMCT16S, PSMZ32,  PSMZ24, PSMZ16,
                       PSMZ16S, PSMT8,   PSMT8H,  PSMT4,    PSMT4HL, PSMT4HH};
  enum Where { OWN_PAGES, FRAME_PAGES, Z_PAGES };
  int cases = 0, changed = 0;
  for (int where = OWN_PAGES; where <= Z_PAGES; ++where)
    for (Prim prim : {SPRITE_TEX, TRI_TEX})
      for (u32 tpsm : tpsms)
        for (u32 mmag = 0; mmag < 2; ++mmag)
          for (u32 wrap = 0; wrap < 4; ++wrap) {
            const u32 no = (u32)cases++;
            GsCommand c = command(prim, no % 2 ? PSMCT16 : PSMCT32, PSMZ24, zmodes[no % 3 ? 4 : 2],
                                  amodes[no % 4 == 0 ? 6 : 0], no % 3 == 0, no);
            GsDrawState &d = c.state;
            d.tpsm = tpsm;
            d.mmag = mmag;
            d.wms = wrap;
            d.wmt = (wrap + no) % 4;
            d.minu = 3 + next() % 8;
            d.maxu = d.wms == 3 ? next() % 32 & ~d.minu : d.minu + next() % 20;
            d.minv = 2 + next() % 8;
            d.maxv = d.wmt == 3 ? next() % 32 & ~d.minv : d.minv + next() % 20;
            d.csa = next() % 32;
            d.ta0 = next() % 256;
            d.ta1 = next() % 256;
            d.aem = next() % 2;
            gs_pal.is16 = next() % 2;
            for (u32 &e : gs_pal.entry) e = gs_pal.is16 ? next() & 0xFFFF : next() ^ next() << 8;
            if (where == FRAME_PAGES) {
              // Each pixel samples a neighbour in the frame it draws: the one
              // left of it (drawn just before it in its run), two left, the
              // one right of it (not drawn yet), above or below it (other
              // runs), in turn.
              const s32 offsets[][2] = {{-1, 0}, {1, 0}, {0, -1}, {-2, 0}, {0, 1}, {3, 0}};
              const s32 dx = offsets[no % 6][0], dy = offsets[no % 6][1];
              d.tbp0 = FBP;
              d.tbw = FBW;
              // A CT24 texture reads the CT32 frame's words as 24-bit texels.
              d.tpsm = tpsm == PSMCT24 ? PSMCT24 : PSMCT32;
              d.fpsm = PSMCT32;
              d.tw = d.th = 128;
              d.twf = d.thf = 128.0f;
              d.wms = d.wmt = 1;
              d.tfx = 1;
              d.zte = 0;
              if (prim == SPRITE_TEX) {
                for (int i = 0; i < 2; ++i) {
                  c.v[i].x = c.v[i].u - (f32)dx;
                  c.v[i].y = c.v[i].v - (f32)dy;
                }
              } else {
                for (int i = 0; i < 3; ++i) {
                  c.v[i].u = c.v[i].x + (f32)dx;
                  c.v[i].v = c.v[i].y + (f32)dy;
                }
              }
            } else if (where == Z_PAGES) {
              d.tbp0 = ZBP;
              d.tpsm = PSMCT32;
              d.zpsm = PSMZ32;
              d.zte = 1;
              d.ztst = 1;
              d.zmsk = 0;
            }
            const long at = general_against_spans(c, no, general, spans);
            fill_for(c, no);
            if (memcmp(general.data(), gs_mem, COMPARED) != 0) ++changed;
            if (at >= 0)
              FAIL() << prim_names[prim] << ", texture psm " << d.tpsm << ", mmag " << mmag << ", wrap " << d.wms << "/"
                     << d.wmt << ", pages " << where << ", pal16 " << gs_pal.is16 << " (case " << no
                     << "): first difference at byte " << at << " (general " << (int)general[at] << ", span "
                     << (int)spans[at] << ")";
          }
  EXPECT_GT(changed, cases * 2 / 3) << cases << " cases";
}

// A sprite that reads its own frame drawn in bands with the snapshot (as
// the workers draw a self-feedback sprite): every offset the bands may
// draw, point and bilinear, CT32 and CT24 (also as the texture of a CT32
// frame), blended or not, with pixels the depth or alpha test leaves
// undrawn, drawn band by band both ways. A texel not yet drawn in stream
// order comes from the snapshot (filled with other values than the frame,
// so one read from the wrong place shows), one drawn earlier in the run
// from the frame as drawn: the word a pixel stored under its mask, or the
// one it left where it drew nothing.
TEST(SoftSpans, SelfFeedbackBandsFetchAsTheGeneralPath) {
  std::vector<u8> general(COMPARED), spans(COMPARED);
  const s32 offsets[][2] = {{-1, 0}, {-2, 0}, {0, 1}, {0, 0}, {1, 0}, {3, 2}, {-1, 1}};
  const u32 psms[][2] = {{PSMCT32, PSMCT32}, {PSMCT24, PSMCT24}, {PSMCT24, PSMCT32}};  // texture, frame
  struct Tests {
    const ZMode &z;
    const AMode &a;
  };
  // Depth off, GEQUAL writing Z, GEQUAL alone; alpha GEQUAL keeping the
  // frame's or only the Z's pixels that fail.
  const Tests tests[] = {{zmodes[0], amodes[0]}, {zmodes[4], amodes[0]}, {zmodes[6], amodes[0]},
                         {zmodes[0], amodes[6]}, {zmodes[6], amodes[7]}};
  gs_set_band_sh_for_tests(3);
  int cases = 0, banded = 0;
  for (const auto &o : offsets)
    for (u32 mmag = 0; mmag < 2; ++mmag)
      for (const auto &psm : psms)
        for (u32 abe = 0; abe < 2; ++abe)
          for (const Tests &t : tests) {
            const u32 no = (u32)cases++;
            GsCommand c = command(SPRITE_TEX, PSMCT32, PSMZ24, t.z, t.a, abe, no);
            c.kind = GS_CMD_DRAW_FEEDBACK;
            GsDrawState &d = c.state;
            const u32 tpsm = psm[0];
            d.tbp0 = FBP;
            d.tbw = FBW;
            d.tpsm = tpsm;
            d.fpsm = psm[1];
            d.tw = 128;
            d.th = 64;
            d.twf = 128.0f;
            d.thf = 64.0f;
            d.wms = d.wmt = 1;
            d.tfx = no % 3 ? 1 : 0;
            d.mmag = mmag;
            for (int i = 0; i < 2; ++i) {
              c.v[i].x = c.v[i].u - (f32)o[0];
              c.v[i].y = c.v[i].v - (f32)o[1];
            }
            auto draw = [&](std::vector<u8> &out) {
              fill_memory(no);
              const int mode = soft_fbk_analyse(&c);  // fills the snapshot
              for (u32 i = 0; i < COMPARED / 4; ++i) ((u32 *)gs_snap)[i] ^= 0x5A5A5A5Au;
              if (mode == 0) {
                for (int k = 3; k >= 0; --k) {
                  soft_band_count = 4, soft_band_id = k, soft_fbk_on = 1;
                  soft_execute(&c);
                }
                soft_band_count = 1, soft_band_id = 0, soft_fbk_on = 0;
              }
              memcpy(out.data(), gs_mem, COMPARED);
              return mode;
            };
            soft_span_general_for_tests(true);
            const int mode = draw(general);
            soft_span_general_for_tests(false);
            draw(spans);
            if (mode == 0) ++banded;
            if (general != spans) {
              size_t at = 0;
              while (general[at] == spans[at]) ++at;
              FAIL() << "offset " << o[0] << "," << o[1] << ", mmag " << mmag << ", texture psm " << tpsm << ", frame psm "
                     << psm[1] << ", abe " << abe << ", zte " << t.z.zte << " ztst " << t.z.ztst << " zmsk " << t.z.zmsk
                     << ", ate " << t.a.ate << " afail " << t.a.afail << " (case " << no << "): first difference at byte "
                     << at << " (general " << (int)general[at] << ", span " << (int)spans[at] << ")";
            }
          }
  EXPECT_GT(banded, cases / 2) << cases << " cases";
}

// A sprite reading the pixel left of it in its own frame, so that each
// pixel's texel carries the one drawn just before it: every texture
// function with and without the texel's alpha, clamped and wrapped colours
// (the colours' channels apart and most past 128, so that modulating
// overflows), fog, blend selections that pass 255 and 0, frame masks, a
// CT24 texture with and without AEM, with and without a depth test.
TEST(SoftSpans, CarriedPixelsEveryTextureFunctionAsTheGeneralPath) {
  std::vector<u8> general(COMPARED), spans(COMPARED);
  struct Texture {
    u32 tpsm, aem;
  };
  const Texture textures[] = {{PSMCT32, 0}, {PSMCT24, 0}, {PSMCT24, 1}};
  int cases = 0, changed = 0;
  for (u32 tfx = 0; tfx < 4; ++tfx)
    for (u32 tcc = 0; tcc < 2; ++tcc)
      for (u32 colclamp = 0; colclamp < 2; ++colclamp)
        for (const Texture &t : textures)
          for (u32 abe = 0; abe < 2; ++abe)
            for (u32 fge = 0; fge < 2; ++fge) {
              const u32 no = (u32)cases++;
              GsCommand c = command(SPRITE_TEX, PSMCT32, PSMZ24, zmodes[no % 3 ? 0 : 4], amodes[0], abe, no + 9000);
              GsDrawState &d = c.state;
              d.tbp0 = FBP;
              d.tbw = FBW;
              d.tpsm = t.tpsm;
              d.aem = t.aem;
              d.tw = 128;
              d.th = 64;
              d.twf = 128.0f;
              d.thf = 64.0f;
              d.wms = d.wmt = 1;
              d.tfx = tfx;
              d.tcc = tcc;
              d.colclamp = colclamp;
              d.fge = fge;
              d.date = 0;
              const u32 sel = no * 37 % 81;
              d.alpha_a = sel % 3;
              d.alpha_b = sel / 3 % 3;
              d.alpha_c = sel / 9 % 3;
              d.alpha_d = sel / 27 % 3;
              d.alpha_fix = no % 3 ? 0xFF : 0x33;
              const f32 colour[4] = {(f32)(250 - no % 7), (f32)(140 + no % 50), (f32)(20 + no % 90), (f32)(129 + no % 120)};
              for (int i = 0; i < 2; ++i) {
                c.v[i].r = colour[0];
                c.v[i].g = colour[1];
                c.v[i].b = colour[2];
                c.v[i].a = colour[3];
                c.v[i].fog = (f32)(no * 13 % 256);
                c.v[i].x = c.v[i].u + 1.0f;  // the pixel left of it
                c.v[i].y = c.v[i].v;
              }
              const long at = general_against_spans(c, no, general, spans);
              fill_for(c, no);
              if (memcmp(general.data(), gs_mem, COMPARED) != 0) ++changed;
              if (at >= 0)
                FAIL() << "tfx " << tfx << ", tcc " << tcc << ", colclamp " << colclamp << ", texture psm " << t.tpsm
                       << " aem " << t.aem << ", abe " << abe << " blend " << d.alpha_a << d.alpha_b << d.alpha_c
                       << d.alpha_d << ", fog " << fge << ", fbmsk " << d.fbmsk << ", mmag " << d.mmag << " (case " << no
                       << "): first difference at byte " << at << " (general " << (int)general[at] << ", span "
                       << (int)spans[at] << ")";
            }
  EXPECT_GT(changed, cases * 9 / 10) << cases << " cases";
}

// A triangle's rows worked out four pixels at a time against one by one:
// Gouraud colour, fog, depth and texture coordinates (UV and STQ, a
// vertex's Q of zero among them), point and bilinear, written to memory
// (Z written, the texels decal) so that every attribute of every pixel
// shows.
TEST(SoftSpans, TriangleRowsFourAtATimeAsOneByOne) {
  std::vector<u8> one(COMPARED), four(COMPARED);
  int cases = 0, changed = 0;
  for (Prim prim : {TRI_GOURAUD, TRI_TEX})
    for (u32 fst = 0; fst < 2; ++fst)
      for (int k = 0; k < 40; ++k) {
        const u32 no = (u32)cases++;
        GsCommand c = command(prim, PSMCT32, PSMZ32, zmodes[2], amodes[0], 0, no + 7000);
        GsDrawState &d = c.state;
        d.fst = fst;
        d.fge = no % 2;
        d.fbmsk = 0;
        d.date = 0;
        d.tfx = no % 4 == 0 ? 0 : 1;
        for (GsVertex &v : c.v) {
          v.q = no % 5 == 0 && &v == &c.v[1] ? 0.0f : 0.25f + frac(4);
          v.s = v.u / 32.0f * v.q;
          v.t = v.v / 32.0f * v.q;
        }
        auto draw = [&](bool lanes, std::vector<u8> &out) {
          soft_tri_row_lanes_for_tests(lanes);
          fill_for(c, no);
          soft_execute(&c);
          memcpy(out.data(), gs_mem, COMPARED);
        };
        draw(false, one);
        draw(true, four);
        fill_for(c, no);
        if (memcmp(one.data(), gs_mem, COMPARED) != 0) ++changed;
        if (one != four) {
          size_t at = 0;
          while (one[at] == four[at]) ++at;
          FAIL() << prim_names[prim] << ", fst " << fst << ", fog " << d.fge << ", mmag " << d.mmag << " (case " << no
                 << "): first difference at byte " << at << " (one by one " << (int)one[at] << ", four "
                 << (int)four[at] << ")";
        }
      }
  EXPECT_GT(changed, cases * 2 / 3) << cases << " cases";
}

// The table hands out a function of its own for the states that draw
// nothing, and the general one only when asked.
TEST(SoftSpans, StatesThatDrawNothingGetNoFunction) {
  Pipe P{};
  P.fpsm = PSMCT32;
  P.zpsm = PSMZ32;
  P.zte = 1;
  P.ztst = 0;
  EXPECT_EQ(soft_span_for(P, false), nullptr) << "Z test NEVER";
  P.ztst = 1;
  P.zwrite = 0;
  P.ate = 1;
  P.atst = 0;
  P.afail = 0;
  EXPECT_EQ(soft_span_for(P, false), nullptr) << "alpha NEVER, KEEP";
  P.afail = 2;
  EXPECT_EQ(soft_span_for(P, false), nullptr) << "alpha NEVER, Z only, without a Z write";
  P.zwrite = 1;
  const SoftSpanFn zonly = soft_span_for(P, false);
  EXPECT_NE(zonly, nullptr);
  P.afail = 1;
  EXPECT_NE(soft_span_for(P, false), zonly);
  soft_span_general_for_tests(true);
  const SoftSpanFn general = soft_span_for(P, false);
  soft_span_general_for_tests(false);
  EXPECT_NE(general, zonly);
  EXPECT_NE(general, soft_span_for(P, false));
}

}  // namespace
