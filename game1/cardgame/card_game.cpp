/*
 * Runs the card game from start-up to exit. CardGameRoot prepares the studio, has CardMainInit
 * load files to fixed addresses, and then calls CardMainProc once a frame until it returns 0. A
 * frame copies the pads, runs either the help page or the handler that run_mode finds for
 * gameMode, and then draws the backdrop and applies the fade. A handler changes screens by writing
 * gameMode, which takes effect on the next frame. The load table serves three uses: loading,
 * finding a file's address by name, and measuring how much room a read has.
 */
#include "game1/cardgame/card_game.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game1/cardgame/card_command.h"
#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_deck_screen.h"
#include "game1/cardgame/card_face.h"
#include "game1/cardgame/card_help.h"
#include "game1/cardgame/card_match.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_open.h"
#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/engine/thread.h"
#include "game1/nml/nml.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

PC_OVL_DATA(10) s16 MenuNo_1 = 0;
// -1 while no submenu is open, otherwise the chosen row counted from 0. The value stays between
// frames, so the title comes back with the same submenu open.
PC_OVL_DATA(10) s16 SubNo_2 = -1;
// Nonzero keeps SELECT from opening the help and is handed to CardOpenProc. It is cleared when the
// title menu starts a mode and when card_to_title leaves one.
PC_OVL_DATA(10) s16 ModeExit_4 = 0;
PC_OVL_DATA(10) u8 CCtimer_5 = 0;

PC_OVL_DATA(10) ZglMatrix asColor = card_light(1.5f, 1.5f, 1.5f);
PC_OVL_DATA(10) ZglMatrix Player1Color = card_light(0.8f, 0.8f, 1.2f);
PC_OVL_DATA(10) ZglMatrix Player2Color = card_light(1.2f, 0.8f, 0.8f);
PC_OVL_DATA(10) ZglMatrix CCColor = card_light(1.0f, 1.0f, 1.0f);
PC_OVL_DATA(10) ZglMatrix KKColor = card_light(1.0f, 1.0f, 1.0f);
PC_OVL_DATA(10) ZglMatrix asDir = {{{0, 0, 0, 0}, {0, 0, 0, 0}, {-0.0174533f, -0.0174533f, -0.0174533f, 0}, {0, 0, 0, 0}}};
// Row 0 the ambient intensity, rows 1-3 those of the parallel lights.
PC_OVL_DATA(10) ZglMatrix s_asIntensity = {{{0.8f, 0.8f, 0.8f, 1.0f}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
// Rows 1-3: the parallel lights' angles. Their intensities are zero, so
// they light nothing; the release's own angles are not known here.
PC_OVL_DATA(10) ZglMatrix s_asDirection = {};

PC_OVL_DATA(10) char IDdata[13] = "CardData1.10";
PC_OVL_DATA(10) char BGFileNameList[CARD_BACKGROUNDS][16] = {"game\\BG1", "game\\BG2", "game\\BG3",
                                                            "game\\BG4", "game\\BG5", "game\\BG6"};
PC_OVL_BSS(10) CardSpareModel s_aModel[10];

namespace {

constexpr ps2addr CARDGRAP_ADDR = CARD_GRAPHICS_ADDR;
constexpr ps2addr MAIN_MEMORY_END = 0x2000000;
constexpr f32 CAMERA_Z = 5.8f;
constexpr s32 WAVE_WAIT_FRAMES = 150;
constexpr u32 FONT_DEPTH = 0xFFF0;

// Models and textures the front end draws.
constexpr ps2addr WINDOW_MODEL = 0x1da0000, WINDOW_TEXTURE = 0x1da0000 + 8 * 11008;
constexpr ps2addr MENU1_MODEL = 0x170b600, MENU2_MODEL = 0x170d600, MENU_TEXTURE = 0x170f600;
constexpr ps2addr TITLE_MODEL = 0x1de0000, TITLE_TEXTURE = 0x1ef0000;
constexpr ps2addr VIEWER_MODEL = 0x1df0400, DECK_LIST_MODEL = 0x1df6000, DECK_MAKE_MODEL = 0x1e00000;
constexpr ps2addr DECK_TEXTURE = 0x1f30100;
constexpr ps2addr MAT_MODEL = 0x1e10000, MAT_TEXTURE = 0x1f70200;
constexpr ps2addr LETTERS_MODEL = 0x1e20000, LETTERS_J_MODEL = 0x1996000, LETTERS_J_TEXTURE = 0x199a000;

// One row of the start-up's load table: `count` files named by `name`
// (with %d from `first` when count > 1), `stride` bytes apart from `addr`;
// an address of 0 goes on from where the row before ended.
struct LoadRow {
  const char *name;
  u8 first;
  u8 count;
  ps2addr addr;
  u32 stride;
};
constexpr ps2addr ON = 0;

// Row order matters: a row marked ON starts where the one before it ends, so s0.lex follows the
// ten digit plates at 0x1c80000 + 10 x 1024 = 0x1c82800. Adding, removing or resizing a row moves
// the ON rows behind it. Fixed constants such as WINDOW_TEXTURE and the 1024-byte step in
// card_digit must be kept in line with these rows.
PC_OVL_DATA(10) LoadRow load_table[] = {
    {"game\\cur2D_1%d.lex", 1, 6, 0x1d00000, 1296},
    {"game\\cur2D_0%d.lex", 1, 6, 0x1d02000, 1296},
    {"game\\black.lex", 0, 1, 0x1d06000, 0},
    {"game\\Cur_WakuY.lex", 0, 1, 0x1d08000, 0},
    {"game\\Cur_WakuG.lex", 0, 1, 0x1d0c000, 0},
    {"game\\Cur_WakuR.lex", 0, 1, 0x1d10000, 0},
    {"game\\Cur_WakuW.lex", 0, 1, 0x1d12000, 0},
    {"game\\waku6.lex", 0, 1, 0x1d14000, 0},
    {"game\\1p.lex", 0, 1, 0x1d18000, 0},
    {"game\\2p.lex", 0, 1, 0x1d1c000, 0},
    {"game\\cur2D.ztx", 0, 1, 0x1d20000, 0},
    {"game\\Cur_Waku.ztx", 0, 1, 0x1d60000, 0},
    {"game\\1p2p.ztx", 0, 1, 0x1d80000, 0},
    {"title\\window%d.lex", 1, 8, WINDOW_MODEL, 11008},
    {"title\\window.bin", 0, 1, ON, 11008},
    {"deckmake\\comp.lex", 0, 1, 0x1ddf800, 0},
    {"deckmake\\comp.ztx", 0, 1, 0x1ddfc00, 0},
    {"NewCardBase.bin", 0, 1, 0x16e0000, 0},
    {"name.lex", 0, 1, 0x16f8100, 0},
    {"cardgrap.lex", 0, 1, 0x16f8500, 0},
    {"NewCard_B.lex", 0, 1, 0x16f8900, 0},
    {"NewCard_E.lex", 0, 1, 0x16fd440, 0},
    {"NewCard_S.lex", 0, 1, 0x1701f80, 0},
    {"card_kage.lex", 0, 1, 0x1706ac0, 0},
    {"title\\menu1.lex", 0, 1, MENU1_MODEL, 0},
    {"title\\menu2.lex", 0, 1, MENU2_MODEL, 0},
    {"title\\menu.bin", 0, 1, MENU_TEXTURE, 0},
    {"line%d.lex", 1, 4, 0x1713600, 4096},
    {"line.ztx", 0, 1, ON, 4096},
    {"deckmake\\zg_ura_up.lex", 0, 1, 0x1c73000, 0},
    {"deckmake\\zg_ura_up.ztx", 0, 1, 0x1c74000, 0},
    {"o%d.lex", 0, 10, 0x1c80000, 1024},
    {"s%d.lex", 0, 10, ON, 1024},
    {"Ftype_%d.lex", 1, 6, ON, 1024},
    {"Ftype_Any1.lex", 0, 1, ON, 1024},
    {"Ftype_No1.lex", 0, 1, ON, 1024},
    {"Ftype_Which.lex", 0, 1, ON, 1024},
    {"Btype_%d.lex", 1, 8, ON, 1024},
    {"Atype_%d.lex", 1, 4, ON, 1024},
    {"L%d.lex", 0, 10, ON, 1024},
    {"R%d.lex", 0, 10, ON, 1024},
    {"game\\field.lex", 0, 1, ON, 1024},
    {"card_m_%c.lex", 0, 4, 0x1c8f800, 1296},
    {"CardInfo0.bin", 0, 1, 0x1c91000, 0},
    {"CardInfo1.bin", 0, 1, 0x1c94050, 0},
    {"CardInfo2.bin", 0, 1, 0x1c990a0, 0},
    {"card_Rare.ztx", 0, 1, 0x1c9bb70, 0},
    {"help\\help1.lex", 0, 1, 0x1ca1000, 0},
    {"help\\help2.lex", 0, 1, 0x1ca1c00, 0},
    {"help\\help3.lex", 0, 1, 0x1ca2b00, 0},
    {"help\\Hmenu1.lex", 0, 1, 0x1ca4000, 0},
    {"help\\Hmenu2.lex", 0, 1, 0x1ca6000, 0},
    {"help\\help1.ztx", 0, 1, 0x1cb0000, 0},
    {"help\\help2.ztx", 0, 1, 0x1cc0050, 0},
    {"deckmake\\battlewin%d.lex", 1, 5, 0x1930000, 6144},
    {"deckmake\\battlewin.bin", 0, 1, ON, 6144},
    {"title\\NewTitle.lex", 0, 1, TITLE_MODEL, 0},
    {"deckmake\\viewer.lex", 0, 1, VIEWER_MODEL, 0},
    {"deckmake\\decklist.lex", 0, 1, DECK_LIST_MODEL, 0},
    {"deckmake\\deckmake.lex", 0, 1, DECK_MAKE_MODEL, 0},
    {"game\\mat_fg.lex", 0, 1, MAT_MODEL, 0},
    {"game\\mat_moji.lex", 0, 1, LETTERS_MODEL, 0},
    {"game\\mat_info.lex", 0, 1, 0x1e30000, 0},
    {"game\\mat_hpatk.lex", 0, 1, 0x1e38000, 0},
    {"title\\NewTitle.ztx", 0, 1, TITLE_TEXTURE, 0},
    {"deckmake\\deck_gra.bin", 0, 1, DECK_TEXTURE, 0},
    {"game\\mat_mojiJ.lex", 0, 1, LETTERS_J_MODEL, 0},
    {"game\\mat_mojiJ.ztx", 0, 1, LETTERS_J_TEXTURE, 0},
    {"game\\mat_fg.ztx", 0, 1, MAT_TEXTURE, 0},
};
// The rarity plates are named by letter.
PC_OVL_DATA(10) char rarity_letters[5] = "curp";

// The title menu's three theme pictures.
struct TitleModel {
  // Path without its extension: CardTitleInit adds .lex for the model and .ztx for the texture.
  const char *name;
  ps2addr model;
  ps2addr texture;
};
PC_OVL_DATA(10) TitleModel TitleMdlLst[3] = {
    {"title\\m_game", 0x1900000, 0x1a10050},
    {"title\\m_card", 0x1901000, 0x1a200a0},
    {"title\\m_help", 0x1902000, 0x1a300e0},
};

// Where else the card game keeps things, for the rooms of the reads.
PC_OVL_DATA(10) ps2addr arena_marks[] = {
    CARD_DATA_ADDR, CARDGRAP_ADDR, 0x1720000,     CARD_STAGING,   0x1a00000,      CARD_SOUND_BUFFER,
    CARD_JINGLE_BUFFER, CARD_BG_MODEL, CARD_BG_TEXTURE, MAIN_MEMORY_END,
};

// Light sets of the backdrop's mat lettering and background.
PC_OVL_DATA(10) ZglMatrix white_light = card_light(0.5f, 0.5f, 0.5f);
PC_OVL_DATA(10) ZglMatrix dim_light = card_light(0.3f, 0.3f, 0.3f);

// Title menu.
constexpr s32 TOP_ITEMS = 4, TOP_EXIT = 3;
PC_OVL_DATA(10) const char *top_labels[TOP_ITEMS] = {" Game", " Card", " Help", " Exit"};
PC_OVL_DATA(10) f32 top_y[TOP_ITEMS] = {0.6787f, 0.33f, -0.0202f, -0.3692f};
PC_OVL_DATA(10) s16 top_label_y[TOP_ITEMS] = {140, 177, 214, 251};
constexpr s32 TOP_LABEL_X = 222;
// Submenu rows: label line and card height; each submenu starts at a row.
constexpr s32 SUB_ROWS = 5;
PC_OVL_DATA(10) s16 sub_label_y[SUB_ROWS] = {122, 158, 194, 232, 269};
PC_OVL_DATA(10) f32 sub_y[SUB_ROWS] = {0.8521f, 0.5015f, 0.1509f, -0.1976f, -0.5478f};
constexpr s32 SUB_LABEL_X = 360;
constexpr f32 SUB_X = 1.8374f;
struct Submenu {
  s16 items;
  // Row of the shared position tables where the submenu starts. first_row + items must not pass
  // SUB_ROWS: the last submenu has 2 items from row 3 and so uses rows 3 and 4.
  s16 first_row;
  const char *labels[4];
};
PC_OVL_DATA(10) Submenu submenus[TOP_EXIT] = {
    {4, 0, {"Exhibition", "Tournament", "2P Battle", "Change BG"}},
    {3, 2, {"Create deck", "Open card", "View cards"}},
    {2, 3, {"Tutorial", "Help"}},
};
constexpr f32 PICTURE_X = -1.8833f, PICTURE_Y = 0.1576f;
constexpr s32 FOOTER_X = 24, FOOTER_Y = 312, FOOTER_WIDTH = 23;
constexpr s32 FOOTER_TOP = 50, FOOTER_SUB = 55, FOOTER_SUB_STRIDE = 5;

// Label colours (font colour code 12): normal, selected, dimmed. The text
// after a label gets the font's default colour back.
enum { LABEL_NORMAL, LABEL_SELECTED, LABEL_DIMMED };
PC_OVL_DATA(10) u8 label_colours[3][3] = {{0x60, 0x60, 0x60}, {0x80, 0x80, 0x80}, {0x30, 0x30, 0x30}};
constexpr u8 FONT_DEFAULT_GREY = 0x7F;

u8 *at(ps2addr a) { return (u8 *)(uintptr_t)a; }
LexModel *model_at(ps2addr a) { return (LexModel *)(uintptr_t)a; }
ZtxTexture *texture_at(ps2addr a) { return (ZtxTexture *)(uintptr_t)a; }

// The address of file k of a row; `run` is where the row starts.
ps2addr row_file(const LoadRow &row, ps2addr run, s32 k) { return run + (u32)k * row.stride; }

// Each row's start, in table order.
template <typename F>
void each_file(F &&fn) {
  // End of the previous row; it means nothing before the first row, which therefore needs an
  // address of its own.
  ps2addr next = 0;
  for (const LoadRow &row : load_table) {
    const ps2addr run = row.addr != ON ? row.addr : next;
    for (s32 k = 0; k < row.count; ++k) fn(row, k, row_file(row, run, k));
    // File number `count` would be the first one past the row, so its address is the row's end. A
    // row with stride 0 ends where it starts, so an ON row must not follow one.
    next = row_file(row, run, row.count);
  }
}

void name_of(char (&out)[64], const LoadRow &row, s32 k) {
  // A single file's name is copied as it is. A %c row takes the letter at k, so k = 0 gives
  // card_m_c.lex, and other rows number from `first`: Btype_%d.lex with k = 2 gives Btype_3.lex.
  if (row.count == 1)
    snprintf(out, sizeof out, "%s", row.name);
  else if (strstr(row.name, "%c"))
    snprintf(out, sizeof out, row.name, rarity_letters[k]);
  else
    snprintf(out, sizeof out, row.name, row.first + k);
}

// The room passed on is the distance to the next address in use, so a longer file must first be
// given more space in the load table.
s32 read_file(ps2addr address, const char *name) { return CardFread(address, name, card_room(address)); }

void set_backdrop(CardBackdrop &b, ps2addr model, ps2addr texture) {
  b.model = model_at(model);
  b.texture = texture_at(texture);
}

// Texture, place and light are set before the entry that uses them. A null light keeps the one in
// force. There is no test for address 0 as in card_plate, which is why draw_backdrop checks the
// model itself.
void draw_card(ps2addr model, ps2addr texture, const ZglMatrix &place, const ZglMatrix *light) {
  nmlModelSetTexture(texture_at(texture));
  nmlModelSetPlace(&place);
  if (light) nmlModelSetLight(light, &asDir);
  nmlModelEntryCard(model_at(model));
}

void print_label(s32 x, s32 y, const char *text, s32 colour) {
  char line[48];
  const u8 *c = label_colours[colour];
  // The line is an ordinary terminated string, so no colour byte may be 0: it would end the text
  // there. Two colour codes of four bytes and the terminator leave 39 bytes for the label; a
  // longer one would lose the closing colour.
  snprintf(line, sizeof line, "\x0C%c%c%c%s\x0C%c%c%c", c[0], c[1], c[2], text, FONT_DEFAULT_GREY, FONT_DEFAULT_GREY,
           FONT_DEFAULT_GREY);
  zglFontPrint(x, y, FONT_DEPTH, line);
}

// Null when the studio hands out no light set; callers have to test for it.
sLightSet *studio_light() {
  sLightSet *set = nullptr;
  zglStudioGetLight(&set);
  return set;
}

void place_camera() {
  if (sCamera *cam = zglStudioSelectGetActiveCamera(0)) cam->position = {0.0f, 0.0f, CAMERA_Z, 1.0f};
}

// ---- Title menu (mode 1) ----

void choose(CardGameState *st) {
  // Menu and row make one number, four to a menu: menu 1, row 2 is 6. This holds only while no
  // submenu has more than four rows.
  switch (MenuNo_1 * 4 + SubNo_2) {
    case 0: st->gameMode = CARD_MODE_EXHIBITION; break;
    case 1: st->gameMode = CARD_MODE_TOURNAMENT; break;
    case 2: st->gameMode = CARD_MODE_2P; break;
    case 3: {
      CardSaveArea *a = st->saveArea;
      // Steps to the next background and from the last back to the first. CMIBGInit then reads it
      // over the old one, so the backdrop's addresses stay valid. gameMode does not change, and
      // the menu stays open.
      a->bgIndex = a->bgIndex + 1 >= CARD_BACKGROUNDS ? 0 : (u8)(a->bgIndex + 1);
      CMIBGInit(st);
      break;
    }
    case 4: st->gameMode = CARD_MODE_DECK; break;
    // The step is reset here because title_menu's list of modes to fade and reset does not include
    // this one. The tutorial below does its own for the same reason.
    case 5:
      st->modeStep = 0;
      st->gameMode = CARD_MODE_OPEN;
      break;
    case 6: st->gameMode = CARD_MODE_VIEW; break;
    case 8:
      st->gameMode = CARD_MODE_TUTORIAL;
      CardFadeStart(st);
      st->modeStep = 0;
      break;
    // Help from the title is a state and not a mode: gameMode stays on the title, and CardMainProc
    // runs the help page instead of the menu while helpState is nonzero.
    case 9:
      st->helpState = CARD_HELP_FROM_TITLE;
      CardFadeStart(st);
      st->modeStep = 0;
      break;
    default: break;
  }
}

void draw_title_menu(const CardGameState *) {
  const bool sub_open = SubNo_2 >= 0;
  for (s32 i = 0; i < TOP_ITEMS; ++i) {
    // The top row loses its highlight while a submenu is open, and its labels are dimmed, so only
    // one row on screen is lit.
    const bool lit = !sub_open && i == MenuNo_1;
    draw_card(MENU1_MODEL, MENU_TEXTURE, card_screen_at(0.0f, top_y[i], 0.0f), lit ? &asColor : nullptr);
    print_label(TOP_LABEL_X, top_label_y[i], top_labels[i],
                sub_open ? LABEL_DIMMED : lit ? LABEL_SELECTED : LABEL_NORMAL);
  }
  if (sub_open) {
    const Submenu &m = submenus[MenuNo_1];
    for (s32 j = 0; j < m.items; ++j) {
      const s32 row = m.first_row + j;
      const bool lit = j == SubNo_2;
      draw_card(MENU2_MODEL, MENU_TEXTURE, card_screen_at(SUB_X, sub_y[row], 0.0f), lit ? &asColor : nullptr);
      print_label(SUB_LABEL_X, sub_label_y[row], m.labels[j], lit ? LABEL_SELECTED : LABEL_NORMAL);
    }
  }
  // Exit has no picture and no submenu; the index must stay below TOP_EXIT for both tables.
  if (MenuNo_1 < TOP_EXIT) {
    const TitleModel &t = TitleMdlLst[MenuNo_1];
    draw_card(t.model, t.texture, card_screen_at(PICTURE_X, PICTURE_Y, 0.0f), nullptr);
  }
  // Message number: 50 to 53 for the top rows, then five places for each submenu from 55. Menu 1
  // with row 2 open gives 55 + 5 + 2 = 62.
  const s32 footer = sub_open ? FOOTER_SUB + FOOTER_SUB_STRIDE * MenuNo_1 + SubNo_2 : FOOTER_TOP + MenuNo_1;
  CardDispTxtSub(FOOTER_X, FOOTER_Y, CardPlayTMessList[footer], FOOTER_WIDTH);
}

s32 title_menu(CardGameState *st) {
  CardFadeIn(st);
  zglFontDebugPrintf(84, 0, "Menu");
  if (MenuNo_1 < 0 || MenuNo_1 >= TOP_ITEMS) MenuNo_1 = 0;
  const u16 pressed = PadData[0].word1.pressed;
  // The values from before the input are kept so that the code below can tell whether this frame
  // changed them.
  const u16 mode = st->gameMode;
  const s16 menu = MenuNo_1, sub = SubNo_2;
  if (SubNo_2 < 0) {
    if (pressed & CARD_PAD_UP) {
      // Adding TOP_ITEMS - 1 steps back without a negative remainder: row 0 goes to 3.
      MenuNo_1 = (s16)((MenuNo_1 + TOP_ITEMS - 1) % TOP_ITEMS);
      card_sound(CARD_SE_CURSOR);
    } else if (pressed & CARD_PAD_DOWN) {
      MenuNo_1 = (s16)((MenuNo_1 + 1) % TOP_ITEMS);
      card_sound(CARD_SE_CURSOR);
    }
    if (pressed & CARD_PAD_CIRCLE) {
      card_sound(CARD_SE_CONFIRM);
      // The only 0 that a mode handler returns. It ends the loop in CardGameRoot without drawing
      // this frame. Since it comes before the submenu is opened, Exit never has one.
      if (MenuNo_1 == TOP_EXIT) return 0;
      SubNo_2 = 0;
    }
  } else {
    const s16 n = submenus[MenuNo_1].items;
    if (SubNo_2 >= n) SubNo_2 = 0;
    if (pressed & CARD_PAD_UP) {
      SubNo_2 = (s16)((SubNo_2 + n - 1) % n);
      card_sound(CARD_SE_CURSOR);
    } else if (pressed & CARD_PAD_DOWN) {
      SubNo_2 = (s16)((SubNo_2 + 1) % n);
      card_sound(CARD_SE_CURSOR);
    }
    // Cross is tested first, so pressing both buttons together closes the submenu and starts
    // nothing.
    if (pressed & CARD_PAD_CROSS) {
      SubNo_2 = -1;
      card_sound(CARD_SE_CANCEL);
    } else if (pressed & CARD_PAD_CIRCLE) {
      card_sound(CARD_SE_CONFIRM);
      choose(st);
    }
  }
  if (MenuNo_1 != menu) pc_log("cardgame: menu at %d", MenuNo_1);
  if (SubNo_2 != sub) pc_log("cardgame: submenu %d row %d", MenuNo_1, SubNo_2);
  // True only when choose picked a new mode. Changing the background and opening help leave
  // gameMode alone and skip this part.
  if (st->gameMode != mode) {
    ModeExit_4 = 0;
    card_sound(CARD_SE_CONFIRM);
    switch (st->gameMode) {
      case CARD_MODE_VIEW:
      case CARD_MODE_DECK:
      case CARD_MODE_2P:
      case CARD_MODE_TOURNAMENT:
      case CARD_MODE_EXHIBITION:
        CardFadeStart(st);
        st->modeStep = 0;
        st->subStep = 0;
        break;
      default: break;
    }
  }
  draw_title_menu(st);
  return 1;
}

// ---- Modes ----

s32 to_title(CardGameState *st) {
  CardFadeOut(st);
  // Nothing is loaded or switched until the fade has run out; until then the mode stays and this
  // handler is called again on the next frame.
  if (st->fadeFrames) return 1;
  zglSoundLoadRequestSmd("Oxamode", at(CARD_STAGING));
  st->gameMode = CARD_MODE_TITLE;
  // Reads the title pictures again, because card_match_room lets a match use the space they
  // occupy.
  CardTitleInit(st);
  st->fadeFrames = CARD_FADE_FRAMES;
  return 1;
}

// This and the next handlers fit a screen's routine to the mode table. They return 1 whatever
// happens on the screen, so a screen is left by changing gameMode and not by its result.
s32 open_mode(CardGameState *st) {
  CardOpenProc(st, ModeExit_4);
  return 1;
}
s32 view_mode(CardGameState *st) {
  card_view_mode(st);
  return 1;
}
s32 deck_mode(CardGameState *st) {
  card_deck_mode(st);
  return 1;
}
s32 match_mode(CardGameState *st) {
  card_match_mode(st);
  return 1;
}
s32 tutorial_mode(CardGameState *st) {
  card_tutorial_mode(st);
  return 1;
}

struct ModeRow {
  u16 mode;
  s32 (*run)(CardGameState *);
};
PC_OVL_DATA(10) ModeRow modes[] = {
    {CARD_MODE_TO_TITLE, to_title},       {CARD_MODE_TITLE, title_menu},  {CARD_MODE_OPEN, open_mode},
    {CARD_MODE_VIEW, view_mode},          {CARD_MODE_DECK, deck_mode},    {CARD_MODE_2P, match_mode},
    {CARD_MODE_TOURNAMENT, match_mode},   {CARD_MODE_EXHIBITION, match_mode}, {CARD_MODE_TUTORIAL, tutorial_mode},
};

s32 run_mode(CardGameState *st) {
  for (const ModeRow &m : modes)
    if (m.mode == st->gameMode) return m.run(st);
  // A mode without a row in the table goes back to the title, and the game does not end.
  card_mode_unbuilt(st);
  return 1;
}

// ---- One frame's parts ----

void fill_pads(CardGameState *st) {
  for (s32 p = 0; p < 2; ++p) {
    // Only a 2P match reads the second pad. In the other modes both players' entries are copies of
    // the first pad, so code that asks for player 1 still gets input.
    const sPadButtons &w = PadData[p == 1 && st->gameMode == CARD_MODE_2P ? 1 : 0].word1;
    st->pad[p][CARD_PAD_HELD] = w.held;
    st->pad[p][CARD_PAD_PRESSED] = w.pressed;
    st->pad[p][CARD_PAD_REPEAT] = w.repeat;
    st->pad[p][CARD_PAD_PRESSED2] = w.pressed;
  }
}

void pulse_cursor_lights() {
  // 32 steps of 11.25 degrees make one full turn, so the wave closes without a jump. CCColor
  // swings between 0.5 and 1.5: step 8 is 90 degrees and gives 1.5, step 24 gives 0.5. KKColor
  // flickers between 1.5 and 0.75 on alternate frames.
  CCtimer_5 = (u8)((CCtimer_5 + 1) % 32);
  const f32 c = 0.5f * zglSin((f32)CCtimer_5 * (11.25f * 3.14159265f / 180.0f)) + 1.0f;
  const f32 k = CCtimer_5 & 1 ? 1.5f : 0.75f;
  for (s32 i = 0; i < 3; ++i) {
    CCColor.m[3][i] = c;
    KKColor.m[3][i] = k;
  }
}

const ZglMatrix *backdrop_light(s32 slot) {
  switch (slot) {
    case CARD_BACK_MAT_1P: return &Player1Color;
    case CARD_BACK_MAT_2P: return &Player2Color;
    case CARD_BACK_LETTERS_1P:
    case CARD_BACK_LETTERS_2P: return &white_light;
    case CARD_BACK_BG: return &dim_light;
    default: return nullptr;
  }
}

void draw_backdrop(const CardGameState *st) {
  // While help is open only the background is drawn, whether or not its slot is marked as shown.
  if (st->helpState) {
    const CardBackdrop &b = st->backdrop[CARD_BACK_BG];
    ZglMatrix unit;
    zglMatrixUnit(&unit);
    if (b.model) draw_card((ps2addr)(uintptr_t)b.model, (ps2addr)(uintptr_t)b.texture, unit, &dim_light);
    return;
  }
  for (s32 i = 0; i < CARD_BACKDROPS; ++i) {
    const CardBackdrop &b = st->backdrop[i];
    if (!b.shown || !b.model) continue;
    draw_card((ps2addr)(uintptr_t)b.model, (ps2addr)(uintptr_t)b.texture, b.place, backdrop_light(i));
  }
}

void help_key(CardGameState *st) {
  if (st->helpState) {
    // Only the player who opened the help can close it. The mask keeps the index inside the two
    // pads.
    if (st->pad[st->helpPlayer & 1][CARD_PAD_PRESSED] & (CARD_PAD_SELECT | CARD_PAD_START)) {
      st->helpState = 0;
      card_sound(CARD_SE_CANCEL);
    }
    // Returns even after closing, or the same SELECT press would open the help again below.
    return;
  }
  if (ModeExit_4 || st->gameMode == CARD_MODE_TUTORIAL) return;
  for (u8 p = 0; p < 2; ++p) {
    if (!(st->pad[p][CARD_PAD_PRESSED] & CARD_PAD_SELECT)) continue;
    st->helpState = 1;
    st->helpPlayer = p;
    card_sound(CARD_SE_CONFIRM);
    CardHelpPageInit(st);
    return;
  }
}

void turn_mat(CardGameState *st) {
  const bool back = st->matSpinDir == 1;
  if (st->matSpinFrames) {
    --st->matSpinFrames;
    st->view.matSpinAngle += back ? -0.1f : 0.1f;
  } else {
    st->view.matSpinAngle = back ? -1.0f : 0.0f;
  }
}

// Reads a sound file synchronously: its result.
s32 read_sound(const char *path, ps2addr address) {
  char name[ZGL_CD_NAME_MAX];
  snprintf(name, sizeof name, "%s", path);
  return zglCdReadFile(name, at(address), 0, zgl_cd_selector(1));
}

void play_match(char digit) {
  char swd[] = "data\\holvard\\snd\\smd\\BATTLE1.SWD", smd[] = "data\\holvard\\snd\\smd\\BATTLE1.SMD";
  // Counted from the end, the terminator and the four characters of the extension take five bytes,
  // so the digit is at sizeof - 6. The paths must keep a single digit in that place.
  swd[sizeof swd - 6] = smd[sizeof smd - 6] = digit;
  pc_log("cardgame: music BATTLE%c", digit);
  if (read_sound(swd, CARD_STAGING) > 0) {
    zglSoundSendSwd(at(CARD_STAGING), -1);
    // The SMD is read into the same staging buffer as the SWD, so the wave bank must have been
    // taken over before the next read overwrites it.
    zgl_sound_wait_wave_bank(WAVE_WAIT_FRAMES, "cardgame: the music's wave bank");
  }
  if (read_sound(smd, CARD_STAGING) > 0) zglSoundSendSmd2(at(CARD_STAGING), 0);
  zglSoundSequenceNormal2(0, 127);
}

void play_jingle(char digit) {
  char smd[] = "data\\holvard\\snd\\smd\\JINGLE1.SMD";
  smd[sizeof smd - 6] = digit;
  // Jingles have a buffer of their own and leave the staging buffer alone; no wave bank is sent
  // for them.
  if (read_sound(smd, CARD_JINGLE_BUFFER) > 0) zglSoundSendSmd2(at(CARD_JINGLE_BUFFER), 0);
  zglSoundSequenceNormal2(0, 127);
}

void first_use(CardGameState *st) {
  CardSaveArea *a = st->saveArea;
  // The initialised flag keeps this from running at a later start, where it would overwrite the
  // player's decks.
  a->cardFlags |= CARD_FLAG_INITIALISED | CARD_FLAG_LETTERING;
  for (CardDeckSlot &slot : a->slot) {
    memcpy(slot.ids, CardInitialDataPack, sizeof slot.ids);
    // The check value is computed from the ids, so it has to be renewed whenever they are written.
    slot.check = card_deck_check(slot.ids);
  }
  // Called once per entry of the pack, so a card that appears there several times is added several
  // times.
  for (u8 id : CardInitialDataPack) CardAddList(st, id);
}

void fill_backdrops(CardGameState *st) {
  CardBackdrop *b = st->backdrop;
  set_backdrop(b[CARD_BACK_TITLE], TITLE_MODEL, TITLE_TEXTURE);
  set_backdrop(b[CARD_BACK_VIEWER], VIEWER_MODEL, DECK_TEXTURE);
  set_backdrop(b[CARD_BACK_DECK_LIST], DECK_LIST_MODEL, DECK_TEXTURE);
  set_backdrop(b[CARD_BACK_DECK_MAKE], DECK_MAKE_MODEL, DECK_TEXTURE);
  const bool roman = st->saveArea->cardFlags & CARD_FLAG_LETTERING;
  for (s32 side : {CARD_BACK_MAT_1P, CARD_BACK_MAT_2P}) {
    set_backdrop(b[side], MAT_MODEL, MAT_TEXTURE);
    // Relies on each lettering slot directly following its mat's slot in the numbering.
    set_backdrop(b[side + 1], roman ? LETTERS_MODEL : LETTERS_J_MODEL, roman ? MAT_TEXTURE : LETTERS_J_TEXTURE);
  }
  set_backdrop(b[CARD_BACK_BG], CARD_BG_MODEL, CARD_BG_TEXTURE);
  for (CardBackdrop &e : st->backdrop) zglMatrixUnit(&e.place);
  b[CARD_BACK_TITLE].place = card_screen_at(0.0f, 1.4728f, 0.0f);
  const ZglVector stretch = {1.13f, 1.0f, 1.0f, 1.0f};
  for (s32 i : {CARD_BACK_VIEWER, CARD_BACK_DECK_LIST, CARD_BACK_DECK_MAKE})
    zglMatrixScale(&b[i].place, &b[i].place, &stretch);
}

void set_lights(CardGameState *st) {
  sLightSet *set = studio_light();
  for (s32 r = 0; r < 4; ++r) {
    const ZglVector row = {s_asIntensity.m[r][0], s_asIntensity.m[r][1], s_asIntensity.m[r][2], s_asIntensity.m[r][3]};
    // Current and target ambient start equal. This is stored even when there is no light set,
    // because CardMainProc sends ambient[0] to the studio on each frame.
    st->ambient[r] = st->ambientTarget[r] = row;
  }
  if (!set) return;
  zglLightIntensityAmbient(set, &st->ambient[0]);
  for (s32 i = 0; i < 3; ++i) {
    const ZglVector colour = {s_asIntensity.m[i + 1][0], s_asIntensity.m[i + 1][1], s_asIntensity.m[i + 1][2],
                              s_asIntensity.m[i + 1][3]};
    const ZglVector angles = {s_asDirection.m[i + 1][0], s_asDirection.m[i + 1][1], s_asDirection.m[i + 1][2],
                              s_asDirection.m[i + 1][3]};
    zglLightIntensityParallel(set, i, &colour);
    zglLightAngle(set, i, &angles);
  }
}

}  // namespace

PC_CODE_MAP(10, 0xA00338, func_00A00338);

extern "C" {

void CardGameRoot(void) {
  pc_log("cardgame: entry");
  zglRenderClearFrame();
  zglRenderClearColor(0x80000000u);  // black, alpha 128
  zglStudioInit();
  zglStudioChange(0);
  if (sLightSet *set = studio_light()) zglLightSetDefault(set);
  zglStudioMainCameraInit();
  for (CardSpareModel &m : s_aModel) {
    m.model = m.texture = 0;
    zglMatrixUnit(&m.place);
  }
  zglRenderGlobalFadeInit();
  zglSoundLoadEffect("Minicard", at(CARD_SOUND_BUFFER), 2);
  const s32 ready = CardMainInit(&proc_0);
  pc_log("cardgame: start-up %s", ready ? "done" : "failed");
  if (!ready) {
    printf("Card Inisialize ERROR!!!\n");
  } else {
    while (CardMainProc(&proc_0)) zglSleep();
  }
  // Runs after a failed start-up as well, since the effects were loaded before CardMainInit was
  // called.
  zglSoundLoadEffect(nullptr, nullptr, 1);
  zglSoundLoadEffect(nullptr, nullptr, 2);
  zglRenderGlobalFadeInit();
  pc_log("cardgame: exit");
}

void func_00A00338(void) { CardGameRoot(); }

void QuoltanTest(void) { CardGameRoot(); }

// Returns 0 only when the card data or the card graphics cannot be loaded. The save area comes
// first: first_use, the owned cards, the background and the lettering all read it through the
// state.
s32 CardMainInit(CardGameState *state) {
  state->saveArea = card_save_area();
  if (!(state->saveArea->cardFlags & CARD_FLAG_INITIALISED)) first_use(state);
  card_owned_unpack(state);
  if (state->saveArea->bgIndex >= CARD_BACKGROUNDS) state->saveArea->bgIndex = 0;
  for (s32 i = 0; i < CARD_PILE; ++i) state->deck1[i] = state->deck2[i] = 255;
  for (CardBackdrop &b : state->backdrop) {
    b.shown = 0;
    b.model = nullptr;
    b.texture = nullptr;
    zglMatrixUnit(&b.place);
  }
  state->commandTable = CardCommandPlay;
  card_board_clear(&state->board[0]);
  card_board_clear(&state->board[1]);
  state->view = CardView{};

  state->cards = CardDataLoad(&state->cardCount);
  if (!state->cards) {
    printf("Card Data Load ERROR!!!\n");
    return 0;
  }
  if (!CardGraphicLoad()) {
    printf("Card Graphic Load ERROR!!!\n");
    return 0;
  }
  // The results of these reads are not looked at, so unlike the two loads above a file that fails
  // here does not stop the start-up.
  each_file([](const LoadRow &row, s32 k, ps2addr address) {
    char name[64];
    name_of(name, row, k);
    read_file(address, name);
  });
  CMIBGInit(state);
  fill_backdrops(state);
  CardHelpFileLoad();
  InitCpuDeck();
  // Has to come after fill_backdrops, which resets all places to the unit matrix and would undo
  // the window's position set here.
  CardTitleInit(state);
  place_camera();
  state->fadeFrames = 0;
  memset(state->fadeLevel, CARD_FADE_FULL, sizeof state->fadeLevel);
  memset(state->fadeTarget, CARD_FADE_FULL, sizeof state->fadeTarget);
  set_lights(state);
  return 1;
}

s32 CardMainProc(CardGameState *state) {
  const u16 mode = state->gameMode;
  // The pads come first because the handler, the help page and help_key all read this copy; they
  // must see the same input within a frame.
  fill_pads(state);
  if (sLightSet *set = studio_light()) zglLightIntensityAmbient(set, &state->ambient[0]);
  pulse_cursor_lights();
  if (state->helpState) {
    CardHelpProc(state);
    zglFontDebugPrintf(84, 0, "Help");
  } else if (!run_mode(state)) {
    return 0;
  }
  draw_backdrop(state);
  help_key(state);
  // The fade is black laid over the picture, so a full level gives alpha 0 and level 0 covers the
  // screen. It is set after the handlers have changed the level for this frame.
  zglRenderGlobalFadeSet(0.0f, 0.0f, 0.0f, (f32)(CARD_FADE_FULL - state->fadeLevel[3]) / CARD_FADE_FULL);
  turn_mat(state);
  place_camera();
  if (state->gameMode != mode) pc_log("cardgame: mode %u", state->gameMode);
  return 1;
}

CardRecord *CardDataLoad(u16 *count) {
  s32 size = 0;
  // Size and count are cleared first, so the registered values are not left over from an earlier
  // load if this one fails.
  card_data_file_set(0, 0);
  if (card_fread(CARD_DATA_ADDR, "card.dat", card_room(CARD_DATA_ADDR), &size) < 0) {
    printf("Card Data File Not Found!!\n");
    return nullptr;
  }
  const CardDataHead *head = (const CardDataHead *)at(CARD_DATA_ADDR);
  *count = head->count;
  // Rejects a file shorter than its head, one with another id and one that names no cards.
  if ((u32)size < CARD_DATA_HEAD || memcmp(head->id, IDdata, CARD_ID_BYTES) != 0 || head->count == 0) {
    printf("ID Not Mutch!!\n");
    return nullptr;
  }
  u32 n = head->count;
  // Whole records that the file really holds. The count is cut to this and to CARD_IDS: a head
  // naming 150 cards with bytes for 148 gives at most 148, so no lookup goes past the data read.
  const u32 fit = ((u32)size - CARD_DATA_HEAD) / sizeof(CardRecord);
  if (n > fit) n = fit;
  if (n > (u32)CARD_IDS) n = CARD_IDS;
  if (n != head->count)
    pc_log("cardgame: card.dat names %u cards, %u bytes hold %u of them: %u used", head->count, (u32)size, fit, n);
  if (n == 0) {
    printf("ID Not Mutch!!\n");
    return nullptr;
  }
  *count = (u16)n;
  // Registered only after the checks have passed; the records returned start directly behind the
  // head.
  card_data_file_set((u32)size, n);
  return (CardRecord *)at(CARD_DATA_ADDR + CARD_DATA_HEAD);
}

s32 CardGraphicLoad(void) { return read_file(CARDGRAP_ADDR, "CARDGRAP.BIN") >= 0 ? 1 : 0; }

void CardTitleInit(CardGameState *state) {
  CardBackdrop *b = state->backdrop;
  for (s32 i = 1; i < CARD_BACKDROPS; ++i) b[i].shown = 0;
  b[CARD_BACK_TITLE].shown = b[CARD_BACK_BG].shown = 1;
  for (s32 i : {CARD_BACK_MAT_1P, CARD_BACK_LETTERS_1P, CARD_BACK_BG}) zglMatrixUnit(&b[i].place);
  set_backdrop(b[CARD_BACK_WINDOW], WINDOW_MODEL, WINDOW_TEXTURE);
  b[CARD_BACK_WINDOW].place = card_screen_at(0.0f, -1.37f, 0.1f);
  b[CARD_BACK_WINDOW].shown = 1;
  state->view = CardView{};
  char name[64];
  for (const TitleModel &t : TitleMdlLst) {
    snprintf(name, sizeof name, "%s.lex", t.name);
    read_file(t.model, name);
  }
  for (const TitleModel &t : TitleMdlLst) {
    snprintf(name, sizeof name, "%s.ztx", t.name);
    read_file(t.texture, name);
  }
}

void CMIBGInit(CardGameState *state) {
  u8 bg = state->saveArea->bgIndex;
  // Corrects a local copy only; the save area keeps its value. The precision in the format holds
  // the name to the 15 characters that its array can store.
  if (bg >= CARD_BACKGROUNDS) bg = 0;
  char name[64];
  snprintf(name, sizeof name, "%.15s.lex", BGFileNameList[bg]);
  read_file(CARD_BG_MODEL, name);
  snprintf(name, sizeof name, "%.15s.ztx", BGFileNameList[bg]);
  read_file(CARD_BG_TEXTURE, name);
}

void CardPlaySound1(void) { play_match('1'); }
void CardPlaySound2(void) { play_match('2'); }
void CardPlaySound3(void) { play_jingle('1'); }
void CardPlaySound4(void) { play_jingle('2'); }

void CMTSetFontColor(s32, s32) { zglFontPrint(0, 0, FONT_DEPTH, "\x19\x03"); }

// Gives each vertex a unit vector that points away from its neighbours. A vertex is eight floats:
// the position in 0 to 2, the result in 4 to 6. The neighbour list is packed, a count followed by
// that many indices: 2, 5, 9, 1, 3 means that vertex 0 has neighbours 5 and 9 and vertex 1 has
// neighbour 3. Positions are never written, so the order of the vertices does not matter.
s32 CalcVertOutVecEdge(f32 *vertices, s32 count, const u16 *neighbours) {
  for (s32 i = 0; i < count; ++i) {
    f32 *v = vertices + 8 * i;
    const u16 n = *neighbours++;
    f32 sum[3] = {0.0f, 0.0f, 0.0f};
    for (u16 k = 0; k < n; ++k) {
      const u16 j = *neighbours++;
      // The index has already been taken from the list, so skipping it keeps the reading in step
      // for the next vertex.
      if (j >= count) continue;  // no such vertex
      const f32 *q = vertices + 8 * j;
      const f32 d[3] = {v[0] - q[0], v[1] - q[1], v[2] - q[2]};
      const f32 len = sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      // A neighbour at the same position has no direction; leaving it out avoids a division by
      // zero.
      if (len > 0.0f)
        for (s32 c = 0; c < 3; ++c) sum[c] += d[c] / len;
    }
    const f32 len = sqrtf(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    // No neighbours, or directions that cancel out, give the zero vector: neighbours at equal
    // distance on either side of a vertex do so.
    for (s32 c = 0; c < 3; ++c) v[4 + c] = len > 0.0f ? sum[c] / len : 0.0f;
  }
  return count;
}

}  // extern "C"

// Only starts the way back: to_title finishes the fade and then loads and opens the title.
void card_to_title(CardGameState *state) {
  CardFadeStart(state);
  state->gameMode = CARD_MODE_TO_TITLE;
  ModeExit_4 = 0;
}

void card_mode_unbuilt(CardGameState *state) {
  pc_log("cardgame: mode %u has no screen in this build: back to the title", state->gameMode);
  card_to_title(state);
}

void card_sound(s32 id) { zglSoundEffectNormalID(id, 0); }

namespace {

// Room up to the nearest known address strictly above this one, or up to the end of main memory.
// By the load table alone, 0x1d06000 is followed by 0x1d08000 and has 0x2000 bytes. The result is
// right only if all areas in use are listed in one of the tables.
u32 room_at(ps2addr address, bool title) {
  ps2addr next = MAIN_MEMORY_END;
  auto mark = [&](ps2addr a) {
    if (a > address && a < next) next = a;
  };
  each_file([&](const LoadRow &, s32, ps2addr a) { mark(a); });
  // Without the title pictures their space counts as free, so the caller may read over them; they
  // are back only after CardTitleInit.
  if (title)
    for (const TitleModel &t : TitleMdlLst) {
      mark(t.model);
      mark(t.texture);
    }
  for (ps2addr a : arena_marks) mark(a);
  // 0 for an address at or past the end of memory.
  return address < next ? next - address : 0;
}

}  // namespace

u32 card_room(ps2addr address) { return room_at(address, true); }

u32 card_match_room(ps2addr address) { return room_at(address, false); }

// Returns 0 for a name that is not in the table. Each call formats every name of the table, so a
// caller that needs many addresses per frame should keep them, as files() in card_face.cpp does.
ps2addr card_file(const char *name) {
  ps2addr found = 0;
  each_file([&](const LoadRow &row, s32 k, ps2addr a) {
    char file[64];
    name_of(file, row, k);
    // The walk cannot stop early, so the first match is kept and later ones are ignored.
    if (!found && strcmp(file, name) == 0) found = a;
  });
  return found;
}
