/*
 * Keeps the words through which scene scripts and the field loop signal each other, with thin
 * setters and getters over shared globals. The talk lock and event activity are paired set and
 * clear calls; the event end, sequence reset, fade request and frame lock entry are raised here
 * with no clearing function, so they stay up until the global itself is written.
 */
#include "game1/world/script_flags.h"

#include "game1/world/game_loop_state.h"

extern "C" {
u32 UseVMFlag;
s32 s_nScriptTalkLock;
u8 s_nScriptChangeTime;
s32 s_nScriptEventActive, s_nScriptEventFin, s_nScriptSequenceReset;
s32 s_nScriptFadeRequest, s_nScriptFadeOutTime = 30, s_nScriptCfTime, s_nScriptFrameLockEntry;
s32 s_nScriptEventSkipEntry;

void SCRIPT_talkIgnoreSet(void) { s_nScriptTalkLock = 1; }
void SCRIPT_talkIgnoreClr(void) { s_nScriptTalkLock = 0; }
s32 SCRIPT_talkIgnoreGet(void) { return s_nScriptTalkLock; }
// The counter is a byte, so the frame count keeps its low eight bits: 300 is stored as 44.
void SCRIPT_sceneChangeTimeSet(s32 frames) { s_nScriptChangeTime = (u8)frames; }
void SCRIPT_sceneChangeTimeInit(void) { s_nScriptChangeTime = 0; }
void SCRIPT_sceneChangeTimeDec(void) {
  if (s_nScriptChangeTime) s_nScriptChangeTime--;
}
s32 SCRIPT_sceneChangeTimeGet(void) { return s_nScriptChangeTime; }
void SCRIPT_setEventActiveFlag(void) { s_nScriptEventActive = 1; }
void SCRIPT_clrEventActiveFlag(void) { s_nScriptEventActive = 0; }
s32 SCRIPT_getEventActiveFlag(void) { return s_nScriptEventActive; }
void SCRIPT_eventFinish(void) { s_nScriptEventFin = 1; }
void SCRIPT_sendMovieSkipSignal(void) {
  if (GameLoopState.mode == 3) s_nScriptEventFin = 1;
}
void SCRIPT_methodClearSet(void) { s_nScriptSequenceReset = 1; }
s32 SCRIPT_methodClearGet(void) { return s_nScriptSequenceReset; }
void SCRIPT_fade(s32 time) {
  s_nScriptFadeRequest = 1;
  s_nScriptFadeOutTime = time < 0 ? 0 : time;
}
s32 SCRIPT_getFadeTime(void) { return s_nScriptFadeOutTime; }
// A requested fade of time 0 reads the same as no request.
s32 SCRIPT_fadeGet(void) { return s_nScriptFadeRequest ? s_nScriptFadeOutTime : 0; }
void SCRIPT_incCfTime(void) { s_nScriptCfTime++; }
s32 SCRIPT_getCfTime(void) { return s_nScriptCfTime; }
void SCRIPT_frameLock2Battle(void) { s_nScriptFrameLockEntry = 1; }

}  // extern "C"
