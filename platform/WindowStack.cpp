#include "platform/WindowStack.h"

#include <algorithm>
#include <utility>

namespace {

TRect Intersected(const TRect& a, const TRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

// `region` less `cut`; the pieces stay apart from each other.
void Subtract(TScreenRegion& region, const TRect& cut) {
  if (cut.Empty()) return;
  TScreenRegion out;
  for (const TRect& a : region) {
    const TRect hit = Intersected(a, cut);
    if (hit.Empty()) {
      out.push_back(a);
      continue;
    }
    // The bands above and below the cut, then what is left and right of it.
    const TRect pieces[] = {{a.Left, a.Top, a.Right, hit.Top},
                                  {a.Left, hit.Bottom, a.Right, a.Bottom},
                                  {a.Left, hit.Top, hit.Left, hit.Bottom},
                                  {hit.Right, hit.Top, a.Right, hit.Bottom}};
    for (const TRect& p : pieces)
      if (!p.Empty()) out.push_back(p);
  }
  region = std::move(out);
}

TScreenRegion Translated(TScreenRegion region, int dx, int dy) {
  for (TRect& r : region) r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  return region;
}

// In view, in the window's client coordinates.
TScreenRegion InViewOfClient(const TStackSnapshot& windows, std::size_t index) {
  const TRect& c = windows[index].client;
  return Translated(InView(windows, index), -c.Left, -c.Top);
}

}  // namespace

TScreenRegion InView(const TStackSnapshot& windows, std::size_t index) {
  const TStackedWindow& w = windows[index];
  if (!w.visible || w.client.Empty()) return {};
  TScreenRegion region{w.client};
  for (std::size_t above = index + 1; above < windows.size() && !region.empty(); ++above)
    if (windows[above].visible) Subtract(region, windows[above].outer);
  return region;
}

std::vector<TScreenRegion> Uncovered(const TStackSnapshot& before, const TStackSnapshot& after) {
  std::vector<TScreenRegion> out(after.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    out[i] = InViewOfClient(after, i);
    for (std::size_t j = 0; j < before.size(); ++j) {
      if (before[j].id != after[i].id) continue;
      for (const TRect& seen : InViewOfClient(before, j)) Subtract(out[i], seen);
      break;
    }
  }
  return out;
}
