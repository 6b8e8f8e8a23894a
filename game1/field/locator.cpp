/*
 * Tests an actor against the map's locators and kicks the map script's event for the one it
 * touches. Each locator is a pair of points: the first carries the type, coded as an angle in w,
 * and the distance to the second gives the size. Check_Locater scans the pairs in order, and the
 * first one touched sets EventID, runs its type's handler and ends the scan. The handler passes
 * EventID on to the script through Call_JavaMethod. The enepc slot remembers the last locator
 * touched, so touch types kick on entry and not on every frame.
 */
#include "game1/field/locator.h"

#include <cmath>

#include "common/field/geometry.h"
#include "game1/field/field_debug.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/field/enepc_internal.h"
#include "game1/field/field_script.h"
#include "game1/field/geometry.h"
#include "game1/stage/undu.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/field_log.h"
#include "platform/console/log.h"

namespace {

constexpr u32 kReactsToLocators = 0x40000;
constexpr f32 kCentreRange = 50.0f, kCentreView = 60.0f;
constexpr u32 kPillarColour = 0x80808080;

// The open angle ranges of the types 0-7.
constexpr f32 kTypeAngle[8][2] = {{-3.2f, -3.0f}, {-2.4f, -2.2f}, {-1.6f, -1.4f}, {-0.8f, -0.6f},
                                  {-0.1f, 0.1f},  {0.6f, 0.8f},   {1.4f, 1.6f},   {2.2f, 2.3f}};

// Where the actor touches: its tentacle's tip while it attacks with it.
ZglVector test_point(sActor *actor) {
  const sEnepc *e = enemy_record(actor);
  if (!e || e->state != ENE_TENTACLE || actor->update != ACT_updateEnemy) return actor->position;
  ZglVector tip;
  Get_Point_By_AngleLength(&actor->position, &tip, actor->rotation[1], ene_tentacle_reach(actor));
  return tip;
}

// Read from pad 0 whoever the actor is, so button locators touched by an enemy answer to the same
// press.
bool action_pressed() { return PadData[0].word1.pressed & ZGL_PAD_CIRCLE; }

// The slot stores the number plus one, so 0 means none and comes back as -1, which matches no
// locator. The slot must be below ENEPC_COUNT; Check_Locater tests that first.
s16 last_locator(const sActor *a) { return (s16)(enepc[a->slot].locator - 1); }

}  // namespace

// Locator n uses entries 2n and 2n + 1. The outputs are written only when both exist.
bool locator_points(s32 n, ZglVector *a, ZglVector *b) {
  const f32 *p = (const f32 *)UnduDataGetHeader(LOCATER_GROUP, UNDU_ENTRY + (u32)(2 * n));
  if (!p) return false;
  const f32 *q = (const f32 *)UnduDataGetHeader(LOCATER_GROUP, UNDU_ENTRY + (u32)(2 * n + 1));
  if (!q) return false;
  *a = {p[0], p[1], p[2], p[3]};
  *b = {q[0], q[1], q[2], q[3]};
  return true;
}

extern "C" {
s16 EventID = -1;
u8 FlagExEvent;

s32 Get_LocaterType_Angle(f32 angle) {
  for (s32 t = 0; t < 8; ++t)
    if (angle > kTypeAngle[t][0] && angle < kTypeAngle[t][1]) return t;
  return -1;
}

s32 Get_LocaterType(s32 n) {
  ZglVector a, b;
  if (n < 0 || n >= LOCATER_MAX || !locator_points(n, &a, &b)) return -1;
  return Get_LocaterType_Angle(a.w);
}

// Types 0 and 7 are recognised as angles but are never touched here.
s32 Check_InsideID(sActor *actor, const ZglVector *a, const ZglVector *b) {
  if (!actor || !a || !b) return 0;
  const ZglVector p = test_point(actor);
  const f32 d = Get_Distance(a, b);
  switch (Get_LocaterType_Angle(a->w)) {
    // Touched when the line lies between the actor and a point one unit ahead, so it must be faced
    // from close by.
    case 1: {
      ZglVector ahead;
      Get_Point_By_AngleLength(&p, &ahead, actor->rotation[1], 1.0f);
      return Check_CrossingOver(&p, &ahead, a, b) ? 1 : 0;
    }
    // Tests the path since the previous position, so a fast actor cannot jump over the line
    // between two frames.
    case 2: return Check_CrossingOver(&actor->previous_position, &p, a, b) ? 1 : 0;
    case 3: {
      if (FLAG_FRAME_60) {
        ZglVector at = *a;  // the locator's w holds its type: the pillar gets a copy
        field_debug_pillar(&at, d, kPillarColour);
      }
      return Get_Distance(&p, a) <= d ? 1 : 0;
    }
    case 4:
    case 5:
    // An upright square around a with half side d: for a at x 10 and d 5, x runs from 5 to 15,
    // edges included. Height is ignored.
    case 6: return a->x - d <= p.x && p.x <= a->x + d && a->z - d <= p.z && p.z <= a->z + d ? 1 : 0;
    default: return 0;
  }
}

// EventID must be set before this call. The script is told who touched the locator: 100 for the
// player, an enemy's script object, or -1 for others.
void Call_JavaMethod(sActor *actor) {
  const sEnepc *e = enemy_record(actor);
  const s32 who = actor == GameLoopState.player ? 100 : e ? e->script_object : -1;
  if (field_log_on()) pc_log("field: locator %d kicks for %d", (int)EventID, who);
  field_call_method_ii("KickEvent", who, EventID);
  FlagExEvent = 1;
}

void EventCheck_Line_Button(sActor *actor, const ZglVector *, const ZglVector *) {
  if (action_pressed()) Call_JavaMethod(actor);
}
void EventCheck_Circle_Button(sActor *actor, const ZglVector *, const ZglVector *) {
  if (action_pressed()) Call_JavaMethod(actor);
}
void EventCheck_Square_Button(sActor *actor, const ZglVector *, const ZglVector *) {
  if (action_pressed()) Call_JavaMethod(actor);
}
void EventCheck_Square_Button_Center(sActor *actor, const ZglVector *a, const ZglVector *) {
  if (!action_pressed()) return;
  const ZglVector p = test_point(actor);
  if (Check_InsideFan(actor->rotation[1], kCentreRange, kCentreView, actor->radius, &p, a, -1)) Call_JavaMethod(actor);
}
void EventCheck_Line_Touch(sActor *actor, const ZglVector *, const ZglVector *) { Call_JavaMethod(actor); }
void EventCheck_Square_Touch(sActor *actor, const ZglVector *, const ZglVector *) { Call_JavaMethod(actor); }

void Check_Locater(sActor *actor) {
  if (!actor || actor->slot >= ENEPC_COUNT) return;
  // These early returns leave the remembered locator alone, so an actor still standing in a touch
  // square after a talk does not kick it again.
  if (GameLoopState.flags & GAME_FLAG_TALK_FLAG) return;
  if (FLAG_FRAME_60 && (PadData[0].word1.held & ZGL_PAD_L3)) return;
  if (!(field_words(actor).script_flags & kReactsToLocators)) return;
  s16 &last = enepc[actor->slot].locator;
  for (s32 n = 0; n < LOCATER_MAX; ++n) {
    ZglVector a, b;
    // The first missing pair ends the list, so locators must be numbered without gaps.
    if (!locator_points(n, &a, &b)) break;
    if (!Check_InsideID(actor, &a, &b)) continue;
    // Cleared before the handler, so afterwards it tells whether this locator kicked. When nothing
    // is touched it keeps its old value.
    FlagExEvent = 0;
    EventID = (s16)n;
    const bool again = last_locator(actor) == n;
    switch (Get_LocaterType_Angle(a.w)) {
      case 1: EventCheck_Line_Button(actor, &a, &b); break;
      case 2:
        if (!again) EventCheck_Line_Touch(actor, &a, &b);
        break;
      case 3: EventCheck_Circle_Button(actor, &a, &b); break;
      case 4: EventCheck_Square_Button_Center(actor, &a, &b); break;
      case 5: EventCheck_Square_Button(actor, &a, &b); break;
      case 6:
        if (!again) EventCheck_Square_Touch(actor, &a, &b);
        break;
      default: break;
    }
    // Remembered even if no button was pressed. Where locators overlap, the lowest number wins and
    // hides the others.
    last = (s16)(n + 1);
    return;
  }
  // Touching nothing forgets the last locator, which lets a touch type kick again on the next
  // entry.
  last = 0;
}
}
