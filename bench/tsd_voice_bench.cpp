// The sound driver's voice share of a 2 ms tick: the envelope read, the
// LFOs, the voice events and the register update for 48 keyed voices with
// four LFOs each (every voice's pitch and volume recomputed and written each
// tick). Budget: 2 % of the tick, 40 us.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_lfo.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/driver/tsd_voice.h"
#include "platform/sound/driver/tsd_work.h"
#include "platform/sound/libsd.h"

namespace {

TsdWork &w = iop_TsdWork;
std::vector<u8> arena(64 * 1024);

// 16 channels of three voices each, every channel with a vibrato, a
// tremolo, a shake and a fourth LFO on the pitch.
TsdMidiDevice *set_up() {
  tsd_reset();
  iop_sceSdInit(0);
  iop_TsdInitVoiceManager();
  iop_TsdInitMainMemoryManager(arena.data(), (s32)arena.size());
  w.random = 0x12345678;
  w.output.mode = 1;
  TsdMidiDevice *d = iop_TsdNewMidiDevice(16, 0, nullptr);
  iop_TsdResetMidiDeviceParam(d, 0);
  iop_TsdResetChannelAll(d, 0);
  for (u32 i = 0; i < 16; ++i) {
    TsdChannel &c = d->channel[i];
    c.priority = 5;
    tsd_lfo_command(&c.lfo, TSD_LFO_VIBRATE1, (u8)(8 + i), 12, 0);
    tsd_lfo_command(&c.lfo, TSD_LFO_TREMOLO1, 30, 20, 0);
    tsd_lfo_command(&c.lfo, TSD_LFO_SHAKE2, 5, 40, 0x01);
    tsd_lfo_process(&c.lfo, 3, 0x06, 0);  // noise on the pitch
    tsd_lfo_parameter(&c.lfo, 3, 0x00, 0x80);
  }
  return d;
}

void key_all(TsdMidiDevice *d) {
  for (s32 n = 0; n < TSD_VOICES; ++n) {
    TsdChannel &c = d->channel[n / 3];
    TsdVoice &v = w.voice[n];
    v.note = (s16)((36 + n) << 8);
    v.velocity_volume = 100 * 127;
    v.volume = 127;
    v.pan = (u16)(1 + n * 2);
    v.effect = c.effect;
    v.events = TSD_EV_ALL;
    iop_TsdResetLfoProc(&v.lfo, &c.lfo);
    iop_TsdKeyonChannelVoice(&c, &v);
  }
}

// Steps 6 to 9 of the tick.
void voice_steps() {
  iop_TsdGetEnvx();
  iop_TsdLfoControlProc(&w);
  iop_TsdVoiceEvent();
  iop_TsdSetVoiceKeyon();
  iop_TsdSetVoiceKeyoff();
}

void BM_TsdVoiceTick48VoicesFourLfos(benchmark::State &state) {
  TsdMidiDevice *d = set_up();
  key_all(d);
  voice_steps();  // the key-ons are written; from here on the LFOs drive
  for (auto _ : state) voice_steps();
  s32 running = 0;
  for (const TsdVoice &v : w.voice)
    for (const TsdLfoRun *r = v.lfo.head; r; r = r->next) ++running;
  state.counters["running LFOs"] = running;
}
BENCHMARK(BM_TsdVoiceTick48VoicesFourLfos);

// All 48 voices keyed on (their LFOs restarted) and the tick that writes
// every register of every voice and starts them.
void BM_TsdVoiceTick48KeyOns(benchmark::State &state) {
  TsdMidiDevice *d = set_up();
  for (auto _ : state) {
    key_all(d);
    voice_steps();
  }
}
BENCHMARK(BM_TsdVoiceTick48KeyOns);

void BM_TsdLfoControl48VoicesFourLfos(benchmark::State &state) {
  TsdMidiDevice *d = set_up();
  key_all(d);
  voice_steps();
  for (auto _ : state) iop_TsdLfoControlProc(&w);
}
BENCHMARK(BM_TsdLfoControl48VoicesFourLfos);

void BM_TsdVoiceEventAndUpdate48Voices(benchmark::State &state) {
  TsdMidiDevice *d = set_up();
  key_all(d);
  voice_steps();
  for (auto _ : state) {
    for (TsdVoice &v : w.voice) v.events |= TSD_EV_PITCH | TSD_EV_VOLUME;
    iop_TsdVoiceEvent();
    iop_TsdSetVoiceKeyon();
    iop_TsdSetVoiceKeyoff();
  }
}
BENCHMARK(BM_TsdVoiceEventAndUpdate48Voices);

}  // namespace
