// One battle is one scene of the overlay, run by the field loop between two
// field scenes. Everything runs on the main thread but the load thread,
// which shares only ov01LoadDone (written last, by the thread) and
// ov01LoadOwner (written before it starts).
#include "game2/battle/scene.h"

#include <cstdint>
#include <cstring>

#include "common/battle/battle_common.h"
#include "common/field/snapshot.h"
#include "common/math/occluder.h"
#include "game2/battle/calc_hit.h"
#include "game2/battle/entry.h"
#include "game2/battle/hud_services.h"
#include "game2/battle/hud_kit.h"
#include "game2/battle/hud_panels.h"
#include "game2/battle/key_cmd.h"
#include "game2/battle/hud_status.h"
#include "game2/battle/batdat.h"
#include "game2/battle/load.h"
#include "game2/battle/presentation/mse.h"
#include "game2/battle/script_events.h"
#include "game2/battle/stock.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "game2/effect/load_queue.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_light.h"
#include "game2/effect/sef_start.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/light.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/services.h"
#include "game2/engine/studio.h"
#include "game2/field/camera.h"
#include "game2/field/game_work.h"
#include "game2/menu/party.h"
#include "game2/menu/save_data.h"
#include "game2/menu/zmod.h"
#include "game2/motion/ti_wind.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/gif_state.h"
#include "game2/render/pxy.h"
#include "game2/script/battle_natives.h"
#include "game2/script/sb_image.h"
#include "game2/script/sb_interp.h"
#include "game2/script/sb_native.h"
#include "game2/script/sb_thread.h"
#include "game2/ui/msg_window.h"
#include "game2/ui/text_markup.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
// Runs one battle: ov01InitAll beforehand, then ov01SceneEnter, ov01SceneLoop and ov01SceneEnd in
// that order. The work is cut into step functions on a step stack; ov01UpdateAll runs the current
// one, and go, wait_then or after_loads hands over to the next. The chain links the battle script,
// loads the shared files, spawns the party and then the enemies, plays the battle, fades out and
// sets ov01SceneDone, which the loop watches. Engine calls go through the table behind C(), where
// call passes over an empty entry. Waiting steps have a limit, so a stuck load ends in a log line
// and not a hang.
PC_OVL_BSS(01) s32 ov01SceneDone;
PC_OVL_BSS(01) s32 ov01SceneFrames;
// volatile because load_thread_start spins on it while the load thread sets it; without that the
// loop could keep testing a stale copy.
PC_OVL_BSS(01) volatile s32 ov01LoadDone;
PC_OVL_BSS(01) BattleDataSlot *ov01LoadOwner;
PC_OVL_BSS(01) u8 loadThreadStack[OV01_LOAD_STACK_BYTES];
PC_OVL_BSS(01) BattleSpawnRow ov01PartyTable[OV01_PARTY_TABLE_ROWS];
PC_OVL_BSS(01) BattleSpawnRow *ov01PartyList;
PC_OVL_BSS(01) s32 ov01PartyIndex;
PC_OVL_BSS(01) const BattleSpawnRow *ov01EnemyList;
PC_OVL_BSS(01) s32 ov01EnemyIndex;
PC_OVL_BSS(01) BattleUnit *ov01CurUnit;
PC_OVL_BSS(01) BattleDataSlot *ov01CurSlot;
PC_OVL_BSS(01) MonsSlot *monsSlotHandle;
PC_OVL_BSS(01) const MonsMapFiles *ov01StreamBuffer;
}

namespace {

// The engine's frame hook slot of the battle's draw pass.
constexpr u32 OVERLAY_DRAW_HOOK = 8;
// The map data buffer (gameWork 44): the battle script, then its library.
constexpr u32 MAP_DATA_BUFFER_BYTES = 0x12000;
// The mod options' record in the save record: difficulty, battle speed,
// fast-forward and the cheat bits.
constexpr u32 MOD_OPTIONS_AT = 24;
constexpr u32 MOD_DIFFICULTY = 1, MOD_BATTLE_SPEED = 4, MOD_FAST_FORWARD = 5, MOD_CHEATS = 7;
enum : u8 { CHEAT_PARTY_HP = 1, CHEAT_PARTY_EP = 2, CHEAT_ONE_HIT = 4 };
constexpr u8 DIFFICULTY_HARD = 3;
constexpr u16 PAD_START = 0x0800, SOFT_RESET_HELD = 0x010F;
constexpr s32 STEPS_A_SECOND = 30;
// Keys up to 15 are the party's: selectPL takes those up to 7, and 11 to 15 receive current
// instead of levels in battleStartBonusApply.
constexpr s32 PARTY_KEY_LAST = 15, PARTY_MEMBER_KEY_LAST = 7, MECH_KEY_FIRST = 11;
constexpr s32 UNIT_KEY_LAST = 0xFFFF, FACING_LIMIT = 360;
constexpr u32 EFFECT_REQUEST_BYTES = 56, EFFECT_REQUEST_KEY = 28;
// The wait counter of a level's waiting step.
constexpr s32 WAIT_WORD = 3;
constexpr s32 CAMERA_TRAVEL_MANUAL = 2;

// threadStarted stays set after the first thread, since before then ov01LoadDone says nothing
// about a running load. gattaiCode is what gattaiCodeGet returns when the flag field is 0.
struct SceneState {
  s32 gattaiCode = 0;
  bool threadStarted = false;
};
SceneState st;

// A frame's steps as the program has them now.
s32 run_scripts() { return sbRunAll(); }
void battle_files_load() {
  dataFaceFileLoad();
  dataStatFileLoad();
  dataCdArenaOpen();
  dataBattleSeLoad();
}
void hud_battle() {
  menuStockObjCreate();
  menuBoostObjCreate();
  menuKeyGuideObjCreate();
  menuBoostGaugeCreate();
  actStepIconCreate();
  menuWepSpPanelNew();
  menuTargetListNew();
  menuUnitPanelNew();
  menuIconListNew();
  menuComboPanelNew();
  menuPanelCreate();
  menuTgtStatusNew();
  objEnCurCreateAtOrigin();
}
// The front line of the party's status block.
const u8 *party_ids() {
  const PartyStatusBlock *b = ptGetStatusBlock();
  return b ? b->frontIds : nullptr;
}
// The script's enemy rows, as many as lie within its image (the rest
// empty): a table set near the image's end is never read past it.
BattleSpawnRow enemyRowsRead[OV01_ENEMY_ROWS];
const BattleSpawnRow *enemy_rows() {
  const s32 *table = monsTblGet();
  if (!table) return nullptr;
  const s32 whole = monsTblWordsGet() / (s32)(sizeof(BattleSpawnRow) / 4);
  const s32 rows = whole < OV01_ENEMY_ROWS ? whole : OV01_ENEMY_ROWS;
  // Rows left at zero have key 0, which is what ends the list in ov01StepNextEnemy.
  memset(enemyRowsRead, 0, sizeof enemyRowsRead);
  if (rows < 1) return nullptr;
  memcpy(enemyRowsRead, table, (size_t)rows * sizeof(BattleSpawnRow));
  return enemyRowsRead;
}
// The game camera in its first state, and the script's light block the
// default set for the models and the effects.
void view_reset() {
  cameraInit();
  sLightSet *lights = lightBlockGet();
  zglLightSetDefault(lights);
  sefLightSetsApply(lights);
}
// Four words make one position, so the word count is divided to get the number of entries.
void positions_set() { effectPosTableSetWithin((const EffectPos *)posDataGet(), posDataWordsGet() / 4); }

// Entries are matched to the fields of BattleSceneCalls by order alone, so one added or moved must
// have the same place in both. A nullptr is passed over by call or, where the caller tests for it,
// replaced by a default answer.
const BattleSceneCalls REAL = {
    run_scripts, tiWindAdvanceAll, ZorvActorDoit, ZorvActorDisp, sefExecEffect,
    textUpdate,
    msgUpdateTimed, msgQueueClose, GameSnapShotCheck, zglSleep, zglRenderClearSkipOn, zglRenderClearSkipOff,
    pxySetMode4Flag,
    nullptr, nullptr,  // the screen effect off and on
    runtimeInit, sbLibraryLink, sbStartImage, sbThreadsRelease, ZorvActorReleaseAll,
    dataCdSync, sefCheckLoad, battle_files_load, dataStreamOpen, dataUnitFileLoad,
    nullptr,  // a unit's effect files
    dataSlotVoiceUploaded, dataBattleSeUpload, dataSlotVoiceUpload, CreateThread, StartThread,
    party_ids, enemy_rows, effectPosGetCount,
    unitPlCreate, unitEnCreate, unitEntryGet,
    unitLoadSnapshot, unitSetAngleDegrees, [](BattleUnit *u, BattleDataSlot *d) { unitBindActors(u, d); },
    unitFadeIn, nullptr, nullptr, nullptr,  // the command's end, readiness, the live party
    nullptr, nullptr, nullptr,  // the boost stock, a mech's current, levels
    menuStatPreObjCreate, menuStatRecordsCreate, hud_battle, menuBoostDispOff,
    tgtSelectStep, battleAfter, [](s32 speed, s32 delay) { fadeOut(speed, delay); }, fadeEndChk,
    nullptr,  // the timer's display
    [](const u8 *q) { EffectRequest r; memcpy(&r, q, sizeof r); sefCreateEffect(&r); },  // the effect start
    partySnapshotBuild,
    zglCdArenaClose, zmodPointsMul, positions_set, view_reset, cameraApplyView,
    ov01SceneStateReset, ov01SceneSystemsShutdown,
};
const BattleSceneCalls *calls = &REAL;
const BattleSceneCalls &C() { return *calls; }

template <class F, class... A>
void call(F f, A... a) {
  // The arguments are worked out even when the entry is null, so battleStartBonusApply still draws
  // its random numbers.
  if (f) f(a...);
}

Ov01Stack *S(void *p) { return (Ov01Stack *)p; }
const u8 *mod_options() { return &SaveData.head[MOD_OPTIONS_AT]; }

void draw_hook(ZglPacket *) { ov01DrawAll(); }

// The step from the next battle step on, its wait counter cleared.
void go(Ov01Stack *s, Ov01SlotFunc step) {
  ov01StepSetNext(s, step);
  ov01StackSetSlot(s, WAIT_WORD, 0);
}

// `next` once the battle's reads and the effect loads are done.
void after_loads(Ov01Stack *s, Ov01SlotFunc next) {
  // `next` is set on the current level and the wait pushed above it, so that popping the wait
  // uncovers `next`. Each level has its own counter, hence the two clears.
  ov01StepSetNext(s, next);
  ov01StackSetSlot(s, WAIT_WORD, 0);
  ov01StackPush(s, ov01StepAwaitLoads);
  ov01StackSetSlot(s, WAIT_WORD, 0);
}

// True once a waiting step has waited long enough: it says so and goes on.
bool waited_out(Ov01Stack *s, const char *step) {
  // The counter lives on the step stack and rises once per call; go clears it for the next step.
  // The result turns true at OV01_WAIT_STEPS, and the caller then goes on as if the wait had
  // succeeded.
  const s32 n = ov01StackGetSlot(s, WAIT_WORD) + 1;
  ov01StackSetSlot(s, WAIT_WORD, n);
  if (n < OV01_WAIT_STEPS) return false;
  pc_log("battle: %s waited %d steps: going on", step, (int)n);
  return true;
}

void wait_then(Ov01Stack *s, bool done, const char *step, Ov01SlotFunc next) {
  // `done` is tested first, so a finished wait neither counts nor logs.
  if (done || waited_out(s, step)) go(s, next);
}

u8 *entry_of(BattleUnit *u) { return u && C().entryOf ? C().entryOf(u) : nullptr; }
s32 entry_word(const u8 *e, u32 at) {
  s32 v;
  memcpy(&v, e + at, 4);
  return v;
}
void entry_set_word(u8 *e, u32 at, s32 v) { memcpy(e + at, &v, 4); }
u16 entry_half(const u8 *e, u32 at) {
  u16 v;
  memcpy(&v, e + at, 2);
  return v;
}
void entry_set_half(u8 *e, u32 at, u16 v) { memcpy(e + at, &v, 2); }

// A script's spawn row is outside input: its key, position and facing are
// checked before a unit is made of it.
bool row_ok(const BattleSpawnRow &r, bool party, s32 index) {
  // -1 means the number of positions is unknown, and then only negative positions are refused. A
  // known count of 12 allows 0 to 11.
  const s32 positions = C().positionCount ? C().positionCount() : -1;
  const bool key_ok = r.key > 0 && r.key <= (party ? PARTY_KEY_LAST : UNIT_KEY_LAST);
  const bool pos_ok = r.position >= 0 && (positions < 0 || r.position < positions);
  const bool facing_ok = r.facing > -FACING_LIMIT && r.facing < FACING_LIMIT;
  if (key_ok && pos_ok && facing_ok) return true;
  pc_log("battle: %s row %d (key %d, position %d, facing %d) is not valid: skipped", party ? "party" : "enemy",
         (int)index, (int)r.key, (int)r.position, (int)r.facing);
  return false;
}

// A unit made from a row, placed and facing; its files asked for.
BattleUnit *spawn(const BattleSpawnRow &r, bool party) {
  BattleUnit *u = party ? C().partyCreate(r.key) : C().enemyCreate(r.key);
  if (!u) return nullptr;
  call(C().placeAt, u, r.position);
  call(C().faceTo, u, r.facing);
  if (u8 *e = entry_of(u)) {
    entry_set_word(e, ENTRY_THINK_THREAD, party ? 0 : r.thinkThread);
    entry_set_word(e, ENTRY_EVENT_THREAD, party ? 0 : r.eventThread);
  }
  // A null slot is allowed: ov01LoadRequest then reports the load as done at once.
  ov01CurSlot = C().unitFilesLoad ? C().unitFilesLoad(r.key) : nullptr;
  call(C().unitEffectFiles, r.key);
  return u;
}

// Starts the load thread on `entry`. A load that still runs is waited
// for, never joined by a second thread: all of them share one stack.
s32 load_thread_start(void (*entry)(void *), BattleDataSlot *owner) {
  if (st.threadStarted && !ov01LoadDone) {
    for (s32 i = 0; i < OV01_WAIT_STEPS && !ov01LoadDone; ++i) RotateThreadReadyQueue(OV01_LOAD_PRIORITY);
    // If the earlier load outlasts this wait, nothing is started and ov01LoadDone stays 0, so the
    // waiting step goes on waiting for the earlier thread.
    if (!ov01LoadDone) {
      pc_log("battle: a load was asked while the load thread still runs: not started");
      return 0;
    }
  }
  if (owner) ov01LoadOwner = owner;
  // Cleared before the thread starts, because a short load could otherwise finish first and have
  // its 1 overwritten.
  ov01LoadDone = 0;
  ThreadParam p = {};
  p.entry = entry;
  p.stack = loadThreadStack;
  p.stackSize = (s32)OV01_LOAD_STACK_BYTES;
  p.initPriority = OV01_LOAD_PRIORITY;
  const s32 id = C().createThread ? C().createThread(&p) : -1;
  if (id < 0) {
    pc_log("battle: the load thread could not be created");
    // Marks the load as done although nothing was loaded, so the waiting step moves on at once.
    ov01LoadDone = 1;
    return 0;
  }
  st.threadStarted = true;
  if (C().startThread) C().startThread(id, nullptr);
  return 1;
}

// The battle script image and its library in the map data buffer, or
// false: a loaded save or a bad map can leave the words 0 or anywhere.
bool script_images(SbImage **image, u32 *size, SbLibrary **library, u32 *library_size) {
  const u32 at = gameWork.mapDataBuffer, lib = gameWork.scriptImage;
  // `lib <= at` is ruled out before the subtraction, which is unsigned and would wrap. A buffer at
  // 0x100000 with the library at 0x104000 gives an image of 0x4000 bytes and a library of 0xE000.
  if (!at || !lib || lib <= at || lib - at < sizeof(SbImage) || lib - at >= MAP_DATA_BUFFER_BYTES) return false;
  if (!pc_window_mapped(at, MAP_DATA_BUFFER_BYTES)) return false;
  *image = (SbImage *)(uintptr_t)at;
  *size = lib - at;
  *library = (SbLibrary *)(uintptr_t)lib;
  *library_size = at + MAP_DATA_BUFFER_BYTES - lib;
  return true;
}

// One battle step; the frame's own also shows the actors and closes the
// message queue.
void battle_step(bool drawn) {
  // Scripts run before the step chain, so a step sees what they changed within the same battle
  // step. Extra steps leave out the display and the closing of the queue, which belong once to
  // each drawn frame.
  call(C().runScripts);
  ov01UpdateAll();
  call(C().cameraView);
  call(C().windAdvance);
  call(C().actorsDoit);
  if (drawn) call(C().actorsDisp);
  call(C().effects);
  call(C().textUpdate);
  call(C().messagesTimed);
  if (drawn) call(C().messagesClose);
}

// Both ways out of the spawning, no enemy rows or the last one done, come through here before
// ov01StepBattle, so the bonus finds the whole party placed.
void battle_setup() {
  pc_log("battle: units placed, %d of the party and %d enemies", (int)unitNumGet(0), (int)unitNumGet(1));
  call(C().hudBattle);
  battleStartBonusApply();
}

}  // namespace

void battle_scene_calls_for_tests(const BattleSceneCalls *c) { calls = c ? c : &REAL; }
const BattleSceneCalls &battle_scene_real_calls() { return REAL; }
void battle_scene_reset_for_tests(void) {
  st = {};
  battleExtraSteps(false, false, false, 0, 0);
}

extern "C" {

void ov01InitAll(void) {
  ov01ResetAll();
  sbInit();
  dataBatDatLoad();
  dataPlUnitInit();
  // Before a loaded save restores it: a new game's box starts empty.
  dataBoxClearAll();
  sdvInitSpecialWork();
  // Set here and not in ov01SceneInit, so a code given to gattaiCodeSet lasts from one battle to
  // the next.
  st.gattaiCode = GATTAI_CODE_DEFAULT;
}

void ov01SceneEnter(void) {
  zglCullingIgnore();
  ov01SceneInit();
  ov01StepChainStart();
  pc_log("battle: scene entered");
}

void ov01SceneInit(void) {
  ov01ResetAll();
  screenFadeTask = nullptr;  // its task went with the tables
  handleTableInit();
  dataFileInit();
  ov01SceneInitDummy();
  monsSlotReset();
  unitInit();
  msgReset();
  battleWorkTablesReset();
  tgtSelectInit();
  menuPanelRowsReset();
  call(C().effectsReset);
  call(C().viewReset);
  tiWindClearTables();
  ov01SceneFrames = 0;
  sRender.renderHooks[OVERLAY_DRAW_HOOK] = draw_hook;
}

// Each return first switches the clear skip off again, and a new way out must do the same. With
// two extra steps a frame runs three battle steps, shows the last and adds three to
// ov01SceneFrames.
void ov01SceneLoop(void) {
  call(C().clearSkipOn);
  for (;;) {
    if (ov01SoftResetPressed()) {
      gameWork.flags |= GAME_FLAG_TO_TITLE;
      call(C().effectScreenOff);
      call(C().clearSkipOff);
      return;
    }
    call(C().overlayMode);
    // Asked before zmodPadHide, since the answer depends on the buttons just pressed. The presses
    // are then hidden from the extra steps, so that one press is not acted on several times in a
    // frame.
    const s32 extra = zmodBattleExtraSteps();
    if (extra > 0) {
      zmodPadHide();
      for (s32 i = 0; i < extra; ++i) {
        battle_step(false);
        if (ov01SceneDone == 1) {
          zmodPadRestore();
          call(C().clearSkipOff);
          return;
        }
        ++ov01SceneFrames;
      }
      zmodPadRestore();
    }
    battle_step(true);
    if (ov01SceneDone == 1) {
      call(C().clearSkipOff);
      return;
    }
    ++ov01SceneFrames;
    call(C().snapshotCheck);
    call(C().sleep);
  }
}

void ov01SceneEnd(void) {
  // After a normal end this is the second release, the first being in ov01StepAwaitObjectsIdle; a
  // soft reset or a failed link gets its only one here. Whatever is added to ov01SceneRelease must
  // bear running twice.
  ov01SceneRelease();
  ov01ResetAll();
  screenFadeTask = nullptr;
  sRender.renderHooks[OVERLAY_DRAW_HOOK] = nullptr;
  call(C().arenaClose);
  pc_log("battle: scene ended, code %d", (int)battleRetCodeGet());
}

void ov01SceneRelease(void) {
  zglCullingIgnoreOff();
  SbImage *image;
  SbLibrary *library;
  u32 size, library_size;
  if (script_images(&image, &size, &library, &library_size)) call(C().releaseThreads, image);
  call(C().actorsReleaseAll);
  call(C().effectsShutdown);
  call(C().partySnapshot);
  ov01ClearTables();
}

s32 ov01SceneFrameCount(void) { return ov01SceneFrames; }
s32 ov01SceneIsDone(void) { return ov01SceneDone; }

s32 ov01SoftResetPressed(void) {
  const PadPort &p = PadData[0];
  // Start must be newly pressed while every button in SOFT_RESET_HELD is down; other held buttons
  // do not matter.
  return (p.pressed & PAD_START) && (p.buttonsA & SOFT_RESET_HELD) == SOFT_RESET_HELD ? 1 : 0;
}

s32 zmodBattleExtraSteps(void) {
  const u8 *o = mod_options();
  const bool executing = (tgtSelectState.phaseFlags & (TGT_PHASE_CHOOSING | TGT_PHASE_EXECUTING)) == TGT_PHASE_EXECUTING;
  return battleExtraSteps(o[MOD_BATTLE_SPEED] != 0, o[MOD_FAST_FORWARD] != 0, executing, PadData[0].pressed,
                          PadData[0].buttons);
}

void zmodPadHide(void) { battlePadHide(&PadData[0].pressed, &PadData[0].pressedA); }
void zmodPadRestore(void) { battlePadRestore(&PadData[0].pressed, &PadData[0].pressedA); }

void ov01SceneInitDummy(void) {}
void ov01Dummy(void) {}

void ov01StepChainStart(void) {
  Ov01Stack *s = ov01StackNew();
  // Cleared before the stack is checked, because the failure path sets it to 1 and the loop then
  // ends after its first step.
  ov01SceneDone = 0;
  if (!s) {
    // Both slots taken: nothing can run the chain, so the scene ends.
    pc_log("battle: no step stack for the scene: it ends");
    tgtSelectState.resultCode = BATTLE_OTHER;
    ov01SceneDone = 1;
    return;
  }
  go(s, ov01StepSceneScript);
}

void ov01StepAwaitLoads(void *p) {
  Ov01Stack *s = S(p);
  const bool busy = (C().pendingReads && C().pendingReads()) || (C().effectLoads && C().effectLoads());
  if (busy && !waited_out(s, "the battle's loads")) return;
  ov01StackPop(s);
}

void ov01StepSceneScript(void *p) {
  Ov01Stack *s = S(p);
  call(C().registerNatives);
  SbImage *image;
  SbLibrary *library;
  u32 size, library_size;
  const bool linked = script_images(&image, &size, &library, &library_size) && C().link &&
                      C().link(image, size, library, library_size);
  if (!linked) {
    // A script that is absent or does not link ends the battle with BATTLE_OTHER before any unit
    // is spawned. A main thread that fails to start is only logged, and the battle goes on.
    pc_log("battle script did not link");
    tgtSelectState.resultCode = BATTLE_OTHER;
    go(s, ov01StepFinish);
    return;
  }
  if (C().start && !C().start(image)) pc_log("battle: the battle script's main thread could not start");
  go(s, ov01StepLoadBattleFiles);
}

void ov01StepLoadBattleFiles(void *p) {
  call(C().effectScreenOn);
  call(C().battleFilesLoad);
  // The upload thread started by the next step works on the sound data loaded here, so the reads
  // must be over first.
  after_loads(S(p), ov01StepStartBlockLoad);
}

void ov01StepStartBlockLoad(void *p) {
  ov01LoadBlockStart();
  go(S(p), ov01StepAwaitBlockLoad);
}

void ov01StepAwaitBlockLoad(void *p) {
  wait_then(S(p), ov01LoadDone != 0, "the sound-effect upload", ov01StepOpenHandles);
}

void ov01StepOpenHandles(void *p) {
  call(C().hudBefore);
  monsSlotHandle = monsSlotCreate();
  ov01StreamBuffer = C().streamOpen ? C().streamOpen(monsTblMapNoGet(), 0) : nullptr;
  after_loads(S(p), ov01StepBindAndShow);
}

void ov01StepBindAndShow(void *p) {
  if (monsSlotHandle && ov01StreamBuffer) monsSlotCopyParams(monsSlotHandle, ov01StreamBuffer);
  monsSlotShow(monsSlotHandle);
  nmlModelEnableSubWindow0();
  go(S(p), ov01StepLoadPartyIds);
}

void ov01StepLoadPartyIds(void *p) {
  ov01PartyIndex = 0;
  ov01PartyList = ov01PartyTable;
  const u8 *ids = C().partyIds ? C().partyIds() : nullptr;
  // Only the keys are written; position and facing stay as they are in the table that
  // ov01PartyListGet hands out. Without ids every key is 0 and no party member is spawned.
  for (s32 i = 0; i < OV01_PARTY_ROWS; ++i) ov01PartyTable[i].key = ids ? ids[i] : 0;
  // Must come before the first spawn, as row_ok checks each row against the position count.
  call(C().positionsSet);
  go(S(p), ov01StepSpawnPartyMember);
}

void ov01StepSpawnPartyMember(void *p) {
  Ov01Stack *s = S(p);
  const BattleSpawnRow &r = ov01PartyList[ov01PartyIndex];
  ov01CurUnit = nullptr;
  // Key 0 is an empty place and is passed over before row_ok would log it. The unit is created
  // last, so only a valid row makes one.
  if (r.key == 0 || !row_ok(r, true, ov01PartyIndex) || !(ov01CurUnit = spawn(r, true))) {
    go(s, ov01StepNextPartyMember);
    return;
  }
  after_loads(s, ov01StepLoadPartyMember);
}

void ov01StepLoadPartyMember(void *p) {
  call(C().bindActors, ov01CurUnit, ov01CurSlot);
  call(C().fadeIn, ov01CurUnit);
  call(C().queueFinish, ov01CurUnit);
  ov01LoadRequest(ov01CurSlot);
  go(S(p), ov01StepAwaitPartyLoad);
}

void ov01StepAwaitPartyLoad(void *p) {
  wait_then(S(p), ov01LoadDone != 0, "a party member's voice upload", ov01StepNextPartyMember);
}

void ov01StepNextPartyMember(void *p) {
  Ov01Stack *s = S(p);
  if (++ov01PartyIndex < OV01_PARTY_ROWS) {
    go(s, ov01StepSpawnPartyMember);
    return;
  }
  call(C().hudParty);
  go(s, ov01StepStartEnemies);
}

void ov01StepStartEnemies(void *p) {
  Ov01Stack *s = S(p);
  ov01EnemyIndex = 0;
  ov01EnemyList = C().enemyRows ? C().enemyRows() : nullptr;
  // Having no enemy rows does not end the scene: the battle starts with the party alone.
  if (!ov01EnemyList) {
    PC_LOG_ONCE("battle: the battle script gives no enemy rows");
    battle_setup();
    go(s, ov01StepBattle);
    return;
  }
  go(s, ov01StepSpawnEnemy);
}

void ov01StepSpawnEnemy(void *p) {
  Ov01Stack *s = S(p);
  const BattleSpawnRow &r = ov01EnemyList[ov01EnemyIndex];
  ov01CurUnit = nullptr;
  if (!row_ok(r, false, ov01EnemyIndex) || !(ov01CurUnit = spawn(r, false))) {
    go(s, ov01StepNextEnemy);
    return;
  }
  after_loads(s, ov01StepLoadEnemy);
}

void ov01StepLoadEnemy(void *p) {
  call(C().bindActors, ov01CurUnit, ov01CurSlot);
  call(C().fadeIn, ov01CurUnit);
  ov01LoadRequest(ov01CurSlot);
  go(S(p), ov01StepAwaitEnemyLoad);
}

void ov01StepAwaitEnemyLoad(void *p) {
  wait_then(S(p), ov01LoadDone != 0, "an enemy's voice upload", ov01StepNextEnemy);
}

void ov01StepNextEnemy(void *p) {
  Ov01Stack *s = S(p);
  // The index is checked before the row is read. The first row with key 0 ends the list, so rows
  // behind a gap are not spawned.
  if (++ov01EnemyIndex < OV01_ENEMY_ROWS && ov01EnemyList[ov01EnemyIndex].key != 0) {
    go(s, ov01StepSpawnEnemy);
    return;
  }
  battle_setup();
  go(s, ov01StepBattle);
}

void ov01StepBattle(void *p) {
  Ov01Stack *s = S(p);
  // The step that ends the battle returns before the timer, which is therefore not counted down
  // any more.
  if (C().turnStep && C().turnStep()) {
    call(C().hudBoostOff);
    go(s, ov01StepStartFadeOut);
  }
  if (cfEventGet() & CF_EVENT_TIMED) {
    s32 &timer = gameWork.timeAttackFrames;
    // A timer of 95 shows as 3 seconds and 5 frames. It falls once per battle step, extra steps
    // included, and stops at 0.
    call(C().showTimer, timer / STEPS_A_SECOND, timer % STEPS_A_SECOND);
    if (timer > 0) --timer;
  }
}

void ov01StepStartFadeOut(void *p) {
  Ov01Stack *s = S(p);
  const bool over = !C().victoryDone || C().victoryDone();
  if (!over && !waited_out(s, "the victory sequence")) return;
  call(C().fadeOutStart, 4, 2);
  go(s, ov01StepAwaitObjectsIdle);
}

void ov01StepAwaitObjectsIdle(void *p) {
  Ov01Stack *s = S(p);
  const bool faded = !C().fadeDone || C().fadeDone();
  if (!faded && !waited_out(s, "the fade-out")) return;
  // Released only once the screen has faded or the wait has run out, so that the units do not
  // vanish in view. The step stack must survive the release, because go still writes to it.
  ov01SceneRelease();
  go(s, ov01StepBeginFinish);
}

void ov01StepBeginFinish(void *p) { go(S(p), ov01StepFinish); }

void ov01StepFinish(void *p) {
  // Gives the stack back, so no step may be set on it afterwards; ov01SceneDone then ends the
  // loop.
  ov01CallbackSlotRelease(p);
  ov01SceneDone = 1;
}

void ov01LoadBlockStart(void) { load_thread_start(ov01LoadComplete, nullptr); }

s32 ov01LoadRequest(BattleDataSlot *slot) {
  // With no slot or a voice already uploaded there is nothing to load, so the flag is set here and
  // the waiting step passes on its first run.
  if (!slot || (C().voiceUploaded && C().voiceUploaded(slot))) {
    ov01LoadDone = 1;
    return 1;
  }
  return load_thread_start(ov01LoadCompleteForOwner, slot);
}

s32 ov01LoadIsDone(void) { return ov01LoadDone; }

void ov01LoadComplete(void *) {
  call(C().seUpload);
  // ExitDeleteThread does not return, so the flag has to be set before it.
  ov01LoadDone = 1;
  ExitDeleteThread();
}

void ov01LoadCompleteForOwner(void *) {
  call(C().voiceUpload, ov01LoadOwner);
  ov01LoadDone = 1;
  ExitDeleteThread();
}

SbImage *ov01ScriptKeyGet(void) {
  SbImage *image;
  SbLibrary *library;
  u32 size, library_size;
  return script_images(&image, &size, &library, &library_size) ? image : nullptr;
}

// Returns the library that follows the script image, or null when the buffer's addresses fail the
// checks.
SbLibrary *ov01ScriptImageGet(void) {
  SbImage *image;
  SbLibrary *library;
  u32 size, library_size;
  return script_images(&image, &size, &library, &library_size) ? library : nullptr;
}

u32 cfEventGet(void) { return gameWork.battleFlags; }
void cfEventSet(u32 flags) { gameWork.battleFlags = flags; }
s32 cfMonsSetNoGet(void) { return gameWork.monsterSet; }
void cfMonsSetNoSet(s32 n) { gameWork.monsterSet = (s16)n; }
BattleSpawnRow *ov01PartyListGet(void) { return ov01PartyTable; }

s32 gattaiCodeGet(void) {
  const u32 field = zglFlagsGet(GATTAI_FLAG, 8);
  // A field of 3 gives GATTAI_CODE_BASE + 3; 0 falls back to the code set last.
  return field ? GATTAI_CODE_BASE + (s32)field : st.gattaiCode;
}

void gattaiCodeSet(s32 code) { st.gattaiCode = code; }
s32 pauseProc(void) { return 0; }

void ov01StudioCameraSetup(void) {
  ZorvActorPoolInitDefault();
  zglRenderDispOn();
  zglStudioInit();
  // Every studio's main camera at once: run inside the loop it would undo
  // the studios before.
  zglStudioMainCameraInit();
  for (s32 i = 0; i < STUDIO_COUNT; ++i) {
    zglStudioChange(i);
    for (s32 c = 0; c < STUDIO_CAMERAS; ++c) {
      sCamera *cam = zglStudioGetCamera2(c);
      // Camera 0 was set up for every studio above, so only the others are initialised here.
      if (c) {
        zglCameraInit(cam);
        zglCameraMove(cam);
      }
      // The main camera travels by the second pad, the others by the first.
      zglCameraSetPadPort(cam, c ? 0 : 1);
      cam->travelMode = CAMERA_TRAVEL_MANUAL;
    }
  }
  studioSceneFlagClear();
  zglRenderCpUDispOff();
}

s32 battleStartBonusApply(void) {
  const u32 f = cfEventGet();
  if (!(f & (CF_EVENT_BONUS_STOCK | CF_EVENT_BONUS_LEVELS))) return 0;
  BattleUnit **party;
  const s32 places = unitTblGet(0, &party);
  if (f & CF_EVENT_BONUS_STOCK) call(C().addStock, rnd(2) + 1);
  const bool any = unitNumGet(0) > 0;
  if ((f & CF_EVENT_BONUS_LEVELS) && any) {
    for (s32 i = 0; i < places; ++i) {
      const u8 *e = entry_of(party[i]);
      if (!e) continue;
      const s32 key = entry_half(e, ENTRY_UNIT_KEY);
      // Keys 11 to 15 get current in hundreds; the other party keys get levels.
      if (key >= MECH_KEY_FIRST && key <= PARTY_KEY_LAST) call(C().addCurrent, party[i], (rnd(1) + 1) * 100);
      else call(C().addLevels, party[i], rnd(2) + 1);
    }
  }
  // 3 when both bonuses apply, 2 for levels alone and 1 for stock alone; the code is also merged
  // into the effect's key.
  const s32 code = (f & CF_EVENT_BONUS_STOCK) && (f & CF_EVENT_BONUS_LEVELS) ? 3 : (f & CF_EVENT_BONUS_LEVELS) ? 2 : 1;
  if (any)
    for (s32 i = 0; i < places; ++i)
      if (u8 *e = entry_of(party[i])) entry_set_half(e, ENTRY_WAIT, 0);
  u8 request[EFFECT_REQUEST_BYTES] = {};
  const u32 key = START_BONUS_EFFECT | (u32)code;
  memcpy(request + EFFECT_REQUEST_KEY, &key, 4);
  call(C().startEffect, request);
  return code;
}

BattleUnit *selectPL(BattleUnit *unit) {
  const auto ready = [](BattleUnit *u) { return !C().battleReady || C().battleReady(u); };
  const auto member = [](BattleUnit *u) {
    const u8 *e = entry_of(u);
    return e && entry_half(e, ENTRY_UNIT_KEY) <= PARTY_MEMBER_KEY_LAST;
  };
  // The given unit is kept when it is ready and a party member; otherwise one is drawn at random
  // from those that are.
  if (unit && ready(unit) && entry_of(unit) && entry_half(entry_of(unit), ENTRY_UNIT_KEY) < 8) return unit;
  if (C().liveParty && C().liveParty() <= 0) return nullptr;
  BattleUnit **party;
  const s32 places = unitTblGet(0, &party);
  BattleUnit *pick[OV01_PARTY_ROWS];
  s32 n = 0;
  for (s32 i = 0; i < places && n < OV01_PARTY_ROWS; ++i)
    if (party[i] && ready(party[i]) && member(party[i])) pick[n++] = party[i];
  // rnd takes the highest value it may return, and n - 1 is the last filled place.
  return n ? pick[rnd(n - 1)] : nullptr;
}

s32 isParty(BattleUnit *unit) {
  const u8 *e = entry_of(unit);
  return e && entry_half(e, ENTRY_UNIT_KEY) <= PARTY_KEY_LAST ? 1 : 0;
}

void zmodRewardsApply(s32 *gains) {
  if (!gains) return;
  const s32 m = C().pointsMul ? C().pointsMul() : 1;
  // The limits equal EXPERIENCE_CAP and POINTS_CAP in reward.cpp and have to change together with
  // them.
  gains[0] = scale(gains[0], m, 99999999);
  gains[1] = scale(gains[1], m, 99999);
  gains[2] = scale(gains[2], m, 99999);
}

void zmodHitAdjust(BattleUnit *attacker, BattleHit *hit) {
  if (!attacker || !hit || !hit->target) return;
  const u8 *o = mod_options();
  const u8 cheats = o[MOD_CHEATS];
  const bool party_attacks = isParty(attacker), party_hit = isParty(hit->target);
  const s32 type = hit->type;
  if (party_attacks && !party_hit) {
    // Raises a type 1 hit to the target's whole remaining HP and never lowers it: 50 against 300
    // becomes 300, while 400 stays.
    if ((cheats & CHEAT_ONE_HIT) && type == 1) {
      const u8 *e = entry_of(hit->target);
      const s32 current = e ? entry_word(e, ENTRY_CURRENT_HP) : 0;
      if (hit->amount < current) hit->amount = current;
    }
    return;
  }
  if (party_attacks || !party_hit) return;
  const bool hp = type == 1 || type == 7 || type == 8, ep = type == 3 || type == 9 || type == 10;
  // Each cheat zeroes only its own group, and the doubling on hard is reached only when that
  // group's cheat is off: 40 becomes 80, held at 99999.
  if (hp && (cheats & CHEAT_PARTY_HP)) hit->amount = 0;
  else if (ep && (cheats & CHEAT_PARTY_EP)) hit->amount = 0;
  else if ((hp || ep) && o[MOD_DIFFICULTY] == DIFFICULTY_HARD) hit->amount = scale(hit->amount, 2, 99999);
}

}  // extern "C"
