/*
 * Samples the cut-scene's key tracks at one frame, keeps the values in the records of the cfe
 * tables and hands them on to the engine. cfeEvaluate runs the table passes in a fixed order, and
 * each pass goes through its records by their checked accessors. A channel without a track leaves
 * its field alone, so records carry their last value from frame to frame. The camera has its own
 * entry, cfeCameraEvaluate, and movie monitors are only sampled in the pass: cfeEntryTableUpdate
 * plays and draws them. Effect, movie and quad-drawing calls go through one replaceable table of
 * function pointers.
 */
#include "game2/cutscene/cfe_eval.h"

#include <cmath>
#include <cstring>

#include "common/math/matrix_stack.h"
#include "common/math/scalar.h"
#include "common/screen/gs_reg.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_start.h"
#include "game2/engine/math.h"
#include "game2/engine/render.h"
#include "game2/engine/sound.h"
#include "game2/engine/studio.h"
#include "game2/field/assert.h"
#include "game2/motion/ti_dynamics.h"
#include "game2/render/pxy.h"
#include "game2/render/pxy_direct.h"
#include "game2/render/pxy_packet.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

// Row order is the track index in CfeActorRec::body, and the CH_ constants below count along it.
// The evaluators here do not read the sampling column; each picks smooth or step itself, so a
// change in a row needs the same change in the code that samples that channel.
const CfeActorChannel cfeActorChannels[CFE_ACTOR_BODY_TRACKS] = {
    {CFE_SMOOTH, "position x"},
    {CFE_SMOOTH, "position y"},
    {CFE_SMOOTH, "position z"},
    {CFE_SMOOTH, "rotation x"},
    {CFE_SMOOTH, "rotation y"},
    {CFE_SMOOTH, "rotation z"},
    {CFE_SMOOTH, "scale x"},
    {CFE_SMOOTH, "scale y"},
    {CFE_SMOOTH, "scale z"},
    {CFE_STEP, "motion number"},
    {CFE_STEP, "selector"},
    {CFE_STEP, "motion slot"},
    {CFE_STEP, "blend frames"},
    {CFE_STEP, "play range start"},
    {CFE_STEP, "play range end"},
    {CFE_STEP, "parentActID"},
    {CFE_STEP, "parentMatID"},
    {CFE_STEP, "speed A"},
    {CFE_STEP, "speed B"},
    {CFE_SMOOTH, "alpha"},
    {CFE_STEP, "direction-offset index"},
    {CFE_STEP, "solver passes"},
    {CFE_STEP, "draw type"},
    {CFE_STEP, "extra flag"},
    {CFE_STEP, "force motion reset"},
};

namespace {

const char kSource[] = "cfeEvaluate";

// Channels 0-8 are position, rotation and scale, sampled as three runs of three, so the named ones
// start at 9 and end at 24, the last of the 25 body tracks.
enum : s32 {
  CH_MOTION = 9,
  CH_SELECTOR,
  CH_SLOT,
  CH_BLEND,
  CH_RANGE_START,
  CH_RANGE_END,
  CH_PARENT,
  CH_PARENT_JOINT,
  CH_SPEED_A,
  CH_SPEED_B,
  CH_ALPHA,
  CH_DIR_OFFSET,
  CH_SOLVER,
  CH_DRAW_TYPE,
  CH_EXTRA,
  CH_FORCE_RESET,
};
enum : s32 { HEAD_LOOK, HEAD_X, HEAD_Y, HEAD_Z };
enum : s32 { FOG_PARAMS = 3, FOG_ENABLE = 7 };
enum : s32 { SLOT_KIND, SLOT_VALUE, SLOT_PARAMETER };
enum : s32 { SND_VOLUME, SND_FADE };
// Tracks 0-5 hold the camera's place and angle, which are sampled as runs of three and need no
// names.
enum : s32 { CAM_FOV = 6, CAM_SHAKE_ENABLE, CAM_SHAKE_PERIOD, CAM_SHAKE_AMPLITUDE };
constexpr s32 MONITOR_REWIND = 9;
// Eight 32-bit mask words, one bit a part; actorParts stops here even when an actor has more part
// keys.
constexpr s32 PART_MASK_BITS = 32 * 8;
constexpr u32 EFFECT_OWNER_FLAG = 128;
constexpr f32 MONITOR_MIN_SCALE = 0.05f;
// An image transfer's packet: its registers, then a tag and a reference
// for each piece of up to 0x7FFF quadwords.
constexpr u32 UPLOAD_HEADER_BYTES = 128, UPLOAD_PIECE_BYTES = 64, UPLOAD_PIECE_QWC = 0x7FFF;
const f32 cfeShakeSigns[2] = {-1.0f, 1.0f};

// Declared ahead of its body because kEngine needs its address.
void drawQuadGs(const CfeMonitorRec *monitor, const void *screen, const f32 (*st)[2], u8 alpha);

const CfeEvalCalls kEngine = {
    sefCreateEffectCf, sefKillEffect, sefSetOwnerFlags, sefClearOwnerFlags, sefExecEffectSteps,
    sefSetRecordOwner, zglMoviePlay,  zglMovieRewind,   drawQuadGs,
};
// Never null: the setter puts kEngine back when given none, so callers use it unchecked.
const CfeEvalCalls *calls = &kEngine;

// A null track means the channel is not animated, and its destination must keep what it holds.
inline bool keyed(const CfeKey *track) { return track != nullptr; }
inline f32 smooth(const CfeKey *track, s32 frame) { return cfeTrackSample(track, frame); }
inline f32 step(const CfeKey *track, s32 frame) { return cfeTrackSampleStep(track, frame); }
inline s32 stepInt(const CfeKey *track, s32 frame) { return (s32)step(track, frame); }

// Smooth channels into consecutive floats; an empty track leaves its float.
void sampleInto(f32 *out, CfeKey *const *tracks, s32 count, s32 frame) {
  // Callers pass the x of a vector as out, so this relies on x, y and z lying next to each other
  // as floats.
  for (s32 i = 0; i < count; ++i)
    if (keyed(tracks[i])) out[i] = smooth(tracks[i], frame);
}

void setBit(u32 &word, u32 bit, bool on) { word = on ? word | bit : word & ~bit; }

// Writes straight into the actor, with no copy in the record. It runs first because headFollow
// reads the new position and rotation.
void actorBody(CfeActorRec *r, ZorvActor *a, s32 frame) {
  CfeKey **t = r->body;
  sampleInto(a->position, t + 0, 3, frame);
  sampleInto(a->rotation, t + 3, 3, frame);
  sampleInto(a->scale, t + 6, 3, frame);
}

// Keeps the head target ahead of the actor as it turns.
void headFollow(CfeActorRec *r, const ZorvActor *a) {
  // Only the direction changes: the horizontal distance and the height are kept. With the target 3
  // away in x and 4 in z, ahead is 5; a turn of 0 puts it 5 along +z from the actor. Keyed head
  // coordinates are written later, by actorHead, and replace this result.
  ZglVector &t = r->headTarget;
  const f32 *p = a->position;
  const f32 dx = t.x - p[0], dz = t.z - p[2];
  const f32 ahead = std::sqrt(dx * dx + dz * dz), up = t.y - p[1];
  const f32 turn = a->rotation[1];
  t.x = p[0] + ahead * std::sin(turn);
  t.y = p[1] + up;
  t.z = p[2] + ahead * std::cos(turn);
}

// Blend frames and speeds are set before the motion is started, and the play range after it,
// because a start reloads playStart and playEnd from the motion's own range.
void actorMotion(CfeActorRec *r, ZorvActor *a, s32 frame) {
  CfeKey **t = r->body;
  if (keyed(t[CH_BLEND])) {
    r->blendFrames = step(t[CH_BLEND], frame);
    ZorvActorSetBlendFrames(a, r->blendFrames);
    ZorvActorSetBlendFramesB(a, r->blendFrames);
  }
  // The slot is held back in a local so that it can be compared with the one in use. The record
  // takes it only when a motion is started, so a slot key does nothing without a motion key.
  const s32 wanted = keyed(t[CH_SLOT]) ? stepInt(t[CH_SLOT], frame) : r->motionSlot;
  if (keyed(t[CH_SPEED_A])) {
    r->speedA = step(t[CH_SPEED_A], frame);
    tiMRStateSetSpeed(&a->motionPack.stateA, r->speedA);
  }
  if (keyed(t[CH_SPEED_B])) {
    r->speedB = step(t[CH_SPEED_B], frame);
    tiMRStateSetSpeed(&a->motionPack.stateB, r->speedB);
  }
  if (keyed(t[CH_FORCE_RESET])) r->forceMotionReset = stepInt(t[CH_FORCE_RESET], frame);
  // The first frame of the range restarts motion and selector even when their numbers are
  // unchanged, so playing from the start again does not carry on from where the last run stood.
  const bool start = frame == cfeRangeGetMin();
  if (keyed(t[CH_MOTION])) {
    r->motion = stepInt(t[CH_MOTION], frame);
    // Restarting on every frame would hold the motion at its beginning, so it needs a new number,
    // a new slot, the first frame of the range or the force flag. The comparison is with the
    // actor's own mode, so a mode set from elsewhere is also replaced.
    if (r->motion != a->mode || wanted != r->motionSlot || start || r->forceMotionReset) {
      r->motionSlot = wanted;
      ZorvActorSetBlendLocal(a);
      ZorvActorSetModeInSlot(a, wanted, r->motion);
      r->playStart = a->motionPack.stateA.rangeStart;
      r->playEnd = a->motionPack.stateA.rangeEnd;
    }
  }
  if (keyed(t[CH_RANGE_START]) || keyed(t[CH_RANGE_END])) {
    // With only one end keyed, the other keeps the record's value, which may just have been read
    // from the newly started motion.
    if (keyed(t[CH_RANGE_START])) r->playStart = stepInt(t[CH_RANGE_START], frame);
    if (keyed(t[CH_RANGE_END])) r->playEnd = stepInt(t[CH_RANGE_END], frame);
    ZorvActorSetPlayRange(a, r->playStart, r->playEnd);
  }
  if (keyed(t[CH_SELECTOR])) {
    r->selector = stepInt(t[CH_SELECTOR], frame);
    if (r->selector != a->selector || start) {
      ZorvActorSetBlendLocalB(a);
      ZorvActorSetSelector(a, r->selector);
    }
  }
}

void actorLook(CfeActorRec *r, ZorvActor *a, s32 frame) {
  CfeKey **t = r->body;
  if (keyed(t[CH_DRAW_TYPE])) {
    r->drawType = stepInt(t[CH_DRAW_TYPE], frame);
    a->drawType = r->drawType;
  }
  // The flag is written on every pass, keyed or not, so the record's value overrides any change
  // made to that bit elsewhere.
  if (keyed(t[CH_EXTRA])) r->extraFlag = stepInt(t[CH_EXTRA], frame);
  setBit(a->drawFlags, CFE_ACTOR_EXTRA_FLAG, r->extraFlag != 0);
  if (keyed(t[CH_ALPHA])) {
    a->alpha = smooth(t[CH_ALPHA], frame);
    setBit(a->drawFlags, ZORV_DRAW_ALPHA, a->alpha != 1.0f);
    // At alpha 0 or below the actor is hidden and its draw type becomes 0; above that the type
    // comes back from the record, which is why the record keeps its own copy. Alpha 0.5 gives
    // blending on and hidden off, alpha 1 both off. This has to follow the draw type key, which
    // writes the same field.
    const bool gone = a->alpha <= 0.0f;
    a->drawType = gone ? 0 : r->drawType;
    setBit(a->drawFlags, ZORV_DRAW_HIDDEN, gone);
  }
}

void actorParent(CfeActorRec *r, ZorvActor *a, s32 frame) {
  CfeKey **t = r->body;
  if (keyed(t[CH_PARENT])) r->parentActID = stepInt(t[CH_PARENT], frame);
  if (keyed(t[CH_PARENT_JOINT])) r->parentMatID = stepInt(t[CH_PARENT_JOINT], frame);
  // A negative index detaches the actor; one without a parent is left as it is.
  if (r->parentActID < 0) {
    if (a->parent && ZorvActorReleaseChild(a->parent, a) != 1)
      assertFailed("ZorvActorReleaseChild(pAct->pAct->pParent, pAct->pAct) == true", kSource, __LINE__);
    return;
  }
  // A parent index outside the loaded actors, or the actor itself, would
  // hang it on nothing or on its own tree: refused.
  const CfeActorRec *parent = cfeGetEntry(r->parentActID);
  // Returning before the release below means that a refused index leaves any existing attachment
  // in place.
  if (!parent || !parent->pAct || parent->pAct == a) {
    PC_LOG_ONCE("cfe: actor parent %d names no other loaded actor: not attached", (int)r->parentActID);
    return;
  }
  // The actor is taken off its old parent and attached again on each pass, even when the parent is
  // the same, so a changed joint needs no test of its own.
  if (a->parent && ZorvActorReleaseChild(a->parent, a) != 1)
    assertFailed("ZorvActorReleaseChild(pAct->pAct->pParent, pAct->pAct) == true", kSource, __LINE__);
  if (ZorvActorAppendChildOnJoint(parent->pAct, a, r->parentMatID) != 1)
    assertFailed(
        "ZorvActorAppendChildOnJoint(actor[pAct->parentActID].pAct, pAct->pAct, pAct->parentMatID) == true",
        kSource, __LINE__);
}

void actorParts(CfeActorRec *r, ZorvActor *a, s32 frame) {
  for (s32 i = 0; i < r->partKeyCount && i < PART_MASK_BITS; ++i) {
    CfePartKey *k = cfe_actor_part_key_at(r, i);
    if (!k || !keyed(k->track)) continue;
    k->visible = stepInt(k->track, frame);
    // Part 37 is bit 5 of word 1. Parts without a track keep the bit they have.
    setBit(a->secondPartMask[i / 32], 1u << (i % 32), k->visible != 0);
  }
}

// Runs last in cfeActorEvaluate, so that keyed coordinates win over the ones headFollow has worked
// out. An unkeyed axis keeps the followed value.
void actorHead(CfeActorRec *r, s32 frame) {
  CfeKey **h = r->head;
  if (keyed(h[HEAD_LOOK])) setBit(r->lookFlags, CFE_LOOK_AT_HEAD_TARGET, stepInt(h[HEAD_LOOK], frame) != 0);
  if (keyed(h[HEAD_X])) r->headTarget.x = smooth(h[HEAD_X], frame);
  if (keyed(h[HEAD_Y])) r->headTarget.y = smooth(h[HEAD_Y], frame);
  if (keyed(h[HEAD_Z])) r->headTarget.z = smooth(h[HEAD_Z], frame);
}

// The world corners of a monitor's quad: translation, then Z, Y, X, scale.
// A placement on a pushed stack level: translation, then rotations Z, Y,
// X, then scale (the scale acts first on a point).
void pushPlacement(const ZglVector &translation, const ZglVector &rotation, const ZglVector &scale) {
  // The level stays pushed on return: the caller reads the result from the top of the stack and
  // must pop exactly one level, or the stack grows with each call.
  zglMatrixStackPush();
  zglMatrixStackUnit();
  zglMatrixStackTrans(&translation);
  zglMatrixStackRotZ(rotation.z);
  zglMatrixStackRotY(rotation.y);
  zglMatrixStackRotX(rotation.x);
  zglMatrixStackScale(&scale);
}

void monitorCorners(const CfeMonitorRec *m, ZglVector out[4]) {
  pushPlacement(m->position, m->rotation, m->scale);
  for (s32 i = 0; i < 4; ++i) zglMatrixStackMulVector(&out[i], &m->corners[i]);
  zglMatrixStackPop(1);
}

// Smallest power of two that holds n, as its exponent: 448 gives 9 and 640 gives 10. It stops at
// 10, so anything above 1024 also gives 10, and n of 1 or less gives 0.
u32 nextPow2Log(s32 n) {
  u32 log = 0;
  while ((1 << log) < n && log < 10) ++log;
  return log;
}

// The movie's newest frame (A once the selector is set, else B) up to the
// render texture area, before the quad that shows it.
void uploadFrame(const CfeMonitorRec *m, u32 dbp, u32 dbw) {
  const ZglMovie &mv = m->movie;
  const void *frame = mv.outBuf[mv.outIndex ? 0 : 1];
  const u32 w = (u32)(mv.width > 0 ? mv.width : 0), h = (u32)(mv.height > 0 ? mv.height : 0);
  // A quadword holds four 32-bit pixels: 640 x 448 makes 71680 quadwords. Negative sizes were
  // turned into 0 above, so they end in the return below.
  const u32 qwc = w * h / 4;
  if (!frame || qwc == 0) return;
  // Keeps the transfer from reading past the movie's buffer. The sign is tested first because a
  // negative count would turn into a huge one in the unsigned comparison.
  if (mv.frameQwc < 0 || qwc > (u32)mv.frameQwc) {
    PC_LOG_ONCE("cfe: monitor \"%s\": a %u x %u frame does not fit its %d-quadword buffer: not uploaded",
                m->fileName, (unsigned)w, (unsigned)h, (int)mv.frameQwc);
    return;
  }
  ZglPacket *p = zglPacketGetCurrent();
  // Rounded up: 71680 quadwords need 3 pieces, which asks for 128 + 3 * 64 = 320 bytes. Room is
  // checked before anything is written, so the upload goes into the packet whole or not at all.
  const u32 pieces = (qwc + UPLOAD_PIECE_QWC - 1) / UPLOAD_PIECE_QWC;
  if (!p || !zgl_packet_room(p, UPLOAD_HEADER_BYTES + pieces * UPLOAD_PIECE_BYTES)) return;
  sceVif1PkRefLoadImage(&p->pk, dbp, zgs::PSMCT32, dbw, frame, qwc, 0, 0, w, h);
}

void drawQuadGs(const CfeMonitorRec *m, const void *screen, const f32 (*st)[2], u8 alpha) {
  const ZglScreenVertex *v = (const ZglScreenVertex *)screen;
  // The texture base is kept in pages but the register wants blocks. The buffer width counts units
  // of 64 pixels, rounded up: 640 gives 10, 650 gives 11.
  const u64 tbp = (u64)sRender.sRenderTextureBase * zgs::PAGE_BLOCKS, tbw = (u64)((m->movie.width + 63) / 64);
  const u64 tw = nextPow2Log(m->movie.width), th = nextPow2Log(m->movie.height);
  // Has to come before the texture flush and the quad, which would otherwise show what the texture
  // area held before.
  uploadFrame(m, (u32)tbp, (u32)tbw);
  nmlPacketGsInit();
  packet_gs_entry64(GS_REG_TEXFLUSH, 0);
  packet_gs_entry64(GS_REG_TEST_1, 0x50000);
  packet_gs_entry64(GS_REG_CLAMP_1, 0);
  packet_gs_entry64(GS_REG_ALPHA_1, 0x44);
  packet_gs_entry64(GS_REG_TEX1_1, 0x60);
  // The height exponent starts at bit 30 and runs over the 32-bit boundary, so the fields must be
  // 64-bit before they are shifted.
  packet_gs_entry64(GS_REG_TEX0_1, tbp | tbw << 14 | tw << 26 | th << 30 | 1ull << 34);
  packet_gs_entry64(GS_REG_PRIM, 0x5C);
  for (s32 i = 0; i < 4; ++i) {
    u32 q;
    // The registers take the bit patterns of the floats, so these are copied as bits and not
    // converted.
    memcpy(&q, &v[i].q, 4);
    // Multiplied by q here and divided by it again for each pixel, which keeps the picture
    // straight on a quad seen at an angle.
    f32 s = st[i][0] * v[i].q, t = st[i][1] * v[i].q;
    u32 si, ti;
    memcpy(&si, &s, 4);
    memcpy(&ti, &t, 4);
    packet_gs_entry64(GS_REG_RGBAQ, 0x80 | 0x80 << 8 | 0x80 << 16 | (u64)alpha << 24 | (u64)q << 32);
    packet_gs_entry64(GS_REG_ST, si | (u64)ti << 32);
    // Must be the last of the three writes: it sends the vertex with the colour, q and texture
    // coordinates set just before.
    packet_gs_entry64(GS_REG_XYZ2, (u64)(v[i].x & 0xFFFF) | (u64)(v[i].y & 0xFFFF) << 16 | (u64)(u32)v[i].z << 32);
  }
  zglDirectQueueSubmitRef();
}

}  // namespace

void cfe_eval_set_calls_for_tests(const CfeEvalCalls *c) { calls = c ? c : &kEngine; }

// The number fills the low 12 bits and the group starts at bit 12: group 3, number 5 without a
// source flag gives 0x10003005. A number of 4096 or more would run into the group, and a group of
// 0x10000 or more into the kind bits.
s32 cfe_effect_key(const CfeEffectRec *e) {
  const u32 kind = e->sourceFlag ? CFE_EFFECT_KIND_SOURCE : CFE_EFFECT_KIND_DEFAULT;
  return (s32)((u32)e->number | (u32)e->group << 12 | kind);
}

extern "C" {

// Actors are evaluated before effects, so an effect spawned in this pass finds its owner already
// at this frame's position. Monitors and screen slots only get their values stored here.
void cfeEvaluate(s32 frame) {
  cfeLightTableEvaluate(frame);
  cfeGlobalEvaluate(frame);
  cfeActorTableEvaluate(frame);
  cfeGroupTableEvaluate(frame);
  cfeCommandTableEvaluate(frame);
  cfeGlobalEvaluate(frame);
  cfeEntryTableEvaluate(frame);
  cfeSlotTableEvaluate(frame);
  cfeSndTableEvaluate(frame);
}

// Uses a stack level of its own and pops it, so the caller's matrix is untouched. Both angles 0
// give (0, 0, 1, 1).
void cfeDirectionFromAngles(ZglVector *out, f32 angleX, f32 angleY) {
  const ZglVector ahead = {0.0f, 0.0f, 1.0f, 1.0f};
  zglMatrixStackPush();
  zglMatrixStackUnit();
  zglMatrixStackRotX(angleX);
  zglMatrixStackRotY(angleY);
  zglMatrixStackMulVector(out, &ahead);
  zglMatrixStackPop(1);
}

void cfeLightTableEvaluate(s32 frame) {
  for (s32 r = 0; r < CFE_LIGHT_ROWS; ++r) {
    CfeLightRow *row = cfe_light_row_at(r);
    // Channels 0-2 feed the third slot, which nothing binds: sampled for nothing.
    sampleInto(row->angles, row->tracks + 3, 3, frame);
    if (row->colour) sampleInto(&row->colour->x, row->tracks + 6, 3, frame);
    // Rebuilt from the stored angles on every pass, even when none is keyed. Only the first two
    // angles matter to the direction; the third is just stored.
    if (row->direction) cfeDirectionFromAngles(row->direction, row->angles[0], row->angles[1]);
  }
}

// Tracks 0-2 feed red, green and blue, 3-6 the four distances and 7 the switch. The fourth colour
// float has no track and keeps its value.
void cfeGlobalEvaluate(s32 frame) {
  CfeFogRec *f = cfe_fog();
  sampleInto(f->colour, f->tracks, 3, frame);
  sampleInto(f->params, f->tracks + FOG_PARAMS, 4, frame);
  if (keyed(f->tracks[FOG_ENABLE])) f->enable = stepInt(f->tracks[FOG_ENABLE], frame);
}

void cfeActorTableEvaluate(s32 frame) {
  for (s32 i = 0; i < cfeGetEntryCount(); ++i) cfeActorEvaluate(cfeGetEntry(i), frame);
}

// The order matters: the body comes before the head target that follows it, and the keyed head
// target after both. A record without an actor is skipped whole.
void cfeActorEvaluate(CfeActorRec *r, s32 frame) {
  if (!r || !r->pAct) return;
  ZorvActor *a = r->pAct;
  actorBody(r, a, frame);
  headFollow(r, a);
  actorMotion(r, a, frame);
  actorLook(r, a, frame);
  actorParent(r, a, frame);
  CfeKey **t = r->body;
  if (keyed(t[CH_DIR_OFFSET])) r->dirOffset = stepInt(t[CH_DIR_OFFSET], frame);
  if (keyed(t[CH_SOLVER])) {
    r->solverPasses = stepInt(t[CH_SOLVER], frame);
    ZorvActorSetSolverPasses(a, r->solverPasses);
  }
  actorParts(r, a, frame);
  actorHead(r, frame);
}

void cfeRecordEvaluate(CfePartRec *p, s32 frame) {
  sampleInto(&p->translation.x, p->tracks + 0, 3, frame);
  sampleInto(&p->rotation.x, p->tracks + 3, 3, frame);
  sampleInto(&p->scale.x, p->tracks + 6, 3, frame);
}

// The placement is built on the matrix stack, saved, and the level popped again before the copy
// into the caller's matrix.
void cfeRecordBuildMatrix(const CfePartRec *p, ZorvMatrix out) {
  ZglMatrix m;
  pushPlacement(p->translation, p->rotation, p->scale);
  zglMatrixStackSave(&m);
  zglMatrixStackPop(1);
  memcpy(out, m.m, sizeof m.m);
}

void cfeGroupTableEvaluate(s32 frame) {
  for (s32 i = 0; i < cfe_map_count(); ++i) {
    CfeMapRec *map = cfe_map_at(i);
    sampleInto(map->colourScale, map->tracks, 3, frame);
    if (keyed(map->tracks[CFE_MAP_TEX_DROP])) map->texMapDrop = stepInt(map->tracks[CFE_MAP_TEX_DROP], frame);
    // Colour scale, texture drop and collision handle are passed on only for a map that has a
    // hidden track and is shown at this frame; without that track the sampled colour stays in the
    // record. When several maps are shown, the calls for the highest index come last.
    if (keyed(map->tracks[CFE_MAP_HIDDEN]) && map->object) {
      if (stepInt(map->tracks[CFE_MAP_HIDDEN], frame) != 0) {
        map->object->drawFlags |= ZORV_DRAW_HIDDEN;
      } else {
        if (map->texMapDrop) pxySetTexMapDropAll();
        pxySetColorScale(map->colourScale[0], map->colourScale[1], map->colourScale[2], 1.0f);
        map->object->drawFlags &= ~ZORV_DRAW_HIDDEN;
        tiGlobalCollSetHandle(map->collision);
      }
    }
    // The parts are neither sampled nor placed without a pack and a matrix array to write to.
    if (!map->partPack || !map->partMatrices) continue;
    for (s32 p = 0; p < map->partCount; ++p) {
      CfePartRec *part = cfe_map_part_at(map, p);
      cfeRecordEvaluate(part, frame);
      cfeRecordBuildMatrix(part, map->partMatrices[p]);
    }
  }
}

void cfeCommandSpawn(CfeEffectRec *e) {
  const s32 key = cfe_effect_key(e);
  // The flag command 2 sets is cleared before the effect is created, so a spawn does not start
  // with it still set for this key.
  calls->effectClearOwnerFlags(key, EFFECT_OWNER_FLAG);
  void *instance = calls->effectCreate(key, &e->position.x, nullptr);
  if (!instance) return;
  // Runs the new effect forward to its start offset. The + 1 keeps the step count above 0 and each
  // step below 15 frames: offset 40 takes 3 steps, offset 15 takes 2 and offset 0 takes 1.
  calls->effectSteps(instance, e->startOffset, e->startOffset / 15 + 1);
  const CfeActorRec *owner = e->owner >= 0 ? cfeGetEntry(e->owner) : nullptr;
  if (owner && owner->pAct) calls->effectOwner(instance, owner->pAct);
}

// Placement, start offset and owner are sampled ahead of the command, so a spawn uses this frame's
// values.
void cfeCommandEvaluate(CfeEffectRec *e, s32 frame) {
  CfeKey **t = e->tracks;
  sampleInto(&e->position.x, t + 0, 3, frame);
  sampleInto(&e->rotation.x, t + 3, 3, frame);
  sampleInto(&e->scale.x, t + 6, 3, frame);
  if (keyed(t[CFE_EFFECT_START_OFFSET])) e->startOffset = stepInt(t[CFE_EFFECT_START_OFFSET], frame);
  if (keyed(t[CFE_EFFECT_OWNER])) e->owner = stepInt(t[CFE_EFFECT_OWNER], frame);
  if (!keyed(t[CFE_EFFECT_COMMAND])) return;
  e->command = stepInt(t[CFE_EFFECT_COMMAND], frame);
  const s32 key = cfe_effect_key(e);
  // Nothing compares the command with the one before: a track that samples 1 on two passes spawns
  // twice. 1 spawns, 2 sets the owner flag, 3 kills, 4 kills and spawns anew; other values, 0
  // included, do nothing.
  switch (e->command) {
    case 1: cfeCommandSpawn(e); break;
    case 2: calls->effectSetOwnerFlags(key, EFFECT_OWNER_FLAG); break;
    case 3: calls->effectKill(key); break;
    case 4:
      calls->effectKill(key);
      cfeCommandSpawn(e);
      break;
    default: break;
  }
}

void cfeCommandTableEvaluate(s32 frame) {
  for (s32 i = 0; i < cfe_effect_count(); ++i) cfeCommandEvaluate(cfe_effect_at(i), frame);
}

void cfeEntryEvaluate(CfeMonitorRec *m, s32 frame) {
  CfeKey **t = m->tracks;
  sampleInto(&m->position.x, t + 0, 3, frame);
  sampleInto(&m->rotation.x, t + 3, 3, frame);
  sampleInto(&m->scale.x, t + 6, 3, frame);
  // Cut to a whole number after smooth sampling, so a value between -1 and 1 counts as 0 and does
  // not hold the movie.
  if (keyed(t[MONITOR_REWIND])) m->rewind = (s32)smooth(t[MONITOR_REWIND], frame);
}

void cfeEntryTableEvaluate(s32 frame) {
  for (s32 i = 0; i < cfe_monitor_count(); ++i) cfeEntryEvaluate(cfe_monitor_at(i), frame);
}

s32 cfeEntryDrawMovie(CfeMonitorRec *m) {
  ZglVector world[4];
  monitorCorners(m, world);
  const sCamera *cam = zglStudioGetCamera2(0);
  for (const ZglVector &p : world) {
    ZglVector c;
    zglVectorMulMat(&c, &cam->clipMatrix, &p);
    // One corner outside the view drops the whole quad, as nothing here cuts it at the screen
    // edge. Written as a negated test so that a w that is not a number is refused too.
    if (!(c.w > 0.0f) || std::fabs(c.x) > c.w || std::fabs(c.y) > c.w || std::fabs(c.z) > c.w) return 0;
  }
  ZglScreenVertex screen[4];
  zglRotTransPersN(screen, nullptr, world, 4, 0);
  const s32 w = m->movie.width > 0 ? m->movie.width : 1, h = m->movie.height > 0 ? m->movie.height : 1;
  // The frame fills only a corner of a power-of-two texture: 640 x 448 lies in 1024 x 512, so s
  // runs to 0.625 and t to 0.875 less the small inset. These sizes must come from the same
  // nextPow2Log that drawQuadGs uses for the register.
  const f32 W = (f32)(1 << nextPow2Log(w)), H = (f32)(1 << nextPow2Log(h));
  const f32 st[4][2] = {
      {0.0f, 0.01f}, {w / W, 0.01f}, {0.0f, h / H - 0.005f}, {w / W, h / H - 0.005f}};
  f32 a = 128.0f * m->scale.z;
  // Scale z of 1 gives 128, and 2 gives 256, cut to 255. The clamp must precede the cast, since a
  // float outside the range of u8 has no defined conversion.
  a = a < 0.0f ? 0.0f : a > 255.0f ? 255.0f : a;
  calls->drawQuad(m, screen, st, (u8)a);
  return 1;
}

// Rewinding comes before the scale test, so a monitor too small to be drawn still goes back to its
// first frame, but it does not advance. A paused one is drawn with the frame it has.
void cfeEntryTableUpdate(s32 paused) {
  for (s32 i = 0; i < cfe_monitor_count(); ++i) {
    CfeMonitorRec *m = cfe_monitor_at(i);
    if (!m->movie.outBuf[0]) continue;  // its movie never opened
    if (m->rewind) calls->movieRewind(&m->movie);
    if (std::fabs(m->scale.x) < MONITOR_MIN_SCALE || std::fabs(m->scale.y) < MONITOR_MIN_SCALE ||
        std::fabs(m->scale.z) < MONITOR_MIN_SCALE)
      continue;
    if (!paused) calls->moviePlay(&m->movie);
    cfeEntryDrawMovie(m);
  }
}

void cfeSlotEvaluate(CfeScreenSlot *slot, s32 frame) {
  CfeKey **t = slot->tracks;
  if (keyed(t[SLOT_KIND])) slot->kind = stepInt(t[SLOT_KIND], frame);
  if (keyed(t[SLOT_VALUE])) slot->value = smooth(t[SLOT_VALUE], frame);
  // Sampled smoothly and then cut toward zero: 2.9 gives 2.
  if (keyed(t[SLOT_PARAMETER])) slot->parameter = (s32)smooth(t[SLOT_PARAMETER], frame);
}

void cfeSlotTableEvaluate(s32 frame) {
  for (s32 i = 0; i < CFE_SCREEN_SLOTS; ++i) cfeSlotEvaluate(cfe_screen_slot_at(i), frame);
}

void cfeSndRecordEvaluate(CfeSoundRec *r, s32 frame) {
  CfeKey **t = r->tracks;
  // Read before the volume, so that a fade keyed on the same frame already sets the speed of this
  // change.
  if (keyed(t[SND_FADE])) r->fadeFrames = stepInt(t[SND_FADE], frame);
  if (!keyed(t[SND_VOLUME])) return;
  const s32 before = r->volume;
  r->volume = stepInt(t[SND_VOLUME], frame);
  // A fade of 0 frames only stores the volume; the return also guards the division below.
  if (r->fadeFrames == 0) return;
  // Volume steps per frame: from 100 to 40 in 30 frames is 2. A change smaller than the frame
  // count divides to 0 and is raised to 1, so that the volume still moves.
  s32 speed = std::abs(before - r->volume) / std::abs(r->fadeFrames);
  if (speed == 0) speed = 1;
  seVolumeSet(r->volume, speed);
}

void cfeSndTableEvaluate(s32 frame) { cfeSndRecordEvaluate(cfe_sound_at(0), frame); }

void cfeCameraEvaluate(s32 frame) {
  CfeCameraRec *c = cfe_camera();
  // Fetched anew on each call, because the camera belongs to the current studio and may differ
  // from the last one. Without a camera nothing is sampled and the shake does not advance.
  zglStudioGetCamera(&c->camera, 0);
  sCamera *cam = c->camera;
  if (!cam) return;
  CfeKey **t = c->tracks;
  sampleInto(&cam->shootPlace.x, t + 0, 3, frame);
  sampleInto(&cam->shootAngle.x, t + 3, 3, frame);
  if (keyed(t[CAM_FOV])) cam->fov = smooth(t[CAM_FOV], frame);
  if (keyed(t[CAM_SHAKE_ENABLE])) c->shakeEnable = stepInt(t[CAM_SHAKE_ENABLE], frame);
  if (keyed(t[CAM_SHAKE_PERIOD])) c->shakePeriod = stepInt(t[CAM_SHAKE_PERIOD], frame);
  if (keyed(t[CAM_SHAKE_AMPLITUDE])) c->shakeAmplitude = stepInt(t[CAM_SHAKE_AMPLITUDE], frame);
  if (c->shakeEnable && c->shakeAmplitude) {
    // The countdown runs from the period down to 0 and goes below on the pass after, which starts
    // a new swing. The old target becomes the starting point, so the movement goes on without a
    // jump.
    if (c->shakeCountdown < 0) {
      c->shakeCountdown = c->shakePeriod;
      memcpy(c->shakePrevious, c->shakeTarget, sizeof c->shakeTarget);
      const u32 range = (u32)std::abs(c->shakeAmplitude) + 1;
      for (s32 i = 0; i < 6; ++i) {
        const u32 r = zglSRand() & 0xFFFF;
        const f32 sign = cfeShakeSigns[zglSRand() & 1];
        // An amplitude of 50 draws whole numbers from 0 to 50: up to 0.05 either way for the
        // position and 0.005 for the rotation.
        c->shakeTarget[i] = (f32)(r % range) * (i < 3 ? 0.001f : 0.0001f) * sign;
      }
    }
    // Weight of the old point. With a period of 3 it goes 0.75, 0.5, 0.25, 0, so the last frame of
    // a swing sits exactly on the target. It can pass 1 only when the period is keyed shorter
    // during a swing, hence the clamp.
    f32 f = (f32)c->shakeCountdown / (f32)(c->shakePeriod + 1);
    if (f > 1.0f) f = 1.0f;
    f32 *place = &cam->shootPlace.x, *angle = &cam->shootAngle.x;
    for (s32 i = 0; i < 6; ++i) {
      const f32 offset = f * c->shakePrevious[i] + (1.0f - f) * c->shakeTarget[i];
      (i < 3 ? place[i] : angle[i - 3]) += offset;
    }
    c->shakeCountdown -= 1;
  } else {
    // Clearing both points makes the next shake start from rest: its first frame adds nothing, and
    // the one after picks a target.
    c->shakeCountdown = 0;
    memset(c->shakePrevious, 0, sizeof c->shakePrevious);
    memset(c->shakeTarget, 0, sizeof c->shakeTarget);
  }
  // Called after the keys and the shake offset are in the camera, whether or not it shakes.
  zglStudioMove();
}

}  // extern "C"
