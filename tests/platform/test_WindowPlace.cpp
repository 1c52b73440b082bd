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

TRect Rect(const TBounds& b) { return {b.left, b.top, b.left + b.width, b.top + b.height}; }

const TFrame kOpenbox{1, 20, 1, 5};
const TFrame kFluxbox{2, 22, 2, 2};
const TFrame kNone{0, 0, 0, 0};
const TFrame kWmaker{1, 24, 1, 9};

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

// Outer bounds as left, top, width, height.
TRect Outer(int l, int t, int w, int h) { return {l, t, l + w, t + h}; }

TEST(KeptReachableTest, MovesAWindowJustEnoughToLieInsideTheAvailableArea) {
  struct Case {
    const char* what;
    TRect window, available;
    TFrame slack;
    TRect want;
  };
  const TRect big = Outer(0, 0, 1280, 1024);
  const TRect small = Outer(0, 0, 800, 600);
  const TFrame nominal = ReachSlack({NominalFrame(), false});
  const TFrame openbox = ReachSlack({kOpenbox, true});
  const std::vector<Case> cases = {
      // The start places of all four windows fit a 1280x1024 screen as they are.
      {"panel at start", Outer(-4, -4, 1032, 746), big, nominal, Outer(-4, -4, 1032, 746)},
      {"grid plot", Outer(2, 2, 506, 738), big, nominal, Outer(2, 2, 506, 738)},
      {"auto-scaled plot", Outer(509, 1, 513, 412), big, nominal, Outer(509, 1, 513, 412)},
      {"panel at work", Outer(507, 414, 510, 326), big, nominal, Outer(507, 414, 510, 326)},
      {"help", Outer(192, 114, 418, 344), big, nominal, Outer(192, 114, 418, 344)},
      {"panel at start, openbox", Outer(-4, -4, 1032, 746), big, openbox, Outer(-4, -4, 1032, 746)},
      {"auto-scaled plot, openbox", Outer(509, 1, 513, 412), big, openbox, Outer(509, 1, 513, 412)},
      // The slack is the border's width, not one pixel more.
      {"right at the slack", Outer(774, 0, 30, 30), small, nominal, Outer(774, 0, 30, 30)},
      {"one past the slack", Outer(775, 0, 30, 30), small, nominal, Outer(774, 0, 30, 30)},
      {"left past the slack", Outer(-5, -9, 30, 30), small, nominal, Outer(-4, -4, 30, 30)},
      {"right at openbox's border", Outer(771, 0, 30, 30), small, openbox, Outer(771, 0, 30, 30)},
      {"one past openbox's border", Outer(772, 0, 30, 30), small, openbox, Outer(771, 0, 30, 30)},
      {"left past the slack, openbox", Outer(-5, -9, 30, 30), small, openbox, Outer(-4, -4, 30, 30)},
      // On 800x600 each window moves only along the axis it overflows.
      {"panel at work, small", Outer(507, 414, 510, 326), small, nominal, Outer(294, 278, 510, 326)},
      {"auto-scaled plot, small", Outer(509, 1, 513, 412), small, nominal, Outer(291, 1, 513, 412)},
      {"help, small", Outer(192, 114, 418, 344), small, nominal, Outer(192, 114, 418, 344)},
      // Under openbox (1 px border right, 5 px at the bottom) the client ends
      // at the screen's right edge.
      {"panel at work, small, openbox", Outer(507, 414, 510, 326), small, openbox, Outer(291, 278, 510, 326)},
      {"auto-scaled plot, small, openbox", Outer(509, 1, 513, 412), small, openbox, Outer(288, 1, 513, 412)},
      {"no frame: the window inside", Outer(507, 414, 510, 326), small, ReachSlack({kNone, true}),
       Outer(290, 274, 510, 326)},
      // Too large for the area: the left and top edges stay inside.
      {"grid plot, small", Outer(2, 2, 506, 738), small, nominal, Outer(2, -4, 506, 738)},
      {"panel at start, small", Outer(-4, -4, 1032, 746), small, nominal, Outer(-4, -4, 1032, 746)},
      {"far off", Outer(5000, -3000, 100, 100), small, nominal, Outer(704, -4, 100, 100)},
      // An area that does not start at the origin (a panel of the desktop).
      {"below a top bar", Outer(10, 0, 100, 100), Outer(0, 30, 800, 570), nominal, Outer(10, 26, 100, 100)},
      {"no area known", Outer(900, 700, 100, 100), TRect{}, nominal, Outer(900, 700, 100, 100)},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const TRect got = KeptReachable(row.window, row.available, row.slack);
    EXPECT_EQ(got.Left, row.want.Left);
    EXPECT_EQ(got.Top, row.want.Top);
    EXPECT_EQ(got.Right, row.want.Right);
    EXPECT_EQ(got.Bottom, row.want.Bottom);
  }
}

TEST(KeptReachableTest, TheSlackIsTheNominalBorderAndNoMoreThanTheFramesOwnAtTheFarEdges) {
  struct Case {
    const char* what;
    TFrameChoice frame;
    TFrame slack;
  };
  const std::vector<Case> cases = {
      {"the nominal frame, not known", {NominalFrame(), false}, {4, 4, 4, 4}},
      {"openbox", {kOpenbox, true}, {4, 4, 1, 4}},
      {"icewm: wider than the nominal border", {TFrame{5, 24, 5, 5}, true}, {4, 4, 4, 4}},
      {"no frame (i3)", {kNone, true}, {4, 4, 0, 0}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Shown(ReachSlack(row.frame)), Shown(row.slack));
  }
}

// The window layer's calls of the record, as platform/Forms.cpp makes them,
// over a window system that says what a row makes it say.
struct Window {
  TWindowPlace place;
  int generation = 1;
  TFrameWord word;  // what the window system says of the frame now
  bool mapped = false;
  bool managerSized = false;
  TRect available{};  // of the screen; none unless a row gives one
  TBounds geometry;  // the client geometry X has
  int corrections = 0;

  TFrameChoice Frame() const {
    if (place.KeepsFrame(mapped, generation)) return {place.Frame(), true};
    return ChooseFrame(word);
  }
  void Apply() { geometry = place.Apply(Frame(), generation, available, mapped); }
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
// another manager takes over, 'v' the screen's available area is `bounds`.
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
Step Screen(int w, int h) { return {'v', {0, 0, w, h}}; }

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
      // wmaker (frame 1/24/1/9) answers a request to move a mapped window
      // one pixel off, and maps a window moved while it was withdrawn with
      // its frame where the client was asked (24 px lower): its answer to
      // the frame correction at the map is not a placement of its own, to
      // be undone by moving the withdrawn window before the next show.
      {"wmaker: the answer to the frame correction at the map is no placement to undo",
       {grid, Op('s'), Extents(kWmaker), Put(6, 25, 498, 711), Put(4, 27, 504, 705), Op('x'), Op('h'), Op('s')},
       TBounds{3, 3, 506, 738}, TBounds{4, 27, 504, 705}, kWmaker, true, 1},
      {"bounds the program gives while the manager places the window are those kept",
       {Word(kOpenbox), grid, Op('s'), Bounds(100, 100, 506, 738), Op('x'), Op('h'), Op('s')},
       TBounds{100, 100, 506, 738}, TBounds{101, 120, 504, 713}, kOpenbox, true, 0},
      // The control panel after "запустить" on a small screen: moved just
      // enough that none of its client area leaves the screen, in the
      // manager's real frame once it is known.
      {"800x600 in the nominal frame", {Screen(800, 600), Bounds(507, 414, 510, 326)},
       TBounds{507, 414, 510, 326}, TBounds{298, 301, 502, 299}, NominalFrame(), false, 0},
      {"800x600 under openbox", {Word(kOpenbox), Screen(800, 600), Bounds(507, 414, 510, 326)},
       TBounds{507, 414, 510, 326}, TBounds{292, 298, 508, 301}, kOpenbox, true, 0},
      {"800x600 under openbox, the frame late",
       {Screen(800, 600), Bounds(507, 414, 510, 326), Op('s'), Op('x'), Extents(kOpenbox), Put(299, 321, 502, 299)},
       TBounds{507, 414, 510, 326}, TBounds{292, 298, 508, 301}, kOpenbox, true, 1},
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
        case 'v': w.available = Rect(step.bounds); break;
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
    EXPECT_EQ(Shown(place.Apply(row.frame, 1, Rect(row.outer), false)), Shown(row.requested));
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
