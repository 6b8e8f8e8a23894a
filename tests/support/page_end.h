// Bytes placed so that their last byte is the last of a page followed by an
// inaccessible page: a read past them faults.
#pragma once
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace zt {

struct PageEnd {
  uint8_t *pages = nullptr;
  size_t page = 0;
  explicit PageEnd(size_t pages_before = 1) {
    page = (size_t)sysconf(_SC_PAGESIZE);
    span = (pages_before + 1) * page;
    pages = (uint8_t *)mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    mprotect(pages + span - page, page, PROT_NONE);
  }
  PageEnd(const PageEnd &) = delete;
  PageEnd &operator=(const PageEnd &) = delete;
  ~PageEnd() { munmap(pages, span); }
  // Where `size` bytes end at the inaccessible page.
  uint8_t *end_at(size_t size) const { return pages + span - page - size; }
  uint8_t *place(const std::vector<uint8_t> &bytes) { return place(bytes.data(), bytes.size()); }
  uint8_t *place(const void *bytes, size_t size) {
    uint8_t *at = end_at(size);
    memcpy(at, bytes, size);
    return at;
  }

 private:
  size_t span = 0;
};

}  // namespace zt
