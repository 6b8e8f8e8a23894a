/*
 * Supplies JPEG files to test a codec with, and the means to judge its output. flat_jpeg writes
 * each segment and each entropy-coded bit itself, through BitWriter, so the expected grey of each
 * MCU is known. ffmpeg_jpeg instead has ffmpeg encode the picture of test_picture_rgb, which it
 * first stores as a PPM file. stb_decode gives a reference decode, and psnr measures how far two
 * pictures differ.
 */
#include "support/jpeg_fixture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "support/ffmpeg_fixture.h"
#include "support/temp_dir.h"

namespace zt {

namespace {

// Collects bits, highest first, and moves them to `out` once 8 are there; n counts those waiting.
// Call pad() before reading `out`, or the last bits are missing.
struct BitWriter {
  std::string out;
  uint32_t bits = 0;
  int n = 0;
  void put(uint32_t v, int count) {
    for (int i = count - 1; i >= 0; --i) {
      bits = bits << 1 | ((v >> i) & 1);
      if (++n == 8) byte();
    }
  }
  void byte() {
    out += (char)bits;
    // In entropy-coded data a 0xFF byte must be followed by 0, or a decoder takes it for a marker.
    if ((bits & 0xFF) == 0xFF) out += '\0';
    bits = 0;
    n = 0;
  }
  // Fills the last byte with ones. It ends because put() resets n at the eighth bit, and it adds
  // nothing when already on a byte boundary.
  void pad() {
    while (n) put(1, 1);
  }
};

void put16(std::string &s, int v) {
  s += (char)(v >> 8);
  s += (char)v;
}

// The number of bits in the magnitude: 0 gives 0, -5 gives 3. The largest DC step here, 8 * 255 =
// 2040, gives 11, the last category in the table.
int category(int v) {
  int a = v < 0 ? -v : v, n = 0;
  for (; a; a >>= 1) ++n;
  return n;
}

// DC: categories 0-11 as 4-bit codes 0-11; AC: only EOB, the code "0".
void put_dc(BitWriter &w, int diff) {
  const int c = category(diff);
  w.put((uint32_t)c, 4);
  // A negative difference is sent as the low c bits of diff - 1: 5 is 101, and -5 is 010.
  if (c) w.put((uint32_t)(diff < 0 ? diff - 1 : diff) & ((1u << c) - 1), c);
}

}  // namespace

std::string jfif_marked(const std::string &jpeg) {
  // The length is explicit because the literal contains zero bytes.
  const std::string app0("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
  return jpeg.substr(0, 2) + app0 + jpeg.substr(2);
}

std::string flat_jpeg(const FlatJpeg &j, const std::function<int(int mcu)> &grey) {
  std::string f = "\xFF\xD8";
  for (int t = 0; t < 2; ++t) {
    f += "\xFF\xDB";
    // Segment lengths count their own two bytes but not the marker: 2 + 1 + 64.
    put16(f, 67);
    f += (char)t;
    f += std::string(64, '\x01');
  }
  f += "\xFF\xC0";
  put16(f, 17);
  f += '\x08';
  put16(f, j.height);
  put16(f, j.width);
  f += '\x03';
  f += std::string("\x01", 1) + (char)j.sampling + std::string("\x00", 1);
  f += std::string("\x02\x11\x01\x03\x11\x01", 6);
  for (int id : {0x00, 0x10, 0x01, 0x11}) {
    f += "\xFF\xC4";
    const bool dc = id < 0x10;
    put16(f, 2 + 1 + 16 + (dc ? 12 : 1));
    f += (char)id;
    // counts[i] is the number of codes of i + 1 bits. Twelve 4-bit codes are assigned in order
    // from 0, so put_dc can write the category itself as its code.
    std::string counts(16, '\0');
    if (dc)
      counts[3] = 12;
    else
      counts[0] = 1;
    f += counts;
    if (dc)
      for (int s = 0; s < 12; ++s) f += (char)s;
    else
      f += '\0';
  }
  if (j.restart) {
    f += "\xFF\xDD";
    put16(f, 4);
    put16(f, j.restart);
  }
  f += "\xFF\xDA";
  put16(f, 12);
  f += std::string("\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 10);
  const int mw = j.sampling == 0x11 ? 8 : 16, mh = j.sampling == 0x22 ? 16 : 8;
  const int yblocks = (mw / 8) * (mh / 8);
  // Partial MCUs at the edges count whole: a width of 17 with 8-pixel MCUs takes 3.
  const int mcus = ((j.width + mw - 1) / mw) * ((j.height + mh - 1) / mh);
  BitWriter w;
  int pred = 0, marker = 0;
  for (int m = 0; m < mcus; ++m) {
    // A marker goes between intervals, not before the first MCU. It must start on a byte boundary,
    // goes straight to `out` to avoid the stuffed zero, and resets the DC prediction as the
    // decoder does.
    if (j.restart && m && m % j.restart == 0) {
      w.pad();
      w.out += '\xFF';
      w.out += (char)(0xD0 + marker++ % 8);
      pred = 0;
    }
    // The DC value of a flat block is 8 times its level less 128, so grey 130 gives 16.
    const int d = 8 * (grey(m) - 128);
    for (int b = 0; b < yblocks; ++b) {
      // Only the MCU's first luminance block carries the step; the others repeat its DC.
      put_dc(w, b ? 0 : d - pred);
      w.put(0, 1);
    }
    pred = d;
    for (int c = 0; c < 2; ++c) {
      put_dc(w, 0);
      w.put(0, 1);
    }
  }
  w.pad();
  f += w.out;
  if (j.end_marker) f += "\xFF\xD9";
  return f;
}

std::vector<uint8_t> test_picture_rgb(int width, int height) {
  std::vector<uint8_t> px((size_t)width * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t *p = &px[((size_t)y * width + x) * 3];
      // The divisor of 1 avoids a division by zero when the picture is one pixel wide.
      p[0] = (uint8_t)(x * 255 / (width > 1 ? width - 1 : 1));
      p[1] = (uint8_t)(y * 255 / (height > 1 ? height - 1 : 1));
      p[2] = ((x / 16 + y / 16) & 1) ? 200 : 40;
    }
  return px;
}

std::string ffmpeg_jpeg(int width, int height, const char *pix_fmt, int q) {
  const std::string dir = fixtures_dir();
  const std::string src = dir + "/jpeg_src_" + std::to_string(width) + "x" + std::to_string(height) + ".ppm";
  if (!path_exists(src)) {
    const std::vector<uint8_t> px = test_picture_rgb(width, height);
    const std::string tmp = src + ".part-" + std::to_string(getpid());
    write_file(tmp, "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" +
                        std::string((const char *)px.data(), px.size()));
    rename(tmp.c_str(), src.c_str());
  }
  const std::string out = dir + "/jpeg_" + std::to_string(width) + "x" + std::to_string(height) + "_" + pix_fmt +
                          "_q" + std::to_string(q) + ".jpg";
  if (!ffmpeg_fixture({"-i", src, "-frames:v", "1", "-pix_fmt", pix_fmt, "-q:v", std::to_string(q)}, "mjpeg", out))
    return "";
  return read_file(out);
}

bool stb_decode(const std::string &file, int *width, int *height, std::vector<uint8_t> *rgb) {
  int comp = 0;
  unsigned char *px = stbi_load_from_memory((const unsigned char *)file.data(), (int)file.size(), width, height,
                                            &comp, 3);
  if (!px) return false;
  // Copied out because the buffer belongs to stb_image and is freed next. A refused file leaves
  // `rgb` as it was.
  rgb->assign(px, px + (size_t)*width * *height * 3);
  stbi_image_free(px);
  return true;
}

// Sizes that differ, or empty pictures, give 0. Identical pictures give 99 in place of infinity. A
// difference of 1 in every byte gives about 48.1 dB.
double psnr(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double se = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = (double)a[i] - b[i];
    se += d * d;
  }
  if (se == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * (double)a.size() / se);
}

}  // namespace zt
