// Class packs, the class database and the loader: class files read in place
// from relocated packs into heap records, linked and initialised on first use.
// Pack and class bytes are outside data: every offset, count and index is
// checked, and a class that does not read cleanly is refused.
#include <cstdio>
#include <cstring>

#include "game1/script/natives/natives.h"
#include "game1/script/natives/toolkit.h"
#include "game1/script/vm_internal.h"
#include "platform/console/log.h"

namespace {

// The bucket count has to be a power of two, because a name's hash is cut to a chain index with a
// mask of kBuckets - 1. The chain table is allocated as 4 bytes per bucket, since pointers are 32
// bits wide here, and they are stored in u32 fields throughout.
constexpr int kBuckets = kJvmBuckets;
// Class initialisers may nest this deep, one thread per level. At the limit jvm_init_thread gives
// null, and process_class logs the class and leaves its initialiser unrun.
constexpr int kInitLevels = 8;

// Loader state shared by all the calls below. The pointers lead into the script heap, so initVM
// sets them anew after it has started the heap, and jvm_classes_trim drops threads and class links
// that lie past a heap mark.
struct LoaderState {
  ClassEntry **entries = nullptr;  // 512 chain heads
  ScriptThread *init_threads[kInitLevels] = {};
  // Number of class initialisers running now, which is also the index of the thread the next one
  // will use. It is raised just before the call and lowered just after it.
  int init_level = 0;
  StringUtf *attr_source_file = nullptr, *attr_inner_classes = nullptr, *attr_code = nullptr,
            *attr_exceptions = nullptr, *attr_line_numbers = nullptr, *attr_constant_value = nullptr,
            *attr_local_variables = nullptr;
};
LoaderState ls;

// Rounds up to a whole word: 0 stays 0, 1 becomes 4, 5 becomes 8. Static and instance fields both
// take their storage in these steps.
u32 round4(u32 v) { return (v + 3) & ~3u; }

// ---- packs

u32 rd32(const u8 *p) { return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24; }
// Built from single bytes, like rd32, so the address needs no alignment. Pack headers are
// little-endian, while the class files inside them are big-endian and go through be16 and be32.
u16 rd16(const u8 *p) { return (u16)(p[0] | p[1] << 8); }

// Compares by subtraction so that a huge length cannot wrap. With off 10, len 0xFFFFFFFF and size
// 20, off + len would wrap to 9 and pass, while len <= size - off asks for at most 10 and fails.
bool range_ok(u32 off, u32 len, u32 size) { return off <= size && len <= size - off; }

// Every group and entry, and every name and data range they name, lie inside
// the pack's `size` bytes; offsets may already be addresses (relocated).
bool pack_layout_ok(const u8 *pack, u32 size) {
  if (size < sizeof(PdbHeader) || rd32(pack) != PDB_MAGIC) return false;
  // In a relocated pack the name and data fields hold addresses, so the pack's own address is
  // subtracted before the range test. An address below the pack wraps to a very large offset and
  // fails the same test, so no separate lower bound is needed.
  const bool relocated = rd16(pack + 4) == 1;
  const u32 base = relocated ? (u32)(uintptr_t)pack : 0;
  const u32 groups = rd16(pack + 6);
  u32 off = sizeof(PdbHeader);
  for (u32 g = 0; g < groups; g++) {
    if (!range_ok(off, sizeof(PdbGroup), size)) return false;
    const u32 count = rd16(pack + off + 6);
    if (!range_ok(rd32(pack + off) - base, rd16(pack + off + 4), size)) return false;
    off += sizeof(PdbGroup);
    // The whole entry array is tested before the loop reads it. The count comes from 16 bits, so
    // the product cannot overflow.
    if (!range_ok(off, count * (u32)sizeof(PdbEntry), size)) return false;
    for (u32 e = 0; e < count; e++, off += sizeof(PdbEntry)) {
      const u8 *r = pack + off;
      if (!range_ok(rd32(r) - base, rd16(r + 4), size) || !range_ok(rd32(r + 8) - base, rd32(r + 12), size))
        return false;
    }
  }
  return true;
}

// A group's entries follow its header directly, and the next group follows the last entry. The
// step is only valid on a pack whose entry counts have passed pack_layout_ok.
PdbGroup *next_group(PdbGroup *g) { return (PdbGroup *)((PdbEntry *)(g + 1) + g->entry_count); }

// The address must already be relocated. The length is compared first, so memcmp reads no more
// than the stored name's length.
bool text_is(u32 addr, u32 len, const char *text, size_t text_len) {
  return len == text_len && memcmp((const void *)(uintptr_t)addr, text, len) == 0;
}

// ---- class entries

ClassEntry *lookup_entry(StringUtf *name, bool create) {
  // Accepting null lets callers pass the result of a failed interning straight in and get null
  // back. With create false nothing is allocated, not even the chain table.
  if (!name) return nullptr;
  if (!ls.entries) {
    if (!create) return nullptr;
    ls.entries = (ClassEntry **)xmalloc(kBuckets * 4, HEAP_TAG_TABLE);
    if (!ls.entries) return nullptr;
  }
  ClassEntry **head = &ls.entries[name->bucket & (kBuckets - 1)];
  // Names are interned, so equal text means equal pointer and no text is compared. A name that did
  // not come from the intern table would not be found here.
  for (ClassEntry *e = *head; e; e = e->next)
    if (e->name == name) return e;
  if (!create) return nullptr;
  // The cls field is not set here although loadClass tests it at once, so xmalloc has to hand out
  // zeroed memory. newClass and read_pool depend on the same thing.
  ClassEntry *e = (ClassEntry *)xmalloc(sizeof(ClassEntry), HEAP_TAG_TABLE);
  if (!e) return nullptr;
  e->name = name;
  e->next = *head;
  *head = e;
  return e;
}

// ---- descriptors (bounded by the interned length)

ScriptClass *class_from_sig(const char *&p, const char *end);

// Adds up the words of the types from p on and leaves p after the last character used. It stops at
// the first character that is no type, consuming it, which is how the ')' of a method descriptor
// ends the arguments. For "(IJLa;[J)V" it counts 1 + 2 + 1 + 1 = 5 and leaves p at 'V', since an
// array is one word whatever it holds.
int sizeof_descriptor(const char *&p, const char *end) {
  int sum = 0;
  while (p < end) {
    const char c = *p++;
    switch (c) {
      case '(':
      case 'V': break;
      case 'B': case 'C': case 'F': case 'I': case 'S': case 'Z': sum += 1; break;
      case 'D': case 'J': sum += 2; break;
      case 'L':
        sum += 1;
        while (p < end && *p != ';') p++;
        if (p < end) p++;
        break;
      case '[':
        sum += 1;
        while (p < end && *p == '[') p++;
        if (p < end && *p == 'L') {
          while (p < end && *p != ';') p++;
          if (p < end) p++;
        } else if (p < end) {
          p++;
        }
        break;
      default: return sum;
    }
  }
  return sum;
}

// Word counts of a method descriptor; false when it is not "(...)R".
bool method_descriptor(const StringUtf *d, int *args, int *result, char *letter) {
  if (!d || d->length < 3 || d->text[0] != '(') return false;
  const char *p = d->text, *end = d->text + d->length;
  if (!memchr(p, ')', d->length)) return false;
  *args = sizeof_descriptor(p, end);
  if (p >= end) return false;
  *letter = *p;
  *result = sizeof_descriptor(p, end);
  // Arguments are limited to 255 words, with a long or double counting as two.
  return *args <= 255;
}

// Interns the text first, because the class table is keyed by interned names. A name that starts
// with '[' goes to loadArray, which builds the class instead of looking for a file.
ScriptClass *load_named(const char *text, int len) {
  StringUtf *name = loadConstString2(text, len);
  if (!name) return nullptr;
  return name->text[0] == '[' ? loadArray(name) : loadClass(name);
}

// Reads one type at p and moves p past it. A primitive letter gives the class made by initVM,
// while 'L' and '[' may load a class and so run its initialiser. For "Lfoo/Bar;" the name passed
// on is "foo/Bar", but for "[Lfoo/Bar;" it is the whole text, as array classes are named by their
// descriptor.
ScriptClass *class_from_sig(const char *&p, const char *end) {
  if (p >= end) return nullptr;
  const char *start = p;
  switch (*p++) {
    case 'B': return classByte;
    case 'C': return classChar;
    case 'D': return classDouble;
    case 'F': return classFloat;
    case 'I': return classInt;
    case 'J': return classLong;
    case 'S': return classShort;
    case 'Z': return classBoolean;
    case 'L': {
      const char *q = p;
      while (q < end && *q != ';') q++;
      if (q >= end || q == p) return nullptr;
      const char *name = p;
      p = q + 1;
      return load_named(name, (int)(q - name));
    }
    case '[': {
      while (p < end && *p == '[') p++;
      if (p >= end) return nullptr;
      if (*p == 'L') {
        while (p < end && *p != ';') p++;
        if (p >= end) return nullptr;
      }
      p++;
      return load_named(start, (int)(p - start));
    }
    default: return nullptr;
  }
}

// ---- reading a class file

struct ClassReader {
  DataBuffer *r;
  ScriptClass *c;
  u8 *tags;
  const char *why;
};

// Gives null for index 0, an index past the pool, an entry of another kind and an empty text,
// whose pool word stays 0. Callers therefore need one null test for all of these.
StringUtf *utf8_at(const ClassReader &cr, u32 index) {
  if (index == 0 || index >= cr.c->pool_size || cr.tags[index] != POOL_UTF8) return nullptr;
  return (StringUtf *)(uintptr_t)cr.c->pool[index];
}

// Keeps the first reason, so an outer step that fails because an inner one did cannot replace the
// more exact message. It returns false so that callers can return its result directly.
bool fail(ClassReader &cr, const char *why) {
  if (!cr.why) cr.why = why;
  return false;
}

// Reads the constants in two passes, because a class or string entry may name a text that comes
// later in the pool. Afterwards class and string entries hold the interned text itself, while
// member references still hold packed indexes that getField and getMethodSignatureClass check when
// they are used.
bool read_pool(ClassReader &cr) {
  DataBuffer *r = cr.r;
  ScriptClass *c = cr.c;
  const u32 count = DataBuffer_getUShortAt(r);
  c->pool_size = (u16)count;
  if (count == 0) return true;
  // Five bytes per constant: a 4-byte value array followed by a 1-byte tag array. Index 0 names no
  // constant, so its value word is used to keep the address of the tags.
  c->pool = (u32 *)xmalloc(count * 5, HEAP_TAG_OBJECT);
  if (!c->pool) return fail(cr, "no heap for its constant pool");
  cr.tags = (u8 *)(c->pool + count);
  c->pool[0] = (u32)(uintptr_t)cr.tags;
  for (u32 k = 1; k < count; k++) {
    const u8 tag = (u8)DataBuffer_getUByteAt(r);
    cr.tags[k] = tag;
    switch (tag) {
      case POOL_UTF8: {
        const u32 len = DataBuffer_getUShortAt(r);
        // The stored length counts one byte beyond the text, so 0 is refused and 1 means an empty
        // text. For a length of 5, four characters are interned and five bytes are skipped.
        if (len == 0 || (u32)(r->end - r->pos) < len) return fail(cr, "a text runs past the class");
        if (len > 1) {
          StringUtf *s = loadConstString((const char *)r->pos, (int)len - 1);
          if (!s) return fail(cr, "no heap for its names");
          c->pool[k] = (u32)(uintptr_t)s;
        }
        DataBuffer_seek(r, (int)len);
        break;
      }
      case POOL_INTEGER:
      case POOL_FLOAT: c->pool[k] = DataBuffer_getUIntAt(r); break;
      case POOL_LONG:
      case POOL_DOUBLE:
        // A long or double takes two pool indexes, and the second must exist before it is written.
        // The high word goes into the first and the low word into the second, whose tag becomes 0
        // so that no reference can name it.
        if (k + 1 >= count) return fail(cr, "a long constant ends its pool");
        c->pool[k] = DataBuffer_getUIntAt(r);
        c->pool[k + 1] = DataBuffer_getUIntAt(r);
        cr.tags[++k] = 0;
        break;
      case POOL_CLASS:
      case POOL_STRING: c->pool[k] = DataBuffer_getUShortAt(r); break;
      case POOL_FIELDREF:
      case POOL_METHODREF:
      case POOL_IMETHODREF:
      case POOL_NAMETYPE: {
        const u32 a = DataBuffer_getUShortAt(r);
        // Two 16-bit indexes share a word, the first in the low half. Class 5 with name-and-type
        // 12 is kept as 0x000C0005. For a name-and-type entry the low half is the name and the
        // high half the descriptor.
        c->pool[k] = a | DataBuffer_getUShortAt(r) << 16;
        break;
      }
      default: return fail(cr, "a constant of a kind the machine does not run (lambda, method handle or unknown)");
    }
    // Reads past the end give 0 and set the error flag, so one test after each constant is enough.
    if (r->error) return fail(cr, "it is truncated in its constant pool");
  }
  for (u32 k = 1; k < count; k++) {
    if (cr.tags[k] != POOL_CLASS && cr.tags[k] != POOL_STRING) continue;
    const u32 idx = c->pool[k];
    if (idx >= 1 && idx < count && cr.tags[idx] == POOL_UTF8) {
      c->pool[k] = c->pool[idx];
    } else {
      // A class or string entry whose index leads to no text is not fatal here. Its tag becomes 0,
      // so whatever refers to it later fails the tag test.
      c->pool[k] = 0;
      cr.tags[k] = 0;
    }
  }
  return true;
}

enum class AttrOf { Class, Field, Method };

// Walks an attribute list and takes only Code for methods and ConstantValue for fields. Attribute
// names are compared by pointer with those interned in initVM, which must have run first. The
// owner may be null for AttrOf::Class, as nothing is stored then.
bool read_attributes(ClassReader &cr, AttrOf of, void *owner) {
  DataBuffer *r = cr.r;
  const u32 count = DataBuffer_getUShortAt(r);
  for (u32 i = 0; i < count; i++) {
    StringUtf *name = utf8_at(cr, DataBuffer_getUShortAt(r));
    const u32 len = DataBuffer_getUIntAt(r);
    if (r->error || (u32)(r->end - r->pos) < len) return fail(cr, "an attribute runs past the class");
    const u32 start = DataBuffer_getPos(r);
    if (of == AttrOf::Method && name && name == ls.attr_code) {
      ScriptMethod *m = (ScriptMethod *)owner;
      m->max_stack = (u16)DataBuffer_getUShortAt(r);
      m->max_locals = (u16)DataBuffer_getUShortAt(r);
      const u32 code_len = DataBuffer_getUIntAt(r);
      // The 16-bit limit on code length matches branch targets, which are also 16 bits wide. The
      // length is held against both the attribute and the bytes left in the class.
      if (code_len > 0xFFFF || code_len > len || (u32)(r->end - r->pos) < code_len)
        return fail(cr, "a method's code runs past its attribute");
      m->code_length = code_len;
      // The code is not copied: it points into the class file's bytes in the pack, which must stay
      // in memory for as long as the method can run.
      m->code = code_len ? (void *)r->pos : nullptr;
      DataBuffer_seek(r, (int)code_len);
      // Skips the exception table, whose entries are 8 bytes each. The attributes nested inside
      // Code are then walked as AttrOf::Class, which checks their bounds, stores nothing and goes
      // no deeper.
      DataBuffer_seek(r, (int)(DataBuffer_getUShortAt(r) * 8));
      if (!read_attributes(cr, AttrOf::Class, nullptr)) return false;
      if (r->error || DataBuffer_getPos(r) > start + len) return fail(cr, "a Code attribute overruns its length");
    } else if (of == AttrOf::Field && name && name == ls.attr_constant_value) {
      ScriptField *f = (ScriptField *)owner;
      // For now value holds the pool index of the constant. link_class moves it aside for static
      // fields before it puts the storage address here.
      f->value = DataBuffer_getUShortAt(r);
      f->flags |= SCRIPT_FIELD_CONST;
    }
    // Moves to the declared end whatever was read, so unknown attributes are skipped and known
    // ones may hold extra bytes. The sum cannot wrap, because len was held against the bytes left.
    DataBuffer_setPos(r, start + len);
  }
  return !r->error || fail(cr, "it is truncated in an attribute");
}

bool read_members(ClassReader &cr) {
  DataBuffer *r = cr.r;
  ScriptClass *c = cr.c;
  const u32 nfields = DataBuffer_getUShortAt(r);
  if (nfields) {
    c->fields = (ScriptField *)xmalloc(nfields * sizeof(ScriptField), HEAP_TAG_FIELDS);
    if (!c->fields) return fail(cr, "no heap for its fields");
  }
  c->field_count = (u16)nfields;
  u32 front = 0, back = nfields;
  for (u32 i = 0; i < nfields; i++) {
    const u16 access = (u16)DataBuffer_getUShortAt(r);
    StringUtf *name = utf8_at(cr, DataBuffer_getUShortAt(r));
    StringUtf *desc = utf8_at(cr, DataBuffer_getUShortAt(r));
    if (!name || !desc) return fail(cr, "a field without a name or type");
    // Statics fill the array from the front and instance fields from the back. Static A, instance
    // b, static C, instance d end up as A, C, d, b with static_count 2. lookupClassField and
    // link_class depend on this split, and instance fields so get their offsets in reverse order
    // of declaration.
    ScriptField *f = (access & SCRIPT_ACC_STATIC) ? &c->fields[front++] : &c->fields[--back];
    f->name = name;
    f->flags = access;
    if (desc->text[0] == 'L' || desc->text[0] == '[') {
      f->flags |= SCRIPT_FIELD_REF;
      // For a reference field type holds the descriptor text, but for a primitive field it holds
      // the class. SCRIPT_FIELD_REF has to be tested before type is cast to either.
      f->type = desc;
      f->size = 4;
    } else {
      const char *p = desc->text;
      ScriptClass *t = desc->length == 1 ? class_from_sig(p, desc->text + 1) : nullptr;
      if (!t) return fail(cr, "a field of no type");
      f->type = t;
      f->size = prim_size(t);
    }
    if (!read_attributes(cr, AttrOf::Field, f)) return false;
  }
  c->static_count = (u16)front;
  const u32 nmethods = DataBuffer_getUShortAt(r);
  if (nmethods) {
    c->methods = (ScriptMethod *)xmalloc(nmethods * sizeof(ScriptMethod), HEAP_TAG_METHODS);
    if (!c->methods) return fail(cr, "no heap for its methods");
  }
  c->method_count = (u16)nmethods;
  for (u32 i = 0; i < nmethods; i++) {
    ScriptMethod *m = &c->methods[i];
    const u16 access = (u16)DataBuffer_getUShortAt(r);
    m->name = utf8_at(cr, DataBuffer_getUShortAt(r));
    m->descriptor = utf8_at(cr, DataBuffer_getUShortAt(r));
    int args = 0, result = 0;
    char letter = 0;
    if (!m->name || !method_descriptor(m->descriptor, &args, &result, &letter))
      return fail(cr, "a method without a name or with a broken descriptor");
    m->owner = c;
    // Minus one marks a method without a virtual slot. build_dispatch_table gives slots later to
    // those that qualify.
    m->vslot = -1;
    m->flags = access | (m->name == NAME_Constructor ? SCRIPT_ACC_INIT : 0);
    m->arg_words = (s16)args;
    m->result_words = (u16)(result > 2 ? 2 : result);
    if (!read_attributes(cr, AttrOf::Method, m)) return false;
  }
  return !r->error || fail(cr, "it is truncated in its members");
}

// Fills c from the class bytes and returns null on success or the reason for refusing. It loads no
// other class: the super class and interfaces stay pool indexes until link_class resolves them.
// The pool must be read first, since names and indexes after it are checked against its tags.
const char *read_class(DataBuffer *r, ScriptClass *c) {
  ClassReader cr{r, c, nullptr, nullptr};
  if (DataBuffer_getUIntAt(r) != 0xCAFEBABEu) return "its magic is not 0xCAFEBABE";
  // Skips the two version fields, so a class is not refused for its version.
  DataBuffer_seek(r, 4);
  if (!read_pool(cr)) return cr.why;
  // setupClass
  c->access = (u16)DataBuffer_getUShortAt(r);
  const u32 self = DataBuffer_getUShortAt(r), super = DataBuffer_getUShortAt(r);
  if (self == 0 || self >= c->pool_size || cr.tags[self] != POOL_CLASS || !c->pool[self])
    return "it does not name itself";
  if (super && (super >= c->pool_size || cr.tags[super] != POOL_CLASS)) return "its super class is no class";
  c->name = (StringUtf *)(uintptr_t)c->pool[self];
  c->super_index = super;
  c->state = 0;
  c->instance_size = 0;
  const u32 nif = DataBuffer_getUShortAt(r);
  if (nif) {
    c->interfaces = (u32 *)xmalloc(nif * 4, HEAP_TAG_INTERFACES);
    if (!c->interfaces) return "no heap for its interfaces";
  }
  c->interface_count = (u16)nif;
  for (u32 i = 0; i < nif; i++) {
    const u32 idx = DataBuffer_getUShortAt(r);
    if (idx == 0 || idx >= c->pool_size || cr.tags[idx] != POOL_CLASS) return "an interface is no class";
    c->interfaces[i] = idx;
  }
  if (r->error) return "it is truncated";
  if (!read_members(cr)) return cr.why;
  if (!read_attributes(cr, AttrOf::Class, nullptr)) return cr.why;
  return nullptr;
}

// ---- linking

// A type block holding the class, its virtual slots and a spare word; the
// super class's slots come first. Nothing reads the slots.
bool build_dispatch_table(ScriptClass *c) {
  ScriptClass *s = c->super_class;
  u32 slots = s ? s->vslot_count : 0;
  for (u32 i = 0; i < c->method_count; i++) {
    // Statics, constructors and the class initialiser take no slot. The others get new slots after
    // the super class's, even when they redefine one of its methods.
    ScriptMethod *m = &c->methods[i];
    if (!(m->flags & (SCRIPT_ACC_STATIC | SCRIPT_ACC_INIT | 0x0002)) && m->name != NAME_Init) m->vslot = (s16)slots++;
  }
  if (slots > 0xFFF0) return false;
  c->vslot_count = (u16)slots;
  // Word 0 is the class, the slots start at word 1 and one spare word ends the block, hence slots
  // + 2. A class with 3 slots gets 5 words.
  u32 *tb = (u32 *)xmalloc((slots + 2) * 4, HEAP_TAG_TYPE);
  if (!tb) return false;
  tb[0] = (u32)(uintptr_t)c;
  if (s && s->type_block) memcpy(tb + 1, s->type_block + 1, s->vslot_count * 4u);
  for (u32 i = 0; i < c->method_count; i++)
    if (c->methods[i].vslot >= 0) tb[1 + c->methods[i].vslot] = (u32)(uintptr_t)&c->methods[i];
  c->type_block = tb;
  return true;
}

// Writes a static field's constant into its storage. On entry size holds the constant's pool index
// and value the storage address, as link_class left them. On return size is the number of bytes
// stored, or 0 when the constant did not fit the field's type.
void store_constant(ScriptClass *c, ScriptField *f) {
  const u32 idx = f->size;
  u8 *tags = c->pool_size ? pool_tags(c) : nullptr;
  u8 *dst = (u8 *)(uintptr_t)f->value;
  if (!tags || idx == 0 || idx >= c->pool_size) {
    pc_log("script: %.*s.%.*s: its constant value is no constant", name_len(c->name), name_text(c->name),
           name_len(f->name), name_text(f->name));
    f->size = 0;
    return;
  }
  const u8 tag = tags[idx];
  const u32 v = c->pool[idx];
  u32 stored = 0;
  if (f->flags & SCRIPT_FIELD_REF) {
    if (tag == POOL_STRING) {
      // The new string object replaces the text in the pool and the tag changes with it. A second
      // field that names the same constant then finds POOL_STRING_OBJECT and shares the object.
      ScriptObject *s = Const2JavaString((StringUtf *)(uintptr_t)v);
      if (s) {
        c->pool[idx] = (u32)(uintptr_t)s;
        tags[idx] = POOL_STRING_OBJECT;
      }
    }
    if (tags[idx] == POOL_STRING_OBJECT) {
      memcpy(dst, &c->pool[idx], 4);
      stored = 4;
    }
  } else {
    switch (prim_letter((ScriptClass *)f->type)) {
      case 'Z':
      case 'B':
        if (tag == POOL_INTEGER) *dst = (u8)v, stored = 1;
        break;
      case 'C':
      case 'S':
        // On a little-endian machine the first two bytes of v are its low half, so -2, held as
        // 0xFFFFFFFE, is stored as 0xFFFE.
        if (tag == POOL_INTEGER) memcpy(dst, &v, 2), stored = 2;
        break;
      case 'I':
        if (tag == POOL_INTEGER) memcpy(dst, &v, 4), stored = 4;
        break;
      case 'F':
        if (tag == POOL_FLOAT) memcpy(dst, &v, 4), stored = 4;
        break;
      case 'J':
      case 'D':
        if ((tag == POOL_LONG || tag == POOL_DOUBLE) && idx + 1 < c->pool_size) {
          // The pool has the high word first. The storage is only sure to follow word steps, so
          // the 8 bytes are copied with memcpy and not written through a pointer.
          const u64 w = (u64)v << 32 | c->pool[idx + 1];
          memcpy(dst, &w, 8);
          stored = 8;
        }
        break;
    }
  }
  if (!stored)
    pc_log("script: %.*s.%.*s: constant of the wrong kind ignored", name_len(c->name), name_text(c->name),
           name_len(f->name), name_text(f->name));
  f->size = stored;
}

// State 1 is an array class made by lookupArray, and 4 or more is a class that link_class has
// finished. A class still being linked does not count, which is how a class that inherits from
// itself is caught.
bool linked(const ScriptClass *c) { return c && c->state != CLASS_STATE_LINKING && (c->state >= 4 || c->state == 1); }

// Turns a freshly read class into a usable one: static storage, super class, interfaces, field
// offsets, constants, type block. The state is set to linking before other classes are loaded, so
// that a cycle leading back here is seen. On failure it stays so, and loadClass forgets the class.
bool link_class(ScriptClass *c) {
  // (a) static storage
  u32 total = 0;
  for (u32 i = 0; i < c->static_count; i++) total += round4(c->fields[i].size);
  u8 *statics = total ? (u8 *)xmalloc(total, HEAP_TAG_FIELDS) : nullptr;
  if (total && !statics) return false;
  for (u32 i = 0, off = 0; i < c->static_count; i++) {
    ScriptField *f = &c->fields[i];
    // The index of the constant moves from value to size here because the next lines put the
    // storage address in value. A field without a constant gets 0.
    f->size = (f->flags & SCRIPT_FIELD_CONST) ? f->value : 0;
    const u32 sz = round4(f->flags & SCRIPT_FIELD_REF ? 4 : prim_size((ScriptClass *)f->type));
    f->value = (u32)(uintptr_t)(statics + off);
    off += sz;
  }
  c->state = CLASS_STATE_LINKING;
  // (b) super class
  c->instance_size = 0;
  if (c->super_index) {
    ScriptClass *s = getClass((int)c->super_index, c);
    if (!linked(s) || is_primitive(s) || (s->access & SCRIPT_ACC_INTERFACE)) {
      pc_log("script: %.*s: its super class cannot be loaded or inherits from it", name_len(c->name),
             name_text(c->name));
      return false;
    }
    c->super_class = s;
    c->instance_size = s->instance_size;
  }
  // (c) interfaces
  u32 itotal = c->interface_count;
  if (c->super_class && c->super_class != classObject) itotal += c->super_class->interface_total;
  for (u32 i = 0; i < c->interface_count; i++) {
    ScriptClass *ic = getClass((int)c->interfaces[i], c);
    if (!linked(ic)) {
      pc_log("script: %.*s: an interface cannot be loaded", name_len(c->name), name_text(c->name));
      return false;
    }
    // The interface's pool index is replaced by its class pointer, so from here on the array holds
    // addresses and must not be used as indexes again.
    c->interfaces[i] = (u32)(uintptr_t)ic;
    itotal += ic->interface_total;
  }
  c->interface_total = (u16)(itotal > 0xFFFF ? 0xFFFF : itotal);
  // (e) instance fields after the super class's
  u32 off = c->instance_size ? c->instance_size : 4;
  for (u32 i = c->static_count; i < c->field_count; i++) {
    ScriptField *f = &c->fields[i];
    const u32 sz = round4(f->size);
    // Aligns each field to its own size, which is 4 or 8 after rounding and never 0. In a class
    // starting at offset 4, a long moves to 8 and the next field starts at 16.
    off = (off + sz - 1) / sz * sz;
    f->value = off;
    off += sz;
  }
  if (off > 0x3FFF0) {
    pc_log("script: %.*s: instances of %u bytes do not fit the heap", name_len(c->name), name_text(c->name), off);
    return false;
  }
  c->instance_size = off;
  // (f) constant values
  for (u32 i = 0; i < c->static_count; i++)
    if (c->fields[i].flags & SCRIPT_FIELD_CONST) store_constant(c, &c->fields[i]);
  // (g) type block
  if (!(c->access & SCRIPT_ACC_INTERFACE) && !build_dispatch_table(c)) return false;
  c->state = 4;
  return true;
}

// Brings a class forward to the wanted level, doing only the steps it has not reached, so repeated
// calls do not repeat work. Level 4 links it, 6 makes its string objects and 11 runs its
// initialiser. It returns 0 when the class is being linked or cannot be linked.
int process_class(ScriptClass *c, int level) {
  if (c->state == CLASS_STATE_LINKING) return 0;
  if (c->state <= 3 && level > 3 && !link_class(c)) return 0;
  if (c->state == 4 && level > 4) c->state = 5;
  if (c->state <= 5 && level > 5) {
    u8 *tags = c->pool_size ? pool_tags(c) : nullptr;
    for (u32 k = 1; k < c->pool_size; k++) {
      if (tags[k] != POOL_STRING) continue;
      ScriptObject *s = Const2JavaString((StringUtf *)(uintptr_t)c->pool[k]);
      // Without a usable String class, as while the first classes are being loaded, the constant
      // stays text under its old tag. The class still moves on to state 6.
      if (!s) continue;
      c->pool[k] = (u32)(uintptr_t)s;
      tags[k] = POOL_STRING_OBJECT;
    }
    c->state = 6;
  }
  if (c->state <= 7 && level > 7) c->state = 8;
  if (c->state <= 10 && level > 10) {
    // Set before the initialiser runs, so that code in it which uses its own class does not start
    // it a second time.
    c->state = 11;
    ScriptMethod *init = findMethodLocal(c, NAME_Init, TYPE_Void);
    if (init) {
      // A class initialiser that loads another class runs that class's
      // initialiser on the next level's thread, not over its own frames.
      ScriptThread *t = jvm_init_thread(ls.init_level);
      if (!t) {
        pc_log("script: %.*s: class initialisers nest deeper than %d levels; not run", name_len(c->name),
               name_text(c->name), kInitLevels);
      } else {
        JNI_initThread(t);
        // The initialiser has no arguments and no result, so one word serves as both buffers.
        u32 scratch = 0;
        ls.init_level++;
        JNI_callMethod(t, init, &scratch, &scratch);
        ls.init_level--;
        if (t->flags & (JTHREAD_YIELDED | JTHREAD_WAITING) && !(t->flags & JTHREAD_FINISHED))
          pc_log("script: %.*s: its class initialiser suspended its thread", name_len(c->name), name_text(c->name));
      }
    }
  }
  return 1;
}

ScriptClass *load_static(const char *text, int len) {
  StringUtf *name = loadConstString2(text, len);
  return name ? loadClass(name) : nullptr;
}

// ---- pack scan for a class (checkClass)

u32 be16(const u8 *p) { return (u32)p[0] << 8 | p[1]; }
u32 be32(const u8 *p) { return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3]; }

// Offset of pool entry `want` (or, with want 0, of the end of the pool); 0 when broken.
u32 pool_walk(const u8 *d, u32 size, u32 want) {
  // Walks the raw bytes without building anything, so packs can be searched without using the
  // script heap. Offset 0 can mean failure because a pool entry never starts before byte 10.
  if (size < 10 || be32(d) != 0xCAFEBABEu) return 0;
  const u32 count = be16(d + 8);
  u32 off = 10;
  for (u32 k = 1; k < count; k++) {
    if (k == want) return off;
    if (off >= size) return 0;
    u32 n;
    switch (d[off]) {
      case POOL_UTF8: n = off + 3 <= size ? 3 + be16(d + off + 1) : 0; break;
      case POOL_INTEGER: case POOL_FLOAT: n = 5; break;
      // The extra k++ skips the second index of a long or double. Asking for that index therefore
      // matches nothing and gives 0.
      case POOL_LONG: case POOL_DOUBLE: n = 9; k++; break;
      case POOL_CLASS: case POOL_STRING: n = 3; break;
      case POOL_FIELDREF: case POOL_METHODREF: case POOL_IMETHODREF: case POOL_NAMETYPE: n = 5; break;
      default: return 0;
    }
    if (n == 0 || n > size - off) return 0;
    off += n;
  }
  return want ? 0 : off;
}

// The Utf8 text that Class entry `cls_index` names.
bool class_name_at(const u8 *d, u32 size, u32 cls_index, const char **text, int *len) {
  // Goes from the class entry to its text entry, each found by a walk from the start of the pool.
  // The stored length includes one extra byte, so 8 gives a name of 7 characters, and anything
  // below 2 is refused as empty.
  const u32 c = pool_walk(d, size, cls_index);
  if (!c || d[c] != POOL_CLASS || c + 3 > size) return false;
  const u32 u = pool_walk(d, size, be16(d + c + 1));
  if (!u || d[u] != POOL_UTF8) return false;
  const u32 l = be16(d + u + 1);
  if (l < 2 || l > size - u - 3) return false;
  *text = (const char *)d + u + 3;
  *len = (int)l - 1;
  return true;
}

// Whether a class file is accepted for the list name (mode 0 any, 1 its own
// name, 2 its super class's name); gives its own name.
bool check_class(const u8 *d, u32 size, int mode, const char *want, int want_len, const char **name, int *len) {
  const u32 end = pool_walk(d, size, 0);
  // The six bytes after the pool are the access flags, the class's own index and its super class's
  // index. They are read at end, end + 2 and end + 4.
  if (!end || end + 6 > size) return false;
  if (!class_name_at(d, size, be16(d + end + 2), name, len)) return false;
  if (mode == 0) return true;
  if (mode == 1) return *len == want_len && memcmp(*name, want, (size_t)want_len) == 0;
  const char *sup;
  int sup_len;
  // A super index of 0 means there is no super class, so such a class matches no name in mode 2.
  if (!be16(d + end + 4) || !class_name_at(d, size, be16(d + end + 4), &sup, &sup_len)) return false;
  return sup_len == want_len && memcmp(sup, want, (size_t)want_len) == 0;
}

// Calls fn for each entry in pack order until it returns true. A null or refused pack has no
// entries, so callers need no test of their own.
template <typename Fn>
void for_each_entry(void *pack, Fn fn) {
  PdbGroup *g;
  int groups;
  if (!PDB_getEntry(pack, &g, &groups)) return;
  for (int i = 0; i < groups; i++, g = next_group(g)) {
    PdbEntry *e = (PdbEntry *)(g + 1);
    for (u32 k = 0; k < g->entry_count; k++)
      if (fn(&e[k])) return;
  }
}

u32 pack_size(const void *pack) { return pack ? ((const PdbHeader *)pack)->size : 0; }

}  // namespace

extern "C" {

void *classDB[8];
ScriptClass *classBoolean, *classByte, *classChar, *classShort, *classInt, *classLong, *classFloat, *classDouble;
ScriptClass *primitiveClassTable[16];
ScriptClass *classObject, *classStringBuffer, *classString;
StringUtf *NAME_Init, *NAME_Constructor, *TYPE_Void, *TYPE_Chr_talk, *TYPE_Stage_entered;
ScriptClass *classJava_zorv_vm_System, *classJava_zorv_util_Format, *classJava_zorv_util_Menu,
    *classJava_zorv_util_Window, *classJava_zorv_util_Input, *classJava_zorv_util_Layout,
    *classJava_zorv_util_Runtime, *classJava_zorv_util_Toolkit, *classJava_zorv_util_TCHParams,
    *classJava_zorv_util_Spline, *classJava_zorv_util_Vector4f, *classJava_zorv_Camera, *classJava_zorv_Effect,
    *classJava_zorv_Light, *classJava_zorv_Chr, *classJava_zorv_Enepc, *classJava_zorv_Unit,
    *classJava_zorv_Uwamono, *classJava_zorv_Stage, *classJava_zorv_Scene, *classJava_zorv_PlayControl,
    *classJava_zorv_Movie;

// ---- byte cursor

}  // extern "C"

namespace {
// DataBuffer_BigEndian_getUIntegerAt and DataBuffer_LittleEndian_getUIntegerAt.
template <bool big>
u32 read_uint(DataBuffer *b, int n) {
  // A short read returns 0, moves to the end and sets a flag that later reads do not clear.
  // Parsers can so read several values and test once. The bytes 01 02 give 0x0102 in big-endian
  // order and 0x0201 in little-endian order.
  if (b->end - b->pos < n) {
    b->error = 1;
    b->pos = b->end;
    return 0;
  }
  u32 v = 0;
  for (int i = 0; i < n; i++) v = big ? v << 8 | *b->pos++ : v | (u32)*b->pos++ << (8 * i);
  return v;
}
}  // namespace

extern "C" {

void DataBuffer_init(DataBuffer *b, const void *data, u32 size, int big_endian) {
  b->begin = b->pos = (const u8 *)data;
  b->end = b->begin + size;
  b->size = size;
  b->get = big_endian ? read_uint<true> : read_uint<false>;
  b->error = 0;
}
u32 DataBuffer_getUByteAt(DataBuffer *b) { return b->get(b, 1); }
u32 DataBuffer_getUShortAt(DataBuffer *b) { return b->get(b, 2); }
u32 DataBuffer_getUIntAt(DataBuffer *b) { return b->get(b, 4); }
// Differs from the number readers: when too few bytes are left it returns -1, copies nothing,
// leaves the position alone and does not set the error flag.
int DataBuffer_getBytes(DataBuffer *b, void *dest, u32 n) {
  if ((u32)(b->end - b->pos) < n) return -1;
  memcpy(dest, b->pos, n);
  b->pos += n;
  return (int)n;
}
u32 DataBuffer_getPos(DataBuffer *b) { return (u32)(b->pos - b->begin); }
void DataBuffer_setPos(DataBuffer *b, u32 pos) {
  if (pos > b->size) {
    b->error = 1;
    pos = b->size;
  }
  b->pos = b->begin + pos;
}
void DataBuffer_seek(DataBuffer *b, int n) {
  // Worked out in 64 bits so that a large step cannot wrap. A target outside the data stops at the
  // nearer end and sets the error flag, while the exact end is allowed.
  const s64 to = (s64)(b->pos - b->begin) + n;
  if (to < 0 || to > (s64)b->size) {
    b->error = 1;
    b->pos = to < 0 ? b->begin : b->end;
    return;
  }
  b->pos = b->begin + to;
}

// ---- packs and the class database

void *PDB_getEntry(void *pack, PdbGroup **groups, int *count) {
  *groups = nullptr;
  *count = 0;
  PdbHeader *h = (PdbHeader *)pack;
  if (!h || h->magic != PDB_MAGIC) return nullptr;
  if (!pack_layout_ok((const u8 *)pack, h->size)) {
    pc_log("script: class pack at %p: a name or file lies past its %u bytes; pack refused", pack, h->size);
    return nullptr;
  }
  const u32 base = (u32)(uintptr_t)pack;
  PdbGroup *g = (PdbGroup *)(h + 1);
  if (h->relocated != 1) {
    for (u32 i = 0; i < h->group_count; i++, g = next_group(g)) {
      g->name += base;
      PdbEntry *e = (PdbEntry *)(g + 1);
      for (u32 k = 0; k < g->entry_count; k++) {
        e[k].name += base;
        e[k].data += base;
      }
    }
    h->relocated = 1;
    g = (PdbGroup *)(h + 1);
  }
  *groups = g;
  *count = h->group_count;
  for (u32 i = 0; i < h->group_count; i++) g = next_group(g);
  return g;
}

// Splits the path at its last slash and looks for a group of that directory, then a file in it.
// "zorv/util/Menu.class" is file "Menu.class" in group "zorv/util", and a path without a slash is
// looked for in group ".".
PdbEntry *PDB_findFile(void *pack, const char *path) {
  const char *slash = strrchr(path, '/');
  const char *dir = ".", *file = path;
  size_t dir_len = 1, file_len = strlen(path);
  if (slash) {
    dir = path;
    dir_len = (size_t)(slash - path);
    file = slash + 1;
    file_len = strlen(file);
  }
  if (dir_len >= 256 || file_len >= 256) return nullptr;
  PdbGroup *g;
  int groups;
  if (!PDB_getEntry(pack, &g, &groups)) return nullptr;
  for (int i = 0; i < groups; i++, g = next_group(g)) {
    if (!text_is(g->name, g->name_length, dir, dir_len)) continue;
    PdbEntry *e = (PdbEntry *)(g + 1);
    for (u32 k = 0; k < g->entry_count; k++)
      if (text_is(e[k].name, e[k].name_length, file, file_len)) return &e[k];
  }
  return nullptr;
}

void *JNI_loadClassDB(int slot, void *pack) {
  // Slot numbers from 256 on are queries: 258 returns the pack in slot 2 and ignores the pack
  // argument.
  if (slot > 255) return (slot & 255) < 8 ? classDB[slot & 255] : nullptr;
  if (slot >= 8) return nullptr;
  if (pack && !pack_layout_ok((const u8 *)pack, pack_size(pack))) {
    pc_log("script: class pack at %p is not a FL00 pack or names data past its end; not loaded", pack);
    return nullptr;
  }
  // A negative slot takes the first free one and fails when all eight are used. With a slot from 0
  // to 7 the old pack is replaced, and a null pack empties the slot.
  if (slot < 0) {
    for (slot = 0; slot < 8 && classDB[slot]; slot++) {
    }
    if (slot == 8) return nullptr;
  }
  classDB[slot] = pack;
  // Prepared code is dropped whenever the set of packs changes.
  jvm_prepared_forget();
  return pack;
}

void initClassDB(void) {
  memset(classDB, 0, sizeof classDB);
  jvm_prepared_forget();
}

ScriptClass *newClass(void) { return (ScriptClass *)xmalloc(sizeof(ScriptClass), HEAP_TAG_OBJECT); }

ClassEntry *lookupClassEntry(StringUtf *name) { return lookup_entry(name, true); }

// Searches the packs in slot order and stops at the first one that has the file, so a lower slot
// hides later ones. If that file is refused, the later packs are not tried.
ScriptClass *findClass(ClassEntry *entry) {
  StringUtf *name = entry ? entry->name : nullptr;
  if (!name || name->length > 255) return nullptr;
  // Names are held to 255 characters, so with ".class" and its terminator at most 262 bytes are
  // used.
  char file[300];
  memcpy(file, name->text, name->length);
  memcpy(file + name->length, ".class", 7);
  for (int slot = 0; slot < 8; slot++) {
    if (!classDB[slot]) continue;
    PdbEntry *pe = PDB_findFile(classDB[slot], file);
    if (!pe) continue;
    ScriptClass *c = newClass();
    if (!c) return nullptr;
    DataBuffer r;
    DataBuffer_init(&r, (const void *)(uintptr_t)pe->data, pe->size, 1);
    if (const char *why = read_class(&r, c)) {
      pc_log("script: class %s refused: %s", file, why);
      return nullptr;
    }
    // Both names are interned, so comparing pointers is enough. Without this test a file could be
    // entered in the table under a name that its own class does not have.
    if (c->name != name) {
      pc_log("script: class %s refused: it names itself %.*s", file, name_len(c->name), name_text(c->name));
      return nullptr;
    }
    return c;
  }
  return nullptr;
}

ScriptClass *loadClass(StringUtf *name) {
  ClassEntry *e = lookupClassEntry(name);
  if (!e) return nullptr;
  // Found again while it is being linked or initialised: as it stands.
  if (e->cls) return e->cls;
  ScriptClass *c = findClass(e);
  if (!c) return nullptr;
  // Entered before processing, so that a class which leads back to this one while it loads gets
  // this record and does not read the file again. A failure takes it out, and the next request
  // starts over.
  e->cls = c;
  if (!process_class(c, 11)) {
    e->cls = nullptr;
    return nullptr;
  }
  return c;
}

int processClass(ScriptClass *cls, int level) { return cls ? process_class(cls, level) : 0; }

ScriptClass *readClass(DataBuffer *cursor, ScriptClass *cls) { return read_class(cursor, cls) ? nullptr : cls; }

int loadStaticClass(ScriptClass **out, const char *name) {
  ScriptClass *c = load_static(name, -1);
  *out = c;
  return c != nullptr;
}

ScriptClass *getClass(int index, ScriptClass *cls) {
  if (!cls || index <= 0 || index >= cls->pool_size) return nullptr;
  u8 *tags = pool_tags(cls);
  if (tags[index] == POOL_RESOLVED_CLASS) return (ScriptClass *)(uintptr_t)cls->pool[index];
  if (tags[index] != POOL_CLASS) return nullptr;
  StringUtf *name = (StringUtf *)(uintptr_t)cls->pool[index];
  if (!name) return nullptr;
  ScriptClass *c = name->text[0] == '[' ? loadArray(name) : loadClass(name);
  // Cache only what goes with this pool at the next pop, or outlives it.
  if (linked(c) && ((u8 *)c < (u8 *)cls->pool || (const u8 *)cls->pool >= (const u8 *)jvm_generation_start())) {
    cls->pool[index] = (u32)(uintptr_t)c;
    tags[index] = POOL_RESOLVED_CLASS;
  }
  return c;
}

// Finds or makes the array class with the given element. The name is built from the element's: int
// gives "[I", "[I" gives "[[I", and java/lang/String gives "[Ljava/lang/String;". A name too long
// for the buffer gives null.
ScriptClass *lookupArray(ScriptClass *element) {
  if (!element) return nullptr;
  char buf[260];
  int n;
  if (is_primitive(element)) {
    n = snprintf(buf, sizeof buf, "[%c", (char)prim_letter(element));
  } else if (element->name && element->name->text[0] == '[') {
    n = snprintf(buf, sizeof buf, "[%.*s", name_len(element->name), name_text(element->name));
  } else {
    n = snprintf(buf, sizeof buf, "[L%.*s;", name_len(element->name), name_text(element->name));
  }
  if (n <= 1 || n >= (int)sizeof buf - 1) return nullptr;
  StringUtf *name = loadConstString2(buf, n);
  ClassEntry *e = lookup_entry(name, true);
  if (!e) return nullptr;
  if (e->cls) return e->cls;
  ScriptClass *c = newClass();
  if (!c) return nullptr;
  // An array class takes over Object's slots, so its type block is as large as Object's. Before
  // Object is loaded it has only the class word and the spare word.
  const u32 words = classObject && classObject->type_block ? classObject->vslot_count + 2u : 2u;
  u32 *tb = (u32 *)xmalloc(words * 4, HEAP_TAG_TYPE);
  if (!tb) return nullptr;
  if (words > 2) memcpy(tb + 1, classObject->type_block + 1, (words - 2) * 4);
  tb[0] = (u32)(uintptr_t)c;
  c->name = name;
  c->access = 0x0411;
  // Array classes skip process_class and are complete as made. State 1 is what linked() accepts
  // for them.
  c->state = 1;
  c->super_class = classObject;
  c->type_block = tb;
  c->component = element;
  e->cls = c;
  return c;
}

// Loads the innermost element first, then wraps it once per '['. "[[Lfoo/Bar;" gives 2 dimensions
// and the 7-character name "foo/Bar", from which lookupArray makes "[Lfoo/Bar;" and then the full
// type.
ScriptClass *loadArray(StringUtf *name) {
  if (!name || name->length < 2 || name->text[0] != '[') return nullptr;
  const char *p = name->text, *end = p + name->length;
  int dims = 0;
  while (p < end && *p == '[') p++, dims++;
  const char *elem = p;
  ScriptClass *c;
  if (p < end && *p == 'L') {
    if (end[-1] != ';' || end - p < 3) return nullptr;
    c = load_static(p + 1, (int)(end - p - 2));
  } else {
    c = end - p == 1 ? class_from_sig(elem, end) : nullptr;
  }
  if (!c) return nullptr;
  // The entry of the whole name is found first when it exists.
  if (ClassEntry *e = lookup_entry(name, false); e && e->cls) return e->cls;
  while (c && dims--) c = lookupArray(c);
  return c;
}

ScriptArray *newArray(ScriptClass *element, int count) {
  if (!element) return nullptr;
  const u32 esize = is_primitive(element) ? prim_size(element) : 4;
  // The size is worked out in 64 bits so that a large count cannot wrap to a small block. The
  // limit is the same 0x3FFF0 bytes that link_class sets for an instance.
  if (count < 0 || (u64)count * esize + sizeof(ScriptArray) > 0x3FFF0) {
    pc_log("script: an array of %d elements of %u bytes cannot be made", count, esize);
    return nullptr;
  }
  ScriptClass *ac = lookupArray(element);
  if (!ac) return nullptr;
  ScriptArray *a = (ScriptArray *)xmalloc(sizeof(ScriptArray) + (u32)count * esize, HEAP_TAG_OBJECT);
  if (!a) return nullptr;
  a->type = ac->type_block;
  a->length = (u32)count;
  // The elements follow the header in the same block. Strings made by Const2JavaString differ in
  // this, so element access has to go through the pointer.
  a->elements = a + 1;
  return a;
}

ScriptObject *newObject(ScriptClass *cls) {
  // Refuses what has no object layout: primitive classes and interfaces have no type block, and
  // arrays must come from newArray because their size depends on the count.
  if (!cls || !cls->type_block || cls->instance_size < 4 || is_array_class(cls)) return nullptr;
  ScriptObject *o = (ScriptObject *)xmalloc(cls->instance_size, HEAP_TAG_OBJECT);
  if (o) o->type = cls->type_block;
  return o;
}

ScriptClass *getClassFromSignature(const char *text) {
  const char *p = text;
  return text ? class_from_sig(p, text + strlen(text)) : nullptr;
}

ScriptField *lookupClassField(ScriptClass *cls, StringUtf *name, int is_static) {
  if (!cls || !name) return nullptr;
  // Statics are at 0 to static_count - 1 and instance fields after them, so a static and an
  // instance field are never taken for each other.
  const u32 from = is_static ? 0 : cls->static_count, to = is_static ? cls->static_count : cls->field_count;
  for (u32 i = from; i < to; i++)
    if (cls->fields[i].name == name) return &cls->fields[i];
  return nullptr;
}

// Resolves a field reference: the low half of its word is the class index and the high half the
// name-and-type index. Each index is checked with its tag before use. The outputs are written only
// when 1 is returned, and found_class is the class that declares the field, not the one the code
// names. The field's descriptor is not compared.
int getField(int index, ScriptClass *cls, int is_static, ScriptClass **found_class, ScriptField **found) {
  if (!cls || index <= 0 || index >= cls->pool_size || pool_tags(cls)[index] != POOL_FIELDREF) return 0;
  const u32 ref = cls->pool[index];
  const u32 nat = ref >> 16;
  if (nat == 0 || nat >= cls->pool_size || pool_tags(cls)[nat] != POOL_NAMETYPE) return 0;
  const u32 name_idx = cls->pool[nat] & 0xFFFF;
  if (name_idx == 0 || name_idx >= cls->pool_size || pool_tags(cls)[name_idx] != POOL_UTF8) return 0;
  StringUtf *name = (StringUtf *)(uintptr_t)cls->pool[name_idx];
  // javac names the static type; the field may be declared by a super class.
  for (ScriptClass *c = getClass((int)(ref & 0xFFFF), cls); c; c = c->super_class) {
    if (ScriptField *f = lookupClassField(c, name, is_static)) {
      *found_class = c;
      *found = f;
      return 1;
    }
  }
  return 0;
}

ScriptMethod *findMethodLocal(ScriptClass *cls, StringUtf *name, StringUtf *descriptor) {
  if (!cls) return nullptr;
  for (u32 i = 0; i < cls->method_count; i++)
    if (cls->methods[i].name == name && cls->methods[i].descriptor == descriptor) return &cls->methods[i];
  return nullptr;
}

// Looks in the class itself before its super classes, so the most derived definition wins.
ScriptMethod *findMethod(ScriptClass *cls, StringUtf *name, StringUtf *descriptor) {
  for (ScriptClass *c = cls; c; c = c->super_class)
    if (ScriptMethod *m = findMethodLocal(c, name, descriptor)) return m;
  return nullptr;
}

ScriptMethod *getMethodSignatureClass(int index, ScriptClass *cls) {
  if (!cls || index <= 0 || index >= cls->pool_size) return nullptr;
  const u8 *tags = pool_tags(cls);
  if (tags[index] != POOL_METHODREF && tags[index] != POOL_IMETHODREF) return nullptr;
  const u32 ref = cls->pool[index];
  const u32 nat = ref >> 16;
  if (nat == 0 || nat >= cls->pool_size || tags[nat] != POOL_NAMETYPE) return nullptr;
  const u32 n = cls->pool[nat] & 0xFFFF, d = cls->pool[nat] >> 16;
  if (n == 0 || n >= cls->pool_size || tags[n] != POOL_UTF8 || d == 0 || d >= cls->pool_size || tags[d] != POOL_UTF8)
    return nullptr;
  return findMethod(getClass((int)(ref & 0xFFFF), cls), (StringUtf *)(uintptr_t)cls->pool[n],
                    (StringUtf *)(uintptr_t)cls->pool[d]);
}

int instanceOf(ScriptClass *s, ScriptClass *t) {
  if (!s || !t) return 0;
  if (s == t) return 1;
  if (is_array_class(t)) {
    if (!is_array_class(s)) return s == classObject;
    ScriptClass *sc = s->component, *tc = t->component;
    while (is_array_class(sc)) {
      if (!is_array_class(tc)) return 0;
      sc = sc->component;
      tc = tc->component;
    }
    if (is_primitive(sc)) return sc == tc;
    if (is_array_class(tc)) return sc == classObject;
    if (is_primitive(tc)) return 0;
    return instanceOf(sc, tc);
  }
  if (t->access & SCRIPT_ACC_INTERFACE) {
    for (u32 i = 0; i < s->interface_count; i++)
      if ((ScriptClass *)(uintptr_t)s->interfaces[i] == t) return 1;
    return 0;
  }
  for (ScriptClass *c = s->super_class; c; c = c->super_class)
    if (c == t) return 1;
  return 0;
}

int JNI_isInstanceOf(void *object, ScriptClass *cls) {
  // A null pointer, or one that is not a live heap object, has no class and gives 0.
  ScriptClass *c = jvm_object_class(object);
  return c ? instanceOf(c, cls) : 0;
}

// Makes a String object around interned text. The byte array gets its own header, but its elements
// point at the text itself, so no characters are copied and writing to them would change the
// interned name. Null text gives an empty string.
ScriptObject *Const2JavaString(StringUtf *text) {
  // java/lang/StringBuffer comes before java/lang/String and has constants too.
  ScriptClass *sc = classString;
  if (!sc) {
    ClassEntry *e = lookup_entry(loadConstString("java/lang/String", -1), false);
    sc = e && e->cls ? e->cls : loadClass(loadConstString("java/lang/String", -1));
  }
  // The String class must be linked and have at least one field word after the type pointer,
  // because the byte array is stored straight into word 1 of the object.
  if (!sc || sc->state < 4 || sc->instance_size < 8) return nullptr;
  ScriptClass *bytes = lookupArray(classByte);
  ScriptObject *o = newObject(sc);
  ScriptArray *a = bytes ? (ScriptArray *)xmalloc(sizeof(ScriptArray), HEAP_TAG_OBJECT) : nullptr;
  if (!o || !a) return nullptr;
  a->type = bytes->type_block;
  a->length = text ? text->length : 0;
  a->elements = text ? (void *)text->text : (void *)(a + 1);
  ((u32 *)o)[1] = (u32)(uintptr_t)a;
  return o;
}

// Tries the names of a colon-separated list in turn against the whole pack, so list order decides
// and not pack order. If "A:B:C" finds only B, the index is 1. The result points at the class's
// own name inside the pack and lasts only as long as the pack.
const char *JNI_searchClasses(void *pack, const char *list, int mode, int *index) {
  if (index) *index = 0;
  if (!list) return nullptr;
  for (int i = 0;; i++) {
    const char *colon = strchr(list, ':');
    const int want_len = colon ? (int)(colon - list) : (int)strlen(list);
    const char *found = nullptr;
    for_each_entry(pack, [&](PdbEntry *e) {
      const char *name;
      int len;
      if (check_class((const u8 *)(uintptr_t)e->data, e->size, mode, list, want_len, &name, &len)) found = name;
      return found != nullptr;
    });
    if (found) {
      if (index) *index = i;
      return found;
    }
    if (!colon) return nullptr;
    list = colon + 1;
  }
}

void JNI_loadClassLibrary(void *pack) {
  for_each_entry(pack, [](PdbEntry *e) {
    const char *name;
    int len;
    if (check_class((const u8 *)(uintptr_t)e->data, e->size, 0, nullptr, 0, &name, &len) && !load_static(name, len))
      pc_log("script: class %.*s of the library cannot be loaded", len, name);
    // Returning false keeps the walk going, so one class that fails to load is logged and the rest
    // are still loaded.
    return false;
  });
}

ScriptClass *initWrapperClass(const char *name, char letter, int size) {
  ScriptClass *c = newClass();
  if (!c) return nullptr;
  c->name = loadConstString(name, -1);
  c->kind = SCRIPT_KIND_PRIMITIVE;
  // A primitive has no instances, so this field carries its letter in bits 8 to 15 and its size in
  // bits 16 to 23. For int, 'I' is 0x49 and the size 4, giving 0x00044900.
  c->instance_size = (u32)(u8)letter << 8 | (u32)(size & 0xFF) << 16;
  // Marked as fully initialised, so process_class finds nothing to do for it.
  c->state = 11;
  return c;
}

ScriptClass *classFromSig(const char **cursor) {
  const char *p = *cursor;
  ScriptClass *c = class_from_sig(p, p + strlen(p));
  *cursor = p;
  return c;
}

int sizeofDescripter(const char **cursor) {
  const char *p = *cursor;
  const int n = sizeof_descriptor(p, p + strlen(p) + 1);
  *cursor = p;
  return n;
}

int methodDescripter(StringUtf *descriptor, int *args, int *result, char *letter) {
  return method_descriptor(descriptor, args, result, letter) ? 1 : 0;
}

// Starts the machine in an order that matters. The heap comes first, and the table and threads
// that pointed into the old one are forgotten. The names follow, because the class reader compares
// against them by pointer. The first thread and the primitive classes must exist before Object is
// loaded, since loading runs initialisers and resolves field types. Packs must already be in
// classDB for these loads to succeed.
void initVM(void) {
  xheap_init(1, nullptr, 0);
  ls.entries = nullptr;
  memset(ls.init_threads, 0, sizeof ls.init_threads);
  ls.init_level = 0;
  NAME_Init = loadConstString("<clinit>", -1);
  NAME_Constructor = loadConstString("<init>", -1);
  TYPE_Void = TYPE_Chr_talk = loadConstString("()V", -1);
  TYPE_Stage_entered = loadConstString("(I)V", -1);
  ls.attr_source_file = loadConstString("SourceFile", -1);
  ls.attr_inner_classes = loadConstString("InnerClasses", -1);
  ls.attr_code = loadConstString("Code", -1);
  ls.attr_exceptions = loadConstString("Exceotions", -1);
  ls.attr_line_numbers = loadConstString("LineNumberTable", -1);
  ls.attr_constant_value = loadConstString("ConstantValue", -1);
  ls.attr_local_variables = loadConstString("LocalVariableTable", -1);
  jthreadResetFunc = nullptr;
  jvm_threads_reset();
  initVMThread = JNI_createThread(JTHREAD_ALG_SYSTEM, 8, 64);
  ls.init_threads[0] = initVMThread;
  struct Prim {
    ScriptClass **slot;
    const char *name;
    char letter;
    u32 size;
    int array_code;
  };
  static const Prim prims[] = {
      {&classBoolean, "boolean", 'Z', 1, 4}, {&classByte, "byte", 'B', 1, 8},   {&classChar, "char", 'C', 2, 5},
      {&classShort, "short", 'S', 2, 9},     {&classInt, "int", 'I', 4, 10},    {&classLong, "long", 'J', 8, 11},
      {&classFloat, "float", 'F', 4, 6},     {&classDouble, "double", 'D', 8, 7},
  };
  memset(primitiveClassTable, 0, sizeof primitiveClassTable);
  for (const Prim &p : prims) {
    ScriptClass *c = initWrapperClass(p.name, p.letter, (int)p.size);
    *p.slot = c;
    // The index is the type code that the newarray bytecode uses, 4 for boolean up to 11 for long.
    // The other places stay null.
    primitiveClassTable[p.array_code] = c;
  }
  // Cleared before loading because Const2JavaString and lookupArray test them while the first
  // classes are still being read, and must not follow pointers into the old heap.
  classObject = classStringBuffer = classString = nullptr;
  loadStaticClass(&classObject, "java/lang/Object");
  loadStaticClass(&classStringBuffer, "java/lang/StringBuffer");
  loadStaticClass(&classString, "java/lang/String");
  memset(XTK_peerGroup, 0, sizeof XTK_peerGroup);
}

// Loads the classes that native code refers to by global pointer. One that cannot be loaded leaves
// its pointer null and does not stop the others.
void JNI_loadNativeClass(void) {
  struct Row {
    ScriptClass **slot;
    const char *name;
  };
  static const Row rows[] = {
      {&classJava_zorv_vm_System, "zorv/vm/System"},
      {&classJava_zorv_util_Format, "zorv/util/Format"},
      {&classJava_zorv_util_Menu, "zorv/util/Menu"},
      {&classJava_zorv_util_Window, "zorv/util/Window"},
      {&classJava_zorv_util_Input, "zorv/util/Input"},
      {&classJava_zorv_util_Layout, "zorv/util/Layout"},
      {&classJava_zorv_util_Runtime, "zorv/util/Runtime"},
      {&classJava_zorv_util_Toolkit, "zorv/util/Toolkit"},
      {&classJava_zorv_util_TCHParams, "zorv/util/TCHParams"},
      {&classJava_zorv_util_Spline, "zorv/util/Spline"},
      {&classJava_zorv_util_Vector4f, "zorv/util/Vector4f"},
      {&classJava_zorv_Camera, "zorv/Camera"},
      {&classJava_zorv_Effect, "zorv/Effect"},
      {&classJava_zorv_Light, "zorv/Light"},
      {&classJava_zorv_Chr, "zorv/Chr"},
      {&classJava_zorv_Enepc, "zorv/Enepc"},
      {&classJava_zorv_Unit, "zorv/Unit"},
      {&classJava_zorv_Uwamono, "zorv/Uwamono"},
      {&classJava_zorv_Stage, "zorv/Stage"},
      {&classJava_zorv_Scene, "zorv/Scene"},
      {&classJava_zorv_PlayControl, "zorv/PlayControl"},
      {&classJava_zorv_Movie, "zorv/Movie"},
  };
  for (const Row &r : rows) loadStaticClass(r.slot, r.name);
}

void reloadClassEntry(void *limit) { jvm_trim_chains(ls.entries, limit); }

}  // extern "C"

// Threads for nested initialisers are made when first needed and then kept. Level 0 is the thread
// made in initVM, and if a heap cut removes one it is made again on the next request.
ScriptThread *jvm_init_thread(int level) {
  if (level < 0 || level >= kInitLevels) return nullptr;
  if (!ls.init_threads[level]) ls.init_threads[level] = JNI_createThread(JTHREAD_ALG_SYSTEM, 8, 64);
  return ls.init_threads[level];
}

StringUtf *jvm_name_peer(void) { return findConstString("peer", 4); }

// Array elements may lie in a script heap object or inside a loaded pack. The pack test subtracts
// as range_ok does, so a large byte count cannot wrap.
bool jvm_elements_hold(const void *p, u32 bytes) {
  if (jvm_object_holds(p, bytes)) return true;
  for (void *pack : classDB) {
    if (!pack) continue;
    const uintptr_t off = (uintptr_t)p - (uintptr_t)pack, size = pack_size(pack);
    if ((uintptr_t)p >= (uintptr_t)pack && off <= size && bytes <= size - off) return true;
  }
  return false;
}

// Clears pointers to anything at or above the mark, where newer heap blocks lie. It covers the
// class entries, initialiser threads and global class pointers, so a new global that holds a class
// has to be added to the list here. Class pools need no pass, because getClass does not cache
// newer classes in older pools.
void jvm_classes_trim(void *limit) {
  const auto gone = [limit](const void *p) { return p && (const u8 *)p >= (const u8 *)limit; };
  // An entry made before the mark may have been given its class after it.
  if (ls.entries)
    for (int i = 0; i < kBuckets; i++)
      for (ClassEntry *e = ls.entries[i]; e; e = e->next)
        if (gone(e->cls)) e->cls = nullptr;
  for (ScriptThread *&t : ls.init_threads)
    if (gone(t)) t = nullptr;
  ScriptClass **globals[] = {&classBoolean, &classByte, &classChar, &classShort, &classInt, &classLong,
                             &classFloat, &classDouble, &classObject, &classStringBuffer, &classString,
                             &classJava_zorv_vm_System, &classJava_zorv_util_Format, &classJava_zorv_util_Menu,
                             &classJava_zorv_util_Window, &classJava_zorv_util_Input, &classJava_zorv_util_Layout,
                             &classJava_zorv_util_Runtime, &classJava_zorv_util_Toolkit,
                             &classJava_zorv_util_TCHParams, &classJava_zorv_util_Spline,
                             &classJava_zorv_util_Vector4f, &classJava_zorv_Camera, &classJava_zorv_Effect,
                             &classJava_zorv_Light, &classJava_zorv_Chr, &classJava_zorv_Enepc, &classJava_zorv_Unit,
                             &classJava_zorv_Uwamono, &classJava_zorv_Stage, &classJava_zorv_Scene,
                             &classJava_zorv_PlayControl, &classJava_zorv_Movie};
  for (ScriptClass **g : globals)
    if (gone(*g)) *g = nullptr;
  for (ScriptClass *&c : primitiveClassTable)
    if (gone(c)) c = nullptr;
}

// The header must fit before its size field is read, and the size it claims must not exceed the
// bytes really there. Only then may the layout check trust that size.
bool jvm_pack_check(const void *pack, u32 bytes) {
  if (!pack || bytes < sizeof(PdbHeader)) return false;
  const u32 size = pack_size(pack);
  return size <= bytes && pack_layout_ok((const u8 *)pack, size);
}

// Finds an object's class without assuming that the pointer is one. Each step from object to type
// block to class is held against the heap before it is read, and the class must point back to the
// same type block. Any mismatch gives null.
ScriptClass *jvm_object_class(const void *object) {
  if (!object || !jvm_object_holds(object, 4)) return nullptr;
  const u32 *type = ((const ScriptObject *)object)->type;
  if (!jvm_heap_holds(type, 4)) return nullptr;
  ScriptClass *c = type_class(type);
  if (!jvm_heap_holds(c, sizeof(ScriptClass)) || c->type_block != type) return nullptr;
  return c;
}
