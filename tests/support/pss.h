// Movie fixtures in the disc's PSS layout: an MPEG-2 program stream that
// ffmpeg makes from its test pattern, with sound carried in private-stream-1
// packets of packs of their own (an SShd/SSbd sound file cut into pieces).
// Plain C++, shared by the launcher's native tests and the movie tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zt {

// An MPEG-2 video program stream in 2048-byte packs, made by ffmpeg and
// cached in the fixtures folder. Empty, with a test failure, when ffmpeg
// fails.
std::string mpeg2_program_stream(int frames, int width, int height);

// The SShd/SSbd sound file that ffmpeg's "ads" reader takes: a 40-byte head
// (rate, channels, interleave of PS-ADPCM lines) and the data.
std::string ads_file(const std::string &adpcm, uint32_t rate, uint32_t channels, uint32_t interleave);

// An SShd/SSbd sound file of `blocks` blocks of `interleave` bytes a
// channel: a tone a channel (440 Hz, 660 Hz, ...) encoded by the ADPCM test
// encoder. `frames` (when given) gets the reference decoder's samples as
// stereo frames, a mono tone on both sides; nothing for a layout that is not
// one or two channels of whole ADPCM lines.
std::string ads_tones(uint32_t channels, uint32_t interleave, uint32_t rate, int blocks,
                      std::vector<int16_t> *frames = nullptr);

struct PssOptions {
  size_t chunk = 2000;     // sound bytes per packet
  size_t every = 2;        // a sound pack after every this many video packs
  uint8_t sub_stream = 0x00;  // first payload byte: outside every sub-stream range ffmpeg knows
  uint8_t stuffing = 2;       // stuffing bytes in each sound pack's header (0 to 7)
};

// `video` (an MPEG-2 program stream) with `sound` laid into private stream 1
// packets: the payload starts with the sub-stream byte, 0xA0 and two zero
// bytes, then the sound. The first sound packet carries a PTS (a 5-byte PES
// header), every sound pack has `stuffing` stuffing bytes.
std::string pss_movie(const std::string &video, const std::string &sound, const PssOptions &opts = {});

}  // namespace zt
