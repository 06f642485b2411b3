// A stand-in for the command interpreter, for a test's Wine prefix to name
// as ComSpec: it leaves the file interpreter-waits.txt in its working folder,
// waits until the file go.txt is there, then hands its command line to
// cmd.exe and ends with cmd's exit status. A run that starts it is held
// between naming its script and the interpreter's opening of it, as a slow
// start of cmd.exe holds it on a loaded machine. Built for Windows alone.
#include <windows.h>

#include <algorithm>
#include <string>

int main() {
    const HANDLE told = CreateFileW(L"interpreter-waits.txt", GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (told == INVALID_HANDLE_VALUE) {
        return 1;
    }
    CloseHandle(told);
    while (GetFileAttributesW(L"go.txt") == INVALID_FILE_ATTRIBUTES) {
        Sleep(20);
    }
    // What follows this program's own name (quoted, or up to a space) goes
    // to cmd.exe: "/c" and the command.
    const std::wstring given = GetCommandLineW();
    std::size_t rest = 0;
    if (!given.empty() && given[0] == L'"') {
        rest = given.find(L'"', 1);
        rest = rest == std::wstring::npos ? given.size() : rest + 1;
    } else {
        rest = std::min(given.find(L' '), given.size());
    }
    wchar_t systemfolder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(systemfolder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return 1;
    }
    const std::wstring cmd = std::wstring(systemfolder) + L"\\cmd.exe";
    std::wstring commandline = L"\"" + cmd + L"\"" + given.substr(rest);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(cmd.c_str(), &commandline[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &started)) {
        return 1;
    }
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return static_cast<int>(status);
}
