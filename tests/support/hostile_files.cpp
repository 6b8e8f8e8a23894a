/*
 * Creates, at a path a test chooses, a filesystem object that is not a plain file, and pairs each
 * kind with the text expected in the refusal. A test can walk HOSTILE_CASES, pass each row's kind
 * to make_hostile, then look for that row's text.
 */
#include "support/hostile_files.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "support/temp_dir.h"

namespace zt {

const HostileCase HOSTILE_CASES[6] = {
    {Hostile::Fifo, "FIFO", "is a FIFO, not a file"},
    {Hostile::Socket, "socket", "is a socket, not a file"},
    {Hostile::Folder, "folder", "is a folder, not a file"},
    {Hostile::Device, "device", "is a character device, not a file"},
    {Hostile::LinkOut, "link out of the folder", "leads out of"},
    {Hostile::LinkLoop, "loop of links", "is a loop of symbolic links"},
};

bool make_hostile(const std::string &path, Hostile kind, const std::string &outside) {
  // Clears an earlier file, link or node, whose presence would make the calls below fail. A
  // missing path is fine, but unlink does not remove a folder.
  unlink(path.c_str());
  switch (kind) {
    case Hostile::Fifo: return mkfifo(path.c_str(), 0644) == 0;
    case Hostile::Socket: {
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      // The path and its ending zero must both fit in sun_path, so a length equal to the array's
      // size is already too long.
      if (path.size() >= sizeof a.sun_path) return false;
      memcpy(a.sun_path, path.c_str(), path.size() + 1);
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      if (fd < 0) return false;
      const bool ok = bind(fd, (sockaddr *)&a, sizeof a) == 0;
      close(fd);  // the socket's node stays
      return ok;
    }
    case Hostile::Folder: return mkdir(path.c_str(), 0755) == 0;
    case Hostile::Device:
      return mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0 || symlink("/dev/zero", path.c_str()) == 0;
    case Hostile::LinkOut:
      return !outside.empty() && write_file(outside, "outside") && symlink(outside.c_str(), path.c_str()) == 0;
    case Hostile::LinkLoop: {
      const std::string other = path + ".loop";
      // The second link may be left from an earlier call, and symlink does not overwrite.
      unlink(other.c_str());
      return symlink(other.c_str(), path.c_str()) == 0 && symlink(path.c_str(), other.c_str()) == 0;
    }
  }
  return false;
}

}  // namespace zt
