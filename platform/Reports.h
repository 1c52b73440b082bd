#pragma once
// The error report: a modal critical box captioned with the application
// title, or a sink that tests put in its place.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

// Shows an error's message (full stop rule) in a modal critical box captioned
// with the application title, and returns when the user closes it.
void ReportError(const std::exception& error);

// Where reports go instead of the box (tests): caption and text.
using TReportSink = std::function<void(const std::string& caption, const std::string& text)>;
void SetReportSink(TReportSink sink);

// What a failing paint or resize depends on besides its window: the program
// gives it. A failure reported once is reported again only after a pass of
// that window succeeded or this key changed; without a key, only a success
// does.
using TFailureKey = std::vector<std::uint64_t>;
using TFailureKeyOf = std::function<TFailureKey()>;
void SetFailureKey(TFailureKeyOf keyOf);

// Runs after every handler but a paint or resize (a command, a key, a
// window's creation), failed or not: what the program keeps in step with
// its stored values looks at them again there.
void SetAfterCommand(std::function<void()> hook);

// The message of a failure that is no exception the program knows (the
// program's words for it).
void SetUnknownErrorMessage(const std::string& message);

// The error report of a message, once the message loop runs (a failure at
// the start, before any window is shown).
void ReportWhenRunning(const std::string& message);
