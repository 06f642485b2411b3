// The POSIX stand-in for the Windows command interpreter. It knows only the few
// commands the program's batch scripts use and carries them out in-process; it
// never starts another program, so no text it is given can run one.
#pragma once

#include <iosfwd>
#include <string>

// Carries out one command line as the Windows command interpreter would, in-process, writing
// what cmd.exe shows on the console to `out` and its error messages to `err`; a line naming a
// .bat or .cmd file runs that file's lines; the interpreter keeps its own current folder, starting
// at the process's working folder, and never changes the process's working folder.
void interpretCommand(const std::string& commandline, std::istream& in, std::ostream& out,
                      std::ostream& err);
