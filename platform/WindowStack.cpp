#include "platform/WindowStack.h"

#include <algorithm>
#include <utility>

namespace {

TScreenRect Intersected(const TScreenRect& a, const TScreenRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// `region` less `cut`; the pieces stay apart from each other.
void Subtract(TScreenRegion& region, const TScreenRect& cut) {
  if (cut.Empty()) return;
  TScreenRegion out;
  for (const TScreenRect& a : region) {
    const TScreenRect hit = Intersected(a, cut);
    if (hit.Empty()) {
      out.push_back(a);
      continue;
    }
    // The bands above and below the cut, then what is left and right of it.
    const TScreenRect pieces[] = {{a.left, a.top, a.right, hit.top},
                                  {a.left, hit.bottom, a.right, a.bottom},
                                  {a.left, hit.top, hit.left, hit.bottom},
                                  {hit.right, hit.top, a.right, hit.bottom}};
    for (const TScreenRect& p : pieces)
      if (!p.Empty()) out.push_back(p);
  }
  region = std::move(out);
}

TScreenRegion Translated(TScreenRegion region, int dx, int dy) {
  for (TScreenRect& r : region) r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  return region;
}

// In view, in the window's client coordinates.
TScreenRegion InViewOfClient(const TStackSnapshot& windows, std::size_t index) {
  const TScreenRect& c = windows[index].client;
  return Translated(InView(windows, index), -c.left, -c.top);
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
      for (const TScreenRect& seen : InViewOfClient(before, j)) Subtract(out[i], seen);
      break;
    }
  }
  return out;
}
