#pragma once
// The field edits of the pilot editor's main menu.

#include "brenok/shell/editor_context.h"

namespace brenok {

void edit_general_data(editor_context& ctx, wk::Mouse* mouse);
void edit_proving_ground(editor_context& ctx, wk::Mouse* mouse);
void edit_historical_combat(editor_context& ctx, wk::Mouse* mouse);
void edit_awards(editor_context& ctx, wk::Mouse* mouse);
void edit_tour_of_duty(editor_context& ctx, wk::Mouse* mouse);

}  // namespace brenok
