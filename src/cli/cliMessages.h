// The messages of lumtra-trace and lumtra-trace-draw: every line they write
// on standard error goes through here, so a file name that holds control
// characters can neither split a line nor reach the terminal as a command.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace cli {

// The text with backslashes, control characters and bytes that are not
// printable UTF-8 escaped as `ls --quoting-style=escape` shows them: "\n",
// "\t", "\\", "\033", "\351". Printable characters (spaces and UTF-8 letters
// included) stay as they are.
std::string escaped(const std::string& text);

// "lumtra-trace: LINE" on standard error, the line escaped.
void sayError(const std::string& line);

// Bytes as Latin-1: each byte becomes the character of the same code point,
// so a text made of a file's bytes is valid UTF-8 whatever the file holds
// (dump's and qc's JSON, qc's table).
std::string latin1ToUtf8(const unsigned char* bytes, std::size_t n);
std::string latin1ToUtf8(const std::string& bytes);

// A wrong command line: the message with a pointer to --help; returns 2.
int usageError(const std::string& message);

// A file that cannot be read or written: "FILE: REASON"; returns 1.
int fileError(const std::string& file, const std::string& reason);

// The file this thread works on (the one loaded last), for the message of
// memory that ran out: "" before any.
void noteCurrentFile(const std::string& path);
const std::string& currentFile();

// Runs a command; memory running out anywhere in it ends it with "not
// enough memory for FILE" and status 1 instead of an abort.
int runGuarded(int (*command)(const std::vector<std::string>&), const std::vector<std::string>& args);

}  // namespace cli
