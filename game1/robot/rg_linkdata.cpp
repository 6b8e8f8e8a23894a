/*
 * Checks a link pack once, when the reader is set over it, and then answers lookups straight from
 * its bytes. The header's little-endian words give the positions of a table of 32-byte names and a
 * table of offsets. A pack that fails the check leaves m_uSize at 0, which makes count() 0, so
 * lookups by name, suffix or index find nothing. Data pointers lead into the caller's buffer,
 * which must therefore outlive both the reader and the pointers it hands out.
 */
#include "game1/robot/rg_linkdata.h"

#include <cstring>

#include "game1/robot/rg_error.h"
#include "platform/console/log.h"

namespace {

const char kFile[] = "../rg_linkdata.euc";
enum : u32 { HEADER_SIZE = 28, NAME_SIZE = 32 };

u32 word(const RgLinkData *a, u32 offset) { return _get_uint(a->m_pBuf + offset); }

// The pack's tables as checked: names and offsets inside, n + 1 offsets
// ascending and ending inside the pack. m_uSize is 0 for a refused pack.
bool pack_sound(const u8 *buf, u32 size, const char **why) {
  // The size test comes first because the header words are read next. The comma stores the reason,
  // and the return then yields false.
  if (size < HEADER_SIZE || memcmp(buf, "NLNK", 4) != 0) return *why = "no NLNK header", false;
  const u32 names = _get_uint(buf + 4), offsets = _get_uint(buf + 8), n = _get_uint(buf + 20);
  // Bounding n by size / 32 first keeps n * NAME_SIZE and the later n + 1 from wrapping; testing
  // names > size first keeps size - names from wrapping below zero.
  if (n > size / NAME_SIZE || names > size || size - names < n * NAME_SIZE) return *why = "name table outside", false;
  if (offsets > size || (size - offsets) / 4 < n + 1) return *why = "offset table outside", false;
  u32 prev = 0;
  // Runs to n inclusive, since the extra offset closes the last entry. Equal neighbours pass and
  // mean an empty entry.
  for (u32 i = 0; i <= n; ++i) {
    const u32 o = _get_uint(buf + offsets + 4 * i);
    if (o > size || o < prev) return *why = "entry offsets outside or descending", false;
    prev = o;
  }
  return true;
}

bool reader_ok(const RgLinkData *a, int line) {
  if (a) return true;
  assert_prog("pAna != NIL", kFile, line);
  return false;
}

u32 count(const RgLinkData *a) { return a->m_uSize ? word(a, 20) : 0; }
const char *name_at(const RgLinkData *a, u32 i) { return (const char *)a->m_pBuf + word(a, 4) + i * NAME_SIZE; }
u32 offset_at(const RgLinkData *a, u32 i) { return _get_uint(a->m_pBuf + word(a, 8) + 4 * i); }

// Names are read within their 32 bytes.
bool name_is(const RgLinkData *a, u32 i, const char *name) {
  const size_t len = strlen(name);
  // Comparing len + 1 bytes takes in the terminator, so "ab" does not match an entry named "abc".
  return len < NAME_SIZE && memcmp(name_at(a, i), name, len + 1) == 0;
}

s32 find(const RgLinkData *a, const char *name) {
  for (u32 i = 0, n = count(a); i < n; ++i)
    if (name_is(a, i, name)) return (s32)i;
  return -1;
}

}  // namespace

u32 _get_uint(const void *p) {
  const u8 *b = static_cast<const u8 *>(p);
  // Built from single bytes, so p needs no alignment and the host's byte order does not matter: 01
  // 02 00 00 gives 0x201.
  return (u32)b[0] | (u32)b[1] << 8 | (u32)b[2] << 16 | (u32)b[3] << 24;
}

int InitRgLinkData(RgLinkData *pAna, const void *pBuf, u32 uSize) {
  if (!reader_ok(pAna, __LINE__)) return 0;
  pAna->m_pBuf = static_cast<const u8 *>(pBuf);
  // Stays 0 on the failing returns below, so a refused pack reads as one without entries.
  pAna->m_uSize = 0;
  if (!pBuf) {
    assert_prog("pBuf != NIL", kFile, __LINE__);
    return 0;
  }
  const char *why = nullptr;
  if (!pack_sound(pAna->m_pBuf, uSize, &why)) {
    pc_log("robot: link pack %p of %u bytes refused: %s", pBuf, uSize, why);
    return 0;
  }
  pAna->m_uSize = uSize;
  return 1;
}

int RgLinkDataMatchDataName(const RgLinkData *pAna, const char *pszText) {
  if (!reader_ok(pAna, __LINE__) || !pAna->m_pBuf || !pszText) return 0;
  return strlen(pszText) == 4 && pAna->m_uSize >= 4 && memcmp(pAna->m_pBuf, pszText, 4) == 0;
}

u32 RgLinkDataVersion(const RgLinkData *pAna) { return reader_ok(pAna, __LINE__) && pAna->m_uSize ? word(pAna, 16) : 0; }
u32 RgLinkDataNumOfData(const RgLinkData *pAna) { return reader_ok(pAna, __LINE__) ? count(pAna) : 0; }
u32 RgLinkDataTime(const RgLinkData *pAna) { return reader_ok(pAna, __LINE__) && pAna->m_uSize ? word(pAna, 24) : 0; }

const char *RgLinkDataGetName(const RgLinkData *pAna, s32 nIndex) {
  if (!reader_ok(pAna, __LINE__)) return nullptr;
  if (nIndex < 0 || (u32)nIndex >= count(pAna)) {
    assert_prog("uNum > nIndex", kFile, __LINE__);
    return nullptr;
  }
  // A name filling all 32 bytes is not terminated: such an entry has no name.
  const char *n = name_at(pAna, (u32)nIndex);
  return memchr(n, 0, NAME_SIZE) ? n : "";
}

void *RgLinkDataGet(const RgLinkData *pAna, const char *pszName) {
  if (!reader_ok(pAna, __LINE__) || !pszName) return nullptr;
  const s32 i = find(pAna, pszName);
  return i < 0 ? nullptr : RgLinkDataGetIndex(pAna, (u32)i);
}

u32 RgLinkDataGetSize(const RgLinkData *pAna, const char *pszName) {
  if (!reader_ok(pAna, __LINE__) || !pszName) return 0;
  if (RgLinkDataVersion(pAna) < 2) {
    assert_prog("RgLinkDataVersion(pAna) >= 2", kFile, __LINE__);
    return 0;
  }
  const s32 i = find(pAna, pszName);
  // Offset i + 1 exists for the last entry too. Offsets 100 and 160 give a size of 60.
  return i < 0 ? 0 : offset_at(pAna, (u32)i + 1) - offset_at(pAna, (u32)i);
}

void *RgLinkDataFindExt(const RgLinkData *pAna, const char *pszExt) {
  if (!reader_ok(pAna, __LINE__) || !pszExt) return nullptr;
  const size_t ext = strlen(pszExt);
  for (u32 i = 0, n = count(pAna); i < n; ++i) {
    const char *name = name_at(pAna, i);
    const void *end = memchr(name, 0, NAME_SIZE);
    if (!end) continue;
    const size_t len = (size_t)((const char *)end - name);
    // The length test keeps the comparison from starting before the name. An empty suffix matches
    // the first terminated name.
    if (len >= ext && memcmp(name + len - ext, pszExt, ext) == 0) return RgLinkDataGetIndex(pAna, i);
  }
  return nullptr;
}

void *RgLinkDataGetIndex(const RgLinkData *pAna, u32 uIndex) {
  if (!reader_ok(pAna, __LINE__)) return nullptr;
  if (uIndex >= count(pAna)) {
    assert_prog("uNum > uIndex", kFile, __LINE__);
    return nullptr;
  }
  return const_cast<u8 *>(pAna->m_pBuf) + offset_at(pAna, uIndex);
}
