// Draws the program's icons for the hicolor theme at build time: render_icons FOLDER
// writes FOLDER/hicolor/NxN/apps/pressola.png for every installed size.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pqdesktop/PQApplicationIcon.h"
#include "pqui/PQImageDrawings.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: render_icons FOLDER\n");
    return 2;
  }
  // Drawing needs no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);
  pq_register_image_drawings();
  std::string error;
  if (!pq_write_application_icons(argv[1], &error)) {
    std::fprintf(stderr, "render_icons: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
