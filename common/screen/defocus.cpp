#include "common/screen/defocus.h"

#include <cmath>
#include <cstring>

#include "common/screen/gs_reg.h"
#include "platform/console/gif_tag.h"

extern "C" {
sDefocusLayer GameDefocusParam[DEFOCUS_SLOTS];
}

namespace {

constexpr u32 kW = 512, kH = 448;
constexpr u32 kFar = 0xFFFFFFFFu;  // the depth test passes everywhere
constexpr int kMaxRepeat = 16;
constexpr u32 kHalf = 0x40;
constexpr u32 kWaveCols = 16, kWaveRows = 14, kCell = 32;
constexpr f32 kTurnUnit = 0.0015339808f;  // 1/4,096 of a turn
constexpr u64 kPmodeBlend = 1u << 0;      // the second read circuit
constexpr u64 kSmode2Interlace = 1;

// GS coordinates: the screen's 0,0 at 2048 - half the screen, in 12.4.
u32 gx(s32 x) { return (u32)((2048 - (s32)kW / 2 + x) * 16); }
u32 gy(s32 y) { return (u32)((2048 - (s32)kH / 2 + y) * 16); }

u32 page_of(const DefocusFrame &f, s32 which) {
  switch (which) {
    case 0: return f.disp_page;
    case 1: return f.draw_page;
    case 2: return f.spare_page;
    default: return 0xFFFF;
  }
}

// The TEX0 of a 512 x 448 frame page; a page we do not know leaves it 0.
u64 frame_tex(const DefocusFrame &f, u32 page, u32 tcc) {
  if (page == 0xFFFF) return 0;
  return zgs::tex0(page * zgs::PAGE_BLOCKS, kW / 64, f.fpsm, 9, 9, tcc, 0, 0, 0, 0);
}

constexpr u64 kBilinear = 1ull << 5 | 1ull << 6;  // TEX1 MMAG, MMIN linear
constexpr u64 kZGreater = zgs::TEST_ZTE | zgs::TEST_ZTST_GREATER;
constexpr u64 kAlphaAbove0 = zgs::TEST_ATE | 6u << 1;  // ATST GREATER, AREF 0
constexpr u64 kBlendAs = zgs::alpha(0, 1, 0, 1, 0);      // (Cs - Cd) x As + Cd
constexpr u64 kBlendHalf = zgs::alpha(0, 1, 2, 1, kHalf);
constexpr u64 kBlendSub = zgs::alpha(0, 1, 0, 2, 0);  // (Cs - Cd) x As + 0

u32 colour_word(s32 c) { return (u32)c; }
u8 byte_of(u32 c, int k) { return (u8)(c >> (8 * k)); }

void put_colour(ZglGifBuild &b, u32 c) { b.rgba(byte_of(c, 0), byte_of(c, 1), byte_of(c, 2), byte_of(c, 3)); }

// The registers of a textured, blended effect: one A+D group.
void settings(ZglGifBuild &b, u64 tex0, u64 tex1, u64 test, u64 alpha, u64 clamp = 0) {
  b.ad_tag(clamp ? 5 : 4, false);
  b.ad(zgs::TEX0_1, tex0);
  b.ad(zgs::TEX1_1, tex1);
  b.ad(zgs::TEST_1, test);
  b.ad(zgs::ALPHA_1, alpha);
  if (clamp) b.ad(zgs::CLAMP_1, clamp);
}

// A sprite of the frame page: texels (u0, v0)-(u1, v1) to the screen's
// (x0, y0)-(x1, y1), all in pixels.
void frame_sprite(ZglGifBuild &b, u32 prim, u32 colour, s32 u0, s32 v0, s32 u1, s32 v1, s32 x0, s32 y0, s32 x1,
                  s32 y1, u32 z) {
  b.tag(1, prim, 5, (u64)GIF_REG_RGBAQ | (u64)GIF_REG_UV << 4 | (u64)GIF_REG_XYZ2 << 8 | (u64)GIF_REG_UV << 12 |
                         (u64)GIF_REG_XYZ2 << 16, false);
  put_colour(b, colour);
  b.uv_sprite((u32)u0 * 16, (u32)v0 * 16, gx(x0), gy(y0), (u32)u1 * 16, (u32)v1 * 16, gx(x1), gy(y1), z);
}

void plain_sprite(ZglGifBuild &b, u32 prim, u32 colour, s32 x0, s32 y0, s32 x1, s32 y1, u32 z) {
  b.tag(1, prim, 3, (u64)GIF_REG_RGBAQ | (u64)GIF_REG_XYZ2 << 4 | (u64)GIF_REG_XYZ2 << 8, false);
  put_colour(b, colour);
  b.xyz(gx(x0), gy(y0), z);
  b.xyz(gx(x1), gy(y1), z);
}

constexpr u32 kSprite = zgs::PRIM_SPRITE | zgs::PRIM_FST;
constexpr u32 kTexSprite = kSprite | zgs::PRIM_TME;

int capped_repeat(s32 n) { return n < 0 ? 0 : n > kMaxRepeat ? kMaxRepeat : n; }

// Quadwords of the builders' pieces: an A+D group of n, a frame-page sprite,
// a plain sprite.
constexpr u32 ad_qw(u32 n) { return 1 + n; }
constexpr u32 kFrameSpriteQw = 6, kPlainSpriteQw = 4;

// Repeated copies of a frame page, shifted by (x, y) and grown by (gw, gh).
void frame_copies(const DefocusFrame &f, u64 tex, u64 test, u64 blend, s32 repeat, s32 colour, const s32 *shift,
                  u32 z) {
  u128 area[ad_qw(4) + kFrameSpriteQw * kMaxRepeat];
  DefocusBuild b(f.out, area, sizeof area / sizeof *area);
  settings(b, tex, kBilinear, test, blend);
  const s32 x = shift[0], y = shift[1];
  for (int i = capped_repeat(repeat); i > 0; --i)
    frame_sprite(b, kTexSprite | zgs::PRIM_ABE, colour_word(colour), 0, 0, kW, kH, x, y, x + kW + shift[2],
                 y + kH + shift[3], z);
  b.send();
}

}  // namespace

const DefocusHandler defocusTypeHandlers[12] = {
    nullptr,           DefocusMainType01, DefocusMainType02, DefocusMainType03,
    DefocusMainType01, DefocusMainType05, DefocusMainType06, DefocusMainType07,
    nullptr,           DefocusMainType09, DefocusMainType10, DefocusMainType11,
};

bool defocus_any_slot(void) {
  for (const sDefocusLayer &l : GameDefocusParam)
    if (l.type) return true;
  return false;
}

void defocus_slot_fill(sDefocusLayer &l, s32 type, const s32 *params) {
  l.type = (u8)type;
  if (type <= 0) return;
  if (params)
    memcpy(l.p, params, sizeof l.p);
  else
    memset(l.p, 0, sizeof l.p);
}

void defocus_draw_slots(const DefocusFrame &f, void (*type8)(sDefocusLayer *, void *)) {
  for (sDefocusLayer &l : GameDefocusParam) {
    if (l.type == 8)
      type8(&l, f.out.packet);
    else if (l.type >= 1 && l.type <= 11)
      defocusTypeHandlers[l.type](&l, f);
  }
}

// 1 and 4: a shifted or grown copy of a frame page behind the depth.
void DefocusMainType01(sDefocusLayer *l, const DefocusFrame &f) {
  const s32 *p = l->p;
  frame_copies(f, frame_tex(f, page_of(f, p[0]), 0), kZGreater, kBlendAs, p[1], p[3], p + 4, (u32)p[2]);
}

// 2: the shown picture into the work page with alpha forced on, and what
// lies farther than the depth cleared to alpha 0 there.
void DefocusMainType02(sDefocusLayer *l, const DefocusFrame &f) {
  const s32 *p = l->p;
  u128 area[ad_qw(6) + kFrameSpriteQw + ad_qw(2) + kPlainSpriteQw + ad_qw(2)];
  DefocusBuild b(f.out, area, sizeof area / sizeof *area);
  b.ad_tag(6, false);
  b.ad(zgs::FRAME_1, zgs::frame(f.spare_page, kW / 64, f.fpsm));
  b.ad(zgs::FBA_1, 1);
  b.ad(zgs::TEX0_1, frame_tex(f, f.disp_page, 1));
  b.ad(zgs::TEX1_1, 0);
  b.ad(zgs::TEST_1, zgs::TEST_ATE | zgs::TEST_ATST_NEVER | zgs::TEST_AFAIL_FB_ONLY | kZGreater);
  b.ad(zgs::ALPHA_1, 0);
  frame_sprite(b, kTexSprite, 0x80808080u, 0, 0, kW, kH, 0, 0, kW, kH, kFar);
  if (p[1]) {
    b.ad_tag(2, false);
    b.ad(zgs::FBA_1, 0);
    b.ad(zgs::TEST_1, kZGreater);
    plain_sprite(b, kSprite, 0, 0, 0, kW, kH, (u32)p[1]);
  }
  b.ad_tag(2, false);
  b.ad(zgs::FBA_1, 0);
  // Back to the page this frame's packet draws in.
  b.ad(zgs::FRAME_1, zgs::frame(f.disp_page, kW / 64, f.fpsm));
  b.send();
}

// 3: the work page spread at half strength, where type 2 left alpha.
void DefocusMainType03(sDefocusLayer *l, const DefocusFrame &f) {
  const s32 *p = l->p;
  frame_copies(f, frame_tex(f, f.spare_page, 1), kAlphaAbove0 | kZGreater, kBlendHalf, p[0], p[1], p + 2, kFar);
}

// 5: mosaic by clearing the low bits of every texel coordinate.
void DefocusMainType05(sDefocusLayer *l, const DefocusFrame &f) {
  const s32 *p = l->p;
  u128 area[12];
  DefocusBuild b(f.out, area, sizeof area / sizeof *area);
  const u32 umsk = ~(u32)p[6] & 0x3FF, vmsk = ~(u32)p[7] & 0x3FF;
  settings(b, frame_tex(f, f.disp_page, 0), 0, kZGreater, kBlendAs, zgs::clamp(3, 3, umsk, 0, vmsk, 0));
  frame_sprite(b, kTexSprite | zgs::PRIM_ABE, colour_word(p[1]), p[2], p[3], p[2] + p[4], p[3] + p[5], p[2], p[3],
               p[2] + p[4], p[3] + p[5], (u32)p[0]);
  b.send();
}

// 6: (colour - destination) x alpha: white inverts.
void DefocusMainType06(sDefocusLayer *l, const DefocusFrame &f) {
  const s32 *p = l->p;
  u128 area[8];
  DefocusBuild b(f.out, area, sizeof area / sizeof *area);
  b.ad_tag(2, false);
  b.ad(zgs::TEST_1, kZGreater);
  b.ad(zgs::ALPHA_1, kBlendSub);
  plain_sprite(b, kSprite | zgs::PRIM_ABE, colour_word(p[1]), p[2], p[3], p[2] + p[4], p[3] + p[5], (u32)p[0]);
  b.send();
}

// 7: rings of triangles sampling the work page further out than they lie.
void DefocusMainType07(sDefocusLayer *l, const DefocusFrame &f) {
  const s32 *p = l->p;
  constexpr int kSeg = 32, kRings = 8;
  static_assert(DEFOCUS_MOST_QW == 8 + kRings * (1 + 4 * (kSeg + 1)), "the largest repeatable group");
  u128 area[DEFOCUS_MOST_QW];
  DefocusBuild b(f.out, area, sizeof area / sizeof *area);
  settings(b, frame_tex(f, f.spare_page, 0), kBilinear, kZGreater, kBlendAs);
  // The strips carry no colour: theirs, whose alpha rules the blend, comes first.
  b.ad_tag(1, false);
  b.ad(zgs::RGBAQ, zgs::rgbaq(colour_word(p[1]), 1.0f));
  const f32 cx = (f32)p[2], cy = (f32)p[3], rx = (f32)p[4], ry = (f32)p[5], k = (f32)p[6];
  for (int ring = 0; ring < kRings; ++ring) {
    b.tag(2 * (kSeg + 1), zgs::PRIM_TRISTRIP | zgs::PRIM_TME | zgs::PRIM_ABE | zgs::PRIM_FST, 2,
          (u64)GIF_REG_UV | (u64)GIF_REG_XYZ2 << 4, false);
    for (int seg = 0; seg <= kSeg; ++seg) {
      const f32 a = 6.2831853f * seg / kSeg, c = std::cos(a), sn = std::sin(a);
      for (int edge = 0; edge < 2; ++edge) {
        const int r = ring + edge;
        const f32 draw = (f32)(kRings - r) / kRings, from = draw * (1.0f - k * r / 2048.0f);
        b.uv((u32)std::lround((cx + rx * from * c) * 16), (u32)std::lround((cy + ry * from * sn) * 16));
        b.xyz(gx((s32)std::lround(cx + rx * draw * c)), gy((s32)std::lround(cy + ry * draw * sn)), (u32)p[0]);
      }
    }
  }
  b.send();
}

// 9: the display reads the work page and blends two lines; words 1 and 2
// keep what was set before (the scan-line mode, bit 0 of the program's
// display word) for the slot's finalize.
void DefocusMainType09(sDefocusLayer *l, const DefocusFrame &f) {
  s32 *p = l->p;
  sDispEnv &d = *f.disp_env;
  if (!l->state) {
    p[0] = *f.scan_line;
    p[1] = (s32)(*f.saved_display_word & 1);
    if (!p[2]) *f.scan_line = 2;
    l->state = 1;
  }
  d.dispfb1 = (d.lib.dispfb & ~(u64)0x1FF) | (f.spare_page & 0x1FF);
  d.lib.smode2 |= kSmode2Interlace;
  d.lib.pmode |= kPmodeBlend;
}

// 10: the picture of the first frame fading out where the rectangle moves;
// the slot frees itself once the colour is spent.
void DefocusMainType10(sDefocusLayer *l, const DefocusFrame &f) {
  s32 *p = l->p;
  if (!l->state) {
    f.page_copy(f.out.packet, f.disp_page, f.spare_page);
    p[5] = (s32)0x80808080u;
    memset(p + 6, 0, 4 * sizeof(s32));
    p[8] = kW, p[9] = kH;
    l->state = 1;
  }
  u32 colour = (u32)p[5];
  const u32 step = (u32)p[0];
  for (int k = 0; k < 4; ++k) {
    const u32 c = byte_of(colour, k), d = byte_of(step, k);
    colour = (colour & ~(0xFFu << (8 * k))) | (c > d ? c - d : 0) << (8 * k);
  }
  p[5] = (s32)colour;
  if (byte_of(colour, 3) <= byte_of(step, 3)) {
    f.free_slot(l->index);
    return;
  }
  for (int k = 0; k < 4; ++k) p[6 + k] += p[1 + k];
  u128 area[16];
  DefocusBuild b(f.out, area, sizeof area / sizeof *area);
  settings(b, frame_tex(f, f.spare_page, 0), kBilinear, kAlphaAbove0 | kZGreater, kBlendAs);
  frame_sprite(b, kTexSprite | zgs::PRIM_ABE, colour, 0, 0, kW, kH, p[6], p[7], p[6] + p[8], p[7] + p[9], kFar);
  b.send();
}

// 11: columns and rows displaced by sines of their position.
void DefocusMainType11(sDefocusLayer *l, const DefocusFrame &f) {
  s32 *p = l->p;
  p[14] += p[4];
  p[15] += p[7];
  u128 area[8 + kWaveRows * (1 + 4 * (kWaveCols + 1))];
  DefocusBuild b(f.out, area, sizeof area / sizeof *area);
  settings(b, frame_tex(f, f.spare_page, 0), kBilinear, kZGreater, kBlendAs);
  b.ad_tag(1, false);
  b.ad(zgs::RGBAQ, zgs::rgbaq(colour_word(p[1]), 1.0f));
  for (u32 row = 0; row < kWaveRows; ++row) {
    b.tag(2 * (kWaveCols + 1), zgs::PRIM_TRISTRIP | zgs::PRIM_TME | zgs::PRIM_ABE | zgs::PRIM_FST, 2,
          (u64)GIF_REG_UV | (u64)GIF_REG_XYZ2 << 4, false);
    for (u32 col = 0; col <= kWaveCols; ++col) {
      for (u32 e = 0; e < 2; ++e) {
        const s32 x = (s32)(col * kCell), y = (s32)((row + e) * kCell);
        const f32 du = p[2] * std::sin((p[3] * y + p[14]) * kTurnUnit);
        const f32 dv = p[5] * std::sin((p[6] * x + p[15]) * kTurnUnit);
        b.uv((u32)std::lround((x + du) * 16), (u32)std::lround((y + dv) * 16));
        b.xyz(gx(x), gy(y), (u32)p[0]);
      }
    }
  }
  b.send();
}

namespace {

// The slots up to the last with a type when all are of types 1-7, else -1.
int slots_repeatable() {
  int used = 0;
  for (int i = 0; i < DEFOCUS_SLOTS; ++i) {
    const u8 t = GameDefocusParam[i].type;
    if (t > 7) return -1;
    if (t) used = i + 1;
  }
  return used;
}

void pages_of(const DefocusFrame &f, u32 out[5]) {
  out[0] = f.disp_page, out[1] = f.draw_page, out[2] = f.spare_page, out[3] = f.fpsm, out[4] = f.z_page;
}

// Passes a frame's GIF words on to the program's packet, keeping a copy;
// `whole` false once a piece found no room.
struct Recording {
  DefocusOut to;
  std::vector<u128> *words;
  u128 *at = nullptr;
  u32 limit = 0;
  bool whole = true;
};
ZglGifRoom rec_room(void *r, u32 most, u64 token[2]) {
  Recording &rec = *(Recording *)r;
  const ZglGifRoom room = rec.to.room(rec.to.packet, most, token);
  if (!room.at || room.limit < most) rec.whole = false;
  rec.at = room.at, rec.limit = room.at ? room.limit : 0;
  return room;
}
void rec_keep(void *r, const u64 token[2], u32 qwc) {
  Recording &rec = *(Recording *)r;
  if (rec.at) rec.words->insert(rec.words->end(), rec.at, rec.at + (qwc < rec.limit ? qwc : rec.limit));
  rec.at = nullptr;
  rec.to.keep(rec.to.packet, token, qwc);
}
void rec_add(void *r, const u128 *q, u32 qwc) {
  Recording &rec = *(Recording *)r;
  rec.words->insert(rec.words->end(), q, q + qwc);
  rec.to.add(rec.to.packet, q, qwc);
}

// Words into a room of the packet; false (nothing sent) without one.
bool send_in_room(const DefocusOut &o, const u128 *q, u32 qwc) {
  u64 token[2] = {0, 0};
  const ZglGifRoom room = o.room(o.packet, qwc, token);
  if (!room.at) return false;
  const bool fits = room.limit >= qwc;
  if (fits) memcpy(room.at, q, 16 * (size_t)qwc);
  o.keep(o.packet, token, fits ? qwc : 0);
  return fits;
}

}  // namespace

DefocusKeeping::DefocusKeeping() = default;
DefocusKeeping::~DefocusKeeping() = default;

bool defocus_draw_frame(DefocusKeeping &k, const DefocusFrame &f, const u128 *open, u32 open_qw,
                        const u128 *close, u32 close_qw, void (*type8)(sDefocusLayer *, void *)) {
  const int used = slots_repeatable();
  u32 pages[5];
  pages_of(f, pages);
  if (used >= 0)
    for (const DefocusKept &kept : k.kept)
      if (kept.valid && kept.used == used && !memcmp(kept.pages, pages, sizeof pages) &&
          !memcmp(kept.slots, GameDefocusParam, (size_t)used * sizeof *kept.slots)) {
        f.out.add(f.out.packet, kept.words.data(), (u32)kept.words.size());
        return true;
      }
  k.building.clear();
  Recording rec{f.out, &k.building};
  DefocusFrame g = f;
  if (used >= 0) g.out = {&rec, rec_room, rec_keep, rec_add};
  if (!send_in_room(g.out, open, open_qw)) return false;
  defocus_draw_slots(g, type8);
  if (!send_in_room(g.out, close, close_qw)) rec.whole = false;
  if (used >= 0 && rec.whole) {
    DefocusKept &kept = k.kept[k.next];
    k.next = (k.next + 1) % 2;
    kept.valid = true;
    kept.used = used;
    memcpy(kept.slots, GameDefocusParam, (size_t)used * sizeof *kept.slots);
    memcpy(kept.pages, pages, sizeof pages);
    kept.words.swap(k.building);
  }
  return true;
}
