#pragma once
// The reference's parameters to and from the program's store.
#include "model/FunctionModel.h"
#include "tests/support/ExactReference.h"

inline TPlotParams ToPlotParams(const ref::TParams& p) {
  return {p.scale, p.xl, p.xr, p.h, p.k.a, p.k.b, p.k.c, p.k.a3, p.k.a4};
}

inline ref::TParams FromPlotParams(const TPlotParams& p) {
  return {p.Scale, p.XLeft, p.XRight, p.XStep, {p.CoefA, p.CoefB, p.CoefC, p.CoefA3, p.CoefA4}};
}
