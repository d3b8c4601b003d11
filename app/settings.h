#pragma once

#include <optional>

// The program's one setting, the zoom the user chose with Ctrl+Plus and Ctrl+Minus, kept in
// "sparvel/sparvel.conf" under the user's config folder ($XDG_CONFIG_HOME, ~/.config). None
// while the user has made no choice or has gone back to the desktop's with Ctrl+0.
std::optional<double> RememberedZoom();
void RememberZoom(std::optional<double> zoom);
