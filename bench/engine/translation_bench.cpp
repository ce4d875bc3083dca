// Cost of the languages: reading every catalogue the build compiled (what the game does once at
// launch, before its first frame), and a switch of language that re-translates a screenful of
// labels (what a tap on the settings' language entry costs in its frame).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/translator.h"
#include "engine/ui/text.h"

namespace {

const std::vector<std::string> kLanguages = {"de", "fr", "es", "pt", "it", "nl"};

void BM_ReadEveryCatalogue(benchmark::State& state) {
  for (auto _ : state) {
    engine::Translator translator;
    for (const std::string& code : kLanguages) {
      if (!translator.Preload(code)) state.SkipWithError("a catalogue is missing");
    }
    benchmark::DoNotOptimize(translator.version());
  }
}
BENCHMARK(BM_ReadEveryCatalogue)->Unit(benchmark::kMillisecond);

void BM_SwitchLanguageOfLabels(benchmark::State& state) {
  engine::Engine::Options o;
  o.seed = 1;
  o.echoLog = false;
  o.httpWorkers = 1;
  o.autosaveSeconds = 0;
  engine::Engine e(o);
  const char* texts[] = {"Settings", "Language", "Vibration", "Notifications", "Red",
                         "Blue",     "Practice", "Speed",     "Survival",      "Close"};
  std::vector<engine::Text*> labels;
  for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
    auto& t = e.world().CreateObject("Label").AddComponent<engine::Text>();
    t.SetText(texts[i % 10]);
    labels.push_back(&t);
  }
  for (const std::string& code : kLanguages)
    e.translator().Preload(code);
  std::size_t next = 0;
  for (auto _ : state) {
    e.translator().Use(kLanguages[next++ % kLanguages.size()]);
    for (engine::Text* t : labels)
      benchmark::DoNotOptimize(t->text().size());
  }
}
BENCHMARK(BM_SwitchLanguageOfLabels)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
