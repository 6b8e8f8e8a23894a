#include "platform/ph2/sofdec.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console/log.h"
#include "platform/console/movie.h"
#include "platform/core/log.h"
#include "platform/io/disc.h"
#include "platform/movie/movie.h"
#include "platform/ph2/audio.h"
#include "platform/ph2/disc.h"

namespace {

constexpr s32 WORK_HEAD = 64;
// The work: its head, then two pictures the frames are written into in
// turn, so the one a frame's transfer reads is never the one being written.
constexpr s32 WORK_SIZE = WORK_HEAD + 2 * (s32)SOFDEC_PICTURE_BYTES;

// A player and, when the game gave it the room, where its pictures go.
struct Player {
  SofdecPlayer pub;
  u32 pictures;  // console address, 0: the game draws no frames
  u32 next;      // the picture written next (0 or 1)
  u32 drawn;     // a picture was handed since the movie started
};
constexpr s32 MIX_PIECE = 1024;  // frames
constexpr u32 KEY_DIGITS = 8;

void m_nothing(SofdecPlayer *) {}
void m_destroy(SofdecPlayer *p);
void m_start_file(SofdecPlayer *p, const char *key);
void m_stop(SofdecPlayer *p);
s32 m_get_status(SofdecPlayer *p);
void m_pause(SofdecPlayer *p, s32 on);
void m_set_volume(SofdecPlayer *p, s32 volume);

const SofdecMethods methods = {
    {m_nothing, m_nothing, m_nothing, m_nothing, m_nothing},
    m_destroy,
    m_start_file,
    m_stop,
    m_get_status,
    m_nothing,
    m_pause,
    m_set_volume,
};

struct State {
  SofdecPlayer *current = nullptr;
  std::atomic<float> movie_gain{1.0f};
  bool registered = false;
};
State sd;

void register_source() {
  if (sd.registered) return;
  sd.registered = true;
  pc_ph2_audio_add_source(sofdec_mix);
}

bool has_movie(const SofdecPlayer *p) { return p->state == SOFDEC_PLAYING || p->state == SOFDEC_FINISHED; }

// One hexadecimal number of at most eight digits, ending at `end`; false
// for anything else.
bool hex_field(const char *s, const char *end, u32 *out) {
  if (s == end || (u32)(end - s) > KEY_DIGITS) return false;
  u32 v = 0;
  for (const char *c = s; c < end; ++c) {
    int d;
    if (*c >= '0' && *c <= '9') d = *c - '0';
    else if (*c >= 'a' && *c <= 'f') d = *c - 'a' + 10;
    else if (*c >= 'A' && *c <= 'F') d = *c - 'A' + 10;
    else return false;
    v = v << 4 | (u32)d;
  }
  *out = v;
  return true;
}

// The key comes from the game's data: two hexadecimal numbers, a length
// that is not 0, and the whole range on the current disc's image.
bool parse_key(const char *key, u32 *sector, u32 *sectors) {
  if (!key) return false;
  const char *dot = strchr(key, '.');
  if (!dot || !hex_field(key, dot, sector) || !hex_field(dot + 1, dot + 1 + strlen(dot + 1), sectors)) return false;
  return *sectors != 0 && ((u64)*sector + *sectors) * PC_ISO_SECTOR <= pc_iso_size();
}

void close_movie(SofdecPlayer *p) {
  pc_movie_set_drawn_by_game(0);
  if (has_movie(p)) pc_movie_close();
}

void m_start_file(SofdecPlayer *p, const char *key) {
  close_movie(p);
  p->state = SOFDEC_STOPPED;
  p->paused = 0;
  u32 sector = 0, sectors = 0;
  if (!parse_key(key, &sector, &sectors)) {
    pc_log("sofdec: bad file key \"%s\"", key ? key : "(null)");
    p->state = SOFDEC_BAD_KEY;
    return;
  }
  char fallback[32];
  const char *name = pc_ph2_disc_name(sector);
  if (!name) {
    snprintf(fallback, sizeof fallback, "movie_%08x.sfd", sector);
    name = fallback;
  }
  if (pc_movie_open(name, sector, (s32)(sectors * PC_ISO_SECTOR)) == 0) {
    p->state = SOFDEC_PLAYING;
    p->frame = -1;
    // The game draws the frames (and its captions over them) when it gave
    // the room for their pictures.
    if (((Player *)p)->pictures) pc_movie_set_drawn_by_game(1);
    ((Player *)p)->drawn = 0;
  } else {
    p->state = SOFDEC_FINISHED;
  }
}

s32 m_get_status(SofdecPlayer *p) {
  if (p->state == SOFDEC_PLAYING && !p->paused) {
    int frame = p->frame;
    if (pc_movie_play(&frame)) p->state = SOFDEC_FINISHED;
    p->frame = frame;
  }
  return p->state;
}

void m_stop(SofdecPlayer *p) {
  close_movie(p);
  p->state = SOFDEC_STOPPED;
}

void m_pause(SofdecPlayer *p, s32 on) { p->paused = on != 0; }

void m_set_volume(SofdecPlayer *p, s32 volume) {
  (void)p;
  sd.movie_gain.store(pc_ph2_volume_gain(volume), std::memory_order_relaxed);
}

void m_destroy(SofdecPlayer *p) {
  close_movie(p);
  if (sd.current == p) sd.current = nullptr;
  free(p);
}

}  // namespace

void sofdec_mix(s16 *frames, s32 count) {
  s16 piece[2 * MIX_PIECE];
  const float gain = sd.movie_gain.load(std::memory_order_relaxed);
  while (count > 0) {
    const s32 n = count < MIX_PIECE ? count : MIX_PIECE;
    memset(piece, 0, sizeof(s16) * 2 * (size_t)n);
    pc_movie_mix(piece, n);
    for (s32 i = 0; i < 2 * n; ++i) {
      const long v = frames[i] + std::lround(piece[i] * gain);
      frames[i] = (s16)(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
    }
    frames += 2 * n;
    count -= n;
  }
}

SofdecPlayer *pc_sofdec_current_for_tests(void) { return sd.current; }
float pc_sofdec_gain_for_tests(void) { return sd.movie_gain.load(); }
bool pc_sofdec_registered_for_tests(void) { return sd.registered; }
void pc_sofdec_reset(void) {
  sd.current = nullptr;
  sd.movie_gain.store(1.0f);
  sd.registered = false;
}

extern "C" {

s32 mwPlyInitSfdFx(...) {
  register_source();
  return 0;
}

SofdecPlayer *mwPlyCreateSofdec(const void *, void *work, s32 size) {
  register_source();
  Player *p = (Player *)calloc(1, sizeof(Player));
  if (!p) return nullptr;
  p->pub.methods = &methods;
  if (work && size >= WORK_SIZE) p->pictures = (u32)(uintptr_t)work + WORK_HEAD;
  sd.current = &p->pub;
  return &p->pub;
}

s32 mwPlyFinishSfdFx(...) { return 0; }
s32 mwPlyCalcWorkCprmSfd(...) { return WORK_SIZE; }
s32 mwPlyCalcWorkStm(...) { return WORK_HEAD; }
s32 mwPlyCreateStm(...) { return 0; }
void mwPlyDestroyStm(...) {}
void mwPlyRelCurFrm(...) {}
void mwPlyExecServer(...) {}

void mwPlyGetCurFrm(SofdecPlayer *player, MwPlyFrame *frame) {
  if (!frame) return;
  memset(frame, 0, sizeof *frame);
  frame->frame = player && player->state == SOFDEC_PLAYING ? player->frame : -1;
  Player *p = (Player *)player;
  if (frame->frame < 0 || !p->pictures) return;
  const u32 at = p->pictures + p->next * SOFDEC_PICTURE_BYTES;
  if (pc_movie_picture((void *)(uintptr_t)at, SOFDEC_PICTURE_W, SOFDEC_PICTURE_H)) {
    frame->picture = at;
    p->next ^= 1;
    if (!p->drawn) pc_log("sofdec: frame %d is the first the game draws", (int)frame->frame);
    p->drawn = 1;
  }
}

}  // extern "C"
