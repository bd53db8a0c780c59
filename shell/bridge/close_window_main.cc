// blanko-close-window: asks an X window to close the way a window manager
// does when its close button is pressed, with a WM_DELETE_WINDOW message, so
// that the window test can close the application under a bare X server.
//
//   blanko-close-window WINDOW_ID
//
// WINDOW_ID is decimal or 0x-prefixed hexadecimal; DISPLAY names the server.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  char* end = nullptr;
  const unsigned long id = argc == 2 ? std::strtoul(argv[1], &end, 0) : 0;
  if (argc != 2 || end == argv[1] || *end != '\0' || id == 0) {
    std::fprintf(stderr, "usage: blanko-close-window WINDOW_ID\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "blanko-close-window: cannot open the display\n");
    return 1;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = id;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, id, False, NoEventMask, &event);
  XCloseDisplay(display);  // flushes the message
  return sent != 0 ? 0 : 1;
}
