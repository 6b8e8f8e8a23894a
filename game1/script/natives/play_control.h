// The event play control: the one clock of event scenes. It advances a time
// in seconds each frame, drives one studio camera from a camera motion pack
// and calls script observers when the curves of a time chart meet their
// keys. Scripts see the record as their zorv/PlayControl object.
#pragma once
#include <cstddef>

#include "game1/script/vm.h"
#include "game1/world/play_clock.h"
#include "platform/console/types.h"

// Time chart (TCH) head; entries follow from byte 32.
constexpr u32 TCH_RELOCATED_AT = 3, TCH_COUNT_AT = 4, TCH_ENTRIES_AT = 32;
struct TchEntry {
  u16 count;  // curves
  u16 unused;
  u32 name;      // offset, then address; 0 none
  u32 curve[1];  // count of them: offsets, then addresses of track curves
};

extern "C" {
void PLAY_setupDefault(sPlayControl *play);
void PLAY_setup(sPlayControl *play);
void PLAY_setTimeChart(sPlayControl *play, const void *chart);
void PLAY_setObserver(sPlayControl *play, int mode, int entry, void *object, ScriptMethod *method);
// The frame step, once a frame on the game-control thread.
void PLAY_ctrl(void);
PlayParams *PLAY_getCallBackParams(sPlayControl *play);
int PLAY_checkTCH(PlayParams *params, const TchEntry *entry, int mode, f32 time);
void PLAY_loadCamera(void);
// Index of the first entry whose name matches over length bytes (negative:
// the name's own length), or -1.
int TCH_getInfoID(void *chart, const char *name, int length);
TchEntry *TCH_getInfo(void *chart, int index);
}

// A time chart is read only once checked against the file that holds it:
// entry table, names and curves inside its bytes. Charts that fail are
// refused and logged; the last accepted one is what lookups may read.
bool play_chart_accept(const void *chart, u32 bytes);

// The two camera-pack appliers the frame step calls; tests watch them.
struct sCamera;
struct PlayCameraCalls {
  void (*plain)(sCamera *camera, const void *pack, f32 time);
  void (*version2)(sCamera *camera, const void *pack, f32 time);
};
// Null puts the script camera's own appliers back. Also forgets the step
// counter and the log switch, which are read again at the next step.
void play_control_calls_for_tests(const PlayCameraCalls *calls);
