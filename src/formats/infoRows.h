// The rows of the information page, made from a loaded container without
// any window: what each row stands for as an id (the window gives it its
// caption in the interface language, or the fixed caption of the format)
// and its value as the file's own bytes.
#pragma once

#include <string>
#include <vector>

class read;

enum class InfoId {
    // ABIF run information, in the page's reading order: the left column
    // top to bottom, then the right column.
    SampleComment,
    SampleName,
    ScanNumbers,
    MachineName,
    Model,
    CollectVersion,
    StartRun,
    StopRun,
    GelType,
    Capillary,
    AverageSignal,
    Spacing,
    DyePrimer,
    Matrix,
    Basecaller,
    BasecallerVersion,
    PrimerPosition,
    BaseCallStart,
    BaseCallStop,
    // ABIF: the counts of G+C and A+T among the called bases.
    Content,
    // One line of an SCF comment: `key` the text before its first "=", the
    // value the text after it ("-" when there is none).
    CommentLine,
    // Bases of quality 20 or more and the mean quality, for a read that
    // holds quality values.
    Quality,
    // An ABIF file without a base order (FWO_): its channels were read in
    // the usual order, the value ("GATC").
    ChannelOrderGuessed,
};

struct InfoRow {
    InfoId id;
    std::string value;
    std::string key;  // CommentLine only
};

// The rows for the container's processed record: ABIF's run information,
// or every line of an SCF comment; then the quality row when the read has
// values, and for an ABIF read whose base order was not in the file, a row
// that says so. Empty when the container holds neither format. Its cost grows
// linearly with the comment's length.
std::vector<InfoRow> informationRows(const class read& container);
