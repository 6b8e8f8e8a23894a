/*
 * Runs the developers' test programs from menus that draw, close the frame with dev_frame_end()
 * and watch for the exit chord. The cursors live in one State object, so the physics and movie
 * choices survive leaving their screens, and the same object holds the program table and battle
 * function that tests can replace. The battle loop goes from the configuration screen to the grid
 * to a battle and back again. Tables at the end tie the entry points to console code addresses and
 * to the names a program can be started by.
 */
#include "game1/devtools/dev_programs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game1/actors/align.h"
#include "game1/battle/battle_debug.h"
#include "game1/battle/battle_proc.h"
#include "game1/battle/presentation/gr.h"
#include "game1/console_game1.h"
#include "game1/devtools/evt_tools.h"
#include "common/engine/exit_chord.h"
#include "game1/devtools/hdd_test.h"
#include "game1/devtools/memcard_test.h"
#include "game1/devtools/physics_tests.h"
#include "game1/devtools/screen_tests.h"
#include "game1/devtools/setup_tests.h"
#include "game1/devtools/terminal_font_tests.h"
#include "game1/devtools/ztx_decode.h"
#include "common/engine/clock.h"
#include "common/field/title_pass.h"
#include "game1/engine/db.h"
#include "game1/engine/font.h"
#include "common/engine/menu.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/field/movie.h"
#include "game1/menu/menu_work.h"
#include "game1/stage/resource.h"
#include "game1/world/party.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr u32 kGreen = 0x80004000, kBlack = 0x80000000;  // 0xAABBGGRR
// Sixteen megabytes starting at the sixteen megabyte mark, so the arena ends at 0x2000000, the top
// of the console's 32 MB main memory.
constexpr s32 kMovieArena = 0x1000000, kMovieArenaBytes = 0x1000000;

// "ムービープレーヤー", the name, and how to use the check, in EUC-JP after the
// style and position codes.
const char kMovieHelp[] =
    "\x0b\x15\x02\x01\x08"
    "\xa5\xe0\xa1\xbc\xa5\xd3\xa1\xbc\xa5\xd7\xa5\xec\xa1\xbc\xa5\xe4\xa1\xbc\n\n\n%s\n\n\xbe\xe5\xb2"
    "\xbc\xa4\xc7\xc1\xaa\xc2\xf2\xa1\xa3\n\n\xa1\xfb\xa5\xdc\xa5\xbf\xa5\xf3\xa4\xf2\xb2\xa1\xa4\xb9"
    "\xa4\xc8\xb9\xf5\xb2\xe8\xcc\xcc\xa4\xc7\xc2\xd4\xb5\xa1\xa4\xb7\xa4\xde\xa4\xb9\xa1\xa3\n\n\xa4"
    "\xbd\xa4\xce\xbe\xf5\xc2\xd6\xa4\xc7\xa4\xb5\xa4\xe9\xa4\xcb\xa1\xfb\xa5\xdc\xa5\xbf\xa5\xf3\xa4"
    "\xc7\xba\xc6\xc0\xb8\xb3\xab\xbb\xcf\xa1\xa3\n\n\xba\xc6\xc0\xb8\xc3\xe6\xa4\xcf\xa5\xb2\xa1\xbc"
    "\xa5\xe0\xc3\xe6\xa4\xc8\xc6\xb1\xa4\xb8\xc1\xe0\xba\xee\xa4\xac\xb2\xc4\xc7\xbd\xa1\xa3\n\n\xba"
    "\xc6\xc0\xb8\xa4\xac\xbd\xaa\xce\xbb\xa4\xb9\xa4\xeb\xa4\xc8\xa4\xde\xa4\xbf\xb9\xf5\xb2\xe8\xcc"
    "\xcc\xa4\xc7\xc2\xd4\xb5\xa1\xa1\xa3\n\n\xa4\xbd\xa4\xb3\xa4\xc7\xa1\xfb\xa5\xdc\xa5\xbf\xa5\xf3"
    "\xa4\xf2\xb2\xa1\xa4\xb9\xa4\xc8\xa4\xb3\xa4\xce\xb2\xe8\xcc\xcc\xa4\xcb\xcc\xe1\xa4\xea\xa4\xde"
    "\xa4\xb9\xa1\xa3";

const char *const kMovies[DEV_MOVIES] = {
    "prologue", "10OP",    "1001_1",  "10B01_1", "1003B2",  "1004_1",  "1005",    "1006",    "1008_2",  "1010_1",
    "1011_2",   "1017",    "1019_1",  "1020_1",  "1022",    "1028",    "1032",    "1033",    "1035",    "1038B",
    "1039",     "1039B",   "1040",    "1041_1",  "1043_1",  "1044B",   "2000_1",  "2001A_1", "2002B_1", "2004C_1",
    "2004D_2",  "2006_1",  "2007",    "2007B",   "2007C_1", "2007C_2", "2010",    "2012B",   "2015",    "2017",
    "2018",     "2031_1",  "2031_2",  "2032",    "2033A",   "2033B",   "2034",    "2044A",   "2046",    "2048",
    "2051",     "2053",    "2055",    "2056A",   "2057",    "2058A",   "2064_1",  "2064_2",  "3000",    "3003A",
    "3003E",    "3007",    "3008A",   "3008B",   "3009D",   "3010",    "3011",    "3014_1",  "3015",    "3016_1",
    "3017_1",   "3020",    "3021_1",  "3022",    "3026A",   "3027_1",  "3028B",   "3035",    "3036I",   "3037",
    "3039A",    "3039B_1", "3039C",   "3040",    "3042",    "3045",    "3046A",   "3046B",   "3047B",   "3047C",
    "3047D",    "3048",    "3050C1_9", "3050C2", "3052",    "3054B2",  "3055_1",  "3056A",   "3056B",   "3056C",
    "3058A",    "3058B",   "3058D",
};

const char *const kPhysicsLabels[PHYSICS_TESTS] = {"\vHairTest", "\vWindTest", "\vColliTest"};
// The menus' title lines were the developers' own: none here.
const char kPhysicsTitle[] = "\v";

// The programs of the list by word, as ZORV_PC_DEV_PROGRAM names them.
const DevProgramName kNamedWords[] = {
    {"TestProgramMenu", 1}, {"OverlayCallTest", 3}, {"BattleTestLoop", 5},  {"ScreenTestMenu", 6},
    {"FieldSetupTestMenu", 7}, {"FieldTestStub", 8}, {"PhysicsTestMenu", 9}, {"BlankScreenTest", 10},
    {"EffectTestMain", 11}, {"BattleTestStub", 12},
};

// The two pointers start on the real table and the real battle, and the test setters put these
// back when given null. The cursors are list indexes and must stay inside their lists, since they
// are used unchecked.
struct State {
  const TestProgram *programs = func_51;
  s32 (*battle)(void) = battleProc;
  s32 movie = 0;
  s32 physics = 0;
};
State st;

const sPadButtons &pad() { return PadData[0].word1; }

// The engine menu's page with room for the seven items.
struct ProgramPage {
  sMenuPage head;
  sMenuItem more[TEST_PROGRAMS - 1];
  // Indexes from the byte offset of the page's own items, so entry 0 lies in `head` and later ones
  // run on into `more`. This holds only while the items are the last thing in sMenuPage and no
  // padding follows them.
  sMenuItem &item(int i) {
    return reinterpret_cast<sMenuItem *>(reinterpret_cast<char *>(this) + offsetof(sMenuPage, items))[i];
  }
};

// Frames until CIRCLE is newly pressed (or the exit chord).
bool wait_circle() {
  // A frame is ended before the first test, so the press that led here is not taken as the one
  // being waited for.
  do {
    dev_frame_end();
    if (dev_exit_chord()) return false;
  } while (!(pad().pressed & ZGL_PAD_CIRCLE));
  return true;
}

}  // namespace

extern "C" {

const u32 title_dummy_table[DEV_PROGRAM_WORDS] = {
    0,          0x63257EC0, 0x0AA003F8, 0x6325A1C0, 0x0BA00070, 0x01A00000, 0x0226F4D8,
    0x012BCE98, 0x012CB1A8, 0x012D9100, 0x012DC3F0, 0x012DD8F8, 0x01A31340, 0x0CA00000,
    0x50A00000, 0,          0x63A02090, 0x63A0E228, 0x63A0ABE8, 0x63A039A8, 0,
};

const TestProgram func_51[TEST_PROGRAMS] = {
    {"FONT", FontTest},         {"UMLDISP", UmlDispTest},  {"HDD", HddTest},         {"MEMCARD", MemcardTest},
    {"DATABASE", DatabaseTest}, {"MOVIE", ZorvMovieCheck}, {"ZTX DECODE", ZtxDecode},
};

void TestProgramMenu(void) {
  PadData[0].threshold[0] = PadData[0].threshold[1] = 64;
  zglRenderClearFrame();
  zglRenderClearColor(kGreen);
  for (;;) {
    // The menu is reset and its page rebuilt on every round, so nothing a test program did to the
    // menu carries over into the next choice.
    zglMenuInitial();
    ProgramPage page{};
    page.head.count = TEST_PROGRAMS;
    page.head.initial = 0;
    page.head.frames = 16;  // opening frames, and the line step they reach
    page.head.cancel_value = -1;
    // Item values start at 1 because 0 in `result` means that nothing has been chosen yet; program
    // i therefore answers i + 1.
    for (int i = 0; i < TEST_PROGRAMS; ++i) page.item(i) = {st.programs[i].label, i + 1};
    s32 result = 0;
    sMenuDesc desc{};
    desc.kind = ZGL_MENU_LIST;
    desc.x = 8, desc.y = 16, desc.spacing = 16;  // a debug text line
    desc.cancel_value = -1;
    // The menu works through pointers to `page` and `result` in this scope, so both must outlive
    // the selection loop below.
    desc.root = &page.head;
    desc.result = &result;
    zglMenuOpen(-1, &desc);
    while (!result) {
      if (dev_exit_chord()) result = -1;
      zglFontDebugPrintf(0, 0, "SELECT");
      zglMenuDraw();
      sZglDate d;
      zglClockRead(&d);
      db_debug_printf(128, 16, "%4d.%2d.%2d\n%2d.%2d.%2d", d.year, d.month, d.day, d.hour, d.minute, d.second);
      zglFRand();
      // Once there is a result the frame is left open: the chosen program or the dev_frame_end()
      // after it closes it.
      if (!result) dev_frame_end();
    }
    // Cancel and the exit chord both arrive as -1. The range test also guards the table index that
    // follows.
    if (result < 1 || result > TEST_PROGRAMS) {
      zglRenderClearDepth();
      zglMenuInitial();
      return;
    }
    const TestProgram &p = st.programs[result - 1];
    // An entry without a function is logged and the menu simply opens again.
    if (p.program) {
      pc_log("test programs: \"%s\" runs", p.label);
      p.program();
      pc_log("test programs: \"%s\" returned", p.label);
    } else {
      pc_log("test programs: \"%s\" is not in this build", p.label);
    }
    dev_frame_end();
  }
}

// Runs at most one test and then returns, 0 in either case; the cursor stays where it was for the
// next visit.
s32 PhysicsTestMenu(void) {
  zglRenderClearFrame();
  dev_frame_end();
  while (!dev_exit_chord()) {
    // Movement uses the auto-repeating buttons while the choice uses the new press, so holding
    // CIRCLE does not start a test. With three tests, Down from 2 goes to 0 and Up from 0 goes to
    // 2.
    const u16 r = pad().repeat;
    if (r & ZGL_PAD_DOWN) st.physics = st.physics + 1 >= PHYSICS_TESTS ? 0 : st.physics + 1;
    if (r & ZGL_PAD_UP) st.physics = st.physics - 1 < 0 ? PHYSICS_TESTS - 1 : st.physics - 1;
    if (pad().pressed & ZGL_PAD_CIRCLE) {
      funclist[st.physics]();
      return 0;
    }
    zglFontDebugPrintf(0, 0, "%s", kPhysicsTitle);
    for (int i = 0; i < PHYSICS_TESTS; ++i) zglFontDebugPrintf(16, 16 + 8 * i, "%s", kPhysicsLabels[i]);
    // Uses the same row formula as the labels, 16 + 8 * index, so the mark stays beside its line:
    // the last of the three is at y 32. Change both together.
    zglFontDebugPrintf(8, 16 + 8 * st.physics, "\v\x1b\x1c");
    dev_frame_end();
  }
  return 0;
}

void ZorvMovieCheck(void) {
  GameResourceInit(kMovieArena, kMovieArenaBytes);
  zglFontLoad(0, 0);
  while (!dev_exit_chord()) {
    // The text grows only by the movie name put in for %s. The longest name has eight characters,
    // so sixteen spare bytes are enough; a much longer name would cut off the end of the help.
    static char help[sizeof kMovieHelp + 16];
    snprintf(help, sizeof help, kMovieHelp, kMovies[st.movie]);
    zglFontDebugPrintf(0, 0, "%s", help);
    const u16 r = pad().repeat;
    // Up and Down held together cancel out. The cursor wraps between 0 and DEV_MOVIES - 1.
    if ((r & ZGL_PAD_UP) && !(r & ZGL_PAD_DOWN)) st.movie = st.movie ? st.movie - 1 : DEV_MOVIES - 1;
    else if ((r & ZGL_PAD_DOWN) && !(r & ZGL_PAD_UP)) st.movie = st.movie + 1 < DEV_MOVIES ? st.movie + 1 : 0;
    if (pad().pressed & ZGL_PAD_CIRCLE) {
      zglRenderClearColor(kBlack);
      // The first CIRCLE starts the movie from a black screen and the next one, after it ends,
      // returns to the list. The exit chord during the first wait skips playback, and the green
      // background comes back either way.
      if (wait_circle()) {
        char path[64];
        snprintf(path, sizeof path, "data\\movie\\mpeg2\\%s.pss", kMovies[st.movie]);
        GameMpeg2Play(path, 0);
        zglRenderClearFrame();
        wait_circle();
      }
      zglRenderClearColor(kGreen);
    }
    dev_frame_end();
  }
  // Pairs with the load on entry: this screen runs with font 0 and leaves font 1 loaded for
  // whatever follows.
  zglFontLoad(1, 0);
}

void OverlayCallTest(void) { func_00A0A5F0(); }

void dummy_func(void) {
  // The routines read a vector and write a matrix: zero ones, not nothing.
  const ZglVector none = {0, 0, 0, 0};
  ZglMatrix out;
  alignXAxis(&none, &out);
  alignYAxis(&none, &out);
  alignZAxis(&none, &out);
  func_00A0A5F0();
}

void FieldTestStub(void) {}
void BattleTestStub(void) {}

void BattleTestLoop(void) {
  zglRenderClearColor(kGreen);
  zglRenderClearFrame();
  entryFirstInit();
  PartyDataInit2();
  for (;;) {
    zglFontLoad(1, 0);
    WindowTexLoad(nullptr, 0);
    if (!dev_battle_config()) break;
    // The grid goes into two frames in a row: the first is ended here, the second is still open
    // when the battle starts.
    testScreen();
    dev_frame_end();
    testScreen();
    dev_battle();
  }
}

void testScreen(void) {
  sGrGp gp;
  grGpInit(&gp);
  grOpenF2(&gp);
  // The four outer lines lower two colour components from 255 to 128, which sets the border apart
  // from the white inner lines.
  auto line = [&](f32 x0, f32 y0, f32 x1, f32 y1, bool border) {
    const sGrPolyF2 l = {{{x0, y0, 0, 1}, {x1, y1, 0, 1}}, 255, (u8)(border ? 128 : 255), (u8)(border ? 128 : 255), 128};
    grPutF2(&gp, &l, nullptr);
  };
  // Sixty-five lines each way bound 64 by 64 cells of 8 by 7 pixels, and the last ones fall on 512
  // and 448, the edges of the screen.
  for (int i = 0; i <= 64; ++i) line(0, 7.0f * i, 512, 7.0f * i, i == 0 || i == 64);
  for (int i = 0; i <= 64; ++i) line(8.0f * i, 0, 8.0f * i, 448, i == 0 || i == 64);
  // The line primitive has to be closed before the packet goes out, mirroring the open above.
  grCloseF2(&gp);
  grPacketSend(&gp);
}

// The addresses are the low 24 bits of words in title_dummy_table: word 1, 0x63257EC0, gives
// 0x257EC0 for TestProgramMenu. A change to one should be matched in the other and in the word
// numbers of kNamedWords.
PC_CODE_MAP(0, 0x257EC0, TestProgramMenu);
PC_CODE_MAP(0, 0x25A1C0, OverlayCallTest);
PC_CODE_MAP(0, 0x26F4D8, ScreenTestMenu);
PC_CODE_MAP(0, 0x2BCE98, FieldSetupTestMenu);
PC_CODE_MAP(0, 0x2CB1A8, FieldTestStub);
PC_CODE_MAP(0, 0x2D9100, PhysicsTestMenu);
PC_CODE_MAP(0, 0x2DC3F0, BlankScreenTest);
PC_CODE_MAP(1, 0xA00000, BattleTestLoop);
PC_CODE_MAP(1, 0xA31340, BattleTestStub);

}  // extern "C"

bool dev_battle_config(void) {
  battle_debug_config_begin();
  // The press that chose the screen is not taken as its own first press.
  dev_frame_end();
  // battle_debug_config_pass() handles one frame of the screen and returns false once the
  // configuration is finished, which leads to the normal end below.
  for (;;) {
    if (dev_exit_chord()) return false;
    if (!battle_debug_config_pass()) break;
    dev_frame_end();
  }
  dev_frame_end();
  battle_debug_config_end();
  return true;
}

s32 dev_battle(void) { return st.battle(); }

void dev_battle_for_tests(s32 (*battle)(void)) { st.battle = battle ? battle : battleProc; }

const DevPrograms &dev_program_list(void) {
  // Static, so the returned reference stays valid for the whole run. The count is taken from the
  // array and follows when a name is added.
  static const DevPrograms list = {title_dummy_table, DEV_PROGRAM_WORDS, kNamedWords,
                                   (int)(sizeof kNamedWords / sizeof kNamedWords[0])};
  return list;
}

void test_programs_for_tests(const TestProgram *programs) { st.programs = programs ? programs : func_51; }
s32 movie_check_cursor(void) { return st.movie; }
s32 physics_menu_cursor(void) { return st.physics; }
// The only checked access to the movie names: index 102 is the last valid one, and 103 or a
// negative index gives null.
const char *dev_movie_name(s32 index) { return index >= 0 && index < DEV_MOVIES ? kMovies[index] : nullptr; }
