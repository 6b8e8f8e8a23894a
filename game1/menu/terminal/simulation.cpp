/*
 * Runs two list sections of the terminal, the simulator and the plug-in list, and loads the
 * plug-in texts. Each driver goes through the same steps: set up the windows, open, take input,
 * leave, return to the top menu. Drivers and window tasks meet in OxaWork.section: the list task
 * writes the cursor there, and the driver and the other windows read it. OxaTextLoad has to run
 * before the plug-in names can be shown.
 */
#include "game1/menu/terminal/simulation.h"

#include <cstdio>
#include <cstring>

#include "game1/engine/cd.h"
#include "game1/engine/pad.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_win.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/terminal/oxa_main.h"
#include "game1/menu/window.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
// Places 0 and 6 are named by texts of the release data this build does not
// carry; they stay empty until that table is known.
PC_OVL_DATA(02) const char *const ListText[OXA_PLACES] = {
    "", "Vudoveri", "Olvessa", "Ravosk Battleship", "Dadiruraz Irer", "Vethrane", "",
};
// Indexed by the same row as ListText; the two tables have to keep the same order.
PC_OVL_DATA(02) const s32 OxaSimulationScriptNoTbl[OXA_PLACES] = {
    0x300EF, 0x40149, 0x10333, 0x10419, 0x1058B, 0x1097D, 0x10B35,
};
PC_OVL_BSS(02) u8 *oxa_text;
// Maps a list row to its plug-in number, because the list shows owned plug-ins without gaps.
PC_OVL_BSS(02) u8 plugin_folder[16];
}

namespace {

constexpr s32 SOUND_CONFIRM = 1, SOUND_CANCEL = 2, SOUND_REFUSED = 5;
constexpr s32 Z = 0x1000;
const char kTexts[] = "data\\velkard\\oxa\\oxatxt.bin";
const u8 kEmpty[] = "";

enum : u8 { ST_SET = 0, ST_OPEN = 16, ST_INPUT = 17, ST_LEAVE = 240, ST_GONE = 241 };

// Laid over OxaWork.section, which OxaChangeTopLevel has zeroed. Step and countdown lie outside
// that area, so the two section records cannot disturb them.
struct SimWork {
  s32 cursor;  // -1 none
  u8 count;
  u8 pad[3];
  s32 scene;
};
struct PluginWork {
  s8 cursor;
  s8 count;
  s8 current;
};
static_assert(sizeof(SimWork) <= sizeof(OxaWork.section));

SimWork &sim() { return *(SimWork *)OxaWork.section; }
PluginWork &plug() { return *(PluginWork *)OxaWork.section; }

// The steps both sections take alike: opening, leaving and, once the
// leaving countdown is over, true: the section's windows have gone.
bool shared_step() {
  // The countdown set in ST_LEAVE gives the windows time to slide out. Set to 15 and lowered in
  // the same frame, it is first seen as 0 by the call 15 frames later, which returns true.
  switch (OxaWork.step) {
    case ST_OPEN:
      OxaWork.step = ST_INPUT;
      OxaWork.countdown = 11;
      return false;
    case ST_LEAVE:
      OxaWork.step = ST_GONE;
      OxaWork.countdown = 15;
      return false;
    case ST_GONE: return OxaWork.countdown == 0;
    default: return false;
  }
}

// Turns false as soon as the step is ST_LEAVE, which sends the title and the help line back out.
bool shown() { return OxaWork.step == ST_OPEN || OxaWork.step == ST_INPUT; }
bool near_event() { return GameLoopState.flags & GAME_FLAG_NEAR_EVENT; }

bool gone(sOxaObject *o, u8 section) { return oxa_window_gone(o, section); }

struct Pas {
  WindowDX window;
  eMessage title;
  sPrintRect clip;
};
struct Info {
  WindowDX window;
  sMenuInfo help;
  u8 text[160];
};
struct List {
  WindowSP list;
  sWindowSPItem items[OXA_PLACES + 2 > OXA_PLUGINS + 2 ? OXA_PLACES + 2 : OXA_PLUGINS + 2];
};
struct ExWin {
  eRibbon ribbon;
  eTagFont tag;
  eNumber number;
  s16 x;
};

// The window areas of the two sections.
constexpr u32 SIM_PAS_AT = 0, SIM_INFO_AT = 496, SIM_LIST_AT = 1408;
constexpr u32 PLUG_PAS_AT = 0, PLUG_INFO_AT = 968, PLUG_LIST_AT = 1816, PLUG_EX_AT = 8156;
static_assert(sizeof(Pas) <= SIM_INFO_AT && sizeof(Info) <= SIM_LIST_AT - SIM_INFO_AT);
static_assert(sizeof(Info) <= PLUG_LIST_AT - PLUG_INFO_AT && sizeof(List) <= PLUG_EX_AT - PLUG_LIST_AT);

template <class T>
T *at(u32 offset) {
  // Offsets are rounded up to 16, so 968 becomes 976 and 8156 becomes 8160.
  return (T *)(oxa_window_area() + ((offset + 15) & ~15u));
}

void pas(sOxaObject *o, Pas &w, const char *title, s32 width) {
  if (o->status == 0) {
    oxa_title_set(&w.window, width, Z);
    eMessageSet(&w.title, (const u8 *)title);
    w.title.mode = 32;
    return;
  }
  oxa_title_frame(&w.window, &w.clip, shown(), Z);
  oxa_message_at(&w.title, w.window.x + 32, w.window.y + 4, Z + 2);
  oxa_title_end(Z);
}

void info(sOxaObject *o, Info &w, s32 hidden_y, const u8 *text) {
  if (o->status == 0) {
    oxa_help_set(&w.window, &w.help, hidden_y, Z);
    return;
  }
  oxa_help_frame(&w.window, &w.help, text, shown(), hidden_y);
}

void list_set(List &w, const u8 *title, s32 width, s32 height, u8 rows) {
  WindowSP &l = w.list;
  memset(&l, 0, sizeof l);
  // x 528 lies just right of the 512-pixel screen; list_frame slides the list in from there.
  l.x = 528, l.y = 112, l.z = Z;
  l.w = (s16)width, l.h = (s16)height;
  l.columns = 1, l.rows = rows;
  l.draw = WINDOW_SP_CURSORS | WINDOW_SP_TEXTS;
  l.title = title;
  l.items = w.items;
  WindowSPSet(&l);
  l.state = WINDOW_OPEN;
}

s32 list_frame(List &w, s32 shown_x) {
  WindowSP &l = w.list;
  l.x = MoveSlide(l.x, (s16)(OxaWork.step == ST_INPUT ? shown_x : 528), 3.0f);
  WindowSPMain(&l);
  // Outside ST_INPUT the list gets no buttons, so its cursor stays put while it slides out.
  return WindowSPSelect(&l, OxaWork.step == ST_INPUT ? PadData[0].word2.repeat : 0);
}

}  // namespace

// Each limit is exclusive: scenario number 300 gives 4 places, 301 gives 5, and 114 or less gives
// none. The steps go straight from 0 to 3.
s32 oxa_places_for(s32 s) {
  if (s > 387) return 7;
  if (s > 344) return 6;
  if (s > 300) return 5;
  if (s > 161) return 4;
  if (s > 114) return 3;
  return 0;
}

extern "C" {

void OxaSimulation(void) {
  SimWork &s = sim();
  switch (OxaWork.step) {
    case ST_SET:
      OxaObjectTaskCreate(tskOxaSimulationPas, at<Pas>(SIM_PAS_AT));
      OxaObjectTaskCreate(tskOxaSimulationInfo, at<Info>(SIM_INFO_AT));
      OxaObjectTaskCreate(tskOxaSimulationList, at<List>(SIM_LIST_AT));
      s.count = (u8)oxa_places_for(MenuScenarioNoGet());
      // No row is chosen until the list task has run; the test in ST_INPUT refuses -1.
      s.cursor = -1;
      s.scene = 0;
      pc_log("terminal: simulator: %d places", s.count);
      // With no places the section goes straight to leaving, so the list never takes input.
      OxaWork.step = s.count ? ST_OPEN : ST_LEAVE;
      break;
    case ST_INPUT: {
      if (OxaWork.countdown) break;
      const u16 pressed = PadData[0].word2.pressed;
      if (s.cursor >= 0 && s.cursor < s.count && (pressed & ZGL_PAD_CIRCLE)) {
        if (near_event()) {
          s.scene = OxaSimulationScriptNoTbl[s.cursor];
          OxaWork.step = ST_LEAVE;
          oxa_sound(SOUND_CONFIRM);
        } else {
          oxa_sound(SOUND_REFUSED);
        }
      } else if (pressed & ZGL_PAD_CROSS) {
        oxa_sound(SOUND_CANCEL);
        OxaWork.step = ST_LEAVE;
      }
      break;
    }
    default:
      if (!shared_step()) break;
      // The scene has to be copied out before OxaChangeTopLevel, which zeroes the section area it
      // is stored in. It is 0 unless a place was confirmed.
      OxaSimulationNo = s.scene;
      OxaChangeTopLevel(OXA_TOP);
      return;
  }
  oxa_counting();
}

void tskOxaSimulationPas(sOxaObject *o, void *work) {
  if (gone(o, OXA_SIMULATOR)) return;
  pas(o, *(Pas *)work, "Environmental Simulator", 312);
}

void tskOxaSimulationInfo(sOxaObject *o, void *work) {
  if (gone(o, OXA_SIMULATOR)) return;
  Info &w = *(Info *)work;
  const SimWork &s = sim();
  const u8 *text = nullptr;
  if (s.cursor >= 0 && s.cursor < (s32)OXA_PLACES) {
    snprintf((char *)w.text, sizeof w.text, "Simulate %s.", ListText[s.cursor]);
    text = w.text;
  }
  info(o, w, 512, text);
}

void tskOxaSimulationList(sOxaObject *o, void *work) {
  if (gone(o, OXA_SIMULATOR)) return;
  List &w = *(List *)work;
  SimWork &s = sim();
  if (o->status == 0) {
    // Read once at set-up, so the rows keep their look for the visit, while the driver tests the
    // same flag again when a row is confirmed.
    const u8 dim = near_event() ? 0 : 1;
    u32 n = 0;
    for (; n < s.count && n < OXA_PLACES; ++n) w.items[n] = sWindowSPItem{(const u8 *)ListText[n], (s32)n, dim, {}};
    // Two more entries follow the places, a blank row and a zeroed one; `items` has its two extra
    // elements for them.
    w.items[n] = sWindowSPItem{kEmpty, 0, 0, {}};
    w.items[n + 1] = sWindowSPItem{};
    list_set(w, (const u8 *)"Information", 422, 174, 7);
    return;
  }
  s.cursor = list_frame(w, 32);
}

void OxaPlugin(void) {
  PluginWork &p = plug();
  switch (OxaWork.step) {
    case ST_SET: {
      OxaObjectTaskCreate(tskOxaPluginPas, at<Pas>(PLUG_PAS_AT));
      OxaObjectTaskCreate(tskOxaPluginInfo, at<Info>(PLUG_INFO_AT));
      OxaObjectTaskCreate(tskOxaPluginList, at<List>(PLUG_LIST_AT));
      OxaObjectTaskCreate(tskOxaPluginExWin, at<ExWin>(PLUG_EX_AT));
      memset(plugin_folder, 0, sizeof plugin_folder);
      const u16 flags = oxa_flag_word();
      u32 n = 0;
      // Packs the set bits to the front: flags 0x000A give numbers 1 and 3 in the first two rows
      // and a count of 2.
      for (u32 bit = 0; bit < 16; ++bit)
        if (flags & (1u << bit)) plugin_folder[n++] = (u8)bit;
      p.count = (s8)(n < OXA_PLUGINS ? n : OXA_PLUGINS);
      p.cursor = 0;
      p.current = (s8)plugin_folder[0];
      pc_log("terminal: plug-ins: %d listed", p.count);
      OxaWork.step = ST_OPEN;
      break;
    }
    case ST_INPUT:
      if (OxaWork.countdown) break;
      if (PadData[0].word2.pressed & ZGL_PAD_CROSS) {
        oxa_sound(SOUND_CANCEL);
        OxaWork.step = ST_LEAVE;
      }
      break;
    default:
      if (!shared_step()) break;
      OxaChangeTopLevel(OXA_TOP);
      return;
  }
  oxa_counting();
}

void tskOxaPluginPas(sOxaObject *o, void *work) {
  if (gone(o, OXA_PLUGIN)) return;
  pas(o, *(Pas *)work, "Plug-ins", 272);
}

void tskOxaPluginInfo(sOxaObject *o, void *work) {
  if (gone(o, OXA_PLUGIN)) return;
  const s8 n = plug().current;
  const u8 *text = n >= 0 && n < (s8)OXA_PLUGINS ? OxaPluginTextGet(n) + OXA_TEXT_DESCRIPTION : nullptr;
  info(o, *(Info *)work, 480, text);
}

void tskOxaPluginList(sOxaObject *o, void *work) {
  if (gone(o, OXA_PLUGIN)) return;
  List &w = *(List *)work;
  PluginWork &p = plug();
  if (o->status == 0) {
    s32 n = 0;
    for (; n < p.count; ++n) w.items[n] = sWindowSPItem{OxaPluginTextGet(plugin_folder[n]), n, 0, {}};
    w.items[n] = sWindowSPItem{kEmpty, 0, 0, {}};
    w.items[n + 1] = sWindowSPItem{};
    list_set(w, (const u8 *)"List", 400, 246, 10);
    return;
  }
  const s32 c = list_frame(w, 56);
  // A negative or out-of-range row leaves the last choice standing, so the description and the
  // number keep showing a listed plug-in.
  if (c >= 0 && c < p.count) {
    p.cursor = (s8)c;
    p.current = (s8)plugin_folder[c];
  }
}

void tskOxaPluginExWin(sOxaObject *o, void *work) {
  if (gone(o, OXA_PLUGIN)) return;
  ExWin &w = *(ExWin *)work;
  static const u8 kNum[] = "\x01Num";
  if (o->status == 0) {
    eRibbonSet(&w.ribbon, 0);
    w.ribbon.w = 256, w.ribbon.h = 24, w.ribbon.y = 48, w.ribbon.z = Z;
    eTagFontSet(&w.tag, kNum);
    eNumberSet(&w.number, 0);
    w.number.type = NUMBER_OF;
    w.number.digits = 1;
    w.x = -272;
    return;
  }
  const PluginWork &p = plug();
  w.x = MoveSlide(w.x, (s16)(shown() ? 0 : -272), 3.0f);
  w.ribbon.x = w.x;
  eRibbonMain(&w.ribbon);
  w.tag.x = (s16)(w.x + 120), w.tag.y = 52, w.tag.z = Z + 2;
  eTagFontMain(&w.tag);
  w.number.x = (s16)(w.x + 136), w.number.y = 52, w.number.z = Z + 2;
  // Two numbers in one word, the total in the upper half and the 1-based position in the lower:
  // the second of three plug-ins gives 0x00030002.
  w.number.value = (s32)((u32)(u16)p.count << 16 | (u16)(p.cursor + 1));
  eNumberMain(&w.number);
}

u8 *OxaTextLoad(u8 *work, void *loader) {
  u8 *a = (u8 *)(((uintptr_t)work + 15) & ~(uintptr_t)15);
  // Cleared before the read and again after a failed one, so a partly filled table cannot be taken
  // for texts.
  memset(a, 0, OXA_TEXT_BYTES);
  oxa_text = a;
  // `loader` is tested for null and not used otherwise: null reads the file directly, as
  // OxaFirstLoad asks for, and anything else goes through menu_load_within.
  if (loader) {
    if (menu_load_within(kTexts, a, OXA_TEXT_BYTES, 1) < 0) memset(a, 0, OXA_TEXT_BYTES);
  } else {
    const s32 r = zgl_cd_read_within(kTexts, a, OXA_TEXT_BYTES);
    if (r < 0) {
      pc_log("terminal: %s %s", kTexts, r == -2 ? "is larger than its 2048 bytes: not loaded" : "cannot be read");
      memset(a, 0, OXA_TEXT_BYTES);
    }
  }
  return a + OXA_TEXT_BYTES;
}

const u8 *OxaPluginTextGet(s32 n) {
  // A whole entry long, so a caller that adds OXA_TEXT_DESCRIPTION still points inside it.
  static const u8 kNone[OXA_TEXT_ENTRY] = {};
  if (!oxa_text) return kNone;
  // A number outside the table falls back to entry 0 instead of reading past the buffer.
  if (n < 0 || n >= (s32)OXA_PLUGINS) n = 0;
  u8 *e = oxa_text + OXA_TEXT_ENTRY * (u32)n;
  // The texts are the data's: each field ends inside its entry.
  e[OXA_TEXT_DESCRIPTION - 1] = 0;
  // The returned pointer leads into the shared text buffer, not to a copy; it becomes stale when
  // the work block is given up.
  e[OXA_TEXT_ENTRY - 1] = 0;
  return e;
}

}  // extern "C"
