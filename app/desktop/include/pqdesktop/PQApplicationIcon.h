#pragma once

#include <QIcon>
#include <QImage>
#include <array>
#include <string>

// The program's icon is the emblem, the picture "can_big", drawn afresh at each size (never
// scaled from another size). The pictures' drawings must be registered first.

// The sizes of the icon theme's hicolor folders that the program installs.
inline constexpr std::array<int, 8> kPQIconSizes = {16, 24, 32, 48, 64, 128, 256, 512};

// The emblem, pixels x pixels; null while "can_big" has no drawing.
QImage pq_application_icon_image(int pixels);
// The window icon: the emblem at every icon size.
QIcon pq_application_icon();
// Writes FOLDER/hicolor/NxN/apps/pressola.png for every size; false with the reason in
// *error when one cannot be drawn or written.
bool pq_write_application_icons(const std::string& folder, std::string* error);
