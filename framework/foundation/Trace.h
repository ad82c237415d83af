#pragma once
// A rotating pair of trace files ("trace1.txt", "trace2.txt" in the working folder, each started
// afresh when opened) and output for a developer watching the program.

namespace Tesk
{

// Writes the text and a line feed: the text's length, 0 when no trace file can be opened, -1 when
// the write fails. After 100000 characters the file is closed (the result is then 0, or -1 when the
// close fails) and the next call starts the other file.
int TraceLine(const char* text);
void TraceFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Tesk
