// The card selection views: the fans of a hand, the deck and the JUNK pile
// shown while a player chooses a card, and the hand panels of the play
// phases with the field's type counts and the current card's needs. Each
// is drawn once a frame while it is needed and keeps no state.
#pragma once
#include "game1/cardgame/card_data.h"
#include "game1/engine/math.h"

constexpr s32 CARD_CLASSES = 5;

// Which kinds of card a hand panel's filter allows.
enum : s32 {
  CARD_FILTER_BATTLE = 0x01,
  CARD_FILTER_EVENT = 0x02,
  CARD_FILTER_SITUATION = 0x04,
};

extern "C" {
// A need mark that cannot be met dims the rest of the marks with it.
extern ZglMatrix HalfColor;

// The fan of `hand`'s hand with the panel at `matrix`; only the panel
// when the hand is empty.
void CGCPHandDispSubCore(PlayerBoard *hand, s32 current, const ZglMatrix *matrix);
// The same in the upper (side non-zero) or lower half of the screen.
void CGCPHandDispSub(PlayerBoard *hand, s32 current, s32 side);
// The hand panel of the lower side of the mat: the hand, its size, the
// field's type counts and the current card's needs; `current` -1 for none.
void CGCPHandDispSub2(const CardRecord *cards, PlayerBoard *board, s32 current, s32 filter);
// The hand panel of the upper side, lifted when `raised`.
void CGCPHandDispSub3(const CardRecord *cards, PlayerBoard *board, s32 current, s32 filter, s32 raised);
// The top `length` cards of the deck; the current one with its text when
// `withText`, else with it only while `pad` holds the details button.
void CGCPYamaDispSub(PlayerBoard *board, s32 current, s32 length, u16 pad, s32 withText);
// The whole JUNK pile of `board` with entry `current` lifted.
void CGCPJunkDispSub(PlayerBoard *board, s32 current);
// The four need marks as type icons, met ones taking a count from
// `counts` (five classes); from the first unmet mark on, dimmed.
void CGCPNeedDispSub(s32 side, const u8 *needs, const ZglMatrix *matrix, s32 *counts);
// `counts` filled with the board's type-class counts, drawn as rows of
// icons.
void CGCPGeneDispSub(s32 side, const CardRecord *cards, const PlayerBoard *board, const ZglMatrix *matrix,
                     s32 *counts);
}
