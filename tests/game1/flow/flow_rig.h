// The game flow run on the test's thread: a frame is a call of the rig's
// sleep (which turns the CD layer, starts a fresh frame packet, collects
// the interface sounds of the frame's batch and sets the next frame's
// buttons), the cards are a double that answers each request one card step
// later, and the title, the load screen and the mod panel can be doubles.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game1/engine/cd.h"
#include "game1/engine/mc.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/flow/control.h"
#include "support/console_memory.h"

namespace flow {

struct Cards {
  u16 state[2] = {1, 0};  // per slot: 0 none, 1 formatted, 2 unformatted ...
  s32 free_kib[2] = {8000, 0};
  s32 saves[2] = {0, -10};
};

struct Request {
  s32 port, type;
  s32 *result;
};

struct Rig {
  Cards cards;
  std::deque<Request> pending;
  int requests = 0;
  int frames = 0;
  // Before each frame's end: the buttons pressed and repeating in the next.
  std::function<void(int frame, sPadButtons &next)> each_frame;
  std::vector<int> sounds;  // interface sounds, in order
  std::vector<std::pair<int, int>> sound_frames;  // with the frame each came in
};

inline Rig &rig() {
  static Rig r;
  return r;
}

inline s32 card_request(s32 port, s32 type, const sMcArgs *, s32 *result) {
  if (result) *result = 0;
  rig().pending.push_back({port & 1, type, result});
  ++rig().requests;
  return 0;
}

inline s32 card_main() {
  Rig &r = rig();
  if (!r.pending.empty()) {
    const Request q = r.pending.front();
    r.pending.pop_front();
    if (q.result) *q.result = q.type == ZGL_MC_INFO ? r.cards.free_kib[q.port] : r.cards.saves[q.port];
    return ZGL_MC_BUSY;
  }
  return (s32)(r.cards.state[0] | (u32)r.cards.state[1] << 16);
}

inline void collect_sounds() {
  Rig &r = rig();
  for (s32 i = 0; i < SoundWork.packet_count; ++i) {
    r.sounds.push_back((int)(SoundWork.packet[i].word[0] & 0xFFFF));
    r.sound_frames.push_back({(int)(SoundWork.packet[i].word[0] & 0xFFFF), r.frames});
  }
  SoundWork.packet_count = 0;
}

inline s32 frame_end() {
  Rig &r = rig();
  collect_sounds();
  ++r.frames;
  zgl_cd_turn();
  zglPacketInit();
  sPadButtons next{};
  if (r.each_frame) r.each_frame(r.frames, next);
  PadData[0].word1 = next;
  return 0;
}

// Installs the doubles (the title, load screen and mod panel as given, else
// the real ones) with the boot bank's slot registered, so interface sounds
// reach the frame's batch.
inline void install(s32 (*title)(void) = nullptr, s32 (*load_screen)(s32) = nullptr,
                    s32 (*mod_panel)(const s32 *) = nullptr) {
  ASSERT_TRUE(zt::console_windows());
  rig() = Rig{};
  const ControlCalls calls = {frame_end, card_request, card_main, title, load_screen, mod_panel};
  control_calls_for_tests(&calls);
  zglPacketInit();
  SoundWork.effect[0].bank = 0x31;
  SoundWork.effect[0].data = 0x32;
  SoundWork.packet_count = 0;
  PadData[0].word1 = sPadButtons{};
}

inline void uninstall() {
  collect_sounds();
  control_calls_for_tests(nullptr);
  SoundWork.effect[0].bank = SoundWork.effect[0].data = ZGL_SOUND_NONE;
  PadData[0].word1 = sPadButtons{};
}

}  // namespace flow
