// The command line's escaping of names in its error lines.
#include <string>

#include <gtest/gtest.h>

#include "cli/cliMessages.h"

TEST(CliMessages, ControlCharactersAndBrokenUtf8AreEscapedPrintableTextIsKept) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"plain name.ab1", "plain name.ab1"},
        {"a\nb", "a\\nb"},
        {"tab\there", "tab\\there"},
        {"\a\b\f\r\v", "\\a\\b\\f\\r\\v"},
        {"back\\slash", "back\\\\slash"},
        {"\033[31mred", "\\033[31mred"},
        {std::string("nul\0byte", 8), "nul\\000byte"},
        {"del\x7f", "del\\177"},
        {"M\xC3\xBCller", "M\xC3\xBCller"},                  // UTF-8 letter
        {"\xE2\x82\xAC and \xF0\x9F\xA7\xAC", "\xE2\x82\xAC and \xF0\x9F\xA7\xAC"},
        {"Caf\xE9", "Caf\\351"},                           // Latin-1 byte alone
        {"\xC2\x9B" "31m", "\\302\\23331m"},                // C1 control (CSI) as UTF-8
        {"\xC0\xAF", "\\300\\257"},                        // over-long form of "/"
        {"\xED\xA0\x80", "\\355\\240\\200"},               // a surrogate
        {"cut \xE2\x82", "cut \\342\\202"},                // sequence cut short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(cli::escaped(c.text), c.shown);
    }
}
