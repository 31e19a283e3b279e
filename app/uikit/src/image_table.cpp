/*
 * Lists the name and point size of each picture the library knows, and hands the list out as a
 * read-only span. The library builds its map from these entries, so a name absent here can't be
 * given a drawing. The table holds no pixels or drawing code. Sizes that several states of one
 * control share are constants, so those states can't drift apart.
 */
#include "image_table.h"

#include <array>

namespace pq::kit {

namespace {

// Shared by all eight close and minimize entries, backgrounds included. Drawn at both scales it
// gives buffers of 12 x 12 and 24 x 24 pixels.
constexpr Size kWindowButton{12, 12};
constexpr Size kAboutPanel{320, 220};
constexpr Size kEmblem{128, 128};
constexpr Size kShowInFinder{16, 16};
// Ascending and descending arrows share one size, so switching the direction doesn't change the
// space needed.
constexpr Size kSortOrder{9, 6};
constexpr Size kSaveCSV{96, 26};
constexpr Size kSkipLogClose{14, 14};
// The normal and alternate sets, six entries in all, use this size, so a button can swap between
// them without a new layout.
constexpr Size kStartStop{56, 56};
// Light and dark, on and off: twelve entries take this size. It equals kRadio but is separate, so
// either can change alone.
constexpr Size kCheckbox{16, 16};
constexpr Size kRadio{16, 16};
constexpr Size kPopupMenuArrow{7, 11};
// Apply and cancel share this in all their states; the smaller set-path and output-option buttons
// have their own sizes below.
constexpr Size kPreferencesButton{90, 30};
constexpr Size kPreferencesSetPath{16, 12};
constexpr Size kPreferencesOutputOption{12, 12};
// The largest size here. At four bytes per pixel, one picture takes 800 * 650 * 4 = 2,080,000
// bytes at scale 1 and four times that at scale 2, about 10.4 million bytes once the library keeps
// both.
constexpr Size kMainScreen{800, 650};
// Used by the four tall backgrounds, which can therefore replace one another in place.
constexpr Size kTallScreen{420, 600};
constexpr Size kTallScreenButton{200, 44};
// Back and forward arrows share this size in all three of their states.
constexpr Size kPromptArrow{8, 12};
// The plain and the skipped variant both use it; the zelome entries take the smaller size on the
// next line.
constexpr Size kSessionBadge{300, 56};
constexpr Size kSmallSessionBadge{240, 46};
constexpr Size kSessionBadgeArrow{10, 10};

// The array length is deduced from the entries, so adding a picture means adding one line. Names
// must be unique: in the library's map a later duplicate would replace the earlier size, while
// names() would list the name twice. The order here is the order names() returns. Sizes are whole
// points, so neither of the two standard scales loses a fraction when pixels are computed. Names
// must match exactly, case and state suffix included, because lookup is a plain string comparison.
constexpr std::array kTable{
    ImageTableEntry{"window_button_close_normal", kWindowButton},
    ImageTableEntry{"window_button_close_mouseover", kWindowButton},
    ImageTableEntry{"window_button_close_pressed", kWindowButton},
    ImageTableEntry{"window_button_close_background", kWindowButton},
    ImageTableEntry{"window_button_minimize_normal", kWindowButton},
    ImageTableEntry{"window_button_minimize_mouseover", kWindowButton},
    ImageTableEntry{"window_button_minimize_pressed", kWindowButton},
    ImageTableEntry{"window_button_minimize_background", kWindowButton},

    ImageTableEntry{"main_ss_button_normal_n", kStartStop},
    ImageTableEntry{"main_ss_button_normal_h", kStartStop},
    ImageTableEntry{"main_ss_button_normal_mo", kStartStop},
    ImageTableEntry{"main_ss_button_alternate_n", kStartStop},
    ImageTableEntry{"main_ss_button_alternate_h", kStartStop},
    ImageTableEntry{"main_ss_button_alternate_mo", kStartStop},

    ImageTableEntry{"about_panel", kAboutPanel},
    ImageTableEntry{"can_big", kEmblem},
    ImageTableEntry{"show_in_finder_n", kShowInFinder},
    ImageTableEntry{"show_in_finder_h", kShowInFinder},
    ImageTableEntry{"show_in_finder_mo", kShowInFinder},
    ImageTableEntry{"sort_order_ascending_n", kSortOrder},
    ImageTableEntry{"sort_order_ascending_h", kSortOrder},
    ImageTableEntry{"sort_order_ascending_mo", kSortOrder},
    ImageTableEntry{"sort_order_descending_n", kSortOrder},
    ImageTableEntry{"sort_order_descending_h", kSortOrder},
    ImageTableEntry{"sort_order_descending_mo", kSortOrder},
    ImageTableEntry{"skip_log_save_csv_n", kSaveCSV},
    ImageTableEntry{"skip_log_save_csv_h", kSaveCSV},
    ImageTableEntry{"skip_log_save_csv_mo", kSaveCSV},
    ImageTableEntry{"skip_log_button_close_n", kSkipLogClose},
    ImageTableEntry{"skip_log_button_close_h", kSkipLogClose},
    ImageTableEntry{"skip_log_button_close_mo", kSkipLogClose},

    ImageTableEntry{"checkbox_light_on_n", kCheckbox},
    ImageTableEntry{"checkbox_light_on_h", kCheckbox},
    ImageTableEntry{"checkbox_light_on_mo", kCheckbox},
    ImageTableEntry{"checkbox_light_off_n", kCheckbox},
    ImageTableEntry{"checkbox_light_off_h", kCheckbox},
    ImageTableEntry{"checkbox_light_off_mo", kCheckbox},
    ImageTableEntry{"checkbox_dark_on_n", kCheckbox},
    ImageTableEntry{"checkbox_dark_on_h", kCheckbox},
    ImageTableEntry{"checkbox_dark_on_mo", kCheckbox},
    ImageTableEntry{"checkbox_dark_off_n", kCheckbox},
    ImageTableEntry{"checkbox_dark_off_h", kCheckbox},
    ImageTableEntry{"checkbox_dark_off_mo", kCheckbox},

    ImageTableEntry{"preferences_radio_on_n", kRadio},
    ImageTableEntry{"preferences_radio_on_h", kRadio},
    ImageTableEntry{"preferences_radio_on_mo", kRadio},
    ImageTableEntry{"preferences_radio_off_n", kRadio},
    ImageTableEntry{"preferences_radio_off_h", kRadio},
    ImageTableEntry{"preferences_radio_off_mo", kRadio},
    ImageTableEntry{"popup_menu_arrow", kPopupMenuArrow},

    ImageTableEntry{"preferences_button_apply_n", kPreferencesButton},
    ImageTableEntry{"preferences_button_apply_h", kPreferencesButton},
    ImageTableEntry{"preferences_button_apply_mo", kPreferencesButton},
    ImageTableEntry{"preferences_button_cancel_n", kPreferencesButton},
    ImageTableEntry{"preferences_button_cancel_h", kPreferencesButton},
    ImageTableEntry{"preferences_button_cancel_mo", kPreferencesButton},
    ImageTableEntry{"preferences_button_set_path_n", kPreferencesSetPath},
    ImageTableEntry{"preferences_button_set_path_h", kPreferencesSetPath},
    ImageTableEntry{"preferences_button_set_path_mo", kPreferencesSetPath},
    ImageTableEntry{"preferences_button_output_option_add_n", kPreferencesOutputOption},
    ImageTableEntry{"preferences_button_output_option_add_h", kPreferencesOutputOption},
    ImageTableEntry{"preferences_button_output_option_add_mo", kPreferencesOutputOption},
    ImageTableEntry{"preferences_button_output_option_delete_n", kPreferencesOutputOption},
    ImageTableEntry{"preferences_button_output_option_delete_h", kPreferencesOutputOption},
    ImageTableEntry{"preferences_button_output_option_delete_mo", kPreferencesOutputOption},

    // Sized now, drawn by the screens that show them.
    ImageTableEntry{"main_background", kMainScreen},
    ImageTableEntry{"main_drop_indicator", kMainScreen},
    ImageTableEntry{"main_foreground_frame", kMainScreen},
    ImageTableEntry{"main_session_complete", kSessionBadge},
    ImageTableEntry{"main_session_complete_skipped", kSessionBadge},
    ImageTableEntry{"zelome_session_complete", kSmallSessionBadge},
    ImageTableEntry{"zelome_session_complete_skipped", kSmallSessionBadge},
    ImageTableEntry{"main_session_complete_view_skipped_button_n", kSessionBadgeArrow},
    ImageTableEntry{"main_session_complete_view_skipped_button_h", kSessionBadgeArrow},
    ImageTableEntry{"main_button_preferences_n", Size{28, 28}},
    ImageTableEntry{"main_button_preferences_mo", Size{28, 28}},
    ImageTableEntry{"main_button_preferences_h", Size{28, 28}},
    ImageTableEntry{"main_window_pressola_logo", Size{96, 16}},
    ImageTableEntry{"tall_background_logo_regular", kTallScreen},
    ImageTableEntry{"tall_background_nologo_regular", kTallScreen},
    ImageTableEntry{"tall_background_logo_pro", kTallScreen},
    ImageTableEntry{"tall_background_getpro_nologo", kTallScreen},

    ImageTableEntry{"tall_screen_default_button_background_n", kTallScreenButton},
    ImageTableEntry{"tall_screen_default_button_background_h", kTallScreenButton},
    ImageTableEntry{"tall_screen_default_button_background_mo", kTallScreenButton},
    ImageTableEntry{"arrow_back_n", kPromptArrow},
    ImageTableEntry{"arrow_back_h", kPromptArrow},
    ImageTableEntry{"arrow_back_mo", kPromptArrow},
    ImageTableEntry{"arrow_forward_n", kPromptArrow},
    ImageTableEntry{"arrow_forward_h", kPromptArrow},
    ImageTableEntry{"arrow_forward_mo", kPromptArrow},
    ImageTableEntry{"pressolapro_logo_small", Size{180, 36}},
};

}  // namespace

// The array has static storage, so the span and the names in it stay valid for the whole run of
// the program.
std::span<const ImageTableEntry> imageTable() { return kTable; }

}  // namespace pq::kit
