// Colours and fonts of the window layer.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPalette>
#include <QStringList>
#include <sys/resource.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "model/Errors.h"

#include "platform/QtBridge.h"

namespace {

TColor FromQColor(const QColor& c) {
  return static_cast<TColor>(c.red()) | (static_cast<TColor>(c.green()) << 8) |
         (static_cast<TColor>(c.blue()) << 16);
}

// A light blue for the gradient colour of inactive title bars, which the
// palette has no role for.
constexpr TColor kGradientInactiveCaption = 0xF2E4D7;

}  // namespace

TColor ColorToRGB(TColor color) {
  if ((color >> 24) == 0) return color;
  const unsigned index = color & 0xFF;
  if (index == (clGradientInactiveCaption & 0xFF)) return kGradientInactiveCaption;
  // Before the application exists: the classic scheme.
  if (qApp == nullptr) {
    switch (index) {
      case 0x05: return 0xFFFFFF;   // window
      case 0x08: return 0x000000;   // window text
      case 0x0F: return 0xF0F0F0;   // button face
      case 0x18: return 0xE1FFFF;   // tooltip background
      default: return 0x000000;
    }
  }
  const QPalette pal = QApplication::palette();
  switch (index) {
    case 0x05: return FromQColor(pal.color(QPalette::Active, QPalette::Base));
    case 0x08: return FromQColor(pal.color(QPalette::Active, QPalette::WindowText));
    case 0x0D: return FromQColor(pal.color(QPalette::Active, QPalette::Highlight));
    case 0x0E: return FromQColor(pal.color(QPalette::Active, QPalette::HighlightedText));
    case 0x0F: return FromQColor(pal.color(QPalette::Active, QPalette::Button));
    case 0x10: return FromQColor(pal.color(QPalette::Active, QPalette::Dark));
    case 0x11: return FromQColor(pal.color(QPalette::Disabled, QPalette::Text));
    case 0x12: return FromQColor(pal.color(QPalette::Active, QPalette::ButtonText));
    case 0x14: return FromQColor(pal.color(QPalette::Active, QPalette::Light));
    case 0x17: return FromQColor(pal.color(QPalette::Active, QPalette::ToolTipText));
    case 0x18: return FromQColor(pal.color(QPalette::Active, QPalette::ToolTipBase));
    default: return FromQColor(pal.color(QPalette::Active, QPalette::Window));
  }
}

QColor ToQColor(TColor color) {
  const TColor c = ColorToRGB(color);
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

namespace {

std::atomic<int> gFailingPictures{0};

TTypesTexts& Texts() {
  static TTypesTexts texts;
  return texts;
}

}  // namespace

void SetTypesTexts(TTypesTexts texts) { Texts() = std::move(texts); }

std::string NoMemoryForPicture(long long width, long long height) {
  if (Texts().noMemoryForPicture) return Texts().noMemoryForPicture(width, height);
  return std::to_string(width) + "\u00D7" + std::to_string(height);
}

void FailNextPictures(int count) { gFailingPictures.store(std::max(0, count)); }

QImage NewImage(int width, int height, QImage::Format format) {
  width = std::max(1, width);
  height = std::max(1, height);
  int failing = gFailingPictures.load();
  while (failing > 0 && !gFailingPictures.compare_exchange_weak(failing, failing - 1)) {
  }
  // Qt leaves the image null where its memory cannot be had.
  QImage image = failing > 0 ? QImage() : QImage(width, height, format);
  if (image.isNull()) throw Exception(NoMemoryForPicture(width, height));
  return image;
}

namespace {

const QStringList& Families() {
  static const QStringList families = QFontDatabase::families();
  return families;
}

}  // namespace

bool RoomToReadAhead(long long limit, long long tasks) {
  // A few threads ahead, and room for what may start meanwhile.
  constexpr long long kMargin = 64;
  return limit < 0 || (tasks >= 0 && limit >= tasks + kMargin);
}

bool RoomToReadAhead() {
  static const bool room = [] {
    rlimit r{};
    // Under a limit on the address space, a thread's stack could be what
    // one of Qt's threads is refused.
    if (getrlimit(RLIMIT_AS, &r) != 0 || r.rlim_cur != RLIM_INFINITY) return false;
    if (getrlimit(RLIMIT_NPROC, &r) != 0) return false;
    if (r.rlim_cur == RLIM_INFINITY) return true;
    // The threads of the whole machine, of which the user's are a part.
    long long tasks = -1;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
      // The loads are skipped as words: a locale's decimal comma cannot
      // stop the count.
      if (std::fscanf(f, "%*s %*s %*s %*d/%lld", &tasks) != 1) tasks = -1;
      std::fclose(f);
    }
    return RoomToReadAhead(static_cast<long long>(r.rlim_cur), tasks);
  }();
  return room;
}

QString FontFamily(const std::string& name) {
  const QString wanted = QString::fromStdString(name);
  // Liberation Sans (fonts-liberation2) has Cyrillic letters and is narrow
  // enough that every label and caption fits the width the layout gives it.
  const QString narrow = QStringLiteral("Liberation Sans");
  if (qApp != nullptr) {
    const QStringList& families = Families();
    if (families.contains(wanted, Qt::CaseInsensitive)) return wanted;
    if (families.contains(narrow, Qt::CaseInsensitive)) return narrow;
    // Other letters are other pixels: the user hears of it once.
    static std::once_flag told;
    std::call_once(told, [] {
      if (!Texts().fontMissing) return;
      const QString program = QCoreApplication::arguments().value(0, QStringLiteral("polyplot"));
      const QString used = QFontInfo(QFont(QStringLiteral("DejaVu Sans"))).family();
      std::fprintf(stderr, "%s: %s\n", program.toLocal8Bit().constData(), Texts().fontMissing(used.toStdString()).c_str());
      std::fflush(stderr);
    });
  }
  // Has Cyrillic letters and is on every Debian machine with fonts-dejavu-core.
  return QStringLiteral("DejaVu Sans");
}

QFont MakeQFont(const TFont& font, bool antialias) {
  QFont f(FontFamily(font.Name));
  f.setPixelSize(font.Height > 0 ? font.Height : 1);
  f.setBold(font.Bold);
  f.setStyleStrategy(antialias ? QFont::PreferDefault : QFont::NoAntialias);
  return f;
}

QString PlainCaption(const std::string& caption) {
  QString s = QString::fromStdString(caption);
  s.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return s;
}
