// The renderer's per-frame attribute memory: data the frame packet refers
// to, taken from the current packet's attribute area and valid until that
// packet has been sent.
#pragma once
#include "platform/console/types.h"

extern "C" {
// Reserves n + 1 quadwords; null when fewer than 32 KiB of the packet
// buffer are left, or when they would not fit before its end.
void *nmlPacketSetAttributeAlloc16N(s32 n);
}
