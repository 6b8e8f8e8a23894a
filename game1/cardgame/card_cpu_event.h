// The CPU's choice of an event card in its Event and Block phases: the
// first hand card whose check says it pays off now, its target left in
// `commplay`. The checks simulate the card on copies of the finishing-blow
// arrays and never change the game.
#pragma once
#include "game1/cardgame/card_data.h"

// commplay's marks: the opponent's side, and an opponent's battle slot.
constexpr s32 CPU_OPP_SIDE = 0xF00000;
constexpr s32 CPU_OPP_BATTLE = 0xFF0000;

extern "C" {
// The hand index of the event card to play, or -1; sets commplay.
s32 CC_Dovek_CommRequest(s32 a, CardGameState *state);
// The own battle cards 63, 64 and 65 sacrifice themselves when that pays.
void CC_Dovek_DisposeEvent(s32 a, CardGameState *state);

// The checks; those naming a slot answer a slot reference (an opponent's
// slot for the cards aimed at the opponent), or a battle index where the
// card takes one; -1 do not play. The others answer 1 (play) or 0.
s32 Check413Command(s32 a, CardGameState *state);
s32 CheckTuukokuCommand(s32 a, CardGameState *state);
s32 CheckKetugiCommand(s32 a, CardGameState *state);
s32 CheckSouteniHouCommand(s32 a, CardGameState *state);
s32 CheckMilCommand(s32 a, CardGameState *state);
s32 CheckShukumeiCommand(s32 a, CardGameState *state);
s32 CheckHatudouCommand(s32 a, CardGameState *state);
s32 CheckXDamageCommand(s32 a, CardGameState *state, s32 x);
s32 CheckZovuYokanCommand(s32 a, CardGameState *state);
s32 CheckExtCommand(s32 a, CardGameState *state);
s32 CheckDownZovuCommand(s32 a, CardGameState *state);
s32 CheckChudanCommand(s32 a, CardGameState *state);
s32 CheckKyoukouCommand(s32 a, CardGameState *state);
s32 CheckSensiCommand(s32 a, CardGameState *state);
s32 CheckNazoCommand(s32 a, CardGameState *state);
s32 CheckDamageCommand(s32 a, CardGameState *state, s32 x);
s32 CheckTaikyakuCommand(s32 a, CardGameState *state);
s32 CheckTotugekiCommand(s32 a, CardGameState *state);
s32 CheckKonranCommand(s32 a, CardGameState *state);
s32 CheckCurryCommand(s32 a, CardGameState *state);
s32 CheckTentCommand(s32 a, CardGameState *state);
s32 CheckSeimitsuCommand(s32 a, CardGameState *state);
s32 CheckBujinCommand(s32 a, CardGameState *state);
s32 CheckTeppekiCommand(s32 a, CardGameState *state);
}

// Event phases (2, 9) and Block phases (4, 11) of either player.
bool card_cpu_event_phase(const CardGameState *state);
bool card_cpu_block_phase(const CardGameState *state);
