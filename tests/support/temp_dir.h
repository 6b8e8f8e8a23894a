// A fresh folder under the system's temporary folder, removed with
// everything in it when the test ends.
#pragma once
#include <string>

namespace zt {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }
  // path() + "/" + rel
  std::string operator/(const std::string &rel) const { return path_ + "/" + rel; }

 private:
  std::string path_;
};

// The working folder moved into `dir` for a scope, and back at its end.
class CwdScope {
 public:
  explicit CwdScope(const std::string &dir);
  ~CwdScope();
  CwdScope(const CwdScope &) = delete;
  CwdScope &operator=(const CwdScope &) = delete;
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_ = false;
};

// Small file helpers for fixtures. write_file creates missing folders.
bool write_file(const std::string &path, const std::string &bytes);
// The whole file; `ok` false when it cannot be read.
std::string read_file(const std::string &path, bool *ok = nullptr);
bool path_exists(const std::string &path);
// The hidden part file that a file written whole goes through (".NAME.part").
std::string part_file(const std::string &path);

}  // namespace zt
