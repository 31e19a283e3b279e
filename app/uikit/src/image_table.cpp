#include "image_table.h"

#include <array>

namespace pq::kit {

namespace {

constexpr Size kWindowButton{12, 12};
constexpr Size kAboutPanel{320, 220};
constexpr Size kEmblem{128, 128};
constexpr Size kShowInFinder{16, 16};
constexpr Size kSortOrder{9, 6};
constexpr Size kSaveCSV{96, 26};
constexpr Size kSkipLogClose{14, 14};
constexpr Size kStartStop{56, 56};
constexpr Size kCheckbox{16, 16};
constexpr Size kMainScreen{800, 650};
constexpr Size kTallScreen{420, 600};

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

    // Sized now, drawn by the screens that show them.
    ImageTableEntry{"main_background", kMainScreen},
    ImageTableEntry{"main_drop_indicator", kMainScreen},
    ImageTableEntry{"main_foreground_frame", kMainScreen},
    ImageTableEntry{"tall_background_logo_regular", kTallScreen},
    ImageTableEntry{"tall_background_nologo_regular", kTallScreen},
    ImageTableEntry{"tall_background_logo_pro", kTallScreen},
    ImageTableEntry{"tall_background_getpro_nologo", kTallScreen},
};

}  // namespace

std::span<const ImageTableEntry> imageTable() { return kTable; }

}  // namespace pq::kit
