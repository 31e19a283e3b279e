// pressola: the desktop program. Photos come by a drop on its window or its open panel;
// it takes no arguments (pressola-batch optimizes from the command line).
#include "pqdesktop/PQApplicationMain.h"

int main(int argc, char** argv) { return pq_application_main(argc, argv); }
