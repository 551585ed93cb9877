/*
 * Walks the arguments once, sorting them into positional ones and name-value pairs.
 * parseCommandOptions checks the name, then optionValue fetches the value and moves the index past
 * it when it was a separate argument. On failure, what was parsed before the error stays in the
 * result.
 */
#include "cli/commandOptions.h"

#include <algorithm>

namespace cli {

bool parseCommandOptions(const std::vector<std::string>& args, const std::vector<std::string>& known,
                         CommandOptions& parsed, std::string& error) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" or a single-dash argument such as "-x" counts as positional.
        if (optionsEnded || a.size() < 2 || a[0] != '-' || a[1] != '-') {
            parsed.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = a.find('=');
        // Without "=", equals is npos and substr yields the whole argument.
        const std::string name = a.substr(0, equals);
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            error = "unknown option '" + a + "'";
            return false;
        }
        std::string value;
        if (!optionValue(args, i, equals, name, value, error)) return false;
        parsed.options.emplace_back(name, value);
    }
    return true;
}

bool optionValue(const std::vector<std::string>& args, std::size_t& i, std::size_t equals,
                 const std::string& name, std::string& value, std::string& error) {
    if (equals != std::string::npos) {
        value = args[i].substr(equals + 1);
    } else if (i + 1 < args.size()) {
        // Taken as it stands, even when it begins with "--".
        value = args[++i];
    } else {
        error = name + " needs a value";
        return false;
    }
    return true;
}

}  // namespace cli
