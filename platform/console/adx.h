// The ADX middleware's calls as the second game makes them: eight stream
// players (ADXT_) that play ADX files from the current disc into the sound
// output, four file handles (ADXF_) that read disc sectors at once, and the
// set-up calls (ADXM_, ADXPS2_). Body in platform/ph2.
//
// A player or file handle is a small number (players 1-8, file handles
// 1-4); a call with a handle out of range or not in use does nothing and
// gives the neutral result stated.
#pragma once
#include "platform/console/types.h"

extern "C" {
// Player states.
enum : s32 { ADXT_STAT_STOP = 0, ADXT_STAT_PLAYING = 3, ADXT_STAT_PLAYEND = 5, ADXT_STAT_ERROR = 6 };
// File handle states.
enum : s32 { ADXF_STAT_STOP = 1, ADXF_STAT_READEND = 3, ADXF_STAT_ERROR = 4 };

s32 ADXT_Init(void);
// The work area is not used. 0 when all eight players are in use.
s32 ADXT_Create(s32 channels, void *work, s32 work_size);
void ADXT_Destroy(s32 handle);
void ADXT_DestroyAll(void);
// `key` names the file by its first sector and its length in sectors, both
// hexadecimal, joined by a point ("3e8.10"). A bad key or a file that is not
// a playable ADX file is logged and leaves the player in state 6.
void ADXT_StartFname(s32 handle, const char *key);
void ADXT_Stop(s32 handle);
s32 ADXT_GetStat(s32 handle);
void ADXT_Pause(s32 handle, s32 paused);
// In tenths of a decibel: 0 or more full, below -959 silent.
s32 ADXT_SetOutVol(s32 handle, s32 volume);
void ADXT_SetLpFlg(s32 handle, s32 loop);
s32 ADXT_GetLpCnt(s32 handle);
// Every player's sound folded to mono.
void ADXT_SetOutputMono(s32 mono);
void ADXT_Finish(void);
void ADXT_SetSvrFreq(s32 handle, s32 per_second);
s32 ADXT_SetReloadSct(s32 handle, s32 sectors);

s32 ADXM_Setup(s32 arg);
s32 ADXM_Lock(void);
void ADXM_Unlock(void);
void ADXM_ExecMain(void);
void ADXM_ExecVint(s32 arg);
void ADXPS2_Setup(s32 arg);

// The name is not looked at. 0 when all four handles are in use.
s32 ADXF_Open(const char *name, void *attribute = nullptr);
s32 ADXF_Close(s32 handle);
// Origin 1 moves by `offset` sectors, any other sets the position; the new
// position, -1 for a bad handle.
s32 ADXF_Seek(s32 handle, s32 offset, s32 origin);
// Reads `sectors` sectors at the position into `buffer` (in console memory)
// before it returns: the count (a failed read leaves zeros and is logged),
// 0 for a bad handle or a count refused.
s32 ADXF_ReadNw(s32 handle, s32 sectors, void *buffer);
s32 ADXF_GetStat(s32 handle);
s32 ADXF_GetNumReadSct(s32 handle);
s32 ADXF_Stop(s32 handle);
s32 ADXF_StopNw(s32 handle);
}
