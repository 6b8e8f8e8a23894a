// The field state kept around battles, menus and saves: the copies of the
// field state, the camera and lights and the party blocks, the field's
// part of a save record, and the resume word.
#pragma once
#include "game1/world/game_loop_state.h"
#include "platform/console/types.h"

struct sLightSet;

extern "C" {
extern u8 pcBattleSave[GAME_BATTLE_SAVE_BYTES];

// The field state's resume word: 1 when the game starts from a loaded save.
s32 pcGameResumes(void);
s32 pcGameSetResume(s32 value);

// The field state kept around a battle or a menu, and the camera and
// lights around a menu or the shop.
void GameStateSave(void);
void GameStateRestore(void);
void GameStateSaveCameraLight(void);
sLightSet *GameStateRestoreCameraLight(void);
// Around a battle or a mini-game; the pop reloads the scene.
void Game_Data_Push(void);
void Game_Data_Pop(void);
// Around a menu or the terminal; the pop rebuilds a changed leader.
void MenuGameDataPush(void);
void MenuGameDataPop(void);
// The field into the save record before it is written, and back out of a
// save that was read (with the settings the save keeps).
void GamePushSaveDataUser(void);
void GamePopSaveDataUser(void);
// The party blocks (members, battle characters, inventory, money) into
// the pre-battle copy and back.
void pcBattlePartySave(void);
void pcBattlePartyRestore(void);
}

// 1 when the save just read gave the player a position to stand at.
bool game_saved_pos_valid(void);
