#pragma once
// What a user does to have a plot drawn, in the user's order: types into the
// boxes, presses the four entry buttons in theirs, brings the plot window to
// a size and presses its plot button. The export, the tools and the window
// tests all draw through here.
#include <array>
#include <functional>
#include <optional>
#include <string>

class TForm;

struct TUserSteps {
  // The texts typed into Edit1 .. Edit9; a box given none keeps its text.
  std::array<std::optional<std::string>, 9> Texts{};
  // "масштаб", then the bounds', the step's and the coefficients' buttons.
  bool Enter = true;
  // The plot window sized and drawn, if any.
  enum TPlot { NoPlot, Grid, Auto } Plot = NoPlot;
  // Its client size, the frame being the one it has; 0 keeps the size.
  int ClientWidth = 0, ClientHeight = 0;
  // Press: "вариант1" or "вариант2" pressed. FirstShow: what a press leaves
  // in a window not shown yet, drawn once: the window sized without its
  // resize handler and shown, its first paint drawing the whole client area
  // (a press would draw it, then that paint again). NoDraw: sized only.
  enum TDraw { Press, FirstShow, NoDraw } Draw = Press;
  // Asked after each press (and the first show); true ends the steps there.
  std::function<bool()> Stop{};
};

// Form2 for Grid, Form3 for Auto, else null.
TForm* PlotWindow(TUserSteps::TPlot plot);

// Takes the steps, letting the program run what each press left pending.
// False where they ended early: a button was disabled (an entry before it
// was refused), or Stop said so.
bool TakeUserSteps(const TUserSteps& steps);
