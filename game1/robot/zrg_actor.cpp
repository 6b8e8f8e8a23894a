/*
 * Binds the robot game's actors to engine actors: loads a robot or weapon from its files, plays
 * its motions, hangs weapons on joints and queues it for drawing. Creation runs through
 * _LoadZorvActor, which fills a ZrgActor with file data and an engine actor; DisposeZrgActor gives
 * them back. On a time step _PassTime places the engine actor, advances the motion, corrects a
 * carried weapon and then runs the effectors, which reach the joint matrices through the
 * manipulators made here. An unknown character id yields an actor without an engine actor, so
 * m_pZorvAct can be null.
 */
#include "game1/robot/zrg_actor.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/engine/studio.h"
#include "game1/nml/nml.h"
#include "game1/robot/rg_battle_common_data.h"
#include "game1/robot/rg_debug_flags.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_light.h"
#include "game1/robot/rg_matrices_effector.h"
#include "game1/robot/rg_vector.h"
#include "game1/robot/zrg_system.h"
#include "platform/console/program.h"

namespace {

const char kFile[] = "../zrg_actor.euc";

// Engine actor bits this binding uses.
constexpr u32 kFlagHidden = ACT_F_HIDDEN;
constexpr u32 kFlagDropped = ACT_F_FREEZE;
constexpr u32 kFlagTransparent = ACT_F_OWN_ENV;
constexpr u32 kFlagOwnLights = ACT_F_OWN_LIGHTS;
constexpr u32 kDrawTransparent = ACT_D_TRANSPARENT | ACT_D_ZWRITE;
constexpr u32 kDrawLightCost = ACT_D_SHADOW_FLAT;
constexpr u32 kDrawHidden = ACT_D_HIDDEN_CUT;

constexpr f32 kStep = 1.0f / 30.0f;
constexpr int kRebaseMax = 64;

struct DatEntry {
  s32 nCharID;
  s32 nModelID;
  const char *pszMotion;
  const char *pszBase;
};

// Rows are found by nCharID, not by position. Ids 6 to 24 have no base name, so their essence must
// carry one or loading fails.
const DatEntry s_aDatTbl[25] = {
    {0, 0x2001, "data\\pelorant\\vx01_all.fpk", "data\\robo\\vx\\vx_01"},
    {1, 0x2105, "data\\pelorant\\ag05_all.fpk", "data\\robo\\ag\\ag_05"},
    {2, 0x2002, "data\\pelorant\\vx02_all.fpk", "data\\robo\\vx\\vx_02"},
    {3, 0x2104, "data\\pelorant\\ag04_all.fpk", "data\\robo\\ag\\ag_04"},
    {4, 0x2006, "data\\pelorant\\vx06_all.fpk", "data\\robo\\vx\\vx_06"},
    {5, 0x2102, "data\\pelorant\\ag02_all.fpk", "data\\robo\\ag\\ag_02"},
    {6, 0x3605, nullptr, nullptr},
    {7, 0x360d, nullptr, nullptr},
    {8, 0x3617, nullptr, nullptr},
    {9, 0x3602, nullptr, nullptr},
    {10, 0x360c, nullptr, nullptr},
    {11, 0x360a, nullptr, nullptr},
    {12, 0x3616, nullptr, nullptr},
    {13, 0x3603, nullptr, nullptr},
    {14, 0x3607, nullptr, nullptr},
    {15, 0x3608, nullptr, nullptr},
    {16, 0x3615, nullptr, nullptr},
    {17, 0x3604, nullptr, nullptr},
    {18, 0x360f, nullptr, nullptr},
    {19, 0x3619, nullptr, nullptr},
    {20, 0x3625, nullptr, nullptr},
    {21, 0x360e, nullptr, nullptr},
    {22, 0x361c, nullptr, nullptr},
    {23, 0x361e, nullptr, nullptr},
    {24, 0x3606, nullptr, nullptr},
};

// Turns the game's joint id into the engine's accessory id: 4 gives 26, 5 gives 34. An id added
// below RG_ACTOR_JNT_MAX without an entry here would read as 0, which is also a real accessory id.
const s32 s_aJntIDToAccID[RG_ACTOR_JNT_MAX] = {24, 32, 25, 33, 26, 34, 27, 35, 0, 1, 2,
                                               3,  4,  5,  6,  7,  17, 18, 15, 16, 23};

// The joints that an effector of type nType drives on one character. The first nNum items of anJnt
// count, the rest are 0. nRoot and nSecond differ for character 2 alone; the constraint effector
// takes both, the combining one just nSecond.
struct RawJntData {
  s32 nCharID;
  s32 nType;
  s32 nNum;
  s32 anJnt[14];
  s32 nRoot;
  s32 nSecond;
};

const RawJntData s_aRawJntData[12] = {
    {0, 0, 12, {53, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 80}, 53, 53},
    {0, 1, 12, {67, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 83}, 67, 67},
    {1, 0, 11, {128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138}, 138, 138},
    {1, 1, 11, {139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149}, 149, 149},
    {3, 0, 10, {73, 76, 119, 120, 121, 122, 123, 124, 125, 126}, 126, 126},
    {3, 1, 10, {87, 90, 127, 128, 129, 130, 131, 132, 133, 134}, 134, 134},
    {2, 0, 9, {50, 53, 54, 55, 56, 57, 58, 59, 77}, 49, 77},
    {2, 1, 9, {65, 68, 69, 70, 71, 72, 73, 74, 80}, 64, 80},
    {4, 0, 14, {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53}, 40, 40},
    {4, 1, 14, {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72}, 59, 59},
    {5, 0, 6, {118, 119, 120, 121, 122, 123}, 119, 119},
    {5, 1, 6, {125, 126, 127, 128, 129, 130}, 126, 126},
};

// The fog of the studio being drawn, for the engine's draw hook.
struct ActorState {
  const f32 *pFog;
};
PC_OVL_BSS(12) ActorState s_actor;

// A manipulator bound to one joint. head must stay the first member, because the callbacks cast
// the RgMani pointer back to this type. pAct is borrowed, so the engine actor has to outlive the
// manipulator.
struct SkeMani {
  RgMani head;
  sActor *pAct;
  s32 nJoint;
};

bool actor_ok(const ZrgActor *a, int line) {
  if (a) return true;
  assert_prog("pActor != NIL", kFile, line);
  return false;
}

bool zorv_ok(const ZrgActor *a, int line) {
  if (!actor_ok(a, line)) return false;
  if (a->m_pZorvAct) return true;
  assert_prog("pZorvAct != NIL", kFile, line);
  return false;
}

const DatEntry *find_entry(s32 id) {
  for (const DatEntry &e : s_aDatTbl)
    if (e.nCharID == id) return &e;
  return nullptr;
}

const RawJntData *find_raw(s32 id, s32 type) {
  for (const RawJntData &r : s_aRawJntData)
    if (r.nCharID == id && r.nType == type) return &r;
  return nullptr;
}

// Gives 0 without joint data or with a wrong magic. Callers use the result as the upper bound of a
// joint index, so 0 rejects them all.
s32 joint_count(const sActor *e) {
  if (!e || !e->joints) return 0;
  const auto *j = (const JntData *)e->joints;
  return j->magic == JNT_MAGIC ? j->total : 0;
}

// The matrix without its fourth column (the engine's per-row scale).
ZrgMatrix plain(const ZglMatrix &m) {
  ZrgMatrix r;
  memcpy(&r, &m, sizeof r);
  r.m[0][3] = r.m[1][3] = r.m[2][3] = 0.0f;
  return r;
}

// The first three columns of m into the joint, its fourth column kept.
void store3(ZglMatrix *dst, const ZrgMatrix &m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) dst->m[r][c] = m.m[r][c];
}

// Joint matrices below joint 0 are in the model space of the actor's topmost
// engine ancestor (a carried weapon's too): its joint 0 takes them to the
// world, where every manipulator works.
bool world_of(const sActor *e, ZrgMatrix *out) {
  // e must not be null; the callers check it first. The ACT_COUNT limit ends the walk even if the
  // parent links form a ring.
  const sActor *top = e;
  for (int depth = 0; top->parent && depth < ACT_COUNT; ++depth) top = top->parent;
  if (!top->matrices) return false;
  *out = plain(top->matrices[0]);
  return true;
}

// Reads the joint in world space, as its model-space matrix times the topmost ancestor's joint 0.
// If the joint can't be reached the result is the identity, so pOut is filled either way.
void _SkeManiGet(RgMani *pMani, ZrgMatrix *pOut) {
  auto *s = (SkeMani *)pMani;
  sActor *e = s->pAct;
  ZrgMatrix j0;
  if (!e || !e->matrices || s->nJoint >= joint_count(e) || !world_of(e, &j0)) {
    ZrgUnitMatrix(pOut);
    return;
  }
  *pOut = plain(e->matrices[s->nJoint]);
  ZrgMulMatrix(pOut, &j0, pOut);
}

// The way back from _SkeManiGet: the inverse of joint 0 takes the world matrix to model space. A
// joint that can't be reached is left as it was.
void _SkeManiSet(RgMani *pMani, const ZrgMatrix *pIn) {
  auto *s = (SkeMani *)pMani;
  sActor *e = s->pAct;
  ZrgMatrix j0, inv, m = *pIn;
  if (!e || !e->matrices || s->nJoint >= joint_count(e) || !world_of(e, &j0)) return;
  ZrgInvMatrix(&inv, &j0);
  ZrgMulMatrix(&m, &inv, &m);
  store3(&e->matrices[s->nJoint], m);
}

// Gives null for joint 0 and below and for an actor with fewer than two joints. A null actor is
// allowed and makes a manipulator without callbacks. pszFile and nLine name the caller in the
// warning.
RgMani *_CreateSkeMani_sub(sActor *pAct, s32 nJoint, const char *pszFile, int nLine) {
  if (nJoint <= 0) return nullptr;
  if (pAct) {
    const s32 n = joint_count(pAct);
    if (n <= 1) {
      assert_prog("pJnt->numElement > 1", kFile, __LINE__);
      return nullptr;
    }
    // A joint past the end falls back to joint 1: with 20 joints, 25 becomes 1. Joint 1 is sure to
    // exist because smaller actors were turned away above.
    if (nJoint >= n) {
      RgWarn("joint id error (jnt:%d elm:%d)\nat %s %d", kFile, __LINE__, nJoint, n, pszFile, nLine);
      nJoint = 1;
    }
  }
  auto *s = (SkeMani *)CreateRgMani(sizeof(SkeMani), pAct ? _SkeManiGet : nullptr, pAct ? _SkeManiSet : nullptr);
  if (!s) return nullptr;
  s->pAct = pAct;
  s->nJoint = nJoint;
  return &s->head;
}

RgMani *_CreateAccMani_sub(sActor *pAct, s32 nAcc, const char *pszFile, int nLine) {
  // With no actor to ask, 1 is a joint number that passes the nJoint <= 0 test, so the manipulator
  // without callbacks still gets made.
  const s32 j = pAct ? ACT_jointGetAccessories(pAct, nAcc) : 1;
  return _CreateSkeMani_sub(pAct, j, pszFile, nLine);
}

void release(RgFileSysData *&f) {
  if (f) DisposeRgFileSysData_sub(f, kFile, __LINE__);
  f = nullptr;
}

// The size is compared with the header first, because the fields after it are read from the
// buffer. Then the file must hold 64 bytes per joint: 10 joints need the header plus 640 bytes.
bool joints_sound(const RgFileSysData *f) {
  if (!f || f->m_uSize < sizeof(JntData)) return false;
  const auto *j = (const JntData *)f->m_pBuf;
  return j->magic == JNT_MAGIC && j->version >= 2 && j->total > 0 &&
         sizeof(JntData) + 64u * j->total <= f->m_uSize;
}

// The texture, joints and model (a private copy) of a model base name.
bool _LoadZorvActorMdl(ZrgActor *a, const char *base) {
  // Each result goes straight into the actor, so if one file is missing the caller's
  // DisposeZrgActor still releases the others.
  char name[80];
  RgFileSys *sys = InstanceOfRgFileSys();
  snprintf(name, sizeof name, "%s.ztx", base);
  a->m_pTex = RgFileSysRead(sys, name, nullptr);
  snprintf(name, sizeof name, "%s.jnt", base);
  a->m_pJnt = RgFileSysRead(sys, name, nullptr);
  snprintf(name, sizeof name, "%s.lex", base);
  a->m_pMdl = RgFileSysDup(sys, name, nullptr);
  if (!a->m_pTex || !a->m_pJnt || !a->m_pMdl) {
    RgWarn("cannot load model '%s'", kFile, __LINE__, base);
    return false;
  }
  if (!joints_sound(a->m_pJnt)) {
    RgWarn("'%s.jnt' is no joint data", kFile, __LINE__, base);
    return false;
  }
  // The engine actor gets bare pointers into the three buffers; the ZrgActor goes on owning them.
  sActor *e = a->m_pZorvAct;
  e->model = (LexModel *)a->m_pMdl->m_pBuf;
  e->texture = (u32)(uintptr_t)a->m_pTex->m_pBuf;
  e->joints = a->m_pJnt->m_pBuf;
  return true;
}

// The hook receives the engine actor alone, so the fog comes through s_actor. fog[0] to fog[3] are
// distances, fog[4] to fog[6] the colour, and debug flag 2 must be on. A carried actor gets render
// level 16.
void _ActorDrawFunction(sActor *e) {
  RgDebugFlags *flags = InstanceOfRgDebugFlags();
  const f32 *fog = s_actor.pFog;
  if (flags && flags->m_anFlag[2] && fog) {
    const ZglVector colour = {fog[4], fog[5], fog[6], 0.0f};
    nmlModelSetFogCol(&colour);
    nmlModelSetFogDist(fog[0], fog[1], fog[2], fog[3]);
  }
  if (e && e->parent) nmlModelSetRenderLevel(16);
}

// Puts the shared weapon motions in slot 1, beside the actor's own in slot 0. ZrgActorSetMotion
// tests m_bWeaponMot before it picks from them.
void take_common_motions(ZrgActor *a) {
  RgFileSysData *common = RgBattleCommonDataGetWeaponMot(InstanceOfRgBattleCommonData());
  if (!common) return;
  ACT_initExMotion(a->m_pZorvAct, 1, common->m_pBuf);
  a->m_bWeaponMot = 1;
}

// Needs the model, texture and joints already set by _LoadZorvActorMdl. Motion slots are filled
// just for an actor with a motion file; others can get them from ZrgActorDeriveMotion.
void _InitAfterLoadZorvActor(ZrgActor *a) {
  sActor *e = a->m_pZorvAct;
  a->m_bComaStep = 0;
  zglLightSetDefault(&e->lights);
  e->pre_draw = _ActorDrawFunction;
  e->flags |= kFlagOwnLights;
  ACT_allocMatrix(e, -1);
  ACT_setModelWrapper(e);
  if (a->m_pMot) {
    ACT_initMotion(e);
    ACT_initExMotion(e, 0, a->m_pMot->m_pBuf);
    take_common_motions(a);
  }
  e->shadow_type = 7;
  e->shadow_size = 48;
  e->draw_flags |= kDrawLightCost;
}

ZrgActor *alloc_actor(s32 charId) {
  auto *a = (ZrgActor *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(ZrgActor), kFile, __LINE__);
  if (!a) return nullptr;
  memset(a, 0, sizeof *a);
  ZrgUnitMatrix(&a->m_mLocal);
  ZrgUnitMatrix(&a->m_mPakaOfs);
  // -1 stands for none, because 0 is a usable motion number and joint id.
  a->m_nMotion = -1;
  a->m_nJoint = -1;
  a->m_nPakaJnt = -1;
  a->m_nCharID = charId;
  a->m_pChildren = CreateRgVector(RG_ACTOR_CHILD_MAX, kFile, __LINE__);
  if (!a->m_pChildren) {
    RgHeapFree(InstanceOfRgHeap(), a, kFile, __LINE__);
    return nullptr;
  }
  return a;
}

// If the name, a file or an engine actor is missing, it disposes what was loaded and gives null.
// An unknown character id is handled differently: the bare actor is returned, without an engine
// actor.
ZrgActor *_LoadZorvActor(const ZrgActorEssence *ess) {
  ZrgActor *a = alloc_actor(ess->m_nCharID);
  if (!a) return nullptr;
  const DatEntry *entry = find_entry(ess->m_nCharID);
  if (!entry) {
    RgWarn("invalid actor char ID = %d", kFile, __LINE__, ess->m_nCharID);
    assert_prog("pEntry != NIL", kFile, __LINE__);
    return a;
  }
  // The copy is cut at the buffer's end, so a name that fills the whole field is still terminated.
  // A name in the essence wins over the table's.
  char base[sizeof ess->m_szName];
  memcpy(base, ess->m_szName, sizeof base);
  base[sizeof base - 1] = '\0';
  if (!base[0] && entry->pszBase) snprintf(base, sizeof base, "%s", entry->pszBase);
  bool ok = base[0] != '\0';
  if (!ok) assert_prog("pszName != NIL", kFile, __LINE__);
  if (ok) {
    a->m_pZorvAct = ACT_create(-1, entry->nModelID);
    ok = a->m_pZorvAct != nullptr;
    if (!ok) RgWarn("no engine actor free for '%s'", kFile, __LINE__, base);
  }
  ok = ok && _LoadZorvActorMdl(a, base);
  if (ok && entry->pszMotion) {
    a->m_pMot = RgFileSysRead(InstanceOfRgFileSys(), entry->pszMotion, nullptr);
    if (!a->m_pMot) {
      RgWarn("cannot load motion '%s'", kFile, __LINE__, entry->pszMotion);
      ok = false;
    }
  }
  if (!ok) {
    DisposeZrgActor(a);
    return nullptr;
  }
  _InitAfterLoadZorvActor(a);
  return a;
}

// The robot joint that a weapon at joint id 4 or 5 is pinned to, or -1 for no correction. The
// numbers equal nRoot in s_aRawJntData for characters 0 and 2, types 0 and 1.
s32 _GetPakaPakaBaseJnt(s32 charId, s32 joint) {
  if (charId == 0) return joint == 4 ? 53 : (joint == 5 ? 67 : -1);
  if (charId == 2) return joint == 4 ? 49 : (joint == 5 ? 64 : -1);
  return -1;
}

// Joint i = Ai . A1^-1 . O . PS for i >= 1, O = A1 . PS^-1 measured on the
// first frame: the weapon keeps its pose relative to its joint 1, joint 1 its
// first-frame place at the shoulder. A carried weapon's joints and the
// shoulder share the robot's model space, so the robot's joint 0 drops out.
void rebase(ZrgActor *a) {
  sActor *e = a->m_pZorvAct;
  // The parent's matrices are read as they stand now, so they belong to this frame if the robot
  // had its time step before the weapon.
  sActor *p = a->m_pParent ? a->m_pParent->m_pZorvAct : nullptr;
  if (!p || !e->matrices || !p->matrices) return;
  const s32 n = joint_count(e);
  if (n < 2) return;
  if (n > kRebaseMax) {
    RgWarn("over 32 joint actor", kFile, __LINE__);
    return;
  }
  if (a->m_nPakaJnt <= 0 || a->m_nPakaJnt >= joint_count(p)) return;
  const ZrgMatrix PS = plain(p->matrices[a->m_nPakaJnt]);
  const ZrgMatrix A1 = plain(e->matrices[1]);
  // Measured once, then reused while m_bPakaOfs stays set. On the measuring frame joint 1 comes
  // out unchanged: A1 . A1^-1 . O . PS = O . PS = A1.
  if (!a->m_bPakaOfs) {
    ZrgMatrix inv;
    ZrgInvMatrix(&inv, &PS);
    ZrgMulMatrix(&a->m_mPakaOfs, &inv, &A1);
    a->m_bPakaOfs = 1;
  }
  // ZrgMulMatrix applies its third argument first, so these calls build A1^-1 . O . PS from left
  // to right. One k for all joints from 1 up moves the weapon as a whole and keeps its own pose.
  ZrgMatrix k;
  ZrgInvMatrix(&k, &A1);
  ZrgMulMatrix(&k, &a->m_mPakaOfs, &k);
  ZrgMulMatrix(&k, &PS, &k);
  for (s32 i = 1; i < n; ++i) {
    ZrgMatrix m = plain(e->matrices[i]);
    ZrgMulMatrix(&m, &k, &m);
    store3(&e->matrices[i], m);
  }
}

// The order matters: the motion update comes before the rebase, and the effectors run last so that
// they work on corrected joints. Returns 0, with nothing done, if there is no engine actor.
s32 _PassTime(ZrgActor *a, f32 dt) {
  sActor *e = a->m_pZorvAct;
  if (!e) return 0;
  // An actor without a parent is placed from m_mLocal, with the engine position 1.5 lower. Just
  // the heading is kept from the orientation: a z row of (0, 0, -1) gives 0, (-1, 0, 0) gives a
  // quarter turn.
  if (!a->m_pParent) {
    const f32 *pos = a->m_mLocal.m[3], *z = a->m_mLocal.m[2];
    e->position = {pos[0], pos[1] - 1.5f, pos[2], 1.0f};
    e->rotation[0] = e->rotation[2] = 0.0f;
    e->rotation[1] = atan2f(-z[0], -z[2]);
  }
  f32 step = dt;
  // Time is saved up and the motion moves in jumps of 1/30. With dt at 1/60 the step alternates
  // between 0 and 1/30. One call takes at most one jump; what is left carries over.
  if (a->m_bComaStep) {
    a->m_fComaRest += dt;
    step = 0.0f;
    if (a->m_fComaRest >= kStep) {
      a->m_fComaRest -= kStep;
      step = kStep;
    }
  }
  e->anim.step = step;
  ACT_updateMotion(e);
  if (a->m_bPakaPaka && a->m_pParent) rebase(a);
  for (int t = 0; t < RG_ACTOR_EFF_TYPE_NUM; ++t)
    for (u32 i = 0; i < a->m_auEffsNum[t] && i < RG_ACTOR_EFF_MAX; ++i) {
      if (a->m_apEffs[t][i])
        RgMatricesEffectorJob(a->m_apEffs[t][i]);
      else
        RgWarn("char %s -> eff %d %d error\n", kFile, __LINE__, "?", t, (int)i);
    }
  return 1;
}

void _DrawActor(void *pObject, RgDrawStudio *pStudio) {
  auto *a = (ZrgActor *)pObject;
  if (!a || !a->m_pZorvAct) return;
  // Valid just around the draw call. Clearing it afterwards keeps a later draw from using the fog
  // of a studio that may be gone.
  s_actor.pFog = pStudio ? pStudio->m_pFog : nullptr;
  ACT_modelDraw(a->m_pZorvAct);
  s_actor.pFog = nullptr;
}

// Does no range check of its own: eff_slot_ok must have passed for the same type.
bool store_effector(ZrgActor *a, s32 type, RgMatricesEffector *eff) {
  a->m_apEffs[type][a->m_auEffsNum[type]++] = eff;
  return true;
}

// Asked before an effector is created, so none is made that has no slot to own it.
bool eff_slot_ok(const ZrgActor *a, s32 type) {
  if (type < 0 || type >= RG_ACTOR_EFF_TYPE_NUM) {
    assert_prog("0 <= eEffID && eEffID < RG_ACTOR_EFF_TYPE_NUM", kFile, __LINE__);
    return false;
  }
  if (a->m_auEffsNum[type] >= RG_ACTOR_EFF_MAX) {
    assert_prog("pActor->m_auEffsNum[eEffID] < 4", kFile, __LINE__);
    return false;
  }
  return true;
}

}  // namespace

// An empty name selects the table's base name in _LoadZorvActor; a null light selects the global
// light in CreateZrgActor.
void InitZrgActorEssence(ZrgActorEssence *pEssence, s32 nCharID) {
  if (!pEssence) return;
  pEssence->m_nCharID = nCharID;
  memset(pEssence->m_szName, 0, sizeof pEssence->m_szName);
  pEssence->m_pLight = nullptr;
}

ZrgActor *CreateZrgActor(const ZrgActorEssence *pEssence) {
  if (!pEssence) {
    assert_prog("pEssence != NIL", kFile, __LINE__);
    return nullptr;
  }
  ZrgActor *a = _LoadZorvActor(pEssence);
  if (!a) return nullptr;
  // Without a light of its own the actor takes the robot game's global one.
  if (a->m_pZorvAct) ZrgActorSetLight(a, pEssence->m_pLight ? pEssence->m_pLight : InstanceOfGlobalLight());
  a->m_bComaStep = 0;
  a->m_bPakaOfs = 0;
  return a;
}

// Loads again through _LoadZorvActor, so the copy releases its own file data. The lights are
// copied; local matrix, motion and weapon correction start at their defaults. If the source is
// attached, pNewParent is needed and the copy hangs on the same joint id.
ZrgActor *DuplicateZrgActor(const ZrgActor *pSrc, ZrgActor *pNewParent) {
  if (!actor_ok(pSrc, __LINE__)) return nullptr;
  ZrgActorEssence ess;
  InitZrgActorEssence(&ess, pSrc->m_nCharID);
  if (pSrc->m_pTex) {
    // The texture's name less ".ztx" is the model base name.
    snprintf(ess.m_szName, sizeof ess.m_szName, "%s", RgFileSysDataGetName(pSrc->m_pTex));
    char *dot = strrchr(ess.m_szName, '.');
    if (dot) *dot = '\0';
  }
  ZrgActor *d = _LoadZorvActor(&ess);
  if (!d) return nullptr;
  if (d->m_pZorvAct && pSrc->m_pZorvAct) d->m_pZorvAct->lights = pSrc->m_pZorvAct->lights;
  if (pSrc->m_pParent && pSrc->m_nJoint >= 0) {
    if (pNewParent)
      ZrgActorAttachChild(pNewParent, d, pSrc->m_nJoint);
    else
      assert_prog("pNewParent != NIL", kFile, __LINE__);
  }
  return d;
}

// Lists the files that loading asks for and returns their count: 4 for ids 0 to 5, 3 for the other
// known ids, 0 for an unknown id or a null argument. paszNames needs room for four rows.
s32 ZrgActorEssenceGetFileName(const ZrgActorEssence *pEssence, char (*paszNames)[64]) {
  if (!pEssence || !paszNames) return 0;
  const DatEntry *entry = find_entry(pEssence->m_nCharID);
  if (!entry) return 0;
  const char *base = pEssence->m_szName[0] ? pEssence->m_szName : (entry->pszBase ? entry->pszBase : "");
  static const char *const kExt[3] = {".ztx", ".lex", ".jnt"};
  s32 n = 0;
  // The cut at 58 keeps the extension whole: 58 + 4 + the terminator makes 63 of the 64 bytes.
  for (const char *ext : kExt) snprintf(paszNames[n++], 64, "%.58s%s", base, ext);
  if (entry->pszMotion) snprintf(paszNames[n++], 64, "%s", entry->pszMotion);
  return n;
}

// Links are undone first, while the engine actors still exist, because ZrgActorDettachChild works
// on them. Children are detached, not disposed.
void DisposeZrgActor(ZrgActor *pActor) {
  if (!actor_ok(pActor, __LINE__)) return;
  RgHeap *heap = InstanceOfRgHeap();
  // Asked before any field is read, since the contents of a disposed actor can't be relied on.
  if (RgHeapIsInvalidMemory(heap, pActor)) {
    RgError("already disposed ZrgActor %p", kFile, __LINE__, (void *)pActor);
    return;
  }
  // Nothing may keep pointing at a freed actor.
  if (pActor->m_pParent) ZrgActorDettachChild(pActor->m_pParent, pActor);
  if (pActor->m_pChildren) {
    // Index 0 is taken each time because detaching shortens the vector. The loop relies on
    // ZrgActorAttachChild refusing null: detaching a null child returns early and would leave the
    // size unchanged.
    while (RgVectorSize(pActor->m_pChildren) > 0)
      ZrgActorDettachChild(pActor, (ZrgActor *)RgVectorIndex(pActor->m_pChildren, 0, kFile, __LINE__));
  }
  release(pActor->m_pMot);
  release(pActor->m_pTex);
  release(pActor->m_pMdl);
  release(pActor->m_pJnt);
  if (pActor->m_pZorvAct) ACT_dispose(pActor->m_pZorvAct);
  pActor->m_pZorvAct = nullptr;
  for (int t = 0; t < RG_ACTOR_EFF_TYPE_NUM; ++t)
    for (u32 i = 0; i < pActor->m_auEffsNum[t] && i < RG_ACTOR_EFF_MAX; ++i)
      if (pActor->m_apEffs[t][i]) DisposeRgMatricesEffector(pActor->m_apEffs[t][i]);
  if (pActor->m_pChildren) DisposeRgVector(pActor->m_pChildren, kFile, __LINE__);
  RgHeapFree(heap, pActor, kFile, __LINE__);
}

void ZrgActorSetLocal(ZrgActor *pActor, const ZrgMatrix *pLocal) {
  if (actor_ok(pActor, __LINE__) && pLocal) pActor->m_mLocal = *pLocal;
}

void ZrgActorGetLocal(const ZrgActor *pActor, ZrgMatrix *pOut) {
  if (actor_ok(pActor, __LINE__) && pOut) *pOut = pActor->m_mLocal;
}

// Reads the light as a run of vectors: 0 is ambient, 1 to 3 are directions and 4 to 6 intensities,
// so parallel light 0 uses vectors 1 and 4. RgLight must keep this layout. Null restores the
// default lights.
void ZrgActorSetLight(ZrgActor *pActor, const RgLight *pLight) {
  if (!zorv_ok(pActor, __LINE__)) return;
  sLightSet *set = &pActor->m_pZorvAct->lights;
  if (!pLight) {
    zglLightSetDefault(set);
    return;
  }
  const auto *v = (const ZglVector *)pLight;
  zglLightIntensityAmbient(set, &v[0]);
  for (int i = 0; i < 3; ++i) {
    zglLightIntensityParallel(set, i, &v[4 + i]);
    zglLightDirection(set, i, &v[1 + i]);
  }
}

// Replaces the shadow type 7 and size 48 given at loading by 9 and 112.
void ZrgActorSetLightCost(ZrgActor *pActor) {
  if (!zorv_ok(pActor, __LINE__)) return;
  sActor *e = pActor->m_pZorvAct;
  e->shadow_type = 9;
  e->shadow_size = 112;
  e->draw_flags |= kDrawLightCost;
  e->render_level = 18;
}

void ZrgActorSetDraw(ZrgActor *pActor, s32 bVisible) {
  if (!zorv_ok(pActor, __LINE__)) return;
  sActor *e = pActor->m_pZorvAct;
  if (bVisible) {
    e->flags &= ~kFlagHidden;
  } else {
    e->flags |= kFlagHidden;
    e->draw_flags |= kDrawHidden;
  }
}

// fAlpha is stored as given, without clamping. A later call changes the strength, but the actor
// stays in the transparent mode, as nothing here clears these flags.
void ZrgActorSetTransparent(ZrgActor *pActor, f32 fAlpha) {
  if (!zorv_ok(pActor, __LINE__)) return;
  sActor *e = pActor->m_pZorvAct;
  e->filter[0] = fAlpha;
  e->flags |= kFlagTransparent;
  e->alpha[0] = 68;
  e->alpha[1] = 0;
  e->draw_flags |= kDrawTransparent;
}

void ZrgActorSetDropWeapon(ZrgActor *pActor) {
  if (zorv_ok(pActor, __LINE__)) pActor->m_pZorvAct->flags |= kFlagDropped;
}

// The request holds the bare actor pointer and _DrawActor uses it later, so the actor must still
// exist when the queue is drawn.
void ZrgActorDraw(ZrgActor *pActor) {
  if (!actor_ok(pActor, __LINE__)) return;
  RgDrawReq(InstanceOfRgDraw(), pActor, _DrawActor, nullptr, 0, -1);
}

void ZrgActorDebugDisp(const ZrgActor *pActor) {
  if (!zorv_ok(pActor, __LINE__)) return;
  const sActor *e = pActor->m_pZorvAct;
  ZrgLog("actor %p (zorv %p) ---------\n", (const void *)pActor, (const void *)e);
  ZrgLog("time = %f start %f end %f\n", (double)e->anim.time, (double)e->anim.start, (double)e->anim.end);
  ZrgLog("flags = %x(end %x) next %x\n", e->anim.flags, e->anim.flags & ANM_END, e->anim.queued);
}

// Used up by the next ZrgActorSetMotion that starts a motion, so set it again before each motion
// that should blend in. Loop play works the same way.
void ZrgActorSetSmoothPlay(ZrgActor *pActor, s32 bOn) {
  if (actor_ok(pActor, __LINE__)) pActor->m_bSmoothPlay = bOn;
}

void ZrgActorSetLoopPlay(ZrgActor *pActor, s32 bOn) {
  if (actor_ok(pActor, __LINE__)) pActor->m_bLoopPlay = bOn;
}

// Returns whether the motion plays in 1/30 steps. With -1 or without an engine actor it leaves
// early, and the smooth and loop settings stay pending.
s32 ZrgActorSetMotion(ZrgActor *pActor, s32 nMotion) {
  if (!actor_ok(pActor, __LINE__) || nMotion == -1) return 0;
  sActor *e = pActor->m_pZorvAct;
  if (!e) return pActor->m_bComaStep;
  const bool smooth = pActor->m_bSmoothPlay != 0, loop = pActor->m_bLoopPlay != 0;
  pActor->m_bSmoothPlay = pActor->m_bLoopPlay = 0;
  if (!pActor->m_pParent) ACT_initMotion(e);
  u32 id = (u32)nMotion;
  // Numbers from RG_ACTOR_COMMON_MOTION up pick from the shared weapon motions: 5 above it becomes
  // id 0x105. If those motions weren't registered, the number passes unchanged.
  if (nMotion >= RG_ACTOR_COMMON_MOTION && pActor->m_bWeaponMot) id = (u32)(nMotion - RG_ACTOR_COMMON_MOTION) | 0x100u;
  ACT_setMotion2(e, id, (smooth ? ANM_BLEND_IN : 0u) | (loop ? ANM_LOOP : 0u));
  pActor->m_nMotion = nMotion;
  // Character 3 plays in steps throughout, character 2 just in motion 63. This overwrites the
  // value from ZrgActorSetPlayMotionComaStep, so that call has to come after this one.
  pActor->m_bComaStep = pActor->m_nCharID == 3 || (pActor->m_nCharID == 2 && nMotion == 63);
  pActor->m_fComaRest = 0.0f;
  return pActor->m_bComaStep;
}

void ZrgActorSetPlayMotionComaStep(ZrgActor *pActor, s32 bOn) {
  if (!actor_ok(pActor, __LINE__)) return;
  pActor->m_bComaStep = bOn;
  pActor->m_fComaRest = 0.0f;
}

// Lets an actor play the motions of pSrc. m_pMot of pActor is not set, so the buffer stays owned
// by pSrc and disposing pActor doesn't release it.
void ZrgActorDeriveMotion(ZrgActor *pActor, const ZrgActor *pSrc) {
  if (!zorv_ok(pActor, __LINE__) || !actor_ok(pSrc, __LINE__) || !pSrc->m_pMot) return;
  ACT_initExMotion(pActor->m_pZorvAct, 0, pSrc->m_pMot->m_pBuf);
  take_common_motions(pActor);
}

void ZrgActorSetMotionFrame(ZrgActor *pActor, f32 fTime) {
  if (!actor_ok(pActor, __LINE__) || pActor->m_nMotion < 0 || !pActor->m_pZorvAct) return;
  sActor *e = pActor->m_pZorvAct;
  if (!pActor->m_pParent) {
    // A fresh motion state, the current motion started again at that time.
    const u32 id = e->anim.motion;
    // The id had to be read before this call resets the motion state. The restart passes no flags,
    // so an earlier loop or blend isn't carried over.
    ACT_initMotion(e);
    if (id != ACT_NO_MOTION) ACT_setMotion2(e, id, 0);
  }
  // Written last, so the restart can't replace it. For a carried actor this is the whole change.
  e->anim.time = fTime;
}

// A null actor or one with no motion counts as ended, so code waiting for the end isn't held up.
s32 ZrgActorIsEndOfMotion(const ZrgActor *pActor) {
  if (!actor_ok(pActor, __LINE__)) return 1;
  if (pActor->m_nMotion < 0) return 1;
  return pActor->m_pZorvAct ? (pActor->m_pZorvAct->anim.flags & ANM_END) != 0 : 0;
}

// This is the end time on the motion's own clock; the start time is not taken off.
f32 ZrgActorGetMotionLength(const ZrgActor *pActor) {
  if (!actor_ok(pActor, __LINE__) || pActor->m_nMotion < 0 || !pActor->m_pZorvAct) return 0.0f;
  return pActor->m_pZorvAct->anim.end;
}

f32 ZrgActorGetPlayingMotTime(const ZrgActor *pActor) {
  if (!actor_ok(pActor, __LINE__) || pActor->m_nMotion < 0 || !pActor->m_pZorvAct) return 0.0f;
  return pActor->m_pZorvAct->anim.time;
}

s32 ZrgActorPassTime(ZrgActor *pActor, f32 fTime) {
  if (!actor_ok(pActor, __LINE__)) return 0;
  return _PassTime(pActor, fTime);
}

s32 ZrgActorJntIDtoAccID(s32 nJoint) {
  if (nJoint < 0 || nJoint >= RG_ACTOR_JNT_MAX) {
    RgError("_ActJntToAccID_sub joint=%d error(%s:%d)", kFile, __LINE__, nJoint, kFile, __LINE__);
    return -1;
  }
  return s_aJntIDToAccID[nJoint];
}

// Returns 1 with pOut filled, or 0 with pOut untouched, so test the result. Ids from 20 up are
// refused here, although the table has an entry for 20.
s32 ZrgActorGetJointLocal(const ZrgActor *pActor, s32 nJoint, ZrgMatrix *pOut) {
  if (!actor_ok(pActor, __LINE__) || !pOut) return 0;
  if (nJoint < RG_ACTOR_JNT_LEFT_HAND || nJoint >= RG_ACTOR_JNT_MAX) {
    assert_prog("RG_ACTOR_JNT_LEFT_HAND <= (eJntID) && (eJntID) < RG_ACTOR_JNT_MAX", kFile, __LINE__);
    return 0;
  }
  sActor *e = pActor->m_pZorvAct;
  if (nJoint >= 20 || !e || !e->matrices) return 0;
  const s32 j = ACT_jointGetAccessories(e, s_aJntIDToAccID[nJoint]);
  if (j < 0 || j >= joint_count(e)) return 0;
  // Copies the fourth column too. For a carried weapon the step below replaces the first three
  // columns and leaves that one.
  memcpy(pOut, &e->matrices[j], sizeof *pOut);
  ZrgMatrix base;
  if (e->parent && world_of(e, &base)) {
    // A carried weapon's joint in the world, as an unparented actor's own.
    ZrgMatrix m = plain(e->matrices[j]);
    ZrgMulMatrix(&m, &base, &m);
    store3((ZglMatrix *)pOut, m);
  }
  return 1;
}

// Links the pair twice: in the child list and parent pointer here, and in the engine through
// ACT_setArms. The push comes first, so a full list leaves the child unlinked in both.
void ZrgActorAttachChild(ZrgActor *pActor, ZrgActor *pChild, s32 nJoint) {
  if (!actor_ok(pActor, __LINE__) || !pChild) return;
  if (RgVectorPush(pActor->m_pChildren, pChild) < 0) return;  // a fifth child: reported
  sActor *pe = pActor->m_pZorvAct, *ce = pChild->m_pZorvAct;
  if (pe && ce) {
    const s32 acc = ZrgActorJntIDtoAccID(nJoint);
    ACT_initMotion(ce);
    ACT_allocMatrix(ce, -1);
    ACT_setModelWrapper(ce);
    if (acc >= 0) ACT_setArms(ce, pe, acc, 0);
  }
  pChild->m_pParent = pActor;
  pChild->m_nJoint = nJoint;
}

// Undoes both links. A child missing from the list draws a warning, but its links are cleared all
// the same. m_bPakaPaka stays set; _PassTime ignores it while there is no parent.
void ZrgActorDettachChild(ZrgActor *pActor, ZrgActor *pChild) {
  if (!actor_ok(pActor, __LINE__) || !pChild) return;
  if (!RgVectorRemove(pActor->m_pChildren, pChild, kFile, __LINE__))
    RgWarn("cannot delete %p from %p\n", kFile, __LINE__, (void *)pChild, (void *)pActor);
  if (pActor->m_pZorvAct && pChild->m_pZorvAct) {
    ACT_resetParent(pChild->m_pZorvAct, pActor->m_pZorvAct);
    ACT_setHumanHand(pActor->m_pZorvAct, 0);
  }
  pChild->m_pParent = nullptr;
  pChild->m_nJoint = -1;
}

s32 ZrgActorGetAttachedJoint(const ZrgActor *pActor) {
  if (!actor_ok(pActor, __LINE__)) return -1;
  return pActor->m_pParent ? pActor->m_nJoint : -1;
}

// Call it after ZrgActorAttachChild, as it reads the parent and the joint id set there. It turns
// on the rebase in _PassTime: at joint id 4 of character 0 the weapon follows robot joint 53.
void ZrgActorCheckPakaPaka(ZrgActor *pActor) {
  if (!actor_ok(pActor, __LINE__) || !pActor->m_pParent) return;
  const s32 j = _GetPakaPakaBaseJnt(pActor->m_pParent->m_nCharID, pActor->m_nJoint);
  if (j < 0) return;
  pActor->m_bPakaPaka = 1;
  pActor->m_nPakaJnt = j;
  ZrgLog("\n***\n***\nactor %p Pakapaka %s -> %d : paka base %d\n", (void *)pActor,
         pActor->m_nJoint == RG_ACTOR_JNT_LEFT_WEAPON ? "left" : "right", pActor->m_nJoint, j);
}

// Collects the arm joints of the table row, then the weapon's joints from 1 up, with the weapon's
// muzzle as the top. Null if the type has no free slot or the character has no row, as with ids
// above 5. pActor owns the result.
RgMatricesEffector *ZrgActorCreateEffConstraint(ZrgActor *pActor, s32 nType, const ZrgActor *pWep) {
  if (!pActor || !pWep) {
    assert_prog("pActor != NIL && pWep != NIL", kFile, __LINE__);
    return nullptr;
  }
  if (!eff_slot_ok(pActor, nType)) return nullptr;
  const RawJntData *row = find_raw(pActor->m_nCharID, nType);
  if (!row) return nullptr;
  RgMatricesEffector *eff = CreateRgMatEffConstraint();
  if (!eff) return nullptr;
  // Made inactive, so the caller has to switch it on.
  RgMatricesEffectorSetActivity(eff, 0);
  sActor *e = pActor->m_pZorvAct, *w = pWep->m_pZorvAct;
  for (s32 i = 0; i < row->nNum; ++i)
    RgMatricesEffectorAddManipulator(eff, _CreateSkeMani_sub(e, row->anJnt[i], kFile, __LINE__));
  RgMatEffConstraintSetRoot(eff, _CreateSkeMani_sub(e, row->nRoot, kFile, __LINE__),
                            _CreateSkeMani_sub(e, row->nSecond, kFile, __LINE__));
  const s32 acc = s_aJntIDToAccID[RG_ACTOR_JNT_MUZZLE];
  ZrgLog("jntID = %d accID = %d\n", w ? ACT_jointGetAccessories(w, acc) : -1, acc);
  RgMatEffConstraintSetTop(eff, _CreateAccMani_sub(w, acc, kFile, __LINE__));
  const s32 n = joint_count(w);
  for (s32 i = 1; i < n; ++i) RgMatricesEffectorAddManipulator(eff, _CreateSkeMani_sub(w, i, kFile, __LINE__));
  store_effector(pActor, nType, eff);
  return eff;
}

// Pairs each listed joint of pActor with the same joint number of pSrcActor. The row follows
// pActor's character alone, so both need the same joint numbering. pWpn is required even when
// pSrcWpn is null and no weapon joints are paired.
RgMatricesEffector *ZrgActorCreateEffArmCombine(ZrgActor *pActor, const ZrgActor *pSrcActor, const ZrgActor *pWpn,
                                                const ZrgActor *pSrcWpn, s32 nType) {
  if (!actor_ok(pActor, __LINE__)) return nullptr;
  if (!pSrcActor) {
    assert_prog("pSrcActor != NIL", kFile, __LINE__);
    return nullptr;
  }
  if (!pWpn) {
    assert_prog("pWpn != NIL", kFile, __LINE__);
    return nullptr;
  }
  if (!eff_slot_ok(pActor, nType)) return nullptr;
  const RawJntData *row = find_raw(pActor->m_nCharID, nType);
  if (!row) return nullptr;
  RgMatricesEffector *eff = CreateRgMatEffCombine();
  if (!eff) return nullptr;
  RgMatricesEffectorSetActivity(eff, 0);
  sActor *e = pActor->m_pZorvAct, *s = pSrcActor->m_pZorvAct;
  for (s32 i = 0; i < row->nNum; ++i)
    RgMatricesEffectorAddDoubleMani(eff, _CreateSkeMani_sub(e, row->anJnt[i], kFile, __LINE__),
                                    _CreateSkeMani_sub(s, row->anJnt[i], kFile, __LINE__));
  RgMatEffCombineSetRoot(eff, _CreateSkeMani_sub(e, row->nSecond, kFile, __LINE__),
                         _CreateSkeMani_sub(s, row->nSecond, kFile, __LINE__));
  if (pSrcWpn) {
    sActor *w = pWpn->m_pZorvAct, *sw = pSrcWpn->m_pZorvAct;
    const s32 n = joint_count(w), m = joint_count(sw);
    // Stops at the shorter joint list: 5 joints against 3 gives pairs for joints 1 and 2.
    for (s32 i = 1; i < n && i < m; ++i) {
      RgMani *a = _CreateSkeMani_sub(w, i, kFile, __LINE__), *b = _CreateSkeMani_sub(sw, i, kFile, __LINE__);
      if (a && b) {
        RgMatricesEffectorAddDoubleMani(eff, a, b);
      } else {
        // Half a pair can't be added, so the side that was made is given back.
        DisposeRgMani(a);
        DisposeRgMani(b);
      }
    }
  }
  store_effector(pActor, nType, eff);
  return eff;
}

// Searches all types, as the caller names none, and closes the gap: [A, B, C] without B becomes
// [A, C] with count 2. pEff must not be used afterwards.
void ZrgActorDisposeEffector(ZrgActor *pActor, RgMatricesEffector *pEff) {
  if (!actor_ok(pActor, __LINE__) || !pEff) return;
  for (int t = 0; t < RG_ACTOR_EFF_TYPE_NUM; ++t) {
    u32 kept = 0;
    const u32 n = pActor->m_auEffsNum[t] < (u32)RG_ACTOR_EFF_MAX ? pActor->m_auEffsNum[t] : (u32)RG_ACTOR_EFF_MAX;
    for (u32 i = 0; i < n; ++i) {
      RgMatricesEffector *e = pActor->m_apEffs[t][i];
      if (e == pEff) {
        DisposeRgMatricesEffector(e);
        continue;
      }
      pActor->m_apEffs[t][kept++] = e;
    }
    // store_effector writes at the count and _PassTime reads below it, so the list may have no
    // holes; the slots past it are nulled.
    for (u32 i = kept; i < RG_ACTOR_EFF_MAX; ++i) pActor->m_apEffs[t][i] = nullptr;
    pActor->m_auEffsNum[t] = kept;
    if (kept > 3) RgError("eff over (%d)->%d", kFile, __LINE__, t, (int)kept);
  }
}
