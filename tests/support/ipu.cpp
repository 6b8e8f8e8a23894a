/*
 * Writes a synthetic IPU stream whose macroblocks are flat colours, and computes the RGB a decoder
 * should give for them. ipu_flat_stream codes each colour as differences from the one before it,
 * packs the codes through Bits, and puts the head in front last, once the body's size is known.
 * ipu_expected_rgb works from the colour alone, so a test can compare decoded pixels with it.
 */
#include "support/ipu.h"

#include <cmath>
#include <vector>

namespace zt {

namespace {

// Packs bits into bytes, highest bit first: put(5, 3) as the first call gives the byte 0xA0.
// bytes() fills the last byte with zero bits, so whatever is appended to its result starts on a
// byte boundary.
class Bits {
 public:
  void put(uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) bit((value >> i) & 1);
  }
  void code(const char *c) {
    for (; *c; ++c) bit(*c == '1');
  }
  std::string bytes() {
    while (count_ % 8) bit(0);
    return out_;
  }

 private:
  void bit(uint32_t b) {
    if (count_ % 8 == 0) out_.push_back(0);
    if (b) out_.back() = (char)(out_.back() | (0x80 >> (count_ % 8)));
    ++count_;
  }
  std::string out_;
  size_t count_ = 0;
};

// DC size codes of the MPEG-2 intra tables, by size 0 to 11.
const char *const luma_dc[] = {"100",     "00",       "01",        "101",       "110",        "1110",
                               "11110",   "111110",   "1111110",   "11111110",  "111111110",  "111111111"};
const char *const chroma_dc[] = {"00",      "01",       "10",        "110",       "1110",        "11110",
                                 "111110",  "1111110",  "11111110",  "111111110", "1111111110", "1111111111"};
constexpr const char *END_OF_BLOCK = "10";
constexpr uint32_t DC_PREDICTOR = 128;  // 8-bit DC precision

// The size is the bit length of |diff|, and a negative diff is stored as diff + 2^size - 1. So 3
// has size 2 and bits 11, while -3 has size 2 and bits 00. A diff of 0 has size 0 and no value
// bits.
void dc_only_block(Bits &b, int diff, const char *const *sizes) {
  int size = 0;
  for (int m = diff < 0 ? -diff : diff; m; m >>= 1) ++size;
  b.code(sizes[size]);
  if (size) b.put((uint32_t)(diff > 0 ? diff : diff + (1 << size) - 1), size);
  b.code(END_OF_BLOCK);
}

void put_le(std::string &s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back((char)(v >> (8 * i)));
}

}  // namespace

std::string ipu_flat_stream(int width, int height, int frames,
                            const std::function<IpuColour(int, int, int)> &colour, int announced) {
  std::string body;
  for (int f = 0; f < frames; ++f) {
    Bits b;
    b.put(0, 8);  // flags: DC precision 8 bits, first VLC table, zigzag, frame DCT, default matrices
    // Reset for each frame, so no frame depends on the one before.
    int pred[3] = {DC_PREDICTOR, DC_PREDICTOR, DC_PREDICTOR};  // kept from macroblock to macroblock
    for (int row = 0; row < height / 16; ++row)
      for (int col = 0; col < width / 16; ++col) {
        if (row || col) b.put(1, 1);  // address increment 1
        b.put(1, 1);                  // intra, no quantiser change
        const IpuColour c = colour(f, col, row);
        const int v[3] = {c.y, c.cb, c.cr};
        // The four luma blocks share one predictor, so only the first can carry a difference; the
        // other three code 0.
        for (int k = 0; k < 4; ++k) {
          dc_only_block(b, v[0] - pred[0], luma_dc);
          pred[0] = v[0];
        }
        for (int k = 1; k < 3; ++k) {
          dc_only_block(b, v[k] - pred[k], chroma_dc);
          pred[k] = v[k];
        }
      }
    body += b.bytes();
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    body += std::string("\x00\x00\x01\xB0", 4);  // the frame's end code
  }
  std::string s = "ipum";
  // The size counts the 16-byte head as well as the body.
  put_le(s, (uint32_t)(16 + body.size()), 4);
  put_le(s, (uint32_t)width, 2);
  put_le(s, (uint32_t)height, 2);
  put_le(s, (uint32_t)(announced < 0 ? frames : announced), 4);
  return s + body;
}

void ipu_expected_rgb(IpuColour c, int rgb[3]) {
  const double y = 1.164383 * (c.y - 16), cb = c.cb - 128.0, cr = c.cr - 128.0;
  const double v[3] = {y + 1.596027 * cr, y - 0.391762 * cb - 0.812968 * cr, y + 2.017232 * cb};
  // Clamped before rounding: y 255 with neutral chroma gives about 278 and becomes 255.
  for (int i = 0; i < 3; ++i) rgb[i] = (int)std::lround(v[i] < 0 ? 0 : v[i] > 255 ? 255 : v[i]);
}

}  // namespace zt
