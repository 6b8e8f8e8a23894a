#include "game1/effect/defocus.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "game1/engine/gif_build.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/world/field_log.h"
#include "platform/console/log.h"

namespace {

constexpr u32 kW = 512, kH = 448;
constexpr u32 kFar = 0xFFFFFFFFu;  // the depth test passes everywhere
constexpr int kMaxRepeat = 16, kMaxRipples = 8;
constexpr u32 kHalf = 0x40;
constexpr u32 kPsmZ24 = 1;
constexpr u64 kZMask = 1ull << 32;
constexpr u32 kWaveCols = 16, kWaveRows = 14, kCell = 32;
constexpr f32 kTurnUnit = 0.0015339808f;  // 1/4,096 of a turn
constexpr u32 kPmodeBlend = 1u << 0;       // the second read circuit
constexpr u64 kSmode2Interlace = 1;

// A frame's words kept with what they were built from: while the layers
// and pages stay (a camera's layers mostly do), they are sent again as
// they are. Two, for the two pages drawn in turn.
struct BuiltWords {
  bool valid = false;
  int used;  // layers up to the last with a type
  sDefocusLayer layers[DEFOCUS_SLOTS];
  u16 pages[5];
  std::vector<u128> words;
};

struct DefocusState {
  int hook = 1;  // the render hook slot of this program
  BuiltWords built[2];
  int next_built = 0;
};
DefocusState s;

// The largest group a layer of types 1-7 builds (the radial zoom).
constexpr u32 kMostQw = 8 + 8 * (1 + 4 * 33);

// Types 1-7 build the same words from the same layer and pages; the others
// keep state or draw at random. The layers up to the last with a type, or
// -1 when the words must be built.
int layers_repeatable() {
  int used = 0;
  for (int i = 0; i < DEFOCUS_SLOTS; ++i) {
    const u8 t = GameDefocusParam[i].type;
    if (t > 7) return -1;
    if (t) used = i + 1;
  }
  return used;
}

void pages_now(u16 out[5]) {
  out[0] = sRender.disp_page, out[1] = sRender.draw_page, out[2] = sRender.spare_page;
  out[3] = sRender.fpsm, out[4] = sRender.z_page;
}

BuiltWords *built_for_now(int used);

// GS coordinates: the screen's 0,0 at 2048 - half the screen, in 12.4.
u32 gx(s32 x) { return (u32)((2048 - (s32)kW / 2 + x) * 16); }
u32 gy(s32 y) { return (u32)((2048 - (s32)kH / 2 + y) * 16); }

u32 page_of(s32 which) {
  switch (which) {
    case 0: return sRender.disp_page;
    case 1: return sRender.draw_page;
    case 2: return sRender.spare_page;
    default: return 0xFFFF;
  }
}

// The TEX0 of a 512 x 448 frame page; a page we do not know leaves it 0.
u64 frame_tex(u32 page, u32 tcc) {
  if (page == 0xFFFF) return 0;
  return zgs::tex0(page * zgs::PAGE_BLOCKS, kW / 64, sRender.fpsm, 9, 9, tcc, 0, 0, 0, 0);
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
void frame_copies(ZglPacket *packet, u64 tex, u64 test, u64 blend, s32 repeat, s32 colour, const s32 *shift, u32 z) {
  u128 area[ad_qw(4) + kFrameSpriteQw * kMaxRepeat];
  ZglGifPacketBuild b(packet, area, sizeof area / sizeof *area);
  settings(b, tex, kBilinear, test, blend);
  const s32 x = shift[0], y = shift[1];
  for (int i = capped_repeat(repeat); i > 0; --i)
    frame_sprite(b, kTexSprite | zgs::PRIM_ABE, colour_word(colour), 0, 0, kW, kH, x, y, x + kW + shift[2],
                 y + kH + shift[3], z);
  b.send(packet);
}

// 1 and 4: a shifted or grown copy of a frame page behind the depth.
void DefocusMainType01(sDefocusLayer *l, ZglPacket *packet) {
  const s32 *p = l->p;
  frame_copies(packet, frame_tex(page_of(p[0]), 0), kZGreater, kBlendAs, p[1], p[3], p + 4, (u32)p[2]);
}

// 2: the shown picture into the flip page with alpha forced on, and what
// lies farther than the depth cleared to alpha 0 there.
void DefocusMainType02(sDefocusLayer *l, ZglPacket *packet) {
  const s32 *p = l->p;
  u128 area[ad_qw(6) + kFrameSpriteQw + ad_qw(2) + kPlainSpriteQw + ad_qw(2)];
  ZglGifPacketBuild b(packet, area, sizeof area / sizeof *area);
  b.ad_tag(6, false);
  b.ad(zgs::FRAME_1, zgs::frame(sRender.spare_page, kW / 64, sRender.fpsm));
  b.ad(zgs::FBA_1, 1);
  b.ad(zgs::TEX0_1, frame_tex(sRender.disp_page, 1));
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
  // Back to the page this frame's packet draws in: the one the record names
  // the display page while the packet is built.
  b.ad(zgs::FRAME_1, zgs::frame(sRender.disp_page, kW / 64, sRender.fpsm));
  b.send(packet);
}

// 3: the flip page spread at half strength, where type 2 left alpha.
void DefocusMainType03(sDefocusLayer *l, ZglPacket *packet) {
  const s32 *p = l->p;
  frame_copies(packet, frame_tex(sRender.spare_page, 1), kAlphaAbove0 | kZGreater, kBlendHalf, p[0], p[1], p + 2,
               kFar);
}

// 5: mosaic by clearing the low bits of every texel coordinate.
void DefocusMainType05(sDefocusLayer *l, ZglPacket *packet) {
  const s32 *p = l->p;
  u128 area[12];
  ZglGifPacketBuild b(packet, area, sizeof area / sizeof *area);
  const u32 umsk = ~(u32)p[6] & 0x3FF, vmsk = ~(u32)p[7] & 0x3FF;
  settings(b, frame_tex(sRender.disp_page, 0), 0, kZGreater, kBlendAs, zgs::clamp(3, 3, umsk, 0, vmsk, 0));
  frame_sprite(b, kTexSprite | zgs::PRIM_ABE, colour_word(p[1]), p[2], p[3], p[2] + p[4], p[3] + p[5], p[2], p[3],
               p[2] + p[4], p[3] + p[5], (u32)p[0]);
  b.send(packet);
}

// 6: (colour - destination) x alpha: white inverts.
void DefocusMainType06(sDefocusLayer *l, ZglPacket *packet) {
  const s32 *p = l->p;
  u128 area[8];
  ZglGifPacketBuild b(packet, area, sizeof area / sizeof *area);
  b.ad_tag(2, false);
  b.ad(zgs::TEST_1, kZGreater);
  b.ad(zgs::ALPHA_1, kBlendSub);
  plain_sprite(b, kSprite | zgs::PRIM_ABE, colour_word(p[1]), p[2], p[3], p[2] + p[4], p[3] + p[5], (u32)p[0]);
  b.send(packet);
}

// 7: rings of triangles sampling the flip page further out than they lie.
void DefocusMainType07(sDefocusLayer *l, ZglPacket *packet) {
  const s32 *p = l->p;
  constexpr int kSeg = 32, kRings = 8;
  static_assert(kMostQw == 8 + kRings * (1 + 4 * (kSeg + 1)), "the largest repeatable group");
  u128 area[kMostQw];
  ZglGifPacketBuild b(packet, area, sizeof area / sizeof *area);
  settings(b, frame_tex(sRender.spare_page, 0), kBilinear, kZGreater, kBlendAs);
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
  b.send(packet);
}

f32 rnd() { return (f32)rand() / (f32)RAND_MAX; }

// 8: rain streaks and ripples. The ripple count is capped at 8 and the
// life at least 1, so the state words stay inside the layer.
void DefocusMainType08(sDefocusLayer *l, ZglPacket *packet) {
  s32 *p = l->p;
  const int streaks = p[2] < 0 ? 0 : p[2] > 64 ? 64 : p[2];
  const int ripples = p[5] < 0 ? 0 : p[5] > kMaxRipples ? kMaxRipples : p[5];
  const s32 life = p[6] < 1 ? 1 : p[6];
  u128 area[8 + 64 * 9 + kMaxRipples * 3 * (1 + 2 * 33)];
  ZglGifPacketBuild b(packet, area, sizeof area / sizeof *area);
  b.ad_tag(2, false);
  b.ad(zgs::TEST_1, kZGreater);
  b.ad(zgs::ALPHA_1, kBlendAs);
  for (int i = 0; i < streaks; ++i) {
    const f32 a = (p[3] + p[4] * (rnd() - 1.5f)) * 0.017453292f, x = rnd() * kW, y = rnd() * kH;
    const f32 dx = std::sin(a), dy = std::cos(a), w = 2.0f;
    b.tag(4, zgs::PRIM_TRISTRIP | zgs::PRIM_IIP | zgs::PRIM_ABE, 2, (u64)GIF_REG_RGBAQ | (u64)GIF_REG_XYZ2 << 4,
          false);
    const f32 pts[4][2] = {{x - dy * w, y + dx * w}, {x + dy * w, y - dx * w},
                           {x - dy * w + dx * 128, y + dx * w + dy * 128}, {x + dy * w + dx * 128, y - dx * w + dy * 128}};
    for (int k = 0; k < 4; ++k) {
      b.rgba(255, 255, 255, k < 2 ? 64 : 0);
      b.xyz(gx((s32)pts[k][0]), gy((s32)pts[k][1]), (u32)p[0]);
    }
  }
  const u32 pattern = (u32)rand();
  for (int i = 0; i < ripples; ++i) {
    s32 &st = p[8 + i];  // life in the low byte, x and y above
    if ((st & 0xFF) <= 0) st = (s32)(1 + rand() % life) | (s32)(rand() % kW) << 8 | (s32)(rand() % kH) << 20;
    st = (st & ~0xFF) | ((st & 0xFF) - 1);
    const f32 x = (f32)((st >> 8) & 0xFFF), y = (f32)((st >> 20) & 0x7FF);
    static const f32 radii[3] = {8, 28, 48};
    for (f32 r : radii) {
      b.tag(33, zgs::PRIM_LINESTRIP | zgs::PRIM_ABE, 2, (u64)GIF_REG_RGBAQ | (u64)GIF_REG_XYZ2 << 4, false);
      for (int seg = 0; seg <= 32; ++seg) {
        const f32 a = 6.2831853f * seg / 32;
        b.rgba(255, 255, 255, (pattern >> (seg & 31)) & 1 ? 64 : 0);
        b.xyz(gx((s32)(x + r * std::cos(a))), gy((s32)(y + r * std::sin(a))), (u32)p[0]);
      }
    }
  }
  b.send(packet);
}

// 9: the display reads the flip page and blends two lines.
void DefocusMainType09(sDefocusLayer *l, ZglPacket *) {
  s32 *p = l->p;
  if (!l->state) {
    p[0] = ScanLineInterpolate;
    p[1] = (s32)(DispEnv.lib.smode2 & kSmode2Interlace);
    if (!p[2]) ScanLineInterpolate = 2;
    l->state = 1;
  }
  DispEnv.dispfb1 = (DispEnv.lib.dispfb & ~(u64)0x1FF) | (sRender.spare_page & 0x1FF);
  DispEnv.lib.smode2 |= kSmode2Interlace;
  DispEnv.lib.pmode |= kPmodeBlend;
}

// 10: the picture of the first frame fading out where the rectangle moves.
void DefocusMainType10(sDefocusLayer *l, ZglPacket *packet) {
  s32 *p = l->p;
  if (!l->state) {
    u128 q[6];
    zgl_render_page_copy(q, sRender.disp_page, sRender.spare_page);
    zglPrimAddGifTagDirect(packet, q, 6);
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
    GameDefocusSet(l->index, 0, nullptr);
    return;
  }
  for (int k = 0; k < 4; ++k) p[6 + k] += p[1 + k];
  u128 area[16];
  ZglGifPacketBuild b(packet, area, sizeof area / sizeof *area);
  settings(b, frame_tex(sRender.spare_page, 0), kBilinear, kAlphaAbove0 | kZGreater, kBlendAs);
  frame_sprite(b, kTexSprite | zgs::PRIM_ABE, colour, 0, 0, kW, kH, p[6], p[7], p[6] + p[8], p[7] + p[9], kFar);
  b.send(packet);
}

// 11: columns and rows displaced by sines of their position.
void DefocusMainType11(sDefocusLayer *l, ZglPacket *packet) {
  s32 *p = l->p;
  p[14] += p[4];
  p[15] += p[7];
  u128 area[8 + kWaveRows * (1 + 4 * (kWaveCols + 1))];
  ZglGifPacketBuild b(packet, area, sizeof area / sizeof *area);
  settings(b, frame_tex(sRender.spare_page, 0), kBilinear, kZGreater, kBlendAs);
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
  b.send(packet);
}

BuiltWords *built_for_now(int used) {
  u16 pages[5];
  pages_now(pages);
  for (BuiltWords &b : s.built)
    if (b.valid && b.used == used && !memcmp(b.pages, pages, sizeof pages) &&
        !memcmp(b.layers, GameDefocusParam, (size_t)used * sizeof *b.layers))
      return &b;
  return nullptr;
}

void keep_built(int used, const u32 *from, const u32 *to) {
  BuiltWords &b = s.built[s.next_built];
  s.next_built = (s.next_built + 1) % 2;
  b.valid = true;
  b.used = used;
  memcpy(b.layers, GameDefocusParam, (size_t)used * sizeof *b.layers);
  pages_now(b.pages);
  b.words.assign((const u128 *)from, (const u128 *)to);
}

using Handler = void (*)(sDefocusLayer *, ZglPacket *);
const Handler kHandlers[12] = {
    nullptr,           DefocusMainType01, DefocusMainType02, DefocusMainType03,
    DefocusMainType01, DefocusMainType05, DefocusMainType06, DefocusMainType07,
    DefocusMainType08, DefocusMainType09, DefocusMainType10, DefocusMainType11,
};

void layer_words(sDefocusLayer &l, s32 type, std::initializer_list<s32> words) {
  l.type = (u8)type;
  int i = 0;
  for (s32 w : words) l.p[i++] = w;
}

}  // namespace

extern "C" {
sDefocusLayer GameDefocusParam[DEFOCUS_SLOTS];

void GameDefocusFinalize(s32 layer) {
  if (layer < 0 || layer >= DEFOCUS_SLOTS) return;
  sDefocusLayer &l = GameDefocusParam[layer];
  if (l.type == 9 && l.state) {
    ScanLineInterpolate = l.p[0];
    DispEnv.lib.smode2 = (DispEnv.lib.smode2 & ~kSmode2Interlace) | ((u64)l.p[1] & kSmode2Interlace);
    DispEnv.lib.pmode &= ~(u64)kPmodeBlend;
  }
  l.index = (u8)layer;
  l.state = 0;
  l.type = 0;
}

void GameDefocusCheck(void) {
  bool any = false;
  for (const sDefocusLayer &l : GameDefocusParam) any |= l.type != 0;
  sRender.callback[s.hook] = any ? DefocusMain : nullptr;
}

s32 GameDefocusSet(s32 layer, s32 type, const s32 *params) {
  field_note_call("GameDefocusSet(%d, %d)", layer, type);
  if (layer > 15) {
    pc_log("field: GameDefocusSet: layer %d is out of range (0-15)", layer);
    return 0;
  }
  if (layer < 0) {
    for (int i = 0; i < DEFOCUS_SLOTS; ++i) GameDefocusFinalize(i);
  } else {
    defocus_set_layer(layer, type, params);
  }
  GameDefocusCheck();
  return 0;
}

void GameDefocusQuickSet(s32 group, s32 preset, s32 value, s32 b) {
  if (group < 0 || group >= DEFOCUS_GROUPS) {
    pc_log("field: GameDefocusQuickSet: group %d is out of range (0-3)", group);
    return;
  }
  sDefocusLayer *l = GameDefocusParam + 4 * group;
  for (int i = 0; i < 4; ++i) {
    GameDefocusFinalize(4 * group + i);
    memset(l[i].p, 0, sizeof l[i].p);
  }
  constexpr s32 kHalfGrey = 0x40808080;
  switch (preset) {
    case 1:
      layer_words(l[0], 1, {0, 1, value, kHalfGrey, b, 0, 0, 0});
      layer_words(l[1], 1, {0, 1, value, kHalfGrey, 0, b, 0, 0});
      break;
    case 2:
      layer_words(l[0], 2, {0, value});
      layer_words(l[1], 3, {1, kHalfGrey, b, 0});
      layer_words(l[2], 3, {1, kHalfGrey, b, b});
      layer_words(l[3], 3, {1, kHalfGrey, 0, 0});
      break;
    case 4:
      layer_words(l[0], 1, {1, 1, value, (s32)(0x808080u | (u32)b << 24), 0, 0, 0, 0});
      break;
    case 5:
      layer_words(l[0], 5, {value, (s32)0x80808080u, 0, 0, (s32)kW, (s32)kH, b, b});
      break;
    case 6:
      layer_words(l[0], 6, {value, (s32)0x80FFFFFFu, 0, 0, (s32)kW, (s32)kH});
      break;
    case 9:
      l[0].type = 9;
      break;
    case 10:
      layer_words(l[0], 10, {(s32)((u32)b << 24)});
      break;
    default:
      break;
  }
  GameDefocusCheck();
}

void DefocusMain(ZglPacket *packet) {
  // One direct block for all the layers, each built in place at its end.
  const bool was_open = zgl_packet_direct_is_open(packet);
  if (!zgl_packet_direct_open(packet)) return;
  const int used = layers_repeatable();
  if (const BuiltWords *b = used >= 0 ? built_for_now(used) : nullptr) {
    zglPrimAddGifTagDirect(packet, b->words.data(), (u32)b->words.size());
    if (!was_open) zgl_packet_direct_close(packet);
    return;
  }
  const u32 *from = packet->pk.pos, *code = packet->pk.vif_code;
  {
    u128 open[5];
    ZglGifPacketBuild o(packet, open, 5);
    o.ad_tag(4, false);
    o.ad(zgs::TEXFLUSH, 0);
    o.ad(zgs::ZBUF_1, zgs::zbuf(sRender.z_page, kPsmZ24) | kZMask);
    o.ad(zgs::CLAMP_1, zgs::clamp(2, 2, 0, kW - 1, 0, kH - 1));
    o.ad(zgs::PRMODECONT, 1);
    if (!o.send(packet)) {
      if (!was_open) zgl_packet_direct_close(packet);
      return;
    }
  }
  for (sDefocusLayer &l : GameDefocusParam)
    if (l.type >= 1 && l.type <= 11) kHandlers[l.type](&l, packet);
  {
    u128 close[4];
    ZglGifPacketBuild c(packet, close, 4);
    c.ad_tag(3);
    c.ad(zgs::TEXFLUSH, 0);
    c.ad(zgs::ZBUF_1, zgs::zbuf(sRender.z_page, kPsmZ24));
    c.ad(zgs::TEST_1, zgs::TEST_DEPTH_GEQUAL);
    // Kept only when every group went into the one block and the packet
    // still has room for the largest: none was left out for want of room.
    if (c.send(packet) && used >= 0 && packet->pk.vif_code == code && zgl_packet_fits(packet, 16 * kMostQw))
      keep_built(used, from, packet->pk.pos);
  }
  if (!was_open) zgl_packet_direct_close(packet);
}
}

void defocus_set_layer(s32 layer, s32 type, const s32 *params) {
  GameDefocusFinalize(layer);
  sDefocusLayer &l = GameDefocusParam[layer];
  l.type = (u8)type;
  if (type > 0) {
    if (params)
      memcpy(l.p, params, sizeof l.p);
    else
      memset(l.p, 0, sizeof l.p);
  }
}

void defocus_set_hook_slot(int slot) {
  if (slot >= 0 && slot < 8) s.hook = slot;
}
