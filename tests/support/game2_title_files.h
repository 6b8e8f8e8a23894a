// The second game's title files on its demo disc: "credit.bin" with two logo
// slides of our own (a word rendered from the TrueType face on each, JPEG
// by ffmpeg), behind its offset table; "synopsis.bin" with two text panels.
#pragma once
#include <cstdint>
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

// A title background camera record: the first and last frame, the eye and
// the point looked at on each.
struct Game2TitleCameraKey {
  float eye[3], look[3];
};
std::string game2_title_camera_record(int first, int last, const Game2TitleCameraKey &from,
                                      const Game2TitleCameraKey &to);
// The colours of the title background's ground and sky (RGBA, alpha 0x80
// opaque) and of the words on its label picture; the box between them is
// the demo box (pxy_box_model).
constexpr uint32_t GAME2_TITLE_GROUND = 0x80287840u, GAME2_TITLE_SKY = 0x80D08C3Cu;
// "titlebg2.bin": ground, sky and the box with their textures, two cuts'
// camera records and plain filler blocks, 13 blocks in all.
std::string game2_titlebg2_bin();
// The title's cut lists, placements, lights and fog as test rows.
std::string game2_title_rows();

}  // namespace zt
