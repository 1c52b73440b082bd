#pragma once
// Between the layer's types and Qt's: colours, pixels, fonts, captions.
// Internal to the window layer.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <future>
#include <string>
#include <system_error>
#include <type_traits>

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
// A picture of width x height pixels (at least 1 x 1), its memory checked:
// where it cannot be had, an Exception with NoMemoryForPicture's text.
QImage NewImage(int width, int height, QImage::Format format);
// Whether a limit on processes of `limit` threads (negative: none) leaves
// room for the start's own reading ahead when `tasks` threads run on the
// whole machine: a thread of the user that the limit refuses could be one of
// Qt's, which the interface needs.
bool RoomToReadAhead(long long limit, long long tasks);
bool RoomToReadAhead();
// Work of the start done on a thread of its own while the interface thread
// goes on. Invalid where the limit on processes leaves no room for it, or the
// system refuses the thread: the caller then does the work itself.
template <class Work>
std::future<std::invoke_result_t<Work>> ReadAhead(Work work) {
  if (!RoomToReadAhead()) return {};
  try {
    return std::async(std::launch::async, std::move(work));
  } catch (const std::system_error&) {
    return {};
  }
}
// The face the program's fonts map to on this machine.
QString FontFamily(const std::string& name);
QFont MakeQFont(const TFont& font, bool antialias = true);
// A caption shown literally: no '&' access letters.
QString PlainCaption(const std::string& caption);
