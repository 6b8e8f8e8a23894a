/*
 * Turns a class's static fields into sorted text by reading the script machine's memory directly.
 * Each field goes one of two ways: a reference field carries a type descriptor string and goes
 * through value_text, while a primitive carries a class whose type letter number decodes.
 * References are 32-bit addresses cast back to pointers, so the class and its heap must still be
 * alive during the call.
 */
#include "tools/script_statics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game1/script/vm.h"

namespace {

std::string name_of(const StringUtf *s) { return s ? std::string(s->text, s->length) : std::string(); }

std::string number(u32 letter, const u8 *p) {
  char buf[32];
  s32 v = 0;
  switch (letter) {
    case 'Z': v = *p ? 1 : 0; break;
    case 'B': v = (s8)*p; break;
    case 'C': { u16 c; memcpy(&c, p, 2); v = c; break; }
    case 'S': { s16 c; memcpy(&c, p, 2); v = c; break; }
    case 'I': memcpy(&v, p, 4); break;
    // Bits rather than a decimal keep the output exact: 1.0f prints as 3f800000.
    case 'F': { u32 b; memcpy(&b, p, 4); snprintf(buf, sizeof buf, "%x", b); return buf; }
    default: return "?";
  }
  snprintf(buf, sizeof buf, "%d", v);
  return buf;
}

u32 letter_size(u32 letter) { return letter == 'Z' || letter == 'B' ? 1 : letter == 'C' || letter == 'S' ? 2 : 4; }

std::string string_text(u32 ref) {
  if (!ref) return "null";
  if (!jvm_object_class((void *)(uintptr_t)ref)) return "?";
  // The object's second word refers to its character array, whose elements are taken as single
  // bytes.
  const ScriptArray *a = (const ScriptArray *)(uintptr_t)((const u32 *)(uintptr_t)ref)[1];
  if (!a) return "null";
  return std::string((const char *)a->elements, a->length);
}

std::string value_text(const std::string &desc, const u8 *p) {
  u32 ref;
  memcpy(&ref, p, 4);
  if (desc == "Ljava/lang/String;") return " = " + string_text(ref);
  // A null array ends here too, printing " = null", whereas an empty one prints just ":".
  if (desc.size() < 2 || desc[0] != '[' || !ref) return " = " + std::string(ref ? "?" : "null");
  const ScriptArray *a = (const ScriptArray *)(uintptr_t)ref;
  std::string out = ":";
  const std::string elem = desc.substr(1);
  for (u32 i = 0; i < a->length; i++) {
    // Primitive elements are packed by size, references take 4 bytes: in "[S", element 3 starts at
    // byte 6.
    const u8 *e = (const u8 *)a->elements + i * (elem.size() == 1 ? letter_size((u8)elem[0]) : 4);
    if (elem.size() == 1) {
      out += " " + number((u8)elem[0], e);
    } else {
      u32 r;
      memcpy(&r, e, 4);
      out += " " + (elem == "Ljava/lang/String;" ? string_text(r) : std::string(r ? "?" : "null"));
    }
  }
  return out;
}

}  // namespace

std::string script_statics_text(ScriptClass *cls) {
  if (!cls) return {};
  std::vector<ScriptField *> fields;
  for (u32 i = 0; i < cls->static_count; i++) fields.push_back(&cls->fields[i]);
  // Only the pointers are sorted, so the class's own field table keeps its order.
  std::sort(fields.begin(), fields.end(),
            [](ScriptField *a, ScriptField *b) { return name_of(a->name) < name_of(b->name); });
  std::string out;
  const std::string cname = name_of(cls->name);
  for (ScriptField *f : fields) {
    const u8 *p = (const u8 *)(uintptr_t)f->value;
    std::string line = cname + "." + name_of(f->name);
    if (f->flags & SCRIPT_FIELD_REF) {
      line += value_text(name_of((const StringUtf *)f->type), p);
    } else {
      const ScriptClass *t = (const ScriptClass *)f->type;
      // The type letter sits in bits 8 to 15 of instance_size: 0x4900 gives 0x49, 'I'.
      line += " = " + number((t->instance_size >> 8) & 0xFF, p);
    }
    out += line + "\n";
  }
  return out;
}
