// The arguments of a command split into positional ones and named options
// (--name VALUE or --name=VALUE), for the commands whose options all take a
// value. Plain.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace cli {

struct CommandOptions {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;  // in the order given
};

// Every argument starting with "--" (up to a lone "--", after which all are
// positional) must be one of `known` and takes a value. False with `error`
// set for an unknown option or a missing value.
bool parseCommandOptions(const std::vector<std::string>& args, const std::vector<std::string>& known,
                         CommandOptions& parsed, std::string& error);

// The value of option `name`, which is args[i]: after its "=" (at `equals`,
// npos when none) or the next argument, which `i` then moves to. False with
// `error` set when there is none.
bool optionValue(const std::vector<std::string>& args, std::size_t& i, std::size_t equals,
                 const std::string& name, std::string& value, std::string& error);

}  // namespace cli
