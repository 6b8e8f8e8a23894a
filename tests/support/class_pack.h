// Class packs for the script machine's tests: "FL00" packs of class files
// compiled by javac at build time, in the form the disc keeps them (every
// Utf8 length counting a trailing zero), and the means to break them.
#pragma once
#include <string>
#include <vector>

#include "platform/console/types.h"

namespace zt {

struct PackFile {
  std::string dir;   // "java/lang", "." for the default package
  std::string name;  // "String.class"
  std::string data;
};

// A class file as packs hold it: each Utf8 entry's length counts a zero byte
// that follows its text. Empty when the constant pool cannot be walked.
std::string pack_class_bytes(const std::string &class_file);

// Every .class file under `root` (folders become directories), converted.
std::vector<PackFile> class_files(const std::string &root);

// The pack's bytes: head, groups in order of first appearance, names, data.
std::string pdb_pack(const std::vector<PackFile> &files);

// Folders of the compiled fixtures: "lang" (the fixture java/lang),
// "classes" (scripts, native declarations, the host runner) and "scenes"
// (main classes of scene packs).
std::string java_fixture_dir(const std::string &which);

// A pack kept at one place in memory, word-aligned, for as long as it lives.
class LoadedPack {
 public:
  explicit LoadedPack(const std::string &bytes);
  void *data() { return words_.data(); }
  u32 size() const { return size_; }

 private:
  std::vector<u32> words_;
  u32 size_;
};

}  // namespace zt
