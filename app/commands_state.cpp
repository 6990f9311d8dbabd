/*
 * Gives scenarios three ways to look at the state of the engine and the store together: print its
 * hash, compare that hash with a known one, or write the full text to a file. The hash shows only
 * that two runs differ; dumping both runs and comparing the files shows where.
 */
#include "app/commands_state.hpp"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "app/command_args.hpp"
#include "app/state_hash.hpp"

namespace mm {

namespace {

using Args = ScenarioRunner::Args;

// Uppercase digits are refused here because the command below compares plain text, where AB and ab
// differ.
bool is_hash(const std::string& s) {
  if (s.size() != 16) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

void add_state_commands(ScenarioRunner& runner) {
  runner.add_command("state-hash", [](ScenarioRunner& r, const Args& a) {
    arg::need(a, 0, "state-hash");
    r.out() << "state-hash: " << hash_hex(state_hash(r.engine(), &r.store())) << " (frame " << r.engine().time().frame
            << ")\n";
  });
  runner.add_command("expect state-hash", [](ScenarioRunner& r, const Args& a) {
    const char* usage = "expect state-hash HASH";
    arg::need(a, 1, usage);
    // A malformed hash is a mistake in the scenario, so it throws before any state is hashed.
    if (!is_hash(a[0].text))
      throw ScenarioError("'" + a[0].text + "' is not a state hash: 16 lowercase hex digits (usage: " + usage + ")");
    std::string found = hash_hex(state_hash(r.engine(), &r.store()));
    r.expect(found == a[0].text, "state hash " + a[0].text, found);
  });
  runner.add_command("state-dump", [](ScenarioRunner& r, const Args& a) {
    arg::need(a, 1, "state-dump FILE");
    std::filesystem::path file = a[0].text;
    // Opening truncates: an earlier dump at this path is replaced. The folder must already exist.
    std::ofstream out(file);
    if (!out) throw ScenarioError("state-dump: cannot write " + file.string());
    out << state_text(r.engine(), &r.store());
    if (!out) throw ScenarioError("state-dump: writing " + file.string() + " failed");
  });
}

}  // namespace mm
