// Where a set goes, in every form the run needs.
#pragma once

#include <string>

// The set's place, worked out once (setPlace in makeset/script.h) from the
// set name and the output and working folders, all UTF-8. The script, the
// set's lock, the theme fill-in, the card loop, the set's pages and the last
// line take their forms from here; nothing after it converts the name again.
struct SetPlace {
    std::string name;          // the set name in UTF-8: the pages' file-name prefix
    std::string typedfolder;   // the set folder as typed, absolute, without a separator at its end
    std::string folder;        // the set folder as the file system takes it, ending in a separator
    std::string shownfolder;   // the set folder as a message names it: `folder` less its separator
    std::string outputfolder;  // the folder the set folder is in, as the file system takes it
    std::string scriptname;    // the set name as the script spells it (the interpreter's code page)
    std::string scriptfolder;  // the set folder as the script spells it, quoted
    std::string linkprefix;    // the set name as every link of the set begins (encodeLink)
    std::string shownname;     // the set name as a page shows it, markup and letters as references
    std::string pathprefix;    // the set folder and the set name, as the file system takes them
    std::string sheetpath;     // the set's sheet, as the file system takes it
    std::string workbookpath;  // the set's workbook, beside its sheet
    std::string previoussheetpath;  // the sheet of the set as it was before it was made again
    std::string switchpath;         // the note that the set is being switched to its new files
    std::string lockpath;           // the file beside the set folder that holds the set for one run
    std::string innerlockpath;  // the file in the set folder that holds it where beside it cannot
    std::string startpage;      // the set's start page, as the file system takes it
    std::string stagefolder;    // the folder beside the set folder that a set made again is
                                // written into first, as the file system takes it, ending in a
                                // separator
    std::string stagenotepath;  // the stage's note, in the stage folder
    std::string switchednotepath;  // the stage's note once the stage is the set folder
    std::string innerfolder;  // the folder of the stage's name inside the set folder, ending in a
                              // separator: the stage where none can be beside it, or the old set
                              // after a switch the system could not make in one step
    // The set folder was there before the script: only then can it hold what
    // an earlier run of the set left.
    bool existed = false;
    // Where this run writes the set's files, ending in a separator: the set
    // folder for a new set, the stage folder (or the inner one) for a set
    // made again.
    std::string writefolder;
};
