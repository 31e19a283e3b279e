#include "pqui/PQImageDrawings.h"

#include "PQImageSets.h"

void pq_register_image_drawings() {
  static const bool registered = [] {
    pq_register_start_stop_button_images();
    pq_register_checkbox_images();
    pq_register_window_button_images();
    pq_register_preferences_images();
    pq_register_radio_button_images();
    pq_register_popup_menu_images();
    return true;
  }();
  (void)registered;
}
