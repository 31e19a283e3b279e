#pragma once

// The drawings of one family of named pictures each, registered by
// pq_register_image_drawings().
void pq_register_prompt_images();
void pq_register_start_stop_button_images();
void pq_register_checkbox_images();
void pq_register_dialog_images();
void pq_register_skipped_log_images();
void pq_register_window_button_images();
void pq_register_preferences_images();
void pq_register_radio_button_images();
void pq_register_popup_menu_images();
void pq_register_main_view_images();
void pq_register_session_complete_images();
void pq_register_main_screen_images();
