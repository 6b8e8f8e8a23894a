// The think instructions of the lights and the battle camera: the modes
// choose which of eight camera records the point, bank and perspective
// instructions fill, applied at once (non-negative modes, the camera
// channel) or kept for CAM_MOVE. Script lengths are hundredths, angles
// degrees (the bank tenths), the perspective tenths.
#include <cmath>
#include <cstdio>

#include "game1/battle/presentation/mcam.h"
#include "game1/battle/think_internal.h"
#include "game1/battle/unit.h"
#include "game1/effect/sef_point.h"
#include "game1/engine/studio.h"
#include "platform/console/program.h"

namespace {

constexpr f32 PI = 3.14159265f;
constexpr s32 UNIT_HEIGHT_NULL = 13;

// MODE_VIEW and MODE_LOOKAT are also passed to the camera as channel numbers, so they must match
// its eye and target channels. The bank and perspective modes are only compared and never serve as
// channels.
enum : s32 {
  MODE_VIEW = 0,
  MODE_LOOKAT = 1,
  MODE_VIEW_MOVE = -1,
  MODE_LOOKAT_MOVE = -2,
  MODE_PERS = 3,
  MODE_PERS_MOVE = -3,
  MODE_BANK = 2,
  MODE_BANK_MOVE = -4,
};

// One set of modes and records is shared by all processes. Records keep their content between
// instructions, so an offset instruction builds on the point an earlier one stored.
struct ThinkCam {
  s32 camMode, persMode, bankMode;
  MCamPointParam mcamView, mcamLookAt, mcamViewMove, mcamLookAtMove;
  MCamPointParam mcamPers, mcamPersMove, mcamBank, mcamBankMove;
};
PC_OVL_BSS(01) ThinkCam tc;

f32 hundredths(s32 v) { return (f32)v / 100.0f; }
s32 point_channel(s32 mode) { return mode == MODE_LOOKAT || mode == MODE_LOOKAT_MOVE ? MCAM_TARGET : MCAM_EYE; }

void myMCamSet(s32 channel, const MCamPointParam *record) {
  // A negative channel leaves the record filled but not applied.
  if (channel >= 0) MCamSet(channel, record);
}

// Unit n's body and kind for a point; a number past 7 is unit 0.
void unit_part(sThinkProcess *p, void **actor, s32 *id, s32 *part) {
  // The unit number and the part are both consumed even when the slot is empty, so the operands
  // after them stay aligned; the actor is then null.
  sObjWork *u = think_unit(unitNoChk(think_num(p)));
  *actor = u ? unit_body(u) : nullptr;
  *id = unit_kind(u);
  *part = think_num(p);
}

// Consumes three operands in the order x, y, z; 250 becomes 2.5.
void offset_xyz(sThinkProcess *p, MCamPointParam *r) {
  r->offsetMode = 1;
  r->offsetXYZ.x = hundredths(think_num(p));
  r->offsetXYZ.y = hundredths(think_num(p));
  r->offsetXYZ.z = hundredths(think_num(p));
  r->offsetXYZ.w = 1.0f;
}

void fixed_at(MCamPointParam *r, const ZglVector &v) {
  r->mode = 0;
  r->coord = v;
  r->coord.w = 1.0f;
  // Clears the offset mode, or an offset left from an earlier instruction would shift the new
  // fixed point.
  r->offsetMode = 0;
}

s32 lights(sThinkProcess *p, s32 op) {
  sLightSet *set = zglStudioGetLight2();
  if (op == 52) {
    // Separate declarators are evaluated from left to right, which fixes the operand order as red,
    // green, blue. Reading them as arguments of one call would leave that order open.
    const f32 r = hundredths(think_num(p)), g = hundredths(think_num(p)), b = hundredths(think_num(p));
    const ZglVector c = {r, g, b, 1.0f};
    if (set && !think_machine().fault) zglLightIntensityAmbient(set, &c);
    return 0;
  }
  const s32 n = think_num(p);
  const f32 x = hundredths(think_num(p)), y = hundredths(think_num(p)), z = hundredths(think_num(p));
  const ZglVector v = {x, y, z, 1.0f};
  // Tested after all operands are read: pc has moved past them, and zeros from a refused read do
  // not reach the lights.
  if (!set || think_machine().fault) return 0;
  if (op == 53)
    zglLightIntensityParallel(set, n, &v);
  else
    zglLightDirection(set, n, &v);
  return 0;
}

}  // namespace

extern "C" {

MCamPointParam *mcamPtrGet(void) {
  switch (tc.camMode) {
    case MODE_LOOKAT: return &tc.mcamLookAt;
    case MODE_VIEW_MOVE: return &tc.mcamViewMove;
    case MODE_LOOKAT_MOVE: return &tc.mcamLookAtMove;
    // Covers MODE_VIEW, so the view record is also the fallback.
    default: return &tc.mcamView;
  }
}
MCamPointParam *mpersPtrGet(void) { return tc.persMode == MODE_PERS ? &tc.mcamPers : &tc.mcamPersMove; }
MCamPointParam *mbankPtrGet(void) { return tc.bankMode == MODE_BANK ? &tc.mcamBank : &tc.mcamBankMove; }

}  // extern "C"

// Resets the modes only; the eight records keep what they held.
void think_cam_reset(void) {
  tc.camMode = MODE_VIEW;
  tc.persMode = MODE_PERS;
  tc.bankMode = MODE_BANK;
}

namespace {

// Carries out the light and camera instructions by opcode. Each case returns 0, so none of them
// waits, and errors are printed while the script goes on.
s32 think_cam_op(sThinkProcess *p, s32 op) {
  // Chosen by the point mode in force when the instruction starts.
  MCamPointParam *r = mcamPtrGet();
  switch (op) {
    case 52:
    case 53:
    case 54: return lights(p, op);
    // The mode instructions take no operands; each changes one of the three modes for whatever
    // camera instruction comes next, in this or another process.
    case 55: tc.camMode = MODE_LOOKAT; return 0;
    case 56: tc.camMode = MODE_VIEW; return 0;
    case 57: tc.persMode = MODE_PERS; return 0;
    case 58: tc.bankMode = MODE_BANK; return 0;
    case 59: tc.camMode = MODE_LOOKAT_MOVE; return 0;
    case 60: tc.camMode = MODE_VIEW_MOVE; return 0;
    case 61: tc.persMode = MODE_PERS_MOVE; return 0;
    case 62: tc.bankMode = MODE_BANK_MOVE; return 0;
    case 63: {  // CAM_LOCK
      // A move mode has no live channel to read from, so the instruction is refused.
      if (tc.camMode < 0) {
        printf("** CamLock err **\n");
        return 0;
      }
      ZglVector v;
      MCamGetCurrentCoord(&v, tc.camMode);
      // Turns a point that may follow a unit into a fixed one at its current coordinates.
      fixed_at(r, v);
      myMCamSet(tc.camMode, r);
      return 0;
    }
    case 64: {  // CAM_COPY
      if (tc.camMode != MODE_VIEW && tc.camMode != MODE_LOOKAT) {
        printf("** CamCopy err **\n");
        return 0;
      }
      ZglVector v;
      // Reads the opposite point: in look-at mode the eye's current coordinates become the look-at
      // point, in view mode the reverse. An offset instruction can then move it away from there.
      MCamGetCurrentCoord(&v, tc.camMode == MODE_LOOKAT ? MCAM_EYE : MCAM_TARGET);
      fixed_at(r, v);
      myMCamSet(tc.camMode, r);
      return 0;
    }
    case 65: {  // CAM_SET_POS
      const f32 x = hundredths(think_num(p)), y = hundredths(think_num(p)), z = hundredths(think_num(p));
      fixed_at(r, ZglVector{x, y, z, 1.0f});
      myMCamSet(tc.camMode, r);
      return 0;
    }
    case 66:  // CAM_SET_ACT
      r->mode = 1;
      // Consumes five operands in all: unit, part and the three offsets.
      unit_part(p, &r->actor, &r->unitId, &r->actorPart);
      offset_xyz(p, r);
      myMCamSet(tc.camMode, r);
      return 0;
    case 67:  // CAM_SET_ACT2
    case 68:  // CAM_SET_ACT3
      // The two opcodes differ in length: both read two unit and part pairs and three offsets, but
      // 67 reads a ratio after them. That makes 8 operands against 7.
      r->mode = op == 67 ? 2 : 3;
      unit_part(p, &r->actorA, &r->unitIdA, &r->partA);
      unit_part(p, &r->actorB, &r->unitIdB, &r->partB);
      offset_xyz(p, r);
      if (op == 67) r->ratio = hundredths(think_num(p));
      myMCamSet(tc.camMode, r);
      return 0;
    case 69:  // CAM_OFFS_POS
      // Changes the offset alone; the point it refers to stays as it was stored.
      offset_xyz(p, r);
      myMCamSet(tc.camMode, r);
      return 0;
    case 70:  // CAM_OFFS_ANG
      r->offsetMode = 2;
      r->distance = hundredths(think_num(p));
      // Angles are converted from degrees to radians: 90 becomes about 1.571.
      r->pitch = (f32)think_num(p) * PI / 180.0f;
      r->yaw = (f32)think_num(p) * PI / 180.0f;
      myMCamSet(tc.camMode, r);
      return 0;
    case 71: {  // CAM_MOVE
      // All five are read before the last one, k, selects point, perspective or bank, so pc is
      // right even when k is unknown and nothing moves.
      const s32 m1 = think_num(p), m2 = think_num(p), m3 = think_num(p), m4 = think_num(p), k = think_num(p);
      // A copy, so the timing fields of this move do not stay in the stored record.
      MCamPointParam move;
      s32 channel;
      if (k == 0) {
        // Both look-at modes lead to the move record, so a script may switch back to the direct
        // mode before it starts the move.
        const bool lookat = tc.camMode == MODE_LOOKAT || tc.camMode == MODE_LOOKAT_MOVE;
        move = lookat ? tc.mcamLookAtMove : tc.mcamViewMove;
        channel = lookat ? MCAM_TARGET : MCAM_EYE;
      } else if (k == 1) {
        move = tc.mcamPersMove;
        channel = MCAM_FOV;
      } else if (k == 2) {
        move = tc.mcamBankMove;
        channel = MCAM_ROLL;
      } else {
        return 0;
      }
      move.moveKind = m1;
      move.ipType = m2;
      move.frames = (u32)m3;
      move.fixAtEnd = (s16)m4;
      // With a fault some operands may be zeros from refused reads, so no move starts.
      if (!think_machine().fault) MCamMove(channel, &move);
      return 0;
    }
    case 72: {  // CAM_SHAKE
      const s32 a = think_num(p), b = think_num(p), c = think_num(p), d = think_num(p), e = think_num(p);
      if (!think_machine().fault) MCamShake((u32)a, (u32)b, (u32)c, d, (u32)e);
      return 0;
    }
    case 73: {  // CAM_CENTER_LENGTH
      // Read before the mode test, so that pc passes the operand on the error path too.
      const u16 reg = think_reg(p);
      if (tc.camMode < 0) {
        printf("** camCenterLength err **\n");
        return 0;
      }
      // Stored in hundredths and cut toward zero: 12.5 becomes 1250. The 15-bit register holds
      // lengths up to about 163.83.
      thinkRegSet(reg, (s32)(MCamGetLengthActor(tc.camMode) * 100.0f));
      return 0;
    }
    case 74: {  // CAM_UNIT_HEIGHT
      const u16 reg = think_reg(p);
      sObjWork *u = think_unit(unitNoChk(think_num(p)));
      sActor *a = u ? unit_body(u) : nullptr;
      // A unit without a body reports height 0.
      ZglVector v = {0.0f, 0.0f, 0.0f, 1.0f};
      if (a) {
        // The actor's own position is the starting value for the null lookup.
        v = a->position;
        sefGetNullPosition(&v, a, UNIT_HEIGHT_NULL);
      }
      thinkRegSet(reg, (s32)(v.y * 100.0f));
      return 0;
    }
    case 75: {  // CAM_COORD_GET
      const u16 r1 = think_reg(p), r2 = think_reg(p), r3 = think_reg(p);
      ZglVector v = r->coord;
      // The direct modes read the camera's current point. The move modes read the coordinates kept
      // in their record, as that point is not live.
      if (tc.camMode >= 0) MCamGetCurrentCoord(&v, tc.camMode);
      thinkRegSet(r1, (s32)(v.x * 100.0f));
      thinkRegSet(r2, (s32)(v.y * 100.0f));
      thinkRegSet(r3, (s32)(v.z * 100.0f));
      return 0;
    }
    case 76: {  // CAM_BANK
      MCamPointParam *b = mbankPtrGet();
      // Tenths of a degree to radians: 450 is 45 degrees, about 0.785. In the move mode the
      // channel is -1, so the value waits in the record for CAM_MOVE.
      b->roll = (f32)think_num(p) / 10.0f * PI / 180.0f;
      myMCamSet(tc.bankMode == MODE_BANK ? MCAM_ROLL : -1, b);
      return 0;
    }
    case 77: {  // CAM_PERS
      MCamPointParam *f = mpersPtrGet();
      // Stays in degrees, unlike the bank: 600 becomes 60.
      f->fovDegrees = (f32)think_num(p) / 10.0f;
      myMCamSet(tc.persMode == MODE_PERS ? MCAM_FOV : -1, f);
      return 0;
    }
    // Stops the eye or the target, whichever the point mode refers to; perspective and bank moves
    // run on.
    case 79: MCamStopMove(point_channel(tc.camMode)); return 0;
    default: return 0;
  }
}

}  // namespace

// These handlers differ in name only. thinkExecSub passes the table index as op, and that number
// alone selects the case in think_cam_op.
s32 cmdLightAmb(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdLightCol(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdLightDir(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamRefMode(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamCamMode(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamPersMode(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamBankMode(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamRefMoveMode(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamCamMoveMode(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamPersMoveMode(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamBankMoveMode(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamLock(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamCopy(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamSetPos(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamSetAct(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamSetAct2(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamSetAct3(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamOffsPos(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamOffsAng(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamMove(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamShake(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamCenterLength(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamUnitHeight(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamCoordGet(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamBank(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamPers(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }
s32 cmdCamMoveStop(sThinkProcess *p, s32 op) { return think_cam_op(p, op); }

// The first run notes the channel and waits; later runs wait while it moves.
s32 cmdWaitCamMove(sThinkProcess *p, s32) {
  if (!p->waiting) {
    // The channel is kept in the process because the point mode is shared, and another script may
    // change it during the wait.
    p->waitVal = point_channel(tc.camMode);
    return 2;
  }
  // Returning 2 makes thinkExecSub run this instruction again next frame with waiting set, so even
  // a camera at rest costs one frame.
  return MCamIsMoving(p->waitVal) ? 2 : 0;
}
