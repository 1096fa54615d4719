/*
 * Finds out, through Xlib functions looked up at run time, whether an X11 window manager has
 * announced itself on the root window. Where the question cannot be asked, the answer is true.
 */
#include "platform/backend/sdl_gl/WindowManager.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace ws {

bool HasWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads this version to learn the struct's layout, so it must be set before the call below.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  // SDL has loaded Xlib itself; the game does not link it.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (!x11) return true;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                              unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  const auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
  const auto get = reinterpret_cast<GetProperty>(dlsym(x11, "XGetWindowProperty"));
  const auto release = reinterpret_cast<Free>(dlsym(x11, "XFree"));
  bool found = true;
  if (intern && get && release) {
    // An EWMH window manager names its check window on the root window.
    Display* display = info.info.x11.display;
    // True asks for an existing atom only: None means nobody on this X server has used the name.
    const Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", True);
    found = false;
    if (check != None) {
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (get(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
              &data) == Success &&
          data) {
        found = count > 0;
        release(data);
      }
    }
  }
  // Drops just the reference dlopen took, after the last call through the pointers.
  dlclose(x11);
  return found;
}

}  // namespace ws
