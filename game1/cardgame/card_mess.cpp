/*
 * Holds the card game's message texts and turns message numbers into stored state or drawn
 * windows. The prompt, title and permanent setters look a number up at once and keep the text's
 * pointer in CardGameState, or null when there is nothing to show. The information setters keep
 * only the number, the player and perhaps a card; the drawing functions take such numbers and look
 * up the rows themselves. Both routes go through one range check, so a number outside its table
 * shows nothing and is logged once per table. The numbers are positions in the tables, so entries
 * can't be moved without changing the callers.
 */
#include "game1/cardgame/card_mess.h"

#include "game1/cardgame/card_face.h"
#include "game1/cardgame/card_game.h"
#include "game1/nml/nml.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

// Fills the unused numbers of the title table, so a wrong number inside its range shows a visible
// text instead of handing out a null pointer.
#define TE "Text error"
// Full-width player digits.
#define P1 "\xA3\xB1"
// Kept as literals of their own and joined to the sentence by concatenation. A hex escape ends at
// the literal's end, so a following letter that is also a hex digit can't be absorbed into it.
#define P2 "\xA3\xB2"
// Footers: the circle and cross button glyphs before their answers.
#define YES_NO "\xA1\xFB Yes   \xA1\xDF No"
#define OKAY "\xA1\xFB Okay"
#define KEEP_EXCHANGE "\xA1\xFB Keep   \xA1\xDF Exchange"

// Entries 0-6 belong to player 1's turn and 7-13 to player 2's in the same order, so the second
// set is the first plus 7. The fifth entry of each set names the other player, who may answer with
// an event card: 4 names player 2 and 11 names player 1. Entries 14 and 15 are for exchanging the
// hand.
PC_OVL_DATA(10) const char *OLMessTbl[CARD_PROMPTS] = {
    P1 "P will draw a card.",
    P1 "P can move the battle cards on the field.",
    P1 "P can use an event card or the card text.",
    P1 "P can use a battle or situation card.",
    P2 "P can use an event card.",
    " Engaging in battle.",
    "",
    P2 "P will draw a card.",
    P2 "P can move the battle cards on the field.",
    P2 "P can use an event card or the card text.",
    P2 "P can use a battle or situation card.",
    P1 "P can use an event card.",
    " Engaging in battle.",
    "",
    P1 "P can exchange a card in their hand.",
    P2 "P can exchange a card in their hand.",
};

// The phase titles are also 7 apart: 3 is player 1's event phase and 10 is player 2's. The menu in
// card_menu.cpp reads this table directly with numbers from 70 up, without the range check used
// here, so the table must not be shortened below what it asks for.
PC_OVL_DATA(10) const char *CardPlayTMessList[CARD_TITLE_MESSAGES] = {
    TE,
    // 1-14: the phase titles.
    P1 "P Draw Phase", P1 "P Move Phase", P1 "P Event Phase", P1 "P Set Phase", P1 "P Block Phase",
    P1 "P Battle Phase", P1 "P Adjust Phase",
    P2 "P Draw Phase", P2 "P Move Phase", P2 "P Event Phase", P2 "P Set Phase", P2 "P Block Phase",
    P2 "P Battle Phase", P2 "P Adjust Phase",
    TE, TE, TE, TE, TE,  // 15-19
    "Player 1 wins",
    "Player 2 wins",
    "Drawing card.",
    TE, TE, TE, TE, TE, TE, TE,  // 23-29
    "You can't place any more cards.",
    "The requirements of the battlefield are not met.",
    "The requirements of the field are not met.",
    "The requirement of the discarded card are not met.",
    "You can't place this card because the same card is already on the field.",
    TE, TE, TE, TE, TE,  // 35-39
    "You can't play this card in this phase.",
    "You can't play in this phase.",
    "You have no cards to play.",
    "Too many cards in your hand.",
    TE,
    "You can't play this card in this phase.",
    "You can't play in this phase.",
    "You have no cards to play.",
    TE, TE,  // 48-49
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
    TE, TE, TE,                          // 67-69
    TE, TE, TE, TE, TE, TE, TE, TE, TE,  // 70-78
};

// Entry 0 only holds the place of "no message", since the setter turns 0 into null before it looks
// here. Some entries share a text, such as 2 and 5, yet keep separate numbers.
PC_OVL_DATA(10) const char *PermMessTbl[CARD_PERM_MESSAGES] = {
    "",
    " Please select a Lv10 Telma.",
    " Please select a card to be returned to the hand.",
    " Please select a card to be added to the hand.",
    " Please select a card to discard from the hand.",
    " Please select a card to be returned to the hand.",
    " Please select a card to be replaced.",
    " Please select a card to recover its HP.",
    " Please select a card to double its ATK.",
    " Please select a card to attack.",
    " Please select a card to down.",
    " Please select a card to remove down status.",
    " Please select a card to be discarded.",
    " Please select a weapon card to be discarded.",
    " Please select a card to return to the standby area.",
    "",
};

#define PLACEMENT "Placement Error"
#define END_OF_PHASE "End of Phase"
#define NO_PLAYABLE "You have no playable cards."

// Each row is a heading, up to three lines of body and a footer with the button answers. A null
// leaves its line blank, so the footer stays at the same height however short the body is. Entries
// 10 and 12 need a fourth line of body and use the footer's place for it. Entries 33-35 count down
// the exchanges left, so the number is 36 minus the chances: 3 left gives 33, 1 left gives 35.
PC_OVL_DATA(10) const char *ErrorMessTbl[CARD_INFO_MESSAGES][CARD_INFO_TEXTS] = {
    {END_OF_PHASE, "End this phase?", nullptr, nullptr, YES_NO},                                         // 0
    {PLACEMENT, "There is no open space", "to put the card.", nullptr, OKAY},                            // 1
    {"Placement/Usage Error", "The requirements to use", "this card are not met.", nullptr, nullptr},    // 2
    {"Placement/Usage Error", "The requirements to use", "this card are not met.", nullptr, nullptr},    // 3
    {"Placement/Usage Error", "The requirements to use", "this card are not met.", nullptr, nullptr},    // 4
    {PLACEMENT, "You can't put two of these", "cards on the field.", nullptr, nullptr},                  // 5
    {END_OF_PHASE, NO_PLAYABLE, nullptr, nullptr, OKAY},                                                 // 6
    {PLACEMENT, nullptr, nullptr, nullptr, nullptr},                                                     // 7
    {PLACEMENT, nullptr, nullptr, nullptr, nullptr},                                                     // 8
    {PLACEMENT, "You can only exchange cards", "inside the battlefield.", nullptr, OKAY},                // 9
    {PLACEMENT, "You already have a situation", "card on the field.", "This situation card is",
     "limited to one per turn."},                                                                        // 10
    {"Phase Error", "You can't use this card", "in this phase.", nullptr, nullptr},                      // 11
    {PLACEMENT, "You already have a battle", "card on the field.", "This battle card is limited",
     "to one per turn."},                                                                                // 12
    {"Command Error", NO_PLAYABLE, nullptr, nullptr, nullptr},                                           // 13
    {"Move Error", "There are cards still", "available to play.", nullptr, nullptr},                     // 14
    {"Move Error", "You can't move any cards", "due to a card effect.", nullptr, nullptr},               // 15
    {PLACEMENT, NO_PLAYABLE, nullptr, nullptr, nullptr},                                                 // 16
    {"Command Error", "You can't use this card's text.", "due to a card effect.", nullptr, nullptr},     // 17
    {"Command Error", "You can't use this card", "in this phase.", nullptr, nullptr},                    // 18
    {"Command Error", "You can't use this card's", "text at this time.", nullptr, nullptr},              // 19
    {END_OF_PHASE, "Skipping battle phase", "due to a card effect.", nullptr, nullptr},                  // 20
    {END_OF_PHASE, "Ending this phase.", nullptr, nullptr, OKAY},                                        // 21
    {"Event Block", "Block your opponent's", "event card?", nullptr, YES_NO},                            // 22
    {"Use Card Effect", "Using this card's effect.", nullptr, nullptr, YES_NO},                          // 23
    {"Select Card", "Is this card okay?", nullptr, nullptr, YES_NO},                                     // 24
    {"Select Card", "Throw away this card?", nullptr, nullptr, YES_NO},                                  // 25
    {"Select Card", "Add this card to your hand?", nullptr, nullptr, YES_NO},                            // 26
    {"Select Card", "Add this card to your hand?", nullptr, nullptr, YES_NO},                            // 27
    {"Event Block", "Event successful.", "You can use this card's effect.", nullptr, OKAY},              // 28
    {"Event Block", "Event blocked.", "This event has been blocked.", "This card has been discarded.",
     OKAY},                                                                                              // 29
    {END_OF_PHASE, "You don't have any cards", "to play in this phase.", "Ending this phase.", OKAY},    // 30
    {"Congratulations!", P1 "P wins.", nullptr, nullptr, nullptr},                                       // 31
    {"Congratulations!", P2 "P wins.", nullptr, nullptr, nullptr},                                       // 32
    {"Exchange Cards", "Is this hand okay?", "You have 3 more chances to", "exchange your initial hand.",
     KEEP_EXCHANGE},                                                                                     // 33
    {"Exchange Cards", "Is this hand okay?", "You have 2 more chances to", "exchange your initial hand.",
     KEEP_EXCHANGE},                                                                                     // 34
    {"Exchange Cards", "Is this hand okay?", "You have 1 more chance to", "exchange your initial hand.",
     KEEP_EXCHANGE},                                                                                     // 35
    {"Use Card Effect", "Executing this card's text.", nullptr, nullptr, OKAY},                          // 36
    {"Use Text Effect", "The text effect has been lost.", nullptr, nullptr, OKAY},                       // 37
    {"Placement/Usage Error", "You can't use a card's text", "while it is down.", nullptr, OKAY},        // 38
};

namespace {

// Text positions and window places of the three windows.
constexpr f32 CENTRE[3] = {0.0f, 0.0f, 0.5f};
// The second place is higher by 0.48 and the third further right by 1.1. The text origins given in
// the CGPDispErrorMess functions follow these by hand, so a window and its text must be moved
// together.
constexpr f32 ADJUST[3] = {0.0f, 0.48f, 0.5f};
constexpr f32 RIGHT[3] = {1.1f, 0.0f, 0.5f};
constexpr f32 WINDOW_STRETCH = 1.35f;
constexpr f32 CARD_AT[3] = {-1.5f, 0.2f, 0.3f};
constexpr f32 CARD_SCALE = 0.8f;
// These two codes are printed as strings of their own before the rows, so the rows in the table
// carry no style bytes.
const char FONT_CODE[] = "\x19\x03";
const char COLOUR_CODE[] = "\x0C\x80\x80\x80";

struct MessState {
  // Indexed by the table: 0 prompts, 1 titles, 2 permanent messages, 3 information windows.
  // Nothing here clears an entry, so each table is reported at most once per run.
  bool said[4];  // a number outside a table, once per table
};
MessState s;

// Whether n indexes a table of `size`; the first miss of each table is said.
bool in_table(s32 which, const char *table, s32 n, s32 size) {
  // Both ends are tested because n is signed: -1 is refused just as `size` is, and size - 1 is the
  // last number accepted.
  if (n >= 0 && n < size) return true;
  if (!s.said[which]) {
    s.said[which] = true;
    pc_log("cardgame: message %d is not in %s (%d entries): nothing shown", n, table, size);
  }
  return false;
}

ZglMatrix placed(const f32 *p) { return card_screen_at(p[0], p[1], p[2]); }

}  // namespace

extern "C" {

// The state receives a pointer to a string literal, so there is nothing to free and it stays valid
// for the whole run. A number outside the table clears the prompt rather than leaving the previous
// one standing.
void CGPSetMessage(CardGameState *state, s32 n) {
  state->operationMess = in_table(0, "OLMessTbl", n, CARD_PROMPTS) ? OLMessTbl[n] : nullptr;
}

void CGPSetInterruptMess(CardGameState *state, s32 n) {
  state->titleMess = in_table(1, "CardPlayTMessList", n, CARD_TITLE_MESSAGES) ? CardPlayTMessList[n] : nullptr;
}

// The test for 0 comes first, so 0 is the ordinary way to clear the message and is not reported as
// a miss.
void CGPSetPermanentMess(CardGameState *state, s32 n) {
  state->permMess = n != 0 && in_table(2, "PermMessTbl", n, CARD_PERM_MESSAGES) ? PermMessTbl[n] : nullptr;
}

// Stores the number without looking it up; the range check happens when a window is drawn. The
// number is cut to a byte, so it has to be within 0-255: 256 would be kept as 0 and select the
// "End this phase?" window.
void CGPSetErrorMess(s32 player, CardGameState *state, s32 n) {
  state->infoPlayer = (u8)player;
  state->infoMode = CARD_INFO_TEXT;
  state->infoNo = (u8)n;
  // Drops the card of an earlier card message, so the text-only window has none attached.
  state->infoCard = CARD_NONE;
}

// The variant with a card beside the text: it records the card and, besides the different mode,
// raises a flag that the plain setter does not touch.
void CGPSetErrorMessPlus(s32 player, CardGameState *state, s32 n, s32 card) {
  state->infoPlayer = (u8)player;
  state->flags |= CARD_FLAG_CARD_MESSAGE;
  state->infoMode = CARD_INFO_CARD;
  state->infoNo = (u8)n;
  state->infoCard = (s16)card;
}

// Draws the rows of entry n from (x, y) downwards and then the window model at `position`, three
// floats for x, y and depth. The text and the window are placed independently, so the caller has
// to supply a pair that fits.
void CGPDispErrorMessCore(s32 player, s32 n, s32 x, s32 y, const f32 *position) {
  if (!in_table(3, "ErrorMessTbl", n, CARD_INFO_MESSAGES)) return;
  card_print(0, 0, CARD_FONT_DEPTH, FONT_CODE);
  card_print(0, 0, CARD_FONT_DEPTH, COLOUR_CODE);
  // The row number, not the count of texts printed, sets the height. Entry 0 has texts in rows 0,
  // 1 and 4, so its footer lands four line gaps below the heading and rows 2 and 3 stay empty.
  for (s32 k = 0; k < CARD_INFO_TEXTS; ++k)
    if (const char *text = ErrorMessTbl[n][k]) card_print(x, y + CARD_INFO_LINE_APART * k, CARD_FONT_DEPTH, text);
  ZglMatrix m = placed(position);
  // Only the width is stretched, by 1.35; height and depth keep their scale.
  const ZglVector stretch = {WINDOW_STRETCH, 1.0f, 1.0f, 1.0f};
  zglMatrixScale(&m, &m, &stretch);
  // A negative player means the window belongs to neither side and gets no light of its own; 0
  // takes player 1's colour and any other value player 2's.
  const ZglMatrix *light = player < 0 ? nullptr : player == 0 ? &Player1Color : &Player2Color;
  card_plate(CARD_INFO_WINDOW_MODEL, CARD_INFO_WINDOW_TEXTURE, m, light);
}

void CGPDispErrorMess(s32 player, s32 n) { CGPDispErrorMessCore(player, n, 124, 164, CENTRE); }

// The text's y drops from 164 to 116, 48 less, to follow the window's rise of 0.48.
void CGPDispErrorMess2(s32 player, s32 n) { CGPDispErrorMessCore(player, n, 124, 116, ADJUST); }

// The text's x grows from 124 to 230, 106 more, to follow the window's shift of 1.1 to the right.
void CGPDispErrorMess3(s32 player, s32 n) { CGPDispErrorMessCore(player, n, 230, 164, RIGHT); }

// Puts the window on the right so that the card has room on the left, at x -1.5 against the
// window's 1.1.
void CGPDispErrorMessPlus(s32 player, s32 n, s32 card) {
  CGPDispErrorMess3(player, n);
  // The window call has already refused a bad number, but it returns nothing, so the check is
  // repeated to keep the card from appearing without its text. The second miss adds no log line,
  // as the table is already marked.
  if (!in_table(3, "ErrorMessTbl", n, CARD_INFO_MESSAGES)) return;
  const ZglMatrix m = card_at(placed(CARD_AT), 0.0f, 0.0f, 0.0f, CARD_SCALE);
  CardDisp(&m, card, CARD_FACE_UP, 0);
}

}  // extern "C"
