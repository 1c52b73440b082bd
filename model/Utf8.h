#pragma once
// UTF-8, the encoding of every text of the program.
#include <cstddef>
#include <string>

// A code point the encoding may carry: not NUL, not a surrogate, at most U+10FFFF.
bool IsScalarValue(char32_t c);

// Appends the encoding of the scalar value c.
void AppendUtf8(std::string& out, char32_t c);
std::string EncodeUtf8(char32_t c);

// Decodes one code point at text[pos] (pos < text.size()); returns its length
// in bytes, 0 for a sequence that is not well-formed UTF-8 (overlong,
// surrogate, beyond U+10FFFF, cut short).
std::size_t DecodeUtf8(const std::string& text, std::size_t pos, char32_t& c);
