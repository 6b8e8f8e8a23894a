#include "game1/cardgame/card_deck.h"

#include "platform/console/services.h"

PC_OVL_DATA(10) u8 CardInitialDataPack[CARD_PILE] = {
    0,  16, 16, 17, 17, 18, 18, 19, 19, 22, 23, 23, 24, 25, 25, 36, 36, 36, 33, 33,
    33, 43, 48, 49, 49, 49, 50, 50, 50, 83, 85, 86, 84, 84, 84, 91, 91, 91, 111, 111,
};

namespace {

constexpr s32 MAX_COPIES = 3;

bool known(s32 card, const char *what) {
  if (card >= 0 && card < CARD_IDS) return true;
  pc_log("cardgame: %s of card %d, which does not exist: ignored", what, card);
  return false;
}

u8 &owned_byte(const CardGameState *state, s32 card) { return state->saveArea->owned[card / 4]; }
u32 owned_shift(s32 card) { return 2 * (u32)(card % 4); }

}  // namespace

extern "C" {

s32 CardCntList(const CardGameState *state, s32 card) {
  if (!known(card, "the owned count")) return 0;
  return (owned_byte(state, card) >> owned_shift(card)) & MAX_COPIES;
}

s32 CardAddList(CardGameState *state, s32 card) {
  if (!known(card, "a copy")) return 1;
  const s32 n = CardCntList(state, card);
  if (n >= MAX_COPIES) return 1;
  u8 &b = owned_byte(state, card);
  b = (u8)((b & ~(MAX_COPIES << owned_shift(card))) | (n + 1) << owned_shift(card));
  return 0;
}

}  // extern "C"

u16 card_deck_check(const u8 *ids) {
  u32 sum = 0;
  for (s32 i = 0; i < CARD_PILE; ++i) sum += ids[i];
  return (u16)(~sum & 0xFF);
}
