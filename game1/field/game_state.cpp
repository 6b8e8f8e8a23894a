// The field state's copies: around a battle (the actors, the field, the map
// parts that were hidden, the party blocks), around a menu (the actors and
// a leader the menu may have changed), the camera and lights, and the
// field's part of the save record, in and out.
#include <cmath>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/effect/sef.h"
#include "game1/engine/cd.h"
#include "game1/engine/hdd.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound_client.h"
#include "game1/engine/studio.h"
#include "game1/field/field_frame.h"
#include "game1/field/field_sound.h"
#include "game1/field/game_camera.h"
#include "game1/field/game_state.h"
#include "game1/field/map.h"
#include "game1/field/scene.h"
#include "game1/field/shoot.h"
#include "game1/field/uwamono.h"
#include "game1/nml/lex.h"
#include "game1/nml/nml.h"
#include "game1/stage/resource.h"
#include "game1/world/battle_data.h"
#include "game1/world/field_log.h"
#include "game1/world/display_offsets.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"

namespace {

constexpr u32 SCENE_KEPT = 0x1FFFFFFFu;  // the scene number and the event bit
// Clears bits 22, 23, 29 and 30 of the field flags (0x60C00000).
constexpr u32 NEAR_CLEARED = 0x9F3FFFFFu;
// Clears bits 6, 14 and 15 (0xC040).
constexpr u32 RESTORED_CLEARED = 0xFFFF3FBFu;
constexpr u32 UNIT_BATTLE_MADE = 0x20000;
// Part ids 0 to 1023 have a bit in the hidden-part words.
constexpr u32 HIDDEN_PART_BITS = 32 * 32;
// A saved place farther than this from the origin is no place on a map.
constexpr f32 FAR = 100000.0f;

// One block of the save record and its live copy.
struct SaveRow {
  // Counted from the start of the whole record, even when a row is copied to a shorter buffer; the
  // copy helpers subtract that buffer's own start.
  u32 at;  // byte offset in the save record
  u32 bytes;
  void *field;
};

// The party blocks: members, battle characters, the five inventory boxes
// and the money. The record keeps a 33rd member block, as it was read.
const SaveRow party_rows[] = {
    {offsetof(sSaveData, orgData), sizeof orgData, orgData},
    {offsetof(sSaveData, plChaData), sizeof plChaData, plChaData},
    {offsetof(sSaveData, itmBox), sizeof itmBox, itmBox},
    {offsetof(sSaveData, wpnBox), sizeof wpnBox, wpnBox},
    {offsetof(sSaveData, bltBox), sizeof bltBox, bltBox},
    {offsetof(sSaveData, accBox), sizeof accBox, accBox},
    {offsetof(sSaveData, evtBox), sizeof evtBox, evtBox},
    {offsetof(sSaveData, money), sizeof moneyBox, moneyBox},
};
static_assert(sizeof orgData <= SAVE_ORG_BLOCKS * SAVE_UNIT_BYTES);
// The rows are copied byte for byte, so the live blocks must have exactly the record's size; the
// member blocks alone may be shorter.
static_assert(sizeof plChaData == SAVE_CHA_RECORDS * SAVE_CHA_BYTES);
static_assert(sizeof moneyBox == sizeof(u64));

// The field's own blocks of the save record.
const SaveRow field_rows[] = {
    {offsetof(sSaveData, sceneId), sizeof GameLoopState.sceneId, &GameLoopState.sceneId},
    {offsetof(sSaveData, elevatorHeight), sizeof GameLoopState.elevatorHeight, GameLoopState.elevatorHeight},
    {offsetof(sSaveData, playerPos), sizeof GameLoopState.savedPos, GameLoopState.savedPos},
    {offsetof(sSaveData, playerRot), sizeof GameLoopState.savedRot, GameLoopState.savedRot},
    {offsetof(sSaveData, returnScene), sizeof GameLoopState.returnScene, &GameLoopState.returnScene},
    {offsetof(sSaveData, returnPos), sizeof GameLoopState.returnPos, GameLoopState.returnPos},
};

struct StateCopies {
  // Stays true until GamePopSaveDataUser has judged a save.
  bool saved_pos_ok = true;  // the last save read gave a place on the map
};
StateCopies sc;

sGameLoopState &G() { return GameLoopState; }
u8 *save_bytes() { return (u8 *)&SaveData; }
sActor *actor_copy() { return (sActor *)G().actorCopy; }

// `record` stands for the save record from byte `from` on, so a row at `from` + 16 lands at byte
// 16 of it. No row may start before `from`.
void rows_to_save(const SaveRow *rows, size_t n, u8 *record, u32 from) {
  for (size_t i = 0; i < n; ++i) memcpy(record + rows[i].at - from, rows[i].field, rows[i].bytes);
}

void rows_from_save(const SaveRow *rows, size_t n, const u8 *record, u32 from) {
  for (size_t i = 0; i < n; ++i) memcpy(rows[i].field, record + rows[i].at - from, rows[i].bytes);
}

// A NaN compares false with FAR and would pass the distance test alone, hence the separate
// isfinite. Exactly 100000 either way is still accepted.
bool place_ok(const f32 *v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i]) || std::fabs(v[i]) > FAR) return false;
  return true;
}

// Poses both buffers of an actor for its motion again (after its record
// came back from a copy).
void rebuild_pose(sActor *a, u32 motion, u32 flags) {
  // The same two calls run once per buffer with a swap after each, so the second swap makes the
  // first buffer current again.
  ACT_setMotion2(a, motion, flags);
  ACT_updateMotion(a);
  act_swap_buffers(a);
  ACT_setMotion2(a, motion, flags);
  ACT_updateMotion(a);
  act_swap_buffers(a);
}

LexModel *map_model() {
  const sMapResource *m = (const sMapResource *)G().mapResource;
  return m ? m->model : nullptr;
}

void note_hidden_parts() {
  // Cleared before the early return, so a scene without a usable model leaves no bits from an
  // earlier push for the pop to apply.
  memset(G().hiddenParts, 0, sizeof G().hiddenParts);
  LexModel *model = map_model();
  if (!model || nmlModelLexDataCheck(model)) return;
  for (s32 i = 0; i < model->parts; ++i) {
    const LexPart *p = lex_part(model, i);
    // An id outside 0 to 1023 has no bit and would index past the words. Such a part is not
    // remembered.
    if (!(p->flags & (LEX_PART_HIDDEN | LEX_PART_HIDDEN_SET)) || p->id < 0 || (u32)p->id >= HIDDEN_PART_BITS) continue;
    // Part 37 is bit 5 of word 1.
    G().hiddenParts[p->id >> 5] |= 1u << (p->id & 31);
  }
}

// Only hides: a part whose bit is clear keeps the visibility the loaded model gives it.
void hide_noted_parts() {
  LexModel *model = map_model();
  if (!model) return;
  for (u32 part = 0; part < HIDDEN_PART_BITS; ++part)
    if (G().hiddenParts[part >> 5] & (1u << (part & 31))) nmlModelSetPartsVisible(model, (s32)part, 0);
}

u8 zero_or_one(u32 v, const char *what) {
  // A value of 7 is logged and becomes 1, so the setters below see nothing but 0 or 1.
  if (v > 1) pc_log("field: the save's %s is %u, taken as 1", what, v);
  return v ? 1 : 0;
}

}  // namespace

bool game_saved_pos_valid(void) { return sc.saved_pos_ok; }

extern "C" {

u8 pcBattleSave[GAME_BATTLE_SAVE_BYTES];

s32 pcGameResumes(void) { return GameLoopState.resume; }

s32 pcGameSetResume(s32 value) {
  GameLoopState.resume = (u16)value;
  return value;
}

// The pre-battle copy uses the save record's layout from GAME_BATTLE_SAVE_FROM on, so one table of
// rows serves both. Game_Data_Push does not call this; the party is copied separately from the
// actors.
void pcBattlePartySave(void) {
  rows_to_save(party_rows, sizeof party_rows / sizeof party_rows[0], pcBattleSave, GAME_BATTLE_SAVE_FROM);
}

void pcBattlePartyRestore(void) {
  rows_from_save(party_rows, sizeof party_rows / sizeof party_rows[0], pcBattleSave, GAME_BATTLE_SAVE_FROM);
}

void GameStateSaveCameraLight(void) {
  GameCameraStateSave();
  memcpy(G().lightCopy, zglStudioGetLight2(), sizeof G().lightCopy);
}

sLightSet *GameStateRestoreCameraLight(void) {
  GameCameraStateRestore();
  sLightSet *l = zglStudioGetLight2();
  memcpy(l, G().lightCopy, sizeof G().lightCopy);
  return l;
}

void GameStateSave(void) {
  sGameLoopState &g = G();
  g.savedMode = g.mode;
  g.savedResume = g.resume;
  // Without a player the saved position, rotation and flags keep their earlier values.
  if (const sActor *p = g.player) {
    g.savedPlayerFlags = p->flags;
    g.savedPlayerKind = (s16)p->ground_switch;
    g.savedPlayerId = (s16)p->id;
    g.savedPlayerWord = (u32)(uintptr_t)p->update;
    // The save record takes the player's place from savedPos and savedRot, not from the live
    // actor, so this must run before GamePushSaveDataUser for the record to hold the current
    // place.
    memcpy(g.savedPos, &p->position, sizeof g.savedPos);
    memcpy(g.savedRot, p->rotation, sizeof g.savedRot);
  }
  g.savedMapNo = g.mapNo;
  GameStateSaveCameraLight();
}

// Puts back the mode, the resume word, the camera and the lights. The saved player fields and map
// number are not read here; the player returns with the actor copy.
void GameStateRestore(void) {
  G().mode = G().savedMode;
  G().resume = G().savedResume;
  GameStateRestoreCameraLight();
  GameStateRestoreKoware();
}

void Game_Data_Push(void) {
  field_note_call("Game_Data_Push()");
  memcpy(G().actorCopy, actor, sizeof actor);
  GameCFSoundPurge();
  GameStateSave();
  sefPushEffect();
  // The parts must be noted while the old map model is still loaded, since the pop loads the scene
  // again.
  note_hidden_parts();
}

void Game_Data_Pop(void) {
  field_note_call("Game_Data_Pop()");
  sGameLoopState &g = G();
  s16 ids[MAP_UNIT_COUNT];
  for (int i = 0; i < MAP_UNIT_COUNT; ++i) {
    ids[i] = MapUnit[i].id;
    // An id of -1 marks an empty slot, so the units count as absent during the frames slept below
    // and during the reload. The real ids are held in `ids` meanwhile.
    MapUnit[i].id = -1;
  }
  while (zglCdSync()) game_frame_sleep();
  GameCFSoundReload();
  sefInitEffectCf();
  GameResourceLoad(g.sceneId);
  // Overwrites whatever ids the reload left in the table.
  for (int i = 0; i < MAP_UNIT_COUNT; ++i) MapUnit[i].id = ids[i];
  GameStateRestore();
  g.battleRequest = 0;
  // Comes after the reload so that the copied actors win over anything the load did to them. The
  // loop below then poses those in use again, with the two low animation flag bits cleared.
  memcpy(actor, g.actorCopy, sizeof actor);
  for (sActor &a : actor)
    if (a.id) rebuild_pose(&a, a.anim.motion, a.anim.flags & ~3u);
  sefPopEffect();
  g.flags &= NEAR_CLEARED;
  UnlockMapUnit();
  for (sMapUnit &u : MapUnit) {
    // Units with the battle-made bit are emptied here, together with their effect; other units
    // keep their ids.
    if (u.id < 0 || !(u.flags & UNIT_BATTLE_MADE)) continue;
    u.id = -1;
    u.update = nullptr;
    ClearUwamonoEffect(&u);
  }
  // Needs the model that GameResourceLoad brought in, as the bits are applied through the current
  // map resource.
  hide_noted_parts();
  // The player's ground record came back from the copy and so predates the reload.
  if (g.player) g.player->ground.flags |= UNDU_SCAN_ONCE;
  g.flags &= RESTORED_CLEARED;
  g.cameraFlags |= CF_CAMERA_RESTART;
}

// Lighter than Game_Data_Push: sound, effects and hidden parts are left alone because
// MenuGameDataPop does not reload the scene.
void MenuGameDataPush(void) {
  field_note_call("MenuGameDataPush()");
  memcpy(G().actorCopy, actor, sizeof actor);
  GameStateSave();
}

void MenuGameDataPop(void) {
  field_note_call("MenuGameDataPop()");
  GameStateRestore();
  const u16 leader = PartyDataGet()->leader_id;
  for (int i = 0; i < ACT_COUNT; ++i) {
    sActor &copy = actor_copy()[i];
    sActor *a = &actor[i];
    // Only the player's actor can change character. If the copy has id 1 and the party leader is
    // now 3, the old place and state return under id 3, and model, hand and pose are set anew. An
    // empty copy takes the plain path below.
    if (a == G().player && copy.id && copy.id != leader) {
      copy.id = leader;
      memcpy(a, &copy, sizeof copy);
      // Leader 0 leaves the slot empty, so there is no model to set.
      if (!leader) continue;
      ACT_setModelWrapper(a);
      ACT_setHumanHand(a, 0);
      rebuild_pose(a, 0, 8);
      continue;
    }
    memcpy(a, &copy, sizeof copy);
    if (a->id) ACT_updateMotion(a);
  }
}

void GamePushSaveDataUser(void) {
  rows_to_save(field_rows, sizeof field_rows / sizeof field_rows[0], save_bytes(), 0);
  rows_to_save(party_rows, sizeof party_rows / sizeof party_rows[0], save_bytes(), 0);
}

void GamePopSaveDataUser(void) {
  sSaveData &d = SaveData;
  sGameLoopState &g = G();
  // The rows are copied unchecked first; the checks below then mend the live values and leave the
  // record as it was read.
  rows_from_save(field_rows, sizeof field_rows / sizeof field_rows[0], save_bytes(), 0);
  rows_from_save(party_rows, sizeof party_rows / sizeof party_rows[0], save_bytes(), 0);
  // A save is outside input (its checksum can be made anew): what the field
  // would take for a scene, a place or a setting is checked.
  if ((u32)g.sceneId & ~SCENE_KEPT) {
    pc_log("field: the save's scene word 0x%08x has bits beyond the scene: 0x%08x taken", (u32)g.sceneId,
           (u32)g.sceneId & SCENE_KEPT);
    g.sceneId = (s32)((u32)g.sceneId & SCENE_KEPT);
  }
  // A bad position stays in savedPos. Callers must ask game_saved_pos_valid before using it.
  sc.saved_pos_ok = place_ok(g.savedPos, 3);
  if (!sc.saved_pos_ok) pc_log("field: the save's player position is no place on a map: the entrance taken");
  if (!place_ok(g.savedRot, 4)) {
    pc_log("field: the save's player rotation is not a number: none taken");
    memset(g.savedRot, 0, sizeof g.savedRot);
  }
  // Each height is judged alone, so one bad value does not discard the others.
  for (f32 &h : g.elevatorHeight)
    if (!place_ok(&h, 1)) {
      pc_log("field: a saved elevator height is no height: the map's own taken");
      h = 0.0f;
    }
  if (!place_ok(g.returnPos, 4)) {
    pc_log("field: the save's return point is no place on a map: the origin taken");
    memset(g.returnPos, 0, sizeof g.returnPos);
  }
  TsdSetOutputMode(zero_or_one(d.soundOutput, "sound output"));
  const u8 vibration = zero_or_one(d.vibrationOff, "vibration setting");
  PadData[0].vibration_off = PadData[1].vibration_off = vibration;
  // The setting is inverted: 0 in the save passes 1 to zglHddActivate, and anything else passes 0.
  zglHddActivate(zero_or_one(d.dataSource, "hard disk setting") ^ 1);
  display_offsets_apply();
}

}  // extern "C"
