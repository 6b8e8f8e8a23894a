/*
 * Works out what the player stands in, can reach or can talk to, and turns that into script
 * events, markers and a selection. Check_Locater tests each locator pair against the player and
 * hands the first hit to the trigger for its shape, which may send an event; the last locator met
 * is remembered so that entry events go out once. Apart from that, a record has a reach state,
 * which uwamonoUpdateInReach and uwamonoMoveSelection change together with its two marker effects.
 * The talk search only reads the records and answers an index.
 */
#include "game2/field/uwamono_interact.h"

#include <cmath>

#include "common/field/geometry.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_start.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/sound.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/field/geometry.h"
#include "game2/field/ladder.h"
#include "game2/field/obj_collision.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/pending_owners.h"
#include "game2/script/sb_thread.h"
#include "game2/script/scene_load.h"
#include "platform/console/log.h"

s32 uwamonoSquareWaitCount;
s32 locaterHitFlag;

namespace {

constexpr f32 kPi = 3.14159265f;
constexpr f32 kDegree = kPi / 180.0f;
constexpr f32 kFullTurn = 6.28f;       // an arc this wide takes every heading
constexpr f32 kLocatorHalfHeight = 0.5f;
constexpr f32 kStripHalfWidth = 0.3f;
constexpr f32 kFanOpening = 0.8727f;   // 50 degrees
constexpr f32 kTalkHeight = 2.0f;
constexpr f32 kTalkSlack = 0.1f, kTalkSideSlack = 0.5f;
constexpr f32 kTalkFacing = 30.0f * kDegree;
constexpr f32 kTalkPointRobot = 7.5f, kTalkPointHuman = 1.5f;
constexpr f32 kNoTarget = 9999.9f;
constexpr f32 kNearestMost = 1000.0f;
constexpr u16 kPressFlag = 0x20;
constexpr s32 kMarkerReach = 0x100C801D, kMarkerSelected = 0x100C801E;
constexpr u32 kSoundInReach = 0x2000003, kSoundSelection = 0x2000004;
constexpr s32 kEventLocator = 2;
constexpr s32 kDoorReachFar = 5;

// The values do not rise with closeness: selected is 1 and merely in reach is 2. Compare them by
// name, never by size.
enum : u8 { REACH_OUT = 0, REACH_SELECTED = 1, REACH_IN = 2 };
enum : u8 { SHAPE_PARTNER = 10 };

// The player's last locator, kept with the actor it was met by.
struct LastLocator {
  const ZorvActor *actor = nullptr;
  s32 index = -1;
};
LastLocator last;

// Another actor counts as having met no locator, so after the player's actor changes, the locator
// it stands in can fire again.
s32 last_locator(const UwamonoRecord &p) { return last.actor == p.actor ? last.index : -1; }
void set_last_locator(const UwamonoRecord &p, s32 index) { last = {p.actor, index}; }

// While this holds, locators, reach and talk targets are all left alone.
bool placing() { return (gameWork.flags & GAME_FLAG_MAP_PLACING) && gameWork.entryPoint != -1; }
// Both ends of the range belong to it.
bool human_sized(s32 id) { return id >= 0x10000 && id <= 0x13FFF; }

ZglVector actor_position(const ZorvActor *a) { return {a->position[0], a->position[1], a->position[2], 1.0f}; }
ZglVector actor_previous(const ZorvActor *a) {
  return {a->prevPosition[0], a->prevPosition[1], a->prevPosition[2], 1.0f};
}

// Whether `heading` lies within `direction` +- width / 2.
bool heading_within(f32 heading, f32 direction, f32 width) {
  // Width is the whole arc: direction 1.0 and width 0.5 take headings from 0.75 to 1.25. A full
  // turn is answered first, since its two limits would fall on nearly the same heading.
  if (width >= kFullTurn) return true;
  return Check_Angle(heading, direction - width / 2.0f, direction + width / 2.0f) != 0;
}

bool circle_pressed() {
  // While GAME_FLAG_NO_MENUS is set the button counts as not pressed, so triggers that wait for it
  // stay silent.
  return !(gameWork.flags & GAME_FLAG_NO_MENUS) && (PadData[0].pressed & kPressFlag);
}

// Each event is logged with where it went; `said` false for the styles that
// send every frame while the player stays inside.
s32 send_event(s32 kind, s32 value1, s32 value2, bool said) {
  // A kind outside 0 to 8 gets no thread, and the answer is then -1, the same as when no scene
  // image is there.
  const s32 id = kind >= 0 && kind <= 8 ? uwamonoEventIds[kind] : -1;
  const SbImage *image = (const SbImage *)map_scene_image();
  s32 r = -1;
  if (id != -1 && image) {
    const SbMessage m = {kind, -1, {value1, value2}};
    r = sbThreadEnqueue(image, id, &m, nullptr);
  }
  if (said) {
    if (r == -1)
      pc_log("field: event %d (%d, %d): nobody listens", (int)kind, (int)value1, (int)value2);
    else if (r == 0)
      pc_log("field: event %d (%d, %d): thread %d does not take it", (int)kind, (int)value1, (int)value2, (int)id);
    else
      pc_log("field: event %d (%d, %d) to thread %d", (int)kind, (int)value1, (int)value2, (int)id);
  }
  return r;
}

void send_locator_event(const UwamonoRecord &player, const UwamonoRecord &locator, bool said = true) {
  send_event(kEventLocator, player.key, locator.key, said);
}

void start_marker(void *&slot, s32 key, const ZglVector &at, const f32 *scale) {
  // A filled slot is left as it is, so callers may ask on every pass without starting a second
  // effect and losing the handle of the first.
  if (slot) return;
  slot = scale ? sefCreateEffectCf2(key, &at.x, nullptr, scale, -1) : sefCreateEffectCf(key, &at.x, nullptr);
}

void delete_marker(void *&slot) {
  if (!slot) return;
  sefDeleteEffectCf(slot);
  // The slot has to be emptied, or start_marker would take the deleted effect for a living one.
  slot = nullptr;
}

bool usable(const UwamonoRecord &r) {
  return r.state != UWAMONO_FREE && r.state != UWAMONO_PERSISTENT && r.state != UWAMONO_EFFECT;
}

// Back to in reach, its selected marker started again at its marker point.
void unselect(UwamonoRecord &r, const UwamonoRecord &player) {
  r.reachState = REACH_IN;
  // Must come before start_marker, which does nothing while the slot is filled.
  delete_marker(r.markerEffect2);
  const ZglVector at = {r.position.x + r.markerOffset.x, r.position.y + r.markerOffset.y + r.collisionSize.y / 2.0f,
                        r.position.z + r.markerOffset.z, 1.0f};
  // The marker grows with the size class of the player, not with the record it belongs to.
  const f32 scale[4] = {player.sizeClass, player.sizeClass, player.sizeClass, 1.0f};
  start_marker(r.markerEffect2, kMarkerSelected, at, scale);
}

s32 first_in_reach() {
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i)
    if (usable(uwamonoRecords[i]) && uwamonoRecords[i].reachState == REACH_IN) return i;
  return -1;
}

s32 selected_index() {
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    const UwamonoRecord &r = uwamonoRecords[i];
    if (r.state != UWAMONO_FREE && r.state != UWAMONO_PERSISTENT && r.reachState == REACH_SELECTED) return i;
  }
  return -1;
}

// The vertical test of talk points and doors: the player's feet between the
// record's base less the player's size and its top.
bool within_height(const UwamonoRecord &r, f32 playerY, f32 size) {
  // A base at 0 with height 2 and a size of 1.5 accepts feet from -1.5 to 2, ends included.
  return r.position.y - size <= playerY && playerY <= r.position.y + r.collisionSize.y;
}

using Trigger = s32 (*)(UwamonoRecord *, UwamonoRecord *, UwamonoRecord *);

}  // namespace

extern "C" {

s32 uwamonoSendEvent(s32 kind, s32 value1, s32 value2) { return send_event(kind, value1, value2, true); }

// Areas of the locator shapes around the locator L and its partner P.
s32 Check_InsideID(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner) {
  if (!player || !locator || !partner || !player->actor) return 0;
  // The previous position is needed as well, so that a quick step right across a line is still
  // noticed.
  const ZglVector now = actor_position(player->actor), before = actor_previous(player->actor);
  const ZglVector &l = locator->position, &p = partner->position;
  // The partner sets the size of the shape: its distance from the locator is the radius of the
  // circles, half the side of the squares and the length of the strip.
  const f32 r = Get_Distance(&l, &p);
  switch (locator->locatorShape) {
    case 1: {
      if (Check_CrossingOver(&before, &now, &l, &p)) return 1;
      const ZglVector &lc = locator->locatorCorner, &pc = partner->locatorCorner;
      if (lc.w == 0.0f && pc.w == 0.0f) return 0;  // no corners: no quad
      // Either end of the step inside the quad is enough.
      return uwamonoQuadEdgesVisible(&now, &l, &p, &pc, &lc) || uwamonoQuadEdgesVisible(&before, &l, &p, &pc, &lc);
    }
    case 2: {
      const f32 yaw = player->actor->rotation[1];
      // Shape 2 reacts to a line in front of the player, probed one size class ahead. Yaw 0 looks
      // along +z, as x takes the sine and z the cosine.
      const ZglVector ahead = {now.x + std::sin(yaw) * player->sizeClass, now.y, now.z + std::cos(yaw) * player->sizeClass,
                               1.0f};
      return Check_CrossingOver(&now, &ahead, &l, &p);
    }
    case 3: case 4: case 5: case 6: return Get_Distance(&l, &now) <= r;
    // These squares lie along the world axes; the locator's own rotation plays no part.
    case 7: case 8: case 9: return std::fabs(now.x - l.x) <= r && std::fabs(now.z - l.z) <= r;
    // A strip 0.6 wide that runs from the locator towards lower z: with the locator at z 10 and r
    // 4 it covers z 6 to 10.
    case 11: return std::fabs(now.x - l.x) <= kStripHalfWidth && l.z - r <= now.z && now.z <= l.z;
    default: return 0;
  }
}

// Once on entry: not while this is still the last locator met.
static s32 once_on_entry(UwamonoRecord *player, UwamonoRecord *locator) {
  // Check_Locater stores the new index only after the trigger has run, so this still compares with
  // the locator of the pass before.
  if (last_locator(*player) == (s32)(locator - uwamonoRecords)) return 0;
  send_locator_event(*player, *locator);
  return 1;
}

s32 uwamonoSearchArcHit(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner) {
  if (last_locator(*player) == (s32)(locator - uwamonoRecords)) return 0;
  // Locators keep their arc in the turn fields: the direction in their own rotateFrom.x, the width
  // in the partner's rotateTo.x. A turn started on either would overwrite it.
  const f32 width = partner->rotateTo.x;
  // Tests the yaw the actor is turning to, whereas uwamonoSearchFacingHit tests the yaw it has
  // now.
  if (width < kFullTurn && !heading_within(player->actor->targetYaw, locator->rotateFrom.x, width)) return 0;
  send_locator_event(*player, *locator);
  return 1;
}

// Has no test against the last locator, so each new press sends the event again while the player
// stays inside and faces the right way.
s32 uwamonoSearchFacingHit(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner) {
  if (!circle_pressed()) return 0;
  if (!heading_within(player->actor->rotation[1], locator->rotateFrom.x, partner->rotateTo.x)) return 0;
  send_locator_event(*player, *locator);
  return 1;
}
s32 uwamonoSearchFacingHitShape4(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner) {
  return uwamonoSearchFacingHit(player, locator, partner);
}
s32 uwamonoSearchCircleFacing(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner) {
  return uwamonoSearchFacingHit(player, locator, partner);
}

s32 EventCheck_Square_Button_Center(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner) {
  if (!circle_pressed()) return 0;
  const ZglVector at = actor_position(player->actor);
  const f32 radius = player->actor->bodySize;
  if (!Check_InsideFan(-1, &at, player->actor->rotation[1], kFanOpening, &locator->position,
                       partner->rotateTo.x * 180.0f / kPi, radius, -1))
    return 0;
  send_locator_event(*player, *locator);
  return 1;
}

s32 uwamonoSearchPlainHit(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *) {
  // The event goes out on every pass while the player is inside; only the log line is limited to
  // the pass of entry.
  send_locator_event(*player, *locator, last_locator(*player) != (s32)(locator - uwamonoRecords));
  return 1;
}
s32 uwamonoSearchPlainHitShape9(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner) {
  return uwamonoSearchPlainHit(player, locator, partner);
}
s32 uwamonoSearchTouchHitShape3(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *) {
  return once_on_entry(player, locator);
}
s32 uwamonoSearchTouchHitShape7(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *) {
  return once_on_entry(player, locator);
}
s32 uwamonoSearchTouchHitShape11(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *) {
  return once_on_entry(player, locator);
}

void uwamonoGetSectorEnds(UwamonoRecord *, UwamonoRecord *, UwamonoRecord *) {}

// At most one locator acts in a pass, the lowest index that contains the player, so overlapping
// locators depend on their order in the table. The early returns keep the last locator as it was.
void Check_Locater(UwamonoRecord *player) {
  if (!player || !player->actor) return;
  if (gameWork.resume != 0 || placing()) return;
  // Indexed by locatorShape, so the order is fixed. The empty entries are the shapes that the scan
  // passes over.
  static const Trigger styles[12] = {
      nullptr,
      uwamonoSearchArcHit,
      uwamonoSearchFacingHit,
      uwamonoSearchTouchHitShape3,
      uwamonoSearchFacingHitShape4,
      EventCheck_Square_Button_Center,
      uwamonoSearchPlainHit,
      uwamonoSearchTouchHitShape7,
      uwamonoSearchCircleFacing,
      uwamonoSearchPlainHitShape9,
      nullptr,
      uwamonoSearchTouchHitShape11,
  };
  const f32 y = player->actor->position[1];
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    UwamonoRecord &l = uwamonoRecords[i];
    if (l.state != UWAMONO_LOCATOR || l.locatorShape == 0 || l.locatorShape == SHAPE_PARTNER) continue;
    // Locators act only within half a unit above or below the actor, which keeps those on other
    // floors apart.
    if (std::fabs(l.position.y - y) > kLocatorHalfHeight) continue;
    // A locator without its partner ends the scan (they are made in pairs).
    if (l.pair < 0 || l.pair >= UWAMONO_RECORDS) break;
    UwamonoRecord &partner = uwamonoRecords[l.pair];
    if (!Check_InsideID(player, &l, &partner)) continue;
    locaterHitFlag = 0;
    if (l.locatorShape < 12 && styles[l.locatorShape]) styles[l.locatorShape](player, &l, &partner);
    // Stored whatever the trigger answered. A player who enters an arc locator at the wrong
    // heading has therefore met it, and must leave it before it can fire.
    set_last_locator(*player, i);
    return;
  }
  // Being in no locator clears the memory, so coming back into the same one counts as a new entry.
  set_last_locator(*player, -1);
}

s32 uwamonoIsActorInCells(const UwamonoRecord *r) {
  if (!r) return 0;
  if (r->cellMask == UWAMONO_CELLS_EVERYWHERE) return 1;
  if (r->cellMask == 0) return 0;
  const UwamonoRecord *p = uwamonoCurrentRecord();
  if (!p || !p->actor) return 0;
  const ZglVector at = actor_position(p->actor);
  // Gives 0 below the record's extent, 1 within it, edges included, and 2 above.
  auto band = [](f32 v, f32 centre, f32 half) { return v < centre - half ? 0 : v > centre + half ? 2 : 1; };
  const s32 column = band(at.x, r->position.x, r->collisionSize.x);
  const s32 row = band(at.z, r->position.z, r->collisionSize.z);
  // Turns the nine cells around the record into eight bits. A player at higher x but level in z
  // has column 2 and row 1, so cell 5 and bit 4. The middle cell has no bit of its own and reads
  // bit 0, like the first corner.
  static const u8 bit[9] = {0, 1, 2, 3, 0, 4, 5, 6, 7};
  return (r->cellMask >> bit[column + 3 * row]) & 1;
}

// A selected record is not counted, so 0 can also mean that the only one within reach is selected.
s32 uwamonoCountInReach(void) {
  s32 n = 0;
  for (const UwamonoRecord &r : uwamonoRecords) n += r.state != UWAMONO_FREE && r.reachState == REACH_IN;
  return n;
}

s32 uwamonoFindSelected(void) {
  const UwamonoRecord *p = uwamonoCurrentRecord();
  if (!p) return -1;
  const ZglVector &player = p->position;
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    const UwamonoRecord &r = uwamonoRecords[i];
    if (r.state == UWAMONO_FREE || r.state == UWAMONO_PERSISTENT || r.reachState != REACH_SELECTED) continue;
    // The stored reach state may date from an earlier pass, so distance and height are measured
    // again before the index is given out.
    if (Get_Distance3D(&player, &r.position) <= gameWork.reachDistance.current &&
        std::fabs(player.y - r.position.y) <= gameWork.reachHeight.current)
      return i;
  }
  return -1;
}

s32 uwamonoFindNearest(void) {
  const UwamonoRecord *p = uwamonoCurrentRecord();
  if (!p) return -1;
  s32 best = -1;
  // Records 1000 units away or more are never chosen. The comparison is strict, so of two equally
  // near the lower index wins.
  f32 nearest = kNearestMost;
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    const UwamonoRecord &r = uwamonoRecords[i];
    if (r.state == UWAMONO_FREE || r.reachState == REACH_OUT) continue;
    const f32 d = Get_Distance(&p->position, &r.position);
    if (d < nearest) nearest = d, best = i;
  }
  return best;
}

// Moves one record between out, in reach and selected. The tests before the position is read
// return without touching state or markers, so a record already in reach stays as it is while they
// hold.
void uwamonoUpdateInReach(ZorvActor *playerActor, s32 index) {
  if (!playerActor || index < 0 || index >= UWAMONO_RECORDS) return;
  UwamonoRecord &r = uwamonoRecords[index];
  if (r.state == UWAMONO_FREE || r.state == UWAMONO_PERSISTENT || r.state == UWAMONO_EFFECT) return;
  if ((r.flags & UWAMONO_DORMANT) || gameWork.resume != 0 || placing()) return;
  const UwamonoRecord *p = uwamonoCurrentRecord();
  if (!p) return;
  const bool robot = (r.flags & UWAMONO_ROBOT_SIZED) != 0;
  // Record and player must match in size: a robot-sized record is turned away when the player's
  // source lies in the human range, and an unflagged one when it does not.
  if (robot == human_sized(p->source)) return;
  if (!(r.flags & UWAMONO_REACHABLE)) return;
  const ZglVector at = actor_position(playerActor);
  const bool seen = (r.flags & UWAMONO_NO_SIGHT_TEST) || AimMapUnitLookCheck(index) == 1;
  // Everything must hold together: sight, distance, height, no ladder in use and the player in a
  // permitted cell.
  const bool inReach = seen && Get_Distance3D(&at, &r.position) <= gameWork.reachDistance.current &&
                       std::fabs(at.y - r.position.y) <= gameWork.reachHeight.current && uwamonoLadderState == 0 &&
                       uwamonoIsActorInCells(&r);
  if (inReach) {
    if (r.reachState == REACH_OUT) {
      r.reachState = REACH_IN;
      start_marker(r.markerEffect1, kMarkerReach, r.position, nullptr);
      start_marker(r.markerEffect2, kMarkerSelected, r.position, nullptr);
      seVoiceStartDefault(kSoundInReach);
    }
    // The record may have come into reach just above, so a lone one is selected in the same pass.
    // The count leaves out selected records, hence the separate test that none exists.
    if (uwamonoCountInReach() == 1 && selected_index() < 0 && r.reachState == REACH_IN) {
      r.reachState = REACH_SELECTED;
      // These calls fill a slot only if it is empty; markers started on entry stay.
      start_marker(r.markerEffect1, kMarkerReach, r.position, nullptr);
      start_marker(r.markerEffect2, kMarkerSelected, r.position, nullptr);
      sefDestroyRecordEffectsClearFlag(r.markerEffect1);
      sefDestroyRecordEffectsClearFlag(r.markerEffect2);
    }
    return;
  }
  // The old state is kept because it decides below whether the selection has to pass on.
  const u8 was = r.reachState;
  r.reachState = REACH_OUT;
  if (was == REACH_OUT) return;
  delete_marker(r.markerEffect1);
  delete_marker(r.markerEffect2);
  // This record is already marked as out, so the search cannot pick it again. With A and B still
  // in reach, in table order, A serves as the start and B becomes selected; a single one left is
  // found by going once round the table.
  if (was == REACH_SELECTED) uwamonoMoveSelection(1);
}

void uwamonoMoveSelection(s32 step) {
  const UwamonoRecord *player = uwamonoCurrentRecord();
  s32 s = selected_index();
  if (s < 0) {
    if (uwamonoCountInReach() == 0) return;
    s = first_in_reach();
    if (s < 0) return;
  }
  auto movable = [](const UwamonoRecord &r) {
    return r.state != UWAMONO_FREE && r.state != UWAMONO_PERSISTENT && r.reachState != REACH_OUT;
  };
  // Gives the size for the marker; without a player the starting record supplies it.
  const UwamonoRecord &who = player ? *player : uwamonoRecords[s];
  if (step == 0) {
    // Step 0 jumps to the nearest record instead of walking the table.
    const s32 n = uwamonoFindNearest();
    if (n >= 0 && n != s) {
      unselect(uwamonoRecords[s], who);
      uwamonoRecords[n].reachState = REACH_SELECTED;
    }
  } else {
    const s32 dir = step > 0 ? 1 : -1;
    for (s32 k = 0; k < (step > 0 ? step : -step); ++k) {
      s32 next = -1;
      for (s32 j = 1; j <= UWAMONO_RECORDS; ++j) {
        // The second addition and modulo keep the index in range when going backwards: from 0 one
        // step back is -1, which becomes the last index. At j equal to UWAMONO_RECORDS the walk is
        // back at s, so a lone record finds itself.
        const s32 i = ((s + dir * j) % UWAMONO_RECORDS + UWAMONO_RECORDS) % UWAMONO_RECORDS;
        if (movable(uwamonoRecords[i])) {
          next = i;
          break;
        }
      }
      if (next < 0) break;
      // The old record gives up the selection before the new one takes it, which keeps a single
      // one selected after each step.
      if (next != s) unselect(uwamonoRecords[s], who);
      uwamonoRecords[next].reachState = REACH_SELECTED;
      s = next;
    }
  }
  seVoiceStartDefault(kSoundSelection);
}

// Answers the nearest record that passes the test for its sort, or -1. The limit caps the distance
// for every sort, on top of the reach each has of its own.
s32 uwamonoFindTalkTarget(s32 record, f32 limit) {
  if (placing()) return -1;
  if (record < 0 || record >= UWAMONO_RECORDS) return -1;
  const UwamonoRecord &me = uwamonoRecords[record];
  if (!me.actor) return -1;
  const ZorvActor *a = me.actor;
  const ZglVector at = actor_position(a);
  const f32 heading = a->rotation[1], radius = a->bodySize;
  s32 best = -1;
  f32 nearest = kNoTarget;
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    if (i == record) continue;
    const UwamonoRecord &r = uwamonoRecords[i];
    bool ok = false;
    f32 d = Get_Distance(&at, &r.position);
    if (r.state == UWAMONO_CHARACTER) {
      if (std::fabs(r.position.y - at.y) > kTalkHeight) continue;
      // Body sizes 0.5 and 0.4 allow talk up to 1.0. If the character must be faced, the distance
      // may be 1.5, but it must also lie in the fan ahead.
      const f32 c = r.collisionSize.x + radius + kTalkSlack;
      ok = (r.flags & UWAMONO_TALK_ANY_SIDE)
               ? d <= c
               : d <= c + kTalkSideSlack && Check_InsideFan(-1, &at, heading, limit, &r.position, kPi / 2, 1.0f, -1);
    } else if (r.state == UWAMONO_MAP_OBJECT && r.kind >= 4 && r.kind <= 6) {
      if (!within_height(r, at.y, me.sizeClass)) continue;
      // The player has to look against the object's own direction, within 30 degrees to either
      // side, so it can be used only from its front.
      if (!heading_within(heading, r.rotation.y + kPi, 2 * kTalkFacing)) continue;
      const f32 reach = human_sized(me.source) ? kTalkPointHuman : kTalkPointRobot;
      ok = Check_InsideFan(-1, &at, heading, reach, &r.position, kPi / 3, 1.0f, -1) != 0;
    } else if (r.state == UWAMONO_MAP_OBJECT && (r.doorType == 0 || r.specialFrame == -1)) {
      // The closed position is used so that an open leaf does not take the point to be reached
      // with it.
      ZglVector point = r.doorClosedPosition;
      if (r.pair >= 0 && r.pair < UWAMONO_RECORDS) {
        const ZglVector &q = uwamonoRecords[r.pair].doorClosedPosition;
        // For a pair the point is the middle of the doorway: leaves at x 2 and x 4 give 3.
        point = {(point.x + q.x) / 2, (point.y + q.y) / 2, (point.z + q.z) / 2, 1.0f};
      }
      if (!within_height(r, at.y, me.sizeClass) || r.doorType == 0) continue;
      // Replaces the distance to the leaf, so the choice of the nearest below also goes by the
      // doorway.
      d = Get_Distance(&at, &point);
      // A doorFlag of 2 widens the reach five times, from 1.5 to 7.5 for example, though limit
      // still applies.
      const f32 reach = r.doorFlag == 2 ? r.doorReach * kDoorReachFar : r.doorReach;
      ok = d <= reach && Check_InsideFan(-1, &at, heading, limit, &point, kPi / 3, 1.0f, -1);
    }
    // Strictly nearer, so on a tie the lower index stays.
    if (ok && d <= limit && d < nearest) nearest = d, best = i;
  }
  return best;
}

// Answers the kind of the first fitting record in table order, not of the nearest, and -1 if none
// lies within half the player's size class.
s32 uwamonoGetNearbyUnitType(void) {
  const UwamonoRecord *p = uwamonoCurrentRecord();
  if (!p) return -1;
  for (const UwamonoRecord &r : uwamonoRecords) {
    if (r.state != UWAMONO_MAP_OBJECT || r.kind < 7 || r.kind > 11) continue;
    const f32 d = Get_Distance3D(&p->position, &r.position);
    if (d <= p->sizeClass / 2.0f) {
      zglFontDebugPrintf(16, 64, "unit %d at %.2f", (int)r.kind, d);
      return r.kind;
    }
  }
  return -1;
}

}  // extern "C"

u32 uwamono_search_flags(s32) {
  PC_STUB("field", "uwamono_search_flags: nothing to search yet");
  return 0;
}

s32 uwamono_search_kind(s32) { return 0; }

// With the last locator forgotten, the next one met counts as an entry again.
// uwamonoSquareWaitCount and the reach states are not touched.
void uwamono_interact_reset_for_tests(void) {
  last = {};
  locaterHitFlag = 0;
}
