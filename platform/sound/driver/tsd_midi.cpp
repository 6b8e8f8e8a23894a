// MIDI devices and channels: key-ons become voice records (from a single
// wave or from a program's key zones), key-offs release them, and every
// change marks the voices for the next register update.
#include "platform/sound/driver/tsd_midi.h"

#include <cstdlib>

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_internal.h"
#include "platform/sound/driver/tsd_lfo.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_voice.h"
#include "platform/sound/driver/tsd_wave.h"

namespace {

// Ids run from 1 to 254, so 0 and 255 are never given out.
constexpr s32 DEVICE_IDS = 254;
constexpr u8 LAST_VOICE = TSD_VOICES - 1;
constexpr u16 FORCED_RELEASE = 6;
// 63 in 65536ths.
constexpr s32 PAN_CENTRE = 0x3F0000;

TsdWork &w = iop_TsdWork;

// Must run after each change of either volume. Both at 127 give (128 * 128 - 1) * 512 = 8,388,096,
// and both at 0 give 0.
void device_factor(TsdMidiDevice *d) {
  d->volume_factor = ((d->volume + 1) * (d->output_volume + 1) - 1) * 512;
}

template <typename F>
void each_channel(TsdMidiDevice *d, F &&f) {
  for (u32 i = 0; i < d->channels; ++i) f(&d->channel[i]);
}

// Only marks the voices now on the channels' lists; nothing is written to the registers here.
void device_events(TsdMidiDevice *d, u16 events) {
  each_channel(d, [&](TsdChannel *c) { iop_TsdSetChannelVoiceEvent(c, events); });
}

// The key word keeps the envelope byte (and the priority on a fixed-voice
// channel); the release takes `rate`. The voice's other events stay, so a
// voice keyed on and off in one tick still gets its own volume and pitch.
void release(TsdChannel *c, TsdVoice *v, u16 rate) {
  // The voice stays on its channel's list, so callers can release while walking it.
  // iop_TsdEnvxKeyoff unlinks it once its key word is 0.
  v->state |= TSD_VOICE_KEYOFF_PENDING;
  v->key_word &= c->voice_mode == TSD_MODE_FIXED ? ~0xFF00u : 0xFFu;
  // Only the low five bits are replaced, so `rate` must be below 32: 0x1FC9 with a rate of 6
  // becomes 0x1FC6.
  v->adsr2 = (u16)((v->adsr2 & ~0x1F) | rate);
  v->dirty |= TSD_DIRTY_ADSR2;
  v->events |= TSD_EV_KEYOFF;
}

// While either flag is set, a normal key-off is only noted on the voice; a forced one ignores
// this.
inline bool held(const TsdChannel *c) { return c->flags & (TSD_CH_LEGATO | TSD_CH_SUSTAIN); }

// The key a program plays: the key-on's, or one drawn from the random range.
u8 program_key(const TsdChannel *c, const TsdKeyon *k) {
  if (!(c->flags & TSD_CH_RANDOM_NOTE)) return k->key;
  const s32 span = abs((s32)c->random_high - (s32)c->random_low);
  // Equal limits give a span of 0, which must not reach the modulo.
  return span ? (u8)(c->random_low + iop_TsdGetRSRandom() % span) : c->random_low;
}

}  // namespace

extern "C" {

// --- devices -------------------------------------------------------------------------

s32 iop_TsdGetNewDeivceID(void) {
  // Takes the lowest id that no linked device has. A new device must be linked before the next id
  // is asked for, or both would get the same one.
  for (s32 id = 1; id <= DEVICE_IDS; ++id) {
    bool used = false;
    for (const TsdMidiDevice *d = w.midi_devices; d && !used; d = d->next) used = d->id == id;
    if (!used) return id;
  }
  return -1;
}

TsdMidiDevice *iop_TsdNewMidiDevice(s32 channels, s32 voice_mode, const u8 *voice_range) {
  // The count is kept in a u8.
  if (channels < 0 || channels > 255) return nullptr;
  const s32 id = iop_TsdGetNewDeivceID();
  if (id < 0) {
    iop_printf("Tsd MIDI device: all %d device ids are in use\n", DEVICE_IDS);
    return nullptr;
  }
  // The memory comes zero-filled, so fields not set below start at 0. The volume factor is one of
  // them and stays 0 until iop_TsdResetMidiDeviceParam or a volume call sets it.
  TsdMidiDevice *d = (TsdMidiDevice *)iop_TsdNewPtr(TSD_DEVICE_HEAD_BYTES + TSD_CHANNEL_BYTES * channels);
  if (!d) return nullptr;
  d->id = (u8)id;
  d->channels = (u8)channels;
  d->output_volume = 127;
  // Each limit is checked on its own; a null range or a voice number too high falls back to the
  // end of the full range.
  d->low_voice = voice_range && voice_range[0] <= LAST_VOICE ? voice_range[0] : 0;
  d->high_voice = voice_range && voice_range[1] <= LAST_VOICE ? voice_range[1] : LAST_VOICE;
  for (s32 i = 0; i < channels; ++i) {
    TsdChannel &c = d->channel[i];
    c.number = (u8)i;
    c.priority = 0;
    c.voice_mode = (u8)voice_mode;
    c.low_voice = d->low_voice;
    c.high_voice = d->high_voice;
    c.voices = nullptr;
    c.device = d;
  }
  iop_TsdLinkMidiDevice(d);
  // iop_TsdResetChannel computes the channel volume from the fader, so the faders must be set
  // before it runs. The 0 skips the volume and the voice events, as there are no voices yet.
  iop_TsdResetChannelFader(d, 0);
  return d;
}

void iop_TsdLinkMidiDevice(TsdMidiDevice *device) {
  // The device must not be on the list already: clearing its link would drop the devices behind
  // it. New devices go to the end, so walks follow the order of linking.
  device->next = nullptr;
  TsdMidiDevice **at = &w.midi_devices;
  while (*at) at = &(*at)->next;
  *at = device;
}

void iop_TsdUnlinkMidiDevice(TsdMidiDevice *device) {
  for (TsdMidiDevice **at = &w.midi_devices; *at; at = &(*at)->next)
    if (*at == device) {
      *at = device->next;
      device->next = nullptr;
      return;
    }
}

void iop_TsdDisposeMidiDevice(TsdMidiDevice *device) {
  // The order matters: voices point to channels inside the device's memory, so they are cut off
  // and detached before that memory is given back.
  iop_TsdResetChannelAll(device, 0);
  iop_TsdUnlinkMidiDevice(device);
  iop_TsdDisposePtr(device);
}

// The output volume is kept and goes into the new factor. No voice is marked, so sounding voices
// are not told of the change.
void iop_TsdResetMidiDeviceParam(TsdMidiDevice *d, s32 bank) {
  d->bank = (u16)bank;
  d->volume = 127;
  device_factor(d);
  d->note_offset = 0;
  d->pan_offset = 0;
}

void iop_TsdResetChannelAll(TsdMidiDevice *d, s32 bank) {
  each_channel(d, [&](TsdChannel *c) {
    // Cutting off first empties the voice list, so the reset finds no voice to leave sounding. A
    // negative bank means the device's own.
    iop_TsdCutoffChannel(c);
    iop_TsdResetChannel(c, bank < 0 ? d->bank : bank);
  });
}

void iop_TsdResetChannel(TsdChannel *c, s32 bank) {
  // Voices still on the list keep sounding, owned by no channel.
  for (TsdVoice *v = c->voices, *next; v; v = next) {
    // The link is read before it is cleared, or the walk would end after one voice.
    next = v->next;
    v->next = nullptr;
    v->channel = nullptr;
  }
  c->effect = TSD_FX_DRY;
  c->kind = TSD_SOURCE_WAVE;
  // 255 stands for no program here and wherever a program is dropped.
  c->program = 255;
  c->flags = 0;
  c->bank = (u16)bank;
  c->wave = 0;
  c->transpose = 0;
  c->main_volume = 100;
  c->bend = 0;
  c->voices = nullptr;
  c->bank_record = nullptr;
  c->wave_entry = nullptr;
  c->program_record = nullptr;
  c->expression = 127;
  c->pan = PAN_CENTRE;
  c->bend_range = 2;
  // This is the volume of 100 and the expression of 127 set above, scaled by the fader: 100 * 127
  // = 12700 over 127 * 127 = 16129. A fader of 127 gives exactly 100.
  c->volume = c->volume_fader * 12700 / 16129;
  iop_TsdInitLfoWork(&c->lfo);
}

void iop_TsdResetChannelFader(TsdMidiDevice *d, s32 update) {
  each_channel(d, [&](TsdChannel *c) {
    c->note_fader = 0;
    c->volume_fader = 127;
    c->pan_fader = 64;
    if (!update) return;
    // The fader was just set to 127, its full value, so it drops out of the product.
    c->volume = c->main_volume * c->expression / 127;
    iop_TsdSetChannelVoiceEvent(c, TSD_EV_PITCH | TSD_EV_VOLUME);
  });
}

void iop_TsdSetMidiDevicePriority(TsdMidiDevice *d, s32 priority) {
  // The priority enters the key word at key-on, so voices already sounding keep their old one.
  each_channel(d, [&](TsdChannel *c) { c->priority = (u8)priority; });
}

void iop_TsdSetMidiDeviceNote(TsdMidiDevice *d, s32 note) {
  d->note_offset = tsd_mul(note, 65536);
  device_events(d, TSD_EV_PITCH);
}

void iop_TsdSetMidiDeviceVolume(TsdMidiDevice *d, s32 volume) {
  d->volume = (u8)volume;
  device_factor(d);
  device_events(d, TSD_EV_VOLUME);
}

void iop_TsdSetMidiDeviceOutputVolume(TsdMidiDevice *d, s32 volume) {
  d->output_volume = (u8)volume;
  device_factor(d);
  device_events(d, TSD_EV_VOLUME);
}

void iop_TsdSetMidiDevicePanpot(TsdMidiDevice *d, s32 pan) {
  // 64 is the neutral position and each step is worth 131,072: 65 gives 131,072 and 64 gives 0.
  d->pan_offset = tsd_mul(pan - 64, 1 << 17);
  device_events(d, TSD_EV_VOLUME);
}

void iop_TsdSetMidiDeviceMasterValue(TsdMidiDevice *d, s32 note, s32 volume_factor, s32 pan) {
  // Writes the factor directly and leaves both stored volumes alone, so the next volume call
  // computes it afresh from them. The pan is a plain offset here, with no 64 to take off.
  d->note_offset = tsd_mul(note, 65536);
  d->volume_factor = tsd_mul(volume_factor, 65536);
  d->pan_offset = tsd_mul(pan, 65536);
  device_events(d, TSD_EV_PITCH | TSD_EV_VOLUME);
}

void iop_TsdCutoffDevive(TsdMidiDevice *d) { each_channel(d, iop_TsdCutoffChannel); }
void iop_TsdSuspendDeviceChannel(TsdMidiDevice *d) { each_channel(d, iop_TsdSuspendChannel); }
void iop_TsdResumeDeviceChannel(TsdMidiDevice *d) { each_channel(d, iop_TsdResumeChannel); }

void iop_TsdSetChannelAllVoiceEvent(TsdMidiDevice *d, u16 events) { device_events(d, events); }

void iop_TsdSuspendDeviceAll(void) {
  for (TsdMidiDevice *d = w.midi_devices; d; d = d->next) iop_TsdSuspendDeviceChannel(d);
}

void iop_TsdResumeDeviceAll(void) {
  for (TsdMidiDevice *d = w.midi_devices; d; d = d->next) iop_TsdResumeDeviceChannel(d);
}

// --- channels: the sound source ------------------------------------------------------------

void iop_TsdSetChannelWave(TsdChannel *c, s32 wave) {
  // The wave is looked up now, and key-ons use the stored entry. A missing wave or one of volume 0
  // makes the channel silent for new key-ons; voices already sounding are not touched. Without a
  // bank the old wave number stays.
  const TsdWaveBank *b = iop_TsdGetWSPtrBank(c->bank);
  const TsdWaveEntry *e = b ? tsd_bank_wave(b, wave) : nullptr;
  if (b) c->wave = (u8)wave;
  if (e && e->volume) {
    c->adsr1 = e->adsr1;
    c->adsr2 = e->adsr2;
    c->kind = TSD_SOURCE_WAVE;
  } else {
    c->kind = TSD_SOURCE_NONE;
  }
  c->bank_record = b;
  c->wave_entry = e;
  c->program = 255;
  c->program_record = nullptr;
}

void iop_TsdSetChannelProgram(TsdChannel *c, s32 program) {
  const TsdWaveBank *b = iop_TsdGetWSPtrBank(c->bank);
  u32 zones;
  const u8 *p = tsd_bank_program(b, program, &zones);
  c->bank_record = b;
  // A program that is not found silences new key-ons but leaves the channel's envelope and LFO
  // settings as they were.
  if (!p) {
    c->program = 255;
    c->kind = TSD_SOURCE_NONE;
    c->program_record = nullptr;
    return;
  }
  const TsdProgram head = tsd_program_head(p);
  c->program = (u8)program;
  // Points into the bank's own data, so it must be cleared before the bank goes away;
  // tsd_midi_forget_bank does that.
  c->program_record = p;
  c->adsr1 = head.adsr1;
  c->adsr2 = head.adsr2;
  iop_TsdInitLfoParam(&c->lfo, p + offsetof(TsdProgram, lfo));
  c->kind = TSD_SOURCE_PROGRAM;
}

void iop_TsdSetChannelAdsr(TsdChannel *c, u16 adsr1, u16 adsr2) {
  // Used by wave key-ons from the next one on. Program key-ons take the envelope of each key zone
  // instead.
  c->adsr1 = adsr1;
  c->adsr2 = adsr2;
}

// --- channels: key-on and key-off -----------------------------------------------------------------

void iop_TsdKeyonChannel(TsdChannel *c, const TsdKeyon *k) {
  // Only voices with the same key are released, so other keys go on sounding. This happens even
  // when the channel has no source to play.
  if (!(c->flags & TSD_CH_LEGATO)) iop_TsdForceKeyoffChannel(c, k);  // retrigger
  if (c->kind == TSD_SOURCE_WAVE)
    iop_TsdKeyonChannelWave(c, k);
  else if (c->kind == TSD_SOURCE_PROGRAM)
    iop_TsdKeyonChannelProgram(c, k);
}

void iop_TsdKeyonChannelWave(TsdChannel *c, const TsdKeyon *k) {
  const TsdWaveBank *b = (const TsdWaveBank *)c->bank_record;
  const TsdWaveEntry *e = c->wave_entry;
  if (!b || !e) return;
  TsdVoice *v = iop_TsdGetKeyonVoice(c, c->low_voice, c->high_voice);
  if (!v) return;
  // In legato the start and loop addresses are left alone, and iop_TsdKeyonChannelVoice adds no
  // key-on event; the other settings are still renewed.
  if (!(c->flags & TSD_CH_LEGATO)) {
    v->start = e->offset + b->spu_address;
    v->loop = e->offset + e->loop;
  }
  v->key = k->key;
  v->effect = c->effect;
  v->adsr1 = c->adsr1;
  v->adsr2 = c->adsr2;
  // Kept apart from the envelope word so that a later key-off can put this rate into its low five
  // bits.
  v->release_rate = c->adsr2 & 0x1F;
  v->wave = c->wave;
  v->volume = e->volume;
  v->pan = e->pan;
  v->tune = e->tune;
  v->root_offset = 0;
  v->gate = k->gate;
  // The note is in 256ths of a key: key 60 with a tune of 0 gives 15360.
  v->note = (s16)(e->tune + k->key * 256);
  v->velocity_volume = (s16)(k->velocity * e->volume);
  v->events = TSD_EV_ALL;
  iop_TsdResetLfoProc(&v->lfo, &c->lfo);
  iop_TsdKeyonChannelVoice(c, v);
}

void iop_TsdKeyonChannelProgram(TsdChannel *c, const TsdKeyon *k) {
  // Programs have no legato form: such a key-on starts nothing and leaves the sounding voices
  // unchanged.
  if (c->flags & TSD_CH_LEGATO) return;
  const TsdWaveBank *b = (const TsdWaveBank *)c->bank_record;
  u32 zones;
  // The program is looked up again at each key-on, which also gives the number of zones.
  const u8 *p = c->program_record ? tsd_bank_program(b, c->program, &zones) : nullptr;
  if (!p) return;
  const u8 key = program_key(c, k);
  const TsdProgram head = tsd_program_head(p);
  // The voice must lie in both ranges: a program's 8 to 31 on a channel's 0 to 23 leaves 8 to 23.
  const u32 low = head.low_voice > c->low_voice ? head.low_voice : c->low_voice;
  const u32 high = head.high_voice < c->high_voice ? head.high_voice : c->high_voice;
  const bool fixed = c->flags & TSD_CH_FIXED_PITCH;
  // Zones may overlap: every zone that holds the key sounds.
  for (u32 z = 0; z < zones; ++z) {
    const TsdKeyZone zone = tsd_program_zone(p, z);
    if (key < zone.low || key > zone.high) continue;
    const TsdWaveEntry *e = tsd_bank_wave(b, zone.wave);
    if (!e) {
      // Only a wave number beyond the bank's count is reported; a number in range without an entry
      // is skipped silently.
      if (zone.wave >= b->waves)
        tsd_note_oddity(TSD_ODD_ZONE_WAVE, "Tsd bank %u: program %u plays wave %u of %u", b->bank, c->program,
                        zone.wave, b->waves);
      continue;
    }
    TsdVoice *v = iop_TsdGetKeyonVoice(c, low, high);
    // A zone that gets no voice is dropped alone, and the remaining zones still try.
    if (!v) continue;
    v->start = e->offset + b->spu_address;
    v->loop = e->offset + e->loop;
    v->key = key;
    v->effect = c->effect & zone.effect_mask;
    v->adsr1 = zone.adsr1;
    v->adsr2 = zone.adsr2;
    v->release_rate = zone.adsr2 & 0x1F;
    v->wave = zone.wave;
    // A zone volume of 127 leaves the wave's volume unchanged; 64 turns 100 into 6400 / 127 = 50.
    v->volume = (u16)(e->volume * zone.volume / 127);
    v->pan = zone.pan;
    v->tune = e->tune;
    if (fixed) {
      // The same note that key 60 would get below, whatever key is played.
      v->note = (s16)(e->tune + (120 - zone.root) * 256);
      v->root_offset = 0;
    } else {
      // A key equal to the zone's root always gives note 60: root 72 and key 72 make 60 * 256 =
      // 15360, and key 74 makes 62 * 256.
      v->note = (s16)(e->tune + (key + 60 - zone.root) * 256);
      // Wraps for a root above 60: root 72 is stored as 244, which is -12 as a signed byte.
      v->root_offset = (u8)(60 - zone.root);
    }
    v->gate = k->gate;
    v->velocity_volume = (s16)(k->velocity * v->volume);
    v->events = TSD_EV_ALL;
    iop_TsdResetLfoProc(&v->lfo, &c->lfo);
    iop_TsdKeyonChannelVoice(c, v);
  }
}

void iop_TsdKeyoffChannel(TsdChannel *c, const TsdKeyon *k) {
  // One key can own several voices, one for each zone that held it, so the walk does not stop at
  // the first match.
  for (TsdVoice *v = c->voices; v; v = v->next)
    if (v->key == k->key) iop_TsdKeyoffChannelVoice(c, v);
}

void iop_TsdForceKeyoffChannel(TsdChannel *c, const TsdKeyon *k) {
  for (TsdVoice *v = c->voices; v; v = v->next)
    if (v->key == k->key) iop_TsdForceKeyoffChannelVoice(c, v);
}

void iop_TsdSendChannelKeyoffEvent(TsdChannel *c) {
  // The caller clears the legato or sustain flag first; while either is set, the waiting key-offs
  // go on waiting.
  if (held(c)) return;
  for (TsdVoice *v = c->voices; v; v = v->next)
    if (v->state & TSD_VOICE_KEYOFF_PENDING) iop_TsdKeyoffChannelVoice(c, v);
}

void iop_TsdKeyonChannelVoice(TsdChannel *channel, TsdVoice *voice) {
  if (!(channel->flags & TSD_CH_LEGATO)) voice->events |= TSD_EV_KEYON;
  // A key-off left from earlier in the same tick must not end the new note.
  voice->events &= ~TSD_EV_KEYOFF;
  voice->key_word = ((u32)channel->priority << 16) + TSD_KEY_SOUNDING;
  // A voice already on this channel must not be linked again: linking unlinks first, and that cuts
  // the voice off.
  if (voice->channel != channel) iop_TsdLinkChannelVoice(channel, voice);
}

void iop_TsdKeyoffChannelVoice(TsdChannel *c, TsdVoice *v) {
  if (held(c)) {
    // The mark is picked up by iop_TsdSendChannelKeyoffEvent once the channel no longer holds its
    // notes.
    v->state |= TSD_VOICE_KEYOFF_PENDING;
    return;
  }
  release(c, v, v->release_rate);
}

void iop_TsdForceKeyoffChannelVoice(TsdChannel *c, TsdVoice *v) { release(c, v, FORCED_RELEASE); }

// --- channels: voice lists and the rest -------------------------------------------------------------

void iop_TsdCutoffChannel(TsdChannel *c) {
  while (c->voices) iop_TsdUnlinkChannelVoice(c->voices);
}

void iop_TsdSuspendChannel(TsdChannel *c) {
  for (TsdVoice *v = c->voices; v; v = v->next) {
    // The calls pass silent values by voice number and leave the voice record's own pitch, volume
    // and envelope alone, so iop_TsdResumeChannel only has to mark them dirty.
    iop_TsdSetVoiceVolume(v->number, 0, 0);
    iop_TsdSetVoicePitch(v->number, 0);
    iop_TsdSetVoiceAdsr1(v->number, (u16)(v->adsr1 | 0x7F00));
    // Replaces the low 13 bits and keeps the top three: 0x5FC0 becomes 0x5FE6, whose low five bits
    // hold the forced release rate of 6.
    iop_TsdSetVoiceAdsr2(v->number, (u16)((v->adsr2 & ~0x1FFF) | 0x1FE6));
  }
}

void iop_TsdResumeChannel(TsdChannel *c) {
  for (TsdVoice *v = c->voices; v; v = v->next)
    v->dirty |= TSD_DIRTY_PITCH | TSD_DIRTY_VOLUME | TSD_DIRTY_ADSR1 | TSD_DIRTY_ADSR2;
}

void iop_TsdSetChannelVoiceEvent(TsdChannel *c, u16 events) {
  for (TsdVoice *v = c->voices; v; v = v->next) v->events |= events;
}

void iop_TsdSetChannelVoiceVelocity(TsdChannel *c, s32 level) {
  for (TsdVoice *v = c->voices; v; v = v->next) {
    // The level is taken as a signed byte, so 200 counts as -56 and gives a negative volume.
    v->velocity_volume = (s16)((s8)level * v->volume);
    v->events |= TSD_EV_VOLUME;
  }
}

void iop_TsdSetChannelHWEffectOn(TsdChannel *c, u8 effect, u16 switches) {
  // The channel's own mask is changed too, so later key-ons start with the same effects as the
  // voices marked here.
  c->effect |= effect;
  for (TsdVoice *v = c->voices; v; v = v->next) {
    v->effect |= effect;
    v->dirty |= switches;
  }
}

void iop_TsdSetChannelHWEffectOff(TsdChannel *c, u8 effect, u16 switches) {
  c->effect &= (u8)~effect;
  for (TsdVoice *v = c->voices; v; v = v->next) {
    v->effect &= (u8)~effect;
    v->dirty |= switches;
  }
}

void iop_TsdLinkChannelVoice(TsdChannel *channel, TsdVoice *voice) {
  // A voice is on one list at a time. Leaving the old one also cuts it off and clears its state.
  // The new voice goes to the head, so the newest comes first.
  if (voice->channel) iop_TsdUnlinkChannelVoice(voice);
  voice->next = channel->voices;
  voice->channel = channel;
  channel->voices = voice;
}

void iop_TsdUnlinkChannelVoice(TsdVoice *voice) {
  if (TsdChannel *c = voice->channel)
    for (TsdVoice **at = &c->voices; *at; at = &(*at)->next)
      if (*at == voice) {
        *at = voice->next;
        break;
      }
  // Done even for a voice without a channel, which is then only cut off. Both links are cleared,
  // so a caller walking the list must have read `next` before.
  voice->channel = nullptr;
  voice->next = nullptr;
  voice->state = 0;
  iop_TsdCutoffVoice(voice);
}

void iop_TsdEnvxKeyoff(TsdChannel *c) {
  for (TsdVoice *v = c->voices, *next; v; v = next) {
    next = v->next;
    // The whole word must be 0. A release on a fixed-voice channel keeps the priority bits, and
    // while these are nonzero the voice stays linked.
    if (!v->key_word) iop_TsdUnlinkChannelVoice(v);
  }
}

const u8 *iop_TsdGetProgramSplitPtr(const TsdChannel *c, s32 key) {
  u32 zones;
  const u8 *p = c->program_record ? tsd_bank_program((const TsdWaveBank *)c->bank_record, c->program, &zones) : nullptr;
  // Returns the first zone whose upper key reaches `key`, without testing the lower one. With
  // upper keys 59 and 127, key 60 finds the second. The result points into the bank's data, and is
  // null when no zone reaches the key.
  for (u32 z = 0; p && z < zones; ++z)
    if (tsd_program_zone(p, z).high >= key) return p + sizeof(TsdProgram) + sizeof(TsdKeyZone) * z;
  return nullptr;
}

}  // extern "C"

void tsd_midi_forget_bank(const void *bank) {
  for (TsdMidiDevice *d = w.midi_devices; d; d = d->next)
    each_channel(d, [&](TsdChannel *c) {
      // Drops every pointer into the bank, so later key-ons on these channels start nothing. The
      // bank number stays, so setting a wave or program again repeats the lookup. Voices already
      // sounding are not stopped here.
      if (c->bank_record != bank) return;
      c->bank_record = nullptr;
      c->wave_entry = nullptr;
      c->program_record = nullptr;
      c->program = 255;
      c->kind = TSD_SOURCE_NONE;
    });
}
