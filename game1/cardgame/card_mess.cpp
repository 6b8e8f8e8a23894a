#include "game1/cardgame/card_mess.h"

#include "platform/console/services.h"

#define TE "Text error"

PC_OVL_DATA(10) const char *CardPlayTMessList[CARD_TITLE_MESSAGES] = {
    TE, TE, TE, TE, TE, TE, TE, TE, TE, TE,  // 0-9
    TE, TE, TE, TE, TE, TE, TE, TE, TE, TE,  // 10-19
    TE, TE, TE, TE, TE, TE, TE, TE, TE, TE,  // 20-29
    TE, TE, TE, TE, TE, TE, TE, TE, TE, TE,  // 30-39
    TE, TE, TE, TE, TE, TE, TE, TE, TE, TE,  // 40-49
    // 50-53: the title's top items.
    "Play the card game. The three types of games are Exhibition, 2-Player Battle, and Tournament. You can access "
    "the help menu by pressing the SELECT Button anytime during the game.",
    "Create decks, unseal cards, and view cards.",
    "This is the tutorial and manual for the card game. Press the SELECT Button to look up any questions you have "
    "during the game.",
    "Quit Zorv Card.",
    TE,
    // 55-58: Game's submenu.
    "Play a single-player card game.",
    "Play a single elimination tournament against five players.",
    "Play a card game with two players.",
    "Change the background.",
    TE,
    // 60-62: Card's submenu.
    "Select the 40 cards you will use in the game.",
    "Open card box or card pack.",
    "View your cards.",
    TE, TE,
    // 65-66: Help's submenu.
    "This is the card game tutorial.",
    "This is the card game manual. Look up any questions during the game by pressing the SELECT Button.",
    TE, TE, TE,                                  // 67-69
    TE, TE, TE, TE, TE, TE, TE, TE, TE,          // 70-78
};

// Least forms until the message windows land: nothing is drawn.
extern "C" void CGPDispErrorMess(s32, s32) { PC_STUB("cardgame", "CGPDispErrorMess"); }

extern "C" void CGPDispErrorMessPlus(s32, s32, s32) { PC_STUB("cardgame", "CGPDispErrorMessPlus"); }
