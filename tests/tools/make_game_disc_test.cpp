// The disc writer as a user starts it: the same image the process tests boot.
#include <gtest/gtest.h>

#include "support/game1_demo.h"
#include "support/game_disc.h"
#include "support/korg_module.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

// Runs make_game_disc as a separate process and checks its exit code, its messages and the image
// file it leaves. Valid arguments must give, byte for byte, the image that the support code builds
// for the same disc. Without a game argument that is game 1's disc, and game 2 without a second
// argument equals "2 1".
TEST(MakeGameDisc, WritesEachGamesDiscAsTheTestsBuildIt) {
  const zt::GameDisc first = zt::game1_demo_disc();  // what Zorvanel1's road test boots
  struct Case {
    std::vector<std::string> game;  // the optional argument
    zt::GameDisc disc;
  };
  const Case cases[] = {{{}, first},
                        {{"1"}, first},
                        {{"2"}, zt::game2_disc_with_sound(1)},
                        {{"2", "1"}, zt::game2_disc_with_sound(1)},
                        {{"2", "2"}, zt::game2_disc_with_sound(2)}};
  for (const Case &c : cases) {
    // A new directory per case, so an image left by the case before cannot pass for this one's.
    zt::TempDir dir;
    zt::RunOptions o;
    o.args = {dir / "d.iso"};
    o.args.insert(o.args.end(), c.game.begin(), c.game.end());
    auto r = zt::run(zt::program("make_game_disc"), o);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    bool ok = false;
    const std::string wrote = zt::read_file(dir / "d.iso", &ok);
    ASSERT_TRUE(ok);
    // (Compared whole, not printed: the images are megabytes.)
    EXPECT_TRUE(wrote == zt::read_file(zt::game_disc_image(c.disc))) << (c.game.empty() ? "" : c.game[0] + " " + c.game.back());
  }
}

// Besides a missing output and an unknown game, this covers a second argument that is no number,
// one given to game 1, and one argument too many. No output file may appear, so the arguments have
// to be checked before it is opened.
TEST(MakeGameDisc, AnUnknownGameOrNoOutputIsAUsageError) {
  zt::TempDir dir;
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{}, {dir / "d.iso", "3"}, {dir / "d.iso", "2", "x"}, {dir / "d.iso", "1", "2"},
        {dir / "d.iso", "2", "2", "2"}}) {
    zt::RunOptions o;
    o.args = args;
    auto r = zt::run(zt::program("make_game_disc"), o);
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_EQ(r.err.rfind("usage: make_game_disc OUT.iso [GAME]", 0), 0u) << r.err;
    EXPECT_FALSE(zt::path_exists(dir / "d.iso"));
  }
}

}  // namespace
