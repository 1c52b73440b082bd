#pragma once
// The numbers behind the curve on the command line: the table of values as
// CSV and the key points, for the stored values that the entries of the
// command line give, as the control panel stores them.
#include "app/CommandLine.h"

// Writes the table (header "n,x,y", then a row a point) to `line.tableFile`
// by the program's file rules ("-": standard output). 0 when it is whole; 1,
// with the message on stderr, when the panel or the walk refuses (nothing
// written) or the file cannot be written, and when a value fails: the table
// then ends before that point, and the plots' message says where.
int RunTable(const TCommandLine& line, const char* program);

// Prints the key points, a line each; 0, or 1 with the panel's message.
int RunKeyPoints(const TCommandLine& line, const char* program);
