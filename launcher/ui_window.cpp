// The window's side of the kit that SDL leaves to the window manager.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "launcher/ui_internal.h"

bool ui_window_manager_missing(SDL_Window *window) {
  SDL_SysWMinfo info;
  // SDL compares this version with its own, so it must be filled in before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display *d = info.info.x11.display;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  // The atom is looked up without creating it; if it does not exist, no program has used that name
  // on this server.
  if (check == None) return true;
  Atom type;
  int format;
  unsigned long n = 0, after;
  unsigned char *data = nullptr;
  // A missing property also returns Success, with n at 0, hence the check for exactly one item.
  const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &n,
                                        &after, &data) == Success &&
                     data && n == 1;
  if (data) XFree(data);
  return !found;
}
