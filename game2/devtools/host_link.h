// The development host link: a small file protocol over the console's
// network stack (a USB network adapter or the console's own), each
// operation its own TCP connection. There is no network here: every
// operation fails at its connection step and says so.
#pragma once
#include "platform/console/types.h"

constexpr u32 HOST_LINK_WORK_BYTES = 32784;
constexpr u32 HOST_LINK_PIECE_BYTES = 16384;
constexpr u32 HOST_NAME_BYTES = 16;

typedef s32 (*LanStatusHandler)(void);

extern "C" {
// `kind` 0 the USB adapter, else the network adapter; a negative kind only
// stores the handler.
void UsbInit(LanStatusHandler handler, s32 kind);
// 0 before start-up, then 1 + the adapter kind.
s32 UsbGetInitState(void);
// The address's four bytes (first lowest), 0 before start-up; its text and
// the adapter kind when asked.
u32 UsbGetLocalAddress(char *text, s32 *kind);
// -1 for a name longer than 15 characters.
s32 UsbSetHost(const char *name, s32 port);
// The host-set flag; the name (empty when unset) and port.
s32 UsbGetHost(char *name, s32 *port);
s32 LanReportStatus(const char *text);
// A connection's id, or -1.
s32 LanOpen(void);
void LanClose(s32 id);
// The bytes received (fewer when a piece fails or brings nothing).
s32 LanReceive(s32 id, void *buffer, s32 count, LanStatusHandler progress);
// -1 when the connection fails.
s32 UsbGetFileSize(const char *name);
s32 UsbReadFile(const char *name, void *buffer);
s32 UsbWrite(const char *name, const void *data, s32 size);
s32 UsbSend(const char *name, const void *data, s32 size);
// The size the host told (it may exceed the capacity), 0 when the
// connection fails.
s32 UsbRecv(const char *name, void *buffer, s32 capacity);
}

// The module state back to before start-up (tests).
void host_link_reset_for_tests(void);
