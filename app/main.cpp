// metromorph: the game, a headless run, or a scenario.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>

#include <CLI/CLI.hpp>

#include "app/engine_setup.hpp"
#include "app/scenario.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/content.hpp"
#include "engine/store/store.hpp"

namespace {

struct Options {
  bool headless = false;
  std::string script;
  std::string data_dir;
  std::string content_dir = MM_CONTENT_DIR;
  std::uint64_t seed = 0;
  long frames = 600;
  bool quiet = false;
};

// A fresh folder for a scenario's store, removed when the run ends.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "metromorph-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

std::unique_ptr<mm::Store> open_store(const std::filesystem::path& folder, mm::Engine& engine) {
  mm::StoreDef def;
  def.folder = folder;
  def.on_warning = [&engine](const std::string& w) { engine.log().warning(w); };
  return mm::Store::open(def);
}

int run_scenario(const Options& o) {
  TempFolder temp;
  std::filesystem::path folder = o.data_dir.empty() ? temp.path : std::filesystem::path(o.data_dir);
  mm::EngineConfig config{o.content_dir, o.seed, !o.quiet};
  mm::Engine engine(config);
  auto store = open_store(folder, engine);
  engine.set_store(store.get());
  // A scenario never launches a browser: the request is logged, where `expect log` sees it.
  engine.set_url_opener([&engine](const std::string& url) { engine.log().info("url handler: " + url); });
  mm::install_systems(engine, mm::EngineSetup{true});
  mm::ScenarioRunner runner(engine, *store, std::cout);
  mm::add_all_commands(runner);
  return runner.run_file(o.script);
}

int run_headless(const Options& o) {
  std::filesystem::path folder = o.data_dir.empty() ? mm::default_data_folder() : std::filesystem::path(o.data_dir);
  mm::Engine engine(mm::EngineConfig{o.content_dir, o.seed, !o.quiet});
  auto store = open_store(folder, engine);
  engine.set_store(store.get());
  mm::install_systems(engine, mm::EngineSetup{true});
  const auto& build = engine.content().build_list();
  if (build.empty()) {
    std::cerr << "metromorph: no scenes to run (" << (engine.content().dir() / "build.json").string() << ")\n";
    return 1;
  }
  if (!engine.load_scene_now(build.front())) return 1;
  for (long i = 0; i < o.frames && !engine.quit_requested(); ++i) engine.frame(1.0 / 60.0);
  std::cout << "metromorph: ran " << o.frames << " frames headless; scene '"
            << (engine.scene() ? engine.scene()->name() : "(none)") << "', game time "
            << engine.time().time << " s, " << engine.log().count(mm::LogLevel::Error) << " errors\n";
  return engine.log().count(mm::LogLevel::Error) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App app{"Metromorph: a robot in a city that turns into a car, a bus or a helicopter."};
  app.add_flag("--headless", o.headless, "Run without a window, sound or GPU");
  app.add_option("--script", o.script, "Run a scenario file (implies --headless)")->check(CLI::ExistingFile);
  app.add_option("--data-dir", o.data_dir, "Folder of the saved progress (default: the user's data folder)");
  app.add_option("--content-dir", o.content_dir, "Folder of the scene files")->check(CLI::ExistingDirectory);
  app.add_option("--seed", o.seed, "Seed of the random generator");
  app.add_option("--frames", o.frames, "Frames to run headless without a script")->check(CLI::PositiveNumber);
  app.add_flag("--quiet", o.quiet, "Do not echo the debug log to the terminal");
  CLI11_PARSE(app, argc, argv);

  mm::register_all_types();
  if (!o.script.empty()) return run_scenario(o);
  if (o.headless) return run_headless(o);
  std::cerr << "metromorph: the game window is not built yet, so the game cannot be played in a window.\n"
               "What runs now, without a window:\n"
               "  metromorph --headless            runs the first scene for --frames frames\n"
               "  metromorph --script FILE         runs a scenario (see tests/scenarios/)\n";
  return 2;
}
