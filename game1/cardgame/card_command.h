// Card commands: what a played card starts. Each command number has a row
// giving its shape (finishing at once, queued for a later phase, announced,
// counted, a pick on the mat, a pick from a pile) and the rules it runs;
// the engine runs one command a frame at a time and serves the pending
// lists.
#pragma once
#include "game1/cardgame/card_cursor.h"
#include "game1/cardgame/card_data.h"

constexpr s32 CARD_COMMAND_NUMBERS = 81;  // 0-80

// steps: the command's own step machine, for what no shape covers.
enum class CardShape : u8 { none, immediate, deferred, announced, counted, pick, list, steps };

// When a queued command is due, from the acting player's side.
enum : u8 { CARD_DUE_NOW, CARD_DUE_OWN_BATTLE, CARD_DUE_OWN_ADJUST, CARD_DUE_OPPONENT_ADJUST };
// What a queued record's arg and index get.
enum : u8 {
  CARD_QUEUE_KEEP,   // neither: they keep the free record's values
  CARD_QUEUE_ARG,    // arg the command's own arg
  CARD_QUEUE_FIXED,  // arg the row's fixedArg
  CARD_QUEUE_CLEAR,  // both -1
};
// Whom message 36 is for.
enum : u8 { CARD_TO_OWN, CARD_TO_OPPONENT, CARD_TO_ARG };
// The card message 36 shows when it is the command's arg.
constexpr s16 CARD_SHOW_ARG = -2;
// Target areas of a pick, from the acting player's side.
enum : u8 {
  CARD_PICK_OWN_BATTLE = 0x01,
  CARD_PICK_OWN_STANDBY = 0x02,
  CARD_PICK_OWN_SITUATION = 0x04,
  CARD_PICK_OPP_BATTLE = 0x08,
  CARD_PICK_OPP_STANDBY = 0x10,
  CARD_PICK_OPP_SITUATION = 0x20,
  CARD_PICK_OWN_FIELD = CARD_PICK_OWN_BATTLE | CARD_PICK_OWN_STANDBY,
  CARD_PICK_OPP_FIELD = CARD_PICK_OPP_BATTLE | CARD_PICK_OPP_STANDBY,
};
enum : u8 { CARD_LIST_HAND, CARD_LIST_DECK, CARD_LIST_JUNK };
constexpr s32 CARD_DECK_LIST = 5;  // a deck list shows the top five

struct CardCommandRow {
  CardShape shape = CardShape::none;
  // The command it queues (deferred; an immediate one after its effect).
  s16 queues = 0;
  u8 due = CARD_DUE_NOW;
  u8 queueArgs = CARD_QUEUE_KEEP;
  s16 fixedArg = 0;
  // Message 36 with this card (-1 none) for `to` (announced, and picks).
  s16 shows = CARD_NONE;
  u8 to = CARD_TO_OWN;
  // Counted: units (or countOf's), one every `apart` calls.
  s8 count = 0;
  u8 apart = 1;
  bool unitAtStart = false;  // the first unit in the starting call
  bool atLeastOne = false;   // one unit even when the count is 0
  // Picks.
  u8 areas = 0;
  u8 list = CARD_LIST_HAND;
  u8 prompt = 0;
  bool confirm24 = false;        // "Is this card okay?" before the effect
  bool opponentChooses = false;  // the opponent's pad and cursor
  bool needsTarget = false;      // no target: finish at once
  u16 wayOut = 0;                // the button that gives up without effect (0 none)
  bool keepsPosition = false;    // a list starts where its last use ended
  u8 picks = 1;                  // cards a list takes before it finishes
  s16 cpuCard = 0;               // a CPU chooser answers for this card
  // Its rules, each optional (none: no effect).
  s32 (*guard)(s32 player, CardGameState *state, s32 arg, s32 index) = nullptr;  // 0 finishes at once
  s32 (*countOf)(s32 player, CardGameState *state, s32 arg) = nullptr;
  // A pick's cell (or a list's entry: area -1, index its pile index).
  s32 (*accepts)(s32 player, CardGameState *state, const CursorPick &pick) = nullptr;
  // The effect (counted: one unit); the pick null where there is none.
  void (*effect)(s32 player, CardGameState *state, s32 arg, s32 index, const CursorPick *pick) = nullptr;
  // A list's drawing instead of its pile's view (the chooser, the position).
  void (*view)(s32 player, CardGameState *state, s32 position) = nullptr;
  // The steps shape: one frame of the whole command, 1 when it finished.
  s32 (*steps)(s32 player, CardGameState *state, s32 arg, s32 index) = nullptr;
};

extern "C" {
// The command an event card (and battle cards 23 and 24) starts; 0 none.
extern s16 CardCommandPlay[CARD_IDS];
extern const CardCommandRow CardCommandRows[CARD_COMMAND_NUMBERS];

// One frame of `command` for `player`; 1 when it has finished.
s32 CardPlayCommandPlay(s32 player, s32 command, CardGameState *state, s32 arg, s32 index);
// The first free record of the player's pending list, null when full.
CardCommand *CPCSearchCommWk(s32 player, CardGameState *state);
// Runs the first record of either list due in `phase` (player 1's record
// i before player 2's); 1.
s32 CardPlayCommandExecute(s32 phase, CardGameState *state);
// Runs `player`'s first record due in `phase`: 0 while one runs (also in
// the call it finishes), `phase` when none is due.
s32 CardPlayCommandBattleExecute(s32 player, s32 phase, CardGameState *state);
// Records of one pending list due in `phase`.
s32 CardPlayCommandCheck(s32 phase, const CardCommand *list);
// Slot `source` copied into `dest`; positions and prevState stay.
void CPCPSwapDSBATTLE(CardSlot *dest, const CardSlot *source);
}

// The command a card starts: 0 for an id outside the table or without a
// record.
s32 card_command_of(const CardGameState *state, s32 card);
// A new match: the lost-command log may speak again, no command runs.
void card_command_new_match();
// Rows the engine runs instead of CardCommandRows (null: those again).
void card_command_rows_for_tests(const CardCommandRow *rows);
