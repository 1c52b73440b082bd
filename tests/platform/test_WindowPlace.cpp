// The rules of a window's frame and place without Qt or a window: tables of
// what window managers do (a late frame, a changed one, a shift at the map,
// a size of their own, minimise, full screen) and what the record makes of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "NominalFrame.h"
#include "platform/WindowPlace.h"

namespace {

std::string Shown(const TBounds& b) {
  std::ostringstream s;
  s << b.left << "," << b.top << " " << b.width << "x" << b.height;
  return s.str();
}

std::string Shown(const TFrame& f) {
  std::ostringstream s;
  s << f.left << "/" << f.top << "/" << f.right << "/" << f.bottom;
  return s.str();
}

TScreenRect Rect(const TBounds& b) { return {b.left, b.top, b.left + b.width, b.top + b.height}; }

const TFrame kOpenbox{1, 20, 1, 5};
const TFrame kFluxbox{2, 22, 2, 2};
const TFrame kNone{0, 0, 0, 0};

TEST(ChooseFrameTest, TheWindowsOwnWordFirstThenQtsMeasureThenTheManagersAnswer) {
  struct Case {
    const char* what;
    TFrameWord word;
    TFrame frame;
    bool known;
  };
  const std::vector<Case> cases = {
      {"nothing said: the nominal frame", {}, NominalFrame(), false},
      {"the window's extents", {kOpenbox, kFluxbox, kNone}, kOpenbox, true},
      {"extents of no frame are a frame", {kNone, kFluxbox, kOpenbox}, kNone, true},
      {"Qt's measure", {{}, kFluxbox, kOpenbox}, kFluxbox, true},
      {"a measure with only a top", {{}, TFrame{0, 3, 0, 0}, kOpenbox}, TFrame{0, 3, 0, 0}, true},
      {"a measure with no left or top edge is no frame", {{}, TFrame{0, 0, 7, 9}, kOpenbox}, kOpenbox, true},
      {"the manager's answer", {{}, {}, kOpenbox}, kOpenbox, true},
      {"no measure with left or top, no answer", {{}, TFrame{0, 0, 0, 12}, {}}, NominalFrame(), false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const TFrameChoice got = ChooseFrame(row.word);
    EXPECT_EQ(Shown(got.frame), Shown(row.frame));
    EXPECT_EQ(got.known, row.known);
  }
}

TEST(ChooseFrameTest, TheNominalFrameIsTheOneTheBuildWritesAndTheTestsAreGiven) {
  EXPECT_EQ(Shown(NominalFrame()), "4/23/4/4");
  const char* env = std::getenv("E2E_NOMINAL_FRAME");
  if (env == nullptr) GTEST_SKIP() << "E2E_NOMINAL_FRAME is set by CTest";
  const TFrame f = NominalFrame();
  EXPECT_EQ(std::string(env), std::to_string(f.left) + " " + std::to_string(f.top) + " " + std::to_string(f.right) +
                                  " " + std::to_string(f.bottom));
}

// The window layer's calls of the record, as platform/Forms.cpp makes them,
// over a window system that says what a row makes it say.
struct Window {
  TWindowPlace place;
  int generation = 1;
  TFrameWord word;  // what the window system says of the frame now
  bool mapped = false;
  bool managerSized = false;
  TBounds geometry;  // the client geometry X has
  int corrections = 0;

  TFrameChoice Frame() const {
    if (place.KeepsFrame(mapped, generation)) return {place.Frame(), true};
    return ChooseFrame(word);
  }
  void Apply() { geometry = place.Apply(Frame(), generation, Rect(place.Outer())); }
  void Correct() {
    ++corrections;
    Apply();
  }
  void SetBounds(const TBounds& outer) {
    place.SetOuter(outer);
    Apply();
  }
  void Show() {
    if (place.ShowKeepsMapped()) return;
    if (place.PrepareMap()) Apply();
    if (Frame().frame != place.Frame()) Correct();
    place.Mapping();
    mapped = true;
  }
  void Hide() {
    place.HideLater();
    if (place.HideDue()) mapped = false;
  }
  // The window system reports the client at `g` (a configure, a move).
  void Report(const TBounds& g) {
    geometry = g;
    if (!mapped) {
      geometry = place.Requested();  // unmapped, the record holds
      return;
    }
    if (place.Follow(Frame(), g, generation, [this] { return managerSized; }) == TFollow::kCorrectFrame) Correct();
  }
  void Expose() {
    Report(geometry);
    place.InView();
  }
  void Answer() {
    if (place.TakeManagerFrame(Frame(), generation)) Correct();
  }
};

// One step of a row: 'b' bounds asked (outer), 's' show, 'h' hide, 'x' the
// map's expose, 'g' the manager puts the client at `bounds`, 'e' the
// window's frame extents become `frame`, 'w' the manager's answer for a
// window like it is there to be read (before the window's first bounds),
// 'a' the answer comes, 'z' the manager holds the size ('u' no longer), 'm'
// another manager takes over.
struct Step {
  char op;
  TBounds bounds{};
  TFrame frame{};
};

struct PlaceCase {
  const char* what;
  std::vector<Step> steps;
  TBounds outer;      // the record's outer bounds at the end
  TBounds requested;  // the client geometry given to the window last
  TFrame frame;
  bool known;
  int corrections;
};

Step Bounds(int l, int t, int w, int h) { return {'b', {l, t, w, h}}; }
Step Put(int l, int t, int w, int h) { return {'g', {l, t, w, h}}; }
Step Extents(const TFrame& f) { return {'e', {}, f}; }
Step Answer(const TFrame& f) { return {'a', {}, f}; }
Step Word(const TFrame& f) { return {'w', {}, f}; }
Step Op(char op) { return {op}; }

TEST(WindowPlaceTest, WhatTheRecordMakesOfWhatWindowManagersDo) {
  // The grid plot window at its start bounds: 498 x 711 in the nominal frame,
  // 504 x 713 in openbox's.
  const Step grid = Bounds(2, 2, 506, 738);
  const TBounds gridOuter{2, 2, 506, 738};
  const TBounds gridNominal{6, 25, 498, 711};
  const TBounds gridOpenbox{3, 22, 504, 713};
  const std::vector<PlaceCase> cases = {
      {"no manager: the nominal frame, not known", {grid, Op('s'), Op('x')}, gridOuter, gridNominal,
       NominalFrame(), false, 0},
      {"the manager's answer before the first map: the frame corrected, the outer bounds kept",
       {grid, Answer(kOpenbox), Op('s'), Op('x')}, gridOuter, gridOpenbox, kOpenbox, true, 1},
      {"the answer there before the bounds: nothing to correct", {Word(kOpenbox), grid, Op('s'), Op('x')},
       gridOuter, gridOpenbox, kOpenbox, true, 0},
      {"a late frame: the first extents on a window mapped in the nominal one",
       {grid, Op('s'), Op('x'), Extents(kOpenbox), Put(7, 45, 498, 711)}, gridOuter, gridOpenbox, kOpenbox, true, 1},
      {"a late frame with a size of the manager's own (a refused size) is followed",
       {grid, Op('s'), Op('x'), Extents(kOpenbox), Put(6, 25, 400, 300)}, TBounds{5, 5, 402, 325},
       TBounds{6, 25, 400, 300}, kOpenbox, true, 0},
      {"the answer after the map, before any extents", {grid, Op('s'), Answer(kOpenbox), Op('x')}, gridOuter,
       gridOpenbox, kOpenbox, true, 1},
      {"a changed frame where the program put the window: the outer bounds stay",
       {Word(kOpenbox), grid, Op('s'), Extents(kOpenbox), Op('x'), Extents(kFluxbox), Put(3, 22, 504, 713)},
       gridOuter, TBounds{4, 24, 502, 714}, kFluxbox, true, 1},
      {"a changed frame on a maximised window is the manager's: followed",
       {Word(kOpenbox), grid, Op('s'), Extents(kOpenbox), Op('x'), Op('z'), Extents(kFluxbox),
        Put(3, 22, 504, 713)},
       TBounds{1, 0, 508, 737}, gridOpenbox, kFluxbox, true, 0},
      {"a changed frame after the user moved the window: followed",
       {Word(kOpenbox), grid, Op('s'), Extents(kOpenbox), Op('x'), Put(53, 72, 504, 713), Extents(kFluxbox),
        Op('x')},
       TBounds{51, 50, 508, 737}, TBounds{53, 72, 504, 713}, kFluxbox, true, 0},
      {"the manager's shift at the map is followed (gravity) ...",
       {Word(kOpenbox), grid, Op('s'), Extents(kOpenbox), Put(13, 42, 504, 713), Op('x')},
       TBounds{12, 22, 506, 738}, TBounds{13, 42, 504, 713}, kOpenbox, true, 0},
      {"... and undone at the next show: no drift over close and show",
       {Word(kOpenbox), grid, Op('s'), Extents(kOpenbox), Put(13, 42, 504, 713), Op('x'), Op('h'), Op('s')},
       gridOuter, gridOpenbox, kOpenbox, true, 0},
      {"a place the user gave after the map is kept at the next show",
       {Word(kOpenbox), grid, Op('s'), Extents(kOpenbox), Op('x'), Put(101, 120, 504, 713), Op('h'), Op('s')},
       TBounds{100, 100, 506, 738}, TBounds{101, 120, 504, 713}, kOpenbox, true, 0},
      {"unmapped, the record holds whatever X reports",
       {Word(kOpenbox), grid, Put(50, 50, 100, 100)}, gridOuter, gridOpenbox, kOpenbox, true, 0},
      {"unmapped, the manager's frame is kept where it left none (openbox)",
       {Word(kOpenbox), grid, Op('s'), Extents(kOpenbox), Op('x'), Op('h'), Extents(kNone),
        Bounds(10, 10, 506, 738)},
       TBounds{10, 10, 506, 738}, TBounds{11, 30, 504, 713}, kOpenbox, true, 0},
      {"a new manager's word replaces the old one's, outer bounds kept",
       {Word(kOpenbox), grid, Op('s'), Extents(kOpenbox), Op('x'), Op('h'), Op('m'), Answer(kFluxbox)},
       gridOuter, TBounds{4, 24, 502, 714}, kFluxbox, true, 1},
      {"a report with no word of the frame keeps the frame known",
       {Word(kOpenbox), grid, Op('s'), Op('m'), Op('x')}, gridOuter, gridOpenbox, kOpenbox, true, 0},
      {"minimised: the manager's frame and size followed ...",
       {Word(kOpenbox), grid, Op('s'), Extents(kOpenbox), Op('x'), Op('z'), Extents(kNone),
        Put(3, 22, 504, 713)},
       gridOpenbox, gridOpenbox, kNone, true, 0},
      {"... and restored: the outer bounds come back",
       {Word(kOpenbox), grid, Op('s'), Extents(kOpenbox), Op('x'), Op('z'), Extents(kNone),
        Put(3, 22, 504, 713), Op('u'), Extents(kOpenbox), Put(3, 22, 504, 713)},
       gridOuter, gridOpenbox, kOpenbox, true, 0},
      {"full screen: the manager's size is followed ...",
       {Word(kOpenbox), grid, Op('s'), Extents(kOpenbox), Op('x'), Op('z'), Extents(kNone),
        Put(0, 0, 1280, 1024)},
       TBounds{0, 0, 1280, 1024}, TBounds{0, 0, 1280, 1024}, kNone, true, 0},
      {"... and left: the manager's restore is followed too",
       {Word(kOpenbox), grid, Op('s'), Extents(kOpenbox), Op('x'), Op('z'), Extents(kNone),
        Put(0, 0, 1280, 1024), Op('u'), Extents(kOpenbox), Put(3, 22, 504, 713)},
       gridOuter, gridOpenbox, kOpenbox, true, 0},
      {"a tiling manager with no frame gives a size of its own (i3, xmonad)",
       {Word(kNone), grid, Op('s'), Extents(kNone), Put(0, 0, 638, 1022), Op('x')},
       TBounds{0, 0, 638, 1022}, TBounds{0, 0, 638, 1022}, kNone, true, 0},
      {"a tiling manager's size on a window mapped in the nominal frame",
       {grid, Op('s'), Extents(kNone), Put(0, 0, 638, 1022), Op('x')}, TBounds{0, 0, 638, 1022},
       TBounds{0, 0, 638, 1022}, kNone, true, 0},
  };
  for (const PlaceCase& row : cases) {
    SCOPED_TRACE(row.what);
    Window w;
    for (const Step& step : row.steps) {
      switch (step.op) {
        case 'b': w.SetBounds(step.bounds); break;
        case 's': w.Show(); break;
        case 'h': w.Hide(); break;
        case 'x': w.Expose(); break;
        case 'g': w.Report(step.bounds); break;
        case 'e': w.word.extents = step.frame; break;
        case 'w': w.word.answer = step.frame; break;
        case 'a':
          w.word.answer = step.frame;
          w.Answer();
          break;
        case 'z': w.managerSized = true; break;
        case 'u': w.managerSized = false; break;
        case 'm':
          ++w.generation;
          w.word = {};
          break;
        default: ADD_FAILURE() << "no step " << step.op;
      }
    }
    EXPECT_EQ(Shown(w.place.Outer()), Shown(row.outer));
    EXPECT_EQ(Shown(w.place.Requested()), Shown(row.requested));
    EXPECT_EQ(Shown(w.geometry), Shown(row.requested)) << "the window is where the record asked";
    EXPECT_EQ(Shown(w.place.Frame()), Shown(row.frame));
    EXPECT_EQ(w.place.FrameKnown(), row.known);
    EXPECT_EQ(w.corrections, row.corrections);
  }
}

TEST(WindowPlaceTest, TheClientIsTheOuterBoundsLessTheFrameAndTheMenu) {
  struct Case {
    const char* what;
    TBounds outer;
    TFrameChoice frame;
    int menu;
    TBounds client, requested;
  };
  const std::vector<Case> cases = {
      {"the control panel in the nominal frame", {-4, -4, 1032, 746}, {NominalFrame(), false}, 20,
       {0, 39, 1024, 699}, {0, 19, 1024, 719}},
      {"openbox", {2, 2, 506, 738}, {kOpenbox, true}, 0, {3, 22, 504, 713}, {3, 22, 504, 713}},
      {"smaller than its frame: no client, a window of one pixel", {0, 0, 6, 20}, {NominalFrame(), false}, 0,
       {4, 23, 0, 0}, {4, 23, 1, 1}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    TWindowPlace place;
    place.SetOuter(row.outer);
    EXPECT_EQ(Shown(place.Apply(row.frame, 1, Rect(row.outer))), Shown(row.requested));
    EXPECT_EQ(Shown(place.ScreenClient(row.menu)), Shown(row.client));
    EXPECT_EQ(place.ClientWidth(), row.client.width);
    EXPECT_EQ(place.ClientHeight(row.menu), row.client.height);
  }
}

TEST(WindowPlaceTest, AHideAndAShowInOneGoKeepTheWindowMapped) {
  TWindowPlace place;
  EXPECT_TRUE(place.Shown(true));
  place.HideLater();
  EXPECT_FALSE(place.Shown(true)) << "hidden as far as the program is concerned";
  EXPECT_TRUE(place.ShowKeepsMapped());
  EXPECT_TRUE(place.Shown(true));
  EXPECT_FALSE(place.HideDue()) << "the show took the hide back";
  EXPECT_FALSE(place.ShowKeepsMapped()) << "a show with no hide waiting maps the window";
  place.HideLater();
  EXPECT_TRUE(place.HideDue());
  EXPECT_FALSE(place.HideDue());
}

}  // namespace
