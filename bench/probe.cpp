/*
 * Times repeated calls to teskProbe, which is defined elsewhere.
 */
#include <benchmark/benchmark.h>
int teskProbe();
static void BM_P(benchmark::State& s){for(auto _:s) benchmark::DoNotOptimize(teskProbe());}
BENCHMARK(BM_P);
BENCHMARK_MAIN();
