// Draws the control panel's title picture and writes it as a 24-bit BMP
// (the program's resource: Qt reads it in a millisecond, a PNG in ten).
// Everything "hand-drawn" is
// jittered by a fixed-seed generator, so a new run writes the same bytes.
//
//   make_title OUTPUT.bmp [FONT_DIR]
//
// FONT_DIR holds DejaVuSans-Bold.ttf and DejaVuSerif.ttf (Debian's
// fonts-dejavu-core); it defaults to /usr/share/fonts/truetype/dejavu.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 889;
constexpr int kHeight = 640;
constexpr double kPi = std::numbers::pi;

// splitmix64: the same sequence on every compiler and standard library,
// unlike the distributions of <random>.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  double Uniform(double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(Next() >> 11) * 0x1.0p-53;
  }
  // x is drawn before y. Two draws in one argument list would come in an
  // order that differs between compilers, and so would the picture.
  QPointF Offset(double xSpread, double ySpread) {
    const double x = Uniform(-xSpread, xSpread);
    const double y = Uniform(-ySpread, ySpread);
    return {x, y};
  }

 private:
  std::uint64_t state_;
};

// A random offset that changes smoothly along a line: knots about
// `wavelength` apart joined by Catmull-Rom curves. A periodic one (for a
// closed line) wraps around so that the ends meet.
class Wobble {
 public:
  Wobble(Rng& rng, double length, double amplitude, double wavelength, bool periodic)
      : periodic_(periodic) {
    const int n = std::max(2, static_cast<int>(std::ceil(length / wavelength)));
    step_ = length > 0 ? length / n : 1;
    knots_.resize(periodic ? n : n + 1);
    for (QPointF& k : knots_) {
      k = rng.Offset(amplitude, amplitude);
    }
  }

  QPointF At(double s) const {
    const int n = static_cast<int>(knots_.size());
    const double t = s / step_;
    int i = static_cast<int>(std::floor(t));
    double f = t - i;
    if (!periodic_) {
      if (i < 0) { i = 0; f = 0; }
      if (i >= n - 1) { i = n - 2; f = 1; }
    }
    auto knot = [&](int j) {
      if (periodic_) return knots_[((j % n) + n) % n];
      return knots_[std::clamp(j, 0, n - 1)];
    };
    const QPointF p0 = knot(i - 1), p1 = knot(i), p2 = knot(i + 1), p3 = knot(i + 2);
    const double f2 = f * f, f3 = f2 * f;
    return 0.5 * ((2 * p1) + (-p0 + p2) * f + (2 * p0 - 5 * p1 + 4 * p2 - p3) * f2 +
                  (-p0 + 3 * p1 - 3 * p2 + p3) * f3);
  }

 private:
  bool periodic_;
  double step_ = 1;
  std::vector<QPointF> knots_;
};

struct Sampled {
  std::vector<QPointF> points;
  std::vector<double> arc;  // distance from the start along the line
  double length = 0;
};

// Points about `step` apart along a polyline (closed: back to the start).
Sampled Resample(const QPolygonF& line, double step, bool closed) {
  Sampled out;
  const int n = static_cast<int>(line.size());
  if (n == 0) return out;
  const int segments = closed ? n : n - 1;
  out.points.push_back(line[0]);
  out.arc.push_back(0);
  double pos = 0;
  for (int i = 0; i < segments; ++i) {
    const QPointF a = line[i], b = line[(i + 1) % n];
    const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
    if (len <= 0) continue;
    const int pieces = std::max(1, static_cast<int>(std::ceil(len / step)));
    for (int k = 1; k <= pieces; ++k) {
      const double f = static_cast<double>(k) / pieces;
      if (closed && i == segments - 1 && k == pieces) break;  // the start again
      out.points.push_back(a + (b - a) * f);
      out.arc.push_back(pos + len * f);
    }
    pos += len;
  }
  out.length = pos;
  return out;
}

// The line moved by a smooth random offset: the shake of a hand.
QPolygonF Shaken(const QPolygonF& line, Rng& rng, double amplitude, double wavelength,
                 bool closed, double step = 2.0) {
  const Sampled s = Resample(line, step, closed);
  const Wobble wobble(rng, s.length, amplitude, wavelength, closed);
  QPolygonF out;
  for (std::size_t i = 0; i < s.points.size(); ++i) out << s.points[i] + wobble.At(s.arc[i]);
  return out;
}

struct Ink {
  QColor color;
  double width = 2;
  double shake = 1.5;        // how far the hand strays, in pixels
  double wavelength = 40;    // how quickly it strays
  double swell = 0.25;       // how much the width varies
  bool taper = true;         // thinner where the pen lands and lifts
};

// One pen stroke: a filled ribbon around the shaken line whose width swells
// and thins, so that it looks drawn rather than plotted.
void Stroke(QPainter& p, const QPolygonF& line, const Ink& ink, Rng& rng, bool closed = false) {
  const QPolygonF shaken = ink.shake > 0 ? Shaken(line, rng, ink.shake, ink.wavelength, closed)
                                         : line;
  const Sampled s = Resample(shaken, 1.2, closed);
  const int n = static_cast<int>(s.points.size());
  if (n < 2) return;
  const Wobble swell(rng, s.length, ink.swell, 30, closed);
  QPolygonF left, right;
  for (int i = 0; i < n; ++i) {
    const QPointF prev = (i > 0) ? s.points[i - 1] : (closed ? s.points[n - 1] : s.points[i]);
    const QPointF next = (i < n - 1) ? s.points[i + 1] : (closed ? s.points[0] : s.points[i]);
    QPointF d = next - prev;
    const double len = std::hypot(d.x(), d.y());
    if (len <= 0) continue;
    d /= len;
    const QPointF normal(-d.y(), d.x());
    double w = ink.width * (1 + swell.At(s.arc[i]).x());
    if (ink.taper && !closed) {
      const double edge = std::min(s.arc[i], s.length - s.arc[i]);
      const double reach = std::min(ink.width * 3, s.length / 3);
      if (edge < reach) w *= 0.4 + 0.6 * std::sin(0.5 * kPi * edge / reach);
    }
    w = std::max(w, 0.35);
    left << s.points[i] + normal * (w / 2);
    right << s.points[i] - normal * (w / 2);
  }
  QPainterPath path;
  if (closed) {
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(left);
    path.closeSubpath();
    path.addPolygon(right);
    path.closeSubpath();
  } else {
    std::reverse(right.begin(), right.end());
    QPolygonF ribbon = left;
    ribbon << right;
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(ribbon);
    path.closeSubpath();
  }
  p.fillPath(path, ink.color);
}

void StrokeSegment(QPainter& p, QPointF a, QPointF b, const Ink& ink, Rng& rng) {
  Stroke(p, QPolygonF{} << a << b, ink, rng);
}

// A path's outlines as closed polygons.
std::vector<QPolygonF> Outlines(const QPainterPath& path) {
  std::vector<QPolygonF> out;
  for (QPolygonF poly : path.toSubpathPolygons()) {
    if (poly.size() > 1 && poly.front() == poly.back()) poly.removeLast();
    if (poly.size() > 2) out.push_back(poly);
  }
  return out;
}

// The same outlines, each shaken: a shape redrawn by hand.
QPainterPath ShakenPath(const QPainterPath& path, Rng& rng, double amplitude, double wavelength) {
  QPainterPath out;
  out.setFillRule(Qt::WindingFill);
  for (const QPolygonF& poly : Outlines(path)) {
    out.addPolygon(Shaken(poly, rng, amplitude, wavelength, true, 1.5));
    out.closeSubpath();
  }
  return out;
}

// The glyphs of a text, each as its own path, placed along the baseline
// from (0, 0); the font's own advances, no kerning.
std::vector<QPainterPath> GlyphPaths(const QRawFont& font, const QString& text) {
  const QList<quint32> glyphs = font.glyphIndexesForString(text);
  const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
  std::vector<QPainterPath> out;
  QPointF pen(0, 0);
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    out.push_back(font.pathForGlyph(glyphs[i]).translated(pen));
    pen += advances[i];
  }
  return out;
}

QPainterPath TextPath(const QRawFont& font, const QString& text) {
  QPainterPath out;
  for (const QPainterPath& g : GlyphPaths(font, text)) out.addPath(g);
  return out;
}

// ---------------------------------------------------------------------------
// The parts of the picture, back to front.

void DrawBackground(QPainter& p, Rng& rng) {
  QLinearGradient wash(0, 0, kWidth * 0.3, kHeight);
  wash.setColorAt(0, QColor(0x7f, 0xaa, 0xe6));
  wash.setColorAt(0.55, QColor(0x55, 0x86, 0xd2));
  wash.setColorAt(1, QColor(0x35, 0x62, 0xb8));
  p.fillRect(QRectF(0, 0, kWidth, kHeight), wash);

  // Watercolour clouds: soft light and dark patches.
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 260; ++i) {
    const QPointF c = QPointF(kWidth / 2.0, kHeight / 2.0) + rng.Offset(kWidth / 2.0 + 40, kHeight / 2.0 + 40);
    const double r = rng.Uniform(20, 90);
    const bool light = rng.Uniform(0, 1) < 0.5;
    QRadialGradient g(c, r);
    const QColor base = light ? QColor(0xd8, 0xe8, 0xff) : QColor(0x1a, 0x3c, 0x8c);
    QColor inner = base;
    inner.setAlpha(static_cast<int>(rng.Uniform(10, 28)));
    QColor outer = base;
    outer.setAlpha(0);
    g.setColorAt(0, inner);
    g.setColorAt(1, outer);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
  }

  // The pattern: a hand-ruled diamond lattice with a small motif in every
  // cell, like a patterned wrapping paper.
  const double spacing = 46;
  const Ink lattice{QColor(0xe6, 0xf0, 0xff, 70), 1.6, 1.4, 60, 0.35, true};
  for (double k = -kHeight; k < kWidth + kHeight; k += spacing) {
    StrokeSegment(p, QPointF(k, -10), QPointF(k + kHeight + 20, kHeight + 10), lattice, rng);
    StrokeSegment(p, QPointF(k, kHeight + 10), QPointF(k + kHeight + 20, -10), lattice, rng);
  }
  const Ink motif{QColor(0xf2, 0xf7, 0xff, 95), 1.4, 0.5, 12, 0.3, false};
  const Ink dot{QColor(0x1c, 0x3a, 0x86, 80), 2.4, 0.4, 10, 0.3, false};
  int cell = 0;
  // Cell centres sit half a spacing along the lattice lines from a crossing.
  for (double y = -spacing; y < kHeight + spacing; y += spacing / 2, ++cell) {
    const double shift = (cell % 2) ? spacing / 2 : 0;
    for (double x = -spacing + shift; x < kWidth + spacing; x += spacing) {
      const QPointF c = QPointF(x + spacing / 2, y) + rng.Offset(1.5, 1.5);
      if ((cell + static_cast<int>(std::floor(x / spacing))) % 2 == 0) {
        QPolygonF ring;
        const double r = rng.Uniform(4.2, 5.4);
        for (int a = 0; a < 24; ++a) {
          ring << c + QPointF(r * std::cos(a * kPi / 12), r * std::sin(a * kPi / 12));
        }
        Stroke(p, ring, motif, rng, true);
      } else {
        QPolygonF d;
        for (int a = 0; a < 12; ++a) {
          d << c + QPointF(1.6 * std::cos(a * kPi / 6), 1.6 * std::sin(a * kPi / 6));
        }
        Stroke(p, d, dot, rng, true);
      }
    }
  }
}

// The big word: each letter redrawn by hand, leaning and bobbing a little,
// filled with magenta crayon and outlined twice in dark ink.
void DrawTitleWord(QPainter& p, const QRawFont& font, Rng& rng) {
  const QString word = QString::fromUtf8("ПАРАБОЛА");
  std::vector<QPainterPath> letters = GlyphPaths(font, word);
  QRectF all;
  for (const QPainterPath& l : letters) all = all.united(l.boundingRect());
  const QRectF target(36, 24, kWidth - 76, 0);
  const double scale = target.width() / all.width();

  for (std::size_t i = 0; i < letters.size(); ++i) {
    const QRectF box = letters[i].boundingRect();
    const QPointF centre = box.center();
    QTransform t;
    const double x = target.left() + (centre.x() - all.left()) * scale;
    const double y = target.top() + (centre.y() - all.top()) * scale * 1.12;
    const QPointF bob = rng.Offset(4, 7);
    t.translate(x + bob.x(), y + bob.y());
    t.rotate(rng.Uniform(-8, 8));
    const double grow = rng.Uniform(0.94, 1.07);
    t.scale(scale * grow * 0.97, scale * grow * 1.12);
    t.translate(-centre.x(), -centre.y());
    const QPainterPath placed = t.map(letters[i]);
    const QPainterPath shape = ShakenPath(placed, rng, 2.6, 34);

    // Shadow, fill, crayon hatching, outline.
    p.fillPath(shape.translated(6, 7), QColor(0x12, 0x1c, 0x55, 120));
    p.fillPath(shape, QColor(0xe2, 0x1c, 0xa8));
    p.save();
    p.setClipPath(shape);
    const QRectF b = shape.boundingRect();
    const Ink hatch{QColor(0xff, 0x8c, 0xdc, 150), 2.6, 1.2, 30, 0.4, true};
    const Ink dark{QColor(0xa8, 0x00, 0x78, 90), 2.2, 1.2, 30, 0.4, true};
    const double lean = rng.Uniform(0.45, 0.65);
    for (double k = b.left() - b.height(); k < b.right(); k += rng.Uniform(7, 10)) {
      StrokeSegment(p, QPointF(k, b.bottom()), QPointF(k + b.height() * lean * 1.6, b.top()),
                    hatch, rng);
    }
    for (double k = b.left(); k < b.right() + b.height(); k += rng.Uniform(13, 19)) {
      StrokeSegment(p, QPointF(k, b.bottom()), QPointF(k - b.height() * 0.5, b.top()), dark, rng);
    }
    p.restore();
    const Ink outline{QColor(0x4a, 0x06, 0x3c), 3.4, 1.1, 26, 0.35, false};
    const Ink second{QColor(0x4a, 0x06, 0x3c, 150), 1.6, 2.2, 40, 0.4, false};
    for (const QPolygonF& poly : Outlines(shape)) {
      Stroke(p, poly, outline, rng, true);
      Stroke(p, poly, second, rng, true);
    }
  }
}

// A formula in chalk, slanted like handwriting, with a dark shadow.
void DrawFormula(QPainter& p, const QRawFont& font, const QString& text, QPointF origin,
                 double height, double angle, QColor colour, Rng& rng) {
  const double scale = height / font.pixelSize();
  QTransform t;
  t.translate(origin.x(), origin.y());
  t.rotate(angle);
  t.shear(-0.22, 0);
  t.scale(scale, scale);
  QPainterPath placed;
  // Letter by letter, each bobbing a little off the line.
  for (const QPainterPath& g : GlyphPaths(font, text)) {
    QTransform bob;
    bob.translate(0, rng.Uniform(-0.025, 0.025) * font.pixelSize());
    placed.addPath(t.map(bob.map(g)));
  }
  const QPainterPath shape = ShakenPath(placed, rng, 1.0, 18);
  p.fillPath(shape.translated(3, 3.5), QColor(0x0c, 0x1a, 0x4e, 150));
  p.fillPath(shape, colour);
  const Ink edge{colour.darker(135), 1.1, 0.5, 16, 0.4, false};
  for (const QPolygonF& poly : Outlines(shape)) Stroke(p, poly, edge, rng, true);
}

struct Sketch {
  QPointF centre;
  QSizeF size;
  double angle;      // degrees
  double unit;       // pixels per unit of the grid
  QPointF origin;    // where the axes cross, in pixels from the card's centre
  std::vector<std::pair<std::function<double(double)>, QColor>> curves;
};

// A scrap of squared paper with axes and parabolas, pinned at an angle.
void DrawSketch(QPainter& p, const QRawFont& labels, const Sketch& s, Rng& rng) {
  p.save();
  p.translate(s.centre);
  p.rotate(s.angle);
  const double w = s.size.width() / 2, h = s.size.height() / 2;
  QPolygonF corners;
  for (const QPointF corner : {QPointF(-w, -h), QPointF(w, -h), QPointF(w, h), QPointF(-w, h)}) {
    corners << corner + rng.Offset(3, 3);
  }
  QPainterPath paper;
  paper.addPolygon(Shaken(corners, rng, 1.6, 30, true));
  paper.closeSubpath();
  p.fillPath(paper.translated(7, 8), QColor(0x0e, 0x1e, 0x5a, 110));
  p.fillPath(paper, QColor(0xfb, 0xf8, 0xec));
  p.save();
  p.setClipPath(paper);

  const double u = s.unit;
  const QPointF o = s.origin;
  const Ink grid{QColor(0x7c, 0xaa, 0xdf, 150), 1.0, 0.6, 50, 0.3, false};
  for (double x = o.x() - std::floor((o.x() + w) / (u / 2)) * (u / 2); x < w; x += u / 2) {
    StrokeSegment(p, QPointF(x, -h - 4), QPointF(x, h + 4), grid, rng);
  }
  for (double y = o.y() - std::floor((o.y() + h) / (u / 2)) * (u / 2); y < h; y += u / 2) {
    StrokeSegment(p, QPointF(-w - 4, y), QPointF(w + 4, y), grid, rng);
  }

  // Axes with arrows and ticks.
  const Ink axis{QColor(0x18, 0x22, 0x4a), 2.2, 0.8, 40, 0.25, true};
  const QPointF xEnd(w - 10, o.y()), yEnd(o.x(), -h + 10);
  StrokeSegment(p, QPointF(-w + 8, o.y()), xEnd, axis, rng);
  StrokeSegment(p, QPointF(o.x(), h - 8), yEnd, axis, rng);
  StrokeSegment(p, xEnd, xEnd + QPointF(-9, -4.5), axis, rng);
  StrokeSegment(p, xEnd, xEnd + QPointF(-9, 4.5), axis, rng);
  StrokeSegment(p, yEnd, yEnd + QPointF(-4.5, 9), axis, rng);
  StrokeSegment(p, yEnd, yEnd + QPointF(4.5, 9), axis, rng);
  const Ink tick{QColor(0x18, 0x22, 0x4a), 1.4, 0.3, 10, 0.2, false};
  for (double x = o.x() + u; x < w - 22; x += u) StrokeSegment(p, {x, o.y() - 3.5}, {x, o.y() + 3.5}, tick, rng);
  for (double x = o.x() - u; x > -w + 12; x -= u) StrokeSegment(p, {x, o.y() - 3.5}, {x, o.y() + 3.5}, tick, rng);
  for (double y = o.y() - u; y > -h + 22; y -= u) StrokeSegment(p, {o.x() - 3.5, y}, {o.x() + 3.5, y}, tick, rng);
  for (double y = o.y() + u; y < h - 12; y += u) StrokeSegment(p, {o.x() - 3.5, y}, {o.x() + 3.5, y}, tick, rng);

  const double labelScale = 15.0 / labels.pixelSize();
  QTransform lt;
  lt.scale(labelScale, labelScale);
  QTransform slant;
  slant.shear(-0.2, 0);
  const QPainterPath x = slant.map(lt.map(TextPath(labels, QStringLiteral("x"))));
  const QPainterPath y = slant.map(lt.map(TextPath(labels, QStringLiteral("y"))));
  const QColor labelInk(0x18, 0x22, 0x4a);
  p.fillPath(ShakenPath(x.translated(xEnd + QPointF(-4, 16)), rng, 0.4, 10), labelInk);
  p.fillPath(ShakenPath(y.translated(yEnd + QPointF(7, 8)), rng, 0.4, 10), labelInk);

  for (const auto& [f, colour] : s.curves) {
    QPolygonF curve;
    for (double px = -w - 10; px <= w + 10; px += 2) {
      const double py = o.y() - u * f((px - o.x()) / u);
      if (py < -h - 40 || py > h + 40) continue;
      curve << QPointF(px, py);
    }
    const Ink pen{colour, 3.0, 1.3, 45, 0.3, true};
    Stroke(p, curve, pen, rng);
  }
  p.restore();
  const Ink edge{QColor(0x9a, 0x92, 0x78), 1.2, 0.4, 30, 0.3, false};
  Stroke(p, paper.toFillPolygon(), edge, rng, true);
  p.restore();
}

// A blot of blue ink that has run, with a parabola drawn through it.
void DrawBlot(QPainter& p, QPointF c, double r, Rng& rng) {
  QPolygonF outline;
  std::vector<std::pair<double, double>> waves;  // amplitude, phase
  for (int k = 2; k <= 16; ++k) {
    const double amplitude = rng.Uniform(0.3, 1.0) * 0.09 / (k - 1.0);
    waves.push_back({amplitude, rng.Uniform(0, 2 * kPi)});
  }
  std::vector<std::pair<double, double>> spikes;  // direction, reach: where the ink ran
  for (int i = 0; i < 8; ++i) {
    const double direction = rng.Uniform(0, 2 * kPi);
    spikes.push_back({direction, rng.Uniform(0.06, 0.26)});
  }
  for (int i = 0; i < 360; ++i) {
    const double a = i * kPi / 180;
    double rr = 1;
    for (std::size_t k = 0; k < waves.size(); ++k) rr += waves[k].first * std::sin((k + 2) * a + waves[k].second);
    for (const auto& [dir, reach] : spikes) {
      double d = std::remainder(a - dir, 2 * kPi);
      rr += reach * std::exp(-d * d / 0.0025);
    }
    outline << c + QPointF(r * rr * std::cos(a), r * rr * 0.88 * std::sin(a));
  }
  QPainterPath blot;
  blot.addPolygon(outline);
  blot.closeSubpath();
  QRadialGradient ink(c + QPointF(-r * 0.25, -r * 0.25), r * 1.3);
  ink.setColorAt(0, QColor(0x2c, 0x5c, 0xf0));
  ink.setColorAt(0.6, QColor(0x10, 0x2c, 0xb4));
  ink.setColorAt(1, QColor(0x06, 0x12, 0x6a));
  p.fillPath(blot.translated(5, 6), QColor(0x0a, 0x14, 0x40, 90));
  p.fillPath(blot, ink);
  // The ring that dried darker at the rim.
  const Ink rim{QColor(0x04, 0x0c, 0x48, 170), 3.0, 0.8, 30, 0.5, false};
  Stroke(p, outline, rim, rng, true);

  // The wet shine.
  QPainterPath shine;
  shine.addEllipse(c + QPointF(-r * 0.42, -r * 0.45), r * 0.22, r * 0.1);
  p.fillPath(QTransform().translate(c.x(), c.y()).rotate(-28).translate(-c.x(), -c.y()).map(shine),
             QColor(0xff, 0xff, 0xff, 60));

  // Splashes around it.
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 9; ++i) {
    const double a = rng.Uniform(0, 2 * kPi);
    const double d = r * rng.Uniform(1.25, 1.6);
    const double s = rng.Uniform(2.5, 8);
    QPolygonF drop;
    const QPointF dc = c + QPointF(d * std::cos(a), d * 0.88 * std::sin(a));
    for (int k = 0; k < 20; ++k) drop << dc + QPointF(s * std::cos(k * kPi / 10), s * std::sin(k * kPi / 10));
    QPainterPath dp;
    dp.addPolygon(Shaken(drop, rng, s * 0.15, s * 2, true, 0.8));
    dp.closeSubpath();
    p.fillPath(dp, QColor(0x0c, 0x22, 0xa0));
  }

  // The curve: a bright parabola running through the blot and out of it.
  QPolygonF curve;
  for (double t = -1.2; t <= 1.2; t += 0.02) {
    curve << c + QPointF(t * r * 0.8, r * (0.5 - 0.78 * t * t));
  }
  const Ink glow{QColor(0xff, 0xff, 0xff, 70), 9, 1.0, 50, 0.3, true};
  const Ink line{QColor(0xff, 0xf2, 0x80), 4.0, 1.0, 50, 0.3, true};
  Rng same = rng;  // the glow follows the same shake as the line
  Stroke(p, curve, glow, same);
  Stroke(p, curve, line, rng);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.bmp [FONT_DIR]\n", argv[0]);
    return 2;
  }
  // A build tool: it needs fonts, not a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  const std::string fontDir = argc == 3 ? argv[2] : "/usr/share/fonts/truetype/dejavu";
  const QString boldFile = QString::fromStdString(fontDir + "/DejaVuSans-Bold.ttf");
  const QString serifFile = QString::fromStdString(fontDir + "/DejaVuSerif.ttf");
  const QRawFont bold(boldFile, 200);
  const QRawFont serif(serifFile, 100);
  for (const auto& [font, file] : {std::pair{&bold, boldFile}, std::pair{&serif, serifFile}}) {
    if (!font->isValid()) {
      std::fprintf(stderr, "make_title: cannot load the font %s (Debian: fonts-dejavu-core)\n",
                   qPrintable(file));
      return 1;
    }
  }

  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  Rng rng(0x7061726162'6F6C61ULL);  // "parabola"

  DrawBackground(p, rng);

  DrawBlot(p, QPointF(742, 338), 98, rng);

  Sketch plain{QPointF(158, 320), QSizeF(232, 176), -5, 28, QPointF(0, 52),
               {{[](double x) { return x * x; }, QColor(0xd4, 0x1e, 0x2a)}}};
  DrawSketch(p, serif, plain, rng);

  Sketch family{QPointF(446, 404), QSizeF(222, 168), 4, 26, QPointF(0, 10),
                {{[](double x) { return 2 * x * x; }, QColor(0xd4, 0x1e, 0x2a)},
                 {[](double x) { return 0.5 * x * x; }, QColor(0x1f, 0x8a, 0x3a)},
                 {[](double x) { return -x * x; }, QColor(0x2a, 0x4c, 0xc8)}}};
  DrawSketch(p, serif, family, rng);

  Sketch shifted{QPointF(740, 528), QSizeF(226, 164), -3, 24, QPointF(-40, 40),
                 {{[](double x) { return 0.5 * x * x - 2 * x + 1; }, QColor(0xd4, 0x1e, 0x2a)}}};
  DrawSketch(p, serif, shifted, rng);

  DrawTitleWord(p, bold, rng);

  const QColor chalk(0xfd, 0xfb, 0xee);
  DrawFormula(p, serif, QString::fromUtf8("y = x²"), QPointF(62, 466), 52, -3, chalk, rng);
  DrawFormula(p, serif, QString::fromUtf8("y = ax²"), QPointF(340, 272), 58, 2, chalk, rng);
  DrawFormula(p, serif, QString::fromUtf8("y = ax² + вx + c"), QPointF(38, 590), 64, -2, chalk, rng);

  p.end();
  if (!image.convertToFormat(QImage::Format_RGB32).save(QString::fromLocal8Bit(argv[1]), "BMP")) {
    std::fprintf(stderr, "make_title: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
