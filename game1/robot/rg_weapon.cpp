/*
 * Runs a robot's weapons of five kinds: shot, energy, attack, unarmed and shield. An essence holds
 * a weapon's settings and the creation function that also marks its kind; creation copies the
 * settings into a heap-allocated weapon and installs a table of operations, which the public
 * functions call where an entry is set. A shot request goes through RgWeaponShot, RgWeaponPassTime
 * then moves timers, heat or the striking ball on, and RgWeaponDisp works out the lock and aims
 * the arm. Projectiles stay in the weapon's attached list until they are released, and that list
 * governs when the next one may be fired.
 */
#include "game1/robot/rg_weapon.h"

#include <cmath>
#include <cstring>

#include "game1/robot/rg_bgobj.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_geom_group.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_hit_effect.h"
#include "game1/robot/rg_matrices_effector.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_shot.h"
#include "game1/robot/zrg_sound.h"

namespace {

const char kFile[] = "../rg_weapon";
constexpr f32 kPi = 3.14159265358979f;

// The caller passes its own line, so the report points at the function that got the null.
bool wpn_ok(const RgWeapon *w, int line) {
  if (w) return true;
  assert_prog("pWpn != NIL", kFile, line);
  return false;
}

bool ess_ok(const RgWeaponEss *e, int line) {
  if (e) return true;
  assert_prog("pEss != NIL", kFile, line);
  return false;
}

bool slot_ok(s32 t) { return RG_EQUIP_TYPE_MIN <= t && t < RG_EQUIP_TYPE_NUM; }
bool char_ok(s32 c) { return 0 <= c && c < RG_WEAPON_CHAR_NUM; }
// Exact comparison works as long as the marker is never put through arithmetic, which is why each
// place that spends ammunition tests this first.
bool infinite(f32 v) { return v == RG_WEAPON_INFINITE; }

// Brings an angle into the range -pi to pi by whole turns: 3pi/2 becomes -pi/2.
f32 wrap_angle(f32 a) {
  // Subtracting a turn from infinity leaves infinity, so the loop below would not end; NaN would
  // pass through both loops and spoil later comparisons.
  if (!std::isfinite(a)) return 0.0f;
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}

s32 owner_char(const RgWeapon *w) { return w->m_pRobot ? RgRobotGetCharID(w->m_pRobot) : -1; }
ZrgActor *owner_actor(const RgWeapon *w) { return w->m_pRobot ? RgRobotGetActor(w->m_pRobot) : nullptr; }

// A robot without geometry is placed at the origin, so the caller gets a usable point either way.
void robot_pos(const RgRobot *r, ZrgVector *out) {
  RgGeomRobot *g = RgRobotGetGeom(r);
  if (g)
    __RgGeomPointGetPos(&g->m_inBall.m_inPoint, out, kFile, __LINE__);
  else
    ZrgSetVector(out, 0.0f, 0.0f, 0.0f, 1.0f);
}

// Without a robot or its geometry the weapon is treated as standing unrotated at the origin.
void robot_local(const RgWeapon *w, ZrgMatrix *out) {
  RgGeomRobot *g = w->m_pRobot ? RgRobotGetGeom(w->m_pRobot) : nullptr;
  if (g)
    RgGeomRobotCalcLocal(g, out);
  else
    ZrgUnitMatrix(out);
}

// Leaves out untouched when there is no robot or no target. The cast relies on the target being
// the RgGeom at the start of an RgGeomPoint.
bool target_pos(const RgWeapon *w, ZrgVector *out) {
  RgGeom *t = w->m_pRobot ? RgRobotGetTarget(w->m_pRobot) : nullptr;
  if (!t) return false;
  __RgGeomPointGetPos(reinterpret_cast<const RgGeomPoint *>(t), out, kFile, __LINE__);
  return true;
}

// The sound driver is null until RgWeaponSetSound is called, and until then the weapon rings
// nothing.
void ring(const RgWeapon *w, s32 which) {
  if (w->m_pSound) ZrgSoundRingVol(w->m_pSound, w->m_anSound[which], w->m_anVolume[which]);
}

// A projectile of the weapon's shot essence, fired along the weapon's shot
// line; none when it cannot be made.
RgShot *make_shot(RgWeapon *w) {
  if (!w->m_pShotEss) return nullptr;
  RgShotInfo info;
  info.m_pWeapon = w;
  // The shot gets a callback instead of a fixed line, so it can ask the weapon for its muzzle
  // again; RgShotForgetWeapon ends that when the weapon is disposed of.
  info.m_pGetPosDir = RgWeaponGetShotPosDir;
  info.m_pTarget = w->m_pRobot ? RgRobotGetTarget(w->m_pRobot) : nullptr;
  info.m_pShotGroup = w->m_pShotGroup;
  info.m_bConfused = w->m_pRobot ? RgRobotIsConfused(w->m_pRobot) : 0;
  return CreateRgShotFromEssence(w->m_pShotEss, &info);
}

// Null is ignored, so a failed make_shot can be handed straight in. When the list is full the shot
// is reported and left out of it; it then neither holds the weapon busy nor is released with it.
void attach(RgWeapon *w, RgShot *s) {
  if (!s) return;
  RgWeaponAttach *a = &w->m_inAttach;
  if (a->m_uAttachNum >= (u32)ATTACH_MAX) {
    assert_prog("pAttach->m_uAttachNum < ATTACH_MAX", kFile, __LINE__);
    return;
  }
  a->m_apShot[a->m_uAttachNum++] = s;
}

// Asks each shot to end but keeps the list; pass_common removes the entries once RgShotIsReleased
// reports them.
void release_attached(RgWeapon *w) {
  for (u32 i = 0; i < w->m_inAttach.m_uAttachNum; ++i) RgShotRelease(w->m_inAttach.m_apShot[i]);
}

// ---- essences --------------------------------------------------------------

RgWeapon *create_shot(const RgWeaponEss *pEss, const RgWeaponCreateInfo *pInfo);
RgWeapon *create_energy(const RgWeaponEss *pEss, const RgWeaponCreateInfo *pInfo);
RgWeapon *create_attack(const RgWeaponEss *pEss, const RgWeaponCreateInfo *pInfo);
RgWeapon *create_unarmed(const RgWeaponEss *pEss, const RgWeaponCreateInfo *pInfo);
RgWeapon *create_shield(const RgWeaponEss *pEss, const RgWeaponCreateInfo *pInfo);

// Sets the values shared by the five kinds; the public initialisers then add their own. Only the
// common RgWeaponEss part is cleared, so a field that a kind has beyond it must be set by that
// kind.
void init_common(RgWeaponEss *e, RgWeaponCreateFunc create, u32 flags, s32 mot_left, s32 mot_right) {
  memset(e, 0, sizeof *e);
  e->m_pCreateMethod = create;
  e->m_uControlFlag = flags;
  // The range runs from -22.5 to 67.5 degrees; create_common mirrors it for slot 1.
  e->m_fLockMin = -kPi / 8.0f;
  e->m_fLockMax = 3.0f * kPi / 8.0f;
  e->m_pShotEss = nullptr;
  e->m_fShotNum = 50.0f;
  // With no shot points listed, default_shot_line uses the muzzle joint.
  e->m_uShotPntNum = 0;
  InitRgEquip(&e->m_inEquip);
  e->m_uUseMask = 0xFFFFFFFFu;
  e->m_fWeight = 1.0f;
  // -1 means no motion, so slot 2 has no robot motion and the weapon's own model has none until
  // they are filled in.
  for (int c = 0; c < RG_WEAPON_CHAR_NUM; ++c) {
    e->m_anRobotMot[c][0] = mot_left;
    e->m_anRobotMot[c][1] = mot_right;
    e->m_anRobotMot[c][2] = -1;
    for (int t = 0; t < RG_EQUIP_TYPE_NUM; ++t) e->m_anSelfMot[c][t] = e->m_anBaseMot[c][t] = -1;
  }
  e->m_bHasModel = 1;
  for (ZrgActorEssence &m : e->m_ainModel) InitZrgActorEssence(&m, -1);
  static const s32 sounds[RG_WEAPON_SOUND_NUM] = {21, 22, 22, 0};
  static const s32 volumes[RG_WEAPON_SOUND_NUM] = {1, 128, 128, 128};
  memcpy(e->m_anSound, sounds, sizeof sounds);
  memcpy(e->m_anVolume, volumes, sizeof volumes);
  e->m_nArmClass = -1;
}

}  // namespace

void InitRgWeaponShotEssence(RgWeaponEss *pEss) {
  if (!ess_ok(pEss, __LINE__)) return;
  init_common(pEss, create_shot, 0x20, 39, 40);
  // The pointer must be to a full RgWeaponShotEss, though the parameter has the common type.
  reinterpret_cast<RgWeaponShotEss *>(pEss)->m_fBusyTime = 0.4f;
}

void InitRgWeaponEnergyEssence(RgWeaponEss *pEss) {
  if (!ess_ok(pEss, __LINE__)) return;
  init_common(pEss, create_energy, 0x20, 39, 40);
  pEss->m_fShotNum = 200.0f;
  auto *e = reinterpret_cast<RgWeaponEnergyEss *>(pEss);
  // With these numbers a beam reaches the limit after one second, needs two seconds to cool back
  // to 0, and uses one of its 200 units per second.
  e->m_fShotEnergy = 1.0f;
  e->m_fUpTemp = 100.0f;
  e->m_fLimitTemp = 100.0f;
  e->m_fDownTemp = 50.0f;
}

void InitRgWeaponAttackEssence(RgWeaponEss *pEss) {
  if (!ess_ok(pEss, __LINE__)) return;
  init_common(pEss, create_attack, 0x4A, 43, 44);
  auto *e = reinterpret_cast<RgWeaponAttackEss *>(pEss);
  e->m_nHitJoint = 8;
  e->m_fDamage = 10.0f;
  memset(e->m_szHitEff, 0, sizeof e->m_szHitEff);
}

void InitRgWeaponUnArmedEssence(RgWeaponEss *pEss) {
  if (!ess_ok(pEss, __LINE__)) return;
  // The attack setup runs first because it writes the create method, flags, motions and joint that
  // are replaced here.
  InitRgWeaponAttackEssence(pEss);
  pEss->m_pCreateMethod = create_unarmed;
  // Bare hands have no model; create_unarmed takes the striking joint from the robot's body.
  pEss->m_bHasModel = 0;
  pEss->m_uControlFlag = 0x4C;
  for (auto &row : pEss->m_anRobotMot) {
    row[0] = 21;
    row[1] = 22;
    row[2] = -1;
  }
  reinterpret_cast<RgWeaponAttackEss *>(pEss)->m_nHitJoint = -1;
}

void InitRgWeaponShieldEssence(RgWeaponEss *pEss) {
  if (!ess_ok(pEss, __LINE__)) return;
  init_common(pEss, create_shield, 0x03, 43, 44);
}

// The create method serves as the type tag, so the cast succeeds for an essence whose initialiser
// stored this kind's function; null or another kind gives null.
const RgWeaponShotEss *RgWeaponEssCastToShot(const RgWeaponEss *pEss) {
  return pEss && pEss->m_pCreateMethod == create_shot ? reinterpret_cast<const RgWeaponShotEss *>(pEss) : nullptr;
}
const RgWeaponEnergyEss *RgWeaponEssCastToEnergy(const RgWeaponEss *pEss) {
  return pEss && pEss->m_pCreateMethod == create_energy ? reinterpret_cast<const RgWeaponEnergyEss *>(pEss) : nullptr;
}
// Bare hands start from the attack setup and share its fields, so both kinds pass.
const RgWeaponAttackEss *RgWeaponEssCastToAttack(const RgWeaponEss *pEss) {
  return pEss && (pEss->m_pCreateMethod == create_attack || pEss->m_pCreateMethod == create_unarmed)
             ? reinterpret_cast<const RgWeaponAttackEss *>(pEss)
             : nullptr;
}
const RgWeaponUnArmedEss *RgWeaponEssCastToUnArmed(const RgWeaponEss *pEss) {
  return pEss && pEss->m_pCreateMethod == create_unarmed ? reinterpret_cast<const RgWeaponUnArmedEss *>(pEss)
                                                         : nullptr;
}
const RgWeaponShieldEss *RgWeaponEssCastToShield(const RgWeaponEss *pEss) {
  return pEss && pEss->m_pCreateMethod == create_shield ? reinterpret_cast<const RgWeaponShieldEss *>(pEss) : nullptr;
}

namespace {

// ---- lock-on, aiming and the default shot line ----------------------------

void lock_on_check(RgWeapon *w) {
  // The old state is kept because the last step must tell a lock being held from one being gained.
  const s32 was_locked = w->m_bLockedOn;
  w->m_bTargetting = w->m_bLockedOn = 0;
  RgRobot *r = w->m_pRobot;
  // Both flags are already cleared, so each early return drops the lock, even one held while shots
  // are in flight.
  if (!r || !(RgRobotGetStatusFlags(r) & 1)) return;
  if (RgRobotIsConfused(r) || (RgRobotGetStatusFlags(r) & 0x100)) return;
  if (w->m_bLockStop) return;
  ZrgVector tgt;
  // Nothing to bear on without a target.
  if (!target_pos(w, &tgt)) return;
  ZrgMatrix local, inv;
  robot_local(w, &local);
  // The target is moved into the robot's own space, where forward is -z.
  ZrgInvMatrix(&inv, &local);
  ZrgVector at = tgt, rel;
  // A w of 1 makes the translation part of the inverse count.
  at.w = 1.0f;
  ZrgApplyVector(&rel, &inv, &at);
  // Adding pi makes straight ahead 0. A target at (-5, 0, -5) gives an atan2 of -3pi/4 and a
  // bearing of pi/4, inside the default range of slot 0, -pi/8 to 3pi/8, but outside that of slot
  // 1, -3pi/8 to pi/8.
  const f32 b = wrap_angle(std::atan2(rel.x, rel.z) + kPi);
  w->m_bTargetting = (w->m_fLockMin <= b && b <= w->m_fLockMax) ? 1 : 0;
  // Weapons without the lock-on flag still report targetting, but they never lock.
  if (w->m_uControlFlag & RG_WEAPON_CONT_LOCKON) w->m_bLockedOn = w->m_bTargetting;
  w->m_vTargetPos = tgt;
  // No lock is acquired while projectiles fly.
  if (!was_locked && w->m_inAttach.m_uAttachNum > 0) w->m_bLockedOn = 0;
}

// Gives the start and the end of the shot line. Both outputs are points: d is either the locked
// target or a place ahead of p, and disp_common subtracts p to get a direction.
void default_shot_line(RgWeapon *w, ZrgVector *p, ZrgVector *d) {
  ZrgMatrix local;
  robot_local(w, &local);
  bool have = false;
  if (w->m_pActor) {
    s32 joint = RG_ACTOR_JNT_MUZZLE;
    const RgWeaponEss *e = w->m_pEss;
    // A count above the array's size is treated as no list, so the default joint is used.
    const u32 n = e && e->m_uShotPntNum <= (u32)RG_WEAPON_SHOTPNT_MAX ? e->m_uShotPntNum : 0;
    if (n > 0) {
      // Each call uses one muzzle and steps to the next: with three points the indexes come out as
      // 0, 1, 2, 0.
      if (w->m_uShotPntCur >= n) w->m_uShotPntCur = 0;
      joint = e->m_anShotPnt[w->m_uShotPntCur];
      if (++w->m_uShotPntCur >= n) w->m_uShotPntCur = 0;
    }
    ZrgMatrix jm;
    if (ZrgActorGetJointLocal(w->m_pActor, joint, &jm)) {
      ZrgSetVector(p, jm.m[3][0], jm.m[3][1], jm.m[3][2], 1.0f);
      have = true;
    }
  }
  // Without a model or a matching joint the line starts at the robot's own position.
  if (!have) ZrgSetVector(p, local.m[3][0], local.m[3][1], local.m[3][2], 1.0f);
  if (w->m_bLockedOn) {
    *d = w->m_vTargetPos;
    return;
  }
  // Row 2 of the matrix is the z axis; subtracting it steps forward, the same front that
  // lock_on_check measures from.
  ZrgSetVector(d, p->x - local.m[2][0], p->y - local.m[2][1], p->z - local.m[2][2], 1.0f);
  const RgWeaponEss *e = w->m_pEss;
  // An essence with no fixed tilt keeps the straight line and skips the matrix work.
  if (!e || (e->m_fVDir == 0.0f && e->m_fHDir == 0.0f)) return;
  ZrgVector v;
  ZrgSubVectorXYZ(&v, d, p);
  v.w = 0.0f;
  // The length is kept, so the tilted line ends as far from p as the straight one. The turn is
  // made about Y by m_fHDir first and then about X by m_fVDir.
  const f32 l = ZrgLengthVector(&v);
  ZrgMatrix m, my, mx;
  ZrgCalcMatrixZtoY(&m, &v, &ZrgVectorY());
  ZrgRotMatrixY(&my, &m, e->m_fHDir);
  ZrgRotMatrixX(&mx, &my, e->m_fVDir);
  ZrgSetVector(d, p->x + l * mx.m[2][0], p->y + l * mx.m[2][1], p->z + l * mx.m[2][2], 1.0f);
}

// The lock is worked out first, as both the choice below and default_shot_line read it.
void disp_common(RgWeapon *w) {
  lock_on_check(w);
  if (w->m_bLockedOn) {
    ZrgVector aim;
    if (!target_pos(w, &aim)) ZrgSetVector(&aim, 0.0f, 0.0f, 0.0f, 1.0f);
    if (w->m_pArmEff) {
      RgMatricesEffectorSetActivity(w->m_pArmEff, 1);
      RgMatEffConstraintSetTarget(w->m_pArmEff, &aim);
    }
    return;
  }
  // Attack, unarmed and shield weapons and those in slot 2 have no arm effector, so there is
  // nothing to aim.
  if (!w->m_pArmEff) return;
  if (w->m_bSetup && (w->m_uControlFlag & RG_WEAPON_CONT_LOCKON)) {
    ZrgVector p, d, dir;
    default_shot_line(w, &p, &d);
    ZrgSubVectorXYZ(&dir, &d, &p);
    dir.w = 0.0f;
    ZrgNormalizeVector(&dir, &dir);
    ZrgVector aim;
    // The aim point lies 100 units along the line, so the arm points the way the shot would go.
    ZrgSetVector(&aim, p.x + 100.0f * dir.x, p.y + 100.0f * dir.y, p.z + 100.0f * dir.z, 1.0f);
    RgMatricesEffectorSetActivity(w->m_pArmEff, 1);
    RgMatEffConstraintSetTarget(w->m_pArmEff, &aim);
  } else {
    // The effector is switched off rather than left on its last aim point.
    RgMatricesEffectorSetActivity(w->m_pArmEff, 0);
  }
}

// Restarts the base motion once the model's current one has ended, then drops released shots from
// the attached list.
void pass_common(RgWeapon *w) {
  const s32 c = owner_char(w);
  if (char_ok(c) && slot_ok(w->m_eEquipType) && w->m_pActor) {
    const s32 base = w->m_anBaseMot[c][w->m_eEquipType];
    if (base != -1 && ZrgActorIsEndOfMotion(w->m_pActor)) ZrgActorSetMotion(w->m_pActor, base);
  }
  RgWeaponAttach *a = &w->m_inAttach;
  // Live shots are packed to the front in order: with the second of three released, [a, b, c]
  // becomes [a, c] and the third place is cleared.
  u32 kept = 0;
  for (u32 i = 0; i < a->m_uAttachNum; ++i)
    if (!RgShotIsReleased(a->m_apShot[i])) a->m_apShot[kept++] = a->m_apShot[i];
  for (u32 i = kept; i < a->m_uAttachNum; ++i) a->m_apShot[i] = nullptr;
  a->m_uAttachNum = kept;
}

// Ties the robot's arm to the weapon's aim. Only slots 0 and 1 get an effector, and weapons of the
// FULLMOT class or with the NO_ROBMOT flag are left out.
void make_arm_effector(RgWeapon *w) {
  const u32 cls = w->m_uControlFlag & RG_WEAPON_CONT_CLASS_MASK;
  if (cls == RG_WEAPON_CLASS_FULLMOT || (w->m_uControlFlag & RG_WEAPON_CONT_NO_ROBMOT)) return;
  if (w->m_eEquipType != 0 && w->m_eEquipType != 1) return;
  ZrgActor *body = owner_actor(w);
  if (body) w->m_pArmEff = ZrgActorCreateEffConstraint(body, w->m_eEquipType, w->m_pActor);
}

// ---- the kinds' operations --------------------------------------------------

void shot_pass(RgWeapon *w, f32 t);
s32 shot_shot(RgWeapon *w);
s32 shot_busy(RgWeapon *w);
s32 shot_free(RgWeapon *w);
void energy_pass(RgWeapon *w, f32 t);
s32 energy_shot(RgWeapon *w);
s32 energy_busy(RgWeapon *w);
s32 energy_free(RgWeapon *w);
void attack_destruct(RgWeapon *w);
void attack_pass(RgWeapon *w, f32 t);
s32 attack_shot(RgWeapon *w);
s32 attack_shot_stop(RgWeapon *w);
s32 attack_hit_robot(RgWeapon *w, RgRobot *victim, const ZrgVector *pos);
void attack_hit_bg(RgWeapon *w, RgBgObj *obj, const ZrgVector *pos);
s32 shield_shot(RgWeapon *w);
void shield_pass(RgWeapon *w, f32 t);

// Destruct, display, pass time, shot, shot stop, hit robot, hit background,
// is busy, free; bare hands share the attack row.
const RgWeaponMethods kShotMethods = {nullptr,  disp_common, shot_pass, shot_shot, nullptr,
                                      nullptr,  nullptr,     shot_busy, shot_free};
const RgWeaponMethods kEnergyMethods = {nullptr, disp_common, energy_pass, energy_shot, nullptr,
                                        nullptr, nullptr,     energy_busy, energy_free};
// Null entries are skipped by the public functions: with no busy test a weapon counts as ready,
// and with no free operation RgWeaponSetFree returns 0.
const RgWeaponMethods kAttackMethods = {attack_destruct,  disp_common,   attack_pass, attack_shot, attack_shot_stop,
                                        attack_hit_robot, attack_hit_bg, nullptr,     nullptr};
const RgWeaponMethods kShieldMethods = {nullptr, disp_common, shield_pass, shield_shot, shield_shot,
                                        nullptr, nullptr,     nullptr,     nullptr};

// ---- creation --------------------------------------------------------------

RgWeapon *create_common(const RgWeaponEss *e, const RgWeaponCreateInfo *info) {
  auto *w = static_cast<RgWeapon *>(RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgWeapon), kFile, __LINE__));
  if (!w) return nullptr;
  // Zeroed, so pointers, timers, flags and the operation table start empty; each kind fills in
  // what it uses.
  memset(w, 0, sizeof *w);
  w->m_pRobot = info->m_pRobot;
  w->m_eEquipType = info->m_eEquipType;
  w->m_pShotGroup = info->m_pShotGroup;
  w->m_pAtkGroup = info->m_pAtkGroup;
  w->m_pEss = e;
  // Settings are copied so the weapon can change its own, but m_pEss stays a pointer that is read
  // later, so the essence must outlive the weapon.
  w->m_uControlFlag = e->m_uControlFlag;
  w->m_fShotNum = e->m_fShotNum;
  w->m_fWeight = e->m_fWeight;
  w->m_pShotEss = e->m_pShotEss;
  CopyRgEquip(&w->m_inEquip, &e->m_inEquip);
  w->m_uUseMask = e->m_uUseMask;
  memcpy(w->m_anRobotMot, e->m_anRobotMot, sizeof w->m_anRobotMot);
  memcpy(w->m_anSelfMot, e->m_anSelfMot, sizeof w->m_anSelfMot);
  memcpy(w->m_anBaseMot, e->m_anBaseMot, sizeof w->m_anBaseMot);
  memcpy(w->m_anSound, e->m_anSound, sizeof w->m_anSound);
  memcpy(w->m_anVolume, e->m_anVolume, sizeof w->m_anVolume);
  ZrgSetVector(&w->m_vTargetPos, 0.0f, 0.0f, 0.0f, 1.0f);
  if (!slot_ok(w->m_eEquipType)) {
    // A weapon of no slot stays inert: no model, no operations.
    assert_prog("RG_EQUIP_TYPE_MIN <= (eEquipType) && (eEquipType) < RG_EQUIP_TYPE_NUM", kFile, __LINE__);
    return w;
  }
  // Stands until the kind installs its full table, and is all that a melee weapon without a
  // striking ball has.
  w->m_inMethod.m_pDisp = disp_common;
  if (e->m_bHasModel) w->m_pActor = CreateZrgActor(&e->m_ainModel[w->m_eEquipType]);
  if (w->m_eEquipType == 1) {
    // Slot 1 gets the mirror image: -pi/8 to 3pi/8 becomes -3pi/8 to pi/8, so the limits change
    // places as well as sign.
    w->m_fLockMin = wrap_angle(-e->m_fLockMax);
    w->m_fLockMax = wrap_angle(-e->m_fLockMin);
  } else {
    w->m_fLockMin = wrap_angle(e->m_fLockMin);
    w->m_fLockMax = wrap_angle(e->m_fLockMax);
  }
  return w;
}

bool create_ok(const RgWeaponEss *e, const RgWeaponCreateInfo *info, int line) {
  if (e && info) return true;
  assert_prog("pEss != NIL && pInfo != NIL", kFile, line);
  return false;
}

// Shot kind.
void shot_pass(RgWeapon *w, f32 t) {
  // The pause runs once no attached shot is left, so the default 0.4 seconds count from the last
  // one's release, not from the firing.
  if (w->m_inAttach.m_uAttachNum > 0) return;
  RgWeaponShotPart *s = &w->m_u.m_inShot;
  s->m_fBusyTimer = s->m_fBusyTimer - t > 0.0f ? s->m_fBusyTimer - t : 0.0f;
}

// Sounds are handed over when the shot is made; RgWeaponSetSound does not update shots made before
// it.
void give_sounds(RgWeapon *w, RgShot *s) {
  if (!s) return;
  RgShotSetSoundDriver(s, w->m_pSound);
  RgShotSetHitSound(s, w->m_anSound[RG_WEAPON_SOUND_HIT], w->m_anVolume[RG_WEAPON_SOUND_HIT]);
  RgShotSetBgHitSound(s, w->m_anSound[RG_WEAPON_SOUND_BG], w->m_anVolume[RG_WEAPON_SOUND_BG]);
  RgShotSetNoLifeSound(s, w->m_anSound[RG_WEAPON_SOUND_LIFE], w->m_anVolume[RG_WEAPON_SOUND_LIFE]);
  RgShotSetHideSound(s, w->m_anSound[RG_WEAPON_SOUND_SHOT]);
}

s32 shot_shot(RgWeapon *w) {
  RgWeaponShotPart *s = &w->m_u.m_inShot;
  // Refuses while the pause runs or an earlier shot is still attached; RgWeaponShot has already
  // checked the ammunition.
  if (s->m_fBusyTimer > 0.0f || w->m_inAttach.m_uAttachNum > 0 || !w->m_pShotEss) return 0;
  RgShot *shot = make_shot(w);
  attach(w, shot);
  give_sounds(w, shot);
  ring(w, RG_WEAPON_SOUND_SHOT);
  if (!infinite(w->m_fShotNum)) w->m_fShotNum -= 1.0f;
  // Set now, but held by shot_pass until the shot is gone.
  s->m_fBusyTimer = s->m_fBusyTime;
  return 1;
}
s32 shot_busy(RgWeapon *w) { return w->m_u.m_inShot.m_fBusyTimer > 0.0f ? 1 : 0; }
// Ends the pause at once; a shot still attached goes on blocking shot_shot.
s32 shot_free(RgWeapon *w) {
  w->m_u.m_inShot.m_fBusyTimer = 0.0f;
  return 1;
}

RgWeapon *create_shot(const RgWeaponEss *e, const RgWeaponCreateInfo *info) {
  if (!create_ok(e, info, __LINE__)) return nullptr;
  RgWeapon *w = create_common(e, info);
  // A weapon with a bad slot is returned as the inert one create_common built, without the kind's
  // table.
  if (!w || !slot_ok(w->m_eEquipType)) return w;
  const RgWeaponShotEss *se = RgWeaponEssCastToShot(e);
  w->m_u.m_inShot.m_fBusyTime = se ? se->m_fBusyTime : 0.0f;
  w->m_u.m_inShot.m_fBusyTimer = 0.0f;
  w->m_inMethod = kShotMethods;
  make_arm_effector(w);
  return w;
}

// Energy kind.
void energy_heat(RgWeapon *w, f32 t) {
  RgWeaponEnergyPart *e = &w->m_u.m_inEnergy;
  // Ammunition and heat both follow time: 0.1 seconds at the default settings costs 0.1 units and
  // adds 10 to the temperature.
  if (!infinite(w->m_fShotNum)) w->m_fShotNum -= t * e->m_fShotEnergy;
  e->m_fTemp += t * e->m_fUpTemp;
  // A limit of 0 or less overheats at once.
  if (e->m_fTemp > e->m_fLimitTemp || e->m_fLimitTemp <= 0.0f) e->m_bOverHeat = 1;
}

void energy_cool(RgWeapon *w, f32 t) {
  RgWeaponEnergyPart *e = &w->m_u.m_inEnergy;
  e->m_fTemp -= t * e->m_fDownTemp;
  // The overheat ends once the temperature has dropped below 0, not when it falls under the limit,
  // so a weapon heated to 100 and cooling at 50 a second is out for about two seconds.
  if (e->m_fTemp < 0.0f) {
    e->m_fTemp = 0.0f;
    e->m_bOverHeat = 0;
  }
}

// The branches stand in order of precedence: an overheated weapon drops its beam whatever the
// trigger says, then a beam may be started if none is attached, and otherwise the trigger decides
// whether the present one lives on.
void energy_pass(RgWeapon *w, f32 t) {
  RgWeaponEnergyPart *e = &w->m_u.m_inEnergy;
  if (e->m_bOverHeat) {
    release_attached(w);
    energy_cool(w, t);
  } else if (w->m_inAttach.m_uAttachNum == 0) {
    if (!e->m_bTrigger || !w->m_bShooting) {
      energy_cool(w, t);
    } else {
      RgShot *shot = make_shot(w);
      give_sounds(w, shot);
      ring(w, RG_WEAPON_SOUND_SHOT);
      // A shot that was already released during its creation is not attached, so the next pass may
      // try again.
      if (shot && !RgShotIsReleased(shot)) attach(w, shot);
      energy_heat(w, t);
    }
  } else if (!e->m_bTrigger) {
    release_attached(w);
    energy_cool(w, t);
  } else {
    energy_heat(w, t);
  }
  // The trigger lasts for one pass, so RgWeaponShot must be called again before each pass to keep
  // the beam. When the ammunition is used up RgWeaponShot no longer pulls it, and the beam ends.
  e->m_bTrigger = 0;
}

s32 energy_shot(RgWeapon *w) {
  RgWeaponEnergyPart *e = &w->m_u.m_inEnergy;
  // Without a beam to fire the trigger is never pulled.
  if (!w->m_pShotEss) return 0;
  e->m_bTrigger = 1;
  // Returns 1 when a beam can be started and 0 while one is burning or the weapon is overheated;
  // the beam itself is made in energy_pass.
  return w->m_inAttach.m_uAttachNum == 0 && !e->m_bOverHeat ? 1 : 0;
}
s32 energy_busy(RgWeapon *w) { return w->m_inAttach.m_uAttachNum > 0 || w->m_u.m_inEnergy.m_bOverHeat ? 1 : 0; }
// Clears the heat and the overheat together; a beam in flight is left alone.
s32 energy_free(RgWeapon *w) {
  w->m_u.m_inEnergy.m_bOverHeat = 0;
  w->m_u.m_inEnergy.m_fTemp = 0.0f;
  return 1;
}

RgWeapon *create_energy(const RgWeaponEss *e, const RgWeaponCreateInfo *info) {
  if (!create_ok(e, info, __LINE__)) return nullptr;
  RgWeapon *w = create_common(e, info);
  if (!w || !slot_ok(w->m_eEquipType)) return w;
  RgWeaponEnergyPart *p = &w->m_u.m_inEnergy;
  if (const RgWeaponEnergyEss *ee = RgWeaponEssCastToEnergy(e)) {
    p->m_fShotEnergy = ee->m_fShotEnergy;
    p->m_fUpTemp = ee->m_fUpTemp;
    p->m_fLimitTemp = ee->m_fLimitTemp;
    p->m_fDownTemp = ee->m_fDownTemp;
  }
  w->m_inMethod = kEnergyMethods;
  make_arm_effector(w);
  return w;
}

// Attack and unarmed kinds.
void attack_pass(RgWeapon *w, f32 t) {
  (void)t;
  RgWeaponAttackPart *a = &w->m_u.m_inAttack;
  if (!a->m_pHitActor || !a->m_pAtkGeom) return;
  ZrgMatrix jm;
  if (!ZrgActorGetJointLocal(a->m_pHitActor, a->m_nHitJoint, &jm)) return;
  RgGeom *g = &a->m_pAtkGeom->m_inPoint.m_inGeom;
  // The ball strikes while the attack is held and no hit has used it up; otherwise its status bit
  // is cleared.
  if (w->m_bShooting && a->m_bHitEnable) {
    ZrgVector pos;
    ZrgSetVector(&pos, jm.m[3][0], jm.m[3][1], jm.m[3][2], 1.0f);
    // On the first pass of a swing the old position is set to the joint's, so the ball does not
    // jump across the gap from the last swing.
    if (!(RgGeomGetStatus(g) & 1)) {
      RgGeomSetStatus(g, 1);
      a->m_vOldPos = pos;
    }
    // The ball is put where the joint was and then moved to where it is now, so the move spans the
    // joint's whole step since the last pass.
    RgGeomPointSetPos(&a->m_pAtkGeom->m_inPoint, &a->m_vOldPos);
    RgGeomPointMovePos(&a->m_pAtkGeom->m_inPoint, &pos);
    a->m_vOldPos = pos;
  } else {
    RgGeomResetStatus(g, 1);
  }
}

s32 attack_shot(RgWeapon *w) {
  RgWeaponAttackPart *a = &w->m_u.m_inAttack;
  // The sound plays once a swing, however often the shot is repeated; attack_shot_stop arms it
  // again.
  if (!a->m_bSwing) {
    a->m_bSwing = 1;
    ring(w, RG_WEAPON_SOUND_SHOT);
  }
  return 0;
}

// Ends the swing and restores the hit that attack_hit_robot or a broken object used up.
s32 attack_shot_stop(RgWeapon *w) {
  w->m_u.m_inAttack.m_bSwing = 0;
  w->m_u.m_inAttack.m_bHitEnable = 1;
  return 0;
}

s32 attack_hit_robot(RgWeapon *w, RgRobot *victim, const ZrgVector *pos) {
  RgWeaponAttackPart *a = &w->m_u.m_inAttack;
  if (!w->m_pRobot || !victim || !pos) return 0;
  // One hit a swing.
  if (!a->m_bHitEnable) return 0;
  ZrgVector own, vic, dir;
  robot_pos(w->m_pRobot, &own);
  robot_pos(victim, &vic);
  // Used up before the outcome is known, so a blow that is fended off counts as the swing's hit
  // too.
  a->m_bHitEnable = 0;
  // Points from the victim to the attacker: an attacker at (0, 0, 0) and a victim at (0, 0, 5)
  // give (0, 0, -5).
  ZrgSubVectorXYZ(&dir, &own, &vic);
  dir.w = 0.0f;
  // The victim is still told of a blow it fends off, damage included, but the effect differs and
  // the weapon's hit sound stays silent.
  if (RgRobotIsInvalidAttack(victim, &dir)) {
    CreateRgHitEffectPosDir(pos, &dir, "eff11.ptcl", "");
    RgRobotInvalidAttack(victim, &dir, a->m_fDamage);
  } else {
    const RgWeaponAttackEss *ae = RgWeaponEssCastToAttack(w->m_pEss);
    CreateRgHitEffectPosDir(pos, &dir, ae ? ae->m_szHitEff : "", "eff15.ptcl");
    RgRobotGiveDamage(victim, &dir, 0, a->m_fDamage);
    ring(w, RG_WEAPON_SOUND_HIT);
  }
  return 1;
}

void attack_hit_bg(RgWeapon *w, RgBgObj *obj, const ZrgVector *pos) {
  (void)pos;
  RgWeaponAttackPart *a = &w->m_u.m_inAttack;
  if (!obj || !a->m_bHitEnable) return;
  // An object that does not break leaves the swing able to hit, so it can still reach a robot
  // afterwards.
  if (RgBgObjTryToBreak(obj, a->m_fDamage)) a->m_bHitEnable = 0;
}

// Clearing the pointer keeps the freed ball from being used again. The other kinds have no ball
// and no destruct entry.
void attack_destruct(RgWeapon *w) {
  if (w->m_u.m_inAttack.m_pAtkGeom) RgGeomFree(&w->m_u.m_inAttack.m_pAtkGeom->m_inPoint.m_inGeom);
  w->m_u.m_inAttack.m_pAtkGeom = nullptr;
}

RgWeapon *create_melee(const RgWeaponEss *e, const RgWeaponCreateInfo *info) {
  RgWeapon *w = create_common(e, info);
  if (!w || !slot_ok(w->m_eEquipType)) return w;
  RgWeaponAttackPart *a = &w->m_u.m_inAttack;
  const RgWeaponAttackEss *ae = RgWeaponEssCastToAttack(e);
  a->m_nHitJoint = ae ? ae->m_nHitJoint : RG_ACTOR_JNT_MUZZLE;
  a->m_fDamage = ae ? ae->m_fDamage : 0.0f;
  // Keeps the ammunition test in RgWeaponShot passing whatever the essence says; a swing spends
  // nothing.
  w->m_fShotNum = 1.0f;
  a->m_pHitActor = w->m_pActor;
  a->m_bHitEnable = 1;
  a->m_bSwing = 0;
  w->m_pShotEss = nullptr;
  // With an attack group the ball is made inside it and given the weapon; without one it stands
  // alone.
  a->m_pAtkGeom = w->m_pAtkGroup ? RgGeomGroupCreateBall(w->m_pAtkGroup, w) : CreateRgGeomBall(1.5f, 1.0f);
  if (!a->m_pAtkGeom) {
    // Without a ball the weapon neither swings nor hits.
    assert_prog("pWpn->m_pAtkGeom != NIL", kFile, __LINE__);
    return w;
  }
  RgGeomBallSetRadius(a->m_pAtkGeom, 1.5f);
  // The bit starts cleared, so the first active attack_pass sees a new swing and takes the joint's
  // position as its start.
  RgGeomResetStatus(&a->m_pAtkGeom->m_inPoint.m_inGeom, 1);
  w->m_inMethod = kAttackMethods;
  return w;
}

RgWeapon *create_attack(const RgWeaponEss *e, const RgWeaponCreateInfo *info) {
  if (!create_ok(e, info, __LINE__)) return nullptr;
  return create_melee(e, info);
}

RgWeapon *create_unarmed(const RgWeaponEss *e, const RgWeaponCreateInfo *info) {
  if (!create_ok(e, info, __LINE__)) return nullptr;
  RgWeapon *w = create_melee(e, info);
  if (!w || !slot_ok(w->m_eEquipType)) return w;
  RgWeaponAttackPart *a = &w->m_u.m_inAttack;
  // The unarmed setup gives no model, so the joint must be read from the robot's body, not from
  // the weapon's own actor.
  a->m_pHitActor = owner_actor(w);
  static const s32 joints[RG_EQUIP_TYPE_NUM] = {0, 1, 20};
  static const s32 joints_char3[RG_EQUIP_TYPE_NUM] = {2, 3, 20};
  // In slot 1 character 3 strikes with joint 3 and the others with joint 1; slot 2 uses joint 20
  // for all of them.
  a->m_nHitJoint = (owner_char(w) == 3 ? joints_char3 : joints)[w->m_eEquipType];
  return w;
}

// Serves as both the shot and the stop entry, so using a shield just changes the m_bShooting and
// m_bSetup flags in the public functions.
s32 shield_shot(RgWeapon *w) {
  (void)w;
  return 0;
}
void shield_pass(RgWeapon *w, f32 t) {
  (void)w;
  (void)t;
}

RgWeapon *create_shield(const RgWeaponEss *e, const RgWeaponCreateInfo *info) {
  if (!create_ok(e, info, __LINE__)) return nullptr;
  RgWeapon *w = create_common(e, info);
  if (!w || !slot_ok(w->m_eEquipType)) return w;
  // No arm effector is made, so the lock is still worked out for a shield but moves no arm.
  w->m_inMethod = kShieldMethods;
  return w;
}

// Takes down everything but the weapon's own block. The robot must still exist at this point,
// since the arm effector is removed from its body at the end.
void destruct_common(RgWeapon *w) {
  if (w->m_inMethod.m_pDestruct) w->m_inMethod.m_pDestruct(w);
  release_attached(w);
  w->m_inAttach.m_uAttachNum = 0;
  // No shot in flight may ask a freed weapon for its muzzle.
  RgShotForgetWeapon(w);
  if (w->m_pActor) DisposeZrgActor(w->m_pActor);
  w->m_pActor = nullptr;
  RgWeaponDisposeLockon(w);
}

}  // namespace

// ---- the public operations --------------------------------------------------

RgWeapon *CreateRgWeaponFromEssence(const RgWeaponEss *pEss, const RgWeaponCreateInfo *pInfo) {
  if (!create_ok(pEss, pInfo, __LINE__)) return nullptr;
  // The essence's method picks the kind, so an essence that no initialiser has filled in is
  // refused here.
  if (!pEss->m_pCreateMethod) {
    assert_prog("pEss->m_pCreateMethod != NIL", kFile, __LINE__);
    return nullptr;
  }
  return pEss->m_pCreateMethod(pEss, pInfo);
}

void DisposeRgWeapon(RgWeapon *pWpn) {
  if (!wpn_ok(pWpn, __LINE__)) return;
  destruct_common(pWpn);
  RgHeapFree(InstanceOfRgHeap(), pWpn, kFile, __LINE__);
}

ZrgActor *DisposeRgWeaponNotActor(RgWeapon *pWpn) {
  if (!wpn_ok(pWpn, __LINE__)) return nullptr;
  ZrgActor *actor = pWpn->m_pActor;
  // With the pointer cleared destruct_common leaves the model alone, and the caller now owns it.
  pWpn->m_pActor = nullptr;
  destruct_common(pWpn);
  RgHeapFree(InstanceOfRgHeap(), pWpn, kFile, __LINE__);
  return actor;
}

s32 RgWeaponShot(RgWeapon *pWpn) {
  if (!wpn_ok(pWpn, __LINE__)) return 0;
  // Set before the kind's operation, because RgWeaponGetShotPosDir refuses a shot its line while
  // this is 0. It is set even when the ammunition is used up.
  pWpn->m_bShooting = 1;
  if (pWpn->m_fShotNum > 0.0f && pWpn->m_inMethod.m_pShot) return pWpn->m_inMethod.m_pShot(pWpn);
  return 0;
}

s32 RgWeaponShotStop(RgWeapon *pWpn) {
  if (!wpn_ok(pWpn, __LINE__)) return 0;
  pWpn->m_bShooting = 0;
  const s32 r = pWpn->m_inMethod.m_pShotStop ? pWpn->m_inMethod.m_pShotStop(pWpn) : 0;
  // Stopping also lowers the weapon, so without a lock disp_common switches the arm effector off.
  pWpn->m_bSetup = 0;
  return r;
}

void RgWeaponPassTime(RgWeapon *pWpn, f32 fTime) {
  if (!wpn_ok(pWpn, __LINE__)) return;
  // Runs first so that the kind's operation sees a list without the shots released since the last
  // pass.
  pass_common(pWpn);
  if (pWpn->m_inMethod.m_pPassTime) pWpn->m_inMethod.m_pPassTime(pWpn, fTime);
  if (pWpn->m_pActor) ZrgActorPassTime(pWpn->m_pActor, fTime);
}

void RgWeaponDisp(RgWeapon *pWpn) {
  if (!wpn_ok(pWpn, __LINE__)) return;
  if (pWpn->m_inMethod.m_pDisp) pWpn->m_inMethod.m_pDisp(pWpn);
  if (pWpn->m_pActor) ZrgActorDraw(pWpn->m_pActor);
}

s32 RgWeaponHitRobot(RgWeapon *pWpn, RgRobot *pRob, const ZrgVector *pPos) {
  if (!wpn_ok(pWpn, __LINE__)) return 0;
  if (!pRob) {
    assert_prog("pRob != NIL", kFile, __LINE__);
    return 0;
  }
  return pWpn->m_inMethod.m_pHitRobot ? pWpn->m_inMethod.m_pHitRobot(pWpn, pRob, pPos) : 0;
}

void RgWeaponHitBG(RgWeapon *pWpn, RgBgObj *pObj, const ZrgVector *pPos) {
  if (!wpn_ok(pWpn, __LINE__)) return;
  if (pWpn->m_inMethod.m_pHitBG) pWpn->m_inMethod.m_pHitBG(pWpn, pObj, pPos);
  // Rings for a weapon of any kind, whether or not the object broke.
  ring(pWpn, RG_WEAPON_SOUND_BG);
}

void RgWeaponSubShotNum(RgWeapon *pWpn, f32 fValue) {
  if (!wpn_ok(pWpn, __LINE__) || infinite(pWpn->m_fShotNum)) return;
  const f32 rest = pWpn->m_fShotNum - fValue;
  // Stops at 0: taking 5 from 3 leaves 0.
  pWpn->m_fShotNum = rest > 0.0f ? rest : 0.0f;
}

s32 RgWeaponSetFree(RgWeapon *pWpn) {
  if (!wpn_ok(pWpn, __LINE__)) return 0;
  return pWpn->m_inMethod.m_pFree ? pWpn->m_inMethod.m_pFree(pWpn) : 0;
}

void RgWeaponPlayMotion(RgWeapon *pWpn, s32 nMotion) {
  if (!wpn_ok(pWpn, __LINE__)) return;
  if (pWpn->m_pActor && nMotion != -1) ZrgActorSetMotion(pWpn->m_pActor, nMotion);
}

// Returns the motion even if there is no model to play it; -1 means no motion, or no valid
// character or slot.
s32 RgWeaponPlayShotMotion(RgWeapon *pWpn) {
  if (!wpn_ok(pWpn, __LINE__)) return -1;
  const s32 c = owner_char(pWpn);
  if (!char_ok(c) || !slot_ok(pWpn->m_eEquipType)) return -1;
  const s32 m = pWpn->m_anSelfMot[c][pWpn->m_eEquipType];
  if (m != -1 && pWpn->m_pActor) ZrgActorSetMotion(pWpn->m_pActor, m);
  return m;
}

void RgWeaponSetup(RgWeapon *pWpn) {
  if (wpn_ok(pWpn, __LINE__)) pWpn->m_bSetup = 1;
}
void RgWeaponSetdown(RgWeapon *pWpn) {
  if (wpn_ok(pWpn, __LINE__)) pWpn->m_bSetup = 0;
}
void RgWeaponStopLockon(RgWeapon *pWpn) {
  // Takes effect at the next RgWeaponDisp, where lock_on_check clears the lock and returns early.
  if (wpn_ok(pWpn, __LINE__)) pWpn->m_bLockStop = 1;
}
void RgWeaponRestartLockon(RgWeapon *pWpn) {
  if (wpn_ok(pWpn, __LINE__)) pWpn->m_bLockStop = 0;
}

// The effector was made on the robot's body and is disposed of through it. Clearing the pointer
// makes a second call do nothing.
void RgWeaponDisposeLockon(RgWeapon *pWpn) {
  if (!wpn_ok(pWpn, __LINE__) || !pWpn->m_pArmEff) return;
  if (ZrgActor *body = owner_actor(pWpn)) ZrgActorDisposeEffector(body, pWpn->m_pArmEff);
  pWpn->m_pArmEff = nullptr;
}

void RgWeaponSetSound(RgWeapon *pWpn, ZrgSound *pSound) {
  if (wpn_ok(pWpn, __LINE__)) pWpn->m_pSound = pSound;
}

int RgWeaponIsLockedOn(const RgWeapon *pWpn) { return wpn_ok(pWpn, __LINE__) && pWpn->m_bLockedOn ? 1 : 0; }
int RgWeaponIsTargetting(const RgWeapon *pWpn) { return wpn_ok(pWpn, __LINE__) && pWpn->m_bTargetting ? 1 : 0; }
f32 RgWeaponGetShotNum(const RgWeapon *pWpn) { return wpn_ok(pWpn, __LINE__) ? pWpn->m_fShotNum : 0.0f; }

int RgWeaponIsNotBusy(const RgWeapon *pWpn) {
  if (!wpn_ok(pWpn, __LINE__)) return 0;
  if (!pWpn->m_inMethod.m_pIsBusy) return 1;
  // The cast is there to fit the table's signature; the shot and energy busy tests change nothing.
  return pWpn->m_inMethod.m_pIsBusy(const_cast<RgWeapon *>(pWpn)) ? 0 : 1;
}

s32 RgWeaponRobotShotMotion(const RgWeapon *pWpn, s32 eCharID) {
  if (!wpn_ok(pWpn, __LINE__)) return -1;
  // A bad character is reported here, while RgWeaponGetBaseMotion quietly gives -1 for it; a bad
  // slot gives -1 without a report in both.
  if (!char_ok(eCharID)) {
    assert_prog("0 <= eCharID && eCharID < RG_ACTOR_CHAR_ROBNUM", kFile, __LINE__);
    return -1;
  }
  return slot_ok(pWpn->m_eEquipType) ? pWpn->m_anRobotMot[eCharID][pWpn->m_eEquipType] : -1;
}

s32 RgWeaponGetBaseMotion(const RgWeapon *pWpn, s32 eCharID) {
  if (!wpn_ok(pWpn, __LINE__)) return -1;
  return char_ok(eCharID) && slot_ok(pWpn->m_eEquipType) ? pWpn->m_anBaseMot[eCharID][pWpn->m_eEquipType] : -1;
}

ZrgActor *RgWeaponGetActor(const RgWeapon *pWpn) { return wpn_ok(pWpn, __LINE__) ? pWpn->m_pActor : nullptr; }
const RgEquip *RgWeaponGetEquip(const RgWeapon *pWpn) { return wpn_ok(pWpn, __LINE__) ? &pWpn->m_inEquip : nullptr; }
f32 RgWeaponGetWeight(const RgWeapon *pWpn) { return wpn_ok(pWpn, __LINE__) ? pWpn->m_fWeight : 0.0f; }
u32 RgWeaponGetControlFlag(const RgWeapon *pWpn) { return wpn_ok(pWpn, __LINE__) ? pWpn->m_uControlFlag : 0; }
const RgWeaponEss *RgWeaponGetEss(const RgWeapon *pWpn) { return wpn_ok(pWpn, __LINE__) ? pWpn->m_pEss : nullptr; }
s32 RgWeaponGetEquipType(const RgWeapon *pWpn) { return wpn_ok(pWpn, __LINE__) ? pWpn->m_eEquipType : -1; }

int RgWeaponIsAttachedShot(const RgWeapon *pWpn) {
  return wpn_ok(pWpn, __LINE__) && pWpn->m_inAttach.m_uAttachNum > 0 ? 1 : 0;
}

u32 RgWeaponGetAttachedShot(const RgWeapon *pWpn, RgShot **apShot) {
  if (!wpn_ok(pWpn, __LINE__)) return 0;
  // Never above ATTACH_MAX, so an array of that size is enough; with a null array the call just
  // counts.
  const u32 n = pWpn->m_inAttach.m_uAttachNum;
  if (apShot)
    for (u32 i = 0; i < n; ++i) apShot[i] = pWpn->m_inAttach.m_apShot[i];
  return n;
}

int RgWeaponIsActiveLockOnSys(const RgWeapon *pWpn) { return wpn_ok(pWpn, __LINE__) && pWpn->m_pArmEff ? 1 : 0; }

s32 RgWeaponGetRestUnit(const RgWeapon *pWpn) {
  if (!wpn_ok(pWpn, __LINE__)) return RG_WEAPON_REST_NONE;
  const RgWeaponEss *e = pWpn->m_pEss;
  if (!e) {
    RgWarn("weapon not have essence %p(%d)", kFile, __LINE__, (const void *)pWpn, (int)pWpn->m_eEquipType);
    return RG_WEAPON_REST_NONE;
  }
  // The marker for unlimited ammunition is tested before the kind, since such a shot weapon has no
  // rest to show. After that a shot weapon counts rounds and the remaining kinds show a
  // percentage.
  if (infinite(pWpn->m_fShotNum) || RgWeaponEssCastToAttack(e)) return RG_WEAPON_REST_NONE;
  return RgWeaponEssCastToShot(e) ? RG_WEAPON_REST_COUNT : RG_WEAPON_REST_PERCENT;
}

s32 RgWeaponGetShotPosDir(RgWeapon *pWpn, ZrgVector *pPos, ZrgVector *pDir) {
  // A refused call leaves both outputs untouched. On success pDir receives the end point of the
  // line, not a unit direction.
  if (!wpn_ok(pWpn, __LINE__) || !pWpn->m_bShooting || !pPos || !pDir) return 0;
  default_shot_line(pWpn, pPos, pDir);
  return 1;
}
