// A test program's frames with a scripted first pad: `step(frame)` sets the
// pad before each frame's logic; the exit chord comes at `chord_at`; a
// program still running after 3,000 frames fails the test and gets the
// chord.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "game1/engine/font.h"
#include "game1/engine/pad.h"

namespace dev_pad {

struct Script {
  std::function<void(int, sPadButtons &)> step;
  int chord_at = 0;
  int frames = 0;
};
inline Script script;

// The next frame's pad, in both words (the second one the direction pad).
inline void next_pad() {
  sPadButtons &b = PadData[0].word1;
  memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  ++script.frames;
  if (script.frames == script.chord_at)
    b = {ZGL_PAD_SELECT | ZGL_PAD_START, ZGL_PAD_START, 0, 0};
  else if (script.step)
    script.step(script.frames, b);
  PadData[0].word2 = b;
}

// The frame's end the programs are given.
inline s32 frame_end() {
  next_pad();
  if (script.frames > 3000) {
    ADD_FAILURE() << "the program did not leave";
    script.chord_at = script.frames + 1;
  }
  return 0;
}

// Runs `program` with the script; the first frame's pad is set first.
inline void run(void (*program)(void)) {
  next_pad();
  program();
}

// The font's queue emptied, printing and debug printing on (a long run
// fills the queue: nothing draws it here).
inline void clear_queue() {
  zgl_font_reset_for_tests();
  zglFontSetFlags(ZGL_FONT_PRINT);
  zglFontDebugMode(1);
  memset(fontPrintQueueBuffer + 4 * ZGL_FONT_LISTS, 0, ZGL_FONT_QUEUE_BYTES - 4 * ZGL_FONT_LISTS);
}
// Whether `text` was queued.
inline bool queued(const std::string &text) {
  const std::string q((const char *)fontPrintQueueBuffer, ZGL_FONT_QUEUE_BYTES);
  return q.find(text) != std::string::npos;
}

}  // namespace dev_pad
