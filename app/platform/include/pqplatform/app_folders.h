#pragma once

#include <string>

namespace pq {

// $XDG_DATA_HOME/pressola, else ~/.local/share/pressola; empty when no home is known.
std::string application_support_path();
// $XDG_CONFIG_HOME/pressola, else ~/.config/pressola; empty when no home is known.
std::string configuration_path();
// $XDG_STATE_HOME/pressola, else ~/.local/state/pressola; empty when no home is known.
std::string state_path();
// $XDG_RUNTIME_DIR/pressola; empty when the variable holds no absolute path
// (the folder has no fallback below home: the caller picks one).
std::string runtime_path();

// Creates the folder and every missing parent with mode 0700; true when it is
// a folder afterwards.
bool make_private_folders(const std::string& path);

}  // namespace pq
