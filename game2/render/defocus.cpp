/*
 * Connects the shared defocus layers to this game's renderer and draws layer type 8 itself.
 * GameDefocusSet and GameDefocusQuickSet finalize slots of GameDefocusParam, refill them and then
 * call GameDefocusCheck, which installs DefocusMain as a render hook only while a slot is in use.
 * DefocusMain hands the shared code a frame description, whose callbacks write into the packet,
 * copy pages and free slots.
 */
#include "game2/render/defocus.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/math/scalar.h"
#include "game2/engine/math.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

namespace {

constexpr u32 VIF_DIRECTHL = 0x51000000;
constexpr u32 AD = GIF_REG_AD;
constexpr u32 TEXFLUSH = 0x3F, ZBUF_1 = 0x4E, CLAMP_1 = 0x08, TEST_1 = 0x47, ALPHA_1 = 0x42;

// The packet tables are arrays of 32-bit words, so 64-bit register values are split, low word
// first.
constexpr u32 lo32(u64 v) { return (u32)v; }
constexpr u32 hi32(u64 v) { return (u32)(v >> 32); }
constexpr u64 AD_TAG1(u32 nreg) { return gif_tag_lo(1, true, GIF_FLG_PACKED, nreg); }

// Keeps the message in DefocusMainType08 from repeating on later frames.
bool no_respawn_said;
DefocusKeeping kept;

u32 rand16() { return zglSRand() & 0xFFFF; }

u128 *put(u128 *q, u64 lo, u64 hi) {
  *q = {lo, hi};
  return q + 1;
}

// Raw quadwords after a DMA CNT tag, when they fit.
bool add_raw(ZglPacket *p, const void *words, u32 qwc) {
  // The extra 16 bytes are for the DMA tag. On false nothing has been written, so a packet is not
  // left with half a block.
  if (!zgl_packet_room(p, 16 + 16 * qwc)) return false;
  sceVif1PkCnt(&p->pk, 0);
  // The count is in 32-bit words, four to a quadword.
  sceVif1PkAddDataN(&p->pk, words, (int)(4 * qwc));
  return true;
}

void finalize_all() {
  for (int i = 0; i < DEFOCUS_SLOTS; ++i) GameDefocusFinalize(i);
}

void words(sDefocusLayer &l, s32 type, std::initializer_list<s32> w) {
  l.type = (u8)type;
  int i = 0;
  // Writes only the listed words; later ones keep earlier values. The list must not be longer than
  // the layer's p array.
  for (s32 v : w) l.p[i++] = v;
}

// The packet for the shared handlers: each one's GIF data in a DIRECTHL
// block of its own at the packet's end.
ZglGifRoom out_room(void *packet, u32 most, u64 token[2]) {
  const ZglGifRoom r = zgl_packet_gif_room((ZglPacket *)packet, most);
  // The two token words carry the room's address and limit through the shared code, and out_keep
  // rebuilds the room from them.
  token[0] = (u64)(uintptr_t)r.at, token[1] = r.limit;
  return r;
}
void out_keep(void *packet, const u64 token[2], u32 qwc) {
  zgl_packet_gif_keep((ZglPacket *)packet, {(u128 *)(uintptr_t)token[0], (u32)token[1]}, qwc);
}
void out_add(void *packet, const u128 *q, u32 qwc) { zgl_packet_add_direct((ZglPacket *)packet, q, qwc); }
void page_copy(void *packet, u32 from, u32 to) {
  u128 q[6];
  zgl_gs_page_copy(q, from, to, 8, u32(sRender.sRenderPsm), 512, 448);
  zgl_packet_add_direct((ZglPacket *)packet, q, 6);
}
// Going through GameDefocusSet also removes the render hook when this was the last slot in use.
void free_slot(s32 slot) { GameDefocusSet(slot, 0, nullptr); }

}  // namespace

// The pages as the screen effects name them: drawn into (display base), the
// other picture (flip base), the work page (frame base).
DefocusFrame defocus_frame(ZglPacket *packet) {
  // Rebuilt on each DefocusMain call, so the page bases are the current ones. The display settings
  // go in as pointers, so the shared code can change them in place.
  return {{packet, out_room, out_keep, out_add},
          sRender.sRenderDisplayBase,
          sRender.sRenderFlipBase,
          sRender.sRenderFrameBase,
          u32(sRender.sRenderPsm),
          sRender.sRenderDepthBase,
          &DispEnv,
          &DispEnv.lib.pmode,
          &ScanLineInterpolate,
          page_copy,
          free_slot};
}

extern "C" {

// The first four words end in the VIF code, whose count of 4 covers the GIF tag and three register
// writes. The ZBUF_1 entry masks depth writes while the layers draw; defocusMainFooter turns them
// on again.
const u32 defocusMainHeader[20] = {
    0, 0, 0, VIF_DIRECTHL | 4,
    lo32(AD_TAG1(3)), hi32(AD_TAG1(3)), AD * 0x111, 0,
    0, 0, TEXFLUSH, 0,
    0x31000000, 1, ZBUF_1, 0,
    lo32(0x6FC007FC005ull), hi32(0x6FC007FC005ull), CLAMP_1, 0,
};
const u32 defocusMainFooter[16] = {
    0, 0, 0, VIF_DIRECTHL | 3,
    lo32(AD_TAG1(2)), hi32(AD_TAG1(2)), AD * 0x11, 0,
    0, 0, TEXFLUSH, 0,
    0x31000000, 0, ZBUF_1, 0,
};
const u32 Head_8[16] = {
    0, 0, 0, VIF_DIRECTHL | 3,
    lo32(AD_TAG1(2)), hi32(AD_TAG1(2)), AD * 0x11, 0,
    0x71001, 0, TEST_1, 0,
    0x44, 0, ALPHA_1, 0,
};
// DefocusMainType08 reads index k + j + d, at most 3 + 31 + 1 = 35, which is the last value
// written out here. Raising any of those limits needs a longer list.
const u8 rate_9[48] = {0x11, 0x09, 0x01, 0x00, 0x00, 0x00, 0x00, 0x08, 0x10, 0x18, 0x20, 0x30,
                       0x30, 0x30, 0x20, 0x18, 0x10, 0x08, 0x00, 0x00, 0x00, 0x00, 0x01, 0x09,
                       0x11, 0x19, 0x21, 0x31, 0x31, 0x31, 0x21, 0x19, 0x11, 0x09, 0x01, 0x00};

void GameDefocusFinalize(s32 slot) {
  if (slot < 0 || slot >= DEFOCUS_SLOTS) return;
  sDefocusLayer &l = GameDefocusParam[slot];
  // While type 9 is active, its words hold the display values to put back. They must be restored
  // before type is cleared, since the type is the only mark that there is something to undo.
  if (l.type == 9) {
    ScanLineInterpolate = l.p[0];
    DispEnv.lib.pmode = (DispEnv.lib.pmode & ~1ull) | ((u64)l.p[1] & 1);
    DispEnv.lib.smode2 &= ~1ull;
  }
  l.index = (u8)slot;
  l.state = 0;
  l.type = 0;
}

void GameDefocusCheck(void) {
  sRender.renderHooks[DEFOCUS_HOOK_SLOT] = defocus_any_slot() ? DefocusMain : nullptr;
}

void GameDefocusSet(s32 slot, s32 type, const s32 *params) {
  if (slot > 15) {
    printf("GameDefocusSet()\xA4\xCE\xB0\xFA\xBF\xF4\xA4\xAC\xB0\xDB\xBE\xEF\xA4\xC7\xA4\xB9(%d)\xA1\xA3\n", (int)slot);
    return;
  }
  // A negative slot clears every slot and ignores type and params.
  if (slot < 0) {
    finalize_all();
  } else {
    // Finalizing first lets a type 9 layer restore the display before its saved words are
    // overwritten.
    GameDefocusFinalize(slot);
    defocus_slot_fill(GameDefocusParam[slot], type, params);
  }
  GameDefocusCheck();
}

void GameDefocusQuickSet(s32 group, s32 preset, s32 value, s32 b) {
  if (group < 0 || group >= DEFOCUS_GROUPS) {
    printf("GameDefocusQuickSet()\xA4\xCE\xB0\xFA\xBF\xF4\xA4\xAC\xB0\xDB\xBE\xEF\xA4\xC7\xA4\xB9(%d)\xA1\xA3\n",
           (int)group);
    return;
  }
  // A group is four consecutive slots, so group 2 covers 8 to 11. They are released even when the
  // preset then fills fewer or none.
  for (int i = 0; i < 4; ++i) GameDefocusFinalize(4 * group + i);
  // Words not named keep what they held: finalizing clears only type and state.
  sDefocusLayer *s = GameDefocusParam + 4 * group;
  constexpr s32 GREY = 0x40808080;
  switch (preset) {
    case 1:
      words(s[0], 1, {0, 1, value, GREY, b, 0, 0, 0});
      words(s[1], 1, {0, 1, value, GREY, 0, b, 0, 0});
      break;
    case 2:
      words(s[0], 2, {0, value});
      words(s[1], 3, {1, GREY, b, 0, 0, 0});
      words(s[2], 3, {1, GREY, 0, b, 0, 0});
      words(s[3], 3, {1, GREY, b, b, 0, 0});
      break;
    case 4:
      // b becomes the top byte over a fixed grey: 0x40 gives 0x40808080. The shift is done
      // unsigned because large values would overflow a signed one.
      words(s[0], 1, {1, 1, value, (s32)(((u32)b << 24) + 0x808080u), 0, 0, 0, 0});
      break;
    case 5:
      words(s[0], 5, {value, (s32)0x80808080u, 0, 0, 512, 448, b, b});
      break;
    case 6:
      words(s[0], 6, {value, (s32)0x80FFFFFFu, 0, 0, 512, 448});
      break;
    case 9:
      s[0].type = 9;
      break;
    case 10:
      words(s[0], 10, {(s32)((u32)b << 24), 0, 0, 0, 0});
      break;
    default:  // 0, 3, 7, 8 and above 10: the group stays free
      break;
  }
  GameDefocusCheck();
}

void DefocusMain(ZglPacket *packet) {
  // The GIF words of the header and footer, after their VIF code.
  u128 open[4], close[3];
  // The first four words are skipped because the packet callbacks put a DIRECTHL code of their own
  // before the data.
  memcpy(open, defocusMainHeader + 4, sizeof open);
  memcpy(close, defocusMainFooter + 4, sizeof close);
  defocus_draw_frame(kept, defocus_frame(packet), open, 4, close, 3,
                     [](sDefocusLayer *l, void *p) { DefocusMainType08(l, (ZglPacket *)p); });
}

// Draws w[2] thin streaks at random places and then up to DEFOCUS_RING_FLASHES flickering rings,
// whose state lives in the slot from w[8] on. A full packet ends the whole effect for this pass.
void DefocusMainType08(sDefocusLayer *slot, ZglPacket *packet) {
  s32 *w = slot->p;  // w[0] is word 1
  if (!add_raw(packet, Head_8, 4)) return;
  const u32 z = (u32)w[0];
  const f32 pi = 3.14159265f;
  for (s32 n = 0; n < w[2]; ++n) {
    // Coordinates are in sixteenths of a pixel: x runs from 0x7000 to 0x8FFF, which is 1792 up to
    // just under 2304.
    const u32 x16 = (rand16() & 0x1FFF) + 0x7000;
    const u32 y16 = (rand16() & 0x1FFF) + 0x7200;
    const f32 f = zglFRand();
    // w[3] and w[4] are degrees. With 90 and 20, a random value of 0.5 gives 90 + 20 * (0.5 - 1.5)
    // = 70 degrees.
    const f32 t = (f32)w[3] / 180.0f * pi + (f32)w[4] / 180.0f * pi * (f - 1.5f);
    // The two half-axes are perpendicular, 4 pixels and 128 pixels long, so t is the direction of
    // the streak's short side.
    const s32 ax = F2I(cosf(t) * 4.0f * 16.0f), ay = F2I(sinf(t) * 4.0f * 16.0f);
    const s32 lx = F2I(sinf(t) * 128.0f * 16.0f), ly = F2I(-cosf(t) * 128.0f * 16.0f);
    u128 q[10], *e = q;
    e = put(e, 0, (u64)(VIF_DIRECTHL | 9) << 32);
    // Eight descriptors for the eight quadwords that follow: colour and position of the centre,
    // then one colour shared by five outline positions. The list, the tag's count and the puts
    // below must agree.
    const u64 regs = 0x1u | 0x5u << 4 | 0x1u << 8 | 0x5ull << 12 | 0x5ull << 16 | 0x5ull << 20 | 0x5ull << 24 |
                     0x5ull << 28;
    e = put(e, gif_tag_lo(1, true, GIF_FLG_PACKED, 8, true, 0x4D), regs);
    auto xyz = [&](s32 dx, s32 dy) { return put(e, ((u64)(u32)(x16 + dx) & 0xFFFF) | ((u64)(u32)(y16 + dy) & 0xFFFF) << 32, z); };
    e = put(e, 255 | 255ull << 32, 255 | 64ull << 32);
    e = xyz(0, 0);
    e = put(e, 255 | 255ull << 32, 255);
    e = xyz(ax, ay);
    e = xyz(lx, ly);
    e = xyz(-ax, -ay);
    e = xyz(-lx, -ly);
    // Repeats the first outline point to close the shape.
    e = xyz(ax, ay);
    if (!add_raw(packet, q, 10)) return;
  }
  // Offsets at radius 8, 28 and 48 in sixteenths of a pixel.
  s32 ring[3][33][2];
  const f32 radius[3] = {8, 28, 48};
  // Runs to 32 inclusive, so the last segment can read column j + 1 = 32 and meet column 0.
  for (int i = 0; i <= 32; ++i) {
    const f32 a = (f32)i * 2.0f * pi / 32.0f, c = zglCos(a), s = zglSin(a);
    for (int r = 0; r < 3; ++r) ring[r][i][0] = F2I(c * radius[r] * 16.0f), ring[r][i][1] = F2I(s * radius[r] * 16.0f);
  }
  const s32 flashes = w[5] < 0 ? 0 : w[5] > DEFOCUS_RING_FLASHES ? DEFOCUS_RING_FLASHES : w[5];
  for (s32 i = 0; i < flashes; ++i) {
    // A flash packs its remaining life into the top 8 bits and its x and y, in whole pixels, into
    // 12 bits each. The reference points into the slot, so the state lasts between frames.
    u32 &st = (u32 &)w[8 + i];
    if ((st >> 24) == 0) {
      const u32 first = rand16(), second = rand16();
      if (w[6] >= 1) {
        // Life lies between 1 and w[6]: a draw of 12 with w[6] 5 gives 12 % 5 + 1 = 3.
        const u32 third = rand16();
        st = (((first & 0x1FFF) + 0x7000) >> 4) << 12 | (((second & 0x1FFF) + 0x7200) >> 4) |
             ((third % (u32)w[6]) + 1) << 24;
      } else if (!no_respawn_said) {
        pc_log("defocus: a ring flash with a life range of %d is not placed again", (int)w[6]);
        no_respawn_said = true;
      }
    }
    // A life of 3 is drawn on three passes and placed anew on the fourth. With w[6] below 1 the
    // flash is not placed again but is still drawn at its old position.
    if (st >> 24) st -= 1u << 24;
    const u32 cx = ((st >> 12) & 0xFFF) * 16, cy = (st & 0xFFF) * 16;
    // A new start in the rate list on each pass makes the ring flicker.
    const u32 k = rand16() % 4;
    // One VIF quadword, one GIF tag and 32 * 3 * 2 vertices of two quadwords each. It is static,
    // so the buffer is shared between calls.
    static u128 q[1 + 1 + 384];
    u128 *e = q;
    e = put(e, 0, (u64)(VIF_DIRECTHL | 385) << 32);
    e = put(e, gif_tag_lo(192, true, GIF_FLG_PACKED, 2, true, 0x4C), 0x1u | 0x5u << 4);
    for (int j = 0; j < 32; ++j)
      for (int r = 0; r < 3; ++r)
        for (int d = 0; d < 2; ++d) {
          const u8 rate = rate_9[k + (u32)j + (u32)d];
          // The low bit of the rate picks black or white. Only the middle ring gets alpha, so the
          // flash fades towards its inner and outer edges.
          const u64 c = rate & 1 ? 0 : 255;
          const u64 alpha = r == 1 ? rate : 0;
          e = put(e, c | c << 32, c | alpha << 32);
          // The bit stops a vertex from completing a triangle. Set on both inner vertices, it
          // starts each of the 32 segments as a strip of its own, unconnected to the one before.
          const u64 adc = r == 0 ? 1ull << 47 : 0;
          e = put(e, (u64)((cx + (u32)ring[r][j + d][0]) & 0xFFFF) | (u64)((cy + (u32)ring[r][j + d][1]) & 0xFFFF) << 32,
                  z | adc);
        }
    if (!add_raw(packet, q, 386)) return;
  }
}
}
