#pragma once
// The parameter file: the stored parameters and the texts of their boxes, in
// a small UTF-8 text, one value a line, each double in a form that reads
// back to the same bits. A file is read whole or refused whole.
#include <cstddef>
#include <string>
#include <string_view>

#include "model/FunctionModel.h"

// The texts of the boxes, by the field each one stores.
struct TParamTexts {
  std::string Scale, XLeft, XRight, XStep, CoefA, CoefB, CoefC, CoefA3, CoefA4;
  bool operator==(const TParamTexts&) const = default;
};

struct TParamFile {
  TPlotParams Values;
  TParamTexts Texts;
};

// The first line of every parameter file, with the version of the format.
inline constexpr std::string_view kParamFileHeader = "polyplot parameters 1";
// Nothing larger is read (a parameter file is some hundred bytes; the rest
// is room for long texts).
inline constexpr std::size_t kParamFileMaxBytes = 4 * 1024 * 1024;

// The bytes of the file for `file`.
std::string FormatParamFile(const TParamFile& file);

// Reads the bytes of a parameter file into `out`; false, with the reason in
// Russian and `out` untouched, for bytes that are not a whole parameter file.
bool ParseParamFile(std::string_view bytes, TParamFile& out, std::string& reason);

// Reads the file at `path`, never more than kParamFileMaxBytes + 1 bytes of
// it; false, with the reason in Russian and `out` untouched, when it cannot
// be read or is no parameter file.
bool ReadParamFile(const std::string& path, TParamFile& out, std::string& reason);
