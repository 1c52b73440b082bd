#include "model/ParamFile.h"

#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Utf8.h"

namespace {

// The lines of a file, in the order they are written.
struct TField {
  const char* key;
  const char* title;  // how the message names it
  double TPlotParams::*value;  // null for Scale
  std::string TParamTexts::*text;
};

const std::array<TField, 9> kFields = {{
    {"Scale", "масштаб", nullptr, &TParamTexts::Scale},
    {"XLeft", "левая граница аргумента", &TPlotParams::XLeft, &TParamTexts::XLeft},
    {"XRight", "правая граница аргумента", &TPlotParams::XRight, &TParamTexts::XRight},
    {"XStep", "шаг аргумента", &TPlotParams::XStep, &TParamTexts::XStep},
    {"CoefA", "коэффициент а", &TPlotParams::CoefA, &TParamTexts::CoefA},
    {"CoefB", "коэффициент в", &TPlotParams::CoefB, &TParamTexts::CoefB},
    {"CoefC", "коэффициент с", &TPlotParams::CoefC, &TParamTexts::CoefC},
    {"CoefA3", "коэффициент а3", &TPlotParams::CoefA3, &TParamTexts::CoefA3},
    {"CoefA4", "коэффициент а4", &TPlotParams::CoefA4, &TParamTexts::CoefA4},
}};

// A double as a hexadecimal float: its bits, exactly, in any locale.
std::string FormatBits(double v) {
  char digits[40];
  const auto end = std::to_chars(digits, digits + sizeof digits, std::fabs(v), std::chars_format::hex).ptr;
  return std::string(std::signbit(v) ? "-0x" : "0x") + std::string(digits, end);
}

bool ParseBits(std::string_view s, double& out) {
  bool negative = false;
  if (!s.empty() && s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  if (s.size() < 3 || s[0] != '0' || s[1] != 'x') return false;
  s.remove_prefix(2);
  // from_chars takes no sign of its own here: one sign, in front of "0x".
  if (s.front() == '-' || s.front() == '+') return false;
  double v = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::hex);
  if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
  out = negative ? -v : v;
  return true;
}

bool ParseScale(std::string_view s, std::int32_t& out) {
  if (s.empty() || s.front() == '+') return false;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
  return error == std::errc() && end == s.data() + s.size();
}

// In double quotes; a quote, a backslash and the control characters escaped.
std::string QuoteText(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool UnquoteText(std::string_view s, std::string& out) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  s = s.substr(1, s.size() - 2);
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"') return false;
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return false;
    if (s[i] == '"' || s[i] == '\\') {
      out += s[i];
    } else if (s[i] == 'x' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else {
      return false;
    }
  }
  // An escape may not make what is no text.
  for (std::size_t i = 0; i < out.size();) {
    char32_t code = 0;
    const std::size_t n = DecodeUtf8(out, i, code);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Well-formed UTF-8 without NUL and without control characters other than
// the line end (and a CR before it): what a text editor writes.
bool IsText(std::string_view bytes) {
  const std::string s(bytes);
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\n' && c != '\r' && c != '\t') || c == 0x7F) return false;
      ++i;
      continue;
    }
    char32_t code = 0;
    const std::size_t n = DecodeUtf8(s, i, code);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string TooLarge() {
  return "Файл слишком велик для файла параметров (больше " + std::to_string(kParamFileMaxBytes / 1024 / 1024) +
         " МБ)";
}

std::string LineNo(std::size_t n) { return "строка " + std::to_string(n); }

// A part of the file in a message: the start of it, in quotes.
std::string Quoted(std::string_view s) {
  constexpr std::size_t kMax = 40;
  if (s.size() <= kMax) return "«" + std::string(s) + "»";
  std::size_t cut = kMax;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  return "«" + std::string(s.substr(0, cut)) + "…»";
}

}  // namespace

std::string FormatParamFile(const TParamFile& file) {
  std::string out(kParamFileHeader);
  out += '\n';
  for (const TField& f : kFields) {
    out += f.key;
    out += ' ';
    out += f.value == nullptr ? std::to_string(file.Values.Scale) : FormatBits(file.Values.*f.value);
    out += ' ';
    out += QuoteText(file.Texts.*f.text);
    out += '\n';
  }
  return out;
}

bool ParseParamFile(std::string_view bytes, TParamFile& out, std::string& reason) {
  if (bytes.empty()) {
    reason = "Файл пуст: в нём нет параметров";
    return false;
  }
  if (bytes.size() > kParamFileMaxBytes) {
    reason = TooLarge();
    return false;
  }
  if (!IsText(bytes)) {
    reason = "Это не текстовый файл, а файл параметров — текст UTF-8";
    return false;
  }
  std::string_view rest = bytes;
  const auto nextLine = [&rest](std::string_view& line) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return false;
    line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    rest.remove_prefix(end + 1);
    return true;
  };

  std::string_view line;
  const std::string_view family = kParamFileHeader.substr(0, kParamFileHeader.rfind(' ') + 1);
  const bool headerWhole = nextLine(line);
  if (!headerWhole) line = rest;
  if (line != kParamFileHeader) {
    if (line.substr(0, family.size()) == family) {
      reason = "Файл параметров другой версии (" + Quoted(line) + "): эта программа читает только " +
               Quoted(kParamFileHeader);
    } else {
      reason = "Это не файл параметров polyplot: его первая строка не " + Quoted(kParamFileHeader);
    }
    return false;
  }

  TParamFile read;
  std::array<bool, kFields.size()> seen{};
  std::size_t lineNo = 1;
  while (!rest.empty()) {
    ++lineNo;
    if (!nextLine(line)) {
      reason = "Файл оборван: его последняя строка (" + LineNo(lineNo) + ") не закончена";
      return false;
    }
    const std::size_t space1 = line.find(' ');
    const std::string_view key = line.substr(0, space1);
    std::size_t index = 0;
    while (index < kFields.size() && key != kFields[index].key) ++index;
    if (index == kFields.size()) {
      reason = "В файле параметров " + LineNo(lineNo) + " непонятна: " + Quoted(line);
      return false;
    }
    const TField& f = kFields[index];
    if (seen[index]) {
      reason = "В файле параметров значение «" + std::string(f.key) + "» (" + f.title + ") дано дважды, " +
               LineNo(lineNo);
      return false;
    }
    seen[index] = true;
    const std::string_view afterKey = space1 == std::string_view::npos ? std::string_view() : line.substr(space1 + 1);
    const std::size_t space2 = afterKey.find(' ');
    const std::string_view value = afterKey.substr(0, space2);
    const bool converts = f.value == nullptr ? ParseScale(value, read.Values.Scale)
                                             : ParseBits(value, read.Values.*f.value);
    if (!converts) {
      reason = "В файле параметров значение «" + std::string(f.key) + "» (" + f.title + ", " + LineNo(lineNo) +
               ") не читается как число: " + Quoted(value);
      return false;
    }
    if (space2 == std::string_view::npos || !UnquoteText(afterKey.substr(space2 + 1), read.Texts.*f.text)) {
      reason = "В файле параметров у значения «" + std::string(f.key) + "» (" + f.title + ", " + LineNo(lineNo) +
               ") нет текста поля в кавычках";
      return false;
    }
  }
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    if (!seen[i]) {
      reason = "В файле параметров нет значения «" + std::string(kFields[i].key) + "» (" + kFields[i].title +
               "): файл неполон";
      return false;
    }
  }
  out = read;
  return true;
}

bool ReadParamFile(const std::string& path, TParamFile& out, std::string& reason) {
  const auto refuse = [&reason](const std::string& why) {
    reason = why;
    return false;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return refuse("Нет такого файла");
    if (error == EACCES || error == EPERM) return refuse("Нет доступа к файлу");
    return refuse("Файл не открывается (системная ошибка " + std::to_string(error) + ")");
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return refuse("Файл не читается (системная ошибка " + std::to_string(errno) + ")");
  if (S_ISDIR(st.st_mode)) return refuse("Это папка, а не файл параметров");
  // A size known beforehand is checked before a byte is read; a pipe or a
  // device is read up to one byte past the limit.
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kParamFileMaxBytes)
    return refuse(TooLarge());
  if (!S_ISREG(st.st_mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string bytes;
  bytes.resize(kParamFileMaxBytes + 1);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EISDIR) return refuse("Это папка, а не файл параметров");
      return refuse("Файл не читается (системная ошибка " + std::to_string(errno) + ")");
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return ParseParamFile(bytes, out, reason);
}
