// Least form of the field state until the field mode lands. The field
// calls that have no body yet are noted, so the callers' tests can read
// what the field was asked to do.
#include "game1/field/game_loop.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "game1/actors/act_shadow.h"
#include "game1/battle/battle_data.h"
#include "game1/field/items.h"
#include "game1/field/resource.h"
#include "game1/field/scene.h"
#include "game1/menu/save_data.h"
#include "platform/console/services.h"

namespace {
struct FieldState {
  u32 script_flags = 0;
  std::string calls;
};
FieldState fs;

}  // namespace

void field_note_call(const char *format, ...) {
  char line[128];
  va_list ap;
  va_start(ap, format);
  vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  // A long session without a reader keeps only what it needs.
  if (fs.calls.size() > 65536) fs.calls.clear();
  fs.calls += line;
  fs.calls += '\n';
}

extern "C" {
sGameLoopState GameLoopState;
s16 GameMovieFrame;
u8 GameMovieTransparent, GameMovieAlpha = 128;

void InitCfSystem(void) { PC_STUB("field", "InitCfSystem"); }
void Before_Talk(sActor *) { PC_STUB("field", "Before_Talk"); }
void actTalkAfter(sActor *) { PC_STUB("field", "actTalkAfter"); }
u32 getScriptFlag(sActor *) { return fs.script_flags; }

void FX_ScreenMask(s32 kind, u32 colour, s32 frames, s32 mode) {
  PC_STUB("field", "FX_ScreenMask");
  field_note_call("FX_ScreenMask(%d, 0x%08X, %d, %d)", kind, colour, frames, mode);
}

void GameDrawShadow(void) {
  ACT_DrawShadowBegin();
  for (sActor &a : actor)
    if (a.id && (a.flags & 0x20) && !(a.flags & 0x8)) ACT_DrawShadow(&a);
  ACT_DrawShadowEnd();
}

void GamePauseDispEvent(void) {
  PC_STUB("field", "GamePauseDispEvent");
  field_note_call("GamePauseDispEvent()");
}

void GameBgDrawType1Entry(void) {
  PC_STUB("field", "GameBgDrawType1Entry");
  field_note_call("GameBgDrawType1Entry()");
}

void GameBgDrawType2Entry(void) {
  PC_STUB("field", "GameBgDrawType2Entry");
  field_note_call("GameBgDrawType2Entry()");
}

void EnemySound_StopAll(s32 mode) {
  PC_STUB("field", "EnemySound_StopAll");
  field_note_call("EnemySound_StopAll(%d)", mode);
}

void GameMovieInit(u32 bytes) {
  PC_STUB("field", "GameMovieInit");
  GameMovieAlpha = 128;
  GameMovieTransparent = 0;
  field_note_call("GameMovieInit(%u)", bytes);
}

void GameMoviePlay(const char *name) {
  PC_STUB("field", "GameMoviePlay");
  field_note_call("GameMoviePlay(%s)", name ? name : "(null)");
}

void GameStateSave(void) { PC_STUB("field", "GameStateSave"); }
void GameStateRestore(void) { PC_STUB("field", "GameStateRestore"); }
void GameStateSaveCameraLight(void) { PC_STUB("field", "GameStateSaveCameraLight"); }
void GameStateRestoreCameraLight(void) { PC_STUB("field", "GameStateRestoreCameraLight"); }
void Game_Data_Push(void) {
  PC_STUB("field", "Game_Data_Push");
  field_note_call("Game_Data_Push()");
}

void MenuGameDataPush(void) {
  PC_STUB("field", "MenuGameDataPush");
  field_note_call("MenuGameDataPush()");
}

void MenuGameDataPop(void) {
  PC_STUB("field", "MenuGameDataPop");
  field_note_call("MenuGameDataPop()");
}

// Least form: what the field state holds so far; the player's position and
// rotation are not kept yet.
void GamePushSaveDataUser(void) {
  PC_STUB("field", "GamePushSaveDataUser");
  sSaveData &d = SaveData;
  d.sceneId = (u32)GameLoopState.sceneId;
  memcpy(d.elevatorHeight, GameLoopState.elevatorHeight, sizeof d.elevatorHeight);
  // The record keeps a 33rd block, as it was read.
  memcpy(d.orgData, orgData, sizeof orgData);
  memcpy(d.plChaData, plChaData, sizeof plChaData);
  const u16 *boxes[5] = {itmBox, wpnBox, bltBox, accBox, evtBox};
  u16 *saved[5] = {d.itmBox, d.wpnBox, d.bltBox, d.accBox, d.evtBox};
  for (int i = 0; i < 5; ++i) memcpy(saved[i], boxes[i], ITEM_BOX_ENTRIES * sizeof(u16));
  d.money = (u64)moneyBox[0] | (u64)moneyBox[1] << 32;
  d.returnScene = (u32)GameLoopState.returnScene;
  memcpy(d.returnPos, GameLoopState.returnPos, 2 * sizeof(f32));
}
void Game_Data_Pop(void) {
  PC_STUB("field", "Game_Data_Pop");
  field_note_call("Game_Data_Pop()");
}
void GameCfPlayerMoveParamSet(f32, f32, f32) { PC_STUB("field", "GameCfPlayerMoveParamSet"); }
// Least form until the player lands: the leader's fixed area is reserved as
// slot 0 with an empty slot after it; no file is read yet.
void GameCfPlayerLoadResource(s32) {
  PC_STUB("field", "GameCfPlayerLoadResource");
  if (!GameResource[1].address)
    GameResourceAlloc((s32)GAME_LEADER_AREA_BYTES);
  else if (GameResource[0].size != (s32)GAME_LEADER_AREA_BYTES)
    pc_ps2_break("asm1");
  if (!GameResource[2].address) GameResourceAlloc(0);
}
void setEventTimerTaskEntry(const char *, s32) { PC_STUB("field", "setEventTimerTaskEntry"); }

s32 pcGameResumes(void) { return GameLoopState.resume; }

s32 pcGameSetResume(s32 value) {
  GameLoopState.resume = (u16)value;
  return value;
}

// Least form until the field loop lands: sets the slots up over the
// resource arena, loads the scene, says what the slots hold and returns,
// so the title comes back.
s32 Game(void) {
  PC_STUB("field", "Game");
  pc_log("game: start, scene 0x%08x, resume %u", (u32)GameLoopState.sceneId, GameLoopState.resume);
  GameLoopState.mapNo = -1;
  GameLoopState.mapResource = nullptr;
  GameResourceInit(0x1000000, 0x1000000);
  GameResourceLoad(GameLoopState.sceneId);
  for (s32 i = 0; i < GAME_RESOURCE_SLOTS && GameResource[i].address; ++i) {
    const GameResourceSlot &r = GameResource[i];
    pc_log("game: slot %d: type %d, id 0x%x, %d bytes at 0x%08x", i, r.type, (u32)r.id, r.size, (u32)r.address);
  }
  return 0;
}
PC_CODE_MAP(0, 0x245C58, Game);
}

void field_set_script_flags_for_tests(u32 flags) { fs.script_flags = flags; }
const char *field_calls_for_tests(void) { return fs.calls.c_str(); }
void field_calls_clear_for_tests(void) { fs.calls.clear(); }
