/*
 * Fades the radar in and out and, for each frame drawn, builds one packet with the plate, the ping
 * ring and the arrows, then hands it to the model flush. GameRadarInit loads the plate's texture
 * at WorkEnd; without it the plate is drawn as plain colour. The fade, ring and blink counters
 * live in rs and step inside GameRadarDraw, so their speed follows how often it is called.
 * DrawActorPoint writes to the builder in rs.out, which is set only while GameRadarDraw puts out
 * its arrows.
 */
#include "game1/field/radar.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/engine/cd.h"
#include "game1/engine/gif_build.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/memory.h"
#include "game1/engine/packet.h"
#include "game1/engine/thread.h"
#include "game1/field/enepc.h"
#include "game1/field/field_script.h"
#include "game1/nml/lex.h"
#include "game1/nml/nml.h"
#include "game1/stage/undu.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "platform/console/log.h"

namespace {

using namespace zgs;

constexpr char RADAR_FILE[] = "data\\oskavi\\cf_rader00.ztx";
// The texture's GS home: the texture area the engine's direct uploads use.
constexpr u32 TEXTURE_WORDS = 0xE0000;
constexpr u32 SECTOR = 2048;
constexpr u8 FULL = 128, NEAR_FULL = 120;
constexpr u8 PING_STEP = 8, BLINK_STEP = 16;
constexpr s32 RING_POINTS = 25, RING_STEPS = 24;
constexpr f32 SCALE = 4.0f;  // pixels a world unit
// In screen pixels from the player: at SCALE 4 this reaches 14 world units to either side and 12
// along z.
constexpr f32 REACH_X = 56.0f, REACH_Z = 48.0f;
constexpr f32 CENTRE_X = 73.5f, CENTRE_Y = 72.0f;
constexpr f32 TWO_PI = 6.28318530718f;
constexpr u8 CHASE = 6, CHASE_ROUTE = 10;
constexpr u32 ENEMY_KIND = 0x1;
// The screen in GS 12.4 units: pixel (0, 0) lies at 1792, 1824.
constexpr s32 ORIGIN_X = 2048 - 256, ORIGIN_Y = 2048 - 224;
constexpr u32 PRIM_TRIANGLE = 3;
constexpr s32 KIND = 5;  // the direct block copied now, sent with the 2-D pass
// The GIF tag, then a quadword for the colour and one for each of the three vertices.
constexpr u32 ARROW_QWC = 1 + 4;
// The environment (tag and 6 writes), three sprites (tag and 5 a sprite),
// the ring (its scissor twice, a tag and two quadwords a vertex), 64 arrows
// and the closing write.
constexpr u32 PACKET_QWC = 7 + 1 + 3 * 5 + 2 * 2 + 1 + 2 * 2 * RING_POINTS + 64 * ARROW_QWC + 2;

struct RadarState {
  const ZtxTexture *image = nullptr;
  u32 bytes = 0;
  u8 rate = 0;
  u8 ping = 0;
  u32 blink = 0;
  ZglGifBuild *out = nullptr;  // the frame's arrows go here
  const u128 *last = nullptr;  // the last frame's GIF data
  u32 last_qwc = 0;
};
RadarState rs;

// Screen coordinates are positive: rounding is adding a half.
u32 gx(f32 px) { return (u32)(((f32)ORIGIN_X + px) * 16.0f + 0.5f); }
u32 gy(f32 py) { return (u32)(((f32)ORIGIN_Y + py) * 16.0f + 0.5f); }
u32 gxi(s32 px) { return (u32)((ORIGIN_X + px) * 16); }
u32 gyi(s32 py) { return (u32)((ORIGIN_Y + py) * 16); }

// The smallest n with 2^n >= v, capped at 10: 144 gives 8, and 0 or 1 gives 0.
u32 log2_up(u32 v) {
  u32 n = 0;
  while ((1u << n) < v && n < 10) ++n;
  return n;
}

// Scales an alpha by the fade: 128 at rate 64 gives 64. The product is taken in 32 bits, so it
// cannot wrap.
u8 faded(u32 alpha) { return (u8)(alpha * rs.rate / FULL); }

// The texture's first image: its GS base, buffer width and size; false when
// the file gave none.
bool first_image(u32 *tbp, u32 *tbw, u32 *tw, u32 *th) {
  if (!rs.image) return false;
  ZtxImage e;
  memcpy(&e, (const u8 *)rs.image + rs.image->table_offset, sizeof e);
  // The low half is the width, the high half the buffer width in units of 64 pixels. With a high
  // half of 0 the width is rounded up instead: 144 gives 3.
  const u32 w = e.width_word & 0xFFFF;
  *tbw = e.width_word > 0xFFFF ? e.width_word >> 16 : (w + 63) / 64;
  *tbp = (TEXTURE_WORDS + e.gs_words) / 64;
  *tw = log2_up(w);
  *th = log2_up(e.height);
  return true;
}

// Not a plain query: each call moves the fade one step, so it must run once a frame.
bool radar_visible(bool option_on) {
  const bool on = option_on && (GameLoopState.flags & GAME_FLAG_RADAR_ON) && !field_script_window_active();
  if (on) {
    // Half the remaining way each time: 0, 64, 96, 112, 120, 124, 128. Above NEAR_FULL it jumps to
    // the end, since integer halving would stick at 127.
    rs.rate = rs.rate <= NEAR_FULL ? (u8)(rs.rate + (FULL - rs.rate) / 2) : FULL;
    return true;
  }
  if (!rs.rate) return false;
  // From 128 the rate reaches 0 on the eighth call, which still draws; the call after that returns
  // false.
  rs.rate /= 2;
  return true;
}

void plate(ZglGifBuild &b, const GameRadarFrame &f) {
  u32 tbp, tbw, tw, th;
  const bool textured = first_image(&tbp, &tbw, &tw, &th);
  if (textured) nmlModelDirectSendZtx(KIND, rs.image);
  b.ad_tag(6, false);
  // The GS may still hold old texels for this memory after an upload, so its texture cache is
  // flushed before the sprites.
  b.ad(TEXFLUSH, 0);
  b.ad(TEX0_1, textured ? tex0(tbp, tbw, PSMCT32, tw, th, 1, 0, 0, 0, 0) : 0);
  b.ad(TEX1_1, 0);
  b.ad(CLAMP_1, clamp(1, 1, 0, 0, 0, 0));
  // Source over destination by source alpha, where 128 counts as 1.0; hence the fade runs to 128.
  b.ad(ALPHA_1, alpha(0, 1, 0, 1, 0));
  b.ad(TEST_1, TEST_DEPTH_GEQUAL);
  const u32 z = (u32)f.depth;
  const u8 a = faded(f.a);
  // Texels (0, 0)-(128, 128) inside, the two 8-pixel edge columns beside it.
  const s32 rows[3][8] = {
      {0, 0, 128, 128, f.x + 8, f.y + 8, f.x + 136, f.y + 136},
      {128, 0, 136, 144, f.x, f.y, f.x + 8, f.y + 144},
      {136, 0, 144, 144, f.x + 136, f.y, f.x + 144, f.y + 144},
  };
  constexpr u64 REGS = (u64)GIF_REG_RGBAQ | (u64)GIF_REG_UV << 4 | (u64)GIF_REG_XYZ2 << 8 | (u64)GIF_REG_UV << 12 |
                       (u64)GIF_REG_XYZ2 << 16;
  b.tag(3, PRIM_SPRITE | (textured ? (u32)PRIM_TME : 0u) | PRIM_ABE | PRIM_FST, 5, REGS, false);
  // Each row is two texel corners, then two screen corners of the same size, so texels map one to
  // one to pixels.
  for (const s32 *r : rows) {
    b.rgba(f.r, f.g, f.b, a);
    b.uv_sprite((u32)r[0] * 16, (u32)r[1] * 16, gxi(r[4]), gyi(r[5]), (u32)r[2] * 16, (u32)r[3] * 16, gxi(r[6]),
                gyi(r[7]), z);
  }
}

void ring(ZglGifBuild &b, const GameRadarFrame &f) {
  b.ad_tag(1, false);
  // Keeps the growing ring inside the plate: 112 by 112 pixels, both ends included.
  b.ad(SCISSOR_1, scissor((u32)(f.x + 16), (u32)(f.x + 127), (u32)(f.y + 16), (u32)(f.y + 127)));
  constexpr u64 REGS = (u64)GIF_REG_RGBAQ | (u64)GIF_REG_XYZ2 << 4;
  b.tag(RING_POINTS * 2, PRIM_TRISTRIP | PRIM_IIP | PRIM_ABE, 2, REGS, false);
  const f32 cx = (f32)f.x + 72.0f, cy = (f32)f.y + 72.0f;
  // The band is 8 pixels wide. From ping 160 the inner radius is 80, past the farthest scissor
  // corner (about 79), so nothing shows until the byte wraps.
  const f32 inner = (f32)rs.ping / 2.0f, outer = ((f32)rs.ping + 16.0f) / 2.0f;
  const u32 z = (u32)f.depth + 1;
  // Point 24 lies at the full turn, on top of point 0, and so closes the strip.
  for (s32 i = 0; i < RING_POINTS; ++i) {
    const f32 t = (f32)i * TWO_PI / (f32)RING_STEPS, s = sinf(t), c = cosf(t);
    // The colour goes before its vertex, as XYZ2 sends the vertex with the current colour. Alpha 0
    // here and half the rate outside shade the band from clear to visible.
    b.rgba(96, 96, 128, 0);
    b.xyz(gx(cx + s * inner), gy(cy + c * inner), z);
    b.rgba(96, 96, 128, (u8)(rs.rate / 2));
    b.xyz(gx(cx + s * outer), gy(cy + c * outer), z);
  }
  b.ad_tag(1, false);
  // Back to the whole 512 by 448 screen; otherwise the arrows that follow would be clipped too.
  b.ad(SCISSOR_1, scissor(0, 511, 0, 447));
}

// The arrow's colour: enemies by their state, other characters green; false
// for an enemy hidden from the radar.
bool arrow_colour(const sActor &a, u8 c[4]) {
  c[2] = 0;
  c[3] = 128;
  // Only the enemy slots have an enemy record.
  const sEnepc *e = a.slot < ENEPC_COUNT ? &enepc[a.slot] : nullptr;
  // An actor in an enemy slot whose record lacks this flag falls through to green.
  if (e && (e->flags & ENEMY_KIND)) {
    if (e->last_good.y == UNDU_NO_GROUND) return false;
    if (e->state == CHASE || e->state == CHASE_ROUTE) {
      c[0] = (u8)rs.blink;
      c[1] = 0;
    } else {
      c[0] = 255;
      c[1] = 255;
    }
    return true;
  }
  c[0] = 0;
  c[1] = 255;
  return true;
}

}  // namespace

extern "C" {

s32 GameRadarInit(void) {
  rs.rate = 0;
  rs.image = nullptr;
  rs.bytes = 0;
  char path[ZGL_CD_NAME_MAX];
  snprintf(path, sizeof path, "%s", RADAR_FILE);
  // Rounded up to a quadword; a failed read keeps this rounding but takes no space.
  WorkEnd = (WorkEnd + 15u) & ~15u;
  void *dest = (void *)(uintptr_t)WorkEnd;
  const s32 size = zglCdGetFileSize(path);
  const s32 read = size < 0 ? -1 : zglCdReadFile(path, dest, 0, zgl_cd_selector(1));
  if (read < 0 || size < 0) {
    pc_log("field: %s was not read; the radar shows no plate", RADAR_FILE);
    return 0;
  }
  // Whole sectors are claimed: 2,049 bytes take 4,096. This happens before the header is checked,
  // so a refused file still keeps its space.
  WorkEnd += ((u32)size + SECTOR - 1) / SECTOR * SECTOR;
  const ZtxTexture *t = (const ZtxTexture *)dest;
  ZtxImage e{};
  const bool head = (u32)size >= sizeof(ZtxTexture) && !memcmp(t->magic, "ZTX", 3) && t->count > 0 &&
                    t->table_offset >= 0 && (u32)t->table_offset <= (u32)size - sizeof e;
  if (head) memcpy(&e, (const u8 *)dest + t->table_offset, sizeof e);
  // The offset is tested first so that the subtraction cannot wrap, and the byte count is 64-bit
  // because qwc * 16 may pass 32 bits.
  if (!head || e.data_offset > (u32)size || (u64)e.qwc * 16 > (u32)size - e.data_offset) {
    pc_log("field: %s is no texture this radar can show: no plate", RADAR_FILE);
    return read;
  }
  rs.image = t;
  rs.bytes = (u32)size;
  return read;
}

// The id is read as signed: 0 and values from 0x8000 up count as no actor, as does null.
s32 CheckActorExist(const sActor *a) {
  return a && (s16)a->id > 0 && !(a->flags & ACT_F_HIDDEN) && !a->parent ? 1 : 0;
}

void DrawActorPoint(const f32 *position, const u8 *colour, f32 angle) {
  // The negated test also turns away NaN, which fails both comparisons.
  if (!(angle >= -TWO_PI && angle <= TWO_PI) || !rs.out) return;
  const f32 s = sinf(angle), c = cosf(angle);
  // Moves 3 pixels back along the heading. At angle 0 the tip then lies 5 pixels below the
  // position and the base 3 above it, 6 wide.
  const f32 x = position[0] - 3.0f * s, y = position[1] - 3.0f * c;
  const u32 z = (u32)position[2];
  ZglGifBuild &b = *rs.out;
  b.tag(1, PRIM_TRIANGLE | PRIM_ABE, 4,
        (u64)GIF_REG_RGBAQ | (u64)GIF_REG_XYZ2 << 4 | (u64)GIF_REG_XYZ2 << 8 | (u64)GIF_REG_XYZ2 << 12, false);
  b.rgba(colour[0], colour[1], colour[2], faded(colour[3]));
  b.xyz(gx(x + 8.0f * s), gy(y + 8.0f * c), z);
  b.xyz(gx(x + 3.0f * c), gy(y - 3.0f * s), z);
  b.xyz(gx(x - 3.0f * c), gy(y + 3.0f * s), z);
}

s32 GameRadarDraw(const GameRadarFrame *frame) {
  if (!frame) return (u8)rs.blink;
  const sPartyData *party = PartyDataGet();
  // Cleared before the visibility test, so a frame that draws nothing reports no data.
  rs.last_qwc = 0;
  if (!radar_visible(party && party->radar)) return (u8)rs.blink;
  const GameRadarFrame &f = *frame;
  // One VIF DIRECT block for the model flush's 2-D pass, after the field's drawing.
  alignas(16) static u128 area[1 + PACKET_QWC];
  // The builder starts one quadword in: area[0] is kept for the VIF codes, which need the final
  // size.
  ZglGifBuild b(area + 1, PACKET_QWC);
  plate(b, f);
  ring(b, f);
  // The ring stands still while paused; the blink below goes on.
  if (!(GameLoopState.flags & GAME_FLAG_PAUSED)) rs.ping = (u8)(rs.ping + PING_STEP);

  rs.out = &b;
  const sActor *player = GameLoopState.player;
  const f32 cx = (f32)f.x + CENTRE_X, cy = (f32)f.y + CENTRE_Y;
  if (player) {
    for (const sActor &a : actor) {
      // The player is left out here and drawn last, one depth step nearer, so that other arrows
      // never cover it.
      if (&a == player || !CheckActorExist(&a) || (s32)a.flags < 0) continue;
      const f32 dx = (a.position.x - player->position.x) * SCALE, dz = (a.position.z - player->position.z) * SCALE;
      if (fabsf(dx) > REACH_X || fabsf(dz) > REACH_Z) continue;
      u8 c[4];
      if (!arrow_colour(a, c)) continue;
      const f32 at[3] = {cx + dx, cy + dz, (f32)(f.depth + 2)};
      DrawActorPoint(at, c, a.rotation[1]);
    }
    const u8 red[4] = {255, 0, 0, 128};
    const f32 at[3] = {cx, cy, (f32)(f.depth + 3)};
    DrawActorPoint(at, red, player->rotation[1]);
  }
  // The builder is a local, so the pointer must not outlive this call.
  rs.out = nullptr;
  b.ad_tag(1);
  b.ad(TEST_1, TEST_DEPTH_GEQUAL);
  rs.last = b.data();
  // A packet that outgrew its buffer is dropped whole, not sent cut short.
  rs.last_qwc = b.over() ? 0 : b.size();
  if (rs.last_qwc) {
    // Two zero words (VIF NOPs), FLUSH, then DIRECT in the last word, so that its data begins on
    // the next quadword.
    area[0] = u128{0, (u64)vif_code(VIF_CMD_FLUSH) | (u64)vif_code(VIF_CMD_DIRECT, 0, rs.last_qwc) << 32};
    nmlModelDirectSend(KIND, area, (s32)rs.last_qwc + 1);
  }
  rs.blink = (u8)(rs.blink + BLINK_STEP);
  return (u8)rs.blink;
}
}

RadarStateForTests radar_state_for_tests(void) { return {rs.rate, rs.ping, rs.blink, rs.image}; }
void radar_set_for_tests(u8 rate, u8 ping, u32 blink) {
  rs.rate = rate;
  rs.ping = ping;
  rs.blink = blink;
}
// The pointer leads into GameRadarDraw's static buffer: the next drawn frame overwrites it.
const u128 *radar_gif_for_tests(u32 *qwc) {
  *qwc = rs.last_qwc;
  return rs.last;
}
