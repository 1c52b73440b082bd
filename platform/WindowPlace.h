#pragma once
// The frame and place rules of a top-level window: what the program asked,
// what the window manager said, and what the layer gives the window. Plain
// code on rectangles and frame widths: no Qt and no X, so tables of window
// manager behaviours test it. The window layer's forms hold one each and
// hand it what the window system reports.
#include <functional>
#include <optional>

#include "platform/WindowStack.h"

// The widths of a window's frame: left, top (with the title bar), right, bottom.
struct TFrame {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const TFrame&, const TFrame&) = default;
};

// Where the window system gives no frame of its own (offscreen, an X server
// with no window manager).
TFrame NominalFrame();

// A rectangle as left, top, width and height.
struct TBounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const TBounds&, const TBounds&) = default;
};

// Where a window of outer bounds `window` goes so that it lies inside the
// `available` area of the screen, widened on each side by that side's
// `slack`: moved just enough, never resized; one too large for the area
// keeps its left or top edge inside, where its menu and title are. A window
// inside stays; an empty area keeps every window where it is.
TRect KeptReachable(const TRect& window, const TRect& available, const TFrame& slack);

// What the window system says of a window's frame now, each where it says
// anything.
struct TFrameWord {
  std::optional<TFrame> extents;   // the manager's frame of this window (_NET_FRAME_EXTENTS)
  std::optional<TFrame> measured;  // Qt's measure from the window's parent, while mapped
  std::optional<TFrame> answer;    // the manager's answer for a window like it, before a map
};

// A frame, and whether it is the window manager's word or the nominal one
// taken for want of it.
struct TFrameChoice {
  TFrame frame;
  bool known = false;
};

// The frame a word gives: the window's own extents, else Qt's measure where
// it has a left or top edge (with no manager Qt measures the window against
// itself, which while a change of size is on its way gives a right or
// bottom edge from the difference, never a left or top one), else the
// manager's answer, else the nominal frame, not known.
TFrameChoice ChooseFrame(const TFrameWord& word);

// How far a window in `frame` may reach past the available area: the width
// of the nominal frame's border, so that a window placed to hide its border
// at the screen's edge (as the control panel starts) stays put; on the right
// and at the bottom, where the fit moves a window, no more than the border
// of the frame it has, so that none of its client area leaves the screen.
TFrame ReachSlack(const TFrameChoice& frame);

// What the layer does when the window system reports a window's place, size
// or frame.
enum class TFollow {
  kNothing,       // as the layer gave it
  kCorrectFrame,  // a frame learnt in place of the one taken: outer bounds kept, applied anew
  kFollowed,      // the record took the window's place, size and frame
};

// One window's record: its outer bounds (frame included), the frame they
// were applied with, and what the layer asked of the window.
class TWindowPlace {
 public:
  TBounds Outer() const { return outer_; }
  void SetOuter(const TBounds& outer) { outer_ = outer; }
  const TFrame& Frame() const { return frame_; }
  bool FrameKnown() const { return known_; }
  int ClientWidth() const;
  // Less a menu bar of `menuHeight` under the title.
  int ClientHeight(int menuHeight) const;
  // The client area on the screen, below the menu bar.
  TBounds ScreenClient(int menuHeight) const;
  // The client geometry last given to the window.
  TBounds Requested() const { return requested_; }

  // An unmapped window that had the manager's frame keeps it: what the
  // manager leaves on a window it let go of (openbox: no frame) is not the
  // frame it will give it at the next map. `generation` counts the managers.
  bool KeepsFrame(bool mapped, int generation) const {
    return !mapped && known_ && generation_ == generation;
  }

  // Puts the window in frame `frame` at its outer bounds, moved just enough
  // to lie inside the `available` area of its screen (empty: none to keep
  // it in): the client geometry to give the window, never empty. The record
  // keeps the outer bounds asked. On a `mapped` window that the manager is
  // still placing, the layer's own request ends the placement: the manager's
  // answer to it (wmaker's is a pixel off) is no shift at the map to undo.
  TBounds Apply(const TFrameChoice& frame, int generation, const TRect& available, bool mapped);

  // Before a map. Where the manager's placement at the last map is all that
  // moved the window, the place asked then is asked again (true: to be
  // applied): a manager that shifts a window it maps (fvwm) does it once,
  // not at every show. The bounds now are those asked for this map.
  bool PrepareMap();
  // The window is being mapped; then it is in view (its first expose): the
  // place the manager gave it is where it placed it, and what moves it from
  // now on is the user's doing.
  void Mapping() { placing_ = true; }
  void InView();

  // The manager's frame has come (or another manager took over): true if
  // the window, on a guessed frame or another manager's, takes `frame` with
  // the same outer bounds (a frame correction). A frame not known still
  // replaces the guess, with nothing applied.
  bool TakeManagerFrame(const TFrameChoice& frame, int generation);

  // The window system reports the window's client `geometry`, with `frame`
  // chosen from what it says now. `managerSized` says whether the manager
  // holds the window's size itself (maximised, full screen, minimised); it
  // is asked only where the answer matters.
  TFollow Follow(TFrameChoice frame, const TBounds& geometry, int generation,
                 const std::function<bool()>& managerSized);

  // A hide is put off until the running handler returns: a show before then
  // keeps the window mapped instead of unmapping and mapping it again (an
  // unmap and a map in quick succession can leave a manager with the window
  // withdrawn, icewm). Shown() is false while one waits.
  bool Shown(bool mapped) const { return mapped && !hidePending_; }
  void HideLater() { hidePending_ = true; }
  // The put-off hide is due: true if it still is to be done.
  bool HideDue();
  // A show: true if it cancels a put-off hide (the window stays mapped),
  // false if the window is to be mapped (PrepareMap, then Mapping).
  bool ShowKeepsMapped();

 private:
  TBounds outer_{0, 0, 320, 240};
  TFrame frame_;
  bool known_ = false;  // frame_ is the window manager's word
  int generation_ = 0;  // of the manager that gave it
  TBounds applied_;     // the outer bounds when the layer last placed the window
  TBounds requested_;
  // Outer bounds asked at the last show, and those the window manager gave
  // it when it placed the window then (until the map's expose).
  TBounds asked_, placed_;
  bool placing_ = false;
  bool hidePending_ = false;
};
