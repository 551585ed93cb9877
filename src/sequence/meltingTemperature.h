// Facts about one primer: its G+C share and its melting temperature by the
// nearest-neighbour method (SantaLucia's 1998 unified parameters, 50 mM Na+,
// 250 nM primer, no Mg2+).
#pragma once

#include <optional>
#include <string>

// Percent of the characters that are G or C (upper case); 0 for "".
double gcPercent(const std::string& prim);

// The melting temperature in degrees Celsius, for a primer of at least two
// bases, all of them A, C, G or T; no value for anything else.
std::optional<double> meltingTemperature(const std::string& prim);
