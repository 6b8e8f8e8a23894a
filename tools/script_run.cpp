// Runs a static method of a script class from class packs: the packs go into
// the class database in order, the method ()V runs on a script thread that
// JTHREAD_cntl steps for N frames, then the class's static fields are
// printed (as the script machine's tests print them). Natives that do not
// bind are named in the log as their calls come.
//   script_run [--heap BYTES] [--frames N] PACK... Class.method
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "game1/script/vm.h"
#include "tools/script_statics.h"

namespace {

bool read_all(const char *path, std::vector<u32> &words, u32 &bytes) {
  FILE *f = fopen(path, "rb");
  if (!f) return false;
  std::string data;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  fclose(f);
  bytes = (u32)data.size();
  words.assign(data.size() / 4 + 1, 0);
  memcpy(words.data(), data.data(), data.size());
  return true;
}

// The heap lives in this 32-bit process beside the packs and console
// memory: a gigabyte is the most it is given.
constexpr unsigned long long HEAP_MIN = 0x1000, HEAP_MAX = 1ull << 30, HEAP_DEFAULT = 0x40000;
constexpr unsigned long long FRAMES_MAX = 1000000000;

int usage() {
  fprintf(stderr,
          "usage: script_run [--heap BYTES] [--frames N] PACK... Class.method\n"
          "  --heap BYTES  the script heap, %llu to %llu bytes (default %llu)\n"
          "  --frames N    frames the script thread runs, 0 to %llu (default 1)\n"
          "  PACK          class packs, 1 to 8, loaded in order\n"
          "  Class.method  a static method ()V; the class's package with dots or slashes\n",
          HEAP_MIN, HEAP_MAX, HEAP_DEFAULT, FRAMES_MAX);
  return 2;
}

// A whole number (decimal, or 0x hexadecimal) within [lo, hi], or false.
bool number_in(const char *text, unsigned long long lo, unsigned long long hi, unsigned long long *out) {
  if (!isdigit((unsigned char)text[0])) return false;  // strtoull would take a sign or blanks
  const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  char *end = nullptr;
  errno = 0;
  const unsigned long long v = strtoull(text, &end, hex ? 16 : 10);
  if (errno || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  unsigned long long heap = HEAP_DEFAULT, frames = 1;
  std::vector<const char *> packs;
  const char *target = nullptr;
  for (int i = 1; i < argc; i++) {
    if (!strcmp(argv[i], "--heap") && i + 1 < argc) {
      if (!number_in(argv[++i], HEAP_MIN, HEAP_MAX, &heap)) {
        fprintf(stderr, "script_run: --heap %s is not a size from %llu to %llu bytes\n", argv[i], HEAP_MIN, HEAP_MAX);
        return usage();
      }
    } else if (!strcmp(argv[i], "--frames") && i + 1 < argc) {
      if (!number_in(argv[++i], 0, FRAMES_MAX, &frames)) {
        fprintf(stderr, "script_run: --frames %s is not a count from 0 to %llu\n", argv[i], FRAMES_MAX);
        return usage();
      }
    } else if (i == argc - 1) {
      target = argv[i];
    } else {
      packs.push_back(argv[i]);
    }
  }
  const char *dot = target ? strrchr(target, '.') : nullptr;
  if (!dot || dot == target || !dot[1] || packs.empty() || packs.size() > 8) return usage();
  std::vector<u32> region;
  try {
    region.resize((size_t)(heap / 4));
  } catch (const std::bad_alloc &) {
    fprintf(stderr, "script_run: no memory for a heap of %llu bytes\n", heap);
    return 1;
  }
  JNI_initSystem(region.data(), (u32)heap);
  std::vector<std::vector<u32>> held(packs.size());
  for (size_t i = 0; i < packs.size(); i++) {
    u32 bytes = 0;
    if (!read_all(packs[i], held[i], bytes)) {
      fprintf(stderr, "script_run: cannot read %s\n", packs[i]);
      return 1;
    }
    if (!jvm_pack_check(held[i].data(), bytes) || !JNI_loadClassDB((int)i, held[i].data())) {
      fprintf(stderr, "script_run: %s is not a usable class pack\n", packs[i]);
      return 1;
    }
  }
  initVM();
  JNI_loadNativeClass();
  // The class database names classes with slashes.
  std::string cname(target, (size_t)(dot - target));
  for (char &c : cname)
    if (c == '.') c = '/';
  ScriptClass *cls = nullptr;
  if (!loadStaticClass(&cls, cname.c_str())) {
    fprintf(stderr, "script_run: class %s not found\n", cname.c_str());
    return 1;
  }
  ScriptMethod *m = findMethod(cls, loadConstString2(dot + 1, -1), loadConstString("()V", -1));
  if (!m || !(m->flags & SCRIPT_ACC_STATIC)) {
    fprintf(stderr, "script_run: no static method %s()V\n", target);
    return 1;
  }
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_DEFAULT, 64, 8192);
  if (!t) return 1;
  t->target = cls;
  t->method = m;
  t->step = JTHREAD_default;
  t->flags = JTHREAD_RUNNING;
  unsigned long long f = 0;
  for (; f < frames && (t->flags & JTHREAD_RUNNING); f++) JTHREAD_cntl();
  fputs(script_statics_text(cls).c_str(), stdout);
  fprintf(stderr, "script_run: %llu frame(s); the thread %s\n", f,
          (t->flags & JTHREAD_FINISHED) ? "finished" : "is still running");
  return 0;
}
