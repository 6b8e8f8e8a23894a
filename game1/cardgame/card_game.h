// The card mini-game's front end: the entry, the start-up that loads the
// card data and every picture and model, the frame that runs the screens,
// the title menu, the music and the light tables.
#pragma once
#include "game1/cardgame/card_data.h"
#include "game1/engine/math.h"

// Front-end modes (gameMode).
enum : u16 {
  CARD_MODE_TO_TITLE = 0,
  CARD_MODE_TITLE = 1,
  CARD_MODE_OPEN = 2,
  CARD_MODE_VIEW = 3,
  CARD_MODE_DECK = 7,
  CARD_MODE_2P = 9,
  CARD_MODE_TOURNAMENT = 10,
  CARD_MODE_EXHIBITION = 11,
  CARD_MODE_TUTORIAL = 12,
};

// Sound effects of the front end (bank 0).
enum : s32 {
  CARD_SE_CONFIRM = 1,
  CARD_SE_CANCEL = 2,
  CARD_SE_CURSOR = 3,
  CARD_SE_REFUSED = 5,
  CARD_SE_WON = 6,
};

constexpr s32 CARD_FADE_FRAMES = 10;
constexpr u8 CARD_FADE_STEP = 16;
constexpr u8 CARD_FADE_FULL = 128;
constexpr u8 CARD_HELP_FROM_TITLE = 0x30;

// Starts a screen fade of the usual length and step.
inline void CardFadeStart(CardGameState *state) {
  state->fadeFrames = CARD_FADE_FRAMES;
  state->fadeStep = CARD_FADE_STEP;
}

// A light set: three black parallel-light rows, then the ambient colour
// multiplier (r, g, b).
constexpr ZglMatrix card_light(f32 r, f32 g, f32 b) {
  return {{{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {r, g, b, 1}}};
}

// Backdrop slots.
enum : s32 {
  CARD_BACK_TITLE = 0,
  CARD_BACK_VIEWER = 1,
  CARD_BACK_DECK_LIST = 2,
  CARD_BACK_DECK_MAKE = 3,
  CARD_BACK_MAT_1P = 4,
  CARD_BACK_LETTERS_1P = 5,
  CARD_BACK_MAT_2P = 6,
  CARD_BACK_LETTERS_2P = 7,
  CARD_BACK_WINDOW = 14,
  CARD_BACK_BG = 15,
};

// Arena addresses other screens draw from.
constexpr ps2addr CARD_BG_MODEL = 0x1e40000;
constexpr ps2addr CARD_BG_TEXTURE = 0x1fb0300;
constexpr ps2addr CARD_STAGING = 0x1900000;
constexpr ps2addr CARD_JINGLE_BUFFER = 0x1c60000;
constexpr ps2addr CARD_SOUND_BUFFER = 0x1b00000;
constexpr s32 CARD_BACKGROUNDS = 6;
// CARDGRAP.BIN: one picture block per card.
constexpr ps2addr CARD_GRAPHICS_ADDR = 0x100c000;
constexpr u32 CARD_PICTURE_BYTES = 47792;

// One of the overlay's spare model records.
struct CardSpareModel {
  u32 model;
  u32 texture;
  ZglMatrix place;
};

extern "C" {
// Title menu: top item (0 Game .. 3 Exit), submenu item (-1 none open).
extern s16 MenuNo_1;
extern s16 SubNo_2;
// 1 while a screen shows its quit prompt.
extern s16 ModeExit_4;
extern u8 CCtimer_5;

// Light sets: three parallel-light colour rows, then the ambient row.
extern ZglMatrix asColor;
extern ZglMatrix Player1Color;
extern ZglMatrix Player2Color;
extern ZglMatrix CCColor;  // ambient pulsed every frame
extern ZglMatrix KKColor;  // ambient blinking every frame
extern ZglMatrix asDir;
extern ZglMatrix s_asIntensity;
extern ZglMatrix s_asDirection;

extern char IDdata[13];
extern char BGFileNameList[CARD_BACKGROUNDS][16];
extern CardSpareModel s_aModel[10];

// The whole card game (overlay 10 loaded); returns when the player leaves.
void CardGameRoot(void);
void func_00A00338(void);
void QuoltanTest(void);
// Start-up: 1, or 0 when card.dat or CARDGRAP.BIN cannot be used.
s32 CardMainInit(CardGameState *state);
// One frame: 1 to go on, 0 when the player chose Exit.
s32 CardMainProc(CardGameState *state);
// card.dat into 0x1000000: its first record, its count in *count; 0 when
// it is missing or not card data.
CardRecord *CardDataLoad(u16 *count);
// CARDGRAP.BIN: 1 when read.
s32 CardGraphicLoad(void);
void CardTitleInit(CardGameState *state);
// Background bgIndex: its model and texture.
void CMIBGInit(CardGameState *state);
// Match music BATTLE1, BATTLE2; jingles JINGLE1, JINGLE2.
void CardPlaySound1(void);
void CardPlaySound2(void);
void CardPlaySound3(void);
void CardPlaySound4(void);
// Prints the font's style reset; the colour is not used.
void CMTSetFontColor(s32 colour, s32 unused);
// For `count` records of eight floats (position 0-2, result 4-6) and packed
// neighbour lists (a u16 count, then u16 indexes): the normalised sum of the
// unit vectors from each neighbour to the vertex. Returns count.
s32 CalcVertOutVecEdge(f32 *vertices, s32 count, const u16 *neighbours);
}

// Back to the title, as every screen leaves.
void card_to_title(CardGameState *state);
// A screen this build does not have: said, then back to the title.
void card_mode_unbuilt(CardGameState *state);
// A front-end sound effect.
void card_sound(s32 id);
// Room of a file read to `address`: up to the next address the card game
// keeps something at.
u32 card_room(ps2addr address);
// The same for a match file: the title's pictures, read again whenever the
// title comes up, may be overwritten.
u32 card_match_room(ps2addr address);
// Where the start-up reads a file of the card graphics (its name as read,
// "o0.lex", "game\\1p.lex"); 0 for a file it does not read.
ps2addr card_file(const char *name);
