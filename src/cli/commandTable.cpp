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
// In this build the macros drop their argument, so the table refers to no command function and the
// program links without their sources. Names, help texts and the draws flag lie outside the macros
// and stay complete, which is enough to produce the help text. Each function in the table is null
// here, so no entry can be run.
#define PLAIN(function) nullptr
#define DRAWING(function) nullptr
#elif defined(LUMTRA_DRAW_PROGRAM)
// The drawing program holds the same table, but only the entries wrapped in DRAWING carry a
// function. PLAIN drops its argument, so the sources of the other commands need not be linked in.
// An entry found by name may therefore have a null function, which has to be tested before a call.
#define PLAIN(function) nullptr
#define DRAWING(function) function
#else
// The remaining case mirrors the one above: the plain commands get their functions, and print and
// image get null. The drawing functions are not referred to, so this program links without them.
// The draws flag has the same value in each build, so it tells that a command draws even where its
// function is null. An entry's flag and its macro must agree: true goes with DRAWING, false with
// PLAIN.
#define PLAIN(function) function
#define DRAWING(function) nullptr
#endif

namespace cli {

namespace {

// First part of the help. It ends right after the "Commands:" line, without an empty line, because
// usageText puts the first command's text directly behind it.
const char* const kIntroduction =
    "Usage: lumtra-trace COMMAND ARGUMENTS\n"
    "\n"
    "Reads ABIF (.ab1, .abi) and SCF (.scf) chromatogram files; the format is\n"
    "recognised by the first four bytes of the file (\"ABIF\" or \".scf\"; \"ABIF\"\n"
    "also behind a 128-byte prefix).\n"
    "\n"
    "Commands:\n";

// Last part of the help. The empty line at its start separates it from the last command, whose own
// text ends with a single line end. The commands that work on several files are listed here by
// name in plain text, not drawn from the table, so a new command of that kind, or a renamed one,
// has to be entered by hand. The exit statuses described here match cliMessages.cpp, where
// fileError returns 1 and usageError returns 2; a change on one side needs the same change on the
// other.
const char* const kCommonOptions =
    "\n"
    "dump, qc, report, align and the forms of convert, print and image with\n"
    "--output-dir or --output work on several files at once:\n"
    "  -j, --jobs N   at most N files at a time (default: one per processor).\n"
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
    "as it goes, with a warning (convert refuses it unless --force is given).\n"
    "Exit status: 0 on success, 1 when a file cannot be opened, is not a trace\n"
    "file, holds no trace data or cannot be written (any of the files, for the\n"
    "batch forms), 2 for a wrong command line.\n";

// Each entry holds the command's name, its help text, whether it draws, and its function or null.
// The order here is the order in the help. Names must differ, since commandNamed stops at the
// first match and a second entry of the same name would be listed in the help but not found.
// Defaults and ranges in the texts are plain words, tied to no constant, so they must be edited
// along with the code they describe. The vector is filled during start-up, so initialisers of
// static objects in other source files must not rely on it.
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
     "  convert FILE OUT [--force]\n"
     "      Saves the processed trace of FILE as OUT: SCF version 2 when OUT ends\n"
     "      in \".scf\", FASTA (the called sequence) when it ends in \".fasta\",\n"
     "      \".fas\", \".fa\" or \".fna\", FASTQ (the called sequence and each\n"
     "      base's quality as Phred+33 characters) when it ends in \".fastq\" or\n"
     "      \".fq\", in any case (\"OUT.SCF\" too), as in the viewer's save command.\n"
     "      A read without quality values is written with quality 0 throughout\n"
     "      and a warning. OUT is replaced only once the new file is complete.\n"
     "      A file cut short (it ends before the data it promises) is refused;\n"
     "      --force converts what is there, with a warning. The batch forms\n"
     "      below take --force too.\n"
     "  convert --to scf|fasta|fastq --output-dir DIR FILE...\n"
     "      Converts each FILE into DIR (made when missing), named after it:\n"
     "      run1.ab1 becomes DIR/run1.scf, DIR/run1.fas or DIR/run1.fastq. An\n"
     "      output that another FILE already gives, or that would replace an\n"
     "      input, is refused for that FILE.\n"
     "  convert --to fasta|fastq --output OUT FILE...\n"
     "      Writes one FASTA or FASTQ file with a record per FILE, in the order\n"
     "      given; OUT - writes it to standard output. When every FILE fails,\n"
     "      an existing OUT is left as it was. (--to scf --output OUT takes a\n"
     "      single FILE.)\n"
     "  convert --trim [--cutoff C] FILE OUT.fas|OUT.fastq\n"
     "  convert --mixed [--ratio R] FILE OUT.fas|OUT.fastq\n"
     "      Trimmed and mixed FASTA and FASTQ, also with the forms --to fasta|fastq\n"
     "      above; both options may be given together. --trim keeps only the\n"
     "      read's clear range: modified Mott trimming, each base scoring\n"
     "      C - 10^(-Q/10) for its quality Q (C from 0.001 to 0.5, default 0.05);\n"
     "      a read without quality values, or without a base above the cutoff,\n"
     "      has none and gives a record without bases and a warning. --mixed\n"
     "      writes a base called A, C, G or T as the IUPAC code of its letter and\n"
     "      of every other channel whose value at the base's peak is at least R\n"
     "      times the called channel's (R from 0.05 to 0.95, default 0.25). SCF\n"
     "      files are written as they are, without these options.\n",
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
    {"qc",
     "  qc FILE... [--cutoff C] [--ratio R] [--json]\n"
     "      Prints the quality figures of each FILE, one line per file in the\n"
     "      order given: a table of tab-separated columns under the header line\n"
     "      file sample bases qv20 mean_quality trace_score crl clear_start\n"
     "      clear_end mixed signal_g signal_a signal_t signal_c\n"
     "      or, with --json, one JSON object per line with these keys. They are\n"
     "      the FILE as given, its sample name, the count of called bases, of\n"
     "      bases of quality 20 or more, the mean quality, the trace score (mean\n"
     "      quality inside the clear range), the contiguous read length (the\n"
     "      longest run of bases whose mean quality over the 21 bases centred on\n"
     "      them, fewer at the read's ends, is 20 or more), the clear range's\n"
     "      first and last base (1-based; see convert --trim, cutoff C), the\n"
     "      mixed bases inside it (see convert --mixed, ratio R; in the whole\n"
     "      read when it holds no quality values) and each channel's mean value\n"
     "      at the peaks of the called bases. Means have one decimal. A figure\n"
     "      that a read cannot give (no quality values, no clear range) is\n"
     "      empty, null in JSON. A FILE that fails gives its error on standard\n"
     "      error and a line with its name and empty figures. A tab or line end\n"
     "      in a file or sample name becomes a space in the table.\n",
     false, PLAIN(cmdQc)},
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
     "  image FILE OUT.png|OUT.svg [--zoom 1|2|3] [--from BASE] [--bases N] [--height PIXELS]\n"
     "      Draws the chromatogram as the viewer shows it (letters, numbers and\n"
     "      curves) as a PNG picture or an SVG drawing (OUT ends in \".png\" or\n"
     "      \".svg\", in any case): zoom 1, 2 (default) or 3 are the viewer's\n"
     "      x0.5, x1 and x2 in a view 1260 pixels wide; the picture starts at\n"
     "      base BASE (default 1) and holds N bases, or the view's width. Needs\n"
     "      no display. --height scales the picture down to PIXELS (20 to 340)\n"
     "      high, the width in proportion: a PNG is drawn at its full size and\n"
     "      each of its pixels becomes the mean of those it covers.\n"
     "  image --to png|svg --output-dir DIR [--zoom 1|2|3] [--from BASE] [--bases N] [--height PIXELS] FILE...\n"
     "      Draws each FILE into DIR (made when missing) as a picture named\n"
     "      after it: run1.ab1 becomes DIR/run1.png or DIR/run1.svg.\n"
     "      In both forms --from clear [--cutoff C] starts each picture at the\n"
     "      first base of the read's clear range (quality trimming at cutoff C,\n"
     "      default 0.05), at base 1 for a read without one. --sync no writes\n"
     "      the pictures without flushing them to the disk, for a folder that\n"
     "      is thrown away afterwards (default yes).\n",
     true, DRAWING(cmdImage)},
    {"report",
     "  report --output REPORT.html [--tsv FILE] [--min-score S] [--min-crl N] FILE...|FOLDER...\n"
     "      Writes one self-contained HTML page of a run (styles, pictures and\n"
     "      its sorting script inside it; nothing is fetched): the counts of\n"
     "      reads, passed and failed ones and the median trace score, then one\n"
     "      row per read with its sample name, plate well, bases, QV20+, trace\n"
     "      score, contiguous read length (CRL), clear range, mixed bases,\n"
     "      signal per channel, a pass/fail mark and a picture of the first 100\n"
     "      bases of its clear range; a click on a heading sorts the rows. A\n"
     "      FOLDER stands for every trace in it (.ab1, .abi, .fsa, .scf in any\n"
     "      case), sorted by name; files and folders may be mixed. A read passes\n"
     "      with a trace score of at least S (default 20) and a CRL of at least\n"
     "      N (default 300). The figures are those of qc, also with its options\n"
     "      --cutoff C and --ratio R; --title TEXT names the page, --jobs N as\n"
     "      below. A file that cannot be read is a failed row with its reason\n"
     "      and a line on standard error; the exit status is 0 once the report\n"
     "      is written. --tsv writes the same table as tab-separated text with\n"
     "      the column names of qc, and the well, the mark and the reason.\n",
     false, PLAIN(cmdReport)},
};

}  // namespace

// Hands out the table itself, not a copy, so pointers and references to its entries hold until the
// program ends. The list has the same entries in each build, including those whose function is
// null there; a caller that wants only the commands it can run has to leave those out itself.
const std::vector<Command>& commands() { return kCommands; }

// Finds an entry by its exact name, case included: "dump" is found, "Dump" and "dum" are not. The
// pointer leads into the constant table, so the caller must not free it, and it stays valid
// because the vector never grows. A result that is not null means only that the command exists: in
// the plain program "image" gives an entry with draws set and no function, which lets the caller
// tell a drawing command from an unknown word.
const Command* commandNamed(const std::string& name) {
    for (const Command& command : kCommands)
        if (name == command.name) return &command;
    // Null stands for a name that is not in the table, an empty one included. The options --help
    // and --version are no entries either, so they end up here too and have to be recognised apart
    // from this lookup.
    return nullptr;
}

// Joins the introduction, the commands' texts in table order and the common options into a new
// string on each call. It reads none of the function pointers, so the three builds give the same
// text and the help also describes commands that the running program cannot carry out itself.
std::string usageText() {
    std::string text = kIntroduction;
    // Nothing is put between the texts, so each usage must end with a line end; without it the
    // next command's first line would continue the last line of this one. The two-space and
    // six-space indents are part of the texts as well, and a new entry has to bring its own to
    // line up with the others.
    for (const Command& command : kCommands) text += command.usage;
    return text + kCommonOptions;
}

}  // namespace cli
