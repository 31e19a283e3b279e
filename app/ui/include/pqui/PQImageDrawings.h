#pragma once

// The one registration point of the named pictures' drawings: gives every picture the
// application draws its drawing in the kit's image library. Safe to call again; the classes
// that draw named pictures call it when they are made, the program at start.
void pq_register_image_drawings();
