/*
 * Reads one bit of the map per sector: asking for the ring leaves the bit in place, so the
 * question can be repeated until the sector is delivered and cd_stream_map_advance uses the bit
 * up.
 */
#include "common/engine/cd_stream_map.h"

int cd_stream_map_ring(sCdStreamMap &m, CdMapBits order) {
  if (m.left <= 0) return CD_MAP_SECTOR;
  if (!m.bits) {
    if (!m.sectors || m.cursor < m.sectors || m.cursor >= m.sectors + CD_STREAM_MAP_BYTES) {
      m.left = 0;  // a map its owner broke: the next sector is read as a map
      return CD_MAP_SECTOR;
    }
    m.byte = *m.cursor++;
    m.bits = 8;
  }
  // Advancing shifts the byte, so the bit to test stays at one end.
  return order == CdMapBits::low_first ? m.byte & 1 : m.byte >> 7;
}

void cd_stream_map_begin(sCdStreamMap &m) {
  m.cursor = m.sectors;
  m.bits = 0;
  m.left = (s16)CD_STREAM_MAP_SECTORS;
}

void cd_stream_map_advance(sCdStreamMap &m, CdMapBits order) {
  m.byte = order == CdMapBits::low_first ? (u8)(m.byte >> 1) : (u8)(m.byte << 1);
  --m.bits;
  --m.left;
}
