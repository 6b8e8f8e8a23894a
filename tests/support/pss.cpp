/*
 * Builds PSS movie bytes for tests in three steps that callers chain. One function has ffmpeg make
 * the video and reads it back from a file, another encodes tones and interleaves them by channel
 * into an SShd/SSbd file, and the last cuts that sound into packets between the video's packs.
 * Everything is passed as byte strings, and an empty string reports failure.
 */
#include "support/pss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "support/adpcm_encoder.h"
#include "support/ffmpeg_fixture.h"
#include "support/temp_dir.h"

namespace zt {

namespace {

const size_t pack_size = 2048;

// Shifts out the low byte first, so the result is little-endian on any host: 0x18 becomes 18 00 00
// 00.
void put32(std::string &s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += (char)(v >> (8 * i));
}

}  // namespace

std::string mpeg2_program_stream(int frames, int width, int height) {
  char name[128];
  snprintf(name, sizeof name, "/mpeg2-v1-%dx%d-%d.mpg", width, height, frames);
  const std::string path = fixtures_dir() + name;
  char src[96];
  snprintf(src, sizeof src, "testsrc=size=%dx%d:rate=25", width, height);
  const std::vector<std::string> args = {"-f", "lavfi", "-i", src, "-frames:v", std::to_string(frames), "-c:v",
                                         "mpeg2video", "-q:v", "6", "-g", "12", "-bf", "0", "-fflags", "+bitexact",
                                         "-flags", "+bitexact"};
  if (!ffmpeg_fixture(args, "vob", path)) return "";
  return read_file(path);
}

std::string ads_file(const std::string &adpcm, uint32_t rate, uint32_t channels, uint32_t interleave) {
  std::string s = "SShd";
  put32(s, 0x18);  // head size
  put32(s, 0x10);  // PS-ADPCM
  put32(s, rate);
  put32(s, channels);
  put32(s, interleave);
  put32(s, 0xFFFFFFFF);  // loop start: none
  put32(s, 0xFFFFFFFF);  // loop end: none
  s += "SSbd";
  put32(s, (uint32_t)adpcm.size());
  return s + adpcm;
}

std::string ads_tones(uint32_t channels, uint32_t interleave, uint32_t rate, int blocks, std::vector<int16_t> *frames) {
  // A 16-byte line decodes to 28 samples: an interleave of 512 with 2 blocks gives 32 * 28 * 2 =
  // 1792 samples a channel.
  const size_t n = interleave / 16 * 28 * (size_t)blocks;  // samples of whole lines
  std::vector<AdpcmClip> clips;
  for (uint32_t c = 0; c < std::max(channels, 1u); ++c) {
    std::vector<int16_t> pcm(n);
    for (size_t i = 0; i < n; ++i) pcm[i] = (int16_t)(9000 * std::sin(0.3 + 2 * M_PI * (440 + 220 * c) * i / 48000));
    clips.push_back(adpcm_encode(pcm));
    clips.back().bytes.resize((size_t)interleave * blocks);  // a layout of part lines is padded
  }
  std::string data;
  for (int b = 0; b < blocks; ++b)
    for (uint32_t c = 0; c < channels; ++c)
      data.append((const char *)clips[c].bytes.data() + (size_t)b * interleave, interleave);
  if (frames && (channels == 1 || channels == 2) && interleave % 16 == 0)
    for (size_t i = 0; i < n; ++i) {
      frames->push_back(clips[0].decoded[i]);
      frames->push_back(clips[channels == 2 ? 1 : 0].decoded[i]);
    }
  return ads_file(data, rate, channels, interleave);
}

std::string pss_movie(const std::string &video, const std::string &sound, const PssOptions &opts) {
  std::string out;
  size_t sent = 0, packs = 0;
  bool first = true;
  for (size_t at = 0; at < video.size(); at += pack_size) {
    const std::string pack = video.substr(at, pack_size);
    // Packs of the stream end at the program end code; the sound goes before it.
    const bool last = at + pack_size >= video.size();
    // A trailing end code is cut from the last pack because the remaining sound still follows it;
    // one end code is written after the loop.
    out += last && pack.size() >= 4 && pack.compare(pack.size() - 4, 4, std::string("\0\0\1\xB9", 4)) == 0
               ? pack.substr(0, pack.size() - 4)
               : pack;
    if (pack.size() < 14 || pack.compare(0, 4, std::string("\0\0\1\xBA", 4)) != 0) {
      ADD_FAILURE() << "the program stream has no pack header at byte " << at;
      return "";
    }
    // With `every` 2 and five packs, sound follows packs 2 and 4, and the last pack takes all that
    // is left. `every` is a divisor and must not be zero.
    if (++packs % opts.every != 0 && !last) continue;
    while (sent < sound.size()) {
      // Bytes 0 to 12 repeat the video pack's clock and mux rate; the 14th holds the stuffing
      // length in its low three bits, so it is rebuilt.
      std::string p = pack.substr(0, 13);
      p += (char)(0xF8 | (opts.stuffing & 7));
      p += std::string(opts.stuffing & 7, '\xFF');
      const size_t n = std::min(opts.chunk, sound.size() - sent);
      std::string pes;
      pes += (char)0x81;  // MPEG-2 PES, original
      if (first) {
        pes += (char)0x80;  // PTS
        pes += (char)5;
        // A PTS of zero, with only the prefix and marker bits set.
        pes += std::string("\x21\x00\x01\x00\x01", 5);
      } else {
        pes += (char)0x00;
        pes += (char)0;
      }
      pes += (char)opts.sub_stream;
      pes += (char)0xA0;
      pes += std::string(2, '\0');
      pes += sound.substr(sent, n);
      p += std::string("\0\0\1\xBD", 4);
      // The length is 16-bit big-endian and counts what follows it: a first packet with 2000 sound
      // bytes has 2012, or 07 DC. `chunk` must leave room for those 12 bytes below 65536, and must
      // not be zero or the last pack's loop would not end.
      p += (char)(pes.size() >> 8);
      p += (char)(pes.size() & 0xFF);
      p += pes;
      out += p;
      sent += n;
      first = false;
      if (!last) break;
    }
  }
  out += std::string("\0\0\1\xB9", 4);
  return out;
}

}  // namespace zt
