#pragma once
// Basic types of the window layer: colours, fonts, events; the coordinates
// and rectangles are Geometry's.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Geometry.h"

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// $00BBGGRR. System colours carry 0xFF in the top byte and are resolved from
// the user's colour scheme when used.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clBtnFace = 0xFF00000F;
inline constexpr TColor clWindowText = 0xFF000008;
inline constexpr TColor clInfoBk = 0xFF000018;
inline constexpr TColor clGradientInactiveCaption = 0xFF00001C;
inline constexpr TColor clWindow = 0xFF000005;

// The colour as $00BBGGRR, system colours resolved.
TColor ColorToRGB(TColor color);

// The basic types' words, given by the program before its first form.
struct TTypesTexts {
  // Where the memory for a picture of width x height pixels cannot be had.
  std::function<std::string(long long width, long long height)> noMemoryForPicture;
  // Said once on stderr (after "program: ") where the program's face is
  // missing; `used` is the face drawn with instead.
  std::function<std::string(const std::string& used)> fontMissing;
};
void SetTypesTexts(TTypesTexts texts);

// What is said where the memory for a picture of width x height pixels
// cannot be had (a canvas, the title picture, a picture to export or save).
std::string NoMemoryForPicture(long long width, long long height);
// For tests: the next `count` pictures the layer asks for cannot be had, as
// where the system has no memory left for them.
void FailNextPictures(int count);

struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = 11;  // character height in pixels
  bool Bold = false;
  TColor Color = clWindowText;
};
