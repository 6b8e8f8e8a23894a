// ADX streams are 4-bit ADPCM (encoding type 3) in blocks of 18 bytes a
// channel: a 13-bit scale and 32 samples predicted from the two before with
// coefficients derived from the header's high-pass cutoff.
#include "platform/console/adx.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/console/dma.h"
#include "platform/console/log.h"
#include "platform/console/program.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/ph2/adx.h"
#include "platform/ph2/audio.h"
#include "platform/ph2/disc.h"

namespace {

constexpr s32 PLAYERS = 8;
constexpr s32 FILES = 4;
constexpr u32 SECTOR = 2048;
// This comes to 128 KiB of cache in each player. It must hold at least two sectors, because a
// block can straddle a sector boundary.
constexpr s32 CACHE_SECTORS = 64;
constexpr s32 BLOCK_SAMPLES = 32;
constexpr s32 CHANNEL_BLOCK = 18;
constexpr u32 PHASE_ONE = 0x10000;
constexpr s32 OUT_RATE = 48000;
constexpr s32 MAX_RATE = 96000;
// The data begins 4 bytes after this offset, so 2044 puts it at byte 2048 at the latest and the
// header always ends within the one sector that start reads.
constexpr u32 MAX_HEADER_OFFSET = 2044;
constexpr u8 FLAG_UNPLAYABLE = 0x08;  // bit 3 (an encrypted file)

// The fields tests may see first (platform/ph2/adx.h), then the decoder's.
struct Player : AdxPlayerView {
  u32 block_size;
  s32 hist[2][2];  // per channel: the previous sample and the one before
  s16 block[2][BLOCK_SAMPLES];
  u32 block_index;
  bool block_valid;
  // The two source samples the output is interpolated between. A mono stream has its one channel
  // in both entries.
  s16 cur[2], prev[2];
  u32 phase;  // 16.16, as the step
  // Sectors counted from the file's start, not the disc's. A count of 0 means the cache holds
  // nothing usable.
  u32 cache_first, cache_count;
  u8 cache[CACHE_SECTORS * SECTOR];
};

struct FileHandle {
  bool in_use;
  s32 position;
  s32 status;
  s32 last_read;
};

struct Adx {
  std::mutex adx_mutex;  // the players (game thread and audio thread)
  Player players[PLAYERS];
  bool mono;
  bool registered;
  FileHandle files[FILES];  // game thread only
};
Adx x;

u32 be16(const u8 *p) { return (u32)p[0] << 8 | p[1]; }
u32 be32(const u8 *p) { return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3]; }

s16 clamp16(s32 v) { return (s16)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Handles are 1 to 8, so 0 can mean failure in ADXT_Create. Call it with adx_mutex held and keep
// the lock as long as the pointer is used.
Player *player(s32 handle) {
  if (handle < 1 || handle > PLAYERS || !x.players[handle - 1].in_use) return nullptr;
  return &x.players[handle - 1];
}

FileHandle *file(s32 handle) {
  if (handle < 1 || handle > FILES || !x.files[handle - 1].in_use) return nullptr;
  return &x.files[handle - 1];
}

void adx_mix(s16 *frames, s32 count);

void register_mixer() {
  if (x.registered) return;
  x.registered = true;
  pc_ph2_audio_add_source(adx_mix);
}

// "%x.%x" and nothing after it; the length not 0 and the file inside 32 bits.
bool parse_key(const char *key, u32 *sector, u32 *sectors) {
  if (!key) return false;
  unsigned s = 0, n = 0;
  int end = 0;
  // %n is not counted in sscanf's result, so a full match gives 2 and sets end to the characters
  // consumed. "1a0.20" gives sector 416 and 32 sectors; "1a0.20z" fails because key[end] is 'z'.
  if (sscanf(key, "%x.%x%n", &s, &n, &end) != 2 || key[end] != '\0' || n == 0) return false;
  if ((u64)s + n > 0xFFFFFFFFull) return false;
  *sector = s;
  *sectors = n;
  return true;
}

// Byte offset of the first byte past `samples` samples' blocks.
u64 data_end(const Player &p, u32 samples) {
  // Part of a block counts as a whole one: 33 stereo samples take 2 blocks of 36 bytes, so the end
  // is data_offset + 72.
  return p.data_offset + (u64)((samples + BLOCK_SAMPLES - 1) / BLOCK_SAMPLES) * p.block_size;
}

// The header checks; the loop kept only when it lies inside the samples and
// the file.
bool read_header(Player &p, const u8 *h) {
  if (h[0] != 0x80 || h[1] != 0) return false;
  const u32 offset = be16(h + 2);
  if (offset > MAX_HEADER_OFFSET || h[4] != 3 || h[5] != CHANNEL_BLOCK || h[6] != 4) return false;
  if (h[7] != 1 && h[7] != 2) return false;
  const u32 rate = be32(h + 8);
  if (rate < 1 || rate > (u32)MAX_RATE) return false;
  const u8 version = h[18], flags = h[19];
  if (flags & FLAG_UNPLAYABLE) return false;
  p.channels = h[7];
  p.rate = (s32)rate;
  p.total_samples = be32(h + 12);
  p.block_size = CHANNEL_BLOCK * (u32)p.channels;
  p.data_offset = offset + 4;
  u32 start = 0, end = 0;
  bool loop = false;
  // Version 4 keeps the same three loop fields 12 bytes further on than version 3. The offset
  // checks make sure the header is long enough to contain them.
  if (version == 3 && offset >= 40 && be32(h + 24)) {
    loop = true;
    start = be32(h + 28);
    end = be32(h + 36);
  } else if (version == 4 && offset > 51 && be32(h + 36)) {
    loop = true;
    start = be32(h + 40);
    end = be32(h + 48);
  }
  // advance relies on these bounds: a jump to loop_start always lands before loop_end, and
  // loop_end can be reached before the samples run out. A loop that fails them is dropped and the
  // file still plays once through.
  p.loop_valid = loop && start < end && end <= p.total_samples && data_end(p, end) <= (u64)p.sectors * SECTOR;
  p.loop_start = p.loop_valid ? start : 0;
  p.loop_end = p.loop_valid ? end : 0;
  // As a cosine is at most 1, a is never below b and the square root below never sees a negative
  // number. A 500 Hz cutoff at 48000 Hz gives c of about 0.9034, hence coef1 7400 and coef2 -3343.
  const double a = std::sqrt(2.0) - std::cos(2.0 * M_PI * be16(h + 16) / rate);
  const double b = std::sqrt(2.0) - 1.0;
  const double c = (a - std::sqrt((a + b) * (a - b))) / b;
  p.coef1 = (s32)std::lround(c * 2.0 * 4096.0);
  p.coef2 = (s32)std::lround(-c * c * 4096.0);
  // Source samples per output frame: 44100 Hz gives 60211, a little under one. The product needs
  // 64 bits, since 96000 x 65536 does not fit in 32.
  p.step = (u32)(((u64)rate * PHASE_ONE) / OUT_RATE);
  return true;
}

// The bytes of one block through the sector cache; false past the file or
// on a failed read.
bool fetch_block(Player &p, u32 block, u8 *out) {
  const u64 at = p.data_offset + (u64)block * p.block_size, end = at + p.block_size;
  if (end > (u64)p.sectors * SECTOR) return false;
  const u32 first = (u32)(at / SECTOR), last = (u32)((end - 1) / SECTOR);
  // Both ends of the block must be cached. With stereo data at byte 2048, block 56 covers bytes
  // 4064 to 4099 and so touches sectors 1 and 2. A refill starts at the block's first sector,
  // which brings in both.
  if (!p.cache_count || first < p.cache_first || last >= p.cache_first + p.cache_count) {
    const u32 n = p.sectors - first < (u32)CACHE_SECTORS ? p.sectors - first : (u32)CACHE_SECTORS;
    // Emptied before the read, so that a failed read cannot leave overwritten bytes passing for
    // the old sectors.
    p.cache_count = 0;
    if (pc_ph2_disc_read(p.sector + first, n, p.cache) != (int)n) return false;
    p.cache_first = first;
    p.cache_count = n;
  }
  memcpy(out, p.cache + (at - (u64)p.cache_first * SECTOR), p.block_size);
  return true;
}

// Each block is predicted from the last two samples of the block decoded before it, so hist must
// carry over from call to call. It also carries over a loop's jump back. A failed fetch leaves
// hist and the current block as they were.
bool decode_block(Player &p, u32 block) {
  u8 bytes[2 * CHANNEL_BLOCK];
  if (!fetch_block(p, block, bytes)) return false;
  for (s32 ch = 0; ch < p.channels; ++ch) {
    const u8 *in = bytes + CHANNEL_BLOCK * ch;
    const s32 scale = (s32)(be16(in) & 0x1FFF);
    s32 h1 = p.hist[ch][0], h2 = p.hist[ch][1];
    for (s32 i = 0; i < BLOCK_SAMPLES; ++i) {
      const u8 byte = in[2 + i / 2];
      // The high nibble comes first. Each is moved to the top of the word and shifted back down to
      // extend its sign: byte 0x7F gives 7, then -1.
      const s32 nibble = (s32)((i & 1) ? byte << 28 : (byte & 0xF0) << 24) >> 28;
      // The shift by 12 removes the coefficients' fraction. With coefficients 7400 and -3343,
      // history 1000 and 900, scale 256 and nibble -1, the prediction is 1072 and the sample 816.
      // The clamped value is what goes into the history.
      const s16 s = clamp16(scale * nibble + ((p.coef1 * h1 + p.coef2 * h2) >> 12));
      p.block[ch][i] = s;
      h2 = h1;
      h1 = s;
    }
    p.hist[ch][0] = h1;
    p.hist[ch][1] = h2;
  }
  p.block_index = block;
  p.block_valid = true;
  return true;
}

// Moves to the next source sample; false when the player has ended.
bool advance(Player &p) {
  u32 i = p.next_sample;
  // Tested before the end of the samples, because loop_end may equal total_samples. If looping is
  // switched on after loop_end has passed, the next step jumps back at once.
  if (p.loop_flag && p.loop_valid && i >= p.loop_end) {
    i = p.loop_start;
    ++p.loop_count;
  } else if (i >= p.total_samples) {
    p.state = ADXT_STAT_PLAYEND;
    return false;
  }
  const u32 block = i / BLOCK_SAMPLES;
  // Samples are decoded a block at a time, so this runs once in 32 steps of straight play. A block
  // that cannot be read ends the player just as the last sample does.
  if ((!p.block_valid || p.block_index != block) && !decode_block(p, block)) {
    p.state = ADXT_STAT_PLAYEND;
    return false;
  }
  p.prev[0] = p.cur[0];
  p.prev[1] = p.cur[1];
  p.cur[0] = p.block[0][i % BLOCK_SAMPLES];
  p.cur[1] = p.block[p.channels == 2 ? 1 : 0][i % BLOCK_SAMPLES];
  p.next_sample = i + 1;
  return true;
}

// Adds one player's sound to what the frames already hold. When the player ends midway, the
// remaining frames keep the other sources' sound untouched.
void mix_player(Player &p, s16 *frames, s32 count) {
  for (s32 f = 0; f < count; ++f) {
    // A source faster than 48 kHz may need several steps for one frame: at 96000 Hz the step is
    // 2.0, so two samples are taken each time.
    while (p.phase >= PHASE_ONE) {
      p.phase -= PHASE_ONE;
      if (!advance(p)) return;
    }
    s32 l = p.cur[0], r = p.cur[1];
    if (p.step != PHASE_ONE) {
      // Only 12 bits of the fraction are used so that the product fits in 32 bits: a difference of
      // 65535 times 4095 does, times 65535 would not. At fraction 0 the result is prev, so a
      // resampled stream runs one source sample behind.
      const s32 t = (s32)(p.phase >> 4);
      l = p.prev[0] + (p.cur[0] - p.prev[0]) * t / 4096;
      r = p.prev[1] + (p.cur[1] - p.prev[1]) * t / 4096;
    }
    if (x.mono) l = r = (l + r) / 2;
    frames[2 * f] = clamp16(frames[2 * f] + (s32)((float)l * p.volume));
    frames[2 * f + 1] = clamp16(frames[2 * f + 1] + (s32)((float)r * p.volume));
    p.phase += p.step;
  }
}

// Runs on the audio thread and holds the lock for the whole slice, so a player cannot be restarted
// or freed halfway through it.
void adx_mix(s16 *frames, s32 count) {
  std::lock_guard<std::mutex> lock(x.adx_mutex);
  for (Player &p : x.players)
    if (p.in_use && p.state == ADXT_STAT_PLAYING && !p.paused) mix_player(p, frames, count);
}

void clear_player(Player &p) {
  p.in_use = false;
  p.state = ADXT_STAT_STOP;
  p.paused = p.loop_flag = false;
  p.loop_count = 0;
  p.volume = 1.0f;
  p.cache_count = 0;
  p.block_valid = false;
}

// Volume and loop flag are left alone, so they may be set before the start and last into the next
// file.
void start(Player &p, const char *key) {
  // Set first so that each early return below leaves the player in the error state.
  p.state = ADXT_STAT_ERROR;
  p.paused = false;
  p.loop_count = 0;
  p.next_sample = 0;
  memset(p.hist, 0, sizeof p.hist);
  memset(p.cur, 0, sizeof p.cur);
  memset(p.prev, 0, sizeof p.prev);
  p.block_valid = false;
  p.cache_count = 0;
  // A full step is already due, so the first mixed frame fetches sample 0 before anything is
  // output.
  p.phase = PHASE_ONE;
  u32 sector = 0, sectors = 0;
  if (!parse_key(key, &sector, &sectors)) {
    pc_log("adx: bad file key \"%s\"", key ? key : "(null)");
    return;
  }
  // Must be set before read_header, which checks the loop against the file's length.
  p.sector = sector;
  p.sectors = sectors;
  const char *name = pc_ph2_disc_name(sector);
  // The header is read straight into the cache buffer while cache_count stays 0, so the first
  // fetch_block reads its sectors afresh.
  if (pc_ph2_disc_read(sector, 1, p.cache) != 1 || !read_header(p, p.cache)) {
    pc_log("adx: %s (sector %u): not a playable ADX file", name ? name : "?", sector);
    return;
  }
  p.state = ADXT_STAT_PLAYING;
  pc_log("adx: %s: %d Hz, %s, %.1f s%s", name ? name : key, p.rate, p.channels == 2 ? "stereo" : "mono",
         (double)p.total_samples / p.rate, p.loop_valid ? " (loops)" : "");
}

}  // namespace

extern "C" {

s32 ADXT_Init(void) {
  std::lock_guard<std::mutex> lock(x.adx_mutex);
  register_mixer();
  return 0;
}

s32 ADXT_Create(s32 channels, void *work, s32 work_size) {
  (void)channels;
  (void)work;
  (void)work_size;
  std::lock_guard<std::mutex> lock(x.adx_mutex);
  register_mixer();
  // The first free slot wins, and 0 is returned when all 8 are taken. The caller's work area is
  // not used, as the player's record lives here.
  for (s32 i = 0; i < PLAYERS; ++i) {
    Player &p = x.players[i];
    if (p.in_use) continue;
    clear_player(p);
    p.in_use = true;
    return i + 1;
  }
  return 0;
}

void ADXT_Destroy(s32 handle) {
  std::lock_guard<std::mutex> lock(x.adx_mutex);
  if (Player *p = player(handle)) clear_player(*p);
}

void ADXT_DestroyAll(void) {
  std::lock_guard<std::mutex> lock(x.adx_mutex);
  for (Player &p : x.players) clear_player(p);
}

void ADXT_StartFname(s32 handle, const char *key) {
  std::lock_guard<std::mutex> lock(x.adx_mutex);
  if (Player *p = player(handle)) start(*p, key);
}

void ADXT_Stop(s32 handle) {
  std::lock_guard<std::mutex> lock(x.adx_mutex);
  // Only the state changes. Nothing resumes from here: a new ADXT_StartFname begins at the first
  // sample.
  if (Player *p = player(handle)) p->state = ADXT_STAT_STOP;
}

s32 ADXT_GetStat(s32 handle) {
  std::lock_guard<std::mutex> lock(x.adx_mutex);
  const Player *p = player(handle);
  return p ? p->state : ADXT_STAT_STOP;
}

void ADXT_Pause(s32 handle, s32 paused) {
  std::lock_guard<std::mutex> lock(x.adx_mutex);
  if (Player *p = player(handle)) p->paused = paused != 0;
}

s32 ADXT_SetOutVol(s32 handle, s32 volume) {
  std::lock_guard<std::mutex> lock(x.adx_mutex);
  // Tenths of a decibel: -60 gives a gain of about 0.5, and positive values give 1.
  if (Player *p = player(handle)) p->volume = pc_ph2_volume_gain(volume);
  return 0;
}

void ADXT_SetLpFlg(s32 handle, s32 loop) {
  std::lock_guard<std::mutex> lock(x.adx_mutex);
  // Has an effect only when the file's header held a valid loop.
  if (Player *p = player(handle)) p->loop_flag = loop != 0;
}

s32 ADXT_GetLpCnt(s32 handle) {
  std::lock_guard<std::mutex> lock(x.adx_mutex);
  const Player *p = player(handle);
  return p ? p->loop_count : 0;
}

void ADXT_SetOutputMono(s32 mono) {
  std::lock_guard<std::mutex> lock(x.adx_mutex);
  x.mono = mono != 0;
}

// The middleware's servers and set-up: the players run on the audio thread.
void ADXT_Finish(void) {}
void ADXT_SetSvrFreq(s32, s32) {}
s32 ADXT_SetReloadSct(s32, s32) { return 0; }
s32 ADXM_Setup(s32) { return 0; }
s32 ADXM_Lock(void) { return 0; }
void ADXM_Unlock(void) {}
void ADXM_ExecMain(void) {}
void ADXM_ExecVint(s32) {}
void ADXPS2_Setup(s32) {}

s32 ADXF_Open(const char *name, void *attribute) {
  (void)attribute;
  for (s32 i = 0; i < FILES; ++i) {
    FileHandle &f = x.files[i];
    if (f.in_use) continue;
    // The name is only logged and does not choose a file. Position starts at disc sector 0, so the
    // caller seeks to the sector it wants.
    f = FileHandle{true, 0, ADXF_STAT_STOP, 0};
    if (pc_trace) pc_log("ADXF_Open(%s) -> %d", name ? name : "(null)", i + 1);
    return i + 1;
  }
  if (pc_trace) pc_log("ADXF_Open(%s) -> %d", name ? name : "(null)", 0);
  return 0;
}

s32 ADXF_Close(s32 handle) {
  if (FileHandle *f = file(handle)) *f = FileHandle{};
  return 0;
}

s32 ADXF_Seek(s32 handle, s32 offset, s32 origin) {
  FileHandle *f = file(handle);
  if (!f) return -1;
  // Origin 1 moves from the current position: 100 with offset -4 gives 96. Any other origin takes
  // the offset as an absolute disc sector. The unsigned sum wraps instead of overflowing.
  f->position = origin == 1 ? (s32)((u32)f->position + (u32)offset) : offset;
  return f->position;
}

// The read is finished before this returns, so the status goes straight to READEND. A refused read
// returns 0 and leaves position, status and last count unchanged.
s32 ADXF_ReadNw(s32 handle, s32 sectors, void *buffer) {
  FileHandle *f = file(handle);
  if (!f || sectors < 1) return 0;
  const u32 addr = (u32)(uintptr_t)buffer;
  // Checked before the byte count is formed: at most 16384 sectors, or 32 MiB, which fits in 32
  // bits.
  if (sectors > ADXF_MAX_READ_SECTORS) {
    pc_log("adx: ADXF_ReadNw of %d sectors refused (at most %d)", sectors, ADXF_MAX_READ_SECTORS);
    return 0;
  }
  const u32 bytes = (u32)sectors * SECTOR;
  if (!pc_window_mapped(addr, bytes) && !pc_program_holds(buffer, bytes)) {
    pc_log("adx: ADXF_ReadNw of %d sectors into %08x refused (outside console memory)", sectors, addr);
    return 0;
  }
  pc_dma_quiesce();
  const u32 lbn = (u32)f->position;
  if (pc_ph2_disc_read(lbn, (u32)sectors, buffer) != sectors) {
    // After a failed read the buffer holds zeros rather than partial data, and the handle moves on
    // as after a full read; only the log tells the difference.
    memset(buffer, 0, bytes);
    pc_log("ADXF_ReadNw(lbn %u, %d sectors) failed", lbn, sectors);
  }
  f->position = (s32)(lbn + (u32)sectors);
  f->last_read = sectors;
  f->status = ADXF_STAT_READEND;
  return sectors;
}

s32 ADXF_GetStat(s32 handle) {
  const FileHandle *f = file(handle);
  return f ? f->status : ADXF_STAT_ERROR;
}

s32 ADXF_GetNumReadSct(s32 handle) {
  const FileHandle *f = file(handle);
  return f ? f->last_read : 0;
}

s32 ADXF_Stop(s32 handle) {
  // No read is ever pending between calls, so there is nothing to cancel; position and last count
  // stay.
  if (FileHandle *f = file(handle)) f->status = ADXF_STAT_STOP;
  return 0;
}

s32 ADXF_StopNw(s32 handle) { return ADXF_Stop(handle); }

}  // extern "C"

void pc_adx_mix_for_test(s16 *frames, s32 count) { adx_mix(frames, count); }

AdxPlayerView pc_adx_player_for_tests(s32 handle) {
  std::lock_guard<std::mutex> lock(x.adx_mutex);
  if (handle < 1 || handle > PLAYERS) return AdxPlayerView{};
  // Copies just the view part of the record, under the lock, so the result does not change as the
  // player runs. A free slot is returned too, with in_use false.
  return x.players[handle - 1];
}

void pc_adx_reset(void) {
  std::lock_guard<std::mutex> lock(x.adx_mutex);
  for (Player &p : x.players) clear_player(p);
  for (FileHandle &f : x.files) f = FileHandle{};
  x.mono = false;
  x.registered = false;
}
