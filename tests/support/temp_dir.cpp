/*
 * Gives tests a scratch folder and a moved working folder, each undone at the end of a scope, plus
 * small file helpers. TempDir's destructor deletes by the path its constructor stored, and
 * CwdScope goes back only if its own move worked. A scratch folder that can't be made aborts the
 * program.
 */
#include "support/temp_dir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zt {

TempDir::TempDir() {
  const char *base = getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/zorv-test-XXXXXX";
  // Never go on without the folder: an empty path would put a test's files,
  // and the stand-in programs it writes, at the root ("/bin/ffmpeg").
  const std::string asked = tmpl;
  // mkdtemp fills in the X's in place, so on success tmpl holds the real path.
  if (!mkdtemp(tmpl.data())) {
    std::fprintf(stderr, "test: no temporary folder %s: %s\n", asked.c_str(), std::strerror(errno));
    std::abort();
  }
  path_ = tmpl;
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ec;
  // A test may have taken rights from its folder; without them the entries could not be deleted.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

CwdScope::CwdScope(const std::string &dir) {
  std::error_code ec;
  saved_ = std::filesystem::current_path(ec).string();
  if (ec) return;
  std::filesystem::current_path(dir, ec);
  ok_ = !ec;
}

CwdScope::~CwdScope() {
  std::error_code ec;
  if (ok_) std::filesystem::current_path(saved_, ec);
}

bool write_file(const std::string &path, const std::string &bytes) {
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    std::error_code ec;
    std::filesystem::create_directories(path.substr(0, slash), ec);
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), (std::streamsize)bytes.size());
  return (bool)f;
}

std::string read_file(const std::string &path, bool *ok) {
  std::ifstream f(path, std::ios::binary);
  // Taken before the copy, so an empty file gives "" with ok true.
  if (ok) *ok = (bool)f;
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// "a/b.txt" gives "a/.b.txt.part", in the same folder.
std::string part_file(const std::string &path) {
  const size_t slash = path.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, base) + "." + path.substr(base) + ".part";
}

bool path_exists(const std::string &path) {
  struct stat st;
  // lstat does not follow links, so a dangling link counts as present.
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace zt
