// The selection screen's preview: the robot under the cursor with the
// weapons of its three slots mounted, on a turning floor. Model files are
// streamed from the disc one at a time into buffers fixed at creation, so
// that moving the cursor never blocks a frame; a replaced model leaves
// after three frames and the new one fades in.
#pragma once
#include "platform/console/types.h"

struct sActor;
struct RgDispModel;
struct RgFileSysData;
struct RgWeaponEss;

enum : u32 {
  DAT_MAX = 4,
  RG_SELECT_ROBOT_BUF = 0xC0000,
  RG_SELECT_ROBOT_AREA = 0xC00000,  // the robot's buffers, then each slot's
  RG_SELECT_ROBOT_SLOTS = 3,
};
enum : s32 { RG_SELECT_NODE_IDLE, RG_SELECT_NODE_LOADING, RG_SELECT_NODE_SHOWN, RG_SELECT_NODE_LEAVING };

struct RgSelectRobotNode {
  s32 m_nState;
  sActor *m_pActor;
  s32 m_nLeave;  // frames before a leaving actor goes
  char m_aszFile[DAT_MAX][64];
  u8 *m_apBuf[DAT_MAX];
  u32 m_uDataNum;
  s32 m_nModelID;  // the robot node's character; -1 none
  RgSelectRobotNode *m_pParent;
  s32 m_bHasSlot;
  RgSelectRobotNode *m_apSlot[RG_SELECT_ROBOT_SLOTS];
  f32 m_fScreenPos;  // 0 the robot page's place, 1 the weapon page's
  RgFileSysData *m_pFloorFile;
  RgDispModel *m_pFloor;
  u32 m_auConfrict[RG_SELECT_ROBOT_SLOTS];
  u32 m_uBlink;
  f32 m_fYaw, m_fTargetYaw;
  const RgWeaponEss *m_pWeapon;
  s32 m_nSlot;
};

struct RgSelectRobot {
  RgSelectRobotNode m_inRobot;
  u8 *m_pArea;
};

struct RgSelectRobotReq {
  s32 m_nCharID;  // -1 none
  const RgWeaponEss *m_apWeapon[RG_SELECT_ROBOT_SLOTS];
  u32 m_auConfrict[RG_SELECT_ROBOT_SLOTS];
};

RgSelectRobot *CreateRgSelectRobot(void *pStudio);
void DisposeRgSelectRobot(RgSelectRobot *pCont);
void RgSelectRobotScreenPos(RgSelectRobot *pCont, f32 fPos);
// Turns the robot toward a slot (0 left, 1 right, 2 back) or to the front (-1).
void RgSelectRobotSetMode(RgSelectRobot *pCont, s32 nSlot);
// What to show; called every frame.
void RgSelectRobotSet(RgSelectRobot *pCont, const RgSelectRobotReq *pReq);
void RgSelectRobotPassTime(RgSelectRobot *pCont, f32 fTime);
// Draws and keeps the file loader going.
void RgSelectRobotDisp(RgSelectRobot *pCont);

// The file loader, for tests: files read so far and whether a read runs.
struct RgSelectRobotLoader {
  const RgSelectRobotNode *owner;
  u32 requested, completed;
  s32 loading;
  u32 reads;  // reads started since the last reset
};
RgSelectRobotLoader rg_select_robot_loader_for_tests(void);
