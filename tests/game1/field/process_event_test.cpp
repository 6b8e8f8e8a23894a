// zorvanel1 headless on the synthetic game disc, past the field: the
// battle an event script starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game1/cardgame/card_deck.h"
#include "game1/casino/casino_slot.h"
#include "support/battle_data.h"
#include "support/card_files.h"
#include "support/casino_files.h"
#include "support/class_pack.h"
#include "support/game1_disc.h"
#include "support/game_disc.h"
#include "support/ppm.h"
#include "support/scene_files.h"
#include "support/script_rig.h"
#include "zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;

// The synthetic disc with the script machine's system and base packs and
// events 1002-1005, whose scenes run the scripts BattleEvent, CasinoEvent,
// CardEvent and MailEvent.
zt::GameDisc event_disc(const zt::CasinoFiles &casino = {}) {
  zt::GameDisc disc = zt::game1_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  add_script_packs(files);
  const char *events[][2] = {
      {"1002", "BattleEvent"}, {"1003", "CasinoEvent"}, {"1004", "CardEvent"}, {"1005", "MailEvent"}};
  for (zt::ArcFile &f : zt::casino_files(casino)) files.push_back(f);
  for (zt::ArcFile &f : zt::card_files()) files.push_back(f);
  for (const auto &e : events) {
    for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("scenes")))
      if (f.dir == "." && f.name == std::string(e[1]) + ".class")
        files.push_back({std::string("scene/") + e[1] + ".evt", zt::pdb_pack({f})});
    files.push_back({std::string("scene/ev") + e[0] + ".txt",
                     zt::scene_command_file({"reset 0", "player", "2 loadmap MC_ELS01", std::string("script ") + e[1]})});
  }
  return disc;
}

// The field log's line of event scene `event` in `mode`.
std::string event_line(int event, int mode) {
  char hex[16];
  snprintf(hex, sizeof hex, "%x", 0x10000000 + event);
  return "field: scene 0x" + std::string(hex) + ", map 100, mode " + std::to_string(mode);
}

// Where `what` stands in `s` after `from`, or npos.
size_t after(const std::string &s, const std::string &what, size_t from) {
  return from == std::string::npos ? std::string::npos : s.find(what, from);
}

// The casino's files with the debug grant of coins in CASINO.res.
zt::CasinoFiles granted_casino() {
  zt::CasinoFiles casino;
  casino.res.debugGrant = 1;
  return casino;
}

// A new game whose event 1003 opens the casino; the presses count from its
// overlay on.
std::vector<zt::RunOptions::Signal> into_casino(Game &g, const Presses &keys) {
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  std::vector<zt::RunOptions::Signal> s = new_game(g.control, {"event 1003"});
  s.push_back(zt::RunOptions::Signal("overlay OV11", 0, 0));
  s.back().act = [keys] { keys.from_now(); };
  return s;
}

// The casino's slot on its debug grant's coins: LEFT, CIRCLE, CIRCLE enter
// it, RIGHT bets a unit, CIRCLE spins and three more stop the reels one by
// one. The balance after the stake, the lines' payout and the balance once
// it is paid are logged.
TEST(Zorvanel1Event, AScriptsCasinoSlotTakesABetSpinsStopsAndPays) {
  Game g(event_disc(granted_casino()), false);
  const Presses keys{g.control};
  std::vector<zt::RunOptions::Signal> s = into_casino(g, keys);
  // Each press holds until the next replaces it, so a stalled game frame
  // cannot miss it; TRIANGLE, which does nothing here, lets go of CIRCLE
  // between two of its presses. Each stop waits for the slot's answer to
  // the last, and the end for the spin's: paid out, or nothing won.
  auto hold = [&s, &keys](const char *k, const std::string &when = "", int times = 1) {
    s.push_back(keys.line(std::string(k) + "/5000", when, times));
  };
  for (const char *k : {"LEFT", "CIRCLE", "TRIANGLE", "CIRCLE"}) hold(k);
  hold("RIGHT", "casino: mode 1");
  hold("CIRCLE");
  hold("TRIANGLE", "casino: slot spin");
  hold("CIRCLE");
  for (int stopped = 1; stopped <= 2; ++stopped) {
    hold("TRIANGLE", "casino: slot reel ", stopped);
    hold("CIRCLE");
  }
  s.push_back(zt::RunOptions::Signal("casino: slot lines pay", 0, 0));
  s.back().ready = [](const std::string &err) {
    for (const char *end : {"casino: slot lines pay 0 coins", "casino: slot paid out", ", special 3"})
      if (err.find(end) != std::string::npos) return true;
    return false;
  };
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const std::vector<std::string> spin = lines_of(r.err, "casino: slot spin, ");
  ASSERT_EQ(spin.size(), 1u) << r.err;
  const int grant = 9999000;
  int bet = 0, balance = 0;
  ASSERT_EQ(sscanf(spin[0].c_str(), "casino: slot spin, %d coins bet, balance %d", &bet, &balance), 2) << spin[0];
  EXPECT_GE(bet, 1) << "RIGHT held: a unit, and more as it repeats";
  EXPECT_LE(bet, 3);
  EXPECT_EQ(balance, grant - bet);
  EXPECT_EQ(lines_of(r.err, "casino: slot reel ").size(), 3u) << r.err;
  const std::vector<std::string> pay = lines_of(r.err, "casino: slot lines pay ");
  ASSERT_EQ(pay.size(), 1u) << r.err;
  int paid = -1, special = -1;
  ASSERT_EQ(sscanf(pay[0].c_str(), "casino: slot lines pay %d coins, special %d", &paid, &special), 2) << pay[0];
  const std::vector<std::string> out = lines_of(r.err, "casino: slot paid out, ");
  if (paid > 0 && special != 3) {  // the bonus game would take the winnings as its stake
    EXPECT_EQ(out, std::vector<std::string>{"casino: slot paid out, balance " + std::to_string(balance + paid)});
  } else if (paid == 0) {
    EXPECT_TRUE(out.empty()) << r.err;
  }
  // Without the release's sprite places the slot draws no sprite, and says
  // so once a visit for each it looked up, however many frames it ran.
  for (int id : {SLOT_SPRITE_FRAME, SLOT_SPRITE_WINDOW})
    EXPECT_EQ(lines_of(r.err, "casino: slot sprite " + std::to_string(id) + " has no place in its page: not drawn").size(), 1u)
        << id << "\n" << r.err;
}

// The casino's poker on its debug grant's coins: RIGHT, CIRCLE, CIRCLE enter
// it at level 0, CIRCLE stakes a hand, DOWN and CIRCLE exchange all five
// dealt cards, CROSS declines the double-up (or, after a losing hand,
// leaves). The stake, the hand's pot and the balance once it is paid are
// logged.
TEST(Zorvanel1Event, AScriptsCasinoPokerStakesDealsExchangesAndPays) {
  Game g(event_disc(granted_casino()), false);
  const Presses keys{g.control};
  std::vector<zt::RunOptions::Signal> s = into_casino(g, keys);
  auto hold = [&s, &keys](const char *k, const std::string &when = "") {
    s.push_back(keys.line(std::string(k) + "/5000", when));
  };
  for (const char *k : {"RIGHT", "CIRCLE", "TRIANGLE", "CIRCLE"}) hold(k);
  hold("TRIANGLE", "casino: mode 2");
  hold("CIRCLE");
  hold("DOWN", "casino: poker dealt ");
  hold("CIRCLE");
  hold("CROSS", "casino: poker hand ");
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  s.back().ready = [](const std::string &err) {
    const size_t hand = err.find("casino: poker hand ");
    if (hand == std::string::npos) return false;
    return err.find("casino: poker paid out", hand) != std::string::npos ||
           err.find("casino: mode 0", hand) != std::string::npos;
  };
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const int grant = 9999000;
  EXPECT_EQ(lines_of(r.err, "casino: poker stake "),
            std::vector<std::string>{"casino: poker stake 5, balance " + std::to_string(grant - 5)})
      << r.err;
  const std::vector<std::string> dealt = lines_of(r.err, "casino: poker dealt ");
  ASSERT_EQ(dealt.size(), 1u) << r.err;
  int c[5];
  ASSERT_EQ(sscanf(dealt[0].c_str(), "casino: poker dealt %d %d %d %d %d", &c[0], &c[1], &c[2], &c[3], &c[4]), 5);
  for (int k : c) EXPECT_TRUE(k >= 0 && k <= 51) << dealt[0];
  EXPECT_EQ(lines_of(r.err, "casino: poker exchange of "), std::vector<std::string>{"casino: poker exchange of 5 cards"});
  const std::vector<std::string> hand = lines_of(r.err, "casino: poker hand ");
  ASSERT_EQ(hand.size(), 1u) << r.err;
  int rank = -1, pot = -1;
  char name[64] = {};
  ASSERT_EQ(sscanf(hand[0].c_str(), "casino: poker hand %d (%63[^)]), pot %d", &rank, name, &pot), 3) << hand[0];
  const int rates[10] = {0, 1, 2, 3, 5, 7, 10, 20, 50, 100};
  ASSERT_TRUE(rank >= 0 && rank <= 9);
  EXPECT_EQ(pot, 5 * rates[rank]);
  const std::vector<std::string> paid = lines_of(r.err, "casino: poker paid out, ");
  if (rank > 0)
    EXPECT_EQ(paid, std::vector<std::string>{"casino: poker paid out, balance " + std::to_string(grant - 5 + pot)});
  else
    EXPECT_TRUE(paid.empty()) << r.err;
  // Without the release's sprite places poker draws no sprite, and says so
  // once a visit for each it looked up.
  EXPECT_EQ(lines_of(r.err, "casino: poker sprite 0 has no place in its page: not drawn").size(), 1u) << r.err;
}

// The save sealed into card slot 1 and loaded through the title's Load;
// once its field has come, event `event` goes to the control file.
std::vector<zt::RunOptions::Signal> from_save(Game &g, std::string save, int event) {
  zt::save_seal(&save);
  EXPECT_TRUE(zt::write_file(save_file(g.dir / "card", 0), save));
  const Presses keys{g.control};
  const std::string control = g.control;
  std::vector<zt::RunOptions::Signal> s;
  load_first_save(s, keys);
  s.push_back(zt::RunOptions::Signal(field_line(2), 0, 0, 3));
  s.back().act = [control, event] { append(control, "event " + std::to_string(event)); };
  return s;
}

// A save of 1,000 coins loaded through the title's Load, then the casino's
// event: Up and Circle open the exchange submenu, Down and Circle the prize
// shop; Down to item 2, Circle buys it (accessory 100 for 30 coins); Cross
// twice and Down, Circle leave the casino. The event's field autosaves once
// it is quiet: that save holds the coins less the price, the bought flag
// and the accessory.
TEST(Zorvanel1Event, ASavesCoinsBuyAPrizeInTheCasinosShopAndTheNextSaveHoldsIt) {
  Game g(event_disc(), false);
  const std::string autosaves = g.dir / "autosave";
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_AUTOSAVE_DIR", autosaves});
  std::string save = zt::save_record(zt::SaveFields{0x100003e8});
  sSaveData &record = *(sSaveData *)&save[0];
  const s32 coins = 1000;
  memcpy(&record.casino[SAVE_COINS_AT], &coins, 4);
  std::vector<zt::RunOptions::Signal> s = from_save(g, save, 1003);
  const Presses keys{g.control};
  s.push_back(zt::RunOptions::Signal("overlay OV11", 0, 0));
  const char *steps[][2] = {
      {"UP", "casino: entry menu at 0"},          {"CIRCLE", "casino: submenu 0 open"},
      {"DOWN", "casino: submenu row 1"},          {"CIRCLE", "casino: mode 4"},
      {"DOWN", "casino: shop cursor on item 2"},  {"CIRCLE", "casino: shop item "},
      {"CROSS", "casino: mode 0"},                {"CROSS", "casino: submenu 0 closed"},
      {"DOWN", "casino: entry menu at 3"},        {"CIRCLE", "casino: submenu 3 open"},
  };
  for (const auto &step : steps) s.push_back(until(keys, step[0], step[1]));
  s.push_back(once(after_nth("autosave written: ", "casino: shop item ")));
  s.back().sig = SIGTERM;
  g.o.signals = s;
  const zt::RunResult r = g.run();
  ASSERT_NE(r.err.find("file: loaded slot 1: scene 0x100003e8"), std::string::npos) << r.err;
  EXPECT_EQ(lines_of(r.err, "casino: shop item "),
            std::vector<std::string>{"casino: shop item 2 bought for 30 coins, balance 970"})
      << r.err;
  const std::string saved = zt::read_file(save_file(autosaves, 0));
  ASSERT_EQ(saved.size(), sizeof(sSaveData)) << r.err;
  EXPECT_EQ(FileSaveDataValid(saved.data(), (s32)saved.size()), 1);
  const sSaveData &d = *(const sSaveData *)saved.data();
  s32 left = 0;
  memcpy(&left, &d.casino[SAVE_COINS_AT], 4);
  EXPECT_EQ(left, 970);
  EXPECT_EQ(d.casino[2], 1) << "item 2's bought flag";
  EXPECT_EQ(d.accBox[100 - 1], 1) << "accessory 100";
}

// Holds once `what` has come `n` times after the first `from` that follows
// the first `after`.
std::function<bool(const std::string &)> nth_after(const std::string &what, int n, const std::string &from,
                                                   const std::string &after) {
  return [what, n, from, after](const std::string &err) {
    const size_t a = err.find(after);
    const size_t f = a == std::string::npos ? a : err.find(from, a);
    return f != std::string::npos && zt::times_said(err.substr(f), what) >= (size_t)n;
  };
}

// A new game's stretch through three event scripts, each started once the
// last one's field has run a while: event 1002's battle, event 1003's casino
// entered and left, event 1004's card game shown and left.
TEST(Zorvanel1Event, AScriptsBattleCasinoAndCardGameEachLeaveBackToTheField) {
  Game g(event_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.watch = result_pages(g.control);
  g.o.timeout_ms = 600000;  // three stretches, each under the hang guard of one run
  const std::string control = g.control, shot = g.dir / "shots/cards.ppm";
  const Presses keys{g.control};
  std::vector<zt::RunOptions::Signal> s = new_game(g.control, {"event 1002"});
  s.push_back(zt::RunOptions::Signal(event_line(1002, 2), 0, 0, 4));
  s.back().act = [control] { append(control, "event 1003"); };
  s.push_back(zt::RunOptions::Signal("overlay OV11", 0, 0));
  s.back().act = [keys] { keys.from_now(); };
  // Each press is made again until the menu's line says it was taken.
  s.push_back(until(keys, "DOWN", "casino: entry menu at 3"));
  s.push_back(until(keys, "CIRCLE", "casino: submenu 3 open"));
  s.push_back(once(nth_after(event_line(1003, 2), 3, "overlay OV01", "overlay OV11"),
                   [control] { append(control, "event 1004"); }));
  s.push_back(zt::RunOptions::Signal("cardgame: mode 1", 0, 0));
  s.back().act = [keys] { keys.from_now(); };
  add(s, keys.shot_later("cards", shot));
  // Pressed again until the title has taken it: a loaded host can hold a
  // frame past a short press.
  s.push_back(until(keys, "UP", "cardgame: menu at 3"));
  s.push_back(until(keys, "CIRCLE", "cardgame: exit"));
  s.push_back(once(nth_after(event_line(1004, 2), 1, "overlay OV01", "cardgame: exit")));
  s.back().sig = SIGTERM;
  g.o.signals = s;
  const zt::RunResult r = g.run();

  // Event 1002's script starts a battle on map 1 with monster set 0: the
  // battle data is read at the battle's first set-up with the effect files,
  // the field's own effect file after them; the battle reads its queued
  // files; the script's party of kind 1 meets no enemy (the field map has no
  // think file), so the battle is won in its first round and the event's
  // field comes back. (Its log: up to the next event's start.)
  check("AScriptBattleReadsItsFilesEndsAndTheFieldComesBack", [&] {
    const std::string &out = r.out, err = r.err.substr(0, r.err.find("control: starting event 1003"));
    const std::string batdat = "** read: data\\keldrosa\\batdat.bin / " + std::to_string(zt::keldrosa_batdat().size()) + "\n";
    EXPECT_EQ(zt::occurrences(out, batdat), 1u) << out;
    // The effect files: once each, the battle's before the field's.
    EXPECT_TRUE(zt::in_order(err, {"effect: read data/tavrosi/esp/default.esp ", "effect: read data/tavrosi/seffect.esp ",
                                    "effect: read data/tavrosi/esp/cf_def.esp "}))
        << err;
    for (const char *f : {"esp/default.esp ", "seffect.esp ", "esp/cf_def.esp "})
      EXPECT_EQ(zt::occurrences(err, std::string("effect: read data/tavrosi/") + f), 1u) << f << "\n" << err;
    // The battle: its start, the map and set the script gave, the queued
    // reads of the HUD textures and the map, the settlement, its end.
    ASSERT_EQ(zt::missing_in_order(out, {batdat, "** Battle Start! **\n", "** map=1 monsSet=0/0 ",
                                          "** NBread: (1) data\\keldrosa\\stat\\stat.ztx = ",
                                          "** NBread: (3) data\\keldrosa\\stat\\cur.ztx = ", "** NBread: end 0 *\n",
                                          "** NBread: (1) data\\keldrosa\\map\\map001.bin = ", "** NBread: end 0 *\n",
                                          "** Exp = 0 Money = 0\n", "** Battle End! **\n"}),
              "")
        << out;
    EXPECT_EQ(zt::occurrences(out, "** Battle Start! **"), 1u) << out;
    EXPECT_EQ(zt::occurrences(out, "** NBread: err"), 0u) << out;
    EXPECT_EQ(err.find("registered no battle entry"), std::string::npos) << err;
    // The event ran its script, and its field came back after it.
    const size_t script = err.find("res: scene ev1002: script BattleEvent");
    ASSERT_NE(script, std::string::npos) << err;
    EXPECT_NE(after(err, event_line(1002, 2), script), std::string::npos) << err;
    EXPECT_EQ(err.find("script: "), std::string::npos) << "the packs are whole\n" << err;
  });

  // An event script's mini game 14 is the casino: its entry menu comes up,
  // DOWN then CIRCLE leave it, the field's overlay is back and the event's
  // field goes on.
  check("AScriptsCasinoIsEnteredAndLeftAndTheFieldComesBack", [&] {
    const size_t entry = r.out.find("Casino Entry");
    ASSERT_NE(entry, std::string::npos) << r.out << r.err;
    EXPECT_NE(r.out.find("Casino Exit", entry), std::string::npos) << r.out;
    const size_t casino = r.err.find("overlay OV11");
    const size_t back = after(r.err, "overlay OV01", casino);
    ASSERT_NE(back, std::string::npos) << r.err;
    EXPECT_NE(after(r.err, event_line(1003, 2), back), std::string::npos) << r.err;
    // The sprites' places are the release overlay's data: without them the
    // entry menu draws none of its sprites and says so once for each.
    EXPECT_EQ(lines_of(r.err, "casino: sprite 0 has no place in its page: not drawn").size(), 1u) << r.err;
  });

  // An event script's mini game 13 is the card game: its title comes up with
  // the fixture's title plate, UP then CIRCLE choose Exit, the field's
  // overlay is back and the event's field goes on.
  check("AScriptsCardGameShowsItsTitleAndLeavesBackToTheField", [&] {
    const size_t entry = r.err.find("cardgame: entry");
    ASSERT_NE(entry, std::string::npos) << r.err;
    const size_t exit = after(r.err, "cardgame: exit", after(r.err, "cardgame: start-up done", entry));
    ASSERT_NE(exit, std::string::npos) << r.err;
    EXPECT_GT(entry, r.err.find("overlay OV10")) << r.err;
    const size_t back = after(r.err, "overlay OV01", exit);
    ASSERT_NE(back, std::string::npos) << r.err;
    EXPECT_NE(after(r.err, event_line(1004, 2), back), std::string::npos) << r.err;
    zt::Ppm p;
    ASSERT_TRUE(zt::read_ppm(shot, &p)) << r.err;
    // The title's picture, not the field's map plate, fills most of the shot.
    std::map<uint32_t, int> seen;
    int samples = 0;
    for (int y = 0; y < p.h; y += 2)
      for (int x = 0; x < p.w; x += 2, ++samples) ++seen[p.at(x, y)[0] << 16 | p.at(x, y)[1] << 8 | p.at(x, y)[2]];
    std::pair<uint32_t, int> most{0, 0};
    for (const auto &kv : seen)
      if (kv.second > most.second) most = kv;
    EXPECT_GT(most.second, samples / 2) << "one picture fills the screen";
    const int rgb[3] = {(int)(most.first >> 16), (int)(most.first >> 8 & 255), (int)(most.first & 255)};
    int off = 0;
    for (int k = 0; k < 3; ++k) off += std::abs(rgb[k] - (int)zt::FIRST_MAP_RGBA[k]);
    EXPECT_GT(off, 30) << "not the field's map plate";
    EXPECT_GT(rgb[0] + rgb[1] + rgb[2], 30) << "not a black screen";
  });
}

// An event script opens the terminal's mail on the newest mail: mail 38 of
// the save's box, a compulsory download of attachment 5 (five of item 6),
// opens at once and its attachment is taken; CROSS goes to the folder and
// leaves, overlay 1 is back, the field goes on and the next autosave holds
// the downloaded bit and the items.
TEST(Zorvanel1Event, AScriptsMailOpensTheNewestMailTakesItsAttachmentAndTheNextSaveHoldsIt) {
  zt::GameDisc disc = event_disc();
  for (zt::ArcFile &f : disc.archives.at(0).second)
    if (f.path == "oxa/header.lst")
      f.data = zt::mail_header_record(38, "LABEL0001Supplies", "FROM0001Quartermaster", 5) + std::string(4, '\0');
  Game g(disc, false);
  const std::string autosaves = g.dir / "autosave";
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_AUTOSAVE_DIR", autosaves});
  std::string save = zt::save_record(zt::SaveFields{0x100003e8});
  sSaveData &record = *(sSaveData *)&save[0];
  record.mailBox[0] = 38;
  record.mail[38][0] = 1;  // in the box, unread
  std::vector<zt::RunOptions::Signal> s = from_save(g, save, 1005);
  const Presses keys{g.control};
  s.push_back(zt::RunOptions::Signal("terminal: mail 38 opened", 0, 0));
  s.back().act = [keys] { keys.from_now(); };
  s.push_back(until(keys, "CROSS", "terminal: closed"));
  s.push_back(once(after_nth("autosave written: ", "terminal: closed")));
  s.back().sig = SIGTERM;
  g.o.signals = s;
  const zt::RunResult r = g.run();
  ASSERT_NE(r.err.find("file: loaded slot 1: scene 0x100003e8"), std::string::npos) << r.err;
  EXPECT_EQ(zt::missing_in_order(r.err, {"res: scene ev1005: script MailEvent", "overlay OV02", "terminal: section 1",
                                          "terminal: mail 38 opened", "terminal: mail 38's attachment 5 taken",
                                          "terminal: closed", "overlay OV01", event_line(1005, 2)}),
            "")
      << r.err;
  EXPECT_EQ(lines_of(r.err, "terminal: mail 38's attachment").size(), 1u) << r.err;
  const std::string saved = zt::read_file(save_file(autosaves, 0));
  ASSERT_EQ(saved.size(), sizeof(sSaveData)) << r.err;
  EXPECT_EQ(FileSaveDataValid(saved.data(), (s32)saved.size()), 1);
  const sSaveData &d = *(const sSaveData *)saved.data();
  EXPECT_EQ(d.mail[38][1], 0x80 | 5) << "downloaded, attachment 5";
  EXPECT_NE(d.mail[38][0] & 2, 0) << "read";
  EXPECT_EQ(d.itmBox[6 - 1], 5) << "five of item 6";
}

// A save whose card area owns three copies of cards 0-13 and holds them as
// deck 1; the area in *area.
std::string card_save(CardSaveArea *area) {
  std::string save = zt::save_record(zt::SaveFields{0x100003e8});
  CardSaveArea &a = *(CardSaveArea *)((sSaveData *)&save[0])->cardGame;
  a.cardFlags = CARD_FLAG_INITIALISED | CARD_FLAG_LETTERING;
  for (int c = 0; c < 14; ++c) a.owned[c / 4] |= (u8)(3 << (2 * (c % 4)));
  for (int i = 0; i < CARD_PILE; ++i) a.slot[0].ids[i] = (u8)(i / 3);
  a.slot[0].check = card_deck_check(a.slot[0].ids);
  *area = a;
  return save;
}

// `save` loaded, the card game's event started, its title waited for; the
// presses count from there.
std::vector<zt::RunOptions::Signal> card_event(Game &g, const std::string &save) {
  std::vector<zt::RunOptions::Signal> s = from_save(g, save, 1004);
  const Presses keys{g.control};
  s.push_back(zt::RunOptions::Signal("cardgame: mode 1", 0, 0));
  s.back().act = [keys] { keys.from_now(); };
  return s;
}

// A save whose card area owns three copies of cards 0-13 and holds them as
// deck 1, then the card game's event: Down and Circle open Card, Circle
// Create deck; Circle loads a deck, Circle takes deck 1; Right, Cross and
// Circle take one copy of card 0 out and put it back; Square, Down and
// Circle twice save to deck 2; on the title Cross closes Card, Down twice
// and Circle choose Exit. The event's field
// autosaves once it is quiet: that save holds deck 2 as built.
TEST(Zorvanel1Event, ADeckBuiltFromDeck1AndSavedToDeck2IsInTheNextSave) {
  Game g(event_disc(), false);
  const std::string autosaves = g.dir / "autosave";
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_AUTOSAVE_DIR", autosaves});
  CardSaveArea before;
  std::vector<zt::RunOptions::Signal> s = card_event(g, card_save(&before));
  const Presses keys{g.control};
  const char *steps[][2] = {
      {"DOWN", "cardgame: menu at 1"},
      {"CIRCLE", "cardgame: submenu 1 row 0"},
      {"CIRCLE", "cardgame: mode 7"},
  };
  for (const auto &step : steps) s.push_back(until(keys, step[0], step[1]));
  s.push_back(until(keys, "CIRCLE", "cardgame: deck step 5", 1, "cardgame: deck step 4"));
  const char *build[][2] = {
      {"CIRCLE", "cardgame: deck slot 1 asked"},
      {"CIRCLE", "cardgame: deck step 11"},
      {"RIGHT", "cardgame: deck builder on the deck"},
      {"CROSS", "cardgame: deck of 39 cards"},
      {"CIRCLE", "cardgame: deck of 40 cards"},
      {"SQUARE", "cardgame: deck step 13"},
  };
  for (const auto &step : build) s.push_back(until(keys, step[0], step[1]));
  const char *save_steps[][2] = {
      {"DOWN", "cardgame: deck slot cursor on 2"},
      {"CIRCLE", "cardgame: deck slot 2 asked"},
      {"CIRCLE", "cardgame: deck saved to slot 2"},
  };
  for (const auto &step : save_steps) s.push_back(until(keys, step[0], step[1]));
  s.push_back(until(keys, "CROSS", "cardgame: submenu 1 row -1", 1, "cardgame: mode 1", 2));
  s.push_back(until(keys, "DOWN", "cardgame: menu at 2"));
  s.push_back(until(keys, "DOWN", "cardgame: menu at 3"));
  s.push_back(until(keys, "CIRCLE", "cardgame: exit"));
  s.push_back(once(after_nth("autosave written: ", "cardgame: exit")));
  s.back().sig = SIGTERM;
  g.o.signals = s;
  const zt::RunResult r = g.run();
  ASSERT_NE(r.err.find("cardgame: deck saved to slot 2"), std::string::npos) << r.err;
  const std::string saved = zt::read_file(save_file(autosaves, 0));
  ASSERT_EQ(saved.size(), sizeof(sSaveData)) << r.err;
  EXPECT_EQ(FileSaveDataValid(saved.data(), (s32)saved.size()), 1);
  const CardSaveArea &after = *(const CardSaveArea *)((const sSaveData *)saved.data())->cardGame;
  EXPECT_EQ(memcmp(after.slot[1].ids, before.slot[0].ids, CARD_PILE), 0) << "deck 2 as built: deck 1's cards";
  EXPECT_EQ(after.slot[1].check, card_deck_check(after.slot[1].ids));
  for (int k : {0, 2, 3, 4}) EXPECT_EQ(memcmp(&after.slot[k], &before.slot[k], sizeof after.slot[k]), 0) << k;
  EXPECT_EQ(memcmp(after.owned, before.owned, sizeof after.owned), 0);
}

}  // namespace

namespace {

// The CPU decks, the mat (cyan) and the cards' outlines (magenta) for a
// match on the synthetic disc; the background stands far behind the mat,
// whose far half would otherwise lie behind it.
const float MAT_RGBA[4] = {40, 200, 200, 128};
const float OUTLINE_RGBA[4] = {200, 40, 200, 128};

zt::GameDisc match_disc() {
  zt::GameDisc disc = event_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  std::vector<uint8_t> ids;
  for (uint8_t i = 0; i < 40; ++i) ids.push_back((uint8_t)(i / 3));
  const std::string picture = zt::card_picture_file();
  files.push_back({zt::CARD_CPU_DECK_PATH, zt::card_cpu_deck_file(ids)});
  files.push_back({"carddata/game/mat_fg.lex", zt::card_plate_file(-3.0f, -2.2f, 3.0f, 2.2f, 0.0f, MAT_RGBA)});
  files.push_back({"carddata/game/mat_fg.ztx", picture});
  for (int k = 1; k <= 4; ++k)
    files.push_back({"carddata/line" + std::to_string(k) + ".lex",
                     zt::card_plate_file(-0.5f, -0.7f, 0.5f, 0.7f, 0.0f, OUTLINE_RGBA)});
  files.push_back({"carddata/line.ztx", picture});
  for (zt::ArcFile &f : files)
    if (f.path == "carddata/game/BG1.lex") f.data = zt::card_plate_file(-16.0f, -12.0f, 16.0f, 12.0f, -8.0f, zt::CARD_FIXTURE_BG_RGBA);
  return disc;
}

// Pixels of a shot in rows y0-y1 whose channel `c` stands out over the
// others as the hue of `rgba` does.
int hue_pixels(const zt::Ppm &p, const float rgba[4], int y0, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y <= std::min(p.h - 1, y1); ++y)
    for (int x = 0; x < p.w; ++x) {
      const unsigned char *c = p.at(x, y);
      bool match = true;
      for (int k = 0; k < 3; ++k) {
        const bool high = rgba[k] > 100;
        match = match && (high ? c[k] > 60 : true);
        for (int j = 0; j < 3; ++j)
          if (high && rgba[j] < 100) match = match && c[k] > c[j] + 30;
      }
      n += match;
    }
  return n;
}

}  // namespace

// A save whose deck 1 holds 40 cards, then the card game's event: Game,
// Exhibition, deck slot 1 accepted, the opponent accepted: the match is
// set up against a CPU deck with BATTLE1; a shot shows the mat and both
// hands of six; START's menu, Down to Game Over and Circle end it for the title;
// Cross and Up to Exit leave for the field. The next autosave holds the
// card area unchanged.
TEST(Zorvanel1Event, AnExhibitionOnTheSyntheticDiscIsSetUpAndGameOverLeavesTheCardAreaUnchanged) {
  Game g(match_disc(), false);
  const std::string autosaves = g.dir / "autosave";
  const std::string shot = g.dir / "shots/match.ppm";
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_AUTOSAVE_DIR", autosaves});
  CardSaveArea before;
  std::vector<zt::RunOptions::Signal> s = card_event(g, card_save(&before));
  const Presses keys{g.control};
  const char *steps[][2] = {
      {"CIRCLE", "cardgame: submenu 0 row 0"},
      {"CIRCLE", "cardgame: mode 11"},
  };
  for (const auto &step : steps) s.push_back(until(keys, step[0], step[1]));
  s.push_back(until(keys, "CIRCLE", "cardgame: deck slot 1 asked", 1, "cardgame: match step 2"));
  s.push_back(until(keys, "CIRCLE", "cardgame: deck slot 1 for player 1"));
  s.push_back(until(keys, "CIRCLE", "cardgame: music BATTLE1", 1, "cardgame: match step 4"));
  s.push_back(until(keys, "START", "cardgame: in-game menu of player 1", 1, "cardgame: match step 6"));
  add(s, keys.shot_later("match", shot));
  const char *leave[][2] = {
      {"DOWN", "cardgame: in-game menu on 1"},
      {"DOWN", "cardgame: in-game menu on 2"},
      {"DOWN", "cardgame: in-game menu on 3"},
      {"CIRCLE", "cardgame: game over chosen"},
  };
  for (const auto &step : leave) s.push_back(until(keys, step[0], step[1]));
  s.push_back(until(keys, "CROSS", "cardgame: submenu 0 row -1", 1, "cardgame: mode 1", 2));
  s.push_back(until(keys, "UP", "cardgame: menu at 3"));
  s.push_back(until(keys, "CIRCLE", "cardgame: exit"));
  s.push_back(once(after_nth("autosave written: ", "cardgame: exit")));
  s.back().sig = SIGTERM;
  g.o.signals = s;
  const zt::RunResult r = g.run();
  EXPECT_EQ(zt::missing_in_order(r.err, {"cardgame: mode 11", "cardgame: deck slot 1 for player 1",
                                          "cardgame: exhibition opponent ", "cardgame: music BATTLE1",
                                          "cardgame: match against CPU deck ", "hands of 6 and 6 cards",
                                          "cardgame: match step 6",
                                          "cardgame: in-game menu of player 1", "cardgame: game over chosen",
                                          "cardgame: mode 0", "cardgame: mode 1", "cardgame: exit", "overlay OV01"}),
            "")
      << r.err;
  EXPECT_EQ(r.err.find("cardgame: prize"), std::string::npos) << r.err;
  zt::Ppm p;
  ASSERT_TRUE(zt::read_ppm(shot, &p)) << r.err;
  EXPECT_GT(hue_pixels(p, MAT_RGBA, 0, p.h - 1), p.w * p.h / 10) << "the mat";
  EXPECT_GT(hue_pixels(p, OUTLINE_RGBA, 0, p.h / 2), 50) << "player 2's hand";
  EXPECT_GT(hue_pixels(p, OUTLINE_RGBA, p.h / 2, p.h - 1), 50) << "player 1's hand";
  const std::string saved = zt::read_file(save_file(autosaves, 0));
  ASSERT_EQ(saved.size(), sizeof(sSaveData)) << r.err;
  EXPECT_EQ(FileSaveDataValid(saved.data(), (s32)saved.size()), 1);
  const CardSaveArea &after = *(const CardSaveArea *)((const sSaveData *)saved.data())->cardGame;
  EXPECT_EQ(memcmp(&after, &before, sizeof after), 0) << "the card area as it was";
}

// A save holding one Card Pack #821 and three copies of cards 0-13, then
// the card game's event: Card, Open card, the pack opened and its cards
// taken; Circle until the title is back; Exit. The next autosave holds no
// pack, each of the ten cards owned (three at most: the copies past three
// sold for 5 each) and the money of the sold ones.
TEST(Zorvanel1Event, APackOpenedInTheCardGameIsInTheNextSave) {
  Game g(event_disc(), false);
  const std::string autosaves = g.dir / "autosave";
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_AUTOSAVE_DIR", autosaves});
  CardSaveArea before;
  std::string save = card_save(&before);
  sSaveData &record = *(sSaveData *)&save[0];
  record.evtBox[54 - 1] = 1;
  const u64 money = record.money;
  std::vector<zt::RunOptions::Signal> s = card_event(g, save);
  const Presses keys{g.control};
  const char *steps[][2] = {
      {"DOWN", "cardgame: menu at 1"},
      {"CIRCLE", "cardgame: submenu 1 row 0"},
      {"DOWN", "cardgame: submenu 1 row 1"},
      {"CIRCLE", "cardgame: mode 2"},
  };
  for (const auto &step : steps) s.push_back(until(keys, step[0], step[1]));
  s.push_back(until(keys, "CIRCLE", "cardgame: opened Card Pack #821: ", 1, "cardgame: open step 5"));
  s.push_back(until(keys, "CIRCLE", "cardgame: mode 1", 2, "cardgame: open step 9"));
  s.push_back(until(keys, "CROSS", "cardgame: submenu 1 row -1"));
  s.push_back(until(keys, "DOWN", "cardgame: menu at 2"));
  s.push_back(until(keys, "DOWN", "cardgame: menu at 3"));
  s.push_back(until(keys, "CIRCLE", "cardgame: exit"));
  s.push_back(once(after_nth("autosave written: ", "cardgame: exit")));
  s.back().sig = SIGTERM;
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const std::string opened = "cardgame: opened Card Pack #821: ";
  const size_t at = r.err.find(opened);
  ASSERT_NE(at, std::string::npos) << r.err;
  std::vector<int> ids;
  {
    const std::string line = r.err.substr(at + opened.size(), r.err.find('\n', at) - at - opened.size());
    size_t p = 0;
    while (p < line.size()) {
      size_t used = 0;
      ids.push_back(std::stoi(line.substr(p), &used));
      p += used;
    }
  }
  ASSERT_EQ(ids.size(), 10u) << r.err;
  int sold = 0;
  for (int id : ids) sold += id < 14;
  EXPECT_NE(r.err.find("cardgame: " + std::to_string(10 - sold) + " cards added, " + std::to_string(sold) + " sold"),
            std::string::npos)
      << r.err;
  const std::string saved = zt::read_file(save_file(autosaves, 0));
  ASSERT_EQ(saved.size(), sizeof(sSaveData)) << r.err;
  EXPECT_EQ(FileSaveDataValid(saved.data(), (s32)saved.size()), 1);
  const sSaveData &d = *(const sSaveData *)saved.data();
  EXPECT_EQ(d.evtBox[54 - 1], 0) << "the pack is gone";
  EXPECT_EQ(d.money, money + 5 * (u64)sold);
  const CardSaveArea &after = *(const CardSaveArea *)d.cardGame;
  auto owned = [](const CardSaveArea &a, int c) { return a.owned[c / 4] >> (2 * (c % 4)) & 3; };
  for (int c = 0; c < CARD_IDS; ++c) {
    const bool in_pack = std::find(ids.begin(), ids.end(), c) != ids.end();
    EXPECT_EQ(owned(after, c), in_pack ? std::min(owned(before, c) + 1, 3) : owned(before, c)) << c;
  }
  EXPECT_EQ(memcmp(after.slot, before.slot, sizeof after.slot), 0);
}
