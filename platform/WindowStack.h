#pragma once
// The program's own record of its windows' stacking (back to front, and the
// activations asked of the window system), and what a change of the stack
// uncovers where the window system sends no exposes of its own. Plain code
// on rectangles and identities: no Qt and no window, so tables test it.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/Geometry.h"

// Rectangles that do not overlap.
using TScreenRegion = std::vector<TRect>;

// One window as the stack stands at a moment.
struct TStackedWindow {
  const void* id = nullptr;
  bool visible = false;
  TRect outer;   // frame included: what it covers of the windows below
  TRect client;  // what its paint handler draws
};

// The windows back to front.
using TStackSnapshot = std::vector<TStackedWindow>;

// What of window `index`'s client area is in view, on the screen: nothing if
// it is hidden, else its client area less what the visible windows above it
// cover.
TScreenRegion InView(const TStackSnapshot& windows, std::size_t index);

// For each window of `after`, what of its client area (client coordinates)
// is in view there and was not in `before`: what the window system exposes
// when the stack changes from one to the other. A window new in `after`, or
// hidden in `before`, gets all of its part in view.
std::vector<TScreenRegion> Uncovered(const TStackSnapshot& before, const TStackSnapshot& after);

// The windows of the program, back to front, and the activations the layer
// has asked for. It knows the windows only by their address.
template <class W>
class TWindowStack {
 public:
  // A new window goes to the back, under all others.
  void Add(W* w) { order_.insert(order_.begin(), w); }
  void Remove(W* w) {
    Erase(order_, w);
    Erase(asked_, w);
  }
  void Raise(W* w) {
    Erase(order_, w);
    order_.push_back(w);
  }
  const std::vector<W*>& BackToFront() const { return order_; }

  // The front-most window that `visible` says is visible, or nullptr.
  template <class Visible>
  W* Front(Visible visible) const {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
      if (visible(*it)) return *it;
    return nullptr;
  }

  // The layer asks the window system to make `w` active.
  void AskActivation(W* w) {
    Erase(asked_, w);
    asked_.push_back(w);
  }
  // The window system made `w` active. An activation of a window with newer
  // requests after it answers an older request: the requests up to it are
  // done and the newest is returned, to be asked again. Otherwise it was
  // asked for last, or the user (or the window manager) chose it: all
  // requests are done, it goes to the front, and nullptr is returned.
  W* Activated(W* w) {
    const auto it = std::find(asked_.begin(), asked_.end(), w);
    if (it != asked_.end() && it + 1 != asked_.end()) {
      asked_.erase(asked_.begin(), it + 1);
      return asked_.back();
    }
    asked_.clear();
    Raise(w);
    return nullptr;
  }
  const std::vector<W*>& ActivationsAsked() const { return asked_; }

 private:
  static void Erase(std::vector<W*>& v, W* w) { v.erase(std::remove(v.begin(), v.end(), w), v.end()); }

  std::vector<W*> order_;
  // Oldest first, until the window system activates one.
  std::vector<W*> asked_;
};
