#include "model/Errors.h"

#include <cstddef>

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

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {  // the letters above stay below U+10000
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string AppTitleFromPath(const std::string& programPath) {
  const std::size_t slash = programPath.rfind('/');
  std::string name = programPath.substr(slash == std::string::npos ? 0 : slash + 1);
  name = name.substr(0, name.find('.'));

  std::string title;
  bool first = true;
  for (std::size_t i = 0; i < name.size();) {
    const auto b0 = static_cast<unsigned char>(name[i]);
    // Two-byte sequences cover every letter ToLower changes outside ASCII;
    // anything else is copied as it stands.
    if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < name.size() &&
        (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) {
      const char32_t c = ((b0 & 0x1F) << 6) | (static_cast<unsigned char>(name[i + 1]) & 0x3F);
      AppendUtf8(title, first ? c : ToLower(c));
      i += 2;
    } else if (b0 < 0x80) {
      AppendUtf8(title, first ? b0 : ToLower(b0));
      i += 1;
    } else {
      // Lead byte of a longer character: copy it with its continuation bytes.
      title += name[i++];
      while (i < name.size() && (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) title += name[i++];
    }
    first = false;
  }
  return title;
}
