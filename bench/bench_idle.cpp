// Idle CPU of the game window: the process CPU time used over a stretch of real time by a
// still screen, drawn every frame (render interval 1, the anchor) and every third frame
// (interval 3, what the frame-rate saver switches to when nobody touches the screen). Both run
// in the same process, one after the other, at the 60 frames a second target with the
// wall-clock loop. The window is SDL's offscreen one, so this runs without a display; set
// PLIMSY_BENCH_IDLE_SECONDS to measure longer (5 s each by default).
#include <benchmark/benchmark.h>

#ifdef PLIMSY_HAVE_SDL_BACKEND
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "runtime/Camera.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "runtime/RealTimeLoop.h"
#include "runtime/Runtime.h"
#include "runtime/Scene.h"
#include "runtime/SceneManager.h"
#include "runtime/Text.h"
#include "runtime/sdl/SdlBackend.h"

namespace {

using namespace plimsy;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A screen like the main view: a background, a logo, a grid of letter tiles and some labels.
void BuildScreen(Scene& scene) {
    GameObject* bg = scene.CreateObject("Background");
    bg->AddComponent<Image>()->SetSize({750, 1334});
    bg->GetComponent<Image>()->SetVertexColors(
        {Color{0.5f, 0.7f, 1, 1}, Color{0.5f, 0.7f, 1, 1}, Color{0.9f, 0.95f, 1, 1}, Color{0.9f, 0.95f, 1, 1}});
    GameObject* logo = scene.CreateObject("Logo");
    logo->SetLocalPosition({0, 420});
    logo->AddComponent<Image>("icons/plimsy")->SetSize({260, 260});
    const char* letters = "PLIMSYWORDSEARCH";
    for (int i = 0; i < 16; ++i) {
        GameObject* tile = scene.CreateObject("Tile");
        tile->SetLocalPosition({-225.f + 150.f * static_cast<float>(i % 4), 100.f - 150.f * static_cast<float>(i / 4)});
        tile->AddComponent<Image>()->SetSize({130, 130});
        GameObject* letter = scene.CreateObject("Letter", tile);
        auto* t = letter->AddComponent<Text>(std::string(1, letters[i]), 72);
        t->SetSize({130, 130});
        t->SetBold(true);
        t->SetColor({0.2f, 0.25f, 0.5f, 1});
    }
    GameObject* label = scene.CreateObject("Label");
    label->SetLocalPosition({0, -560});
    label->AddComponent<Text>("Find the hidden words · Level 12", 40)->SetSize({700, 80});
}

void BM_IdleWindowCpu(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlBackendOptions options;
    options.sound = false;
    options.assetsDir = std::string(PLIMSY_SOURCE_DIR) + "/assets";
    std::string error;
    auto backend = SdlBackend::Create(options, error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    Runtime runtime(*backend);
    runtime.Scenes().RegisterScene("Idle", BuildScreen);
    runtime.Scenes().LoadScene("Idle");
    RealTimeLoop loop(runtime);
    const char* env = std::getenv("PLIMSY_BENCH_IDLE_SECONDS");
    const double seconds = env ? std::atof(env) : 5.0;

    auto measure = [&](int interval) {
        runtime.SetRenderInterval(interval);
        for (int i = 0; i < 30; ++i) loop.Step();  // settle: textures made, glyphs cached
        const double cpu0 = CpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        double wall = 0;
        while (wall < seconds) {
            loop.Step();
            wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        }
        return (CpuSeconds() - cpu0) / wall;  // CPU seconds per real second
    };
    for (auto _ : state) {
        const double every = measure(1), third = measure(3);
        state.SetIterationTime(2 * seconds);
        state.counters["cpu_interval1_pct"] = every * 100;
        state.counters["cpu_interval3_pct"] = third * 100;
        state.counters["ratio_3_to_1"] = every > 0 ? third / every : 0;
    }
    state.SetLabel("renderer " + backend->RendererName());
}
BENCHMARK(BM_IdleWindowCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
#endif

BENCHMARK_MAIN();
