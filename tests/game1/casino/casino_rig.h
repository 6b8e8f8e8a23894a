// The casino in a test: the fixture casino files on a disc, overlay 11
// fresh, an empty save, idle pads, effect slot 1 loaded under a bank id of
// its own (the casino's sound table plays there) and a recorder of its
// effects; the game threads' rotation for code that sleeps.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/casino/casino.h"
#include "game1/casino/casino_sprite.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/world/items.h"
#include "game1/world/save_data.h"
#include "platform/core/program.h"
#include "support/casino_files.h"
#include "support/game1_rotation.h"
#include "support/game1_sounds.h"
#include "tests/game1/casino/casino_layout_rows.h"
#include "tests/game1/engine/cd_fixture.h"

namespace casino_rig {

constexpr u16 CASINO_BANK = 0x51;

// The default files' disc image, built once.
inline const std::string &image() {
  static const std::string i = zt::game_disc_image(zt::casino_game_disc());
  return i;
}
inline std::string image(const zt::CasinoFiles &files) { return zt::game_disc_image(zt::casino_game_disc(files)); }

// The casino's effects count as loaded in slot 1; the batch emptied.
inline void sounds_on() {
  zt::system_sounds_start();
  SoundWork.effect[1] = {CASINO_BANK, 2};
}

// Console memory, the disc, overlay 11 as loaded, an empty save record, no
// money, idle pads, a fresh frame packet and the fixture's sprite layout.
inline void start(const std::string &disc = image()) {
  ASSERT_TRUE(zt::console_windows());
  zt_cd::boot_cd(disc);
  pc_ovl_reset(11);
  memset(&SaveData, 0, sizeof SaveData);
  memset(PadData, 0, sizeof PadData);
  moneyBox[0] = moneyBox[1] = 0;
  sounds_on();
  zglPacketInit();
  lay_out();
}

inline void stop() { zt_cd::leave_cd(); }

// Pad 0 pressing `buttons` this frame (also as a repeat).
inline void press(u16 buttons) {
  sPadButtons &w = PadData[0].word1;
  w.held = w.pressed = w.repeat = buttons;
}

// Casino effects queued since the last call (their effect numbers), in order.
inline std::vector<s32> sounds() { return zt::system_sounds(CASINO_BANK); }
// The effect numbers of the fixture's sound numbers.
inline std::vector<s32> effects_of(const std::vector<s32> &numbers) {
  std::vector<s32> out;
  for (s32 n : numbers) out.push_back(zt::casino_fixture_sound(n) & 0xFFFF);
  return out;
}

// One casino frame with pad 0 pressing `buttons`, on a fresh packet.
inline s32 frame(u16 buttons = 0) {
  zglPacketInit();
  press(buttons);
  const s32 r = MiniG_Main();
  press(0);
  return r;
}

inline u32 coins() { return (u32)casino_save_area()->coins; }

using zt::rotate;
using zt::rotation;

}  // namespace casino_rig
