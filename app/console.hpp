#pragma once
// The in-game developer console of a windowed run: scenario-runner commands (teleport, set,
// damage, expect, print, ...) on the live engine, one line at a time. The debug overlay's
// console hook calls run().
#include <sstream>
#include <string>

#include "app/scenario.hpp"

namespace mm {

class LiveConsole {
 public:
  // Every module's commands; the engine and store must outlive the console.
  LiveConsole(Engine& engine, Store& store);

  // Runs one line. The reply is what the command printed; "ok" (or "expect held") when it
  // printed nothing; "error: ..." for a bad line (unknown command, target, field, ...).
  std::string run(const std::string& line);

  ScenarioRunner& runner() { return runner_; }

 private:
  std::ostringstream out_;
  ScenarioRunner runner_;
};

}  // namespace mm
