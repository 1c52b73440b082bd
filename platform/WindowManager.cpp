// Frame extents from the window manager (EWMH), over the xcb connection of
// Qt's X11 platform.
#include "platform/WindowManager.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* Connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  if (r == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t a = r->atom;
  std::free(r);
  return a;
}

// The program has one X connection, so the atoms are asked once.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  static std::map<std::string, xcb_atom_t> known;
  const auto it = known.find(name);
  if (it != known.end()) return it->second;
  return known[name] = InternAtom(c, name);
}

xcb_window_t Root(xcb_connection_t* c) {
  return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The four cardinals of _NET_FRAME_EXTENTS (left, right, top, bottom), if set.
bool ReadExtents(xcb_connection_t* c, xcb_window_t w, xcb_atom_t extents, QMargins& out) {
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
  if (r == nullptr) return false;
  bool ok = false;
  if (r->format == 32 && xcb_get_property_value_length(r) >= 16) {
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
    out = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                   static_cast<int>(v[3]));
    ok = true;
  }
  std::free(r);
  return ok;
}

bool Supports(xcb_connection_t* c, xcb_atom_t what) {
  const xcb_atom_t supported = Atom(c, "_NET_SUPPORTED");
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, Root(c), supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
  if (r == nullptr) return false;
  bool found = false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
  const int n = xcb_get_property_value_length(r) / 4;
  for (int i = 0; i < n && !found; ++i) found = atoms[i] == what;
  std::free(r);
  return found;
}

}  // namespace

bool AskFrameExtents(QWidget* window) {
  xcb_connection_t* c = Connection();
  if (c == nullptr) return false;
  const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
  if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || !Supports(c, request)) return false;
  // Creates the X window without mapping it.
  const auto w = static_cast<xcb_window_t>(window->winId());
  QMargins m;
  if (ReadExtents(c, w, extents, m)) return true;
  xcb_client_message_event_t ev;
  std::memset(&ev, 0, sizeof ev);
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = w;
  ev.type = request;
  xcb_send_event(c, 0, Root(c),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
  xcb_flush(c);
  // The manager answers by setting the property; each read is a round trip
  // behind which its answer lines up. A manager that claims the request but
  // never answers leaves the nominal frame after a second.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < until) {
    if (ReadExtents(c, w, extents, m)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

bool FrameExtents(QWidget* window, QMargins& frame) {
  xcb_connection_t* c = Connection();
  if (c == nullptr || !window->testAttribute(Qt::WA_WState_Created)) return false;
  const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
  return extents != XCB_ATOM_NONE &&
         ReadExtents(c, static_cast<xcb_window_t>(window->winId()), extents, frame);
}
