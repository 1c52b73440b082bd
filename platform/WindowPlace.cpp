#include "platform/WindowPlace.h"

#include <algorithm>

#include "NominalFrame.h"

TFrame NominalFrame() { return {kNominalFrameLeft, kNominalFrameTop, kNominalFrameRight, kNominalFrameBottom}; }

TRect KeptReachable(const TRect& window, const TRect& available, const TFrame& slack) {
  if (available.Empty()) return window;
  // One axis: past the far edge moves back, then the near edge wins.
  const auto shift = [](TCoord lo, TCoord hi, TCoord from, TCoord to) {
    TCoord d = 0;
    if (to > hi) d = hi - to;
    if (from + d < lo) d = lo - from;
    return d;
  };
  const TCoord dx = shift(available.Left - slack.left, available.Right + slack.right, window.Left, window.Right);
  const TCoord dy = shift(available.Top - slack.top, available.Bottom + slack.bottom, window.Top, window.Bottom);
  return {window.Left + dx, window.Top + dy, window.Right + dx, window.Bottom + dy};
}

TFrame ReachSlack(const TFrameChoice& frame) {
  const TFrame nominal = NominalFrame();
  const int border = nominal.left;
  if (!frame.known) return {border, border, border, border};
  return {border, border, std::clamp(frame.frame.right, 0, border), std::clamp(frame.frame.bottom, 0, border)};
}

TFrameChoice ChooseFrame(const TFrameWord& word) {
  if (word.extents) return {*word.extents, true};
  if (word.measured && (word.measured->left > 0 || word.measured->top > 0)) return {*word.measured, true};
  if (word.answer) return {*word.answer, true};
  return {NominalFrame(), false};
}

int TWindowPlace::ClientWidth() const { return std::max(0, outer_.width - frame_.left - frame_.right); }

int TWindowPlace::ClientHeight(int menuHeight) const {
  return std::max(0, outer_.height - frame_.top - frame_.bottom - menuHeight);
}

TBounds TWindowPlace::ScreenClient(int menuHeight) const {
  return {outer_.left + frame_.left, outer_.top + frame_.top + menuHeight, ClientWidth(), ClientHeight(menuHeight)};
}

TBounds TWindowPlace::Apply(const TFrameChoice& frame, int generation, const TRect& available,
                            bool mapped) {
  if (mapped && placing_) {
    placing_ = false;
    asked_ = placed_ = outer_;
  }
  frame_ = frame.frame;
  known_ = frame.known;
  generation_ = generation;
  const TFrame& f = frame_;
  const TRect place = KeptReachable(
      {outer_.left, outer_.top, outer_.left + outer_.width, outer_.top + outer_.height}, available, ReachSlack(frame));
  // A window's place on the screen fits an int.
  requested_ = {static_cast<int>(place.Left) + f.left, static_cast<int>(place.Top) + f.top,
                std::max(1, outer_.width - f.left - f.right), std::max(1, outer_.height - f.top - f.bottom)};
  applied_ = outer_;
  return requested_;
}

bool TWindowPlace::PrepareMap() {
  const bool back = outer_ == placed_ && placed_ != asked_;
  if (back) outer_ = asked_;
  asked_ = outer_;
  return back;
}

void TWindowPlace::InView() {
  if (!placing_) return;
  placing_ = false;
  placed_ = outer_;
}

bool TWindowPlace::TakeManagerFrame(const TFrameChoice& frame, int generation) {
  if (known_ && generation_ == generation) return false;
  if (frame.known) return true;
  frame_ = frame.frame;
  return false;
}

TFollow TWindowPlace::Follow(TFrameChoice frame, const TBounds& geometry, int generation,
                             const std::function<bool()>& managerSized) {
  // A window just mapped has no frame of its own yet: the one it was put
  // in holds until the manager's word.
  if (!frame.known && known_) frame = {frame_, true};
  const TFrame& f = frame.frame;
  const TBounds& g = geometry;
  if (f == frame_ && g == requested_) return TFollow::kNothing;
  const bool sameSize = g.width == requested_.width && g.height == requested_.height;
  // The first word of the manager on a window mapped with a guessed frame:
  // the window keeps the outer bounds asked, in the real frame. A size of
  // the manager's own (tiling, full screen, a refused request) is followed
  // instead, like any other.
  if (!known_ && frame.known && sameSize) return TFollow::kCorrectFrame;
  // The manager changed its frame and nothing else on a window where the
  // program put it (fluxbox frames a window before it has read its style;
  // a new theme): the outer bounds stay, as they do under a new manager.
  // Bounds the user or the manager gave (a maximised window, and the
  // restore from there) are theirs.
  if (known_ && frame.known && f != frame_ && g == requested_ && outer_ == applied_ && !managerSized())
    return TFollow::kCorrectFrame;
  known_ = frame.known;
  generation_ = generation;
  frame_ = f;
  requested_ = g;
  outer_ = {g.left - f.left, g.top - f.top, g.width + f.left + f.right, g.height + f.top + f.bottom};
  return TFollow::kFollowed;
}

bool TWindowPlace::HideDue() {
  if (!hidePending_) return false;
  hidePending_ = false;
  return true;
}

bool TWindowPlace::ShowKeepsMapped() {
  if (hidePending_) {
    hidePending_ = false;
    return true;
  }
  return false;
}
