#pragma once
// The JSON form of a file, as dump writes it and write reads it: every byte
// in exactly one named field, a reserved run (hex) or the tail (hex).
//
//   pilot:   {"layout": "dos" | "windows", <the record's fields>, "tail": "..."}
//   mission: {"header": {...}, "vehicles": [{...}, ...], "objects": [...], "tail": "..."}
//
// A cut-off file keeps the fields it holds whole; the bytes after the last of
// them are its tail, and "missing" says what it lacks.

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "xwfile/loaded_file.h"

namespace xwfile {

using json = nlohmann::ordered_json;

// Writes the document to `to`, in pieces as it goes, so that a big mission
// takes no more memory than a small one: numbers, texts and arrays of
// numbers on one line each, or the whole document on one line when
// compact. With a file name, it starts with it as "file" (write passes it
// over); `indent` is the depth the document starts at.
void dump_json(const loaded_file& f, std::ostream& to, bool compact = false,
               const std::string* file_name = nullptr, int indent = 0);

// A document as write takes it: JSON in which no object gives a key twice
// and arrays and objects nest no deeper than max_document_depth. Nothing,
// with the reason in plain words in `why` ("line 3, column 5: ..."), when it
// is not.
std::optional<json> parse_document(const std::string& text, std::string& why);

// The file bytes a document stands for, and the kind of file it is; nothing,
// with the reason (naming the field) in `why`, when the document does not
// describe a file.
struct made_file {
    file_kind kind = file_kind::pilot;
    std::vector<uint8_t> bytes;
};
std::optional<made_file> file_from_json(const json& doc, std::string& why);

// The limits of a document that write takes, far beyond any dump: its size
// (a dump of the largest file read, its tail two hex digits a byte, and
// room to spare) and how deep its arrays and objects nest (a dump nests
// four deep).
inline constexpr size_t max_document_size = 2 * max_file_size + (size_t{16} << 20);
inline constexpr int max_document_depth = 32;

// Reads a document's text from `in`, at most max_document_size bytes.
// False, with the reason in `why`, when there is more or it cannot be read.
bool read_document_text(std::istream& in, std::string& text, std::string& why);

// One record's bytes from its JSON object, as dump wrote it, for a variable
// kind's from_json: the variable fields take their sizes from their values,
// and the fields that size them (sized_by) are written from those sizes.
// Nothing, with the reason naming the field, when a field is missing or
// wrong; `other_keys` are members that belong to other records.
std::optional<std::vector<uint8_t>> record_from_json(
    const fields::table& pattern, const json& o, const std::string& prefix, std::string& why,
    const std::vector<std::string>& other_keys = {});

}  // namespace xwfile
