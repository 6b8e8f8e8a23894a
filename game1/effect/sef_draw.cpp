// The effect drawing passes. Every drawer builds GIF data in the scratchpad
// packet and sends it before it returns, so the packet is empty between
// uses; the passes set the GS state up at their start and give back the
// depth writes, the filtering and the model lighting at their end.
#include "game1/effect/sef_draw.h"

#include <cstring>
#include <initializer_list>

#include "game1/effect/battle_view.h"
#include "game1/engine/mmath.h"
#include "game1/effect/effect_mem.h"
#include "game1/effect/effect_res.h"
#include "game1/effect/image_mapper.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sdv_alter.h"
#include "game1/effect/sef_draw_particle.h"
#include "game1/effect/sef_line.h"
#include "game1/effect/sef_particle.h"
#include "game1/effect/sef_script.h"
#include "game1/engine/camera.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "game1/nml/nml.h"
#include "common/screen/gs_reg.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"

extern "C" {
// Starts in the state SGsInitGifPacket gives, so the first writer needs no set-up call.
SGsPacket _packet = {0, 0, 1, (u128 *)(uintptr_t)SGS_SCRATCHPAD};
s32 _draw3D, _nowImage, _nEffect2D;
ZglMatrix _defMatLcMod, _defMatLc, _defMatLn;
ZglMatrix _svClipMatrix;
ZglVector _svScreenScale, _svScreenOffset;
}

namespace {

// Added to screen pixels to reach GS primitive coordinates: the screen centre that the 2D particle
// drawer uses, 256 by 224, lands on 2048 on both axes.
constexpr u32 GS_X0 = 1792, GS_Y0 = 1824;
constexpr s32 FIELD_FIRST = SRS_FIELD_SLOT, GROUPS = SV_MAPPERS;
// Mapper slots with both ends included: 2 to 10 are uploaded for the party, 11 to 13 for the
// enemies.
constexpr s32 CHARACTER_FIRST = 2, CHARACTER_LAST = 10, ENEMY_FIRST = 11, ENEMY_LAST = 13;

struct DrawState {
  u32 toldFrame = 0xFFFFFFFFu;
  s32 lastEftNo = -1;  // the last effect number classified, and its category
  s32 lastCategory = 0;
  bool toldMapper = false;
};
DrawState ds;

// One register write through A+D in a packet of its own, sent at once.
void send_regs(const u32 *regs, const u64 *values, u32 n) {
  SGsPacket &p = _packet;
  // Room is asked for the tag and all n writes at once, because the tag already promises n loops:
  // if single writes were dropped, the GIF would take whatever came next as register writes.
  if (!sgs_room(&p, n + 1)) return;
  p.buffer[p.count++] = sgs_quad(gif_tag_lo(n, true, GIF_FLG_PACKED, 1), GIF_REG_AD);
  for (u32 i = 0; i < n; ++i) SGsAddReg(&p, regs[i], values[i]);
  SGsSendPacket(&p);
}

bool mapper_loaded(s32 i) { return _imageMapper[i].loaded > 0; }

// An effect whose own file's mapper has been emptied would draw images no
// longer in GS memory: it is not drawn (said once).
bool mapper_held(const EffectScheduler &s) {
  // The range tests come before the lookup, since the number indexes _imageMapper; a number
  // outside 1 to SV_MAPPERS - 1 counts as held.
  if (s.mapper <= 0 || s.mapper >= SV_MAPPERS || mapper_loaded(s.mapper)) return true;
  if (!ds.toldMapper) {
    ds.toldMapper = true;
    pc_log("effect %d: its file's images are no longer mapped (mapper %d): not drawn", s.request.eftNo, s.mapper);
  }
  return false;
}

// Uploads the loaded mappers first..last; TEXFLUSH when an image went up.
void upload(s32 first, s32 last) {
  s32 images = 0;
  for (s32 i = first; i <= last; ++i)
    if (mapper_loaded(i)) images += svLoadImageList(&_imageMapper[i]);
  // The GS texture cache may still hold texels of the images just replaced, so the flush follows
  // the last upload and precedes any drawing.
  if (images) SGsTexFlush();
}

// In the 2D pass a group is drawn only when it, or the battle file, met 2D lines.
bool group_2d(s32 group) { return _imageLineCount[group].lines2D || _imageLineCount[SRS_SLOT_BATTLE].lines2D; }

// Remembers one answer, so neighbouring schedulers with the same effect number are analysed once.
// The starting pair makes -1 give category 0 without an analysis.
s32 category_of(s32 eftNo) {
  if (eftNo != ds.lastEftNo) {
    s32 set = 0, category = 0;
    srsAnalyzeEftNo(eftNo, &set, &category);
    ds.lastEftNo = eftNo;
    ds.lastCategory = category;
  }
  return ds.lastCategory;
}

s32 field_eft(s32 mapper) { return _srsMemRes.loaded[mapper]; }

// Every drawn emitter of the scheduler's active lines, in order.
template <typename F>
void each_emitter(EffectScheduler &s, F &&draw) {
  for (EffectLine &l : s.lines) {
    if (!l.data) continue;
    for (u8 e : l.instances) {
      // The empty marker is tested before the lookup, as it is not an emitter number.
      SefEmitter *m = e == SEF_SLOT_EMPTY ? nullptr : sef_emitter_at(e);
      if (m && m->state != SEF_EM_FREE) draw(l, *m);
    }
  }
}

// Draws an effect that follows its own frame, in the normal and model passes. Without caster and
// target objects the frame is the world matrix alone; with either, it is world times local, and
// the scale is then measured from the product.
void draw_own_frame(EffectScheduler &s, const sCamera *camera) {
  SefDrawPrm prm;
  if (!s.casterObject && !s.targetObject) {
    prm.frame = s.world;
    prm.scale = s.scale.x;
  } else {
    MMathMulMatrix(&prm.frame, &s.world, &s.local);
    prm.scale = sefGetMatrixScale(&prm.frame);
  }
  // One radius serves all emitters of the effect: scale 2 with param 50 culls with a radius of
  // 100.
  const f32 radius = prm.scale * s.param;
  _battleData.param = radius;
  each_emitter(s, [&](EffectLine &l, SefEmitter &m) {
    // Only counted here: in the 2D pass svDrawSchedulerBlk sends these lines through
    // sefDrawParticleList instead.
    if (sef_line_is_2d(m)) return sef_count_line(true);
    // Lines with their own matrices are not culled, because their particles are placed by their
    // parent matrices and not by the frame that moves the spawn point here.
    if (!(l.flags & SEF_LINE_OWN_MATRICES) && (s.flags & SEF_F_CLIP) && _draw3D == SEF_PASS_NORMAL && camera) {
      ZglVector c;
      MMathApplyMatrix(&c, &prm.frame, &m.spawn);
      // sefClipViewVolume reads w as the radius, so it is set after the transform has written the
      // vector.
      c.w = radius;
      if (sefClipViewVolume(&c, camera)) return;
    }
    prm.plane = sef_line_plane_flags(m);
    sefDrawParticleListCf(&m, &prm, &s, (l.flags & SEF_LINE_OWN_MATRICES) != 0);
  });
}

}  // namespace

extern "C" {

// ---- The packet.

void SGsSendPacket(SGsPacket *p) {
  if (!p) return;
  // The battle's 2D packets go the same way: CNT, FLUSH, DIRECTHL, the data copied.
  sGrGp gp = {p->buffer, p->count};
  bview_packet_send(&gp);
  // Rewinding at once is possible because the send has copied the data; the next writer starts at
  // quadword 0.
  SGsInitGifPacket(p);
}

void SGsTexFlush(void) {
  static const u32 regs[] = {zgs::TEXFLUSH};
  static const u64 values[] = {1};
  send_regs(regs, values, 1);
}

void SGsInitEnv(void) {
  SGsTexFlush();
  static const u32 regs[] = {zgs::TEST_1, zgs::TEX1_1, zgs::CLAMP_1, zgs::ZBUF_1};
  static const u64 values[] = {SGS_TEST_ON, SGS_TEX1, SGS_CLAMP, SGS_ZBUF_MASKED};
  send_regs(regs, values, 4);
  if (const sLightSet *l = zglStudioGetLight2()) _defLight = *l;
  // Must run before the matrices are read below: they are taken from the light set it has just
  // worked on.
  zglLightCalcMatrix(&_defLight);
  _defMatLcMod = _defLight.colour_matrix;
  _defMatLc = _defMatLcMod;
  // Clearing the upper 3x3 removes the light colours and leaves row 3, the ambient colour, which
  // svDrawModel uses for blended models.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) _defMatLc.m[r][c] = 0.0f;
  _defMatLn = _defLight.light_matrix;
}

void SGsSetZTestEnv(s32 on) {
  static const u32 regs[] = {zgs::TEST_1};
  const u64 values[] = {on ? SGS_TEST_ON : SGS_TEST_OFF};
  send_regs(regs, values, 1);
}

void SGsRestoreEnv(void) {
  static const u32 regs[] = {zgs::ZBUF_1, zgs::TEX1_1};
  static const u64 values[] = {SGS_ZBUF_WRITE, SGS_TEX1_NEAREST};
  send_regs(regs, values, 2);
  // svDrawModel sets a tinted light for each model, so the untinted one goes back here. It is the
  // copy SGsInitEnv made, which must have run first.
  nmlModelSetLight(&_defMatLcMod, &_defMatLn);
}

// ---- The GIF builder.

void SGsInitGifPacket(SGsPacket *p) {
  p->count = 0;
  p->tag = 0;
  p->loops = 1;
  p->buffer = (u128 *)(uintptr_t)SGS_SCRATCHPAD;
}

void SGsOpenGifPacket(SGsPacket *p, u32 prim, u64 regs, u32 nreg) {
  if (!sgs_room(p, 1)) return;
  p->loops = 1;
  p->tag = p->count;
  // The loop count is left 0 in the tag and filled in by SGsCloseGifPacket, which finds the tag
  // through p->tag.
  p->buffer[p->count++] = sgs_quad(gif_tag_lo(0, true, GIF_FLG_PACKED, nreg, true, prim), regs);
}

void SGsCloseGifPacket(SGsPacket *p) {
  if (p->tag >= p->count) return;  // the open was dropped
  // The count is ORed in, which is right only while the field is still 0: closing with 1 and again
  // with 2 would leave 3.
  p->buffer[p->tag].lo |= p->loops & GIF_TAG_NLOOP_MASK;
}

void SGsAddReg(SGsPacket *p, u32 reg, u64 value) {
  if (sgs_room(p, 1)) p->buffer[p->count++] = sgs_quad(value, reg);
}

void SGsAddGifRGBA(SGsPacket *p, const u128 *colour) { SGsAddGifData(p, colour); }

void SGsAddGifData(SGsPacket *p, const u128 *data) {
  if (sgs_room(p, 1)) p->buffer[p->count++] = *data;
}

void SGsAddGifXYZ2(SGsPacket *p, s32 x, s32 y, u32 z, u32 fourth) {
  if (!sgs_room(p, 1)) return;
  // GS positions have four fraction bits, hence the factor 16: x 256 becomes (256 + 1792) * 16 =
  // 32768. In packed XYZ2 data, bit 15 of the fourth word holds back the drawing kick.
  const u32 w[4] = {(u32)(x + (s32)GS_X0) * 16u, (u32)(y + (s32)GS_Y0) * 16u, z, fourth};
  memcpy(&p->buffer[p->count++], w, sizeof w);
}

void SGsAddGifSTQ(SGsPacket *p, f32 s, f32 t, f32 q) {
  if (!sgs_room(p, 1)) return;
  const f32 w[4] = {s, t, q, 0.0f};
  memcpy(&p->buffer[p->count++], w, sizeof w);
}

void SGsAddGifUV(SGsPacket *p, s32 u, s32 v) {
  if (!sgs_room(p, 1)) return;
  const u32 word = ((u32)(u * 16) & 0xFFFFu) | (u32)(v * 16) << 16;
  memcpy(&p->buffer[p->count++], &word, sizeof word);
}

// ---- The passes.

void svDrawScheduler(void) {
  _draw3D = SEF_PASS_NORMAL;
  // Only the 2D total restarts here; the counts per group keep what the model pass gathered.
  _nEffect2D = 0;
  _nowImage = 0;
  svDrawSchedulerParticle();
}

void svDrawScheduler2D(void) {
  if (!_nEffect2D) return;
  _nowImage = 0;
  _draw3D = SEF_PASS_2D;
  svDrawSchedulerParticle();
}

void svDrawScheduler3D(void) {
  _draw3D = SEF_PASS_3D;
  memset(_imageLineCount, 0, sizeof _imageLineCount);
  SGsInitEnv();
  auto blk = [](s32 group, s32 category, s32 eftNo) {
    // Set before the effects are walked, since sef_count_line books each 2D line under this slot.
    _nowImage = group;
    svDrawSchedulerBlk(category, eftNo);
  };
  if (mapper_loaded(SRS_SLOT_COMMON)) blk(SRS_SLOT_COMMON, SRS_CAT_COMMON, 0);
  blk(SRS_SLOT_PARTY, SRS_CAT_PARTY, 0);
  blk(SRS_SLOT_ENEMY, SRS_CAT_ENEMY, 0);
  blk(SRS_SLOT_BATTLE, SRS_CAT_BATTLE, 0);
  blk(SRS_SLOT_FIELD_COMMON, SRS_CAT_FIELD_COMMON, 0);
  for (s32 i = FIELD_FIRST; i < GROUPS; ++i)
    if (mapper_loaded(i) && field_eft(i) > 0) blk(i, SRS_CAT_FIELD, field_eft(i));
  bview_objects_first();
  SGsRestoreEnv();
}

// Shared by the normal and 2D passes. Each group's images go up just before its effects draw; in
// the 2D pass, groups without counted 2D lines are mostly skipped to save the uploads.
void svDrawSchedulerParticle(void) {
  const bool flat = _draw3D == SEF_PASS_2D;
  SGsInitEnv();
  if (mapper_loaded(SRS_SLOT_COMMON)) {
    upload(SRS_SLOT_COMMON, SRS_SLOT_COMMON);
    svDrawSchedulerBlk(SRS_CAT_COMMON, 0);
  }
  svDrawMissile(SRS_CAT_COMMON);
  struct Group {
    s32 first, last, category;
  };
  static const Group actors[] = {{CHARACTER_FIRST, CHARACTER_LAST, SRS_CAT_PARTY}, {ENEMY_FIRST, ENEMY_LAST, SRS_CAT_ENEMY}};
  for (const Group &g : actors) {
    if (!flat || group_2d(g.first)) {
      upload(g.first, g.last);
      svDrawSchedulerBlk(g.category, 0);
      svDrawAlters(g.category);
    }
    svDrawMissile(g.category);
  }
  if (mapper_loaded(SRS_SLOT_BATTLE) && (!flat || _imageLineCount[SRS_SLOT_BATTLE].lines2D)) {
    upload(SRS_SLOT_BATTLE, SRS_SLOT_BATTLE);
    svDrawSchedulerBlk(SRS_CAT_BATTLE, 0);
  }
  svDrawAlters(SRS_CAT_BATTLE);
  svDrawMissile(SRS_CAT_BATTLE);
  if (mapper_loaded(SRS_SLOT_FIELD_COMMON)) {
    upload(SRS_SLOT_FIELD_COMMON, SRS_SLOT_FIELD_COMMON);
    svDrawSchedulerBlk(SRS_CAT_FIELD_COMMON, 0);
  }
  for (s32 i = FIELD_FIRST; i < GROUPS; ++i) {
    if (!mapper_loaded(i) || (flat && !_imageLineCount[i].lines2D)) continue;
    upload(i, i);
    // A number of 0 would mean no filter to svDrawSchedulerBlk and draw every field effect with
    // this slot's images, so it is kept out.
    if (field_eft(i) > 0) svDrawSchedulerBlk(SRS_CAT_FIELD, field_eft(i));
  }
  SGsRestoreEnv();
}

void svDrawSchedulerBlk(s32 category, s32 eftNo) {
  for (EffectScheduler &s : _scheduler) {
    if (!s.table) continue;
    const s32 n = s.request.eftNo;
    // An eftNo above 0 narrows the category to that one effect; 0 takes the whole category.
    if (category_of(n) != category || (eftNo > 0 && eftNo != n)) continue;
    SGsSetZTestEnv(!(s.flags & SEF_F_NO_DEPTH));
    // Visibility is tested first, so a hidden effect does not use up the single log line of
    // mapper_held.
    if (!s.visible || !mapper_held(s)) continue;
    const sCamera *camera = zglStudioGetActiveCamera();
    // Without an active camera the particle drawers go on with the last one copied.
    if (camera) {
      _svClipMatrix = camera->world_to_clip;
      _svScreenScale = camera->screen_scale;
      _svScreenOffset = camera->screen_offset;
    }
    _battleData.flags = s.flags;
    _battleData.follow = (s.flags & SEF_F_FOLLOW) != 0;
    // Sprites of the 2D layer are placed in screen units, so that pass ignores the effect's frame
    // even when it follows one.
    if (!(s.flags & SEF_F_FOLLOW) || _draw3D == SEF_PASS_2D) {
      _battleData.position = s.position;
      each_emitter(s, [](EffectLine &, SefEmitter &m) { sefDrawParticleList(&m); });
    } else {
      draw_own_frame(s, camera);
    }
  }
}

void svDrawAlters(s32 category) {
  if (_draw3D == SEF_PASS_NORMAL) sdvDrawAlters(category);
}

void svDrawMissile(s32 category) {
  // The passes offer each category in turn; the objects are drawn at the one _scMslCate names,
  // which fixes their place in the drawing order.
  if (_draw3D == SEF_PASS_NORMAL && category == _scMslCate) bview_objects_second();
}

s32 sefClipViewVolume(const ZglVector *sphere, const sCamera *camera) {
  if (!sphere || !camera) return 0;
  const f32 r = sphere->w;
  const ZglVector p = {sphere->x, sphere->y, sphere->z, 1.0f};
  for (int k : {1, 0}) {
    ZglVector d;
    MMathApplyMatrix(&d, &camera->plane_matrices[k], &p);
    // Each matrix gives three plane distances, positive towards the outside. With radius 100, a
    // distance of 100 culls the sphere and 99 keeps it; one plane is enough.
    if (d.x >= r || d.y >= r || d.z >= r) return 1;
  }
  return 0;
}

}  // extern "C"

bool sgs_room(const SGsPacket *p, u32 qwc) {
  // Filling the packet exactly is allowed: at 1,000 quadwords, 24 more fit and 25 do not.
  if (p->count + qwc <= SGS_PACKET_QWC) return true;
  if (ds.toldFrame != FrameCount) {
    ds.toldFrame = FrameCount;
    pc_log("effect: the GS packet is full at %u of %u quadwords: drawing dropped this frame", p->count,
           SGS_PACKET_QWC);
  }
  return false;
}
