/*
 * Turns a pad's sticks and buttons into robot commands, once per job call. A control is a common
 * head with a robot, a job hook and a destruct hook; the plain kind leaves both hooks null, and
 * the input kind adds a camera and an input device. The job hook polls the device and calls the
 * robot's command functions, with stick directions taken relative to the camera.
 */
#include "game1/robot/rg_robot_control.h"

#include <cmath>

#include "game1/robot/rg_camera.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_robot.h"

namespace {

const char kFile[] = "../rg_robot_control.euc";
constexpr f32 kPi = 3.14159265358979f;

bool control_ok(const RgRobotControl *c, int line) {
  if (c) return true;
  assert_prog("pControl != NIL", kFile, line);
  return false;
}

void _DestructControlInput(RgRobotControl *pControl) {
  // The cast relies on the common head being the first member. Only the device is freed here;
  // DisposeRgRobotControl frees the control itself.
  auto *c = (RgRobotControlInput *)pControl;
  if (c->m_pInput) RgHeapFree(InstanceOfRgHeap(), c->m_pInput, kFile, __LINE__);
  c->m_pInput = nullptr;
}

s32 _jobControlInput(RgRobotControl *pControl) {
  auto *c = (RgRobotControlInput *)pControl;
  RgRobot *r = pControl->m_pRobot;
  if (!c->m_pInput || !r) return 0;
  // The bits of this frame are those before the poll, the sticks after it.
  const u32 bits = c->m_pInput->m_uAction;
  ZrgInputDeviceCheck(c->m_pInput, RgGetFrameTime());
  const f32 aA = c->m_pInput->m_afAngle[0], aB = c->m_pInput->m_afAngle[1];
  const f32 mA = c->m_pInput->m_afAmount[0], mB = c->m_pInput->m_afAmount[1];
  // Angle 0 points along +z. The sticks add up: two at 0.3 the same way give 0.6 and pass the 0.5
  // threshold, one alone does not, and opposite ones cancel out.
  ZrgVector move = {mA * std::sin(aA) + mB * std::sin(aB), 0.0f, mA * std::cos(aA) + mB * std::cos(aB), 0.0f};
  if (ZrgLengthVector(&move) > 0.5f) {
    // Normalizing drops the stick amount, so only the direction counts. With w at 0 the camera's
    // translation does not enter.
    ZrgNormalizeVector(&move, &move);
    move.w = 0.0f;
    ZrgMatrix cam;
    RgCameraLocal(c->m_pCam, &cam);
    ZrgApplyVector(&move, &cam, &move);
    // Flattened to the ground after the camera turn and not normalized again, so a pitched camera
    // can shorten the vector.
    move.y = 0.0f;
    RgRobotAccelarate(r, &move);
    if (bits & 0x80) RgRobotDash(r, &move);
  } else if (bits & 0x80) {
    // A dash with the sticks at rest goes where the robot faces, or along +z without geometry.
    const RgGeomRobot *g = RgRobotGetGeom(r);
    const f32 h = g ? RgGeomRobotGetRotate(g) : 0.0f;
    const ZrgVector facing = {std::sin(h), 0.0f, std::cos(h), 0.0f};
    RgRobotDash(r, &facing);
  }
  if (bits & 0x100) RgRobotDashContinue(r);
  if (mA > 0.0f && mB > 0.0f) {
    // One stick forward and one back give 1 - (-1) = 2 and a turn, with the sign telling which
    // way. Sticks pushed the same way give 0 and no turn.
    const f32 d = std::cos(aA) - std::cos(aB);
    if (d > kPi / 4.0f || d < -kPi / 4.0f) RgRobotAccelarateRotate(r, d);
  }
  // The tests are independent, so one frame can send several commands, in this order.
  if (bits & 0x01) RgRobotShot(r, 0);
  if (bits & 0x02) RgRobotShot(r, 1);
  if (bits & 0x04) RgRobotShot(r, 2);
  if (bits & 0x20) RgRobotBreak(r);
  if (bits & 0x40) RgRobotTargetting(r);
  if (bits & 0x200) RgRobotDropWeapon(r, 0);
  if (bits & 0x400) RgRobotDropWeapon(r, 1);
  if (bits & 0x800) RgRobotDropWeapon(r, 2);
  return 0;
}

}  // namespace

// Clears both hooks, so a control with its own sets them after this call.
void InitRgRobotControlCommon(RgRobotControl *pControl, RgRobot *pRobot) {
  if (!control_ok(pControl, __LINE__)) return;
  pControl->m_pRobot = pRobot;
  pControl->m_pDestruct = nullptr;
  pControl->m_pJob = nullptr;
}

RgRobotControl *CreateRgRobotControlNul(RgRobot *pRobot) {
  auto *c = (RgRobotControl *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgRobotControl), kFile, __LINE__);
  if (!control_ok(c, __LINE__)) return nullptr;
  InitRgRobotControlCommon(c, pRobot);
  return c;
}

RgRobotControl *CreateRgRobotControlInput(RgRobot *pRobot, const RgCamera *pCam, s32 nPad) {
  // Checked before allocating, so this return leaves nothing to free. The control keeps the
  // pointer and does not free the camera, which must outlast its jobs.
  if (!pCam) {
    assert_prog("pCam != NIL", kFile, __LINE__);
    return nullptr;
  }
  auto *c = (RgRobotControlInput *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgRobotControlInput), kFile, __LINE__);
  if (!c) {
    assert_prog("pControl != NIL", kFile, __LINE__);
    return nullptr;
  }
  InitRgRobotControlCommon(&c->m_inHead, pRobot);
  c->m_inHead.m_pDestruct = _DestructControlInput;
  c->m_inHead.m_pJob = _jobControlInput;
  c->m_pCam = pCam;
  c->m_pInput = (ZrgInput *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(ZrgInput), kFile, __LINE__);
  // If the device could not be allocated the control is still returned, and its job does nothing.
  if (c->m_pInput) InitZrgInput(c->m_pInput, nPad);
  return &c->m_inHead;
}

void RgRobotControlSetRobot(RgRobotControl *pControl, RgRobot *pRobot) {
  if (control_ok(pControl, __LINE__)) pControl->m_pRobot = pRobot;
}

s32 RgRobotControlJob(RgRobotControl *pControl) {
  if (!control_ok(pControl, __LINE__) || !pControl->m_pJob) return 0;
  return pControl->m_pJob(pControl);
}

void DisposeRgRobotControl(RgRobotControl *pControl) {
  if (!control_ok(pControl, __LINE__)) return;
  // The hook runs first because it reads the control freed next.
  if (pControl->m_pDestruct) pControl->m_pDestruct(pControl);
  RgHeapFree(InstanceOfRgHeap(), pControl, kFile, __LINE__);
}
