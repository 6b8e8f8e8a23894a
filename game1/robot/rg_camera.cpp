/*
 * Steers a follow camera from the actions reported for its robot and writes the result into its
 * studio's view. CreateRgCamera fills in defaults, RgCameraSetting names the robots and
 * RgCameraLoadText may replace the tuning; the followed robot must be set before RgCameraControl
 * can do a step. Between steps the setters collect bits in m_uAction. A step turns them into
 * timers, the timers into conditions and these into a heading, eases toward it, then runs the
 * timers down and clears the bits. The direction, distance and roll left in the record are where
 * the next step starts.
 */
#include "game1/robot/rg_camera.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_text_info.h"
#include "game1/robot/zrg_pad.h"
#include "game1/robot/zrg_system.h"

namespace {

const char kFile[] = "../rg_camera.euc";
constexpr f32 kPi = 3.1415927f;
constexpr f32 kRollDash = 0.03926991f;  // pi / 80

// The camera's starting values, also what a bad number in the file reads as.
constexpr f32 kDefBehind = 12.0f, kDefLookDown = 1.0f, kDefUpper = 1.0f, kDefRollCoef = 0.5f;
constexpr f32 kDefSlideStart = 10.0f, kDefSlideDegree = 0.7853982f, kDefSlideLen = 10.0f;
constexpr f32 kDefSlideCoef = 0.3f, kDefHold = 0.5f;

// Indexed by timer number, like kTimerFuncs and m_aTimer. The two tables must keep the same order,
// or a name in the file would select another action's timer.
const char *const kTimerNames[RG_CAMERA_TIMER_NUM] = {
    "roll", "advance", "attack", "lock-attack", "dash", "in-scrn", "lock", "see-target", "all-true", "all-false",
};

const RgCameraActionFunc kTimerFuncs[RG_CAMERA_TIMER_NUM] = {
    _IsActionRoll, _IsActionAdvance,       _IsActionAttack, _IsActionLockAndAttack, _IsActionDash,
    _IsActionTargetInScrn, _IsActionLockOn, _IsActionSeeTarget, _IsActionTrue,       _IsActionFalse,
};

// Joined by the two default ORs: the first pair, in-scrn or lock-attack, frees the camera from the
// robot's heading; the second, roll or lock-attack, then turns it toward the opponent.
const s32 kDefCond[RG_CAMERA_COND_NUM] = {RG_CAMERA_TIMER_IN_SCRN, RG_CAMERA_TIMER_LOCK_ATTACK,
                                          RG_CAMERA_TIMER_ROLL, RG_CAMERA_TIMER_LOCK_ATTACK};

bool cam_ok(const RgCamera *c, int line, const char *expr = "pCam != NIL") {
  if (c) return true;
  assert_prog(expr, kFile, line);
  return false;
}

// A broken angle (not finite) counts as 0 so that nothing stays NaN.
f32 wrap(f32 a) {
  const f32 w = zrg_wrap_angle(a);
  return std::isnan(w) ? 0.0f : w;
}

// atan2 of a zero vector is 0 in the library too; kept explicit.
f32 heading(f32 x, f32 z) { return (x == 0.0f && z == 0.0f) ? 0.0f : std::atan2(x, z); }

const RgGeomPoint *point(const RgGeomRobot *g) { return &g->m_inBall.m_inPoint; }

void set_action(RgCamera *c, u32 bit, s32 on, int line) {
  if (!cam_ok(c, line)) return;
  if (on)
    c->m_uAction |= bit;
  else
    c->m_uAction &= ~bit;
}

// What the loader reads into before the camera takes it.
struct CameraText {
  f32 behind, look_down, upper, roll_coef;
  s32 use_move_dir;
  f32 hold[8];  // the timers with a hold-time key, in table order
  f32 slide_start, slide_degree, slide_len, slide_coef;
  char cond[RG_CAMERA_COND_NUM][RG_READ_TEXT_STRING_CAPA + 1];
  char ope[RG_CAMERA_OPE_NUM][RG_READ_TEXT_STRING_CAPA + 1];
};

#define CT_F(key, field) {RG_PARA_FLOAT, key, offsetof(CameraText, field), 0}
#define CT_S(key, field) {RG_PARA_STRING, key, offsetof(CameraText, field), 0}
// Each row's type tag and offset must match the field in CameraText, since the reader gets the
// record only as a plain address. The keys roll and roll-time fill the same slot; all-true and
// all-false have no key, so their hold time stays at the default.
const RgTextInfoPara kTable[] = {
    CT_F("behind-offset", behind),
    CT_F("look-down", look_down),
    CT_F("upper-offset", upper),
    CT_F("roll-coef", roll_coef),
    {RG_PARA_BOOL, "use-move-dir", offsetof(CameraText, use_move_dir), 0},
    CT_F("roll", hold[RG_CAMERA_TIMER_ROLL]),
    CT_F("roll-time", hold[RG_CAMERA_TIMER_ROLL]),
    CT_F("advance", hold[RG_CAMERA_TIMER_ADVANCE]),
    CT_F("attack", hold[RG_CAMERA_TIMER_ATTACK]),
    CT_F("lock-attack", hold[RG_CAMERA_TIMER_LOCK_ATTACK]),
    CT_F("dash", hold[RG_CAMERA_TIMER_DASH]),
    CT_F("in-scrn", hold[RG_CAMERA_TIMER_IN_SCRN]),
    CT_F("lock", hold[RG_CAMERA_TIMER_LOCK]),
    CT_F("see-target", hold[RG_CAMERA_TIMER_SEE_TARGET]),
    CT_S("cond-1", cond[0]),
    CT_S("cond-2", cond[1]),
    CT_S("cond-3", cond[2]),
    CT_S("cond-4", cond[3]),
    CT_S("ope-1", ope[0]),
    CT_S("ope-2", ope[1]),
    CT_F("subslide-start", slide_start),
    CT_F("subslide-degree", slide_degree),
    CT_F("subslide-len", slide_len),
    CT_F("subslide-coef", slide_coef),
    {RG_PARA_END, nullptr, 0, 0},
};
#undef CT_F
#undef CT_S

// A number from the file: not finite (or negative where it is a length or a
// time) reads as the default.
f32 number(f32 v, f32 def, bool non_negative) {
  if (!std::isfinite(v) || (non_negative && v < 0.0f)) return def;
  return v;
}

// A leading '!' negates: "!lock" as cond-2 (i = 1) sets bit 1 of m_uNotMask and makes m_anCond[1]
// 6. The whole name must match, so lock is not taken for lock-attack. An empty word keeps the
// timer already chosen and reports nothing.
void resolve_condition(RgCamera *c, s32 i, const char *word) {
  const char *name = word;
  if (name[0] == '!') {
    c->m_uNotMask |= 1u << i;
    ++name;
  }
  for (s32 t = 0; t < RG_CAMERA_TIMER_NUM; ++t)
    if (strcmp(name, kTimerNames[t]) == 0) {
      c->m_anCond[i] = t;
      return;
    }
  if (word[0]) RgError("unknown condition name '%s'", kFile, __LINE__, word);
}

void resolve_operator(RgCamera *c, s32 i, const char *word) {
  if (!word[0]) return;
  if (strcmp(word, "and") == 0)
    c->m_anOpe[i] = RG_CAMERA_OPE_AND;
  else if (strcmp(word, "or") == 0)
    c->m_anOpe[i] = RG_CAMERA_OPE_OR;
  else
    RgError("unknown operator name '%s'", kFile, __LINE__, word);
}

// An operator that is neither OR nor AND is reported and then joined as AND.
bool combine(s32 ope, s32 index, bool a, bool b) {
  if (ope == RG_CAMERA_OPE_OR) return a || b;
  if (ope != RG_CAMERA_OPE_AND) RgError("unknown bool operator %d (index %d)", kFile, __LINE__, (int)ope, (int)index);
  return a && b;
}

// A refresh with hold time 0 leaves the timer inactive, even in the step that reports its action.
bool timer_active(const RgCamera *c, s32 t) { return c->m_aTimer[t].m_fRestTime > 0.0f; }

}  // namespace

int _IsActionRoll(const RgCamera *pCam) { return (pCam->m_uAction & RG_CAMERA_ACTION_ROLL) ? 1 : 0; }
int _IsActionAdvance(const RgCamera *pCam) { return (pCam->m_uAction & RG_CAMERA_ACTION_ADVANCE) ? 1 : 0; }
int _IsActionAttack(const RgCamera *pCam) { return (pCam->m_uAction & RG_CAMERA_ACTION_ATTACK) ? 1 : 0; }
int _IsActionLockAndAttack(const RgCamera *pCam) {
  const u32 both = RG_CAMERA_ACTION_ATTACK | RG_CAMERA_ACTION_LOCKED_ON;
  return (pCam->m_uAction & both) == both ? 1 : 0;
}
int _IsActionDash(const RgCamera *pCam) { return (pCam->m_uAction & RG_CAMERA_ACTION_DASH) ? 1 : 0; }
// Runs before the step writes the new view, so the opponent is judged against the view as the step
// found it. A missing opponent, studio or view counts as off screen.
int _IsActionTargetInScrn(const RgCamera *pCam) {
  if (!pCam->m_pEnemy || !pCam->m_pStudio) return 0;
  const RgDrawView *v = RgDrawStudioGetView(pCam->m_pStudio);
  if (!v) return 0;
  ZrgVector e;
  __RgGeomPointGetPos(point(pCam->m_pEnemy), &e, kFile, __LINE__);
  return RgDrawViewIsPointInView(v, &e, 0.0f) ? 1 : 0;
}
int _IsActionLockOn(const RgCamera *pCam) { return (pCam->m_uAction & RG_CAMERA_ACTION_LOCKED_ON) ? 1 : 0; }
int _IsActionSeeTarget(const RgCamera *pCam) { return (pCam->m_uAction & RG_CAMERA_ACTION_SEE_TARGET) ? 1 : 0; }
int _IsActionTrue(const RgCamera *) { return 1; }
int _IsActionFalse(const RgCamera *) { return 0; }

RgCamera *CreateRgCamera(s32 nVersion, RgDrawStudio *pStudio) {
  switch (nVersion) {
    case 0:
    case 1:
      RgError("camera version error (%d)", kFile, __LINE__, (int)nVersion);
      return nullptr;
    case 2: break;
    default: assert_prog("0", kFile, __LINE__); return nullptr;
  }
  if (!pStudio) {
    assert_prog("pStudio != NIL", kFile, __LINE__);
    return nullptr;
  }
  auto *c = (RgCamera *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgCamera), kFile, __LINE__);
  if (!cam_ok(c, __LINE__)) return nullptr;
  // Clearing the record leaves the rest times, action bits and negations off, so only values other
  // than zero are set below. The camera merely points to its studio and robots; DisposeRgCamera
  // frees none of them.
  memset(c, 0, sizeof *c);
  c->m_pStudio = pStudio;
  c->m_vPos.w = 1.0f;
  c->m_vUp = {0.0f, 1.0f, 0.0f, 0.0f};
  c->m_bFirstFrame = 1;
  c->m_pSetting = _SettingVersion3;
  c->m_pLoad = _LoadVersion3;
  c->m_fBehindOffset = kDefBehind;
  c->m_fLookDown = kDefLookDown;
  c->m_fUpperOffset = kDefUpper;
  c->m_fRollCoef = kDefRollCoef;
  c->m_fSubSlideStart = kDefSlideStart;
  c->m_fSubSlideDegree = kDefSlideDegree;
  c->m_fSubSlideLen = kDefSlideLen;
  c->m_fSubSlideCoef = kDefSlideCoef;
  for (s32 t = 0; t < RG_CAMERA_TIMER_NUM; ++t) c->m_aTimer[t] = {kTimerFuncs[t], kDefHold, 0.0f};
  memcpy(c->m_anCond, kDefCond, sizeof c->m_anCond);
  c->m_anOpe[0] = c->m_anOpe[1] = RG_CAMERA_OPE_OR;
  c->m_nSelectPad = -1;
  return c;
}

void DisposeRgCamera(RgCamera *pCam) {
  if (!cam_ok(pCam, __LINE__)) return;
  RgHeapFree(InstanceOfRgHeap(), pCam, kFile, __LINE__);
}

void _SettingVersion3(RgCamera *, const RgCameraEssence *) {}

void _LoadVersion3(RgCamera *pCam, RgReadText *pReader) {
  if (!cam_ok(pCam, __LINE__, "pRgCam != NIL")) return;
  if (!pReader) {
    assert_prog("pReader != NIL", kFile, __LINE__);
    return;
  }
  CameraText t;
  // The text record is seeded with the present settings, so a key the reader leaves alone comes
  // back unchanged. The cleared strings do the same for conditions and operators, whose resolvers
  // ignore an empty word.
  memset(&t, 0, sizeof t);
  t.behind = pCam->m_fBehindOffset;
  t.look_down = pCam->m_fLookDown;
  t.upper = pCam->m_fUpperOffset;
  t.roll_coef = pCam->m_fRollCoef;
  t.use_move_dir = pCam->m_bUseMoveDir;
  for (s32 i = 0; i < 8; ++i) t.hold[i] = pCam->m_aTimer[i].m_fHoldTime;
  t.slide_start = pCam->m_fSubSlideStart;
  // The file gives this angle in degrees while the camera keeps radians: 0.7853982 goes in as 45
  // and is turned back after reading.
  t.slide_degree = pCam->m_fSubSlideDegree * 180.0f / kPi;
  t.slide_len = pCam->m_fSubSlideLen;
  t.slide_coef = pCam->m_fSubSlideCoef;
  RgTextInfoRead(pReader, kTable, &t);

  pCam->m_fBehindOffset = number(t.behind, kDefBehind, true);
  pCam->m_fLookDown = number(t.look_down, kDefLookDown, false);
  pCam->m_fUpperOffset = number(t.upper, kDefUpper, false);
  pCam->m_fRollCoef = number(t.roll_coef, kDefRollCoef, false);
  pCam->m_bUseMoveDir = t.use_move_dir ? 1 : 0;
  for (s32 i = 0; i < 8; ++i) pCam->m_aTimer[i].m_fHoldTime = number(t.hold[i], kDefHold, true);
  pCam->m_fSubSlideStart = number(t.slide_start, kDefSlideStart, true);
  pCam->m_fSubSlideDegree = number(t.slide_degree * kPi / 180.0f, kDefSlideDegree, false);
  pCam->m_fSubSlideLen = number(t.slide_len, kDefSlideLen, true);
  pCam->m_fSubSlideCoef = number(t.slide_coef, kDefSlideCoef, false);
  for (s32 i = 0; i < RG_CAMERA_COND_NUM; ++i) resolve_condition(pCam, i, t.cond[i]);
  for (s32 i = 0; i < RG_CAMERA_OPE_NUM; ++i) resolve_operator(pCam, i, t.ope[i]);
}

void RgCameraSetting(RgCamera *pCam, const RgCameraEssence *pEssence) {
  if (!cam_ok(pCam, __LINE__)) return;
  if (!pEssence) {
    assert_prog("pEssence != NIL", kFile, __LINE__);
    return;
  }
  // Both robots are kept as pointers. m_bFirstFrame is left as it is, so a camera that has already
  // stepped eases its heading and distance on from the old ones.
  pCam->m_pMe = pEssence->m_pMe;
  pCam->m_pEnemy = pEssence->m_pEnemy;
  if (pCam->m_pSetting) pCam->m_pSetting(pCam, pEssence);
  if (RgDrawView *v = pCam->m_pStudio ? RgDrawStudioGetView(pCam->m_pStudio) : nullptr) RgDrawViewInit(v);
}

void RgCameraLoadText(RgCamera *pCam, RgReadText *pReader) {
  if (!cam_ok(pCam, __LINE__)) return;
  if (!pReader) {
    assert_prog("pReader != NIL", kFile, __LINE__);
    return;
  }
  if (pCam->m_pLoad) pCam->m_pLoad(pCam, pReader);
}

void RgCameraSetFarMode(RgCamera *pCam, s32 bFar) {
  if (cam_ok(pCam, __LINE__)) pCam->m_fBehindOffset = bFar ? 14.0f : 8.0f;
}

void RgCameraSelectableFar(RgCamera *pCam, s32 nPad) {
  // Pads 0 and 1 are accepted. A negative number passes through and, like -1, switches the toggle
  // off, since the step tests for >= 0.
  if (cam_ok(pCam, __LINE__)) pCam->m_nSelectPad = nPad < 2 ? nPad : -1;
}

void RgCameraLocal(const RgCamera *pCam, ZrgMatrix *pOut) {
  if (!pOut) return;
  if (!cam_ok(pCam, __LINE__)) {
    ZrgUnitMatrix(pOut);
    return;
  }
  RgCalcLocalForChar(pOut, &pCam->m_vPos, &pCam->m_vDir, &pCam->m_vUp);
}

void RgCameraGetTarget(const RgCamera *pCam, ZrgVector *pOut) {
  if (!cam_ok(pCam, __LINE__) || !pOut) return;
  if (!pCam->m_pMe) {
    assert_prog("pCam->m_pMe != NIL", kFile, __LINE__);
    return;
  }
  __RgGeomPointGetPos(point(pCam->m_pMe), pOut, kFile, __LINE__);
}

RgDrawStudio *RgCameraGetStudio(const RgCamera *pCam) { return cam_ok(pCam, __LINE__) ? pCam->m_pStudio : nullptr; }

void RgCameraResetAction(RgCamera *pCam) {
  if (cam_ok(pCam, __LINE__)) pCam->m_uAction = 0;
}

void RgCameraSetActionLockedOn(RgCamera *pCam, s32 bOn) { set_action(pCam, RG_CAMERA_ACTION_LOCKED_ON, bOn, __LINE__); }
void RgCameraSetActionAdvance(RgCamera *pCam, s32 bOn) { set_action(pCam, RG_CAMERA_ACTION_ADVANCE, bOn, __LINE__); }
void RgCameraSetActionRoll(RgCamera *pCam, s32 bOn) { set_action(pCam, RG_CAMERA_ACTION_ROLL, bOn, __LINE__); }
void RgCameraSetActionDash(RgCamera *pCam, s32 bOn) { set_action(pCam, RG_CAMERA_ACTION_DASH, bOn, __LINE__); }
void RgCameraSetActionAttack(RgCamera *pCam, s32 bOn) { set_action(pCam, RG_CAMERA_ACTION_ATTACK, bOn, __LINE__); }
void RgCameraSetActionSeeTarget(RgCamera *pCam, s32 bOn) {
  set_action(pCam, RG_CAMERA_ACTION_SEE_TARGET, bOn, __LINE__);
}

void RgCameraControl(RgCamera *pCam, f32 fTime) {
  if (!cam_ok(pCam, __LINE__, "pRgCam != NIL")) return;
  if (!pCam->m_pMe) {
    assert_prog("pCam->m_pMe != NIL", kFile, __LINE__);
    return;
  }
  RgCamera *c = pCam;
  const bool first = c->m_bFirstFrame != 0;
  c->m_bFirstFrame = 0;

  if (c->m_nSelectPad >= 0) {
    ZrgPadSetID(c->m_nSelectPad);
    // The default 12 counts as far, so the first switch gives 8 and the next 14. The distance
    // eases over to the new value, while the look direction takes it at once.
    if (ZrgPadIsSelect()) c->m_fBehindOffset = c->m_fBehindOffset >= 10.0f ? 8.0f : 14.0f;
  }

  // Headings run from +z toward +x: x = 0, z = 1 gives 0 and x = 1, z = 0 gives pi / 2. That is
  // why sin goes with x and cos with z further down.
  const f32 yaw0 = heading(c->m_vDir.x, c->m_vDir.z);
  const f32 roll0 = c->m_fRoll;
  f32 dist = c->m_fBehindOffset;

  ZrgVector me, enemy = {0.0f, 0.0f, 0.0f, 1.0f}, vel;
  __RgGeomPointGetPos(point(c->m_pMe), &me, kFile, __LINE__);
  if (c->m_pEnemy) __RgGeomPointGetPos(point(c->m_pEnemy), &enemy, kFile, __LINE__);
  RgGeomPointGetVel(point(c->m_pMe), &vel);
  const f32 dx = enemy.x - me.x, dy = enemy.y - me.y, dz = enemy.z - me.z;
  const f32 len = std::sqrt(dx * dx + dy * dy + dz * dz);
  const f32 facing = RgGeomRobotGetRotate(c->m_pMe);
  const f32 bearing = heading(dx, dz);

  // Refreshed before the conditions are read, so an action counts in the step that reports it.
  // With hold time 0.5 and steps of 0.25 it is active in that step and the next: the timer goes
  // 0.5, 0.25, 0.
  for (RgCameraActionTimer &t : c->m_aTimer)
    if (t.m_pFunc && t.m_pFunc(c)) t.m_fRestTime = t.m_fHoldTime;

  bool cond[RG_CAMERA_COND_NUM];
  for (s32 i = 0; i < RG_CAMERA_COND_NUM; ++i) {
    const s32 t = c->m_anCond[i];
    const bool on = t >= 0 && t < RG_CAMERA_TIMER_NUM && timer_active(c, t);
    cond[i] = (c->m_uNotMask & (1u << i)) ? !on : on;
  }
  const bool result1 = combine(c->m_anOpe[0], 0, cond[0], cond[1]);
  const bool result2 = combine(c->m_anOpe[1], 1, cond[2], cond[3]);

  // Without an opponent there is none to turn toward or to make room for:
  // the origin would stand in for it.
  const bool opponent = c->m_pEnemy != nullptr;
  // First result false: along the robot's facing or its movement. First true, second false: keep
  // yaw0. Both true: toward the opponent. With the default rules an opponent on screen just holds
  // the heading, and a locked attack turns to face the opponent. A true second result without an
  // opponent falls back to the first way.
  f32 yaw1;
  if (!result1 || (result2 && !opponent))
    yaw1 = c->m_bUseMoveDir ? heading(vel.x, vel.z) : facing;
  else if (!result2)
    yaw1 = yaw0;
  else
    yaw1 = bearing;

  // Pull back when the robots are close and the opponent is off to the side.
  const f32 start = c->m_fSubSlideStart, s = c->m_fSubSlideDegree;
  if (opponent && start > 0.0f && kPi - s > 0.0f) {
    // k is 0 at the start distance and 1 at no distance. With start 10, length 10 and robots 4
    // apart it is 0.6, which adds 6 to a behind-offset of 12 when the pull-back applies.
    const f32 k = (start - len) / start;
    const f32 a = std::fabs(wrap(bearing - facing));
    if (k > 0.0f && a - s / (kPi - s) > 0.0f) dist = c->m_fBehindOffset + k * c->m_fSubSlideLen;
  }

  f32 roll_target = 0.0f;
  if (timer_active(c, RG_CAMERA_TIMER_DASH)) {
    ZrgVector side;
    // m_vDir is still the last step's direction here. The sign of the robot's speed along the side
    // vector picks the lean; no sideways speed takes the negative one.
    ZrgOuterVector(&side, &c->m_vDir, &c->m_vUp);
    roll_target = ZrgInnerVector(&side, &vel) > 0.0f ? kRollDash : -kRollDash;
  }

  f32 yaw;
  if (first) {
    c->m_fCurDist = dist;
    yaw = yaw1;
  } else {
    // m_fRollCoef is the share of the turn made per step, whatever fTime is, and has no part in
    // m_fRoll: from 0.2 toward 1.0 with 0.5 gives 0.6. The difference is wrapped before scaling so
    // that headings on either side of pi do not turn the long way round.
    yaw = yaw0 + wrap(yaw1 - yaw0) * c->m_fRollCoef;
    // With a coefficient of 0.3, a distance of 12 heading for 18 becomes 0.7 * 12 + 0.3 * 18 =
    // 13.8.
    c->m_fCurDist = (1.0f - c->m_fSubSlideCoef) * c->m_fCurDist + c->m_fSubSlideCoef * dist;
  }
  // The roll is eased in the first step too. From level, a dash gives a tenth of kRollDash, about
  // 0.0039, and once the dash timer ends the roll fades at the same rate.
  c->m_fRoll = 0.9f * roll0 + 0.1f * roll_target;

  const f32 sy = std::sin(yaw), cy = std::cos(yaw);
  c->m_vPos.x = me.x - sy * c->m_fCurDist;
  c->m_vPos.y = me.y + c->m_fUpperOffset;
  c->m_vPos.z = me.z - cy * c->m_fCurDist;
  // Uses the plain behind-offset, not m_fCurDist, so pulling back does not change the pitch: with
  // 12 and look-down 1 it stays at atan2(-1, 12), about -0.083. The next step reads its yaw0 from
  // this vector.
  c->m_vDir.x = sy * c->m_fBehindOffset;
  c->m_vDir.y = -c->m_fLookDown;
  c->m_vDir.z = cy * c->m_fBehindOffset;
  c->m_vUp.x = 0.0f;
  c->m_vUp.y = 1.0f;
  c->m_vUp.z = 0.0f;

  const f32 pitch = std::atan2(c->m_vDir.y, std::sqrt(c->m_vDir.x * c->m_vDir.x + c->m_vDir.z * c->m_vDir.z));
  // The camera's z axis points against the look direction, as in RgCameraLocal, hence the added
  // half turn.
  const f32 view_yaw = wrap(heading(c->m_vDir.x, c->m_vDir.z) + kPi);
  if (RgDrawView *v = c->m_pStudio ? RgDrawStudioGetView(c->m_pStudio) : nullptr) {
    RgDrawViewSetPosition(v, &c->m_vPos);
    RgDrawViewSetRotateX(v, pitch);
    RgDrawViewSetRotateY(v, view_yaw);
    RgDrawViewSetRotateZ(v, c->m_fRoll);
  }

  // Counted down only after the rules and the roll have used them. The negated test also turns a
  // NaN into 0, which a plain <= would let stay.
  for (RgCameraActionTimer &t : c->m_aTimer) {
    t.m_fRestTime -= fTime;
    if (!(t.m_fRestTime > 0.0f)) t.m_fRestTime = 0.0f;
  }
  // Bits last one step: an action that goes on must be reported again before the next call.
  RgCameraResetAction(c);
}

void RgCameraDump(const RgCamera *pCam) {
  if (!cam_ok(pCam, __LINE__)) return;
  ZrgLog("---------- camera dump %p\n", (const void *)pCam);
  ZrgLog("  me=%p enemy=%p\n", (const void *)pCam->m_pMe, (const void *)pCam->m_pEnemy);
}
