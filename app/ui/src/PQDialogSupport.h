#pragma once

// What the application's small modal dialogs share: their window, their placement, their
// dark rounded ground, their text buttons and their texts.

#include <QString>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "pqui/PQLocalizedText.h"
#include "pqui/PQButton.h"
#include "pqui/PQWindow.h"
#include "pquikit/canvas.h"
#include "pquikit/geometry.h"
#include "pquikit/text.h"

// The format with its placeholders ("%@", "%lu") replaced by the values in order; a value
// never counts as a placeholder itself.
QString pq_fill_placeholders(const QString& format, std::initializer_list<QString> values);

// A window of the size without title bar or window buttons; the caller's content, set
// next, fills it.
std::unique_ptr<PQWindow> pq_make_dialog_window(pq::kit::Size size, PQWindowDelegate* delegate);

// The frame for a reference point: with x not 0 the point is the top centre (origin
// rounded), with x 0 none (the caller centres the window).
std::optional<pq::kit::Rect> pq_dialog_frame_for_ref_point(pq::kit::Size size, pq::kit::Point refPoint);
// One line's attributes: the face at the size in the colour, with the kern of the
// tracking (thousandths of an em) and, when given, an alignment.
pq::kit::TextAttributes pq_text(const char* face, double size, pq::kit::Color color, float tracking = 0,
                                std::optional<pq::kit::TextAlignment> alignment = std::nullopt);

// Places the window by the reference point, or centres it for x 0.
void pq_place_dialog(pq::kit::Window& window, pq::kit::Point refPoint);

// The dialogs' ground: the rect inset by half a point as a rounded rectangle of radius 8,
// filled with the dark window colour and outlined with the dark line colour.
void pq_draw_dialog_background(pq::kit::Canvas& canvas, const pq::kit::Rect& rect);

// Gives a button the look of a dialog's text button in every mode: the default button
// (primary) filled with the gauge colour, the others outlined. Disabled is the normal
// look at half opacity, as the button draws it without a disabled block.
void pq_install_dialog_button_look(PQButton& button, const QString& title, bool primary);

// The colour of a dialog's link, label or small picture in the mode: the gauge colour
// under the pointer, its pressed shade while pressed, otherwise the normal colour given.
pq::kit::Color pq_dialog_link_color(PQButtonDrawMode mode, pq::kit::Color normal);

// Says that a file the user chose could not be saved, with the system's reason; answered
// by its one button, OK.
void pq_run_save_failure_alert(const std::string& reason);
