// Store costs: a committed write (one key, many keys) and a read from memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/store.hpp"

namespace {

namespace fs = std::filesystem;

// A store in a fresh temporary folder, removed with it.
struct BenchStore {
  // The process id keeps benchmark programs running side by side out of each other's folder, and
  // removing the folder first clears anything left under the same id. Two BenchStore objects alive
  // in one process would share the folder, so each benchmark holds just one.
  BenchStore() {
    folder = fs::temp_directory_path() / ("mm_bench_store_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    mm::StoreDef def;
    def.folder = folder;
    def.on_warning = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    store = mm::Store::open(def);
  }
  ~BenchStore() {
    // The store is destroyed before its folder is deleted, so it is not left open on removed
    // files.
    store.reset();
    fs::remove_all(folder);
  }
  fs::path folder;
  std::unique_ptr<mm::Store> store;
};

void BM_SetIntOneKey(benchmark::State& state) {
  BenchStore bench;
  std::int32_t value = 0;
  // The value rises each time, so no write repeats the number already stored.
  for (auto _ : state) bench.store->set_int("coins", ++value);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntOneKey);

void BM_SetIntManyKeys(benchmark::State& state) {
  BenchStore bench;
  std::vector<std::string> keys;
  for (int i = 0; i < state.range(0); ++i) keys.push_back("item_unlocked_" + std::to_string(i));
  std::int32_t value = 0;
  std::size_t next = 0;
  for (auto _ : state) {
    bench.store->set_int(keys[next], ++value);
    // Steps through the keys in a circle, from 999 back to 0. The list must not be empty, as
    // keys[next] is read before this wrap.
    next = next + 1 == keys.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntManyKeys)->Arg(1000);

void BM_GetInt(benchmark::State& state) {
  BenchStore bench;
  std::vector<std::string> keys;
  for (int i = 0; i < state.range(0); ++i) {
    keys.push_back("item_unlocked_" + std::to_string(i));
    // Stored ahead of the timed loop, so each read below asks for a key that has a value.
    bench.store->set_int(keys.back(), i);
  }
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.store->get_int(keys[next]));
    next = next + 1 == keys.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt)->Arg(1000);

// 1,000 writes of different keys in a row (a shop's unlock list saved at once): the whole batch.
void BM_ThousandWrites(benchmark::State& state) {
  BenchStore bench;
  std::vector<std::string> keys;
  for (int i = 0; i < 1000; ++i) keys.push_back("item_unlocked_" + std::to_string(i));
  std::int32_t value = 0;
  for (auto _ : state) {
    // Raised once per pass, so every key receives a number different from the one it holds.
    ++value;
    for (const std::string& key : keys) bench.store->set_int(key, value);
  }
  // The reported time is for the whole batch, while the item rate counts single writes: a 20 ms
  // pass shows as 50,000 items per second.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandWrites)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
