/*
 * Supplies default folders until answers replace them.
 */
#include "front/runstate.h"

// `drive` needs its closing backslash: the set name is appended directly.
RunState initialRunState() {
    RunState state;
    state.drive = "c:\\flashcard\\";
    state.inputdrive = "\"c:\\flashcardfiles\"";
    return state;
}
