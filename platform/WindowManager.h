#pragma once
// What the window manager of an X display says about a window, asked
// through Qt's own connection. Internal to the window layer. Nothing here
// waits for the window manager: a question is sent, and its answer read
// when it has come.
#include <QMargins>
#include <functional>

class QWidget;

// Asks the window manager for the frame it will put around a window like
// `window` before one is mapped (_NET_REQUEST_FRAME_EXTENTS), once per
// window manager: again only after another one took over. Never waits; the
// answer, whenever it comes, goes to the listener.
void AskFrameExtents(QWidget* window);
// The frame the window manager said it gives a window like `window`, in
// Qt's units for it; false until it has answered. `lookNow` reads the
// asked window once more (one round trip to the X server, never a wait for
// the manager) in case the answer is there but not yet handled.
bool ManagerFrameExtents(QWidget* window, QMargins& frame, bool lookNow = false);
// The frame the window manager gives `window` now (_NET_FRAME_EXTENTS),
// in Qt's units for it; false where it says nothing.
bool FrameExtents(QWidget* window, QMargins& frame);
// Counts the window managers seen: a frame learnt under an older count is
// another manager's.
int ManagerGeneration();
// Called on the interface thread when the window manager's frame answer
// arrives or another window manager takes over.
void SetFrameExtentsListener(std::function<void()> listener);
// Called on the interface thread when the manager sets the frame of an X
// window anew (_NET_FRAME_EXTENTS), with the window's id.
void SetFrameChangeListener(std::function<void(unsigned long window)> listener);
// Called on the interface thread, before Qt handles it, for a ConfigureNotify
// that makes an X window smaller than its last one in either direction:
// Qt follows it with an expose of the whole window of its own.
void SetShrinkListener(std::function<void(unsigned long window)> listener);

// Sets _POLYPLOT_PASSES on an X window: the paint and resize handler runs
// of its form so far, for tests to read (xprop).
void PublishPasses(QWidget* window, int paints, int resizes);

// Whether the X server has `window` at another size than Qt has it now (one
// round trip): a size the manager gave that Qt has read but not yet passed
// on, or a request of the program's that the manager refused.
bool ServerSizeDiffers(QWidget* window);
// Whether the window manager gives `window` its size itself: maximised,
// full-screen or minimised (_NET_WM_STATE, read now).
bool ManagerSized(QWidget* window);
// Whether the window manager keeps `window` iconified (WM_STATE).
bool Iconic(QWidget* window);
// Brings an iconified window back as ICCCM has it: the client maps it
// again, and the manager deiconifies it.
void Deiconify(QWidget* window);
