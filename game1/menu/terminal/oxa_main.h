// The network terminal's driver, run in program overlay 2: its state record
// `OxaWork`, the work block it borrows for a visit, the frame loops from the
// main menu (`OxaMain`) and from a script's mail call (`OxaMain2`), the window
// tasks its sections run, and the top menu with its carousel.
#pragma once
#include <cstddef>

#include <initializer_list>

#include "common/engine/task.h"
#include "platform/console/types.h"

struct WindowDX;
struct eMessage;
struct sMenuInfo;
struct sPrintRect;

// Section types.
enum : u8 {
  OXA_TOP = 0,
  OXA_MAIL = 1,
  OXA_DATABASE = 2,
  OXA_SIMULATOR = 3,
  OXA_PLUGIN = 4,
  OXA_LEAVE = 255,
};

constexpr u32 OXA_SLOTS = 4;
// The top menu's part of the section area.
struct sOxaTopWork {
  u8 slot[OXA_SLOTS];  // the section of each slot, 0 empty
  u8 count;
  u8 cursor;
};

constexpr u32 OXA_SECTION_BYTES = 112;
struct sOxaWork {
  // The head, kept across sections.
  u8 type;
  u8 top_memory;  // the top-menu slot last confirmed
  u8 step;
  u8 head[13];
  // The section area, zeroed by OxaChangeTopLevel.
  u8 countdown;  // dropped once a frame by the section drivers
  u8 busy;       // cleared by the window task that ended its animation
  s8 direction;
  u8 pad;
  union {
    sOxaTopWork top;
    u8 section[OXA_SECTION_BYTES - 4];
  };
};
static_assert(sizeof(sOxaWork) == 128);
static_assert(offsetof(sOxaWork, countdown) == 16);
static_assert(offsetof(sOxaWork, top) == 20);

// The work block and its areas, from its base.
constexpr u32 OXA_WORK_BYTES = 0x480000;
constexpr u32 OXA_PAGE_BUFFER_AT = 0x000000, OXA_PAGE_BUFFER_BYTES = 0x100000;
constexpr u32 OXA_CUBE_ZTX_AT = 0x180000, OXA_CUBE_LEX_AT = 0x190000, OXA_CUBE_BYTES = 0x10000;
constexpr u32 OXA_TEX_AT = 0x1A0000, OXA_TEX_BYTES = 0x40800;
constexpr u32 OXA_TASKS_AT = 0x1E0800, OXA_MODEL_POOL_AT = 0x220800, OXA_MODEL_POOL_BYTES = 0x200000;
constexpr u32 OXA_TASKS = 32;
constexpr u32 OXA_EVENT_TEXT_BYTES = 8192;
// Frames the terminal waits for the wave bank or the guide before it goes on.
constexpr s32 OXA_WAIT_FRAMES = 600;

// A window task's work: the window function runs every frame with its
// record; it sets `status` to -1 to be removed.
struct sOxaObject;
typedef void (*OxaWindowFunc)(sOxaObject *object, void *work);
struct sOxaObject {
  s32 status;  // 0 new, 2 running, -1 remove
  OxaWindowFunc function;
  void *work;
  u32 free[25];
};
static_assert(sizeof(sOxaObject) == sizeof(sTask::work));

extern "C" {
extern sOxaWork OxaWork;
extern u8 *OxaMemory;
extern u8 *OxaWorkEnd;
extern u8 *OxaWorkEndTop;
extern sTaskList *oxa_task;
extern sTaskList *task_xmx;
extern u8 *OxaTexAddr;
extern u8 *OxaBgCubeXtx;
extern u8 *OxaBgCubeLex;
extern void *OxaModelGuide;
extern void *OxaModelSecond;
extern u8 *OxaEventTextMakeWork;

// Runs the terminal from the main menu until it is left.
void OxaMain(void);
// Runs the Mail section from a script: 1 opens the newest mail, 0 the folder.
void OxaMain2(s32 a);
void OxaInit(void);
void OxaFirstLoad(void);
void OxaChangeTopLevel(s32 type);
// Appends a window task to oxa_task; its work, or null when the list is full.
sOxaObject *OxaObjectTaskCreate(OxaWindowFunc function, void *work);
s32 tskOxaObjectTaskMain(sTask *task);
void OxaTopMenu(void);
void taskOxaTopWin(sOxaObject *object, void *work);
}

// The sections' shared helpers.
// Menu sound n (1 confirm, 2 cancel, 3 move, 5 refused).
void oxa_sound(s32 n);
// The section's countdown one frame on; true while it still runs.
bool oxa_counting(void);
// The area after OxaWorkEnd where a section lays its windows (16-aligned).
u8 *oxa_window_area(void);
// The terminal flag word of the save record: bit n owns plug-in n.
u16 oxa_flag_word(void);
// True when there is no guide model or it has loaded and shows.
bool oxa_guide_ready(void);

// What the sections' windows share.
// A window task's end: true (its status set to -1) once the section is not
// `section`.
bool oxa_window_gone(sOxaObject *object, u8 section);
// True when `step` is one of `states`.
bool oxa_step_in(u8 step, std::initializer_list<u8> states);
// One frame of a message at a place.
void oxa_message_at(eMessage *message, s32 x, s32 y, s32 z);
// The title bar: a panel-less window `width` x 32 at y 8 off the left edge.
void oxa_title_set(WindowDX *window, s32 width, s32 z);
// One frame of it, slid in to x -16 while `shown`; its inside is clipped
// until oxa_title_end.
void oxa_title_frame(WindowDX *window, sPrintRect *clip, bool shown, s32 z);
void oxa_title_end(s32 z);
// The help line below the screen at `hidden_y`, sliding up to y 386 while
// `shown` with `text`.
void oxa_help_set(WindowDX *window, sMenuInfo *help, s32 hidden_y, s32 z);
void oxa_help_frame(WindowDX *window, sMenuInfo *help, const u8 *text, bool shown, s32 hidden_y);
