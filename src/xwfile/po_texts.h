#pragma once
// The texts of a file for translators, as xwfile po export writes them and
// po import reads them back. A kind of file with texts (a briefing; the
// TEXT resources of an LFD) plugs in with a po_kind: one line in the list
// of po_kinds() in po_command.cpp, and two functions:
//
//   texts   every text worth translating, in file order: the field it is
//           (with the file's name, the PO entry's context), a comment for
//           the translator (what it is, the game's limit, the marks), and
//           the text in UTF-8 with the marks the comment names;
//   apply   the file's new bytes with translations of some of them (field
//           and UTF-8 text, marks and all), or nothing with the reason,
//           naming the field, when one cannot be held (a character code
//           page 437 lacks, marks that do not pair, a text over the limit).

#include <optional>
#include <string>
#include <vector>

#include "xwfile/loaded_file.h"
#include "xwfile/marked_text.h"

namespace xwfile {

struct po_text {
    std::string field;    // "strings[3]"
    std::string comment;  // "title; at most 511 characters; ..."
    std::string text;     // UTF-8, with its marks
};

struct po_translation {
    std::string field;
    std::string text;
};

struct po_kind {
    file_kind kind;
    std::vector<po_text> (*texts)(const loaded_file& f);
    std::optional<std::vector<uint8_t>> (*apply)(const loaded_file& f,
                                                 const std::vector<po_translation>& list,
                                                 std::string& why);
};

const std::vector<const po_kind*>& po_kinds();
const po_kind* po_kind_of(file_kind k);

// Briefings: strings and tags, their highlighting as {h}...{/h}.
extern const po_kind briefing_po;
// LFD files: every substring of their TEXT resources, 0x02 and 0x01 as {b}...{/b}.
extern const po_kind lfd_po;

}  // namespace xwfile
