// The battle 2D packets a test's draws send, gathered as 32-bit words.
#pragma once
#include <vector>

#include "common/battle/gr.h"

namespace zt {

inline std::vector<u32> &hud_words() {
  static std::vector<u32> words;
  return words;
}

// Binds the gathering (the words cleared) until the next bind.
inline void hud_capture_bind() {
  hud_words().clear();
  grPacketBind({[](const u128 *q, u32 n) {
                  const u32 *w = (const u32 *)q;
                  hud_words().insert(hud_words().end(), w, w + 4 * n);
                },
                [] { return 0u; }});
}

}  // namespace zt
