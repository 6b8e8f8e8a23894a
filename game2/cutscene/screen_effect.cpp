/*
 * Turns screen effect requests into draw records and draws them once. A request is mapped to a
 * preset and its parameters, the preset fills one bank of records, and a render hook is installed
 * while any record is in use. When the hook runs, each record goes to the handler its number
 * names; then the banks are emptied and the hook removed. An effect therefore has to be requested
 * again for each frame it is to show. The banks, the pause flag and the grid size are shared
 * globals.
 */
#include "game2/cutscene/screen_effect.h"

#include <cstring>
#include <initializer_list>

#include "common/screen/gs_reg.h"
#include "game2/cutscene/screen_effect_draw.h"
#include "game2/effect/draw_scene.h"
#include "game2/engine/render.h"
#include "platform/console/log.h"

extern "C" {
// A record with handler 0 is free. Banks and the records in them are drawn in index order.
ScreenEffectRecord recordBanks[RECORD_BANKS][RECORD_BANK_SIZE];
s32 recordUpdatePaused;
s32 recordGridWidth = 15, recordGridHeight = 15;
u8 recordGridCells[RECORD_GRID_MAX * RECORD_GRID_MAX];

// Handler number n is entry n - 1. Presets and recordSetSlot name handlers by number, so the order
// must not change.
const RecordDrawHandler recordDrawHandlers[RECORD_HANDLERS] = {
    screenBlurDraw,          // 1
    screenTextureDraw,       // 2
    tunnelFanDraw,           // 3
    randomCellsDraw,         // 4
    screenSpreadFanDraw,     // 5
    screenWarpDraw,          // 6
    ringStripDraw,           // 7
    recordDrawStrip,         // 8
    recordDrawTurnColumns,   // 9
    orbitDrawRing,           // 10
    quadDrawPreset,          // 11
    quadDrawPresetUv,        // 12
    circleDrawSegments,      // 13
    gridDrawCells,           // 14
    recordSetAlphaFlags,     // 15
    quadDrawRotating,        // 16
    pointGridDraw,           // 17
    quadOrbitGridDraw,       // 18
    ringWaveGridDraw,        // 19
    spriteBatchDraw,         // 20
    recordDrawNone,          // 21
};
}

namespace {

// The last request of each bank, kept for screen_effect_last_request; drawing does not read it.
struct State {
  ScreenEffectRequest last[RECORD_BANKS];
};
State s;

constexpr u32 WHOLE = 0xFFFFFFF;    // the presets' depth of their screen copies
constexpr u32 COPY_DEPTH = 0x7FFFFFFF;

// GIF data framing every frame's records: the state they all draw in, and
// the depth buffer put back after them.
const u128 recordPreDrawGifData[9] = {
    zgs::ad_tag(8),
    zgs::ad(zgs::TEXFLUSH, 0),
    zgs::ad(zgs::ZBUF_1, 0x0000000131000000ull),  // Z24, depth writes masked
    zgs::ad(zgs::COLCLAMP, 1),
    zgs::ad(zgs::CLAMP_1, 0x000006FC007FC00Aull),  // region clamp, u 0-511, v 0-447
    zgs::ad(zgs::PABE, 0),
    zgs::ad(zgs::TEX1_1, 0x61),  // linear filtering
    zgs::ad(zgs::DTHE, 0),
    zgs::ad(zgs::SCISSOR_1, 0x01BF000001FF0000ull),
};
// The count in the tag must match the entries after it, and the array length is repeated where
// recordRenderAll adds the data: change all three together.
const u128 recordPostDrawGifData[3] = {
    zgs::ad_tag(2),
    zgs::ad(zgs::TEXFLUSH, 0),
    zgs::ad(zgs::ZBUF_1, 0x0000000131000000ull),
};

// Repeats the low byte in all three colour channels under alpha 0x80: 64 gives 0x80404040. Values
// outside 0-255 wrap.
u32 grey(s32 g) { return 0x80000000u | (u32(g) & 0xFF) * 0x010101u; }

s32 clamp(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }

// Fills a bank's records from index 0 on.
class Writer {
 public:
  // The bank must be cleared beforehand: next sets the handler alone, and the presets count on the
  // words they leave out being zero.
  explicit Writer(ScreenEffectRecord *bank) : bank_(bank) {}
  ScreenEffectRecord &next(u32 handler) {
    if (n_ >= RECORD_BANK_SIZE) {
      static ScreenEffectRecord spill;
      return spill;  // unreachable with the presets: none has more than five records
    }
    ScreenEffectRecord &r = bank_[n_++];
    r.handler = handler;
    return r;
  }
  // A record with the draw header target/source/colour/depth/count/textured/blend.
  ScreenEffectRecord &drawn(u32 handler, s32 target, s32 source, u32 colour, u32 depth, s32 count, s32 textured,
                            s32 blend) {
    // Records made here carry their handler's own parameters from word 8 on; those made by next
    // alone carry them from word 1.
    ScreenEffectRecord &r = next(handler);
    r.target = target, r.source = source, r.colour = colour, r.depth = depth;
    r.count = count, r.textured = textured, r.blend = blend;
    return r;
  }
  // A sprite over the whole screen, rectangle and texture rectangle.
  ScreenEffectRecord &sprite(s32 target, s32 source, u32 colour, u32 depth, s32 count, s32 textured, s32 blend) {
    ScreenEffectRecord &r = drawn(20, target, source, colour, depth, count, textured, blend);
    set(r, 8, {0, 0, 512, 448, 0, 0, 512, 448});
    return r;
  }
  // A sprite shifted by `d` pixels, its texture the whole screen.
  ScreenEffectRecord &shifted(s32 target, s32 source, u32 colour, u32 depth, s32 d) {
    // Only the first four words are replaced, so the texture rectangle set by sprite stays whole.
    // A shift of 3 draws to 3, 3, 515, 451.
    ScreenEffectRecord &r = sprite(target, source, colour, depth, 1, 1, 0);
    set(r, 8, {d, d, d + 512, d + 448});
    return r;
  }
  // A copy of buffer `n` into buffer 2.
  void copy(s32 n) { next(2).source = n; }
  // Writes raw words without a bounds check, so the list must fit the record. Preset 15 reaches
  // furthest, with 21 values up to word 28.
  static void set(ScreenEffectRecord &r, s32 from, std::initializer_list<s32> values) {
    s32 *w = words(&r);
    for (s32 v : values) w[from++] = v;
  }

 private:
  ScreenEffectRecord *bank_;
  s32 n_ = 0;
};

// Fills a cleared bank with the records of preset n; d is the depth from the request, and the
// meaning of p differs per preset. Records are drawn in the order written, so a copy into buffer 2
// has to come before the records that read it.
void preset(ScreenEffectRecord *bank, s32 n, u32 d, const s32 *p) {
  Writer w(bank);
  const u32 P0 = u32(p[0]);
  switch (n) {
    case 1: Writer::set(w.drawn(4, 0, 2, P0, d, 1, 1, 0), 8, {p[1]}); break;
    case 3:
      w.copy(0);
      // With the 17, 17 of request kind 20 the rectangle runs from -17, -17 to 529, 465, past
      // every screen edge.
      Writer::set(w.drawn(17, 0, 2, P0, d, 1, 1, p[1]), 8,
                  {-p[3], -p[2], p[2] + 512, p[3] + 448, p[2], -(p[2] >> 1), p[3], -(p[3] >> 1), 8});
      break;
    case 4:
      w.copy(0);
      Writer::set(w.drawn(18, 0, 2, P0, d, 1, 1, p[1]), 8,
                  {p[5], -p[3], -p[4], p[4] + 512, p[3] + 448, p[4], 20, p[2], p[3], 20, p[2], 7});
      break;
    case 5:
      w.copy(0);
      Writer::set(w.drawn(19, 0, 2, P0, d, 1, 1, p[1]), 8, {p[4], -7, -7, 519, 455, 256, 224, 0, 360, p[2], 6, p[3], p[5]});
      break;
    case 8:
      w.copy(0);
      // The first grey falls while the second rises: request kind 7 gives 78 and 10 at parameter
      // 0, and 2 and 86 from 76 on.
      w.sprite(2, 0, grey(128 - p[1]), WHOLE, 1, 0, 2);
      w.sprite(0, 0, grey(p[2]), WHOLE, 1, 0, 2);
      w.sprite(0, 2, 0x80FFFFFF, WHOLE, 1, 1, 1);
      break;
    case 9:
      w.copy(0);
      w.sprite(2, 2, 0x80808080, WHOLE, p[1], 1, 2);
      w.sprite(2, 2, 0x80808080, WHOLE, p[1], 1, 1);
      w.sprite(0, 2, P0, d, 1, 1, 0);
      break;
    case 10: w.sprite(0, 2, P0, d, 1, p[1], 0); break;
    case 11:
      // Buffer 0 is copied first, since the shifted sprite is drawn back into that same buffer.
      w.sprite(2, 0, 0x7FFFFFFF, WHOLE, 1, 1, 0);
      w.shifted(0, 2, P0, d, p[1]);
      break;
    case 12: w.sprite(0, 1, P0, d, 1, 1, 0); break;
    case 13:
      // Each alpha is shifted above the colour in P0, whose top byte must be zero here or it would
      // mix into both.
      Writer::set(w.drawn(8, 0, 0, 0, d, 1, 0, 0), 8,
                  {s32(u32(p[1]) << 24 | P0), s32(u32(p[2]) << 24 | P0), 0, 0, 512, 448, p[3]});
      break;
    case 14: {
      // Request kind 17 passes 2 and gets the mirrored table: -6 and 515 change places and 28
      // changes sign.
      const bool right = p[1] != 2;
      Writer::set(w.drawn(9, 0, 2, P0, d, 1, p[4], 0), 8,
                  {p[3], -3, right ? -6 : 515, right ? 515 : -6, 451, 9, 6, p[2], p[2], p[2], right ? 28 : -28, 37,
                   p[2] - 180, p[2] - 180, p[2] - 180, 90});
      break;
    }
    case 15:
      Writer::set(w.drawn(14, 0, 2, P0, d, 1, p[4], 0), 8,
                  {p[3], 0, 0, 512, 448, 9, 6, 228, 187, 350, p[2], p[2], p[2], p[2] - 180, p[2] - 180, p[2] - 180, 28,
                   37, 0, 90, p[1]});
      break;
    case 16:
      // Writes two identical records, so handler 10 runs twice in the frame. While updates are
      // paused one of its words is 180 instead of 184.
      for (int i = 0; i < 2; ++i)
        Writer::set(w.drawn(10, 0, 0, P0 & 0xFFFFFF, d, 1, 0, 0), 8,
                    {p[0], 256, 224, p[1], 350, recordUpdatePaused ? 180 : 184, 35, p[2]});
      break;
    case 18:
      w.sprite(2, 0, 0x7FFFFFFF, COPY_DEPTH, 1, 1, 0);
      w.sprite(2, 0, 0, d, 1, 0, 0);
      // This handler 15 record applies to the shifted sprite after it; the second one writes 0
      // before the records of later banks are drawn.
      Writer::set(w.next(15), 1, {1, 1, 0});
      w.shifted(0, 2, P0, COPY_DEPTH, p[1]);
      Writer::set(w.next(15), 1, {0});
      break;
    case 19: Writer::set(w.next(3), 1, {p[0], s32(d)}); break;
    case 20: Writer::set(w.next(1), 1, {p[0], p[1], s32(d)}); break;
    case 21: Writer::set(w.next(6), 1, {p[0], s32(d)}); break;
    case 22:
      w.copy(1);
      Writer::set(w.next(5), 1, {p[0], s32(d)});
      break;
    default: break;  // 0, the presets no request reaches and above 23: none
  }
}

// The preset and its parameters for a request kind; preset 0 for kinds
// outside the table.
s32 request_preset(s32 kind, s32 parameter, s32 *p) {
  // A script's parameter: a byte of alpha at most 0x80 (opaque, the slot's
  // own start value); the fraction f at most 1.
  const s32 q = clamp(parameter, 0, 128);
  // 128 is cut to 127 first, so both give exactly 1.
  const f32 f = f32(q > 127 ? 127 : q) / 127.0f;
  const u32 alpha = u32(q) << 24;
  // Stores the list in p and returns the preset number. Entries beyond the list keep the zeros the
  // caller put there.
  const auto pick = [&](s32 preset, std::initializer_list<s32> v) {
    s32 i = 0;
    for (s32 x : v) p[i++] = x;
    return preset;
  };
  // Both run past 127 on purpose of the clamps below: one alpha is full while the other, 50 or 45
  // behind, still rises. Parameter 64 gives h = 124 and g = 99, so the pairs are 124, 74 and 99,
  // 54.
  const s32 h = s32(f * 247.0f), g = s32(f * 197.0f);
  // Runs from 360 down to 0 as the parameter grows.
  const s32 sweep = s32(360.0f - f * 360.0f);
  switch (kind) {
    case 1: return pick(10, {s32(alpha | 0xFFFFFF), 0});
    case 2: return pick(10, {s32(alpha), 0});
    // A parameter of 0 still shifts by one pixel.
    case 3: return pick(11, {0x40FFFFFF, q ? q : 1});
    case 4: return pick(18, {0x40FFFFFF, q ? q : 1});
    case 5: return pick(12, {s32(alpha | 0xFFFFFF)});
    case 6: return pick(9, {0x7FFFFFFF, q > 0 ? q : 1});
    case 7: {
      // The cap keeps 128 - p[1] in preset 8 from going negative. Uncapped, 128 would give 128 -
      // 178 = -50, which grey would wrap to 206.
      const s32 m = q < 76 ? q : 76;
      return pick(8, {s32(0x80FFFFFF), m + 50, m + 10});
    }
    // Kinds 8 to 11 are white, 12 to 15 black. The odd kinds swap the two alphas and so reverse
    // the gradient.
    case 8: case 12: return pick(13, {kind == 8 ? 0xFFFFFF : 0, h < 127 ? h : 127, clamp(h - 50, 0, 127), 0});
    case 9: case 13: return pick(13, {kind == 9 ? 0xFFFFFF : 0, clamp(h - 50, 0, 127), h < 127 ? h : 127, 0});
    case 10: case 14: return pick(13, {kind == 10 ? 0xFFFFFF : 0, g < 127 ? g : 127, clamp(g - 45, 0, 127), 1});
    case 11: case 15: return pick(13, {kind == 11 ? 0xFFFFFF : 0, clamp(g - 45, 0, 127), g < 127 ? g : 127, 1});
    case 16: case 17: return pick(14, {0x7FFFFFFF, kind == 16 ? 1 : 2, sweep, 0xFF4020, 0});
    case 18: case 19: return pick(15, {0x7FFFFFFF, kind == 18 ? 1 : 0, sweep, 0xFF0000, 0});
    case 20: return pick(3, {s32(alpha | 0xFFFFFF), 0, 17, 17});
    case 21: return pick(5, {s32(alpha | 0xFFFFFF), 0, 10, -13, 0, 7});
    case 22: return pick(5, {s32(alpha | 0xFFFFFF), 0, 18, -20, 0, 7});
    case 23: return pick(5, {s32(alpha | 0xFFFFFF), 1, 10, -13, s32(alpha | 0xFAB4B4), 7});
    case 24: return pick(4, {s32(alpha | 0xFFFFFF), 0, 12, 7, 4, 0});
    case 25: return pick(16, {s32(alpha | 0xFFFFFF), 175, 22});
    case 26: return pick(11, {s32(alpha | 0xFFFFFF), 1});
    case 27: return pick(18, {s32(alpha | 0xFFFFFF), 1});
    case 28: return pick(20, {0, q});
    case 29: return pick(22, {q});
    case 30: return pick(19, {q >> 4});
    case 31: return pick(20, {2, q});
    case 32: return pick(20, {1, q});
    case 33: return pick(21, {q});
    // Scales the fraction to the current grid: with 15 by 15 cells, parameter 64 gives 113 of 225.
    case 36: return pick(1, {0x7FFFFFFF, s32(f * f32(recordGridCellCount()))});
    default: return 0;
  }
}

}  // namespace

extern "C" {

// The request is remembered even when its kind has no preset. Such a kind becomes preset 0, which
// leaves the bank empty and so ends what was set there.
void effectRequestToCommand(s32 bank, s32 kind, u32 depth, s32 parameter) {
  if (bank >= 0 && bank < RECORD_BANKS) s.last[bank] = {bank, kind, depth, parameter};
  s32 p[RECORD_PRESET_PARAMS] = {};
  recordSetPreset(bank, request_preset(kind, parameter, p), depth, p);
}

void recordSetPreset(s32 bank, s32 n, u32 depth, const s32 *params) {
  if (bank < 0 || bank >= RECORD_BANKS) return;
  // The new preset may have fewer records than the old one, whose remaining records would
  // otherwise still be drawn.
  recordClearBank(bank);
  static const s32 none[RECORD_PRESET_PARAMS] = {};
  preset(recordBanks[bank], n, depth, params ? params : none);
  recordUpdateRenderHook();
}

void recordSetSlot(s32 bank, s32 index, s32 handler, const s32 *values) {
  if (bank < 0 || bank >= RECORD_BANKS || index < 0 || index >= RECORD_BANK_SIZE) return;
  ScreenEffectRecord &r = recordBanks[bank][index];
  r.handler = u32(handler) & 0xFF;
  // Copies ten words, so values must hold that many; later words of the record keep their
  // contents. With null only the handler changes, and handler 0 frees the record.
  if (values) memcpy(words(&r) + 1, values, 10 * sizeof(s32));
  recordUpdateRenderHook();
}

// Must run after every change to the banks: it installs the hook when a record is in use and
// removes it when none is.
void recordUpdateRenderHook(void) {
  sRender.renderHooks[RECORD_RENDER_HOOK] = recordAnyUsed() ? recordRenderAll : nullptr;
}

void recordRenderAll(ZglPacket *packet) {
  if (!recordAnyUsed()) return;
  zgl_packet_add_direct(packet, recordPreDrawGifData, 9);
  // Handler numbers beyond the table are skipped, as recordSetSlot accepts any byte.
  for (auto &bank : recordBanks)
    for (ScreenEffectRecord &r : bank)
      if (r.handler >= 1 && r.handler <= u32(RECORD_HANDLERS)) recordDrawHandlers[r.handler - 1](&r, packet);
  zgl_packet_add_direct(packet, recordPostDrawGifData, 3);
  // The records have served their one frame. The pause flag and the hook go with them, so a pause
  // has to be asked for again too.
  recordClearAllBanks();
  recordUpdatePaused = 0;
  sRender.renderHooks[RECORD_RENDER_HOOK] = nullptr;
}

s32 recordAnyUsed(void) {
  for (const auto &bank : recordBanks)
    for (const ScreenEffectRecord &r : bank)
      if (r.handler != 0) return 1;
  return 0;
}

void recordClear(ScreenEffectRecord *r) {
  if (r) memset(r, 0, sizeof *r);
}
void recordClearBank(s32 bank) {
  if (bank >= 0 && bank < RECORD_BANKS) memset(recordBanks[bank], 0, sizeof recordBanks[bank]);
}
void recordClearBanks(void) { memset(recordBanks, 0, sizeof recordBanks); }
void recordClearAllBanks(void) { recordClearBanks(); }

// Stays set until recordRenderAll has drawn a frame with records; a call that finds none returns
// before resetting it.
void recordPauseUpdates(void) { recordUpdatePaused = 1; }
void recordUpdatesHold(void) { recordPauseUpdates(); }

void recordGridReset(s32 width, s32 height) {
  memset(recordGridCells, 0, sizeof recordGridCells);
  // The limits keep width times height within recordGridCells; a size of 0 or less becomes 1.
  recordGridWidth = clamp(width, 1, RECORD_GRID_MAX);
  recordGridHeight = clamp(height, 1, RECORD_GRID_MAX);
}

s32 recordGridCellCount(void) { return recordGridWidth * recordGridHeight; }

}  // extern "C"

// Points at the live entry, which the next request for that slot overwrites; null for a slot out
// of range.
const ScreenEffectRequest *screen_effect_last_request(s32 slot) {
  return slot >= 0 && slot < RECORD_BANKS ? &s.last[slot] : nullptr;
}

void screen_effect_reset_for_tests() {
  s = State{};
  recordClearAllBanks();
  recordUpdatePaused = 0;
  recordGridReset(15, 15);
  sRender.renderHooks[RECORD_RENDER_HOOK] = nullptr;
  screen_effect_draw_reset_for_tests();
}
