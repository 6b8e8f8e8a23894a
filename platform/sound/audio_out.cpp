#include "platform/sound/audio_out.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/sdl_init.h"

namespace {

constexpr s64 RESET_BEHIND = 12000;  // 250 ms

void clock_now(const PcAudioClock *c, timespec *t) {
  if (c->now)
    c->now(t);
  else
    clock_gettime(CLOCK_MONOTONIC, t);
}

s64 elapsed_ns(const timespec &from, const timespec &to) {
  return (s64)(to.tv_sec - from.tv_sec) * 1000000000 + (to.tv_nsec - from.tv_nsec);
}

struct AudioOut {
  bool alsa_quieted;
  bool alsa_lines;
  bool sdl_audio;  // the subsystem initialised by the last open
};
AudioOut ao;

// ALSA's own complaints (no sound card, no default device) went to standard
// error as lines of its own. On request they are logged; otherwise what
// matters comes from SDL: "audio: no output device (...)".
void alsa_said(const char *file, int line, const char *function, int err, const char *fmt, ...) {
  (void)file;
  (void)line;
  (void)function;
  (void)err;
  if (!ao.alsa_lines) return;
  char text[300];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  pc_log("audio: ALSA: %s", text);
}

// Before SDL opens ALSA: the library stays loaded, so SDL's use of it
// reports to the handler (without ALSA, nothing to quiet).
void quiet_alsa() {
  if (ao.alsa_quieted) return;
  ao.alsa_quieted = true;
  void *lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!lib) return;
  using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
  auto set = (int (*)(Handler))dlsym(lib, "snd_lib_error_set_handler");
  if (set) set(alsa_said);
}

}  // namespace

u32 pc_audio_out_open_device(bool alsa_lines) {
  if (pc_env_flag("ZORV_PC_NO_AUDIO")) {
    pc_log("audio: disabled (ZORV_PC_NO_AUDIO); sound timing follows the wall clock");
    return 0;
  }
  bool ok;
  {
    PcSdlInitScope sdl_init;  // the device thread may be starting SDL video
    ao.alsa_lines = alsa_lines;
    quiet_alsa();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHint("SDL_NO_SIGNAL_HANDLERS", "1");
    ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    ao.sdl_audio = ok;
  }
  if (!ok) {
    pc_log("audio: SDL audio init failed (%s); running silent on the wall clock", SDL_GetError());
    return 0;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = PC_AUDIO_RATE;
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  want.samples = 512;
  want.callback = nullptr;  // queued audio
  const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!dev) {
    pc_log("audio: no output device (%s); running silent on the wall clock", SDL_GetError());
    // SDL's audio as it was: a later open starts it again with the driver
    // the environment names then.
    pc_audio_out_close_device(0);
    return 0;
  }
  SDL_PauseAudioDevice(dev, 0);
  pc_log("audio: %d Hz stereo on \"%s\"", have.freq, SDL_GetCurrentAudioDriver());
  return dev;
}

void pc_audio_out_close_device(u32 dev) {
  if (dev) SDL_CloseAudioDevice(dev);
  PcSdlInitScope sdl_init;
  if (ao.sdl_audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  ao.sdl_audio = false;
}

void pc_audio_dump_close(PcAudioDump *d) {
  if (d->file) fclose(d->file);
  d->file = nullptr;
}

void pc_audio_dump_open(PcAudioDump *d) {
  pc_audio_dump_close(d);
  const char *path = pc_env_text("ZORV_PC_AUDIO_DUMP");
  if (!*path) return;
  d->path = path;
  d->file = fopen(path, "wb");
  if (!d->file)
    pc_log("audio: cannot open the output dump %s (%s); going on without it", path, strerror(errno));
  else
    pc_log("audio: writing the output to %s (raw s16le, 48 kHz stereo)", path);
}

void pc_audio_dump_write(PcAudioDump *d, const s16 *frames, s32 n) {
  if (!d->file) return;
  if (fwrite(frames, 4, (size_t)n, d->file) == (size_t)n && fflush(d->file) == 0) return;
  pc_log("audio: cannot write the output dump %s (%s); going on without it", d->path.c_str(), strerror(errno));
  pc_audio_dump_close(d);
}

void pc_audio_clock_start(PcAudioClock *c, u64 produced) {
  clock_now(c, &c->base);
  c->base_samples = produced;
}

bool pc_audio_clock_due(PcAudioClock *c, u64 produced, s64 *due) {
  timespec now;
  clock_now(c, &now);
  const s64 ns = elapsed_ns(c->base, now);
  *due = (s64)(c->base_samples + (u64)(ns / 1000000000) * PC_AUDIO_RATE +
               (u64)(ns % 1000000000) * PC_AUDIO_RATE / 1000000000) -
         (s64)produced;
  if (*due <= RESET_BEHIND) return true;
  c->base = now;
  c->base_samples = produced;
  return false;
}
