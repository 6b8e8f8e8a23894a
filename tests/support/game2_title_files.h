// The second game's title files on its demo disc: "credit.bin" with two logo
// slides of our own (a word rendered from the TrueType face on each, JPEG
// by ffmpeg), behind its offset table; "synopsis.bin" with two text panels.
#pragma once
#include <string>
#include <vector>

namespace zt {

// The words the slides show, in order.
const std::vector<std::string> &game2_logo_words();
// A 512 x 448 baseline JPEG of `word` in white on dark blue, cached in the
// fixtures folder; empty, with a test failure, when ffmpeg fails.
std::string game2_word_jpeg(const std::string &word);
// Blocks behind an offset table: the table's size, the offsets from the
// first 64-byte boundary after it, each block on a 64-byte boundary.
std::string game2_offset_table_file(const std::vector<std::string> &blocks);
// "credit.bin": the slides of game2_logo_words.
std::string game2_credit_bin();
// The word on the synopsis's first picture of the story ("synopsis\01.jpg").
inline const std::string &game2_synopsis_picture_word() {
  static const std::string w = "Voyage";
  return w;
}
// The word on the disc change prompt's picture ("diskchg.jpg").
inline const std::string &game2_disc_change_word() {
  static const std::string w = "Crossing";
  return w;
}
// The words of the synopsis screen's two panels, A then B.
const std::vector<std::string> &game2_synopsis_words();
// "synopsis.bin": two panels, each an 80-byte head and a 512 x 64 picture of
// 32-bit pixels, white letters on dark green.
std::string game2_synopsis_bin();

}  // namespace zt
