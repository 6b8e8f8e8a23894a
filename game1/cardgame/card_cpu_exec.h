// The CPU carries out the event card it chose, most of them directly on the
// target its check found, through the effect operations the commands use;
// the rest run the command as a human's does. And the CPU's use of its
// situation cards.
#pragma once
#include "game1/cardgame/card_data.h"

// A target: {area code, slot index}, the command engine's selection.
struct CpuTarget {
  s16 area, index;
};

extern "C" {
// The card in play on the target of commplay; non-zero when carried out.
s32 CC_Dovek_CommPlay(s32 a, CardGameState *state);
// The card in the own `playing` field on `count` targets (may be null); 1
// done, 0 when a card that needs a target has none (or card 96 finds
// nothing), else CardPlayCommandPlay's result.
s32 CGPEnemyExecCommand(s32 a, CardGameState *state, const CpuTarget *targets, s32 count);
// Card 109: the own cards to sacrifice, then the card.
s32 SensiEvent(s32 a, CardGameState *state);
// The own situation card at `index` on `target` (may be null): 0 when it
// cannot act, else -1 after it was discarded.
s32 CGPEnemyExecOperation(s32 a, CardGameState *state, s32 index, const CpuTarget *target);
}

// Whether the CPU carries card `card` out itself (in one frame).
bool card_cpu_shortcut(s32 card);
// commplay as a target of player a's.
CpuTarget card_cpu_target(s32 a, s32 commplay);
