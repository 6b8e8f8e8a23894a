#include "game2/effect/effect_file.h"

#include <cstdio>
#include <cstring>

#include "game2/data_folders.h"

extern "C" {

void srsChangeSeparator(char *path) {
  for (char *p = path; p && *p; ++p)
    if (*p == '/') *p = '\\';
}

s32 srsMakeFileName(char *out, const char *name) {
  if (!out) return 0;
  out[0] = '\0';
  const char *folder = data_folder(DATA_FOLDER_EFFECT);
  if (!name || !name[0] || !folder[0]) return 0;
  const size_t n = strlen(folder);
  const char *between = folder[n - 1] == '\\' || folder[n - 1] == '/' ? "" : "/";
  const int written = snprintf(out, SRS_PATH_BYTES, "%s%s%s", folder, between, name);
  if (written < 0 || (u32)written >= SRS_PATH_BYTES) {
    out[0] = '\0';
    return 0;
  }
  srsChangeSeparator(out);
  return 1;
}

s32 svAnalyzeChunk(const void *data, u32 bytes, const char *file) {
  return zgl_effect_chunk_walk(data, bytes, file ? file : "(no name)", nullptr, nullptr);
}

}  // extern "C"
