// Runs a static method of a script class from class packs: the packs go into
// the class database in order, the method ()V runs on a script thread that
// JTHREAD_cntl steps for N frames, then the class's static fields are
// printed (as the script machine's tests print them). Natives that do not
// bind are named in the log as their calls come.
//   script_run [--heap BYTES] [--frames N] PACK... Class.method
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

int usage() {
  fprintf(stderr, "usage: script_run [--heap BYTES] [--frames N] PACK... Class.method\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  u32 heap = 0x40000;
  long frames = 1;
  std::vector<const char *> packs;
  const char *target = nullptr;
  for (int i = 1; i < argc; i++) {
    if (!strcmp(argv[i], "--heap") && i + 1 < argc) {
      heap = (u32)strtoul(argv[++i], nullptr, 0);
    } else if (!strcmp(argv[i], "--frames") && i + 1 < argc) {
      frames = strtol(argv[++i], nullptr, 0);
    } else if (i == argc - 1) {
      target = argv[i];
    } else {
      packs.push_back(argv[i]);
    }
  }
  const char *dot = target ? strrchr(target, '.') : nullptr;
  if (!dot || packs.empty() || packs.size() > 8 || heap < 0x1000) return usage();
  std::vector<u32> region(heap / 4);
  JNI_initSystem(region.data(), heap);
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
  const std::string cname(target, (size_t)(dot - target));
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
  long f = 0;
  for (; f < frames && (t->flags & JTHREAD_RUNNING); f++) JTHREAD_cntl();
  fputs(script_statics_text(cls).c_str(), stdout);
  fprintf(stderr, "script_run: %ld frame(s); the thread %s\n", f,
          (t->flags & JTHREAD_FINISHED) ? "finished" : "is still running");
  return 0;
}
