// The glyphs a screen's prints become: the font's queue flushed into a frame
// packet of its own and its GIF stream read back as glyph sprites placed on
// the 512 x 448 screen, for tests of what a screen draws where.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game2/engine/font.h"
#include "game2/engine/render.h"
#include "platform/console/vif1_packet.h"
#include "support/font_file.h"
#include "support/gif_told.h"
#include "support/vif_chain.h"

namespace menu_glyphs {

struct Glyph {
  s32 x, y;  // top left, screen pixels
};

// The font ready to flush: the fixture's font file, an empty queue.
inline void start() {
  zgl_font_reset_for_tests();
  static const std::string file = zt::font2_file(zt::font2_fixture());
  zgl_font_set_file_for_tests(file.data(), (u32)file.size());
}

// What the queue holds, flushed: each textured sprite's first corner, in GS
// units until `place` turns it into screen pixels.
inline std::vector<Glyph> flush_raw() {
  zglPacketInit(0xC00000, 0x400000, 50.0f);
  u32 *const from = pCurrentPacket->pk.pos;
  zglFontFlush();
  sceVif1PkEnd(&pCurrentPacket->pk, 0);
  const zt::GifTold t = zt::gif_told(zt::vif_chain_direct(from, pCurrentPacket->pk.pos));
  std::vector<Glyph> out;
  for (const zt::GifPrim &p : t.prims)
    if ((p.prim & 7) == 6 && (p.prim & 0x10) && !p.v.empty()) out.push_back({(s32)p.v[0].x, (s32)p.v[0].y});
  return out;
}

// The GS origin of screen pixel (0, 0) in sixteenths, found from one glyph
// printed at a known place with the same markup.
struct Origin {
  s32 x16 = 0, y16 = 0;
};
inline Origin origin(const std::string &style) {
  start();
  zglFontPrint(200, 200, 0xFFFFFFFF, (style + "H").c_str());
  const std::vector<Glyph> g = flush_raw();
  // One sprite for the letter, one more under it with a shadow (to its lower right).
  EXPECT_TRUE(g.size() == 1 || g.size() == 2) << g.size() << " sprites for one letter";
  start();
  if (g.empty()) return Origin{};
  Glyph first = g[0];
  for (const Glyph &x : g)
    if (x.x < first.x) first = x;
  return Origin{first.x - 200 * 16, first.y - 200 * 16};
}

inline std::vector<Glyph> flush(const Origin &o) {
  std::vector<Glyph> g = flush_raw();
  for (Glyph &x : g) x = {(x.x - o.x16) / 16, (x.y - o.y16) / 16};
  return g;
}

// Glyphs whose top left lies in [x0, x1) x [y0, y1).
inline size_t in(const std::vector<Glyph> &g, s32 x0, s32 y0, s32 x1, s32 y1) {
  size_t n = 0;
  for (const Glyph &x : g) n += x.x >= x0 && x.x < x1 && x.y >= y0 && x.y < y1;
  return n;
}

}  // namespace menu_glyphs
