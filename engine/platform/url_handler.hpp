#pragma once
// Opening web addresses in the desktop's browser.
#include <string>

#include "engine/core/engine.hpp"

namespace mm {

// Starts the desktop's URL handler (xdg-open) with the address as one argument; no shell.
// True when the handler started.
bool launch_url_handler(const std::string& url);
// The engine's URL opener for a desktop run: launch_url_handler, with a warning in `log`
// when no handler could be started.
UrlOpener desktop_url_opener(Log& log);

}  // namespace mm
