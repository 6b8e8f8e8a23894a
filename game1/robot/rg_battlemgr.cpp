/*
 * Runs one battle from set-up to result. CreateRgBattleMgr makes the empty groups, lists and
 * displays, and RgBattleMgrInitBattle then fills them from a set-up record with cameras, stage,
 * players, controls and collision pairs. After that RgBattleMgrControl steers the players,
 * RgBattleMgrPassTime moves them, resolves hits, runs the clock and settles the result, and
 * RgBattleMgrDisp draws the outcome. All of them work on the same player list, whose index 0 is
 * side 1. Until player control is switched on, the players are not steered and the clock stands
 * still.
 */
#include "game1/robot/rg_battlemgr.h"

#include <cmath>
#include <cstring>

#include "game1/robot/rg_actor_charid.h"
#include "game1/robot/rg_battle_common_data.h"
#include "game1/robot/rg_battle_init.h"
#include "game1/robot/rg_camera.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_disp_gameinfo.h"
#include "game1/robot/rg_disp_life.h"
#include "game1/robot/rg_disp_wpn1p.h"
#include "game1/robot/rg_disp_wpn2p.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_enemy.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_game_collision.h"
#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_geom_group.h"
#include "game1/robot/rg_geom_point.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_player.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_robot_control.h"
#include "game1/robot/zrg_paint2d.h"
#include "game1/robot/zrg_system.h"
#include "platform/console/log.h"

namespace {

const char kFile[] = "../rg_battlemgr.euc";
// Shape of the camera ball's sweep: both ends at height 5, starting 10 behind the camera and
// ending 3 short of its target.
constexpr f32 kEyeHeight = 5.0f, kBallBehind = 10.0f, kBallAhead = 3.0f;

bool mgr_ok(const RgBattleMgr *m, int line) {
  if (m) return true;
  assert_prog("pMgr != NIL", kFile, line);
  return false;
}

// Zero bytes give null pointers and zero counts, which the dispose code tests for, so a partly
// built manager can still be taken down. No constructor runs, so T has to be a plain struct.
template <typename T>
T *alloc_zeroed(int line) {
  auto *p = (T *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(T), kFile, line);
  if (p) memset(p, 0, sizeof(T));
  return p;
}

void free_block(void *p) {
  if (p) RgHeapFree(InstanceOfRgHeap(), p, kFile, __LINE__);
}

// What a frame's step is measured against, per side: its robot's life and
// the shots of its own in flight.
struct SideWatch {
  RgPlayer *player = nullptr;
  f32 life = 0.0f;
  u32 shots = 0;
};

// Taken before a step so the two log functions can compare against it afterwards. A side without a
// player keeps the null default, and both of them skip it.
void look_at_sides(const RgBattleMgr *pMgr, SideWatch watch[2]) {
  for (u32 i = 0; pMgr->m_pList && i < pMgr->m_pList->m_uNum && i < 2; ++i) {
    SideWatch &w = watch[i];
    w.player = pMgr->m_pList->m_apPlayer[i];
    const RgRobot *r = w.player ? RgPlayerGetRobot(w.player) : nullptr;
    const RgGeomGroup *g = w.player ? RgPlayerGetShotGeoms(w.player) : nullptr;
    w.life = r ? RgRobotGetLife(r) : 0.0f;
    w.shots = g ? RgGeomGroupGetSize(g) : 0;
  }
}

// Shots join their side's group when fired and leave it on the collision
// pass at the earliest, so the group's growth over the time step is what
// was fired.
void log_shots(const SideWatch watch[2]) {
  for (int i = 0; i < 2; ++i) {
    if (!watch[i].player) continue;
    const RgGeomGroup *g = RgPlayerGetShotGeoms(watch[i].player);
    // Counts down from the present size to the old one, a line per shot: 3 before and 5 now gives
    // two lines. A group that did not grow logs nothing.
    for (u32 n = g ? RgGeomGroupGetSize(g) : 0; n > watch[i].shots; --n) pc_log("robot: shot by side %d", i + 1);
  }
}

void log_damage(const SideWatch watch[2]) {
  for (int i = 0; i < 2; ++i) {
    const RgRobot *r = watch[i].player ? RgPlayerGetRobot(watch[i].player) : nullptr;
    // Positive only when life was lost since the look; a robot whose life rose or stayed level
    // logs nothing.
    const f32 lost = r ? watch[i].life - RgRobotGetLife(r) : 0.0f;
    if (lost > 0.0f) pc_log("robot: damage %g to side %d", (double)lost, i + 1);
  }
}

// Takes down the cameras and their balls and goes back to a single full-screen studio. The studio
// pointers are only dropped, since they came from the draw object. On an empty field the loop does
// nothing, but the full-screen studio is still made.
void _ClearBattleField(RgBattleField *pField) {
  if (!pField) {
    assert_prog("pField != NIL", kFile, __LINE__);
    return;
  }
  for (u32 i = 0; i < pField->m_uNum && i < BTL_STUDIO_MAX; ++i) {
    if (pField->m_apCamera[i]) DisposeRgCamera(pField->m_apCamera[i]);
    // The ball is freed through the geom nested inside its point, which is the type RgGeomFree
    // takes.
    if (pField->m_apBall[i]) RgGeomFree(&pField->m_apBall[i]->m_inPoint.m_inGeom);
    pField->m_apCamera[i] = nullptr;
    pField->m_apBall[i] = nullptr;
    pField->m_apStudio[i] = nullptr;
  }
  pField->m_uNum = 0;
  RgDrawCreateDrawStudioFullScreen(InstanceOfRgDraw());
}

// The camera is returned even when the text or its "CAM" "2" paragraph is not found; it then keeps
// what CreateRgCamera gave it. The text is closed in either case, also when no camera could be
// made.
RgCamera *_CreateBattleCamera(RgDrawStudio *pStudio) {
  if (!pStudio) {
    assert_prog("pStudio != NIL", kFile, __LINE__);
    return nullptr;
  }
  RgReadText *text = CreateRgReadText("rg_camera.info");
  RgCamera *cam = CreateRgCamera(2, pStudio);
  if (text) {
    RgReadTextRewind(text);
    if (cam && RgReadTextFindParagraph(text, "CAM", "2")) RgCameraLoadText(cam, text);
    DisposeRgReadText(text);
  }
  return cam;
}

// An index past the list, or a missing list, gives null instead of reading beyond the players.
RgPlayer *player(const RgBattleMgr *m, u32 i) {
  return m->m_pList && i < m->m_pList->m_uNum ? m->m_pList->m_apPlayer[i] : nullptr;
}

RgRobot *robot_of(const RgBattleMgr *m, u32 i) {
  RgPlayer *p = player(m, i);
  return p ? RgPlayerGetRobot(p) : nullptr;
}

// Mode bits 0 and 1 mark human sides, so the screen is split when both sides are human (3) or
// neither is (0). Modes 1 and 2 keep one full screen.
bool two_screens(u32 mode) { return mode == 0 || mode == 3; }

// The pair names whole groups, not single geoms, so shots that join a group during the fight are
// covered by the pair registered at set-up.
void add_pair(RgGameCollision *c, RgGeomGroup *a, RgGeomColiFunc fa, RgGeomGroup *b, RgGeomColiFunc fb) {
  const RgGeomGroupColiArg arg = {a, fa, nullptr, b, fb, nullptr};
  RgGameCollisionAdd(c, &arg);
}

// A set-up the round can be built from: both sides named after known robots.
bool setup_ok(const RgBattleInit *info) {
  for (int s = 0; s < 2; ++s) {
    const char *name = info->m_aSide[s].m_szName;
    if (!name[0]) {
      RgError("side %d is not named", kFile, __LINE__, s + 1);
      return false;
    }
    const s32 chr = RgActorNameToCharID(name);
    // Ids 0 to 5 are accepted; a negative or higher one is treated as an unknown robot.
    if (chr < 0 || chr > 5) {
      RgError("unknown robot '%.63s' for side %d", kFile, __LINE__, name, s + 1);
      return false;
    }
  }
  return true;
}

void _DrawDispInfoOnePlayer(RgBattleMgr *m, RgDispGameInfo *disp, s32 nHost, s32 nSub) {
  if (!(0 <= nHost && nHost < 2)) {
    assert_prog("0 <= nHost && nHost < 2", kFile, __LINE__);
    return;
  }
  if (!(0 <= nSub && nSub < 2)) {
    assert_prog("0 <= nSub && nSub < 2", kFile, __LINE__);
    return;
  }
  if (!disp) return;
  RgPlayer *host = m->m_pInfo->m_apPlayer[nHost], *sub = m->m_pInfo->m_apPlayer[nSub];
  // The opponent is only set together with a host, so a missing host leaves the display's robots
  // as they were.
  if (host) {
    RgDispGameInfoSetHostRobot(disp, RgPlayerGetRobot(host));
    if (sub) RgDispGameInfoSetSubRobot(disp, RgPlayerGetRobot(sub));
  }
  // This display moves on by a fixed thirtieth of a second per draw, not by the step given to
  // RgBattleMgrPassTime, so drawing twice also advances it twice.
  RgDispGameInfoPassTime(disp, 1.0f / 30.0f);
  RgDispGameInfoDisplay(disp);
}

}  // namespace

RgBattleMgr *CreateRgBattleMgr(void) {
  RgBattleMgr *m = alloc_zeroed<RgBattleMgr>(__LINE__);
  if (!m) {
    assert_prog("pMgr != NIL", kFile, __LINE__);
    return nullptr;
  }
  m->m_pList = alloc_zeroed<RgBattlePlayerList>(__LINE__);
  m->m_pGameColi = CreateRgGameCollision();
  m->m_pBgGroup = CreateRgGeomGroup();
  m->m_pField = alloc_zeroed<RgBattleField>(__LINE__);
  if (m->m_pField) m->m_pField->m_pCameraGroup = CreateRgGeomGroup();
  RgDrawCreateDrawStudioFullScreen(InstanceOfRgDraw());
  RgBattleCommonData *common = InstanceOfRgBattleCommonData();
  // The shared battle data has to be loaded before the manager is made, or the displays are
  // created with a null picture pack.
  RgBxx *tex = RgBattleCommonDataGetDispTex(common);
  m->m_pInfo = alloc_zeroed<RgBattleGameInfo>(__LINE__);
  if (m->m_pInfo) {
    // Matches no case in RgBattleMgrDisp, so no game info is drawn until RgBattleMgrInitBattle
    // stores the real mode.
    m->m_pInfo->m_uMode = 0xFFFF;
    for (RgDispGameInfo *&d : m->m_pInfo->m_apDisp) d = CreateRgDispGameInfo(tex);
  }
  m->m_pDispLife = CreateRgDispLife(tex, RgBattleCommonDataTimeFont(common));
  m->m_pDispWpn1P = CreateRgDispWpn1P(tex);
  m->m_pDispWpn2P = CreateRgDispWpn2P();
  // The timer is armed from the start, yet it does not run while m_bPlayerControl is still zero.
  m->m_bTimerActive = 1;
  return m;
}

void DisposeRgBattleMgr(RgBattleMgr *pMgr) {
  if (!mgr_ok(pMgr, __LINE__)) return;
  if (pMgr->m_pList) {
    for (u32 i = 0; i < pMgr->m_pList->m_uNum && i < PLAYER_MAX; ++i)
      if (pMgr->m_pList->m_apPlayer[i]) DisposeRgPlayer(pMgr->m_pList->m_apPlayer[i]);
    free_block(pMgr->m_pList);
  }
  if (pMgr->m_pGameColi) DisposeRgGameCollision(pMgr->m_pGameColi);
  if (pMgr->m_pBgGroup) DisposeRgGeomGroup(pMgr->m_pBgGroup);
  if (pMgr->m_pField) {
    // The balls were created in the camera group, so they are freed before the group itself goes.
    _ClearBattleField(pMgr->m_pField);
    if (pMgr->m_pField->m_pCameraGroup) DisposeRgGeomGroup(pMgr->m_pField->m_pCameraGroup);
    free_block(pMgr->m_pField);
  }
  if (pMgr->m_pInfo) {
    for (RgDispGameInfo *d : pMgr->m_pInfo->m_apDisp)
      if (d) DisposeRgDispGameInfo(d);
    free_block(pMgr->m_pInfo);
  }
  if (pMgr->m_pDispLife) DisposeRgDispLife(pMgr->m_pDispLife);
  if (pMgr->m_pDispWpn1P) DisposeRgDispWpn1P(pMgr->m_pDispWpn1P);
  if (pMgr->m_pDispWpn2P) DisposeRgDispWpn2P(pMgr->m_pDispWpn2P);
  // The stage file is released only after the group that was built from it has gone.
  if (pMgr->m_pBgFile) DisposeRgFileSysData_sub(pMgr->m_pBgFile, kFile, __LINE__);
  InstanceOfRgCharMgrClear();
  free_block(pMgr);
}

int RgBattleMgrInitBattle(RgBattleMgr *pMgr, const RgBattleInit *pInfo) {
  if (!mgr_ok(pMgr, __LINE__)) return 0;
  if (!pInfo) {
    assert_prog("pInfo != NIL", kFile, __LINE__);
    return 0;
  }
  // Tested before anything is changed, so a refused set-up leaves the manager as it was.
  if (!setup_ok(pInfo)) return 0;
  RgBattleField *field = pMgr->m_pField;
  if (!field) {
    assert_prog("pField != NIL", kFile, __LINE__);
    return 0;
  }
  pMgr->m_fRemainTime = RG_BATTLE_TIME;
  pMgr->m_uMode = pInfo->m_uMode;
  const bool two = two_screens(pMgr->m_uMode);
  RgDraw *draw = InstanceOfRgDraw();
  // Must run while m_uNum still holds the old count, because that count decides which cameras and
  // balls are freed. It also resets the studios, so the layout for this battle is chosen after it.
  _ClearBattleField(field);
  field->m_uNum = two ? 2 : 1;
  if (two)
    RgDrawCreateDrawStudioDouble(draw);
  else
    RgDrawCreateDrawStudioFullScreen(draw);
  for (u32 i = 0; i < field->m_uNum; ++i) {
    field->m_apStudio[i] = RgDrawGetStudio(draw, (s32)i);
    field->m_apCamera[i] = _CreateBattleCamera(field->m_apStudio[i]);
    // Creating the ball inside the camera group is what makes the camera pair at the end of the
    // set-up cover it.
    field->m_apBall[i] = RgGeomGroupCreateBall(field->m_pCameraGroup, field->m_apCamera[i]);
    if (field->m_apBall[i]) RgGeomBallSetRadius(field->m_apBall[i], two ? 1.0f : 1.5f);
    if (field->m_apCamera[i]) {
      RgCameraSetFarMode(field->m_apCamera[i], two ? 1 : 0);
      if (two) RgCameraSelectableFar(field->m_apCamera[i], (s32)i);
    }
  }
  pMgr->m_pBgFile = RgBattleInitCreateBg(pInfo, pMgr->m_pBgGroup);

  RgPlayer *made[4] = {};
  const u32 n = RgBattleInitCreatePlayers(pInfo, made, 4);
  RgBattlePlayerList *list = pMgr->m_pList;
  for (u32 i = 0; i < n; ++i) {
    bool known = false;
    // A player already in the list is not added twice, since RgBattleMgrDispose would then dispose
    // of it twice.
    for (u32 k = 0; k < list->m_uNum; ++k) known = known || list->m_apPlayer[k] == made[i];
    if (known) continue;
    if (list->m_uNum >= PLAYER_MAX) {
      assert_prog("pList->m_uNum < PLAYER_MAX", kFile, __LINE__);
      // Nothing else holds a player that does not fit in the list, so it is disposed of here.
      DisposeRgPlayer(made[i]);
      continue;
    }
    list->m_apPlayer[list->m_uNum++] = made[i];
  }
  if (list->m_uNum < 2) {
    RgError("a battle needs two players (%d)", kFile, __LINE__, (int)list->m_uNum);
    // What was built so far stays with the manager and is freed by DisposeRgBattleMgr.
    return 0;
  }
  const u32 np = list->m_uNum;
  RgRobot *robot[PLAYER_MAX];
  for (u32 i = 0; i < np; ++i) {
    robot[i] = RgPlayerGetRobot(list->m_apPlayer[i]);
    if (two) RgPlayerSetLightCost(list->m_apPlayer[i]);
  }

  pMgr->m_pInfo->m_uMode = pMgr->m_uMode;
  pMgr->m_pInfo->m_apPlayer[0] = list->m_apPlayer[0];
  pMgr->m_pInfo->m_apPlayer[1] = list->m_apPlayer[1];
  // The check above guarantees at least two players, so robot[0] and robot[1] are both set.
  RgDispLifeSetRobot(pMgr->m_pDispLife, robot[0], robot[1]);
  if (two) {
    RgDispWpn2PSetRobot(pMgr->m_pDispWpn2P, robot[0], robot[1]);
    RgDispLifeSetVsMode(pMgr->m_pDispLife, 1);
  } else {
    RgDispWpn1PSetRobot(pMgr->m_pDispWpn1P, robot[0]);
    RgDispLifeSetVsMode(pMgr->m_pDispLife, 0);
  }

  for (u32 i = 0; i < field->m_uNum; ++i) {
    RgCamera *cam = field->m_apCamera[i];
    if (cam) {
      // The index wraps round: with two players camera 0 gets robots 0 and 1, and camera 1 gets
      // robots 1 and 0.
      const RgCameraEssence e = {RgRobotGetGeom(robot[i % np]), RgRobotGetGeom(robot[(i + 1) % np])};
      RgCameraSetting(cam, &e);
    }
    // Human control is tied to the camera of the same index, so it is made here, once that camera
    // has been set up. In mode 1, for example, side 1 gets pad input with camera 0 and side 2 is
    // left for the CPU loop below.
    if (i < np && (pMgr->m_uMode >> i & 1)) {
      RgPlayerSetControl(list->m_apPlayer[i], CreateRgRobotControlInput(robot[i], cam, (s32)i));
      RgPlayerSetTraceCamera(list->m_apPlayer[i], cam);
    }
  }
  for (u32 i = 0; i < np; ++i)
    if (!(pMgr->m_uMode >> i & 1))
      RgPlayerSetControl(list->m_apPlayer[i], CreateRgEnemyControl(robot[i], robot[(i + 1) % np], pInfo->m_uEnemyLevel));
  for (u32 i = 0; i < np; ++i)
    for (u32 j = i + 1; j < np; ++j) {
      // Each robot is aimed at the other's geom, passed as the base type nested inside its ball.
      RgRobotSetTarget(robot[i], &RgRobotGetGeom(robot[j])->m_inBall.m_inPoint.m_inGeom);
      RgRobotSetTarget(robot[j], &RgRobotGetGeom(robot[i])->m_inBall.m_inPoint.m_inGeom);
    }

  RgGameCollision *c = pMgr->m_pGameColi;
  RgGeomGroup *bg = pMgr->m_pBgGroup;
  // Two players give 16 pairs: 10 for the first, 5 for the second and 1 for the cameras. Since j
  // starts at i + 1, two players meet only once, so shots and weapons are registered in both
  // directions by hand.
  for (u32 i = 0; i < np; ++i) {
    RgPlayer *P = list->m_apPlayer[i];
    add_pair(c, RgPlayerGetShotGeoms(P), RgHandlerShotVsBG, bg, nullptr);
    add_pair(c, RgPlayerGetAtkGeoms(P), RgHandlerWeaponVsBG, bg, nullptr);
    for (u32 j = i + 1; j < np; ++j) {
      RgPlayer *Q = list->m_apPlayer[j];
      add_pair(c, RgPlayerGetBodyGeoms(P), RgHandlerRobotVsRobot, RgPlayerGetBodyGeoms(Q), RgHandlerRobotVsRobot);
      add_pair(c, RgPlayerGetShotGeoms(Q), RgHandlerShotVsRobot, RgPlayerGetBodyGeoms(P), nullptr);
      add_pair(c, RgPlayerGetShotGeoms(P), RgHandlerShotVsRobot, RgPlayerGetBodyGeoms(Q), nullptr);
      add_pair(c, RgPlayerGetAtkGeoms(Q), RgHandlerWeaponVsRobot, RgPlayerGetBodyGeoms(P), nullptr);
      add_pair(c, RgPlayerGetAtkGeoms(P), RgHandlerWeaponVsRobot, RgPlayerGetBodyGeoms(Q), nullptr);
    }
    add_pair(c, RgPlayerGetAdvGeoms(P), nullptr, bg, nullptr);
    add_pair(c, RgPlayerGetEyeGeoms(P), nullptr, bg, nullptr);
    add_pair(c, RgPlayerGetBodyGeoms(P), RgHandlerRobotVsBG, bg, nullptr);
  }
  add_pair(c, field->m_pCameraGroup, RgHandlerCameraVsBG, bg, nullptr);
  return 1;
}

// The character manager runs even while the players have no control. Its clean-up comes last,
// after the characters have had their turn.
void RgBattleMgrControl(RgBattleMgr *pMgr) {
  if (!mgr_ok(pMgr, __LINE__)) return;
  if (pMgr->m_bPlayerControl)
    for (u32 i = 0; pMgr->m_pList && i < pMgr->m_pList->m_uNum; ++i) RgPlayerControl(pMgr->m_pList->m_apPlayer[i]);
  RgCharMgrControl(InstanceOfRgCharMgr());
  RgCharMgrGC(InstanceOfRgCharMgr());
}

void RgBattleMgrPassTime(RgBattleMgr *pMgr, f32 fTime) {
  if (!mgr_ok(pMgr, __LINE__)) return;
  SideWatch watch[2];
  // Has to come before the players move, or the shots fired in this step would already be counted.
  look_at_sides(pMgr, watch);
  for (u32 i = 0; pMgr->m_pList && i < pMgr->m_pList->m_uNum; ++i) RgPlayerPassTime(pMgr->m_pList->m_apPlayer[i], fTime);
  RgCharMgrPassTime(InstanceOfRgCharMgr(), fTime);
  log_shots(watch);
  // Shots are logged before this call because it may take some out of their groups, and damage
  // after it because the hit handlers run here.
  RgGameCollisionJob(pMgr->m_pGameColi);
  log_damage(watch);
  RgBattleField *field = pMgr->m_pField;
  for (u32 i = 0; field && i < field->m_uNum; ++i)
    if (field->m_apCamera[i]) RgCameraControl(field->m_apCamera[i], fTime);
  // The balls are placed after the collision job, so their sweep against the stage is tested in
  // the next call.
  for (u32 i = 0; field && i < field->m_uNum; ++i) {
    RgCamera *cam = field->m_apCamera[i];
    RgGeomBall *ball = field->m_apBall[i];
    if (!cam || !ball) continue;
    ZrgMatrix local;
    RgCameraLocal(cam, &local);
    // The last row of the camera's matrix holds its position; only x and z are used, and the
    // height is replaced by the fixed one.
    ZrgVector eye = {local.m[3][0], kEyeHeight, local.m[3][2], 1.0f}, target;
    RgCameraGetTarget(cam, &target);
    target.y = kEyeHeight;
    target.w = 1.0f;
    ZrgVector d = {target.x - eye.x, 0.0f, target.z - eye.z, 0.0f};
    const f32 len = sqrtf(d.x * d.x + d.z * d.z);
    // With the camera straight above its target the length is zero; d then stays zero, which
    // avoids a division by zero and leaves the ball without a sweep.
    if (len > 0) d.x /= len, d.z /= len;
    // For a camera at z = -20 and a target at z = 0, both at x = 0, d is (0, 0, 1) and the ball
    // runs from z = -30 to z = -3.
    const ZrgVector from = {eye.x - kBallBehind * d.x, eye.y, eye.z - kBallBehind * d.z, 1.0f};
    const ZrgVector to = {target.x - kBallAhead * d.x, target.y, target.z - kBallAhead * d.z, 1.0f};
    // The set comes first so that the move starts from this point and not from where the ball
    // ended last time.
    RgGeomPointSetPos(&ball->m_inPoint, &from);
    RgGeomPointMovePos(&ball->m_inPoint, &to);
  }
  bool time_up = false;
  if (pMgr->m_bPlayerControl && pMgr->m_bTimerActive) {
    pMgr->m_fRemainTime -= fTime;
    // The clock is held at zero, so a step longer than the time left never shows a negative value:
    // 0.02 left and a step of 0.03 gives 0.
    if (pMgr->m_fRemainTime <= 0.0f) {
      pMgr->m_fRemainTime = 0.0f;
      time_up = true;
    }
  }
  // The result is written once; later deaths or a later time-up cannot change it. Side 1 is looked
  // at first, so if both robots die in the same step side 2 wins. A knock-out also goes before a
  // time-up in the same step.
  if (pMgr->m_uResult == 0) {
    RgRobot *r1 = robot_of(pMgr, 0), *r2 = robot_of(pMgr, 1);
    if (r1 && RgRobotIsDead(r1)) {
      pMgr->m_uResult = RG_BATTLE_BY_KO | 2;
    } else if (r2 && RgRobotIsDead(r2)) {
      pMgr->m_uResult = RG_BATTLE_BY_KO | 1;
    } else if (time_up) {
      // The side that took less damage wins: 30 against 50 gives side 1, and equal damage gives a
      // draw.
      const f32 d1 = RgBattleMgrGetPlayerDamage(pMgr, 0), d2 = RgBattleMgrGetPlayerDamage(pMgr, 1);
      pMgr->m_uResult = RG_BATTLE_BY_TIME | (d2 > d1 ? 1u : d1 > d2 ? 2u : RG_BATTLE_DRAW);
    }
  }
  if (pMgr->m_pDispLife) {
    // Set after the clock has moved, so the display shows the time left at the end of this step.
    RgDispLifeSetTimer(pMgr->m_pDispLife, pMgr->m_fRemainTime);
    RgDispLifePassTime(pMgr->m_pDispLife, fTime);
  }
  if (pMgr->m_pDispWpn1P) RgDispWpn1PPassTime(pMgr->m_pDispWpn1P, fTime);
  if (pMgr->m_pDispWpn2P) RgDispWpn2PPassTime(pMgr->m_pDispWpn2P, fTime);
}

void RgBattleMgrDisp(RgBattleMgr *pMgr) {
  if (!mgr_ok(pMgr, __LINE__)) return;
  if (two_screens(pMgr->m_uMode)) {
    auto *paint = (ZrgPaint2D *)InstanceOfZrgPaint2D();
    if (paint) {
      static const s32 kDivider[4] = {0, 0, 0, 80};
      ZrgPaint2DAlpha(paint, 0);
      ZrgPaint2DColor(paint, kDivider);
      // A bar 4 wide from x = 254, centred on x = 256, drawn before the players and displays.
      ZrgPaint2DDrawXYWH(paint, 0, 254, 0, 4, 448);
    }
  }
  for (u32 i = 0; pMgr->m_pList && i < pMgr->m_pList->m_uNum; ++i) RgPlayerDisp(pMgr->m_pList->m_apPlayer[i]);
  RgCharMgrDisp(InstanceOfRgCharMgr());
  RgBattleGameInfo *info = pMgr->m_pInfo;
  if (info) {
    // The first index given is the side the panel belongs to and the second its opponent. Split
    // screens put panel 0 in studio 0 and panel 1 in studio 1; with one screen only the human
    // side's panel is drawn.
    switch (info->m_uMode) {
      case 1:
        RgDispGameInfoSetStudio(info->m_apDisp[0], -2);
        _DrawDispInfoOnePlayer(pMgr, info->m_apDisp[0], 0, 1);
        break;
      case 2:
        RgDispGameInfoSetStudio(info->m_apDisp[1], -2);
        _DrawDispInfoOnePlayer(pMgr, info->m_apDisp[1], 1, 0);
        break;
      case 0:
      case 3:
        RgDispGameInfoSetStudio(info->m_apDisp[0], 0);
        _DrawDispInfoOnePlayer(pMgr, info->m_apDisp[0], 0, 1);
        RgDispGameInfoSetStudio(info->m_apDisp[1], 1);
        _DrawDispInfoOnePlayer(pMgr, info->m_apDisp[1], 1, 0);
        break;
      default: break;
    }
  }
  if (pMgr->m_pDispLife) RgDispLifeDisp(pMgr->m_pDispLife);
  // Both weapon displays are called in every mode, though set-up gives robots to only one: the
  // two-player display on a split screen, the other on a full one.
  if (pMgr->m_pDispWpn1P) RgDispWpn1PDisp(pMgr->m_pDispWpn1P);
  if (pMgr->m_pDispWpn2P) RgDispWpn2PDisp(pMgr->m_pDispWpn2P);
}

// Switching this on also lets the clock run, provided the timer is active.
void RgBattleMgrSetPlayerControl(RgBattleMgr *pMgr, s32 bOn) {
  if (mgr_ok(pMgr, __LINE__)) pMgr->m_bPlayerControl = bOn;
}
// Stops the clock alone; the players can still be controlled while it is held.
void RgBattleMgrActivateTimer(RgBattleMgr *pMgr, s32 bOn) {
  if (mgr_ok(pMgr, __LINE__)) pMgr->m_bTimerActive = bOn;
}
// Counts only the time the clock ran, so pauses are left out. It needs RgBattleMgrInitBattle
// first, as the remaining time is zero until then.
f32 RgBattleMgrGetPlayTime(const RgBattleMgr *pMgr) {
  return mgr_ok(pMgr, __LINE__) ? RG_BATTLE_TIME - pMgr->m_fRemainTime : 0.0f;
}
// Zero means the battle is still undecided, and is also the answer for a null manager.
u32 RgBattleMgrGetResult(const RgBattleMgr *pMgr) { return mgr_ok(pMgr, __LINE__) ? pMgr->m_uResult : 0; }
u32 RgBattleMgrGetMode(const RgBattleMgr *pMgr) { return mgr_ok(pMgr, __LINE__) ? pMgr->m_uMode : 0; }
RgDispLife *RgBattleMgrGetDispLife(const RgBattleMgr *pMgr) {
  return mgr_ok(pMgr, __LINE__) ? pMgr->m_pDispLife : nullptr;
}

// Damage is the life missing from the maximum: 1000 with 650 left gives 350, and life regained
// lowers it again. An index outside the list raises an assertion, while a player without a robot
// quietly counts as 0.
f32 RgBattleMgrGetPlayerDamage(const RgBattleMgr *pMgr, u32 i) {
  if (!mgr_ok(pMgr, __LINE__)) return 0.0f;
  if (i >= PLAYER_MAX) {
    assert_prog("i < PLAYER_MAX", kFile, __LINE__);
    return 0.0f;
  }
  if (!pMgr->m_pList || i >= pMgr->m_pList->m_uNum) {
    assert_prog("i < pList->m_uNum", kFile, __LINE__);
    return 0.0f;
  }
  RgRobot *r = robot_of(pMgr, i);
  if (!r) return 0.0f;
  const f32 max = RgRobotGetLifeMax(r), life = RgRobotGetLife(r);
  ZrgLog("*** max = %f life = %f ***\n", (double)max, (double)life);
  return max - life;
}
