#include "game2/effect/sdv_alter.h"

#include <cmath>
#include <cstring>

#include "common/effect/effect_common.h"
#include "common/math/mmath.h"
#include "game2/effect/draw_list.h"
#include "game2/effect/resource_slot.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sdv_seq.h"
#include "game2/effect/sef_data.h"
#include "game2/effect/sef_entry.h"
#include "game2/effect/sef_random.h"
#include "game2/engine/math.h"
#include "game2/engine/render.h"
#include "game2/render/mmath.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

AlterRecord sdvAlterTable[SDV_ALTERS];
u8 sdvAlterSerial;
s32 sdvSlerpNudgeCount;
const u32 sefAlphaBlendValues[4][2] = {{0x44, 0}, {0x48, 0}, {0x42, 0x80}, {0x6A, 0}};

namespace {

constexpr f32 kDeg = 0.017453292f;
constexpr f32 kPi = 3.14159265f;
constexpr u32 VIF_FLUSH = 0x11000000, VIF_MSCAL = 0x14000000, VIF_MSCNT = 0x17000000;
constexpr u32 VIF_UNPACK_DB = 0x6C008000, VIF_UNPACK_V4_32 = 0x6C;
constexpr u32 kEnvRows = 7;
constexpr u32 kSamples = 5;

const ZglVector kForward = {0, 0, -1, 1};
const ZglVector kMirrorXY = {-1, -1, 1, 1};
const ZglVector kAxisPositiveX = {1, 0, 0, 0}, kAxisNegativeX = {-1, 0, 0, 0};
// Codes of the parts a linked-part row follows (0 ends each list).
const s16 kLinkedPartsA[] = {68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81,
                             82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 0};
const s16 kLinkedPartsB[] = {70, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 0};

f32 dot3(const ZglVector &a, const ZglVector &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

ZglVector normalised(const ZglVector &v) {
  const f32 l = std::sqrt(dot3(v, v));
  if (!(l > 0.0f)) return {0, 0, 0, 1};
  return {v.x / l, v.y / l, v.z / l, 1};
}

bool same_axis(const ZglVector &a, const ZglVector &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

Vif1Pk *room(u32 bytes) {
  ZglPacket *p = zglPacketGetCurrent();
  return p && zgl_packet_room(p, bytes) ? &p->pk : nullptr;
}

void packet_flush() {
  if (Vif1Pk *pk = room(16)) {
    sceVif1PkCnt(pk, 0);
    sceVif1PkAddCode(pk, VIF_FLUSH);
  }
}

u128 quad(u32 a, u32 b, u32 c, u32 d) { return sv_words(a, b, c, d); }
u128 quadf(f32 a, f32 b, f32 c, f32 d) { return sv_floats(a, b, c, d); }

u128 reg(u64 value, u32 address) { return {value, address}; }

bool grow(AlterRecord &a) {
  if (a.count < SDV_ALTER_RING && a.count < a.request.maxPoints) ++a.count;
  return true;
}

void shrink(AlterRecord &a) { a.count = s16(a.count - a.request.shrink); }

bool owner_hidden(const AlterRequest &r) {
  if (r.ownerIndex < 0 || r.ownerIndex >= SEF_RECORD_COUNT) return false;
  return (pcSefScheduler[r.ownerIndex].flags & SEF_FLAG_HIDDEN) != 0;
}

void load_owner(const AlterRequest &r) {
  void *const *w = r.owner;
  if (!w) {
    sefLoadRequestBuffer(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    return;
  }
  sefGetBattleData();
  sefLoadRequestBuffer(w[0], w[1], w[2], w[3], w[4], w[5], w[6], 0);
}

void make_snake(AlterRecord &a) {
  const AlterRequest &q = a.request;
  const s32 n = q.maxPoints;
  const f32 e = sefRandf();
  sefGetPosition(&a.current, nullptr, q.point1);
  a.previous = a.current;
  ZglVector noise = {0, 0, 0, 1};
  sefNoiseNextVector(&noise.x);
  const ZglVector angles = {noise.x * 0.17453292f, noise.y * 0.17453292f, noise.z * 0.17453292f, 1};
  MMathRotateMatrixXYZ(&a.baseRotation, &MMathUnitMatrix, &angles);
  a.heading = kForward;
  a.lastDirection = kForward;
  for (s32 k = 0; k < SDV_ALTER_SNAKE; ++k) {
    ZglVector v = a.history[k];
    v.x = -v.x;
    v.y = -v.y;
    MMathQuatBetweenVectors(&a.history[k], &v, &kForward);
  }
  const f32 r = sefRandf();
  const s32 spread = n > 0 ? q.wave[0] / n : 0;
  for (s32 j = 0; j <= n && j <= SDV_ALTER_SNAKE; ++j) {
    a.ringA[j] = {0, 0, -f32(j) * q.spacing, 1};
    a.ringB[j] = {0, 0, 0, 1};
    a.phase[j] = f32(j * spread) * kDeg + r * kPi;
    a.amplitude[j] = f32(j * q.wave[3] + q.wave[2]) * 0.001f + e * 0.1f;
  }
}

void move_snake(AlterRecord &a) {
  const AlterRequest &q = a.request;
  a.previous = a.current;
  sefGetPosition(&a.current, nullptr, q.point1);
  ZglVector move = {a.current.x - a.previous.x, a.current.y - a.previous.y, a.current.z - a.previous.z, 0};
  if (sefRequestFrames.objects[SEF_SLOT_OWNER])
    sefMergeMatrixPos(&a.frame, &sefRequestFrames.matrix[SEF_SLOT_OWNER], &a.current);
  ZglMatrix rotation = a.frame, inverse;
  rotation.m[3][0] = rotation.m[3][1] = rotation.m[3][2] = 0.0f;
  rotation.m[3][3] = 1.0f;
  zglMatrixInverse(&inverse, &rotation);
  ZglVector local;
  MMathApplyMatrix(&local, &inverse, &move);
  const ZglMatrix frame = a.frame;
  MMathMulMatrix(&a.frame, &frame, &a.baseRotation);
  if (std::sqrt(dot3(local, local)) >= q.minimumMove) a.lastDirection = normalised(local);
  const ZglVector heading = a.heading;
  sdvSlerpVector(&a.heading, &a.lastDirection, &heading, f32(q.word9) * 0.01f);
  for (s32 k = SDV_ALTER_SNAKE; k > 0; --k) a.history[k] = a.history[k - 1];
  const ZglVector mirrored = {a.heading.x * kMirrorXY.x, a.heading.y * kMirrorXY.y, a.heading.z * kMirrorXY.z,
                              a.heading.w * kMirrorXY.w};
  MMathQuatBetweenVectors(&a.history[0], &mirrored, &kForward);
  const f32 c = zglSin(a.phase[0]) * a.amplitude[0];
  for (s32 k = 0; k < SDV_ALTER_SNAKE; ++k) {
    a.phase[k] -= f32(q.wave[1]) * kDeg;
    a.ringB[k] = a.ringA[k];
    a.ringB[k].y += zglSin(a.phase[k]) * a.amplitude[k] - c;
  }
}

bool uses_tex_coords(s16 sub) { return sub >= 3 && sub <= 7; }

void store_tex_coord(AlterRecord &a) {
  const AlterRequest &q = a.request;
  if (!uses_tex_coords(q.subMode) || q.maxPoints <= 0) return;
  const f32 old = a.texOffset;
  a.texOffset += q.scroll / f32(q.maxPoints);
  if (q.subMode == SDV_ALTER_SUB_CLAMP) {
    a.texCoord[a.ringStart] = a.wrapped ? 4.0f : old;
  } else if (q.subMode == SDV_ALTER_SUB_WRAP) {
    a.texCoord[a.ringStart] = old;
    if (a.texOffset > 10.0f) a.texOffset -= 10.0f;
  }
}

// Trail point k, newest first.
s32 ring_at(const AlterRecord &a, s32 k) { return ((a.ringStart - 1 - k) % SDV_ALTER_RING + SDV_ALTER_RING) % SDV_ALTER_RING; }

void send_environment(const AlterRecord &a, u64 tex0) {
  const AlterRequest &q = a.request;
  const u32 *blend = sefAlphaBlendValues[q.blend >= 0 && q.blend < 4 ? q.blend : 0];
  const u128 env[kEnvRows] = {
      quad(0x8006, 0x10000000, 0xE, 0),
      reg(tex0, 0x06),
      reg(0x5000D, 0x47),
      reg(0x60, 0x14),
      reg(q.subMode == SDV_ALTER_SUB_CLAMP ? 5 : 4, 0x08),
      reg(0x131000000ull, 0x4E),
      reg(u64(blend[0]) | u64(blend[1]) << 32, 0x42),
  };
  Vif1Pk *pk = room(48 + 16 * kEnvRows);
  if (!pk) return;
  sceVif1PkCnt(pk, 0);
  sceVif1PkOpenUpkCode(pk, 0, VIF_UNPACK_V4_32, 4, 4);
  sceVif1PkAddUpkData128N(pk, env, kEnvRows);
  sceVif1PkCloseUpkCode(pk);
  sceVif1PkCnt(pk, 0);
  sceVif1PkAddCode(pk, VIF_FLUSH);
  sceVif1PkAddCode(pk, VIF_MSCAL | SDV_ALTER_STRIP_ROUTINE / 8);
}

// The points a segment runs through: the trail's two edges, or the spine.
struct Spine {
  ZglVector a[SDV_ALTER_RING], b[SDV_ALTER_RING];
};

ZglVector hermite(const ZglVector *p, s32 n, s32 s, f32 t) {
  const s32 i0 = s > 0 ? s - 1 : 0, i3 = s + 2 < n ? s + 2 : n - 1;
  ZglVector t0, t1, out;
  MMathCalcHermitePrm(&t0, &t1, &p[i0], &p[s], &p[s + 1], &p[i3]);
  MMathCalcHermite(&out, &t0, &t1, &p[s], &p[s + 1], t);
  out.w = 1.0f;
  return out;
}

void draw_alter(AlterRecord &a) {
  AlterRequest &q = a.request;
  const s32 n = a.count;
  if (n < 2) return;
  u128 *rows = static_cast<u128 *>(sv_draw_list_take_rows(n * s32(SDV_ALTER_ROWS_PER_POINT)));
  if (q.subMode == SDV_ALTER_SUB_SCROLL_BACK && q.maxPoints > 0) {
    a.texOffset -= q.scroll / (2.0f * f32(q.maxPoints));
    if (a.texOffset < -20.0f) a.texOffset += 20.0f;
  }
  if (!rows) return;
  const bool line = q.mode == SDV_ALTER_MODE_SNAKE_LINE || (q.mode == SDV_ALTER_MODE_TRAIL && q.subMode == SDV_ALTER_SUB_LINE);
  u32 prim = line ? SDV_PRIM_LINE : SDV_PRIM_STRIP, regs = line ? SDV_REGS_LINE : SDV_REGS_STRIP;
  u64 tex0 = 0;
  if (q.textures > 0) {
    q.frameTimer += 1.0f;
    if (q.frameTimer >= q.framesPerTexture) {
      q.frameTimer = 0.0f;
      q.textureFrame = s16((q.textureFrame + 1) % q.textures);
    }
    const s32 f = q.textureFrame >= 0 && q.textureFrame < q.textures ? q.textureFrame : 0;
    tex0 = u64(q.texture[f][0]) | u64(q.texture[f][1]) << 32;
    if (!line) prim = SDV_PRIM_STRIP_TEXTURED;
  }
  send_environment(a, tex0);

  static Spine sp;
  if (q.mode == SDV_ALTER_MODE_TRAIL) {
    for (s32 k = 0; k < n; ++k) {
      sp.a[k] = a.ringA[ring_at(a, k)];
      sp.b[k] = a.ringB[ring_at(a, k)];
    }
  } else {
    for (s32 k = 0; k < n && k <= SDV_ALTER_SNAKE; ++k) {
      ZglMatrix turn;
      MMathQuatToMatrix(&turn, &a.history[k]);
      ZglVector p = a.ringB[k];
      p.w = 1.0f;
      MMathApplyMatrix(&sp.a[k], &turn, &p);
    }
  }
  const f32 alpha = q.colour[3];
  const f32 fall = n > 1 ? alpha / f32(n - 1) : 0.0f;
  const f32 du0 = q.maxPoints > 0 ? q.scroll / f32(q.maxPoints) * 0.25f : 0.0f;
  const u32 vertexRows = line ? kSamples * 2 : kSamples * 6;
  u128 *block = rows;
  for (s32 s = 0; s + 1 < n; ++s) {
    f32 u = a.texOffset + f32(s * 4) * du0, du = du0;
    if (uses_tex_coords(q.subMode)) {
      const s32 here = q.mode == SDV_ALTER_MODE_TRAIL ? ring_at(a, s) : s;
      const s32 next = q.mode == SDV_ALTER_MODE_TRAIL ? ring_at(a, s + 1) : s + 1;
      u = a.texCoord[here];
      du = (a.texCoord[next] - a.texCoord[here]) * 0.25f;
    }
    u128 *v = block + 3;
    for (u32 i = 0; i < kSamples; ++i) {
      const f32 t = f32(i) * 0.25f;
      const s32 al = s32(alpha - (f32(s) + t) * fall);
      const u128 colour = quad(q.colour[0], q.colour[1], q.colour[2], u32(al < 0 ? 0 : al));
      ZglVector ea, eb;
      if (q.mode == SDV_ALTER_MODE_TRAIL) {
        ea = hermite(sp.a, n, s, t);
        eb = line ? ea : hermite(sp.b, n, s, t);
      } else {
        const ZglVector c = hermite(sp.a, n, s, t);
        ZglVector up = c, down = c;
        if (!line) {
          up.y += q.halfWidth;
          down.y -= q.halfWidth;
        }
        MMathApplyMatrix(&ea, &a.frame, &up);
        MMathApplyMatrix(&eb, &a.frame, &down);
      }
      if (line) {
        *v++ = colour;
        *v++ = quadf(ea.x, ea.y, ea.z, 1);
      } else {
        *v++ = quadf(u, 0, 1, 0);
        *v++ = colour;
        *v++ = quadf(ea.x, ea.y, ea.z, 1);
        *v++ = quadf(u, 1, 1, 0);
        *v++ = colour;
        *v++ = quadf(eb.x, eb.y, eb.z, 1);
      }
      u += du;
    }
    block[2] = quad(0x8000, prim, regs, 0);
    sdvSetStripHeader(block, 0, s32(vertexRows + 3), s32(line ? vertexRows / 2 : vertexRows / 3), line ? 1 : 0);
    block += vertexRows + 3;
  }
  sdvPacketFlushMscnt();
  packet_flush();
}

template <typename Match>
void draw_where(Match match) {
  bool first = true;
  for (AlterRecord &a : sdvAlterTable) {
    if (!a.inUse || !match(a)) continue;
    if (first) {
      if (!sv_microcode_ready()) return;
      svLoadDrawViewMatrix();
      svBuildDrawStatePacket();
      first = false;
    }
    draw_alter(a);
  }
}

// The alter request of schedule row `w`.
AlterRequest request_of(const s16 *w, void *const *ownerWords, s32 mapper, s32 recordIndex) {
  AlterRequest q = {};
  q.owner = ownerWords;
  for (s32 i = 0; i < 4; ++i) q.colour[i] = u8(w[4 + i]);
  q.scroll = f32(w[13]);
  q.framesPerTexture = f32(w[12]);
  q.life = f32(w[1]);
  std::memcpy(&q.spacing, &w[18], 4);
  std::memcpy(&q.halfWidth, &w[20], 4);
  q.minimumMove = f32(w[26]) * 0.001f;
  q.point1 = w[8];
  q.word9 = w[9];
  q.mode = s16(w[2] >> 4);
  q.subMode = s16(w[2] & 15);
  const s16 most = q.mode == SDV_ALTER_MODE_TRAIL ? s16(SDV_ALTER_RING) : s16(SDV_ALTER_SNAKE);
  q.maxPoints = w[10] > most && q.mode != SDV_ALTER_MODE_TRAIL ? most : w[10];
  q.shrink = w[11];
  q.blend = w[3] >= 0 && w[3] < 4 ? w[3] : 0;
  q.mapper = s16(mapper);
  q.ownerIndex = s16(recordIndex);
  for (s32 i = 0; i < 4; ++i) q.wave[i] = w[22 + i];
  for (s32 p = 0; p < 2; ++p) {
    const s16 id = w[14 + 2 * p], palette = w[15 + 2 * p];
    if (id < 0 || palette < 0) continue;
    const SefImagePair pair = {u16(id), u16(palette)};
    if (sef_image_texture_word(mapper, pair, q.texture[q.textures])) {
      ++q.textures;
    } else {
      PC_LOG_ONCE("effect: an alter's texture %d/%d is not in image mapper %d: left out", id, palette, mapper);
    }
  }
  return q;
}

void create_logged(const AlterRequest &q) {
  if (sdvCreateAlter(&q) < 0) PC_LOG_ONCE("effect: all %d alters are in use: an alter row makes nothing", SDV_ALTERS);
}

}  // namespace

extern "C" {

void sdvScheduleAlter(SdvSeq *head, void *const *ownerWords, s32 mapper, s32 recordIndex) {
  if (!head || !head->keys) return;
  for (s32 r = sdvExecSeqTbl(head); r >= 0 && r <= SDV_SEQ_FRAME_LAST; r = sdvCheckSeqKey(head)) {
    const s16 *w = head->keys + r * SDV_ALTER_ROW_WORDS;
    if (head->stride != SDV_ALTER_ROW_WORDS || !sef_data_readable(w, SDV_ALTER_ROW_WORDS * 2)) {
      PC_LOG_ONCE("effect: an alter row lies outside its effect file: alter schedule ended");
      head->keys = nullptr;
      return;
    }
    AlterRequest q = request_of(w, ownerWords, mapper, recordIndex);
    if (w[8] == SDV_ALTER_LINKED_A || w[8] == SDV_ALTER_LINKED_B) {
      for (const s16 *c = w[8] == SDV_ALTER_LINKED_A ? kLinkedPartsA : kLinkedPartsB; *c; ++c) {
        if (!sefGetLinkedFlag(*c - 65)) continue;
        q.point1 = *c;
        create_logged(q);
      }
    } else {
      create_logged(q);
    }
  }
}

s32 sdvCreateAlter(const AlterRequest *request) {
  if (!request) return -1;
  for (s32 i = 0; i < SDV_ALTERS; ++i) {
    AlterRecord &a = sdvAlterTable[i];
    if (a.inUse) continue;
    sdvAlterSerial = u8(sdvAlterSerial + 1);
    a.request = *request;
    a.inUse = 1;
    a.serial = sdvAlterSerial;
    a.count = 0;
    a.ringStart = 0;
    a.texOffset = 0.0f;
    if (a.request.mode != SDV_ALTER_MODE_TRAIL) make_snake(a);
    return s32(sdvAlterSerial) << 16 | i;
  }
  return -1;
}

void sdvExecAlter(AlterRecord *alter) {
  if (!alter || !alter->inUse) return;
  AlterRecord &a = *alter;
  AlterRequest &q = a.request;
  const bool endless = q.life == f32(SDV_ALTER_ENDLESS);
  if (owner_hidden(q)) {
    if (endless) {
      if (a.count < 1) return;
      --a.count;
    } else {
      q.life -= 1.0f;
      if (a.count > 0) --a.count;
    }
  } else if (endless) {
    grow(a);
  } else {
    q.life -= 1.0f;
    if (q.life > 0.0f) grow(a);
    else shrink(a);
  }
  if (a.count < 1) {
    if (q.life < 0.0f) sdvDestroyAlter(&a);
    return;
  }
  load_owner(q);
  if (q.mode == SDV_ALTER_MODE_TRAIL) {
    sefGetPosition(&a.ringA[a.ringStart], nullptr, q.point1);
    if (q.subMode != SDV_ALTER_SUB_LINE) sefGetPosition(&a.ringB[a.ringStart], nullptr, q.word9);
  } else {
    move_snake(a);
  }
  store_tex_coord(a);
  if (++a.ringStart >= SDV_ALTER_RING) {
    a.ringStart = 0;
    a.wrapped = 1;
  }
}

void sdvExecAlters(void) {
  for (AlterRecord &a : sdvAlterTable)
    if (a.inUse) sdvExecAlter(&a);
}

void sdvDrawAlter(AlterRecord *alter) {
  if (alter && alter->inUse) draw_alter(*alter);
}

void sdvDrawAlters(s32 mapper) {
  draw_where([mapper](const AlterRecord &a) { return a.request.mapper == mapper; });
}

void sdvDrawOwnerAlters(s32 recordIndex) {
  draw_where([recordIndex](const AlterRecord &a) { return a.request.ownerIndex == recordIndex; });
}

void sdvKillAlter(s32 handle) {
  if (handle < 0) return;
  const s32 i = handle & 0xFFFF;
  if (i >= SDV_ALTERS) return;
  AlterRecord &a = sdvAlterTable[i];
  if (a.inUse && a.serial == ((handle >> 16) & 0xFF)) sdvDestroyAlter(&a);
}

void sdvDestroyOwnerAlters(s32 recordIndex) {
  if (recordIndex < 0) return;
  for (AlterRecord &a : sdvAlterTable)
    if (a.inUse && a.request.ownerIndex == recordIndex) sdvDestroyAlter(&a);
}

void sdvDestroyAlter(AlterRecord *alter) {
  if (alter) std::memset(alter, 0, sizeof *alter);
}

void sdvInitAlter(AlterRecord *alter) { sdvDestroyAlter(alter); }

void sdvInitAlters(void) { std::memset(sdvAlterTable, 0, sizeof sdvAlterTable); }

void sdvDestroyAlters(void) { sdvInitAlters(); }

void sdvSlerpVector(ZglVector *out, const ZglVector *to, const ZglVector *from, f32 t) {
  if (!out || !to || !from) return;
  ZglVector b = *to;
  f32 d = dot3(b, *from);
  if (d >= 0.9999f) {
    *out = *from;
    return;
  }
  if (d <= -0.9999f) {
    const f32 nudge = (sdvSlerpNudgeCount++ & 1) ? 0.002f : -0.002f;
    if (same_axis(b, kAxisPositiveX) || same_axis(b, kAxisNegativeX)) b.z += nudge;
    else b.x += nudge;
    d = dot3(b, *from);
  }
  const f32 angle = std::acos(d < -1.0f ? -1.0f : d > 1.0f ? 1.0f : d);
  const f32 s = zglSin(angle);
  f32 wt = t, wf = 1.0f - t;
  if (s != 0.0f) {
    wt = zglSin(angle * t) / s;
    wf = zglSin(angle * (1.0f - t)) / s;
  }
  const ZglVector mix = {b.x * wt + from->x * wf, b.y * wt + from->y * wf, b.z * wt + from->z * wf, 1};
  *out = normalised(mix);
}

void sdvSetStripHeader(u128 *block, s32, s32 rows, s32 loops, s32 line) {
  if (!block || rows < 1) return;
  sdvPacketFlushMscnt();
  block[0] = quad(0, 0, 0, (u32(rows - 1) << 16) + VIF_UNPACK_DB);
  block[1] = quad(u32(loops), u32(line), 0, 0);
  u32 tag[4];
  std::memcpy(tag, &block[2], 16);
  tag[0] = (tag[0] & 0xFFFF0000u) | ((tag[0] + u32(loops)) & 0xFFFFu);
  std::memcpy(&block[2], tag, 16);
  if (Vif1Pk *pk = room(32)) sceVif1PkRef(pk, block, u32(rows), 0, 0, 0);
}

void sdvPacketFlushMscnt(void) {
  if (Vif1Pk *pk = room(16)) {
    sceVif1PkCnt(pk, 0);
    sceVif1PkAddCode(pk, VIF_FLUSH);
    sceVif1PkAddCode(pk, VIF_MSCNT);
  }
}
}
