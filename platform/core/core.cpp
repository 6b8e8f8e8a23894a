#include "platform/core/core.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "platform/core/env.h"
#include "platform/core/log.h"

extern "C" {
u32 pc_trace;
pc_reent_t pc_reent;
pc_reent_t *pcgame_impure_ptr = &pc_reent;
}

const char pc_first_log_line[] = "Zorvanel Phasel I PC port (step 2 build): platform layer up, game main() next";

extern "C" void pc_core_init(void) {
  pc_trace = pc_env_flag("ZORV_PC_TRACE") ? 1 : 0;
  pc_reent.word[3] = (u32)(uintptr_t)stderr;
  setvbuf(stdout, nullptr, _IOLBF, 0);
  pc_log("%s", pc_first_log_line);
}

extern "C" int pc_rodata_unprotect(struct dl_phdr_info *info, size_t, void *) {
  // Game code writes into tables the compiler put in read-only data, as the
  // console allowed; only the program itself (the first object) is touched.
  const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr) &ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD && ph.p_type != PT_GNU_RELRO) continue;
    if (ph.p_flags & PF_X) continue;
    uintptr_t start = (info->dlpi_addr + ph.p_vaddr) & ~(page - 1);
    uintptr_t end = (info->dlpi_addr + ph.p_vaddr + ph.p_memsz + page - 1) & ~(page - 1);
    if (end <= start) continue;
    if (mprotect((void *)start, end - start, PROT_READ | PROT_WRITE) != 0)
      pc_log("could not make %#lx-%#lx writable", (unsigned long)start, (unsigned long)end);
  }
  return 1;
}

extern "C" void pc_rodata_init(void) { dl_iterate_phdr(pc_rodata_unprotect, nullptr); }
