// Robot controllers: what drives a robot each frame (nothing, a pad, or the
// CPU opponent) turns into robot commands through one small interface.
#pragma once
#include "game1/robot/zrg_input.h"

struct RgRobot;
struct RgCamera;
struct RgRobotControl;

typedef void (*RgRobotControlDestructFunc)(RgRobotControl *pControl);
typedef s32 (*RgRobotControlJobFunc)(RgRobotControl *pControl);

struct RgRobotControl {
  RgRobot *m_pRobot;  // not owned
  RgRobotControlDestructFunc m_pDestruct;
  RgRobotControlJobFunc m_pJob;
};

// A human's pad, turned by the camera's frame.
struct RgRobotControlInput {
  RgRobotControl m_inHead;
  ZrgInput *m_pInput;  // owned
  const RgCamera *m_pCam;
};

void InitRgRobotControlCommon(RgRobotControl *pControl, RgRobot *pRobot);
RgRobotControl *CreateRgRobotControlNul(RgRobot *pRobot);
RgRobotControl *CreateRgRobotControlInput(RgRobot *pRobot, const RgCamera *pCam, s32 nPad);
void RgRobotControlSetRobot(RgRobotControl *pControl, RgRobot *pRobot);
// The job's result; 0 without one.
s32 RgRobotControlJob(RgRobotControl *pControl);
void DisposeRgRobotControl(RgRobotControl *pControl);
