// MIDI control changes, the external MIDI input and the debug device.
// Events and debug records are outside input: a controller beyond the
// table, a channel beyond the device, a record count beyond the payload,
// a wave beyond its bank and a preview of more tracks than the effect
// sequence has are refused.
#include "platform/sound/driver/tsd_midi_input.h"

#include <cstring>

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_effect.h"
#include "platform/sound/driver/tsd_internal.h"
#include "platform/sound/driver/tsd_lfo.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/driver/tsd_sequence_internal.h"
#include "platform/sound/driver/tsd_voice.h"
#include "platform/sound/driver/tsd_wave.h"

extern "C" {
// Turns 32-bit MIDI events and debug requests into calls on channels and voices. Events wait in a
// queue until the tick step hands them to the decoder, which picks the channel and then keys
// notes, sets the program or bend, or goes through the controller table. Volume, expression and
// pan handlers store the value before raising a voice event, so sounding voices follow. The debug
// half shares one work block: its device must be open before waves can be keyed, while the effect
// preview needs only its own copy of the record.
TsdMidiInput iop_TsdMidi;
TsdDebWork iop_TsdDebWork;
}

namespace {

constexpr u8 RPN = 1, NRPN = 0;
constexpr u16 ALL_SWITCHES = 0xF000;

TsdMidiInput &in = iop_TsdMidi;
TsdDebWork &deb = iop_TsdDebWork;

void volume_events(TsdChannel *c) { iop_TsdSetChannelVoiceEvent(c, TSD_EV_VOLUME); }

// Entries not assigned here stay null, and the decoder tests for null before it calls.
constexpr std::array<TsdControlFunc, 128> make_table() {
  std::array<TsdControlFunc, 128> t{};
  t[0] = iop_TsdMidiControlBankMSB;
  t[1] = iop_TsdMidiControlModulationMSB;
  t[5] = iop_TsdMidiControlPortamentoMSB;
  t[6] = iop_TsdMidiControlSetRegParDataMSB;
  t[7] = iop_TsdMidiControlVolumeMSB;
  t[10] = iop_TsdMidiControlPanpotMSB;
  t[11] = iop_TsdMidiControlExpressionMSB;
  t[32] = iop_TsdMidiControlBankLSB;
  t[64] = iop_TsdMidiControlSustaion;
  t[91] = iop_TsdMidiControlReverb;
  t[98] = iop_TsdMidiControlNonRegParLSB;
  t[99] = iop_TsdMidiControlNonRegParMSB;
  t[100] = iop_TsdMidiControlRegParLSB;
  t[101] = iop_TsdMidiControlRegParMSB;
  return t;
}


void stop_preview() {
  if (!deb.effect) return;
  // The sequence plays straight from this buffer, so the effect must stop before the memory is
  // given back.
  iop_TsdStopEffect(deb.effect_key, 0);
  iop_TsdDisposePtr(deb.effect);
  deb.effect = nullptr;
  deb.size = 0;
}

}  // namespace

extern "C" {

const std::array<TsdControlFunc, 128> iop_TsdMidiControlChangeTable = make_table();

// --- control changes -------------------------------------------------------------------------------

void iop_TsdMidiControlBankMSB(TsdChannel *c, s32 value) { c->bank = (u16)((c->bank & 0xFF00) | (value & 0xFF)); }
void iop_TsdMidiControlModulationMSB(TsdChannel *, s32) {}
void iop_TsdMidiControlPortamentoMSB(TsdChannel *, s32) {}
void iop_TsdMidiControlSetRegParDataLSB(TsdChannel *, s32) {}

void iop_TsdMidiControlSetRegParDataMSB(TsdChannel *c, s32 value) {
  // RPN 0 is the pitch bend range: controllers 101 = 0, 100 = 0, then 6 = 12 give 12 semitones.
  // The kind test keeps data meant for an NRPN away from it. A bend already in force is not
  // rescaled; the new range counts from the next bend event.
  if (c->parameter_kind == RPN && c->rpn_lsb + 256 * c->rpn_msb == 0) c->bend_range = (u8)value;
}

void iop_TsdMidiControlVolumeMSB(TsdChannel *c, s32 value) {
  c->main_volume = (u8)value;
  tsd_channel_volume(c);
  volume_events(c);
}

void iop_TsdMidiControlPanpotMSB(TsdChannel *c, s32 value) {
  // Values 0 and 1 both mean hard left, which leaves 127 positions with an exact middle: 64 gives
  // 0x3F0000 and 127 gives 0x7E0000.
  c->pan = (value > 1 ? value - 1 : 0) * 65536;
  volume_events(c);
}

void iop_TsdMidiControlExpressionMSB(TsdChannel *c, s32 value) {
  c->expression = (u8)value;
  tsd_channel_volume(c);
  volume_events(c);
}

void iop_TsdMidiControlBankLSB(TsdChannel *c, s32 value) {
  c->bank = (u16)((c->bank & 0x00FF) | (value & 0xFF) << 8);
}

void iop_TsdMidiControlSustaion(TsdChannel *c, s32 value) {
  if (value < 64) {
    // The flag is cleared before the event goes out, so whatever handles the event finds the pedal
    // up.
    c->flags &= ~TSD_CH_SUSTAIN;
    iop_TsdSendChannelKeyoffEvent(c);
  } else {
    c->flags |= TSD_CH_SUSTAIN;
  }
}

void iop_TsdMidiControlReverb(TsdChannel *c, s32 value) {
  // The controller acts as a switch at 64, not as a depth.
  if (value < 64)
    iop_TsdSetChannelHWEffectOff(c, TSD_FX_WET, TSD_DIRTY_WET);
  else
    iop_TsdSetChannelHWEffectOn(c, TSD_FX_WET, TSD_DIRTY_WET);
}

void iop_TsdMidiControlNonRegParLSB(TsdChannel *c, s32 value) {
  c->nrpn_lsb = (u8)value;
  c->parameter_kind = NRPN;
}
void iop_TsdMidiControlNonRegParMSB(TsdChannel *c, s32 value) {
  c->nrpn_msb = (u8)value;
  c->parameter_kind = NRPN;
}
void iop_TsdMidiControlRegParLSB(TsdChannel *c, s32 value) {
  c->rpn_lsb = (u8)value;
  c->parameter_kind = RPN;
}
void iop_TsdMidiControlRegParMSB(TsdChannel *c, s32 value) {
  c->rpn_msb = (u8)value;
  c->parameter_kind = RPN;
}

// --- the MIDI input -----------------------------------------------------------------------------

TsdMidiDevice *iop_TsdMakeMidiSequenceRec(s32 channels) {
  // The old device goes first, because the reset below wipes the only pointer to it along with any
  // queued events. The bank is wiped too, so both resets use bank 0.
  if (in.device) iop_TsdDisposeMidiDevice(in.device);
  in = TsdMidiInput{};
  in.active = 1;
  in.device = iop_TsdNewMidiDevice(channels, TSD_MODE_ANY, nullptr);
  if (!in.device) return nullptr;
  iop_TsdResetMidiDeviceParam(in.device, in.bank);
  iop_TsdResetChannelAll(in.device, in.bank);
  iop_printf("Tsd init midi device  DeviceHdl=0x%08x Channel=%d\n", (u32)(uintptr_t)in.device, channels);
  return in.device;
}

s32 iop_TsdInMidiEvent(u32 event) {
  // Interrupts stay off for the whole call, so the slot and the count change together.
  TsdIntrOff off;
  if (in.count >= TSD_MIDI_QUEUE) return (s32)TSD_MIDI_QUEUE;
  in.queue[in.count++] = event;
  return in.count;
}

void iop_TsdMidiTrackSequence(void) {
  if (!in.count) return;
  u32 events[TSD_MIDI_QUEUE];
  const u32 n = in.count;
  memcpy(events, in.queue, n * sizeof(u32));
  // The queue is emptied before decoding, so events that arrive meanwhile wait for the next tick.
  // Without a device the batch is dropped.
  in.count = 0;
  if (!in.device) return;
  for (u32 i = 0; i < n; ++i) iop_TsdMidiEventDecode(in.device, events[i]);
}

void iop_TsdMidiEventDecode(TsdMidiDevice *d, u32 event) {
  // From the low byte up: port, status, two data bytes. 0x643C9100 is port 0, note-on for channel
  // 1, key 60, velocity 100.
  const u32 port = event & 0xFF, status = (event >> 8) & 0xFF;
  const u32 d1 = (event >> 16) & 0xFF, d2 = event >> 24;
  if (status >= 0xF0 || !d) return;
  // Each port adds 16 channels: port 1, channel 2 is index 18 and needs a device of at least 19
  // channels.
  const u32 index = port * 16 + (status & 0x0F);
  if (index >= d->channels) return;
  TsdChannel *c = &d->channel[index];
  // A gate of -1 lets the note sound until a key-off, since live input has no known length.
  TsdKeyon k{(u8)d2, (u8)d1, -1};
  switch (status >> 4) {
    case 0x8: iop_TsdKeyoffChannel(c, &k); break;
    case 0x9:
      // In MIDI a note-on with velocity 0 is a note-off.
      if (d2)
        iop_TsdKeyonChannel(c, &k);
      else
        iop_TsdKeyoffChannel(c, &k);
      break;
    case 0xB:
      if (d1 < iop_TsdMidiControlChangeTable.size() && iop_TsdMidiControlChangeTable[d1]) iop_TsdMidiControlChangeTable[d1](c, (s32)d2);
      break;
    case 0xC: iop_TsdSetChannelProgram(c, (s32)d1); break;
    case 0xE: {
      // The 14-bit bend has its centre at 8192. With a range of 2, full down is -8192 x 2 / 32 =
      // -512, two semitones in 1/256 steps, and full up is 511.
      const s32 value = (s32)(d1 + 128 * d2) - 8192;
      c->bend = tsd_mul(value * c->bend_range / 32, 65536);
      iop_TsdSetChannelVoiceEvent(c, TSD_EV_PITCH);
      break;
    }
    default: break;
  }
}

// --- the debug device ----------------------------------------------------------------------------

void iop_TsdDebOpenDevice(void) {
  iop_TsdDebCloseDevice();
  deb.device = iop_TsdNewMidiDevice(1, TSD_MODE_ANY, nullptr);
  if (!deb.device) return;
  iop_TsdResetMidiDeviceParam(deb.device, 0);
  iop_TsdResetChannelAll(deb.device, 0);
  deb.channel = &deb.device->channel[0];
}

void iop_TsdDebCloseDevice(void) {
  if (deb.device) iop_TsdDisposeMidiDevice(deb.device);
  // The channel lies inside the device, so both pointers must go together.
  deb.device = nullptr;
  deb.channel = nullptr;
}

void iop_TsdDebWaveKeyon(const void *records, u32 held, s32 count, s32 tag) {
  const u8 *p = (const u8 *)records;
  if (count <= 0 || !p) return;
  // The product is taken in 64 bits so that a huge count cannot wrap round and pass.
  if ((u64)count * TSD_DEB_RECORD > held) {
    iop_printf("Tsd debug key-on: %d records do not fit 0x%x bytes; refused\n", count, held);
    return;
  }
  TsdChannel *c = deb.channel;
  if (!c) {
    iop_printf("Tsd debug key-on without the debug device\n");
    return;
  }
  // The first record's bank serves all the records of the call.
  const TsdWaveBank *b = iop_TsdGetWSPtrBank(tsd_read_u16(p + TSD_DEB_BANK));
  if (!b) return;
  for (s32 i = 0; i < count; ++i) {
    const u8 *r = p + (u32)i * TSD_DEB_RECORD;
    // Tested before a voice is taken; a bad wave skips its own record only.
    if (!tsd_bank_wave(b, r[TSD_DEB_WAVE])) {
      iop_printf("Tsd debug key-on: bank %u has no wave %u\n", b->bank, r[TSD_DEB_WAVE]);
      continue;
    }
    TsdVoice *v = iop_TsdGetKeyonVoice(c, r[TSD_DEB_LOW_VOICE], r[TSD_DEB_HIGH_VOICE]);
    if (!v) continue;
    iop_TsdDebSetWaveToVoiceControl(c, v, r, b);
    // The voice's LFO is set up from the channel's copy, so the channel keeps the parameters of
    // the last record played.
    iop_TsdInitLfoParam(&c->lfo, r + TSD_DEB_LFO);
    iop_TsdResetLfoProc(&v->lfo, &c->lfo);
    v->tag = (u32)tag;
    iop_TsdKeyonChannelVoice(c, v);
  }
}

void iop_TsdDebWaveKeyoff(s32 tag) {
  TsdChannel *c = deb.channel;
  if (!c) return;
  for (TsdVoice *v = c->voices; v; v = v->next)
    if (v->tag == (u32)tag) {
      iop_TsdKeyoffChannelVoice(c, v);
      // Clearing the tag keeps a later key-off with the same tag from hitting a voice that is
      // already released.
      v->tag = 0;
    }
}

void iop_TsdDebSetWaveToVoiceControl(TsdChannel *c, TsdVoice *v, const u8 *r, const TsdWaveBank *b) {
  const TsdWaveEntry *e = tsd_bank_wave(b, r[TSD_DEB_WAVE]);
  if (!e) return;
  const u16 tune = tsd_read_u16(r + TSD_DEB_TUNE);
  v->start = b->spu_address + e->offset;
  v->loop = v->start + e->loop;
  v->key = r[TSD_DEB_KEY];
  // 8.8 semitones: key 60, offset -1 and tune 128 give 59 x 256 + 128 = 15232. The key field keeps
  // the unshifted 60.
  v->note = (s16)((r[TSD_DEB_KEY] + (s8)r[TSD_DEB_KEY_OFFSET]) * 256 + tune);
  v->effect = c->effect & r[TSD_DEB_MASK];
  v->adsr1 = tsd_read_u16(r + TSD_DEB_ADSR1);
  v->adsr2 = tsd_read_u16(r + TSD_DEB_ADSR2);
  v->release_rate = v->adsr2 & 0x1F;
  v->wave = r[TSD_DEB_WAVE];
  v->volume = r[TSD_DEB_VOLUME];
  v->pan = r[TSD_DEB_PAN];
  v->tune = tune;
  // The extremes, -128 x 255 and 127 x 255, still fit 16 bits.
  v->velocity_volume = (s16)((s8)r[TSD_DEB_VELOCITY] * r[TSD_DEB_VOLUME]);
  v->events = TSD_EV_ALL;
  v->dirty = TSD_DIRTY_ALL;
}

void iop_TsdMidiDevSetMidiEvent(s32 a0, s32 a1) {
  (void)a0;
  (void)a1;
}

void iop_TsdMidiDevSetHWEffect(s32 a0, s32 bits) {
  (void)a0;
  TsdChannel *c = deb.channel;
  if (!c) return;
  c->effect = (u8)bits;
  for (TsdVoice *v = c->voices; v; v = v->next) {
    // Sounding voices take the bits as they are; voices keyed later also pass them through their
    // record's mask.
    v->effect = (u8)bits;
    v->dirty |= ALL_SWITCHES;
  }
}

void iop_TsdDebAddEffect(const void *record, u32 held, s32 size, s32 key, s32 bank) {
  // The running preview ends even when the new record is then refused.
  stop_preview();
  if (size <= 0 || (u32)size > held || !record) {
    iop_printf("Tsd debug effect of 0x%x bytes beyond the 0x%x sent; refused\n", (u32)size, held);
    return;
  }
  deb.effect = iop_TsdNewPtr(size);
  if (!deb.effect) {
    iop_TsdErrorProc(TSD_ERR_NO_MEMORY, (u32)size);
    return;
  }
  memcpy(deb.effect, record, (size_t)size);
  deb.size = (u32)size;
  deb.effect_key = (u32)key;
  deb.bank = (u32)bank;
  iop_TsdDebPlayEffect();
}

void iop_TsdDebPlayEffect(void) {
  const u8 *rec = (const u8 *)deb.effect;
  if (!rec) return;
  // The size is checked before the count is read, then again for two bytes of stream table per
  // track.
  const u32 tracks = deb.size > TSD_EFFECT_TRACKS ? rec[TSD_EFFECT_TRACKS] : 0;
  if (!tracks || tracks > (u32)TSD_EFFECT_TRACK_COUNT || deb.size < TSD_EFFECT_STREAMS + 2 * tracks) {
    iop_printf("Tsd debug effect of %u tracks in 0x%x bytes; refused\n", tracks, deb.size);
    return;
  }
  TsdEffectRequest r{};
  r.effect_key = deb.effect_key;
  r.user_key = 0;
  r.bank = (u16)deb.bank;
  r.track_count = (u8)tracks;
  r.first_track = (u8)(TSD_EFFECT_TRACK_COUNT - (s32)tracks);
  r.priority = 127;
  r.volume = 127;
  r.pan = 63;
  r.flags = rec[TSD_EFFECT_FLAGS];
  r.record = rec;
  // A non-zero result puts the effect back on the last tracks of the sequence.
  if (iop_TsdSaechSeqFreeTrack(&r) != 0) r.first_track = (u8)(TSD_EFFECT_TRACK_COUNT - (s32)tracks);
  iop_TsdPlaySeqEffectNormal(&r);
}

}  // extern "C"
