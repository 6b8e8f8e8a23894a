/*
 * Previews a robot and its weapons on a floor model while their files come off the disc. The robot
 * is the root node and each weapon slot a child; a node goes from idle through loading to shown,
 * and through leaving back to idle when its model changes. Setting a request changes which files a
 * node wants, passing time moves the nodes on, and displaying draws them and then advances the one
 * loader they share. All three have to be called as frames go by: the loader moves only in the
 * display step, and weapons are accepted only once the robot's files match the request.
 */
#include "game1/robot/rg_select_robot.h"

#include <cstdint>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "game1/engine/studio.h"
#include "game1/robot/rg_battle_common_data.h"
#include "game1/robot/rg_dispmodel.h"
#include "game1/robot/rg_equip_type.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/zrg_actor.h"
#include "game1/robot/zrg_dispmodel.h"
#include "game1/robot/zrg_math.h"
#include "game1/robot/zrg_system.h"
#include "platform/console/program.h"

namespace {

const char kFile[] = "../rg_select_robot.euc";
constexpr f32 kPi = 3.14159265358979f;
constexpr f32 kFadeStep = 0.2f, kTurn = 0.2f;
constexpr s32 kLeaveFrames = 3, kBlinkFrames = 10;
constexpr u32 kHidden = ACT_F_HIDDEN, kLeaveCleared = 0x20, kBuildFlags = 0x8800;
// Both bits are set while an actor fades in, but only the transparent one is taken off at the end,
// so the z-write bit stays.
constexpr u32 kSeeThrough = ACT_D_TRANSPARENT, kTransparency = ACT_D_TRANSPARENT | ACT_D_ZWRITE;

// One per program: the node whose files are read, one file a started read.
struct Loader {
  RgSelectRobotNode *owner;
  char *names[DAT_MAX];
  u8 *bufs[DAT_MAX];
  // Together with completed this counts files: names[completed] is the next one to read, and the
  // set is in once completed reaches requested.
  u32 requested;
  // Written by the completion hook in the engine's disc step, between
  // frames; the frame code only reads them.
  u32 completed;
  s32 loading;
  // Counts the reads started for all nodes, retries included; only creating a new selection resets
  // it.
  u32 reads;
};
PC_OVL_BSS(12) Loader s_loader;

f32 wrap(f32 a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

s32 loader_hook(s32 event, s32 value) {
  if (event != ZGL_CD_EV_DONE) return 0;
  if (!s_loader.owner)
    RgWarn("who are you ?", kFile, __LINE__);
  else if (value >= 0)  // a failed read is tried again
    ++s_loader.completed;
  // Cleared after success and failure alike. loader_step then goes on to the next name, or reads
  // the same one again because completed did not move.
  s_loader.loading = 0;
  return 0;
}

// Drops the current job and frees the loader for any node. The caller must also take the owner out
// of its loading state, because node_pass reads a lost owner as "all files are in" and would show
// a half-loaded model.
void loader_stop() {
  if (s_loader.loading) zglCdReadCancel();
  s_loader.loading = 0;
  s_loader.requested = s_loader.completed = 0;
  s_loader.owner = nullptr;
}

// Does at most one thing a call: release a finished owner, wait for the read under way, or start
// the next file.
void loader_step() {
  Loader &l = s_loader;
  if (!l.owner) return;
  if (l.completed >= l.requested) {
    // Letting go of the owner is the signal that node_pass waits for.
    l.owner = nullptr;  // its files are in
    return;
  }
  if (l.loading) return;
  char *name = l.names[l.completed];
  const s32 size = zglCdGetFileSize(name);
  if (size > (s32)RG_SELECT_ROBOT_BUF) {
    // Nothing is read past a buffer: the node stays empty.
    RgError("'%s' (%d bytes) does not fit its buffer", kFile, __LINE__, name, (int)size);
    // Kept aside because loader_stop clears the owner.
    RgSelectRobotNode *n = l.owner;
    loader_stop();
    n->m_uDataNum = 0;
    n->m_nState = RG_SELECT_NODE_IDLE;
    return;
  }
  if (size < 0) return;  // missing: tried again next frame
  const s32 r = zglCdReadFile(name, l.bufs[l.completed], ZGL_CD_ASYNC, loader_hook);
  // When the read could not be started, loading stays 0 and the same file is tried on the next
  // call.
  if (r >= 0) {
    l.loading = 1;
    ++l.reads;
  }
}

void preview_lights(sLightSet *set) {
  static const ZglVector kAmbient = {0.2f, 0.2f, 0.2f, 1.0f};
  static const ZglVector kColour[3] = {{0.64f, 0.64f, 0.64f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0.4f, 0.4f, 0.4f, 1}};
  static const ZglVector kAngle[3] = {{-0.26195645f, 0.53120846f, -0.019844394f, 0},
                                      {2.3561945f, 1.2733574f, 3.1415927f, 0},
                                      {0.36123082f, 3.775898f, 0.028536133f, 0}};
  zglLightIntensityAmbient(set, &kAmbient);
  for (int i = 0; i < 3; ++i) {
    zglLightIntensityParallel(set, i, &kColour[i]);
    zglLightAngle(set, i, &kAngle[i]);
  }
}

// The weapon's model for a slot and the idle motion its model loops on a
// character's robot.
const ZrgActorEssence *weapon_model(const RgWeaponEss *w, s32 slot) {
  // Null when the weapon is missing, has no model or the slot is out of range; request_slots then
  // empties the slot.
  return w && w->m_bHasModel && slot >= 0 && slot < RG_EQUIP_TYPE_NUM ? &w->m_ainModel[slot] : nullptr;
}
s32 weapon_motion(const RgWeaponEss *w, s32 chr, s32 slot) {
  if (!w || chr < 0 || chr >= RG_WEAPON_CHAR_NUM || slot < 0 || slot >= RG_EQUIP_TYPE_NUM) return -1;
  return w->m_anBaseMot[chr][slot];
}
const RgEquip *weapon_equip(const RgWeaponEss *w) { return w ? &w->m_inEquip : nullptr; }
const char *weapon_key(const RgWeaponEss *w) { return w ? w->m_szKey : ""; }

void hide(sActor *a) {
  a->flags |= kHidden;
  a->flags &= ~kLeaveCleared;
}

// A model is recognised by its list of files, in order, and not by its id.
bool same_files(const RgSelectRobotNode *n, char (*names)[64], u32 count) {
  if (count != n->m_uDataNum) return false;
  for (u32 i = 0; i < count; ++i)
    if (strcmp(names[i], n->m_aszFile[i]) != 0) return false;
  return true;
}

void node_request(RgSelectRobotNode *n, const ZrgActorEssence *ess, s32 model);

// Gives each slot its weapon's model, or empties all slots when req is null.
void request_slots(RgSelectRobotNode *n, const RgSelectRobotReq *req) {
  for (u32 s = 0; s < RG_SELECT_ROBOT_SLOTS; ++s) {
    RgSelectRobotNode *slot = n->m_apSlot[s];
    const RgWeaponEss *w = req ? req->m_apWeapon[s] : nullptr;
    const ZrgActorEssence *m = w ? weapon_model(w, (s32)s) : nullptr;
    node_request(slot, m, m ? m->m_nCharID : -1);
    // Only the pointer is kept. build_actor reads the weapon after its files have loaded, so it
    // has to outlive the request.
    slot->m_pWeapon = m ? w : nullptr;
    // After an emptying request a slot can only be leaving or idle; either of these two states
    // means node_set did not take effect.
    if (!req && (slot->m_nState == RG_SELECT_NODE_LOADING || slot->m_nState == RG_SELECT_NODE_SHOWN))
      RgError("hoge ? %d", kFile, __LINE__, (int)slot->m_nState);
  }
}

// A new model (or none) for the node; true when the files are the shown ones.
bool node_set(RgSelectRobotNode *n, const ZrgActorEssence *ess, s32 model) {
  char names[DAT_MAX][64] = {};
  const u32 count = ess ? (u32)ZrgActorEssenceGetFileName(ess, names) : 0;
  // The same files change nothing, so a load under way goes on and a shown actor stays. A null
  // model does not take this exit, even on an empty node.
  if (ess && same_files(n, names, count)) return true;
  n->m_nModelID = ess ? model : -1;
  switch (n->m_nState) {
    case RG_SELECT_NODE_SHOWN:
      if (n->m_pActor) {
        hide(n->m_pActor);
        // The slots are emptied after the robot, whose actor is still there while it leaves, so
        // the weapon can be detached from a live parent.
        if (n->m_pParent && n->m_pParent->m_pActor) ACT_resetParent(n->m_pActor, n->m_pParent->m_pActor);
        // The actor is only hidden for now; node_pass disposes it when this count runs out, and
        // until then no new file is read into its buffers.
        n->m_nLeave = kLeaveFrames;
        n->m_nState = RG_SELECT_NODE_LEAVING;
      } else {
        n->m_nState = RG_SELECT_NODE_IDLE;
      }
      // A shown node takes the new file names as well, but they are not loaded until it is idle
      // again.
      [[fallthrough]];
    case RG_SELECT_NODE_IDLE:
    case RG_SELECT_NODE_LOADING:
    case RG_SELECT_NODE_LEAVING:
      if (count > DAT_MAX) {
        assert_prog("uFileNum <= DAT_MAX", kFile, __LINE__);
        n->m_uDataNum = 0;
      } else {
        for (u32 i = 0; i < count; ++i) memcpy(n->m_aszFile[i], names[i], 64);
        n->m_uDataNum = count;
      }
      // The files read so far belong to the old model. Going back to idle makes node_pass start
      // again with the new names.
      if (n->m_nState == RG_SELECT_NODE_LOADING) n->m_nState = RG_SELECT_NODE_IDLE;
      if (s_loader.owner == n) loader_stop();
      break;
    default: RgError("unknow Act stat %d", kFile, __LINE__, (int)n->m_nState); break;
  }
  return false;
}

void node_request(RgSelectRobotNode *n, const ZrgActorEssence *ess, s32 model) {
  node_set(n, ess, model);
}

void place(RgSelectRobotNode *n, ZglVector *out) {
  // Slides the robot across the screen: 0 puts it at x = 2.4, 0.5 in the middle and 1 at -2.4.
  const f32 t = n->m_fScreenPos;
  *out = {t * -2.4f + (1 - t) * 2.4f, -1.5f, -6.6f, 1.0f};
}

// Makes the actor from the loaded files: buffer 0 is the texture, 1 the model, 2 the joints and,
// if there is a fourth, 3 a motion. When it returns early, the node stays shown without an actor
// and node_pass tries again next frame.
void build_actor(RgSelectRobotNode *n) {
  if (n->m_uDataNum < 3) {
    assert_prog("pAct->m_uDataNum >= 3", kFile, __LINE__);
    return;
  }
  RgSelectRobotNode *parent = n->m_pParent;
  // A weapon needs the robot's actor to hang on, so it waits for that.
  if (parent && (parent->m_nState != RG_SELECT_NODE_SHOWN || !parent->m_pActor)) return;
  sActor *a = ACT_create(-1, 1);
  if (!a) {
    assert_prog("pNew != NIL", kFile, __LINE__);
    return;
  }
  // The actor points straight into the node's buffers. They must not be refilled while it exists,
  // which is why a node leaves before it loads again.
  a->texture = (u32)(uintptr_t)n->m_apBuf[0];
  a->model = (LexModel *)n->m_apBuf[1];
  a->joints = n->m_apBuf[2];
  ACT_allocMatrix(a, -1);
  ACT_setModelWrapper(a);
  preview_lights(&a->lights);
  a->flags |= kBuildFlags;
  a->draw_flags |= kTransparency;
  a->alpha[0] = 0x44;
  a->alpha[1] = 0;
  // The fade starts here; node_pass raises it by 0.2 a frame.
  a->filter[0] = 0.0f;
  a->shadow_type = 7;
  a->shadow_size = 48;
  ACT_initMotion(a);
  // After the motion state's reset, which would forget a motion started before.
  if (n->m_uDataNum >= 4) {
    ACT_initExMotion(a, 0, n->m_apBuf[3]);
    ACT_setMotion2(a, 0, 8);
  }
  n->m_pActor = a;
  if (!parent) return;
  const RgWeaponEss *w = n->m_pWeapon;
  const s32 chr = parent->m_nModelID;
  // The mounting place depends on weapon, slot and character. It is turned into a joint and then
  // into an accessory id; a negative id leaves the weapon unattached.
  const s32 pos = RgEquipMountPos(weapon_equip(w), n->m_nSlot, chr, weapon_key(w));
  const s32 acc = ZrgActorJntIDtoAccID(RgEquipPosToJntID(pos));
  if (acc >= 0) ACT_setArms(a, parent->m_pActor, acc, 0);
  if (chr >= 0 && chr <= 5) {
    const s32 mot = weapon_motion(w, chr, n->m_nSlot);
    RgFileSysData *common = RgBattleCommonDataGetWeaponMot(InstanceOfRgBattleCommonData());
    // Numbers from RG_ACTOR_COMMON_MOTION up count within the shared weapon motion file: the base
    // plus 3 plays its motion 3. For lower numbers the motion from the weapon's own fourth file,
    // if any, goes on.
    if (mot >= RG_ACTOR_COMMON_MOTION && common) {
      ACT_initExMotion(a, 0, common->m_pBuf);
      ACT_setMotion2(a, (u32)(mot - RG_ACTOR_COMMON_MOTION), 8);
    }
  }
  // The robot's own pass ran earlier in this frame, before the weapon was attached, so its motion
  // is updated again.
  ACT_updateMotion(parent->m_pActor);
}

void node_pass(RgSelectRobotNode *n) {
  switch (n->m_nState) {
    case RG_SELECT_NODE_IDLE:
      if (n->m_uDataNum == 0) break;
      // A weapon does not start loading until the robot is shown.
      if (n->m_pParent && n->m_pParent->m_nState != RG_SELECT_NODE_SHOWN) break;
      // Another node has the loader, so this one asks again next frame. Nodes therefore load one
      // after the other, the robot first.
      if (s_loader.owner && s_loader.owner != n) break;
      loader_stop();
      for (u32 i = 0; i < DAT_MAX; ++i) {
        // These are pointers into the node and not copies, so node_set stops the loader when it
        // rewrites the names of the node being read.
        s_loader.names[i] = n->m_aszFile[i];
        s_loader.bufs[i] = n->m_apBuf[i];
      }
      s_loader.requested = n->m_uDataNum;
      s_loader.completed = 0;
      s_loader.owner = n;
      n->m_nState = RG_SELECT_NODE_LOADING;
      break;
    case RG_SELECT_NODE_LOADING:
      // The loader lets go of its owner once every file is in.
      if (s_loader.owner != n && !s_loader.loading) n->m_nState = RG_SELECT_NODE_SHOWN;
      break;
    case RG_SELECT_NODE_SHOWN:
      if (!n->m_pActor) {
        build_actor(n);
      } else {
        n->m_pActor->filter[0] += kFadeStep;
        // With steps of 0.2 the value is about 1.0 after five frames and passes it on the sixth,
        // where it is clamped and the actor turns opaque.
        if (n->m_pActor->filter[0] > 1.0f) {
          n->m_pActor->filter[0] = 1.0f;
          n->m_pActor->draw_flags &= ~kSeeThrough;
        }
      }
      // Only the robot is placed and turned here; its weapons are attached to it.
      if (n->m_pActor && !n->m_pParent) {
        place(n, &n->m_pActor->position);
        n->m_pActor->rotation[0] = n->m_pActor->rotation[2] = 0;
        n->m_pActor->rotation[1] = n->m_fYaw;
        ACT_updateMotion(n->m_pActor);
        // Covers a fifth of the remaining angle each frame, the short way round: from 0 toward 1.0
        // it goes 0.2, 0.36, 0.488.
        n->m_fYaw = wrap(n->m_fYaw + kTurn * wrap(n->m_fTargetYaw - n->m_fYaw));
      }
      break;
    case RG_SELECT_NODE_LEAVING:
      // With a count of 3 the actor is disposed on the third pass, and the node can begin its next
      // load on the one after.
      if (--n->m_nLeave <= 0) {
        if (n->m_pActor) ACT_dispose(n->m_pActor);
        n->m_pActor = nullptr;
        n->m_nState = RG_SELECT_NODE_IDLE;
      }
      break;
    default: RgError("unknow Act stat %d", kFile, __LINE__, (int)n->m_nState); break;
  }
}

bool cont_ok(const RgSelectRobot *c, int line) {
  if (c) return true;
  assert_prog("pCont != NIL", kFile, line);
  return false;
}

}  // namespace

RgSelectRobot *CreateRgSelectRobot(void *pStudio) {
  (void)pStudio;
  // The loader is static and outlives a selection, so anything left from an earlier one is dropped
  // before new buffers exist.
  loader_stop();
  s_loader.reads = 0;
  zglCdReadCancel();
  auto *c = (RgSelectRobot *)RgHeapAlloc(InstanceOfRgHeapData(), sizeof(RgSelectRobot), kFile, __LINE__);
  if (!c) {
    assert_prog("pCont != NIL", kFile, __LINE__);
    return nullptr;
  }
  memset(c, 0, sizeof *c);
  // One block holds the file buffers of all nodes. The running index hands them out, the robot's
  // first and then slot by slot, so no two nodes share one. The area must cover DAT_MAX buffers
  // for the robot and for each slot.
  c->m_pArea = (u8 *)RgHeapAlloc(InstanceOfRgHeapData(), RG_SELECT_ROBOT_AREA, kFile, __LINE__);
  RgSelectRobotNode &r = c->m_inRobot;
  r.m_nModelID = -1;
  r.m_bHasSlot = 1;
  u32 buf = 0;
  for (u32 i = 0; i < DAT_MAX; ++i, ++buf) {
    r.m_apBuf[i] = c->m_pArea ? c->m_pArea + buf * RG_SELECT_ROBOT_BUF : nullptr;
    if (!r.m_apBuf[i]) assert_prog("pAct->m_apBuf[i] != NIL", kFile, __LINE__);
  }
  for (u32 s = 0; s < RG_SELECT_ROBOT_SLOTS; ++s) {
    auto *n = (RgSelectRobotNode *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgSelectRobotNode), kFile, __LINE__);
    if (!n) {
      assert_prog("pAct != NIL", kFile, __LINE__);
      continue;
    }
    memset(n, 0, sizeof *n);
    n->m_nModelID = -1;
    n->m_pParent = &r;
    n->m_nSlot = (s32)s;
    for (u32 i = 0; i < DAT_MAX; ++i, ++buf) n->m_apBuf[i] = c->m_pArea ? c->m_pArea + buf * RG_SELECT_ROBOT_BUF : nullptr;
    r.m_apSlot[s] = n;
  }
  r.m_pFloorFile = RgFileSysRead(InstanceOfRgFileSys(), "sel_yuka.rbg", "data\\pelorant\\");
  if (r.m_pFloorFile)
    r.m_pFloor = CreateZrgDispModelImpl(r.m_pFloorFile->m_pBuf, r.m_pFloorFile->m_uSize, "SA_yuka");
  return c;
}

void DisposeRgSelectRobot(RgSelectRobot *pCont) {
  if (!cont_ok(pCont, __LINE__)) return;
  // The loader points into the nodes and the file area, so it has to stop before either is freed.
  loader_stop();
  RgSelectRobotNode &r = pCont->m_inRobot;
  if (r.m_pActor) hide(r.m_pActor);
  for (RgSelectRobotNode *n : r.m_apSlot) {
    if (!n) continue;
    if (n->m_pActor) hide(n->m_pActor);
    RgHeapFree(InstanceOfRgHeap(), n, kFile, __LINE__);
  }
  // The floor model was made from the file's buffer, so it goes before the file.
  if (r.m_pFloor) DisposeRgDispModel(r.m_pFloor);
  if (r.m_pFloorFile) DisposeRgFileSysData_sub(r.m_pFloorFile, kFile, __LINE__);
  // No read may still fill the buffers when they go back.
  zglCdReadCancel();
  // The wait is bounded: after 60 sleeps the shutdown goes on even if the disc still reports work.
  for (int i = 0; i < 60 && zglCdSync() != 0; ++i) ZrgSleep();
  if (pCont->m_pArea) RgHeapFree(InstanceOfRgHeapData(), pCont->m_pArea, kFile, __LINE__);
  ACT_init();
  RgHeapFree(InstanceOfRgHeapData(), pCont, kFile, __LINE__);
  zglCdReadCancel();
}

void RgSelectRobotScreenPos(RgSelectRobot *pCont, f32 fPos) {
  if (cont_ok(pCont, __LINE__)) pCont->m_inRobot.m_fScreenPos = fPos;
}

void RgSelectRobotSetMode(RgSelectRobot *pCont, s32 nSlot) {
  if (!cont_ok(pCont, __LINE__)) return;
  // The yaw that presents each weapon slot, about -56, 67.5 and -157.5 degrees. Slot -1 turns the
  // robot back to 0, and other values keep the present target. The robot eases there in node_pass.
  static const f32 kYaw[3] = {-0.98172f, 1.178125f, -2.748864f};
  if (nSlot >= 0 && nSlot < 3)
    pCont->m_inRobot.m_fTargetYaw = kYaw[nSlot];
  else if (nSlot == -1)
    pCont->m_inRobot.m_fTargetYaw = 0.0f;
}

void RgSelectRobotSet(RgSelectRobot *pCont, const RgSelectRobotReq *pReq) {
  if (!cont_ok(pCont, __LINE__) || !pReq) return;
  RgSelectRobotNode &r = pCont->m_inRobot;
  // Copied on each call, before the models are compared, so the blinking follows the request even
  // when no file changes.
  memcpy(r.m_auConfrict, pReq->m_auConfrict, sizeof r.m_auConfrict);
  ZrgActorEssence ess;
  InitZrgActorEssence(&ess, pReq->m_nCharID);
  const bool robot = pReq->m_nCharID != -1;
  // Weapons are passed on only when the robot's files already match. The call that changes the
  // robot empties all slots instead, so the same request has to be given again before its weapons
  // load. Character -1 has no model and always takes the emptying path.
  if (node_set(&r, robot ? &ess : nullptr, pReq->m_nCharID)) {
    request_slots(&r, pReq);
    return;
  }
  request_slots(&r, nullptr);
}

void RgSelectRobotPassTime(RgSelectRobot *pCont, f32 fTime) {
  (void)fTime;
  if (!cont_ok(pCont, __LINE__)) return;
  RgSelectRobotNode &r = pCont->m_inRobot;
  // The robot goes first, so the slots see the state it has reached in this frame.
  node_pass(&r);
  for (RgSelectRobotNode *n : r.m_apSlot)
    if (n) node_pass(n);
}

void RgSelectRobotDisp(RgSelectRobot *pCont) {
  if (!cont_ok(pCont, __LINE__)) return;
  RgSelectRobotNode &r = pCont->m_inRobot;
  zglFontDebugPrintf(0, 8, "ROB %d", (int)r.m_nState);
  for (RgSelectRobotNode *n : r.m_apSlot)
    if (n) zglFontDebugPrintf(0, 16 + 8 * n->m_nSlot, "WEP(%d) %d", (int)n->m_nSlot, (int)n->m_nState);
  ACT_draw();
  if (r.m_pFloor) {
    ZrgMatrix m;
    ZrgUnitMatrix(&m);
    // The floor shares the robot's yaw and place, so the two turn and slide together.
    ZrgRotMatrixY(&m, &m, r.m_fYaw);
    ZglVector at;
    place(&r, &at);
    m.m[3][0] = at.x, m.m[3][1] = at.y, m.m[3][2] = at.z;
    RgDispModelSetLocal(r.m_pFloor, &m);
    RgDispModelDisplay(r.m_pFloor);
  }
  // Conflicting weapons show in turn for 10 frames each, then none for 10.
  u32 conflicting = 0;
  // Shown weapons without a conflict are made visible here on each frame; the others are counted
  // for the blinking below.
  for (RgSelectRobotNode *n : r.m_apSlot) {
    if (!n) continue;
    if (r.m_auConfrict[n->m_nSlot])
      ++conflicting;
    else if (n->m_nState == RG_SELECT_NODE_SHOWN && n->m_pActor)
      n->m_pActor->flags &= ~kHidden;
  }
  ++r.m_uBlink;
  if (conflicting) {
    // With two conflicting weapons the phases are first, second, none, a cycle of 30 frames: a
    // counter of 25 gives phase 2, none, and 30 gives the first again. The added 1 is the pause.
    const u32 phase = r.m_uBlink / kBlinkFrames % (conflicting + 1);
    u32 j = 0;
    for (RgSelectRobotNode *n : r.m_apSlot) {
      if (!n || !r.m_auConfrict[n->m_nSlot]) continue;
      if (n->m_nState == RG_SELECT_NODE_SHOWN && n->m_pActor) {
        if (j == phase)
          n->m_pActor->flags &= ~kHidden;
        else
          n->m_pActor->flags |= kHidden;
      }
      // Counts conflicting slots that are not shown yet too, so each keeps its own turn while
      // others load.
      ++j;
    }
  }
  // Comes after the drawing, and it is the only place that starts reads: a frame that is not
  // displayed loads nothing.
  loader_step();
}

// Returns a copy, so later loader steps do not change what the caller holds.
RgSelectRobotLoader rg_select_robot_loader_for_tests(void) {
  return {s_loader.owner, s_loader.requested, s_loader.completed, s_loader.loading, s_loader.reads};
}
