// Things that are not a regular file, put where a test's code expects one:
// the hostile cases every open of a user's file must refuse at once.
#pragma once
#include <string>

namespace zt {

enum class Hostile { Fifo, Socket, Folder, Device, LinkOut, LinkLoop };

struct HostileCase {
  Hostile kind;
  const char *name;  // for messages
  const char *said;  // what the refusal's log line says of it
};
// One row per kind.
extern const HostileCase HOSTILE_CASES[6];

// Puts a `kind` at `path` (its folder must exist). A device is /dev/zero's
// node where the process may make one, else a link to /dev/zero itself; a
// link out leads to the file `outside` (written, holding "outside"), which
// the caller places outside the folder; a loop is two links to each other.
// False when it could not be made.
bool make_hostile(const std::string &path, Hostile kind, const std::string &outside = "");

}  // namespace zt
