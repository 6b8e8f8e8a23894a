// The Database section's windows, its enemy model and its analysis sheet.
#include <cstdio>
#include <cstring>

#include "game1/engine/pad.h"
#include "game1/menu/battle_win.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/terminal/database.h"
#include "game1/menu/terminal/oxa_main.h"
#include "platform/console/log.h"

namespace {

constexpr s32 Z = 0x1000;
constexpr u8 NORMAL = 128, DIM = 64, GLYPH_CODE = 30;
const u8 kEmpty[] = "";

// Views the shared section bytes of OxaWork as this section's record. The windows only read it;
// OxaDataBaseModel makes its own writable cast.
const sOxaDataBaseWork &db() { return *(const sOxaDataBaseWork *)OxaWork.section; }
u8 step() { return OxaWork.step; }
bool in(u8 s, std::initializer_list<u8> states) { return oxa_step_in(s, states); }
bool gone(sOxaObject *o) { return oxa_window_gone(o, OXA_DATABASE); }
// One easing step: callers store the result back every frame and count a window as arrived once
// the value equals its target.
s16 slide(s16 v, s32 target) { return MoveSlide(v, (s16)target, 3.0f); }
bool list_view(u8 s) { return in(s, {32, 33}); }
bool model_view(u8 s) { return in(s, {48, 49}); }

void message_at(eMessage &m, s32 x, s32 y, s32 z) { oxa_message_at(&m, x, y, z); }

}  // namespace

extern "C" {

// Ids start at 34, so id 36 reads entry 2. The range test comes before the subtraction and keeps
// the index within 0 to 28; while the table pointer is null the caller still gets a zeroed record.
const sOxaZovuData *OxaZovuDataBaseGet(s32 id) {
  static const sOxaZovuData kNone{};
  if (!OxaZovuDataBaseTop) return &kNone;
  if (id < OXA_ZOVURU_FIRST || id > OXA_ZOVURU_LAST) id = OXA_ZOVURU_FIRST;
  return &OxaZovuDataBaseTop[id - OXA_ZOVURU_FIRST];
}

void tskOxaDataBasePas(sOxaObject *o, void *work) {
  if (gone(o)) return;
  sOxaDbPas &w = *(sOxaDbPas *)work;
  if (o->status == 0) {
    oxa_title_set(&w.window, 272, Z);
    eMessageSet(&w.title, (const u8 *)"Database");
    w.title.mode = 32;
    return;
  }
  oxa_title_frame(&w.window, &w.clip, in(step(), {16, 17, 32, 33, 48, 49, 80, 81}), Z);
  message_at(w.title, w.window.x + 32, w.window.y + 4, Z + 2);
  oxa_title_end(Z);
}

void tskOxaDataBaseInfo(sOxaObject *o, void *work) {
  if (gone(o)) return;
  sOxaDbInfo &w = *(sOxaDbInfo *)work;
  if (o->status == 0) {
    oxa_help_set(&w.window, &w.help, 480, Z);
    return;
  }
  static const char *const kTexts[3] = {"View data of all the Zovuru you have encountered.",
                                        "View keywords that you have come across.", "Cancel."};
  const bool shown = in(step(), {16, 17});
  // The cast and remainder keep the index inside the three texts whatever the cursor holds: -1
  // becomes 255 and picks text 0.
  oxa_help_frame(&w.window, &w.help, shown ? (const u8 *)kTexts[(u8)db().menu_cursor % 3] : nullptr, shown, 480);
}

void tskOxaDataBaseName(sOxaObject *o, void *work) {
  if (gone(o)) return;
  sOxaDbName &w = *(sOxaDbName *)work;
  const sOxaDataBaseWork &d = db();
  if (o->status == 0) {
    for (u32 k = 0; k < OXA_DB_NAMES; ++k) {
      const bool right = k & 1;
      w.x[k] = (s16)(right ? 528 : -238);
      w.y[k] = (s16)(80 + 48 * (s32)(k / 2));
      menu_window_set(&w.window[k], w.x[k], w.y[k], Z, 222, 30, nullptr, nullptr, nullptr);
      w.window[k].no_panel = 1;
      w.window[k].state = WINDOW_OPEN;
      eTagFontSet(&w.tag[k], (const u8 *)"\x01No.");
      eNumberSet(&w.number[k], 0);
      w.number[k].digits = 2;
      eMessageSet(&w.name[k], kEmpty);
      w.name[k].mode = 32;
    }
    eCursolSet(&w.cursor, CURSOL_HAND);
    return;
  }
  const u8 s = step();
  // The block of rows the cursor stands in: its first entry.
  w.first = (s8)((d.index / 2 - d.row) * 2);
  // With index 7 and row 1 the first entry is (3 - 1) * 2 = 4 and cur is 3, the right window of
  // the second row.
  const s32 cur = d.index - w.first;
  bool arrived = true;
  for (s32 k = 0; k < (s32)OXA_DB_NAMES; ++k) {
    const bool right = k & 1, here = w.first + k < d.count;
    s32 tx = right ? 528 : -238, ty = 80 + 48 * (k / 2);
    if (list_view(s) && here) {
      tx = right ? 270 : 32;
    } else if (model_view(s) && k == cur) {
      tx = 272, ty = 32;
    }
    // Back to its own side before it comes in again.
    if (list_view(s) && here && (right ? w.x[k] < -200 : w.x[k] > 500)) w.x[k] = (s16)(right ? 528 : -238);
    w.x[k] = slide(w.x[k], tx);
    w.y[k] = slide(w.y[k], ty);
    // Windows sliding out do not delay the arrival; in the model view the cursor's window alone
    // counts.
    if ((list_view(s) || (model_view(s) && k == cur)) && here && (w.x[k] != tx || w.y[k] != ty)) arrived = false;
    // Tested after the slides, so a window that is not drawn still keeps moving.
    if (!here || w.x[k] <= -238 || w.x[k] >= 528) continue;
    // The step of 16 is more than the texts' + 2, so the cursor's window also covers its
    // neighbours' texts when it crosses them.
    const s32 z = k == cur ? Z + 16 : Z;
    WindowDX &win = w.window[k];
    win.x = w.x[k], win.y = w.y[k], win.z = z;
    WindowDXMain(&win);
    w.tag[k].x = (s16)(win.x + 6), w.tag[k].y = (s16)(win.y + 7), w.tag[k].z = z + 2;
    eTagFontMain(&w.tag[k]);
    eNumber &n = w.number[k];
    n.x = (s16)(win.x + 40), n.y = (s16)(win.y + 7), n.z = z + 2;
    // This is the place in the list counted from 1, not the enemy id: first 4 and k 3 show 8.
    n.value = w.first + k + 1;
    n.mode = 3;
    eNumberMain(&n);
    w.name[k].text = (const u8 *)OxaZovuDataBaseGet(monster_folder[(u8)(w.first + k)])->name;
    message_at(w.name[k], win.x + 64, win.y + 3, z + 2);
  }
  // The step stays busy until its windows stand still; the Square toggle in tskOxaDataBaseExWin
  // waits for this.
  if (arrived && OxaWork.busy && in(s, {33, 49})) OxaWork.busy = 0;
  const bool pointing = s == 33 && cur >= 0 && cur < (s32)OXA_DB_NAMES;
  if (pointing) {
    w.cursor.x = (s16)(w.x[cur] - 16), w.cursor.y = (s16)(w.y[cur] + 7), w.cursor.z = Z + 20;
    eCursolModeChange(&w.cursor, 32);
  } else {
    eCursolModeChange(&w.cursor, 0);
  }
  eCursolMain(&w.cursor);
}

void tskOxaDataBaseMenu(sOxaObject *o, void *work) {
  if (gone(o)) return;
  sOxaDbMenu &w = *(sOxaDbMenu *)work;
  if (o->status == 0) {
    menu_list_set(&w.window, &w.rows, {"Zovuru", "Keywords", "Cancel"}, 528, 176, Z, 125, 78, (const u8 *)"Menu");
    return;
  }
  const u8 s = step();
  w.rows.disabled[0] = db().count == 0;
  w.rows.row = db().menu_cursor;
  if (s == 17) {
    // The menu goes out by the left but comes in from the right, so a window parked at -125 is
    // first put at 528.
    if (w.window.x <= -125) w.window.x = 528;
    w.window.x = slide(w.window.x, 192);
  } else if (in(s, {80, 81})) {
    w.window.x = -125;  // at once when the browser starts
  } else {
    w.window.x = slide(w.window.x, -125);
  }
  if (w.window.x > -125 && w.window.x < 528) WindowDXMain(&w.window);
}

void tskOxaDataBaseExWin(sOxaObject *o, void *work) {
  if (gone(o)) return;
  sOxaDbExWin &w = *(sOxaDbExWin *)work;
  const sOxaDataBaseWork &d = db();
  // A button glyph, the full-width colon and the caption, in colour 128;
  // the analysis caption dim as well.
#define OXA_CAPTION(c, g, t) {12, c, c, c, GLYPH_CODE, g, 0xA1, 0xA7, t}
  static const struct {
    u8 head[8];
    char text[16];
  } kCaptions[6] = {OXA_CAPTION(NORMAL, 0x36, "Zoom out"),      OXA_CAPTION(NORMAL, 0x35, "Zoom in"),
                    OXA_CAPTION(NORMAL, 0x34, "Rotate"),        OXA_CAPTION(NORMAL, 0, "Turn menu off"),
                    OXA_CAPTION(NORMAL, 1, "Analysis info"), OXA_CAPTION(DIM, 1, "Analysis info")};
#undef OXA_CAPTION
  // The message text starts in head and runs on into text, so there must be no padding between
  // them: 8 + 16 = 24.
  static_assert(sizeof(kCaptions[0]) == 24);
  if (o->status == 0) {
    memset(&w, 0, sizeof w);
    for (u32 i = 0; i < 5; ++i) {
      eMessageSet(&w.caption[i], kCaptions[i].head);
      w.caption[i].mode = 32;
    }
    w.x = -196;
    return;
  }
  const u8 s = step();
  const bool shown = s == 49;
  if (shown && !OxaWork.busy && (PadData[0].word2.pressed & ZGL_PAD_SQUARE)) w.hidden = !w.hidden;
  // Leaving the model view brings the captions back for the next visit.
  if (!shown) w.hidden = 0;
  w.x = slide(w.x, shown ? 16 : -196);
  w.caption[4].text = kCaptions[d.analysed ? 4 : 5].head;
  for (u32 i = 0; i < 5; ++i) {
    if (!w.hidden && w.x > -196) message_at(w.caption[i], w.x, 288 + 24 * (s32)i, Z + 2);
  }
  menu_l1r1_arrows(&w.arrows, 8, 475, 214, Z + 2, shown && d.count > 1, shown ? PadData[0].word2.pressed : 0);
}

// The work area holds two records: the browser's page record, whose state picks what is drawn, and
// after it this object's own windows.
void tskOxaDataBaseKeyWord(sOxaObject *o, void *work) {
  if (gone(o)) return;
  sOxaKeyword &k = *(sOxaKeyword *)work;
  // Rounds the end of the page record up to 16 bytes: 0x1004 gives 0x1010. The work area needs
  // room for this padding too.
  sOxaDbKeyWord &w = *(sOxaDbKeyWord *)(((uintptr_t)(&k + 1) + 15) & ~(uintptr_t)15);
  if (o->status == 0) {
    // Clears the windows only; the page record in front of them keeps its contents.
    memset(&w, 0, sizeof w);
    // The list box is 480 by 314 at 16, 96; the frame adds 3 pixels on every side.
    menu_window_set(&w.window, 16 - 3, 96 - 3, 0xF00000, 480 + 6, 314 + 6, nullptr, nullptr, nullptr);
    w.window.no_panel = 1;
    w.window.state = WINDOW_OPEN;
    eRibbonSet(&w.select, 3);
    eCursolSet(&w.arrow[0], CURSOL_UP);
    eCursolSet(&w.arrow[1], CURSOL_DOWN);
    // The 0 after GLYPH_CODE is the glyph's number, not the end of the text, so a string length
    // taken up to the first NUL would be wrong here.
    static const u8 kHint[] = {GLYPH_CODE, 0, 'I', 'n', 'd', 'e', 'x', ' ', 'S', 'e', 'a', 'r', 'c', 'h', ':', 0};
    eMessageSet(&w.hint, kHint);
    w.hint.mode = 32;
    w.hint_shown = 1;
    k.window = &w.window;
    k.select = &w.select;
    k.arrow[0] = &w.arrow[0], k.arrow[1] = &w.arrow[1];
    return;
  }
  const u8 s = step();
  const bool browsing = s >= 80 && s <= 95;
  // Called before the early return, so the counter also learns on later frames that browsing has
  // stopped.
  menu_point_ribbon(&w.counter, (const u8 *)"\x01Num", -256, 0, 48, Z, browsing, k.ordinal, 3, NUMBER_OF, k.visible);
  if (!browsing) return;
  sUmlDisp &p = k.disp;
  if (k.state == 2 || k.state == 3 || (k.state >= 4 && k.state <= 6)) WindowDXMain(&w.window);
  if (k.state == 2) {
    w.hint_shown = 1;
    // The list as page text, the bar on the cursor's line.
    p.scroll_x = 0, p.scroll_y = (s16)(k.top * (s16)OXA_KEYWORD_LINE);
    // Cursor 12 with top 9 puts the bar three lines down, at 96 + 3 * 24 = 168.
    w.select.x = 16, w.select.y = (s16)(96 + (k.cursor - k.top) * (s16)OXA_KEYWORD_LINE), w.select.z = 0xF00000 + 1;
    w.select.w = 480, w.select.h = (s16)OXA_KEYWORD_LINE;
    eRibbonMain(&w.select);
    gefUmlDispType3(&p);
    const bool up = k.top > 0, down = k.top + k.per_box <= k.last;
    for (s32 i = 0; i < 2; ++i) {
      eCursol &a = w.arrow[i];
      a.x = 480, a.y = (s16)(i ? 96 + 314 - 20 : 96 + 4), a.z = 0xF00000 + 4;
      eCursolModeChange(&a, (i ? down : up) ? 32 : 0);
      eCursolMain(&a);
    }
    disp_index(&p, 0, k.group);
  } else if (k.state == 3) {
    w.hint_shown = 0;
    gefUmlDispMain(&p);
    // An article scrolls in pixels, unlike the list, which counts lines.
    const bool up = p.scroll_y > 0, down = p.scroll_y < p.page_h - p.box_h;
    for (s32 i = 0; i < 2; ++i) {
      eCursol &a = w.arrow[i];
      eCursolModeChange(&a, (i ? down : up) ? 32 : 0);
      eCursolMain(&a);
    }
  } else if (k.state >= 4 && k.state <= 6) {
    // States 4 to 6 become index stages 1 to 3; the list in state 2 passes stage 0.
    disp_index(&p, k.state - 3, k.group);
  }
  if (w.hint_shown) message_at(w.hint, 48, 416, Z + 2);
}

// free[0] remembers between frames that the sheet is open, so each change of analysis_open opens
// or closes it once. The enemy's record is read at opening only.
void tskOxaDataBaseAnalisis(sOxaObject *o, void *) {
  if (gone(o)) return;
  const sOxaDataBaseWork &d = db();
  u32 &open = o->free[0];
  if (o->status == 0) {
    open = 0;
    return;
  }
  if (d.analysis_open && !open) {
    const sOxaZovuData *r = OxaZovuDataBaseGet(d.enemy);
    sBattleWinAnalysis a{};
    a.x = 112, a.y = 144, a.z = 0xFFFFF0;
    a.name = (const u8 *)r->name;
    a.hp = (s16)r->hp, a.hp_max = (s16)r->hp_max;
    a.weak = r->weak;
    a.value[ANALYSIS_TPTS] = (s32)r->gain6, a.value[ANALYSIS_EPTS] = (s32)r->gain7;
    a.value[ANALYSIS_SPTS] = (s32)r->gain8, a.value[ANALYSIS_EXP] = (s32)r->gain0;
    a.value[ANALYSIS_MONEY] = (s32)r->gain4;
    a.item_name = (const u8 *)r->drop1, a.rare_name = (const u8 *)r->drop2;
    BW3BattleOrDataBase = 1;
    eBattleWinOpen3(&a);
    open = 1;
    pc_log("terminal: database: analysis of enemy %d", d.enemy);
  } else if (!d.analysis_open && open) {
    eBattleWinClose3();
    open = 0;
  }
  // Runs apart from the open flag, so the sheet still gets its frames after the close call for as
  // long as it stays active.
  if (BW3 && BW3->active) eBattleWinMain3();
}

// Waits for the actor to load and be laid out, places it, fades it in, and closes it when the step
// leaves 49 or another model is asked for. page_step 30 and above belongs to closing.
void OxaDataBaseModel(sMenuModel *m, void *) {
  sOxaDataBaseWork &d = *(sOxaDataBaseWork *)OxaWork.section;
  if (!m->actor) {
    // With no actor there is nothing to fade, so a change or a departure drops the unit at once.
    if (d.model_change || step() != 49) {
      MenuModelUnitBreak(m);
      d.model_change = 0;
    }
    return;
  }
  sMenuActorBlock *b = menu_actor_block(m->actor);
  if (!b->initialised) return;
  // The test below 30 starts the closing once; without it each frame outside step 49 would set the
  // closing back to its first step.
  if ((step() != 49 || d.model_change) && m->page_step < 30) {
    m->page_step = 30;
    d.model_change = 0;
  }
  if (menu_model_close_steps(m, MM_DRAW_HIDDEN)) return;
  MenuModelControl(m);
  switch (m->page_step) {
    case 0:
      // Minus the base offset cancels the model's own displacement, and the scale is halved.
      for (s32 i = 0; i < 3; ++i) {
        b->navel[i] = -b->base[i];
        b->target_scale[i] = 0.5f;
      }
      // The fade starts on the next call, after the placement has been stored.
      m->page_step = 10;
      break;
    case 10:
      MenuModelUnitOpen(m, MM_DRAW_FADE_IN);
      m->page_step = 11;
      break;
    default: break;
  }
}

}  // extern "C"

// The limits are the gaps between running offsets, such as 1824 - 976 = 848 bytes for the help
// window. A record that outgrows its gap stops the build.
static_assert(sizeof(sOxaDbPas) <= 976);
static_assert(sizeof(sOxaDbInfo) <= 1824 - 976);
static_assert(sizeof(sOxaDbName) <= 10560 - 1824);
static_assert(sizeof(sOxaDbMenu) <= 12560 - 10560);
static_assert(sizeof(sOxaDbExWin) <= 13024 - 12560);
