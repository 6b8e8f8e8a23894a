// JPEG files for the codec's tests: flat-colour baseline files written bit by
// bit (every block only its DC value, quantization steps 1, the tables of
// T.81 Annex K), so each MCU decodes to an exact grey; pictures ffmpeg
// encodes; and stb_image as the reference decoder. Plain C++.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zt {

struct FlatJpeg {
  int width = 16, height = 16;
  uint8_t sampling = 0x11;  // the luminance sampling byte: 0x11, 0x21 or 0x22
  int restart = 0;          // restart interval in MCUs; 0: none
  bool end_marker = true;
};

// A file whose MCU n (raster order) is the grey grey(n) (a multiple of 1 in
// 0..255 that the DC step reaches exactly: Y = grey, Cb = Cr = 0).
std::string flat_jpeg(const FlatJpeg &j, const std::function<int(int mcu)> &grey);
// `jpeg` with a JFIF mark (an APP0 segment) after its start of image.
std::string jfif_marked(const std::string &jpeg);

// A picture of width x height (RGB) that ffmpeg encodes as a baseline JFIF
// of pixel format `pix_fmt` (yuvj444p, yuvj422p, yuvj420p) at quality
// scale `q`, cached in the fixtures folder. Empty, with a test failure, when
// ffmpeg fails. The picture: smooth ramps with a few hard edges.
std::string ffmpeg_jpeg(int width, int height, const char *pix_fmt, int q = 2);
// The RGB source picture of ffmpeg_jpeg and of the encoder tests.
std::vector<uint8_t> test_picture_rgb(int width, int height);

// stb_image's RGB decode; false when it refuses the file.
bool stb_decode(const std::string &file, int *width, int *height, std::vector<uint8_t> *rgb);

// Peak signal-to-noise ratio of two RGB pictures of the same size, in dB.
double psnr(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b);

}  // namespace zt
