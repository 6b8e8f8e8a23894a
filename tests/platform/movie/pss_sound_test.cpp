// The console sound of disc movies: picked out of program streams that the
// shared PSS writer makes around ffmpeg's MPEG-2 video, decoded against the
// ADPCM encoder's reference samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/movie/movie_internal.h"
#include "support/capture.h"
#include "support/pss.h"

namespace {

using pc_movie::PssSound;

struct Sound {
  std::string ads;
  std::vector<int16_t> frames;  // what a decoder must give: left, right
};

Sound make_sound(u32 channels, u32 interleave, u32 rate, int blocks) {
  Sound s;
  s.ads = zt::ads_tones(channels, interleave, rate, blocks, &s.frames);
  return s;
}

struct Memory {
  const std::string *bytes;
  size_t at;
  size_t piece;  // at most this many bytes a read
};

size_t memory_read(void *ctx, u8 *dst, size_t n) {
  Memory *m = (Memory *)ctx;
  if (n > m->piece) n = m->piece;
  if (n > m->bytes->size() - m->at) n = m->bytes->size() - m->at;
  memcpy(dst, m->bytes->data() + m->at, n);
  m->at += n;
  return n;
}

struct Sink {
  std::vector<int16_t> frames;
  size_t stop_after = SIZE_MAX;  // frames
  int pushes = 0;
};

bool sink_push(void *ctx, const s16 *frames, size_t n) {
  Sink *s = (Sink *)ctx;
  s->frames.insert(s->frames.end(), frames, frames + 2 * n);
  ++s->pushes;
  return s->frames.size() / 2 < s->stop_after;
}

struct Result {
  Sink sink;
  PssSound sound{nullptr, nullptr, nullptr, nullptr};
  std::string log;
};

Result decode(const std::string &stream, size_t piece = SIZE_MAX, size_t stop_after = SIZE_MAX) {
  Result r;
  Memory m = {&stream, 0, piece};
  r.sink.stop_after = stop_after;
  r.sound = PssSound(memory_read, &m, sink_push, &r.sink);
  zt::StderrCapture cap;
  r.sound.run();
  r.log = cap.take();
  return r;
}

const std::string &video() {
  static const std::string v = zt::mpeg2_program_stream(25, 160, 120);
  return v;
}

// Offsets of the private-stream-1 packets.
std::vector<size_t> sound_packets(const std::string &s) {
  std::vector<size_t> at;
  const std::string code("\0\0\1\xBD", 4);
  for (size_t p = s.find(code); p != std::string::npos; p = s.find(code, p + 1)) at.push_back(p);
  return at;
}

size_t count(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(PssSound, DecodesTheSoundOfAProgramStream) {
  ASSERT_FALSE(video().empty());
  struct Case {
    const char *name;
    u32 channels, interleave, rate;
    zt::PssOptions opts;
    size_t piece;  // bytes a read
  };
  const Case cases[] = {
      {"stereo", 2, 512, 48000, {}, SIZE_MAX},
      {"mono on both sides", 1, 512, 48000, {}, SIZE_MAX},
      {"blocks across packets", 2, 2048, 48000, {700, 1, 0x00, 2}, SIZE_MAX},
      {"3 stuffing bytes", 2, 512, 48000, {2000, 2, 0x00, 3}, SIZE_MAX},
      {"no stuffing", 2, 512, 48000, {2000, 2, 0x00, 0}, SIZE_MAX},
      {"7 stuffing bytes", 1, 256, 48000, {1500, 3, 0x00, 7}, SIZE_MAX},
      {"small reads", 2, 512, 48000, {}, 1000},
      {"44100 Hz", 2, 512, 44100, {}, SIZE_MAX},
  };
  for (const Case &c : cases) {
    const Sound s = make_sound(c.channels, c.interleave, c.rate, 40);
    const std::string stream = zt::pss_movie(video(), s.ads, c.opts);
    Result r = decode(stream, c.piece);
    EXPECT_TRUE(r.sound.header_taken) << c.name;
    EXPECT_TRUE(r.sound.usable) << c.name;
    EXPECT_EQ(r.sound.channels, c.channels) << c.name;
    EXPECT_EQ(r.sound.interleave, c.interleave) << c.name;
    EXPECT_EQ(r.sound.rate, c.rate) << c.name;
    EXPECT_EQ(r.sound.packets, sound_packets(stream).size()) << c.name;
    EXPECT_EQ(r.sound.resyncs, 0u) << c.name << ": every start code where the lengths lead";
    EXPECT_EQ(r.sink.pushes, 40) << c.name << ": one push a block";
    ASSERT_EQ(r.sink.frames.size(), s.frames.size()) << c.name;
    EXPECT_TRUE(r.sink.frames == s.frames) << c.name << ": the reference decoder's samples";
    EXPECT_EQ(count(r.log, "[pc] movie: PSS sound at 44100 Hz played as 48000 Hz\n"), c.rate == 44100 ? 1u : 0u)
        << r.log;
    if (c.channels == 1) {
      bool same = true;
      for (size_t i = 0; i < r.sink.frames.size(); i += 2) same &= r.sink.frames[i] == r.sink.frames[i + 1];
      EXPECT_TRUE(same) << c.name;
    }
  }
}

// A layout that cannot be decoded gives silence and stops gathering.
TEST(PssSound, UnusableLayoutsAreSilent) {
  ASSERT_FALSE(video().empty());
  struct Case {
    const char *name;
    u32 channels, interleave;
    bool tags;
  };
  static const Case cases[] = {
      {"interleave 24", 2, 24, true},  {"interleave 0", 2, 0, true},
      {"3 channels", 3, 512, true},    {"no channels", 0, 512, true},
      {"blocks larger than the read buffer", 2, 0x10000, true},
      {"no SShd tag", 2, 512, false},
  };
  for (const Case &c : cases) {
    Sound s = make_sound(c.channels, c.interleave ? c.interleave : 16, 48000, c.interleave > 4096 ? 2 : 40);
    if (c.interleave == 0) memset(&s.ads[20], 0, 4);
    if (!c.tags) memcpy(&s.ads[0], "SShx", 4);
    const std::string stream = zt::pss_movie(video(), s.ads);
    Result r = decode(stream);
    EXPECT_TRUE(r.sound.header_taken) << c.name;
    EXPECT_FALSE(r.sound.usable) << c.name;
    EXPECT_TRUE(r.sink.frames.empty()) << c.name;
    EXPECT_EQ(r.sound.packets, 1u) << c.name << ": nothing gathered after the header";
    EXPECT_NE(r.log.find(c.tags ? "cannot be decoded; the movie is silent\n" : "no SShd/SSbd header"),
              std::string::npos)
        << c.name << ": " << r.log;
  }
}

// Packets that are not sound, or whose header length overruns them, are
// skipped; the rest still decodes.
TEST(PssSound, BadPacketsAreSkipped) {
  ASSERT_FALSE(video().empty());
  const Sound s = make_sound(2, 512, 48000, 40);
  const std::string good = zt::pss_movie(video(), s.ads, {100, 1, 0x00, 2});  // small packets
  const std::vector<size_t> packets = sound_packets(good);
  ASSERT_GT(packets.size(), 40u);
  struct Case {
    const char *name;
    bool header_length;  // else the sub-stream byte
  };
  static const Case cases[] = {{"another sub-stream", false}, {"header length past the packet", true}};
  for (const Case &c : cases) {
    std::string bad = good;
    const size_t p = packets[30];  // 2,960 bytes of sound before it: two whole blocks
    if (c.header_length)
      bad[p + 8] = '\xFF';
    else
      bad[p + 9 + (u8)bad[p + 8] + 1] = '\xB0';
    Result r = decode(bad);
    EXPECT_EQ(r.sound.packets, packets.size() - 1) << c.name;
    EXPECT_EQ(r.sound.resyncs, 0u) << c.name;
    EXPECT_TRUE(r.sound.usable) << c.name;
    // One packet's sound is missing: the blocks from there on are shifted.
    EXPECT_LT(r.sink.frames.size(), s.frames.size()) << c.name;
    ASSERT_GE(r.sink.frames.size(), 2u * 2 * 896) << c.name;
    EXPECT_TRUE(std::equal(s.frames.begin(), s.frames.begin() + 2 * 2 * 896, r.sink.frames.begin())) << c.name;
    EXPECT_FALSE(std::equal(s.frames.begin(), s.frames.begin() + 3 * 2 * 896, r.sink.frames.begin())) << c.name;
  }
}

TEST(PssSound, EndsAtTheStreamsEnd) {
  ASSERT_FALSE(video().empty());
  const Sound s = make_sound(2, 512, 48000, 40);
  const std::string whole = zt::pss_movie(video(), s.ads);
  const size_t block = 2 * 896;  // s16 values of one block
  // After the program end code nothing counts.
  Result after = decode(whole + zt::pss_movie(video(), make_sound(2, 512, 48000, 10).ads));
  EXPECT_TRUE(after.sink.frames == s.frames);
  // A stream cut inside a packet: the whole blocks before the cut.
  const std::vector<size_t> packets = sound_packets(whole);
  Result cut = decode(whole.substr(0, packets[packets.size() / 2] + 100));
  ASSERT_GT(cut.sink.frames.size(), 0u);
  EXPECT_LT(cut.sink.frames.size(), s.frames.size());
  EXPECT_EQ(cut.sink.frames.size() % block, 0u);
  EXPECT_TRUE(std::equal(cut.sink.frames.begin(), cut.sink.frames.end(), s.frames.begin()));
  // The push refuses (the movie closed): reading stops there.
  Result stopped = decode(whole, SIZE_MAX, 896 * 3);
  EXPECT_EQ(stopped.sink.pushes, 3);
  // Nothing at all, or garbage with no start code.
  EXPECT_TRUE(decode("").sink.frames.empty());
  Result garbage = decode(std::string(100000, '\x01'));
  EXPECT_TRUE(garbage.sink.frames.empty());
  EXPECT_FALSE(garbage.sound.header_taken);
}

}  // namespace
