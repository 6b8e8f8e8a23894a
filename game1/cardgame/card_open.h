// Pack opening, the card viewer and the tutorial: modes 2, 3 and 12 of the
// front end.
#pragma once
#include "game1/cardgame/card_data.h"
#include "game1/engine/math.h"

struct CardList;

// The kinds of unit the party holds as event items 36-55: 0-16 the
// promotional cards, 17 the starter set, 18 and 19 the two packs.
constexpr s32 CARD_UNIT_KINDS = 20, CARD_UNIT_ITEM = 36;
constexpr s32 CARD_UNIT_STARTER = 17, CARD_UNIT_PACK_821 = 18, CARD_UNIT_PACK_822 = 19;
constexpr s32 CARD_SOLD_PRICE = 5;
constexpr s32 CARD_TUTORIAL_LAST = 46;

extern "C" {
extern s32 tutopage;
extern const char tutoztx_tbl[64][8];
extern ps2addr tulex_tbl, tuztx_tbl, tuztx;
extern const char CardConvertNameLst[CARD_UNIT_KINDS][24];

// Pack opening: units held by kind, their total, the kind shown (-1
// none), the kinds held, the spin, the arrows' timer, the opened unit's
// cards, their count, the highlighted one and the cards sold.
extern u8 CardExist[CARD_UNIT_KINDS];
extern s32 Max, Now, serchcnt;
extern f32 rotval;
extern u8 CursorTimer;
extern s16 CardOpenList[CARD_PILE];
extern s32 CardCnt, NowNo, SelFlg;

void CardTutorialInit(void);
// The page's texture; the read's result.
s32 CardTutorialFileLoad(s32 page);
// One frame: 0 when the tutorial ends.
s32 CardTutorialProc(CardGameState *state);
void CardViewProc(CardGameState *state, CardList *list, s32 quitPrompt);
// One frame of pack opening (mode 2); its step is modeStep.
void CardOpenProc(CardGameState *state, s32 quitPrompt);
// A row of `count` cards at `place`, card `index` lifted and framed; with
// `highlight` also large above the row.
void COPCardDispSub(s32 highlight, CardGameState *state, const ZglMatrix *place, const s16 *cards, s32 count,
                    s32 index);
// The next (previous) held kind after `kind`, round the end; `kind` when
// no other is held.
s32 COPSerachPackR(const u8 *exist, s32 kind);
s32 COPSerachPackL(const u8 *exist, s32 kind);
}

// The cards of one unit of `kind` into `out` (40 entries); their number.
s32 card_open_unit(s32 kind, s16 *out);

// One frame of the card viewer (mode 3) and of the tutorial (mode 12).
void card_view_mode(CardGameState *state);
void card_tutorial_mode(CardGameState *state);
