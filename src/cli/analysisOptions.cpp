/*
 * Pulls the read-analysis options out of a command line, checks that they fit together, and wraps
 * the trace loader so that each read is reshaped right after loading. takeAnalysisOptions runs on
 * the raw arguments and leaves the rest for another parser; exportFormOf then turns the parsed
 * options into a form, filling in defaults; withExportForm puts that form into the load step.
 * Failures come back as false with an error text, or from the loader as a non-empty string.
 */
#include "cli/analysisOptions.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cli/batch.h"
#include "cli/commandOptions.h"
#include "formats/read.h"

namespace cli {

namespace {

// A whole decimal number within [low, high]; nothing else.
bool parseNumber(const std::string& text, double low, double high, double& value) {
    if (text.empty() || text.size() > 32) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // The end check refuses trailing text such as "0.05x". A NaN has to be refused here, since
    // both range comparisons below are false for it.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    if (v < low || v > high) return false;
    value = v;
    return true;
}

// A setting as the user would type it (0.05, 0.001).
std::string settingText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool wants(const std::vector<std::string>& wanted, const std::string& name) {
    return std::find(wanted.begin(), wanted.end(), name) != wanted.end();
}

}  // namespace

bool takeAnalysisOptions(std::vector<std::string>& args, const std::vector<std::string>& wanted,
                         AnalysisOptions& parsed, std::string& error) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            // The "--" itself is kept too, so a later parser still sees where the options end.
            rest.insert(rest.end(), args.begin() + std::ptrdiff_t(i), args.end());
            break;
        }
        const std::size_t equals = a.find('=');
        // "--cutoff=0.01" gives "--cutoff"; without '=' the whole argument is the name. An
        // argument not starting with "--" is never split, so a file called "a=b" stays whole.
        const std::string name = a.rfind("--", 0) == 0 ? a.substr(0, equals) : a;
        if (!wants(wanted, name)) {
            rest.push_back(a);
            continue;
        }
        if (name == "--trim" || name == "--mixed" || name == "--json") {
            if (equals != std::string::npos) {
                error = name + " takes no value";
                return false;
            }
            (name == "--trim" ? parsed.trim : name == "--mixed" ? parsed.mixed : parsed.json) = true;
            continue;
        }
        std::string value;
        if (!optionValue(args, i, equals, name, value, error)) return false;
        const bool isCutoff = name == "--cutoff";
        const double low = isCutoff ? analysis::kMinCutoff : analysis::kMinRatio;
        const double high = isCutoff ? analysis::kMaxCutoff : analysis::kMaxRatio;
        double number = 0;
        if (!parseNumber(value, low, high, number)) {
            error = name + " must be a number from " + (isCutoff ? "0.001 to 0.5" : "0.05 to 0.95") +
                    ", not '" + value + "'";
            return false;
        }
        (isCutoff ? parsed.cutoff : parsed.ratio) = number;
    }
    // `a` refers into args during the loop, so the list is replaced only afterwards. After a false
    // return, parsed may already hold earlier options.
    args = std::move(rest);
    return true;
}

bool exportFormOf(const AnalysisOptions& options, analysis::ExportForm& form, std::string& error) {
    // The optional tells given from absent, so a cutoff equal to the default is still refused
    // without --trim.
    if (options.cutoff && !options.trim) {
        error = "--cutoff goes with --trim";
        return false;
    }
    if (options.ratio && !options.mixed) {
        error = "--ratio goes with --mixed";
        return false;
    }
    form.trim = options.trim;
    form.mixed = options.mixed;
    form.cutoff = options.cutoff.value_or(analysis::kDefaultCutoff);
    form.ratio = options.ratio.value_or(analysis::kDefaultRatio);
    return true;
}

std::string optionValue(const std::vector<std::string>& args, const std::string& name) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") break;
        // The first match wins; a name that comes last, with no value after it, counts as absent.
        if (args[i] == name && i + 1 < args.size()) return args[i + 1];
        if (args[i].rfind(name + "=", 0) == 0) return args[i].substr(name.size() + 1);
    }
    return "";
}

batch::TraceOps withExportForm(const batch::TraceOps& ops, const analysis::ExportForm& form) {
    if (form.plain()) return ops;
    batch::TraceOps formed = ops;
    // The loader and form are captured by copy, because the returned operations may outlive both
    // arguments.
    formed.load = [load = ops.load, form](class read& container, const std::string& path) {
        const std::string why = load(container, path);
        if (!why.empty()) return why;
        const analysis::ExportOutcome outcome = analysis::applyExportForm(container.calcRead, form);
        // This is a warning, not an error: the empty string returned below still reports a
        // successful load.
        if (form.trim && outcome.noClearRange())
            batch::warning("warning: " + path +
                           ": the read has no clear range (no quality values, or none good "
                           "enough at cutoff " + settingText(form.cutoff) +
                           "); its record holds no bases");
        return std::string();
    };
    return formed;
}

}  // namespace cli
