#include "game1/cardgame/card_command.h"

#include "game1/cardgame/card_mess.h"
#include "platform/console/services.h"

PC_OVL_DATA(10) s16 CardCommandPlay[CARD_IDS] = {
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 0-9
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 10-19
     0,  0,  0,  2, 58,  0,  0,  0,  0,  0,  // 20-29
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 30-39
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 40-49
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 50-59
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 60-69
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 70-79
     0,  0, 19, 20, 21, 22, 23, 24, 25, 26,  // 80-89
    27, 28, 29, 30, 31, 32, 33, 34, 35, 36,  // 90-99
    37, 38, 40, 41, 42, 43, 44, 45, 46, 47,  // 100-109
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57,  // 110-119
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 120-129
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 130-139
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 140-149
};

extern "C" {

// Least form until the command engine lands: every command finishes at once.
s32 CardPlayCommandPlay(s32, s32 command, CardGameState *, s32, s32) {
  if (command) PC_STUB("cardgame", "CardPlayCommandPlay");
  return 1;
}

CardCommand *CPCSearchCommWk(s32 player, CardGameState *state) {
  for (CardCommand &c : state->commandWork[player & 1])
    if (c.phase == CARD_NONE) return &c;
  return nullptr;
}

}  // extern "C"

namespace {

// One frame of a pending record; freed once its command has finished.
void run_pending(s32 player, CardCommand &c, CardGameState *state) {
  state->commandRunning = 1;
  if (CardPlayCommandPlay(player, c.command, state, c.arg, c.index)) {
    CGPSetPermanentMess(state, 0);
    state->commandRunning = state->subStep = 0;
    c.phase = c.arg = c.index = CARD_NONE;
  }
}

}  // namespace

extern "C" {

s32 CardPlayCommandExecute(s32 phase, CardGameState *state) {
  for (s32 i = 0; i < CARD_COMMANDS; ++i)
    for (s32 p = 0; p < 2; ++p) {
      CardCommand &c = state->commandWork[p][i];
      if (c.phase != phase) continue;
      run_pending(p, c, state);
      return 1;
    }
  return 1;
}

s32 CardPlayCommandBattleExecute(s32 player, CardGameState *state) {
  for (CardCommand &c : state->commandWork[player & 1]) {
    if (c.phase != (s16)state->phase) continue;
    run_pending(player & 1, c, state);
    return 1;
  }
  return 0;
}

s32 CardPlayCommandCheck(s32 phase, const CardCommand *list) {
  s32 n = 0;
  for (s32 i = 0; i < CARD_COMMANDS; ++i) n += list[i].phase == phase;
  return n;
}

}  // extern "C"
