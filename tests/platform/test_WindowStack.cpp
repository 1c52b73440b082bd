// The record of the window stack without Qt or a window: the order, the
// activations asked, and what a change of the stack brings into view.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/WindowStack.h"

namespace {

// Windows named by a letter.
struct Named {
  char name;
};
Named* Window(char name) {
  static std::map<char, Named> windows;
  windows[name].name = name;
  return &windows[name];
}

std::string Names(const std::vector<Named*>& windows) {
  std::string s;
  for (const Named* w : windows) s += w->name;
  return s;
}

// --- the order and the activations -------------------------------------------

// One step: 'a' add, 'r' raise, 'x' remove, 'q' ask to activate, 'v' the
// window system activated it; `answer` is what Activated gives ('-' none).
struct Step {
  char op;
  char window;
  char answer = '-';
};

struct OrderCase {
  const char* what;
  std::vector<Step> steps;
  std::string backToFront;
  std::string asked;
};

TEST(WindowStackTest, OrderAndActivations) {
  const std::vector<OrderCase> cases = {
      {"new windows go to the back", {{'a', 'A'}, {'a', 'B'}, {'a', 'C'}}, "CBA", ""},
      {"raised to the front", {{'a', 'A'}, {'a', 'B'}, {'a', 'C'}, {'r', 'C'}, {'r', 'A'}}, "BCA", ""},
      {"raising the front window changes nothing", {{'a', 'A'}, {'a', 'B'}, {'r', 'A'}}, "BA", ""},
      {"removed", {{'a', 'A'}, {'a', 'B'}, {'a', 'C'}, {'r', 'B'}, {'x', 'B'}}, "CA", ""},
      {"activated as asked last: to the front",
       {{'a', 'A'}, {'a', 'B'}, {'q', 'A'}, {'q', 'B'}, {'v', 'B'}}, "AB", ""},
      {"the answer to an older request asks the newest again and moves nothing",
       {{'a', 'A'}, {'a', 'B'}, {'q', 'A'}, {'q', 'B'}, {'v', 'A', 'B'}}, "BA", "B"},
      {"then the newest comes", {{'a', 'A'}, {'a', 'B'}, {'q', 'A'}, {'q', 'B'}, {'v', 'A', 'B'}, {'v', 'B'}},
       "AB", ""},
      {"the user's choice with nothing asked", {{'a', 'A'}, {'a', 'B'}, {'v', 'B'}}, "AB", ""},
      {"the user's choice of a window not asked ends all requests",
       {{'a', 'A'}, {'a', 'B'}, {'a', 'C'}, {'q', 'A'}, {'q', 'B'}, {'v', 'C'}}, "BAC", ""},
      {"asked again, a request is the newest",
       {{'a', 'A'}, {'a', 'B'}, {'q', 'A'}, {'q', 'B'}, {'q', 'A'}, {'v', 'B', 'A'}}, "BA", "A"},
      {"a removed window's requests go with it",
       {{'a', 'A'}, {'a', 'B'}, {'q', 'A'}, {'q', 'B'}, {'x', 'B'}, {'v', 'A'}}, "A", ""},
  };
  for (const OrderCase& row : cases) {
    SCOPED_TRACE(row.what);
    TWindowStack<Named> stack;
    for (const Step& step : row.steps) {
      Named* w = Window(step.window);
      switch (step.op) {
        case 'a': stack.Add(w); break;
        case 'r': stack.Raise(w); break;
        case 'x': stack.Remove(w); break;
        case 'q': stack.AskActivation(w); break;
        case 'v': {
          const Named* answer = stack.Activated(w);
          EXPECT_EQ(answer == nullptr ? '-' : answer->name, step.answer) << "activated " << step.window;
          break;
        }
      }
    }
    EXPECT_EQ(Names(stack.BackToFront()), row.backToFront);
    EXPECT_EQ(Names(stack.ActivationsAsked()), row.asked);
  }
}

TEST(WindowStackTest, TheFrontIsTheFrontMostVisibleWindow) {
  struct Case {
    std::string visible;
    char front;
  };
  const std::vector<Case> cases = {{"ABC", 'A'}, {"BC", 'B'}, {"C", 'C'}, {"CA", 'A'}, {"", '-'}};
  TWindowStack<Named> stack;
  for (char c : std::string("ABC")) stack.Add(Window(c));  // back to front: C B A
  for (const Case& row : cases) {
    SCOPED_TRACE("visible: " + row.visible);
    const Named* front =
        stack.Front([&](const Named* w) { return row.visible.find(w->name) != std::string::npos; });
    EXPECT_EQ(front == nullptr ? '-' : front->name, row.front);
  }
}

// --- what a change brings into view ------------------------------------------

// A window of `width` x `height` outer at (left, top) under the nominal
// frame: 4 px on the sides and the bottom, 23 px on top.
TStackedWindow Win(char name, bool visible, int left, int top, int width, int height) {
  return {Window(name), visible, {left, top, left + width, top + height},
          {left + 4, top + 23, left + width - 4, top + height - 4}};
}

// Client areas of 100 x 100.
TStackedWindow A(bool visible = true) { return Win('A', visible, 0, 0, 108, 127); }
TStackedWindow B(bool visible = true) { return Win('B', visible, 50, 40, 108, 127); }
TStackedWindow C(bool visible = true) { return Win('C', visible, 20, 60, 108, 127); }

using Cells = std::set<std::pair<int, int>>;

// The pixels of a region; a pixel that two of its rectangles share, or an
// empty rectangle, is a failure.
Cells CellsOf(const TScreenRegion& region) {
  Cells cells;
  for (const TRect& r : region) {
    EXPECT_FALSE(r.Empty()) << "an empty rectangle in a region";
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (!cells.insert({x, y}).second) ADD_FAILURE() << "pixel (" << x << ", " << y << ") twice";
  }
  return cells;
}

std::string Describe(const Cells& got, const Cells& want) {
  std::ostringstream s;
  int shown = 0;
  for (const auto& [x, y] : got)
    if (!want.count({x, y}) && ++shown <= 4) s << " extra (" << x << ", " << y << ")";
  for (const auto& [x, y] : want)
    if (!got.count({x, y}) && ++shown <= 8) s << " missing (" << x << ", " << y << ")";
  return s.str();
}

struct UncoverCase {
  const char* what;
  TStackSnapshot before, after;
  // Per window of `after`, what comes into view, in its client coordinates.
  std::map<char, TScreenRegion> uncovered;
};

TEST(UncoveredTest, WhatAChangeOfTheStackBringsIntoView) {
  // A's client area is (4, 23)-(104, 123) on the screen, B's (54, 63)-(154, 163),
  // C's (24, 83)-(124, 183). B's outer rectangle covers (50, 40)-(158, 167) of
  // A's client, C's (20, 60)-(128, 187).
  const std::vector<UncoverCase> cases = {
      {"raising a partly covered window", {A(), B()}, {B(), A()}, {{'A', {{46, 17, 100, 100}}}}},
      {"raising the front window", {A(), B()}, {A(), B()}, {}},
      {"raising a window that another covered whole",
       {A(), Win('D', true, -10, -10, 200, 200)},
       {Win('D', true, -10, -10, 200, 200), A()},
       {{'A', {{0, 0, 100, 100}}}}},
      {"raising a window from under a hidden one", {A(), B(false)}, {B(false), A()}, {}},
      {"raising a window from under two", {A(), B(), C()}, {B(), C(), A()},
       {{'A', {{46, 17, 100, 37}, {16, 37, 100, 100}}}}},
      {"hiding a window over two others", {A(), B(), C()}, {A(), B(), C(false)},
       {{'A', {{16, 37, 46, 100}}}, {'B', {{0, 0, 74, 100}}}}},
      {"hiding the middle one of three", {A(), B(), C()}, {A(), B(false), C()}, {{'A', {{46, 17, 100, 37}}}}},
      {"hiding a window inside what another covers",
       {A(), B(), Win('E', true, 60, 50, 30, 40)},
       {A(), B(), Win('E', false, 60, 50, 30, 40)},
       {{'B', {{6, 0, 36, 27}}}}},
      {"hiding the back window", {A(), B()}, {A(false), B()}, {}},
      {"shrinking a window over another", {A(), B()}, {A(), Win('B', true, 50, 40, 60, 70)},
       {{'A', {{46, 87, 100, 100}}}}},
      {"growing a window over another: only its own new strips",
       {A(), Win('B', true, 50, 40, 60, 70)}, {A(), B()}, {{'B', {{52, 0, 100, 43}, {0, 43, 100, 100}}}}},
      {"moving a window over another", {A(), B()}, {A(), Win('B', true, 80, 40, 108, 127)},
       {{'A', {{46, 17, 76, 100}}}}},
      {"moving a window out from under another", {A(), B()}, {Win('A', true, -60, 0, 108, 127), B()},
       {{'A', {{46, 17, 100, 100}}}}},
      {"moving a window under another, still covered", {A(), Win('D', true, -100, -100, 400, 400)},
       {Win('A', true, 30, 30, 108, 127), Win('D', true, -100, -100, 400, 400)}, {}},
      {"moving a window over nothing", {Win('A', true, 300, 300, 108, 127)}, {A()}, {}},
      {"showing a hidden window: all of it in view", {A(), B(false)}, {A(), B()},
       {{'B', {{0, 0, 100, 100}}}}},
      {"showing a hidden window under another", {A(false), B()}, {A(), B()},
       {{'A', {{0, 0, 46, 100}, {46, 0, 100, 17}}}}},
      {"a new window", {A()}, {A(), B()}, {{'B', {{0, 0, 100, 100}}}}},
      // A client-size change once swallowed the next uncover: after a shrink,
      // a cover and uncover bring the covered part of the new client back.
      {"uncovering a window after its shrink", {Win('A', true, 0, 0, 58, 77), B()},
       {Win('A', true, 0, 0, 58, 77), B(false)}, {{'A', {{46, 17, 50, 50}}}}},
      {"uncovering a window after its grow", {Win('A', true, 0, 0, 208, 227), B()},
       {Win('A', true, 0, 0, 208, 227), B(false)}, {{'A', {{46, 17, 154, 144}}}}},
      {"a window without a client area", {Win('A', true, 0, 0, 8, 27), B()}, {B(), Win('A', true, 0, 0, 8, 27)},
       {}},
  };
  for (const UncoverCase& row : cases) {
    SCOPED_TRACE(row.what);
    const std::vector<TScreenRegion> got = Uncovered(row.before, row.after);
    ASSERT_EQ(got.size(), row.after.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      const char name = static_cast<const Named*>(row.after[i].id)->name;
      SCOPED_TRACE(std::string("window ") + name);
      const auto want = row.uncovered.find(name);
      const Cells wantCells = CellsOf(want == row.uncovered.end() ? TScreenRegion{} : want->second);
      const Cells gotCells = CellsOf(got[i]);
      EXPECT_TRUE(gotCells == wantCells) << Describe(gotCells, wantCells);
    }
  }
}

TEST(UncoveredTest, InViewIsTheClientLessTheVisibleWindowsAbove) {
  struct Case {
    const char* what;
    TStackSnapshot windows;
    std::size_t index;
    TScreenRegion inView;  // screen coordinates
  };
  const std::vector<Case> cases = {
      {"alone", {A()}, 0, {{4, 23, 104, 123}}},
      {"hidden", {A(false)}, 0, {}},
      {"under one", {A(), B()}, 0, {{4, 23, 104, 40}, {4, 40, 50, 123}}},
      {"under a hidden one", {A(), B(false)}, 0, {{4, 23, 104, 123}}},
      {"over one", {A(), B()}, 1, {{54, 63, 154, 163}}},
      {"under two", {A(), B(), C()}, 0, {{4, 23, 104, 40}, {4, 40, 50, 60}, {4, 60, 20, 123}}},
      {"covered whole", {A(), Win('D', true, 0, 0, 108, 127)}, 0, {}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const Cells got = CellsOf(InView(row.windows, row.index));
    const Cells want = CellsOf(row.inView);
    EXPECT_TRUE(got == want) << Describe(got, want);
  }
}

}  // namespace
