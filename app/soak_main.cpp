// metromorph-soak: the demo pilot plays the same levels several rounds in a row in one headless
// process. A round's numbers are taken at the same points each round: the live object count
// (every scene object in the process) each time the level selection comes up, and the resident
// memory when the round's last level has ended. The run fails on any error line in the log,
// on a live object count that grew from one round to the next at the same point, and on
// resident memory growing more than 5 % from the second round to the last.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/engine_setup.hpp"
#include "app/pilot.hpp"
#include "app/state_hash.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/data/content.hpp"
#include "engine/store/store.hpp"
#include "state/scenes.hpp"

namespace {

// Resident memory of this process, bytes (0 when /proc cannot be read).
std::size_t resident_bytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long size = 0, resident = 0;
  int n = std::fscanf(f, "%lu %lu", &size, &resident);
  std::fclose(f);
  return n == 2 ? resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

// Bytes the allocator has handed out and not had back (what the program holds, not counting
// the allocator's own free lists).
std::size_t heap_in_use() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

struct Round {
  std::vector<std::size_t> at_selection;  // live objects each time the level selection came up
  std::size_t resident = 0;               // bytes at the round's end
  std::size_t heap = 0;                   // bytes in use at the round's end
  long frames = 0;
  int complete = 0;
  int levels = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  std::string levels = "1-10";
  double frame_time = 1.0 / 60.0;
  std::uint64_t seed = 0;
  std::string content_dir = MM_CONTENT_DIR;
  bool flow = false;
  CLI::App app{"Soak: the demo pilot plays levels several rounds in a row headless; checks for leaks and errors."};
  app.add_option("--rounds", rounds, "Rounds (default 3)")->check(CLI::Range(1, 100));
  app.add_option("--levels", levels, "Levels A-B each round (default 1-10)");
  app.add_option("--frame-time", frame_time, "Seconds per frame (default 1/60)")->check(CLI::Range(0.001, 0.1));
  app.add_option("--seed", seed, "Seed of the random generator");
  app.add_option("--content-dir", content_dir, "Folder of the scene files")->check(CLI::ExistingDirectory);
  app.add_flag("--flow", flow, "Print the pilot's flow of every level");
  CLI11_PARSE(app, argc, argv);

  mm::PilotPlan plan;
  std::string error;
  if (!mm::parse_pilot_levels(levels, plan, error)) {
    std::cerr << "metromorph-soak: --levels: " << error << "\n";
    return 2;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "metromorph-soak-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::cerr << "metromorph-soak: cannot make a temporary folder for the store\n";
    return 1;
  }
  const std::filesystem::path folder = pattern;

  int status = 0;
  {
    mm::register_all_types();
    mm::Engine engine(mm::EngineConfig{seed, false});
    mm::install_content(engine, content_dir);
    mm::StoreDef def;
    def.folder = folder;
    def.on_warning = [&engine](const std::string& w) { engine.log().warning(w); };
    auto store = mm::Store::open(def);
    engine.set_store(store.get());
    engine.set_url_opener([&engine](const std::string& url) {
      engine.log().info("url handler: " + url);
      return true;
    });
    mm::install_systems(engine, mm::EngineSetup{true, folder / "cache"});

    std::vector<Round> done;
    const long cap =
        static_cast<long>((plan.last_level - plan.first_level + 1) * (plan.give_up_after + 120.0) / frame_time);
    for (int r = 1; r <= rounds; ++r) {
      std::ostringstream lines;
      mm::Pilot& pilot = mm::attach_pilot(engine, plan, flow ? std::cout : lines);
      Round round;
      const mm::Scene* sampled = nullptr;  // the level selection scene counted last
      for (; round.frames < cap && !pilot.finished(); ++round.frames) {
        engine.frame(frame_time);
        const mm::Scene* scene = engine.scene();
        // Once per visit, a frame after it went live (its starts have run).
        if (scene && scene != sampled && scene->name() == mm::scenes::kLevelSelection && !engine.pending_load()) {
          sampled = scene;
          round.at_selection.push_back(mm::SceneObject::live_count());
        }
        if (scene && scene->name() != mm::scenes::kLevelSelection) sampled = nullptr;
      }
      // Free memory the allocator still holds goes back first, so the figure is what is live,
      // not the round's high-water mark (a busier fight late in a round is no leak).
#ifdef __GLIBC__
      malloc_trim(0);
#endif
      round.resident = resident_bytes();
      round.heap = heap_in_use();
      round.levels = static_cast<int>(pilot.results().size());
      for (const auto& l : pilot.results()) round.complete += l.complete ? 1 : 0;
      std::size_t least = 0, most = 0;
      for (std::size_t i = 0; i < round.at_selection.size(); ++i) {
        least = i == 0 ? round.at_selection[i] : std::min(least, round.at_selection[i]);
        most = std::max(most, round.at_selection[i]);
      }
      // glibc's count; another allocator (a sanitizer's) leaves it at 0.
      const std::string heap = round.heap > 0 ? fmt::format("{:.1f} MiB", round.heap / 1048576.0) : "unknown";
      std::cout << fmt::format(
          "soak round {}: {} levels ({} complete), {} frames, live objects at the level selection {}-{} ({} visits), "
          "{} now, resident {:.1f} MiB, heap in use {}, {} errors in the log so far\n",
          r, round.levels, round.complete, round.frames, least, most, round.at_selection.size(),
          mm::SceneObject::live_count(), round.resident / 1048576.0, heap, engine.log().count(mm::LogLevel::Error));
      if (!pilot.finished()) {
        std::cout << "soak: round " << r << " stopped after " << round.frames
                  << " frames, before its last level's end\n";
        status = 1;
        break;
      }
      if (!done.empty()) {
        const Round& before = done.back();
        for (std::size_t i = 0; i < std::min(before.at_selection.size(), round.at_selection.size()); ++i)
          if (round.at_selection[i] > before.at_selection[i]) {
            std::cout << fmt::format(
                "soak: live objects grew at level-selection visit {} from round {} to {}: {} -> {}\n", i + 1, r - 1, r,
                before.at_selection[i], round.at_selection[i]);
            status = 1;
          }
        if (before.at_selection.size() != round.at_selection.size()) {
          std::cout << fmt::format("soak: round {} came to the level selection {} times, round {} {} times\n", r - 1,
                                   before.at_selection.size(), r, round.at_selection.size());
          status = 1;
        }
      }
      done.push_back(round);
    }
    if (done.size() >= 3) {
      const double second = static_cast<double>(done[1].resident), last = static_cast<double>(done.back().resident);
      const double growth = second > 0 ? (last - second) / second * 100.0 : 0.0;
      std::cout << fmt::format("soak: resident memory from round 2 to round {}: {:+.2f} %\n", done.size(), growth);
      if (growth > 5.0) {
        std::cout << "soak: resident memory grew more than 5 %\n";
        status = 1;
      }
    }
    const std::size_t errors = engine.log().count(mm::LogLevel::Error);
    if (errors > 0) {
      std::cout << "soak: " << errors << " error lines in the log, the first:\n";
      const mm::Log& log = engine.log();
      for (auto it = log.begin_since(0); it != log.end(); ++it)
        if (it->level == mm::LogLevel::Error) {
          std::cout << "  " << it->text << "\n";
          break;
        }
      status = 1;
    }
    std::cout << "state-hash: " << mm::hash_hex(mm::state_hash(engine, store.get())) << " (frame "
              << engine.time().frame << ")\n";
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::cout << "soak: " << (status == 0 ? "1 passed, 0 failed" : "0 passed, 1 failed") << "\n";
  return status;
}
