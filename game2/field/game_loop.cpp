/*
 * Runs the field part of the game, scene after scene. Game sets the field up once, then starts a
 * scene, runs game_frame until its GameFlow answer says to leave or to fight, and lets
 * game_scene_end decide whether another scene follows. game_battle puts the field away with
 * Game_Data_Push, runs the fight and rebuilds the field with Game_Data_Pop, again for each retry.
 * Requests travel through the shared gameWork: a next scene, a battle or an exit is left there,
 * and game_frame acts on it at fixed points. Many engine calls go through the table behind C(),
 * which tests can replace.
 */
#include "game2/field/game_loop.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/engine/memory.h"
#include "common/engine/pad_core.h"
#include "common/menu/mod_record.h"
#include "game2/battle/result.h"
#include "game2/battle/scene.h"
#include "game2/battle/turn.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_start.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/services.h"
#include "game2/engine/sound.h"
#include "game2/engine/studio.h"
#include "game2/field/camera.h"
#include "game2/field/disc_synopsis.h"
#include "game2/field/elevator.h"
#include "game2/field/enemy.h"
#include "game2/field/file_sets.h"
#include "game2/field/game_work.h"
#include "game2/field/geometry.h"
#include "game2/field/ladder.h"
#include "game2/field/map.h"
#include "game2/field/object_library.h"
#include "game2/field/player.h"
#include "game2/field/player_slots.h"
#include "game2/field/resource.h"
#include "game2/field/scene_script.h"
#include "game2/field/scene_sound.h"
#include "game2/field/screens.h"
#include "game2/field/uwamono.h"
#include "game2/field/uwamono_action.h"
#include "game2/field/uwamono_interact.h"
#include "game2/field/vibration.h"
#include "game2/menu/file.h"
#include "game2/menu/menu_scene.h"
#include "game2/menu/party.h"
#include "game2/menu/quest_path.h"
#include "game2/menu/save_data.h"
#include "game2/menu/zmod.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/culling.h"
#include "game2/render/fade.h"
#include "game2/render/pxy_upload.h"
#include "game2/script/runtime_natives.h"
#include "game2/script/sb_interp.h"
#include "game2/script/sb_native.h"
#include "game2/script/sb_thread.h"
#include "game2/script/scene_load.h"
#include "game2/ui/msg_window.h"
#include "game2/ui/text_box.h"
#include "game2/ui/text_markup.h"
#include "platform/console/env.h"
#include "platform/console/gs_lib.h"
#include "platform/console/korg.h"
#include "platform/console/log.h"
#include "platform/console/program.h"
#include "platform/console/test_switches.h"

extern "C" {
// Zeroed when the field begins and read by game_scene_start after the scene script has loaded, so
// a place stored here during that load is where the player's actor starts.
f32 restartPositionVector[3];
}

namespace {

constexpr u32 CLEAR_COLOUR = 0x80000000;  // opaque black
constexpr u16 ACTOR_PLACED = 0x1000;      // the actor's state word: placed this frame
constexpr u32 ACTOR_SCENE_START = 1u << 4;
constexpr u32 ENTRY_KEEP = 0xFFFF;
// Records of these kinds are save points.
constexpr s32 KIND_SAVE_A = 7, KIND_SAVE_B = 8, KIND_KEY = 9;
constexpr s32 BATTLE_RECORD_KEY_MASK = 0xFFFF;

// One field of the actor kept across a battle: Push copies it out, Pop
// writes it back, so both walk this one table.
struct SavedField {
  u16 offset, bytes;
};
#define ACTOR_FIELD(f) {(u16)offsetof(ZorvActor, f), (u16)sizeof(ZorvActor::f)}
#define MOTION_FIELD(f)                                                                       \
  {(u16)(offsetof(ZorvActor, motionPack) + offsetof(TiMRPackage, stateA) + offsetof(TiMRState, f)), \
   (u16)sizeof(TiMRState::f)}
// The saved bytes carry no tags, so both directions depend on this one order. A new entry needs no
// other change, because saved_bytes sums the sizes at compile time for the buffer. Entries are
// copied as plain bytes, so a pointer added here could outlive what it points at.
const SavedField SAVED_ACTOR_FIELDS[] = {
    ACTOR_FIELD(drawMatrix),  ACTOR_FIELD(lightSet),    ACTOR_FIELD(prevRotation), ACTOR_FIELD(rotation),
    ACTOR_FIELD(fogColour),   ACTOR_FIELD(drawFlags),   ACTOR_FIELD(motionFlags),  ACTOR_FIELD(scale),
    ACTOR_FIELD(mode),        ACTOR_FIELD(slot),        ACTOR_FIELD(bodyFrame),    MOTION_FIELD(speed),
    MOTION_FIELD(rangeStart), MOTION_FIELD(rangeEnd),
};
#undef ACTOR_FIELD
#undef MOTION_FIELD
constexpr size_t saved_bytes() {
  size_t n = 0;
  for (const SavedField &f : SAVED_ACTOR_FIELDS) n += f.bytes;
  return n;
}
constexpr size_t SAVED_ACTOR_BYTES = saved_bytes();

// The saved-actor area of each record.
struct SavedActor {
  u8 had;  // the record had an actor when the field was put away
  u8 bytes[SAVED_ACTOR_BYTES];
};

struct LoopState {
  u32 fieldFrames;    // for the field log
  s32 fieldLog = -1;  // ZORV_PC_FIELD_LOG, read once
  SavedActor saved[UWAMONO_RECORDS];
};
LoopState ls;

s32 load_id(s32 id, u32 *address, s32 *size) { return GameResLoadID(id, address, size, nullptr); }
// The time-attack clock in frames (60 a second).
void panel_shown(s32 shown, s32 frames) {
  if (!shown) {
    msgPanelClear();
    return;
  }
  if (!(msgPanel.flags & MSG_IN_USE)) msgPanelOpen();
  // The time attack counts game frames, thirty a second, as the panel's clock does.
  msgPanelSetTimecode(frames / 108000, frames / 1800 % 60, frames / 30 % 60, frames % 30);
}
void timed_messages() {
  textUpdate();
  textSystemUpdate();
  msgUpdateTimed();
  msgQueueClose();
}
void run_scripts() { sbRunAll(); }
// Pausing leaves a slot alone while its volume ramp holds it.
s32 slot_pause(s32 slot, s32 paused) {
  return paused ? soundSlotSetPauseIfNotHeld(slot, 1) : soundSlotSetPause(slot, 0);
}
void battle_screen() {
  zglFontFlush();
  sceGsSyncPath(0, 0);
  zglRenderCopyDisp2Draw();
}

// Filled by position, so the order must be that of the members of GameLoopCalls. Two entries of
// the same type that change places still compile.
const GameLoopCalls REAL = {
    run_scripts,       DispMapObject,      uwamonoPlayerUpdate, cameraUpdateFrame,  mapObjectsDraw,
    sefExecEffect,     pauseStart,         VibrationEngine,     zmodAutosaveTick,   menuSceneRunLoop,
    timed_messages,    uwamonoSendEvent,   panel_shown,         ZorvActorDoit,      ZorvActorDisp,
    zglSleep,          zmodBattleSnapshot, zmodBattleRestore,   Game_Data_Push,     Game_Data_Pop,
    battle_screen,     ov01SceneEnter,    ov01SceneLoop,      ov01SceneEnd,        battleRetCodeGet,   GameOverChoice,
    battleResultScene, pc_test_force_lose, load_id,             seStateClear,       seStateRestoreField,
    padRightStickRotate, zglClockAccumulate, zglClockSampleDayTime, slot_pause,                Enemy_After_Battle,
};
const GameLoopCalls *calls = &REAL;
const GameLoopCalls &C() { return *calls; }

GameWork &W() { return gameWork; }
bool flag(u32 bits) { return (W().flags & bits) != 0; }
// -1 is the empty value, so battle 0 is a real request.
bool battle_pending() { return W().battleRequest != -1; }
ZorvActor *player_actor() {
  UwamonoRecord *p = uwamonoCurrentRecord();
  return p ? p->actor : nullptr;
}

// The camera work's flag word leads its block.
void camera_flags_set(u16 bits) {
  u16 f;
  memcpy(&f, W().cameraWork, sizeof f);
  f |= bits;
  memcpy(W().cameraWork, &f, sizeof f);
}

// A fade drawn over everything (its top bit) holds the menus and the pause.
bool global_fade_clear() { return (s32)zglRenderGlobalFadeGet() >= 0; }

bool soft_reset_pressed() {
  const PadPort &p = PadData[0];
  return (p.pressed & ZGL_PAD_START) && (p.buttons & GAME_SOFT_RESET_HELD) == GAME_SOFT_RESET_HELD;
}

void timed(const char *label, void (*step)()) {
  pxyProfileBegin(label);
  step();
  pxyProfileEnd(label);
}

void place_player(const ZglVector &at, f32 yaw, bool unhide) {
  UwamonoRecord *p = uwamonoCurrentRecord();
  if (!p) return;
  // The record and its actor each hold a position, and both are set here so that they agree. With
  // no current record nothing is changed, flags and camera included.
  p->position = {at.x, at.y, at.z, 1.0f};
  p->rotation.y = yaw;
  if (ZorvActor *a = p->actor) {
    a->position[0] = at.x;
    a->position[1] = at.y;
    a->position[2] = at.z;
    a->position[3] = 1.0f;
    a->rotation[1] = yaw;
    a->stateBits |= ACTOR_PLACED;
    if (unhide) a->drawFlags &= ~ZORV_DRAW_HIDDEN;
  }
  // The exit zone belonged to the old position, and the camera has to start anew at the new one.
  W().flags &= ~GAME_FLAG_EXIT_ZONE;
  camera_flags_set(GAME_CAMERA_RESTART);
}

// Step 2: the entry point the scene asked for.
void entry_placement() {
  // Repeats every frame as long as the flag and an entry point stand, since neither is cleared
  // here.
  if (!flag(GAME_FLAG_MAP_PLACING) || W().entryPoint == GAME_ENTRY_NONE) return;
  ZglVector at = {0, 0, 0, 1};
  f32 yaw = 0;
  bool found = false;
  if (W().entryPoint == GAME_ENTRY_PARTY) {
    // The party's member records hold no place yet: the player keeps its own.
    const UwamonoRecord *first = uwamonoCurrentRecord();
    if (first) at = first->position;
  } else if (uwamonoFindEntry(W().entryPoint) >= 0) {
    yaw = uwamonoGetEntryPose(W().entryPoint, &at);
    found = true;
  }
  // An entry point that is not found puts the player at the origin with yaw 0 and leaves a hidden
  // actor hidden. The party entry keeps the position but also turns yaw to 0.
  place_player(at, yaw, found);
}

// Step 3: a loaded save stands the player on the scene's first save point.
void save_point_placement() {
  if (!W().resume) return;
  for (const UwamonoRecord &r : uwamonoRecords) {
    if (r.state != UWAMONO_MAP_OBJECT || (r.kind != KIND_SAVE_A && r.kind != KIND_SAVE_B)) continue;
    if (!uwamonoCurrentRecord()) return;
    place_player(r.position, 0.0f, true);
    // resume counts placements: game_scene_start sets 2, so the first two frames that find a save
    // point and a player move him there. This step comes after entry_placement in the frame and so
    // overrides it.
    --W().resume;
    return;
  }
}

// Step 1.
void renderer_settings() {
  if (flag(GAME_FLAG_NO_CLEAR))
    zglRenderClearSkipOn();
  else
    zglRenderClearSkipOff();
}

bool menus_held() {
  return flag(GAME_FLAG_CUTSCENE | GAME_FLAG_NO_MENUS) || uwamonoSquareWaitCount > 0;
}

// A screen opened from the field: the scene's script state reset, the
// camera kept, the sound muted around it.
void field_screen(s32 (*run)()) {
  resResetScriptState();
  GameCameraStateSave();
  soundSetMuted(1);
  run();
  soundSetMuted(0);
  GameCameraStateRestore();
}

s32 save_screen() { return MenuFileMain(FILE_SCREEN_SAVE); }

// Step 7.
void field_menus() {
  // Held menus also hold the timed messages at the end, whereas the next test stops only the
  // buttons.
  if (menus_held()) return;
  if (!flag(GAME_FLAG_EXIT_ZONE | GAME_FLAG_MESSAGE | GAME_FLAG_NO_MENUS_2) && uwamonoLadderState == 0 &&
      !battle_pending()) {
    const u16 pressed = PadData[0].pressed;
    if (pressed & ZGL_PAD_TRIANGLE) {
      field_screen(C().mainMenu);
    } else if (pressed & ZGL_PAD_CIRCLE) {
      const s32 kind = uwamonoGetNearbyUnitType();
      if (kind == KIND_SAVE_A || kind == KIND_SAVE_B)
        field_screen(save_screen);
      else if (kind == KIND_KEY)
        menuSceneRunKeyCheck();
    }
  }
  if (C().timedMessages) C().timedMessages();
}

s32 autosave_allowed() {
  const u32 held = GAME_FLAG_CUTSCENE | GAME_FLAG_EXIT_ZONE | GAME_FLAG_MESSAGE | GAME_FLAG_NO_MENUS |
                   GAME_FLAG_NO_MENUS_2;
  // timeAttackState 0 means the clock is running, so no autosave happens during a time attack.
  return !flag(held) && uwamonoSquareWaitCount <= 0 && uwamonoLadderState == 0 && !battle_pending() &&
         !fade_hook_running() && W().nextSceneId == -1 && W().inputHoldOff == 0 && global_fade_clear() &&
         W().timeAttackState != 0;
}

// Step 9.
void time_attack() {
  // State 0 is the running clock. From 2 frames left, two calls count down to 0 and the third
  // stops the clock and sends the event, once, because the state is then 1.
  if (W().timeAttackState != 0) {
    C().panel(0, 0);
  } else if (W().timeAttackFrames <= 0) {
    W().timeAttackFrames = 0;
    W().timeAttackState = 1;
    C().sendEvent(GAME_EVENT_TIME, 0, 0);
  } else {
    --W().timeAttackFrames;
  }
  C().stickRotate(GAME_STICK_TURN_STEP);
}

bool pause_allowed(u8 holdOff) {
  const s32 ladder = uwamonoLadderState;
  // holdOff is passed in because game_frame has already counted inputHoldOff down; with 1 left,
  // this frame still refuses and the next one allows.
  return !battle_pending() && !flag(GAME_FLAG_MAP_LOADED | GAME_FLAG_MAP_PLACING | GAME_FLAG_CUTSCENE) &&
         !fade_hook_running() && ladder != 2 && ladder != 3 && ladder != 7 && holdOff == 0 && global_fade_clear();
}

void toggle_pause() {
  W().inputHoldOff = GAME_PAUSE_HOLD_OFF;
  if (!flag(GAME_FLAG_PAUSE)) {
    C().dayTime();
    W().flags |= GAME_FLAG_PAUSE;
    // The order is mirrored: the pause sound starts before the mute, and on the way back after the
    // mute is lifted.
    seVoiceStartDefault(GAME_SOUND_PAUSE);
    seSetMuted(1, 1);
    C().slotPause(0, 1);
    pc_log("field: paused");
  } else {
    W().flags &= ~GAME_FLAG_PAUSE;
    seSetMuted(1, 0);
    C().slotPause(0, 0);
    seVoiceStartDefault(GAME_SOUND_PAUSE);
    pc_log("field: play goes on");
  }
}

// The control file's "event N": the next scene is N.
void jump_event() {
  const s32 event = pc_jump_event;
  if (!event) return;
  // Cleared before the value is judged, so a request counts once, even a refused one. game_frame
  // tests nextSceneId right after this step and ends the scene.
  pc_jump_event = 0;
  if (event < 0) {
    pc_log("field: event %d names no scene; the field goes on", (int)event);
    return;
  }
  pc_log("field: event %d: the next scene", (int)event);
  W().nextSceneId = event;
}

void field_log() {
  if (ls.fieldLog < 0) ls.fieldLog = pc_env_flag("ZORV_PC_FIELD_LOG") ? 1 : 0;
  if (!ls.fieldLog || ls.fieldFrames++ % GAME_FIELD_LOG_EVERY) return;
  char line[256];
  game_field_log_line(line, sizeof line);
  pc_log("%s", line);
  enemy_field_log();
}

// The load of a resource the field had before a battle, tried a frame at a
// time while the manager refuses; -1 when it never took it.
s32 load_retrying(s32 id, u32 *address) {
  for (s32 t = 0; t < GAME_POP_LOAD_TRIES; ++t) {
    if (C().loadId(id, address, nullptr) != -1) return 0;
    C().sleep();
  }
  pc_log("field: resource %#x refused %d times after the battle: left without it", (unsigned)id,
         (int)GAME_POP_LOAD_TRIES);
  return -1;
}

void save_actor(const ZorvActor *a, SavedActor *s) {
  size_t at = 0;
  for (const SavedField &f : SAVED_ACTOR_FIELDS) {
    memcpy(s->bytes + at, (const u8 *)a + f.offset, f.bytes);
    at += f.bytes;
  }
}

void restore_actor(ZorvActor *a, const SavedActor &s) {
  size_t at = 0;
  for (const SavedField &f : SAVED_ACTOR_FIELDS) {
    memcpy((u8 *)a + f.offset, s.bytes + at, f.bytes);
    at += f.bytes;
  }
}

// Pop step 5 for one record: a new actor from its model and the shared
// motion, its saved state and the record's placement.
void rebuild_actor(s32 index) {
  // The model is loaded before an actor is taken from the pool, and r.actor stays null when either
  // fails, so the record goes on without a body.
  UwamonoRecord &r = uwamonoRecords[index];
  r.actor = nullptr;
  u32 set = 0, motion = 0;
  if (load_retrying(r.source, &set) < 0) return;
  ZorvActor *a = ZorvActorAlloc();
  if (!a) {
    pc_log("field: no actor for record %d after the battle", (int)index);
    return;
  }
  r.actor = a;
  if (load_retrying(GAME_COMMON_MOTION, &motion) < 0) motion = 0;
  zorv_actor_take_set(a, set);
  // The shared motion stands in for a model set that brings none.
  if (motion && !a->animData) a->animData = (const void *)(uintptr_t)((const u32 *)(uintptr_t)motion)[ZGL_SET_ZAP];
  ZorvActorAllocMatrices(a);
  tiMRStateSetBlendFrames(&a->motionPack.stateA, 0);
  ZorvActorSetMode(a, 0);
  restore_actor(a, ls.saved[index]);
  // restore_actor has just written mode and slot as bare values over the fresh actor. They are
  // kept aside so that ZorvActorSetMode can enter the mode, and slot is written again after that
  // call in case it changed.
  const s32 mode = a->mode, slot = a->slot;
  // The record has the last word on placement: position is not among the saved fields, and the
  // saved yaw is replaced.
  a->position[0] = r.position.x;
  a->position[1] = r.position.y;
  a->position[2] = r.position.z;
  a->position[3] = r.position.w;
  a->rotation[1] = r.rotation.y;
  a->resourceId = r.source;
  a->indices[0] = (s16)index;
  ZorvActorSetMode(a, mode);
  a->slot = slot;
  // Set after restore_actor, which overwrites motionFlags and would lose it.
  a->motionFlags |= ZORV_MOTION_RESET_CHANNELS;
  if (r.effect) sefSetRecordOwner(r.effect, a);
}

// A map object's transform: the reloaded table's entry for a unit of its
// own, else the record's own.
void repoint_map_object(UwamonoRecord &r) {
  // The map has been loaded afresh, so a matrixSource from before the battle refers to the old
  // table and has to be set again. A unit with a parent or without a source uses its own matrix.
  ZglMatrix *m = r.source >= 0 && r.parent < 0 ? uwamono_map_entry_matrix(r.source) : nullptr;
  if (m) {
    r.matrix = *m;
    r.matrixSource = m;
  } else {
    r.matrixSource = &r.matrix;
  }
  for (void *e : {r.markerEffect1, r.markerEffect2})
    if (e) sefSetRecordOwnerMarked(e, &r);
}

// The battle object is a record index from the save or the encounter:
// -1 (no enemy) or any value.
s32 battle_record() {
  const s32 i = W().battleObject;
  if (i == -1) return -1;
  // The cast turns a negative index into a huge one, so a single comparison covers both ends.
  if ((u32)i >= (u32)UWAMONO_RECORDS || uwamonoRecords[i].state == UWAMONO_FREE) {
    pc_log("field: battle object %d names no record; nothing released", (int)i);
    return -1;
  }
  return i;
}

void restore_sound_state() {
  if (W().currentSceneId > GAME_LAST_FIELD_SOUND_SCENE)
    C().soundClear();
  else
    C().soundField();
}

void party_models() {
  ptLoadPartyModels();
  ptApplyCurrentModel();
}

// Every studio's cameras to the pad's manual travel on port 0.
void studios_set_up() {
  zglStudioInit();
  // Marks camera 0 of every studio at once.
  zglStudioMainCameraInit();
  for (s32 st = 0; st < STUDIO_COUNT; ++st) {
    zglStudioChange(st);
    for (s32 c = 0; c < STUDIO_CAMERAS; ++c) {
      sCamera *cam = zglStudioGetCamera2(c);
      // Camera 0 has its set-up from the calls above, so the loop initialises just the others; the
      // pad port and travel mode go to every camera.
      if (c) {
        zglCameraInit(cam);
        zglCameraMove(cam);
      }
      zglCameraSetPadPort(cam, 0);
      cam->travelMode = GAME_CAMERA_MANUAL;
    }
  }
  // The scene's own set-up starts from the first studio, as the main camera's does.
  zglStudioChange(0);
}

// Battle step 2: the field away, the battle run.
void battle_attempt() {
  zglRenderClearDepth();
  C().sleep();
  resResetScriptState();
  soundRestart();
  korgEvagSetFxVolume(1, 0);
  // Push copies the field's actors and effects, so it comes before the pool is emptied and the
  // battle takes over.
  C().push();
  Vibration_Stop();
  ZorvActorPoolInitDefault();
  fadeClear();
  C().battleScreen();
  C().battleEnter();
  C().battleLoop();
  C().battleEnd();
}

// Back from a battle: the field as it was.
void field_back() {
  restore_sound_state();
  uwamonoResetPoints();
  C().pop();
  UnlockMapUnit();
}

}  // namespace

void game_scene_start(void) {
  zglRenderClearDepth();
  zglRenderClearColor(CLEAR_COLOUR);
  zglRenderDispOn();
  studios_set_up();
  studioSceneFlagSet();
  zglRenderCpUDispOn();
  zglFontPrint(0, 0, 0xFFFFFFFF, "$init;");
  W().flags &= ~(GAME_FLAG_PAUSE | GAME_FLAG_EXIT_ZONE);
  W().sceneByte = 0;
  W().battleGrace = 0;
  pc_log("field: scene %d starts", (int)W().nextSceneId);
  mapSceneScriptLoad(W().nextSceneId, 1);
  ZorvActorPoolInitDefault();
  if (!uwamonoCurrentRecord()) {
    pc_log("player lost");
    pc_ps2_break("asm1");
  } else {
    party_models();
  }
  GameCameraReset();
  UnlockMapUnit();
  Vibration_Stop();
  seSetMuted(1, 0);
  if (ZorvActor *a = player_actor()) {
    a->position[0] = restartPositionVector[0];
    a->position[1] = restartPositionVector[1];
    a->position[2] = restartPositionVector[2];
    a->drawFlags |= ACTOR_SCENE_START;
  }
  // Cleared after the script load, so a battle asked for while the script was starting does not
  // fire in the first frame.
  W().battleRequest = -1;
  W().shadowMode = 1;
  W().mapColour[0] = W().mapColour[1] = W().mapColour[2] = 1.0f;
  W().flags &= GAME_FLAGS_SCENE_START_KEEP;
  // field_start left 1 here after reading the save; the 2 is the count save_point_placement works
  // off. Later scenes find 0, because game_scene_end clears it.
  if (W().resume) {
    party_models();
    W().resume = 2;
  }
  fadeStartIn(30);
  if (flag(GAME_FLAG_NO_FADE_IN)) fadeClear();
}

namespace {

// Field start; false when the soft reset during the synopsis leaves at once.
bool field_start() {
  padApplySaveSettings();
  zmodAutosaveReset();
  GameSynopsis();
  ZorvActorPoolInitDefault();
  uwamonoResetRecords(-1, 0);
  msgResetAll();
  textSystemInit();
  W().flags &= ~GAME_FLAG_NO_FADE_IN;
  W().entryPoint = GAME_ENTRY_NONE;
  W().battleRequest = -1;
  W().timeAttackState = 1;
  W().battleGrace = 0;
  gameRowFlagsClear();
  gameEventFlagsClear();
  restartPositionVector[0] = restartPositionVector[1] = restartPositionVector[2] = 0;
  // Sets up the arena that the loads and buffers below are taken from, so it has to come before
  // them.
  GameResourceInit(GAME_RES_ARENA_BASE, GAME_RES_ARENA_BYTES);
  seBankLoad(2, "CFS_SE", 512000);
  sefInitEffect();
  sefInitEffectCf();
  for (s32 key : {0x10000033, 0x10000035, 0x10000037, 0x10000021, 0x1000003F, 0x10000040})
    sefStartEffectKeyDefault(nullptr, key);
  s32 tries = 0;
  // The call in the condition does the work, so the loop has no body; the try limit keeps a busy
  // disc from holding the game here.
  while (zglCdServiceIfPending() && ++tries < GAME_CD_SERVICE_TRIES) {
  }
  if (tries >= GAME_CD_SERVICE_TRIES) pc_log("field: the CD queue stayed busy; the field begins all the same");
  zglRenderClearSkipOff();
  zglCullingMapInit();
  yg2PathResetAll();  // a loaded save puts its own back below
  ov01InitAll();
  // Read after the defaults, so the save's values replace them. The lines that follow set what
  // must not come from a save, such as the map id and the work mark.
  if (W().resume) {
    saveReadImage();
    saveReadGameWork();
    W().resume = 1;
  }
  W().mapResourceId = -1;
  // Game_Data_Pop winds WorkEnd back to this mark, which gives up the work memory taken after it.
  W().workMark = WorkEnd;
  uwamonoCurrentIndex = -1;
  W().cleared00B0 = 0;
  mapObjectResourcesLoad();
  // zglCdLoadBinFileSet puts a map's .bin and script library here on a synchronous load; without
  // the buffer it does not read the .bin in that case.
  W().mapDataBuffer = GameResBufferAlloc(0x12000);
  resPlayerSlotsInit();
  resResetDescriptorTables();
  if (!W().resume) {
    // A new game starts with member 13 in slot 7, the party split.
    const s32 slot = ptFindSlot(GAME_NEW_GAME_MEMBER);
    if (slot >= 0) ptSwapSlots(GAME_NEW_GAME_SLOT, slot);
    ptEnterSplit();
  }
  party_models();
  resSelectSlot(1);
  // A false here makes Game return without running a scene or field_end.
  if (GameSynopsisCrossfadeWait()) return false;
  fadeReset();
  return true;
}

void field_end() {
  fadeReset();
  zglRenderGlobalFadeInit();
  soundReset();
  soundSlotSetPause(0, 0);
  soundSetDefaults();
  resSelectSlot(0);
  zglRenderCpUDispOff();
  ZorvActorPoolInitDefault();
  sefInitEffectCf();
  uwamonoResetRecords(-1, 0);
  zglRenderClearSkipOff();
  zglSleep();
  zglSleep();
  if (flag(GAME_FLAG_GAME_OVER)) GameOver();
  pc_log("field: the field ends (flags 0x%08x)", (unsigned)W().flags);
}

}  // namespace

void game_loop_calls_for_tests(const GameLoopCalls *c) { calls = c ? c : &REAL; }
const GameLoopCalls &game_loop_real_calls() { return REAL; }

void game_loop_reset_for_tests(void) {
  ls.fieldFrames = 0;
  ls.fieldLog = -1;
  memset(ls.saved, 0, sizeof ls.saved);
}

void game_field_log_line(char *out, size_t room) {
  const int n = snprintf(out, room, "field: scene %d, map %d (%d map objects)", (int)W().currentSceneId,
                         (int)W().mapResourceId, (int)map_object_count());
  // snprintf reports the length it wanted, so n >= room means the line was cut and nothing more
  // fits; without this test room - n would wrap.
  if (n < 0 || (size_t)n >= room) return;
  if (const UwamonoRecord *p = uwamonoCurrentRecord())
    snprintf(out + n, room - (size_t)n, ", player (%.3f, %.3f, %.3f) yaw %.3f ground %d ladder %d", p->position.x,
             p->position.y, p->position.z, p->rotation.y, p->actor ? (int)p->actor->ground.attribute : 0,
             (int)uwamonoLadderState);
  else
    snprintf(out + n, room - (size_t)n, ", no player");
  const size_t used = strlen(out);
  if (used + 2 < room) {
    memcpy(out + used, ", ", 2);
    camera_log_text(out + used + 2, room - used - 2);
  }
}

GameFlow game_frame(void) {
  field_log();
  renderer_settings();
  entry_placement();
  save_point_placement();
  // Taken once for the frame: a pause switched on below stops scripts, effects and menus from the
  // next frame on. The test before ZorvActorDoit reads the flag afresh, so the actors stand still
  // at once.
  const bool paused = flag(GAME_FLAG_PAUSE);
  if (!paused) {
    C().scripts();
    if (flag(GAME_FLAG_GAME_OVER | GAME_FLAG_TO_TITLE)) return GAME_END_SCENE;
    uwamonoTransitionStep();
  }
  // Read after the scripts, which can start or end a cutscene in this frame. During one, map,
  // player, camera and actors are not run from here.
  const bool cutscene = flag(GAME_FLAG_CUTSCENE);
  if (!cutscene) {
    timed("DispMapObject", C().mapPass);
    C().player();
    C().camera();
    C().mapDraw();
    if (!paused) timed("sefExecEffect", C().effects);
  }
  if (paused) {
    sefSetRenderHooks();
    C().pauseScreen();
    C().playClock();
  } else {
    C().vibration();
    C().autosave(autosave_allowed());
    field_menus();
    if (flag(GAME_FLAG_TO_TITLE)) return GAME_END_SCENE;
    time_attack();
  }
  C().panel(W().timeAttackState == 0, W().timeAttackFrames);
  resJumpPointsUpdate();
  jump_event();
  const u8 holdOff = W().inputHoldOff;
  if (holdOff) --W().inputHoldOff;
  // A scene change wins over a pause press and a battle asked for in the same frame.
  if (W().nextSceneId != -1) return GAME_END_SCENE;
  if ((PadData[0].pressed & ZGL_PAD_START) && !soft_reset_pressed() && pause_allowed(holdOff)) toggle_pause();
  if (!cutscene) {
    if (battle_pending()) return GAME_TO_BATTLE;
    if (!flag(GAME_FLAG_PAUSE)) timed("ZorvActorDoit", C().actorsDoit);
    timed("ZorvActorDisp", C().actorsDisp);
  }
  // During a cutscene this is the first test, and otherwise it catches a battle that the actors'
  // step asked for. The one after the sleep catches a request made while waiting.
  if (battle_pending()) return GAME_TO_BATTLE;
  C().sleep();
  if (battle_pending()) return GAME_TO_BATTLE;
  return GAME_NEXT_FRAME;
}

GameFlow game_soft_reset_step(void) {
  if (!soft_reset_pressed()) return GAME_NEXT_FRAME;
  W().flags |= GAME_FLAG_TO_TITLE;
  pc_log("field: soft reset: back to the title");
  return GAME_END_SCENE;
}

GameFlow game_battle(void) {
  pc_log("field: battle %d in scene %d", (int)W().battleRequest, (int)W().currentSceneId);
  // Taken once before the first attempt, so that a retry starts from the state before the battle
  // and not from that of the lost one.
  C().battleSnapshot();
  s32 code = BATTLE_WON;
  for (;;) {
    battle_attempt();
    if (flag(GAME_FLAG_TO_TITLE)) {
      soundRestart();
      return GAME_END_SCENE;
    }
    code = C().battleResult();
    if (code != BATTLE_LOST && !C().forceLose()) break;
    const s32 choice = C().gameOverChoice(1);
    soundRestart();
    pc_log("field: battle lost: choice %d", (int)choice);
    // There is no pop on this way out: the field stays put away because the scene ends for the
    // title.
    if (choice >= GAME_OVER_LOAD) {
      zmodRequestAction(choice == GAME_OVER_LOAD ? 2 : 1);
      W().flags |= GAME_FLAG_TO_TITLE;
      return GAME_END_SCENE;
    }
    // The field is rebuilt before the snapshot is restored, and the menu, when chosen, opens after
    // both. battleRequest still stands, so the loop then fights the same battle again.
    field_back();
    C().battleRestore();
    if (choice == GAME_OVER_MENU) {
      field_screen(C().mainMenu);
      if (flag(GAME_FLAG_TO_TITLE)) return GAME_END_SCENE;
    }
  }
  if (code != BATTLE_TIME_OUT) C().resultScreen(0);
  if (flag(GAME_FLAG_TO_TITLE)) return GAME_END_SCENE;
  soundRestart();
  field_back();
  const s32 object = battle_record();
  // The key is read before uwamonoReleaseChildren runs, and -1 stands for a battle without an
  // enemy record.
  const s32 key = object < 0 ? -1 : uwamonoRecords[object].key & BATTLE_RECORD_KEY_MASK;
  // Left set, it would send the next game_frame straight back into the battle.
  W().battleRequest = -1;
  W().battleGrace = GAME_BATTLE_GRACE;
  W().battleFlags = 0;
  switch (code) {
    case BATTLE_WON:
      C().sendEvent(GAME_EVENT_BATTLE, 0, key);
      uwamonoReleaseChildren(object);
      break;
    // After an escape nothing is released, so what hangs on the enemy's record stays.
    case BATTLE_ESCAPED:
      C().sendEvent(GAME_EVENT_BATTLE, 2, key);
      break;
    case BATTLE_OTHER:
      C().sendEvent(GAME_EVENT_BATTLE, 3, key);
      uwamonoReleaseChildren(object);
      break;
    case BATTLE_TIME_OUT:
      C().sendEvent(GAME_EVENT_TIME, -1, -1);
      break;
    default:
      break;
  }
  W().entryPoint = GAME_ENTRY_NONE;
  W().noticeEffect = 0;
  C().afterBattle(-1);
  if (W().timeAttackState == 0) C().panel(1, W().timeAttackFrames);
  // The player is not hidden here: no entry placement follows a battle to
  // show him again, and he stands where the battle found him.
  pc_log("field: battle over: code %d", (int)code);
  return GAME_NEXT_FRAME;
}

bool game_scene_end(void) {
  W().resume = 0;
  soundRestart();
  resResetScriptState();
  if (flag(GAME_FLAG_GAME_OVER | GAME_FLAG_TO_TITLE)) return true;
  sefDestroyEffectCf();
  C().sleep();
  C().sleep();
  fadeClear();
  // -1 is the empty value: without a next scene the field is over.
  return W().nextSceneId == -1;
}

extern "C" {

UwamonoRecord *uwamonoCurrentRecord(void) {
  // uwamonoCurrentIndex is -1 when there is no player; as an unsigned number that is out of range,
  // and the answer is null, which callers must test.
  return (u32)uwamonoCurrentIndex < (u32)UWAMONO_RECORDS ? &uwamonoRecords[uwamonoCurrentIndex] : nullptr;
}

void uwamonoLoadCurrent(void) {
  // Copies the current values into the saved ones ahead of a battle, the reverse of
  // uwamonoStoreCurrent. The tuning values are copied even when there is no player; only the two
  // taken from his record are then missing.
  GameWork &w = W();
  w.gravity.saved = w.gravity.current;
  w.fallLimit.saved = w.fallLimit.current;
  w.walkSpeed.saved = w.walkSpeed.current;
  w.reachDistance.saved = w.reachDistance.current;
  w.reachHeight.saved = w.reachHeight.current;
  for (auto &s : w.playerScale) s.saved = s.current;
  w.ladderClimbFrames.saved = w.ladderClimbFrames.current;
  const UwamonoRecord *p = uwamonoCurrentRecord();
  if (!p) {
    pc_log("player lost");
    return;
  }
  w.savedPlayerScale = p->scale.x;
  w.savedPlayerSize = p->sizeClass;
}

void uwamonoStoreCurrent(void) {
  GameWork &w = W();
  // Gravity and fall limit are not put back here although uwamonoLoadCurrent saves them:
  // Game_Data_Pop restores those two itself, before the effects and actors are rebuilt.
  w.walkSpeed.current = w.walkSpeed.saved;
  w.reachDistance.current = w.reachDistance.saved;
  w.reachHeight.current = w.reachHeight.saved;
  for (auto &s : w.playerScale) s.current = s.saved;
  w.ladderClimbFrames.current = w.ladderClimbFrames.saved;
  UwamonoRecord *p = uwamonoCurrentRecord();
  if (!p) {
    pc_log("player lost");
    return;
  }
  p->scale.x = p->scale.y = p->scale.z = w.savedPlayerScale;
  p->sizeClass = w.savedPlayerSize;
  if (p->actor) p->actor->scale[0] = p->actor->scale[1] = p->actor->scale[2] = w.savedPlayerSize;
}

void Game_Data_Push(void) {
  GameWork &w = W();
  GameCameraStateSave();
  memcpy(w.savedMainHideMask, mapMainHideMask, sizeof w.savedMainHideMask);
  memcpy(w.savedSecondHideMask, mapSecondHideMask, sizeof w.savedSecondHideMask);
  memcpy(w.savedLights, w.lightDirection, sizeof w.savedLights);
  w.savedElevatorMask = elvActiveMask;
  // One bit for an area: areas 0 and 3 flagged give 9.
  w.savedKeepOffBits = 0;
  for (s32 i = 0; i < ELV_KEEPOFF_AREAS; ++i)
    if (elvKeepOffFlags[i]) w.savedKeepOffBits |= 1u << i;
  // Fields are copied while the actors exist; the pool is emptied next, and the pointers are
  // cleared so that no record refers to an actor that is gone.
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    ls.saved[i].had = uwamonoRecords[i].actor != nullptr;
    if (ls.saved[i].had) save_actor(uwamonoRecords[i].actor, &ls.saved[i]);
  }
  ZorvActorPoolInitDefault();
  for (UwamonoRecord &r : uwamonoRecords) r.actor = nullptr;
  uwamonoLoadCurrent();
  sbThreadsSuspend((const SbImage *)map_scene_image());
  sefPushEffect();
  sefDestroyEffectCf();
}

void Game_Data_Pop(void) {
  GameWork &w = W();
  WorkEnd = w.workMark;
  // The map goes in first: the masks, lights and elevator state saved by Push are written over
  // whatever the reload set, and repoint_map_object needs the new table.
  mapResourceSwitch(w.mapResourceId, 0);
  memcpy(mapMainHideMask, w.savedMainHideMask, sizeof w.savedMainHideMask);
  memcpy(mapSecondHideMask, w.savedSecondHideMask, sizeof w.savedSecondHideMask);
  memcpy(w.lightDirection, w.savedLights, sizeof w.savedLights);
  elvActiveMask = w.savedElevatorMask;
  // Clears the areas that were not flagged before the battle; the flagged ones are left as they
  // stand.
  for (s32 i = 0; i < ELV_KEEPOFF_AREAS; ++i)
    if (!(w.savedKeepOffBits & (1u << i))) elvKeepOffFlags[i] = 0;
  w.gravity.current = w.gravity.saved;
  w.fallLimit.current = w.fallLimit.saved;
  sefInitEffectCf();
  // Effects return before the actors, since rebuild_actor hands r.effect its new owner.
  sefPopEffect();
  ZorvActorPoolInitDefault();
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    if (ls.saved[i].had) rebuild_actor(i);
    if (uwamonoRecords[i].state == UWAMONO_MAP_OBJECT) repoint_map_object(uwamonoRecords[i]);
  }
  ZorvActorSetHoldFlag();
  ZorvActorClearHoldFlag();
  uwamonoAttachPlayerParts();
  if (ZorvActor *a = player_actor()) a->stateBits |= ACTOR_PLACED;
  uwamonoStoreCurrent();
  GameCameraStateRestore();
  camera_flags_set(GAME_CAMERA_REBIND);
  // Scripts wake once map, actors and camera are back, so that what they touch is in place again.
  sbThreadsResume((const SbImage *)map_scene_image());
  sbResetNativeCounts();
  scriptRegisterModules();
}

void Game(void) {
  pc_log("field: the field begins at scene %d", (int)W().nextSceneId);
  if (!field_start()) return;
  for (bool field = true; field;) {
    game_scene_start();
    GameFlow flow = game_soft_reset_step();
    while (flow == GAME_NEXT_FRAME) {
      flow = game_frame();
      // The battle's answer takes the place of the frame's, so a won battle goes on to the next
      // frame and a title choice ends the scene. The soft reset is tested only where the scene
      // would go on.
      if (flow == GAME_TO_BATTLE) flow = game_battle();
      if (flow == GAME_NEXT_FRAME) flow = game_soft_reset_step();
    }
    field = !game_scene_end();
  }
  field_end();
}
PC_CODE_MAP(GAME_OVERLAY, GAME_CODE_ADDRESS, Game);
}
