// The writer's share of one node write — read the stored node, change it, write it out — as
// the node widens. With a keyed node the cost grows with the node's size; the ordered JSON
// the node used before searched its members one by one and grew with their square.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "nodes/NodeDocument.h"
#include "nodes/NodeWrite.h"

namespace {

using tintrix::server::NodeDocument;
using tintrix::server::NodeValue;
using tintrix::server::NodeWrite;

std::string WideNode(std::int64_t keys) {
  std::string text = "{";
  for (std::int64_t i = 0; i < keys; ++i)
    text += (i == 0 ? "\"k" : ",\"k") + std::to_string(i) + "\":" + std::to_string(i);
  return text + "}";
}

void PatchOneKey(benchmark::State& state) {
  const std::string stored = WideNode(state.range(0));
  for (auto _ : state) {
    NodeDocument document = NodeWrite::Load(stored);
    document.Set({"k7"}, NodeValue::Scalar("1"));
    benchmark::DoNotOptimize(document.Root().Dump());
  }
}
BENCHMARK(PatchOneKey)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(5500)->Unit(benchmark::kMicrosecond);

// A body naming every key of the node.
void PatchEveryKey(benchmark::State& state) {
  const std::string stored = WideNode(state.range(0));
  const NodeValue children = NodeValue::Parse(stored, 32);
  for (auto _ : state) {
    NodeDocument document = NodeWrite::Load(stored);
    children.ForEachMember(
        [&](const std::string& key, const NodeValue& value) { document.Set({key}, value); });
    benchmark::DoNotOptimize(document.Root().Dump());
  }
}
BENCHMARK(PatchEveryKey)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(5500)->Unit(benchmark::kMicrosecond);

// The previous representation, for comparison.
void OrderedJsonPatchOneKey(benchmark::State& state) {
  const std::string stored = WideNode(state.range(0));
  for (auto _ : state) {
    auto document = nlohmann::ordered_json::parse(stored);
    document["k7"] = 1;
    benchmark::DoNotOptimize(document.dump());
  }
}
BENCHMARK(OrderedJsonPatchOneKey)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(5500)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
