// The sound test of the debug screens: the sound-effect banks and their
// effects, the sequences, the ADX streams and the four volumes, each kind
// listed from the development host's "_list.txt" and loaded by name.
#include <cstdio>
#include <cstring>

#include "common/engine/exit_chord.h"
#include "game2/devtools/test_screens.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/sound.h"
#include "platform/console/korg.h"
#include "platform/console/log.h"

namespace {

enum : s32 {
  MODES = 0,
  SEQUENCES = 256,
  BANKS = 512,
  EFFECTS = 513,
  STREAMS = 768,
  VOLUMES = 1024,
};

// The three buffers lie back to back, 64 KB each, so enlarging one means moving those after it.
// The list views point into LIST and NAMES, and new text there replaces what an open view shows.
constexpr u32 LIST = 0x1000000, LIST_BYTES = 64 * 1024;
constexpr u32 PROJECT = 0x1010000, PROJECT_BYTES = 64 * 1024;
constexpr u32 NAMES = 0x1020000, NAMES_BYTES = 64 * 1024;
constexpr s32 SEQUENCE_SLOT = 256, SEQUENCE_LIMIT = 102400;
constexpr s32 FADE_STEPS = 8;

// The row order is the case order in modes().
const char kModes[] = "SE\nBGM\nADX\nVOL";
// The row order is that of the pointer table in volumes().
const char kVolumes[] = "MASTER\nBGM\nSE\nADX";

struct SoundTestState {
  s32 state = MODES;
  s32 stereo = 1;  // kept between visits
  s32 volume = 127;
  DebugTextLister view{};
  // A view of its own, so that the bank list in `view` keeps its cursor while the effects are
  // shown.
  DebugTextLister effects{};
};
SoundTestState st;

const PadPort &pad() { return PadData[0]; }
char *list() { return (char *)(uintptr_t)LIST; }
char *names() { return (char *)(uintptr_t)NAMES; }

// The cursor's line number in its view.
s32 line_of(const DebugTextLister &v) {
  s32 n = 0;
  for (const char *q = v.start; q != v.cursor; ++n) {
    const char *next = DebugTextNextLine(q);
    if (next == q) break;
    q = next;
  }
  return n;
}

bool cursor_name(const DebugTextLister &v, char (&out)[DEV_LIST_LINE_BYTES]) {
  return dev_list_line_name(v.start, v.cursor, out, sizeof out);
}

void open_list(const char *kind, s32 state) {
  char folder[8];
  snprintf(folder, sizeof folder, "%s\\", kind);
  dev_host_list_read(HOST_FOLDER_SOUND, folder, "_list.txt", list(), LIST_BYTES);
  DebugTextViewInit(&st.view, list());
  st.state = state;
}

// The project file of `name` in the kind's folder: its entries' names into
// the names buffer.
u32 project_names(const char *kind, const char *name) {
  // The three-letter kinds take 5 bytes here with their backslash and terminator; a longer kind
  // needs a larger array.
  char folder[8], file[DEV_LIST_LINE_BYTES + 8];
  snprintf(folder, sizeof folder, "%s\\", kind);
  snprintf(file, sizeof file, "%s.prj", name);
  u8 *prj = (u8 *)(uintptr_t)PROJECT;
  const u32 size = dev_host_read(HOST_FOLDER_SOUND, folder, file, prj, PROJECT_BYTES);
  return sound_test_prj_names(prj, size, names(), NAMES_BYTES);
}

void modes() {
  if (pad().pressed & ZGL_PAD_SQUARE) {
    st.stereo ^= 1;
    soundStereoSet(st.stereo);
  }
  zglFontDebugPrintf(16, 64, "\xa2\xa2:%s", st.stereo ? "STEREO" : "MONAURAL");
  if (!DebugTextViewUpdate(&st.view)) return;
  switch (line_of(st.view)) {
    case 0: open_list("vsf", BANKS); break;
    case 1: open_list("smf", SEQUENCES); break;
    case 2: open_list("adx", STREAMS); break;
    default:
      DebugTextViewInit(&st.view, kVolumes);
      st.view.flags = 0;
      st.state = VOLUMES;
      break;
  }
}

void back_to_modes() {
  DebugTextViewInit(&st.view, kModes);
  st.state = MODES;
}

// The playback keys are handled ahead of the list, so they work in each frame; the part after the
// view update runs only when a line has been chosen.
void sequences() {
  const u16 p = pad().pressed, r = pad().repeat;
  if (p & ZGL_PAD_TRIANGLE) seBgmStop();
  if (p & ZGL_PAD_CROSS) return back_to_modes();
  // Muted while SQUARE is held.
  if (p & ZGL_PAD_SQUARE) seSetMuted(0, 1);
  if (pad().released & ZGL_PAD_SQUARE) seSetMuted(0, 0);
  // The limit is tested before the step, which keeps the volume in 0-127 and sends nothing once an
  // end is reached.
  if ((r & ZGL_PAD_RIGHT) && st.volume < 127) seVolumeSet(++st.volume, 0);
  if ((r & ZGL_PAD_LEFT) && st.volume > 0) seVolumeSet(--st.volume, 0);
  zglFontDebugPrintf(0, 16, "%3d", (int)st.volume);
  if (p & ZGL_PAD_R1) korgEvagPauseSeq(0, 1);
  if (p & ZGL_PAD_R2) korgEvagPauseSeq(0, 0);
  char name[DEV_LIST_LINE_BYTES];
  if (!DebugTextViewUpdate(&st.view) || !cursor_name(st.view, name)) return;
  // The old sequence is stopped first because the new one is loaded into the same slot; the
  // channels are then set up before playing starts.
  seBgmStop();
  printf("smf result:%d\n", (int)seBgmLoad(SEQUENCE_SLOT, name, SEQUENCE_LIMIT));
  for (s32 channel = 0; channel < 16; ++channel) korgEvagInitChannel(0, channel);
  printf("seq result:%d\n", (int)korgEvagPlaySeq(0, SEQUENCE_SLOT, 0, 1));
  printf("==== %s ====\n", name);
  if (project_names("smf", name)) printf("%s\n", names());
}

void banks() {
  if (pad().pressed & ZGL_PAD_CROSS) return back_to_modes();
  char name[DEV_LIST_LINE_BYTES];
  if (!DebugTextViewUpdate(&st.view) || !cursor_name(st.view, name)) return;
  printf("result:%d\n", (int)seBankLoad(0, name, 0));
  project_names("vsf", name);
  DebugTextViewInit(&st.effects, names());
  st.state = EFFECTS;
}

void effects() {
  const u16 p = pad().pressed;
  // Taken before the view is updated, so the number drawn, the voice stopped or adjusted and the
  // voice started are the same effect within a frame.
  const u32 effect = (u32)line_of(st.effects);
  zglFontDebugPrintf(0, 16, "%2d", (int)effect);
  if (p & ZGL_PAD_CROSS) {
    // The list view was not touched, so the bank list comes back at the line it was left on.
    soundDriverReset();
    st.state = BANKS;
    return;
  }
  if (p & ZGL_PAD_TRIANGLE) seVoiceStop(effect);
  if (pad().buttons & ZGL_PAD_R3) {
    // The stick at rest gives pan 64 and volume 127. An rx of -100 gives pan 14, an rx of 100
    // gives 114; only a positive ry lowers the volume, so 40 gives 87.
    const s32 pan = pad().rx / 2 + 64, volume = pad().ry >= 0 ? 127 - pad().ry : 127;
    seVoiceSetPanVolume(effect, volume, pan);
    zglFontDebugPrintf(0, 32, "%3d", (int)pan);
    zglFontDebugPrintf(0, 40, "%3d", (int)volume);
  }
  if (DebugTextViewUpdate(&st.effects)) seVoiceStartDefault(effect);
}

void streams() {
  const u16 p = pad().pressed;
  if (p & ZGL_PAD_TRIANGLE) soundSlotStop(0);
  // SQUARE brings the slot down to volume 0 over FADE_STEPS, while TRIANGLE stops it at once.
  if (p & ZGL_PAD_SQUARE) soundSlotSetVolume(0, 0, FADE_STEPS);
  if (p & ZGL_PAD_CROSS) {
    soundSlotStop(0);
    return back_to_modes();
  }
  char name[DEV_LIST_LINE_BYTES];
  if (!DebugTextViewUpdate(&st.view) || !cursor_name(st.view, name)) return;
  // The slot is stopped before it is given another file.
  soundSlotStop(0);
  adxSetSlotFile(0, name);
}

void volumes() {
  // Pointers into soundCtrl, so a change takes effect in the shared settings and outlasts this
  // screen.
  u8 *volume[4] = {&soundCtrl.masterVolume, &soundCtrl.musicVolume, &soundCtrl.effectVolume,
                   &soundCtrl.streamVolume};
  const u16 r = pad().repeat;
  const s32 row = line_of(st.view);
  if (row >= 0 && row < 4) {
    s32 v = *volume[row];
    if ((r & ZGL_PAD_RIGHT) && v < 127) ++v;
    if ((r & ZGL_PAD_LEFT) && v > 0) --v;
    if (v != *volume[row]) {
      *volume[row] = (u8)v;
      // Of the four rows, only the stream volume is followed by a call after the store.
      if (row == 3) soundSlotSetVolume(1, -1, 0);
    }
  }
  for (s32 i = 0; i < 4; ++i) zglFontDebugPrintf(88, 16 + 8 * i, "%3d", (int)*volume[i]);
  if (pad().pressed & ZGL_PAD_CROSS) return back_to_modes();
  // The cursor moves last, so the keys above act on the row that was marked when the frame began.
  DebugTextViewUpdate(&st.view);
}

}  // namespace

extern "C" void SoundTest(void) {
  seBankLoadDefault(0, nullptr);
  // Bank 1 is left out of the default loads.
  for (s32 bank = 2; bank < SOUND_BANKS; ++bank) seBankLoadDefault(bank, nullptr);
  // Sets the screen back to the first menu on each visit; the stereo choice and the sequence
  // volume in `st` stay as they were.
  back_to_modes();
  if (dev_exit_chord_on_entry()) return;
  while (!dev_exit_chord()) {
    zglFontDebugPrintf(16, 0, "\xa1\xfb:SELECT \xa2\xa4:STOP \xa1\xdf:BACK");
    switch (st.state) {
      case MODES: modes(); break;
      case SEQUENCES: sequences(); break;
      case BANKS: banks(); break;
      case EFFECTS: effects(); break;
      case STREAMS: streams(); break;
      default: volumes(); break;
    }
    dev_frame_end();
  }
}

// Joins the entries' names with line breaks and returns the length without the terminator. The
// text is ended before the loop and after each name, so a null or empty project leaves an empty
// string and a full buffer leaves whole names. A partial entry at the end of the file is not read.
u32 sound_test_prj_names(const u8 *prj, u32 size, char *out, u32 room) {
  if (!out || !room) return 0;
  u32 n = 0;
  out[0] = 0;
  for (u32 at = 0; prj && at + SOUND_PRJ_ENTRY_BYTES <= size; at += SOUND_PRJ_ENTRY_BYTES) {
    const char *name = (const char *)prj + at;
    // A name ends at the first byte outside printable ASCII or at the field's full width, so it
    // needs no terminator in the file.
    u32 k = 0;
    while (k < SOUND_PRJ_NAME_BYTES && name[k] >= 0x20 && name[k] < 0x7F) ++k;
    if (!k) continue;
    // With 10 bytes written and a name of 5, the room must be at least 17: the break, the name and
    // the end. The first name has no break but is tested the same way.
    if (n + k + 2 > room) break;  // the name, its break and the end
    if (n) out[n++] = '\n';
    memcpy(out + n, name, k);
    n += k;
    out[n] = 0;
  }
  return n;
}

s32 sound_test_state(void) { return st.state; }
s32 sound_test_stereo(void) { return st.stereo; }
