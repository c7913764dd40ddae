// Writes a save file with a history of DAYS training days into FOLDER, for
// timing runs of the app itself:  pelmora_make_history DAYS FOLDER

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_support.hpp"

int main(int argc, char** argv) {
    char* end = nullptr;
    const long long days = argc == 3 ? std::strtoll(argv[1], &end, 10) : -1;
    if (argc != 3 || *end != '\0' || days < 0) {
        std::fprintf(stderr, "usage: pelmora_make_history DAYS FOLDER\n");
        return 2;
    }
    pelmora::bench::write_history(argv[2], days);
    return 0;
}
