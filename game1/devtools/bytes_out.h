// Words into the bytes of the tools' host files, in either byte order.
#pragma once
#include "platform/console/types.h"

inline void dev_put_le16(u8 *p, u32 v) {
  p[0] = (u8)v;
  p[1] = (u8)(v >> 8);
}
inline void dev_put_le32(u8 *p, u32 v) {
  dev_put_le16(p, v);
  dev_put_le16(p + 2, v >> 16);
}
inline void dev_put_be16(u8 *p, u32 v) {
  p[0] = (u8)(v >> 8);
  p[1] = (u8)v;
}
inline void dev_put_be32(u8 *p, u32 v) {
  dev_put_be16(p, v >> 16);
  dev_put_be16(p + 2, v);
}
