// Build step: decodes one picture (PNG or XPM) with wx's own reader and
// writes a C++ source holding its colours and its mask colour as the reader
// leaves them, so that the program makes the same picture at start without
// decoding it.
//   lumtra-picture-pixels NAME INPUT.png|INPUT.xpm OUTPUT.cpp
// defines NAME_pixels, as declared in resources.h.
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void writeBytes(std::ostream& out, const char* name, const unsigned char* bytes, std::size_t count) {
    out << "const unsigned char " << name << "[] = {";
    for (std::size_t i = 0; i < count; ++i) out << (i % 16 ? " " : "\n    ") << static_cast<int>(bytes[i]) << ",";
    out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: lumtra-picture-pixels NAME INPUT.png|INPUT.xpm OUTPUT.cpp\n");
        return 2;
    }
    const std::string name = argv[1], input = argv[2], output = argv[3];
    wxInitializer toolkit;
    if (!toolkit.IsOk()) {
        std::fprintf(stderr, "lumtra-picture-pixels: wx does not start\n");
        return 1;
    }
    wxLog::SetActiveTarget(new wxLogStderr);
    const bool xpm = input.size() > 4 && input.compare(input.size() - 4, 4, ".xpm") == 0;
    if (xpm)
        wxImage::AddHandler(new wxXPMHandler);
    else
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    if (!image.LoadFile(wxString::FromUTF8(input.c_str()), xpm ? wxBITMAP_TYPE_XPM : wxBITMAP_TYPE_PNG) ||
        !image.IsOk()) {
        std::fprintf(stderr, "lumtra-picture-pixels: cannot read the picture %s\n", input.c_str());
        return 1;
    }
    // The pictures of the start have no alpha channel (a mask at most); one
    // that gains one is shown from its PNG instead (remove it from the
    // build's list).
    if (image.HasAlpha()) {
        std::fprintf(stderr, "lumtra-picture-pixels: %s has an alpha channel; show it from its PNG\n",
                     input.c_str());
        return 1;
    }
    const std::size_t pixels = static_cast<std::size_t>(image.GetWidth()) * image.GetHeight();

    std::ostringstream out;
    const std::string source = input.substr(input.rfind('/') + 1);
    out << "// Generated from " << source << " by lumtra-picture-pixels; edit the picture, not this file.\n"
        << "#include \"resources/resources.h\"\n\nnamespace {\n\n";
    writeBytes(out, "colours", image.GetData(), 3 * pixels);
    out << "\n}  // namespace\n\nextern const PicturePixels " << name << "_pixels = {" << image.GetWidth() << ", "
        << image.GetHeight() << ", colours, " << (image.HasMask() ? "true" : "false") << ", "
        << static_cast<int>(image.GetMaskRed()) << ", " << static_cast<int>(image.GetMaskGreen()) << ", "
        << static_cast<int>(image.GetMaskBlue()) << "};\n";

    // Written beside and renamed, so that a failed step leaves no half file.
    const std::string partial = output + ".tmp";
    std::ofstream file(partial, std::ios::binary);
    file << out.str();
    file.close();
    if (!file || std::rename(partial.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "lumtra-picture-pixels: cannot write %s\n", output.c_str());
        std::remove(partial.c_str());
        return 1;
    }
    return 0;
}
