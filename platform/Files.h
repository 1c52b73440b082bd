#pragma once
// Writing a file, one way for everything the program writes (pictures,
// tables, parameter files). Plain POSIX code: no Qt, nothing of the layer.
//
// The rules, by what the name stands for:
// - an ordinary file, or none yet: replaced atomically, through a temporary
//   file in the same folder (".pp-XXXXXX", so that any name the file system
//   allows works), synced and renamed over it; an existing file keeps its
//   permissions (and owner where the system allows), a new one gets
//   0666 less the umask;
// - a symbolic link: followed to its last target (a relative link read from
//   the link's folder), and that written by these rules; the link stays. A
//   dangling link makes its target;
// - a FIFO, a device, or "-" (standard output): written straight through,
//   in one stream, opened without creating or truncating anything;
// - a directory, a socket, or a file the user may not write by its
//   permissions: refused.
// A failure leaves what was there as it was, and nothing is left beside the
// target, after success or failure.
//
// Qt's QSaveFile does the first rule, but renames over a FIFO or a device,
// names its temporary file after the target (a name near 255 bytes cannot
// have one) and tells what failed in English words, not by errno: it does
// not fit.
#include <functional>
#include <string>
#include <string_view>

// Writes `bytes` to `path` by the program's file rules; false with the
// errno of the step that failed in `error` (the program says it in words:
// model/SystemReason.h).
bool WriteFileSafely(const std::string& path, std::string_view bytes, int& error);

// Removes the temporary file of the write in progress (the program writes
// one file at a time), if there is one; safe to call from a signal handler (the write it interrupts fails or its rename
// finds no file; nothing is left beside the target).
void DiscardFileInProgress();

// For where a signal ends the program by its default action (the command
// line's export): SIGTERM, SIGINT and SIGHUP first remove the temporary file
// of the write in progress, then end the program as they would have. A
// signal ignored at the call stays ignored.
void DiscardFileOnEndingSignals();

// Called just before the temporary file of a replacement is synced (an
// empty function: none), so that a test can act while a write is held there.
void SetBeforeSyncHookForTests(std::function<void()> hook);
