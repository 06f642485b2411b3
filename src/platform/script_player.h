// The POSIX stand-in for the Windows command interpreter: a player of the one
// script the program writes (folderScript in makeset/script.h). It carries
// the script's few commands out in-process and never starts another program,
// so no text it is given can run one.
#pragma once

#include <iosfwd>
#include <string>

#include "platform/platform.h"

// readRegularFile with the failure's errno value in `error` in place of its
// words, for the player to word as cmd.exe does.
FoundFile readRegularFileErrno(const std::string& path, std::string& content, int& error);

// saveFile with the failure's errno value in `error` in place of its words.
bool saveFileErrno(const std::string& path, const std::string& content, int& error);

// Carries out the lines of `script` as cmd.exe would: "@echo off", echo, MKDIR, cd, xcopy and
// pause. What cmd.exe shows goes to `out`, its messages to `err`; any other line is told as
// unknown. cd moves only the player's own folder, never the process's working folder.
void playScriptText(const std::string& script, std::istream& in, std::ostream& out,
                    std::ostream& err);

// Reads the script `file` (a path from the working folder) and plays it as playScriptText does.
void playScript(const std::string& file, std::istream& in, std::ostream& out, std::ostream& err);
