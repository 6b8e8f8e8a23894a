/*
 * Turns one movie or sound stream of a disc image into a finished file by running an ffmpeg child
 * process. Both converters fill an argument table, start the child registered in the item under
 * the plan's lock, and report progress while it runs. ffmpeg reads a movie's picture straight from
 * the image, after its sound has been split into a side file; a stream is decoded here block by
 * block and piped in. Output is written under a ".part" name that replaces the real one after a
 * zero exit status.
 */
#include "launcher/convert.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/adpcm.h"
#include "launcher/lp.h"

namespace {

// Stand-ins in the argument tables, filled per run.
const char arg_video[] = "{V}";  // the movie's byte range of the image
const char arg_audio[] = "{A}";  // the demultiplexed sound
const char arg_part[] = "{P}";   // ffmpeg's output
const char arg_channels[] = "{C}";

// Each input may only open what it needs (a path is never read as a URL of
// another protocol), and every local path is given as "file:" + absolute.
const char *const pss_audio_args[] = {
    "-nostdin", "-hide_banner", "-v", "error", "-y", "-f", "mpeg", "-protocol_whitelist", "file,subfile", "-i",
    arg_video, "-f", "ads", "-protocol_whitelist", "file", "-i", arg_audio, "-map", "0:v:0", "-map", "1:a:0", "-c:a",
    "aac", "-b:a", "256k", "-c:v", "copy", "-aspect", "4:3", "-movflags", "+faststart", "-progress", "pipe:1",
    "-nostats", "-f", "mp4", arg_part, nullptr};
const char *const pss_plain_args[] = {
    "-nostdin", "-hide_banner", "-v", "error", "-y", "-f", "mpeg", "-protocol_whitelist", "file,subfile", "-i",
    arg_video, "-map", "0:v:0", "-c:v", "copy", "-aspect", "4:3", "-movflags", "+faststart", "-progress", "pipe:1",
    "-nostats", "-f", "mp4", arg_part, nullptr};
const char *const ipu_args[] = {
    "-nostdin", "-hide_banner", "-v", "error", "-y", "-f", "ipu", "-protocol_whitelist", "file,subfile", "-i",
    arg_video, "-map", "0:v:0", "-c:v", "libx264", "-crf", "14", "-pix_fmt", "yuv420p", "-aspect", "4:3",
    "-movflags", "+faststart", "-progress", "pipe:1", "-nostats", "-f", "mp4", arg_part, nullptr};
const char *const stream_args[] = {
    "-hide_banner", "-v", "error", "-y", "-f", "s16le", "-ar", "48000", "-ac", arg_channels,
    "-protocol_whitelist", "pipe", "-i", "pipe:0", "-c:a", "libvorbis", "-q:a", "6", "-f", "ogg", arg_part, nullptr};

const int args_max = 48;
// Holds the unparsed tail plus one refill: at most 65541 bytes are left when 1048576 more are
// read, 1114117 together, and the buffer has 1114176.
const size_t demux_buffer = (1u << 20) + (64u << 10) + 64;
const size_t demux_refill_below = 65541;  // the largest packet and its head
const size_t demux_piece = 1u << 20;
const size_t stream_piece = 1u << 20;  // whole blocks of either kind
const int block_frames = 64;
const int audio_min = 40;  // bytes of sound that make a sound track

struct RunArgs {
  const char *argv[args_max + 2];
  char video[1300], audio[1100], part[1100];
};

void absolute(const char *path, char *out, size_t size) {
  if (path[0] == '/') {
    lp_path(out, size, "%s", path);
    return;
  }
  char cwd[1024];
  if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
  lp_path(out, size, "%s/%s", cwd, path);
}

void file_url(const char *path, char *out, size_t size) {
  char abs[1100];
  absolute(path, abs, sizeof abs);
  lp_path(out, size, "file:%s", abs);
}

void build_args(RunArgs *r, const char *ffmpeg, const char *const *table, const char *channels) {
  int n = 0;
  r->argv[n++] = ffmpeg;
  for (const char *const *a = table; *a && n < args_max + 1; ++a) {
    const char *v = *a;
    if (v == arg_video) v = r->video;
    else if (v == arg_audio) v = r->audio;
    else if (v == arg_part) v = r->part;
    else if (v == arg_channels) v = channels;
    r->argv[n++] = v;
  }
  r->argv[n] = nullptr;
}

// ffmpeg counts output bytes, which may pass the size of the source, so progress is held at
// media.size.
void set_done(ConvPlan *plan, ConvItem *item, uint64_t done) {
  if (done > item->media.size) done = item->media.size;
  pthread_mutex_lock(&plan->lock);
  item->done = done;
  pthread_mutex_unlock(&plan->lock);
}

// The child is registered while it runs, so that conv_free can end it.
ChildProcess *start(ConvPlan *plan, ConvItem *item, const RunArgs &r, bool pipe_in, bool pipe_out) {
  ChildProcess *child = lp_spawn(r.argv, pipe_in, pipe_out, plan->log[0] ? plan->log : nullptr);
  if (!child) return nullptr;
  pthread_mutex_lock(&plan->lock);
  item->child = child;
  // A cancel set before the child was registered found nothing to kill, so it is looked at again
  // here under the lock.
  if (plan->cancel) lp_proc_kill(child);
  pthread_mutex_unlock(&plan->lock);
  return child;
}

int finish(ConvPlan *plan, ConvItem *item, ChildProcess *child) {
  // The pointer is cleared before the wait, so that no thread taking the lock can reach a child
  // that has already been reaped.
  pthread_mutex_lock(&plan->lock);
  item->child = nullptr;
  pthread_mutex_unlock(&plan->lock);
  return lp_proc_wait(child);
}

}  // namespace

// Walks the stream packet by packet through a sliding buffer: pos is the parse position, have the
// end of the valid bytes. A failed read or write, a cut packet or a cancel ends the walk with the
// count so far, so the result does not tell an early stop from a full run.
int64_t pss_demux_audio(DiscImage *image, uint64_t offset, uint64_t size, int fd, const std::atomic<int> *cancel) {
  unsigned char *buf = (unsigned char *)malloc(demux_buffer);
  if (!buf) return 0;
  size_t have = 0, pos = 0;
  uint64_t next_in = offset, left_in = size;
  int64_t appended = 0;
  for (;;) {
    // While input remains, this keeps more than one largest packet ahead of pos, so the length
    // checks below can fail only near the end of the range.
    if (have - pos <= demux_refill_below && left_in > 0) {
      if (cancel && *cancel) break;
      memmove(buf, buf + pos, have - pos);
      have -= pos;
      pos = 0;
      size_t n = left_in < demux_piece ? (size_t)left_in : demux_piece;
      if (disc_read(image, next_in, buf + have, n) != 0) break;
      have += n;
      next_in += n;
      left_in -= n;
    }
    const size_t rem = have - pos;
    if (rem <= 5) break;
    const unsigned char *p = buf + pos;
    if (p[0] != 0 || p[1] != 0 || p[2] != 1) {
      ++pos;
      continue;
    }
    const unsigned code = p[3];
    if (code == 0xB9) break;  // program end
    if (code == 0xBA) {       // pack header
      if (rem <= 13) break;
      // A pack header is 14 bytes plus the stuffing counted in the low three bits of its last
      // byte: 0xFB there gives 14 + 3 = 17.
      pos += 14 + (p[13] & 7);
      continue;
    }
    if (code < 0xBA) {
      pos += 4;
      continue;
    }
    // The length is big-endian and counts from behind the six-byte head: 07 EC is 2028, a packet
    // of 2034 bytes.
    const size_t len = (size_t)p[4] << 8 | p[5];
    if (rem < len + 6) break;
    if (code == 0xBD && len > 3) {  // private stream 1
      const size_t h = p[8];
      // h is the length of the optional header fields, and four more bytes behind them are skipped
      // too. With len 2028 and h 7 the sound starts at byte 20 and 2014 bytes are written. The
      // first test keeps p[10 + h] inside the packet.
      if (13 + h < len + 6 && (p[10 + h] >> 4) == 0xA) {
        if (!lp_write_all(fd, p + 13 + h, len + 6 - (13 + h))) break;
        appended += (int64_t)(len + 6 - (13 + h));
      }
    }
    pos += len + 6;
  }
  free(buf);
  return appended;
}

int convert_movie(ConvPlan *plan, ConvItem *item, DiscImage *image) {
  const MediaEntry &m = item->media;
  RunArgs r;
  char side[1100];
  snprintf(side, sizeof side, "%s.ads.part", item->out);
  char part[1100];
  snprintf(part, sizeof part, "%s.part", item->out);
  char image_url[1100];
  file_url(plan->disc_path, image_url, sizeof image_url);
  // The end is exclusive: offset 4096 and size 1000 give start 4096 and end 5096. The movie is
  // read in place, without a copy.
  snprintf(r.video, sizeof r.video, "subfile,,start,%llu,end,%llu,,:%s", (unsigned long long)m.offset,
           (unsigned long long)(m.offset + m.size), image_url);
  file_url(side, r.audio, sizeof r.audio);
  file_url(part, r.part, sizeof r.part);

  const char *const *table = ipu_args;
  if (m.kind == media_pss) {
    int fd = open(side, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    int64_t audio = pss_demux_audio(image, m.offset, m.size, fd, &plan->cancel);
    close(fd);
    // Too little sound selects the table without a second input: 40 bytes still count as none, 41
    // as a track.
    table = audio > audio_min ? pss_audio_args : pss_plain_args;
  }
  if (plan->cancel) {
    unlink(side);
    return -1;
  }
  build_args(&r, plan->ffmpeg, table, nullptr);
  ChildProcess *child = start(plan, item, r, false, true);
  if (!child) {
    unlink(side);
    return -1;
  }
  char line[256];
  // Reading to the end of the pipe also keeps ffmpeg from blocking on a full one.
  while (lp_proc_readline(child, line, sizeof line)) {
    if (strncmp(line, "total_size=", 11) == 0) set_done(plan, item, strtoull(line + 11, nullptr, 10));
    if (plan->cancel) lp_proc_kill(child);
  }
  const int status = finish(plan, item, child);
  unlink(side);
  if (status != 0 || plan->cancel) {
    unlink(part);
    return -1;
  }
  return lp_replace(part, item->out);
}

int convert_stream(ConvPlan *plan, DiscImage *image, ConvItem *item) {
  const MediaEntry &m = item->media;
  const bool stereo = m.kind == media_vds;
  const uint32_t block = stereo ? 2048 : 1024;
  // A last partial block is dropped: 5000 bytes of stereo are two blocks, and 904 bytes go unused.
  const uint64_t blocks = m.size / block;
  RunArgs r;
  char part[1100];
  snprintf(part, sizeof part, "%s.part", item->out);
  file_url(part, r.part, sizeof r.part);
  r.video[0] = r.audio[0] = 0;
  build_args(&r, plan->ffmpeg, stream_args, stereo ? "2" : "1");
  unsigned char *piece = (unsigned char *)malloc(stream_piece);
  if (!piece) return -1;
  ChildProcess *child = start(plan, item, r, true, false);
  if (!child) {
    free(piece);
    return -1;
  }
  AdpcmState left = {}, right = {};
  int16_t pcm[block_frames * ADPCM_LINE_SAMPLES * 2];
  bool ok = true;
  uint64_t b = 0;
  bool ended = false;
  while (ok && !ended && b < blocks && !plan->cancel) {
    const uint64_t in_piece = (blocks - b) < stream_piece / block ? blocks - b : stream_piece / block;
    if (disc_read(image, m.offset + b * block, piece, (size_t)(in_piece * block)) != 0) {
      ok = false;
      break;
    }
    for (uint64_t k = 0; k < in_piece; ++k, ++b) {
      if (plan->cancel) break;
      const unsigned char *blk = piece + k * block;
      int frames_out;
      if (!stereo) {
        // The flag is tested before decoding, so the block in which the end was met has already
        // been written. Stereo goes on until both sides have ended.
        if (left.ended) {
          ended = true;
          break;
        }
        frames_out = adpcm_decode(&left, blk, block_frames, pcm, 1);
      } else {
        if (left.ended && right.ended) {
          ended = true;
          break;
        }
        const int nl = adpcm_decode(&left, blk, block_frames, pcm, 2);
        const int nr = adpcm_decode(&right, blk + 1024, block_frames, pcm + 1, 2);
        frames_out = nl > nr ? nl : nr;
        // The side that gave fewer samples is filled with silence, or samples of an earlier block
        // would be heard. With nl 1400 and nr 1792, pcm[2800] to pcm[3582] are cleared in steps of
        // two.
        for (int i = nl; i < frames_out; ++i) pcm[2 * i] = 0;
        for (int i = nr; i < frames_out; ++i) pcm[2 * i + 1] = 0;
      }
      if (frames_out > 0 &&
          !lp_proc_write(child, pcm, (size_t)frames_out * (stereo ? 4 : 2))) {
        ok = false;
        break;
      }
      set_done(plan, item, (b + 1) * block);
    }
  }
  free(piece);
  // ffmpeg completes its file when its input ends, so the pipe is closed before finish waits.
  lp_proc_close_in(child);
  if (plan->cancel) {
    lp_proc_kill(child);
    finish(plan, item, child);
    unlink(part);
    return -1;
  }
  const int status = finish(plan, item, child);
  // ok is needed beside the status: after a failed disc read ffmpeg sees an ordinary end of input
  // and may well exit with 0.
  if (!ok || status != 0) {
    unlink(part);
    return -1;
  }
  return lp_replace(part, item->out);
}
