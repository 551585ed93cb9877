// Runs the fuzz target once over each file named on the command line, as
// libFuzzer would, without libFuzzer: the normal build and the sanitizer
// build replay the regression inputs and the seed corpus as tests with it.
// A crash, a sanitizer report or a failed check inside the target ends the
// program with an error; a file that cannot be read is an error too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s INPUT...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in.is_open()) {
            std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[i]);
            return 1;
        }
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        if (in.bad()) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
            return 1;
        }
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        std::printf("%s: %zu bytes, no fault\n", argv[i], bytes.size());
    }
    return 0;
}
