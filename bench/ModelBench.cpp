// The grid model's two hot calls and the settings fields' conversion, per call.

#include <vorn/picker/ColorGrid.h>
#include <vorn/toolkit/SysUtils.h>

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <string>

using namespace vorn;

namespace {

constexpr int kBatch = 256; // calls per iteration, so the loop's own cost does not count

struct TPoint32 {
    int32_t x, y;
};

// Points over the picker and a margin around it, bevel and outside included, in a fixed order.
std::array<TPoint32, kBatch> Points(int width, int height)
{
    std::mt19937 random(6);
    std::uniform_int_distribution<int32_t> x(-8, width + 8), y(-8, height + 8);
    std::array<TPoint32, kBatch> points {};
    for (TPoint32& p : points)
        p = { x(random), y(random) };
    return points;
}

void CellAt(benchmark::State& state)
{
    TGridParams grid;
    const TGridSize size = GridSize(grid);
    const auto points = Points(size.Width, size.Height);
    for (auto _ : state) {
        benchmark::DoNotOptimize(grid); // the parameters may change between calls
        for (const TPoint32& p : points)
            benchmark::DoNotOptimize(::CellAt(grid, p.x, p.y, size.Width, size.Height));
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(CellAt);

void GetCell(benchmark::State& state)
{
    TGridParams grid;
    for (auto _ : state) {
        benchmark::DoNotOptimize(grid);
        for (int index = 0; index < kBatch; ++index)
            benchmark::DoNotOptimize(::GetCell(grid, static_cast<uint16_t>(index * 2 + 1)));
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(GetCell);

void StrToIntText(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(StrToInt(text));
        } catch (const EConvertError& e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["chars"] = static_cast<double>(text.size());
}

constexpr size_t kMiB = 1 << 20;

[[maybe_unused]] const bool kRegistered = [] {
    // What the settings fields hold, then what a paste can put there: a mebibyte that converts after
    // skipping its spaces, and one whose digits overflow (the error message carries the whole text).
    const std::pair<const char*, std::string> cases[] = {
        { "StrToInt/short", "10" },
        { "StrToInt/short_hex", "$ffffff" },
        { "StrToInt/short_invalid", "abc" },
        { "StrToInt/long_decimal", "-2147483648" },
        { "StrToInt/long_1MiB_spaces", std::string(kMiB - 2, ' ') + "12" },
        { "StrToInt/long_1MiB_digits_invalid", std::string(kMiB, '7') },
    };
    for (const auto& [name, text] : cases)
        benchmark::RegisterBenchmark(name, StrToIntText, text);
    return true;
}();

} // namespace
