/*
 * Turns marked-up text into font codes and event blocks, then hands it out line by line.
 * MSG_convert rewrites bracketed commands through a handler table; converted text is appended to a
 * queue by MSG_queuePush and read back by MSG_queuePop, or copied a line at a time by MSG_copyln.
 * It can hold zero bytes inside blocks and codes, so the readers step through it with element_size
 * rather than strlen. Bit 0 of ctrlCodeFlags is shared by converter and readers and changes
 * character widths, so a measurement depends on which code 25 was handled last.
 */
#include "game1/menu/msg.h"

#include <cstdio>
#include <cstring>

#include "game1/engine/font.h"
#include "game1/menu/text_token.h"
#include "platform/console/log.h"

extern "C" {
u32 ctrlCodeFlags;
s32 cnvCW;
msg_buffer msgBuffer[MSG_BUFFERS];
s32 rubyX1, rubyX2;
}

namespace {

struct MsgModule {
  bool call_told = false;
  bool convert_full_told = false;
  bool block_long_told = false;
  bool pop_room_told = false;
};
MsgModule mm;

constexpr u32 kBlockBytes = 255;
constexpr int kMaxArgs = 8;
// Font code 23 calls a registered function: only the converter's own ruby
// calls may; one in a text is dropped with its parameter bytes.
constexpr u8 kCodeCall = 23;
constexpr u32 kCallBytes = 8;

void tell_call_dropped() {
  if (!mm.call_told) pc_log("msg: a font call (code 23) in a text is dropped");
  mm.call_told = true;
}

// One argument of a command: 0 number, 1 string.
struct MsgArg {
  s32 type;
  s32 value;
};

// Output with a bound; what does not fit is dropped and told once.
struct Out {
  u8 *p;
  u8 *end;  // the last byte, kept for the zero byte
  bool over = false;
  void put(u8 c) {
    if (p < end) {
      *p++ = c;
    } else {
      over = true;
    }
  }
  // All of the n bytes, or none.
  void put_n(const u8 *s, size_t n) {
    if ((size_t)(end - p) < n) {
      over = true;
      return;
    }
    memcpy(p, s, n);
    p += n;
  }
  // A text's bytes up to its zero byte or `end`, font calls left out.
  void text(const char *s, const char *end = nullptr) {
    while (s && *s && (!end || s < end)) {
      if ((u8)*s == kCodeCall) {
        tell_call_dropped();
        for (u32 k = 0; k < kCallBytes && *s && (!end || s < end); ++k) ++s;
        continue;
      }
      put((u8)*s++);
    }
  }
};

bool is_code(u8 c) { return c >= 1 && c <= 25 && c != 10; }

// Parameter bytes of a control code, never below 0.
u32 code_params(const u8 *p) {
  const int n = zglFontGetSPcodeSize(*p, p);
  return n < 0 ? 0u : (u32)n;
}

void note_code25(const u8 *p) {
  if (p[0] != 25) return;
  if (p[1])
    ctrlCodeFlags |= 1;
  else
    ctrlCodeFlags &= ~1u;
}

// ---- markup handlers

const char *arg_text(int count, const MsgArg *args, int i) {
  return i < count && args[i].type == 1 ? (const char *)(uintptr_t)args[i].value : "";
}
s32 arg_number(int count, const MsgArg *args, int i) { return i < count && args[i].type == 0 ? args[i].value : 0; }

// Starts a block whose third byte is the event code. element_size takes a third byte of 0x80 or
// more for an event and a lower one for zero-width text.
void event(Out &o, u8 code) {
  o.put('/');
  o.put('[');
  o.put(code);
}

void MIF2_clear(Out &o, int, const MsgArg *) {
  event(o, MSG_EV_CLEAR);
  o.put(']');
}
void MIF2_waitkey(Out &o, int n, const MsgArg *a) {
  event(o, MSG_EV_WAITKEY);
  o.put((u8)arg_number(n, a, 0));
  o.put(']');
}
void MIF2_dummy(Out &, int, const MsgArg *) {}
void MIF2_wait(Out &o, int n, const MsgArg *a) {
  event(o, MSG_EV_WAIT);
  o.put((u8)arg_number(n, a, 0));
  o.put(']');
}
// The number is split into three bytes, highest first: 0xFF8040 goes out as 12, 255, 128, 64.
void MIF2_color(Out &o, int n, const MsgArg *a) {
  const u32 v = (u32)arg_number(n, a, 0);
  o.put(12);
  o.put((u8)(v >> 16));
  o.put((u8)(v >> 8));
  o.put((u8)v);
}
void MIF2_close(Out &o, int, const MsgArg *) {
  event(o, MSG_EV_CLOSE);
  o.put(']');
}
// Only the text before the first slash is kept. Code 25 is switched on before it and off after it,
// so the width flag ends at 0 even if it was set before.
void MIF2_font(Out &o, int n, const MsgArg *a) {
  o.put(25);
  o.put(1);
  const char *t = arg_text(n, a, 0);
  o.text(t, strchr(t, '/'));
  o.put(25);
  o.put(0);
}
void MIF2_label(Out &o, int n, const MsgArg *a) {
  event(o, MSG_EV_LABEL);
  o.text(arg_text(n, a, 0));
  o.put(0);
  o.put(']');
}
void MIF2_gaiji(Out &o, int n, const MsgArg *a) {
  o.put(0xAD);
  o.put((u8)(arg_number(n, a, 0) + 160));
}
void MIF2_code(Out &o, int n, const MsgArg *a) {
  const u8 c = (u8)arg_number(n, a, 0);
  if (c == kCodeCall) {
    tell_call_dropped();
    return;
  }
  o.put(c);
}

// Writes font code 23 with a 24-bit index of rubyFont and a 32-bit argument, high bytes first. If
// rubyFont has no index, nothing is written.
void ruby_call(Out &o, u32 argument) {
  const s32 index = zgl_font_ext_index(rubyFont);
  if (index < 0) return;
  const u8 code[8] = {23,
                      (u8)(index >> 16),
                      (u8)(index >> 8),
                      (u8)index,
                      (u8)(argument >> 24),
                      (u8)(argument >> 16),
                      (u8)(argument >> 8),
                      (u8)argument};
  o.put_n(code, sizeof code);
}

// The argument is base/reading. The base goes out as normal text after a call of kind 0; the
// reading goes into a zero-width block, so it adds nothing to the line's width. For AB/abc the
// second call carries 0x10000003: kind 1 and three characters. Kind 2 then brings the pen back.
void MIF2_ruby(Out &o, int n, const MsgArg *a) {
  const char *t = arg_text(n, a, 0);
  const char *slash = strchr(t, '/');
  const char *reading = slash ? slash + 1 : t + strlen(t);
  ruby_call(o, 0);
  o.text(t, slash ? slash : reading);
  o.put('/');
  o.put('[');
  u32 chars = 0;
  for (const u8 *r = (const u8 *)reading; *r && *r != '/'; ++chars) r += (*r > 141 && r[1]) ? 2 : 1;
  ruby_call(o, 1u << 28 | (chars & 0xFF));
  o.put(24);
  o.put(1);
  o.text(reading, strchr(reading, '/'));
  o.put(24);
  o.put(0);
  ruby_call(o, 2u << 28);
  o.put(']');
}

typedef void (*MsgHandler)(Out &o, int count, const MsgArg *args);
struct MsgFunc {
  MsgHandler handler;
  const char *name;
};

const MsgFunc mfunc[] = {
    {MIF2_clear, "clear"}, {MIF2_waitkey, "waitkey"}, {MIF2_dummy, "signal"}, {MIF2_wait, "wait"},
    {MIF2_color, "color"}, {MIF2_close, "close"},     {MIF2_dummy, "tips"},   {MIF2_ruby, "ruby"},
    {MIF2_font, "font"},   {MIF2_label, "label"},     {MIF2_gaiji, "gaiji"},  {MIF2_code, "code"},
    {nullptr, nullptr},
};

const MsgFunc *find_func(const char *name) {
  for (const MsgFunc *f = mfunc; f->name; ++f)
    if (!strcmp(f->name, name)) return f;
  return nullptr;
}

// A token without its surrounding blanks, in place.
char *trim(char *t) {
  while (*t == ' ' || *t == '\t') ++t;
  size_t n = strlen(t);
  while (n && (t[n - 1] == ' ' || t[n - 1] == '\t')) t[--n] = 0;
  return t;
}

// A leading digit, or a minus before one, makes a number; 0x selects base 16. Quotes force a
// string, so a quoted 12 stays text. A $ argument leaves the slot as convert_block zeroed it:
// number 0.
void set_args(MsgArg *args, int count, char **tokens) {
  for (int i = 0; i < count; ++i) {
    char *t = tokens[i];
    if (t[0] >= '0' && t[0] <= '9') {
      args[i].type = 0;
      if (t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        args[i].value = PARSE_int(t + 2, -1, 16);
      else
        args[i].value = PARSE_int(t, -1, 10);
    } else if (t[0] == '-' && t[1] >= '0' && t[1] <= '9') {
      args[i].type = 0;
      args[i].value = PARSE_int(t, -1, 10);
    } else if (t[0] == '$') {
      // keeps the slot as it is
    } else {
      if (t[0] == '"') {
        ++t;
        if (char *q = strchr(t, '"')) *q = 0;
      }
      args[i].type = 1;
      args[i].value = (s32)(uintptr_t)t;
    }
  }
}

// One command block's content (zero-terminated, at most kBlockBytes).
void convert_block(Out &o, char *content) {
  const char *const end = content + strlen(content);
  // Whether the token ended at a delimiter (its type is then the delimiter).
  auto ended = [end](const char *t) { return t + strlen(t) < end; };
  char *tok = STR_tokenGetNext(content, ",();");
  while (tok) {
    // ended must be asked before trim: trim shortens a token with trailing blanks, and the last
    // one would then seem to end at a delimiter.
    const bool open = ended(tok) && STR_tokenGetType() == '(';
    const MsgFunc *f = find_func(trim(tok));
    if (!f) {
      o.text(tok);
      tok = STR_tokenGetNext(nullptr, ",();");
      continue;
    }
    char *arg_tokens[kMaxArgs];
    MsgArg args[kMaxArgs] = {};
    int count = 0;
    if (open) {
      while (char *a = STR_tokenGetNext(nullptr, ",();")) {
        const bool closes = ended(a) && STR_tokenGetType() == ')';
        a = trim(a);
        if (*a && count < kMaxArgs) arg_tokens[count++] = a;
        if (closes) break;
      }
    }
    set_args(args, count, arg_tokens);
    if (f->handler) f->handler(o, count, args);
    // A command without arguments ends the block: of "clear, close" only clear is converted.
    if (!count) return;
    tok = STR_tokenGetNext(nullptr, ",();");
  }
}

// Counts nesting of the one bracket kind found at p: for [a[b]c] the result is the last bracket,
// not the inner one. Null when p is no opening bracket or no match comes before end.
const char *match_bracket(const char *p, const char *end) {
  const char open = *p;
  const char close = open == '[' ? ']' : open == '{' ? '}' : open == '(' ? ')' : 0;
  if (!close) return nullptr;
  int depth = 0;
  for (; p < end && *p; ++p) {
    if (*p == open) ++depth;
    if (*p == close && --depth == 0) return p;
  }
  return nullptr;
}

// ---- converted text

// Inside a zero-width block: characters and codes, two-byte above 141.
u32 element_size_inner(const u8 *p) {
  if (is_code(*p)) return 1 + code_params(p);
  return (*p > 141 && p[1]) ? 2 : 1;
}

// Bytes of the element at `p` of converted text (a character, a code, a
// new line or a whole block), never past its zero byte.
u32 element_size(const u8 *p) {
  const u8 c = *p;
  if (!c) return 0;
  if (is_code(c)) return 1 + code_params(p);
  if (c == '/' && p[1] == '[') {
    const u8 *q = p + 2;
    if (*q >= 0x80) {
      const u8 ev = *q++;
      if (ev == MSG_EV_WAITKEY || ev == MSG_EV_82 || ev == MSG_EV_WAIT) {
        ++q;  // the argument, which may be 0
      } else if (ev == MSG_EV_LABEL) {
        while (*q) ++q;
        // the label's zero byte belongs to the block
        if (q[1] == ']') return (u32)(q + 2 - p);
        return (u32)(q - p);
      }
      if (*q == ']') ++q;
      return (u32)(q - p);
    }
    while (*q && *q != ']') q += element_size_inner(q);
    // The loop above moves by whole elements, so a code's parameter byte that equals the bracket
    // does not end the block early.
    if (*q == ']') ++q;
    return (u32)(q - p);
  }
  if (c >= 160 && p[1]) return 2;
  return 1;
}

}  // namespace

// The low byte of the packed size is subtracted from the byte above it and 1 is added: 0x0C03
// gives 12 - 3 + 1 = 10. Without a proportional entry, or with the flag clear and forced false,
// the width is a fixed 20.
s32 msg_char_width(u8 c1, u8 c2, bool forced) {
  if (forced || (ctrlCodeFlags & 1)) {
    const s32 index = zglFontCheckProportional(c1, c2);
    if (index >= 0) {
      const u32 s = zglFontGetProportionalSize(index);
      return (s32)((s >> 8) & 255) - (s32)(s & 255) + 1;
    }
  }
  return 20;
}

extern "C" {

void MSG_init(void) { ctrlCodeFlags = 0; }

const char *matchBracket(const char *text) { return text ? match_bracket(text, text + strlen(text)) : nullptr; }

// Always returns 0; the result is in out and cnvCW. One byte of size is held back so the closing
// zero fits. A negative length means up to the zero byte, and a zero byte before length ends the
// text too.
s32 MSG_convert(u8 *out, s32 size, const char *text, s32 length) {
  if (!out || size <= 0) return 0;
  Out o{out, out + size - 1};
  const u8 *t = (const u8 *)(text ? text : "");
  const u32 n = length < 0 ? (u32)strlen((const char *)t) : (u32)length;
  s32 line = 0, longest = 0;
  for (u32 i = 0; i < n && t[i];) {
    const u8 c = t[i];
    if (c == 10) {
      if (line > longest) longest = line;
      line = 0;
      o.put(10);
      ++i;
    } else if (is_code(c)) {
      u32 k = 1 + code_params(t + i);
      if (i + k > n) k = n - i;
      if (c == kCodeCall) {
        tell_call_dropped();
      } else {
        if (k > 1) note_code25(t + i);
        o.put_n(t + i, k);
      }
      i += k;
    } else if (c == '/' && i + 1 < n && t[i + 1] == '[') {
      const char *close = match_bracket((const char *)t + i + 1, (const char *)t + n);
      if (!close) {
        // With no matching bracket only the slash is dropped: /[abc comes out as [abc.
        ++i;
        continue;
      }
      const u8 *content = t + i + 2;
      u32 bytes = (u32)((const u8 *)close - content);
      if (bytes > kBlockBytes) {
        if (!mm.block_long_told) pc_log("msg: a command block longer than %u bytes is cut", kBlockBytes);
        mm.block_long_told = true;
        bytes = kBlockBytes;
      }
      char block[kBlockBytes + 1];
      memcpy(block, content, bytes);
      block[bytes] = 0;
      // A block's output goes in whole or not at all.
      u8 staged[2 * kBlockBytes + 64];
      Out b{staged, staged + sizeof staged};
      convert_block(b, block);
      o.put_n(staged, (size_t)(b.p - staged));
      // Goes on from the closing bracket, not from the copied bytes, so the tail of a cut block is
      // not read as text.
      i = (u32)((const u8 *)close - t) + 1;
    } else if (c > 141) {
      // A control byte is never the second half of a character.
      if (i + 1 < n && t[i + 1] >= 32) {
        o.put_n(t + i, 2);
        i += 2;
      } else {
        o.put(c);
        ++i;
      }
      ++line;
    } else {
      o.put(c);
      ++i;
      ++line;
    }
  }
  *o.p = 0;
  if (o.over) {
    if (!mm.convert_full_told) pc_log("msg: a converted text longer than its %d-byte buffer is cut", size);
    mm.convert_full_told = true;
  }
  cnvCW = longest;
  return 0;
}

// Returns the new length, or -1 with the queue unchanged. The sum must stay below the capacity
// because MSG_queuePop writes a zero byte at buffer[length]: with capacity 100 and 60 queued, 39
// more bytes fit and 40 do not.
s32 MSG_queuePush(sMsgQueue *q, const u8 *text, s32, s32 size) {
  if (!q || !q->buffer || !text) return -1;
  if (size < 0) size = MSG_getSize(text);
  if ((s32)q->length + size >= (s32)q->capacity || q->length < 0) return -1;
  memcpy(q->buffer + q->length, text, (size_t)size);
  q->length = (s16)(q->length + size);
  return q->length;
}

// strlen would stop at a label's inner zero byte or at a zero parameter; stepping by elements
// counts past both.
s32 MSG_getSize(const u8 *text) {
  if (!text) return 0;
  const u8 *p = text;
  while (*p) p += element_size(p);
  return (s32)(p - text);
}

// Copies converted text to out until a new line, an event, max characters, a full buffer or the
// end of the queue. last_code is 10 for a new line, the event's code for an event, and 0
// otherwise. The result is in bytes; codes and blocks do not count toward max. chars and width
// keep adding over calls until MSG_queueReset clears them.
s32 MSG_queuePop(sMsgQueue *q, u8 *out, s32 max, u32 out_bytes) {
  if (!q || !q->buffer || !out || !out_bytes) return 0;
  if (max < 0) max = 1024;
  if (q->length < 0 || q->length >= q->capacity) q->length = 0;
  if (q->read < 0 || q->read > q->length) q->read = q->length;
  q->buffer[q->length] = 0;
  zglFontGetStringWidth(" ");
  q->last_code = 0;
  u8 *o = out;
  u8 *const o_end = out + out_bytes - 1;  // kept for the zero byte
  const u8 *const base = q->buffer;
  const u8 *p = base + q->read;
  const u8 *const end = base + q->length;
  s32 taken = 0;
  auto room = [&](u32 n) { return (u32)(o_end - o) >= n; };
  bool full = false;
  while (p < end && taken < max) {
    const u8 c = *p;
    if (c == 10) {
      if (!room(1)) break;
      *o++ = 10;
      ++p;
      q->last_code = 10;
      break;
    }
    if (is_code(c)) {
      const u32 n = element_size(p);
      if (!room(n)) {
        full = true;
        break;
      }
      if (n > 1) note_code25(p);
      memcpy(o, p, n);
      o += n;
      p += n;
      continue;
    }
    if (!c) {
      ++p;
      continue;
    }
    if (c == ' ' && q->width == 0 && q->read != 0 && p + 2 < end && p[2] != ' ') {
      ++p;
      continue;
    }
    // Wrapping happens only at a blank, which itself turns into the new line: width 180 plus 20
    // measured after it breaks at a wrap_width of 200.
    if (c == ' ' && q->width + zglFontGetStringWidth2((const char *)p + 1, 2) >= q->wrap_width) {
      if (!room(1)) break;
      *o++ = 10;
      ++p;
      q->last_code = 10;
      break;
    }
    if (c == '/' && p + 1 < end && p[1] == '[') {
      const u32 n = element_size(p);
      if (p[2] >= 0x80) {
        const u8 ev = p[2];
        // An event puts nothing in out. It is reported through last_code and, for some events,
        // arg, and it ends the call with read moved past it, so the next call goes on with the
        // text behind it.
        q->last_code = ev;
        if (ev == MSG_EV_WAITKEY || ev == MSG_EV_82 || ev == MSG_EV_WAIT) q->arg = p[3];
        if (ev == MSG_EV_LABEL) q->arg = (s32)(uintptr_t)(p + 3);
        p += n;
        break;
      }
      // zero-width: its characters and codes, with no width
      const u8 *b = p + 2, *b_end = p + n - (p[n - 1] == ']' ? 1 : 0);
      if (!room((u32)(b_end - b))) {
        full = true;
        break;
      }
      for (; b < b_end; ++b) *o++ = *b;
      p += n;
      continue;
    }
    if (c >= 160 && p + 1 < end) {
      if (!room(2)) {
        full = true;
        break;
      }
      *o++ = p[0];
      *o++ = p[1];
      q->width = (s16)(q->width + msg_char_width(p[0], p[1], false));
      p += 2;
      ++taken;
      continue;
    }
    const u8 *after = p + 1;
    const u32 euc = zglFontAscii2Euc(c, &after);
    const u32 n = euc > 0xFF ? 2 : 1;
    if (!room(n)) {
      full = true;
      break;
    }
    if (n == 2) {
      *o++ = (u8)(euc >> 8);
      *o++ = (u8)euc;
      q->width = (s16)(q->width + msg_char_width((u8)(euc >> 8), (u8)euc, true));
    } else {
      *o++ = (u8)euc;
      q->width = (s16)(q->width + 8);
    }
    p = after;
    ++taken;
  }
  if (full && !mm.pop_room_told) {
    pc_log("msg: a line longer than its %u-byte buffer goes on on the next line", out_bytes);
    mm.pop_room_told = true;
  }
  *o = 0;
  q->read = (s16)(p - base);
  q->chars = (s16)(q->chars + taken);
  return (s32)(o - out);
}

// Measures from read up to the next event without taking anything. Code 25 is skipped, not
// applied, so widths go by the flag as it stands. An empty or invalid queue gives all zeros.
s32 MSG_queueGetInfo(const sMsgQueue *q, sMsgInfo *info) {
  sMsgInfo r{};
  if (q && q->buffer && q->read >= 0 && q->read < q->length && q->length < q->capacity) {
    const u8 *p = q->buffer + q->read, *end = q->buffer + q->length;
    s32 chars = 0, width = 0;
    auto end_line = [&] {
      if (chars > r.longest) r.longest = chars;
      if (width > r.widest) r.widest = width;
    };
    while (p < end && *p) {
      const u8 c = *p;
      if (c == 10) {
        end_line();
        ++r.lines;
        chars = width = 0;
        ++p;
        continue;
      }
      if (c == '/' && p[1] == '[' && p[2] >= 0x80) break;
      const u32 n = element_size(p);
      if (is_code(c) || (c == '/' && p[1] == '[')) {
        p += n;
        continue;
      }
      if (c >= 160 && n == 2) {
        width += msg_char_width(p[0], p[1], false);
      } else {
        const u8 *after = p + 1;
        const u32 euc = zglFontAscii2Euc(c, &after);
        width += euc > 0xFF ? msg_char_width((u8)(euc >> 8), (u8)euc, true) : 8;
        p = after;
        ++chars;
        continue;
      }
      ++chars;
      p += n;
    }
    end_line();
    // A last line without a new line counts only if it has characters: ab, new line, cd gives 2
    // lines, while ab, new line gives 1.
    if (chars) ++r.lines;
  }
  if (info) *info = r;
  return r.lines;
}

// The low byte picks the extent: 0 empties the queue, 10 clears only chars and width, other values
// leave the queue alone. Bit 0x100 sets the width flag and its absence clears all flags, also for
// a null queue.
void MSG_queueReset(sMsgQueue *q, s32 how) {
  if (how & 0x100)
    ctrlCodeFlags |= 1;
  else
    ctrlCodeFlags = 0;
  if (!q) return;
  if ((how & 0xFF) == 0) {
    q->read = q->length = 0;
    q->chars = q->width = 0;
  } else if ((how & 0xFF) == 10) {
    q->chars = q->width = 0;
  }
}

// Copies one line and moves the caller's pointers: in goes behind the new line, or becomes null
// after the last line, which makes the next call return 0. out_end must itself be writable, since
// the closing zero can land on it. Flag 1 keeps blocks as they are; flag 2 copies the new line.
s32 MSG_copyln(sMsgCopy *c) {
  if (!c || !c->out || !c->in || !*c->out || !*c->in || !c->out_end) return 0;
  u8 *o = *c->out;
  const u8 *p = *c->in;
  s32 width = 0;
  bool full = false;
  auto room = [&](u32 n) { return (u32)(c->out_end - o) >= n; };
  auto put = [&](const u8 *s, u32 n) {
    if (!room(n)) {
      // The piece is dropped but the line is still read to its end, so the next call starts at the
      // following line.
      full = true;
      return;
    }
    memcpy(o, s, n);
    o += n;
  };
  while (*p && *p != 10) {
    const u8 ch = *p;
    const u32 n = element_size(p);
    if (is_code(ch)) {
      if (n > 1) note_code25(p);
      put(p, n);
    } else if (ch == '/' && p[1] == '[') {
      if (c->flags & 1) {
        put(p, n);
      } else if (p[2] < 0x80) {
        const u32 inner = n - 2 - (p[n - 1] == ']' ? 1 : 0);
        put(p + 2, inner);
      }
    } else if (ch >= 160 && n == 2) {
      put(p, 2);
      if (!full) width += msg_char_width(p[0], p[1], false);
    } else {
      const u8 *after = p + 1;
      const u32 euc = zglFontAscii2Euc(ch, &after);
      const u8 two[2] = {(u8)(euc >> 8), (u8)euc};
      if (euc > 0xFF) {
        put(two, 2);
        if (!full) width += msg_char_width(two[0], two[1], true);
      } else {
        put(two + 1, 1);
        if (!full) width += 8;
      }
      p = after;
      continue;
    }
    p += n;
  }
  if (full && !mm.pop_room_told) {
    pc_log("msg: a line longer than its buffer is cut");
    mm.pop_room_told = true;
  }
  if (*p == 10) {
    if (c->flags & 2) {
      const u8 nl = 10;
      put(&nl, 1);
    }
    ++p;
    *c->in = p;
  } else {
    *c->in = nullptr;
  }
  *o = 0;
  *c->out = o;
  return width;
}

void MSG_send(void) {}
void MSG_dump(void) {}

void MBUF_init(void) {
  for (msg_buffer &b : msgBuffer) b.flags = 0;
}

msg_buffer *MBUF_create2(void) {
  for (msg_buffer &b : msgBuffer) {
    if (b.flags & 1) continue;
    b.flags = 1;
    b.size = 2048;
    b.lines = nullptr;
    b.area = b.data;
    return &b;
  }
  return nullptr;
}

// The data starts with one 4-byte pointer per line, followed by the lines, each rounded up to 4
// bytes. Five lines of 10 bytes take 20 + 5 * 12 = 80 bytes, and area points behind them. Null
// when they do not fit or all buffers are taken.
msg_buffer *MBUF_create(s32 line_size, s32 lines) {
  if (line_size < 0 || lines < 0) return nullptr;
  const u32 area = ((u32)line_size + 3) & ~3u;
  if (4u * (u32)lines + (u32)lines * area > sizeof(msg_buffer::data)) {
    pc_log("msg: %d lines of %d bytes do not fit a message buffer", lines, line_size);
    return nullptr;
  }
  for (msg_buffer &b : msgBuffer) {
    if (b.flags & 1) continue;
    b.flags = 1;
    b.size = 0;
    b.lines = (u8 **)b.data;
    u8 *at = b.data + 4 * lines;
    for (s32 i = 0; i < lines; ++i, at += area) {
      b.lines[i] = at;
      if (area) *at = 0;
    }
    b.area = at;
    return &b;
  }
  return nullptr;
}

void MBUF_dispose(msg_buffer *b) {
  if (b >= msgBuffer && b < msgBuffer + MSG_BUFFERS) b->flags = 0;
}

// The kind is the top four bits. Kind 0 notes where the base starts; kind 1 notes its end, raises
// the pen by 4 and moves it back to centre n characters of width 8; kind 2 restores both. With
// rubyX1 100, rubyX2 160 and n 3, the reading starts at 160 - (30 + 12) = 118 and ends at 142,
// centred on 130. The calls must come in this order, as they share rubyX1 and rubyX2.
void rubyFont(sFontRender *r, u32 argument) {
  if (!r) return;
  const u32 kind = argument >> 28;
  const s32 n = (s32)(argument & 0xFF);
  if (kind == 0) {
    rubyX1 = r->x;
  } else if (kind == 1) {
    rubyX2 = r->x;
    r->y = (s16)(r->y - 4);
    r->x = (s16)(r->x - ((rubyX2 - rubyX1) / 2 + 4 * n));
  } else if (kind == 2) {
    r->x = (s16)rubyX2;
    r->y = (s16)(r->y + 4);
  }
  r->style |= 0x40;
}


}  // extern "C"
