// The card game's messages: the phase prompts, the titles, the instruction
// lines of waiting card commands and the numbered information windows.
#pragma once
#include "game1/cardgame/card_data.h"

constexpr s32 CARD_PROMPTS = 16;
constexpr s32 CARD_TITLE_MESSAGES = 79;
constexpr s32 CARD_PERM_MESSAGES = 16;
constexpr s32 CARD_INFO_MESSAGES = 39;
constexpr s32 CARD_INFO_TEXTS = 5;  // title, three lines, footer (or a fourth line)
constexpr s32 CARD_INFO_LINE_APART = 24;

// Information modes of CardGameState::infoMode.
enum : u8 {
  CARD_INFO_TEXT = 1,
  CARD_INFO_CARD = 3,
};
constexpr u16 CARD_FLAG_CARD_MESSAGE = 0x02;

extern "C" {
// Prompt line per phase; 14 and 15 the opening exchange of each player.
extern const char *OLMessTbl[CARD_PROMPTS];
// Titles and the front end's menu help lines; entries without a text read
// "Text error".
extern const char *CardPlayTMessList[CARD_TITLE_MESSAGES];
// Instruction lines of card commands waiting for a choice; 0 and 15 blank.
extern const char *PermMessTbl[CARD_PERM_MESSAGES];
// Information windows: title, lines, footer; null prints nothing.
extern const char *ErrorMessTbl[CARD_INFO_MESSAGES][CARD_INFO_TEXTS];

// Each number indexes its table; one outside it leaves the line empty.
void CGPSetMessage(CardGameState *state, s32 n);
void CGPSetInterruptMess(CardGameState *state, s32 n);
// n = 0 clears the line.
void CGPSetPermanentMess(CardGameState *state, s32 n);
// A pending information message of `player`, text only / with a card.
void CGPSetErrorMess(s32 player, CardGameState *state, s32 n);
void CGPSetErrorMessPlus(s32 player, CardGameState *state, s32 n, s32 card);

// Message n with its text at (x, y) and the window at `position`, lit in
// the player's colour (none for a negative player).
void CGPDispErrorMessCore(s32 player, s32 n, s32 x, s32 y, const f32 *position);
// The centre window, the Adjust phase's, the right-hand one, and the
// right-hand one with the card large beside it.
void CGPDispErrorMess(s32 player, s32 n);
void CGPDispErrorMess2(s32 player, s32 n);
void CGPDispErrorMess3(s32 player, s32 n);
void CGPDispErrorMessPlus(s32 player, s32 n, s32 card);
}

// Where the windows are drawn, for the board and tests.
constexpr ps2addr CARD_INFO_WINDOW_MODEL = 0x1da2b00;  // "title\window2.lex"
constexpr ps2addr CARD_INFO_WINDOW_TEXTURE = 0x1db5800;  // "title\window.bin"
