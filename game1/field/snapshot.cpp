// Least form of the save thumbnail until the field periphery lands: no
// picture is taken, so saves carry none.
#include "game1/field/snapshot.h"

#include <cstring>
#include <vector>

#include "platform/console/services.h"

namespace {
struct SnapshotState {
  std::vector<u8> test_bytes;
};
SnapshotState ss;
}  // namespace

extern "C" {
s32 GameSnapShotSaveThumbnail(s32, u8 *out) {
  PC_STUB("field", "GameSnapShotSaveThumbnail");
  if (!out || ss.test_bytes.empty()) return 0;
  memcpy(out, ss.test_bytes.data(), ss.test_bytes.size());
  return (s32)ss.test_bytes.size();
}

void GameSnapShotCheck(void) {}
}

void snapshot_thumbnail_for_tests(const void *bytes, u32 length) {
  if (length > GAME_THUMBNAIL_BUFFER_BYTES) length = GAME_THUMBNAIL_BUFFER_BYTES;
  ss.test_bytes.assign((const u8 *)bytes, (const u8 *)bytes + (bytes ? length : 0));
}
