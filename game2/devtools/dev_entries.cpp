/*
 * Runs developer test screens outside the normal game flow and lists them for launch by number or
 * name. The interactive screens share one shape: set up, then poll the first pad port, draw and
 * call dev_frame_end until a button, chord or menu answer ends them. State that must outlast a
 * frame sits in `es`, which the widget test, palette viewer, light dump and test accessors share,
 * while the choice test keeps its rows in `choices`. Near the end, the word and name tables are
 * paired by index and handed out through main_dev_programs.
 */
#include "game2/devtools/dev_entries.h"

#include <cmath>
#include <cstdio>

#include "common/engine/exit_chord.h"
#include "common/engine/memory.h"
#include "common/engine/pad_core.h"
#include "common/math/scalar.h"
#include "common/field/snapshot.h"
#include "common/screen/gs_reg.h"
#include "game2/battle/debug_config.h"
#include "game2/battle/result.h"
#include "game2/battle/scene.h"
#include "game2/battle/turn.h"
#include "game2/devtools/dev_words.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/devtools/test_menu.h"
#include "game2/effect/sef_engine.h"
#include "game2/field/assert.h"
#include "game2/field/game_work.h"
#include "game2/field/resource.h"
#include "game2/menu/file.h"
#include "game2/menu/menu_scene.h"
#include "game2/motion/ti_water.h"
#include "game2/ui/cursor.h"
#include "game2/ui/msg_window.h"
#include "game2/ui/panel.h"
#include "game2/ui/text_draw.h"
#include "platform/console/vif1_packet.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

using namespace zgs;

// The base and size the widget test and the battle test give GameResourceInit: 16 MB starting at
// 16 MB, so the range ends at 0x2000000.
constexpr u32 ARENA = 0x1000000, ARENA_BYTES = 0x1000000;
// (16, 16, 48, 128) as the clear colour's bytes, R lowest.
constexpr u32 UI_TEST_CLEAR = 0x80301010;
constexpr u32 RESET_CLEAR = 0x80000000;
constexpr u32 BATTLE_TEST_CLEAR = 0x80004000;  // (0, 64, 0, 128)
// The UI sets' slots are read into the CD arena, which the 256 KB the
// widgets' own use asks for cannot hold: the default arena, with its
// sub-buffer for the two shared slots.
constexpr u32 UI_SET_BUFFER_BYTES = 0x81000;
// Counted down once per draw_ui_test call, so it measures drawn frames, not time; at zero the
// window starts to close.
constexpr s32 TEXT_WINDOW_FRAMES = 60;
constexpr u32 GLOW_BUMP = 0x1000000;
constexpr u32 TEXT_WINDOW_DEPTH = 0x100;

// The rows' labels as the font's stream takes them: hiragana as EUC-JP
// pairs, katakana as one byte each (its EUC-JP trail byte less one), the
// long vowel mark as the bar 0xA1BD, Latin letters as ASCII.
const char *const kRowLabels[UI_TEST_ROWS] = {
    "\xe0\xa3\xf2\xe0\xca\xe4\xa1\xbd",             // main menu
    "\xec\xdb\xe0\xca\xe4\xa1\xbd",                 // vehicle menu
    "\xba\xa1\xbd\xd5(R2\xa4\xc7\xec\xa1\xbd\xc8",  // save (R2 load
    "\xa4\xc6\xa4\xaf\xa4\xb9\xa4\xc1\xa4\xe3",     // texture
    "\xcf\xc7\xea\xa5\xa2\xf2",                     // battle window
    "\xcf\xc7\xea\xc1\xaa\xc2\xf2",                 // battle choice
    "\xa1\xc9\xe8\xa3\xb9",                         // analyze
};
const char kTextWindowText[] = "\xa4\xa2\xa4\xa4\xa4\xa6\xa4\xa8\xa4\xaa";  // "a i u e o"

// uiTestScreen resets the cursor, the window and its frame count on entry. The counter and the log
// hook are left alone, so they keep their values from one visit to the next.
struct EntryState {
  s32 cursor = 0;
  s32 counter = 0;  // the palette viewer's
  FontTextBlock window{};
  s32 window_frames = 0;
  bool window_told = false;
  // Called without a null check by lightSetLogDump, so it must always point at a function;
  // light_log_for_tests turns null into LOG for this reason.
  void (*log)(const void *, const char *) = LOG;
};
EntryState es;

// Returns a reference, not a copy, so a waiting loop that calls it again reads the port's present
// state.
const PadPort &pad() { return PadData[0]; }

// What a row runs that this build does not have: said once a visit.
void not_built(s32 row, const char *what) { pc_log("ui test: row %d (%s) is not in this build", (int)row, what); }

// Rows 0 and 2 hand over to whole menu loops, so the CD arena uiTestScreen opened is closed before
// them and reopened after. The reopening matters to the caller, which closes the arena once more
// when it leaves.
void run_row(s32 row) {
  switch (row) {
    case 0:
      zglCdArenaClose();
      menuSceneRunLoop();
      zglCdArenaOpen(nullptr, 0);
      break;
    case 1: not_built(row, "the vehicle menu"); break;
    case 2:
      zglCdArenaClose();
      // R2 is sampled at the moment the row is run: held gives the load screen, otherwise the save
      // screen.
      MenuFileMain(pad().buttons & ZGL_PAD_R2 ? FILE_SCREEN_LOAD : FILE_SCREEN_SAVE);
      zglCdArenaOpen(nullptr, 0);
      break;
    case 3: TexturTest(); break;
    case 4: not_built(row, "the text entries"); break;
    case 5: not_built(row, "the choice menus"); break;
    default: not_built(row, "the analyze panel"); break;
  }
}

// Starts from a freshly initialised block each time, so SELECT pressed while a window is up
// restarts it with a full 60 frames. Initialisation has to come first, since the position, size,
// text and layout are written into the block afterwards.
void open_text_window() {
  fontObjInitBlock(&es.window);
  fontObjSetPosition(&es.window.panel, 32, 400);
  fontObjSetSize(&es.window.panel, 448, 32);
  fontObjSetDrawBits(&es.window.panel, TEXT_WINDOW_DEPTH);
  es.window.layout.x = 8, es.window.layout.y = 4;
  fontObjSetText(&es.window, kTextWindowText);
  fontObjSubStartOpen(&es.window);
  es.window_frames = TEXT_WINDOW_FRAMES;
  es.window_told = false;
}

// One frame's picture: the title and the cursor's row in the UI sets' cells,
// the rows' labels, the text window while it is up.
void draw_ui_test() {
  fontObjResetAndBuild();
  textDrawTitle(0, 0, 0, "Widget Test");
  // Rows stand 20 lines apart from y = 40, so row 3 is at y = 100; the cursor mark below uses the
  // same sum, 12 pixels further left. Change both together.
  for (s32 i = 0; i < UI_TEST_ROWS; ++i) textDrawSegment(40, 40 + 20 * i, kRowLabels[i], i == es.cursor ? TEXT_PULSE : 0);
  textDrawSegment(28, 40 + 20 * es.cursor, ">", 0);
  textDrawGlyphString(300, 40, "Row", 0x80000000);
  textDrawDigitsZero(360, 44, es.cursor, 2);
  // The panel's state keeps the drawing going after the count has run out, so that the closing
  // movement is still seen. An idle panel with no frames left means closed; idle with frames left
  // means standing open.
  if (es.window_frames > 0 || es.window.panel.state != UI_PANEL_IDLE) {
    // The decrement comes before the test: of 60 frames, the 60th draw starts the close and still
    // draws the window.
    if (es.window_frames > 0 && --es.window_frames == 0) fontObjSubStartClose(&es.window);
    fontObjDrawText(&es.window);
    // Said once a window, when it stands open with its text revealed.
    const bool open = es.window_frames > 0 && es.window.panel.state == UI_PANEL_IDLE &&
                      (es.window.layout.flags & FONT_LAYOUT_END);
    // The open condition holds for many frames in a row; this latch limits the log to one line
    // until open_text_window clears it.
    if (open && !es.window_told) {
      es.window_told = true;
      pc_log("ui test: text window open");
    }
  }
}

// Two menus of options, each ended by a null row.
struct ChoiceList {
  // The pointer arrays have one element more than the value and flag arrays, for the null that
  // ends the list.
  static constexpr s32 MAIN = 19, SUB = 4;
  const char *main[MAIN + 1], *sub[SUB + 1];
  s16 mainValues[MAIN], subValues[SUB];
  u8 mainFlags[MAIN], subFlags[SUB];
};
// Kept in static storage because the menus are opened with pointers into these arrays, which must
// not vanish with a stack frame.
ChoiceList choices;
const char kChoiceText[] = "\xc1\xaa\xc2\xf2\xbb\xe8";  // "sentakushi", an option

// `rows` must have room for n + 1 pointers, `values` and `flags` for n. Each value falls in 0 to
// 127 (a random 200 becomes 72), and the low bit of a second draw picks flag 3 or 0.
void fill_choices(const char **rows, s16 *values, u8 *flags, s32 n) {
  for (s32 i = 0; i < n; ++i) {
    rows[i] = kChoiceText;
    values[i] = (s16)(zglSRand() & 127);
    flags[i] = (zglSRand() & 1) ? 3 : 0;
  }
  rows[n] = nullptr;
}

}  // namespace

extern "C" {

// Sets up resources, camera and the CD arena before the font globals, then loops until CROSS. Each
// pass moves the cursor, runs a chosen row to its end, and only then draws, so the picture shows
// the cursor's new place in the same frame.
void uiTestScreen(void) {
  GameResourceInit(ARENA, (s32)ARENA_BYTES);
  zglRenderClearFrame();
  zglStudioMainCameraInit();
  dev_frame_end();
  zglRenderClearColor(UI_TEST_CLEAR);
  zglRenderClearFrame();
  zglCdArenaOpen(nullptr, 0);
  zglCdBufferAlloc(UI_SET_BUFFER_BYTES);
  fontObjInitGlobals();
  es.cursor = 0;
  es.window = FontTextBlock{};
  es.window_frames = 0;
  pc_log("ui test: ready");
  // CROSS already held on entry skips the loop altogether, and only the arena is closed again.
  if (!(pad().buttons & ZGL_PAD_CROSS)) {
    while (!(pad().pressed & ZGL_PAD_CROSS)) {
      const u16 r = pad().repeatA;
      // Both directions wrap: Down from row 6 goes to 0, Up from row 0 goes to 6.
      if (r & ZGL_PAD_DOWN) es.cursor = es.cursor + 1 < UI_TEST_ROWS ? es.cursor + 1 : 0;
      if (r & ZGL_PAD_UP) es.cursor = es.cursor ? es.cursor - 1 : UI_TEST_ROWS - 1;
      if (pad().pressed & ZGL_PAD_CIRCLE) {
        pc_log("ui test: row %d", (int)es.cursor);
        run_row(es.cursor);
        // A row's screen may leave its own clear colour or a raised title flag behind. Both are
        // put right here, so the flag does not outlive the row that raised it.
        zglRenderClearColor(UI_TEST_CLEAR);
        gameWork.flags &= ~GAME_FLAG_TO_TITLE;
      }
      if (pad().pressed & ZGL_PAD_SELECT) open_text_window();
      draw_ui_test();
      dev_frame_end();
    }
  }
  zglCdArenaClose();
}

void TexturTest(void) {
  char path[] = "nerumato\\battle01.ztx";
  // Rounds the end of the work area up to 64 bytes, for example 0x1001 to 0x1040. WorkEnd itself
  // is not moved, so this memory is only borrowed, and a later claim from WorkEnd can take it
  // over.
  const ps2addr at = (WorkEnd + 63) & ~63u;
  const s32 n = zglCdReadFile(path, (void *)(uintptr_t)at, 0, nullptr);
  pc_log("texture test: %s, %d bytes", path, (int)n);
  // CROSS held during the read leaves before the viewer shows a frame; the file has still been
  // read and logged.
  if (pad().buttons & ZGL_PAD_CROSS) return;
  while (!(pad().pressed & ZGL_PAD_CROSS)) {
    debugCounterStepAndDraw();
    dev_frame_end();
  }
}

void debugCounterStepAndDraw(void) {
  const u16 r = pad().repeat;
  // The mask makes the counter wrap within 15 bits: 0 stepped left becomes 32767, and 32767
  // stepped right becomes 0.
  if (r & ZGL_PAD_RIGHT) es.counter = (es.counter + 1) & 0x7FFF;
  if (r & ZGL_PAD_LEFT) es.counter = (es.counter - 1) & 0x7FFF;
  zglFontDebugPrintf(16, 16, "%8d", (int)es.counter);
  // x 1791.5 .. 2303.5, y 1823.4375 .. 2271.4375 in 1/16 pixels.
  const u32 x0 = 1791 * 16 + 8, y0 = 1823 * 16 + 7, x1 = 2303 * 16 + 8, y1 = 2271 * 16 + 7;
  // The UV values are in 1/16 texel, so 512 * 16 spans the whole texture. The rectangle is 512
  // pixels wide but 448 lines high, so the picture keeps its width and is squeezed vertically by
  // an eighth.
  const u128 q[] = {
      ad_tag(6),
      ad(TEXFLUSH, 0),
      ad(TEX0_1, tex0(0x3C00, 8, PSMT8, 9, 9, 0, 1, 0x3C00u + (u32)es.counter, PSMCT32, 0)),
      ad(PRIM, PRIM_SPRITE | PRIM_TME | PRIM_FST),
      ad(UV, uv(0, 0)),
      ad(XYZ2, xyz2(x0, y0, 0)),
      ad(UV, uv(512 * 16, 512 * 16)),
      ad(XYZ2, xyz2(x1, y1, 0)),
  };
  // The 52 quadwords of the original block were this sprite and its
  // register writes; in the frame packet, drawn after the frame's clear.
  ZglPacket *p = pCurrentPacket;
  const u32 n = sizeof q / sizeof q[0];
  // Asks room for one quadword beyond the data, for the packet's own tag and direct code: 8
  // quadwords of data need 144 bytes. With no packet or no room the sprite is dropped for this
  // frame, though the counter has already stepped.
  if (!p || !zgl_packet_room(p, 16 * (n + 1))) return;
  // The data must go in between opening and closing the direct code, because closing it is what
  // settles the transfer's length.
  sceVif1PkCnt(&p->pk, 0);
  sceVif1PkOpenDirectCode(&p->pk, 0);
  sceVif1PkAddDirectDataN(&p->pk, q, (int)n);
  sceVif1PkCloseDirectCode(&p->pk);
}

// Movement is per call, not per second: a stick value of 100 shifts the actor by 0.1 each time. A
// null actor is ignored.
void glowUpdateFromPad(ZorvActor *actor) {
  if (!actor) return;
  const PadPort &p = pad();
  actor->position[0] += 0.001f * (f32)p.lxDz;
  actor->position[2] += 0.001f * (f32)p.lyDz;
  if (p.buttons & ZGL_PAD_UP) actor->position[1] += 0.1f;
  if (p.buttons & ZGL_PAD_DOWN) actor->position[1] -= 0.1f;
  // Heading changes only while the stick is off centre, so a released stick keeps the last facing.
  // A push along positive lyDz gives angle 0, along positive lxDz a quarter turn.
  if (p.lxDz || p.lyDz) actor->rotation[1] = atan2f((f32)p.lxDz, (f32)p.lyDz);
}

void glowRunScene(void) {
  tiWaterInitStudio();
  u32 bump = GLOW_BUMP;
  // The development host's files, named relative to its working folder.
  const u32 model = testLoadFile(&bump, "host0:/home/zorv/work/murto/glow3.pxy");
  const u32 texture = testLoadFile(&bump, "host0:/home/zorv/work/murto/glow3.txy");
  // A load result of 0 counts as missing. The general assertion is told first, then one for each
  // absent file, and the scene carries on to its loop regardless.
  if (!model || !texture) {
    assertFailed("pLandscape", "../glow.euc", __LINE__);
    if (!model) assertFailed("pLandscape->rsrc[ZAct_Rsrc_MDL]", "../glow.euc", __LINE__);
    if (!texture) assertFailed("pLandscape->rsrc[ZAct_Rsrc_TEX]", "../glow.euc", __LINE__);
  }
  // The character's files come from the same folder: none here, so no
  // character stands in the scene and the pad moves nothing.
  char citizen[] = "murto\\citizen.ztx";
  zglCdReadFile(citizen, (void *)(uintptr_t)bump, 0, nullptr);
  while (!dev_exit_chord()) {
    zglRenderClearFrame();
    // L2 reads the file again to the same address, over what the previous read left there.
    if (pad().pressed & ZGL_PAD_L2) zglCdReadFile(citizen, (void *)(uintptr_t)bump, 0, nullptr);
    dev_frame_end();
  }
  zglRenderClearFrame();
}

void resetWaitForPad(void) {
  for (;;) {
    const u16 held = pad().buttons;
    // Both buttons must be down together; the comparison with the full mask rejects either one
    // alone. Tested before drawing, so holding them on entry returns without a frame.
    if ((held & (ZGL_PAD_SELECT | ZGL_PAD_START)) == (ZGL_PAD_SELECT | ZGL_PAD_START)) return;
    zglFontDebugPrintf(8, 8, "RESET");
    zglRenderClearFrame();
    dev_frame_end();
  }
}

// Menu 0 is the main list and menu 1 the sub list; `sub` says which of them the pad buttons act
// on. A menu's result is read only once the menu is no longer open.
s32 choiceMenuTest(void) {
  fill_choices(choices.main, choices.mainValues, choices.mainFlags, ChoiceList::MAIN);
  fill_choices(choices.sub, choices.subValues, choices.subFlags, ChoiceList::SUB);
  choiceMenuResetAll();
  choiceMenuOpen(0, 30, 200, 420, 111, 1, 2, 0, choices.main, choices.mainValues, choices.mainFlags);
  bool sub = false;
  for (;;) {
    const u16 pressed = pad().pressed;
    if (!sub) {
      if (pressed & ZGL_PAD_CROSS) choiceMenuClose(0);
      if (!choiceMenuIsOpen(0)) return choiceMenuGetResult(0);
      if (pressed & ZGL_PAD_TRIANGLE) {
        // The main list stays open but inactive under the sub list, so it can be made active again
        // if nothing is chosen there.
        choiceMenuSetActive(0, 0);
        choiceMenuOpen(1, 30, 330, 420, 39, 1, 2, 0, choices.sub, choices.subValues, choices.subFlags);
        sub = true;
      }
    } else {
      if (pressed & ZGL_PAD_CROSS) choiceMenuClose(1);
      if (!choiceMenuIsOpen(1)) {
        const s32 r = choiceMenuGetResult(1);
        // A non-zero sub result closes the main list too and ends the test; 0 gives control back
        // to the main list.
        if (r != 0) {
          choiceMenuClose(0);
          return r;
        }
        choiceMenuSetActive(0, 1);
        sub = false;
      }
    }
    // Every menu is updated each frame, including the inactive main list beneath the sub list.
    for (s32 i = 0; i < CHOICE_MENUS; ++i) choiceMenuUpdate(i);
    GameSnapShotCheck();
    dev_frame_end();
  }
}

void LOG(const void *, const char *) {}

void lightSetLogDump(const sLightSet *set) {
  if (!set) return;
  // The groups are walked with one running index, so their order and counts must match the layout
  // of set->v. They add up to 24; sSha, for example, starts at index 15, after 7 and 8.
  static const struct {
    const char *label;
    s32 count;
  } parts[] = {{"sDir", 7}, {"sCol", 8}, {"sSha", 3}, {"sPntP", 3}, {"sPntC", 3}};
  s32 v = 0;
  for (const auto &p : parts)
    for (s32 i = 0; i < p.count; ++i) es.log(&set->v[v++], p.label);
}

// Each round enters the scene, asks the configuration screen, fights, and tears the scene down
// before the next. The resource, scene and effect set-up ahead of the loop is done once for all
// rounds.
void battleTestLoop(void) {
  zglRenderClearFrame();
  zglRenderClearColor(BATTLE_TEST_CLEAR);
  GameResourceInit(ARENA, (s32)ARENA_BYTES);
  ov01InitAll();
  // The field's start initialises the effect engine; the test battle comes
  // before any field, and its attacks' effects need it.
  sefInitEffect();
  ov01StudioCameraSetup();
  menuSceneReset();
  msgResetAll();
  for (;;) {
    ov01SceneEnter();
    // Leaves with the scene already entered, which is why the end and release are repeated after
    // the loop.
    if (!configMenuRun(1)) break;
    ov01SceneLoop();
    ov01SceneEnd();
    GameResArenaRelease();
    const s32 code = battleRetCodeGet();
    pc_log("battle test: battle ended, code %d", (int)code);
    // Only codes 1 and 3 go through the result scene; any other code returns straight to the next
    // configuration screen.
    if (code == 1 || code == 3) {
      zglCdArenaOpen(nullptr, 0);
      battleResultScene(0);
    }
    dev_frame_end();
  }
  ov01SceneEnd();
  GameResArenaRelease();
  zglRenderClearFrame();
}

void emptyTestHook(void) {}

PC_CODE_MAP(DEV_WORD_OVERLAY, DEV_ADDRESS_UI_TEST, uiTestScreen);
PC_CODE_MAP(DEV_WORD_OVERLAY, DEV_ADDRESS_CHOICE_TEST, choiceMenuTest);
PC_CODE_MAP(DEV_WORD_OVERLAY, DEV_ADDRESS_BATTLE_TEST, battleTestLoop);

}  // extern "C"

namespace {

// Packs the overlay number plus 8 into the top byte and the address into the low 24 bits. With
// overlay 1 and address 0x00123456 the word would be 0x09123456.
constexpr u32 word(u32 address) { return (u32)(DEV_WORD_OVERLAY + 8) << 24 | (address & 0x00FFFFFF); }

// A word's index is its program number, and slot 0 is left empty so that numbers start at 1.
// Inserting a word in the middle shifts all later ones, and kDevNames must be renumbered to match.
const u32 kDevWords[] = {
    0,
    word(DEV_ADDRESS_TEST_MENU),
    word(DEV_ADDRESS_TEST_SCREENS),
    word(DEV_ADDRESS_FONT_TEST),
    word(DEV_ADDRESS_PAD_TEST),
    word(DEV_ADDRESS_HDD_TEST),
    word(DEV_ADDRESS_MEMCARD_TEST),
    word(DEV_ADDRESS_RESOURCE_TEST),
    word(DEV_ADDRESS_IPU_TEST),
    word(DEV_ADDRESS_SOUND_TEST),
    word(DEV_ADDRESS_CAPTION_TEST),
    word(DEV_ADDRESS_KANJI_TEST),
    word(DEV_ADDRESS_EDGE_TEST),
    word(DEV_ADDRESS_UI_TEST),
    word(DEV_ADDRESS_CHOICE_TEST),
    word(DEV_ADDRESS_BATTLE_TEST),
};
const DevProgramName kDevNames[] = {
    {"testMenuRun", 1},     {"testScreenMenu", 2}, {"FontTest", 3},       {"PadTest", 4},
    {"HddTest", 5},         {"MemcardTest", 6},    {"CdSlotTest", 7},     {"IpuMovieTest", 8},
    {"SoundTest", 9},       {"MovieListTest", 10}, {"KanjiCheckTest", 11}, {"EdgeTest", 12},
    {"uiTestScreen", 13},   {"choiceMenuTest", 14}, {"battleTestLoop", 15},
};

}  // namespace

// The list is static because callers get a reference; its counts come from the array sizes, so
// added rows are included without further change.
const DevPrograms &main_dev_programs(void) {
  static const DevPrograms list = {kDevWords, (int)(sizeof kDevWords / sizeof kDevWords[0]), kDevNames,
                                   (int)(sizeof kDevNames / sizeof kDevNames[0])};
  return list;
}

s32 ui_test_cursor(void) { return es.cursor; }
s32 debug_counter(void) { return es.counter; }
// Masked like the pad steps, so a test cannot put the counter outside its 15 bits.
void debug_counter_set_for_tests(s32 value) { es.counter = value & 0x7FFF; }
void light_log_for_tests(void (*hook)(const void *data, const char *label)) { es.log = hook ? hook : LOG; }
