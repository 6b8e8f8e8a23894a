// The card game's one state record (proc_0, overlay 10's), the card table
// read from card.dat, the reader every card-game file goes through, the
// screen and model fades, and small board helpers.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"
#include "game1/nml/lex.h"
#include "platform/console/types.h"

struct CardSaveArea;

constexpr s32 CARD_IDS = 150;  // ids 0-149; -1 marks an empty entry
constexpr s16 CARD_NONE = -1;
constexpr s32 CARD_PILE = 40;
constexpr s32 CARD_SLOTS = 4;
constexpr s32 CARD_STACK = 40;
constexpr s32 CARD_EFFECTS = 64;
constexpr s32 CARD_COMMANDS = 40;  // pending commands per player
constexpr s32 CARD_DISPLAY_ROWS = 6;
constexpr s32 CARD_BACKDROPS = 16;

// card.dat is read whole here; its records follow a 16-byte head.
constexpr ps2addr CARD_DATA_ADDR = 0x1000000;
constexpr u32 CARD_DATA_HEAD = 16;
constexpr u32 CARD_ID_BYTES = 12;

enum : u8 {
  CARD_KIND_BATTLE = 1,
  CARD_KIND_EVENT = 2,
  CARD_KIND_SITUATION = 4,
};

enum : u8 {
  CARD_ATTACK_HAND = 1,
  CARD_ATTACK_BALLISTIC = 2,
  CARD_ATTACK_SPREAD = 3,
  CARD_ATTACK_HOMING = 4,
};

// Board area codes of the cursor, the messages and the effects.
enum : s32 {
  CARD_AREA_HAND_2P = 0,
  CARD_AREA_JUNK_2P = 1,
  CARD_AREA_STANDBY_2P = 2,
  CARD_AREA_SITUATION_2P = 3,
  CARD_AREA_BATTLE_2P = 4,
  CARD_AREA_BATTLE_1P = 5,
  CARD_AREA_STANDBY_1P = 6,
  CARD_AREA_SITUATION_1P = 7,
  CARD_AREA_JUNK_1P = 8,
  CARD_AREA_HAND_1P = 9,
};

struct CardDataHead {
  u16 count;
  u16 unused2;
  char id[CARD_ID_BYTES];  // "CardData1.10", no terminator
};
static_assert(sizeof(CardDataHead) == CARD_DATA_HEAD);

// One card of card.dat; the unnamed bytes are carried unread.
struct CardRecord {
  u8 kind;
  u8 unused1;
  u8 typeFlags;  // battle cards: attribute bits; 0x04 Zovuru, 0x20 heavy, 0x40 light weapon
  u8 unused3;
  u8 need[4];
  u8 unused8[4];
  u8 offer[4];
  u8 cost;
  u8 setPoints;
  u8 hp;
  u8 attackType;
  u8 atk;
  u8 interval;
  u8 rarity;
  u8 identity;
  u32 listName;  // text offsets from the start of card.dat; 0 none
  u32 titleText;
  u32 bodyText;
};
static_assert(sizeof(CardRecord) == 36);
static_assert(offsetof(CardRecord, kind) == 0);
static_assert(offsetof(CardRecord, typeFlags) == 2);
static_assert(offsetof(CardRecord, need) == 4);
static_assert(offsetof(CardRecord, offer) == 12);
static_assert(offsetof(CardRecord, cost) == 16);
static_assert(offsetof(CardRecord, setPoints) == 17);
static_assert(offsetof(CardRecord, hp) == 18);
static_assert(offsetof(CardRecord, attackType) == 19);
static_assert(offsetof(CardRecord, atk) == 20);
static_assert(offsetof(CardRecord, interval) == 21);
static_assert(offsetof(CardRecord, rarity) == 22);
static_assert(offsetof(CardRecord, identity) == 23);
static_assert(offsetof(CardRecord, listName) == 24);
static_assert(offsetof(CardRecord, titleText) == 28);
static_assert(offsetof(CardRecord, bodyText) == 32);

// One card of a slot's stack: entry 0 the battle card, entry 1 its weapon.
struct CardStackEntry {
  u8 atkBonus;
  u8 atkBonus2;
  u8 doubling;
  s8 hp;
  u8 shownHp;  // follows hp after hpDelay frames
  u8 hpDelay;
  s16 card;  // -1 removed (hp 255)
  s16 spare;
};

// A battlefield or standby slot.
struct CardSlot {
  u8 state;  // 0x01 E mark, 0x02 down, 0x80 cannot attack
  u8 anim;   // flight frames left
  u8 wait;   // battle phases before the next attack
  u8 waitReload;
  u8 prevState;
  CardStackEntry entry[CARD_STACK];
  f32 pos[3];
  f32 vel[3];
  f32 savedPos[3];  // kept across a CPU rearrangement
};

enum : u8 {
  CARD_SLOT_E_MARK = 0x01,
  CARD_SLOT_DOWN = 0x02,
  CARD_SLOT_NO_ATTACK = 0x80,
};

// One pile entry's flight on the mat.
struct CardFlight {
  u8 mark;
  u8 spare;
  u8 style;   // 0 settled
  u8 frames;  // flight frames left
  f32 pos[3];
  f32 step[3];
};

// Rows of the display records.
enum : s32 {
  CARD_ROW_SITUATION,
  CARD_ROW_HAND,
  CARD_ROW_DECK,
  CARD_ROW_LOST,
  CARD_ROW_JUNK,
  CARD_ROW_SPARE,
};

// One player's side of the mat.
struct PlayerBoard {
  u8 battleSets;
  u8 situationSets;
  u8 bonusUses;
  u8 shield;
  u8 deckCount;
  u8 lostCount;
  s16 hand[CARD_PILE];
  s16 deck[CARD_PILE];  // top card: the last occupied entry
  s16 lost[CARD_PILE];
  s16 junk[CARD_PILE];
  s16 blockPile[CARD_PILE];
  s16 playing;
  CardSlot battle[CARD_SLOTS];  // 0, 1 front row; slot 0 on the player's left
  CardSlot standby[CARD_SLOTS];
  s16 situation[CARD_PILE];  // entries 0-3: the situation area
  s16 situationFlags[CARD_PILE];
  s16 situationLife[CARD_PILE];
  CardFlight display[CARD_DISPLAY_ROWS][CARD_PILE];
};

// A pending card command.
struct CardCommand {
  s16 phase;  // -1 free
  s16 command;
  s16 arg;
  s16 index;
};
static_assert(sizeof(CardCommand) == 8);

// A running card animation; free while kind is 0.
struct CardEffect {
  u8 player;
  u8 kind;
  u8 stage;
  u8 timer;
  u8 value;
  s32 sound;
  CardSlot *target;
  f32 pos[4];
  f32 vel[4];
  f32 scale[4];
};

// The board cursor.
struct CardCursor {
  s16 cursorActive;
  u16 indicatorFrame;
  s16 cursorOwner;
  u8 junkBrowse[2];
  u8 junkIndex[2];
  s16 cursorLine;
  s16 cursorColumn;  // 0 player 2's hand, 1-4 player 2's board, 5-8 player 1's, 9 player 1's hand
  f32 scale[4];
  f32 position[3];
  u8 marks[24];
  u8 pulse[2];
  u8 passive;
  void *resources[5];
};

// The mat's turn and tilt.
struct CardView {
  u8 turnFrames;
  u8 tiltFrames;
  u8 viewSide;  // 1 while the mat faces player 2
  f32 turnAngle;
  f32 tiltAngle;
  f32 depthOffset;
  f32 matSpinAngle;
};

// A model drawn behind every screen.
struct CardBackdrop {
  s32 shown;
  LexModel *model;
  ZtxTexture *texture;
  ZglMatrix place;
};

struct CardGameState {
  u16 flags;  // 0x40 player 1 CPU, 0x20 player 2 CPU, 0x80 debug reveal, 0x02 card message up
  u16 cardCount;
  s16 *commandTable;
  CardRecord *cards;
  CardSaveArea *saveArea;
  s16 owned[CARD_IDS];
  s16 deck1[CARD_PILE];
  s16 deck2[CARD_PILE];
  CardCommand commandWork[2][CARD_COMMANDS];
  PlayerBoard board[2];
  u16 gameMode;
  u16 modeStep;
  u8 cpuCount;
  u8 cpuDeck[2];
  u8 helpState;
  u8 helpPlayer;
  u8 helpPage;
  u8 helpDepth;         // pages pushed on the help's history
  u8 helpHistory[256];  // entry 0 stays 0
  u16 turn;
  u16 phase;  // 0-13
  u16 step;
  u16 subStep;
  u16 gameState;
  u8 battleSkip;
  u8 battleSkip2;
  u16 commandRunning;
  u16 cpuStep;
  u16 pad[2][4];  // held, pressed, pressed or repeat, pressed
  s16 menuCursor;    // the in-game menu: 0 Help, 1 Options, 2 End Phase, 3 Game Over
  s16 optionCursor;  // its options page, -1 closed
  u16 bannerPhase;
  u16 bannerTimer;
  s16 matSpinDir;
  s16 matSpinFrames;
  u16 plateState;
  u8 plateFrames;
  u8 infoPlayer;
  u8 infoMode;
  u8 infoNo;
  s16 infoCard;
  const char *operationMess;
  const char *titleMess;
  const char *permMess;
  u16 effectCount;
  CardEffect effects[CARD_EFFECTS];
  CardCursor cursor;
  CardView view;
  u16 fadeFrames;
  u8 fadeStep;
  u8 fadeLevel[4];
  u8 fadeTarget[4];
  u16 modelFadeFrames;
  f32 modelFadeStep;
  // Rows of the title models' lights: row 0 the ambient intensity applied
  // every frame, rows 1-3 the parallel lights; the fades move r, g and b.
  ZglVector ambient[4];
  ZglVector ambientTarget[4];
  CardBackdrop backdrop[CARD_BACKDROPS];
};

// Bits of `pad` words (PadData's).
enum : u16 {
  CARD_PAD_L2 = 0x0001,
  CARD_PAD_R2 = 0x0002,
  CARD_PAD_L1 = 0x0004,
  CARD_PAD_R1 = 0x0008,
  CARD_PAD_TRIANGLE = 0x0010,
  CARD_PAD_CIRCLE = 0x0020,
  CARD_PAD_CROSS = 0x0040,
  CARD_PAD_SQUARE = 0x0080,
  CARD_PAD_SELECT = 0x0100,
  CARD_PAD_START = 0x0800,
  CARD_PAD_UP = 0x1000,
  CARD_PAD_RIGHT = 0x2000,
  CARD_PAD_DOWN = 0x4000,
  CARD_PAD_LEFT = 0x8000,
  CARD_PAD_FACE = 0x00F0,
};
enum : s32 { CARD_PAD_HELD, CARD_PAD_PRESSED, CARD_PAD_REPEAT, CARD_PAD_PRESSED2 };

extern "C" {
extern CardGameState proc_0;

// Reads "data\carddata\" + name whole to `address`; zglCdReadFile's result,
// negative when it was not read. A file larger than `room` (the bytes up to
// the next thing kept there) is refused; the sector tail of a read never
// reaches past the file, and a failed read zeroes the first 16 bytes so a
// stale model or texture reads as absent.
s32 CardFread(ps2addr address, const char *name, u32 room);
// One frame of the screen fade toward 0 / toward fadeTarget.
void CardFadeOut(CardGameState *state);
void CardFadeIn(CardGameState *state);
// One frame of the title models' light fade toward 0 / ambientTarget.
void CardModelFadeOut(CardGameState *state);
void CardModelFadeIn(CardGameState *state);
// The board area the cursor stands on; its line in *line when given.
s32 CGPCursor2Area(const CardGameState *state, s32 *line);
void CGPShuntPosSub(PlayerBoard *board);
void CGPRecalcPosSub(PlayerBoard *board);
// Debug prints of the deck, the JUNK and the LOST pile on standard output.
void CGPPrintYama(const PlayerBoard *board);
void CGPPrintJunk(const PlayerBoard *board);
void CGPPrintSute(const PlayerBoard *board);
}

// CardFread with the file's size in *file_size when it was read.
s32 card_fread(ps2addr address, const char *name, u32 room, s32 *file_size);
// card.dat as read: its size, so that texts are looked up inside it, and
// the number of records used. 0 forgets it (nothing read).
void card_data_file_set(u32 bytes, u32 count);
// The record of card `id`, or null for -1 and any id without a record
// (logged once per id).
const CardRecord *card_record(const CardGameState *state, s32 id);
// Whether `id` names a record of the card table read last: 0-149 and below
// its count. Ids from saves and deck files are checked with it before they
// index anything.
bool card_id_known(s32 id);
// The record of `id` in the card table `cards` (the one read last), or null
// as card_record gives it.
const CardRecord *card_in(const CardRecord *cards, s32 id);
// The 16-bit value at a card's typeFlags, which some rules compare whole.
u16 card_type_word(const CardRecord *card);
// A text of card.dat at `offset`: empty for 0 and for one that leaves the
// file or has no terminator before its end.
const char *card_text(u32 offset);
// Cards packed from entry 0 of a 40-entry pile.
s32 card_pile_count(const s16 *pile);
// owned from the save area's 2-bit counts.
void card_owned_unpack(CardGameState *state);
// Every pile, slot and display record empty.
void card_board_clear(PlayerBoard *board);
