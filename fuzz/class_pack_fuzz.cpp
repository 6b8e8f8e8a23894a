// Class packs on any bytes: the pack check and its relocation, the file
// search, the scans for a main class, and every class file in the pack read
// as a class (the class reader: constant pool, fields, methods,
// attributes). Classes are read, not linked: a linked class runs its
// initialiser, and bytecode is the interpreter's concern.
#include <cstring>
#include <string>
#include <vector>

#include "game1/script/vm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::vector<u32> heap(0x40000);
  // The pack in a buffer of its own size, so a read past it is seen.
  std::vector<u8> pack(data, data + size);
  // The class world starts again on a fresh heap, before the pack is there
  // (with it, start-up would link and initialise the pack's own classes).
  JNI_initSystem(heap.data(), (u32)heap.size() * 4);
  initVM();
  if (!jvm_pack_check(pack.data(), (u32)size) || !JNI_loadClassDB(0, pack.data())) return 0;
  int index = -1;
  JNI_searchClasses(pack.data(), "zorv/Scene:zorv/Stage", 2, &index);
  JNI_searchClasses(pack.data(), "Main", 1, &index);
  PdbGroup *g;
  int groups;
  if (!PDB_getEntry(pack.data(), &g, &groups)) return 0;
  std::vector<std::string> names;
  for (int i = 0; i < groups; i++) {
    const std::string dir((const char *)(uintptr_t)g->name, g->name_length);
    PdbEntry *e = (PdbEntry *)(g + 1);
    for (u32 k = 0; k < g->entry_count; k++) {
      std::string file((const char *)(uintptr_t)e[k].name, e[k].name_length);
      if (file.size() < 6 || file.compare(file.size() - 6, 6, ".class") != 0) continue;
      file.resize(file.size() - 6);
      names.push_back(dir == "." ? file : dir + "/" + file);
    }
    g = (PdbGroup *)(e + g->entry_count);
  }
  for (const std::string &n : names) {
    PDB_findFile(pack.data(), (n + ".class").c_str());
    StringUtf *name = loadConstString2(n.data(), (int)n.size());
    if (!name) continue;
    findClass(lookupClassEntry(name));
  }
  return 0;
}
