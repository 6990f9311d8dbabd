#include "app/console.hpp"

#include "app/engine_setup.hpp"

namespace mm {

LiveConsole::LiveConsole(Engine& engine, Store& store) : runner_(engine, store, out_) { add_all_commands(runner_); }

std::string LiveConsole::run(const std::string& line) {
  out_.str({});
  out_.clear();
  int passed = runner_.passed();
  try {
    runner_.execute(line);
  } catch (const ScenarioError& e) {
    return out_.str() + "error: " + e.what();
  } catch (const std::exception& e) {
    // A command's own failure (a behaviour threw, a file went missing): the game goes on.
    return out_.str() + "error: " + e.what();
  }
  std::string reply = out_.str();
  while (!reply.empty() && reply.back() == '\n') reply.pop_back();
  if (!reply.empty()) return reply;
  return runner_.passed() > passed ? "expect held" : "ok";
}

}  // namespace mm
