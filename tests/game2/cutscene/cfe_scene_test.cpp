// The demo disc's cut-scene script played through the script machine on
// the disc rig, frame by frame: the field owned while it runs, its actor
// moved along its track, its caption shown, START pausing and resuming,
// and "destroy" giving the field and the arena back before the next scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game2/cutscene/cfe_natives.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/field/scene_test_rig.h"
#include "game2/menu/save_data.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/fade.h"
#include "game2/render/pxy_model.h"
#include "game2/field/rg_heap.h"
#include "game2/script/sb_interp.h"
#include "game2/script/sb_native.h"
#include "support/capture.h"
#include "support/game2_files.h"
#include "support/game2_scene_files.h"
#include "support/sb_asm.h"

namespace {

std::vector<std::string> captions;

// Entry 0 of the block table is skipped, so a result of 0 means every later entry either has no
// address or is marked free.
s32 blocksInUse() {
  s32 n = 0;
  for (s32 i = 1; i < GAME_RES_BLOCKS; ++i)
    n += gameResBlockTable[i].address != 0 && gameResBlockTable[i].owner != GAME_RES_OWNER_FREE;
  return n;
}

class CutsceneOnDisc : public zt_scene2::SceneOnDisc {
 protected:
  void SetUp() override {
    SceneOnDisc::SetUp();
    rg_heap_reset_for_tests();
    pxy_model_reset_for_tests();
    ZorvActorPoolInitDefault();
    zgl_font_reset_for_tests();
    memset(&PadData, 0, sizeof PadData);
    SaveData.language = 2;
    captions.clear();
    // The hook outlives the fixture object, so TearDown hands back nullptr; otherwise a later
    // test's captions would still land in this vector.
    cfe_natives_set_print_for_tests([](s32, const char *t) { captions.push_back(t); });
    scriptRegisterModules();
  }
  void TearDown() override {
    cfe_natives_set_print_for_tests(nullptr);
    SceneOnDisc::TearDown();
  }
  // The test keeps a raw SbImage pointer into image's bytes, so neither vector may be resized once
  // linking has begun.
  std::vector<uint8_t> image, library;
};

TEST_F(CutsceneOnDisc, TheCutscenePlaysItsTrackAndCaptionPausesAndEndsIntoTheNextScene) {
  const zt::SbAsmImage a = zt::sb_assemble(zt::game2_cutscene_image_source(zt::G2_PC_FULL, 7001));
  image = a.bytes;
  library = zt::sb_library(zt::game2_cutscene_texts());
  SbImage *im = (SbImage *)(void *)image.data();
  ASSERT_EQ(sbLibraryLink(im, (u32)image.size(), (SbLibrary *)(void *)library.data(), (u32)library.size()), 1);
  ASSERT_EQ(sbStartImage(im), 1);
  s32 peak = 0;
  std::vector<f32> xs;  // the actor's x each frame it ran
  std::vector<s32> cutFrames;
  bool owned = true, paused = false, heldWhilePaused = true, pauseShown = false;
  std::string said;
  {
    zt::StderrCapture cap;
    zt::StdoutCapture quiet;
    for (int f = 0; f < 200 && gameWork.nextSceneId != 7001; ++f) {
      // The button is down for one frame at 45 and again at 50, so one press pauses and the next
      // resumes, with a few held frames between them.
      PadData[0].pressed = (f == 45 || f == 50) ? 0x0800 : 0;
      // Both are read before the scripts run, so the hold check compares only frames that were
      // paused on either side of the update. The frame on which the pause begins or ends is left
      // out.
      const s32 frameBefore = cfeRangeGetValue();
      const bool wasPaused = cfePaused != 0;
      sbRunAll();
      fadeUpdate();  // the render's hook, which ends the start's fade-in
      // The ownership check below must not see this frame: by the time the next scene is set, the
      // cut-scene flag is expected to be clear.
      if (gameWork.nextSceneId == 7001) break;
      owned &= (gameWork.flags & GAME_FLAG_CUTSCENE) != 0;
      peak = std::max(peak, blocksInUse());
      if (cfePaused) paused = true;
      if (cfePaused && !pauseShown) {
        // The pause screen's texts are queued for the frame.
        const std::string q((const char *)fontPrintQueueBuffer, (const char *)pcFontState.write);
        pauseShown = q.find("Pause") != std::string::npos &&
                     q.find("TRIANGLE button: Skip and proceed") != std::string::npos &&
                     q.find("START button: Cancel Pause") != std::string::npos;
      }
      if (cfePaused && wasPaused) heldWhilePaused &= cfeRangeGetValue() == frameBefore;
      // The entry or its actor may not exist yet in the first frames, so only frames with a live
      // actor are sampled.
      if (const CfeActorRec *r = cfeGetEntry(0); r && r->pAct) {
        xs.push_back(r->pAct->position[0]);
        cutFrames.push_back(cfeRangeGetValue());
      }
    }
    said = cap.take();
  }
  EXPECT_TRUE(owned) << "flag bit 9 held while it played";
  ASSERT_GE(xs.size(), 61u) << said;
  // The track runs from -4 at 8 units in 60 frames: frame 0 gives -4, frame 30 gives 0 and frame
  // 60 gives 4. Each x is paired with the cut-scene's own frame, not the loop count, so samples
  // taken while paused fit the same line.
  for (size_t i = 0; i < xs.size(); ++i)
    EXPECT_NEAR(xs[i], -4.0f + cutFrames[i] * 8.0f / 60.0f, 0.05f) << "cut-scene frame " << cutFrames[i];
  EXPECT_TRUE(paused) << said;
  EXPECT_TRUE(heldWhilePaused);
  EXPECT_TRUE(pauseShown) << "the pause screen's title and hints";
  ASSERT_FALSE(captions.empty());
  EXPECT_NE(captions[0].find("The lamp is lit for the night."), std::string::npos);
  EXPECT_EQ(gameWork.nextSceneId, 7001);
  EXPECT_EQ(gameWork.flags & (GAME_FLAG_CUTSCENE | GAME_FLAG_NO_FADE_IN), 0u);
  EXPECT_GT(peak, 0) << "the key pool and the captions come from the arena";
  EXPECT_EQ(blocksInUse(), 0) << "the arena is reset";
}

}  // namespace
