#pragma once
// A pilot, mission or briefing file as every xwfile command sees it: its
// kind, its bytes, and its records in file order, each with the field table
// that names its bytes. Commands read fields through the records
// (record_data and the table), never at offsets of their own.
//
// A kind of variable layout (a briefing; an LFD container) plugs in with a
// variable_kind: a file_kind of its own, one line in the list of
// variable_kinds() in loaded_file.cpp, and a view that lays its records
// over `storage` (the file's current bytes, tail included), each with a
// table made by fields::sized() and kept in `tables`. show, dump, diff and
// set then work on it through the records; its assign recomputes what
// follows from a changed size (the whole file is laid out again after it),
// and its from_json makes the file from what dump wrote.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "field_table/field_table.h"
#include "host_io/host_io.h"
#include "pilot_file/layout.h"

namespace xwfile {

enum class file_kind { pilot, mission, briefing, lfd };

const char* kind_name(file_kind k);  // "pilot", "mission", "briefing", "lfd"
// The kind in a sentence: "a pilot file", "an LFD file".
std::string a_kind_file(file_kind k);
std::optional<file_kind> parse_kind(std::string_view text);
// The kinds as --type takes them: "pilot|mission|briefing".
std::string kind_names(const char* between = "|");

// One record of a file: the pilot record, the mission header, one vehicle
// or one object.
struct record_ref {
    const fields::table* table = nullptr;
    std::string prefix;      // how its fields are named: "" or "vehicles[3]."
    size_t start = 0;        // where it starts in loaded_file::storage
    size_t present = 0;      // bytes of it the file holds; below record_size when cut off
    size_t file_offset = 0;  // where it starts in the file
    bool whole() const { return present == table->record_size; }
};

struct loaded_file;

// How xwfile reads a kind of file whose records are not at fixed places.
struct variable_kind {
    file_kind kind;
    const char* extension;  // ".brf": a name ending so, in any case, is of the kind
    // Lays the records over f.storage: records (their tables in f.tables),
    // tail_offset, and missing for a cut-off file.
    void (*view)(loaded_file& f);
    // The heading: "briefing, 3 icons, 2 pages, 1234 bytes".
    std::string (*heading)(const loaded_file& f);
    // What a value means where the file must be looked at to tell (an
    // event's string); empty when the table's meaning is the one.
    std::string (*meaning)(const loaded_file& f, const record_ref& r, const fields::field& fd,
                           fields::element e);
    // A change that set cannot make in place: a variable field, or one
    // whose value follows from others. `value` is as typed, but for a
    // counted text its bytes. The file's new bytes, or nothing with the
    // reason in `why`. Nothing and an empty `why`: a fixed field, changed
    // in place as in any file.
    std::optional<std::vector<uint8_t>> (*assign)(const loaded_file& f, size_t record,
                                                  const fields::field& fd, fields::element e,
                                                  const std::string& value, std::string& why);
    // The file a dump stands for; nothing, with the reason in `why`. A dump
    // of a variable kind says its kind first: {"kind": "briefing", ...}.
    std::optional<std::vector<uint8_t>> (*from_json)(const nlohmann::ordered_json& doc,
                                                     std::string& why);
    // What show prints for a run instead of its hex (an LFD resource's
    // opaque data: its size and a checksum), or for a counted text instead
    // of its text form (a briefing's string with its marks, without the
    // double quotes); empty: the usual form. nullptr: none.
    std::string (*shown)(const loaded_file& f, const record_ref& r,
                         const fields::field& fd) = nullptr;
    // A run whose every byte another line shows already (a string's
    // highlights, in the marks of its text): show leaves it out but with all.
    bool (*told_elsewhere)(const loaded_file& f, const record_ref& r,
                           const fields::field& fd) = nullptr;
    // A counted text that set takes in the form shown gives (with marks):
    // the file's new bytes from the text as typed, the part inside the
    // double quotes when `quoted` (show's escapes apply there). Nothing and
    // an empty `why`: a text taken as its bytes, as any other.
    std::optional<std::vector<uint8_t>> (*assign_shown)(const loaded_file& f, size_t record,
                                                        const fields::field& fd,
                                                        std::string_view text, bool quoted,
                                                        std::string& why) = nullptr;
};

// The variable kinds, and the one of a file kind (nullptr: a fixed layout).
const std::vector<const variable_kind*>& variable_kinds();
const variable_kind* variable_kind_of(file_kind k);

struct loaded_file {
    std::string path;
    file_kind kind = file_kind::pilot;
    std::vector<uint8_t> bytes;  // the whole file as read
    // The records' bytes: the 1706-byte PILOT image of a pilot file (the
    // layout maps it to the file), the file's own bytes for a mission, with
    // zeros for whatever a cut-off file lacks.
    std::vector<uint8_t> storage;
    pilot::file_layout layout = pilot::file_layout::dos;  // pilots only
    std::vector<record_ref> records;
    // The tables of records laid out by a variable kind (shared by copies).
    std::vector<std::shared_ptr<const fields::sized_table>> tables;
    const variable_kind* variable = nullptr;
    std::shared_ptr<const void> kind_data;  // what the variable kind's view keeps of the file
    // Where the bytes after the records begin in the file; in a cut-off
    // file, where its last whole field ends.
    size_t tail_offset = 0;
    std::string missing;  // what a cut-off file lacks; empty when it is whole
    // The file as it was opened (its bytes are in `bytes`): its stamp, and,
    // for a file loaded to be changed, the lock held until it is replaced.
    host_io::file_start source;

    bool cut_off() const { return !missing.empty(); }
    const uint8_t* record_data(const record_ref& r) const { return storage.data() + r.start; }
    uint8_t* record_data(const record_ref& r) { return storage.data() + r.start; }
    // A variable kind's storage is the file as it is now, tail included.
    const std::vector<uint8_t>& current() const { return variable ? storage : bytes; }
    size_t tail_size() const {
        return current().size() > tail_offset ? current().size() - tail_offset : 0;
    }
    const uint8_t* tail() const { return current().data() + tail_offset; }
    // The pilot image (pilot files only).
    pilot::PILOT pilot_image() const;
    // The mission's record counts (missions only; 0 when the header is cut off before them).
    size_t vehicle_count() const;
    size_t object_count() const;
    // The header record of a mission, the record of a pilot.
    const record_ref& first() const { return records.front(); }
};

// Where the whole fields of a record end, from its start: a cut-off
// record's last field may be there in part.
size_t whole_fields_end(const record_ref& r);

// The bytes a field takes in the file: a reserved run of a pilot file in
// the Windows layout may be a byte shorter than in the record.
size_t file_width(const loaded_file& f, const fields::field& fd);

// The kind of a file: by its name (.plt, .xwi, .brf in any case), else by its
// bytes. Nothing, with the reason in `why`, when neither tells.
std::optional<file_kind> detect_kind(const std::string& path, const std::vector<uint8_t>& bytes,
                                     std::string& why);

// What a file that is no kind of X-Wing's is, where its name or bytes say:
// a later game's mission ("a TIE Fighter mission (its first word is -1), not
// a file of X-Wing"); empty when they say nothing.
std::string other_game_file(const std::string& path, const std::vector<uint8_t>& bytes);

// Lays the records over bytes of a file of known kind.
loaded_file view_bytes(std::string path, file_kind kind, std::vector<uint8_t> bytes);

// The largest file read: far beyond any real pilot or mission file (a
// mission of 255 + 255 records is 55,796 bytes), small enough to be held in
// memory several times over.
inline constexpr uint64_t max_file_size = uint64_t{64} << 20;

// Why an input was not read, for the command to word.
struct input_refusal {
    enum class cause {
        unreadable,   // missing, a directory, no permission...: text says which
        not_regular,  // a pipe, a device, a socket: text says which ("a pipe")
        too_large,    // over the command's limit: size says by how much
    } why = cause::unreadable;
    std::string text;
    uint64_t size = 0;
};

// Every file a command reads, whatever it holds (a game file, a JSON
// document, a PO file), comes in here: what is no regular file is refused
// by host_io's probe before it is opened, and a file over `max_size` by its
// size before a byte of it is read. The whole file, or nothing with why.
std::optional<host_io::file_start> read_input(const std::string& path, uint64_t max_size,
                                              input_refusal& why,
                                              host_io::hold how = host_io::hold::open);

// Reads and views a file; `forced` overrides the detection; `how` says
// whether it is locked until it is replaced. On failure nothing, with a
// message that names the file and the reason in `why`.
std::optional<loaded_file> load_file(const std::string& path, std::optional<file_kind> forced,
                                     std::string& why, host_io::hold how = host_io::hold::open);

// A size in words: "1,320 bytes", "100 GB (107,374,182,400 bytes)".
std::string size_text(uint64_t bytes);

// The same for a file read from a stream (standard input, named "-" on the
// command line): its kind by its bytes, or `forced`; `name` names it in
// messages and in the record.
std::optional<loaded_file> load_stream(std::istream& in, const std::string& name,
                                       std::optional<file_kind> forced, std::string& why);

// The name of a file as messages give it: "standard input" for "-".
std::string shown_name(const std::string& path);

// The file's new contents after its records' bytes (storage) were changed:
// the records in the file's own layout, then the tail as it was. Gives the
// file back byte for byte when nothing was changed.
std::vector<uint8_t> rebuild(const loaded_file& f);

// The heading of a file: "pilot, Windows layout, 1705 bytes".
std::string heading(const loaded_file& f);

}  // namespace xwfile
