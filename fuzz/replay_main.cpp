// Runs a fuzz target's entry over files given on the command line, each
// once, without the fuzzing engine: the normal build's regression test of
// the target's seeds and of every input that once crashed it.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) __attribute__((weak));

namespace {

int run_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fprintf(stderr, "fuzz replay: cannot read %s\n", path.c_str());
    return 1;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  int failed = 0, ran = 0;
  for (int i = 1; i < argc; ++i) {
    struct stat st;
    if (stat(argv[i], &st) != 0) continue;  // a folder with no inputs yet
    if (!S_ISDIR(st.st_mode)) {
      failed += run_file(argv[i]);
      ++ran;
      continue;
    }
    DIR *d = opendir(argv[i]);
    if (!d) continue;
    std::vector<std::string> names;
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(std::string(argv[i]) + "/" + e->d_name);
    closedir(d);
    for (const std::string &n : names) {
      failed += run_file(n);
      ++ran;
    }
  }
  printf("fuzz replay: %d inputs, none crashed\n", ran);
  return failed ? 1 : 0;
}
