#pragma once
// Shared by the tests of CetUnit, the grid plot window: reading the window's
// image back, the glyphs of the labels as the canvas draws them, and a
// picture of what a sequence of drawing steps must leave, pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/FunctionModel.h"
#include "platform/Application.h"
#include "plot/CetUnit.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ReferenceParams.h"

namespace gridtest {

inline constexpr int kClientWidth = 498;
inline constexpr int kClientHeight = 711;

// The parameters of the control panel's initial texts, with another scale.
inline void StoreInitialParams(std::int32_t scale = 16) {
  PlotParams = ToPlotParams(ref::kInitialParams);
  PlotParams.Scale = scale;
}

// The whole client image of Form2.
struct TShot {
  int W = 0;
  int H = 0;
  std::vector<TColor> Px;
  TColor At(int x, int y) const { return Px[static_cast<std::size_t>(y) * W + x]; }
};

inline TShot Shoot() {
  TShot s;
  s.W = Form2->ClientWidth();
  s.H = Form2->ClientHeight();
  s.Px.resize(static_cast<std::size_t>(s.W) * s.H);
  TCanvas* c = Form2->Canvas();
  for (int y = 0; y < s.H; ++y)
    for (int x = 0; x < s.W; ++x) s.Px[static_cast<std::size_t>(y) * s.W + x] = c->Pixel(x, y);
  return s;
}

inline std::set<std::pair<int, int>> RedPixels(const TShot& s) {
  std::set<std::pair<int, int>> red;
  for (int y = 0; y < s.H; ++y)
    for (int x = 0; x < s.W; ++x)
      if (s.At(x, y) == clRed) red.insert({x, y});
  return red;
}

// Where two pictures differ, as text (at most `limit` places).
inline std::string Differences(const TShot& a, const TShot& b, int limit = 8) {
  if (a.W != b.W || a.H != b.H) return "sizes differ";
  std::ostringstream out;
  int n = 0;
  for (int y = 0; y < a.H; ++y)
    for (int x = 0; x < a.W; ++x)
      if (a.At(x, y) != b.At(x, y)) {
        if (n < limit) out << " (" << x << "," << y << ")";
        ++n;
      }
  if (n == 0) return "";
  return std::to_string(n) + " pixels differ:" + out.str();
}

// A label's cell as the canvas draws it on the window colour.
struct TGlyph {
  int W = 0;
  int H = 0;
  std::vector<TColor> Px;
};

// Renders each text once in a clean corner of the window and keeps its cell.
// Call before the picture under test is drawn: it draws on the window.
class TGlyphs {
 public:
  void Prepare(int upTo) {
    TCanvas* c = Form2->Canvas();
    for (int k = 1; k <= upTo; ++k) {
      const std::string text = std::to_string(k);
      if (glyphs_.count(text)) continue;
      const int w = c->TextWidth(text);
      const int h = c->TextHeight();
      c->FillRect(TRect{0, 0, w + 20, h + 20});
      c->TextOut(10, 10, text);
      TGlyph g;
      g.W = w;
      g.H = h;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) g.Px.push_back(c->Pixel(10 + x, 10 + y));
      glyphs_[text] = std::move(g);
    }
  }
  const TGlyph& Get(const std::string& text) const { return glyphs_.at(text); }

 private:
  std::map<std::string, TGlyph> glyphs_;
};

// What each pixel may be after a sequence of drawing steps. Solid lines
// along an axis, text cells and pixels are exact; a dotted line leaves black
// or white; a slanted stroke may set black anywhere in its bounding box.
class TExpected {
 public:
  TExpected(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, One(clWhite)) {}

  void Fill(TColor c) { std::fill(px_.begin(), px_.end(), One(c)); }

  // Along one axis only: from the start pixel up to the end pixel, left out.
  void Solid(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    Walk(x0, y0, x1, y1, [&](std::int64_t x, std::int64_t y) { Set(x, y, One(clBlack)); });
  }
  void Dotted(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    Walk(x0, y0, x1, y1, [&](std::int64_t x, std::int64_t y) { Set(x, y, Two(clBlack, clWhite)); });
  }
  void Stroke(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    const std::int64_t l = std::max<std::int64_t>(std::min(x0, x1), 0);
    const std::int64_t r = std::min<std::int64_t>(std::max(x0, x1), w_ - 1);
    const std::int64_t t = std::max<std::int64_t>(std::min(y0, y1), 0);
    const std::int64_t b = std::min<std::int64_t>(std::max(y0, y1), h_ - 1);
    for (std::int64_t y = t; y <= b; ++y)
      for (std::int64_t x = l; x <= r; ++x) {
        TAllowed& a = px_[Index(x, y)];
        a = a.n == 1 ? Two(clBlack, a.c[0]) : Two(clBlack, clWhite);
      }
  }
  void Text(std::int64_t x0, std::int64_t y0, const TGlyph& g) {
    for (int y = 0; y < g.H; ++y)
      for (int x = 0; x < g.W; ++x) Set(x0 + x, y0 + y, One(g.Px[static_cast<std::size_t>(y) * g.W + x]));
  }
  void Pixel(std::int64_t x, std::int64_t y, TColor c) { Set(x, y, One(c)); }

  // Places where the picture breaks the expectation, as text; empty if none.
  std::string Check(const TShot& s, int limit = 8) const {
    if (s.W != w_ || s.H != h_) return "sizes differ";
    std::ostringstream out;
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const TAllowed& a = px_[Index(x, y)];
        const TColor got = s.At(x, y);
        if (got == a.c[0] || (a.n == 2 && got == a.c[1])) continue;
        if (n < limit) out << " (" << x << "," << y << ")=" << std::hex << got << std::dec;
        ++n;
      }
    if (n == 0) return "";
    return std::to_string(n) + " pixels unexpected:" + out.str();
  }

 private:
  struct TAllowed {
    std::array<TColor, 2> c;
    int n;
  };
  static TAllowed One(TColor c) { return {{c, c}, 1}; }
  static TAllowed Two(TColor a, TColor b) { return {{a, b}, 2}; }
  std::size_t Index(std::int64_t x, std::int64_t y) const {
    return static_cast<std::size_t>(y) * w_ + static_cast<std::size_t>(x);
  }
  void Set(std::int64_t x, std::int64_t y, TAllowed a) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    px_[Index(x, y)] = a;
  }
  template <class F>
  void Walk(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, F f) {
    if (y0 == y1) {
      if (y0 < 0 || y0 >= h_) return;
      if (x0 <= x1) {
        for (std::int64_t x = std::max<std::int64_t>(x0, 0); x < std::min<std::int64_t>(x1, w_); ++x) f(x, y0);
      } else {
        for (std::int64_t x = std::min<std::int64_t>(x0, w_ - 1); x > std::max<std::int64_t>(x1, -1); --x) f(x, y0);
      }
    } else if (x0 == x1) {
      if (x0 < 0 || x0 >= w_) return;
      if (y0 <= y1) {
        for (std::int64_t y = std::max<std::int64_t>(y0, 0); y < std::min<std::int64_t>(y1, h_); ++y) f(x0, y);
      } else {
        for (std::int64_t y = std::min<std::int64_t>(y0, h_ - 1); y > std::max<std::int64_t>(y1, -1); --y) f(x0, y);
      }
    } else {
      ADD_FAILURE() << "only lines along an axis are exact";
    }
  }

  int w_;
  int h_;
  std::vector<TAllowed> px_;
};

}  // namespace gridtest
