// A save record as the load screen takes one: any bytes of any length,
// checked by the one record check; the first byte's low bit seals the rest
// with its own checksum first, so the checks past the checksum are reached.
// A record the check passes is read as the slot list reads it (its party).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const bool seal = data[0] & 1;
  // Short inputs are laid over a zero record of the whole size, so a seal
  // can make the rest a record.
  const size_t n = size - 1;
  std::vector<uint8_t> r(seal && n < SAVE_DATA_BYTES ? SAVE_DATA_BYTES : n);
  memcpy(r.data(), data + 1, n);
  if (seal && r.size() == SAVE_DATA_BYTES) {
    u64 sum;
    FileCheckSumGet(r.data(), &sum);
    memcpy(r.data() + 8, &sum, 8);
  }
  const s32 ok = FileSaveDataValid(r.empty() ? nullptr : r.data(), (s32)r.size());
  if (ok != 0 && ok != 1) abort();
  if (ok) {
    if (r.size() != SAVE_DATA_BYTES || !FileCheckSumCheck(r.data())) abort();
    const sSaveData &d = *(const sSaveData *)r.data();
    s32 ids[32];
    memset(ids, 0x5A, sizeof ids);
    const s32 count = PartyAllPartyGet2(ids, &d.party);
    if (count < 0 || count > 16 || ids[16] != 0x5A5A5A5A) abort();
  }
  return 0;
}
