// The launcher's reading of bsdtar's listing of an add-on pack (`bsdtar
// -tvf`), line by line as the pipe gives it: every member taken has a place
// in the mods layout that cannot leave the mods folder, and the counts add
// up.
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/addon.h"
#include "launcher/addon_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  AddonScan *scan = (AddonScan *)calloc(1, sizeof(AddonScan));
  if (!scan) return 0;
  scan->game = -1;
  size_t at = 0;
  std::string manifest;
  // Lines as the pipe reader hands them: without the line end, a longer one
  // passed over whole.
  addon_detail::scan_listing(
      scan,
      [&](char *line, size_t cap) {
        while (at < size) {
          const uint8_t *nl = (const uint8_t *)memchr(data + at, '\n', size - at);
          const size_t len = nl ? (size_t)(nl - (data + at)) : size - at;
          const uint8_t *start = data + at;
          at += len + 1;
          if (len >= cap) continue;
          memcpy(line, start, len);
          line[len] = 0;
          return true;
        }
        return false;
      },
      &manifest);
  uint64_t bytes = 0;
  int32_t counted = 0;
  if (scan->member_count > scan->member_cap || scan->member_count < 0) abort();
  for (int32_t i = 0; i < scan->member_count; ++i) {
    const AddonMember &m = scan->members[i];
    if (m.kind < 0 || m.kind >= addon_kind_count || !m.name || !m.dest) abort();
    if (m.dest[0] == '/' || !path_safe(m.dest)) abort();  // never outside the mods folder
    bytes = bytes > UINT64_MAX - m.size ? UINT64_MAX : bytes + m.size;
  }
  for (int k = 0; k < addon_kind_count; ++k) counted += scan->kind_count[k];
  if (counted != scan->member_count || bytes != scan->total_bytes) abort();
  addon_plan_free(scan);
  free(scan);
  return 0;
}
