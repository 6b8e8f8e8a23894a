/*
 * Collects indented text in a buffer supplied by the caller. cfeFileTempInit has to come first:
 * until then a log call returns null and the temp read and write calls assert. Each piece is
 * formatted in the scratchpad, then appended to the buffer behind the indent string repeated for
 * the current depth. The block calls write braces and move the depth that later pieces use.
 */
#include "game2/cutscene/cfe_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game2/engine/services.h"
#include "game2/field/assert.h"
#include "platform/console/fileio.h"

namespace {

const char kSource[] = "cfeFileControl";
const char cfeFileLogIndentTab[] = "\t";

struct CfeFileState {
  char *temp;
  s32 length;  // the buffer's bytes
  s32 indent;
  const char *indentStr = cfeFileLogIndentTab;
};
CfeFileState s;

// Appends text, never past the buffer's last byte.
void append(const char *text) {
  if (!s.temp || s.length <= 0) return;
  // The buffer's own text marks the write position. With length 16 and 10 characters used, room is
  // 5: a 9-character text is cut to 5 and the terminator lands on byte 15.
  const size_t used = strnlen(s.temp, (size_t)s.length - 1);
  const size_t room = (size_t)s.length - 1 - used;
  const size_t n = strnlen(text, room);
  memcpy(s.temp + used, text, n);
  s.temp[used + n] = 0;
}

}  // namespace

extern "C" {

void cfeFileTempInit(void *buffer, s32 length) {
  s.temp = (char *)buffer;
  s.length = buffer && length > 0 ? length : 0;
  if (s.length) memset(s.temp, 0, (size_t)s.length);
  s.indent = 0;
}

void *cfeFileTempGet(void) { return s.temp; }

void cfeFileLogIndentSet(s32 depth) { s.indent = depth; }

s32 cfeFileLogIndentAdd(s32 delta) {
  s.indent += delta;
  if (s.indent < 0) s.indent = 0;
  return s.indent;
}

void cfeFileLogWriteIndent(s32 count) {
  for (s32 i = 0; i < count; ++i) append(s.indentStr);
}

void *cfeFileLogf(const char *format, ...) {
  if (!s.temp) return nullptr;
  char *scratch = (char *)(uintptr_t)CFE_FILE_SCRATCH;
  va_list ap;
  va_start(ap, format);
  vsnprintf(scratch, CFE_FILE_SCRATCH_BYTES, format, ap);
  va_end(ap);
  // Written once a call, not once a line: later lines inside the same format get no indentation.
  cfeFileLogWriteIndent(s.indent);
  append(scratch);
  return s.temp;
}

void cfeFileLogBlockBegin(void) {
  cfeFileLogf("{\n");
  s.indent += 1;
}

void cfeFileLogBlockEnd(void) {
  // The depth drops before the brace is written, so it lines up with its opening brace.
  cfeFileLogIndentAdd(-1);
  cfeFileLogf("}\n");
}

s32 cfeFileTempWrite(const char *name) {
  (void)name;
  if (!s.temp) assertFailed("pFileTemp", kSource, __LINE__);
  return zglDebFileWrite();
}

s32 cfeFileTempRead(const char *name, void **out) {
  (void)name;
  if (!s.temp) assertFailed("pFileTemp", kSource, __LINE__);
  const s32 size = zglDebFileRead();
  if (size > MAX_OF_FILESIZE - 1) assertFailed("size < MAX_OF_FILESIZE", kSource, __LINE__);
  if (out) *out = s.temp;
  return size;
}

s32 cfeFileOpenWrite(const char *name) {
  const s32 fd = sceOpen(name, PC_IO_WRITE | PC_IO_CREAT);
  if (fd >= 0) sceLseek(fd, 0, 0);
  return fd;
}

s32 cfeFileOpenRead(const char *name) { return sceOpen(name, 1); }
s32 cfeFileWrite(s32 fd, const void *data, s32 length) { return sceWrite(fd, data, length); }
s32 cfeFileRead(s32 fd, void *buffer, s32 size) { return sceRead(fd, buffer, size); }
s32 cfeFileClose(s32 fd) { return sceClose(fd); }

}  // extern "C"
