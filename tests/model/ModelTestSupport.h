#pragma once
// Shared helpers of the model tests: expected errors; doubles compared by
// their bits come from DoubleBits.h.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

#include "model/Errors.h"
#include "tests/support/DoubleBits.h"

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
