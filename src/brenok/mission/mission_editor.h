#pragma once
// The mission editor: the main menu and its screens, vehicle and object
// record editing, and the record hex editor.

#include <cstdint>

#include "brenok/shell/editor_context.h"

namespace brenok {

// The editor as the start-up code calls it: load, backup copy, main menu.
// Returns "" when the user leaves, or one of the file error texts.
const char* edit_mission(editor_context& ctx, wk::Mouse* mouse);

// Reads file_path into mission_image: "" or a file error text.
const char* load_mission(editor_context& ctx);

void show_vehicle_summary(editor_context& ctx, wk::Mouse* mouse);
void show_top_of_file(editor_context& ctx, wk::Mouse* mouse);
void show_no_objects_notice(editor_context& ctx, wk::Mouse* mouse);
// Asks, then writes mission_image over the file: "" or a file error text.
const char* save_mission(editor_context& ctx, wk::Mouse* mouse = nullptr);

void edit_vehicle_records(editor_context& ctx, wk::Mouse* mouse);

// The byte editors of one record; index counts from 0 and lies inside the loaded records.
void hex_edit_vehicle(editor_context& ctx, int index);
void hex_edit_object(editor_context& ctx, int index);
// One or two lower-case hex digits: their value.
uint8_t parse_hex_byte(const char* text);

void object_editor(editor_context& ctx, wk::Mouse* mouse);
void show_object_summary(editor_context& ctx, wk::Mouse* mouse);
void edit_object_records(editor_context& ctx, wk::Mouse* mouse);

}  // namespace brenok
