// Fixture files that ffmpeg makes, cached in the build folder's fixtures by
// name, so every test process shares one file. Plain C++: the launcher's
// native tests use it too.
#pragma once
#include <string>
#include <vector>

namespace zt {

// The fixtures folder in the build tree (made when missing).
std::string fixtures_dir();

// Runs ffmpeg with `args` (after "ffmpeg -nostdin -v error -y"; the output
// format and file are added) writing `out` through a temporary name, so a
// half-made file is never seen. An existing `out` is kept. False, with a
// test failure and ffmpeg's errors, when it fails.
bool ffmpeg_fixture(const std::vector<std::string> &args, const std::string &format, const std::string &out);

}  // namespace zt
