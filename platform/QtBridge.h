#pragma once
// Between the layer's types and Qt's: colours, pixels, fonts, captions.
// Internal to the window layer.
#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>
#include <string>

#include "platform/Types.h"

QColor ToQColor(TColor color);
// 0xFFRRGGBB for a QImage of Format_RGB32.
inline std::uint32_t ToPixel(TColor color) {
  const TColor c = (color >> 24) != 0 ? ColorToRGB(color) : color;
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline TColor FromPixel(std::uint32_t p) {
  return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}
// The face the program's fonts map to on this machine.
QString FontFamily(const std::string& name);
QFont MakeQFont(const TFont& font, bool antialias = true);
// A caption shown literally: no '&' access letters.
QString PlainCaption(const std::string& caption);
