#pragma once
// Shared helpers of the model tests: bit patterns and expected errors.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>

#include "model/Errors.h"

inline std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// What a call is expected to raise: nothing (kind empty), or an error of
// exactly this class with exactly this message.
struct ExpectedError {
  const std::type_info* kind = nullptr;
  std::string message;
};

template <class E>
ExpectedError Raises(std::string message) {
  return {&typeid(E), std::move(message)};
}

// Runs call; checks that it raises exactly the expected error. Returns true
// when it returned normally (and no error was expected).
inline bool CheckRaises(const std::function<void()>& call, const ExpectedError& expected) {
  try {
    call();
  } catch (const Exception& e) {
    if (expected.kind == nullptr) {
      ADD_FAILURE() << "unexpected " << typeid(e).name() << ": " << e.Message;
    } else {
      EXPECT_EQ(typeid(e), *expected.kind) << e.Message;
      EXPECT_EQ(e.Message, expected.message);
    }
    return false;
  }
  if (expected.kind != nullptr) ADD_FAILURE() << "no error, expected: " << expected.message;
  return expected.kind == nullptr;
}
