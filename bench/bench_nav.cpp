// Navigation mesh: building a 600 m x 600 m city, path queries between street points, and
// loading the same mesh from the disk cache.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "engine/nav/navmesh.hpp"

namespace {

// 20 x 10 blocks of 22 m x 50 m, 10 to 40 m tall, on 8 m and 10 m streets.
mm::NavGeometry city() {
  mm::NavGeometry g;
  // The second argument is a half size: 300 each way gives the 600 m square.
  g.add_plane({0, 0, 0}, {300, 300});
  for (int i = 0; i < 20; ++i) {
    for (int j = 0; j < 10; ++j) {
      // The remainder runs from 0 to 30, so heights run from 10 to 40 m and are the same on every
      // run. Block i = 3, j = 2 gives 47 % 31 = 16, so 26 m.
      const float height = 10.0f + static_cast<float>((i * 7 + j * 13) % 31);
      // Centring the box at half its height puts its base on the ground plane. Centres 30 m and 60
      // m apart, less the 22 m and 50 m footprint, leave the 8 m and 10 m streets.
      g.add_box({-285.0f + 30.0f * i, height / 2, -270.0f + 60.0f * j}, {11.0f, height / 2, 25.0f});
    }
  }
  return g;
}

// Draws whole-metre points and keeps those for which the mesh finds a nearby point, redrawing the
// others. The fixed seed repeats the sequence on each run. The loop ends only when count points
// are accepted, so the mesh must cover some of the square.
std::vector<glm::vec3> street_points(const mm::NavMesh& mesh, int count) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(-300, 299);
  std::vector<glm::vec3> points;
  while (static_cast<int>(points.size()) < count) {
    const glm::vec3 p(coord(rng), 0, coord(rng));
    if (mesh.nearest_point(p)) points.push_back(p);
  }
  return points;
}

void BM_BuildCity(benchmark::State& state) {
  const mm::NavGeometry geometry = city();
  mm::NavBuildSettings settings;
  // Benchmark arguments are integers, so the cell size is passed in decimetres: 5 becomes 0.5 m
  // and 3 becomes 0.3 m.
  settings.cell_size = static_cast<float>(state.range(0)) / 10.0f;
  std::string error;
  for (auto _ : state) {
    auto mesh = mm::NavMesh::build(geometry, settings, &error);
    if (!mesh) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(mesh);
    if (mesh) state.counters["polygons"] = mesh->stats().polygons;
  }
}
BENCHMARK(BM_BuildCity)->Arg(5)->Arg(3)->ArgName("cell_dm")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindPath(benchmark::State& state) {
  auto mesh = mm::NavMesh::build(city(), {});
  // Each query joins two neighbouring points in the list, so 10,001 points make 10,000 queries.
  const std::vector<glm::vec3> points = street_points(*mesh, 10001);
  mm::NavPath path;
  int complete = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter reports the successful queries of one pass and doesn't
    // grow with the number of iterations.
    complete = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) complete += mesh->find_path(points[i], points[i + 1], path);
    benchmark::DoNotOptimize(path);
  }
  state.counters["complete"] = complete;
  // The flags multiply the query count by the iterations, divide by the time and invert, giving
  // seconds per query: a 50 ms pass over 10,000 queries shows as 5 us.
  state.counters["per_query"] =
      benchmark::Counter(static_cast<double>(points.size() - 1),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindPath)->Unit(benchmark::kMillisecond);

void BM_LoadFromCache(benchmark::State& state) {
  const mm::NavGeometry geometry = city();
  const auto dir = std::filesystem::temp_directory_path() / ("mm_bench_nav_" + std::to_string(::getpid()));
  mm::NavCacheInfo info;
  // This untimed call fills the cache folder, so the timed calls below can read the mesh from it.
  mm::NavMesh::load_or_build(geometry, {}, dir, &info);
  for (auto _ : state) {
    auto mesh = mm::NavMesh::load_or_build(geometry, {}, dir, &info);
    if (!info.from_cache) state.SkipWithError("the cache was not used");
    benchmark::DoNotOptimize(mesh);
  }
  // The size has to be read before the folder is removed.
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(info.file));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
