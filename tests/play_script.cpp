// Plays one script as the program plays tempbatch.bat, in a process of its
// own, for the player's tests that run it as a user whom permission bits bind:
//   quorvane_play_script FILE
#include <iostream>

#include "platform/script_player.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: quorvane_play_script FILE\n";
        return 2;
    }
    playScript(argv[1], std::cin, std::cout, std::cerr);
    return 0;
}
