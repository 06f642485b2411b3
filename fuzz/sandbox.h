// The temporary folder that a fuzz target's inputs run in, and the kernel's
// guard (Landlock) that keeps every write of the process inside it, whatever
// path a fuzzed input names.
#pragma once

#include <string>

// The file helpers the fuzz targets share with the tests (treeBelow, readFile).
#include "test_files.h"

// The temporary folder of one fuzz run: `root` holds only `home` (HOME, which
// a drive letter such as c: stands for), and `home` holds `work`, the working
// folder.
struct FuzzFolder {
    std::string root;
    std::string home;
    std::string work;
};

// Makes the folder in TMPDIR, points HOME at `home` and enters `work`; the
// paths among libFuzzer's arguments are made absolute first, and crash files
// go to the starting folder when no -artifact_prefix is given. From then on
// the process may write only inside `root`, inside the first corpus folder
// and inside the folder of crash files, and no file may grow past 16 MiB; at
// exit `root` is emptied, but stays. Ends the process with the reason, and
// status 77 when the kernel cannot guard writes, 1 when one of libFuzzer's
// folders holds `root`.
FuzzFolder enterFuzzFolder(int* argc, char*** argv);

// Removes everything below `root` and makes `home` and `work` afresh, empty;
// the process is then in `work`.
void resetFuzzFolder(const FuzzFolder& folder);

// Ends the run as a crash that libFuzzer keeps, saying which promise was
// broken and how, when `holds` is false.
void requirePromise(bool holds, const char* promise, const std::string& detail);
