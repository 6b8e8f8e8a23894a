// The post-battle result screen. calcResult has already put the gains into
// the records; the screen rolls the shown records back and counts them up
// again, so what the player watches ends at what is kept.
#include "game1/battle/presentation/result.h"

#include <cstdio>
#include <cstring>

#include "game1/battle/battle_after.h"
#include "game1/battle/battle_proc.h"
#include "common/engine/clock.h"
#include "game1/engine/font.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "common/engine/task.h"
#include "game1/field/scene.h"
#include "game1/menu/file.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_win.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/print.h"
#include "game1/world/battle_data.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "platform/console/log.h"

extern "C" {
// Drives the pages. A page change is written to request, and the next subSeisanMain moves it to
// state; the window tasks read state to decide what to draw and where to slide.
SeisanWorkBlock SeisanWork;
// Gains per slot, cut to what the caps left room for. An id outside 1 to SEISAN_CHARACTERS marks
// an empty slot.
sCalcResult SeisanResult[SEISAN_SLOTS];
SeisanCount SeisanCN;
// An entry with a count of zero or less is free.
SeisanItem SeisanItemBox[SEISAN_ITEMS];
}

namespace {

constexpr s32 BG_CAMERA = 3;
constexpr s32 POINTS_CAP = 9999, EXP_CAP = 9999999, LEVEL_TOP = 99;
constexpr s32 SOUND_LEVEL_UP = 4, SOUND_TICK = 14;
constexpr s32 Z = 0xFFFF00;
constexpr u16 GLYPH_OPEN = 1799, GLYPH_CLOSE = 1800, GLYPH_BUTTON = 512;
constexpr s32 LEVEL_UP_FRAMES = 32;

// The literals are split after \x01 because a hex escape takes in every hex digit that follows:
// unsplit, the C of "Clear" or the E of "E.Pts" would become part of the number.
const u8 kParty[] = "Party", kCombatant[] = "Combatant", kClearTime[] = "\x01" "Clear Time",
         kMoney[] = "\x01" "Money", kPools[3][8] = {"\x01" "T.Pts", "\x01" "E.Pts", "\x01" "S.Pts"},
         kLevelUp[] = "Level up", kNext[] = " : Next", kEnd[] = " : End", kNewAttack[] = "New attack!",
         kItemAcquired[] = "Item acquired!", kNoItems[] = "No items.";

// Returns false when the task has nothing more to do.
typedef bool (*SeisanTaskFunc)(s32 slot, s32 step);
// Overlaid on the work area inside sTask, hence the size check below.
struct TaskWork {
  SeisanTaskFunc func;
  s32 slot;
  u8 state;  // 0 start, 2 running, 3 ended
};
static_assert(sizeof(TaskWork) <= sizeof(sTask{}.work));

struct Before {
  s32 tp, ep, sp, exp;
};

struct StatusWin {
  WindowDX w;
  sMenuStatus card;
  eNumber hp, ep, pool[3], pool_gain[3], exp_next, exp_gain;
  eTagFont pool_tag[3], level_up;
  // Brackets, an opening glyph at even indexes and a closing one at odd: 0 and 1 for HP, 2 and 3
  // for EP, 4 to 9 for the three pools.
  eSprite mark[12];
  eMessage title, names[4];
  char numbers[4][4];
  // Each has one entry more than its corners, for the zeroed point that ends the list.
  sPrintPoint panel[5], divider[3];
  // The last level drawn, and the frames that "Level up" still stays on.
  s32 shown_level, level_frames;
  bool set;
};

struct Screen {
  sTaskList *tasks;
  Before before[SEISAN_CHARACTERS];
  s64 money_before, money_gain;
  s32 camera_active;
  // Set when camera_active holds a saved value, so closing restores the camera only if SeisanInit
  // changed it.
  bool camera_kept;
  // The party window.
  WindowDX party;
  eTagFont time_tag, money_tag;
  eNumber time, money, gain;
  eSprite open, close;
  bool party_set;
  // The hint.
  eSprite button;
  eMessage hint;
  bool hint_set;
  s16 hint_x;
  // The items.
  WindowDX caption, list;
  eMessage caption_text, item_name[SEISAN_ITEMS], item_count[SEISAN_ITEMS];
  char count_text[SEISAN_ITEMS][16];
  bool items_set, list_open;
  StatusWin status[SEISAN_SLOTS];
  sPrintPoint black[5], fade[5];
  // What the screen has shown, handed out by seisan_view. The background value is more than a
  // record: SeisanDisp darkens the backdrop from it.
  SeisanView view;
};
Screen sc;

bool confirm() { return (PadData[0].word1.pressed & ZGL_PAD_CIRCLE) != 0; }

// Keys of their own: the tick is stopped by its key, and no draw of the
// battle's random generator goes to the screen's sounds.
constexpr s32 KEY_LEVEL_UP = 0x5E04, KEY_TICK = 0x5E0E;
s32 key_of(s32 id) { return id == SOUND_TICK ? KEY_TICK : KEY_LEVEL_UP; }

void play(s32 id) {
  zglSoundEffectNormalID(id, key_of(id));
  if (id == SOUND_LEVEL_UP) ++sc.view.level_up_sounds;
  if (id == SOUND_TICK) ++sc.view.tick_frames;
}

bool valid_id(s32 id) { return id >= 1 && id <= SEISAN_CHARACTERS; }

// The part of a gain that fits under a cap: a gain of 500 on 9800 with cap 9999 gives 199. A
// negative gain, or a start already at the cap, gives 0.
s32 cut(s32 gain, s32 before, s32 cap) {
  if (gain <= 0) return 0;
  const s32 room = before >= cap ? 0 : cap - before;
  return gain > room ? room : gain;
}

void quad(sPrintPoint *p, s32 x0, s32 y0, s32 x1, s32 y1, u32 z, u8 r, u8 g, u8 b, const u8 alpha[4]) {
  // Corner order is top left, bottom left, top right, bottom right, and alpha follows it. The
  // array needs room for five points, because a zeroed one closes the list.
  const s32 xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y0, y1};
  for (s32 i = 0; i < 4; ++i) p[i] = sPrintPoint{(s16)xs[i], (s16)ys[i], z, r, g, b, alpha[i]};
  p[4] = sPrintPoint{};
}

void number_at(eNumber &n, s32 x, s32 y, s32 value, u8 digits, u8 type = NUMBER_PLAIN) {
  n.x = (s16)x, n.y = (s16)y, n.z = Z + 8;
  n.value = value, n.digits = digits, n.type = type;
  eNumberMain(&n);
}

void tag_at(eTagFont &t, s32 x, s32 y) {
  t.x = (s16)x, t.y = (s16)y, t.z = Z + 8;
  eTagFontMain(&t);
}

void sprite_at(eSprite &s, s32 x, s32 y) {
  s.x = (s16)x, s.y = (s16)y, s.z = Z + 8;
  s.sprite.x = s.x, s.sprite.y = s.y, s.sprite.z = (u32)s.z;
  eSpriteMain(&s);
}

void message_at(eMessage &m, const u8 *text, s32 x, s32 y) {
  m.text = text;
  m.x = (s16)x, m.y = (s16)y, m.z = Z + 8;
  eMessageMain(&m);
}

void message_set(eMessage &m) {
  eMessageSet(&m, nullptr);
  m.mode = 32;
}

// Windows open over several frames. Contents are drawn only once the low four bits of the state
// say that the frame is fully there.
bool shown(const WindowDX &w) { return (w.state & 15) == WINDOW_SHOWN; }

const SeisanFinal &fin(s32 slot) { return SeisanCN.fin[slot]; }

// The live records a filled slot's member counts up in.
bool records_of(s32 slot, UnitPara **u, PlChaData **c) {
  // Both pointers are written in every case, null for an empty slot, so callers can rely on the
  // result alone.
  const s32 id = SeisanResult[slot].id;
  *u = valid_id(id) ? dataUnitOrgGet(id) : nullptr;
  *c = valid_id(id) ? dataPlChaGet(id) : nullptr;
  return *u && *c;
}

// ---- The party window: the clear time and the money.
bool party_task(s32, s32 step) {
  // Step 0 only prepares. A later step prepares as well if party_set is still clear, then carries
  // on to draw.
  if (step == 0 || !sc.party_set) {
    menu_window_set(&sc.party, 16, -64, Z, 480, 32, kParty, nullptr, nullptr);
    sc.party.no_panel = 1;
    sc.party.state = WINDOW_OPEN;
    eTagFontSet(&sc.time_tag, kClearTime);
    eTagFontSet(&sc.money_tag, kMoney);
    for (eNumber *n : {&sc.time, &sc.money, &sc.gain}) eNumberSet(n, 0);
    eSpriteSet(&sc.open, GLYPH_OPEN);
    eSpriteSet(&sc.close, GLYPH_CLOSE);
    sc.party_set = true;
    if (step == 0) return true;
  }
  WindowDX &w = sc.party;
  // The window hangs above the screen at -64, comes down to 32, and goes back up while the screen
  // closes.
  w.y = MoveSlide(w.y, SeisanWork.state == SEISAN_CLOSING ? -64 : 32, 3.0f);
  WindowDXMain(&w);
  if (!shown(w)) return true;
  sZglDate clock{};
  // The battle time is divided by 30 before the conversion: a count of 5400 goes in as 180.
  zglClockUInt2DayTime(&clock, (u32)(battleTimeGet() / 30));
  PartyTimeLimitCheck(&clock);
  PartyTimeDispChange(&clock);
  const s32 x = w.x, y = w.y;
  tag_at(sc.time_tag, x + 83, y + 8);
  sc.time.type = NUMBER_CLOCK;
  // One byte each for hour, minute and second from the top down, so 1:02:03 is passed as
  // 0x01020300.
  number_at(sc.time, x + 91, y + 8, (s32)((u32)clock.hour << 24 | (u32)clock.minute << 16 | (u32)clock.second << 8), 2,
            NUMBER_CLOCK);
  // The box already holds the gain, so it is rolled back in this sum alone. With 1200 in the box
  // and a gain of 200 the display starts at 1000, shows 1050 when 50 are counted, and ends at
  // 1200.
  const s64 money = (s64)dataMoneyBoxChk() + SeisanCN.money - sc.money_gain;
  tag_at(sc.money_tag, x + 230, y + 8);
  number_at(sc.money, x + 238, y + 8, (s32)money, 9);
  sprite_at(sc.open, x + 340, y + 8);
  number_at(sc.gain, x + 350, y + 8, (s32)SeisanCN.money, 9);
  sprite_at(sc.close, x + 461, y + 8);
  return true;
}

// ---- The hint: CIRCLE, then " : Next" or " : End".
bool button_task(s32, s32 step) {
  if (step == 0 || !sc.hint_set) {
    eSpriteSet(&sc.button, GLYPH_BUTTON);
    message_set(sc.hint);
    sc.hint_x = -112;
    sc.hint_set = true;
    if (step == 0) return true;
  }
  // Comes in from the left edge and leaves past the right one, the screen being 512 wide.
  sc.hint_x = MoveSlide(sc.hint_x, SeisanWork.state == SEISAN_CLOSING ? 544 : 384, 3.0f);
  sprite_at(sc.button, sc.hint_x, 420);
  message_at(sc.hint, SeisanWork.flags & SEISAN_FLAG_LAST_PAGE ? kEnd : kNext, sc.hint_x + 20, 420);
  return true;
}

// ---- The items page.
s32 item_rows() {
  s32 n = 0;
  for (const SeisanItem &i : SeisanItemBox) n += i.count > 0;
  return n;
}

bool item_task(s32, s32 step) {
  if (step == 0) return true;
  const u8 st = SeisanWork.state;
  // The windows are not set up until the items page is first reached, so until then
  // view.items_shown keeps the -1 from SeisanInit.
  if (st != SEISAN_ITEM_PAGE && st != SEISAN_CLOSING) return true;
  const s32 rows = item_rows();
  if (!sc.items_set) {
    menu_window_set(&sc.caption, 832, 128, Z, 288, 32, nullptr, nullptr, nullptr);
    sc.caption.state = WINDOW_OPEN;
    message_set(sc.caption_text);
    sc.list_open = rows > 0;
    if (sc.list_open) {
      // 24 pixels a row and 6 for the border: three rows make a window 78 high.
      menu_window_set(&sc.list, 832, 160, Z, 288, 24 * rows + 6, nullptr, nullptr, nullptr);
      sc.list.state = WINDOW_OPEN;
    }
    for (s32 i = 0; i < SEISAN_ITEMS; ++i) message_set(sc.item_name[i]), message_set(sc.item_count[i]);
    sc.items_set = true;
    sc.view.items_shown = sc.list_open ? rows : 0;
    sc.view.no_items = rows == 0;
    sc.view.list_window = sc.list_open;
  }
  // Both windows start at 832, beyond the right edge, and leave to the left on closing.
  const s16 target = st == SEISAN_CLOSING ? -320 : 112;
  sc.caption.x = MoveSlide(sc.caption.x, target, 3.0f);
  WindowDXMain(&sc.caption);
  if (shown(sc.caption)) {
    if (rows)
      message_at(sc.caption_text, kItemAcquired, sc.caption.x + 64, sc.caption.y + 3);
    else
      message_at(sc.caption_text, kNoItems, sc.caption.x + 84, sc.caption.y + 3);
  }
  if (!sc.list_open) return true;
  sc.list.x = MoveSlide(sc.list.x, target, 3.0f);
  WindowDXMain(&sc.list);
  if (!shown(sc.list)) return true;
  const s32 x = sc.list.x, y = sc.list.y;
  s32 row = 0;
  for (s32 i = 0; i < SEISAN_ITEMS; ++i) {
    const SeisanItem &it = SeisanItemBox[i];
    // Free entries are skipped and row advances only for drawn ones, so the numbering has no gaps.
    // The text objects are indexed by row for the same reason.
    if (it.count <= 0) continue;
    zglFontPrintf(x + 3, y + 2 + 24 * row, (u32)(Z + 8), "%d", row + 1);
    const sMenuText *t = MenuTextGet(it.code);
    message_at(sc.item_name[row], t && t->text1 ? (const u8 *)t->text1 : nullptr, x + 43, y + 3 + 24 * row);
    // Only the printed number stops at 9; twelve of an item read "x9" while the entry keeps 12.
    snprintf(sc.count_text[row], sizeof sc.count_text[row], "x%d", it.count > 9 ? 9 : it.count);
    message_at(sc.item_count[row], (const u8 *)sc.count_text[row], x + 221, y + 2 + 24 * row);
    ++row;
  }
  return true;
}

// ---- A combatant's window.
bool has_attacks(s32 slot, s32 more_than) { return SeisanResult[slot].attacks > more_than; }

void status_counting(StatusWin &s, s32 slot) {
  const sCalcResult &r = SeisanResult[slot];
  const SeisanFinal &f = fin(slot);
  const UnitPara *u = dataUnitOrgGet(r.id);
  const PlChaData *c = dataPlChaGet(r.id);
  if (!u || !c) return;
  const s32 x = s.w.x, y = s.w.y;
  // Shows the gain counted so far, which is the full gain less what the live record still lacks.
  // With a gain of 12 and a final 112, a live value of 100 gives 12 - 112 + 100 = 0, and 112 gives
  // 12.
  number_at(s.hp, x + 228, y + 32, r.hpmax - f.hpmax + u->HPMAX, 4);
  number_at(s.ep, x + 228, y + 48, r.epmax - f.epmax + u->EPMAX, 4);
  sprite_at(s.mark[0], x + 217, y + 32);
  sprite_at(s.mark[1], x + 282, y + 32);
  sprite_at(s.mark[2], x + 217, y + 48);
  sprite_at(s.mark[3], x + 262, y + 48);
  const s32 pools[3] = {c->TPts, c->EPts, c->SPts}, finals[3] = {f.tp, f.ep, f.sp}, gains[3] = {r.tp, r.ep, r.sp};
  for (s32 k = 0; k < 3; ++k) {
    tag_at(s.pool_tag[k], x + 344, y + 30 + 16 * k);
    number_at(s.pool[k], x + 352, y + 32 + 16 * k, pools[k], 4);
    // The same sum as for HP, so the bracketed number rises from 0 to the full gain together with
    // the pool beside it.
    const s32 counted = gains[k] - finals[k] + pools[k];
    number_at(s.pool_gain[k], x + 409, y + 32 + 16 * k, counted, 4);
    sprite_at(s.mark[4 + 2 * k], x + 398, y + 32 + 16 * k);
    sprite_at(s.mark[5 + 2 * k], x + 463, y + 32 + 16 * k);
    if (k == 0) sc.view.shown_tp_gain[slot] = counted;
  }
  // Experience to the next level, and the experience gained so far.
  if (u->LV >= LEVEL_TOP)
    number_at(s.exp_next, x + 228, y + 65, -1, 7, NUMBER_DASHES);
  else
    number_at(s.exp_next, x + 228, y + 65, (s32)c->word8, 7);
  sprite_at(s.mark[10], x + 292, y + 65);
  number_at(s.exp_gain, x + 228, y + 81, r.exp - f.exp + c->exp, 7);
  sprite_at(s.mark[11], x + 292, y + 81);
  // A change in the live level starts the 32 frame message. Another level gained meanwhile starts
  // the 32 frames again.
  if (u->LV != s.shown_level) s.shown_level = u->LV, s.level_frames = LEVEL_UP_FRAMES;
  if (s.level_frames > 0) {
    --s.level_frames;
    tag_at(s.level_up, x + 306, y + 7);
  }
  const u8 alpha[4] = {128, 128, 128, 128};
  s.divider[0] = sPrintPoint{(s16)(x + 304), (s16)(y + 28), (u32)(Z + 8), 128, 128, 128, alpha[0]};
  s.divider[1] = sPrintPoint{(s16)(x + 304), (s16)(y + 96), (u32)(Z + 8), 128, 128, 128, alpha[1]};
  s.divider[2] = sPrintPoint{};
  endPrintExtFunc(0, PRINT_LINE, s.divider);
}

// Draws up to four attacks from index first, which is 0 or 4. With six attacks the second page
// shows indexes 4 and 5 in rows 0 and 1, numbered 5 and 6.
void status_attacks(StatusWin &s, s32 slot, s32 first) {
  const sCalcResult &r = SeisanResult[slot];
  const s32 x = s.w.x, y = s.w.y;
  message_at(s.title, kNewAttack, x + 88, y + 32);
  const u8 alpha[4] = {64, 0, 64, 0};
  // Alpha 64 at the top corners and 0 at the bottom ones, so the panel fades out downwards.
  quad(s.panel, x + 238, y + 3, x + 477, y + 96, (u32)(Z + 6), 0, 0, 0, alpha);
  endPrintExtFunc(0, PRINT_RIBBON, s.panel);
  s32 shown_rows = 0;
  // Held to the size of the attack array before it is used as a loop bound.
  const s32 count = r.attacks < 0 ? 0 : r.attacks > CALC_RESULT_ATTACKS ? CALC_RESULT_ATTACKS : r.attacks;
  for (s32 i = first; i < count && i < first + 4; ++i, ++shown_rows) {
    const s32 row = i - first;
    const char *const *name = dataSpcNameGet(r.attack[i]);
    message_at(s.names[row], name ? (const u8 *)name[0] : nullptr, x + 288, y + 3 + 24 * row);
    snprintf(s.numbers[row], sizeof s.numbers[row], "%d", i + 1);
    zglFontPrint(x + 248, y + 1 + 24 * row, (u32)(Z + 8), s.numbers[row]);
  }
  sc.view.attack_rows[slot] = shown_rows;
  s.divider[0] = sPrintPoint{(s16)(x + 238), (s16)(y + 3), (u32)(Z + 8), 128, 128, 128, 128};
  s.divider[1] = sPrintPoint{(s16)(x + 238), (s16)(y + 96), (u32)(Z + 8), 128, 128, 128, 128};
  s.divider[2] = sPrintPoint{};
  endPrintExtFunc(0, PRINT_LINE, s.divider);
}

bool status_task(s32 slot, s32 step) {
  if (slot < 0 || slot >= SEISAN_SLOTS) return false;
  StatusWin &s = sc.status[slot];
  const sCalcResult &r = SeisanResult[slot];
  if (step == 0) {
    memset(&s, 0, sizeof s);
    // Returning false here ends the task for good, so an empty slot never gets a window. The test
    // works because step 0 runs at the task's first execution, after SeisanInit has filled slots
    // and results.
    if (slot >= SeisanWork.slots || !valid_id(r.id)) return false;
    s.card.id = (s8)r.id;
    // The slots are stacked 116 apart, at y 88, 204 and 320.
    menu_window_set(&s.w, 1024, 88 + 116 * slot, Z, 480, 99, kCombatant, MenuStatusDisp, &s.card);
    s.w.state = WINDOW_OPEN;
    for (eNumber *n : {&s.hp, &s.ep, &s.exp_next, &s.exp_gain}) eNumberSet(n, 0);
    for (s32 k = 0; k < 3; ++k) eNumberSet(&s.pool[k], 0), eNumberSet(&s.pool_gain[k], 0), eTagFontSet(&s.pool_tag[k], kPools[k]);
    eTagFontSet(&s.level_up, kLevelUp);
    for (s32 k = 0; k < 12; ++k) eSpriteSet(&s.mark[k], k % 2 ? GLYPH_CLOSE : GLYPH_OPEN);
    message_set(s.title);
    for (eMessage &m : s.names) message_set(m);
    const UnitPara *u = dataUnitOrgGet(r.id);
    // Taken from the record after SeisanCountInit2 rolled it back, so the first drawn frame does
    // not count as a level gained.
    s.shown_level = u ? u->LV : 0;
    s.set = true;
    return true;
  }
  if (!s.set) return true;
  const u8 st = SeisanWork.state;
  // A window also leaves on an attack page for which its member has nothing to list: more than 0
  // attacks are needed for the first, more than 4 for the second.
  const bool away = st == SEISAN_ITEM_PAGE || st == SEISAN_CLOSING ||
                    (st == SEISAN_ATTACKS1 && !has_attacks(slot, 0)) || (st == SEISAN_ATTACKS2 && !has_attacks(slot, 4));
  s.w.x = MoveSlide(s.w.x, away ? -512 : 16, 3.0f);
  // Fully off the left edge there is nothing to draw.
  if (away && s.w.x <= -512) return true;
  WindowDXMain(&s.w);
  if (!shown(s.w)) return true;
  // Cleared each frame, and set again only if status_attacks draws below.
  sc.view.attack_rows[slot] = 0;
  if (st == SEISAN_COUNT)
    status_counting(s, slot);
  else if (st == SEISAN_ATTACKS1 && !away)
    status_attacks(s, slot, 0);
  else if (st == SEISAN_ATTACKS2 && !away)
    status_attacks(s, slot, 4);
  return true;
}

// ---- The task runner.
s32 tskTskMain2(sTask *task) {
  TaskWork *t = (TaskWork *)task->work;
  // Each task removes itself once the screen is done, including those whose function ended
  // earlier.
  if (SeisanWork.state == SEISAN_DONE) {
    zglTaskWaitRemove(task);
    return 0;
  }
  if (!t->func) return 0;
  // Step 0 and the first step 2 happen in the same call when the start succeeds, so a task is set
  // up and drawn in one frame.
  if (t->state == 0) t->state = t->func(t->slot, 0) ? 2 : 3;
  if (t->state == 2 && !t->func(t->slot, 2)) t->state = 3;
  return 0;
}

void TskObjectSet2(sTask *task, SeisanTaskFunc func, s32 slot) {
  if (!task) return;
  TaskWork *t = (TaskWork *)task->work;
  t->func = func;
  t->slot = slot;
  // Makes the next run begin with step 0.
  t->state = 0;
}

void SeisanFadeMain() {
  if (SeisanWork.state != SEISAN_CLOSING && SeisanWork.state != SEISAN_DONE) return;
  // White comes up as the closing countdown falls: 15 gives 8, 1 gives 120, and SEISAN_DONE holds
  // 128.
  const s32 a = SeisanWork.state == SEISAN_DONE ? 128 : (16 - SeisanWork.countdown) * 8;
  const u8 alpha = (u8)(a < 0 ? 0 : a > 128 ? 128 : a);
  const u8 alphas[4] = {alpha, alpha, alpha, alpha};
  quad(sc.fade, 0, 0, 512, 448, 0xFFFFFF, 255, 255, 255, alphas);
  sc.view.fade_alpha = alpha;
  endPrintExtFunc(0, PRINT_RIBBON, sc.fade);
}

void items_into_box() {
  const sMonsGain *g = monsGainPtrGet();
  // The stored count is held to the array's size before it bounds the loop.
  const s32 n = g->num < 0 ? 0 : g->num > GAIN_ITEMS ? GAIN_ITEMS : g->num;
  static const u32 kCategory[4] = {1, 3, 4, 5};
  for (s32 i = 0; i < n; ++i) {
    if (g->grp[i] < 0 || g->grp[i] > 3 || g->item[i] <= 0) continue;
    // Category in the upper half, item number in the lower: group 2 with item 7 becomes 4 << 16 |
    // 7 = 0x40007. The result is the code that MenuTextGet is given.
    const u32 code = kCategory[g->grp[i]] << 16 | (u32)g->item[i];
    SeisanItem *free_entry = nullptr, *same = nullptr;
    // One pass looks for the same code and remembers the first free entry. Repeats raise the
    // count; a new code that finds no free entry is left off the page.
    for (SeisanItem &e : SeisanItemBox) {
      if (e.count > 0 && e.code == code) {
        same = &e;
        break;
      }
      if (!free_entry && e.count <= 0) free_entry = &e;
    }
    if (same)
      ++same->count;
    else if (free_entry)
      *free_entry = SeisanItem{code, 1};
  }
}

}  // namespace

extern "C" {

// Must run before calcResult. The experience left to the next level restarts at each level gained,
// so the old value cannot be got back by subtracting the gain and has to be saved.
void SeisanCountInit1(void) {
  for (s32 id = 1; id <= SEISAN_CHARACTERS; ++id) {
    const PlChaData *c = dataPlChaGet(id);
    SeisanCN.saved_next[id - 1] = c ? (s32)c->word8 : 0;
  }
}

void SeisanCountInit2(void) {
  for (s32 i = 0; i < SEISAN_SLOTS; ++i) {
    sCalcResult &r = SeisanResult[i];
    if (!valid_id(r.id)) continue;
    UnitPara *u = dataUnitOrgGet(r.id);
    PlChaData *c = dataPlChaGet(r.id);
    if (!u || !c) continue;
    // The end values are saved before anything is subtracted; they are what the counting aims at
    // and what SEISAN_COUNT_FINISH writes back.
    SeisanCN.fin[i] = SeisanFinal{u->LV, u->HPMAX, u->EPMAX, (s32)c->word8, c->exp, c->TPts, c->EPts, c->SPts};
    // From here until the count ends the live records are lower than what the player has earned.
    // The count page is left only in SEISAN_COUNTED, when they have their final values again.
    u->HPMAX = (s16)(u->HPMAX - r.hpmax);
    u->EPMAX = (s16)(u->EPMAX - r.epmax);
    c->TPts -= r.tp, c->EPts -= r.ep, c->SPts -= r.sp, c->exp -= r.exp;
    u->LV = (u8)(u->LV - r.lv);
    c->word8 = (u32)SeisanCN.saved_next[r.id - 1];
  }
  SeisanCN.money = 0;
}

// Moves value one step towards target without passing it. moved is set only when the target is
// still not reached: from 10 to 13 by 2 gives 12 and sets it, then 13 and leaves it alone. It is
// never cleared here, so one flag can gather several values.
s32 SeisanNumberCount(s32 value, s32 target, s32 step, s32 *moved) {
  if (value < target) {
    if (value + step >= target) return target;
    if (moved) *moved = 1;
    return value + step;
  }
  if (value > target) {
    if (value - step <= target) return target;
    if (moved) *moved = 1;
    return value - step;
  }
  return target;
}

void SeisanCountMain(void) {
  switch (SeisanCN.state) {
    case SEISAN_COUNTING: {
      // Shared by all slots and the money. If it is still 0 at the end, every value has landed in
      // this very call.
      s32 moved = 0;
      for (s32 i = 0; i < SeisanWork.slots && i < SEISAN_SLOTS; ++i) {
        UnitPara *u;
        PlChaData *c;
        if (!records_of(i, &u, &c)) continue;
        const SeisanFinal &f = fin(i);
        u->HPMAX = (s16)SeisanNumberCount(u->HPMAX, f.hpmax, 1, &moved);
        u->EPMAX = (s16)SeisanNumberCount(u->EPMAX, f.epmax, 1, &moved);
        c->TPts = SeisanNumberCount(c->TPts, f.tp, 1, &moved);
        c->EPts = SeisanNumberCount(c->EPts, f.ep, 1, &moved);
        c->SPts = SeisanNumberCount(c->SPts, f.sp, 1, &moved);
        c->exp = SeisanNumberCount(c->exp, f.exp, 2, &moved);
        // Once the final level is reached the number moves straight to its saved end value. Before
        // that it counts down and triggers the levels.
        if (u->LV >= f.lv) {
          c->word8 = (u32)SeisanNumberCount((s32)c->word8, f.next, 2, &moved);
        } else {
          const s32 had = (s32)c->word8;
          s32 next = had - 2;
          // What is left over carries into the next level: with 1 left, next is -1, and if the new
          // level needs 100 the count goes on from 99. The table is read after the level has gone
          // up.
          if (had <= 2) {
            ++u->LV;
            next += data_exp_for_level(u->LV);
            play(SOUND_LEVEL_UP);
          }
          c->word8 = (u32)next;
          // Set without a condition, so counting cannot end while a member is below the final
          // level.
          moved = 1;
        }
      }
      if (SeisanCN.money < sc.money_gain) {
        // Money rises by 5 a call, and the last step is shortened to land on the gain exactly.
        SeisanCN.money = SeisanCN.money + 5 >= sc.money_gain ? sc.money_gain : SeisanCN.money + 5;
        moved = 1;
      }
      if (moved) {
        play(SOUND_TICK);
      } else {
        SeisanCN.state = SEISAN_COUNTED;
        // The tick is started again on every moving frame, so it has to be stopped by id and key
        // when the count settles.
        zglSoundEffectStopID(SOUND_TICK, KEY_TICK);
      }
      break;
    }
    // The button cuts the count short: all records get their saved end values at once, so no gain
    // is lost by skipping.
    case SEISAN_COUNT_FINISH: {
      bool levels = false;
      for (s32 i = 0; i < SeisanWork.slots && i < SEISAN_SLOTS; ++i) {
        UnitPara *u;
        PlChaData *c;
        if (!records_of(i, &u, &c)) continue;
        const SeisanFinal &f = fin(i);
        levels = levels || SeisanResult[i].lv > 0;
        u->LV = (u8)f.lv, u->HPMAX = (s16)f.hpmax, u->EPMAX = (s16)f.epmax;
        c->word8 = (u32)f.next, c->exp = f.exp, c->TPts = f.tp, c->EPts = f.ep, c->SPts = f.sp;
      }
      SeisanCN.money = sc.money_gain;
      // Played once, however many members gained a level.
      if (levels) play(SOUND_LEVEL_UP);
      zglSoundEffectStopID(SOUND_TICK, KEY_TICK);
      SeisanCN.state = SEISAN_COUNTED;
      break;
    }
    default: zglSoundEffectStopID(SOUND_TICK, KEY_TICK); break;
  }
}

s32 subSeisanHissatuCheck00(void) {
  for (s32 i = 0; i < SeisanWork.slots && i < SEISAN_SLOTS; ++i)
    if (has_attacks(i, 0)) return SEISAN_ATTACKS1;
  return 0;
}

s32 subSeisanHissatuCheck01(void) {
  for (s32 i = 0; i < SeisanWork.slots && i < SEISAN_SLOTS; ++i)
    if (has_attacks(i, 4)) return SEISAN_ATTACKS2;
  return 0;
}

// No ether is learnt in battle.
s32 subSeisanEtherCheck(void) { return 0; }
s32 subSeisanItemCheck(void) { return SEISAN_ITEM_PAGE; }

s32 SeisanInit(void) {
  field_note_call("SeisanInit()");
  pc_log("battle: result screen shown");
  // A new screen each battle: every window set up again.
  sc.party_set = sc.hint_set = sc.items_set = sc.list_open = false;
  // sc outlives the battle, so windows left from the previous screen would otherwise pass as set
  // up.
  for (StatusWin &st : sc.status) st.set = false;
  sc.view = SeisanView{};
  sc.view.items_shown = -1;
  sc.view.background = 128;
  u8 *p = (u8 *)MenuWorkEndGet();
  // Rounded up to a multiple of 128. The background task takes its memory from here and returns
  // the end of it, where the task list follows at the next multiple of 16.
  p = (u8 *)(((uintptr_t)p + 127) & ~(uintptr_t)127);
  endPrintInit();
  p = MenuBgTaskInit(p, BG_CAMERA);
  MenuBgRgba[0] = MenuBgRgba[1] = MenuBgRgba[2] = 128;
  if (sCamera *cam = zglStudioGetCamera2(BG_CAMERA)) {
    sc.camera_active = cam->active;
    // Kept so that closing can put the camera back as it was.
    sc.camera_kept = true;
    cam->active = 1;
  }
  sc.tasks = (sTaskList *)(((uintptr_t)p + 15) & ~(uintptr_t)15);
  zglTaskInitial(sc.tasks, SEISAN_TASKS, nullptr);
  const struct {
    SeisanTaskFunc func;
    s32 slot;
  } tasks[] = {{party_task, 0}, {button_task, 0}, {item_task, 0}, {status_task, 0}, {status_task, 1}, {status_task, 2}};
  // Registration only stores function and slot. Nothing in a task reads the results until the list
  // is executed in SeisanDisp.
  for (const auto &t : tasks) TskObjectSet2(zglTaskEntryPrev(sc.tasks, tskTskMain2, nullptr), t.func, t.slot);

  memset(&SeisanWork, 0, sizeof SeisanWork);
  SeisanWork.request = SEISAN_COUNT;
  memset(SeisanItemBox, 0, sizeof SeisanItemBox);
  memset(SeisanResult, 0, sizeof SeisanResult);
  memset(&SeisanCN, 0, sizeof SeisanCN);
  SeisanCountInit1();
  for (s32 id = 1; id <= SEISAN_CHARACTERS; ++id) {
    const PlChaData *c = dataPlChaGet(id);
    // A snapshot from before calcResult adds the gains; the cuts below need the old values to know
    // how much room there was.
    sc.before[id - 1] = c ? Before{c->TPts, c->EPts, c->SPts, c->exp} : Before{};
  }
  sc.money_before = dataMoneyBoxChk();

  calcResult(SeisanResult);
  // Without the cut the rollback would go too far: a pool at 9950 that gains 100 and stops at 9999
  // would be shown from 9899. Cut to 49, it starts at 9950.
  for (sCalcResult &r : SeisanResult) {
    if (!valid_id(r.id)) continue;
    const Before &b = sc.before[r.id - 1];
    r.tp = cut(r.tp, b.tp, POINTS_CAP);
    r.ep = cut(r.ep, b.ep, POINTS_CAP);
    r.sp = cut(r.sp, b.sp, POINTS_CAP);
    r.exp = cut(r.exp, b.exp, EXP_CAP);
  }
  const sMonsGain *g = monsGainPtrGet();
  sc.money_gain = g->money <= 0 ? 0 : cut(g->money, (s32)sc.money_before, (s32)MONEY_MAX);
  // Needs the cut gains from above and the numbers SeisanCountInit1 saved before calcResult.
  SeisanCountInit2();
  items_into_box();
  for (const sCalcResult &r : SeisanResult) SeisanWork.slots = (u8)(SeisanWork.slots + valid_id(r.id));

  // Page numbers are shifted by 5 into block numbers, 32 blocks to a page.
  endPrintDirectFrameCopy(zglPacketGetCurrent(), (u32)sRender.disp_page << 5, (u32)sRender.spare_page << 5);
  endBackTexDraw(0);
  MenuLoadInit();
  MenuFontLoad(1, 1);
  WindowTexLoad(nullptr, 0x10001);
  // The top four bits of the scene id are masked off before the preload.
  return GameResourcePreLoad((s32)(GameLoopState.sceneId & 0x0FFFFFFF));
}

void subSeisanMain(void) {
  SeisanWorkBlock &w = SeisanWork;
  // The entered flag is up for one call per page, and the page code below uses that call to set
  // its countdown and choose its successor.
  if (w.request != w.state) {
    w.state = w.request;
    w.flags |= SEISAN_FLAG_ENTERED;
  } else {
    w.flags &= (u8)~SEISAN_FLAG_ENTERED;
  }
  // Runs before the page code, so a wait of 32 set on entry reaches 0 on the 32nd call after it.
  // Until then the button is ignored.
  if (w.countdown) --w.countdown;
  const bool entered = w.flags & SEISAN_FLAG_ENTERED;
  if (entered) printf("** Result page %d\n", w.state);
  switch (w.state) {
    case SEISAN_COUNT:
      if (entered) {
        w.countdown = 32;
        // The attack page comes next if any member learnt something, otherwise the items page.
        w.after = (u8)(subSeisanHissatuCheck00() ? (s32)SEISAN_ATTACKS1 : subSeisanItemCheck());
      }
      if (!w.countdown) {
        // One press does one thing: it ends the count or it leaves the page. SEISAN_COUNTED is set
        // later, in SeisanCountMain, so the press that finishes the count cannot also turn the
        // page.
        if (SeisanCN.state == SEISAN_COUNT_IDLE)
          SeisanCN.state = confirm() ? SEISAN_COUNT_FINISH : SEISAN_COUNTING;
        else if (SeisanCN.state == SEISAN_COUNTING && confirm())
          SeisanCN.state = SEISAN_COUNT_FINISH;
        else if (SeisanCN.state == SEISAN_COUNTED && confirm())
          w.request = w.after;
      }
      SeisanCountMain();
      break;
    case SEISAN_ATTACKS1:
    case SEISAN_ATTACKS2:
    case SEISAN_ETHER:
    case SEISAN_ITEM_PAGE:
      if (entered) {
        w.countdown = 16;
        // A second attack page follows only if some member has more than four. The items page
        // always leads to closing, and its flag changes the hint to " : End".
        if (w.state == SEISAN_ATTACKS1)
          w.after = (u8)(subSeisanHissatuCheck01() ? (s32)SEISAN_ATTACKS2 : subSeisanItemCheck());
        else if (w.state == SEISAN_ITEM_PAGE)
          w.after = SEISAN_CLOSING, w.flags |= SEISAN_FLAG_LAST_PAGE;
        else
          w.after = (u8)subSeisanItemCheck();
      }
      if (!w.countdown && confirm()) w.request = w.after;
      break;
    case SEISAN_CLOSING:
      if (entered) {
        w.countdown = 15;
        break;
      }
      // A second decrement on top of the common one above, so closing runs 15, 13, 11 down to 1
      // and finishes on the eighth call after entry.
      if (w.countdown) --w.countdown;
      if (!w.countdown) {
        MenuBgTaskBreak();
        if (sc.camera_kept)
          if (sCamera *cam = zglStudioGetCamera2(BG_CAMERA)) cam->active = sc.camera_active;
        sc.camera_kept = false;
        // The field's window texture and font back for its own windows.
        MenuFontLoad(0, 0);
        WindowTexLoad(nullptr, 0);
        // Both are written, so no new page is entered and SeisanMain stops calling subSeisanMain.
        w.state = w.request = SEISAN_DONE;
      }
      break;
    default: break;
  }
}

// Returns 1 while the screen runs and 0 once it is done. The call that finishes the closing page
// already returns 0.
s32 SeisanMain(void) {
  if (SeisanWork.state != SEISAN_DONE || SeisanWork.request != SEISAN_DONE) subSeisanMain();
  if (SeisanWork.state != SEISAN_DONE) return 1;
  field_note_call("SeisanMain()");
  printf("** Result End\n");
  pc_log("battle: result screen closed");
  return 0;
}

void SeisanDisp(void) {
  const u8 none[4] = {128, 128, 128, 128};
  quad(sc.black, 0, 0, 512, 448, 0xFFFF, 0, 0, 0, none);
  endPrintDirectRibbon(sc.black);
  // While the menu data loads, only the black cover is drawn. A failed load does not hold the
  // screen back; drawing goes on.
  if (MenuLoadSync() && !menu_load_failed()) return;
  MenuBgRgba[0] = MenuBgRgba[1] = MenuBgRgba[2] = sc.view.background;
  MenuBgTaskMain();
  // Falls from 128 by 8 a drawn frame, reaching 0 after 16.
  sc.view.background = sc.view.background >= 8 ? (u8)(sc.view.background - 8) : 0;
  if (sc.tasks) zglTaskExecute(sc.tasks);
  // Comes after the tasks, so the white is queued over the windows, and before the flush that ends
  // the frame's printing.
  SeisanFadeMain();
  endPrintExtFunc(0, PRINT_FLUSH, nullptr);
}

}  // extern "C"

// A reference to the live record, so its values change as the screen runs and are reset by the
// next SeisanInit.
const SeisanView &seisan_view(void) { return sc.view; }
