// A scene's script image and library read from the second game's disc 1
// (scenes of our own added for the cases) through the engine's reads: the
// file names from the scene number's last four digits and the language,
// the image linked and started, the scene-level state reset; a pair too
// large for the scene buffer, an image that does not link, a missing image
// and a missing library are never started; the resource script first.
#include "game2/script/scene_load.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/field/resource.h"
#include "game2/field/scene_test_rig.h"
#include "game2/menu/save_data.h"
#include "game2/script/pending_owners.h"
#include "game2/script/sb_image.h"
#include "game2/script/sb_thread.h"
#include "support/capture.h"
#include "support/game2_disc.h"
#include "support/game2_scene_files.h"
#include "support/iso.h"
#include "support/sb_asm.h"

namespace {

std::string bytes(const std::vector<uint8_t> &v) { return std::string(v.begin(), v.end()); }

std::string name_of(int scene) { return "Scene " + std::to_string(scene) + " of our own"; }

class SceneLoad : public zt_scene2::SceneOnDisc {
 protected:
  const std::string &image_path() override {
    static const std::string image = [] {
      zt::GameDisc d = zt::game2_disc(1);
      std::vector<zt::ArcFile> &files = d.archives[0].second;
      for (int scene : {2540, 2345}) {
        const std::string n = std::to_string(scene);
        files.push_back({"cf/sc" + n + ".sb", bytes(zt::sb_assemble(zt::game2_scene_image_source(7002)).bytes), false, 0});
        files.push_back({"cf/en/sc" + n + ".sbl", bytes(zt::sb_library({name_of(scene)})), false, 0});
      }
      // Together past the scene buffer.
      files.push_back({"cf/sc2600.sb", zt::pattern(100000, 1), false, 0});
      files.push_back({"cf/en/sc2600.sbl", zt::pattern(40000, 2), false, 0});
      // An import no owner answers.
      files.push_back({"cf/sc2601.sb", bytes(zt::sb_assemble(".import x nobody none\nmain:\n yield\n native x\n").bytes),
                       false, 0});
      files.push_back({"cf/en/sc2601.sbl", bytes(zt::sb_library({"unused"})), false, 0});
      files.push_back({"cf/sc2603.sb", bytes(zt::sb_assemble(zt::game2_scene_image_source(7002)).bytes), false, 0});
      return zt::game_disc_image(d);
    }();
    return image;
  }
  void SetUp() override {
    SceneOnDisc::SetUp();
    SaveData.language = 0;
  }
  void TearDown() override {
    SaveData.language = 0;
    SceneOnDisc::TearDown();
  }
};

TEST_F(SceneLoad, TheScenesImageAndLibraryByItsLastFourDigits) {
  const struct {
    s32 scene;
    const char *text;  // the library's first text read back, "" when nothing runs
    const char *said;
  } cases[] = {
      {2540, "Scene 2540 of our own", "field: scene 2540: cf\\sc2540.sb ("},
      {12345, "Scene 2345 of our own", "cf\\sc2345.sb ("},
      {2600, "", "do not fit the 131072-byte scene buffer"},
      {2601, "", "game asm `break` (debug trap) at asm1"},
      {2602, "", "cf\\sc2602.sb is not on the disc: no scene script"},
      {2603, "", "cf\\en\\sc2603.sbl is not on the disc"},
  };
  for (const auto &c : cases) {
    // A thread left from the scene before, and event ids of every kind.
    for (s32 &id : uwamonoEventIds) id = 42;
    gameWork.nextSceneId = c.scene;
    zt::StderrCapture cap;
    mapSceneScriptLoad(c.scene, 0);
    const std::string said = cap.take();
    EXPECT_NE(said.find(c.said), std::string::npos) << c.scene << said;
    EXPECT_EQ(gameWork.currentSceneId, c.scene);
    EXPECT_EQ(gameWork.nextSceneId, -1);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(uwamonoEventIds[k], -1) << c.scene << " kind " << k;
    EXPECT_EQ(uwamonoEventIds[8], 42) << "kind 8 keeps its thread";
    const SbImage *image = (const SbImage *)map_scene_image();
    int live = 0;
    for (int t = 0; t < SB_THREADS; ++t) live += sbThreadTableGet()[t].image != nullptr;
    if (!*c.text) {
      EXPECT_EQ(image, nullptr) << c.scene;
      EXPECT_EQ(live, 0) << c.scene << ": nothing of this scene or the one before runs";
      continue;
    }
    ASSERT_EQ((const void *)image, (const void *)mapSceneScriptBuffer) << said;
    EXPECT_EQ(live, 1) << c.scene;
    EXPECT_NE(sbFindThread(image, image->entryPc), nullptr);
    const char *text = sb_image_text(image, SB_TEXT_KEY_KIND);
    ASSERT_NE(text, nullptr) << said;
    EXPECT_STREQ(text, c.text);
  }
}

TEST_F(SceneLoad, TheLibraryOfTheSavesLanguage) {
  SaveData.language = 3;  // "de": this disc has no German library
  zt::StderrCapture cap;
  mapSceneScriptLoad(2540, 0);
  const std::string said = cap.take();
  EXPECT_NE(said.find("cf\\de\\sc2540.sbl is not on the disc"), std::string::npos) << said;
  EXPECT_EQ(map_scene_image(), nullptr);
}

TEST_F(SceneLoad, TheResourceScriptComesFirst) {
  zt::StderrCapture cap;
  mapSceneScriptLoad(7001, 1);
  const std::string said = cap.take();
  EXPECT_EQ(zt::missing_in_order(said, {"res: scene 7001: script read, ",
                                        "field: scene 7001: cf\\sc7001.sb (", "linked, main thread started"}),
            "")
      << said;
  EXPECT_NE(GameResFindID(0x20001, nullptr), 0u) << "its map";
  ASSERT_NE(map_scene_image(), nullptr);
  EXPECT_STREQ(sb_image_text((const SbImage *)map_scene_image(), SB_TEXT_KEY_KIND), "Old Harbour");
  // Its jump points: the "mapjump" case to 7002.
  resJumpPointsUpdate();
  EXPECT_EQ(resJumpRecords[0].id, 0);
  EXPECT_EQ(resJumpRecords[0].target, 7002);
  EXPECT_EQ(resJumpRecords[1].id, RES_JUMP_END);
}

TEST_F(SceneLoad, TheDevelopmentLoaderHasNoHostToReadFrom) {
  void *out = (void *)1;
  zt::StderrCapture cap;
  scriptLoadByNumber(&out, 12345);
  const std::string said = cap.take();
  EXPECT_EQ(out, nullptr);
  EXPECT_NE(said.find("the development script sc2345.sb could not be read"), std::string::npos) << said;
  scriptFreeBuffer(&out);
  EXPECT_EQ(out, nullptr);
}

}  // namespace
