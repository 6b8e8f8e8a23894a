/*
 * Plays the keyframed special effects of effect records in two passes. sdvExecSpecial steps a
 * record's schedule, claims a shared table entry for a row that starts and moves the running
 * tracks on by one frame; sdvDrawSpecial then turns their current values into defocus blocks or
 * graphics-state screen settings. A schedule holds only table indices, so ending a special clears
 * both its entry and its index byte. Drawing takes a new defocus slot for a special's block, so
 * sdvClearSpecialWork has to run between drawn frames or slots 1-7 run out.
 */
#include "game2/effect/sdv_filter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/math/mmath.h"
#include "game2/effect/draw_record.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_data.h"
#include "game2/effect/sef_entry.h"
#include "game2/engine/studio.h"
#include "game2/render/defocus.h"
#include "game2/render/gif_state.h"
#include "game2/render/mmath.h"
#include "platform/console/log.h"

SdvSpecialWork sdvSpecialTable[SDV_SPECIALS];
u16 _sdvSpecialBuf[SDV_SPECIAL_SLOTS];
const s32 sdvDefocusSizeSteps[9] = {1, 3, 7, 15, 31, 63, 127, 255, 511};

namespace {

constexpr s32 kKeyCe303_003 = 0x1012F003;
constexpr s32 kScreenW = 512, kScreenH = 448;
const ZglVector kOrigin = {0, 0, 0, 1};
const ZglMatrix kUnit = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

void (*defocus_set)(s32, s32, const s32 *) = nullptr;

void defocus(s32 slot, s32 type, const s32 *block) {
  if (defocus_set) defocus_set(slot, type, block);
  else GameDefocusSet(slot, type, block);
}

s32 type_of(const SdvSpecialWork &w) { return w.track ? w.track[0] & 0xFF : 0; }
bool screen_mode(s32 type) { return type >= 10 && type <= 15; }

const s16 *key_row(const SdvSpecialWork &w, s32 k) { return w.track + SDV_SPECIAL_TRACK_HEAD + k * SDV_SPECIAL_ROW; }

// Bytes 0-3 lie in row words 2 and 3, low byte first: i = 3 is the high byte of word 3. The u16
// cast keeps a negative word from smearing its sign.
u8 byte_of(const s16 *row, s32 i) { return u8(u16(row[2 + i / 2]) >> (8 * (i & 1))); }

s32 colour_word(const s16 *v) { return s32(u32(u16(v[2])) | u32(u16(v[3])) << 16); }

// g runs in 256ths and the 128 rounds to nearest: from 10 to 20 at g = 128 gives 10 + (1408 >> 8)
// = 15.
s32 lerp(s32 v, s32 n, s32 g) { return v == n ? v : v + (((n - v) * g + 128) >> 8); }

// The specials a schedule tracks: as many index bytes as rows started.
s32 tracked(const SdvSpecialSchedule &s) {
  // count is the schedule's next row index, so rows passed over count too. start takes the lowest
  // free byte, which keeps a started special inside this range.
  const s32 n = s.head.count;
  return n < 0 ? 0 : n > SDV_SPECIAL_PER_RECORD ? SDV_SPECIAL_PER_RECORD : n;
}

SdvSpecialWork *work_of(const SdvSpecialSchedule &s, s32 i) {
  const s32 idx = s.index[i];
  // The track test also drops an index whose entry was cleared through the table while the
  // schedule still held it.
  return idx > 0 && idx < SDV_SPECIALS && sdvSpecialTable[idx].track ? &sdvSpecialTable[idx] : nullptr;
}

// A track with its head and its first two key rows inside the loaded file.
const s16 *track_at(const void *loadTag, u16 offset) {
  if (!loadTag || offset == 0 || offset == 0xFFFF) return nullptr;
  // The offset counts 16-bit words from the load tag: 0x10 means byte 32. Two rows are required
  // because advance blends a row with the one after it.
  const s16 *t = reinterpret_cast<const s16 *>(static_cast<const u8 *>(loadTag) + u32(offset) * 2);
  return sef_data_readable(t, (SDV_SPECIAL_TRACK_HEAD + 2 * SDV_SPECIAL_ROW) * 2) ? t : nullptr;
}

void start(SdvSpecialSchedule &s, const s16 *row, const void *loadTag) {
  bool byteFree = false;
  for (s32 b = 0; b < SDV_SPECIAL_PER_RECORD; ++b) {
    if (s.index[b] > 0) continue;
    byteFree = true;
    const s32 f = sdvFindFreeSpecialWork();
    if (!f) {
      s.index[b] = 0;
      // The loop runs on with byteFree set, so the log below can tell a full table from a full set
      // of index bytes.
      continue;
    }
    const s16 *track = track_at(loadTag, u16(row[1]));
    if (!track) {
      PC_LOG_ONCE("effect: a special row names no track inside its effect file: row used up");
      return;
    }
    s.index[b] = s8(f);
    SdvSpecialWork &w = sdvSpecialTable[f];
    // Zeroing starts frame and key at 0, and it has to come before track is set, since a null
    // track marks the entry as free.
    std::memset(&w, 0, sizeof w);
    w.track = track;
    // The bits above the low nibble are folded down onto it: 0x12 gives 1 | 2 = 3, and 0x100 gives
    // 0x10, the bit screen passes to gifStateSetFbp.
    w.option = u8((track[2] >> 4) | (track[2] & 15));
    w.state = SDV_SPECIAL_CHANGED;
    ZglVector at;
    // The point's matrix is copied once, at the start, so drawing through the anchor keeps the
    // place the point had then.
    if (const ZglMatrix *m = sefGetPoint(&at, &kOrigin, track[1])) {
      w.anchor = *m;
      w.pointFlag = 1;
    } else {
      w.anchor = kUnit;
    }
    return;
  }
  if (byteFree) PC_LOG_ONCE("effect: all %d specials are running: a special row starts nothing", SDV_SPECIALS - 1);
  else PC_LOG_ONCE("effect: a record's specials use all %d index bytes: row used up", SDV_SPECIAL_PER_RECORD);
}

void end(SdvSpecialWork &w, s8 &byte) {
  // The type comes from the track and the test from the values, so both must be read before the
  // record is zeroed.
  if (screen_mode(type_of(w)) && w.value[12] == 0) gifStateClearModeHook();
  sdvClearSpecialRecord(s32(&w - sdvSpecialTable));
  byte = 0;
}

// One frame of a special's track; false when it ended.
bool advance(SdvSpecialWork &w, s8 &byte) {
  const s16 *k = key_row(w, w.key), *n = k + SDV_SPECIAL_ROW;
  // track_at covered only the first two rows; as key moves on, each new pair has to be checked
  // again.
  if (!sef_data_readable(k, SDV_SPECIAL_ROW * 2 * 2)) {
    PC_LOG_ONCE("effect: a special track runs past its effect file: special ended");
    end(w, byte);
    return false;
  }
  const s32 f = w.frame;
  if (k[0] != SDV_SEQ_END && f >= k[0]) {
    const u16 nk = u16(n[0]);
    // A next word above 1024, read unsigned, ends the special one frame after this row: with k[0]
    // = 30 and 0xFFFF next, the row shows at frame 30 and the special ends at 31. Exactly 1024
    // holds this row's values instead.
    if (f > k[0] && nk > SDV_SEQ_END) {
      end(w, byte);
      return false;
    }
    if (nk >= SDV_SEQ_END) {
      std::memcpy(w.value, k, sizeof w.value);
      w.state = SDV_SPECIAL_CHANGED;
    } else if (n[0] != k[0]) {
      // Rows at 10 and 20 with f = 15 give 5 * 256 / 10 = 128, halfway. The test above keeps two
      // rows on the same frame from dividing by zero.
      const s32 g = ((f - k[0]) * 256) / (n[0] - k[0]);
      w.value[0] = k[0];
      w.value[1] = s16(lerp(k[1], n[1], g));
      u8 c[4];
      // The four bytes are blended one by one so that no carry runs from one into the next.
      for (s32 i = 0; i < 4; ++i) c[i] = u8(lerp(byte_of(k, i), byte_of(n, i), g));
      w.value[2] = s16(c[0] | c[1] << 8);
      w.value[3] = s16(c[2] | c[3] << 8);
      for (s32 i = 4; i <= 6; ++i) w.value[i] = s16(lerp(k[i], n[i], g));
      // Words 9 and 10 are blended only for types above 9; lower types copy them from the current
      // row. Word 12 is never blended.
      const s32 last = type_of(w) > 9 ? 10 : 8;
      for (s32 i = 7; i <= last; ++i) w.value[i] = s16(lerp(k[i], n[i], g));
      for (s32 i = last + 1; i <= 10; ++i) w.value[i] = k[i];
      w.value[11] = s16(lerp(k[11], n[11], g));
      w.value[12] = k[12];
      if (w.state == SDV_SPECIAL_KEY) w.state = SDV_SPECIAL_CHANGED;
    }
  }
  // The frame may reach 1024, which lets it match an end row once and step onto it. Values were
  // worked out before this step, so a KEY state set here is still visible to the draw that
  // follows.
  if (w.frame <= SDV_SEQ_FRAME_LAST) {
    ++w.frame;
    if (w.frame == u16(n[0])) {
      w.state = SDV_SPECIAL_KEY;
      ++w.key;
    }
  }
  return true;
}

s32 new_slot() { return sdvAllocSpecialWork(1); }

// The base defocus (slot 0, type 2) under a special, when free.
void take_base_slot() {
  // Specials that need the base share it: the first one claims slot 0 and later ones leave it as
  // it is.
  if (_sdvSpecialBuf[0]) return;
  _sdvSpecialBuf[0] = 1;
  s32 block[SDV_SPECIAL_BLOCK] = {0, 1};
  defocus(0, 2, block);
}

void to_slot(s32 type, const s32 *block) {
  const s32 slot = new_slot();
  // With slots 1-7 all taken, the block is dropped for this draw.
  if (slot >= 0) defocus(slot, type, block);
}

void screen(SdvSpecialWork &w, s32 type) {
  const s16 *v = w.value;
  const s32 m = type - 10;
  const s32 paramB = v[12];
  // As s8 the KEY state is -1, so KEY and APPLIED take this branch and leave the decrease alone. A
  // new special starts as CHANGED and takes the other, where word 12 counts in 256ths: 128 gives
  // 0.5.
  if (s8(w.state) <= 0 && !(w.option & SDV_SPECIAL_SCREEN_ON)) {
    gifStateSetMode(m);
    w.option |= SDV_SPECIAL_SCREEN_ON;
  } else if (w.state == SDV_SPECIAL_CHANGED && (!(w.option & SDV_SPECIAL_SCREEN_ON) || paramB)) {
    gifStateSetDecrease(f32(paramB) / 256.0f);
    w.state = SDV_SPECIAL_APPLIED;
    if (!(w.option & SDV_SPECIAL_SCREEN_ON)) {
      gifStateSetMode(m);
      w.option |= SDV_SPECIAL_SCREEN_ON;
    }
  }
  s32 out[5];
  // Half the 0.01 scale of offsets, because sdvTransOffset measures from the point to one corner:
  // 200 becomes 1.0 on either side of the centre.
  const f32 size[2] = {f32(v[8]) * 0.005f, f32(v[9]) * 0.005f};
  const s32 code = w.track[1], mode = w.track[0] >> 8;
  if (!sdvTransOffset(out, &v[4], code, v[1], size, mode, w.pointFlag ? &w.anchor : nullptr)) return;
  gifStateSetCenter(out[0], out[1]);
  gifStateSetEffectAlpha(w.option & 3, byte_of(v, 3));
  gifStateSetFbp((w.option >> 4) & 1);
  gifStateSetBlur(v[11]);
  gifStateSetDepth(out[2]);
  nmlModelUseSubWindow(0, v[7]);
  if (type == 11 && code != SDV_SPECIAL_SCREEN) {
    s32 second[5];
    const f32 size2[2] = {f32(v[10]) * 0.005f, f32(v[10]) * 0.005f};
    // The result needs no test: only the point and the camera can make this fail, and the same
    // ones just passed above.
    sdvTransOffset(second, &v[4], code, v[1], size2, mode, w.pointFlag ? &w.anchor : nullptr);
    nmlModelUseSubWindow(1, second[3]);
    nmlModelUseSubWindow(2, out[3]);
    nmlModelUseSubWindow(3, out[4]);
    return;
  }
  for (s32 i = 1; i <= 3; ++i) nmlModelUseSubWindow(i, v[7 + i]);
  if (type == 12) {
    // Type 12 reads the first three colour bytes as a signed direction; 127, 0, 0 becomes the unit
    // vector 1, 0, 0. A zero direction skips the division.
    const ZglVector dir = {f32(s8(byte_of(v, 0))), f32(s8(byte_of(v, 1))), f32(s8(byte_of(v, 2))), 1};
    const f32 l = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    ZglVector unit = l > 0 ? ZglVector{dir.x / l, dir.y / l, dir.z / l, 1} : ZglVector{0, 0, 0, 1};
    ZglVector turned;
    sefApplyPartTransform(&turned, &unit, code);
    nmlModelSetMulColor(&turned.x);
  }
}

void apply(SdvSpecialWork &w) {
  const s16 *v = w.value;
  const s32 type = type_of(w);
  const s32 c3 = byte_of(v, 3);
  const s32 colour = colour_word(v);
  s32 block[SDV_SPECIAL_BLOCK] = {};
  switch (type) {
    case 1:
      // A zero fourth colour byte means nothing to show, so types 1 to 7 return before they use up
      // a slot.
      if (!c3) return;
      block[1] = v[11], block[2] = v[1] * 256, block[3] = colour, block[4] = v[4], block[5] = v[5];
      block[6] = v[7], block[7] = v[8];
      return to_slot(1, block);
    case 3: {
      if (!c3) return;
      defocus(0, 2, block);
      const s32 b[] = {v[11], colour, v[4], v[5], v[7], v[8]};
      std::memcpy(block, b, sizeof b);
      return to_slot(3, block);
    }
    case 4: {
      if (!c3) return;
      const s32 b[] = {1, 1, v[1] * 256, colour, 0, 0, 0, 0};
      std::memcpy(block, b, sizeof b);
      return to_slot(1, block);
    }
    case 5: {
      if (!c3) return;
      // Takes the first step not below word 11: 20 gives 31. Above 511 no step fits and the size
      // stays 1.
      s32 s = 1;
      for (s32 step : sdvDefocusSizeSteps)
        if (step >= v[11]) {
          s = step;
          break;
        }
      const s32 b[] = {v[1] * 256, colour, v[4], v[5], v[7], v[8], s, s};
      std::memcpy(block, b, sizeof b);
      return to_slot(5, block);
    }
    case 6: {
      if (!c3) return;
      take_base_slot();
      const s32 b[] = {v[1] ? v[1] * 256 : 0xFFFFF8, colour, v[4], v[5], v[7], v[8]};
      std::memcpy(block, b, sizeof b);
      return to_slot(6, block);
    }
    case 7: {
      if (!c3) return;
      s32 out[5];
      const s32 code = w.track[1];
      const f32 size[2] = {f32(v[7]) * 0.01f, f32(v[8]) * 0.01f};
      // This one record is placed by the matrix kept at its start, and its width and height are
      // both cut to the smaller of the two.
      const bool ce = sefCurrentRecord && sefCurrentRecord->key == kKeyCe303_003;
      if (!sdvTransOffset(out, &v[4], code, v[1], size, w.track[0] >> 8, ce ? &w.anchor : nullptr)) return;
      if (out[0] > kScreenW - 1 || out[1] > kScreenH - 1) return;
      s32 wd = v[7], ht = v[8];
      // Screen-coordinate specials use words 7 and 8 directly as pixels; the others use the
      // projected size.
      if (code != SDV_SPECIAL_SCREEN) {
        wd = out[3], ht = out[4];
        if (w.pointFlag) {
          wd = sdv_special_limit(out[0], wd, kScreenW);
          ht = sdv_special_limit(out[1], ht, kScreenH);
        }
        if (ce) wd = ht = wd < ht ? wd : ht;
      }
      take_base_slot();
      const s32 b[] = {out[2], colour, out[0], out[1], wd, ht, v[11]};
      std::memcpy(block, b, sizeof b);
      return to_slot(7, block);
    }
    case 9:
      return to_slot(9, block);
    default:
      if (type >= 10 && type <= 14) screen(w, type);
  }
}

}  // namespace

void sdv_special_bind_defocus(void (*set)(s32, s32, const s32 *)) { defocus_set = set; }

s32 sdv_special_limit(s32 x, s32 w, s32 screen) {
  // On a 512 wide screen, x = 20 with w = 50 gives 20, and x = 500 with w = 40 gives 12.
  if (x - w < 0) w = x;
  if (x + w > screen) w = screen - x;
  return w;
}

extern "C" {

void sdvResetSpecialWork(void) {
  // Forgets the slots without switching them off, unlike sdvClearSpecialWork, which sends type 0
  // to each claimed one.
  std::memset(_sdvSpecialBuf, 0, sizeof _sdvSpecialBuf);
  std::memset(sdvSpecialTable, 0, sizeof sdvSpecialTable);
  gifStateClearModeHook();
}

void sdvClearSpecialWork(void) {
  for (s32 i = 0; i < SDV_SPECIAL_SLOTS; ++i) {
    if (!_sdvSpecialBuf[i]) continue;
    defocus(i, 0, nullptr);
    _sdvSpecialBuf[i] = 0;
  }
}

s32 sdvAllocSpecialWork(s32 any) {
  if (!any) {
    if (_sdvSpecialBuf[0]) return -1;
    _sdvSpecialBuf[0] = 1;
    return 0;
  }
  for (s32 i = 1; i < SDV_SPECIAL_SLOTS; ++i)
    if (!_sdvSpecialBuf[i]) {
      _sdvSpecialBuf[i] = 1;
      return i;
    }
  return -1;
}

s32 sdvFindFreeSpecialWork(void) {
  for (s32 i = 1; i < SDV_SPECIALS; ++i)
    if (!sdvSpecialTable[i].track) return i;
  return 0;
}

void sdvClearSpecialRecord(s32 i) {
  if (i > 0 && i < SDV_SPECIALS) std::memset(&sdvSpecialTable[i], 0, sizeof sdvSpecialTable[i]);
}

void sdvFreeSpecialSlots(SdvSpecialSchedule *schedule) {
  if (!schedule) return;
  // The range comes from head.count, so the schedule's head must not be reset before this call.
  for (s32 i = 0; i < tracked(*schedule); ++i) {
    const s32 idx = schedule->index[i];
    if (idx <= 0 || idx >= SDV_SPECIALS) continue;
    schedule->index[i] = 0;
    SdvSpecialWork &w = sdvSpecialTable[idx];
    if (w.track) {
      const s32 type = type_of(w);
      if ((screen_mode(type) && w.value[12] == 0) || type == 13) gifStateClearModeHook();
    }
    sdvClearSpecialRecord(idx);
  }
}

void sdvExecSpecial(SdvSpecialSchedule *schedule, const void *loadTag) {
  if (!schedule || !schedule->head.keys) return;
  SdvSeq &h = schedule->head;
  // Only the first call moves the frame counter; sdvCheckSeqKey then tests further rows on the
  // same frame, so several specials can start together. The end value 1024 stops the loop.
  for (s32 r = sdvExecSeqTbl(&h); r >= 0 && r <= SDV_SEQ_FRAME_LAST && h.keys; r = sdvCheckSeqKey(&h)) {
    const s16 *row = h.keys + r * h.stride;
    if (h.stride < 2 || !sef_data_readable(row, 4)) {
      PC_LOG_ONCE("effect: a special row lies outside its effect file: special schedule ended");
      h.keys = nullptr;
      break;
    }
    start(*schedule, row, loadTag);
  }
  // Runs after the starts, so a new special gets its first track step in the same call.
  for (s32 i = 0; i < tracked(*schedule); ++i)
    if (SdvSpecialWork *w = work_of(*schedule, i)) advance(*w, schedule->index[i]);
}

void sdvDrawSpecial(SdvSpecialSchedule *schedule) {
  if (!schedule) return;
  for (s32 i = 0; i < tracked(*schedule); ++i) {
    SdvSpecialWork *w = work_of(*schedule, i);
    if (!w) continue;
    const s16 key = key_row(*w, w->key)[0];
    // Holds a special back until its track reaches the current row; on the end row the last values
    // go on being drawn.
    if (key == SDV_SEQ_END || w->frame >= u16(key)) apply(*w);
  }
}

s32 sdvTransOffset(s32 *out, const s16 *offset, s32 pointCode, s32 bias, const f32 *size, s32 mode,
                   const ZglMatrix *matrix) {
  if (!out || !offset) return 0;
  if (pointCode == SDV_SPECIAL_SCREEN) {
    // Screen offsets count from the centre of the 512 by 448 screen: -256, -224 is the top left
    // corner.
    out[0] = offset[0] + 256;
    out[1] = offset[1] + 224;
    out[2] = bias * 256;
    out[3] = size ? s32(size[0]) : 0;
    out[4] = size ? s32(size[1]) : 0;
    return 1;
  }
  const ZglVector off = {f32(offset[0]) * 0.01f, f32(offset[1]) * 0.01f, f32(offset[2]) * 0.01f, 1};
  ZglVector at;
  // The stored matrix counts only for point codes with bit 0x40; otherwise the point's present
  // position is looked up.
  if (matrix && (pointCode & 0x40)) MMathApplyMatrix(&at, matrix, &off);
  else sefGetPosition(&at, &off, pointCode);
  if (mode) {
    SvEntryScale part = {};
    sefInitPartTransform(&part, pointCode, sefRequestFrames.objects[SEF_SLOT_OWNER],
                         sefRequestFrames.objects[SEF_SLOT_ATTACHMENT], sefRequestFrames.objects[SEF_SLOT_SECOND]);
    if (part.scale != 1.0f) {
      ZglVector moved;
      MMathApplyMatrix(&moved, &part.matrix, &at);
      at = moved;
    }
  }
  const sCamera *cam = zglStudioGetActiveCamera();
  if (!cam) return 0;
  ZglMatrix frame = kUnit;
  frame.m[3][0] = at.x, frame.m[3][1] = at.y, frame.m[3][2] = at.z;
  MIVector p, q;
  // A clipped point returns 0 with out unwritten, so callers must test the result before reading
  // it.
  if (MMathRotTransPersClip(&p, cam, &frame, &kOrigin)) return 0;
  const ZglVector corner = {size ? size[0] : 0, size ? size[1] : 0, 0, 1};
  MMathRotTransPersClip(&q, cam, &frame, &corner);
  // Projected values are in sixteenths of a pixel. 1792 is 2048 - 256 and 1824 is 2048 - 224, so
  // 32768 on both axes lands on the screen centre, 256, 224.
  out[0] = p.x / 16 - 1792;
  out[1] = p.y / 16 - 1824;
  s32 depth = p.z;
  if (bias) {
    depth += bias * 256;
    if (depth > 0xF00000) depth = 0xF00000;
  }
  out[2] = depth;
  out[3] = std::abs(q.x - p.x) / 16;
  out[4] = std::abs(q.y - p.y) / 16;
  return 1;
}
}
