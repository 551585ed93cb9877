// The table of lumtra-trace's commands (see commands.h).
//
// To add a command: write int cmd<Name>(const std::vector<std::string>&)
// in src/cli/<name>Command.cpp, declare it in commands.h, add its entry
// below with PLAIN(cmd<Name>) (or, for a command that draws, draws = true
// and DRAWING(cmd<Name>)), and list the file with the program's sources in
// src/cli/CMakeLists.txt. The help text and the man page follow by
// themselves.
#include "cli/commands.h"

#if defined(LUMTRA_COMMAND_TEXTS_ONLY)
#define PLAIN(function) nullptr
#define DRAWING(function) nullptr
#elif defined(LUMTRA_DRAW_PROGRAM)
#define PLAIN(function) nullptr
#define DRAWING(function) function
#else
#define PLAIN(function) function
#define DRAWING(function) nullptr
#endif

namespace cli {

namespace {

const char* const kIntroduction =
    "Usage: lumtra-trace COMMAND ARGUMENTS\n"
    "\n"
    "Reads ABIF (.ab1, .abi) and SCF (.scf) chromatogram files; the format is\n"
    "recognised by the first four bytes of the file (\"ABIF\" or \".scf\"; \"ABIF\"\n"
    "also behind a 128-byte prefix).\n"
    "\n"
    "Commands:\n";

const char* const kCommonOptions =
    "\n"
    "dump, align and the forms of convert, print and image with --output-dir\n"
    "or --output work on several files at once:\n"    "  -j, --jobs N   at most N files at a time (default: one per processor).\n"
    "The output is the same for any N, each output file is replaced only once\n"
    "it is complete, and a FILE that fails gives one line on standard error\n"
    "while the others go on; an output that another FILE already gives, or\n"
    "that would replace an input, is refused for that FILE. With many files\n"
    "and standard error on a terminal, a progress bar is shown there.\n"
    "\n"
    "  -h, --help   shows this text.\n"
    "  --version    shows the program's version.\n"
    "\n"
    "primers and find print nothing when there is nothing to report.\n"
    "A damaged file (a count larger than the file, or cut short) is read as far\n"
    "as it goes, with a warning.\n"
    "Exit status: 0 on success, 1 when a file cannot be opened, is not a trace\n"
    "file, holds no trace data or cannot be written (any of the files, for the\n"
    "batch forms), 2 for a wrong command line.\n";

const std::vector<Command> kCommands = {
    {"dump",
     "  dump FILE... [--force]\n"
     "      Prints for each FILE one line holding one JSON object (JSON Lines)\n"
     "      {\"format\": \"abif\"|\"scf\", \"processed\": REC,\n"
     "      \"raw\": REC}. Each REC holds the counts (samples, samples_size, bases),\n"
     "      max_sample, min_raw, left_clip, right_clip, the four signal channels\n"
     "      (G, A, T, C), the called sequence, the peak sample of each base, the\n"
     "      per-base probabilities (A, C, G, T, and prob_sub, prob_ins, prob_del),\n"
     "      the comment text and the 23 run-information strings (run_info).\n"
     "      For SCF files \"raw\" repeats the processed trace. Bytes 0x80 and above\n"
     "      in texts are shown as the Latin-1 characters of the same code.\n"
     "      A trace file without a single sample is refused; --force prints what\n"
     "      was read from it all the same.\n",
     false, PLAIN(cmdDump)},
    {"convert",
     "  convert FILE OUT\n"
     "      Saves the processed trace of FILE as OUT: SCF version 2 when OUT ends\n"
     "      in \".scf\", FASTA (the called sequence) when it ends in \".fasta\",\n"
     "      \".fas\", \".fa\" or \".fna\", FASTQ (the called sequence and each\n"
     "      base's quality as Phred+33 characters) when it ends in \".fastq\" or\n"
     "      \".fq\", in any case (\"OUT.SCF\" too), as in the viewer's save command.\n"
     "      A read without quality values is written with quality 0 throughout\n"
     "      and a warning. OUT is replaced only once the new file is complete.\n"
     "  convert --to scf|fasta|fastq --output-dir DIR FILE...\n"
     "      Converts each FILE into DIR (made when missing), named after it:\n"
     "      run1.ab1 becomes DIR/run1.scf, DIR/run1.fas or DIR/run1.fastq. An\n"
     "      output that another FILE already gives, or that would replace an\n"
     "      input, is refused for that FILE.\n"
     "  convert --to fasta|fastq --output OUT FILE...\n"
     "      Writes one FASTA or FASTQ file with a record per FILE, in the order\n"
     "      given; OUT - writes it to standard output. When every FILE fails,\n"
     "      an existing OUT is left as it was. (--to scf --output OUT takes a\n"
     "      single FILE.)\n",
     false, PLAIN(cmdConvert)},
    {"primers",
     "  primers FILE [--length 17|18|19] [--reverse]\n"
     "      Scans the called sequence for sequencing primers of the given length\n"
     "      (default 17; designed for a melting temperature of 52-56 C) and\n"
     "      prints one line per primer, the fields separated by tabs: its 1-based\n"
     "      position, its bases, its G+C share in percent and its melting\n"
     "      temperature in degrees Celsius (nearest-neighbour method with\n"
     "      SantaLucia's 1998 unified parameters, 50 mM Na+, 250 nM primer).\n"
     "      --reverse scans the reverse complement of the sequence instead.\n",
     false, PLAIN(cmdPrimers)},
    {"find",
     "  find FILE STRING [--reverse]\n"
     "      Prints the 1-based position of every occurrence of STRING (upper-\n"
     "      cased; overlapping hits included) in the called sequence, or in its\n"
     "      reverse complement with --reverse, one position per line.\n",
     false, PLAIN(cmdFind)},
    {"align",
     "  align FILE REF [--record NAME] [--format tsv|json|vcf]\n"
     "      Aligns the called bases of FILE's clear range (the whole read when\n"
     "      it has no quality values), mixed bases written as IUPAC codes, to\n"
     "      the reference REF and to its reverse complement; the better score\n"
     "      sets the orientation. REF is a FASTA file (its first record, or the\n"
     "      one named by --record) or a GenBank file; a circular one (LOCUS\n"
     "      \"circular\") aligns across its origin. Local alignment: match +3,\n"
     "      mismatch -5, a gap of k bases -10-4(k-1); an IUPAC base of the read\n"
     "      matches each base it stands for. References over 200 000 bases are\n"
     "      searched for the read's locus first. Prints the differences as TSV\n"
     "      after '#' summary lines, the columns ref_pos ref read read_pos\n"
     "      quality kind: kind sub, ins, del or mixed; positions 1-based, bases\n"
     "      on the reference's strand, a mixed base as its two bases (\"A/G\"),\n"
     "      \".\" for a read without qualities; an insertion lies after ref_pos,\n"
     "      a deletion starts there, indels in repeats are placed leftmost.\n"
     "      --format json prints one object (reference, length, circular,\n"
     "      orientation, ref_start, ref_end, read_start, read_end, identity,\n"
     "      score, differences); --format vcf writes VCF 4.2 against the\n"
     "      record (indels with their anchor base, QUAL the base's quality, a\n"
     "      mixed base as genotype 0/1 or 1/2).\n"
     "  align FILE... REF --output-dir DIR [--jobs N] [--record NAME] [--format F]\n"
     "      Aligns each FILE to REF into DIR/NAME.tsv, .json or .vcf. Exit\n"
     "      status 1 also when nothing aligns (the reason is printed).\n",
     false, PLAIN(cmdAlign)},
    {"print",
     "  print FILE OUT.pdf [--paper a4|letter] [--colours G,A,T,C,N]\n"
     "      Writes the chromatogram printout of FILE as a PDF (OUT ends in\n"
     "      \".pdf\", in any case): seven rows of curves, letters and base numbers\n"
     "      per page, 95 bases to a row, on A4 (default) or Letter paper.\n"
     "      --colours names the colours of G, A, T, C and N (colour names such\n"
     "      as black, green, red, blue, light grey); the default is\n"
     "      black,green,red,blue,light grey. Needs no display.\n"
     "  print --output-dir DIR [--paper a4|letter] [--colours G,A,T,C,N] FILE...\n"
     "      Prints each FILE into DIR (made when missing) as a PDF named after\n"
     "      it: run1.ab1 becomes DIR/run1.pdf.\n",
     true, DRAWING(cmdPrint)},
    {"image",
     "  image FILE OUT.png|OUT.svg [--zoom 1|2|3] [--from BASE] [--bases N]\n"
     "      Draws the chromatogram as the viewer shows it (letters, numbers and\n"
     "      curves) as a PNG picture or an SVG drawing (OUT ends in \".png\" or\n"
     "      \".svg\", in any case): zoom 1, 2 (default) or 3 are the viewer's\n"
     "      x0.5, x1 and x2 in a view 1260 pixels wide; the picture starts at\n"
     "      base BASE (default 1) and holds N bases, or the view's width. Needs\n"
     "      a display (DISPLAY; xvfb-run gives one).\n"
     "  image --to png|svg --output-dir DIR [--zoom 1|2|3] [--from BASE] [--bases N] FILE...\n"
     "      Draws each FILE into DIR (made when missing) as a picture named\n"
     "      after it: run1.ab1 becomes DIR/run1.png or DIR/run1.svg.\n",
     true, DRAWING(cmdImage)},
};

}  // namespace

const std::vector<Command>& commands() { return kCommands; }

const Command* commandNamed(const std::string& name) {
    for (const Command& command : kCommands)
        if (name == command.name) return &command;
    return nullptr;
}

std::string usageText() {
    std::string text = kIntroduction;
    for (const Command& command : kCommands) text += command.usage;
    return text + kCommonOptions;
}

}  // namespace cli
