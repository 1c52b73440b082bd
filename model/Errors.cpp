#include "model/Errors.h"

#include <cstddef>

#include "model/Utf8.h"

std::string ReportText(const std::string& message) {
  // Every byte of a multi-byte UTF-8 character is at 0x80 or above, as is
  // the character itself, so the last byte decides alike for both.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

namespace {

// Lower case of the letters a program name may hold: Latin, Latin-1, Cyrillic.
char32_t ToLower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

}  // namespace

std::string AppTitleFromPath(const std::string& programPath) {
  const std::size_t slash = programPath.rfind('/');
  std::string name = programPath.substr(slash == std::string::npos ? 0 : slash + 1);
  name = name.substr(0, name.find('.'));

  std::string title;
  bool first = true;
  for (std::size_t i = 0; i < name.size();) {
    // Letters that ToLower changes take one or two bytes; anything else is
    // copied as it stands.
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(name, i, c);
    if (length == 1 || length == 2) {
      AppendUtf8(title, first ? c : ToLower(c));
      i += length;
    } else {
      // Lead byte of a longer character: copy it with its continuation bytes.
      title += name[i++];
      while (i < name.size() && (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) title += name[i++];
    }
    first = false;
  }
  return title;
}
