// The casino's front on the fixture casino files: coins under the cap, the
// start-up with its reads, default bets and debug grant, a CASINO.res that
// is missing or short, the file table's rooms, the entry menu under
// scripted pads with its sounds, the screens still to come and the way
// back from them, the screen switch, the sound requests, the readers of
// CASINO.res's rows, the bounded wait for a wave bank, and the casino
// entered from an event script's Runtime.minigameExec(14) on the game
// threads.
#include "game1/casino/casino.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/engine/flags.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/game1_sounds.h"
#include "support/script_rig.h"
#include "support/sound_fixture.h"
#include "tests/game1/casino/casino_rig.h"

namespace {

// An entry of 0 in a list of presses stands for a frame with nothing pressed.
constexpr u16 U = ZGL_PAD_UP, D = ZGL_PAD_DOWN, L = ZGL_PAD_LEFT, R = ZGL_PAD_RIGHT, O = ZGL_PAD_CIRCLE,
              X = ZGL_PAD_CROSS;

using zt::bytes_at;
using zt::in_order;
u8 *at(u32 a) { return zt::bytes_at(a); }

// The files are built once and are the default set, so this gives the right bytes only for paths a
// test has not replaced through extra or another CASINO.res.
std::string fixture(const std::string &path) {
  static const std::vector<zt::ArcFile> files = zt::casino_files();
  return zt::arc_file_data(files, path);
}

zt::CasinoFiles with_res(const zt::CasinoResFile &res) {
  zt::CasinoFiles f;
  f.res = res;
  return f;
}

// A test gets the rig already started on the default files. Tests that loop over cases start it
// again on top of that and stop it themselves, so start has to stand being called twice, and stop
// too when TearDown follows.
class Casino : public testing::Test {
 protected:
  void SetUp() override { casino_rig::start(); }
  void TearDown() override { casino_rig::stop(); }
  // The old rig goes down before the new one comes up on the other files, so memory, save and
  // Gwork values a test wants in place are set after this call.
  void restart(const zt::CasinoFiles &files) {
    casino_rig::stop();
    casino_rig::start(casino_rig::image(files));
  }
  // Start-up on the fixture files, the effects recorded from here on.
  void init() {
    // ASSERT_ macros return from the function they stand in, so this helper and menu() have to
    // return void.
    ASSERT_EQ(MiniG_Init(), 1);
    casino_rig::sounds_on();
  }
  // The entry menu up, its first frame drawn.
  void menu() {
    // That first frame also reads the menu's pages and puts Gwork.level to 0, so a test that wants
    // its own level sets it after this call. The recorded sounds are taken and dropped at the end,
    // which leaves only what the test's own presses ask for.
    init();
    // A frame gives 0 while the casino goes on and 1 when it is to end.
    ASSERT_EQ(casino_rig::frame(), 0);
    casino_rig::sounds();
  }
};

// ---- Coins ----

TEST_F(Casino, CoinsOneTable) {
  // Coins stop at 9,999,999 and each coin above that becomes 8 money, which itself stops at
  // 999,999,999.
  struct Case {
    const char *what;
    s32 coins;
    u32 money;
    s32 n;
    s32 want_coins;
    u32 want_money;
  };
  // In the first row 9,999,990 + 25 is 10,000,015, which is 16 over the cap, so 16 * 8 = 128
  // money. In the overflow row the sum does not fit in 32 signed bits and the excess times 8 does
  // not fit in 32 unsigned bits, so both steps need a wider type or an earlier clamp.
  static const Case cases[] = {
      {"a win over the cap", 9999990, 0, 25, 9999999, 128},
      {"at the cap, all as money", 9999999, 1000, 10, 9999999, 1080},
      {"to the cap exactly", 9999000, 0, 999, 9999999, 0},
      {"under the cap", 0, 0, 5, 5, 0},
      {"the money counter clamps", 9999999, 999999990, 10, 9999999, 999999999},
      {"no overflow of the sum or the money", 9999999, 0, 0x7FFFFFFF, 9999999, 999999999},
      {"a negative amount adds nothing", 5, 0, -3, 5, 0},
  };
  for (const Case &c : cases) {
    casino_save_area()->coins = c.coins;
    moneyBox[0] = c.money;
    EXPECT_EQ(AddCoin(c.n), 1) << c.what;
    EXPECT_EQ(casino_save_area()->coins, c.want_coins) << c.what;
    EXPECT_EQ(moneyBox[0], c.want_money) << c.what;
    // Reads the raw bytes of the save record instead of going through casino_save_area(), so a
    // change of layout that moved the coins would show here even though the accessor still agreed
    // with itself.
    EXPECT_EQ(memcmp(&SaveData.casino[SAVE_COINS_AT], &c.want_coins, 4), 0) << "at byte 86,496: " << c.what;
  }
}

// ---- Start-up ----

TEST_F(Casino, StartUpReadsItsFilesAndSetsTheDefaultBets) {
  // A fill that is not zero tells the fields start-up sets or clears from those it must leave
  // alone.
  memset(&Gwork, 0x55, sizeof Gwork);
  zt::StderrCapture err;
  ASSERT_EQ(MiniG_Init(), 1);
  const std::string log = err.take();
  // The size is the span of the buffers: the last room starts at 0x17B7000 and is 0x18000 long, so
  // it ends at 0x17CF000, 0x7CF000 past the arena's start at 0x1000000.
  EXPECT_NE(log.find("work size = 7cf000\n"), std::string::npos) << log;
  EXPECT_EQ((u32)(uintptr_t)ResData, 0x1000000u);
  const std::string res = fixture("wendrik/CASINO.res");
  EXPECT_EQ(bytes_at(0x1000000, res.size()), res);
  const std::string sed = fixture("sound/sed/Minislot.sed"), swd = fixture("sound/sed/Minislot.swd");
  EXPECT_EQ(bytes_at(0x17A7000, sed.size()), sed);
  EXPECT_EQ(bytes_at(0x17B7000, swd.size()), swd);
  EXPECT_EQ(Gwork.exchangeCursor, 0);
  EXPECT_EQ(Gwork.mode, 0);
  EXPECT_EQ(Gwork.level, 0);
  EXPECT_EQ(Gwork.slotReelPositionTable[0], 0) << "the first 16 bytes";
  EXPECT_EQ(Gwork.slotReelPositionTable[1], 0x55555555) << "the rest as it was";
  EXPECT_EQ(Gwork.loadedEntry + Gwork.loadedSlot + Gwork.loadedPoker, 0);
  EXPECT_EQ(Gwork.loadedExchange + Gwork.loadedShop + Gwork.loadedViewer, 0);
  EXPECT_EQ(Gwork.slotTotalPay, 5);
  // These starting bets last only until the slot is entered from the menu, since that screen
  // change sets them to zero.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Gwork.lineBet[i], i);
  EXPECT_EQ(zt::occurrences(log, "casino: the casino's music is not known in this build: none plays"), 1u) << log;
  EXPECT_EQ(log.find("debug grant"), std::string::npos) << log;
  EXPECT_EQ(casino_rig::coins(), 0u);
}

TEST_F(Casino, WithoutAWholeCasinoResTheCasinoEndsAtOnceAndGrantsNothing) {
  zt::CasinoResFile grant;
  // The grant is asked for in the short files as well, so a file accepted by mistake would show up
  // as changed flags, money or coins.
  grant.debugGrant = 1;
  struct Case {
    const char *what;
    zt::CasinoFiles files;
    const char *line;
  };
  zt::CasinoFiles missing;
  missing.res_present = false;
  // The grant word takes bytes 7484 to 7487, the last of the 7488 needed. A file of 7487 bytes
  // therefore holds all but one byte of it, the closest case to a whole record.
  zt::CasinoFiles short7000 = with_res(grant), short7487 = with_res(grant);
  short7000.res.cut = 7000;
  short7487.res.cut = 7487;
  const Case cases[] = {
      {"missing", missing, "casino: data\\wendrik\\CASINO.res cannot be read: the casino cannot run without it"},
      {"7,000 bytes", short7000, "casino: data\\wendrik\\CASINO.res is 7000 bytes, under the 7488 the casino needs"},
      {"a byte short", short7487, "casino: data\\wendrik\\CASINO.res is 7487 bytes, under the 7488"},
  };
  for (const Case &c : cases) {
    restart(c.files);
    // The arena holds old bytes: a whole record whose grant word is set.
    memset(at(0x1000000), 0xAB, 0x8000);
    // Writes the grant word as a little-endian 1. If the short read left the arena's old bytes
    // standing behind it, they would complete the record and the grant would be given.
    memcpy(at(0x1000000 + 7484), "\1\0\0\0", 4);
    // The pattern runs 3, 10, 17 and so on, and repeats only after 256 bytes, so a cleared,
    // overwritten or shifted part of the record differs from the copy taken below.
    for (size_t i = 0; i < sizeof SaveData; ++i) ((u8 *)&SaveData)[i] = (u8)(i * 7 + 3);
    moneyBox[0] = 1234;
    std::vector<u8> before((u8 *)&SaveData, (u8 *)&SaveData + sizeof SaveData);
    zt::StdoutCapture out;
    zt::StderrCapture err;
    // The limit of 20 turns leaves room for a casino that wrongly goes on, which the bound of 2
    // below then catches.
    const int turns = casino_rig::rotate([] { func_00A00070(); }, nullptr, 20);
    const std::string log = err.take();
    EXPECT_TRUE(casino_rig::rotation().done) << c.what << "\n" << log;
    EXPECT_LE(turns, 2) << "no frame of the casino: " << c.what;
    EXPECT_EQ(out.take(), "Casino Entry\nCasino Exit\n") << c.what;
    EXPECT_NE(log.find(c.line), std::string::npos) << c.what << "\n" << log;
    EXPECT_EQ(log.find("casino: mode"), std::string::npos) << log;
    EXPECT_EQ(log.find("debug grant"), std::string::npos) << log;
    // No pointer to the refused record may remain, since the row readers work from CASINO.res's
    // data.
    EXPECT_EQ(ResData, nullptr) << c.what;
    EXPECT_EQ(memcmp(before.data(), &SaveData, sizeof SaveData), 0) << "the save record byte for byte: " << c.what;
    EXPECT_EQ(moneyBox[0], 1234u) << c.what;
    EXPECT_EQ(bytes_at(0x1000000, 7488), std::string(7488, '\0')) << "the old bytes are gone: " << c.what;
  }
}

TEST_F(Casino, TheGrantWordGivesFlagsMoneyAndCoinsAndSaysSo) {
  struct Case {
    // The word is a yes or no and not an amount: 1 and -7 give the same grant, and 0 gives none.
    s32 word;
    s32 coins_before;
    bool granted;
    s32 want_coins;
    u32 want_money;
  };
  // With 5,000 coins already held, the 9,999,000 granted make 10,004,000. That is 4,001 over the
  // cap, worth 32,008 money, and the money counter is already full. The row without a grant comes
  // last, so it passes only if the flags and money of the rows before it are gone after restart.
  static const Case cases[] = {
      {1, 0, true, 9999000, 999999999},
      {-7, 0, true, 9999000, 999999999},
      {1, 5000, true, 9999999, 999999999},  // the excess as money, the counter clamped
      {0, 0, false, 0, 0},
  };
  for (const Case &c : cases) {
    zt::CasinoResFile res;
    res.debugGrant = c.word;
    restart(with_res(res));
    casino_save_area()->coins = c.coins_before;
    zt::StderrCapture err;
    ASSERT_EQ(MiniG_Init(), 1);
    const std::string log = err.take();
    for (u32 flag : {115u, 301u, 389u, 391u}) EXPECT_EQ(zglFlagsGet1(flag), c.granted ? 1u : 0u) << flag;
    // A neighbour of flag 115, to show that the grant sets the listed flags and does not spill
    // into the next one.
    EXPECT_EQ(zglFlagsGet1(116), 0u);
    EXPECT_EQ(casino_save_area()->coins, c.want_coins) << c.word;
    EXPECT_EQ(moneyBox[0], c.want_money) << c.word;
    // Both sides are true or false, so this checks that the line appears when the grant is given
    // and also that it is absent when it is not.
    EXPECT_EQ(log.find("casino: CASINO.res asks for its debug grant: flags 115, 301, 389 and 391, 999999999 money "
                       "and 9999000 coins") != std::string::npos,
              c.granted)
        << log;
  }
}

TEST_F(Casino, EachFileGoesToItsBufferWithinItsRoom) {
  // BG.ztx a byte past its room: refused and said, its header cleared, the
  // window page beside it read as it is.
  zt::CasinoFiles f;
  // The room is 0x40800, or 264,192 bytes, so 0x40801 is the smallest size that must be refused.
  f.extra = {{"wendrik/BG.ztx", std::string(0x40801, 'b')}};
  restart(f);
  // Marks 64 bytes so that the check below can see where the clearing stops: the first 16 become
  // zero and the other 48 keep their mark, which also proves that nothing of the file was copied.
  memset(at(CASINO_BG_PAGE), 'x', 64);
  init();
  zt::StderrCapture err;
  casino_rig::frame();
  const std::string log = err.take();
  EXPECT_NE(log.find("casino: data\\wendrik\\BG.ztx is 264193 bytes, its buffer at 0x0114a800 holds 264192: not read"),
            std::string::npos)
      << log;
  EXPECT_EQ(bytes_at(CASINO_BG_PAGE, 16), std::string(16, '\0'));
  EXPECT_EQ(bytes_at(CASINO_BG_PAGE + 16, 48), std::string(48, 'x'));
  const std::string window = fixture("wendrik/window.ztx");
  EXPECT_EQ(bytes_at(CASINO_WINDOW_PAGE, window.size()), window);
  // The menu counts as loaded although one page was refused, so the read is not tried again on
  // every frame.
  EXPECT_EQ(Gwork.loadedEntry, 1);

  struct Room {
    u32 buffer, room;
  };
  // A room is found by the exact start of its buffer. 0x1000010 lies inside the first buffer and
  // still gives 0, as does an address past them all, and casino_read refuses a buffer with no
  // room.
  static const Room rooms[] = {
      {0x1000000, 0x8000},   {0x1008000, 0x40800}, {0x1089000, 0x40800}, {0x114A800, 0x40800},
      {0x1410000, 0x81000},  {0x1552800, 0x50800}, {0x15A3000, 0x200000}, {0x17A3000, 0x4000},
      {0x17A7000, 0x10000},  {0x17B7000, 0x18000}, {0x1000010, 0},        {0x2000000, 0},
  };
  for (const Room &r : rooms) EXPECT_EQ(casino_room(r.buffer), r.room) << std::hex << r.buffer;
  EXPECT_EQ(casino_read("data\\wendrik\\BG.ztx", 0x1000010), -1) << "not a buffer of the table";
}

// ---- The entry menu ----

TEST_F(Casino, TheEntryMenuReadsItsPagesOnceAVisit) {
  // Uses init() and not menu(), because the menu's first frame is the thing under test here.
  init();
  Gwork.level = 3;
  casino_rig::frame();
  const std::string bg = fixture("wendrik/BG.ztx"), window = fixture("wendrik/window.ztx");
  EXPECT_EQ(bytes_at(CASINO_BG_PAGE, bg.size()), bg);
  EXPECT_EQ(bytes_at(CASINO_WINDOW_PAGE, window.size()), window);
  EXPECT_EQ(Gwork.loadedEntry, 1);
  EXPECT_EQ(Gwork.level, 0) << "set on the first entry";
  // Wiping the start of the page makes a second read visible, as it would bring the file's bytes
  // back.
  memset(at(CASINO_BG_PAGE), 0, 64);
  Gwork.level = 2;
  casino_rig::frame();
  EXPECT_EQ(bytes_at(CASINO_BG_PAGE, 16), std::string(16, '\0')) << "not read again";
  EXPECT_EQ(Gwork.level, 2);
}

TEST_F(Casino, EntryMenuOneTable) {
  // The sounds are request numbers, which effects_of turns into the numbers the rig records. State
  // 0 is the menu with its submenu closed and 2 is a submenu open.
  struct Case {
    const char *what;
    std::vector<u16> presses;
    s32 position, state, mode;
    std::vector<s32> sounds;
    s32 level = 0, exchange = 0;
  };
  // The last row traced: Up picks the exchange (sound 0), Circle opens its submenu (4), Up moves
  // its cursor from 0 round to 2 (5), and Circle opens screen 3 + 2 = 5 (11). The level cursor
  // wraps the same way from 0 to 3. Sounds are asked for even when a press leaves the position as
  // it was, hence 3, 3, 1, 1.
  const Case cases[] = {
      {"Up picks the exchange", {U}, 0, 0, 0, {0}},
      {"Left picks the slot", {L}, 1, 0, 0, {1}},
      {"Right picks poker", {R}, 2, 0, 0, {2}},
      {"Down picks leaving", {D}, 3, 0, 0, {3}},
      {"a position is picked, not stepped to", {D, D, L, L}, 1, 0, 0, {3, 3, 1, 1}},
      {"Circle opens the submenu", {L, O}, 1, 2, 0, {1, 4}},
      {"in a submenu Up and Down move its cursor, not the position", {L, O, U, D, D}, 1, 2, 0, {1, 4, 5, 6, 6}, 1},
      {"the level cursor wraps upward", {L, O, U}, 1, 2, 0, {1, 4, 5}, 3},
      {"Left closes a submenu", {R, O, L}, 2, 0, 0, {2, 4, 8}},
      {"Right closes a submenu", {L, O, R}, 1, 0, 0, {1, 4, 8}},
      {"Cross closes a submenu", {U, O, X}, 0, 0, 0, {0, 4, 8}},
      {"the level chosen goes to the slot", {L, O, D, D, O}, 1, 0, 1, {1, 4, 6, 6, 12}, 2},
      {"poker", {R, O, D, O}, 2, 0, 2, {2, 4, 6, 13}, 1},
      {"the coin exchange keeps the submenu open", {U, O, O}, 0, 2, 3, {0, 4, 9}},
      {"the prize shop", {U, O, D, O}, 0, 2, 4, {0, 4, 6, 10}, 0, 1},
      {"the picture viewer, the cursor wrapped", {U, O, U, O}, 0, 2, 5, {0, 4, 5, 11}, 0, 2},
  };
  for (const Case &c : cases) {
    casino_rig::start();
    menu();
    // Every entry counts as a fresh press, even when the same button stands twice in a row.
    for (u16 p : c.presses) EXPECT_EQ(casino_rig::frame(p), 0) << c.what;
    const CasinoMenuProbe m = casino_menu_for_tests();
    EXPECT_EQ(m.position, c.position) << c.what;
    EXPECT_EQ(m.state, c.state) << c.what;
    EXPECT_EQ(Gwork.mode, c.mode) << c.what;
    EXPECT_EQ(Gwork.level, c.level) << c.what;
    EXPECT_EQ(Gwork.exchangeCursor, c.exchange) << c.what;
    EXPECT_EQ(casino_rig::sounds(), casino_rig::effects_of(c.sounds)) << c.what;
    casino_rig::stop();
  }
}

TEST_F(Casino, DownThenCircleLeavesOnTheNextFrame) {
  menu();
  EXPECT_EQ(casino_rig::frame(D), 0);
  // Leaving takes two frames: this one still returns 0, and the next one finds the submenu of
  // position 3 open and returns 1.
  EXPECT_EQ(casino_rig::frame(O), 0) << "the submenu of leaving opens";
  EXPECT_EQ(casino_rig::frame(), 1) << "and the casino ends, no question asked";
  EXPECT_EQ(casino_rig::sounds(), casino_rig::effects_of({3, 4}));
}

TEST_F(Casino, BackFromAnExchangeScreenItsSubmenuIsOpenBackFromTheSlotOrPokerTheMenuIsClosed) {
  struct Case {
    const char *what;
    std::vector<u16> presses;
    s32 mode, state_back;
    u16 back;  // what leaves the screen
  };
  // The state on the way back is the one the menu was left in: the exchange screens open over an
  // open submenu (2), while choosing a level for the slot or poker closes it (0).
  const Case cases[] = {
      {"coin exchange", {U, O, O}, 3, 2, X},
      {"prize shop", {U, O, D, O}, 4, 2, X},
      {"picture viewer", {U, O, U, O}, 5, 2, X},
      {"slot", {L, O, O}, 1, 0, X},
      {"poker", {R, O, O, 0}, 2, 0, X},  // its prompt (or, without coins, its refusal) up first
  };
  for (const Case &c : cases) {
    casino_rig::start();
    menu();
    for (u16 p : c.presses) casino_rig::frame(p);
    ASSERT_EQ(Gwork.mode, c.mode) << c.what;
    // The capture starts once the screen is up, so the line about mode 0 can come only from the
    // way back.
    zt::StderrCapture err;
    casino_rig::frame(c.back);
    const std::string log = err.take();
    EXPECT_EQ(Gwork.mode, 0) << c.what;
    EXPECT_EQ(casino_menu_for_tests().state, c.state_back) << c.what;
    EXPECT_NE(log.find("casino: mode 0"), std::string::npos) << log;
    casino_rig::stop();
  }
}

TEST_F(Casino, TheSlotsFirstFrameReadsItsPagesAndStartsWithNoBetsAndItsHelp) {
  menu();
  // Bets and units that are not zero, and help marked as not shown, so that the change of screen
  // has something to alter.
  for (s16 i = 0; i < 5; ++i) Gwork.lineBet[i] = Gwork.lineUnits[i] = 2;
  Gwork.helpShown = 0;
  for (u16 p : {L, O, O}) casino_rig::frame(p);
  ASSERT_EQ(Gwork.mode, 1);
  // The bets are already cleared here, before the slot has drawn a frame: the third press only
  // changes the screen, and the pages are read by the frame below.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Gwork.lineBet[i] + Gwork.lineUnits[i], 0) << i;
  EXPECT_EQ(Gwork.helpShown, 1);
  casino_rig::frame();
  EXPECT_EQ(Gwork.loadedSlot, 1);
  struct Page {
    const char *name;
    u32 buffer;
  };
  // The pages lie back to back, 0x40800 apart, with the menu's background page following the help
  // page at 0x114A800. A page longer than its room would overwrite the next one.
  static const Page pages[] = {
      {"slot_1", 0x1008000}, {"slot_2", 0x1048800}, {"base", 0x1089000}, {"w1", 0x10C9800}, {"help_all", 0x110A000}};
  for (const Page &p : pages) {
    const std::string data = fixture(std::string("wendrik/") + p.name + ".ztx");
    EXPECT_EQ(bytes_at(p.buffer, data.size()), data) << p.name;
  }
}

// ---- The screen switch ----

TEST_F(Casino, ScreenChangesPrepareTheirScreens) {
  init();
  // Gives the fields a value other than the one a screen change would set, so cleared and kept
  // fields can be told apart. The bets are 1 to 5 so that each line can be recognised.
  auto dirty = [] {
    for (s16 i = 0; i < 5; ++i) Gwork.lineBet[i] = Gwork.lineUnits[i] = (s16)(i + 1);
    for (s32 r = 0; r < 3; ++r) Gwork.slotReelPositionTable[r] = Gwork.reelState[r] = 7;
    Gwork.stopReel = Gwork.slotPhase = 2;
    Gwork.slotTotalPay = 15;
    Gwork.doubleMode = Gwork.reelsChanged = Gwork.reelSet = 1;
    Gwork.modeTimer = 40;
    Gwork.helpShown = 0;
    Gwork.rankTableOff = Gwork.dealFixed = Gwork.doubleCount = 1;
    Gwork.pokerState = 9;
    Gwork.level = 3;
  };
  auto reels_cleared = [](const char *what) {
    for (s32 r = 0; r < 3; ++r) EXPECT_EQ(Gwork.slotReelPositionTable[r] + Gwork.reelState[r], 0) << what;
    EXPECT_EQ(Gwork.stopReel + Gwork.slotPhase + Gwork.slotTotalPay, 0) << what;
    EXPECT_EQ(Gwork.doubleMode + Gwork.reelsChanged + Gwork.reelSet, 0) << what;
  };

  dirty();
  // What GameModeChange(1) prepares depends on the screen being left, so the mode is set by hand
  // first: from 0 the bets are dropped and the help comes up, from 6 the bets, the help mark and
  // the timer are kept.
  Gwork.mode = 0;
  GameModeChange(1);
  reels_cleared("from the menu");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Gwork.lineBet[i] + Gwork.lineUnits[i], 0);
  EXPECT_EQ(Gwork.helpShown, 1);
  EXPECT_EQ(Gwork.level, 3) << "the level chosen stays";

  dirty();
  Gwork.mode = 6;
  GameModeChange(1);
  reels_cleared("back from the nine-panel game");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Gwork.lineBet[i], i + 1) << "the bets stay";
  EXPECT_EQ(Gwork.helpShown, 0);
  EXPECT_EQ(Gwork.modeTimer, 40);

  dirty();
  GameModeChange(2);
  EXPECT_EQ(Gwork.rankTableOff + Gwork.dealFixed + Gwork.doubleCount + (s32)Gwork.pokerState, 0);
  EXPECT_EQ(Gwork.lineBet[4], 5) << "the slot's fields are left alone";

  dirty();
  GameModeChange(0);
  EXPECT_EQ(Gwork.level, 0);
  EXPECT_EQ(Gwork.mode, 0);
  for (s32 m : {3, 4, 5}) {
    GameModeChange(m);
    EXPECT_EQ(Gwork.mode, m);
    // The bet is still the 1 that dirty() gave the first line.
    EXPECT_EQ(Gwork.lineBet[0], 1) << "nothing prepared";
  }

  // No such screen: refused, once said, the screen kept.
  zt::StderrCapture err;
  // Screen 6 exists, so 7 is the first number too high and -1 the first too low. The two refusals
  // share one line in the log, and the mode stays at the 5 the loop ended on.
  GameModeChange(7);
  GameModeChange(-1);
  const std::string log = err.take();
  EXPECT_EQ(Gwork.mode, 5);
  EXPECT_EQ(zt::occurrences(log, "casino: screen "), 1u) << log;
}

TEST_F(Casino, AModeOutsideTheScreensGoesBackToTheMenu) {
  menu();
  // Written straight into Gwork, past the check in GameModeChange, so the frame itself has to
  // catch it. It returns 0: a bad mode does not end the casino.
  Gwork.mode = 9;
  zt::StderrCapture err;
  EXPECT_EQ(casino_rig::frame(), 0);
  const std::string log = err.take();
  EXPECT_EQ(Gwork.mode, 0);
  EXPECT_NE(log.find("casino: screen 9 does not exist: back to the entry menu"), std::string::npos) << log;
}

// ---- Sounds and CASINO.res's rows ----

TEST_F(Casino, SoundRequestsPlayTheTablesEffectAndSaySo) {
  init();
  zt::StderrCapture err;
  RES_SoundEffect(4);
  RES_SoundEffect(255);
  RES_SoundEffectStop(66);
  // Numbers run from 0 to 255, and -1 and 256 are the first outside on either side. Playing and
  // stopping share the one refusal line, so three bad requests log it once.
  RES_SoundEffect(-1);
  RES_SoundEffect(256);
  RES_SoundEffectStop(1000);
  const std::string log = err.take();
  EXPECT_NE(log.find("Sound Req = SE_004:Sound num = 10024\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Sound Req = SE_255:Sound num = 1011f\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Sound Req = SE_066:Sound Stop num = 10062\n"), std::string::npos) << log;
  // The recorded numbers are the low 16 bits of those in the log: 0x24 is 36 and 0x11F is 287,
  // each 32 above the number asked for. The stop request is logged but is not in the list of
  // effects played.
  EXPECT_EQ(casino_rig::sounds(), (std::vector<s32>{36, 287}));
  EXPECT_EQ(zt::occurrences(log, "casino: sound number "), 1u) << "refused, said once\n" << log;
  EXPECT_NE(log.find("casino: sound number -1, outside 0-255: refused"), std::string::npos) << log;
  EXPECT_EQ(zt::occurrences(log, "Sound Req"), 3u) << log;
}

TEST_F(Casino, ShopAndExchangeRowsAreReadWithinTheirFields) {
  zt::CasinoResFile res;
  // The text fills its field to the last byte, so a reader that looked for a terminator would run
  // on into the field behind it.
  res.shop[7].name = std::string(40, 'N');  // no terminator in its 40 bytes
  res.shop[7].info = std::string(80, 'I');
  res.shop[8].price = -5;
  res.exchange[3].second = std::string(28, 'L');
  restart(with_res(res));
  init();
  zt::StderrCapture err;
  EXPECT_EQ(RES_ShopDataCoin(0), 10);
  EXPECT_EQ(RES_ShopDataCoin(50), 510);
  EXPECT_EQ(RES_ShopDataCoin(51), CASINO_NOT_FOR_SALE);
  EXPECT_EQ(RES_ShopDataCoin(-1), CASINO_NOT_FOR_SALE);
  EXPECT_EQ(RES_ShopDataCoin(8), CASINO_NOT_FOR_SALE) << "a negative price sells nothing";
  // Each buffer is its field's length plus one byte for the terminator: 40, 80 and 28 characters
  // at most.
  char name[41], info[81], label[29];
  casino_shop_name(3, name);
  casino_shop_info(3, info);
  EXPECT_STREQ(name, "Prize 3");
  EXPECT_STREQ(info, "About prize 3");
  casino_shop_name(7, name);
  casino_shop_info(7, info);
  EXPECT_EQ(std::string(name), std::string(40, 'N')) << "cut at its field, not run into the description";
  EXPECT_EQ(std::string(info), std::string(80, 'I'));
  // The buffer still holds the 40 letters from before, so a refused row must write an empty string
  // and not just return.
  casino_shop_name(60, name);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(casino_exchange_price(0), 100);
  EXPECT_EQ(casino_exchange_price(3), 10000);
  EXPECT_EQ(casino_exchange_price(4), CASINO_NOT_FOR_SALE);
  casino_exchange_label(1, label);
  EXPECT_STREQ(label, "100 coins");
  casino_exchange_label(3, label);
  EXPECT_EQ(std::string(label), std::string(28, 'L'));
  casino_exchange_label(-2, label);
  EXPECT_STREQ(label, "");
  const std::string log = err.take();
  // Items 51, -1 and 60 were all refused but logged once, with the number of the first. Exchange
  // rows keep a separate count, so their first refusal is said as well.
  EXPECT_EQ(zt::occurrences(log, "casino: shop item "), 1u) << log;
  EXPECT_NE(log.find("casino: shop item 51, outside 0-50: refused"), std::string::npos) << log;
  EXPECT_EQ(zt::occurrences(log, "casino: exchange row "), 1u) << log;
  EXPECT_NE(log.find("casino: a price of -5 in CASINO.res: not for sale"), std::string::npos) << log;
}

TEST_F(Casino, ViewerTextsBeginWithTheirColourCodes) {
  // A number below zero must still give a text with its colour code in front, so the caller always
  // gets something it can read.
  for (s32 p : {0, 17, 29, -1, 30}) {
    EXPECT_EQ(strncmp(Cajino_GetTitle(p), "\x0C\xBB\xFF\xE5", 4), 0) << p;
    EXPECT_EQ(strncmp(Cajino_GetInfo(p), "\x0C\xDE\xB6\xFF", 4), 0) << p;
  }
}

TEST_F(Casino, MusicByNameIsReadToItsBuffers) {
  zt::CasinoFiles f;
  // Two different patterns, so that a sequence and a bank read into each other's buffers would not
  // pass.
  const std::string smd = zt::pattern(3000, 41), swd = zt::pattern(9000, 42);
  f.extra = {{"sound/smd/Lucky.SMD", smd}, {"sound/smd/Lucky.SWD", swd}};
  restart(f);
  casino_play_music("Lucky");
  EXPECT_EQ(bytes_at(0x15A3000, smd.size()), smd);
  EXPECT_EQ(bytes_at(0x17A3000, swd.size()), swd);
  zt::StderrCapture err;
  // The name goes into a file path, so one that is too long is refused and said, not cut to
  // another file's name.
  casino_play_music(std::string(200, 'm').c_str());
  EXPECT_NE(err.take().find("has too long a name: none plays"), std::string::npos);
}

// ---- On the game threads ----

// The casino with a sound driver on the rig's IOP.
class CasinoDriver : public Casino {
 protected:
  // With answers false the driver takes calls but a transfer never ends. Each test starts the
  // driver itself because it has to choose.
  void driver(bool answers) { ASSERT_TRUE(zt::sound_driver_start(answers)); }
  void SetUp() override {
    Casino::SetUp();
    zt::CasinoFiles f;
    // The length is given because the data is binary and may hold zero bytes, at which a string
    // made from the pointer alone would end.
    f.extra = {{"sound/smd/Lucky.SMD", std::string((const char *)seq().data(), seq().size())},
               {"sound/smd/Lucky.SWD", std::string((const char *)bank().data(), bank().size())}};
    restart(f);
  }
  void TearDown() override {
    // The driver runs on the rig's IOP, so it stops before the rig does.
    zt::sound_driver_stop();
    Casino::TearDown();
  }
  static const std::vector<u8> &seq() {
    static const std::vector<u8> v = zt::sound_fixture_sequence();
    return v;
  }
  static const std::vector<u8> &bank() {
    static const std::vector<u8> v = zt::sound_fixture_bank();
    return v;
  }
  static std::vector<s32> calls() { return zt::sound_driver_calls(); }
};

TEST_F(CasinoDriver, TheMusicsWaveBankIsWaitedForOnlySoLong) {
  driver(false);  // the bank's transfer never ends
  zt::StderrCapture err;
  // The limit of 400 turns is far above the 150 frames of the wait, so a wait without end shows as
  // a rotation that is not done. The window of 150 to 159 turns leaves a few for the work around
  // the wait.
  const int turns = casino_rig::rotate([] { casino_play_music("Lucky"); }, nullptr, 400, false);
  const std::string log = err.take();
  EXPECT_TRUE(casino_rig::rotation().done) << log;
  EXPECT_GE(turns, 150);
  EXPECT_LT(turns, 160);
  EXPECT_NE(log.find("casino: the wave bank was still being sent after 150 frames: not waited for"), std::string::npos)
      << log;
  EXPECT_GT(calls().size(), 1u);
}

TEST_F(CasinoDriver, TheMusicGoesOnOnceItsWaveBankIsSent) {
  driver(true);
  zt::StderrCapture err;
  const int turns = casino_rig::rotate([] { casino_play_music("Lucky"); }, nullptr, 400, false);
  const std::string log = err.take();
  EXPECT_TRUE(casino_rig::rotation().done) << log;
  EXPECT_LT(turns, 150);
  EXPECT_EQ(log.find("casino: the wave bank was still"), std::string::npos) << log;
  const std::vector<s32> n = calls();
  // Call 32 is the one that sends a wave bank. Together with fewer than 150 turns it shows that
  // the wait ended because the bank arrived, not because time ran out.
  EXPECT_NE(std::find(n.begin(), n.end(), 32), n.end()) << "the wave bank sent";
}

TEST_F(CasinoDriver, StartUpSendsTheEffectsToBothBanks) {
  driver(true);
  zt::StderrCapture err;
  s32 ready = 0;
  // Start-up runs on the game threads here so that the driver gets its turns while the banks are
  // being sent. The result comes out through ready, as rotate returns the number of turns.
  casino_rig::rotate([&ready] { ready = MiniG_Init(); }, nullptr, 400, false);
  const std::string log = err.take();
  EXPECT_TRUE(casino_rig::rotation().done) << log;
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(log.find("casino: its sound effects are not on the disc"), std::string::npos) << log;
  const std::vector<s32> n = calls();
  EXPECT_EQ(std::count(n.begin(), n.end(), 32), 2) << "one wave bank each for banks 1 and 2";
}

TEST_F(Casino, TheEntryRunsTheMenuUntilDownAndCircle) {
  zt::StdoutCapture out;
  zt::StderrCapture err;
  // Down is held for turn 10 alone and Circle for turn 14, with the pad released between them,
  // after start-up and the menu's first frame have had their turns. Ending under 30 of the 200
  // allowed shows that the presses ended it.
  const int turns = casino_rig::rotate([] { func_00A00070(); },
                                       [](int t) { casino_rig::press(t == 10 ? D : t == 14 ? O : 0); }, 200);
  const std::string log = err.take();
  EXPECT_TRUE(casino_rig::rotation().done) << log;
  EXPECT_LT(turns, 30) << "it left when Down and Circle were pressed";
  EXPECT_EQ(out.take(), "Casino Entry\nCasino Exit\n");
  EXPECT_TRUE(in_order(log, {"work size = 7cf000", "Sound Req = SE_003:", "Sound Req = SE_004:"})) << log;
  EXPECT_EQ(Gwork.loadedEntry, 1);
  EXPECT_EQ(casino_menu_for_tests().position, 3);
}

TEST_F(Casino, AnEventScriptsMiniGameFourteenIsTheCasinoAndTheFieldComesBack) {
  zt::ScriptRig rig;
  memset(&GameLoopState, 0, 256);
  // A known value of the field's flags, which must be the same once the script has come back from
  // the casino.
  GameLoopState.flags = 0x1;
  ACT_init();
  zt::StdoutCapture out;
  zt::StderrCapture err;
  casino_rig::rotate([&rig] { rig.run("RuntimeScript", "casino"); },
                     [](int t) { casino_rig::press(t == 10 ? D : t == 14 ? O : 0); }, 200);
  const std::string log = err.take();
  EXPECT_TRUE(casino_rig::rotation().done) << log;
  EXPECT_EQ(out.take(), "Casino Entry\nCasino Exit\n");
  // The order proves the round trip: the casino's overlay is loaded before its start-up runs, and
  // the field's overlay returns only after the Circle that leaves the menu.
  EXPECT_TRUE(in_order(log, {"overlay OV11", "work size = 7cf000", "Sound Req = SE_004:", "overlay OV01"})) << log;
  EXPECT_EQ(pc_ovl_current, 1);
  EXPECT_EQ(GameLoopState.flags, 0x1u);
}

}  // namespace
