#pragma once
// What the window manager of an X display says about a window, asked
// through Qt's own connection. Internal to the window layer.
#include <QMargins>

class QWidget;

// Asks the window manager for the frame it will put around `window` before
// the window is mapped (_NET_REQUEST_FRAME_EXTENTS) and waits for the
// answer; false where the platform is not X11 or no manager answers.
bool AskFrameExtents(QWidget* window);
// The frame the window manager gives `window` now (_NET_FRAME_EXTENTS);
// false where it says nothing.
bool FrameExtents(QWidget* window, QMargins& frame);
