// Scenes: a scene command file ("cf" or "ev" + four digits + ".txt" in the
// scene folder) names what a scene loads into the resource slots and what
// it does while it loads; a scene archive beside it (".a") holds, in the
// order the lines read them, every file the lines would read. The sound
// banks a scene sets up (the leader's footsteps, the map's environment,
// music, the enemies' and NPCs' banks) and what the field asks of them.
#pragma once
#include <cstddef>

#include "game1/stage/scene_archive.h"
#include "game1/stage/sound_banks.h"
#include "platform/console/types.h"

struct sActor;

constexpr u32 SCENE_TEXT_BYTES = 2048;
extern "C" {
// The scene folder's index (0 in play; above 19 reads as 0).
extern u8 ScenePath;
extern char env_name[16];
extern char foot_name[16];

// Runs a scene's command file (with its archive when there is one); the
// scene id goes to the field state whatever the file holds.
void GameResourceLoad(s32 scene);
// After a full-screen menu: the scene reloaded when the menu's work area
// overwrote the slots (GameResourceWorkAlloc), else the map faded in.
void GameResourceWorkReload(void);
// Starts reading a scene's command file and archive ahead: the first
// missing file's size (0 or less), else the archive read's result.
s32 GameResourcePreLoad(s32 scene);
const char *RES_getPath(void);
// The command file's name in `buffer` (256 bytes); the place of its "txt".
char *RES_getScenePath(char *buffer, s32 scene);
// The scene archive's next entry into `dest`: its length (0 or less:
// nothing written).
s32 next_arc_size(void *dest);
// The first character of the next line that is neither blank nor comment.
const char *next_line(const char *p);
const char *skip_space(const char *p);
// A whole file read synchronously; the read's result.
s32 readreq(const char *name, void *dest);

// The leader's footstep bank name (code + "_" + foot_name) in `buffer` (32
// bytes): the length after the code and '_'; -1 and "" without a code.
s32 RES_GetLeaderSeName(char *buffer);
// env_name in `buffer` (16 bytes): its length.
s32 RES_GetMapEnvSeName(char *buffer);
// Byte 6 of the actor's first motion pack (written by "loadmot"), or 0.
s32 RES_GetFootStepNo(const sActor *actor);
}

// The sound driver's answer to the last query, asked a bounded number of
// times (the driver may never answer): 0 when none comes.
s32 scene_sound_answer(void);
// Seven leader codes by leader index in place of the program's (none
// known); null puts the program's back.
void res_set_leader_codes_for_tests(const char *const *codes);

// The intermission screen a scene's "save" line shows (the game flow's,
// given at start-up; unset: none).
void scene_set_intermission(void (*screen)(s32 number));
