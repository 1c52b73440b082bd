// Frame extents and window states from the window manager (EWMH, ICCCM),
// over the xcb connection of Qt's X11 platform.
#include "platform/WindowManager.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* Connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// xcb's replies are the caller's to free().
struct TFreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using TReply = std::unique_ptr<T, TFreeReply>;

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
  const TReply<xcb_intern_atom_reply_t> r(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return r != nullptr ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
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

// Up to `length` 32-bit items of a window's property (null: no answer).
TReply<xcb_get_property_reply_t> Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type,
                                          std::uint32_t length) {
  return TReply<xcb_get_property_reply_t>(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, length), nullptr));
}

// The four cardinals of _NET_FRAME_EXTENTS (left, right, top, bottom) in
// device pixels, if set.
bool ReadExtents(xcb_connection_t* c, xcb_window_t w, QMargins& out) {
  const auto r = Property(c, w, Atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
  if (r == nullptr || r->format != 32 || xcb_get_property_value_length(r.get()) < 16) return false;
  const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
  out = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3]));
  return true;
}

// The window that names the running window manager (none: no manager).
xcb_window_t ManagerCheck(xcb_connection_t* c) {
  const auto r = Property(c, Root(c), Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
  if (r == nullptr || r->format != 32 || xcb_get_property_value_length(r.get()) < 4) return XCB_WINDOW_NONE;
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
}

bool Supports(xcb_connection_t* c, xcb_atom_t what) {
  const auto r = Property(c, Root(c), Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
  if (r == nullptr) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
  const auto* end = atoms + xcb_get_property_value_length(r.get()) / 4;
  return std::find(atoms, end, what) != end;
}

// X counts device pixels; Qt's geometry of a window is in its own units
// (QT_SCALE_FACTOR and the screen's factor divide them).
QMargins ToQtUnits(const QMargins& device, const QWidget* window) {
  const qreal ratio = window != nullptr ? window->devicePixelRatioF() : 1.0;
  if (ratio == 1.0) return device;
  const auto unit = [ratio](int v) { return static_cast<int>(std::lround(v / ratio)); };
  return QMargins(unit(device.left()), unit(device.top()), unit(device.right()), unit(device.bottom()));
}

// What is known of the running window manager's frame. The state is the
// interface thread's: Qt hands every X event to the filter there.
struct ManagerState {
  bool watching = false;
  bool checked = false;           // `manager` read for the running manager
  xcb_window_t manager = XCB_WINDOW_NONE;
  xcb_window_t asked = XCB_WINDOW_NONE;  // the window the question was for
  bool known = false;
  QMargins frame;  // device pixels
  int generation = 0;
  std::function<void()> listener;
  std::function<void(unsigned long)> changeListener;
  std::function<void(unsigned long)> shrinkListener;
  // The size of each window's last ConfigureNotify, as Qt's xcb plug-in
  // keeps it to decide on an expose of its own.
  std::map<xcb_window_t, std::pair<int, int>> configured;
};

ManagerState& State() {
  static ManagerState state;
  return state;
}

void Notify() {
  if (State().listener) State().listener();
}

// The answer is a property set on the asked window; another manager names
// itself on the root window. Both come as property notifications that Qt
// already selects (on its windows and on the root).
class ManagerWatch : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* ev = static_cast<const xcb_generic_event_t*>(message);
    if ((ev->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
      Configured(*reinterpret_cast<const xcb_configure_notify_event_t*>(ev));
      return false;
    }
    if ((ev->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(ev);
    xcb_connection_t* c = Connection();
    if (c == nullptr) return false;
    ManagerState& s = State();
    if (p->atom == Atom(c, "_NET_FRAME_EXTENTS") && p->window == s.asked && !s.known &&
        p->state == XCB_PROPERTY_NEW_VALUE) {
      QMargins m;
      if (ReadExtents(c, s.asked, m)) {
        s.known = true;
        s.frame = m;
        Notify();
      }
    } else if (p->atom == Atom(c, "_NET_FRAME_EXTENTS") && p->state == XCB_PROPERTY_NEW_VALUE) {
      if (s.changeListener) s.changeListener(p->window);
    } else if (p->atom == Atom(c, "_NET_SUPPORTING_WM_CHECK") && p->window == Root(c)) {
      // Another manager (or none): what the last one said no longer holds.
      s.checked = false;
      s.known = false;
      s.asked = XCB_WINDOW_NONE;
      ++s.generation;
      Notify();
    }
    return false;  // Qt handles every event as well
  }

 private:
  // Qt exposes the whole window itself after a ConfigureNotify that makes
  // it narrower or lower than the one before (X exposes nothing there).
  static void Configured(const xcb_configure_notify_event_t& e) {
    if (e.event != e.window) return;
    ManagerState& s = State();
    auto [it, fresh] = s.configured.try_emplace(e.window, e.width, e.height);
    const bool shrunk = !fresh && (e.width < it->second.first || e.height < it->second.second);
    it->second = {e.width, e.height};
    if (shrunk && s.shrinkListener) s.shrinkListener(e.window);
  }
};

void Watch() {
  ManagerState& s = State();
  if (s.watching || QCoreApplication::instance() == nullptr) return;
  static ManagerWatch watch;
  QCoreApplication::instance()->installNativeEventFilter(&watch);
  s.watching = true;
}

}  // namespace

int ManagerGeneration() { return State().generation; }

void SetFrameExtentsListener(std::function<void()> listener) { State().listener = std::move(listener); }

void SetFrameChangeListener(std::function<void(unsigned long window)> listener) {
  State().changeListener = std::move(listener);
}

void SetShrinkListener(std::function<void(unsigned long window)> listener) {
  State().shrinkListener = std::move(listener);
}



void PublishPasses(QWidget* window, int paints, int resizes) {
  xcb_connection_t* c = Connection();
  if (c == nullptr || !window->testAttribute(Qt::WA_WState_Created)) return;
  const std::uint32_t v[2] = {static_cast<std::uint32_t>(paints), static_cast<std::uint32_t>(resizes)};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                      Atom(c, "_POLYPLOT_PASSES"), XCB_ATOM_CARDINAL, 32, 2, v);
}

void AskFrameExtents(QWidget* window) {
  xcb_connection_t* c = Connection();
  if (c == nullptr) return;
  ManagerState& s = State();
  Watch();
  if (s.checked) return;  // asked of this manager already (or it cannot answer)
  s.checked = true;
  s.manager = ManagerCheck(c);
  const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
  if (s.manager == XCB_WINDOW_NONE || request == XCB_ATOM_NONE || !Supports(c, request)) return;
  // Creates the X window without mapping it.
  const auto w = static_cast<xcb_window_t>(window->winId());
  s.asked = w;
  QMargins m;
  if (ReadExtents(c, w, m)) {
    s.known = true;
    s.frame = m;
    return;
  }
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
}

bool ManagerFrameExtents(QWidget* window, QMargins& frame, bool lookNow) {
  xcb_connection_t* c = Connection();
  if (c == nullptr) return false;
  ManagerState& s = State();
  if (!s.known && lookNow && s.asked != XCB_WINDOW_NONE) {
    QMargins m;
    if (ReadExtents(c, s.asked, m)) {
      s.known = true;
      s.frame = m;
    }
  }
  if (!s.known) return false;
  frame = ToQtUnits(s.frame, window);
  return true;
}

bool FrameExtents(QWidget* window, QMargins& frame) {
  xcb_connection_t* c = Connection();
  if (c == nullptr || !window->testAttribute(Qt::WA_WState_Created)) return false;
  QMargins m;
  if (!ReadExtents(c, static_cast<xcb_window_t>(window->winId()), m)) return false;
  frame = ToQtUnits(m, window);
  return true;
}

bool Iconic(QWidget* window) {
  xcb_connection_t* c = Connection();
  if (c == nullptr || !window->testAttribute(Qt::WA_WState_Created)) return false;
  const xcb_atom_t wmState = Atom(c, "WM_STATE");
  const auto r = Property(c, static_cast<xcb_window_t>(window->winId()), wmState, wmState, 1);
  constexpr std::uint32_t kIconicState = 3;
  return r != nullptr && r->format == 32 && xcb_get_property_value_length(r.get()) >= 4 &&
         *static_cast<const std::uint32_t*>(xcb_get_property_value(r.get())) == kIconicState;
}

void Deiconify(QWidget* window) {
  xcb_connection_t* c = Connection();
  if (c == nullptr || !window->testAttribute(Qt::WA_WState_Created)) return;
  xcb_map_window(c, static_cast<xcb_window_t>(window->winId()));
  xcb_flush(c);
}

bool ServerSizeDiffers(QWidget* window) {
  xcb_connection_t* c = Connection();
  if (c == nullptr || !window->testAttribute(Qt::WA_WState_Created)) return false;
  const TReply<xcb_get_geometry_reply_t> r(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, static_cast<xcb_window_t>(window->winId())), nullptr));
  if (r == nullptr) return false;
  // Qt's units in the device pixels of the window's screen, to a pixel.
  const double ratio = window->devicePixelRatioF();
  const auto differs = [ratio](int device, int logical) { return std::abs(device - logical * ratio) > 1.0; };
  return differs(r->width, window->width()) || differs(r->height, window->height());
}

bool ManagerSized(QWidget* window) {
  xcb_connection_t* c = Connection();
  if (c == nullptr || !window->testAttribute(Qt::WA_WState_Created)) return false;
  const auto r =
      Property(c, static_cast<xcb_window_t>(window->winId()), Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32);
  if (r == nullptr || r->format != 32) return false;
  const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
  const int n = xcb_get_property_value_length(r.get()) / 4;
  bool sized = false;
  for (int i = 0; i < n; ++i)
    sized = sized || states[i] == Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT") ||
            states[i] == Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ") ||
            states[i] == Atom(c, "_NET_WM_STATE_FULLSCREEN") || states[i] == Atom(c, "_NET_WM_STATE_HIDDEN");
  return sized;
}
