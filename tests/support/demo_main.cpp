// Writes the demo trace to the path given as the only argument.
#include <cstdio>

#include "fixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.ab1\n", argv[0]);
        return 2;
    }
    if (!fixtures::writeBytes(argv[1], fixtures::demoTrace())) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
