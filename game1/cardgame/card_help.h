// The card game's help: 59 pages in seven chapters with their titles,
// texts and illustrations, the chapter and topic index, the page history
// and the help pictures.
#pragma once
#include "game1/cardgame/card_data.h"
#include "game1/engine/math.h"

struct CardList;

constexpr s32 CARD_HELP_PHASES = 14;
constexpr s32 CARD_HELP_PAGES = 59, CARD_HELP_CHAPTERS = 7, CARD_HELP_TOPICS = 52, CARD_HELP_PICTURES = 34;
constexpr u8 CARD_HELP_PAGE_VIEW = 1, CARD_HELP_CHAPTER_LIST = 0x10, CARD_HELP_TOPIC_LIST = 0x20,
             CARD_HELP_AT_INDEX = 0x30;
constexpr ps2addr CARD_HELP_PICTURES_AT = 0x1720000;

extern "C" {
// The help page of each game phase.
extern const u8 HelpPageList[CARD_HELP_PHASES];
extern const char *const CardTitleTxtLst[CARD_HELP_PAGES];
extern const char *const CardHelpTxtLst[CARD_HELP_PAGES];
// Per page: its chapter, its index in the chapter, 0.
extern const u8 PageStatusLst[CARD_HELP_PAGES][3];
extern const char *const CardBookMarkTxtLst[CARD_HELP_CHAPTERS];
extern const char *const CardSkipTitleTxtLst[CARD_HELP_TOPICS];
extern const u8 SkipStartList[CARD_HELP_CHAPTERS];
extern const u8 TitleMaxList[CARD_HELP_CHAPTERS];
extern const u8 SkipPageLst[CARD_HELP_CHAPTERS][14];
// Where help picture i's model and texture were loaded.
extern ps2addr cardlex_tbl[64];
extern ps2addr cardztx_tbl[64];
// The index's chapter and topic windows.
extern CardList cld0_17;
extern CardList cld1_18;
// Frames of the illustrations' pulse and cycling.
extern u32 ChangeCnt;

// Loads the help pictures (once, at start-up).
void CardHelpFileLoad(void);
// Starts a visit of the help from its current page.
void CardHelpPageInit(CardGameState *state);
// One frame of the open help.
void CardHelpProc(CardGameState *state);
void CHPMenuInitSub(CardList *chapters, CardList *topics);
void CHPTitleInitSub(CardList *topics, s32 chapter);
void CHPMenuBackDispSub(const ZglMatrix *place);
// A page's illustration, and the pieces it is drawn from: help picture
// `index` at the pictures' place (with the pulsing light), the controls,
// the turn and the 1P/2P pictures, the mat, a marker on it (placed and
// scaled), the phase diagrams, cards 0, 84 and 120, a page's cycling
// cards (at a place; at the details' place; at the requirements'),
// card 84 over the mat, the attribute pictures, two card-information
// pictures, one card, cards 49 and 68, and the deck-building picture.
void CardDispHelpCard(s32 page, const ZglMatrix *place);
void CardDispComm(const ZglMatrix *place, s32 index);
void CardDispPhase(const ZglMatrix *place, s32 index);
void CardDispCtr(const ZglMatrix *place);
void CardDispTurn(const ZglMatrix *place);
void CardDispH1P2P(const ZglMatrix *place);
void CardDispField(const ZglMatrix *place);
void CardDispFieldPoint(const ZglMatrix *place, s32 index);
void CardDispFieldPointScale(const ZglMatrix *place, s32 index, f32 x, f32 y, f32 scale);
void CardDispTejyun(const ZglMatrix *place, s32 page);
void CardDispHelpCurrySet(const ZglMatrix *place);
void CardDispHelpSlide1(const ZglMatrix *place, s32 page, f32 x, f32 y, f32 scale);
void CardDispHelpSlide2(const ZglMatrix *place, s32 page);
void CardDispHelpSlide3(const ZglMatrix *place, s32 page);
void CardDispShineCurry(const ZglMatrix *place);
void CardDispAttr(const ZglMatrix *place);
void CardDispNazo(const ZglMatrix *place);
void CardDispZovu(const ZglMatrix *place);
void CardDispOnce(const ZglMatrix *place, s32 card);
void CardDispGun(const ZglMatrix *place);
void CardDispDeckMake(const ZglMatrix *place);
}
