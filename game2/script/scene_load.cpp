// The image and its library share one 128 KiB buffer: both sizes are read
// before anything is, and a pair that would not fit (the engine writes
// whole sectors) is not read at all; the scene then runs without a script.
// An image that does not link is never started.
#include "game2/script/scene_load.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game2/effect/scheduler.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/language.h"
#include "game2/engine/services.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/field/scene_script.h"
#include "game2/field/uwamono.h"
#include "game2/script/pending_owners.h"
#include "game2/script/sb_image.h"
#include "game2/script/sb_native.h"
#include "game2/script/sb_thread.h"
#include "platform/console/log.h"

namespace {

constexpr u32 SECTOR = 2048, LIBRARY_ALIGN = 16;
constexpr s32 EVENT_KINDS_RESET = 8;  // kinds 0-7; kind 8 keeps its thread
constexpr s32 DEV_BUFFER_BYTES = 100;

const void *running;

u32 round_up(u32 n, u32 to) { return (n + to - 1) / to * to; }

void scene_name(char *name, s32 scene) {
  u32 n = (u32)(scene < 0 ? -scene : scene) % 10000;
  for (int d = 5; d >= 2; --d, n /= 10) name[d] = (char)('0' + n % 10);
}

// The language path: "cf\xx\%sl" with the code over "xx".
void library_path(char *out, size_t room, const char *name) {
  snprintf(out, room, mapSceneLanguagePathFormat, name);
  char code[2] = {'e', 'n'};
  zglGetLanguageCode(code);
  char *xx = strstr(out, "xx");
  if (xx) memcpy(xx, code, 2);
}

}  // namespace

extern "C" {

alignas(64) u8 mapSceneScriptBuffer[MAP_SCENE_SCRIPT_BYTES];
char defaultSceneName[] = "sc0000.sb";
const char mapScenePathFormat[] = "cf\\%s";
const char mapSceneLanguagePathFormat[] = "cf\\xx\\%sl";

void mapSceneScriptLoad(s32 scene, u8 apply) {
  // Every map object back in its first pose.
  for (UwamonoRecord &r : uwamonoRecords)
    if (r.state == 2 && r.matrixSource) *r.matrixSource = r.initialMatrix;
  sbInit();
  scriptRegisterModules();
  if (apply == 1) {
    sefSetCurrentOwner(scene);
    resApplyCfFile(scene);
  }
  running = nullptr;
  res_set_scene_image(nullptr);
  scene_name(defaultSceneName, scene);
  char image_path[32], lib_path[32];
  snprintf(image_path, sizeof image_path, mapScenePathFormat, defaultSceneName);
  library_path(lib_path, sizeof lib_path, defaultSceneName);
  // Whatever the last scene left must not pass for this scene's image.
  memset(mapSceneScriptBuffer, 0, sizeof(SbImage));
  if (zglCdGetServicePending()) zglCdWaitIdle();
  const s32 image_size = zglCdGetFileSize(image_path), lib_size = zglCdGetFileSize(lib_path);
  const u32 lib_at = image_size > 0 ? round_up((u32)image_size, LIBRARY_ALIGN) : 0;
  bool ready = image_size > 0 && lib_size > 0;
  if (image_size <= 0) pc_log("field: scene %d: %s is not on the disc: no scene script", (int)scene, image_path);
  if (image_size > 0 && lib_size <= 0) pc_log("field: scene %d: %s is not on the disc", (int)scene, lib_path);
  if (ready && (round_up((u32)image_size, SECTOR) > MAP_SCENE_SCRIPT_BYTES ||
                lib_at + round_up((u32)lib_size, SECTOR) > MAP_SCENE_SCRIPT_BYTES)) {
    pc_log("field: scene %d: %s (%d bytes) and %s (%d bytes) do not fit the %u-byte scene buffer: no scene script",
           (int)scene, image_path, (int)image_size, lib_path, (int)lib_size, MAP_SCENE_SCRIPT_BYTES);
    ready = false;
  }
  if (ready && zglCdReadFile(image_path, mapSceneScriptBuffer, 0, ZGL_CD_SILENT_CALLBACK) < 0) {
    pc_log("field: scene %d: %s could not be read: no scene script", (int)scene, image_path);
    ready = false;
  }
  if (ready && zglCdReadFile(lib_path, mapSceneScriptBuffer + lib_at, 0, ZGL_CD_SILENT_CALLBACK) < 0) {
    pc_log("field: scene %d: %s could not be read", (int)scene, lib_path);
    memset(mapSceneScriptBuffer + lib_at, 0, sizeof(SbLibrary));
  }
  SbImage *image = (SbImage *)(void *)mapSceneScriptBuffer;
  if (ready) {
    if (!sbLibraryLink(image, (u32)image_size, (SbLibrary *)(void *)(mapSceneScriptBuffer + lib_at), (u32)lib_size)) {
      pc_ps2_break("asm1");
      pc_log("field: scene %d: %s did not link: the scene runs without its script", (int)scene, image_path);
    } else if (!sbStartImage(image)) {
      pc_log("field: scene %d: the main thread of %s could not start", (int)scene, image_path);
    } else {
      running = image;
      res_set_scene_image(image);
      pc_log("field: scene %d: %s (%d bytes) and %s (%d bytes) linked, main thread started", (int)scene,
             image_path, (int)image_size, lib_path, (int)lib_size);
    }
  }
  gameWork.currentSceneId = scene;
  gameWork.nextSceneId = -1;
  if (UwamonoRecord *p = uwamonoCurrentRecord()) p->flags |= UWAMONO_SOLID;
  for (s32 k = 0; k < EVENT_KINDS_RESET; ++k) uwamonoEventIds[k] = -1;
  uwamonoResetRecords(-1, 1);
}

void scriptReadFile(void **out, const char *name) {
  if (!out) return;
  *out = malloc(DEV_BUFFER_BYTES);
  // The development host's folder cannot be reached here: the read only
  // reports its trap, and the buffer is given back.
  if (!*out || zglDebFileRead() < 0 || !sbLinkImage((SbImage *)*out, DEV_BUFFER_BYTES)) {
    pc_log("field: the development script %s could not be read from the host", name ? name : "(null)");
    free(*out);
    *out = nullptr;
  }
}

void scriptLoadByNumber(void **out, s32 n) {
  char name[16] = "sc0000.sb";
  scene_name(name, n);
  scriptReadFile(out, name);
}

void scriptFreeBuffer(void **buffer) {
  if (!buffer) return;
  free(*buffer);
  *buffer = nullptr;
}
}

const void *map_scene_image() { return running; }
void map_scene_image_set_for_tests(const void *image) { running = image; }
