/*
 * Sets and draws full-screen effects held in layers. GameDefocusSet and GameDefocusQuickSet fill
 * layers and then call GameDefocusCheck, which puts DefocusMain into the render callback or takes
 * it out. DefocusMain wraps a frame in register settings and hands it to the shared
 * defocus_draw_frame, with DefocusMainType08 for the rain and helpers that write into this
 * program's packet. GameDefocusFinalize must run before a layer's words are overwritten, because a
 * type 9 layer keeps saved display settings in them.
 */
#include "game1/effect/defocus.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "game1/engine/gif_build.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/world/field_log.h"
#include "platform/console/log.h"

namespace {

constexpr u32 kW = 512, kH = 448;
constexpr int kMaxRipples = 8;
constexpr u32 kPsmZ24 = 1;
constexpr u64 kZMask = 1ull << 32;
constexpr u32 kPmodeBlend = 1u << 0;  // the second read circuit
constexpr u64 kSmode2Interlace = 1;

struct DefocusState {
  int hook = 1;  // the render hook slot of this program
  DefocusKeeping kept;
};
DefocusState s;

// GS coordinates: the screen's 0,0 at 2048 - half the screen, in 12.4.
u32 gx(s32 x) { return (u32)((2048 - (s32)kW / 2 + x) * 16); }
// Row 0 becomes (2048 - 224) * 16 = 29184; the factor 16 leaves four bits of fraction.
u32 gy(s32 y) { return (u32)((2048 - (s32)kH / 2 + y) * 16); }

constexpr u64 kZGreater = zgs::TEST_ZTE | zgs::TEST_ZTST_GREATER;
constexpr u64 kBlendAs = zgs::alpha(0, 1, 0, 1, 0);  // (Cs - Cd) x As + Cd

f32 rnd() { return (f32)rand() / (f32)RAND_MAX; }

// 8: rain streaks and ripples. The ripple count is capped at 8 and the
// life at least 1, so the state words stay inside the layer.
void DefocusMainType08(sDefocusLayer *l, ZglPacket *packet) {
  s32 *p = l->p;
  const int streaks = p[2] < 0 ? 0 : p[2] > 64 ? 64 : p[2];
  const int ripples = p[5] < 0 ? 0 : p[5] > kMaxRipples ? kMaxRipples : p[5];
  const s32 life = p[6] < 1 ? 1 : p[6];
  // At most 2192 quadwords: a streak is a tag and 4 points of 2 (9), a ripple is three circles of
  // a tag and 33 points of 2 (201). The caps above keep the build inside it, so change them
  // together.
  u128 area[8 + 64 * 9 + kMaxRipples * 3 * (1 + 2 * 33)];
  ZglGifPacketBuild b(packet, area, sizeof area / sizeof *area);
  b.ad_tag(2, false);
  b.ad(zgs::TEST_1, kZGreater);
  b.ad(zgs::ALPHA_1, kBlendAs);
  for (int i = 0; i < streaks; ++i) {
    // The random part runs from -1.5 to -0.5 times the spread: a base of 30 and a spread of 10
    // give 15 to 25 degrees.
    const f32 a = (p[3] + p[4] * (rnd() - 1.5f)) * 0.017453292f, x = rnd() * kW, y = rnd() * kH;
    const f32 dx = std::sin(a), dy = std::cos(a), w = 2.0f;
    b.tag(4, zgs::PRIM_TRISTRIP | zgs::PRIM_IIP | zgs::PRIM_ABE, 2, (u64)GIF_REG_RGBAQ | (u64)GIF_REG_XYZ2 << 4,
          false);
    const f32 pts[4][2] = {{x - dy * w, y + dx * w}, {x + dy * w, y - dx * w},
                           {x - dy * w + dx * 128, y + dx * w + dy * 128}, {x + dy * w + dx * 128, y - dx * w + dy * 128}};
    for (int k = 0; k < 4; ++k) {
      // The near end has alpha 64 and the end 128 pixels away has 0, so the streak fades out along
      // its length.
      b.rgba(255, 255, 255, k < 2 ? 64 : 0);
      b.xyz(gx((s32)pts[k][0]), gy((s32)pts[k][1]), (u32)p[0]);
    }
  }
  // One pattern per frame serves all circles; point 32 takes bit 0 again, so the closing point
  // matches the first.
  const u32 pattern = (u32)rand();
  for (int i = 0; i < ripples; ++i) {
    s32 &st = p[8 + i];  // life in the low byte, x and y above
    // Life 0 asks for a new ripple. x starts at bit 8 and y at bit 20; both are under 512, so they
    // do not meet. A ripple born with life 3 is drawn in 3 frames, the last one with the count
    // already at 0.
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

// The program's packet for the shared handlers: GIF data in place at the
// end of the one direct block DefocusMain keeps open.
ZglGifRoom out_room(void *packet, u32 most, u64 token[2]) {
  const ZglDirectRoom r = zgl_packet_direct_room((ZglPacket *)packet, most);
  // The token carries the address and the opened flag to out_keep, which needs the same pair;
  // without room the size is 0.
  token[0] = (u64)(uintptr_t)r.at, token[1] = r.opened;
  return {r.at, r.at ? most : 0};
}
void out_keep(void *packet, const u64 token[2], u32 qwc) {
  zgl_packet_direct_keep((ZglPacket *)packet, {(u128 *)(uintptr_t)token[0], token[1] != 0}, qwc);
}
void out_add(void *packet, const u128 *q, u32 qwc) { zglPrimAddGifTagDirect((ZglPacket *)packet, q, qwc); }
void page_copy(void *packet, u32 from, u32 to) {
  u128 q[6];
  zgl_render_page_copy(q, from, to);
  zglPrimAddGifTagDirect((ZglPacket *)packet, q, 6);
}
// Goes through GameDefocusSet so that the render hook is dropped with the last layer.
void free_slot(s32 slot) { GameDefocusSet(slot, 0, nullptr); }

DefocusFrame frame_of(ZglPacket *packet) {
  return {{packet, out_room, out_keep, out_add},
          sRender.disp_page,
          sRender.draw_page,
          sRender.spare_page,
          sRender.fpsm,
          sRender.z_page,
          &DispEnv,
          &DispEnv.lib.smode2,
          &ScanLineInterpolate,
          page_copy,
          free_slot};
}

// Words past the list keep their value; GameDefocusQuickSet has zeroed them before.
void layer_words(sDefocusLayer &l, s32 type, std::initializer_list<s32> words) {
  l.type = (u8)type;
  int i = 0;
  for (s32 w : words) l.p[i++] = w;
}

}  // namespace

extern "C" {

void GameDefocusFinalize(s32 layer) {
  if (layer < 0 || layer >= DEFOCUS_SLOTS) return;
  sDefocusLayer &l = GameDefocusParam[layer];
  // The saved words go back before type and state are cleared; after that a second call changes
  // nothing on the display.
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
  sRender.callback[s.hook] = defocus_any_slot() ? DefocusMain : nullptr;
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
    // Must come first: it may still need words 0 and 1, which the next line zeroes.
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
      // b becomes the top byte: 0x40 gives 0x40808080.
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
    // An unknown preset leaves the group cleared.
    default:
      break;
  }
  GameDefocusCheck();
}

void DefocusMain(ZglPacket *packet) {
  // One direct block for all the layers, each built in place at its end.
  const bool was_open = zgl_packet_direct_is_open(packet);
  if (!zgl_packet_direct_open(packet)) return;
  u128 open[5], close[4];
  // Depth writes stay masked while the layers are drawn, so the effects can test against the
  // scene's depth without changing it; the closing set turns them on again.
  ZglGifBuild o(open, 5);
  o.ad_tag(4, false);
  o.ad(zgs::TEXFLUSH, 0);
  o.ad(zgs::ZBUF_1, zgs::zbuf(sRender.z_page, kPsmZ24) | kZMask);
  o.ad(zgs::CLAMP_1, zgs::clamp(2, 2, 0, kW - 1, 0, kH - 1));
  o.ad(zgs::PRMODECONT, 1);
  ZglGifBuild c(close, 4);
  c.ad_tag(3);
  c.ad(zgs::TEXFLUSH, 0);
  c.ad(zgs::ZBUF_1, zgs::zbuf(sRender.z_page, kPsmZ24));
  c.ad(zgs::TEST_1, zgs::TEST_DEPTH_GEQUAL);
  defocus_draw_frame(s.kept, frame_of(packet), open, 5, close, 4,
                     [](sDefocusLayer *l, void *p) { DefocusMainType08(l, (ZglPacket *)p); });
  // A block that was open on entry stays open for the caller.
  if (!was_open) zgl_packet_direct_close(packet);
}
}

void defocus_set_layer(s32 layer, s32 type, const s32 *params) {
  // Undoes a type 9 layer's display changes before its words are replaced. The layer must be 0-15,
  // which GameDefocusSet has tested before it calls here.
  GameDefocusFinalize(layer);
  defocus_slot_fill(GameDefocusParam[layer], type, params);
}

void defocus_set_hook_slot(int slot) {
  // A callback already placed in the old slot is not moved, so choose the slot before any layer is
  // set.
  if (slot >= 0 && slot < 8) s.hook = slot;
}
