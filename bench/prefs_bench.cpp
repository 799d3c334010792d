// Preferences store costs. Writes are timed one by one so the median and the 99th
// percentile can be reported (counters median_us, p99_us, max_us); the raw SQLite upsert
// with the same settings is the baseline for what the store adds on top.
#include "platform/core/MemoryPreferences.h"
#include "platform/prefs/SqlitePreferences.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Owns a temporary directory for one benchmark's store. Declare it before the store that uses it:
// locals are destroyed in reverse order, so the store closes before its files are deleted.
class BenchDir {
  public:
    BenchDir() {
        std::string pattern = (fs::temp_directory_path() / "bf-prefs-bench-XXXXXX").string();
        // mkdtemp replaces the X's in pattern in place, so on success pattern holds the real path.
        // On failure it returns null and the shared temporary directory is used instead.
        path_ = mkdtemp(pattern.data()) ? pattern : fs::temp_directory_path().string();
    }
    ~BenchDir() {
        // The error_code overloads report failure without throwing, which a destructor needs, and
        // a file that does not exist is no error.
        std::error_code ec;
        fs::remove_all(path_ + "/prefs.sqlite", ec);
        // In WAL mode SQLite can keep a -wal and a -shm file beside the database, so these have to
        // go before the directory can.
        fs::remove_all(path_ + "/prefs.sqlite-wal", ec);
        fs::remove_all(path_ + "/prefs.sqlite-shm", ec);
        // Not remove_all: this removes an empty directory only, so the fallback path is not wiped
        // along with other programs' files.
        fs::remove(path_, ec);
    }
    // A copy would delete the same directory a second time, possibly while the other object still
    // uses it.
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    std::string store() const { return path_ + "/prefs.sqlite"; }

  private:
    std::string path_;
};

// Roughly the keys a played game holds.
std::vector<std::string> gameKeys() {
    // The list comes to 68 keys: 8 here, 11 for each of the 5 lines, and 5 items. The names in
    // kWrittenKeys are among them, so writes to a filled store hit existing keys.
    std::vector<std::string> keys = {"EquipedItem", "Cash",       "ConsentPanel", "ConsentSet",
                                     "Privacy",     "EquipeItem", "CurrentItem",  "Sound"};
    for (int line = 1; line <= 5; ++line) {
        keys.push_back("Level_Number0" + std::to_string(line));
        for (int level = 0; level < 10; ++level)
            keys.push_back("levels_Bike" + std::to_string(line) + "0_" + std::to_string(level));
    }
    for (int line = 0; line < 5; ++line)
        keys.push_back("BuyItem_" + std::to_string(line));
    return keys;
}

void fill(bf::Preferences& prefs, const std::vector<std::string>& keys) {
    for (const std::string& key : keys)
        prefs.setInt(key, 1);
    // These two are not in the key list, so a filled store holds 70 entries. G_Sound is the one
    // the float benchmark overwrites.
    prefs.setFloat("G_Sound", 0.5f);
    prefs.setFloat("G_Music", 0.5f);
}

void reportLatencies(benchmark::State& state, std::vector<double>& micros) {
    // Without samples the indices below would read past the end.
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    // For 20,000 samples the median is element 10000 and the 99th percentile element 19800, which
    // leaves 199 slower writes above it.
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
}

template <typename Write> void timeWrites(benchmark::State& state, Write write) {
    std::vector<double> micros;
    // Room for all samples up front, so the vector does not reallocate between writes.
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    int value = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // The value is raised before the call, so writes see 1, 2, 3 and so on. The float
        // benchmark divides by it and relies on it not being 0.
        write(++value);
        auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    reportLatencies(state, micros);
}

// The game writes a handful of keys over and over: counters, unlocks, volumes.
constexpr std::array<const char*, 4> kWrittenKeys = {"Level_Number01", "levels_Bike10_3",
                                                     "EquipedItem", "Cash"};

void BM_Prefs_SqliteSetInt(benchmark::State& state) {
    BenchDir dir;
    bf::SqlitePreferences prefs(dir.store());
    fill(prefs, gameKeys());
    timeWrites(state, [&](int value) { prefs.setInt(kWrittenKeys[value % 4], value); });
}
// The fixed count gives the three write benchmarks equally many samples, and enough of them for a
// 99th percentile.
BENCHMARK(BM_Prefs_SqliteSetInt)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_Prefs_SqliteSetFloat(benchmark::State& state) {
    BenchDir dir;
    bf::SqlitePreferences prefs(dir.store());
    fill(prefs, gameKeys());
    timeWrites(state, [&](int value) { prefs.setFloat("G_Sound", 1.0f / float(value)); });
}
BENCHMARK(BM_Prefs_SqliteSetFloat)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// Baseline: the bare prepared upsert under the same journal settings.
void BM_Prefs_RawSqliteUpsert(benchmark::State& state) {
    BenchDir dir;
    sqlite3* db = nullptr;
    sqlite3_open(dir.store().c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                 "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT, value) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    // Prepared once outside the loop, so parsing the SQL is not part of the measured write.
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs VALUES (?1, 'int', ?2) ON CONFLICT (key)"
                       " DO UPDATE SET kind = excluded.kind, value = excluded.value",
                       -1, &upsert, nullptr);
    timeWrites(state, [&](int value) {
        // SQLITE_STATIC tells SQLite not to copy the text, which requires it to stay alive. The
        // keys are string literals, so it does.
        sqlite3_bind_text(upsert, 1, kWrittenKeys[value % 4], -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, value);
        // No transaction is open, so each step commits by itself.
        sqlite3_step(upsert);
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(upsert);
    });
    // sqlite3_close refuses to close a connection that still has unfinalized statements, so this
    // comes first.
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_Prefs_RawSqliteUpsert)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// Store is the concrete type, so the compiler may resolve getInt without going through the
// Preferences interface.
template <typename Store> void readAll(benchmark::State& state, Store& prefs, bool present) {
    std::vector<std::string> keys = gameKeys();
    // The suffix turns every key into one that fill never wrote, while the number of keys stays
    // the same.
    if (!present) {
        for (std::string& key : keys)
            key += "_missing";
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(prefs.getInt(keys[i]));
        if (++i == keys.size()) i = 0;
    }
}

void BM_Prefs_SqliteGetInt(benchmark::State& state) {
    BenchDir dir;
    bf::SqlitePreferences prefs(dir.store());
    fill(prefs, gameKeys());
    readAll(state, prefs, state.range(0) != 0);
}
BENCHMARK(BM_Prefs_SqliteGetInt)->Arg(1)->Arg(0)->ArgName("present");

void BM_Prefs_SqliteHasKey(benchmark::State& state) {
    BenchDir dir;
    bf::SqlitePreferences prefs(dir.store());
    fill(prefs, gameKeys());
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.hasKey("ConsentSet"));
}
BENCHMARK(BM_Prefs_SqliteHasKey);

// Baseline for reads: the memory store alone, without the virtual call through Preferences.
void BM_Prefs_MemoryGetInt(benchmark::State& state) {
    bf::MemoryPreferences prefs;
    fill(prefs, gameKeys());
    readAll(state, prefs, true);
}
BENCHMARK(BM_Prefs_MemoryGetInt);

// Start-up: inspecting, opening and loading a store with the game's keys.
void BM_Prefs_SqliteOpen(benchmark::State& state) {
    BenchDir dir;
    {
        // The inner scope closes the store, so the loop opens one that is already filled on disk.
        bf::SqlitePreferences prefs(dir.store());
        fill(prefs, gameKeys());
    }
    for (auto _ : state) {
        // The store is also destroyed in each iteration, so the time covers opening, the first
        // read and closing.
        bf::SqlitePreferences prefs(dir.store());
        benchmark::DoNotOptimize(prefs.getInt("Cash"));
    }
}
BENCHMARK(BM_Prefs_SqliteOpen)->Unit(benchmark::kMicrosecond);

} // namespace
