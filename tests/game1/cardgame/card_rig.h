// The card game's front end in a test: the fixture card files on a disc,
// overlay 10 fresh, an empty save, scripted pads, a recorder of the
// front end's sound effects (bank 0 of the frame's batch) and of the models
// entered in a frame, and the game threads' rotation for code that sleeps.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "game1/cardgame/card_data.h"
#include "game1/cardgame/card_game.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/engine/thread.h"
#include "game1/menu/save_data.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "platform/console/kernel.h"
#include "platform/kernel/kernel.h"
#include "platform/core/program.h"
#include "support/card_files.h"
#include "support/game1_rotation.h"
#include "support/game1_sounds.h"
#include "support/nml_rig.h"
#include "tests/game1/engine/cd_fixture.h"

namespace card_rig {

// A disc image of the fixture card files (built once per set of files).
inline std::string image(const zt::CardFiles &files = {}) { return zt::game_disc_image(zt::card_game_disc(files)); }

// Console memory, the renderer, the disc, overlay 10 as loaded, an empty
// save record and idle pads; slot 0's effects count as loaded.
inline void start(const std::string &disc) {
  ASSERT_TRUE(zt::nml_rig_reset());
  zt_cd::boot_cd(disc);
  static const bool snapshot = (pc_ovl_snapshot(), true);
  (void)snapshot;
  pc_ovl_reset(10);
  memset(&SaveData, 0, sizeof SaveData);
  memset(PadData, 0, sizeof PadData);
  zt::system_sounds_start();
  zglStudioChange(0);
  zt::nml_rig_camera(0, {0, 0, 20, 1});
}

inline void stop() { zt_cd::leave_cd(); }

// Pad 0 (or 1) pressing `buttons` this frame.
inline void press(u16 buttons, int pad = 0) {
  sPadButtons &w = PadData[pad].word1;
  w.held = w.pressed = w.repeat = buttons;
}

// Bank-0 effects queued since the last call, in order.
inline std::vector<s32> sounds() { return zt::system_sounds(); }

// One model entered this frame, as the renderer keeps it.
struct Entry {
  u32 model, texture;
  ZglMatrix place;
  ZglMatrix light;
};

inline std::vector<Entry> entries() {
  std::vector<Entry> out;
  for (s32 i = 0; i < nml::s_nModel; ++i) {
    const NmlLayout *l = nml::s_apModelLayout[i];
    out.push_back({(u32)(uintptr_t)l->model, (u32)(uintptr_t)l->texture, l->place, l->light_colour});
  }
  return out;
}

// A new frame for the renderer: the draw list and the packets emptied.
inline void next_frame() { zt::game1_next_frame(); }

// One front-end frame with pad 0 pressing `buttons`; its entries.
inline s32 frame(CardGameState *st, u16 buttons = 0, std::vector<Entry> *drawn = nullptr) {
  next_frame();
  press(buttons);
  const s32 r = CardMainProc(st);
  if (drawn) *drawn = entries();
  press(0);
  return r;
}

// Frames until the title menu is up (the fade from mode 0 over).
inline void to_title(CardGameState *st) {
  for (int i = 0; i < 40 && !(st->gameMode == CARD_MODE_TITLE && st->fadeFrames == 0); ++i) frame(st);
  ASSERT_EQ(st->gameMode, CARD_MODE_TITLE);
  ASSERT_EQ(st->fadeFrames, 0);
}

// ---- The game threads, for code that sleeps (support/game1_rotation.h) ----

using zt::rotate;
using zt::rotation;
using zt::Rotation;

}  // namespace card_rig
