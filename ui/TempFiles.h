#pragma once
// TEMPORARY shim until the writer lands (not committed).
#include <fstream>
#include <string>
#include <string_view>
inline bool WriteFileSafely(const std::string& path, std::string_view bytes, std::string& reason) {
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) { reason = "error"; return false; }
  return true;
}
