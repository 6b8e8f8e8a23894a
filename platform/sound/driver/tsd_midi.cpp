// MIDI devices and channels. Until the device family exists, only the
// channels' voice lists are here; suspend and resume say once that they
// were called.
#include "platform/sound/driver/tsd_midi.h"

#include "platform/core/log.h"
#include "platform/sound/driver/tsd_voice.h"

namespace {

TsdWork &w = iop_TsdWork;

}  // namespace

extern "C" {

void iop_TsdSuspendDeviceAll(void) { PC_STUB("iop", "iop_TsdSuspendDeviceAll"); }

void iop_TsdResumeDeviceAll(void) { PC_STUB("iop", "iop_TsdResumeDeviceAll"); }

void iop_TsdLinkChannelVoice(TsdChannel *channel, TsdVoice *voice) {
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
  voice->channel = nullptr;
  voice->next = nullptr;
  voice->state = 0;
  iop_TsdCutoffVoice(voice);
}

void iop_TsdKeyonChannelVoice(TsdChannel *channel, TsdVoice *voice) {
  if (!(channel->flags & TSD_CH_LEGATO)) voice->events |= TSD_EV_KEYON;
  voice->events &= ~TSD_EV_KEYOFF;
  voice->key_word = ((u32)channel->priority << 16) + TSD_KEY_SOUNDING;
  if (voice->channel != channel) iop_TsdLinkChannelVoice(channel, voice);
}

}  // extern "C"

void tsd_midi_forget_bank(const void *bank) {
  for (TsdMidiDevice *d = w.midi_devices; d; d = d->next)
    for (u32 i = 0; i < d->channels; ++i) {
      TsdChannel &c = d->channel[i];
      if (c.bank_record != bank) continue;
      c.bank_record = nullptr;
      c.wave_entry = nullptr;
      c.program_record = nullptr;
      c.program = 255;
      c.kind = TSD_SOURCE_NONE;
    }
}
