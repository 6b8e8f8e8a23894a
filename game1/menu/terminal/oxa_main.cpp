// The network terminal's driver: the visit's work block, the frame loops,
// the window tasks and the top menu.
#include "game1/menu/terminal/oxa_main.h"

#include <cstring>

#include "game1/engine/cd.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "game1/engine/thread.h"
#include "game1/field/field_sound.h"
#include "game1/field/game_state.h"
#include "game1/field/player.h"
#include "game1/field/snapshot.h"
#include "game1/field/vibration.h"
#include "game1/menu/battle_win.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/menu_win.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/print.h"
#include "game1/menu/terminal/database.h"
#include "game1/menu/terminal/guide.h"
#include "game1/menu/terminal/mail.h"
#include "game1/menu/terminal/oxa_bg.h"
#include "game1/menu/terminal/simulation.h"
#include "game1/menu/terminal/uml.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
// Cleared at the start of a visit. Its type is what ties the parts together: the drivers change
// it, and the window tasks compare it with their own section to know when to go.
PC_OVL_BSS(02) sOxaWork OxaWork;
// Has two meanings in turn: the base of the work block until OxaInit has laid the areas out, then
// the start of the model pool inside that block.
PC_OVL_BSS(02) u8 *OxaMemory;
// The next free byte of the block's task area. Set-up code takes space by moving it on, so the
// order of those calls fixes the layout.
PC_OVL_BSS(02) u8 *OxaWorkEnd;
PC_OVL_BSS(02) u8 *OxaWorkEndTop;
PC_OVL_BSS(02) sTaskList *oxa_task;
PC_OVL_BSS(02) sTaskList *task_xmx;
PC_OVL_BSS(02) u8 *OxaTexAddr;
PC_OVL_BSS(02) u8 *OxaBgCubeXtx;
PC_OVL_BSS(02) u8 *OxaBgCubeLex;
PC_OVL_BSS(02) void *OxaModelGuide;
PC_OVL_BSS(02) void *OxaModelSecond;
PC_OVL_BSS(02) u8 *OxaEventTextMakeWork;
}

namespace {

constexpr s32 SOUND_CONFIRM = 1, SOUND_CANCEL = 2, SOUND_MOVE = 3, SOUND_REFUSED = 5;
constexpr u32 SEQUENCE_SLOT = 4;
constexpr s32 WAVE_BANK = -5, SEQUENCE_VOLUME = 127;
constexpr s32 RANDOM_SEED = 1039980266;
constexpr u32 BANK_ROOM = OXA_TASKS_AT;  // the bank passes through the block before the tasks are laid

const char kWaves[] = "data\\sound\\smd\\Oxamode.SWD";
const char kSequence[] = "data\\sound\\smd\\Oxamode.SMD";
const char kCubeTexture[] = "data\\velkard\\oxa\\cube.ztx";
const char kCubeModel[] = "data\\velkard\\oxa\\cube.lex";
const char kTexture[] = "data\\velkard\\oxa\\oxa00.ztx";

// Rounds up to the next multiple of 16 and leaves an aligned address alone: 0x1009 becomes 0x1010.
u8 *align16(u8 *p) { return (u8 *)(((uintptr_t)p + 15) & ~(uintptr_t)15); }

// A file into its area: its size, or -1 (logged) when it is missing or does
// not fit.
s32 read_into(const char *path, u8 *at, u32 room) {
  s32 size = -1;
  const s32 r = zgl_cd_read_within(path, at, room, &size);
  if (r >= 0) return r;
  // -2 is the reader's answer for a file larger than the room given; other negative values count
  // as a failed read.
  if (r == -2)
    pc_log("terminal: %s is larger than its %u bytes: not loaded", path, room);
  else
    pc_log("terminal: %s cannot be read", path);
  return -1;
}

// Takes GS page numbers and passes on block numbers, 32 blocks to a page: page 70 becomes block
// 2240.
void copy_frame(u32 from_page, u32 to_page) {
  endPrintDirectFrameCopy(zglPacketGetCurrent(), from_page << 5, to_page << 5);
}

// The field picture kept as the backdrop of the dissolve.
void capture_backdrop() {
  // The picture goes over in two hops with a frame between them, and ends in the spare page, which
  // DrawOxaInterface2 uses as its texture.
  copy_frame(sRender.disp_page, sRender.draw_page);
  zglSleep();
  copy_frame(sRender.draw_page, sRender.spare_page);
}

// Both lists once more with the section gone: every window task removes
// itself; then the models.
void take_down() {
  // OxaWork.type must already be OXA_LEAVE, as both callers see to. With another type the cube
  // task would turn and draw once more and stay in its list.
  copy_frame(sRender.disp_page, sRender.draw_page);
  if (task_xmx) zglTaskExecute(task_xmx);
  if (oxa_task) zglTaskExecute(oxa_task);
  MenuModelAllBreak();
  zglSleep();
}

// Must follow OxaInit, which points OxaMemory at the pool. The two model pointers are dropped with
// the old contents, since they would point into memory the pool may hand out again.
void model_pool() {
  MenuModelMemoryInit(OxaMemory, OXA_MODEL_POOL_BYTES);
  MenuModelMemorySet(0);
  OxaModelGuide = OxaModelSecond = nullptr;
}

// The top menu's window: frame, title and description, the four slot
// ribbons with their icons, markers, bottom sprites and the title sprite.
constexpr s32 TOP_X = 48, TOP_Y = 256, TOP_Z = 0xFC000;
// The range from SLOT_TOP to SLOT_BOTTOM is 576 pixels, exactly four steps of 144, so a slot that
// wraps keeps its spacing. At 16 pixels a frame one step takes 9 frames. A change to one of these
// numbers has to keep both divisions whole.
constexpr s32 SLOT_Y = 128, SLOT_STEP = 144, SLOT_BOTTOM = 464, SLOT_TOP = -112, CAROUSEL_SPEED = 16;
constexpr u16 ICON_CODE = 5119, MARKER_CODE = 266, BOTTOM_CODE = 6144, TITLE_CODE = 5131;
constexpr s32 RIBBON_W = 102, RIBBON_H = 128, OUTLINE_W = 100, OUTLINE_H = 128;
// Descriptions in the first four entries, titles in the last four, both in the order of the
// section types. Type 2 reads its description from entry 1 and its title from entry 5.
const char *const kTopTexts[8] = {
    "Read and reply to emails.\nDownload attachments.",
    "View database relating to the\ncharacters and the Zovuru.",
    "Simulate places that you have\nbeen to previously.",
    "View list of Plug-ins currently\nequipped.",
    "Mail",
    "Database",
    "ESM (Environmental Simulator)",
    "Plug-in Module",
};

// Lives in the area from oxa_window_area, not in the task's own work, and is cleared by top_set on
// the task's first run.
struct TopWin {
  eWindow frame;
  eMessage title, text;
  eRibbon ribbon[OXA_SLOTS];
  eSprite icon[OXA_SLOTS];
  sPrintFrame outline[OXA_SLOTS];
  eSprite marker[2];
  eSprite bottom[4];
  eSprite title_sprite;
  s16 y[OXA_SLOTS];
  f32 bright[OXA_SLOTS];
  // Tells the first frame of a move from the later ones, so the texts are changed once when the
  // move starts.
  s8 moving;
};

const u8 *top_title(u8 type) { return (const u8 *)kTopTexts[3 + type]; }
const u8 *top_text(u8 type) { return (const u8 *)kTopTexts[type - 1]; }

void top_texts(TopWin &w, u8 slot) {
  const u8 type = OxaWork.top.slot[slot];
  // An empty slot has type 0, which would index before the table; while the carousel passes over
  // one, the former texts stay up.
  if (type < OXA_MAIL || type > OXA_PLUGIN) return;
  eMessageTextChange(&w.title, top_title(type));
  eMessageTextChange(&w.text, top_text(type));
}

// Reads the slots and the cursor, so OxaTopMenu's step 0 has to fill them before this task first
// runs.
void top_set(TopWin &w) {
  const sOxaTopWork &t = OxaWork.top;
  memset(&w, 0, sizeof w);
  eWindowSet(&w.frame);
  w.frame.x = TOP_X, w.frame.y = TOP_Y, w.frame.z = TOP_Z;
  w.frame.w = 416, w.frame.h = 96;
  w.frame.mode = 34;
  const u8 type = t.slot[t.cursor];
  const u8 shown = type >= OXA_MAIL && type <= OXA_PLUGIN ? type : (u8)OXA_MAIL;
  eMessage *m[2] = {&w.title, &w.text};
  const u8 *texts[2] = {top_title(shown), top_text(shown)};
  for (int i = 0; i < 2; ++i) {
    eMessageSet(m[i], texts[i]);
    m[i]->x = (s16)(TOP_X + 108);
    m[i]->y = (s16)(TOP_Y + (i ? 46 : 10));
    m[i]->z = TOP_Z + 2;
    m[i]->mode = 36;
  }
  for (u32 s = 0; s < OXA_SLOTS; ++s) {
    // 0 for the cursor's slot, 1 and 2 for the next two, -1 for the previous.
    s32 k = (s32)((s + OXA_SLOTS - t.cursor) % OXA_SLOTS);
    if (k == 3) k = -1;
    // With the cursor on slot 1, slots 1, 2 and 3 start at y 128, 272 and 416, and slot 0, whose k
    // turned from 3 into -1, starts at y -16 above them.
    w.y[s] = (s16)(SLOT_Y + SLOT_STEP * k);
    w.bright[s] = s == t.cursor ? 1.0f : 0.5f;
    eRibbon &r = w.ribbon[s];
    eRibbonSet(&r, 3);
    r.x = TOP_X, r.y = w.y[s], r.z = TOP_Z + 1, r.w = RIBBON_W, r.h = RIBBON_H;
    // Icon codes follow the section type: the database, type 2, gets 5119 + 2 = 5121. An empty
    // slot has no icon, and top_draw gives it an outline instead.
    if (t.slot[s]) eSpriteSet(&w.icon[s], (u16)(ICON_CODE + t.slot[s]));
  }
  for (eSprite &s : w.marker) eSpriteSet(&s, MARKER_CODE);
  for (int i = 0; i < 4; ++i) {
    eSpriteSet(&w.bottom[i], (u16)(BOTTOM_CODE + i));
    w.bottom[i].x = (s16)(176 + 64 * i);
    w.bottom[i].y = 392;
  }
  eSpriteSet(&w.title_sprite, TITLE_CODE);
}

// One frame of the carousel: slots move 16 pixels a frame; the move ends
// when the cursor's slot arrives and holds a section, else it goes on to the
// next slot.
void top_carousel(TopWin &w) {
  sOxaTopWork &t = OxaWork.top;
  if (!OxaWork.direction) {
    w.moving = 0;
    return;
  }
  if (!w.moving) {
    w.moving = OxaWork.direction;
    top_texts(w, t.cursor);
  }
  for (u32 s = 0; s < OXA_SLOTS; ++s) {
    // Direction 1 makes y fall, so the next slot climbs from 272 to 128; direction -1 brings the
    // previous one down from -16.
    w.y[s] = (s16)(w.y[s] - CAROUSEL_SPEED * OxaWork.direction);
    if (w.y[s] >= SLOT_BOTTOM)
      w.y[s] = SLOT_TOP;
    else if (w.y[s] <= SLOT_TOP)
      w.y[s] = SLOT_BOTTOM;
  }
  // An exact comparison is enough because the start positions and both wrap positions are
  // multiples of 16, as is the speed; a speed that does not divide 144 could step over the mark
  // and never stop.
  if (w.y[t.cursor] != SLOT_Y) return;
  if (t.slot[t.cursor]) {
    OxaWork.direction = 0;
    OxaWork.busy = 0;
    w.moving = 0;
    pc_log("terminal: cursor on slot %d", t.cursor);
    return;
  }
  // The cursor slot is empty, so the move runs on for another 9 frames without a stop. Slots 1 and
  // 3 are filled by OxaTopMenu, so an empty slot is followed by a filled one. For the wrap see
  // OxaTopMenu.
  t.cursor = (u8)(t.cursor + OxaWork.direction) % t.count;
  top_texts(w, t.cursor);
}

void top_draw(TopWin &w) {
  const sOxaTopWork &t = OxaWork.top;
  eWindowMain(&w.frame);
  eMessageMain(&w.title);
  eMessageMain(&w.text);
  for (u32 s = 0; s < OXA_SLOTS; ++s) {
    f32 &b = w.bright[s];
    // Fades by 0.1 a frame between 0.5 and 1.0, about five frames for the whole way. The icon's
    // colour follows it from 64 to 128.
    b = s == t.cursor ? (b + 0.1f > 1.0f ? 1.0f : b + 0.1f) : (b - 0.1f < 0.5f ? 0.5f : b - 0.1f);
    eRibbon &r = w.ribbon[s];
    r.y = w.y[s];
    eRibbonMain(&r);
    if (t.slot[s]) {
      eSprite &i = w.icon[s];
      i.x = (s16)TOP_X, i.y = w.y[s], i.z = TOP_Z + 3;
      i.r = i.g = i.b = (u8)(128.0f * b);
      i.a = 128;
      eSpriteMain(&i);
    } else {
      // The frame is passed by address; keeping it in TopWin gives each slot its own record, one
      // that outlives this call.
      w.outline[s] = sPrintFrame{(s16)(TOP_X + 1), w.y[s], (u32)(TOP_Z + 3), OUTLINE_W, OUTLINE_H, 56, 194, 172, 84};
      endPrintExtFunc(0, PRINT_FRAME, &w.outline[s]);
    }
  }
  for (int i = 0; i < 2; ++i) {
    eSprite &m = w.marker[i];
    m.x = (s16)(TOP_X + (i ? RIBBON_W : -16)), m.y = SLOT_Y + RIBBON_H / 2, m.z = TOP_Z + 4;
    eSpriteMain(&m);
  }
  for (eSprite &b : w.bottom) {
    b.z = TOP_Z + 4;
    eSpriteMain(&b);
  }
  w.title_sprite.x = 16, w.title_sprite.y = 16, w.title_sprite.z = TOP_Z + 4;
  eSpriteMain(&w.title_sprite);
}

}  // namespace

void oxa_sound(s32 n) { zglSoundEffectNormalID(n, 0); }

// Returns whether there was something to count, so the call that takes 1 down to 0 still gives
// true. A driver that sets the countdown and then reaches this call loses one frame of it at once.
bool oxa_counting() {
  if (!OxaWork.countdown) return false;
  --OxaWork.countdown;
  return true;
}

// Reserves nothing: OxaWorkEnd stays where it is and the next section lays its windows over the
// same bytes. That works because the old section's tasks see the changed type and leave in the
// list run of that same frame, before the next section's first step.
u8 *oxa_window_area() { return align16(OxaWorkEnd); }

// A window function calls this first and returns at once on true; tskOxaObjectTaskMain then takes
// the task out of the list.
bool oxa_window_gone(sOxaObject *o, u8 section) {
  if (OxaWork.type == section) return false;
  o->status = -1;
  return true;
}

bool oxa_step_in(u8 step, std::initializer_list<u8> states) {
  for (u8 s : states)
    if (step == s) return true;
  return false;
}

void oxa_message_at(eMessage *m, s32 x, s32 y, s32 z) {
  m->x = (s16)x, m->y = (s16)y, m->z = z;
  eMessageMain(m);
}

void oxa_title_set(WindowDX *w, s32 width, s32 z) {
  menu_window_set(w, -width, 8, z, width, 32, nullptr, nullptr, nullptr);
  w->no_panel = 1;
  w->state = WINDOW_OPEN;
}

// Opens a clipping area that stays in force for what is printed next, so the caller has to close
// it with oxa_title_end after drawing the title. `clip` is passed on by address and belongs to the
// caller's window record.
void oxa_title_frame(WindowDX *w, sPrintRect *clip, bool shown, s32 z) {
  w->x = MoveSlide(w->x, (s16)(shown ? -16 : -w->w), 3.0f);
  WindowDXMain(w);
  *clip = sPrintRect{(s16)(w->x + 3), (s16)(w->y + 3), (u32)z, (s16)(w->w - 6), (s16)(w->h - 6), nullptr};
  endPrintExtFunc((u32)z, PRINT_IN_SCISSOR_SET, clip);
}

void oxa_title_end(s32 z) { endPrintExtFunc((u32)z, PRINT_IN_SCISSOR_RESET, nullptr); }

void oxa_help_set(WindowDX *w, sMenuInfo *help, s32 hidden_y, s32 z) {
  static const u8 kEmpty[] = "";
  menu_help_window_set(w, help, hidden_y, z);
  help->text = kEmpty;
}

void oxa_help_frame(WindowDX *w, sMenuInfo *help, const u8 *text, bool shown, s32 hidden_y) {
  static const u8 kEmpty[] = "";
  // A null text becomes an empty string, so callers may pass null when there is nothing to
  // explain.
  help->text = text ? text : kEmpty;
  w->y = MoveSlide(w->y, (s16)(shown ? 386 : hidden_y), 3.0f);
  WindowDXMain(w);
}

bool oxa_guide_ready() {
  const sMenuModel *m = (const sMenuModel *)OxaModelGuide;
  return !m || m->state == MM_SHOWN;
}

u16 oxa_flag_word() { return SaveData.terminalFlags; }

extern "C" {

// Expects OxaMemory at the base of a zeroed block of OXA_WORK_BYTES. It moves OxaMemory on, so a
// second call needs the base set again.
void OxaInit(void) {
  endPrintInit();
  GameCFSoundMenuPurge(1);
  OxaSimulationNo = 0;
  zglRenderClearDepth();

  u8 *base = OxaMemory;
  if (read_into(kWaves, base, BANK_ROOM) > 0) {
    zglSoundSendSwd(base, WAVE_BANK);
    // The sequence file is read over the same memory next, so the wave bank gets time to leave it
    // first; the wait is limited to OXA_WAIT_FRAMES.
    zgl_sound_wait_wave_bank(OXA_WAIT_FRAMES, "terminal: the terminal's wave bank");
  }
  if (read_into(kSequence, base, BANK_ROOM) > 0) {
    zglSoundSendSmd2(base, SEQUENCE_SLOT);
    zglSoundSequenceNormal2(SEQUENCE_SLOT, SEQUENCE_VOLUME);
  }
  zglFSrand(RANDOM_SEED);
  // The page buffer begins at the block's base, where the sound files were just read, so this has
  // to come after them.
  gefUmlDispInit2(base + OXA_PAGE_BUFFER_AT);

  OxaBgCubeXtx = base + OXA_CUBE_ZTX_AT;
  OxaBgCubeLex = base + OXA_CUBE_LEX_AT;
  OxaTexAddr = base + OXA_TEX_AT;
  // What is handed out from here on has to fit before the model pool: 0x220800 - 0x1E0800 =
  // 0x40000 bytes, for the lists, records, texts and the windows that sections lay behind
  // OxaWorkEnd.
  OxaWorkEnd = OxaWorkEndTop = base + OXA_TASKS_AT;
  OxaMemory = base + OXA_MODEL_POOL_AT;

  // Each call below takes its space at OxaWorkEnd and returns the new end. The lists come first
  // because OxaBgCubeInit enters its task in task_xmx.
  oxa_task = (sTaskList *)OxaWorkEnd;
  OxaWorkEnd = (u8 *)zglTaskInitial(oxa_task, OXA_TASKS, nullptr);
  task_xmx = (sTaskList *)OxaWorkEnd;
  OxaWorkEnd = (u8 *)zglTaskInitial(task_xmx, OXA_TASKS, nullptr);
  OxaWorkEnd = OxaInterface2Init(OxaWorkEnd);
  OxaWorkEnd = OxaBgCubeInit(OxaWorkEnd);
  OxaWorkEnd = eBattleWinInit2(OxaWorkEnd);
  OxaWorkEnd = OxaMailHeaderCreate(OxaWorkEnd);
  OxaWorkEnd = OxaHistoryTreeLoad(OxaWorkEnd);
  OxaEventTextMakeWork = align16(OxaWorkEnd);
  OxaWorkEnd = OxaEventTextMakeWork + OXA_EVENT_TEXT_BYTES;
}

// Has to run after OxaChangeTopLevel: a failed texture read sets the type to OXA_LEAVE, which a
// later change of section would overwrite, and the frame loop would start without the texture.
void OxaFirstLoad(void) {
  OxaWorkEnd = OxaTextLoad(OxaWorkEnd, nullptr);
  // The cube is decoration, so a failed read costs only the cube; the texture below is required
  // and its failure ends the visit.
  if (read_into(kCubeTexture, OxaBgCubeXtx, OXA_CUBE_BYTES) < 0 || read_into(kCubeModel, OxaBgCubeLex, OXA_CUBE_BYTES) < 0)
    oxa_bg_cube_missing();
  if (read_into(kTexture, OxaTexAddr, OXA_TEX_BYTES) < 0) {
    pc_log("terminal: without its texture the terminal closes");
    OxaWork.type = OXA_LEAVE;
  }
}

void OxaChangeTopLevel(s32 type) {
  // Clears from countdown to the end of the record, bytes 16 to 127. The head survives, which is
  // how top_memory brings the cursor back to the section just left.
  memset(&OxaWork.countdown, 0, OXA_SECTION_BYTES);
  OxaWork.type = (u8)type;
  OxaWork.step = 0;
  pc_log("terminal: section %d", type);
  OxaProcuratorSet(type);
}

// The cleared status of 0 makes the first list run call the function for its set-up. `work` is
// stored as given, so the memory has to last as long as the task.
sOxaObject *OxaObjectTaskCreate(OxaWindowFunc function, void *work) {
  if (!oxa_task) return nullptr;
  sTask *t = zglTaskEntryPrev(oxa_task, tskOxaObjectTaskMain, nullptr);
  if (!t) {
    pc_log("terminal: no room for another window");
    return nullptr;
  }
  sOxaObject *o = (sOxaObject *)t->work;
  memset(o, 0, sizeof *o);
  o->function = function;
  o->work = work;
  return o;
}

// On its first run a window function is called twice: with status 0 to set up, then with 2 to
// draw, so a new window shows in the same frame. A function that sets -1 in the first call gets no
// second one, and once the type is OXA_LEAVE it is not called at all.
s32 tskOxaObjectTaskMain(sTask *task) {
  sOxaObject *o = (sOxaObject *)task->work;
  if (OxaWork.type == OXA_LEAVE) o->status = -1;
  switch (o->status) {
    case 0:
      if (o->function) o->function(o, o->work);
      if (o->status == 0) o->status = 2;
      [[fallthrough]];
    case 2:
      if (o->status == 2 && o->function) o->function(o, o->work);
      break;
    default: break;
  }
  if (o->status == -1) zglTaskRemove(task);
  return 0;
}

void OxaMain(void) {
  capture_backdrop();
  OxaMemory = MenuModelWorkTop;
  if (!OxaMemory) {
    pc_log("terminal: the menu has no model pool to lend: not opened");
    return;
  }
  // Clears OXA_WORK_BYTES of the borrowed pool, 0x480000 bytes, so the memory at MenuModelWorkTop
  // must be at least that large.
  memset(OxaMemory, 0, OXA_WORK_BYTES);
  memset(&OxaWork, 0, sizeof OxaWork);
  OxaInit();
  MenuLoadInit();
  model_pool();
  OxaChangeTopLevel(OXA_TOP);
  OxaFirstLoad();
  while (OxaWork.type != OXA_LEAVE) {
    GameSnapShotCheck();
    // The section runs before the task lists, so windows it creates are set up and drawn in this
    // frame, and windows of a section it has just left remove themselves in it.
    switch (OxaWork.type) {
      case OXA_TOP: OxaTopMenu(); break;
      case OXA_MAIL: OxaMail(0); break;
      case OXA_DATABASE: OxaDataBase(); break;
      case OXA_SIMULATOR: OxaSimulation(); break;
      case OXA_PLUGIN: OxaPlugin(); break;
      default: OxaChangeTopLevel(OXA_TOP); break;
    }
    endPrintExtFunc(0, PRINT_FLUSH, nullptr);
    OxaInterface2Main();
    zglTaskExecute(task_xmx);
    MenuModelMain();
    zglTaskExecute(oxa_task);
    MenuTellPageInPlace();
    zglSleep();
    // OxaSimulation leaves a script number here when a place was chosen, having already gone back
    // to the top menu; a number other than 0 ends the visit.
    if (OxaSimulationNo) OxaWork.type = OXA_LEAVE;
  }
  OxaWork.type = OXA_LEAVE;
  take_down();
  GameCFSoundMenuReload();
  pc_log("terminal: closed");
}

void OxaMain2(s32 a) {
  capture_backdrop();
  GameLoopState.flags |= GAME_FLAG_MENU_OPEN;
  MenuCfTaikiPush();
  MenuGameDataPush();
  GameCFSoundMenuPurge(0);
  MenuLoadInit();
  menu_studio_lights();

  // Here the block comes from the scene arena instead of the menu's pool. On failure the terminal
  // is skipped, but the restoring calls at the end still run, since the pushes above were made.
  OxaMemory = (u8 *)(uintptr_t)GameResourceWorkAlloc((s32)OXA_WORK_BYTES);
  if (!OxaMemory) {
    pc_log("terminal: the scene arena has no room for the terminal");
  } else {
    memset(OxaMemory, 0, OXA_WORK_BYTES);
    memset(&OxaWork, 0, sizeof OxaWork);
    OxaInit();
    MenuLoadInit();
    // The model system takes its own memory from the task area, so the windows laid at OxaWorkEnd
    // later start behind it.
    OxaWorkEnd = MenuModelInit(OxaWorkEnd);
    model_pool();
    OxaChangeTopLevel(OXA_MAIL);
    OxaFirstLoad();
    MenuFontLoad(1, 0);
    WindowTexLoad(nullptr, 1);
    WindowTexLoad(nullptr, 2);
    // Models and dissolve go on while waiting, because MenuModelMain has to run for a model to
    // advance. With no guide model the condition is true at once and the loop is skipped.
    for (s32 f = 0; !oxa_guide_ready(); ++f) {
      if (f >= OXA_WAIT_FRAMES) {
        pc_log("terminal: the guide was not loaded after %d frames: not waited for", f);
        break;
      }
      OxaInterface2Main();
      MenuModelMain();
      zglSleep();
    }
    while (OxaWork.type == OXA_MAIL) {
      GameSnapShotCheck();
      OxaMail(a);
      OxaInterface2Main();
      endPrintExtFunc(0, PRINT_FLUSH, nullptr);
      zglTaskExecute(task_xmx);
      MenuModelMain();
      zglTaskExecute(oxa_task);
      VibrationEngine();
      zglSleep();
    }
    // The loop ends on a change to any other section, so the type may be the top menu's here;
    // take_down needs OXA_LEAVE to empty both lists.
    OxaWork.type = OXA_LEAVE;
    MenuLoadCancel();
    take_down();
    MenuModelInit(nullptr);
    pc_log("terminal: closed");
  }
  MenuCfTaikiPop();
  MenuFontLoad(0, 0);
  WindowTexLoad(nullptr, 0);
  menu_field_restore();
  GameCFSoundMenuReload();
  GameLoopState.flags &= ~GAME_FLAG_MENU_OPEN;
}

void OxaTopMenu(void) {
  sOxaTopWork &t = OxaWork.top;
  switch (OxaWork.step) {
    case 0: {
      OxaObjectTaskCreate(taskOxaTopWin, oxa_window_area());
      const u16 flags = oxa_flag_word();
      // Bits 3 and 1 of the flag word open the simulator and the database; Mail and Plug-ins are
      // present regardless. Flags 0x0002 give the slots 0, 1, 2, 4.
      t.slot[0] = flags & (1u << 3) ? OXA_SIMULATOR : 0;
      t.slot[1] = OXA_MAIL;
      t.slot[2] = flags & (1u << 1) ? OXA_DATABASE : 0;
      t.slot[3] = OXA_PLUGIN;
      t.count = OXA_SLOTS;
      // 0 stands both for slot 0 and for nothing remembered, so the first filled slot is looked
      // up: slot 0 with the simulator, otherwise slot 1, Mail.
      if (OxaWork.top_memory == 0)
        for (u8 s = 0; s < OXA_SLOTS; ++s)
          if (t.slot[s]) {
            OxaWork.top_memory = s;
            break;
          }
      t.cursor = OxaWork.top_memory < OXA_SLOTS ? OxaWork.top_memory : 1;
      OxaWork.countdown = 8;
    }
      [[fallthrough]];
    case 32:
      OxaWork.step = 33;
      OxaWork.direction = 0;
      OxaWork.busy = 0;
      break;
    case 33: {
      // Its rows turn into place before it takes input.
      if (OxaWork.countdown || OxaWork.direction) {
        MenuPageMoving();
        break;
      }
      const u16 held = PadData[0].word2.held, pressed = PadData[0].word2.pressed;
      if (t.count > 1 && (held & (ZGL_PAD_UP | ZGL_PAD_DOWN))) {
        OxaWork.direction = held & ZGL_PAD_DOWN ? 1 : -1;
        OxaWork.busy = 1;
        // Going up from slot 0 gives (u8)(0 - 1) = 255, and 255 % 4 = 3, the last slot. This holds
        // because the count of 4 divides 256; a count of 3 would give 0.
        t.cursor = (u8)(t.cursor + OxaWork.direction) % t.count;
        OxaWork.countdown = 7;
        oxa_sound(SOUND_MOVE);
      } else if (pressed & ZGL_PAD_CIRCLE) {
        OxaWork.top_memory = t.cursor;
        if (t.slot[t.cursor]) {
          // The slot's section is passed before the change takes effect, and the call clears the
          // slots and cursor with the rest of the section area; nothing after it may read `t`.
          OxaChangeTopLevel(t.slot[t.cursor]);
          oxa_sound(SOUND_CONFIRM);
          return;
        }
        oxa_sound(SOUND_REFUSED);
      } else if (pressed & ZGL_PAD_CROSS) {
        OxaWork.step = 240;
        oxa_sound(SOUND_CANCEL);
      }
      break;
    }
    case 240: OxaWork.type = OXA_LEAVE; break;
    default: break;
  }
  oxa_counting();
}

void taskOxaTopWin(sOxaObject *object, void *work) {
  TopWin &w = *(TopWin *)work;
  if (OxaWork.type != OXA_TOP) {
    object->status = -1;
    return;
  }
  if (object->status == 0) {
    top_set(w);
    return;
  }
  top_carousel(w);
  top_draw(w);
}

}  // extern "C"
