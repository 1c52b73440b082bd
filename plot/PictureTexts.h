#pragma once
// What a plot window's picture is called when it leaves the program: the
// proposed file name and the printed caption, from the parameters of the
// window's last pass (what the picture shows, not what was stored since).
#include <string>

#include "model/FunctionModel.h"
#include "platform/Pictures.h"

enum class TPlotKind { Grid, Auto };

// Called by each pass of the window with the parameters it reads.
void NotePass(TPlotKind kind, const TPlotParams& params);

// Forgets every pass (a window created anew).
void ForgetPass(TPlotKind kind);

// "вариант1_масштаб=16_x=-4…4_шаг=0,001_a4=0_a3=0_a=1_b=1_c=1", without the
// suffix; only the kind before the first pass.
std::string PictureName(TPlotKind kind);

// "ГРАФИК(вариант1): y = a4·x⁴ + … ; a4 = 0, a3 = 0, a = 1, b = 1, c = 1;
// x от -4 до 4, шаг 0,001; масштаб 16".
std::string PictureCaption(TPlotKind kind);

// What the window shows, for a screen reader: the caption's function,
// coefficients, interval and step, вариант2's greatest and least value as
// its labels write them, and the key points of the pass's parameters.
std::string PlotDescription(TPlotKind kind, const std::string& greatest = {}, const std::string& least = {});

// The words of a plot window's picture commands (its menu, dialogs and
// reports) and the font of the printed caption.
TPictureTexts PictureTexts(TPlotKind kind);

// Why a picture was not written: "не хватает памяти для рисунка W×H", or
// the system's reason.
std::string PictureReason(const TPictureError& error);
