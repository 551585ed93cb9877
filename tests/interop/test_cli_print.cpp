// lumtra-trace print on a real sequencer file, run without a display: the
// PDF is read back with poppler's tools.
#include <algorithm>
#include <cmath>
#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/read.h"
#include "interop_support.h"
#include "print/printLayout.h"

using interop::RunResult;

namespace {

// lumtra-trace with no display to talk to.
RunResult runHeadless(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", LUMTRA_TRACE_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return interop::run(argv);
}

// Pages the printout arithmetic gives the processed record of `path` on
// paper of `width` x `height` millimetres inside margins of 10 mm.
int expectedPages(const std::string& path, double width, double height) {
    const PrintArea area = printAreaOf(width, height, 10, 10, 10, 10);
    class read container;
    if (container.transformFile(path.c_str()) == 0) return -1;
    const Read& r = container.calcRead;
    std::vector<int> peaks;
    for (std::size_t i = 0; i < r.bases && i < r.peak_Index.size(); ++i)
        peaks.push_back(static_cast<int>(r.peak_Index[i]));
    return fitPrintLayout(area.width, area.height, static_cast<int>(r.samples), r.maxSampleVal, peaks).seitenAnzahl;
}

struct Picture {
    int width = 0, height = 0;
    std::string rgb;
};

// A binary PPM (P6, maxval 255) as pdftoppm writes it.
Picture readPpm(const std::string& bytes) {
    Picture p;
    std::istringstream in(bytes);
    std::string magic;
    int maxval = 0;
    in >> magic >> p.width >> p.height >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255 || p.width <= 0 || p.height <= 0) return Picture();
    p.rgb.resize(static_cast<std::size_t>(p.width) * p.height * 3);
    in.read(&p.rgb[0], static_cast<std::streamsize>(p.rgb.size()));
    return p;
}

int countNear(const Picture& p, int r, int g, int b) {
    int n = 0;
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
        const int dr = static_cast<unsigned char>(p.rgb[i]) - r;
        const int dg = static_cast<unsigned char>(p.rgb[i + 1]) - g;
        const int db = static_cast<unsigned char>(p.rgb[i + 2]) - b;
        if (dr * dr + dg * dg + db * db < 60 * 60) ++n;
    }
    return n;
}

std::string pdfInfoField(const std::string& info, const std::string& field) {
    const std::size_t at = info.find(field + ":");
    if (at == std::string::npos) return "";
    const std::size_t start = info.find_first_not_of(' ', at + field.size() + 1);
    return info.substr(start, info.find('\n', start) - start);
}

}  // namespace

TEST(CliPrint, RealTraceBecomesAPdfOfTheComputedPages) {
    for (const std::string tool : {"pdfinfo", "pdftotext", "pdftoppm"})
        INTEROP_REQUIRE(interop::toolInPath(tool), tool + " (poppler-utils) not found");
    std::string why;
    const std::string trace = interop::realTrace("3730.ab1", &why);
    INTEROP_REQUIRE(!trace.empty(), why);
    const std::string dir = interop::scratchDir();

    struct Case {
        std::vector<std::string> options;
        double width, height;
        const char* paper;
    } const cases[] = {
        {{}, 210, 297, "A4"},
        {{"--paper", "letter"}, 215.9, 279.4, "letter"},
        {{"--paper=A4", "--colours", "black,green,red,blue,light grey"}, 210, 297, "A4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        const std::string pdf = dir + "/out.pdf";
        std::vector<std::string> args = {"print", trace, pdf};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult r = runHeadless(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");

        const RunResult info = interop::run({"pdfinfo", pdf});
        ASSERT_EQ(info.status, 0) << info.err;
        const int pages = expectedPages(trace, c.width, c.height);
        EXPECT_GE(pages, 2);
        EXPECT_EQ(pdfInfoField(info.out, "Pages"), std::to_string(pages));
        EXPECT_NE(pdfInfoField(info.out, "Page size").find(c.paper), std::string::npos) << info.out;

        const RunResult text = interop::run({"pdftotext", pdf, "-"});
        ASSERT_EQ(text.status, 0);
        EXPECT_NE(text.out.find("3730.ab1"), std::string::npos);
        // The viewer's version, as its window shows it.
        EXPECT_NE(text.out.find("LumtraViewer 1.00"), std::string::npos) << text.out.substr(0, 200);
        EXPECT_NE(text.out.find("Seite 1/" + std::to_string(pages)), std::string::npos);
        EXPECT_NE(text.out.find("Seite " + std::to_string(pages) + "/" + std::to_string(pages)),
                  std::string::npos);
    }

    // The first page shows the four curve colours.
    const RunResult ppm = interop::run({"pdftoppm", "-r", "60", "-aaVector", "no", "-f", "1", "-l", "1", dir + "/out.pdf"});
    ASSERT_EQ(ppm.status, 0) << ppm.err;
    const Picture page = readPpm(ppm.out);
    ASSERT_GT(page.width, 0);
    EXPECT_GT(countNear(page, 0, 0, 0), 100);    // G
    EXPECT_GT(countNear(page, 0, 128, 0), 100);  // A: "green" as the views show it
    EXPECT_LT(countNear(page, 0, 255, 0), 20);
    EXPECT_GT(countNear(page, 255, 0, 0), 100);  // T
    EXPECT_GT(countNear(page, 0, 0, 255), 100);  // C
}

TEST(CliPrint, AReadOfAFewBasesPrintsAtANormalScale) {
    // The real empty.ab1 has 5 bases 12 samples apart and 12 654 samples:
    // at 95 x 12 samples a row that is two pages, where the scale of its
    // 5th peak made 32 nearly flat ones.
    INTEROP_REQUIRE(interop::toolInPath("pdfinfo"), "pdfinfo (poppler-utils) not found");
    std::string why;
    const std::string trace = interop::realTrace("empty.ab1", &why);
    INTEROP_REQUIRE(!trace.empty(), why);
    const std::string pdf = interop::scratchDir() + "/empty.pdf";
    const RunResult r = runHeadless({"print", trace, pdf});
    ASSERT_EQ(r.status, 0) << r.err;
    const RunResult info = interop::run({"pdfinfo", pdf});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(pdfInfoField(info.out, "Pages"), "2");
    EXPECT_EQ(expectedPages(trace, 210, 297), 2);
}

TEST(CliPrint, OtherColoursAreUsedAsNamed) {
    std::string why;
    const std::string trace = interop::realTrace("3730.ab1", &why);
    INTEROP_REQUIRE(!trace.empty(), why);
    INTEROP_REQUIRE(interop::toolInPath("pdftoppm"), "pdftoppm (poppler-utils) not found");
    // Names as the views read them: "orange" is 255 165 0 on screen.
    struct ColourCase {
        const char* name;
        int r, g, b;
    } const cases[] = {{"yellow", 255, 255, 0}, {"orange", 255, 165, 0}};
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = interop::scratchDir() + "/" + c.name + ".pdf";
        const std::string name = c.name;
        const RunResult r = runHeadless(
            {"print", trace, pdf, "--colours", name + "," + name + "," + name + "," + name + "," + name});
        ASSERT_EQ(r.status, 0) << r.err;
        const Picture page = readPpm(interop::run({"pdftoppm", "-r", "60", "-aaVector", "no", "-f", "1", "-l", "1", pdf}).out);
        EXPECT_GT(countNear(page, c.r, c.g, c.b), 100);
        EXPECT_LT(countNear(page, 255, 0, 0), 20);
        EXPECT_LT(countNear(page, 0, 255, 0), 20);
    }
}

TEST(CliPrint, WrongCommandLinesAndFilesFail) {
    const std::string dir = interop::scratchDir();
    const std::string missing = dir + "/missing.ab1";
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    } const cases[] = {
        {{"print"}, 2, "print takes FILE and OUT.pdf"},
        {{"print", missing}, 2, "print takes FILE and OUT.pdf"},
        {{"print", missing, dir + "/out.png"}, 2, "must end in .pdf"},
        {{"print", missing, dir + "/out.pdf", "--paper", "a3"}, 2, "--paper must be a4 or letter"},
        {{"print", missing, dir + "/out.pdf", "--paper"}, 2, "--paper needs a value"},
        {{"print", missing, dir + "/out.pdf", "--colours", "red,green"}, 2, "five colour names"},
        {{"print", missing, dir + "/out.pdf", "--colours", "red,green,blue,black,nocolour"}, 2,
         "unknown colour 'nocolour'"},
        {{"print", missing, dir + "/out.pdf", "--zoom", "2"}, 2, "unknown option '--zoom'"},
        {{"print", missing, dir + "/out.pdf"}, 1, "missing.ab1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const RunResult r = runHeadless(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(interop::fileExists(dir + "/out.pdf"));
    }
}

TEST(CliPrint, AFailedWriteKeepsTheExistingFile) {
    std::string why;
    const std::string trace = interop::realTrace("3730.ab1", &why);
    INTEROP_REQUIRE(!trace.empty(), why);
    const std::string dir = interop::scratchDir();
    const std::string pdf = dir + "/kept.pdf";
    interop::writeFile(pdf, "old contents");
    // A file-size limit below the PDF's size makes the write fail.
    const RunResult r = interop::run({"sh", "-c", "ulimit -f 8; trap '' XFSZ; exec env -u DISPLAY \"$0\" print \"$1\" \"$2\"",
                                      LUMTRA_TRACE_EXE, trace, pdf});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("kept.pdf"), std::string::npos) << r.err;
    EXPECT_EQ(interop::readFile(pdf), "old contents");
}

namespace {

// The views' curve colours black, green, red and blue ("green" is the
// toolkit's, 0 128 0 or 0 255 0).
void expectCurveColours(const Picture& picture) {
    EXPECT_GT(countNear(picture, 0, 0, 0), 50);
    EXPECT_GT(countNear(picture, 0, 128, 0) + countNear(picture, 0, 255, 0), 50);
    EXPECT_GT(countNear(picture, 255, 0, 0), 50);
    EXPECT_GT(countNear(picture, 0, 0, 255), 50);
}

// A PNG file as pixels, through ImageMagick.
Picture readPng(const std::string& path) {
    return readPpm(interop::run({"convert", path, "-depth", "8", "ppm:-"}).out);
}

}  // namespace

// The image command draws with no display at all.
TEST(CliImage, RealTraceAsPngAndSvgShowsTheFourCurvesWithoutADisplay) {
    for (const std::string tool : {"xmllint", "rsvg-convert", "convert"})
        INTEROP_REQUIRE(interop::toolInPath(tool), tool + " not found");
    std::string why;
    const std::string trace = interop::realTrace("3730.ab1", &why);
    INTEROP_REQUIRE(!trace.empty(), why);
    const std::string dir = interop::scratchDir();

    const RunResult png = runHeadless({"image", trace, dir + "/view.png"});
    ASSERT_EQ(png.status, 0) << png.err;
    const Picture shown = readPng(dir + "/view.png");
    EXPECT_EQ(shown.width, 1260);
    EXPECT_EQ(shown.height, 340);  // the strip and the view
    expectCurveColours(shown);

    const RunResult svg = runHeadless({"image", trace, dir + "/view.svg", "--zoom", "3", "--from", "200"});
    ASSERT_EQ(svg.status, 0) << svg.err;
    EXPECT_EQ(interop::run({"xmllint", "--noout", dir + "/view.svg"}).status, 0);
    ASSERT_EQ(interop::run({"rsvg-convert", "-o", dir + "/svg.png", dir + "/view.svg"}).status, 0);
    const Picture drawn = readPng(dir + "/svg.png");
    EXPECT_EQ(drawn.width, 1260);
    expectCurveColours(drawn);

    // --bases sets the width: twice the bases, about twice the pixels.
    int widths[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const std::string out = dir + "/bases" + std::to_string(i) + ".png";
        const RunResult r = runHeadless({"image", trace, out, "--from", "100", "--bases", i ? "200" : "100"});
        ASSERT_EQ(r.status, 0) << r.err;
        widths[i] = readPng(out).width;
    }
    EXPECT_GT(widths[0], 100);
    EXPECT_NEAR(widths[1], 2.0 * widths[0], 0.2 * widths[0]);
}

// `full` scaled to width x height pixels, each the mean of the area of
// `full` it covers (pixels cut by its edges weighed by the part inside).
Picture areaMean(const Picture& full, int width, int height) {
    const auto weightsOf = [](int n, int from) {
        std::vector<std::vector<std::pair<int, double>>> taps(static_cast<std::size_t>(n));
        const double step = static_cast<double>(from) / n;
        for (int i = 0; i < n; ++i) {
            const double left = i * step, right = std::min<double>(from, (i + 1) * step);
            for (int p = static_cast<int>(left); p < from && p < right; ++p)
                taps[static_cast<std::size_t>(i)].push_back({p, (std::min<double>(p + 1, right) - std::max<double>(p, left)) / step});
        }
        return taps;
    };
    const auto columns = weightsOf(width, full.width), rows = weightsOf(height, full.height);
    Picture mean;
    mean.width = width;
    mean.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (const auto& [row, rowWeight] : rows[static_cast<std::size_t>(y)])
                    for (const auto& [column, columnWeight] : columns[static_cast<std::size_t>(x)])
                        sum += rowWeight * columnWeight *
                               static_cast<unsigned char>(full.rgb[(static_cast<std::size_t>(row) * full.width + column) * 3 + c]);
                mean.rgb += static_cast<char>(static_cast<unsigned char>(std::lround(sum)));
            }
    return mean;
}

// Pixels nearer to the colour than to white: where a curve of that colour
// covers more than half of a pixel.
int countMostly(const Picture& p, int r, int g, int b) {
    int n = 0;
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
        const int pr = static_cast<unsigned char>(p.rgb[i]), pg = static_cast<unsigned char>(p.rgb[i + 1]),
                  pb = static_cast<unsigned char>(p.rgb[i + 2]);
        const int toColour = (pr - r) * (pr - r) + (pg - g) * (pg - g) + (pb - b) * (pb - b);
        const int toWhite = (pr - 255) * (pr - 255) + (pg - 255) * (pg - 255) + (pb - 255) * (pb - 255);
        if (toColour < toWhite) ++n;
    }
    return n;
}

// --height scales the picture down: as many pixels high as asked, the width
// in proportion, close on the whole to the mean of the full picture's
// pixels each covers (the small picture is drawn straight at its size, its
// lines covering their share of each pixel, and kept in a palette), the
// four curves still in their colours. An SVG gets the same size; --sync no
// writes the same bytes.
TEST(CliImage, HeightScalesTheFullPictureDown) {
    for (const std::string tool : {"rsvg-convert", "convert"})
        INTEROP_REQUIRE(interop::toolInPath(tool), tool + " not found");
    std::string why;
    const std::string trace = interop::realTrace("3730.ab1", &why);
    INTEROP_REQUIRE(!trace.empty(), why);
    const std::string dir = interop::scratchDir();
    const std::vector<std::string> stretch = {"--from", "100", "--bases", "100", "--zoom", "1"};
    const auto image = [&](const std::string& out, std::vector<std::string> more) {
        std::vector<std::string> args = {"image", trace, out};
        args.insert(args.end(), stretch.begin(), stretch.end());
        args.insert(args.end(), more.begin(), more.end());
        const RunResult r = runHeadless(args);
        EXPECT_EQ(r.status, 0) << r.err;
    };
    image(dir + "/full.png", {});
    const Picture full = readPng(dir + "/full.png");
    ASSERT_EQ(full.height, 340);
    for (const int height : {120, 60, 339}) {
        SCOPED_TRACE(height);
        const std::string name = dir + "/h" + std::to_string(height);
        image(name + ".png", {"--height", std::to_string(height)});
        const Picture small = readPng(name + ".png");
        ASSERT_EQ(small.height, height);
        EXPECT_NEAR(small.width, full.width * height / 340.0, 1.0);
        const Picture mean = areaMean(full, small.width, small.height);
        ASSERT_EQ(mean.rgb.size(), small.rgb.size());
        double difference = 0;
        for (std::size_t i = 0; i < small.rgb.size(); ++i)
            difference += std::abs(static_cast<unsigned char>(small.rgb[i]) - static_cast<unsigned char>(mean.rgb[i]));
        EXPECT_LT(difference / static_cast<double>(small.rgb.size()), 8.0);
        // The curves in their own colours, each on some pixels.
        if (height >= 120) {
            for (const auto& colour : {std::array<int, 3>{0, 0, 0}, {0, 128, 0}, {255, 0, 0}, {0, 0, 255}})
                EXPECT_GT(countMostly(small, colour[0], colour[1], colour[2]), 10)
                    << colour[0] << "," << colour[1] << "," << colour[2];
        }

        image(name + ".svg", {"--height", std::to_string(height)});
        ASSERT_EQ(interop::run({"rsvg-convert", "-o", name + "-svg.png", name + ".svg"}).status, 0);
        const Picture drawn = readPng(name + "-svg.png");
        EXPECT_EQ(drawn.height, height);
        EXPECT_EQ(drawn.width, small.width);
    }
    image(dir + "/unsynced.png", {"--height", "120", "--sync", "no"});
    EXPECT_EQ(interop::readFile(dir + "/unsynced.png"), interop::readFile(dir + "/h120.png"));
}

TEST(CliImage, WrongCommandLinesFail) {
    std::string why;
    const std::string trace = interop::realTrace("3730.ab1", &why);
    INTEROP_REQUIRE(!trace.empty(), why);
    const std::string dir = interop::scratchDir();
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    } const cases[] = {
        {{"image", trace}, 2, "image takes FILE and OUT.png or OUT.svg"},
        {{"image", trace, dir + "/out.jpg"}, 2, "must end in .png or .svg"},
        {{"image", trace, dir + "/out.png", "--zoom", "4"}, 2, "--zoom must be 1, 2 or 3"},
        {{"image", trace, dir + "/out.png", "--from", "0"}, 2, "--from must be a base number"},
        {{"image", trace, dir + "/out.png", "--bases", "-3"}, 2, "--bases must be a number"},
        {{"image", trace, dir + "/out.png", "--from", "100000"}, 2, "the read has"},
        {{"image", trace, dir + "/out.png", "--from", "clearly"}, 2, "--from must be a base number"},
        {{"image", trace, dir + "/out.png", "--cutoff", "0.2"}, 2, "--cutoff needs --from clear"},
        {{"image", trace, dir + "/out.png", "--from", "clear", "--cutoff", "0.9"}, 2,
         "--cutoff must be a number from 0.001 to 0.5"},
        {{"image", trace, dir + "/out.png", "--from", "clear", "--cutoff"}, 2, "--cutoff needs a value"},
        {{"image", trace, dir + "/out.png", "--height", "19"}, 2, "--height must be a number of pixels from 20 to 340"},
        {{"image", trace, dir + "/out.png", "--height", "341"}, 2, "--height must be a number of pixels"},
        {{"image", trace, dir + "/out.png", "--height", "12x"}, 2, "--height must be a number of pixels"},
        {{"image", trace, dir + "/out.png", "--sync", "maybe"}, 2, "--sync must be yes or no"},
        {{"image", trace, dir + "/out.png", "--from", "3", "--clear-starts-on-stdin"}, 2,
         "--clear-starts-on-stdin needs --from clear"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const RunResult r = runHeadless(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(interop::fileExists(dir + "/out.png"));
    }
}

// The run report gives each file's clear range on standard input: a number
// line is the first base drawn, the same picture as --from that base; a
// line that is no base number, and a file past the last line, have their
// clear range found as with --from clear.
TEST(CliImage, ClearRangeStartsGivenOnInputAreDrawnFrom) {
    std::string why;
    const std::string first = interop::realTrace("3730.ab1", &why);
    INTEROP_REQUIRE(!first.empty(), why);
    const std::string second = interop::realTrace("310.ab1", &why);
    INTEROP_REQUIRE(!second.empty(), why);
    const std::string third = interop::realTrace("3100.ab1", &why);
    INTEROP_REQUIRE(!third.empty(), why);
    const std::string dir = interop::scratchDir();
    const std::vector<std::string> small = {"--bases", "100", "--zoom", "1", "--height", "120"};
    const auto image = [&](std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.begin(), "image");
        args.insert(args.end(), small.begin(), small.end());
        const RunResult r = interop::run([&] {
            std::vector<std::string> argv = {LUMTRA_TRACE_EXE};
            argv.insert(argv.end(), args.begin(), args.end());
            return argv;
        }(), input);
        EXPECT_EQ(r.status, 0) << r.err;
    };
    interop::writeFile(dir + "/starts", "120\nclear\n");
    image({"--output-dir", dir + "/given", "--to", "png", "--from", "clear", "--clear-starts-on-stdin", first, second,
           third},
          dir + "/starts");
    image({first, dir + "/from120.png", "--from", "120"});
    image({first, dir + "/clear-first.png", "--from", "clear"});
    image({second, dir + "/clear-second.png", "--from", "clear"});
    image({third, dir + "/clear-third.png", "--from", "clear"});
    const std::string given = interop::readFile(dir + "/given/3730.png");
    ASSERT_FALSE(given.empty());
    EXPECT_EQ(given, interop::readFile(dir + "/from120.png"));
    EXPECT_NE(given, interop::readFile(dir + "/clear-first.png"));  // the start given is not its clear range's
    EXPECT_EQ(interop::readFile(dir + "/given/310.png"), interop::readFile(dir + "/clear-second.png"));
    EXPECT_EQ(interop::readFile(dir + "/given/3100.png"), interop::readFile(dir + "/clear-third.png"));
}

// With --folder-per-job (the run report's), the image of file i lands in
// the folder "i mod jobs" of the output folder, the same bytes as without.
TEST(CliImage, FolderPerJobPutsEachFileIntoItsJobsFolder) {
    std::string why;
    std::vector<std::string> traces;
    for (const char* name : {"3730.ab1", "310.ab1", "3100.ab1"}) {
        traces.push_back(interop::realTrace(name, &why));
        INTEROP_REQUIRE(!traces.back().empty(), why);
    }
    const std::string dir = interop::scratchDir();
    // Four files, the fourth a link to the first under a name of its own.
    traces.push_back(dir + "/again.ab1");
    std::filesystem::create_symlink(traces[0], traces.back());
    const auto image = [&](const std::string& out, bool perJob) {
        std::vector<std::string> argv = {LUMTRA_TRACE_EXE, "image", "--output-dir", out, "--to", "png",
                                         "--bases", "60", "--height", "80", "--jobs", "3"};
        if (perJob) argv.push_back("--folder-per-job");
        argv.insert(argv.end(), traces.begin(), traces.end());
        const RunResult r = interop::run(argv);
        EXPECT_EQ(r.status, 0) << r.err;
    };
    image(dir + "/plain", false);
    image(dir + "/jobs", true);
    const std::pair<const char*, const char*> placed[] = {
        {"0/3730.png", "3730.png"}, {"1/310.png", "310.png"}, {"2/3100.png", "3100.png"}, {"0/again.png", "again.png"}};
    for (const auto& [inJobs, plain] : placed) {
        const std::string picture = interop::readFile(dir + "/jobs/" + inJobs);
        EXPECT_FALSE(picture.empty()) << inJobs;
        EXPECT_EQ(picture, interop::readFile(dir + "/plain/" + plain)) << inJobs;
    }
    const RunResult single = interop::run({LUMTRA_TRACE_EXE, "image", "--folder-per-job", traces[0], dir + "/one.png"});
    EXPECT_EQ(single.status, 2) << single.err;
}

// A failed write logs through the toolkit, whose log would open a box at
// clean-up and wait for a click there; on the command line it goes to
// standard error and the program ends.
TEST(CliImage, AFailedWriteEndsWithAMessageAndKeepsTheExistingFile) {
    std::string why;
    const std::string trace = interop::realTrace("3730.ab1", &why);
    INTEROP_REQUIRE(!trace.empty(), why);
    const std::string dir = interop::scratchDir();
    for (const char* name : {"kept.svg", "kept.png"}) {
        SCOPED_TRACE(name);
        const std::string out = dir + "/" + name;
        interop::writeFile(out, "old contents");
        const RunResult r = interop::run(
            {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "sh", "-c",
             "ulimit -f 50; trap '' XFSZ; exec timeout -k 5 20 \"$0\" image \"$1\" \"$2\" --zoom 3 --bases 3000",
             LUMTRA_TRACE_EXE, trace, out});
        EXPECT_EQ(r.status, 1) << r.err;  // timeout's 124 or 137 when it hangs
        // The toolkit's own complaint may come first, as a line of ours.
        std::vector<std::string> errors;
        std::istringstream lines(r.err);
        for (std::string line; std::getline(lines, line);) errors.push_back(line);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back().rfind("lumtra-trace: " + out + ": ", 0), 0u) << r.err;
        for (const std::string& line : errors) EXPECT_EQ(line.rfind("lumtra-trace: ", 0), 0u) << line;
        EXPECT_EQ(interop::readFile(out), "old contents");
    }
}
