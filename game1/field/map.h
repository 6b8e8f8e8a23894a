// Map change and map drawing: the field state's current map switched, what
// depends on the map reset, a 32-frame cross-fade from the old picture on
// render hook 3, the map model drawn each field frame; and the small field
// tasks scripts start: the map loader, a delayed script call and delayed
// display on and off.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"
#include "game1/field/field_frame.h"
#include "game1/stage/resource.h"
#include "platform/console/types.h"

struct LexModel;
struct ZtxTexture;
struct sTask;
struct ZglPacket;

constexpr s32 MAP_CHANGE_RENDER_HOOK = 3;
constexpr s32 MAP_CHANGE_SLOTS = 128;

// Loader task kinds.
enum : s32 { MAP_LOAD_MAP = 256, MAP_LOAD_SCRIPT = 257, MAP_LOAD_BOTH = 258 };

// What a task added here keeps in its work: the field task head, then its
// arguments.
struct sMapTaskWork {
  sFieldTaskHead head;
  s32 arg[3];  // loader: kind, map, entrance; display: mode, frames
};
constexpr u32 MAP_TIMER_NAME_BYTES = 64;  // the event timer's copy of its method name, with its end
struct sEventTimerWork {
  sFieldTaskHead head;
  s32 frames;
  char name[MAP_TIMER_NAME_BYTES];
};

extern "C" {
void MapInit(void);
s32 MapGetNo(void);
// The cross-fade, then MapChange2.
void MapChange(s32 map);
// Loads the map (ids above 1821 and negative ones are refused) as the
// current one and resets it.
void MapChange2(s32 map);
// Makes the map loaded in resource slot `slot` (0-127) current and places
// the player at the entrance: the entrance record, or null.
const void *MapChangeResource(s32 slot, s32 entrance);
// What depends on the map: collision, battle think data, culling, colour.
void MapReset(void);
// Keeps the current picture and starts the cross-fade: 0 when refused
// (while mapChangeWait runs).
s32 MapChangeFadeSet(void);
// The cross-fade's render hook.
void taskMapChange(ZglPacket *packet);
// The default map draw of a field frame.
void MapDraw(void);
// Loader tasks: map only; map then its event script (after resetting the
// slots from 0 and the actors).
sTask *LoadMapOnly(s32 map);
sTask *LoadMap(s32 map);
sTask *LoadMap2(s32 map, s32 entrance);
// A field task that calls the stage script's method after `frames`; the
// name is copied (63 characters at most; longer: refused, null).
sTask *setEventTimerTaskEntry(const char *method, s32 frames);
// Display on or off after `frames`.
sTask *DISP_on(s32 frames);
sTask *DISP_off(s32 frames);
s32 loader(sTask *task);
s32 EventTimerTask(sTask *task);
// The display task: after its delay (counted while the field's display
// tasks count) sets (mode 0) or clears (mode 1) the field's DRAW flag.
s32 disptest(sTask *task);
}

// Where a map's battle think data go as the map is made current (the
// battle's, given at start-up; unset: nowhere): 1 taken.
void map_set_think_data(s32 (*take)(s32 map, const void *data));

// The cross-fade's alpha (0 when none runs).
u8 map_fade_alpha_for_tests(void);
