#include "brenok/pilot/field_edits.h"

// The field edits arrive with their own change; until then the main menu
// simply comes back.
namespace brenok {

void edit_general_data(editor_context&, wk::Mouse*) {}
void edit_proving_ground(editor_context&, wk::Mouse*) {}
void edit_historical_combat(editor_context&, wk::Mouse*) {}
void edit_awards(editor_context&, wk::Mouse*) {}
void edit_tour_of_duty(editor_context&, wk::Mouse*) {}

}  // namespace brenok
