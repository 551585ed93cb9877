#include "sequence/meltingTemperature.h"

#include <cmath>

namespace {

// Enthalpy (kcal/mol) and entropy (cal/(K mol)) of one nearest-neighbour
// pair at 1 M Na+, SantaLucia's unified set (1998).
struct Stack {
    double dH, dS;
};

int baseIndex(char c) {
    switch (c) {
    case 'A': return 0;
    case 'C': return 1;
    case 'G': return 2;
    case 'T': return 3;
    default: return -1;
    }
}

// [5' base][3' base] of the top strand, indexes A C G T. A pair and its
// reverse complement share a value (AA/TT, CA/GT = TG/AC, ...).
constexpr Stack stacks[4][4] = {
    // AA            AC             AG             AT
    {{-7.9, -22.2}, {-8.4, -22.4}, {-7.8, -21.0}, {-7.2, -20.4}},
    // CA            CC             CG             CT
    {{-8.5, -22.7}, {-8.0, -19.9}, {-10.6, -27.2}, {-7.8, -21.0}},
    // GA            GC             GG             GT
    {{-8.2, -22.2}, {-9.8, -24.4}, {-8.0, -19.9}, {-8.4, -22.4}},
    // TA            TC             TG             TT
    {{-7.2, -21.3}, {-8.2, -22.2}, {-8.5, -22.7}, {-7.9, -22.2}},
};

// Initiation per duplex end, by the terminal pair.
constexpr Stack initGC = {0.1, -2.8};
constexpr Stack initAT = {2.3, 4.1};
constexpr Stack symmetry = {0.0, -1.4};  // self-complementary duplex

constexpr double gasConstant = 1.9872;   // cal/(K mol)
constexpr double sodium = 0.050;         // mol/l
constexpr double primerMolar = 250e-9;   // mol/l

bool isSelfComplementary(const std::string& s) {
    for (std::size_t i = 0, j = s.size(); i < s.size(); ++i) {
        --j;
        if (baseIndex(s[i]) + baseIndex(s[j]) != 3) return false;  // A+T = 0+3, C+G = 1+2
    }
    return true;
}

}  // namespace

double gcPercent(const std::string& prim) {
    if (prim.empty()) return 0.0;
    int gc = 0;
    for (char c : prim) gc += (c == 'G' || c == 'C');
    return 100.0 * gc / double(prim.size());
}

std::optional<double> meltingTemperature(const std::string& prim) {
    if (prim.size() < 2) return std::nullopt;
    for (char c : prim)
        if (baseIndex(c) < 0) return std::nullopt;

    double dH = 0, dS = 0;
    for (std::size_t i = 0; i + 1 < prim.size(); ++i) {
        const Stack& s = stacks[baseIndex(prim[i])][baseIndex(prim[i + 1])];
        dH += s.dH;
        dS += s.dS;
    }
    for (char end : {prim.front(), prim.back()}) {
        const Stack& s = (end == 'G' || end == 'C') ? initGC : initAT;
        dH += s.dH;
        dS += s.dS;
    }
    // Strands at equal concentration: C/4 for two different strands, C for
    // one strand that pairs with itself.
    double strands = primerMolar / 4;
    if (isSelfComplementary(prim)) {
        dH += symmetry.dH;
        dS += symmetry.dS;
        strands = primerMolar;
    }
    // Salt: the entropy correction for Na+, per phosphate of one strand.
    dS += 0.368 * double(prim.size() - 1) * std::log(sodium);
    return dH * 1000.0 / (dS + gasConstant * std::log(strands)) - 273.15;
}
