#pragma once

namespace horavel::app {

// The title of every message box and of the main window.
inline constexpr const char* kAppTitle = "Horavel Rezevi";

}  // namespace horavel::app
