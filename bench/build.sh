# Sourced by the benchmark scripts: the repository and the build folder
# (BUILD, default build-bench); ConfigureBench sets up a Release build with
# the benchmarks and no tests, BuildBench TARGET... builds targets of it.
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD:-$repo/build-bench}"

ConfigureBench() {
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DISSUEVIEW_BENCH=ON -DISSUEVIEW_TESTS=OFF >/dev/null
}

BuildBench() {
  cmake --build "$build" -j4 --target "$@" >/dev/null
}
