// Where a set goes, in every form the run needs.
#pragma once

#include <string>

// The set's place, worked out once by the folder preparation (setPlace in
// folderprep/script.h) from the set name and the output and working folders,
// all UTF-8. The script, the theme fill-in and the card loop take their forms
// from here; nothing after it converts the name again.
struct SetPlace {
    std::string name;          // the set name in UTF-8: the pages' file-name prefix
    std::string folder;        // the set folder as the file system takes it, ending in a separator
    std::string scriptname;    // the set name as the script spells it (the interpreter's code page)
    std::string scriptfolder;  // the set folder as the script spells it, quoted
    std::string linkprefix;    // the set name as every link of the set begins (encodeLink)
    // The set folder was there before the script: only then can it hold what
    // an earlier run of the set left.
    bool existed = false;
};
