#pragma once
// The dispatcher: every handler of a window runs through it; what a handler
// throws goes to the error report, with the failure memory of each window
// and the boxes shown one at a time. Internal to the window layer.
#include <cstddef>
#include <functional>
#include <string>

#include "platform/Reports.h"
#include "platform/Types.h"

// Runs a handler of a window (`window`: the form, as a handle). What it
// throws goes to the error report; a paint or resize failure is reported
// after the handler has returned, unless the same failure of the same
// window was reported last and since then no pass of that window succeeded
// and the failure key (SetFailureKey) did not change. A click or menu
// command always reports its failure, and learns the window it drew on last
// (the paints it causes draw for it): the paint that follows there fails
// alike and is not reported again. Reports are shown one at a time.
enum class THandlerKind { Click, Menu, Create, Paint, Resize };
void Dispatch(THandlerKind kind, const TObject* window, const TNotifyEvent& handler, TObject* sender);

// Runs `action` now where no handler runs, else once the outermost handler
// running has returned (queued, so what the dispatcher does after it, such
// as its report, still comes). The last action asked for is the one kept.
void AfterHandlers(std::function<void()> action);

// A failure outside any handler (the window system cannot show a window):
// reported once the event at hand has returned.
void ReportLater(const TObject* window, const std::string& message);

// A window going away: its failure memory goes with it.
void ForgetFailures(const TObject* window);

// The caption of the boxes (the application title).
void SetReportCaption(const std::string& caption);

// The text of the box for a report: a quoted text of more than about 80
// characters keeps its first kBoxQuoteHead and last kBoxQuoteTail
// characters around "…" (the box gives the whole text in its details).
inline constexpr std::size_t kBoxQuoteHead = 60;
inline constexpr std::size_t kBoxQuoteTail = 20;
std::string BoxText(const std::string& text);

