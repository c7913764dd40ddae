#pragma once

#include <string>

namespace pelmora {

// The values that outlive a screen. The save file is the authority; these are
// the copies the screens load from it. Numbers read from the file stay
// doubles, so a hand-edited 112.5 is never mistaken for a position.
struct globals {
    double progress = 111;
    int set1 = 4;
    int set2 = 3;
    int set3 = 3;
    int level = 1;
    int set = 1;
    int display = 0;
    int dailytotal = 0;
    double total = 0;
    double daysfollowed = 0;
    double nextworkout = 0;
    double firsttime = 1;
    double beginningset = 0;
    std::string title;
    int inter = 0;
    int AskedForLogin = 0;
};

}  // namespace pelmora
