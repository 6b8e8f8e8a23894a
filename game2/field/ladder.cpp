/*
 * Moves the player on, along and off a ladder as a state machine that Ladder_Main steps. While no
 * ladder is in use it offers the placed slots to Ready_Ladder, which tests place and facing and
 * starts the mount. Fly_to_Ladder then moves the player on and lays out a table of rung heights,
 * On_Ladder climbs along it by the pad, and Get_Off_Ladder moves the player away. The natives fill
 * the slots: setLadder has to come before setEntrance, which finds its ladder by key. Progress is
 * kept in file-wide counters and the player record's moveFrom and moveTo, so one ladder is used at
 * a time.
 */
#include "game2/field/ladder.h"

#include <cmath>
#include <cstring>

#include "common/field/geometry.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/sound.h"
#include "game2/field/camera.h"
#include "game2/field/enemy.h"
#include "game2/field/enemy_sense.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/field/geometry.h"
#include "game2/field/uwamono.h"
#include "game2/field/uwamono_interact.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/sb_native.h"
#include "game2/script/sb_thread.h"
#include "platform/console/log.h"

namespace {

constexpr f32 kPi = 3.14159265f;
constexpr f32 kDegree = kPi / 180.0f;
constexpr f32 kRung = 0.8f;
constexpr s32 kMountStep = 63;  // the rung index of the mounting height
// Rungs 0-126: the mounting height in the middle has 63 rungs, or 50.4 units, on either side.
constexpr s32 kSteps = 127;
constexpr f32 kSideAngle = 2.1816616f;  // 125 degrees
constexpr f32 kBlend = 4.0f;
constexpr s32 kEventTop = 4, kEventFoot = 5;

enum : s32 {
  MOTION_STAND = 0,
  MOTION_OFF_RIGHT = 15,
  MOTION_OFF_LEFT = 16,
  MOTION_OFF_FOOT = 17,
  MOTION_ON_RIGHT = 18,
  MOTION_ON_LEFT = 19,
  MOTION_CLIMB = 20,
  MOTION_ON_FOOT = 13,
};

// ladderFrame counts the wait, the mount and the way off in turn, and each stage starts it again
// at 0.
s32 ladderFrame, ladderExitFrames, ladderExitSide, ladderRungIndex, ladderClimbFrame;
// ladderFootHeight is set only by a mount from the foot. ladderClimbFrom and ladderClimbTo are the
// two ends of the rung step under way.
f32 ladderExitOffset, ladderFootHeight, ladderClimbFrom, ladderClimbTo;
ZglVector ladderExitPoint;
f32 ladderStepHeights[kSteps];

UwamonoRecord *player() { return uwamonoCurrentRecord(); }
ZorvActor *actor() {
  UwamonoRecord *p = player();
  return p ? p->actor : nullptr;
}
// Only meaningful once Ready_Ladder has stored a slot it range-checked; nothing is checked here.
LadderSlot &used() { return ladderSlots[uwamonoLadderSlot]; }
ZglVector foot(const LadderSlot &l) { return {l.position[0], l.position[1], l.position[2], 1.0f}; }
ZglVector at(const ZorvActor *a) { return {a->position[0], a->position[1], a->position[2], 1.0f}; }
void put(ZorvActor *a, const ZglVector &p) { a->position[0] = p.x, a->position[1] = p.y, a->position[2] = p.z; }
// Angle 0 points along +z and a quarter turn along +x; the height of `p` is kept.
ZglVector ahead(const ZglVector &p, f32 angle, f32 length) {
  return {p.x + length * std::sin(angle), p.y, p.z + length * std::cos(angle), 1.0f};
}
// Distance in the ground plane alone, so callers test the height separately.
f32 horizontal(const ZglVector &p, const ZglVector &q) { return std::hypot(p.x - q.x, p.z - q.z); }
// Whether `a` lies within lo..hi around theta (radians, wrapped).
bool within(f32 a, f32 theta, f32 lo, f32 hi) {
  const f32 d = Get_Decimal_Surplus_for_Radius(a - theta);
  return d >= lo && d <= hi;
}

constexpr u32 RUNG_SOUND = 0x200000D;
constexpr s32 CLIMB_LAST_FRAME = 29;  // one rung's climb plays frames 0-29

void play(ZorvActor *a, s32 motion, f32 speed) {
  ZorvActorCheckMode(a, motion);
  tiMRStateSetSpeed(&a->motionPack.stateA, speed);
}
// The flag is set while the player rests on a rung and cleared for a rung step or for getting off.
void hold(ZorvActor *a, bool on) {
  if (on)
    a->motionFlags |= ZORV_MOTION_HOLD_BODY;
  else
    a->motionFlags &= ~ZORV_MOTION_HOLD_BODY;
}
s32 frames_per_rung() {
  const s32 n = gameWork.ladderClimbFrames.current;
  return n > 0 ? n : 1;  // a script's 0 or less would divide by zero
}

// The caller must already have an actor, since player() is used without a null test. `side` 0
// means the foot of the ladder, anything else a side entrance.
void start_move(ZorvActor *a, const ZglVector &from, const ZglVector &to, s32 frames, s32 side, f32 hop) {
  UwamonoRecord *p = player();
  p->moveFrom = from;
  p->moveTo = to;
  ladderExitFrames = frames;
  ladderExitSide = side;
  ladderExitOffset = hop;
  ladderFrame = 0;
  (void)a;
}

// The path starts where the actor stands now, so a caller that corrects the position has to do so
// before this call.
void leave(ZorvActor *a, const ZglVector &exit, s32 frames, s32 side, f32 hop, s32 motion) {
  ladderExitPoint = exit;
  start_move(a, at(a), exit, frames, side, hop);
  ZorvActorSetBlendFrames(a, kBlend);
  play(a, motion, 1.0f);
  hold(a, false);
  uwamonoLadderState = LADDER_OFF;
}

// Starts one rung step and moves nothing yet: On_Ladder walks the height from ladderClimbFrom to
// ladderClimbTo on its following calls. A negative speed goes with the step down.
void climb(ZorvActor *a, s32 step, s32 state, f32 speed) {
  const s32 next = ladderRungIndex + step;
  if (next < 0 || next >= kSteps) return;  // past the table of rungs: stay
  // Starts at 1 and is raised before use, so with 10 frames per rung the first moving call covers
  // 2/10 of 0.8, or 0.16, and the ninth one lands.
  ladderClimbFrame = 1;
  ladderClimbFrom = a->position[1];
  ladderRungIndex = next;
  ladderClimbTo = ladderStepHeights[next];
  uwamonoLadderState = state;
  seVoiceStartDefault(RUNG_SOUND);
  play(a, MOTION_CLIMB, speed);
  tiMRStateSetRange(&a->motionPack.stateA, 0, CLIMB_LAST_FRAME);
  hold(a, false);
}

s32 n_set_ladder(SbThread *t, s32 *) {
  if (VM_PLUGIN_CNT_GET(t) != 3) {
    sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
    return 0;
  }
  // Slots are taken in order and not freed one by one, so the length of the used prefix is also
  // the next free index.
  const s32 slot = ladderCountUsedPrefix();
  if (slot >= LADDER_SLOTS) {
    pc_log("field: setLadder: all %d ladder slots are used; ladder %d refused", LADDER_SLOTS, vmArgGet(t, 1));
    return 0;
  }
  LadderSlot &l = ladderSlots[slot];
  const s32 entry = vmArgGet(t, 2);
  if (entry == -1) {
    // Any key but -1 makes ladderCountUsedPrefix count this slot, so the next ladder takes the
    // following one. ladderFindSlot passes over it because its entry is -1.
    l.key = 0;  // held, with no place: never mounted
    l.entry = -1;
    return 0;
  }
  ZglVector p = {0, 0, 0, 1};
  l.key = (s16)vmArgGet(t, 1);
  l.index = slot;
  // Scripts give heights in hundredths: 450 becomes 4.5 above the foot.
  l.height = (f32)vmArgGet(t, 3) / 100.0f;
  l.entry = entry;
  // The entry gives both the foot's place, written into `p`, and the angle that the mount and exit
  // tests are measured from.
  l.angle = uwamonoGetEntryPose(entry, &p);
  l.position[0] = p.x, l.position[1] = p.y, l.position[2] = p.z, l.position[3] = 1.0f;
  return 0;
}

s32 n_set_entrance(SbThread *t, s32 *) {
  if (VM_PLUGIN_CNT_GET(t) != 4) {
    sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
    return 0;
  }
  const s32 key = vmArgGet(t, 1);
  // The ladder must have been set before its entrances, or the entrance is logged and dropped.
  const s32 slot = ladderFindSlot(key);
  if (slot < 0) {
    pc_log("field: setEntrance: no ladder has key %d; entrance refused", key);
    return 0;
  }
  LadderSlot &l = ladderSlots[slot];
  if (l.entranceCount >= LADDER_ENTRANCES) {
    pc_log("field: setEntrance: ladder %d has all %d entrances; entrance refused", key, LADDER_ENTRANCES);
    return 0;
  }
  const s32 i = l.entranceCount++;
  // Measured from the ladder's foot, not from the world's origin.
  l.entranceHeights[i] = (f32)vmArgGet(t, 2) / 100.0f;
  // Only the value 1 opens a side: arguments 250, 1, 0 give an entrance at 2.5 that is open on the
  // left alone.
  l.entranceFlags[i] = (u8)((vmArgGet(t, 3) == 1 ? LADDER_LEFT : 0) | (vmArgGet(t, 4) == 1 ? LADDER_RIGHT : 0));
  return 0;
}

const SbNativeMethod ladderNatives[] = {
    {"setLadder", n_set_ladder},
    {"setEntrance", n_set_entrance},
    {nullptr, nullptr},
};

}  // namespace

extern "C" {

LadderSlot ladderSlots[LADDER_SLOTS];
s32 uwamonoLadderState;
s32 uwamonoLadderSlot;

void ladderInitTable(void) {
  uwamonoLadderState = LADDER_NONE;
  for (s32 i = 0; i < LADDER_SLOTS; ++i) {
    LadderSlot &l = ladderSlots[i];
    // Zeroing also drops the entrances. The -1 values have to follow it, since a zero key would
    // count as a used slot.
    memset(&l, 0, sizeof l);
    l.key = -1;
    l.index = -1;
    l.entry = -1;
    l.position[3] = 1.0f;
  }
}

void ladderRegisterNatives(void) { sbNativeOwnerAdd("ladder", ladderNatives); }

// Stops at the first free slot, so it is a true count only while the used slots have no gap.
s32 ladderCountUsedPrefix(void) {
  s32 n = 0;
  while (n < LADDER_SLOTS && ladderSlots[n].key != -1) ++n;
  return n;
}

s32 ladderFindSlot(s32 key) {
  for (s32 i = 0; i < LADDER_SLOTS; ++i)
    if (ladderSlots[i].key != -1 && ladderSlots[i].entry != -1 && ladderSlots[i].key == key) return i;
  return -1;
}

// Tries the foot first, then the entrances in the order they were set, and takes the first that
// fits. On success the move is set up and the first waiting step has already run when it returns
// 1.
s32 Ready_Ladder(s32 slot) {
  if (slot < 0 || slot >= LADDER_SLOTS) return 0;
  const LadderSlot &l = ladderSlots[slot];
  ZorvActor *a = actor();
  if (!a || l.key == -1 || l.entry == -1) return 0;
  const ZglVector P = foot(l), A = at(a);
  const f32 theta = l.angle, bottom = l.position[1], h = a->position[1];
  ZglVector from, to;
  s32 frames, side;
  // The foot needs the player within 0.7 of it, turned to within 30 degrees of the ladder's angle,
  // and almost level with it.
  if (horizontal(A, P) < 0.7f && within(a->rotation[1], theta, -30.0f * kDegree, 30.0f * kDegree) &&
      h >= bottom - 0.05f && h <= bottom + 0.1f) {
    from = A, to = P;
    // The lowest rung sits 0.4 above the foot, the same limit below which On_Ladder lets the
    // player off.
    ladderFootHeight = P.y + 0.4f;
    a->targetYaw = theta;
    frames = 32, side = 0;
  } else {
    // The standing places beside the ladder, 0.87 from its foot and 125 degrees to either side of
    // its angle.
    const ZglVector SL = ahead(P, theta + kSideAngle, 0.87f), SR = ahead(P, theta - kSideAngle, 0.87f);
    s32 found = -1;
    for (s32 i = 0; i < l.entranceCount && found < 0; ++i) {
      const f32 hi = l.entranceHeights[i];
      // With the foot at 2.0 and an entrance at 5.0, the player's height has to lie within 6.7 to
      // 7.1.
      if (h < bottom + hi - 0.3f || h > bottom + hi + 0.1f) continue;
      zglFontDebugPrintf(4, 118, "entrance %d", (int)i);
      const ZglVector top = {P.x, bottom + hi, P.z, 1.0f};
      // From the side, the yaw the player is turning to is tested, not the present one, and it
      // must lie within 30 degrees of a quarter turn from the ladder's angle.
      if (horizontal(A, SL) < 0.75f && (l.entranceFlags[i] & LADDER_LEFT) &&
          within(a->targetYaw, theta, -120.0f * kDegree, -60.0f * kDegree)) {
        a->targetYaw = theta - kPi / 2;
        side = 1;
      } else if (horizontal(A, SR) < 0.75f && (l.entranceFlags[i] & LADDER_RIGHT) &&
                 within(a->targetYaw, theta, 60.0f * kDegree, 120.0f * kDegree)) {
        a->targetYaw = theta + kPi / 2;
        side = 2;
      } else {
        continue;
      }
      to = top;
      // Start and end share x and z, so the mount only evens out the height; the player is put on
      // the ladder's axis by its first step.
      from = {top.x, h, top.z, 1.0f};
      frames = 57;
      found = i;
    }
    // Nothing has been changed up to here when no entrance fits, so the next slot can be tried.
    if (found < 0) return 0;
  }
  start_move(a, from, to, frames, side, 0.0f);
  uwamonoLadderState = LADDER_WAITING;
  uwamonoLadderSlot = slot;
  ZorvActorSetBlendFrames(a, kBlend);
  play(a, MOTION_STAND, 1.0f);
  // Ladder_Main steps the state again in the same call, so the wait of six steps ends on its fifth
  // call.
  Fly_to_Ladder();
  return 1;
}

// Handles two states: the short wait in which the player turns, then the move onto the ladder.
void Fly_to_Ladder(void) {
  ZorvActor *a = actor();
  if (!a) return;
  const f32 theta = used().angle;
  if (uwamonoLadderState == LADDER_WAITING) {
    if (++ladderFrame < 6) return;
    ladderFrame = 0;
    a->targetYaw = theta;
    if (ladderExitSide != 0) {
      play(a, ladderExitSide == 1 ? MOTION_ON_LEFT : MOTION_ON_RIGHT, 1.0f);
      // A side mount snaps to the ladder's angle at once; from the foot the yaw goes on easing in
      // Ladder_Main.
      a->rotation[1] = a->targetYaw = theta;
      ZorvActorSetSolverPasses(a, 15);
      cameraApplyAllSlots();
    } else {
      play(a, MOTION_ON_FOOT, 1.0f);
      ZorvActorSetSolverPasses(a, 15);
    }
    uwamonoLadderState = LADDER_MOUNTING;
    return;
  }
  const UwamonoRecord *p = player();
  ZglVector now;
  Get_MiddlePoint(&p->moveFrom, &p->moveTo, ++ladderFrame, ladderExitFrames, &now);
  put(a, now);
  if (ladderFrame < ladderExitFrames) return;
  uwamonoLadderState = LADDER_ON;
  ladderRungIndex = kMountStep;
  // Has to come before the table is built: a foot mount ends at the foot itself, and its rungs are
  // counted from the raised height.
  if (ladderExitSide == 0) {
    a->position[1] = ladderFootHeight;
    cameraApplyAllSlots();
  }
  ladderStepHeights[kMountStep] = a->position[1];
  play(a, MOTION_CLIMB, 2.0f);
  if (ladderExitSide == 0) ZorvActorSetSolverPasses(a, 20);
  ZorvActorApplySourceValue(a);
  hold(a, true);
  // With the mount at 2.4, rung 64 is at 3.2 and rung 62 at 1.6. The table reaches past both ends
  // of the ladder; On_Ladder does the limiting.
  for (s32 k = 1; k < kSteps - kMountStep; ++k) {
    ladderStepHeights[kMountStep + k] = ladderStepHeights[kMountStep] + kRung * k;
    ladderStepHeights[kMountStep - k] = ladderStepHeights[kMountStep] - kRung * k;
  }
}

// One step on the ladder: the pad is read, a rung step is started or carried on, the new height is
// held to the ladder's ends, and at rest the side exits are tried.
void On_Ladder(void) {
  ZorvActor *a = actor();
  if (!a) return;
  LadderSlot &l = used();
  const f32 theta = l.angle, bottom = l.position[1], topY = bottom + l.height;
  const PadPort &pad = PadData[0];
  f32 hz = 0.0f, vt = 0.0f;
  // While a message is up the input stays at zero, but a rung step already begun still runs to its
  // end.
  if (!(gameWork.flags & GAME_FLAG_MESSAGE)) {
    if (std::abs(pad.lxDz) > 31 || std::abs(pad.lyDz) > 31) {
      hz = pad.lxDz * 0.0004f * 1.5f;
      vt = pad.lyDz * 0.0004f * 1.5f;
    } else if (pad.buttons & 0x1000) {
      vt = -1.5f;
    } else if (pad.buttons & 0x4000) {
      vt = 1.5f;
    } else if (pad.buttons & 0x8000) {
      hz = -1.5f;
    } else if (pad.buttons & 0x2000) {
      hz = 1.5f;
    }
  }
  // Turns pad directions into ladder directions, so that vt above 0 climbs, vt below 0 descends
  // and the sign of hz picks the side. In sector 3, hz 1.5 with vt 0 becomes vt -1.5, a step down.
  // An unknown sector gives no movement.
  const s32 sector = uwamonoCompassSector(theta);
  switch (sector) {
    case 2: break;
    case 0: vt = -vt; break;
    case 1: std::swap(hz, vt); break;
    case 3: {
      const f32 h0 = hz;
      hz = -vt, vt = -h0;
      break;
    }
    default: hz = vt = 0.0f;
  }
  zglFontDebugPrintf(4, 128, "XYZ = %4f,%4f", hz, vt);
  zglFontDebugPrintf(4, 138, "Compass = %1d", (int)sector);

  f32 move = 0.0f;
  const s32 per = frames_per_rung();
  if (uwamonoLadderState == LADDER_UP || uwamonoLadderState == LADDER_DOWN) {
    const bool up = uwamonoLadderState == LADDER_UP;
    ++ladderClimbFrame;
    // The line's height at this frame less the present height, so adding `move` below gives the
    // exact point on the line.
    move = ladderClimbFrame * (ladderClimbTo - ladderClimbFrom) / per + ladderClimbFrom - a->position[1];
    if (ladderClimbFrame >= per) {
      move = ladderClimbTo - a->position[1];  // lands on the rung: no drift across rungs
      uwamonoLadderState = LADDER_ON;
      hold(a, true);
      ZorvActorApplySourceValue(a);
    }
    const ZglVector look = {a->position[0], a->position[1] + (up ? 5.0f : -5.0f), a->position[2], 1.0f};
    Actor_LookAt_Set(uwamonoCurrentIndex, 1, -1, &look);
  } else {
    ladderClimbFrame = 0;
    if (vt < 0.0f) {
      climb(a, -1, LADDER_DOWN, -2.0f);
    } else if (vt > 0.0f) {
      // With a ladder 4.5 high mounted at the foot, rungs lie at 0.4, 1.2 and so on up to 4.4.
      // From 3.6 the next still fits; from 4.4 it would reach 5.2, so the top event is sent
      // instead.
      if (a->position[1] + kRung >= topY) {
        uwamonoSendEvent(kEventTop, l.key, 0);
        // If the event set a new map going, the climb ends here. Ladder_Main does nothing in this
        // state but keeps returning 1; in this code ladderInitTable clears it.
        if (gameWork.flags & GAME_FLAG_MAP_PLACING) {
          uwamonoLadderState = LADDER_ENDED;
          return;
        }
      } else {
        climb(a, 1, LADDER_UP, 2.0f);
      }
    }
  }

  f32 g = a->position[1] + move;
  if (g > topY) g = topY;
  // Standing on the lowest rung is exactly the limit and stays; the first moving call of a step
  // down goes below it and gets off.
  if (g < bottom + 0.4f) {
    uwamonoSendEvent(kEventFoot, l.key, 0);
    // Set before leave(), which takes the present position as the start of the path.
    a->position[1] = bottom;
    leave(a, ahead(foot(l), theta - kPi, kRung), 32, 0, 0.0f, MOTION_OFF_FOOT);
    cameraApplyAllSlots();
    return;
  }
  a->position[1] = g;
  // The sides are open only at rest on a rung, which includes the call that has just landed on
  // one.
  if (uwamonoLadderState != LADDER_ON) return;
  for (s32 i = 0; i < l.entranceCount; ++i) {
    const f32 hi = bottom + l.entranceHeights[i];
    if (g < hi - 0.3f || g > hi + 0.45f) continue;
    const bool left = hz < 0.0f && (l.entranceFlags[i] & LADDER_LEFT);
    const bool right = hz > 0.0f && (l.entranceFlags[i] & LADDER_RIGHT);
    if (!left && !right) continue;
    // 1.2 out to the chosen side, then 0.5 back from the ladder; the ground found there gives the
    // height.
    ZglVector exit = ahead(at(a), left ? theta + kPi / 2 : theta - kPi / 2, 1.2f);
    exit = ahead(exit, theta - kPi, 0.5f);
    exit.y = unduGetSlotHeight(player(), &exit, 0, -1, 0);
    // Both sides pass 1, since Get_Off_Ladder only asks whether it was the foot. The offset -0.13
    // is used when the player is 0.3 or more above the entrance.
    leave(a, exit, 42, 1, g >= hi + 0.3f ? -0.13f : 0.0f, left ? MOTION_OFF_LEFT : MOTION_OFF_RIGHT);
    return;
  }
}

void Get_Off_Ladder(void) {
  ZorvActor *a = actor();
  if (!a) return;
  const UwamonoRecord *p = player();
  ZglVector now;
  Get_MiddlePoint_Parabora(&p->moveFrom, &p->moveTo, ++ladderFrame, ladderExitFrames, ladderExitOffset, &now);
  put(a, now);
  if (ladderFrame < ladderExitFrames) return;
  // Ends exactly on the exit point, whatever the last step of the curve gave.
  put(a, {ladderExitPoint.x, p->moveTo.y, ladderExitPoint.z, 1.0f});
  uwamonoLadderState = LADDER_NONE;
  a->ground.flags |= UNDU_FLAG_SLIDING;
  ZorvActorSetBlendFrames(a, kBlend);
  play(a, MOTION_STAND, 1.0f);
  ZorvActorShiftJoints(a, -1, 1, 0, 1);
  if (ladderExitSide != 0) cameraApplyAllSlots();
  gameWork.inputHoldOff = 2;
}

s32 Ladder_Main(void) {
  ZorvActor *a = actor();
  if (!a) return 0;
  if (uwamonoLadderState == LADDER_NONE) {
    for (s32 i = 0; i < LADDER_SLOTS && uwamonoLadderState == LADDER_NONE; ++i)
      if (ladderSlots[i].key != -1 && Ready_Ladder(i)) Enemy_After_Battle(-1);
    if (uwamonoLadderState == LADDER_NONE) return 0;
  }
  // A sixth of the remaining turn per call: 60 degrees turns by 10, then by about 8.3. The wrapped
  // difference takes the short way round.
  a->rotation[1] += Get_Decimal_Surplus_for_Radius(a->targetYaw - a->rotation[1]) / 6.0f;
  switch (uwamonoLadderState) {
    case LADDER_WAITING:
    case LADDER_MOUNTING: Fly_to_Ladder(); break;
    case LADDER_ON:
    case LADDER_UP:
    case LADDER_DOWN: On_Ladder(); break;
    case LADDER_OFF: Get_Off_Ladder(); break;
    default: break;
  }
  return 1;
}
}
