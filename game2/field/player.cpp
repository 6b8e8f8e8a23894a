/*
 * Drives the player for one frame at a time and exchanges its model. The update turns the stick
 * into a heading and a move, runs that move through the ground, the obstacles and the other
 * characters, and lets frame_end copy the actor's result to the record and the attached parts. The
 * actor's position leads during the frame; the record follows at its end. A model change picks the
 * player and part records, loads the model if needed and sets the sizes, speeds and search timings
 * that the update then reads. Search state lives in globals shared by start_search,
 * search_countdown and end_search.
 */
#include "game2/field/player.h"

#include <cmath>

#include "common/engine/pad_core.h"
#include "common/field/geometry.h"
#include "common/math/scalar.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/studio.h"
#include "game2/field/camera.h"
#include "game2/field/elevator.h"
#include "game2/field/enemy_sense.h"
#include "game2/field/file_sets.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/field/geometry.h"
#include "game2/field/ladder.h"
#include "game2/field/obj_collision.h"
#include "game2/field/object_library.h"
#include "game2/field/player_slots.h"
#include "game2/field/scene_sound.h"
#include "game2/field/uwamono.h"
#include "game2/field/uwamono_interact.h"
#include "game2/field/vibration.h"
#include "game2/motion/zorv_actor.h"
#include "game2/ui/msg_window.h"
#include "game2/ui/talk_window.h"
#include "platform/console/log.h"

namespace {

constexpr f32 kPi = 3.1415927f, kTwoPi = 6.2831855f;
constexpr f32 kSixteenth = kPi / 8.0f;
constexpr s32 kHeaderKeep = (s32)0x80000000u;
constexpr u32 kRecordMarked = 0x2;
constexpr f32 kOnFootSize = 0.64f, kLargeSize = 4.0f;
constexpr f32 kOnFootWalk = 0.00051f, kLargeWalk = 0.001445f;
constexpr f32 kLargeScale = 0.9f;
constexpr f32 kBlendFrames = 4.0f;
constexpr f32 kTalkReach = 50.0f;
// Characters whose actors can be talked to.
constexpr s32 kTalkIdFirst = 0x10000, kTalkIdLast = 0x17FFF;
constexpr f32 kPushClear = 0.01f;
constexpr s32 kWalkSpeedFrom = 192;  // magnitudes from here run
constexpr f32 kWalkAnimation = 2.6f / 192.0f;
constexpr s32 kExitFirst = 256, kExitLast = 287;
constexpr s32 kElevatorFirst = 512, kElevatorLast = 767;
constexpr s32 kSlopeFirst = 0x10000, kSlopeLast = 0x1FFFF;
constexpr s32 kSlopeSlotBit = 0x8;
constexpr s32 kEventSearch = 0, kEventSearchDone = 1, kEventExit = 3;
constexpr u32 kSearchable = 0x2, kSearchTrigger = 0x4;
constexpr s32 kSearchModeFirst = 3;
constexpr s32 kPartJointOnFoot[2] = {80, 81}, kPartJointLarge[2] = {10, 7};

bool on_foot_id(s32 id) { return id >= PLAYER_FIRST_ON_FOOT && id <= PLAYER_LAST_ON_FOOT; }

// A model id a script or save may name: a resource id of 24 bits, bit 31
// (the header-keeping bit) aside.
bool model_id_valid(s32 id) {
  const s32 v = id & 0x7FFFFFFF;
  return v > 0 && v <= 0xFFFFFF;
}

const PlayerAttachRow *attach_row(s32 id) {
  for (const PlayerAttachRow &r : uwamonoAttachIdTable)
    if (id >= r.first && id <= r.last) return &r;
  return nullptr;
}

UwamonoRecord *record_at(s32 index) {
  return index >= 0 && index < UWAMONO_RECORDS ? &uwamonoRecords[index] : nullptr;
}

ZorvActor *part_actor(s32 k) {
  UwamonoRecord *r = record_at(uwamonoPartIndices[k]);
  return r ? r->actor : nullptr;
}

f32 normalised(f32 a) { return Get_Decimal_Surplus_for_Radius(a); }

f32 camera_yaw() { return cameraBlock().live.angles[1]; }

bool studio_camera_is_field() {
  sCamera *c = zglStudioGetCamera2(0);
  return c && c->travelMode == CAMERA_STUDIO_TYPE;
}

// x of the 16-bit stick and twice the 8-bit one: opposite signs give 0,
// else the one further from 0.
s32 combine(s32 a, s32 b) {
  if (a && b && (a < 0) != (b < 0)) return 0;
  return std::abs(a) >= std::abs(b) ? a : b;
}

void set_alpha(ZorvActor *a, f32 alpha) {
  if (!a) return;
  a->alpha = alpha;
  // The draw flag follows the value, so an actor back at full alpha also leaves the translucent
  // drawing.
  if (alpha < 1.0f)
    a->drawFlags |= ZORV_DRAW_ALPHA;
  else
    a->drawFlags &= ~ZORV_DRAW_ALPHA;
}

// The parts shown as the model wants them.
void fix_part_visibility(const UwamonoRecord &p) {
  if (p.sizeClass != UWAMONO_HUMAN_SIZE) return;
  const s32 id = p.source;
  // Models in these two ranges show both parts; other models of human size show just the first.
  const bool both = (id >= 0x10025 && id <= 0x1002B) || (id >= 0x10015 && id <= 0x1001A);
  if (ZorvActor *a = part_actor(0)) a->drawFlags &= ~ZORV_DRAW_HIDDEN;
  if (ZorvActor *a = part_actor(1)) {
    if (both)
      a->drawFlags &= ~ZORV_DRAW_HIDDEN;
    else
      a->drawFlags |= ZORV_DRAW_HIDDEN;
  }
}

void parts_mode(const UwamonoRecord &p, s32 mode) {
  if (p.sizeClass != UWAMONO_HUMAN_SIZE) return;
  for (s32 k = 0; k < 2; ++k)
    if (ZorvActor *a = part_actor(k)) ZorvActorCheckMode(a, mode);
}

void battle_grace(UwamonoRecord &p) {
  s16 &g = gameWork.battleGrace;
  ZorvActor *actors[3] = {p.actor, part_actor(0), part_actor(1)};
  // This branch also runs on frames without any grace, so full opacity returns on the frame after
  // the count has reached 0.
  if (g == 0) {
    p.transparency = 0.0f;
    for (ZorvActor *a : actors) set_alpha(a, 1.0f);
    return;
  }
  // Translucent through the grace, blinking on its odd frames at the end.
  const bool opaque = g <= PLAYER_BLINK_FROM && (g & 1);
  // Transparency is a percentage: 60 gives an alpha of 0.4.
  const f32 alpha = opaque ? 1.0f : (100.0f - p.transparency) / 100.0f;
  for (ZorvActor *a : actors) set_alpha(a, alpha);
  --g;
}

void end_search(UwamonoRecord &p) {
  ZorvActor *a = p.actor;
  // Blending back to selector 0 is needed just when a search motion, mode 3 or above, was started.
  const bool searchMode = uwamonoSquareMode >= kSearchModeFirst && uwamonoSquareMode < kSearchModeFirst + 3;
  uwamonoSquareWaitCount = 0;
  if (searchMode) {
    ZorvActorSetBlendFramesB(a, kBlendFrames);
    ZorvActorSetSelector(a, 0);
  }
  uwamonoSquareMode = -1;
  gameWork.flags &= ~GAME_FLAG_SEARCH;
  fix_part_visibility(p);
}

void search_countdown(UwamonoRecord &p) {
  // The event count and the wait count run side by side. The event goes out on the frame its count
  // falls from 1 to 0, and the count is then set to -1 so that it goes out once.
  if (uwamonoSquareEventCount > 0 && --uwamonoSquareEventCount == 0 && uwamonoSquareMode >= kSearchModeFirst &&
      uwamonoSquareMode < kSearchModeFirst + 3) {
    uwamonoSquareEventCount = -1;
    // The selection is looked up again here, so no event is sent if nothing is selected any more.
    const s32 sel = uwamonoFindSelected();
    if (sel >= 0) {
      uwamonoSendEvent(kEventSearchDone, uwamonoRecords[sel].key, 0);
      if (uwamono_search_flags(sel) & kSearchTrigger) UnlockMapUnit();
    }
  }
  if (uwamonoSquareMode >= 0) {
    // The wait ends below zero, not at it: a count of 10 lasts until the eleventh countdown.
    if (--uwamonoSquareWaitCount < 0) end_search(p);
    zglFontDebugPrintf(16, 32, "square wait %d", (int)uwamonoSquareWaitCount);
  }
}

// Begins a search of the selected record, which the caller has already found to be a valid index
// and searchable. The flag set here keeps the update from choosing a walking motion until
// end_search takes it away.
void start_search(UwamonoRecord &p, s32 sel) {
  ZorvActor *a = p.actor;
  const UwamonoRecord &o = uwamonoRecords[sel];
  s32 kind = uwamono_search_kind(sel);
  // The kind indexes the two timing tables, so a value outside them falls back to 0.
  if (kind < 0 || kind >= PLAYER_SEARCH_KINDS) kind = 0;
  gameWork.flags |= GAME_FLAG_SEARCH;
  uwamonoSendEvent(kEventSearch, o.key, 0);
  const ZglVector at = {a->position[0], a->position[1], a->position[2], 1.0f};
  // The target heading is stored as well as used, so step 13 of the update goes on turning toward
  // the object on later frames while the stick rests.
  a->targetYaw = Get_Angle(&at, &o.position);
  a->rotation[1] = Get_Cursol_by_Reduce_Speed_Angle_Loop(a->rotation[1], a->targetYaw, PLAYER_TURN_RATE);
  ZorvActorSetBlendFrames(a, 0.0f);
  uwamonoMovingFlag = 0;
  ZorvActorCheckMode(a, kSearchModeFirst + kind);
  a->bodyFrame = 0.0f;
  // Both tables are refilled when the player's model changes, so the same kind of search can take
  // longer with one model than with another.
  uwamonoSquareWaitCount = uwamonoSquareWaitTable[kind];
  uwamonoSquareEventCount = uwamonoSearchEventTable[kind];
  if (p.sizeClass == UWAMONO_HUMAN_SIZE) {
    parts_mode(p, kSearchModeFirst + kind);
    fix_part_visibility(p);
  }
  tiMRStateSetSpeed(&a->motionPack.stateA, 1.0f);
  uwamonoSquareMode = kSearchModeFirst + kind;
  ZorvActorSetBlendFramesB(a, kBlendFrames);
  ZorvActorSetSelector(a, 5);
  Vibration_Set_Weak(PLAYER_SEARCH_VIBRATION);
}

// Slopes and elevators under the feet.
void ground_effects(ZorvActor *a, s32 code, f32 magnitude, f32 walk) {
  if (code >= kSlopeFirst && code <= kSlopeLast && (code & kSlopeSlotBit)) {
    // The low three bits pick the slot. Its first two values give the x and z direction of the
    // push, the third its strength and the fourth a factor on the player's own speed.
    const f32 *slot = gameWork.slope[code & 7];
    a->move[0] += slot[0] * walk * slot[2] * 256.0f;
    a->move[2] += slot[1] * walk * slot[2] * 256.0f;
    // Step 7 has already added the full stride, so just the difference is added here: a factor of
    // 0.5 takes away half of it, and 1 changes nothing.
    const f32 push = (slot[3] - 1.0f) * magnitude * walk;
    a->move[0] += std::sin(a->targetYaw) * push;
    a->move[2] += std::cos(a->targetYaw) * push;
  } else if (code >= kElevatorFirst && code <= kElevatorLast) {
    f32 travel[3] = {0, 0, 0};
    elvGetPosition(code & 15, nullptr, travel);
    a->move[0] += travel[0];
    a->move[2] += travel[2];
    // The vertical travel goes straight into the position, because ground_move ignores a rise in
    // the move and uses move[1] for the fall speed.
    a->position[1] += travel[1];
  }
}

// The move along the ground, the fall and the snap to the ground.
void ground_move(ZorvActor *a) {
  // A reference, so what the query learns, such as the attribute that exit_zones reads, stays with
  // the actor.
  sUnduParam &q = a->ground;
  q.flags = (u16)((q.flags & ~UNDU_MODE_MASK) | UNDU_MODE_SLIDE);
  ZglVector at = {a->position[0], a->position[1], a->position[2], 1.0f};
  // UnduCheck may slide or shorten the move by changing `at`. The old position is kept so that the
  // distance really covered can be worked out afterwards.
  const ZglVector before = at;
  const ZglVector move = {a->move[0], 0.0f, a->move[2], 0.0f};
  const f32 h = UnduCheck(&at, &move, &q);
  // Without ground the actor stays where it was, and the cleared move tells the later steps that
  // it did not travel.
  if (h == UNDU_NO_GROUND) {
    a->move[0] = a->move[2] = 0.0f;
    return;
  }
  a->move[0] = at.x - before.x;
  a->move[2] = at.z - before.z;
  a->position[0] = at.x;
  a->position[2] = at.z;
  f32 &y = a->position[1];
  f32 &fall = a->move[1];
  // Three cases: feet below the ground are lifted onto it and a fall ends; a small drop while not
  // falling is followed down, so that steps and slopes do not start a fall; anything else falls.
  if (h > y) {
    y = h;
    fall = 0.0f;
  } else if (fall == 0.0f && y - h < q.stepHeight) {
    y = h;
  } else {
    // The old speed is applied before it grows, so the first frame of a fall changes just the
    // speed and the height begins to drop on the second.
    y += fall;
    fall -= PLAYER_FALL_STEP;
  }
}

void exit_zones(s32 code) {
  u32 &f = gameWork.flags;
  // While a map is being loaded or placed, the zone underfoot is ignored and the flag stays clear.
  const bool justLoaded = f & (GAME_FLAG_MAP_LOADED | GAME_FLAG_MAP_PLACING);
  if (code >= kExitFirst && code <= kExitLast && !justLoaded) {
    // The flag remembers that the player stands in a zone, so the event is sent on entering and
    // not on each frame. Code 258 sends exit 3: its low five bits are 2, plus 1.
    const bool first = !(f & GAME_FLAG_EXIT_ZONE);
    f |= GAME_FLAG_EXIT_ZONE;
    if (first) uwamonoSendEvent(kEventExit, (code & 31) + 1, 0);
  } else {
    f &= ~GAME_FLAG_EXIT_ZONE;
  }
}

// The actor is the source and the record and parts are the copies; a value written to the record's
// position during the frame is lost here.
void copy_out(UwamonoRecord &p) {
  ZorvActor *a = p.actor;
  p.position = {a->position[0], a->position[1], a->position[2], 1.0f};
  p.rotation = {a->rotation[0], a->rotation[1], a->rotation[2], 1.0f};
  if (p.sizeClass != UWAMONO_HUMAN_SIZE) return;
  for (s32 k = 0; k < 2; ++k) {
    ZorvActor *b = part_actor(k);
    if (!b) continue;
    for (int i = 0; i < 4; ++i) {
      b->position[i] = a->position[i];
      b->rotation[i] = a->rotation[i];
      b->prevPosition[i] = a->prevPosition[i];
      b->move[i] = a->move[i];
    }
    b->bodySize = a->bodySize;
  }
}

void log_walk(const UwamonoRecord &p, s32 mode) {
  pc_log("field: player %s at (%.2f, %.2f, %.2f)", mode == 2 ? "runs" : mode == 1 ? "walks" : "stands",
         p.position.x, p.position.y, p.position.z);
}

struct PlayerState {
  // The mode logged last; -1 matches no mode, so the first frame is logged.
  s32 lastMode = -1;
};
PlayerState st;

// 15 (also after a ladder frame): the shared probe, then the record and
// the parts follow the actor.
void frame_end(UwamonoRecord &p, s32 mode) {
  ZorvActor *a = p.actor;
  ZglVector probe = {a->position[0], a->position[1], a->position[2], 1.0f};
  // The query may move the point it is given, so it gets a local one. The template then holds the
  // ground at the player's final place for the sight test.
  UnduCheck(&probe, nullptr, &uwamonoProbeTemplate);
  // The copy comes first so that the record passed on below already has this frame's position.
  copy_out(p);
  scene_player_set({true, {a->position[0], a->position[1], a->position[2]}, p.source, p.flags});
  uwamonoPickTarget(uwamonoCurrentIndex);
  Check_EnemyFound();
  Check_Locater(&p);
  if (mode != st.lastMode) log_walk(p, mode);
  st.lastMode = mode;
}

}  // namespace

extern "C" {

// Maps a range of models to the part models loaded with them; -1 leaves a place empty.
const PlayerAttachRow uwamonoAttachIdTable[PLAYER_ATTACH_ROWS] = {
    {0x10001, 0x10006, {0x10008, -1}},      {0x10009, 0x1000D, {0x1000E, -1}},
    {0x1000F, 0x10014, {-1, -1}},           {0x10015, 0x1001A, {0x10032, 0x10033}},
    {0x1001B, 0x1001F, {0x10020, -1}},      {0x10022, 0x10024, {-1, -1}},
    {0x10025, 0x10029, {0x1002A, 0x1002B}}, {0x14005, 0x14005, {0x14006, 0x14007}},
};

// The ranges do not overlap, so one row at most fits a model.
const PlayerKeyRow uwamonoKeyRangeTable[PLAYER_KEY_ROWS] = {
    {0x10001, 0x10006, {15, 16, 17}, {0, 0, 0}, 0x14005, 29, {9, 14, 49}, {10, 15, 50}, 306},
    {0x10009, 0x1000D, {3, 4, 5}, {0, 0, 0}, 0x14005, 29, {9, 14, 49}, {10, 15, 50}, 304},
    {0x1000F, 0x10014, {15, 16, 17}, {0, 0, 0}, 0x14005, 29, {9, 14, 49}, {10, 15, 50}, 303},
    {0x10015, 0x1001A, {15, 16, 17}, {0, 0, 0}, 0x14005, 29, {9, 14, 49}, {10, 15, 50}, 305},
    {0x1001B, 0x1001F, {15, 16, 17}, {0, 0, 0}, 0x14005, 29, {9, 14, 49}, {10, 15, 50}, 307},
    {0x10022, 0x10024, {3, 4, 5}, {0, 0, 0}, 0x14005, 29, {9, 14, 49}, {10, 15, 50}, 301},
    {0x10025, 0x10029, {15, 16, 17}, {0, 0, 0}, 0x14005, 29, {9, 14, 49}, {10, 15, 50}, 302},
    {0x14002, 0x14002, {25, 26, 26}, {0, 0, 0}, 0x10023, 21, {14, 19, 19}, {15, 20, 20}, 401},
    {0x14003, 0x14003, {25, 26, 26}, {0, 0, 0}, 0x10023, 19, {14, 19, 19}, {15, 20, 20}, 403},
    {0x14005, 0x14005, {25, 26, 26}, {0, 0, 0}, 0x10023, 34, {14, 19, 19}, {15, 20, 20}, 402},
};

// Indices into uwamonoRecords, or -1 when there is no such part; record_at turns both cases into a
// record or null.
s32 uwamonoPartIndices[2] = {-1, -1};
u8 uwamonoKeyColorA[3] = {255, 255, 255}, uwamonoKeyColorB[3];
u16 uwamonoSearchEventTable[PLAYER_SEARCH_KINDS], uwamonoSquareWaitTable[PLAYER_SEARCH_KINDS];
u16 uwamonoKeyEffectId;
// -1 in both means that no search is running.
s32 uwamonoSquareEventCount = -1, uwamonoSquareMode = -1;
void *uwamonoSearchEffectHandle;
// Nonzero while the motion chosen last is a walk or a run.
s32 uwamonoMovingFlag;
f32 cameraNorthAngle;
// Works for one load: resPlayerSlotLoadWithParts reads it and clears it again.
s32 playerSlotSkipHeaderFlag;

void resPlayerSlotLoadWithParts(s32 slot, s32 id) {
  if (slot < 0 || slot >= RES_PLAYER_SLOTS || !model_id_valid(id)) {
    pc_log("field: player slot %d cannot take model %#x", (int)slot, (unsigned)id);
    return;
  }
  const s32 model = id & 0x7FFFFFFF;
  // The header-keeping bit comes from the flag alone; a bit 31 in the given id has already been
  // stripped.
  const s32 keep = playerSlotSkipHeaderFlag ? 0 : kHeaderKeep;
  playerSlotSkipHeaderFlag = 0;
  resPlayerSlotLoadID(slot, model | keep, nullptr);
  // The parts go into the same slot, after the model they belong to.
  if (const PlayerAttachRow *row = attach_row(model))
    for (s32 part : row->part)
      if (part != -1) resPlayerSlotLoadID(slot, part, nullptr);
}

void resPlayerSlotsLoadModels(s32 id0, s32 id1, s32 id2) {
  const s32 ids[RES_PLAYER_SLOTS] = {id0, id1, id2};
  // Works in two passes, so that a model already held is not loaded again or overwritten. With C
  // in slot 0 and A, B, C wanted, C stays, A goes to slot 1 and B to slot 2.
  bool slotTaken[RES_PLAYER_SLOTS] = {}, idPlaced[RES_PLAYER_SLOTS] = {};
  for (s32 k = 0; k < RES_PLAYER_SLOTS; ++k) {
    if (!model_id_valid(ids[k])) {
      idPlaced[k] = true;  // no model: nothing to place
      continue;
    }
    const s32 owner = resPlayerSlotFindByOwner(ids[k]);
    if (owner >= 0) slotTaken[owner] = idPlaced[k] = true;
  }
  s32 next = 0;
  for (s32 k = 0; k < RES_PLAYER_SLOTS; ++k) {
    if (idPlaced[k]) continue;
    while (next < RES_PLAYER_SLOTS && slotTaken[next]) ++next;
    if (next == RES_PLAYER_SLOTS) break;
    resPlayerSlotLoadWithParts(next, ids[k]);
    slotTaken[next] = true;
  }
}

void uwamonoChangePlayerModel(s32 idWord) {
  s32 id = idWord & 0x7FFFFFFF;
  // Refused before anything is changed, so the player and its parts stay as they were.
  if (!model_id_valid(id)) {
    pc_log("field: player model %#x is no model id; the player keeps its model", (unsigned)idWord);
    return;
  }
  game_res_wait_cd("the player's model change");
  uwamonoPartIndices[0] = uwamonoPartIndices[1] = -1;
  s32 player = -1, parts = 0;
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    // The last persistent record becomes the player, and the first two persistent records without
    // AI become the parts, in index order.
    if (uwamonoRecords[i].state == UWAMONO_PERSISTENT) player = i;
    if (uwamonoRecords[i].state == UWAMONO_PERSISTENT_NO_AI && parts < 2) uwamonoPartIndices[parts++] = i;
  }
  s32 slot = resPlayerSlotFindByOwner(id);
  // A model that no slot holds is loaded into slot 0.
  if (slot < 0) {
    resPlayerSlotUpdate(0);
    slot = 0;
  }
  UwamonoRecord *p = record_at(player);
  if (!p || !p->actor) {
    pc_log("field: no player record to take model %#x", (unsigned)id);
    return;
  }
  uwamonoCurrentIndex = player;
  p->flags |= kRecordMarked;
  ZorvActor *a = p->actor;
  // A model the actor already wears is not loaded again, but the sizes, speeds and tables below
  // are still set afresh.
  if (a->resourceId != id) {
    u32 set = 0;
    if (resPlayerSlotLoadID(slot, id, &set) < 0 || !set) {
      pc_log("field: player model %#x failed to load; the player keeps model %#x", (unsigned)id,
             (unsigned)a->resourceId);
      // The kept model still gets its own size class's speeds and sizes: a
      // cleared gameWork would otherwise leave the player unable to walk.
      id = a->resourceId;
    } else {
      zorv_actor_take_set(a, set);
      ZorvActorAllocMatrices(a);
      ZorvActorSetBlendFrames(a, kBlendFrames);
      ZorvActorSetMode(a, 0);
      // Actor and record must carry the same id: this function compares the actor's, while the
      // part visibility and the attaching read the record's.
      a->resourceId = p->source = id;
    }
  }
  uwamonoLadderState = 0;
  // These are the values for walking on foot; the branch for large models further down replaces
  // them.
  p->collisionSize.x = a->bodySize = kOnFootSize;
  a->ground.wallGroup = 1;
  p->sizeClass = on_foot_id(id) ? UWAMONO_HUMAN_SIZE : UWAMONO_ROBOT_SIZE;
  gameWork.flags &= ~GAME_FLAG_MESSAGE;
  gameWork.reachDistance.current = 6.0f;
  gameWork.reachHeight.current = 0.2f;
  for (GameWorkPair<f32> &v : gameWork.playerScale) v.current = 1.0f;
  gameWork.ladderClimbFrames.current = 15;
  uwamonoKeyColorA[0] = uwamonoKeyColorA[1] = uwamonoKeyColorA[2] = 255;
  for (const PlayerKeyRow &row : uwamonoKeyRangeTable) {
    // A model outside all rows keeps the search timings and effect id of the model before it; its
    // first key colour is the white set above.
    if (id < row.first || id > row.last) continue;
    for (int c = 0; c < 3; ++c) uwamonoKeyColorA[c] = (u8)row.colourA[c], uwamonoKeyColorB[c] = (u8)row.colourB[c];
    for (int k = 0; k < PLAYER_SEARCH_KINDS; ++k)
      uwamonoSearchEventTable[k] = (u16)row.eventCounts[k], uwamonoSquareWaitTable[k] = (u16)row.waitCounts[k];
    ZorvActorSetInitCode(a, row.initCode);
    uwamonoKeyEffectId = (u16)row.effectId;
  }
  if (p->sizeClass == UWAMONO_HUMAN_SIZE) {
    gameWork.walkSpeed.current = kOnFootWalk;
    p->collisionSize.x = a->bodySize = kOnFootSize;
    p->scale = {1.0f, 1.0f, 1.0f, 1.0f};
  } else {
    gameWork.walkSpeed.current = kLargeWalk;
    p->collisionSize.x = a->bodySize = kLargeSize;
    p->scale = {kLargeScale, kLargeScale, kLargeScale, 1.0f};
    gameWork.reachDistance.current = 20.0f;
    gameWork.reachHeight.current = 1.0f;
  }
  // Comes after the size class is set, because that decides which joints the parts hang on.
  uwamonoAttachPlayerParts();
  UnlockMapUnit();
  seFootBanksLoad();
  pc_log("field: the player is model %#x", (unsigned)id);
}

void uwamonoAttachPlayerParts(void) {
  UwamonoRecord *p = uwamonoCurrentRecord();
  if (!p || !p->actor) return;
  ZorvActor *a = p->actor;
  const bool onFoot = p->sizeClass == UWAMONO_HUMAN_SIZE;
  for (s32 k = 0; k < 2; ++k) {
    ZorvActor *b = part_actor(k);
    if (!b) continue;
    // Each part is released before it is attached, so the function can run again on parts that
    // already hang on the actor.
    ZorvActorReleaseChild(a, b);
    if (onFoot) {
      // The second part starts hidden; fix_part_visibility shows it during the update for the
      // models that use both.
      if (k == 0)
        b->drawFlags &= ~ZORV_DRAW_HIDDEN;
      else
        b->drawFlags |= ZORV_DRAW_HIDDEN;
    }
    ZorvActorAttachChildToJoint(a, b, onFoot ? kPartJointOnFoot[k] : kPartJointLarge[k]);
  }
  for (const PlayerKeyRow &row : uwamonoKeyRangeTable)
    if (p->source >= row.first && p->source <= row.last) ZorvActorSetInitCode(a, row.initCode);
}

void uwamonoPlayerUpdate(void) {
  UwamonoRecord *pp = uwamonoCurrentRecord();
  if (!pp || !pp->actor) {
    // An empty player is published, so that the scene does not go on with the last known position.
    scene_player_set(ScenePlayer{});
    return;
  }
  UwamonoRecord &p = *pp;
  ZorvActor *a = p.actor;
  const s32 self = uwamonoCurrentIndex;
  // 1: the frame's start.
  for (int i = 0; i < 4; ++i) a->prevPosition[i] = a->position[i];
  // move[1] is left out on purpose of this reset: it holds the fall speed, which has to last from
  // frame to frame.
  a->move[0] = a->move[2] = 0.0f;
  for (s32 k = 0; k < 2; ++k)
    if (ZorvActor *b = part_actor(k)) {
      for (int i = 0; i < 4; ++i) b->prevPosition[i] = a->position[i];
      b->bodySize = a->bodySize;
      b->move[0] = b->move[2] = 0.0f;
    }
  u32 &flags = gameWork.flags;
  // The previous positions are already brought up to date at this point, so a paused frame looks
  // like one without movement.
  if ((flags & GAME_FLAG_PAUSE) || !studio_camera_is_field()) return;
  battle_grace(p);
  // 4: on a ladder the ladder moves the player.
  if (Ladder_Main()) {
    fix_part_visibility(p);
    frame_end(p, a->mode);
    return;
  }
  search_countdown(p);

  // 6: the stick.
  const PadPort &pad = PadData[0];
  // An open message silences the stick, unless input is being replayed.
  const bool message = (flags & GAME_FLAG_MESSAGE) && !(flags & GAME_FLAG_REPLAY_INPUT);
  s32 x = 0, y = 0;
  if (flags & GAME_FLAG_REPLAY_INPUT) {
    // A replay repeats the stick values stored last and leaves them as they are; live input alone
    // renews them.
    x = gameWork.lastStickX;
    y = gameWork.lastStickY;
  } else if (!message) {
    x = combine(pad.padX, 2 * pad.lxDz);
    y = combine(pad.padY, 2 * pad.lyDz);
    gameWork.lastStickX = x;
    gameWork.lastStickY = y;
    gameWork.lastGroundCode = (u32)a->ground.attribute;
  }
  // The camera's yaw is taken just while the stick rests. A direction held down therefore keeps
  // its heading in the world although the camera turns.
  if (x == 0 && y == 0) cameraNorthAngle = camera_yaw();

  // 7: direction and speed.
  constexpr f32 kMost = (f32)PLAYER_MAGNITUDE_MAX, kWalkMost = (f32)PLAYER_WALK_MAX;
  f32 magnitude = std::sqrt((f32)x * x + (f32)y * y);
  // A diagonal is longer than either axis, 200 and 200 giving about 283, hence the cap.
  if (magnitude > kMost) magnitude = kMost;
  // A resting stick has no direction, so the last target heading is kept.
  if (magnitude > 0.0f) a->targetYaw = normalised(cameraNorthAngle + player_stick_direction(x, y));
  if ((pad.buttons & ZGL_PAD_R2) && magnitude > kWalkMost) magnitude = kWalkMost;
  const f32 walk = gameWork.walkSpeed.current;
  // Yaw 0 points along +z, which is why sine goes to x and cosine to z.
  a->move[0] += std::sin(a->targetYaw) * magnitude * walk;
  a->move[2] += std::cos(a->targetYaw) * magnitude * walk;

  // 8: the motion.
  s32 mode = a->mode;
  if (!message && !(flags & GAME_FLAG_SEARCH)) {
    f32 speed = 1.0f;
    if (magnitude >= kWalkSpeedFrom) {
      mode = 2, speed = magnitude / kMost;
    } else if (magnitude > 0.0f) {
      // The walk animation keeps pace with the stick: a magnitude of 96 plays at 96 * 2.6 / 192 =
      // 1.3.
      mode = 1, speed = magnitude * kWalkAnimation;
    } else if (mode < 3 || mode > 5) {
      // Modes 3 to 5, the search motions, are kept while the stick rests; other modes fall back to
      // standing.
      mode = 0;
    }
    // Set on every frame that gets here, not just on a change of mode, so the pace follows the
    // stick within one motion.
    tiMRStateSetSpeed(&a->motionPack.stateA, speed);
    if (mode != a->mode) {
      a->motionFlags &= ~ZORV_MOTION_BODY_ONCE;
      // The flag still describes the motion being left, so it has to be read before it is renewed
      // below.
      if (uwamonoMovingFlag) ZorvActorSetBlendLocal(a);
      ZorvActorCheckMode(a, mode);
      ZorvActorSetBlendFrames(a, kBlendFrames);
      uwamonoMovingFlag = mode == 1 || mode == 2;
      parts_mode(p, mode);
    }
  }

  // 9: the object in front; CIRCLE talks to a character, a record with the
  // talk flag talks by itself, once: the flag goes as its talk starts, so
  // it does not start again each time the window closes.
  const s32 talk = uwamonoFindTalkTarget(self, kTalkReach);
  if (talk >= 0) {
    zglFontDebugPrintf(16, 48, "talk target %d", (int)talk);
    UwamonoRecord &t = uwamonoRecords[talk];
    const bool circle = pad.pressed & ZGL_PAD_CIRCLE;
    const bool character = t.state == UWAMONO_CHARACTER && t.source >= kTalkIdFirst && t.source <= kTalkIdLast;
    const bool itself = !circle && (t.flags & UWAMONO_TALKS_BY_ITSELF);
    // While a message window is in use nothing starts, and the record keeps its talk flag for a
    // later frame.
    if (((circle && character) || itself) && !msgWindowInUse()) {
      talkSetResult(t.key);
      if (itself) t.flags &= ~UWAMONO_TALKS_BY_ITSELF;
      pc_log(itself ? "field: record %d (key %d) talks to the player" : "field: the player talks to record %d (key %d)",
             (int)talk, (int)t.key);
      // The player stands still for the talk; the local mode is changed too because frame_end logs
      // it.
      mode = 0;
      ZorvActorCheckMode(a, 0);
    }
  }

  // 10: running is heard; moving clears the selection.
  if (mode == 2) {
    const ZglVector at = {a->position[0], a->position[1], a->position[2], 1.0f};
    Enemy_FindByEar(self, &at);
  }
  if (magnitude > 0.0f) uwamonoMoveSelection(0);

  // 11: selection and search.
  if (!(flags & (GAME_FLAG_MESSAGE | GAME_FLAG_SEARCH)) && uwamonoSquareEventCount <= 0) {
    if (pad.pressed & ZGL_PAD_L1)
      uwamonoMoveSelection(1);
    else if (pad.pressed & ZGL_PAD_R1)
      uwamonoMoveSelection(-1);
    else if (pad.pressed & ZGL_PAD_SQUARE) {
      const s32 sel = uwamonoFindSelected();
      if (sel >= 0 && (uwamono_search_flags(sel) & kSearchable)) start_search(p, sel);
    }
  }

  // 12: slopes and elevators.
  ground_effects(a, a->ground.attribute, magnitude, walk);

  // 13: turn, move along the ground, fall.
  if (!message) a->rotation[1] = Get_Cursol_by_Reduce_Speed_Angle_Loop(a->rotation[1], a->targetYaw, PLAYER_TURN_RATE);
  // Must precede step 14, which needs the position after the move and the attribute of the new
  // ground.
  ground_move(a);

  // 14: map units, other characters, exit zones.
  UwamonoBody body;
  body.position = {a->position[0], a->position[1], a->position[2], 1.0f};
  // ground_move has replaced the wanted move by the distance really covered, and the position
  // above already includes it, as UwamonoBody expects.
  body.move = {a->move[0], 0.0f, a->move[2], 0.0f};
  body.radius = p.collisionSize.x;
  body.height = p.collisionSize.y;
  // A copy, so the obstacle test works on its own query block and the actor's stays as ground_move
  // left it.
  body.ground = a->ground;
  HitCheckMapUnitWithNyuru(&body);
  // Just x and z come back; the height remains the one ground_move settled.
  a->position[0] = body.position.x;
  a->position[2] = body.position.z;
  const s32 other = uwamonoFindOverlapRecord(self, nullptr, 1.0f);
  if (other >= 0) uwamonoPushOutOfActor(self, uwamonoRecords[other].actor);
  // Cleared only now, because uwamonoPushOutOfActor subtracts the move to find where the player
  // came from.
  a->move[0] = a->move[2] = 0.0f;
  exit_zones(a->ground.attribute);
  fix_part_visibility(p);

  frame_end(p, mode);
}

void uwamonoPickTarget(s32 index) {
  if (!record_at(index)) return;
  const s32 sel = uwamonoFindSelected();
  if (gameWork.flags & GAME_FLAG_MESSAGE) {
    Actor_LookAt_Release(index, 0);
  } else if (sel >= 0) {
    Actor_LookAt_Set(index, 0, sel, nullptr);
  } else {
    Actor_LookAt_Release(index, 0);
  }
  Actor_LookAt(index);
}

// Returns the first character or persistent record in index order that is touched, which need not
// be the nearest. A given position lets a caller try out a place before moving there; null uses
// where the record stands now.
s32 uwamonoFindOverlapRecord(s32 index, const ZglVector *position, f32 scale) {
  const UwamonoRecord *self = record_at(index);
  if (!self) return -1;
  ZglVector at;
  if (position)
    at = *position;
  else if (self->actor)
    at = {self->actor->position[0], self->actor->position[1], self->actor->position[2], 1.0f};
  else
    at = self->position;
  const f32 own = self->collisionSize.x;
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    const UwamonoRecord &o = uwamonoRecords[i];
    if (i == index || (o.state != UWAMONO_CHARACTER && o.state != UWAMONO_PERSISTENT) || !o.actor) continue;
    // A radius of zero marks a record that is no obstacle.
    if (o.collisionSize.x == 0.0f || !uwamonoRecordsOverlap(self, &o)) continue;
    const ZglVector theirs = {o.actor->position[0], o.actor->position[1], o.actor->position[2], 1.0f};
    // Touching counts as overlap: two radii of 0.64 at scale 1 overlap up to and including a
    // distance of 1.28.
    if (Get_Distance(&at, &theirs) <= (own + o.collisionSize.x) * scale) return i;
  }
  return -1;
}

s32 uwamonoPushOutOfActor(s32 index, ZorvActor *other) {
  UwamonoRecord *r = record_at(index);
  if (!r || !r->actor || !other) return 0;
  ZorvActor *a = r->actor;
  const f32 was[3] = {a->position[0], a->position[1], a->position[2]};
  s32 otherIndex = -1;
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i)
    if (uwamonoRecords[i].actor == other) otherIndex = i;
  // An actor that belongs to no record is measured by its own body size.
  const f32 otherSize = otherIndex >= 0 ? uwamonoRecords[otherIndex].collisionSize.x : other->bodySize;
  // The place before this frame's move tells from which side the actor came, so it is pushed back
  // to that side even if it has already gone past the other's centre.
  const ZglVector back = {a->position[0] - a->move[0], a->position[1], a->position[2] - a->move[2], 1.0f};
  const ZglVector them = {other->position[0], other->position[1], other->position[2], 1.0f};
  const f32 angle = Get_Angle(&them, &back);
  ZglVector out;
  // The small clearance is needed because touching counts as overlap: radii of 0.64 and 0.64 give
  // 1.29, just beyond the limit of 1.28.
  Get_Point_By_AngleLength(&them, &out, angle, r->collisionSize.x + otherSize + kPushClear);
  out.y = back.y;
  // The new place is tried with copies of the query block and the point, so a refusal leaves the
  // actor's ground data untouched.
  sUnduParam q = a->ground;
  ZglVector probe = out;
  const f32 h = UnduCheck(&probe, nullptr, &q);
  if (uwamonoFindOverlapRecord(index, &out, 1.0f) == -1 && HitCheckMapUnitPosSize(&out, r->collisionSize.x) == -1 &&
      h != UNDU_NO_GROUND) {
    // Reached when no other character and no obstacle is at the new place and it has ground. The
    // query block is taken over together with the position, so that both describe the same spot.
    a->position[0] = out.x;
    a->position[1] = h;
    a->position[2] = out.z;
    a->ground = q;
    return 1;
  }
  a->position[0] = was[0], a->position[1] = was[1], a->position[2] = was[2];
  return 0;
}

}  // extern "C"

f32 player_stick_direction(s32 x, s32 y) {
  const f32 angle = std::atan2((f32)x, (f32)y);
  // Rounds to the nearest sixteenth of a turn, 22.5 degrees; adding half a step makes floor round.
  // 30 degrees becomes 41.25 / 22.5 = 1.83, floored to 1, which gives 22.5 degrees. A stick along
  // +y gives 0.
  return std::floor((angle + kSixteenth / 2.0f) / kSixteenth) * kSixteenth;
}

// Puts the search, motion and camera state back to idle, so that one run does not carry over into
// the next. The search tables, key colours and records are not touched.
void player_reset_for_tests(void) {
  uwamonoPartIndices[0] = uwamonoPartIndices[1] = -1;
  uwamonoSquareEventCount = uwamonoSquareMode = -1;
  uwamonoSquareWaitCount = 0;
  uwamonoMovingFlag = 0;
  cameraNorthAngle = 0.0f;
  playerSlotSkipHeaderFlag = 0;
  st = PlayerState{};
  scene_player_set(ScenePlayer{});
}

