// The enemies' behaviour: the per-frame update, the state machine entered
// through Enemy_ActionReady, moving on the ground mesh and route following.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "game1/actors/map_unit.h"
#include "game1/actors/sequence.h"
#include "game1/field/field_debug.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "game1/field/actor_look.h"
#include "game1/field/enepc_internal.h"
#include "game1/field/geometry.h"
#include "game1/field/lights.h"
#include "game1/field/locator.h"
#include "game1/field/player.h"
#include "game1/field/scene.h"
#include "game1/field/uwamono.h"
#include "game1/field/vibration.h"
#include "game1/stage/sound_banks.h"
#include "game1/stage/undu.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/script_flags.h"

namespace {

// Runs an enemy's frame: ACT_updateEnemy refreshes the target, lets a script or the handler of the
// present state act, then applies sight, damage, timers, turning and ground height. States are
// entered through Enemy_ActionReady, which resets the timer and sets duration, motion and sound;
// the handlers count that timer with timer_done and choose the next state. Movement writes the
// position first and records the step in step_x and step_z, so that TM_Check_Move can test the new
// place and take the step back. The ground query block inside the actor is shared by these
// methods, and its attributes belong to the latest query.
constexpr f32 kPi = 3.14159265358979f;
constexpr f32 kTwoPi = 2.0f * kPi;
constexpr s32 kFreeDirections = 16;
constexpr f32 kGravity = 0.02f;
constexpr f32 kPushDecay = 0.9f;
constexpr u32 kMovingStates = 0xC558;  // 3, 4, 6, 8, 10, 14, 15
constexpr s16 kStatusFrames = 300;
constexpr s16 kEscapeCooldown = 16;
constexpr s32 kEscapeSteps = 32;
constexpr f32 kContactMargin = 0.3f, kContactHeight = 1.9f;
constexpr u32 kWalkFlags = 9;
constexpr s32 kSeElectric = 0x10008, kSeSeal = 0x1000B;

// Motions and effects of the states.
constexpr u32 kMotionThreat = 27, kMotionTurn = 11, kMotionFound = 10, kMotionTentacle = 30, kMotionElectric = 29,
              kMotionSeal = 28;
constexpr s32 kEffectMark = 727, kEffectMark2201 = 1625, kEffectTentacle = 1681;
constexpr s32 kEffectExplosion[2] = {741, 736}, kEffectElectric[2] = {740, 735}, kEffectSeal[2] = {742, 737};

sActor *player() { return GameLoopState.player; }
EnemyParams &P(sActor *a) { return enemy_params(a); }

// The ladder state is read from record 0, not from the enemy being updated; it holds back both
// sight and contact.
bool on_ladder() { return enepc[0].ladder_state != 0; }

// The enemy's own ground queries share its query block: each starts from
// the triangle of the last, so an enemy walking its mesh seldom scans it.
sUnduParam &ene_query(sActor *a, const sEnepc &e, u16 flags) {
  sUnduParam &q = a->ground;
  const UnduMesh *m = (const UnduMesh *)UnduDataGetHeader((u32)e.mesh, UNDU_ENTRY);
  // The remembered triangles belong to the old mesh, so they must go when the mesh changes.
  if (q.mesh != m) {
    q.mesh = m;
    q.tri = q.prev = nullptr;
  }
  q.flags = flags;
  q.wall_value[0] = 1;  // a wall rule that matches nothing
  q.wall_value[1] = q.wall_mask[0] = q.wall_mask[1] = 0;
  return q;
}

// Besides the height this leaves the attributes of the ground found in a->ground, which
// ground_effects and TM_Check_Move read straight afterwards.
f32 ene_height(sActor *a, const sEnepc &e, const ZglVector &p) {
  sUnduParam &q = ene_query(a, e, ENE_GROUND_FLAGS | UNDU_BELOW_ONLY);
  ZglVector at = p;
  return UnduCheck(&at, nullptr, &q);
}

// Whether the straight line stays on the mesh (within 0.05 of its end).
bool ene_walk(sActor *a, const sEnepc &e, const ZglVector &from, const ZglVector &to) {
  // Called for its side effect: it puts the shared query on the triangle under the start before
  // the move is traced.
  ene_height(a, e, from);
  sUnduParam &q = ene_query(a, e, UNDU_BAND | UNDU_BELOW_ONLY | UNDU_EDGE_CLAMP);
  ZglVector at = from;
  const ZglVector move = {to.x - from.x, to.y - from.y, to.z - from.z, 0.0f};
  UnduCheck(&at, &move, &q);
  // The edge clamp stops the trace at the border of the mesh, so a remaining distance shows that
  // the line left it.
  return Get_Distance3D(&at, &to) <= 0.05f;
}

// The player's place on the enemy areas, found again only when the player
// moved: every enemy that follows the player reads it.
struct TargetCache {
  ZglVector from, at;
  u32 block;  // the collision data's generation
  bool valid;
};
TargetCache player_target;

void player_enemy_pos(const sActor *p, ZglVector *out) {
  TargetCache &c = player_target;
  const ZglVector &at = p->position;
  // Exact comparison is intended: the stored place is reused only for an identical position on the
  // same generation of collision data.
  if (!c.valid || c.block != undu_generation() || c.from.x != at.x || c.from.y != at.y || c.from.z != at.z) {
    Get_EnemyIDPos(&at, &c.at);
    c.from = at;
    c.block = undu_generation();
    c.valid = true;
  }
  *out = c.at;
}

// The state's timer counts up; the state ends once the old count reached
// its duration less the slack.
bool timer_done(sEnepc &e, s32 slack) {
  // Counts from 0 after Enemy_ActionReady. A duration of 14 ends on the fifteenth call with slack
  // 0 and on the fourteenth with slack 1.
  const s32 old = e.state_timer;
  e.state_timer = (s16)(old + 1);
  return old >= e.state_duration - slack;
}

// An effect of the enemy's own, following it.
EffectScheduler *owned_effect(sActor *a, s32 number) {
  // Creation may yield null, which is passed on; the callers store it and test before deleting.
  EffectScheduler *fx = (EffectScheduler *)sefCreateEffectCf(number, &a->position, nullptr);
  if (fx) {
    fx->actor = a;
    fx->flags &= ~SEF_F_NO_ATTACH;
  }
  return fx;
}

// An enemy holds one effect in e.effect, so the old one is deleted before the pointer is
// overwritten.
void replace_effect(sActor *a, sEnepc &e, s32 number) {
  if (e.effect) sefDeleteEffectCf(e.effect);
  e.effect = owned_effect(a, number);
}

void drop_effect(sEnepc &e) {
  if (e.effect) sefDeleteEffectCf(e.effect);
  e.effect = nullptr;
}

// The first effect of the pair is left at the spot where the hit fell; the second follows the
// enemy and is kept for later removal.
void damage_effects(sActor *a, sEnepc &e, const s32 (&pair)[2]) {
  sefCreateEffectCf(pair[0], &a->position, nullptr);
  replace_effect(a, e, pair[1]);
}

void discovery_mark(sActor *a, sEnepc &e) {
  sGameLoopState &g = GameLoopState;
  // discoveryMark is shared by the enemies: while it is set, another discovery adds neither mark
  // nor vibration.
  if ((e.reaction & ENE_REACT_PLAYER) && !g.discoveryMark) {
    g.discoveryMark = (s32)(uintptr_t)sefCreateEffectCf(kEffectMark, &a->position, nullptr);
    Vibration_Set_Weak(30);
  }
}

// Sets the wanted angle only; ACT_updateEnemy turns the body toward it over the following frames.
void face_player(sActor *a) {
  if (const sActor *p = player()) ene_target_angle(a) = Get_Angle(&a->position, &p->position);
}

// A random direction of 16 that is free around the point; any of them when
// none is (or of 360 degrees when `degrees`).
f32 free_direction(sActor *a, const ZglVector *from, bool degrees) {
  const sEnepc &e = ene(a);
  u8 blocked[kFreeDirections];
  // Looks twice the radius ahead but at least 1: a radius of 0.3 probes 1, a radius of 0.8 probes
  // 1.6.
  const f32 probe = a->radius * 2.0f > 1.0f ? a->radius * 2.0f : 1.0f;
  Check_Wall(probe, a->radius, from, blocked, kFreeDirections, e.mesh, a->slot, e.territory);
  s32 free[kFreeDirections], n = 0;
  for (s32 i = 0; i < kFreeDirections; ++i)
    if (!blocked[i]) free[n++] = i;
  // Index 4 of 16 gives a quarter turn. Drawing from the packed list gives the free directions
  // equal chances.
  if (n) return (f32)free[Get_Rnd(0, n - 1)] * kTwoPi / (f32)kFreeDirections;
  if (degrees) return (f32)Get_Rnd(0, 359) * kPi / 180.0f;
  return (f32)Get_Rnd(0, kFreeDirections - 1) * kTwoPi / (f32)kFreeDirections;
}

void enter_route(sActor *a) {
  sEnepc &e = ene(a);
  Enemy_ActionReady(a, ENE_ROUTE);
  // The position rests on a route point when an action or pause ends. Without this step
  // Enemy_Route would find the same point again and start its action once more.
  if (e.reaction & ENE_REACT_BSPLINE) e.spline_position = (s16)(e.spline_position + 2);
}

bool route_type(u8 t) { return t == 3 || t == 8; }
// The two tests decide what a refused move leads to in Enemy_Route: route types try the same
// sample again, wanderers get a new leg, and types 12 and 13 do neither.
bool wandering(u8 t) { return !route_type(t) && t != 12 && t != 13; }

// The current route point's action code at the cursor, or -1.
s16 route_action(const sEnepc &e, s32 cursor) {
  const s32 pt = e.spline_position / ENEPC_STEPS_PER_POINT;
  // Outside the tables the answer is the same -1 that ends a list of actions, so callers need no
  // range check.
  if (pt < 0 || pt >= ENEPC_SPLINE_MAX || cursor < 0 || cursor >= ENEPC_ACTIONS) return -1;
  return e.action_code[pt][cursor];
}

// Ground effects under a moving enemy: the player's ring and interval
// rule, each effect sized by the enemy's radius.
void ground_effects(sActor *a, sEnepc &e) {
  if (a->id == 0x4106 || a->id == 0x5072) return;
  ene_height(a, e, a->position);
  const s32 code = Get_EffectCode(a->ground.attr[0]);
  // The state number selects a bit: state 6 finds bit 6 set and counts as moving, state 1 does
  // not. A standing enemy still gets an effect on ground whose loop entry is 1.
  const bool moving = (kMovingStates >> e.state) & 1;
  if (!moving && !(code >= 0 && EfTab_Loop[code] == 1)) return;
  if (EffectScheduler *fx = ground_effect_step(a, code, true)) {
    const f32 k = enemy_params(a).radius * EfTab_Scal[code];
    fx->scale = ZglVector{k, k, k, 1.0f};
  }
}

void update_alpha(sActor *a, sEnepc &e) {
  const s16 alpha = P(a).alpha;
  // Flags and filter are touched only when the value changes. It counts in thousandths, so 500
  // becomes a filter of 0.5 and 1000 is opaque.
  if (alpha == e.last_alpha) return;
  if (alpha == 1000) {
    a->flags &= ~ACT_F_OWN_ENV;
  } else {
    a->flags |= ACT_F_OWN_ENV;
    a->draw_flags |= ACT_D_TRANSPARENT | ACT_D_ZWRITE;
    a->alpha[0] = 72;
    a->alpha[1] = 0;
  }
  a->filter[0] = (f32)alpha / 1000.0f;
  e.last_alpha = alpha;
}

void update_target(sEnepc &e) {
  const s32 t = e.target_slot;
  // Slot 0 means the player and goes through the cached lookup. A slot outside the actor table
  // leaves the last target in place.
  const sActor *who = t == 0 ? player() : (t > 0 && t < ACT_COUNT ? &actor[t] : nullptr);
  if (t == 0 && who) player_enemy_pos(who, &e.target);
  else if (who) Get_EnemyIDPos(&who->position, &e.target);
}

void scale_step(sActor *a, sEnepc &e) {
  if (e.scale_step == -1) return;
  const f32 L = e.scale_length, s = e.scale_step;
  // Quadratic growth that starts slowly. From 1 to 2 over 10 steps, step 0 gives 1 and step 5
  // gives 2 - 75/100 = 1.25. A length of zero or less takes the target scale at once and avoids
  // the division.
  e.scale = L > 0.0f ? e.scale_target - (L * L - s * s) * (e.scale_target - e.scale_start) / (L * L) : e.scale_target;
  ACT_setMotion(a, a->anim.motion);
  if (++e.scale_step >= e.scale_length) e.scale_step = -1;
}

void set_scale(sActor *a, const sEnepc &e) { a->scale = {e.scale, e.scale, e.scale, 1.0f}; }

void contact(sActor *a) {
  const sActor *p = player();
  if (!p || FLAG_FRAME_60 || on_ladder() || field_area(const_cast<sActor *>(p)).blink) return;
  // Radii of 0.5 and 0.4 touch at a distance of 1.2 or less. Height is tested separately below, so
  // an enemy on another floor does not start a battle.
  if (Get_Distance(&a->position, &p->position) > a->radius + p->radius + kContactMargin) return;
  if (!(fabsf(a->position.y - p->position.y) < kContactHeight)) return;
  Check_Encount(a, 0, 0);
}

void sight(sActor *a, sEnepc &e) {
  const EnemyParams &p = P(a);
  // A view distance of 0 makes an enemy blind. The cooldown is the one Homing_Search sets, which
  // lets an enemy that gave up walk off before it looks again.
  if (p.view_distance == 0.0f || (a->flags & ACT_F_HIDDEN) || e.cooldown > 0 || on_ladder()) return;
  f32 direction = a->rotation[1], half = p.view_angle;
  // A negative angle means a fan that opens backward: -0.5 looks behind the enemy with a half
  // angle of 0.5.
  if (half < 0.0f) {
    direction += kPi;
    half = -half;
  }
  // The fan takes its full opening.
  const bool inside = a->id == 0x2201 || a->id == 0x4106
                          ? Check_InsideFan_Wooo(&a->position, &e.target, direction, p.view_distance, 2.0f * half)
                          : Check_InsideFan(direction, p.view_distance, 2.0f * half, a->radius, &a->position,
                                            &e.target, e.mesh);
  if (inside) Check_Discovery(a);
}

void damage(sActor *a, sEnepc &e) {
  if (!enemy_kind(a->id) || !(a->flags & ENE_F_HIT)) return;
  // The three tests run in turn, so with several hits in one frame the last one decides the state,
  // though the earlier ones have already left their status. An explosion hit is not taken while
  // the enemy is stiff.
  if ((a->flags & ENE_F_HIT_EXPLOSION) && e.state != ENE_STIFF && e.state != ENE_DAMAGE_EXPLOSION)
    Enemy_ActionReady(a, ENE_DAMAGE_EXPLOSION);
  if ((a->flags & ENE_F_HIT_ELECTRIC) && e.state != ENE_DAMAGE_ELECTRIC) Enemy_ActionReady(a, ENE_DAMAGE_ELECTRIC);
  if ((a->flags & ENE_F_HIT_SEAL) && e.state != ENE_DAMAGE_SEAL) Enemy_ActionReady(a, ENE_DAMAGE_SEAL);
}

void sounds(sActor *a, const sEnepc &e) {
  // Other types run continuous loops that follow the state; type 1 takes its steps from the
  // motion's frames.
  if (RES_GetEnemySeType(a->id) != 1) {
    // The walking loop waits for the field script's third frame.
    if (e.state != ENE_ROUTE) EnemySoundEnd(a, 2);
    else if (SCRIPT_getCfTime() > 2) EnemySound(a, 2, 1, 0);
    if (e.state == ENE_CHASE) EnemySound(a, 4, 1, 0);
    else EnemySoundEnd(a, 4);
    return;
  }
  const u32 m = a->anim.motion & 0xFF;
  if (m == 1 || m == 3) Sound_FootStep(a);
}

void status_timers(sEnepc &e) {
  if (e.electric_count > 0) {
    // The ending work is tied to the count of exactly 1, which is why Enemy_After_Battle sets 1 to
    // end a status early.
    if (e.electric_count == 1) {
      e.status &= (u8)~ENE_ELECTRIC;
      drop_effect(e);
      zglSoundEffectStopDirect(kSeElectric);
    }
    --e.electric_count;
  }
  if (e.seal_count > 0) {
    if (e.seal_count == 1) {
      e.status &= (u8)~ENE_SEALED;
      zglSoundEffectStopDirect(kSeSeal);
    }
    --e.seal_count;
  }
}

// Height from the enemy mesh, falling by gravity onto it.
void gravity(sActor *a, sEnepc &e, bool fall) {
  const f32 h = ene_height(a, e, a->position);
  a->ground.height = h;
  // Speed builds up until the ground stops it: from rest the enemy falls 0.02, then 0.04, which is
  // 0.06 after two updates. For a flyer the height is not lowered, but the ground still pushes it
  // up.
  e.vertical_speed -= kGravity;
  if (fall) a->position.y += e.vertical_speed;
  if (h > a->position.y) {
    a->position.y = h;
    e.vertical_speed = 0.0f;
  }
}

void run_motion(sActor *a, bool run) {
  Set_Motion(a, Get_DefaultMotion(a, run ? ENE_MOTION_RUN : ENE_MOTION_WALK), kWalkFlags);
}

void move_onto(sActor *a, sEnepc &e, const ZglVector &pt) {
  // The step must be taken from the old position before that is overwritten;
  // TM_Check_Move_at_GoBack subtracts exactly these values.
  e.step_x = pt.x - a->position.x;
  e.step_z = pt.z - a->position.z;
  a->previous_position = a->position;
  a->position.x = pt.x;
  a->position.z = pt.z;
  // Other enemies keep their height here and get it from gravity at the end of the update.
  if (e.reaction & ENE_REACT_FLY) a->position.y = pt.y;
}

// A new wander leg from the spline point two ahead, as the spline point
// three ahead.
void wander_leg(sActor *a, sEnepc &e) {
  if (e.spline_mode > 0) --e.spline_mode;
  const s32 n = e.spline_count;
  // The spline is used as a ring. With 4 points and the enemy at point 1, the leg starts at point
  // 3 and the new point replaces point 0, which lies behind.
  const ZglVector from = e.spline[geom_wrap(e.spline_position / ENEPC_STEPS_PER_POINT + 2, n)];
  ZglVector to, end;
  Get_Point_By_AngleLength(&from, &to, free_direction(a, &from, false), P(a).wander_distance);
  to.y = a->position.y;
  // The wanted end may lie behind a wall or outside the territory, so the leg uses the end this
  // check hands back.
  Check_Straight(&from, &to, 16, &end, a->radius, e.mesh, a->slot, e.territory);
  if (e.reaction & ENE_REACT_FLY) {
    const f32 ground = Get_Height(&end, e.mesh, ENE_GROUND_FLAGS);
    // Flyers aim 3.0 to 5.0 above the ground at the leg's end.
    end.y = ground + (f32)Get_Rnd(30, 50) / 10.0f;
  } else {
    end.y = a->position.y;
  }
  BSpline_Add(e.spline_position, n, ENEPC_STEPS_PER_POINT, e.spline, &end, 3);
}

// A new leg from where the enemy stands toward a free direction.
void restart_leg(sActor *a, sEnepc &e) {
  const f32 dir = free_direction(a, &a->position, true);
  BSpline_Init(e.spline, &a->position, dir);
  e.spline_count = 4;
  e.spline_position = 0;
  ene_target_angle(a) = dir;
  Set_Motion(a, Get_DefaultMotion(a, ENE_MOTION_IDLE), kWalkFlags);
}

// The point at sample p of the route with 32 steps a point.
ZglVector escape_point(const sEnepc &e, s32 p) {
  // Positions here count 32 samples a point, unlike the route state's ENEPC_STEPS_PER_POINT. The
  // wrap lets callers pass -1 or one past the end.
  ZglVector q;
  GetBSplineLoop(geom_wrap(p, e.spline_count * kEscapeSteps), e.spline_count, kEscapeSteps, e.spline, &q);
  return q;
}

// Moves at most one sample a frame along the closed route, toward whichever neighbour is farther
// from the target, or nearer to it. There is no collision test, since the enemy stays on its
// route.
void along_route(sActor *a, bool farthest, s16 &cool) {
  sEnepc &e = ene(a);
  if (e.spline_count <= 0) return;
  const s32 p = e.spline_position;
  s32 best = p;
  const ZglVector here = escape_point(e, p);
  f32 best_d = Get_Distance(&e.target, &here);
  for (s32 q : {p - 1, p + 1}) {
    const ZglVector at = escape_point(e, q);
    const f32 d = Get_Distance(&e.target, &at);
    // The strict comparison keeps the present sample on a tie, so the enemy does not swing between
    // two equal ones.
    if (farthest ? d > best_d : d < best_d) best = q, best_d = d;
  }
  const ZglVector pt = escape_point(e, best);
  if (best == p) {
    --cool;
    ene_target_angle(a) = Get_Angle(&a->position, &e.target);
  } else {
    e.spline_position = (s16)geom_wrap(best, e.spline_count * kEscapeSteps);
    // Keeps the running motion for some frames after the last move, so that a short halt does not
    // flicker between motions.
    cool = kEscapeCooldown;
    ene_target_angle(a) = Get_Angle(&a->position, &pt);
  }
  run_motion(a, Get_Distance(&a->position, &pt) >= 0.012f || cool > 0);
  a->anim.step = 1.0f / 15.0f;
  move_onto(a, e, pt);
}

using Handler = void (*)(sActor *);
void init_then_pause(sActor *a) {
  Enemy_Init(a);
  Enemy_Pause(a);
}
// Indexed by the state number, so the order must match the ENE_ state values, and the length the
// bound of 17 tested in ACT_updateEnemy. A null entry means the state does nothing by itself.
const Handler kHandlers[17] = {
    init_then_pause,  Enemy_Pause,  Enemy_Threat,     nullptr,
    Enemy_Route,      Enemy_Found,  Enemy_Chase,      Enemy_Stiff,
    nullptr,          Enemy_Unique, Enemy_Tentacle,   Enemy_Damage_Explosion,
    Enemy_Damage_Electric, Enemy_Damage_Seal, Enemy_Escape, Enemy_Route_Chase,
    nullptr,
};

// The developers' view of one enemy's motion, and a pillar of its radius
// in the 60-frame debug mode.
void debug_show(sActor *a) {
  if (a->slot == DebugActor) {
    const sAnim &m = a->anim;
    zglFontDebugPrintf(4, 52, "%3d AnimTime  = %8f", a->slot, m.time);
    zglFontDebugPrintf(4, 62, "%3d AnimStart = %8f", a->slot, m.start);
    zglFontDebugPrintf(4, 72, "%3d AnimFinal = %8f", a->slot, m.end);
    zglFontDebugPrintf(4, 82, "%3d AnimSped  = %8f", a->slot, m.step);
    zglFontDebugPrintf(4, 92, "%3d AnimNumb  = %3d", a->slot, m.motion & 0xFF);
    zglFontDebugPrintf(4, 102, "%3d Hokan     = %8f", a->slot, m.blend_time);
  }
  if (FLAG_FRAME_60) {
    ZglVector at = a->position;
    field_debug_pillar(&at, a->radius, 0xFFFFFF);
  }
}

// L2 in the 60-frame debug mode sends the enemy home from where it stands.
void debug_send_home(sActor *a, sEnepc &e) {
  if (!FLAG_FRAME_60 || !(PadData[0].word1.pressed & ZGL_PAD_L2)) return;
  BSpline_Init(e.spline, &a->position, a->rotation[1]);
  e.spline_count = 4;
  e.spline_position = 0;
  e.spline_mode = 0;
  Enemy_ActionReady(a, ENE_THREAT);
  Homing_Search(a);
}

}  // namespace

// Grows in a straight line from the body's radius to the full reach. With radius 1, reach 5, start
// 10 and end 20, timer 15 gives 3.
f32 ene_tentacle_reach(const sActor *a) {
  const sEnepc &e = enepc[a->slot];
  const s32 t = e.state_timer;
  if (t >= e.tentacle_end) return e.tentacle_reach;
  if (t > e.tentacle_start && e.tentacle_end > e.tentacle_start)
    return a->radius + (e.tentacle_reach - a->radius) * (f32)(t - e.tentacle_start) /
                           (f32)(e.tentacle_end - e.tentacle_start);
  return a->radius;
}

extern "C" {
s16 CoolDown_0, CoolDown_1;
s16 DebugActor = -1;

void ACT_updateEnemy(sActor *a) {
  sEnepc *ep = enemy_record(a);
  if (!ep) return;
  sEnepc &e = *ep;
  EnemyParams &p = P(a);
  debug_show(a);
  e.move_result = ENE_MOVED;
  // Remembered before anything moves the enemy this frame; the end of the update returns to it if
  // the enemy has no ground by then.
  if (p.ground_flag != 1 && ene_height(a, e, a->position) != UNDU_NO_GROUND)
    e.last_good = a->position;
  if (e.cooldown > 0) --e.cooldown;
  if (!(a->flags & ENE_F_ACTIVE) || (s16)a->id < 1 || a == player()) return;

  update_alpha(a, e);
  GameIdLightSet(a, nullptr);
  ground_effects(a, e);
  update_target(e);
  Start_Enemy_Command(a);
  // A sequence has the enemy to itself: no state handler, sight, contact or gravity runs.
  if (e.control == 3) {
    ACT_updateSequence(a);
    return;
  }
  scale_step(a, e);
  if (a->look_kind == 2) Actor_LookAt(a);
  if (a->id == 0x2201) Check_Locater(a);
  if (e.control == 1 || e.control == 2) {
    if (e.control == 1) Script_Action(a);
    contact(a);
    set_scale(a, e);
    ACT_updateMotion(a);
    if (e.control == 1 && p.ground_flag != 1) gravity(a, e, true);
    // Makes the next query forget its triangle, as a script may have put the enemy anywhere on the
    // mesh.
    a->ground.mesh = nullptr;
    return;
  }
  if (a->id != 0x2201) Check_Locater(a);
  if (e.state < 17 && kHandlers[e.state]) kHandlers[e.state](a);
  // Sight comes after the handler and before damage, so a hit in the same frame overrides a
  // discovery.
  sight(a, e);
  debug_send_home(a, e);
  damage(a, e);
  sounds(a, e);
  status_timers(e);
  contact(a);
  Script_Action(a);
  if (e.reaction & ENE_REACT_CONVEYOR) Move_BeltConveyer(a);
  // A stiff or locked enemy keeps its heading, whatever angle the handlers asked for.
  if (e.turn_lock != 1 && e.state != ENE_STIFF)
    a->rotation[1] = Get_Cursol_by_Reduce_Speed_Angle_Loop(a->rotation[1], ene_target_angle(a),
                                                           (e.status & ENE_ELECTRIC) ? 36.0f : 6.0f);
  set_scale(a, e);
  // Tested after handler, scripts and conveyor have had their turn, so it catches a bad place from
  // whichever of them moved the enemy.
  if (p.ground_flag != 1 && ene_height(a, e, a->position) == UNDU_NO_GROUND) {
    a->position.x = e.last_good.x;
    a->position.y = e.last_good.y;
    a->position.z = e.last_good.z;
  }
  ACT_updateMotion(a);
  if (p.ground_flag == 1) return;
  gravity(a, e, !(e.reaction & ENE_REACT_FLY));
}

// The common entry to the states. It does nothing for an inactive enemy and returns 0 in both
// cases, so callers cannot tell from the result.
s32 Enemy_ActionReady(sActor *a, s32 state) {
  sEnepc *ep = enemy_record(a);
  if (!ep || !(a->flags & ENE_F_ACTIVE)) return 0;
  sEnepc &e = *ep;
  const EnemyParams &p = P(a);
  e.state = (u8)state;
  e.state_timer = 0;
  switch (state) {
    case ENE_PAUSE:
      e.state_duration = (s16)p.pause_duration;
      Set_Motion(a, Get_DefaultMotion(a, ENE_MOTION_IDLE), kWalkFlags);
      EnemySound(a, 1, 1, 0);
      break;
    case ENE_THREAT:
      e.state_duration = (s16)p.threat_duration;
      Set_Motion(a, kMotionThreat, kWalkFlags);
      EnemySound(a, 7, 1, 1);
      break;
    case ENE_TURN:
      e.state_duration = e.turn_duration;
      Set_Motion(a, kMotionTurn, kWalkFlags);
      ene_target_angle(a) = free_direction(a, &a->position, false);
      break;
    case ENE_ROUTE:
      Set_Motion(a, Get_DefaultMotion(a, ENE_MOTION_WALK), kWalkFlags);
      EnemySound(a, 2, 1, 0);
      break;
    case ENE_FOUND:
      e.state_duration = 14;
      Set_Motion(a, kMotionFound, 1);
      EnemySound(a, 6, 1, 1);
      discovery_mark(a, e);
      if (a->id == 0x2201) owned_effect(a, kEffectMark2201);
      break;
    case ENE_CHASE:
      e.state_duration = 30;
      Set_Motion(a, Get_DefaultMotion(a, ENE_MOTION_RUN), kWalkFlags);
      EnemySoundEnd(a, 2);
      EnemySound(a, 4, 1, 0);
      // Taking up the chase ends the way home; the territory and map unit exemptions of a homing
      // enemy end with the flag.
      a->flags = (a->flags & ~ENE_F_HOMING) | ENE_F_CHASING;
      e.chase_count = 0;
      break;
    case ENE_STIFF:
      // The old rate is saved before it is zeroed, and Enemy_Stiff puts it back. Entering this
      // state while already frozen would save the zero.
      e.freeze_rate = a->anim.step;
      a->anim.step = 0.0f;
      break;
    case ENE_UNIQUE: {
      const s32 pt = e.spline_position / ENEPC_STEPS_PER_POINT;
      const s32 c = e.action_cursor;
      // The action code is used directly as the motion number and its parameter as the duration.
      if (pt >= 0 && pt < ENEPC_SPLINE_MAX && c >= 0 && c < ENEPC_ACTIONS) {
        e.state_duration = e.action_param[pt][c];
        Set_Motion(a, (u32)(u16)e.action_code[pt][c], kWalkFlags);
      }
      break;
    }
    case ENE_TENTACLE:
      e.state_duration = e.tentacle_duration;
      Set_Motion(a, kMotionTentacle, kWalkFlags);
      replace_effect(a, e, kEffectTentacle);
      discovery_mark(a, e);
      break;
    case ENE_DAMAGE_EXPLOSION:
      e.state_duration = 30;
      e.status |= ENE_BURNING;
      // A further hit adds 300 frames to what is left, whereas the seal below starts again at 300.
      e.stiff_count = (s16)(e.stiff_count + kStatusFrames);
      a->flags &= ~ENE_F_HIT_EXPLOSION;
      damage_effects(a, e, kEffectExplosion);
      break;
    case ENE_DAMAGE_ELECTRIC:
      e.state_duration = 90;
      Set_Motion(a, kMotionElectric, kWalkFlags);
      e.status |= ENE_ELECTRIC;
      e.electric_count = (s16)(e.electric_count + kStatusFrames);
      a->flags &= ~ENE_F_HIT_ELECTRIC;
      damage_effects(a, e, kEffectElectric);
      break;
    case ENE_DAMAGE_SEAL:
      e.state_duration = 30;
      Set_Motion(a, kMotionSeal, kWalkFlags);
      e.status |= ENE_SEALED;
      e.seal_count = kStatusFrames;
      // The seal hit itself is taken, so that the next frame does not enter again.
      a->flags &= ~ENE_F_HIT_SEAL;
      damage_effects(a, e, kEffectSeal);
      break;
    case ENE_INIT_PAUSE:
      e.state_duration = (s16)p.pause_duration;
      Set_Motion(a, Get_DefaultMotion(a, ENE_MOTION_IDLE), 8);
      EnemySound(a, 1, 1, 0);
      // The first pause differs in its motion flags alone; from here on it is an ordinary pause
      // with the same handler.
      e.state = ENE_PAUSE;
      break;
    default: break;
  }
  return 0;
}

void Enemy_Pause(sActor *a) {
  sEnepc &e = ene(a);
  if ((e.behaviour == 5 || e.behaviour == 6) && (a->flags & ENE_F_SEEN)) face_player(a);
  if (!timer_done(e, 1)) return;
  // Behaviours 5 and 6 pause again and again, 12 and 13 go on to their route states, and those
  // without a case choose evenly between threat and route.
  switch (e.behaviour) {
    case 1:
    case 2:
    case 3:
    case 8:
    case 9: enter_route(a); break;
    case 5:
    case 6: Enemy_ActionReady(a, ENE_PAUSE); break;
    case 12: Enemy_ActionReady(a, ENE_ESCAPE); break;
    case 13: Enemy_ActionReady(a, ENE_ROUTE_CHASE); break;
    default:
      if (zglSRand() & 1) Enemy_ActionReady(a, ENE_THREAT);
      else enter_route(a);
      break;
  }
}

void Enemy_Threat(sActor *a) {
  if (timer_done(ene(a), 1)) enter_route(a);
}

void Enemy_Found(sActor *a) {
  if (a->id != 0x2201) face_player(a);
  if (timer_done(ene(a), 0)) Enemy_ActionReady(a, ENE_CHASE);
}

void Enemy_Unique(sActor *a) {
  sEnepc &e = ene(a);
  if (!timer_done(e, 1)) return;
  // The actions of a route point run one after another until a -1 or the end of the row, and then
  // the route goes on.
  ++e.action_cursor;
  if (route_action(e, e.action_cursor) != -1) Enemy_ActionReady(a, ENE_UNIQUE);
  else enter_route(a);
}

void Enemy_Route(sActor *a) {
  sEnepc &e = ene(a);
  const s32 n = e.spline_count;
  if (n <= 0) return;
  const s32 total = n * ENEPC_STEPS_PER_POINT;
  const bool homing = a->flags & ENE_F_HOMING;
  // The way home is over three points before the spline's end. The flag is dropped only after a
  // new spline has replaced it, and movement resumes on the next frame.
  if (homing && e.spline_position >= (n - 3) * ENEPC_STEPS_PER_POINT) {
    if (e.behaviour == 8) Set_Spline_By_Route(a, 0);
    else Set_Spline_By_Random(a);
    a->flags &= ~ENE_F_HOMING;
    return;
  }
  const EnemyParams &p = P(a);
  // Actions, pauses and threats can begin only on a route point, and not on the way home.
  if (!homing && e.spline_position % ENEPC_STEPS_PER_POINT == 0) {
    if (route_action(e, 0) != -1) {
      e.action_cursor = 0;
      Enemy_ActionReady(a, ENE_UNIQUE);
      return;
    }
    const u16 pp = ene_period(p.pause_period), tp = ene_period(p.threat_period);
    struct Cycle {
      u16 period;
      s16 &counter;
      u8 *marks;
      u8 state;
    } cycles[2] = {{pp, e.pause_counter, e.pause_marks, ENE_PAUSE}, {tp, e.threat_counter, e.threat_marks, ENE_THREAT}};
    for (Cycle &c : cycles) {
      if (!c.period) continue;
      // Each point passed advances the counter. With period 4 and mark 2 drawn at counter 0, the
      // enemy passes one point and stops at the second.
      c.counter = (s16)((c.counter + 1) % c.period);
      if (c.marks[c.counter]) {
        // Clears both tables at this index, so the mark is used up and a threat marked at the same
        // index does not follow.
        e.pause_marks[c.counter] = e.threat_marks[c.counter] = 0;
        Enemy_ActionReady(a, c.state);
        return;
      }
      if (c.counter == 0) {
        // Writes as many marks as the period is long, which is why ene_period must have limited it
        // first.
        memset(c.marks, 0, c.period);
        c.marks[Get_Rnd(0, c.period - 1)] = 1;
      }
    }
  }

  const s16 kept = e.spline_position;
  const s32 before = kept / ENEPC_STEPS_PER_POINT;
  ZglVector pt;
  if (e.reaction & ENE_REACT_BSPLINE) {
    GetBSplineLoop(e.spline_position, n, ENEPC_STEPS_PER_POINT, e.spline, &pt);
    const s32 mod = e.spline_mode ? 8 : 2;
    // Adding the remainder brings the position onto even samples: 5 goes to 5 + 2 + 1 = 8. In the
    // faster mode 10 goes to 28, then 48, a multiple of 8.
    const s32 next = e.spline_position + (e.spline_mode ? 16 : 2) + e.spline_position % mod;
    e.spline_position = (s16)(next >= total ? 0 : next);
  } else {
    GetBSplineLoopDummy(e.spline_position, n, ENEPC_STEPS_PER_POINT, e.spline, &pt, a);
    if (e.spline_position >= total) e.spline_position = 0;
  }

  // Closer than 0.01 the direction would be mostly noise, so the old angle stays.
  if (Get_Distance(&a->position, &pt) >= 0.01f) ene_target_angle(a) = Get_Angle(&a->position, &pt);
  move_onto(a, e, pt);
  const f32 stride = sqrtf(e.step_x * e.step_x + e.step_z * e.step_z);
  // The enemy already stands at the new place; a refusal has taken the step back before the
  // branches below choose what to do next.
  if (TM_Check_Move(a)) {
    run_motion(a, stride >= 0.12f);
  } else if (homing) {
    Homing_Search(a);
    return;
  } else if (route_type(e.behaviour)) {
    // Puts the position back so that the same sample is tried again next frame, which makes the
    // enemy wait for the obstacle.
    e.spline_position = kept;
    return;
  } else if (wandering(e.behaviour)) {
    restart_leg(a, e);
    return;
  }
  if ((e.behaviour == 1 || e.behaviour == 2) && e.spline_position / ENEPC_STEPS_PER_POINT != before)
    wander_leg(a, e);
}

s32 TM_Enemy_Move_Step(s32 slot, const ZglVector *point, f32 speed) {
  if (slot < 0 || slot >= ENEPC_COUNT || !point) return 0;
  sActor *a = &actor[slot];
  sEnepc &e = enepc[slot];
  ZglVector step;
  Get_One_Step(speed, &a->position, point, &step);
  // The push from a hit is added to the normal step and fades by a tenth each call: 1, 0.9, 0.81.
  step.x += e.push_x;
  step.z += e.push_z;
  e.push_x *= kPushDecay;
  e.push_z *= kPushDecay;
  // Only a point ahead in +x or +z stops the step on it.
  if (point->x > a->position.x && a->position.x + step.x > point->x) step.x = point->x - a->position.x;
  if (point->z > a->position.z && a->position.z + step.z > point->z) step.z = point->z - a->position.z;
  a->previous_position = a->position;
  a->position.x += step.x;
  a->position.z += step.z;
  e.step_x = step.x;
  e.step_z = step.z;
  // Without the test a zero step would give atan2f(0, 0) = 0 and turn a standing enemy to that
  // angle.
  if (step.x != 0.0f || step.z != 0.0f) ene_target_angle(a) = atan2f(step.x, step.z);
  return TM_Check_Move(a);
}

// Relies on the step of the latest move. Calling it twice for one move would carry the enemy past
// its old place.
void TM_Check_Move_at_GoBack(sActor *a) {
  sEnepc *e = enemy_record(a);
  if (!e) return;
  a->position.x -= e->step_x;
  a->position.z -= e->step_z;
}

s32 TM_Check_Move(sActor *a) {
  sEnepc *ep = enemy_record(a);
  if (!ep) return 0;
  sEnepc &e = *ep;
  auto back = [&](u8 result) {
    TM_Check_Move_at_GoBack(a);
    e.move_result = result;
    return 0;
  };
  // No ground at the new place, or a line from the old one that leaves the mesh.
  const ZglVector from = {a->position.x - e.step_x, a->position.y, a->position.z - e.step_z, 1.0f};
  // The height query comes last in the condition, so a->ground holds the attributes of the new
  // place for the territory test below.
  if (!ene_walk(a, e, from, a->position) || ene_height(a, e, a->position) == UNDU_NO_GROUND)
    return back(ENE_OFF_GROUND);
  const u32 attr[2] = {a->ground.attr[0], a->ground.attr[1]};
  if (e.territory && !field_territory_holds(e.territory, attr) && !(a->flags & ENE_F_HOMING) && e.state != 8) {
    // Enemies allowed to leave may do so in a chase. Otherwise the result differs, and
    // ENE_LEFT_TERRITORY is the one that makes Enemy_Chase give up.
    if (!(e.reaction & ENE_REACT_LEAVE_TERRITORY)) return back(ENE_LEFT_TERRITORY);
    if (e.state != ENE_CHASE) return back(ENE_LEFT_TERRITORY_CALM);
  }
  const s32 hit = Check_Actor(&a->position, a->slot);
  // The result is the slot of the actor in the way, stored in the same field as the ENE_ codes.
  if (hit != -1) return back((u8)hit);
  if (a->flags & ENE_F_HOMING) {
    e.move_result = ENE_MOVED;
    return 1;
  }
  const s32 unit = HitCheckMapUnitPosSize(&a->position, a->radius);
  if (unit != -1) {
    // A breakable in the way is smashed.
    if (CheckBrokenMapUnit(&MapUnit[unit])) SendBrokenSignal(&MapUnit[unit]);
    // Refused even when the unit was just smashed; the enemy can pass on a later frame once it is
    // gone.
    return back(ENE_BLOCKED_UNIT);
  }
  e.move_result = ENE_MOVED;
  return 1;
}

// Returns the slot of an actor near the point ahead, or else an ENE_ code for ground or none. The
// lowest slot that fits wins, not the nearest actor.
s32 TM_Check_Before_Eyes(sActor *a, f32 distance) {
  if (!a) return ENE_OFF_GROUND;
  ZglVector ahead;
  Get_Point_By_AngleLength(&a->position, &ahead, a->rotation[1], distance);
  ahead.y = a->position.y;
  for (s32 i = 0; i < ACT_COUNT; ++i) {
    const sActor &o = actor[i];
    if (&o == a || (s16)o.id <= 0 || (o.flags & ACT_F_HIDDEN)) continue;
    if (Get_Distance(&ahead, &o.position) <= o.radius + a->radius) return i;
  }
  const sEnepc *e = enemy_record(a);
  const s32 mesh = e ? e->mesh : ENE_MESH_ENEMY;
  return Get_Height(&ahead, mesh, ENE_GROUND_FLAGS) != UNDU_NO_GROUND ? ENE_MOVED : ENE_OFF_GROUND;
}

void Enemy_Chase(sActor *a) {
  sEnepc &e = ene(a);
  const EnemyParams &p = P(a);
  const f32 d = Get_Distance(&a->position, &e.target);
  const bool run = d >= 0.1f && !(e.status & ENE_ELECTRIC);
  run_motion(a, run);
  // Walking up close or electrified, the enemy moves at two thirds of its chase speed.
  const f32 speed = run ? p.chase_speed : p.chase_speed / 1.5f;

  ZglVector reach, hit, corner;
  Check_Undu(&a->position, &e.target, e.mesh, &reach, 1, 0, ENE_GROUND_FLAGS);
  // The trace reached the target, so the way is open and only objects on the ground need a detour.
  // Otherwise a corner serves as waypoint, and if none is found the earlier waypoint stays.
  if (fabsf(reach.x - e.target.x) < 0.01f && fabsf(reach.z - e.target.z) < 0.01f) {
    e.waypoint = CrossPointUwamono(&a->position, &e.target, a->radius, &hit) ? hit : e.target;
  } else if (Check_MoveSquare(&e.target, &a->position, &corner, e.mesh, a->radius)) {
    e.waypoint = corner;
  }
  TM_Enemy_Move_Step(a->slot, &e.waypoint, speed);
  if (e.reaction & ENE_REACT_FLY) a->position.y += (e.target.y - a->position.y) * 0.01f;
  if (e.move_result == ENE_BLOCKED_UNIT) {
    const ZglVector at = a->position;
    if (!CrossPointUwamono(&at, &e.waypoint, a->radius, &hit)) hit = e.waypoint;
    e.waypoint = Check_MoveSquare(&hit, &at, &corner, e.mesh, a->radius) ? corner : hit;
  }
  ++e.chase_count;
  // Zero means no limit; -120 and 120 both end the chase after 120 frames, and the sign matters to
  // Check_Discovery alone.
  const s32 limit = e.chase_limit < 0 ? -e.chase_limit : e.chase_limit;
  const bool go_on = d < p.giveup_distance && e.move_result != ENE_LEFT_TERRITORY && (limit == 0 || e.chase_count < limit);
  if (go_on) {
    if (Get_Distance(&a->position, &e.waypoint) >= 0.01f) return;
    // At the waypoint the next corner is sought and stepped toward in the same frame, so the enemy
    // does not halt at each corner.
    if (Check_MoveSquare(&e.target, &a->position, &corner, e.mesh, a->radius)) {
      e.waypoint = corner;
      TM_Enemy_Move_Step(a->slot, &e.waypoint, speed);
    }
    ene_target_angle(a) = Get_Angle(&a->position, &e.target);
    return;
  }
  e.spline_position = 0;
  // Must precede the threat: it leaves the enemy in the route state, and the threat then delays
  // the walk home until its timer ends.
  Homing_Search(a);
  Enemy_ActionReady(a, ENE_THREAT);
}

void Enemy_Tentacle(sActor *a) {
  sEnepc &e = ene(a);
  const s32 t = e.state_timer;
  const f32 reach = ene_tentacle_reach(a);
  face_player(a);
  // The tentacle acts from its start frame to its end frame, both included, and breaks units on
  // the line from the body to the tip.
  if (t >= e.tentacle_start && t <= e.tentacle_end) {
    ZglVector tip;
    Get_Point_By_AngleLength(&a->position, &tip, a->rotation[1], reach);
    tip.y = a->position.y;
    const s32 unit = CrossCheckMapUnit(&a->position, &tip);
    if (unit != -1 && CheckBrokenMapUnit(&MapUnit[unit])) SendBrokenSignal(&MapUnit[unit]);
  }
  const sActor *pl = player();
  if (t >= e.tentacle_start && t <= e.tentacle_end && pl) {
    // Distance alone decides, not direction. A blinking player is passed over.
    if (Get_Distance(&a->position, &pl->position) < reach && !field_area(const_cast<sActor *>(pl)).blink)
      Check_Encount(a, 0, 0);
    else
      GameLoopState.encounterApproach = -1;
  }
  if (timer_done(e, 0)) Enemy_ActionReady(a, ENE_PAUSE);
}

void Enemy_Damage_Explosion(sActor *a) {
  sEnepc &e = ene(a);
  e.step_x = e.step_z = 0.0f;
  // With speed 0 this call is there for the push from the hit, with the usual collision test. It
  // may turn the enemy along the push, so face_player has to come after it.
  TM_Enemy_Move_Step(a->slot, &e.damage_source, 0.0f);
  face_player(a);
  if (!timer_done(e, 0)) return;
  a->flags &= ~ENE_F_HIT;
  // Burning normally leads to the stiff state; if the status is gone by now, the chase starts
  // instead.
  Enemy_ActionReady(a, (e.status & ENE_BURNING) ? ENE_STIFF : ENE_CHASE);
}

void Enemy_Damage_Electric(sActor *a) {
  sEnepc &e = ene(a);
  // The state lasts about 90 frames but the status counts from 300, so the enemy stays
  // electrified, and slower in a chase, after it has left this state.
  if (!timer_done(e, 0)) return;
  e.spline_position = 0;
  a->flags &= ~ENE_F_HIT;
  Homing_Search(a);
  Enemy_ActionReady(a, ENE_THREAT);
}

void Enemy_Damage_Seal(sActor *a) {
  sEnepc &e = ene(a);
  if (!timer_done(e, 0)) return;
  e.spline_position = 0;
  a->flags &= ~ENE_F_HIT;
  Homing_Search(a);
  Enemy_ActionReady(a, ENE_PAUSE);
}

void Enemy_Stiff(sActor *a) {
  sEnepc &e = ene(a);
  if (e.stiff_count > 0) {
    // Written again on each frame, so a motion change in between cannot set the enemy moving.
    a->anim.step = 0.0f;
    --e.stiff_count;
    return;
  }
  e.status &= (u8)~ENE_BURNING;
  a->anim.step = e.freeze_rate;
  // An explosion that hit during the stiff time was not taken by damage(); dropping it here keeps
  // it from starting the burn over.
  a->flags &= ~ENE_F_HIT_EXPLOSION;
  drop_effect(e);
  Homing_Search(a);
  Enemy_ActionReady(a, ENE_THREAT);
}

// The countdown is one variable per behaviour, shared by the enemies that use it.
void Enemy_Escape(sActor *a) { along_route(a, true, CoolDown_0); }
void Enemy_Route_Chase(sActor *a) { along_route(a, false, CoolDown_1); }

void Move_BeltConveyer(sActor *a) {
  if (!a || a->slot != 8) return;
  // UnduTemp is a shared query block, so what an earlier user left in it is dropped before the
  // search.
  UnduTemp.mesh = nullptr;
  UnduTemp.tri = UnduTemp.prev = nullptr;
  ZglVector at = a->position;
  UnduCheck(&at, nullptr, &UnduTemp);
  const u32 attr = UnduTemp.attr[0];
  // With these four bits clear the ground has no belt and the enemy is not moved.
  if (!(attr & 0x0F000000u)) return;
  const PlayerConveyor c = player_ground_conveyor(attr);
  const f32 k = 0.1024f * player_ground_speed(attr);
  a->position.x += k * c.x;
  a->position.z += k * c.z;
}
}  // extern "C"
