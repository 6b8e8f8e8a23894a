/*
 * Runs the card game's help: an index of chapters and topics, and a view that shows one
 * illustrated page at a time. CardHelpProc is the per-frame step; it reads the helping player's
 * pad, moves helpState between the two index lists and the page view, then draws whichever state
 * results. Pages already visited sit on a stack in the game state, so backing out retraces them
 * before the help closes. The constant tables tie page, chapter, topic and picture numbers
 * together and must be changed as a set. CardHelpFileLoad has to fill the picture address tables
 * before a page can draw its illustrations.
 */
#include "game1/cardgame/card_help.h"

#include <cstdio>
#include <initializer_list>

#include "game1/cardgame/card_board.h"
#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_face.h"
#include "game1/cardgame/card_game.h"
#include "game1/engine/font.h"
#include "game1/engine/scalar.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

// Maps a phase number to the zero-based help page that explains it. The second seven entries
// repeat the first seven, so phases 2 and 9 both give page 35, the first EVENT PHASE page.
PC_OVL_DATA(10) const u8 HelpPageList[CARD_HELP_PHASES] = {33, 34, 35, 38, 40, 41, 43, 33, 34, 35, 38, 40, 41, 43};

// Indexed by page. A subject that runs over several pages repeats its title, as EVENT PHASE does
// on pages 35 to 37, while CardSkipTitleTxtLst names it once.
PC_OVL_DATA(10) const char *const CardTitleTxtLst[CARD_HELP_PAGES] = {
    "WHAT IS ZORV CARD?",
    "CONTROLS",
    "CARD OUTLINE",
    "GAME PROGRESSION",
    "GAME PROGRESSION: PHASE",
    "GAME PROGRESSION: TURN",
    "CARD POSITIONING",
    "DECK",
    "LOST PILE",
    "HAND",
    "JUNK PILE",
    "STANDBY AREA",
    "SITUATION AREA",
    "BATTLEFIELD",
    "FIELD",
    "CARD",
    "BATTLE CARD",
    "EVENT CARD",
    "SITUATION CARD",
    "DETAILS",
    "TYPES",
    "NAMES",
    "ATTRIBUTES",
    "REQUIREMENTS",
    "REQUIREMENTS",
    "COST",
    "HP",
    "ATK",
    "ATTACK TYPE",
    "TEXT",
    "HOW TO PLAY",
    "1P AND 2P TURNS",
    "1P AND 2P TURNS",
    "DRAW PHASE",
    "MOVE PHASE",
    "EVENT PHASE",
    "EVENT PHASE",
    "EVENT PHASE",
    "SET PHASE",
    "SET PHASE",
    "BLOCK PHASE",
    "BATTLE PHASE",
    "BATTLE PHASE",
    "ADJUST PHASE",
    "SPECIAL CARD",
    "BATTLE CARD: WEAPONS",
    "BATTLE CARD: WEAPONS",
    "BATTLE CARD: ZOVURU",
    "TERMINOLOGY",
    "PENETRATE",
    "DOWN",
    "E MARK",
    "EVENT BLOCK",
    "OPENING CARDS",
    "VIEWING CARDS",
    "CREATING DECKS",
    "SAVING DECKS",
    "2-PLAYER BATTLE",
    "SELECTING DECKS",
};

// The page texts come with the release's data; each page shows its title
// and illustration without them.
PC_OVL_DATA(10) const char *const CardHelpTxtLst[CARD_HELP_PAGES] = {
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
};

// For each page, its chapter and its place within that chapter, both counted from zero; draw_page
// adds one to each for display. Page 24 is {2, 9}, shown as chapter 3, page 10. The third value is
// not read here.
PC_OVL_DATA(10) const u8 PageStatusLst[CARD_HELP_PAGES][3] = {
    {0, 0, 0},  {0, 1, 0},  {0, 2, 0},  {0, 3, 0},  {0, 4, 0},  {0, 5, 0},  {1, 0, 0},  {1, 1, 0},  {1, 2, 0},
    {1, 3, 0},  {1, 4, 0},  {1, 5, 0},  {1, 6, 0},  {1, 7, 0},  {1, 8, 0},  {2, 0, 0},  {2, 1, 0},  {2, 2, 0},
    {2, 3, 0},  {2, 4, 0},  {2, 5, 0},  {2, 6, 0},  {2, 7, 0},  {2, 8, 0},  {2, 9, 0},  {2, 10, 0}, {2, 11, 0},
    {2, 12, 0}, {2, 13, 0}, {2, 14, 0}, {3, 0, 0},  {3, 1, 0},  {3, 2, 0},  {3, 3, 0},  {3, 4, 0},  {3, 5, 0},
    {3, 6, 0},  {3, 7, 0},  {3, 8, 0},  {3, 9, 0},  {3, 10, 0}, {3, 11, 0}, {3, 12, 0}, {3, 13, 0}, {4, 0, 0},
    {4, 1, 0},  {4, 2, 0},  {4, 3, 0},  {5, 0, 0},  {5, 1, 0},  {5, 2, 0},  {5, 3, 0},  {5, 4, 0},  {6, 0, 0},
    {6, 1, 0},  {6, 2, 0},  {6, 3, 0},  {6, 4, 0},  {6, 5, 0},
};

PC_OVL_DATA(10) const char *const CardBookMarkTxtLst[CARD_HELP_CHAPTERS] = {
    "ZORV CARD OUTLINE", "CARD POSITIONING", "CARDS", "HOW TO PLAY", "SPECIAL CARDS", "TERMINOLOGY", "OTHERS",
};

// The topics of all chapters run together, with no gaps. SkipStartList gives the first entry of
// each chapter and TitleMaxList the number of entries, so each start plus its count must equal the
// next start: 15 + 14 = 29 for the third chapter.
PC_OVL_DATA(10) const char *const CardSkipTitleTxtLst[CARD_HELP_TOPICS] = {
    "WHAT IS ZORV CARD?",
    "CONTROLS",
    "CARD OUTLINE",
    "GAME PROGRESSION",
    "GAME PROGRESSION: PHASE",
    "GAME PROGRESSION: TURN",
    "CARD POSITIONING",
    "DECK",
    "LOST PILE",
    "HAND",
    "JUNK PILE",
    "STANDBY AREA",
    "SITUATION AREA",
    "BATTLEFIELD",
    "FIELD",
    "CARD",
    "BATTLE CARD",
    "EVENT CARD",
    "SITUATION CARD",
    "DETAILS",
    "TYPES",
    "NAMES",
    "ATTRIBUTES",
    "REQUIREMENTS",
    "COST",
    "HP",
    "ATK",
    "ATTACK TYPE",
    "TEXT",
    "HOW TO PLAY",
    "1P AND 2P TURNS",
    "DRAW PHASE",
    "MOVE PHASE",
    "EVENT PHASE",
    "SET PHASE",
    "BLOCK PHASE",
    "BATTLE PHASE",
    "ADJUST PHASE",
    "SPECIAL CARD",
    "BATTLE CARD: WEAPONS",
    "BATTLE CARD: ZOVURU",
    "TERMINOLOGY",
    "PENETRATE",
    "DOWN",
    "E MARK",
    "EVENT BLOCK",
    "OPENING CARDS",
    "VIEWING CARDS",
    "CREATING DECKS",
    "SAVING DECKS",
    "2-PLAYER BATTLE",
    "SELECTING DECKS",
};
PC_OVL_DATA(10) const u8 SkipStartList[CARD_HELP_CHAPTERS] = {0, 6, 15, 29, 38, 41, 46};
PC_OVL_DATA(10) const u8 TitleMaxList[CARD_HELP_CHAPTERS] = {6, 9, 14, 9, 3, 5, 6};
// The page a topic opens, by chapter and topic cursor. Continuation pages are left out and can
// only be reached by paging. Chapter 3, topic 5 is title 29 + 5 = 34, SET PHASE, and opens page
// 38; page 39 carries on from it. Unused places at the end of a row are zero, and TitleMaxList
// keeps the cursor out of them.
PC_OVL_DATA(10) const u8 SkipPageLst[CARD_HELP_CHAPTERS][14] = {
    {0, 1, 2, 3, 4, 5},
    {6, 7, 8, 9, 10, 11, 12, 13, 14},
    {15, 16, 17, 18, 19, 20, 21, 22, 23, 25, 26, 27, 28, 29},
    {30, 31, 33, 34, 35, 38, 40, 41, 43},
    {44, 45, 47},
    {48, 49, 50, 51, 52},
    {53, 54, 55, 56, 57, 58},
};

// Addresses of each help picture's .lex and .ztx file, under the same index as picture_names.
// CardHelpFileLoad fills them and picture() reads them.
PC_OVL_BSS(10) ps2addr cardlex_tbl[64];
PC_OVL_BSS(10) ps2addr cardztx_tbl[64];
// The chapter list; cld1_18 is the topic list beside it. Changing the chapter resets the topic
// list, so its length always fits the chapter under the cursor.
PC_OVL_BSS(10) CardList cld0_17;
PC_OVL_BSS(10) CardList cld1_18;
// Counts the page illustrations drawn and is the clock for both the pulsing light and the cycling
// cards. It stands still while the index is on screen, as only CardDispHelpCard advances it.
PC_OVL_BSS(10) u32 ChangeCnt;

namespace {

constexpr u8 LAST_PAGE = CARD_HELP_PAGES - 1;
// Highest depth from which push() still climbs, so the stack's top slot is 100.
constexpr u8 HISTORY_MOST = 99;
constexpr f32 HELP_SCALE = 0.97f;
constexpr ps2addr STAGING = CARD_STAGING;

// The order is fixed by the numbers used elsewhere: the PIC_ constants, phase_picture and the
// tables in CardDispHelpCard are all indexes into this list. Inserting a name in the middle would
// shift every picture after it.
PC_OVL_DATA(10) const char *const picture_names[CARD_HELP_PICTURES] = {
    "h_tittle", "h_ph1",     "h_ph2",     "h_text",      "h_event",   "h_battle1", "h_battle2", "h_down",
    "h_Emark",  "h_Eblake",  "h_open",    "h_viewer",    "h_decksave", "help5",    "help6",     "h_1P2P",
    "h_base",   "h_battl",   "h_field",   "h_hand",      "h_hand2",   "h_junk",    "h_lost",    "h_situation",
    "h_standby", "h_deckmake", "h_decklist", "h_Phase1", "h_Phase2",  "h_Phase3",  "h_Phase4",  "h_Phase5",
    "h_Phase6", "h_Phase7",
};

enum : s32 { PIC_MAT = 18, PIC_CTR = 13, PIC_TURN = 14, PIC_1P2P = 15, PIC_PHASE1 = 27, PIC_DECKMAKE = 25 };

// The cycling lists, named by their page.
PC_OVL_DATA(10) const u8 list16[4] = {0, 42, 2, 29};
PC_OVL_DATA(10) const u8 list17[3] = {84, 85, 86};
PC_OVL_DATA(10) const u8 list18[3] = {120, 121, 122};
PC_OVL_DATA(10) const u8 list19[3] = {0, 84, 120};
PC_OVL_DATA(10) const u8 list20[3] = {0, 84, 120};
PC_OVL_DATA(10) const u8 list21[3] = {0, 84, 120};
PC_OVL_DATA(10) const u8 list22[6] = {0, 39, 67, 3, 49, 29};
PC_OVL_DATA(10) const u8 list23[3] = {0, 84, 120};
PC_OVL_DATA(10) const u8 list24[3] = {0, 84, 120};
PC_OVL_DATA(10) const u8 list25[3] = {0, 84, 120};
PC_OVL_DATA(10) const u8 list26[6] = {0, 3, 18, 33, 25, 66};
PC_OVL_DATA(10) const u8 list27[6] = {0, 3, 18, 33, 43, 66};
PC_OVL_DATA(10) const u8 list28[4] = {2, 0, 40, 41};
PC_OVL_DATA(10) const u8 list45[6] = {49, 50, 51, 42, 43, 44};
PC_OVL_DATA(10) const u8 list46[6] = {49, 50, 51, 42, 43, 44};
PC_OVL_DATA(10) const u8 list47[4] = {67, 69, 74, 75};
// Ties a page to the cards it shows in turn. n must not be zero, since cycling_card divides by it.
struct Cycle {
  u8 page;
  u8 n;
  const u8 *cards;
};
// The page number is also pasted onto "list" to pick the array, so each array's name must carry
// its page. sizeof gives the number of cards only because the entries are single bytes.
#define CYCLE(page) {page, sizeof list##page, list##page}
PC_OVL_DATA(10) const Cycle cycles[] = {
    CYCLE(16), CYCLE(17), CYCLE(18), CYCLE(19), CYCLE(20), CYCLE(21), CYCLE(22), CYCLE(23),
    CYCLE(24), CYCLE(25), CYCLE(26), CYCLE(27), CYCLE(28), CYCLE(45), CYCLE(46), CYCLE(47),
};
#undef CYCLE
// Illustration draws for which one card stays up before the next takes its place.
constexpr u32 CYCLE_FRAMES = 64;
constexpr f32 COMM_X = 1.36f, COMM_Y = 0.15f;

// The pictures of each phase diagram (pages 33-43).
PC_OVL_DATA(10) const u8 phase_picture[11] = {27, 28, 29, 29, 29, 30, 30, 31, 32, 32, 33};

ZglMatrix help_place() {
  ZglMatrix m;
  zglMatrixUnit(&m);
  const ZglVector k = {HELP_SCALE, HELP_SCALE, HELP_SCALE, 1.0f};
  zglMatrixScale(&m, &m, &k);
  return m;
}

// A grey light that swings between 0.5 and 1.5. Each count adds 11.25 degrees, so a full swing
// takes 32 counts: it is brightest at count 8 and darkest at count 24.
ZglMatrix pulse_light() {
  const f32 c = 0.5f * zglSin((f32)ChangeCnt * (11.25f * 3.14159265f / 180.0f)) + 1.0f;
  return card_light(c, c, c);
}

// An index outside the picture list draws nothing. The check comes before the address tables are
// read, which have more slots than there are pictures.
void picture(const ZglMatrix &place, s32 index, f32 x, f32 y, f32 s, const ZglMatrix *light) {
  if (index < 0 || index >= CARD_HELP_PICTURES) return;
  card_plate(cardlex_tbl[index], cardztx_tbl[index], card_at(place, x, y, 0.0f, s), light);
}

// Returns null for a page without a cycle, which its caller takes as nothing to draw.
const Cycle *cycle_of(s32 page) {
  for (const Cycle &c : cycles)
    if (c.page == page) return &c;
  return nullptr;
}

// Whole division holds a card for 64 counts and the remainder wraps the list. On page 16, with
// four cards, count 130 gives 130 / 64 = 2, so card 2; count 300 gives 4, which wraps to entry 0.
s32 cycling_card(const Cycle &c) { return c.cards[(ChangeCnt / CYCLE_FRAMES) % c.n]; }

// Cards sit at depth 0.01 while the pictures sit at 0, so a card laid over a picture does not
// share its plane.
void card_here(const ZglMatrix &place, s32 card, f32 x, f32 y, f32 s) {
  const ZglMatrix m = card_at(place, x, y, 0.01f, s);
  CardDisp(&m, card, CARD_FACE_UP, 0);
}

// Records a page just moved to. The depth goes up before the write, so slot 0 is never written
// here. Once the depth has reached 100 it stays there and each new page replaces the top entry,
// which loses the latest step back but keeps the older ones.
void push(CardGameState *st, u8 page) {
  if (st->helpDepth <= HISTORY_MOST) ++st->helpDepth;
  st->helpHistory[st->helpDepth] = page;
}

// The mask keeps the pad index at 0 or 1 whatever helpPlayer holds.
u16 pressed(const CardGameState *st) { return st->pad[st->helpPlayer & 1][CARD_PAD_PRESSED]; }
u16 repeat(const CardGameState *st) { return st->pad[st->helpPlayer & 1][CARD_PAD_REPEAT]; }

// The cursor byte can carry an inactive flag beside the row; it is stripped here so that the
// result can be compared and used as an index.
s32 chapter_cursor() { return cld0_17.cursor & ~CARD_LIST_INACTIVE; }
s32 topic_cursor() { return cld1_18.cursor & ~CARD_LIST_INACTIVE; }

void draw_index(const ZglMatrix &place, bool topic_cursor_shown) {
  CMTSetFontColor(0, 0);
  card_print(6, 25, 0xFFF0, "\rHelp Index");
  card_print(266, 25, 0xFFF0, "\rTopics");
  CardStrListDisp(&cld0_17, CardBookMarkTxtLst, chapter_cursor());
  const s32 ch = chapter_cursor() < CARD_HELP_CHAPTERS ? chapter_cursor() : 0;
  // Starting the title array at the chapter's first topic lets the list count its rows from zero.
  // While the chapter list has control, the inactive flag is passed in place of a row, so no topic
  // is marked as chosen.
  CardStrListDisp(&cld1_18, &CardSkipTitleTxtLst[SkipStartList[ch]],
                  topic_cursor_shown ? topic_cursor() : (s8)CARD_LIST_INACTIVE);
  CHPMenuBackDispSub(&place);
}

void digit(const ZglMatrix &place, s32 d, f32 x) {
  card_plate(card_digit(d), card_file("CardInfo2.bin"), card_at(place, x, -1.496f, 0.0f, 0.9f), nullptr);
}

// Draws a whole page: title, text, chapter name, illustration, numbers and frame. Calling it also
// advances the animation through CardDispHelpCard, so it should run once per frame.
void draw_page(CardGameState *st, const ZglMatrix &place) {
  const u8 page = st->helpPage < CARD_HELP_PAGES ? st->helpPage : 0;
  const u8 *status = PageStatusLst[page];
  card_print_code(6, 25, "", 0);
  CardDispTxtSub(6, 25, CardTitleTxtLst[page], 12);
  CardDispTxtSub2(6, 50, CardHelpTxtLst[page]);
  CardDispTxtSub2(286, 25, CardBookMarkTxtLst[status[0]]);
  CardDispHelpCard(page, &place);
  digit(place, status[0] + 1, 1.0064f);
  // Three numbers are shown, counted from one: chapter, page within the chapter, and page overall.
  // The ones digits have fixed places and a tens digit is added only from 10 up, so page 24 reads
  // 3, 10 and 25, while page 0 reads 1, 1 and 1.
  const s32 in = status[1] + 1, number = page + 1;
  if (in >= 10) digit(place, in / 10 % 10, 1.3564f);
  digit(place, in % 10, 1.4824f);
  if (number >= 10) digit(place, number / 10 % 10, 1.8304f);
  digit(place, number % 10, 1.9564f);
  const ps2addr help1 = card_file("help\\help1.lex"), help2 = card_file("help\\help2.lex");
  const ps2addr menu2 = card_file("help\\Hmenu2.lex");
  const ps2addr tex1 = card_file("help\\help1.ztx"), tex2 = card_file("help\\help2.ztx");
  card_plate(help1, tex1, card_at(place, -1.4184f, 0.0f, 0.0f), nullptr);
  card_plate(help2, tex2, card_at(place, 1.4184f, 1.832f, 0.0f), nullptr);
  card_plate(menu2, tex2, card_at(place, 1.4184f, -1.832f, 0.0f), nullptr);
}

void log_page(const CardGameState *st) { pc_log("cardgame: help page %u", st->helpPage); }

}  // namespace

extern "C" {

// Packs the picture files one after another from CARD_HELP_PICTURES_AT, each .lex followed by its
// .ztx. The address is noted in the table before the read, and moves on only when the read
// succeeds.
void CardHelpFileLoad(void) {
  ps2addr a = CARD_HELP_PICTURES_AT;
  for (s32 i = 0; i < CARD_HELP_PICTURES; ++i) {
    for (const char *ext : {".lex", ".ztx"}) {
      (ext[1] == 'l' ? cardlex_tbl : cardztx_tbl)[i] = a;
      char name[40];
      snprintf(name, sizeof name, "help\\%s%s", picture_names[i], ext);
      s32 bytes = 0;
      // Each picture gets the room up to the staging area.
      if (a >= STAGING || card_fread(a, name, STAGING - a, &bytes) < 0 || bytes <= 0) {
        pc_log("cardgame: help picture %s not read: it takes no room", name);
        continue;
      }
      // The next file starts on a 16-byte boundary: 100 bytes read at 0x1000 put it at 0x1070.
      a = (a + (u32)bytes + 15) & ~15u;
    }
  }
}

// Empties the page stack. Slot 0 is left as it is, because it holds the page that the last step
// back, from depth 1 to 0, returns to.
void CardHelpPageInit(CardGameState *state) {
  state->helpDepth = 0;
  for (s32 i = 1; i < 256; ++i) state->helpHistory[i] = 0;
}

// Fits the topic list to a chapter and puts its cursor on the first row. A chapter out of range
// counts as the first. Rows equal length, so the whole chapter is visible without scrolling.
// Position and width are not touched, so they must have been set before.
void CHPTitleInitSub(CardList *topics, s32 chapter) {
  if (chapter < 0 || chapter >= CARD_HELP_CHAPTERS) chapter = 0;
  topics->rows = topics->length = TitleMaxList[chapter];
  topics->cursor = 0;
  topics->top = 0;
}

// Resets both lists to the first chapter and first topic, whichever page was on view. The blank
// copies clear fields not set here, so CHPTitleInitSub has to come after the topic list is
// blanked.
void CHPMenuInitSub(CardList *chapters, CardList *topics) {
  const CardList blank{};
  *chapters = blank;
  chapters->x = 6;
  chapters->y = 50;
  chapters->width = 24;
  chapters->rows = 9;
  chapters->length = CARD_HELP_CHAPTERS;
  *topics = blank;
  topics->x = 266;
  topics->y = 50;
  topics->width = 24;
  CHPTitleInitSub(topics, 0);
}

void CHPMenuBackDispSub(const ZglMatrix *place) {
  const ps2addr tex1 = card_file("help\\help1.ztx"), tex2 = card_file("help\\help2.ztx");
  card_plate(card_file("help\\help3.lex"), tex1, card_at(*place, -1.4184f, 0.0f, 0.0f), nullptr);
  card_plate(card_file("help\\help1.lex"), tex1, card_at(*place, 1.4184f, 0.0f, 0.0f), nullptr);
  card_plate(card_file("help\\Hmenu1.lex"), tex2, card_at(*place, -1.4184f, -1.832f, 0.0f), nullptr);
}

// One frame of help. Input is handled first and the drawing follows the new state, so a change of
// screen shows in the same frame. Moves through lists use the repeating pad bits, while choices
// and page turns need a fresh press.
void CardHelpProc(CardGameState *st) {
  const ZglMatrix place = help_place();
  const u16 p = pressed(st), r = repeat(st);
  // This state is only a request to open the index. It is turned into the chapter list at once, so
  // the lists are set up a single time and not on each frame.
  if (st->helpState == CARD_HELP_AT_INDEX) {
    CHPMenuInitSub(&cld0_17, &cld1_18);
    st->helpState = CARD_HELP_CHAPTER_LIST;
    pc_log("cardgame: help index");
  }
  // Only the upper four bits choose the screen. Any value other than the two lists falls through
  // to the page view.
  switch (st->helpState & 0xF0) {
    case CARD_HELP_CHAPTER_LIST: {
      // Kept from before the input so that a move can be noticed and logged below. The cursor
      // stops at both ends instead of wrapping, and Up wins when Up and Down are held together.
      const s32 ch = chapter_cursor();
      if (p & CARD_PAD_CROSS) {
        // Leaving the index this way keeps helpPage and pushes nothing, so the reader is back on
        // the page they left with the same trail behind it.
        st->helpState = CARD_HELP_PAGE_VIEW;
        card_sound(CARD_SE_CANCEL);
        log_page(st);
      } else if ((r & CARD_PAD_UP) && ch > 0) {
        cld0_17.cursor = (s8)(ch - 1);
        card_sound(CARD_SE_CURSOR);
        CHPTitleInitSub(&cld1_18, ch - 1);
      } else if (!(r & CARD_PAD_UP) && (r & CARD_PAD_DOWN) && ch <= CARD_HELP_CHAPTERS - 2) {
        cld0_17.cursor = (s8)(ch + 1);
        card_sound(CARD_SE_CURSOR);
        CHPTitleInitSub(&cld1_18, ch + 1);
      } else if (p & (CARD_PAD_CIRCLE | CARD_PAD_RIGHT)) {
        st->helpState = CARD_HELP_TOPIC_LIST;
        card_sound(CARD_SE_CONFIRM);
      }
      if (chapter_cursor() != ch) pc_log("cardgame: help chapter %d", chapter_cursor());
      if (st->helpState == CARD_HELP_PAGE_VIEW)
        draw_page(st, place);
      else
        draw_index(place, st->helpState == CARD_HELP_TOPIC_LIST);
      return;
    }
    case CARD_HELP_TOPIC_LIST: {
      // Falls back to the first chapter if the cursor is out of range, since the value indexes
      // TitleMaxList and SkipPageLst.
      const s32 ch = chapter_cursor() < CARD_HELP_CHAPTERS ? chapter_cursor() : 0;
      const s32 t = topic_cursor();
      if (p & (CARD_PAD_LEFT | CARD_PAD_CROSS)) {
        st->helpState = CARD_HELP_CHAPTER_LIST;
        card_sound(CARD_SE_CANCEL);
      } else if ((r & CARD_PAD_UP) && t > 0) {
        cld1_18.cursor = (s8)(t - 1);
        card_sound(CARD_SE_CURSOR);
      } else if (!(r & CARD_PAD_UP) && (r & CARD_PAD_DOWN) && t < TitleMaxList[ch] - 1) {
        cld1_18.cursor = (s8)(t + 1);
        card_sound(CARD_SE_CURSOR);
      } else if (p & CARD_PAD_CIRCLE) {
        // The test against 14 matches the row width of SkipPageLst.
        st->helpPage = SkipPageLst[ch][t < 14 ? t : 0];
        st->helpState = CARD_HELP_PAGE_VIEW;
        card_sound(CARD_SE_CONFIRM);
        // Pushing the chosen page means a later Cross goes back to the page that was open before
        // the index.
        push(st, st->helpPage);
        log_page(st);
      }
      if (topic_cursor() != t) pc_log("cardgame: help topic %d", topic_cursor());
      if (st->helpState == CARD_HELP_PAGE_VIEW)
        draw_page(st, place);
      else
        draw_index(place, st->helpState == CARD_HELP_TOPIC_LIST);
      return;
    }
    default: break;
  }
  // The page view.
  if (st->helpPage > LAST_PAGE) st->helpPage = 0;
  // R1 and L1 wrap around the ends, from page 58 to 0 and back. Each turn is pushed, even one that
  // returns to an earlier page: from page 5 at depth 0, R1 then L1 shows 5 again at depth 2, and
  // takes two presses of Cross to unwind before a third closes the help.
  if (p & CARD_PAD_R1) {
    st->helpPage = st->helpPage >= LAST_PAGE ? 0 : (u8)(st->helpPage + 1);
    card_sound(CARD_SE_CURSOR);
    push(st, st->helpPage);
    log_page(st);
  } else if (p & CARD_PAD_L1) {
    st->helpPage = st->helpPage == 0 ? LAST_PAGE : (u8)(st->helpPage - 1);
    card_sound(CARD_SE_CURSOR);
    push(st, st->helpPage);
    log_page(st);
  } else if (p & CARD_PAD_SQUARE) {
    CHPMenuInitSub(&cld0_17, &cld1_18);
    st->helpState = CARD_HELP_CHAPTER_LIST;
    card_sound(CARD_SE_CONFIRM);
    pc_log("cardgame: help index");
  } else if (p & CARD_PAD_CROSS) {
    card_sound(CARD_SE_CANCEL);
    // With no steps left to undo, Cross sets the state to 0 and returns without drawing help for
    // this frame.
    if (!st->helpDepth) {
      st->helpState = 0;
      pc_log("cardgame: help closed");
      return;
    }
    // The top slot is the page on view, so the depth drops first and the slot below gives the page
    // to return to.
    --st->helpDepth;
    st->helpPage = st->helpHistory[st->helpDepth];
    log_page(st);
  }
  // Reached when Square was pressed above; the index replaces the page in the same frame.
  if (st->helpState == CARD_HELP_CHAPTER_LIST) {
    draw_index(place, false);
    return;
  }
  draw_page(st, place);
}

void CardDispComm(const ZglMatrix *place, s32 index) { picture(*place, index, COMM_X, COMM_Y, 1.0f, nullptr); }

// Same place as CardDispComm but lit by the pulse, so it stands out when drawn over a still
// picture.
void CardDispPhase(const ZglMatrix *place, s32 index) {
  const ZglMatrix pulse = pulse_light();
  picture(*place, index, COMM_X, COMM_Y, 1.0f, &pulse);
}

void CardDispCtr(const ZglMatrix *place) { picture(*place, PIC_CTR, 1.48f, 0.16f, 1.0f, nullptr); }

void CardDispTurn(const ZglMatrix *place) { picture(*place, PIC_TURN, 1.5f, 0.18f, 0.9f, nullptr); }

void CardDispH1P2P(const ZglMatrix *place) { CardDispComm(place, PIC_1P2P); }

void CardDispField(const ZglMatrix *place) { CardDispComm(place, PIC_MAT); }

void CardDispFieldPoint(const ZglMatrix *place, s32 index) { CardDispPhase(place, index); }

void CardDispFieldPointScale(const ZglMatrix *place, s32 index, f32 x, f32 y, f32 scale) {
  const ZglMatrix pulse = pulse_light();
  picture(*place, index, x, y, scale, &pulse);
}

// Phase diagram: the still mat with the phase's pulsing picture over it. The range check guards
// the 11 entries of phase_picture; page 38 takes entry 5, picture 30.
void CardDispTejyun(const ZglMatrix *place, s32 page) {
  if (page < 33 || page > 43) return;
  CardDispField(place);
  CardDispFieldPoint(place, phase_picture[page - 33]);
}

// One sample of each kind, top to bottom: cards 0, 84 and 120 are the first entries of the cycles
// for the battle, event and situation card pages.
void CardDispHelpCurrySet(const ZglMatrix *place) {
  static const u8 cards[3] = {0, 84, 120};
  static const f32 ys[3] = {1.186f, 0.215f, -0.757f};
  for (s32 k = 0; k < 3; ++k) card_here(*place, cards[k], 1.5143f, ys[k], 0.46f);
}

// Shows whichever card of the page's cycle is due now. A page with no entry in cycles draws
// nothing, so a new cycling page needs both a list and a CYCLE entry.
void CardDispHelpSlide1(const ZglMatrix *place, s32 page, f32 x, f32 y, f32 scale) {
  if (const Cycle *c = cycle_of(page)) card_here(*place, cycling_card(*c), x, y, scale);
}

void CardDispHelpSlide2(const ZglMatrix *place, s32 page) { CardDispHelpSlide1(place, page, 1.397f, 0.179f, 0.9f); }

void CardDispHelpSlide3(const ZglMatrix *place, s32 page) { CardDispHelpSlide1(place, page, 1.733f, 0.671f, 0.7f); }

void CardDispShineCurry(const ZglMatrix *place) { card_here(*place, 84, COMM_X, COMM_Y, 0.2f); }

// Draws Atype_1.lex to Atype_4.lex in a row, at x = 0.9, 1.2, 1.5 and 1.8.
void CardDispAttr(const ZglMatrix *place) {
  for (s32 k = 0; k < 4; ++k) {
    char name[16];
    snprintf(name, sizeof name, "Atype_%d.lex", k + 1);
    card_plate(card_file(name), card_file("CardInfo0.bin"), card_at(*place, 0.9f + 0.3f * (f32)k, -1.2f, 0.0f),
               nullptr);
  }
}

void CardDispNazo(const ZglMatrix *place) {
  card_plate(card_file("Ftype_Which.lex"), card_file("CardInfo1.bin"), card_at(*place, COMM_X, -1.2f, 0.0f), nullptr);
}

void CardDispZovu(const ZglMatrix *place) {
  card_plate(card_file("Ftype_Any1.lex"), card_file("CardInfo1.bin"), card_at(*place, COMM_X, -1.2f, 0.0f), nullptr);
}

void CardDispOnce(const ZglMatrix *place, s32 card) { card_here(*place, card, 1.397f, 0.179f, 0.9f); }

void CardDispGun(const ZglMatrix *place) {
  card_here(*place, 49, 1.0f, 0.179f, 0.6f);
  card_here(*place, 68, 1.8f, 0.179f, 0.6f);
}

void CardDispDeckMake(const ZglMatrix *place) { picture(*place, PIC_DECKMAKE, 1.37f, 0.2f, 0.9f, nullptr); }

// Picks the illustration for a page. The page is the same zero-based number that indexes
// CardTitleTxtLst, so moving a page means changing these cases too.
void CardDispHelpCard(s32 page, const ZglMatrix *place) {
  // Advances before anything is drawn, so all pulsing and cycling parts of one page use the same
  // count. A second call in a frame would double their speed.
  ++ChangeCnt;
  switch (page) {
    case 0: CardDispComm(place, 0); break;
    case 1: CardDispCtr(place); break;
    case 2:
    case 15: CardDispHelpCurrySet(place); break;
    case 3:
    case 4:
      CardDispComm(place, 1);
      // Page 4 reuses the still picture of page 3 and adds a pulsing one on the same spot.
      if (page == 4) CardDispPhase(place, 2);
      break;
    case 5:
    case 30:
    case 31:
    case 32: CardDispTurn(place); break;
    case 6:
      CardDispField(place);
      CardDispH1P2P(place);
      break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13: {
      // One highlight for each area of the mat, by page - 7: page 7, DECK, takes picture 16 and
      // page 13, BATTLEFIELD, takes 17.
      static const u8 markers[7] = {16, 22, 19, 21, 24, 23, 17};
      CardDispField(place);
      CardDispFieldPoint(place, markers[page - 7]);
      break;
    }
    case 14: CardDispField(place); break;
    case 16:
    case 17:
    case 18:
      // The cycling card is drawn small in a corner here, leaving room for the mat and the
      // highlights of where that kind of card goes.
      CardDispHelpSlide1(place, page, 0.5572f, 1.246f, 0.368f);
      CardDispField(place);
      if (page == 16) {
        CardDispFieldPoint(place, 17);
        CardDispFieldPoint(place, 24);
      }
      if (page == 17) CardDispShineCurry(place);
      if (page == 18) CardDispFieldPoint(place, 23);
      break;
    case 19:
    case 20:
    case 21:
    case 25:
    case 26:
    case 27:
    case 28:
    case 45:
    case 46: CardDispHelpSlide2(place, page); break;
    case 22:
      CardDispHelpSlide2(place, page);
      CardDispAttr(place);
      break;
    case 23: CardDispOnce(place, 7); break;
    case 24:
      CardDispNazo(place);
      CardDispOnce(place, 29);
      break;
    case 29: CardDispComm(place, 3); break;
    case 44: CardDispGun(place); break;
    case 47:
      CardDispHelpSlide2(place, page);
      CardDispZovu(place);
      break;
    // These two pages have text only.
    case 48:
    case 57: break;
    default:
      if (page >= 33 && page <= 43) {
        CardDispTejyun(place, page);
      } else if (page >= 49 && page <= 58) {
        // Indexed by page - 49, so page 56 takes entry 7, picture 12. The 0 at entry 8 only fills
        // the place of page 57, which has its own case above.
        static const u8 pictures[10] = {6, 7, 8, 9, 10, 11, 25, 12, 0, 26};
        CardDispComm(place, pictures[page - 49]);
      }
      break;
  }
}

}  // extern "C"
