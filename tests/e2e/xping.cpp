// Waits until a program has handled every X event sent to it before now:
// sends its window _NET_WM_PING, which a client answers on the root window
// when its event loop reaches it, and waits for the answer. Twice: Qt
// answers a ping as it reads it, before it delivers the input read in the
// same pass (a click's handler runs after the first answer), and paints what
// that handler changed before it reads the next ping. A third round (the
// default) also covers what the X server sends back in answer to that pass,
// such as the exposure of a window that it hid.
//   xping WINDOW_ID SECONDS [ROUNDS]
// With --wm, whether a window manager runs: one holds the root window's
// substructure redirect, which no other client may then select (some
// managers, xmonad's default, name themselves nowhere).
//   xping --wm
#include <X11/Xlib.h>
#include <sys/select.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

struct Pinger {
  Display* display;
  Window window;
  Atom protocols;
  Atom ping;

  // The answer carries the stamp back: this ping's own, not another's.
  static long Stamp(int round) { return ((static_cast<long>(getpid()) << 8) | (round & 0xff)) & 0x7fffffff; }

  bool Send(int round) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = Stamp(round);
    event.xclient.data.l[2] = static_cast<long>(window);
    if (XSendEvent(display, window, False, NoEventMask, &event) == 0) return false;
    XFlush(display);
    return true;
  }

  bool IsAnswer(const XEvent& got, int round) const {
    return got.type == ClientMessage && got.xclient.message_type == protocols &&
           static_cast<Atom>(got.xclient.data.l[0]) == ping && got.xclient.data.l[1] == Stamp(round) &&
           static_cast<Window>(got.xclient.data.l[2]) == window;
  }

  bool Await(int round, Clock::time_point deadline) const {
    const int fd = ConnectionNumber(display);
    for (;;) {
      while (XPending(display) > 0) {
        XEvent got;
        XNextEvent(display, &got);
        if (IsAnswer(got, round)) return true;
      }
      const auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) return false;
      const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
      timeval tv{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
      fd_set fds;
      FD_ZERO(&fds);
      FD_SET(fd, &fds);
      select(fd + 1, &fds, nullptr, nullptr, &tv);
    }
  }
};

bool redirectRefused = false;
int NoteRefusal(Display*, XErrorEvent* e) {
  redirectRefused = redirectRefused || e->error_code == BadAccess;
  return 0;
}

// 0 when a manager holds the redirect, 1 when none does.
int ManagerRuns(Display* display) {
  XSetErrorHandler(NoteRefusal);
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  XSync(display, False);
  XCloseDisplay(display);
  return redirectRefused ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--wm") {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1;
    return ManagerRuns(display);
  }
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s WINDOW_ID SECONDS [ROUNDS]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const auto deadline = Clock::now() + std::chrono::seconds(std::atoi(argv[2]));
  // Qt sends its answer for StructureNotify on the root (the protocol names
  // SubstructureNotify): listen for both.
  XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask | SubstructureNotifyMask);
  const Pinger pinger{display, window, XInternAtom(display, "WM_PROTOCOLS", False),
                      XInternAtom(display, "_NET_WM_PING", False)};
  const int rounds = argc == 4 ? std::atoi(argv[3]) : 3;
  for (int round = 0; round < rounds; ++round) {
    if (!pinger.Send(round) || !pinger.Await(round, deadline)) {
      std::fprintf(stderr, "%s: window 0x%lx did not answer\n", argv[0], window);
      XCloseDisplay(display);
      return 1;
    }
  }
  XCloseDisplay(display);
  return 0;
}
