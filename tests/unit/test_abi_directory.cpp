// Finding ABIF directory entries and fetching numbers and strings.
#include <gtest/gtest.h>

#include <cstring>

#include "fixtures.h"
#include "formats/abi.h"

namespace {

using fixtures::AbifBuilder;
using fixtures::AbifEntry;
using fixtures::Bytes;

constexpr uint_4 tag(const char* t) {
    return (uint_4(uint8_t(t[0])) << 24) | (uint_4(uint8_t(t[1])) << 16) |
           (uint_4(uint8_t(t[2])) << 8) | uint_4(uint8_t(t[3]));
}

// A reader opened on built bytes, with the directory position read.
struct Opened {
    explicit Opened(const AbifBuilder& b) : bytes(b.build()) {
        stream.assign(bytes.data(), bytes.size());
        reader.setABIOffset(&stream, &indexO);
    }
    uint_4 word(const char* name, int_4 number, int lw, uint_4 otherwise = 0xABCDEF01u) {
        uint_4 v = otherwise;
        reader.getIntAtIndexedLabel(&stream, indexO, static_cast<int_4>(tag(name)), number, lw, &v);
        return v;
    }
    int at(const char* name, int_4 number) {
        uint_4 v = 0;
        return reader.getIntAtIndexedLabel(&stream, indexO, static_cast<int_4>(tag(name)), number, 3, &v);
    }
    // The string, or "<missing>" / "<empty>" for the -1 and 0 results.
    std::string text(const char* name, int_4 number) {
        char buf[256];
        std::strcpy(buf, "untouched");
        const int n = reader.getStringAtIndexedLabel(&stream, indexO, tag(name), number, buf);
        if (n < 0) return std::string("<missing>") + (std::strcmp(buf, "untouched") ? " touched" : "");
        if (n == 0 && std::strcmp(buf, "untouched") == 0) return "<empty>";
        EXPECT_EQ(n, static_cast<int>(std::strlen(buf)));
        return buf;
    }
    Bytes bytes;
    TraceStream stream;
    abi reader;
    uint_4 indexO = 0;
};

TEST(AbifDirectory, SetOffsetFindsTheDirectoryWithAndWithoutPrefix) {
    for (bool prefix : {false, true}) {
        SCOPED_TRACE(prefix);
        AbifBuilder b;
        b.shorts("DATA", 9, {1, 2, 3}).withPrefix(prefix);
        Opened f(b);
        EXPECT_EQ(f.reader.abiOffset, prefix ? 128u : 0u);
        EXPECT_EQ(f.reader.abiOffset + f.indexO, b.directoryPosition());
        EXPECT_EQ(f.word("DATA", 9, 3), 3u);
    }
}

// Word 3 is the element count, 4 the data size, 5 the data position or the
// data itself; the result is the entry's position.
TEST(AbifDirectory, IntegerLookupGivesTheEntryWords) {
    AbifBuilder b;
    b.shorts("DATA", 9, {1, 2, 3}).shorts("LANE", 1, {7}).filterWheel("GATC");
    Opened f(b);
    const uint_4 dir = f.indexO;
    EXPECT_EQ(f.at("DATA", 9), static_cast<int>(dir));
    EXPECT_EQ(f.at("LANE", 1), static_cast<int>(dir + 28));
    EXPECT_EQ(f.word("DATA", 9, 3), 3u);
    EXPECT_EQ(f.word("DATA", 9, 4), 6u);
    EXPECT_EQ(f.word("DATA", 9, 5), 128u);
    EXPECT_EQ(f.word("LANE", 1, 5), 0x00070000u);
    EXPECT_EQ(f.word("FWO_", 1, 5), tag("GATC"));
    EXPECT_EQ(f.word("DATA", 9, 2), 0x00040002u);  // type Short, element size 2
    // Words 0 and 1 are the tag name and number searched for: nothing is stored.
    EXPECT_EQ(f.word("DATA", 9, 1, 42), 42u);
    EXPECT_EQ(f.word("DATA", 9, 0, 42), 42u);
    EXPECT_EQ(f.at("DATA", 9), static_cast<int>(dir));
}

TEST(AbifDirectory, MissingEntriesAreReportedAndTouchNothing) {
    AbifBuilder b;
    b.shorts("DATA", 9, {1});
    Opened f(b);
    EXPECT_EQ(f.at("DATA", 10), 0);
    EXPECT_EQ(f.word("DATA", 10, 3, 42), 42u);
    EXPECT_EQ(f.word("ATAD", 9, 3, 42), 42u);
    EXPECT_EQ(f.text("SMPL", 1), "<missing>");
}

TEST(AbifDirectory, FirstOfTwoEqualEntriesWins) {
    AbifBuilder b;
    b.shorts("DATA", 9, {1, 2}).shorts("DATA", 9, {1, 2, 3}).pString("SMPL", 1, "first");
    b.pString("SMPL", 1, "second");
    Opened f(b);
    EXPECT_EQ(f.word("DATA", 9, 3), 2u);
    EXPECT_EQ(f.text("SMPL", 1), "first");
}

// The scan does not stop at the stated directory size.
TEST(AbifDirectory, EntriesPastTheDirectoryEndAreFound) {
    AbifBuilder b;
    b.shorts("DATA", 9, {1}).pString("SMPL", 1, "late").shorts("LANE", 1, {3}).directoryCount(1);
    Opened f(b);
    EXPECT_EQ(f.text("SMPL", 1), "late");
    EXPECT_EQ(f.word("LANE", 1, 5), 0x00030000u);
}

// A tag name or number of -1 ends the scan: entries after it are missing.
TEST(AbifDirectory, MinusOneTagNameOrNumberEndsTheScan) {
    for (bool inName : {true, false}) {
        SCOPED_TRACE(inName);
        AbifBuilder b;
        b.shorts("DATA", 9, {1});
        AbifEntry stop;
        stop.tag = inName ? "\xFF\xFF\xFF\xFF" : "STOP";
        stop.number = inName ? 1 : -1;
        b.add(stop).pString("SMPL", 1, "after");
        Bytes bytes = b.build();
        // Builder tags are text: write the all-ones name directly.
        const std::size_t stopAt = b.directoryPosition() + 28;
        if (inName) fixtures::setU32(bytes, stopAt, 0xFFFFFFFFu);
        TraceStream s;
        s.assign(bytes.data(), bytes.size());
        abi reader;
        uint_4 indexO;
        reader.setABIOffset(&s, &indexO);
        uint_4 v = 0;
        EXPECT_NE(reader.getIntAtIndexedLabel(&s, indexO, static_cast<int_4>(tag("DATA")), 9, 3, &v), 0);
        EXPECT_EQ(reader.getIntAtIndexedLabel(&s, indexO, static_cast<int_4>(tag("SMPL")), 1, 3, &v), 0);
    }
}

// A pString is a length byte and characters; char arrays and C strings are
// their elements, cut at the first NUL. Four bytes or less lie in the entry.
TEST(AbifDirectory, StringItemsByElementType) {
    AbifBuilder b;
    b.pString("PSTR", 1, "abc");   // data size 4: inside the entry
    b.pString("PSTR", 2, "abcd");  // data size 5: at its position
    b.chars("MODL", 1, "3730");    // four characters inside the entry
    b.chars("CHRS", 1, "a longer char array");
    b.cString("CSTR", 1, "C text");
    b.chars("NULS", 1, std::string("cut\0here", 8));
    b.pString("LFED", 1, "two\nlines");
    Opened f(b);
    EXPECT_EQ(f.text("PSTR", 1), "abc");
    EXPECT_EQ(f.text("PSTR", 2), "abcd");
    EXPECT_EQ(f.text("MODL", 1), "3730");
    EXPECT_EQ(f.text("CHRS", 1), "a longer char array");
    EXPECT_EQ(f.text("CSTR", 1), "C text");
    EXPECT_EQ(f.text("NULS", 1), "cut");
    EXPECT_EQ(f.text("LFED", 1), "two\nlines");  // line feeds are the caller's business
}

TEST(AbifDirectory, StringsAreAtMost255Characters) {
    const std::string longText(400, 'x');
    AbifBuilder b;
    b.chars("CHRS", 1, longText).cString("CSTR", 1, longText);
    Opened f(b);
    EXPECT_EQ(f.text("CHRS", 1), std::string(255, 'x'));
    EXPECT_EQ(f.text("CSTR", 1), std::string(255, 'x'));
}

TEST(AbifDirectory, DataSizeZeroReturnsZeroAndLeavesTheBuffer) {
    AbifBuilder b;
    AbifEntry empty;
    empty.tag = "SMPL";
    empty.type = fixtures::abif::PString;
    b.add(empty);
    Opened f(b);
    EXPECT_EQ(f.text("SMPL", 1), "<empty>");
}

// A string whose characters run past the end of the file keeps those that
// were there.
TEST(AbifDirectory, StringCutByTheEndOfTheFile) {
    AbifBuilder b;
    AbifEntry e;
    e.tag = "SMPL";
    e.type = fixtures::abif::Char;
    e.elements = 50;
    e.data = fixtures::textBytes("short");
    e.word5 = 0;
    b.add(e).trailer(fixtures::textBytes("xyz"));
    Bytes bytes = b.build();
    const std::size_t start = bytes.size() - 3;
    fixtures::setU32(bytes, b.directoryPosition() + 20, static_cast<uint32_t>(start));
    fixtures::setU32(bytes, b.directoryPosition() + 16, 50);
    TraceStream s;
    s.assign(bytes.data(), bytes.size());
    abi reader;
    uint_4 indexO;
    reader.setABIOffset(&s, &indexO);
    char buf[256];
    const int n = reader.getStringAtIndexedLabel(&s, indexO, tag("SMPL"), 1, buf);
    EXPECT_EQ(n, 3);
    EXPECT_STREQ(buf, "xyz");
}

TEST(AbifDirectory, ReplaceNewlinesWithBlanks) {
    abi reader;
    char text[] = "a\nb\n\nc";
    reader.replace_nl(text);
    EXPECT_STREQ(text, "a b  c");
}

// The directory index belongs to one file: the same reader on other bytes
// finds the other file's entries.
TEST(AbifDirectory, IndexFollowsTheStream) {
    AbifBuilder first, second;
    first.pString("SMPL", 1, "one");
    second.shorts("DATA", 9, {1, 2}).pString("SMPL", 1, "two");
    const Bytes a = first.build(), b = second.build();
    abi reader;
    TraceStream s;
    uint_4 indexO;
    char buf[256];
    s.assign(a.data(), a.size());
    reader.setABIOffset(&s, &indexO);
    reader.getStringAtIndexedLabel(&s, indexO, tag("SMPL"), 1, buf);
    EXPECT_STREQ(buf, "one");
    s.assign(b.data(), b.size());
    reader.setABIOffset(&s, &indexO);
    reader.getStringAtIndexedLabel(&s, indexO, tag("SMPL"), 1, buf);
    EXPECT_STREQ(buf, "two");
}

// A directory position past the end, or a file that is only a header, finds
// nothing and reads nothing out of bounds.
TEST(AbifDirectory, DamagedDirectoryPositionFindsNothing) {
    for (uint32_t position : {0xFFFFFFF0u, 100000u, 125u}) {
        SCOPED_TRACE(position);
        AbifBuilder b;
        b.pString("SMPL", 1, "x");
        Bytes bytes = b.build();
        fixtures::setU32(bytes, 26, position);
        TraceStream s;
        s.assign(bytes.data(), bytes.size());
        abi reader;
        uint_4 indexO;
        reader.setABIOffset(&s, &indexO);
        EXPECT_EQ(indexO, position);
        char buf[256];
        EXPECT_EQ(reader.getStringAtIndexedLabel(&s, indexO, tag("SMPL"), 1, buf), -1);
    }
}

}  // namespace
