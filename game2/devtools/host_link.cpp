/*
 * Starts the console's network stack and exchanges files with a host over TCP. UsbInit loads the
 * modules and claims a work area, and UsbSetHost names the peer; both come before any transfer.
 * Each file operation then opens a connection, sends a command word and a name, moves a four-byte
 * size and perhaps data, and closes the connection again. All of them share `ls`, whose handler
 * also decides whether status text is shown.
 */
#include "game2/devtools/host_link.h"

#include <cstdio>
#include <cstring>

#include "common/engine/cd_module.h"
#include "common/engine/memory.h"
#include "game2/engine/font.h"
#include "platform/console/net.h"
#include "platform/console/sif.h"

namespace {

// ANY_PORT goes in as the local port, leaving its choice to the network stack.
constexpr s32 TCP = 1, ANY_PORT = -1;
constexpr s32 OPEN_TIMEOUT = 5000, CLOSE_TIMEOUT = 1000;
const char CLOSE_COMMAND[] = "CLOSE";

// Argument blocks: strings, each with its NUL, ended by an empty one.
const char INETCTL_USB_ARGS[] = "-no_decode\0mc0:/VIVEDI-00000DovadEzo/net000.cnf\0";
// The written \0 ends the last argument, and the literal's own NUL then serves as the empty string
// that ends the block.
const char INETCTL_LAN_ARGS[] = "-no_decode\0mc0:/VIVEDI-00000DovadEzo/net001.cnf\0";

struct LinkState {
  s32 init = 0;  // 0 before start-up, then 1 + the adapter kind
  LanStatusHandler handler = nullptr;
  char host[HOST_NAME_BYTES] = {};
  s32 port = 0;
  bool host_set = false;
  u32 work = 0;  // the inet work area
  u8 address[16] = {};
  char address_text[16] = {};
};
LinkState ls;

void load(const char *name, const char *args) { zglCdSifLoadModule(name, args); }

// One piece a call: a piece that moves nothing or fails ends the transfer.
s32 send_all(s32 id, const void *data, s32 size, bool report) {
  // Advances by what was really sent, so a short send is continued from where it stopped. A size
  // of 40000 goes out as 16384, 16384 and 7232 when each piece is taken whole; a size of 0 sends
  // nothing and succeeds.
  s32 left = size;
  const u8 *p = (const u8 *)data;
  while (left > 0) {
    const s32 piece = left < (s32)HOST_LINK_PIECE_BYTES ? left : (s32)HOST_LINK_PIECE_BYTES;
    const s32 n = sceInetSend(id, p, piece, 0, -1);
    if (n <= 0) return -1;
    p += n, left -= n;
    if (report) {
      char text[64];
      snprintf(text, sizeof text, "UsbWrite:%8d/%8d", (int)left, (int)size);
      LanReportStatus(text);
    }
  }
  return size;
}

// The command goes without its NUL and the name with it, so the host sees one string such as "GET
// name". `command_bytes` must therefore count the trailing space but not the NUL.
s32 send_command(s32 id, const char *command, u32 command_bytes, const char *name) {
  if (send_all(id, command, (s32)command_bytes, false) < 0) return -1;
  return send_all(id, name, (s32)strlen(name) + 1, false);
}

s32 receive_word(s32 id, s32 *out) {
  *out = 0;
  // The size travels as four raw bytes in this machine's own order; fewer than four is a failure.
  return LanReceive(id, out, 4, nullptr) == 4 ? 0 : -1;
}

}  // namespace

extern "C" {

void UsbInit(LanStatusHandler handler, s32 kind) {
  ls.handler = handler;
  // The handler is stored before this test, so a later call can still replace it although start-up
  // runs only once.
  if (kind < 0 || ls.init) return;
  // The work area is cut from the end of used memory at a 64-byte boundary, and WorkEnd moves past
  // it for good, since the network stack keeps using it.
  ls.work = (WorkEnd + 63) & ~63u;
  WorkEnd = ls.work + HOST_LINK_WORK_BYTES;
  sceSifInitRpc(0);
  load("inet", nullptr);
  // The network icon files are the development host's: none here.
  load("netcnf", nullptr);
  if (kind == 0) {
    load("inetctl", INETCTL_USB_ARGS);
    load("usbd", nullptr);
    load("an986", nullptr);
  } else {
    load("inetctl", INETCTL_LAN_ARGS);
    load("smap", nullptr);
  }
  load("vrxifrpc", nullptr);
  load("libnet", nullptr);
  sceEENetInit((void *)(uintptr_t)ls.work, HOST_LINK_WORK_BYTES, 0x4040, 0x2000, 0x20);
  sceInetInit();
  if (sceInetRegisterEventHandler() < 0) printf("reg_handler() failed.\n");
  memset(ls.address, 0, sizeof ls.address);
  if (sceInetWaitGetAddress(ls.address) < 0) printf("wait_get_addr() failed.\n");
  if (sceInetAddress2String(ls.address_text, sizeof ls.address_text, ls.address) < 0) {
    printf("invalid addr\n");
    ls.address_text[0] = 0;
  }
  printf("My address: %s\n", ls.address_text);
  // Set last, after every step has run. The steps above only print their failures, so a non-zero
  // value says start-up was gone through, not that an address was obtained.
  ls.init = kind + 1;
}

s32 UsbGetInitState(void) { return ls.init; }

// Before start-up the outputs are left untouched. `text` needs 16 bytes, as the whole array is
// copied. Address bytes 1, 2, 3, 4 give 0x04030201.
u32 UsbGetLocalAddress(char *text, s32 *kind) {
  if (!ls.init) return 0;
  if (text) memcpy(text, ls.address_text, sizeof ls.address_text);
  if (kind) *kind = ls.init - 1;
  return (u32)ls.address[0] | (u32)ls.address[1] << 8 | (u32)ls.address[2] << 16 | (u32)ls.address[3] << 24;
}

s32 UsbSetHost(const char *name, s32 port) {
  // A refused name leaves the previous host and port in force; the limit keeps room for the NUL.
  if (!name || strlen(name) >= HOST_NAME_BYTES) return -1;
  memcpy(ls.host, name, strlen(name) + 1);
  ls.port = port;
  ls.host_set = true;
  return 0;
}

s32 UsbGetHost(char *name, s32 *port) {
  if (name) memcpy(name, ls.host_set ? ls.host : "", ls.host_set ? strlen(ls.host) + 1 : 1);
  if (port) *port = ls.host_set ? ls.port : 0;
  return ls.host_set ? 1 : 0;
}

s32 LanReportStatus(const char *text) {
  // Without a handler nothing is printed either, so a null handler silences all status text.
  if (!ls.handler) return 0;
  zglFontDebugPrintf(16, 16, "%s", text ? text : "");
  return ls.handler();
}

s32 LanOpen(void) {
  LanReportStatus("LanOpen:search");
  u8 address[16] = {};
  if (sceInetName2Address(0, address, ls.host, 0, 0) < 0) {
    printf("sceInetName2Address() failed.\n");
    return -1;
  }
  LanReportStatus("LanOpen:connect");
  const s32 id = sceInetCreate(TCP, ANY_PORT, address, ls.port);
  if (id <= 0) {
    printf("sceInetCreate() returns %d\n", (int)id);
    return -1;
  }
  LanReportStatus("LanOpen:open");
  const s32 r = sceInetOpen(id, OPEN_TIMEOUT);
  if (r < 0) {
    printf("sceInetOpen() failed. ret = %d\n", (int)r);
    // From here on the connection exists and must be closed on failure; the earlier exits have
    // nothing to close.
    sceInetClose(id, CLOSE_TIMEOUT);
    return -1;
  }
  return id;
}

void LanClose(s32 id) {
  LanReportStatus("LanClose:close");
  // Tells the host first, with the NUL included. The outcome is ignored because the connection is
  // closed either way.
  send_all(id, CLOSE_COMMAND, sizeof CLOSE_COMMAND, false);
  const s32 r = sceInetClose(id, CLOSE_TIMEOUT);
  if (r < 0) printf("close error:%d\n", (int)r);
}

s32 LanReceive(s32 id, void *buffer, s32 count, LanStatusHandler progress) {
  u8 discard[256];
  s32 got = 0;
  while (got < count) {
    s32 piece = count - got < (s32)HOST_LINK_PIECE_BYTES ? count - got : (s32)HOST_LINK_PIECE_BYTES;
    // A null buffer means read and throw away, in pieces that fit the local array: 600 bytes are
    // drained as 256, 256 and 88 at most.
    if (!buffer && piece > (s32)sizeof discard) piece = sizeof discard;
    const s32 n = sceInetRecv(id, buffer ? (u8 *)buffer + got : discard, piece, 0, -1);
    if (n <= 0) break;
    got += n;
    if (progress) {
      zglFontDebugPrintf(16, 16, "UsbRead:%8x %8d/%8d %8d", (unsigned)got, (int)(count - got), (int)count, (int)n);
      progress();
    }
  }
  return got;
}

s32 UsbGetFileSize(const char *name) {
  const s32 id = LanOpen();
  if (id < 0) return -1;
  LanReportStatus("UsbRead:request");
  s32 size = -1;
  if (send_command(id, "SIZE ", 5, name) >= 0) {
    LanReportStatus("UsbRead:read size");
    if (receive_word(id, &size) < 0) size = -1;
  }
  LanClose(id);
  return size;
}

// `buffer` must have room for the whole file, whose size UsbGetFileSize can tell beforehand.
// Returns the size only if every byte arrived; an empty file gives 0, a negative size from the
// host gives -1.
s32 UsbReadFile(const char *name, void *buffer) {
  const s32 id = LanOpen();
  if (id < 0) return -1;
  LanReportStatus("UsbRead:request");
  s32 size = -1;
  if (send_command(id, "GET ", 4, name) >= 0) {
    LanReportStatus("UsbRead:read size");
    if (receive_word(id, &size) < 0 || size < 0) {
      size = -1;
    } else if (LanReceive(id, buffer, size, ls.handler) != size) {
      size = -1;
    }
  }
  LanClose(id);
  return size;
}

s32 UsbWrite(const char *name, const void *data, s32 size) {
  const s32 id = LanOpen();
  // A failed connection is an error, not the size.
  if (id < 0) return -1;
  LanReportStatus("UsbWrite:request");
  s32 r = send_command(id, "PUT ", 4, name);
  if (r >= 0) {
    LanReportStatus("UsbWrite:read size");
    r = send_all(id, &size, 4, false);
  }
  // Each step runs only if the ones before it succeeded, yet LanClose is reached in all cases.
  if (r >= 0) r = send_all(id, data, size, true);
  LanClose(id);
  return r < 0 ? -1 : size;
}

// The same exchange as UsbWrite under another command, without status or progress reports.
s32 UsbSend(const char *name, const void *data, s32 size) {
  const s32 id = LanOpen();
  if (id < 0) return -1;
  s32 r = send_command(id, "SEND ", 5, name);
  if (r >= 0) r = send_all(id, &size, 4, false);
  if (r >= 0) r = send_all(id, data, size, false);
  LanClose(id);
  return r < 0 ? -1 : size;
}

s32 UsbRecv(const char *name, void *buffer, s32 capacity) {
  const s32 id = LanOpen();
  if (id < 0) return 0;
  s32 size = 0;
  if (send_command(id, "RECV ", 5, name) >= 0 && receive_word(id, &size) == 0 && size > 0) {
    const s32 keep = size < capacity ? size : capacity;
    LanReceive(id, buffer, keep, nullptr);
    // The surplus is drained so that the host's data is taken in full before the close: 1000 bytes
    // into a capacity of 600 store 600 and discard 400.
    if (size > keep) LanReceive(id, nullptr, size - keep, nullptr);
  }
  LanClose(id);
  return size;
}

}  // extern "C"

// WorkEnd is not moved back, so a start-up after this claims a further work area.
void host_link_reset_for_tests(void) { ls = LinkState(); }
