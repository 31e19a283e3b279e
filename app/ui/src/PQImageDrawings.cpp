/*
 * Registers the families of named drawings once: the static's initialiser runs on the first call,
 * and later calls find it done. Pictures should be looked up by name only after that.
 */
#include "pqui/PQImageDrawings.h"

#include "PQImageSets.h"

void pq_register_image_drawings() {
  static const bool registered = [] {
    pq_register_prompt_images();
    pq_register_start_stop_button_images();
    pq_register_checkbox_images();
    pq_register_dialog_images();
    pq_register_skipped_log_images();
    pq_register_window_button_images();
    pq_register_preferences_images();
    pq_register_radio_button_images();
    pq_register_popup_menu_images();
    pq_register_main_view_images();
    pq_register_session_complete_images();
    pq_register_main_screen_images();
    return true;
  }();
  (void)registered;
}
