/*
 * Encodes PCM into ADPCM lines and lays them out as the disc's streams, in pieces of 1024 bytes.
 * Stereo alternates left and right pieces after both channels are padded to one length; mono is a
 * single padded run.
 */
#include "support/vds.h"

#include <cmath>

namespace zt {

namespace {

const size_t piece_bytes = 1024;  // one channel's share of a block

std::vector<uint8_t> padded(const std::vector<uint8_t> &lines, size_t bytes) {
  std::vector<uint8_t> v = lines;
  v.resize(bytes, 0);  // silent lines: shift 0, filter 0, no flags
  return v;
}

// Rounds up to whole pieces: 1025 bytes become 2048, and 0 stays 0.
size_t whole_pieces(size_t bytes) { return (bytes + piece_bytes - 1) / piece_bytes * piece_bytes; }

}  // namespace

AdpcmClip adpcm_channel(const std::vector<int16_t> &pcm) {
  // A line holds 28 samples, so 29 samples need two lines. Empty input still gets one line, which
  // flags.back() relies on.
  const size_t lines = pcm.empty() ? 1 : (pcm.size() + 27) / 28;
  std::vector<uint8_t> flags(lines, 0);
  flags.back() = 1;
  return adpcm_encode(pcm, flags);
}

std::string vds_stream(const std::vector<uint8_t> &left, const std::vector<uint8_t> &right) {
  // Lengths of 1040 and 16 bytes both become 2048, giving a stream of 4096.
  const size_t bytes = whole_pieces(left.size() > right.size() ? left.size() : right.size());
  const std::vector<uint8_t> l = padded(left, bytes), r = padded(right, bytes);
  std::string out;
  for (size_t at = 0; at < bytes; at += piece_bytes) {
    out.append((const char *)&l[at], piece_bytes);
    out.append((const char *)&r[at], piece_bytes);
  }
  return out;
}

std::string vdm_stream(const std::vector<uint8_t> &lines) {
  const std::vector<uint8_t> v = padded(lines, whole_pieces(lines.size()));
  return std::string((const char *)v.data(), v.size());
}

std::vector<int16_t> tone(size_t n, double hz, double amplitude) {
  std::vector<int16_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = (int16_t)std::lround(amplitude * std::sin(2 * M_PI * hz * (double)i / 48000.0));
  return v;
}

}  // namespace zt
