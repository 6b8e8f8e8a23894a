// The flag words between the scene scripts and the field loop: the VMs in
// use, the talk lock, the scene-change and fade requests, the event's
// activity and end, and the scene script's frame count.
#pragma once
#include "platform/console/types.h"

extern "C" {
extern u32 UseVMFlag;  // bit n: event VM n runs a handler
extern s32 s_nScriptTalkLock;
extern u8 s_nScriptChangeTime;
extern s32 s_nScriptEventActive, s_nScriptEventFin, s_nScriptSequenceReset;
extern s32 s_nScriptFadeRequest, s_nScriptFadeOutTime, s_nScriptCfTime, s_nScriptFrameLockEntry;
// 1 after the player skipped an event: its end captures the screen and signals the renderer.
extern s32 s_nScriptEventSkipEntry;

void SCRIPT_talkIgnoreSet(void);
void SCRIPT_talkIgnoreClr(void);
s32 SCRIPT_talkIgnoreGet(void);
void SCRIPT_sceneChangeTimeSet(s32 frames);
void SCRIPT_sceneChangeTimeInit(void);
void SCRIPT_sceneChangeTimeDec(void);
s32 SCRIPT_sceneChangeTimeGet(void);
void SCRIPT_setEventActiveFlag(void);
void SCRIPT_clrEventActiveFlag(void);
s32 SCRIPT_getEventActiveFlag(void);
void SCRIPT_eventFinish(void);
void SCRIPT_sendMovieSkipSignal(void);
void SCRIPT_methodClearSet(void);
s32 SCRIPT_methodClearGet(void);
void SCRIPT_fade(s32 time);
s32 SCRIPT_getFadeTime(void);
s32 SCRIPT_fadeGet(void);
void SCRIPT_incCfTime(void);
// Frames since the scene script started.
s32 SCRIPT_getCfTime(void);
void SCRIPT_frameLock2Battle(void);
}
