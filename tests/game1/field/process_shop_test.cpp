// zorvanel1 headless on the synthetic game disc: an event script opens shop
// 1, the pad buys two of its first item and leaves, and the next autosave
// holds the count and the money.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/world/save_data.h"
#include "support/class_pack.h"
#include "support/game1_disc.h"
#include "support/game_disc.h"
#include "support/scene_files.h"
#include "zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;
using Signal = zt::RunOptions::Signal;

constexpr int ITEM = 1, PRICE = 100, START_MONEY = 1000;

// The synthetic disc with the script packs, event 1005 running ShopEvent
// and a shopdata.bin whose shop 1 sells item 1.
zt::GameDisc shop_disc() {
  zt::GameDisc disc = zt::game1_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  add_script_packs(files);
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("scenes")))
    if (f.dir == "." && f.name == "ShopEvent.class") files.push_back({"scene/ShopEvent.evt", zt::pdb_pack({f})});
  files.push_back({"scene/ev1005.txt",
                   zt::scene_command_file({"reset 0", "player", "2 loadmap MC_ELS01", "script ShopEvent"})});
  std::string shop(368, '\0');
  shop[0] = (char)ITEM;
  files.push_back({"velkard/shop/shopdata.bin", shop});
  return disc;
}

TEST(Zorvanel1Shop, AnEventShopBuysTwoAndTheNextAutosaveHoldsThem) {
  zt::TempDir autosaves;
  Game g(shop_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_AUTOSAVE_DIR", autosaves.path()});
  Presses k;
  k.control = g.control;
  const std::string control = g.control;
  std::vector<Signal> s = new_game(control, {"event 1005"});
  s.push_back(until(k, "CIRCLE", "shop: state 48", 1, "field: shop 1 opened"));
  s.push_back(until(k, "CIRCLE", "shop: state 160"));
  s.push_back(until(k, "UP", "shop: quantity 2"));
  s.push_back(until(k, "CIRCLE", "shop: state 162"));
  s.push_back(until(k, "CIRCLE", "shop: state 164"));
  // Whole lines: "shop: state 48 takes input" follows each entry.
  s.push_back(until(k, "CIRCLE", "shop: state 48\n", 2));
  s.push_back(until(k, "CROSS", "shop: state 32\n", 2));
  s.push_back(until(k, "CROSS", "field: shop closed"));
  // The event's scene, entered after the first, autosaves once its script
  // has ended and the player has been left 30 frames.
  s.push_back(once(after_nth("autosave written: ", "field: shop closed")));
  s.back().sig = SIGTERM;
  g.o.signals = s;
  const std::string err = g.run().err;

  ASSERT_NE(err.find("field: shop 1 opened"), std::string::npos) << err;
  ASSERT_NE(err.find("field: shop closed"), std::string::npos) << err;
  EXPECT_EQ(err.rfind("autosave written: ", err.find("field: shop closed")), std::string::npos) << err;
  EXPECT_EQ(err.find("shop: quantity 3"), std::string::npos) << err;
  EXPECT_EQ(err.find("menu: "), std::string::npos) << "the shop's files loaded\n" << err;
  const std::string r = zt::read_file(save_file(autosaves.path(), 0));
  ASSERT_EQ(r.size(), sizeof(sSaveData)) << err;
  const sSaveData &d = *(const sSaveData *)r.data();
  EXPECT_EQ(d.itmBox[ITEM - 1], 2);
  EXPECT_EQ(d.money, (u64)(START_MONEY - 2 * PRICE));
}

}  // namespace
