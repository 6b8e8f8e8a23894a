// The battle camera. While it holds control it owns studio camera 0: the
// record as it was is kept and put back at the release; every frame the eye
// and target descriptions are evaluated (actors are followed), their moves,
// the roll's and the field of view's moves and the shake are stepped, and
// the result is written into the studio camera. Its state belongs to the
// battle overlay's data.
#include "game1/battle/presentation/mcam.h"

#include <cmath>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/engine/mmath.h"
#include "game1/effect/sef_point.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "game1/world/battle_data.h"
#include "game1/world/field_log.h"
#include "platform/console/env.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr f32 PI = 3.14159265f;
constexpr f32 DEFAULT_FOV = 0.6981317f;  // 40 degrees
constexpr u32 LOG_LINES = 20000;
// The description proper: mode through the polar offset.
constexpr size_t DESC_BYTES = offsetof(MCamPointParam, roll);

// The four move bits must stay consecutive and in point order, because move_bit gets them by
// shifting F_MOVE_EYE left by the point: for the roll, point 2, 0x100 << 2 is 0x400.
enum : u32 {
  F_TAKEN = 0x1,
  F_DUMP_OFF = 0x10,
  F_MOVE_EYE = 0x100,
  F_MOVE_TARGET = 0x200,
  F_MOVE_ROLL = 0x400,
  F_MOVE_FOV = 0x800,
  F_SHAKE = 0x1000,
  F_FIX_EYE = 0x2000,
  F_FIX_TARGET = 0x4000,
};

// A move of a single value, in radians for both roll and field of view. MCamMove fills it by
// position, so the field order must match the initialisers there.
struct ScalarMove {
  s32 ipType;
  u32 frames, count;
  f32 start, end, current;
};

// The shake runs at full amplitude for holdFrames, then loses decrement per frame for decayFrames.
// amplitude and offset are in radians; offset is this frame's displacement and is shared by every
// axis selected in axes.
struct Shake {
  u32 axes;
  f32 amplitude, decrement, offset, phase, phaseStep;
  s32 holdFrames;
  u32 decayFrames;
};

// sysCam keeps its pointer after a release, so F_TAKEN, not the pointer, tells whether the studio
// camera is held. sysCamBuff is meaningful from a successful MCamTakeControl on.
struct CamState {
  u32 camFlags;
  MCamParams p;
  ScalarMove rollMove, fovMove;
  Shake shake;
  sCamera *sysCam;
  sCamera sysCamBuff;
  s32 logAsked;  // 0 until the first step asks the environment, then 1 log or 2 not
  u32 logLines;
};
PC_OVL_BSS(01) CamState cs;

const ZglVector kZero = {0.0f, 0.0f, 0.0f, 0.0f};

bool coord_point(s32 point) { return point == MCAM_EYE || point == MCAM_TARGET; }
// Any point other than the eye gives the target, so callers that accept roll or field of view must
// test coord_point first. The same holds for move_of and fix_bit.
MCamPointParam &desc(s32 point) { return point == MCAM_EYE ? cs.p.eye : cs.p.target; }
MCamMoveState &move_of(s32 point) { return point == MCAM_EYE ? cs.p.eyeMove : cs.p.targetMove; }
u32 move_bit(s32 point) { return F_MOVE_EYE << point; }
u32 fix_bit(s32 point) { return point == MCAM_EYE ? F_FIX_EYE : F_FIX_TARGET; }
// Zero degrees asks for the default of 40 degrees rather than a closed view; 90 gives about 1.571.
f32 fov_of(f32 degrees) { return degrees == 0.0f ? DEFAULT_FOV : degrees * PI / 180.0f; }

void note_param(const char *call, s32 point, const MCamPointParam &p) {
  if (point == MCAM_ROLL) {
    field_note_call("%s(2, roll %.4f)", call, p.roll);
  } else if (point == MCAM_FOV) {
    field_note_call("%s(3, fov %.1f)", call, p.fovDegrees);
  } else {
    field_note_call("%s(%d, mode %d (%.2f %.2f %.2f) parts %d/%d/%d units %d/%d/%d ratio %.2f off %d (%.2f %.2f %.2f) "
                    "(%.2f %.2f %.2f))",
                    call, point, p.mode, p.coord.x, p.coord.y, p.coord.z, p.actorPart, p.partA, p.partB, p.unitId,
                    p.unitIdA, p.unitIdB, p.ratio, p.offsetMode, p.offsetXYZ.x, p.offsetXYZ.y, p.offsetXYZ.z,
                    p.distance, p.pitch, p.yaw);
  }
}

// The actor's position or its null part-1; a null the actor cannot give
// (past its points, no matrices) is the actor's position. w: the facing
// turned half a turn.
ZglVector actor_coord(void *actor, s32 part) {
  sActor *a = (sActor *)actor;
  if (!a) {
    MOutputDebugStringWarn("MCamGetActorCoord: actor is NULL");
    return kZero;
  }
  ZglVector v = a->position;
  if (part > 0) {
    ZglVector n = v;
    // NaN marks the vector as not written: if the lookup leaves x alone, the actor's own position
    // in v stands. Parts count from 1, so part 1 asks for null 0 and part 0 skips the lookup.
    n.x = NAN;
    sefGetNullPosition(&n, a, part - 1);
    if (!std::isnan(n.x)) v = n;
  }
  // Set last, so the heading is the actor's even when the position came from a null. A rotation of
  // 0 gives PI, and -PI/2 gives PI/2.
  v.w = fmodf(a->rotation[1] + PI, 2.0f * PI);
  return v;
}

// Reads a signed 16-bit value at byte offset at of the unit's record, in hundredths: 250 becomes
// 2.5. An id of 0 or less is not looked up; like an unknown id it warns and counts as radius 0.
f32 unit_radius(s32 id, u32 at, const char *warning) {
  const u8 *r = id > 0 ? dataUnitInitGet(id) : nullptr;
  if (!r) {
    MOutputDebugStringWarn(warning, id);
    return 0.0f;
  }
  s16 v;
  // Copied bytewise because the record is a plain byte pointer with no promise of alignment.
  memcpy(&v, r + at, sizeof v);
  return (f32)v / 100.0f;
}

// Evaluates a description without its offset. The length is the XZ distance between the two actors
// in modes 2 and 3 and stays 0 in the others; an unknown mode gives the zero vector.
ZglVector base_coord(const MCamPointParam &d, f32 *length) {
  *length = 0.0f;
  switch (d.mode) {
    case 0: {
      ZglVector v = d.coord;
      v.w = 0.0f;
      return v;
    }
    case 1: return actor_coord(d.actor, d.actorPart);
    case 2:
    case 3: {
      const ZglVector a = actor_coord(d.actorA, d.partA), b = actor_coord(d.actorB, d.partB);
      *length = MMathCalcDistXZ(&a, &b);
      f32 t = d.ratio;
      // Mode 3 ignores the given ratio and picks the middle of the gap between the two units'
      // radii, measured from actor A. With radii 2 and 1 and a distance of 10, f is (2 + 10 - 1) /
      // 2 = 5.5 and t is 0.55.
      if (d.mode == 3) {
        const f32 reach = unit_radius(d.unitIdA, 16, "MCamGetAtkRange: Invalid ID (%d)");
        const f32 def = unit_radius(d.unitIdB, 18, "MCamGetDefRange: Invalid ID (%d)");
        const f32 f = (reach + *length - def) * 0.5f;
        // Two actors on the same XZ spot have length 0; the test keeps the division from producing
        // NaN or infinity, which would spread into the camera position.
        t = *length == 0.0f || f == 0.0f ? 0.0f : f / *length;
      }
      ZglVector v;
      MMathVectorInterpolation(&v, &a, &b, t);
      // Written after the interpolation so that w holds the heading of the line between the
      // actors, whatever the interpolation left there.
      v.w = MMathCalcDir(&b, &a);
      return v;
    }
    default: return kZero;
  }
}

// Evaluates a description in full, with the actors where they are now. It changes no camera state,
// so moves use it for their ends as well. Offset modes other than 1 and 2 return the base
// unchanged, heading in w included.
ZglVector coord_of(const MCamPointParam &d) {
  f32 length;
  const ZglVector base = base_coord(d, &length);
  ZglVector v = base;
  if (d.offsetMode == 1) {
    MMathCalcOffsetXYZ(&v, &base, &d.offsetXYZ);
  } else if (d.offsetMode == 2) {
    // MMathCalcOffset takes its polar offset packed as pitch, yaw, 0 and the distance in w; the
    // arc move packs its vector the same way.
    const ZglVector polar = {d.pitch, d.yaw, 0.0f, d.distance};
    MMathCalcOffset(&v, &base, &polar);
  }
  return v;
}

// Recomputes everything derived from the two descriptions and the roll. It must run after any
// change to them, and the coordinates must come before the angles, which are measured between
// them.
void set_params_base(void) {
  MCamParams &p = cs.p;
  p.eyeBase = base_coord(p.eye, &p.eyeLength);
  p.targetBase = base_coord(p.target, &p.targetLength);
  p.eyeCoord = coord_of(p.eye);
  p.targetCoord = coord_of(p.target);
  MMathCalcAngleCam(&p.eyeToTargetAngle, &p.eyeCoord, &p.targetCoord);
  p.cameraAngles = p.eyeToTargetAngle;
  // Only the copy takes the roll; eyeToTargetAngle keeps the z it was computed with.
  p.cameraAngles.z = p.roll;
  MMathCalcAngleCam(&p.targetToEyeAngle, &p.targetCoord, &p.eyeCoord);
}

// A point at a fixed coordinate, no offset.
void fix_at(MCamPointParam &d, const ZglVector &at) {
  // Clears the actors and the offset along with the mode, so the point stops following, while the
  // fields from roll onward stay. The coordinate is read after the clear, so it must not be a
  // reference into d itself.
  memset(&d, 0, DESC_BYTES);
  d.mode = 0;
  d.coord = at;
}

// Counts before it evaluates, so the first step already moves and the last lands on the end value.
// A linear move from 0 to 1 over 4 frames gives 0.25, 0.5, 0.75 and 1, and the fourth step clears
// the move bit.
f32 scalar_step(ScalarMove &m, u32 bit) {
  ++m.count;
  m.current = m.start + (m.end - m.start) * MCamMoveProc_CalcRatio(m.ipType, m.count, m.frames);
  if (m.count >= m.frames) cs.camFlags &= ~bit;
  return m.current;
}

// Advances one frame and leaves the position in m.current. It returns 1 while frames remain and 0
// on the arriving frame, when point_step takes the destination description over.
s32 move_coord_step(MCamMoveState &m) {
  ++m.count;
  const f32 r = MCamMoveProc_CalcRatio(m.ipType, m.count, m.frames);
  const ZglVector live = coord_of(m.dest);
  // The path is laid out to the destination as it stood at the start, and the distance it has
  // travelled since is blended in by r. If the followed actor has moved 2 along x, the path shifts
  // by 1 at r = 0.5 and by the full 2 at the end, so arrival does not jump.
  const ZglVector drift = {(live.x - m.destCoord.x) * r, (live.y - m.destCoord.y) * r, (live.z - m.destCoord.z) * r, 0};
  ZglVector v = m.current;
  if (m.moveKind == 0) {
    MMathVectorInterpolation(&v, &m.startCoord, &m.destCoord, r);
  } else if (m.moveKind == 1) {
    // An arc about the other point as it stood when the move began. Angles and distance to the
    // centre are blended separately: at r = 0.25 a distance going from 4 to 8 is 5. The copy drops
    // the heading that coord_of left in w.
    const ZglVector c = {m.centre.x, m.centre.y, m.centre.z, 0.0f};
    ZglVector a, b;
    MMathCalcAngle(&a, &c, &m.startCoord);
    MMathCalcAngle(&b, &c, &m.destCoord);
    const f32 da = MMathCalcDist(&c, &m.startCoord), db = MMathCalcDist(&c, &m.destCoord);
    // MMathCalcRotNear supplies the turn, so the arc goes the short way round where a plain
    // difference of angles could cross the wrap and swing almost a full circle.
    const ZglVector polar = {a.x + MMathCalcRotNear(a.x, b.x) * r, a.y + MMathCalcRotNear(a.y, b.y) * r, 0.0f,
                             da + (db - da) * r};
    MMathCalcOffset(&v, &c, &polar);
  } else {
    // An unknown kind only counts its frames: the point rests at its start and point_step then
    // puts it at the destination at once.
    return m.count < m.frames;
  }
  v.x += drift.x, v.y += drift.y, v.z += drift.z;
  m.current = v;
  return m.count < m.frames;
}

void point_step(s32 point) {
  if (!(cs.camFlags & move_bit(point))) return;
  MCamMoveState &m = move_of(point);
  if (move_coord_step(m)) {
    // MCamMove has turned the description into a fixed coordinate, so writing coord is enough to
    // carry the point along.
    desc(point).coord = m.current;
    return;
  }
  // On arrival the full destination description replaces the fixed coordinate, so the point
  // follows its actors again, unless the fix bit asks for it to be frozen where it arrived.
  memcpy(&desc(point), &m.dest, DESC_BYTES);
  // Evaluated before fix_at, which needs the coordinate of the description just copied, not the
  // one from the previous frame.
  set_params_base();
  if (cs.camFlags & fix_bit(point)) fix_at(desc(point), point == MCAM_EYE ? cs.p.eyeCoord : cs.p.targetCoord);
  cs.camFlags &= ~(move_bit(point) | fix_bit(point));
}

void shake_step(void) {
  if (!(cs.camFlags & F_SHAKE)) return;
  Shake &s = cs.shake;
  // Hold runs out before decay starts. A negative hold counts away from zero, so in effect the
  // shake lasts until its flag is cleared from outside.
  if (s.holdFrames != 0) {
    --s.holdFrames;
  } else if (s.decayFrames != 0) {
    --s.decayFrames;
    s.amplitude -= s.decrement;
  } else {
    s.offset = 0.0f;
    cs.camFlags &= ~F_SHAKE;
    return;
  }
  // Without a phase step the offset flips sign every frame, starting at -amplitude because a new
  // shake has offset 0. Otherwise it follows a sine, with the phase wrapped at a full turn so that
  // long shakes keep their precision.
  if (s.phaseStep == 0.0f) {
    s.offset = s.offset < 0.0f ? s.amplitude : -s.amplitude;
  } else {
    s.phase = fmodf(s.phase + s.phaseStep, 2.0f * PI);
    s.offset = s.amplitude * sinf(s.phase);
  }
}

void log_line(void) {
  // The environment is asked once and the answer kept, so a change to it during the run has no
  // effect.
  if (cs.logAsked == 0) cs.logAsked = pc_env_flag("ZORV_PC_LOG_CAM") ? 1 : 2;
  if (cs.logAsked != 1 || cs.logLines >= LOG_LINES) return;
  ++cs.logLines;
  const MCamParams &p = cs.p;
  pc_log("cam f%u eye (%.1f %.1f %.1f) tgt (%.1f %.1f %.1f) base0 (%.1f %.1f %.1f) modes %d/%d parts %d/%d off %d/%d "
         "fov %.3f",
         FrameCount, p.eyeCoord.x, p.eyeCoord.y, p.eyeCoord.z, p.targetCoord.x, p.targetCoord.y, p.targetCoord.z,
         p.eyeBase.x, p.eyeBase.y, p.eyeBase.z, p.eye.mode, p.target.mode, p.eye.actorPart, p.target.actorPart,
         p.eye.offsetMode, p.target.offsetMode, cs.sysCam ? cs.sysCam->fov : p.fov);
}

}  // namespace

extern "C" {

// Type 0 is linear, 1 eases at both ends, 2 starts slowly and 3 ends slowly. Halfway they give
// 0.5, 0.5, about 0.29 and about 0.71. All reach 1 when done equals total, which the moves rely on
// to land exactly. A total of 0 gives 0 instead of a division by zero, and done is not clamped.
f32 MCamMoveProc_CalcRatio(s32 ipType, u32 done, u32 total) {
  if (total == 0) {
    MOutputDebugStringWarn("MCamMoveProc_CalcRatio: d == 0 (IP:%d)", ipType);
    return 0.0f;
  }
  const f32 t = (f32)done / (f32)total;
  switch (ipType) {
    case 0: return t;
    case 1: return (1.0f + sinf(PI * t + 1.5f * PI)) * 0.5f;
    case 2: return 1.0f + sinf(PI * t * 0.5f + 1.5f * PI);
    case 3: return sinf(PI * t * 0.5f);
    default: MOutputDebugStringWarn("MCamMoveProc_CalcRatio: Invalid IPTYPE"); return t;
  }
}

// Clears the flags, F_TAKEN included, without touching the studio camera, so a held camera has to
// be released first. The saved record, the camera pointer and the log count are left as they are.
void MCamInit(void) {
  cs.camFlags = 0;
  memset(&cs.p, 0, sizeof cs.p);
  cs.rollMove = {};
  cs.fovMove = {};
  cs.shake = {};
}

// A move or shake left flagged by the last battle does not play into this
// one: those bits go, the others stay.
s32 MCamTakeControl(void) {
  field_note_call("MCamTakeControl()");
  if (cs.camFlags & F_TAKEN) {
    MOutputDebugStringWarn("MCamTakeControl: \xB4\xFB\xA4\xCB\xA5\xAB\xA5\xE1\xA5\xE9\xA4\xCF\xC0\xA9\xB8\xE6\xC3\xE6");
    return 0;
  }
  cs.sysCam = zglStudioGetCamera2(0);
  if (!cs.sysCam) return 0;
  // The copy has to precede zglCameraInit, which resets the very record that the release must put
  // back.
  memcpy(&cs.sysCamBuff, cs.sysCam, sizeof cs.sysCamBuff);
  zglCameraInit(cs.sysCam);
  cs.sysCam->active = 1;
  cs.sysCam->mode = 1;
  memset(&cs.p, 0, sizeof cs.p);
  cs.rollMove = {};
  cs.fovMove = {};
  cs.shake = {};
  const sCamera &saved = cs.sysCamBuff;
  // The battle camera starts from the saved view: the eye at its position, the target one unit
  // along its line of sight. With pitch and yaw 0 the target lies at z - 1. The field of view is
  // not carried over.
  const f32 pitch = saved.angles.x, yaw = saved.angles.y;
  fix_at(cs.p.eye, saved.position);
  const ZglVector ahead = {saved.position.x - sinf(yaw) * cosf(pitch), saved.position.y + sinf(pitch),
                           saved.position.z - cosf(yaw) * cosf(pitch), saved.position.w};
  fix_at(cs.p.target, ahead);
  cs.p.fov = DEFAULT_FOV;
  cs.camFlags &= ~(F_MOVE_EYE | F_MOVE_TARGET | F_MOVE_ROLL | F_MOVE_FOV | F_SHAKE);
  cs.camFlags |= F_TAKEN;
  return 1;
}

s32 MCamReleaseControl(void) {
  field_note_call("MCamReleaseControl()");
  if (!(cs.camFlags & F_TAKEN) || !cs.sysCam) {
    MOutputDebugStringWarn(
        "MCamReleaseControl: \xA5\xAB\xA5\xE1\xA5\xE9\xA4\xCF\xC0\xA9\xB8\xE6\xC3\xE6\xA4\xC7\xA4\xCF\xA4\xCA\xA4\xA4");
    return 0;
  }
  // Puts the whole record back, the active and mode fields included, with whatever MCamStoreParams
  // wrote into it. Moves still flagged stay so until control is next taken.
  memcpy(cs.sysCam, &cs.sysCamBuff, sizeof cs.sysCamBuff);
  cs.camFlags &= ~F_TAKEN;
  return 1;
}

// Writes into the saved record, not the live camera, so it shows only after MCamReleaseControl and
// must be called before it. The angles carry no shake, since MCamExec adds that to a local copy.
void MCamStoreParams(void) {
  cs.sysCamBuff.position.x = cs.p.eyeCoord.x;
  cs.sysCamBuff.position.y = cs.p.eyeCoord.y;
  cs.sysCamBuff.position.z = cs.p.eyeCoord.z;
  cs.sysCamBuff.angles.x = cs.p.cameraAngles.x;
  cs.sysCamBuff.angles.y = cs.p.cameraAngles.y;
  cs.sysCamBuff.angles.z = cs.p.roll;
  cs.sysCamBuff.fov = cs.p.fov;
}

s32 MCamIsActive(void) { return (cs.camFlags & F_TAKEN) ? 1 : 0; }

// Replaces one point, or just the roll (radians) or field of view (degrees), without a move. For
// eye and target only the description part is copied; the rest of the block is ignored.
void MCamSet(s32 point, const MCamPointParam *param) {
  if (point < MCAM_EYE || point > MCAM_FOV || !param) {
    MOutputDebugStringWarn("MCamSet: Invalid point");
    return;
  }
  note_param("MCamSet", point, *param);
  if (coord_point(point))
    memcpy(&desc(point), param, DESC_BYTES);
  else if (point == MCAM_ROLL)
    cs.p.roll = param->roll;
  else
    cs.p.fov = fov_of(param->fovDegrees);
  // Refreshed here so that the getters are right before the next frame; the studio camera itself
  // changes only in MCamExec.
  set_params_base();
}

// Sets a move up without advancing it; the first step comes with the next MCamExec. The block is
// not const because a frame count of 0 is corrected to 1 in the caller's copy.
void MCamMove(s32 point, MCamPointParam *param) {
  if (point < MCAM_EYE || point > MCAM_FOV || !param) {
    MOutputDebugStringWarn("MCamMove: Invalid point");
    return;
  }
  if (param->frames == 0) {
    MOutputDebugStringWarn("MCamMove: frame < 1, adjusted to 1");
    param->frames = 1;
  }
  note_param("MCamMove", point, *param);
  field_note_call("MCamMove(%d) kind %d ip %d frames %u fix %d", point, param->moveKind, param->ipType, param->frames,
                  param->fixAtEnd);
  if (coord_point(point)) {
    MCamMoveState &m = move_of(point);
    // The start description and coordinate must be taken before fix_at below overwrites the live
    // description.
    m.start = desc(point);
    m.dest = *param;
    m.centre = coord_of(desc(point == MCAM_EYE ? MCAM_TARGET : MCAM_EYE));
    m.startCoord = coord_of(m.start);
    m.destCoord = coord_of(m.dest);
    m.current = m.startCoord;
    m.moveKind = param->moveKind;
    m.ipType = param->ipType;
    m.frames = param->frames;
    m.count = 0;
    // From here the point is a plain coordinate that point_step updates, so it no longer follows
    // an actor while it travels.
    fix_at(desc(point), m.startCoord);
    cs.camFlags |= move_bit(point);
    if (param->fixAtEnd) cs.camFlags |= fix_bit(point);
  } else if (point == MCAM_ROLL) {
    // Starts from the current roll, so a move begun during another continues from where that one
    // had got to. The field of view does the same.
    cs.rollMove = {param->ipType, param->frames, 0, cs.p.roll, param->roll, cs.p.roll};
    cs.camFlags |= F_MOVE_ROLL;
  } else {
    cs.fovMove = {param->ipType, param->frames, 0, cs.p.fov, fov_of(param->fovDegrees), cs.p.fov};
    cs.camFlags |= F_MOVE_FOV;
  }
}

// Leaves the point at the coordinate of its last step; it does not jump to the destination or go
// back to following.
void MCamStopMove(s32 point) {
  if (point < MCAM_EYE || point > MCAM_FOV) {
    MOutputDebugStringWarn("MCamStopMove: Invalid point");
    return;
  }
  field_note_call("MCamStopMove(%d)", point);
  cs.camFlags &= ~move_bit(point);
}

s32 MCamIsMoving(s32 point) {
  if (point < MCAM_EYE || point > MCAM_FOV) {
    MOutputDebugStringWarn("MCamIsMoving: Invalid point");
    return 0;
  }
  return (cs.camFlags & move_bit(point)) ? 1 : 0;
}

void MCamShake(u32 axes, u32 amplitudeDegrees, u32 quarterFrames, s32 holdFrames, u32 decayFrames) {
  field_note_call("MCamShake(0x%x, %u, %u, %d, %u)", axes, amplitudeDegrees, quarterFrames, holdFrames, decayFrames);
  if (amplitudeDegrees == 0) {
    cs.camFlags &= ~F_SHAKE;
    return;
  }
  Shake &s = cs.shake;
  s.axes = axes;
  // The argument is the full swing in degrees, halved here: 4 degrees becomes 2 to either side,
  // about 0.035 radians.
  s.amplitude = (f32)amplitudeDegrees * PI / 180.0f * 0.5f;
  s.offset = s.phase = s.decrement = 0.0f;
  // A quarter wave takes quarterFrames: with 2 the phase moves PI/4 a frame and peaks on the
  // second. Zero selects the frame-by-frame flip in shake_step.
  s.phaseStep = quarterFrames ? (PI * 0.5f) / (f32)quarterFrames : 0.0f;
  s.holdFrames = holdFrames;
  s.decayFrames = decayFrames;
  if (decayFrames) s.decrement = s.amplitude / (f32)decayFrames;
  cs.camFlags |= F_SHAKE;
}

s32 MCamIsShaking(void) { return (cs.camFlags & F_SHAKE) ? 1 : 0; }

// Does nothing unless control is held. The moves are stepped first, then the descriptions
// evaluated, then the record written; evaluating earlier would show the moves a frame late.
void MCamExec(void) {
  if (!(cs.camFlags & F_TAKEN) || !cs.sysCam) return;
  point_step(MCAM_EYE);
  point_step(MCAM_TARGET);
  if (cs.camFlags & F_MOVE_ROLL) cs.p.roll = scalar_step(cs.rollMove, F_MOVE_ROLL);
  if (cs.camFlags & F_MOVE_FOV) cs.p.fov = scalar_step(cs.fovMove, F_MOVE_FOV);
  shake_step();
  set_params_base();
  MMathCalcDirVector(&cs.p.eyeDir, &cs.p.eyeCoord, &cs.p.targetCoord);
  // The shake goes into a copy, so cameraAngles, and what the getters and MCamStoreParams take
  // from them, stay steady. The flag is tested after shake_step, which may just have ended the
  // shake.
  ZglVector angles = cs.p.cameraAngles;
  if (cs.camFlags & F_SHAKE) {
    if (cs.shake.axes & 0x1) angles.x += cs.shake.offset;
    if (cs.shake.axes & 0x10) angles.y += cs.shake.offset;
    if (cs.shake.axes & 0x100) angles.z += cs.shake.offset;
  }
  sCamera &c = *cs.sysCam;
  c.position.x = cs.p.eyeCoord.x;
  c.position.y = cs.p.eyeCoord.y;
  c.position.z = cs.p.eyeCoord.z;
  c.angles.x = angles.x;
  c.angles.y = angles.y;
  c.angles.z = angles.z;
  c.fov = cs.p.fov;
  log_line();
}

ZglVector *MCamGetCurrentCoord(ZglVector *out, s32 point) {
  if (!out) return out;
  *out = point == MCAM_EYE ? cs.p.eyeCoord : point == MCAM_TARGET ? cs.p.targetCoord : kZero;
  // Replaces the heading kept in w, so the result is a proper point; MCamGetCurrentBaseCoord
  // leaves the heading in. For roll and field of view the result is the origin.
  out->w = 1.0f;
  return out;
}

ZglVector *MCamGetCurrentBaseCoord(ZglVector *out, s32 point) {
  if (out) *out = point == MCAM_EYE ? cs.p.eyeBase : point == MCAM_TARGET ? cs.p.targetBase : kZero;
  return out;
}

ZglVector *MCamGetCurrentAngle(ZglVector *out, s32 point) {
  if (out) *out = point == MCAM_EYE ? cs.p.eyeToTargetAngle : point == MCAM_TARGET ? cs.p.targetToEyeAngle : kZero;
  return out;
}

ZglVector *MCamGetCurrentEye(ZglVector *out) {
  // The direction is computed only in MCamExec, so after MCamSet it still belongs to the last
  // frame while the coordinates are already new.
  if (out) *out = cs.p.eyeDir;
  return out;
}

f32 MCamGetLengthActor(s32 point) {
  return point == MCAM_EYE ? cs.p.eyeLength : point == MCAM_TARGET ? cs.p.targetLength : 0.0f;
}

sCamera *MCamGetSysCam(void) { return cs.sysCam; }

u32 MCamDumpDisabled(u32 flag) {
  // Only the low 16 bits count: 0x10000 clears the bit just as 0 does. The return value is the
  // whole flag word.
  if (flag & 0xFFFF)
    cs.camFlags |= F_DUMP_OFF;
  else
    cs.camFlags &= ~F_DUMP_OFF;
  return cs.camFlags;
}

const MCamParams *mcam_params(void) { return &cs.p; }
u32 mcam_flags(void) { return cs.camFlags; }

}  // extern "C"

void mcam_overlay_loaded_for_tests(void) { memset(&cs, 0, sizeof cs); }
