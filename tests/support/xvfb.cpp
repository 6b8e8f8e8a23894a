#include "support/xvfb.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <string>

namespace zt {

namespace {

// The top-level windows (children of the root) whose title is `title`.
std::vector<Window> windows_named(Display *d, const std::string &title) {
  std::vector<Window> found;
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return found;
  for (unsigned i = 0; i < n; ++i) {
    char *name = nullptr;
    if (XFetchName(d, children[i], &name) && name) {
      if (title == name) found.push_back(children[i]);
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

bool Xvfb::installed() { return access("/usr/bin/Xvfb", X_OK) == 0; }

Xvfb::Xvfb(const std::string &screen) {
  if (!installed()) return;
  // Xvfb picks a free display itself and writes its number once it takes
  // connections: a display made up from the pid could be another test's
  // server, or a stale socket of one that was killed.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  const std::string fd_arg = std::to_string(fds[1]);
  pid_ = fork();
  if (pid_ == 0) {
    fcntl(fds[1], F_SETFD, 0);
    // -noreset: the server resets whenever its last client leaves, and a
    // program connecting during a reset fails; a test that looks at the
    // screen while the program starts would make it run without a window.
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd_arg.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
          "-noreset", (char *)nullptr);
    _exit(127);
  }
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return;
  }
  std::string number;
  for (;;) {
    pollfd p = {fds[0], POLLIN, 0};
    if (poll(&p, 1, 60000) <= 0) break;  // a hang guard
    char c;
    const ssize_t n = read(fds[0], &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) {
    display_ = ":" + number;
    up_ = true;
  }
}

ScreenPicture Xvfb::screen() const {
  ScreenPicture p;
  Display *d = up_ ? XOpenDisplay(display_.c_str()) : nullptr;
  if (!d) return p;
  XWindowAttributes a;
  XGetWindowAttributes(d, DefaultRootWindow(d), &a);
  if (XImage *im = XGetImage(d, DefaultRootWindow(d), 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap)) {
    p.w = a.width;
    p.h = a.height;
    p.px.resize((size_t)p.w * p.h);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) p.px[(size_t)y * p.w + x] = (uint32_t)XGetPixel(im, x, y) & 0xFFFFFF;
    XDestroyImage(im);
  }
  XCloseDisplay(d);
  return p;
}

bool Xvfb::window_geometry(const std::string &title, int *x, int *y, int *w, int *h) const {
  Display *d = up_ ? XOpenDisplay(display_.c_str()) : nullptr;
  if (!d) return false;
  const std::vector<Window> found = windows_named(d, title);
  XWindowAttributes a;
  const bool ok = !found.empty() && XGetWindowAttributes(d, found[0], &a);
  if (ok) {
    *x = a.x;
    *y = a.y;
    *w = a.width;
    *h = a.height;
  }
  XCloseDisplay(d);
  return ok;
}

int Xvfb::close_windows(const std::string &title) const {
  Display *d = up_ ? XOpenDisplay(display_.c_str()) : nullptr;
  if (!d) return 0;
  const std::vector<Window> found = windows_named(d, title);
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False), del = XInternAtom(d, "WM_DELETE_WINDOW", False);
  for (Window w : found) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)del;
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
  }
  XCloseDisplay(d);  // flushes
  return (int)found.size();
}

void Xvfb::move_pointer(int x, int y) const {
  Display *d = up_ ? XOpenDisplay(display_.c_str()) : nullptr;
  if (!d) return;
  XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
  XCloseDisplay(d);
}

Xvfb::~Xvfb() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace zt
