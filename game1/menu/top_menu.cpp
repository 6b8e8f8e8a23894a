// The top page of the main menu: the command list, the combatants' status
// cards, the help line and the reserve, time and money panel, with the
// formation plate and its pointers behind them.
#include "game1/menu/top_menu.h"

#include <cmath>
#include <cstring>

#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/menu_win.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/pages.h"
#include "game1/nml/lex.h"
#include "game1/nml/nml.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"

extern "C" {
// Filled once per opening of the page, from lock_mask in TopMenu's setup step, and not refreshed
// while the page is up. The greyed rows and the circle button both read it through
// MenuTopCommandCheck, so the list and the button agree.
u16 MenuTopCommandLock;
// Indexed by the menu row. Entry TOP_ROWS is the leave; the cross button quits by setting the row
// to 9.
const u8 MenuTopCommand[TOP_ROWS + 1] = {MENU_ITEM,     MENU_ETHER,     MENU_TEC,      MENU_SKILL, MENU_CHARACTER,
                                         MENU_VAVE,     MENU_FORMATION, MENU_TERMINAL, MENU_SYSTEM, MENU_LEAVE};
}

namespace {

struct Command {
  const char *name;
  const char *help;
};
// Same order as the first TOP_ROWS entries of MenuTopCommand: one row number picks the name, the
// help text and the page type. A reordering has to be made in both tables and in FORMATION_ROW.
const Command kCommands[TOP_ROWS] = {
    {"Items", "Use items. View your inventory of special items, weapons, and accessories."},
    {"Ether", "Use, set, and evolve Ether. Transfer Ether to other characters."},
    {"Tech Attacks", "Set and improve Tech Attacks."},
    {"Skills", "Set skills and extract new skills from accessories."},
    {"Characters", "Equip character weapons and accessories. Change on-screen characters."},
    {"V.A.V.E.", "Equip V.A.V.E. weapons and accessories. Assign pilots."},
    {"Battle Formation", "Select combatants and change battle formation."},
    {"V.I.Z.", "Access the V.I.Z. (Vare Rarida Dorozod)."},
    {"Game Options", "Set various game play options."},
};
const u8 kEmpty[] = "";
const u8 kCombatant[] = "Combatant", kMenu[] = "Menu";
const u8 *const kPanelLabels[TOP_RIBBONS] = {(const u8 *)"\x01Reserve", (const u8 *)"\x01Time",
                                             (const u8 *)"\x01Money"};

// One bit (type - 1) per page type: 0x332 has bits 1, 4, 5, 8 and 9 set, which closes types 2, 5,
// 6, 9 and 10.
constexpr u16 SCENARIO_LOCKS = 0x332;  // Ether, Formation, V.I.Z., Tech, Skills
constexpr s32 SCENARIO_LOCK_FIRST = 144, SCENARIO_LOCK_LAST = 152, SCENARIO_FIRST = 1;
constexpr s32 SOUND_ACCEPT = 1, SOUND_BACK = 2, SOUND_REFUSED = 5;
// Values of MenuWork.ch, passed through in this order.
constexpr u8 STEP_SETUP = 0, STEP_ENTER = 32, STEP_INPUT = 33, STEP_LEAVE = 240, STEP_LEAVING = 241, STEP_SWITCH = 255;
constexpr s32 FORMATION_ROW = 6, FORMATION_LAYOUT = 12, MODEL_IDS_MAX = 16;
constexpr s32 Z = 0x1000;

// The four state bytes are 0 until their windows are built and 2 afterwards, so clearing the
// struct is what makes the next opening build them anew.
struct TopWindows {
  u8 status_state, info_state, menu_state, panel_state;
  WindowDX status[3];
  sMenuStatus card[3];
  // Filled entries of status and card, packed from 0, so an index into them is not a battle slot.
  u8 cards;
  WindowDX info;
  sMenuInfo help;
  WindowDX menu;
  sMenuSelect list;
  eRibbon ribbon[TOP_RIBBONS];
  eTagFont label[TOP_RIBBONS];
  eSprite face[PARTY_MAX];
  eNumber time, money;
  s32 reserve[PARTY_MAX];
  u8 reserves;
  s16 panel_x;
};

struct TopState {
  TopWindows w;
};
TopState tm;

void sound(s32 n) { zglSoundEffectNormalID(n, 0); }

// Decides the slide target of the windows: on screen in these two steps, off screen otherwise.
// TopMenu therefore sends the page out just by changing the step.
bool input_step() { return MenuWork.ch == STEP_ENTER || MenuWork.ch == STEP_INPUT; }

// Why the page of type `type` is locked now, or null when it is not.
const char *lock_reason(u8 type) {
  const s32 scenario = MenuScenarioNo;
  if (scenario >= SCENARIO_LOCK_FIRST && scenario <= SCENARIO_LOCK_LAST && (SCENARIO_LOCKS & (1u << (type - 1))))
    return "scenarios 144 to 152 close it";
  // The ids go unused; the count alone decides.
  s32 ridden[PARTY_MAX];
  if (type == MENU_VAVE && PartyVaveGet(ridden) == 0) return "no V.A.V.E. is ridden";
  if (type == MENU_TERMINAL && !PartyFriendLockCheck(3, 1)) return "character 3 is not in the party or is away";
  if (type == MENU_TERMINAL && scenario == SCENARIO_FIRST) return "scenario 1 has no terminal";
  return nullptr;
}

// Walks the nine command rows but not the leave, which therefore gets no bit. A page type has to
// lie in 1 to 16 to fit the mask.
u16 lock_mask() {
  u16 mask = 0;
  for (s32 r = 0; r < TOP_ROWS; ++r)
    if (lock_reason(MenuTopCommand[r])) mask |= (u16)(1u << (MenuTopCommand[r] - 1));
  return mask;
}

// 0 to 8 is a command, TOP_ROWS the leave. It lives in MenuWork and not in tm, so clearing the
// windows at setup does not lose a kept cursor.
s8 &row() { return MenuWork.top_row; }

// ---- Windows.

void status_windows() {
  TopWindows &w = tm.w;
  if (w.status_state == 0) {
    w.cards = 0;
    const sPartyData *p = PartyDataGet();
    // An empty slot leaves a gap on screen but none in the arrays: with slots 0 and 2 filled,
    // cards 0 and 1 stand at y 28 and 268.
    for (u32 slot = 0; slot < 3; ++slot) {
      const u16 id = p->slot[slot].id;
      if (!id) continue;
      sMenuStatus &c = w.card[w.cards];
      memset(&c, 0, sizeof c);
      c.id = (s8)MenuMemberIdChange(id);
      WindowDX &win = w.status[w.cards];
      menu_window_set(&win, -272, 28 + 120 * (s32)slot, Z, 240, 99, kCombatant, MenuStatusDisp, &c);
      win.state = WINDOW_OPEN;
      ++w.cards;
    }
    w.status_state = 2;
  }
  for (u32 i = 0; i < w.cards; ++i) {
    WindowDX &win = w.status[i];
    win.x = MoveSlide(win.x, input_step() ? 16 : -272, 3.0f);
    WindowDXMain(&win);
  }
}

void info_window() {
  TopWindows &w = tm.w;
  if (w.info_state == 0) {
    memset(&w.help, 0, sizeof w.help);
    menu_window_set(&w.info, -16, 480, Z, 544, 54, nullptr, MenuInfoWindow, &w.help);
    w.info.no_panel = 1;
    w.info.state = WINDOW_OPEN;
    w.info_state = 2;
  }
  const s32 r = row();
  // After the cross button the row is 9, which has no command, so the text falls back to kEmpty
  // while the window slides out.
  w.help.text = r >= 0 && r < TOP_ROWS ? (const u8 *)kCommands[r].help : kEmpty;
  w.info.y = MoveSlide(w.info.y, input_step() ? 386 : 480, 3.0f);
  WindowDXMain(&w.info);
}

void menu_window() {
  TopWindows &w = tm.w;
  sMenuSelect &l = w.list;
  if (w.menu_state == 0) {
    memset(&l, 0, sizeof l);
    l.mode = MENU_SELECT_LIST;
    l.count = TOP_ROWS;
    for (u32 k = 0; k < TOP_ROWS; ++k) l.rows[k] = (const u8 *)kCommands[k].name;
    menu_window_set(&w.menu, 544, 28, Z, 194, 222, kMenu, MenuSelectWindow, &l);
    w.menu.state = WINDOW_OPEN;
    w.menu_state = 2;
  }
  // Has to follow the build above, whose memset clears the list.
  for (u32 k = 0; k < TOP_ROWS; ++k) l.disabled[k] = MenuTopCommandCheck(MenuTopCommand[k]) ? 0 : 1;
  // Row 9 lies past the list's last entry, so the list is given row 0 instead.
  l.row = (s8)(row() >= 0 && row() < TOP_ROWS ? row() : 0);
  w.menu.x = MoveSlide(w.menu.x, input_step() ? 316 : 544, 3.0f);
  WindowDXMain(&w.menu);
}

void panel() {
  TopWindows &w = tm.w;
  if (w.panel_state == 0) {
    for (u32 k = 0; k < TOP_RIBBONS; ++k) {
      eRibbonSet(&w.ribbon[k], 1);
      eTagFontSet(&w.label[k], kPanelLabels[k]);
    }
    eNumberSet(&w.time, 0);
    eNumberSet(&w.money, 0);
    w.panel_x = 640;
    w.panel_state = 2;
  }
  s32 ids[PARTY_MAX];
  const s32 n = PartyReserveGet(ids);
  // Counted afresh in each call, so a change of the reserve shows at once. Ids outside 1 to 7 are
  // dropped and leave no gap between the faces.
  w.reserves = 0;
  for (s32 i = 0; i < n; ++i)
    if (ids[i] >= 1 && ids[i] <= 7) w.reserve[w.reserves++] = ids[i];
  w.panel_x = MoveSlide(w.panel_x, input_step() ? 312 : 640, 5.0f);
  // Without reserves the loop starts at 1 and the Reserve ribbon is left out. The other two keep
  // their places at y 288 and 320, so the fixed heights of the clock (293) and the money (325)
  // still match their labels.
  for (u32 k = w.reserves ? 0 : 1; k < TOP_RIBBONS; ++k) {
    const s32 y = 256 + 32 * (s32)k;
    eRibbon &r = w.ribbon[k];
    r.x = w.panel_x, r.y = (s16)y, r.z = Z, r.w = 248, r.h = 24;
    eRibbonMain(&r);
    eTagFont &l = w.label[k];
    l.x = (s16)(w.panel_x + 72), l.y = (s16)(y + 5), l.z = Z + 2;
    eTagFontMain(&l);
  }
  for (u32 i = 0; i < w.reserves; ++i) {
    eSprite &f = w.face[i];
    eSpriteSet(&f, MenuFaceEpidGet(w.reserve[i], 1));
    f.x = (s16)(w.panel_x + 84 + 20 * (s32)i), f.y = 258, f.z = Z + 2;
    // A sprite without uv is not drawn, yet its 20 units of width stay reserved, since x comes
    // from the index.
    if (f.sprite.uv) eSpriteMain(&f);
  }
  // A copy, so that the conversion for display does not alter the saved play time.
  sZglDate t = SaveData.playTime;
  PartyTimeDispChange(&t);
  w.time.x = (s16)(w.panel_x + 84), w.time.y = 293, w.time.z = Z + 2;
  w.time.type = NUMBER_CLOCK;
  // One byte each from the top, the lowest left 0: hour 1, minute 2, second 3 give 0x01020300. The
  // unsigned casts keep a large hour from overflowing a signed shift.
  w.time.value = (s32)((u32)t.hour << 24 | (u32)t.minute << 16 | (u32)t.second << 8);
  eNumberMain(&w.time);
  // Capped while still 64 bits wide; narrowing first could turn a large amount into a small or
  // negative one.
  const u64 money = SaveData.money > SAVE_MONEY_MAX ? SAVE_MONEY_MAX : SaveData.money;
  w.money.x = (s16)(w.panel_x + 84), w.money.y = 325, w.money.z = Z + 2;
  w.money.type = NUMBER_MONEY;
  w.money.digits = 9;
  w.money.value = (s32)money;
  eNumberMain(&w.money);
}

void windows() {
  TopStatusWinMain();
  TopInfoMain();
  TopMenuWinMain();
  TopFaceExWinMain();
}

// ---- The formation display.

// The pointer model's six places by attack position and the plate's grid
// markers are tables of the release program this build does not carry:
// without them the pointers and markers are not drawn.
struct Places {
  const f32 (*points)[3];
  u32 count;
};
// The count of 0 is what keeps the null pointer from being read: both users compare with it before
// they index.
constexpr Places kPointerPlaces = {nullptr, 0};
constexpr Places kGridMarkers = {nullptr, 0};

constexpr u32 BACK_MODEL_BYTES = 2048;
constexpr f32 PI = 3.14159265f;

// Laid over sTask::work, whose size the assertion below checks. A zeroed block is a valid start,
// since draw_model draws nothing at scale 0.
struct TaiWork {
  u8 slot;
  u8 pad[3];
  f32 angle[3];
  f32 scale;
};
static_assert(sizeof(TaiWork) <= sizeof(sTask::work));

struct BackModels {
  // Points into the area handed to MenuBackModelSet and is null until that has run. The area must
  // stay valid as long as models are drawn.
  ZglMatrix *joints = nullptr;
};
BackModels bm;

void plate_lights(sLightSet &set) { menu_model_lights(&set, 0.5f); }

// The model of `lex` with its texture, turned and scaled; nothing for a
// file the renderer refuses.
void draw_model(s32 lex, s32 ztx, const f32 *angle, f32 scale, const f32 *at) {
  LexModel *model = (LexModel *)menu_tai_files(lex);
  if (!model || scale <= 0.0f || nmlModelLexDataCheck(model) != 0) return;
  alignas(16) sLightSet set;
  plate_lights(set);
  ZglMatrix place;
  zglMatrixUnit(&place);
  // Turns about X, Y and Z, then the scale, then the translation. Matrix products depend on their
  // order, so swapping these calls would place the model differently.
  zglMatrixRotX(&place, &place, angle[0]);
  zglMatrixRotY(&place, &place, angle[1]);
  zglMatrixRotZ(&place, &place, angle[2]);
  const ZglVector s = {scale, scale, scale, 1.0f};
  zglMatrixScale(&place, &place, &s);
  if (at) {
    const ZglVector t = {at[0], at[1], at[2], 1.0f};
    zglMatrixTrans(&place, &place, &t);
  }
  nmlModelSetLight(&set.colour_matrix, &set.light_matrix);
  nmlModelSetPlace(&place);
  if (bm.joints) nmlModelSetMatrix(bm.joints);
  nmlModelSetTexture((const ZtxTexture *)menu_tai_files(ztx));
  nmlModelEntry(model);
}

// Relies on MENU_LEAVE being numbered after the page types. The two background tasks test it to
// remove themselves.
bool menu_ending() { return MenuWork.type >= MENU_LEAVE; }

// The slot's character: 0 for an empty slot or one outside the three.
u16 slot_character(u8 slot) {
  if (slot > 2) return 0;
  const u16 id = PartyDataGet()->slot[slot].id;
  // Ids 17, 18 and those above 20 count as no character too. MenuBackModelSet tests for the same
  // set, so change both together.
  return id <= 16 || id == 19 || id == 20 ? id : 0;
}

}  // namespace

void menu_model_lights(sLightSet *set, f32 ambient) {
  zglLightInit(set);
  const ZglVector a = {ambient, ambient, ambient, 1.0f}, light = {0.8f, 0.8f, 0.8f, 1.0f};
  const ZglVector dirs[3] = {{1, 1, 0.5f, 0}, {-1, 1, 0, 0}, {0, 1, -1, 0}};
  zglLightIntensityAmbient(set, &a);
  for (int i = 0; i < 3; ++i) {
    zglLightIntensityParallel(set, i, &light);
    zglLightDirection(set, i, &dirs[i]);
  }
  // Comes last because it works from the intensities and directions set above.
  zglLightCalcMatrix(set);
}

extern "C" {

s32 MenuTopCommandCheck(s32 type) {
  // Types without a bit in the mask count as open; the test also keeps the shift in range.
  if (type < 1 || type > 16) return 1;
  return MenuTopCommandLock & (1u << (type - 1)) ? 0 : 1;
}

// Runs one step of the page per call. Except in the switch step, windows() follows, so the windows
// go on sliding while a step waits.
void TopMenu(void) {
  switch (MenuWork.ch) {
    case STEP_SETUP:
      // Makes windows() build everything again, which happens at the end of this same call. The
      // lock mask has to be ready by then, because the list greys its rows from it.
      memset(&tm.w, 0, sizeof tm.w);
      MenuTopCommandLock = lock_mask();
      MenuWork.ch = STEP_ENTER;
      break;
    case STEP_ENTER:
      MenuWork.ch = STEP_INPUT;
      // The next 16 calls of the input step only count this down; the 17th is the first to read
      // the pad.
      MenuWork.wait = 16;
      if (!MenuCursorKeepCheck()) row() = 0;
      pc_log("top menu: row %d", row());
      break;
    case STEP_INPUT: {
      if (MenuWork.wait) {
        --MenuWork.wait;
        break;
      }
      const s8 was = row();
      // A kept cursor can still be 9 from an earlier quit with the cross button; it starts again
      // from 0 here.
      row() = (s8)MenuSelectMove(row() < 0 || row() >= TOP_ROWS ? 0 : row(), TOP_ROWS, 0);
      if (row() != was) pc_log("top menu: row %d", row());
      const u16 pressed = PadData[0].word2.pressed;
      if (pressed & ZGL_PAD_CIRCLE) {
        if (MenuTopCommandCheck(MenuTopCommand[row()])) {
          pc_log("top menu: opens row %d", row());
          sound(SOUND_ACCEPT);
          MenuWork.ch = STEP_LEAVE;
        } else {
          // Worked out anew at the press, while the lock dates from setup. If the cause has gone
          // since, this is null and the general text is logged.
          const char *why = lock_reason(MenuTopCommand[row()]);
          pc_log("top menu: row %d would open %s; it is locked: %s", row(), kCommands[row()].name,
                 why ? why : "the page is locked");
          sound(SOUND_REFUSED);
        }
      } else if (pressed & ZGL_PAD_CROSS) {
        sound(SOUND_BACK);
        row() = TOP_ROWS;
        MenuWork.ch = STEP_LEAVE;
      }
      break;
    }
    case STEP_LEAVE:
      MenuWork.ch = STEP_LEAVING;
      // Eleven calls of waiting let the windows slide out; the twelfth moves on to the switch.
      MenuWork.wait = 11;
      if (row() == FORMATION_ROW) {
        MenuModelMemorySet(FORMATION_LAYOUT);
        MenuModelMenuMotionLoad();
        // The formation page takes these three over, by battle slot.
        const sPartyData *p = PartyDataGet();
        // Stored by battle slot without packing, so an empty slot leaves its entry untouched. Ids
        // above MODEL_IDS_MAX get no model here.
        for (s32 k = 0; k < 3; ++k)
          if (p->slot[k].id && p->slot[k].id <= MODEL_IDS_MAX) MenuModelCreate(&MenuModelOut[k], p->slot[k].id);
      }
      break;
    case STEP_LEAVING:
      if (MenuWork.wait) {
        --MenuWork.wait;
        break;
      }
      MenuWork.ch = STEP_SWITCH;
      break;
    case STEP_SWITCH: {
      // Row 9 and any row out of range lead to the leave entry. The return below skips windows(),
      // so this page draws nothing more once the level has changed.
      const s32 r = row() >= 0 && row() <= TOP_ROWS ? row() : TOP_ROWS;
      ChangeTopLevel(MenuTopCommand[r]);
      return;
    }
    default: break;
  }
  windows();
}

void TopStatusWinMain(void) { status_windows(); }
void TopInfoMain(void) { info_window(); }
void TopMenuWinMain(void) { menu_window(); }
void TopFaceExWinMain(void) { panel(); }

u8 *MenuBackModelSet(u8 *area) {
  // Rounds up to a multiple of 128: 0x1001 becomes 0x1080, and the function then returns 0x1880.
  // The caller's area must therefore hold up to 127 bytes more than BACK_MODEL_BYTES.
  u8 *a = (u8 *)(((uintptr_t)area + 127) & ~(uintptr_t)127);
  bm.joints = (ZglMatrix *)a;
  memset(a, 0, BACK_MODEL_BYTES);
  if (sCamera *c = zglStudioGetCamera2(2)) {
    c->position = {0.0f, 0.0f, 4.0f, 1.0f};
    c->angles = {0.0f, 0.0f, 0.0f, 0.0f};
    c->fov = 0.078f;
  }
  if (MenuTask_XMX) {
    // Slot 3 gets a task as well, though tskMenuTaiPointa draws nothing for it.
    for (u8 slot = 0; slot < 4; ++slot)
      if (sTask *t = zglTaskEntryPrev(MenuTask_XMX, tskMenuTaiPointa, nullptr)) {
        memset(t->work, 0, sizeof t->work);
        ((TaiWork *)t->work)->slot = slot;
      }
    const sPartyData *p = PartyDataGet();
    for (u8 slot = 0; slot < 3; ++slot) {
      const u16 id = p->slot[slot].id;
      // Stops at the first empty or unlisted slot, unlike the status cards, which skip over it:
      // with slots 0 and 2 filled, slot 0 alone gets a task.
      if (!id || (id > 16 && id != 19 && id != 20)) break;
      if (sTask *t = zglTaskEntryPrev(MenuTask_XMX, tskMenuTai, nullptr)) {
        memset(t->work, 0, sizeof t->work);
        TaiWork *w = (TaiWork *)t->work;
        w->slot = slot;
        // The resting angle that tskMenuTai returns to outside the input step, so the plate has no
        // jump to make when it first appears.
        w->angle[0] = PI / 2;
      }
    }
  }
  return a + BACK_MODEL_BYTES;
}

s32 tskMenuTai(sTask *task) {
  if (menu_ending()) {
    zglTaskRemove(task);
    return 0;
  }
  // On other pages the angle and scale stay frozen and resume from there when the top page comes
  // back.
  if (MenuWork.type != MENU_TOP) return 0;
  TaiWork *w = (TaiWork *)task->work;
  const bool in = MenuWork.ch == STEP_INPUT;
  const f32 target[3] = {in ? PI / 4 : PI / 2, in ? PI / 10 : 0.0f, in ? PI / 16 : 0.0f};
  // Covers a tenth of the remaining way per call, so it slows as it nears the target: from PI / 2
  // towards PI / 4 the first call goes from 1.571 to 1.492.
  for (int i = 0; i < 3; ++i) w->angle[i] += (target[i] - w->angle[i]) * 0.1f;
  // A fifth of the way per call: 0, 0.0154, 0.0277 and so on towards 0.077.
  w->scale += ((in ? 0.077f : 0.0f) - w->scale) * 0.2f;
  draw_model(MENU_TAI00_LEX, MENU_TAI00_ZTX, w->angle, w->scale, nullptr);
  for (u32 i = 0; i < kGridMarkers.count; ++i) draw_model(MENU_TAI01_LEX, MENU_TAI01_ZTX, w->angle, w->scale, kGridMarkers.points[i]);
  return 0;
}

s32 tskMenuTaiPointa(sTask *task) {
  TaiWork *w = (TaiWork *)task->work;
  // Slot 3 is exempt from the character test, so its task lives until the menu ends.
  if (menu_ending() || (w->slot < 3 && !slot_character(w->slot))) {
    zglTaskRemove(task);
    return 0;
  }
  if (w->slot >= 3 || MenuWork.type != MENU_TOP) return 0;
  w->scale += (1.0f - w->scale) * 0.2f;
  // Positions count from 1; 0 or one past the table draws nothing.
  const s32 position = PartyDataGet()->slot[w->slot].position;
  if (position >= 1 && (u32)position <= kPointerPlaces.count)
    draw_model(MENU_TAI01_LEX, MENU_TAI01_ZTX, w->angle, w->scale, kPointerPlaces.points[position - 1]);
  return 0;
}
}

TopMenuView top_menu_for_tests(void) {
  const TopWindows &w = tm.w;
  TopMenuView v{};
  v.lock = MenuTopCommandLock;
  for (u32 k = 0; k < TOP_ROWS; ++k) v.disabled[k] = w.list.disabled[k];
  // 0 before the panel is first built, then 2, or 3 when the Reserve ribbon is shown.
  v.ribbons = w.panel_state ? (w.reserves ? 3 : 2) : 0;
  v.reserves = w.reserves;
  v.status_windows = w.cards;
  v.help = w.help.text;
  v.help_page = w.help.page;
  v.menu_x = w.menu.x;
  return v;
}
