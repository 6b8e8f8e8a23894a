// The battle's development aids: the configuration screen that sets up a
// test battle, the unit dumps, the command log, the think trace, and the
// three cheat switches the calculations read.
#pragma once
#include "game1/battle/battle_obj.h"
#include "platform/console/types.h"

extern "C" {
// Runs the configuration screen (one pass a frame) until it is left, then
// loads the think file chosen on it.
void debugBattleConfig(void);
// While circle is held, every kind's HP and EP back to its totals.
void configYadoya(void);

// The unit dumps on standard output: page 0 statistics, 1 parameters,
// 2 special attacks; any other page nothing. Each returns 1.
s32 debugEntry(s32 page);
s32 debugBattle(s32 page);
s32 debugStatDisp(void);
s32 debugParaDisp(void);
s32 debugSpecDisp(void);

// The log line of a unit's command on its first frame.
void debugCmdPrint(sObjWork *unit, const s32 *cmd);
// The trace line of a think instruction that finished: its opcode, the
// offset of its opcode word and the process's new pc.
void debugThinkPrint(s32 opcode, s32 address, s32 operand);
// The register text of an operand word ("" for one that names none).
const char *debugThinkRegName(u32 word);
// Unit (0-194) and weapon (0-115) names; "(ERR)" for any id without one.
const char *debugNameGet(s32 id);
const char *debugWpnGet(s32 id);

// Edits *value inside min-max with the pad's auto-repeat word, wrapping
// past either end: Up and Down by a step, or L1 and R1 by ten steps and
// Left and Right by one. 1 when the value changed.
s32 valUD(s32 *value, s32 min, s32 max, s32 step);
s32 valLR(s32 *value, s32 min, s32 max, s32 step);

// The test battle's stock: 10 of every item 1-35, ethers in the kept
// blocks, one V.A.V.E.'s equipment; the skills as they are.
void debugItemSet(void);
void debugEtherSet(void);
void debugEquSet(void);
void debugSkillSet(void);

// The debug switches: the party or the enemies invincible (0 or 1).
s32 plMutekiGet(void);
s32 enMutekiGet(void);
// The party's one-hit switch (0 or 1).
s32 plIchigekiGet(void);
}

// The configuration screen's loop in pieces: its start (values read, the
// stock given) and one pass, 0 once the screen was left this pass.
void battle_debug_config_begin(void);
s32 battle_debug_config_pass(void);
// After the frame that left it: loads the think file chosen on it.
void battle_debug_config_end(void);

// Tests: the screen's state as the overlay loads it; the page (0-3), the
// main and equip rows and the ids the pages show.
void battle_debug_reset_for_tests(void);
struct BattleDebugView {
  s32 configSeq, configPos, equipPos, equipPosX, slot;
  s32 debugThinkNo, monsSet, mapNo, cfEncount, cfEvent;
  s32 statId, equipId, gainId;
};
BattleDebugView battle_debug_view_for_tests(void);
// Tests: the invincibility switches.
void battle_debug_muteki_for_tests(s32 party, s32 enemies);
void battle_debug_ichigeki_for_tests(s32 on);
