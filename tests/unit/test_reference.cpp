// Reading FASTA and GenBank references: what is kept of each record, and
// the errors of text that is neither.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

#include "align/reference.h"

namespace {

// The parser takes a pointer and a length, so this wrapper lets the tests pass literals. On
// failure the result is false and the message is in error.
bool parse(const std::string& text, align::ReferenceFile& out, std::string& error) {
    return align::parseReference(text.data(), text.size(), out, error);
}

// Covers what is dropped or changed inside a record. The first one's lines give ACGTACGTNN and TT:
// the space, tab, carriage return and '*' go, lower case is raised, and U becomes T, which makes
// 12 letters.
TEST(Reference, FastaRecordsKeepNamesAndUpperCaseBasesWithoutBlanks) {
    const std::string text =
        ";an old-style comment line\n"
        ">first the description is not the name\n"
        "acgt ACGT\tnn\r\n"
        "uU*\n"
        "\n"
        ">second\n"
        "RYKMSWBDHVN\n"
        ">\n"
        "GG\n";
    align::ReferenceFile file;
    std::string error;
    ASSERT_TRUE(parse(text, file, error)) << error;
    ASSERT_EQ(file.records.size(), 3u);
    EXPECT_EQ(file.records[0].name, "first");
    EXPECT_EQ(file.records[0].sequence, "ACGTACGTNNTT");
    EXPECT_FALSE(file.records[0].circular);
    EXPECT_EQ(file.records[1].sequence, "RYKMSWBDHVN");
    // A header with nothing after '>' gets a name made from the record's position, counted from 1,
    // so the third record is record3.
    EXPECT_EQ(file.records[2].name, "record3");
    // An empty name selects the first record, while a name that matches none gives a null pointer.
    EXPECT_EQ(align::findRecord(file, "")->name, "first");
    EXPECT_EQ(align::findRecord(file, "second")->sequence, "RYKMSWBDHVN");
    EXPECT_EQ(align::findRecord(file, "third"), nullptr);
    EXPECT_EQ(align::recordNames(file), "first, second, record3");
}

TEST(Reference, GenBankKeepsNameTopologyFeaturesAndSkipsOriginNumbers) {
    const std::string text =
        "LOCUS       pDemo        24 bp    DNA     circular SYN 01-JAN-2020\n"
        "DEFINITION  A demo plasmid.\n"
        "FEATURES             Location/Qualifiers\n"
        "     source          1..24\n"
        "                     /organism=\"synthetic\"\n"
        "     CDS             complement(join(3..8,\n"
        "                     12..>20))\n"
        "                     /note=\"a note\"\n"
        "                     /gene=\"demA\"\n"
        "     misc_feature    <5..9\n"
        "                     /label=tag one\n"
        "ORIGIN\n"
        "        1 acgtacgtac gtacgtacgt\n"
        "       21 aaCC\n"
        "//\n"
        "LOCUS       linearOne    4 bp    DNA     linear\n"
        "ORIGIN\n"
        "        1 tttt\n"
        "//\n";
    align::ReferenceFile file;
    std::string error;
    ASSERT_TRUE(parse(text, file, error)) << error;
    ASSERT_EQ(file.records.size(), 2u);
    const align::ReferenceRecord& demo = file.records[0];
    EXPECT_EQ(demo.name, "pDemo");
    EXPECT_TRUE(demo.circular);
    // The position numbers 1 and 21 and the blanks are dropped, leaving 20 + 4 = 24 bases in upper
    // case.
    EXPECT_EQ(demo.sequence, "ACGTACGTACGTACGTACGTAACC");
    ASSERT_EQ(demo.features.size(), 3u);
    EXPECT_EQ(demo.features[0].kind, "source");
    // This feature has only an /organism qualifier, which does not serve as a name, so its kind is
    // used instead.
    EXPECT_EQ(demo.features[0].name, "source");
    EXPECT_EQ(demo.features[0].start, 1);
    EXPECT_EQ(demo.features[0].end, 24);
    EXPECT_EQ(demo.features[1].name, "demA");  // /gene before /note
    // A location that runs over two lines is read as one. Of join(3..8, 12..>20) only the outer
    // bounds 3 and 20 are kept, counted from 1, and the '>' is ignored.
    EXPECT_EQ(demo.features[1].start, 3);
    EXPECT_EQ(demo.features[1].end, 20);
    EXPECT_TRUE(demo.features[1].complement);
    EXPECT_EQ(demo.features[2].name, "tag one");
    // The '<' of <5..9 is dropped in the same way, and the label is read without quotes.
    EXPECT_EQ(demo.features[2].start, 5);
    EXPECT_EQ(demo.features[2].end, 9);
    EXPECT_FALSE(demo.features[2].complement);
    EXPECT_EQ(file.records[1].name, "linearOne");
    EXPECT_FALSE(file.records[1].circular);
    EXPECT_EQ(file.records[1].sequence, "TTTT");
}

TEST(Reference, BadTextIsRefusedNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {">a\nACGT\nACXT\n", "line 3: unknown letter 'X' in the sequence"},
        {">a\nAC1GT\n", "line 2: unknown letter '1' in the sequence"},  // digits are no FASTA
        {">a\nAC-GT\n", "line 2: unknown letter '-' in the sequence"},
        {">a\nAC\xE9\n", "line 2: unknown letter (byte 233) in the sequence"},
        {"\nACGT\n", "line 2: neither FASTA ('>' header) nor GenBank (LOCUS line)"},
        {"", "no sequence in the file"},
        {"LOCUS x\nORIGIN\n 1 acgj\n//\n", "line 3: unknown letter 'j' in the sequence"},
        {"LOCUS x\nORIGIN\n 1 acg\n", "line 3: the GenBank record ends without '//'"},
        {"LOCUS x\nORIGIN\n 1 acg\n//\nacgt\n", "line 5: text after a record's '//'"},
    };
    for (const Case& c : cases) {
        // Both objects are new for each case, so a message left from an earlier case cannot
        // satisfy the comparison.
        align::ReferenceFile file;
        std::string error;
        EXPECT_FALSE(parse(c.text, file, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(Reference, MoreThanFiftyMillionBasesAreRefused) {
    std::string text = ">big\n";
    text.append(align::kMaxReferenceBases, 'A');
    align::ReferenceFile file;
    std::string error;
    // Exactly the limit is still accepted. The line end is added to a temporary, so text itself
    // still ends in the last 'A'.
    ASSERT_TRUE(parse(text + "\n", file, error)) << error;
    EXPECT_EQ(file.records[0].sequence.size(), align::kMaxReferenceBases);
    text += "\nC\n";
    EXPECT_FALSE(parse(text, file, error));
    EXPECT_EQ(error, "line 3: more than 50 million bases; references this large are not read");
}

TEST(Reference, LoadReadsFilesAndRefusesWhatIsNoRegularFile) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const fs::path dir = fs::temp_directory_path() /
                         ("lumtra-reference-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path fasta = dir / "ref.fa";
    {
        // The inner block closes the stream, so the bytes are written out before the file is
        // loaded. Binary mode stores the line ends as given.
        std::ofstream out(fasta, std::ios::binary);
        out << ">one\nAC\nGT";  // the last line without a line end
    }
    align::ReferenceFile file;
    std::string error;
    ASSERT_TRUE(align::loadReference(fasta.string(), file, error)) << error;
    EXPECT_EQ(file.records.at(0).sequence, "ACGT");
    // A folder exists but is refused as no regular file, with a different message from a missing
    // path, which carries the system's error text.
    EXPECT_FALSE(align::loadReference(dir.string(), file, error));
    EXPECT_EQ(error, "cannot read: not a regular file");
    EXPECT_FALSE(align::loadReference((dir / "missing.fa").string(), file, error));
    EXPECT_EQ(error, "cannot open: No such file or directory");
    fs::remove_all(dir);
}

}  // namespace
