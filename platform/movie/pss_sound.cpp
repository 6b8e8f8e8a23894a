// The console sound of a disc movie: private-stream-1 packets picked out of
// the program stream, an SShd/SSbd header, then blocks of ADPCM lines per
// channel, decoded into 48 kHz stereo for the player's sound ring.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/log.h"
#include "platform/movie/movie_internal.h"
#include "platform/core/adpcm.h"

namespace pc_movie {

namespace {

constexpr u8 CODE_PROGRAM_END = 0xB9;
constexpr u8 CODE_PACK = 0xBA;
constexpr u8 CODE_FIRST_PACKET = 0xBB;
constexpr u8 CODE_PRIVATE_1 = 0xBD;
constexpr size_t PACK_HEADER = 14;
constexpr u8 SOUND_SUB_STREAM = 0xA;  // high nibble of the payload's second byte
constexpr size_t SOUND_SUB_HEAD = 4;
constexpr u32 OUTPUT_RATE = 48000;

u32 le32(const u8 *p) { return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24; }

struct ImageRead {
  const PssSource *src;
  u64 at;
};

// Positioned reads of the movie's range; nothing once the movie stopped.
size_t read_image(void *ctx, u8 *dst, size_t n) {
  ImageRead *r = (ImageRead *)ctx;
  if (!movie_running() || r->at >= r->src->end) return 0;
  // Compared as u64 before the cast, so the clamped count fits size_t and no read passes the
  // movie's end into the next data of the image.
  if (n > r->src->end - r->at) n = (size_t)(r->src->end - r->at);
  for (;;) {
    ssize_t got = pread(r->src->fd, dst, n, (off_t)r->at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return 0;
    r->at += (u64)got;
    return (size_t)got;
  }
}

// A stereo frame is two 16-bit samples, 4 bytes.
bool push_ring(void *, const s16 *frames, size_t n) { return ring_push(frames, n * 4); }

}  // namespace

// Walks the stream by start codes, with the unread bytes between pos and fill. Every exit drops an
// incomplete sound block still held in payload_.
void PssSound::run() {
  std::vector<u8> buf(READ_BUFFER);
  size_t fill = 0, pos = 0;
  bool end = false;
  for (;;) {
    // A packet is at most 6 + 65535 = 65541 bytes, so after a refill a whole one lies at pos
    // unless the stream has ended. This is why a packet longer than what is left can be taken as
    // cut.
    if (!end && fill - pos < REFILL_BELOW) {
      memmove(buf.data(), buf.data() + pos, fill - pos);
      fill -= pos;
      pos = 0;
      while (!end && fill < buf.size()) {
        const size_t got = read_(read_ctx_, buf.data() + fill, buf.size() - fill);
        if (!got) end = true;
        fill += got;
      }
    }
    const size_t left = fill - pos;
    if (left < 6) return;
    const u8 *p = buf.data() + pos;
    // Moves one byte at a time, since the next start code may lie at any offset.
    if (p[0] != 0 || p[1] != 0 || p[2] != 1) {
      ++pos;
      ++resyncs;
      continue;
    }
    const u8 code = p[3];
    if (code == CODE_PROGRAM_END) return;
    if (code == CODE_PACK) {
      if (left < PACK_HEADER) return;
      // The low three bits of the last header byte count the stuffing: 0xFB gives 3, so 17 bytes
      // are skipped.
      const size_t skip = PACK_HEADER + (p[13] & 7);  // with its stuffing
      if (skip > left) return;
      pos += skip;
      continue;
    }
    // These codes carry no packet length, so just the code is passed and the search goes on byte
    // by byte.
    if (code < CODE_FIRST_PACKET) {
      pos += 4;
      continue;
    }
    const size_t len = (size_t)p[4] << 8 | p[5];
    if (len + 6 > left) return;  // a cut packet: the range ends here
    if (code == CODE_PRIVATE_1 && !private_packet(p, len)) return;
    pos += len + 6;
  }
}

// len counts the bytes after the 6-byte start, so more than 3 are needed before p[8], the length
// of the optional header, may be read. With p[8] = 5 the payload starts at 14 and its sound at 18.
// Packets that don't fit or aren't sound return true, which keeps the stream going.
bool PssSound::private_packet(const u8 *p, size_t len) {
  if (len <= 3) return true;
  const size_t total = len + 6;
  const size_t payload = 9 + (size_t)p[8];
  if (payload + 2 > total) return true;  // its header length overruns the packet: skipped
  if ((p[payload + 1] >> 4) != SOUND_SUB_STREAM) return true;
  if (payload + SOUND_SUB_HEAD >= total) return true;
  ++packets;
  return gather(p + payload + SOUND_SUB_HEAD, total - payload - SOUND_SUB_HEAD);
}

bool PssSound::gather(const u8 *data, size_t n) {
  // Erases used bytes once they make up at least half the vector, so each move copies no more than
  // was consumed.
  if (payload_head_ && payload_head_ * 2 >= payload_.size()) {
    payload_.erase(payload_.begin(), payload_.begin() + (ptrdiff_t)payload_head_);
    payload_head_ = 0;
  }
  payload_.insert(payload_.end(), data, data + n);
  if (!header_taken) {
    // The header may be spread over several packets.
    if (payload_.size() - payload_head_ < HEADER_BYTES) return true;
    if (!take_header()) return false;
  }
  // Never zero here, as take_header refuses a zero interleave or channel count; otherwise the loop
  // below would not end.
  const size_t block = (size_t)interleave * channels;
  while (payload_.size() - payload_head_ >= block) {
    if (!decode_block(payload_.data() + payload_head_)) return false;
    payload_head_ += block;
  }
  return true;
}

bool PssSound::take_header() {
  const u8 *h = payload_.data() + payload_head_;
  header_taken = true;
  payload_head_ += HEADER_BYTES;
  if (memcmp(h, "SShd", 4) != 0 || memcmp(h + 32, "SSbd", 4) != 0) {
    pc_log("movie: PSS sound has no SShd/SSbd header; the movie is silent");
    return false;
  }
  rate = le32(h + 12);
  channels = le32(h + 16);
  interleave = le32(h + 20);
  // Nothing is resampled: a 24000 Hz sound would play at twice its speed.
  if (rate != OUTPUT_RATE) pc_log("movie: PSS sound at %d Hz played as 48000 Hz", (int)rate);
  // A block must fit the read buffer, so that gathering stays bounded (a
  // proposal: real discs' interleaves are not known here).
  usable = (channels == 1 || channels == 2) && interleave > 0 && interleave % ADPCM_LINE_BYTES == 0 &&
           (u64)interleave * channels <= READ_BUFFER;
  if (!usable) {
    pc_log("movie: PSS sound of %u channels, interleave %u, cannot be decoded; the movie is silent", channels,
           interleave);
    return false;
  }
  const size_t lines = interleave / ADPCM_LINE_BYTES;
  // Room for both channels one after the other, left half first.
  line_.resize(lines * ADPCM_LINE_SAMPLES * 2);
  frames_.resize(lines * ADPCM_LINE_SAMPLES * 2);
  return true;
}

// Each channel has its own decoder history, kept in members because it runs on from one block to
// the next.
bool PssSound::decode_block(const u8 *block) {
  const size_t lines = interleave / ADPCM_LINE_BYTES;
  const size_t n = lines * ADPCM_LINE_SAMPLES;
  s16 *left = line_.data(), *right = line_.data() + n;
  for (size_t i = 0; i < lines; ++i)
    adpcm_decode_line(block + i * ADPCM_LINE_BYTES, left + i * ADPCM_LINE_SAMPLES, hist1_[0], hist2_[0]);
  if (channels == 2) {
    // The right channel's lines start interleave bytes into the block.
    for (size_t i = 0; i < lines; ++i)
      adpcm_decode_line(block + interleave + i * ADPCM_LINE_BYTES, right + i * ADPCM_LINE_SAMPLES, hist1_[1],
                        hist2_[1]);
  } else {
    right = left;  // mono: the same sound on both sides
  }
  s16 *out = frames_.data();
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = left[i];
    out[2 * i + 1] = right[i];
  }
  // A false from here passes through gather and private_packet and ends run.
  return push_(push_ctx_, out, n);
}

// The PssSource is used in place, so it must outlive this thread. The reader reports itself done
// however run ended.
void *pss_audio_reader(void *arg) {
  const PssSource *src = (const PssSource *)arg;
  ImageRead r = {src, src->start};
  PssSound sound(read_image, &r, push_ring, nullptr);
  sound.run();
  sound_reader_done();
  return nullptr;
}

}  // namespace pc_movie
