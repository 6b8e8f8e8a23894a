// The event-script manager: the script work area, the two scene-script
// slots, the VM threads that run handlers for the field, the flag words
// between scripts and the field loop, and the window toolkit's look-ups.
#pragma once
#include <cstddef>

#include "game1/script/vm.h"
#include "game1/world/script_flags.h"
#include "platform/console/types.h"

struct sActor;

// One scene-script slot.
struct ScriptDB {
  void *pack;      // the scene's PDB pack
  void *motion;    // its motion pack (.fpk)
  void *resource;  // its resource pack (.arc)
  const char *main_class;  // the main class's name in the pack, or null
  ScriptThread *main_thread;
  s32 class_slot;  // the class database slot the pack takes while current
  s32 kind;        // SCRIPT_KIND_*
};
static_assert(sizeof(ScriptDB) == 28);

enum : s32 { SCRIPT_KIND_SCENE = 0, SCRIPT_KIND_STAGE = 1 };

// Layout of the work area SCRIPT_init is given.
constexpr u32 SCRIPT_HEAP_BYTES = 0x40000;
constexpr u32 SCRIPT_SYSTEM_AT = 0x40000, SCRIPT_BASE_AT = 0x48000, SCRIPT_SYSTEM_BYTES = 0x8000;
constexpr u32 SCRIPT_SLOT0_AT = 0x50000, SCRIPT_SLOT1_AT = 0x7D000, SCRIPT_SLOT_BYTES = 0x2D000;
constexpr u32 SCRIPT_WORK_BYTES = 0xAA000;

// The slots' motion and resource packs, in the pack window above main memory.
constexpr u32 SCRIPT_MOTION0 = 0x5000000u, SCRIPT_RESOURCE0 = 0x6100000u;
constexpr u32 SCRIPT_MOTION1 = 0x6500000u, SCRIPT_RESOURCE1 = 0x6900000u;
constexpr u32 SCRIPT_MOTION0_BYTES = 0x1100000u, SCRIPT_PACK_BYTES = 0x400000u;

extern "C" {
extern ScriptDB scriptDB[2];
extern s32 currentScriptDB;
extern ScriptThread *defaultVM, *stageVM, *evtVM[2];

// The per-scene reset of the field at a scene start or jump.
void InitCfSystem(void);
void *SCRIPT_init(void *work);
void SCRIPT_reset(void);
void SCRIPT_load(const char *name);
void SCRIPT_load2(const char *path);
void SCRIPT_load_DBG(const char *name);
ScriptDB *SCRIPT_exec(void);
ScriptDB *SCRIPT_exec2(void);
void SCRIPT_execTalkto(sActor *actor);
void SCRIPT_execTouchto(sActor *actor);
void SCRIPT_execEntered(s32 value);
void CallMethod(const char *name);
void CallMethod_I(const char *name, s32 value);
void CallMethod_II(const char *name, s32 value1, s32 value2);
void SCRIPT_test(void *object, ScriptMethod *method);

void XTK_setResourceID(s32 id);
s32 XTK_getResourceID(void);
void XTK_setWindowOwner(void *owner);
void *XTK_getWindowOwner(void);
// The data of a file of the current slot's resource pack, or 0.
void *XTK_findFile(const char *path);

// Replaces the path's last "." and what follows by ext (a path without one stays).
void replacePathExt(char *path, const char *ext);
}

// The size of the file of the current slot's resource pack whose data lie
// at `data`, or 0 when none does.
u32 script_resource_file_bytes(const void *data);
// Tests make a checked pack the current slot's resource pack.
void script_resource_pack_for_tests(void *pack, u32 bytes);

// The current slot's main object (the target of its main thread), or null.
void *script_main_object(void);
// Makes the current slot's main object and its STAGE thread, kept in the
// slot; the object, or null.
void *script_make_main(void);
// A screen mask's colour word from red, green and blue 0..1.
u32 script_mask_colour(const f32 *rgb);
// The fade-in and its screen mask from the field state's fade-in colour and time.
void script_field_fade_in(void);
// Where SCRIPT_load_DBG reads: a plain file name in the development folder.
bool script_dbg_name_ok(const char *name);
