#!/usr/bin/env python3
"""The expected key points of a table of polynomials, computed with SymPy
(exact factoring and real root isolation) and Python's exact rationals, for
tests/model/test_KeyPoints.cpp. Writes the table as C++ rows:

    keypoints_reference.py OUT.inc        write it
    keypoints_reference.py --check FILE   fail unless FILE is what it writes
"""
import sys
from fractions import Fraction

import sympy

X = sympy.Symbol("x")

# name, left, right, a4, a3, a, b, c (the doubles as Python floats)
CASES = [
    ("x^3-2x on [0; 2]", 0.0, 2.0, 0, 1, 0, -2, 0),
    ("x^3-2x on [-2; 2]", -2.0, 2.0, 0, 1, 0, -2, 0),
    ("x^3-2x on [2; 0], right to left", 2.0, 0.0, 0, 1, 0, -2, 0),
    ("(x-1)^2", -1.0, 3.0, 0, 0, 1, -2, 1),
    ("(x-1)^2 (x+2)^2", -3.0, 3.0, 1, 2, -3, -4, 4),
    ("(x-1)^2 (x+2)^2 scaled by 0.1", -3.0, 3.0, 0.1, 0.2, -0.3, -0.4, 0.4),
    ("x^4", -1.0, 2.0, 1, 0, 0, 0, 0),
    ("x^2+x+1, the initial parameters", -4.0, 4.0, 0, 0, 1, 1, 1),
    ("x^2+x+1 on [5; -5], right to left", 5.0, -5.0, 0, 0, 1, 1, 1),
    ("roots at both ends", 1.0, 3.0, 0, 0, 1, -4, 3),
    ("a root just outside", -1.0, 1.0, 0, 0, 1, 0, -1.0000000000000002),
    ("roots outside", -1.0, 1.0, 0, 0, 1, 0, -4),
    ("two roots 2^-40 apart", 0.0, 2.0, 0, 0, 1, -(2 + 2.0**-40), 1 + 2.0**-40),
    ("two roots about 1e-12 apart, decimal coefficients", 0.0, 2.0, 0, 0, 1, -2.000000000001, 1.000000000001),
    ("two irrational roots 1e-12 apart", -1.0, 1.0, 0, 0, 1, 0, -2.5e-25),
    ("1e300 x^4 - 1, overflowing", -1000.0, 1000.0, 1e300, 0, 0, 0, -1),
    ("1e300 x^2 - 3e300", -2.0, 2.0, 0, 0, 1e300, 0, -3e300),
    ("-1e308 x^2 + x, overflowing below", -2.0, 2.0, 0, 0, -1e308, 1, 0),
    ("1e-300 x^3 - 1e-300 x", 0.0, 2.0, 0, 1e-300, 0, -1e-300, 0),
    ("1e-300 x^4 - 1e-310 x, subnormal values", 0.0, 0.001, 1e-300, 0, 0, -1e-310, 0),
    ("x^2 - 1e-300", -1.0, 1.0, 0, 0, 1, 0, -1e-300),
    ("a quartic of full mantissas", -3.0, 3.0, 0.5, -1.25, 3, 0.1, -0.01),
    ("a quartic with two minima", -2.5, 2.0, 0.3, 0.1, -1.7, 0.2, 0.9),
    ("a cubic with one extremum inside", -0.3, 5.0, 0, -1, 3, 0.7, 0),
    ("x^3, a stationary inflection", -1.0, 1.0, 0, 1, 0, 0, 0),
    ("(x-1)^3 (x+1)", -2.0, 2.0, 1, -2, 0, 2, -1),
    ("the zero polynomial", -1.0, 1.0, 0, 0, 0, 0, 0),
    ("a constant", 0.0, 1.0, 0, 0, 0, 0, 5),
    ("a line", -1.0, 1.0, 0, 0, 0, 2, -1),
    ("a line with its root outside", 0.0, 1.0, 0, 0, 0, 1, -5),
    ("a line on [1; -1], right to left", 1.0, -1.0, 0, 0, 0, -3, 0.5),
    ("a one-point interval", 0.5, 0.5, 1, 0, -1, 0, 0),
    ("coefficients 2^1600 apart", float.fromhex("-0x1.36df4fe09900fp-4"), float.fromhex("-0x1.7e4bdebc54df6p+52"),
     0, float.fromhex("0x1.0e0f58f73eb1dp+475"), float.fromhex("-0x1.ca7705cc8042ap+940"),
     float.fromhex("0x1.0451a0343d7d7p-672"), float.fromhex("-0x1.c34a145b8d2cfp-677")),
    ("roots of 1e-257 beside coefficients of 1e235", float.fromhex("-0x1.bae2b9cbad0fcp+54"),
     float.fromhex("0x1.e16e731160acp+66"), float.fromhex("-0x1.75f5f3b8154e9p-261"),
     float.fromhex("0x1.affccc0b3ff38p-665"), float.fromhex("0x1.7e134635d0918p+781"), 0,
     float.fromhex("-0x1.ba1f33b60258cp-926")),
    ("irrational extrema of 1e-151 from coefficients 2^1000 apart", -1.0, 1.0, 0, 1e200, 0, -1e-100, 0),
    ("least 1 + 2^-53, a tie to the even 1", 1.0, 2.0, 0, 0, 1, 0, 2.0**-53),
    ("least 1 + 3 2^-53, a tie to the even 1 + 2^-51", 2.0, 1.0, 0, 0, 1, 0, 3 * 2.0**-53),
    ("least 123456789012345.5, a tie of 15 digits", 1.0, 2.0, 0, 0, 0, 1, 123456789012344.5),
    ("greatest -123456789012345.5", 1.0, 2.0, 0, 0, 0, -1, -123456789012344.5),
]

OVERFLOW = Fraction(2**1024 - 2**970)
DIGITS = 160


def nearest_double(v):
    """The double nearest the rational v, ties to even; +-inf beyond."""
    try:
        return float(v)  # int / int: correctly rounded in CPython
    except OverflowError:
        return float("inf") if v > 0 else float("-inf")


def decimal15(v, precision=15):
    """(negative, digits, x) with v ~ 0.digits * 10^x, a tie away from zero."""
    negative = v < 0
    a = abs(v)
    x = len(str(a.numerator)) - len(str(a.denominator))
    while a >= Fraction(10) ** x:
        x += 1
    while a < Fraction(10) ** (x - 1):
        x -= 1
    scaled = a * Fraction(10) ** (precision - x)
    n = scaled.numerator // scaled.denominator
    if 2 * (scaled - n) >= 1:
        n += 1
    if n == 10**precision:
        n //= 10
        x += 1
    return negative, str(n), x


def layout(d, precision=15):
    """FormatGeneral's layout with '.'."""
    negative, digits, x = d
    count = len(digits)
    while count > 1 and digits[count - 1] == "0":
        count -= 1
    out = "-" if negative else ""
    if -3 <= x <= precision:
        if x >= 1:
            out += "".join(digits[k] if k < count else "0" for k in range(x))
            if count > x:
                out += "." + digits[x:count]
        else:
            out += "0." + "0" * (-x) + digits[:count]
    else:
        out += digits[0]
        if count > 1:
            out += "." + digits[1:count]
        out += "E" + str(x - 1)
    return out


class Exact:
    """A real number: a rational, or a root of an irreducible polynomial
    (a CRootOf) with the polynomial p evaluated there."""

    def __init__(self, expr, poly=None):
        self.expr = expr  # Rational or CRootOf
        self.poly = poly  # the y = poly(expr) form, or None

    def rational(self):
        if self.poly is None:
            return Fraction(int(self.expr.p), int(self.expr.q)) if self.expr.is_Rational else None
        # y = p(r): rational exactly when p mod the minimal polynomial of r
        # is a constant.
        r = self.expr
        if r.is_Rational:
            v = self.poly.eval(r)
            return Fraction(int(v.p), int(v.q))
        minimal = sympy.Poly(r.poly.as_expr().subs(r.poly.gen, X), X, domain="QQ")
        rem = self.poly.rem(minimal)
        if rem.degree() <= 0:
            v = rem.eval(0) if rem.degree() == 0 else sympy.Integer(0)
            return Fraction(int(v.p), int(v.q))
        return None

    def approx(self, digits):
        """A rational within about 10^-digits relative of the value."""
        q = self.rational()
        if q is not None:
            return q
        xs = sympy.Rational(str(sympy.N(self.expr, digits + 40)))
        if self.poly is None:
            return Fraction(int(xs.p), int(xs.q))
        v = self.poly.eval(xs)
        return Fraction(int(v.p), int(v.q))

    def rounded(self, how):
        q = self.rational()
        if q is not None:
            return how(q)
        a, b = how(self.approx(DIGITS)), how(self.approx(2 * DIGITS))
        if a != b:
            raise RuntimeError("rounding not settled")
        return a

    def double(self):
        return self.rounded(nearest_double)

    def text15(self):
        q = self.rational()
        if q == 0:
            return "0"
        return layout(self.rounded(decimal15))


def compare(u, v):
    if u is v or (u.expr == v.expr and u.poly == v.poly):
        return 0
    a, b = u.rational(), v.rational()
    if a is not None and b is not None:
        return (a > b) - (a < b)
    da, db = u.approx(DIGITS), v.approx(DIGITS)
    if abs(da - db) <= Fraction(1, 10**120) * max(abs(da), abs(db)):
        raise RuntimeError("values too close to compare numerically")
    return (da > db) - (da < db)


def real_roots(poly, lo, hi, closed):
    """[(Exact x, multiplicity)] ascending in [lo; hi] or (lo; hi)."""
    out = []
    if poly.degree() < 1:
        return out
    _, factors = poly.factor_list()
    for f, m in factors:
        for r in sympy.Poly(f, X).real_roots(radicals=False):
            e = Exact(r)
            c_lo, c_hi = compare(e, lo), compare(e, hi)
            if (c_lo >= 0 and c_hi <= 0) if closed else (c_lo > 0 and c_hi < 0):
                out.append((e, m))
    key = lambda t: t[0].approx(DIGITS)
    return sorted(out, key=key)


def exact_of(v):
    return Exact(sympy.Rational(Fraction(v).numerator, Fraction(v).denominator))


def key_points(case):
    _, left, right, a4, a3, a, b, c = case
    lo, hi = exact_of(min(left, right)), exact_of(max(left, right))
    coefs = [sympy.Rational(Fraction(v).numerator, Fraction(v).denominator) for v in (a4, a3, a, b, c)]
    p = sympy.Poly(sum(k * X ** (4 - i) for i, k in enumerate(coefs)), X, domain="QQ")
    if p.is_zero:
        return "zero", [], [], None
    if p.degree() == 0:
        return "constant", [], [], exact_of(c)
    at = lambda e: Exact(e.expr, p)
    points = [("Root", x, m) for x, m in real_roots(p, lo, hi, True)]
    d1 = p.diff(X)
    extrema = []
    if p.degree() >= 2:
        for x, m in real_roots(d1, lo, hi, False):
            if m % 2 == 0:
                continue
            higher = d1
            for _ in range(m):
                higher = higher.diff(X)
            s = compare(Exact(x.expr, higher), Exact(sympy.Integer(0)))
            extrema.append(("Minimum" if s > 0 else "Maximum", x, at(x)))
    points += extrema
    if p.degree() >= 3:
        for x, m in real_roots(d1.diff(X), lo, hi, False):
            if m % 2 == 1:
                points.append(("Inflection", x, at(x)))
    candidates = [(lo, at(lo))] + [(x, y) for _, x, y in extrema]
    if compare(lo, hi) != 0:
        candidates.append((hi, at(hi)))
    least = candidates[0][1]
    greatest = least
    for _, y in candidates:
        if compare(y, least) < 0:
            least = y
        if compare(y, greatest) > 0:
            greatest = y
    points += [("Least", x, y) for x, y in candidates if compare(y, least) == 0]
    points += [("Greatest", x, y) for x, y in candidates if compare(y, greatest) == 0]
    overflow = []
    top, bottom = Exact(sympy.Rational(OVERFLOW)), Exact(sympy.Rational(-OVERFLOW))
    if compare(greatest, top) >= 0 or compare(least, bottom) <= 0:
        breaks = [lo]
        for shifted in (p - sympy.Rational(OVERFLOW), p + sympy.Rational(OVERFLOW)):
            breaks += [x for x, _ in real_roots(shifted, lo, hi, False)]
        breaks = [breaks[0]] + sorted(breaks[1:], key=lambda e: e.approx(DIGITS))
        if compare(lo, hi) != 0:
            breaks.append(hi)

        def beyond(e):
            y = at(e)
            return compare(y, top) >= 0 or compare(y, bottom) <= 0

        start = None
        for i, e in enumerate(breaks):
            if start is None and beyond(e):
                start = e
            gap = False
            if i + 1 < len(breaks):
                mid = (e.approx(DIGITS) + breaks[i + 1].approx(DIGITS)) / 2
                v = p.eval(sympy.Rational(mid.numerator, mid.denominator))
                gap = abs(Fraction(int(v.p), int(v.q))) >= OVERFLOW
            if start is not None and not gap:
                overflow.append((start, e))
                start = None
    return "curve", points, overflow, None


def g17(v):
    return "%.17g" % v


def cxx_double(v):
    if v == float("inf"):
        return "kInf"
    if v == float("-inf"):
        return "-kInf"
    return v.hex()


def rows():
    out = []
    for case in CASES:
        name, left, right, a4, a3, a, b, c = case
        shape, points, overflow, constant = key_points(case)
        lines, exp = [], []
        if shape == "zero":
            lines.append("every x is a root")
        elif shape == "constant":
            lines.append("constant " + g17(constant.double()))
        for kind, x, third in points:
            xd = x.double()
            if kind == "Root":
                lines.append("root %s %d" % (g17(xd), third))
                exp.append('{TKeyPointKind::Root, %s, 0x0p+0, %d, "%s", "0"}' % (cxx_double(xd), third, x.text15()))
            else:
                yd = third.double()
                lines.append("%s %s %s" % (kind.lower(), g17(xd), g17(yd)))
                exp.append('{TKeyPointKind::%s, %s, %s, 0, "%s", "%s"}'
                           % (kind, cxx_double(xd), cxx_double(yd), x.text15(), third.text15()))
        for f, t in overflow:
            lines.append("overflow %s %s" % (g17(f.double()), g17(t.double())))
        args = ", ".join(cxx_double(float(v)) for v in (left, right, a4, a3, a, b, c))
        out.append("    {\"%s\",\n     {%s},\n     {%s},\n     {%s}},\n" % (
            name, args,
            ",\n      ".join('"%s"' % l for l in lines),
            ",\n      ".join(exp)))
    return out


def main():
    text = ("// Written by tests/model/keypoints_reference.py: do not edit.\n"
            + "".join(rows()))
    if sys.argv[1] == "--check":
        with open(sys.argv[2], encoding="utf-8") as f:
            if f.read() != text:
                print(sys.argv[2] + " is not what keypoints_reference.py writes now", file=sys.stderr)
                return 1
        print("the table agrees with SymPy")
        return 0
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
