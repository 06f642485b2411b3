// The script player on arbitrary script text, saved as tempbatch.bat in a
// temporary folder and played as the program plays its script: the run ends,
// nothing crashes, the process's working folder stays put, and a script that
// names no other folder changes nothing outside its own.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/script_player.h"
#include "sandbox.h"

namespace fs = std::filesystem;

// The run's folder, made once.
static FuzzFolder gFolder;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    gFolder = enterFuzzFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    resetFuzzFolder(gFolder);
    const std::string script(reinterpret_cast<const char*>(data), size);
    std::ofstream(gFolder.work + "/tempbatch.bat", std::ios::binary) << script;
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    playScript("tempbatch.bat", in, out, err);

    requirePromise(fs::current_path() == gFolder.work, "the process's working folder stays put",
                   fs::current_path().string());
    // Without a backslash, slash, colon or dot no path can lead out of the
    // working folder: not to a parent, not to a drive, not to the root.
    if (script.find_first_of("\\/:.") == std::string::npos) {
        for (const std::string& entry : treeBelow(gFolder.root)) {
            requirePromise(entry == "c/" || entry.rfind("c/work/", 0) == 0,
                           "a script that names no other folder changes nothing outside its own",
                           entry);
        }
    }
    return 0;
}
