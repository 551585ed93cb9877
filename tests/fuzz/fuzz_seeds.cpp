// Writes the fixture traces that seed the fuzzer into the folder given as
// the only argument: ABIF files with and without a prefix and the SCF
// arrangements of versions 2 and 3 with one- and two-byte samples.
#include <cstdio>
#include <string>

#include "fixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    ok &= fixtures::smallAbifTrace().write(dir + "/small.ab1");
    ok &= fixtures::smallAbifTrace("ACGTTAGCATCAGTACAGACGTTAGCATCAGTACAG", 400)
              .write(dir + "/primers.ab1");
    ok &= fixtures::smallAbifTrace().withPrefix().write(dir + "/prefixed.ab1");
    ok &= fixtures::writeBytes(dir + "/demo.ab1", fixtures::demoTrace());
    const char* versions[] = {"1.00", "2.00", "3.00"};
    for (const char* version : versions) {
        for (unsigned size : {1u, 2u}) {
            const std::string name =
                dir + "/small-v" + version[0] + "-" + std::to_string(size) + ".scf";
            ok &= fixtures::smallScfTrace(version, size).write(name);
        }
    }
    // Comment lines of every shape the information page splits.
    fixtures::ScfBuilder commented = fixtures::smallScfTrace("2.00", 2);
    commented.comments = "NAME=seed\nKEY=\n=only value\nno equals\n\nA=B=C\nLAST=no line feed";
    ok &= commented.write(dir + "/comment-lines.scf");
    if (!ok) {
        std::fprintf(stderr, "fuzz_seeds: cannot write the seeds into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
