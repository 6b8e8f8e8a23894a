// zorvanel2 headless on a demo disc whose scene 7002 is a save point between
// chapters: the intermission's picture and question read back by OCR,
// CIRCLE opens the save screen, the save is written into memory card 1's
// folder and says it resumes in the next scene.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/game2_save.h"
#include "support/game2_screens.h"
#include "support/game2_title_files.h"
#include "support/ocr.h"
#include "support/ppm.h"
#include "zorvanel2_rig.h"

namespace {

using namespace zorvanel2_rig;
using Signal = zt::RunOptions::Signal;

TEST(Zorvanel2Intermission, TheSavePointBetweenChaptersAsksAndSavesForTheNextScene) {
  Game g(zt::game2_intermission_disc());
  const zt::Presses k{g.control};
  std::vector<Signal> s;
  s.push_back(new_game(k, "field: scene 7001 starts\n"));
  s.push_back(k.line("event 7002", "field: scene 7001 starts\n"));
  for (const auto &x : k.shot("asked", g.shot("asked"), "screens: asking \"Save game data?\"")) s.push_back(x);
  s.push_back(until(k, "CIRCLE", "file: save screen open"));
  s.push_back(until(k, "CIRCLE", "file: message 533"));
  s.push_back(until(k, "CIRCLE", "file: message 548"));
  for (const auto &x : k.shot("slots", g.shot("slots"), "file: message 548")) s.push_back(x);
  // The question's rows: UP to "yes".
  s.push_back(k.press("UP", "file: message 548"));
  s.push_back(until(k, "CIRCLE", "file: saved slot 1"));
  s.push_back(until(k, "CROSS", "file: the screen closed"));
  s.push_back(Signal("main thread started", 0, 0, 2));
  s.push_back(Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const std::vector<std::string> lines = {
      " res: scene 7002: save point 0\n",
      " screens: intermission 0\n",
      " screens: asking \"Save game data?\"\n",
      " file: save screen open\n",
      " file: saved slot 1: scene 7002\n",
      " file: the screen closed (left)\n",
      " res: scene 7002: script read, ",
      " field: scene 7002: cf\\sc7002.sb (",
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  EXPECT_EQ(r.err.find("screens: dovrin"), std::string::npos) << "the picture read and shown" << r.err;
  // What a person sees: the chapter's picture under the question, then the
  // save screen's slots.
  const std::string asked = read_shot(g.shot("asked"));
  for (const char *words : {"save game data?", "circle button: yes", "cross button: no"})
    EXPECT_NE(asked.find(words), std::string::npos) << words << " in: " << asked;
  const std::string picture = read_shot(g.shot("asked"), {0, 170, 512, 300});
  EXPECT_NE(picture.find(zt::ocr_plain(zt::game2_intermission_word())), std::string::npos) << picture;
  const std::string slots = read_shot(g.shot("slots"));
  for (const char *words : {"save / memory card 1", "01", "new save", "no data"})
    EXPECT_NE(slots.find(words), std::string::npos) << words << " in: " << slots;
  // The save on card 1 resumes in the scene after the save point.
  const std::string save = zt::read_file(g.dir / "card/BASLUS-97205Zorv201/BASLUS-97205Zorv201");
  ASSERT_EQ(save.size(), zt::GAME2_SAVE_BYTES);
  int32_t scene = 0;
  memcpy(&scene, &save[zt::GAME2_SAVE_GAME_WORK + 0x18], 4);
  EXPECT_EQ(scene, 7002);
}

// A scene that needs the second disc while the first is in: the prompt
// over its picture, waiting for the disc.
TEST(Zorvanel2DiscChange, ASceneOnTheSecondDiscAsksForItOverThePromptsPicture) {
  Game g(zt::game2_disc_change_disc());
  const zt::Presses k{g.control};
  std::vector<Signal> s;
  s.push_back(new_game(k, "field: scene 7001 starts\n"));
  s.push_back(k.line("event 7002", "field: scene 7001 starts\n"));
  s.push_back(Signal(" disc: asking for disc 2\n", 0, 0));
  // The prompt waits: a picture of it a second or more on.
  for (const auto &x : k.shot_later("prompt", g.shot("prompt"))) s.push_back(x);
  s.push_back(Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const std::vector<std::string> lines = {
      " res: scene 7002: disc 2 asked for\n",
      " GameDiskChange:2\n",
      " disc: asking for disc 2\n",
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  EXPECT_EQ(r.err.find("disc: dovrin"), std::string::npos) << "the picture read" << r.err;
  EXPECT_EQ(r.err.find("field: scene 7002: cf\\sc7002.sb ("), std::string::npos) << "the scene waits for its disc";
  // What a person sees: the text asking for disc 2 over the picture's word.
  const std::string text = read_shot(g.shot("prompt"), {0, 40, 512, 160});
  EXPECT_NE(text.find("please insert disc 2 of"), std::string::npos) << text;
  const std::string picture = read_shot(g.shot("prompt"), {0, 170, 512, 300});
  EXPECT_NE(picture.find(zt::ocr_plain(zt::game2_disc_change_word())), std::string::npos) << picture;
}

}  // namespace
