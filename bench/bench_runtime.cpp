// Frame cost of the runtime under the headless backend (recording renderer, virtual clock).
// The figure is the time per frame; read the scenes against the empty-frame anchor, and the
// render interval 3 run against interval 1 (two frames in three skip the whole render step).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "runtime/RenderPipeline.h"
#include "runtime/Runtime.h"
#include "runtime/Tween.h"
#include "runtime/TweenManager.h"
#include "runtime/headless/HeadlessApp.h"

namespace {

using namespace plimsy;

class Bobber : public Component {
protected:
    void Update() override {
        phase_ += GetRuntime().GetTime().DeltaTime();
        Owner().SetLocalPosition({Owner().LocalPosition().x, std::sin(phase_) * 10});
    }

private:
    float phase_ = 0;
};

void BuildScene(HeadlessApp& app, int count) {
    Runtime& rt = app.Rt();
    GameObject* root = rt.CreateObject("Root");
    for (int i = 0; i < count; ++i) {
        GameObject* o = rt.CreateObject("Item" + std::to_string(i), root);
        o->SetLocalPosition({static_cast<float>(i % 25) * 30 - 360, static_cast<float>(i / 25) * 30 - 600});
        o->AddComponent<Image>("tile")->SetSize({24, 24});
        o->AddComponent<Bobber>();
    }
    app.Frame();
}

void BM_FrameEmpty(benchmark::State& state) {
    HeadlessApp app;
    for (auto _ : state) app.Frame();
}
BENCHMARK(BM_FrameEmpty);

void BM_Frame1000ObjectsUpdatingWithImages(benchmark::State& state) {
    HeadlessApp app;
    BuildScene(app, 1000);
    for (auto _ : state) app.Frame();
    state.counters["draws/frame"] = static_cast<double>(app.Rt().Renderer().LastCommandCount());
}
BENCHMARK(BM_Frame1000ObjectsUpdatingWithImages);

void BM_Frame1000Tweens(benchmark::State& state) {
    HeadlessApp app;
    Runtime& rt = app.Rt();
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = rt.CreateObject("T" + std::to_string(i));
        Tween::MoveLocal(*o, {100, static_cast<float>(i)}, 0.5f + 0.001f * static_cast<float>(i))
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    }
    app.Frame();
    for (auto _ : state) app.Frame();
    state.counters["tweens"] = static_cast<double>(rt.Tweens().ActiveCount());
}
BENCHMARK(BM_Frame1000Tweens);

// The same 1,000-object scene drawn every frame or every third frame.
void BM_FrameRenderInterval(benchmark::State& state) {
    HeadlessApp app;
    BuildScene(app, 1000);
    app.Rt().SetRenderInterval(static_cast<int>(state.range(0)));
    const uint64_t before = app.Rt().Renderer().RenderedFrames();
    uint64_t frames = 0;
    for (auto _ : state) {
        app.Frame();
        ++frames;
    }
    state.counters["rendered share"] = frames ? static_cast<double>(app.Rt().Renderer().RenderedFrames() - before) /
                                                    static_cast<double>(frames)
                                              : 0;
}
BENCHMARK(BM_FrameRenderInterval)->Arg(1)->Arg(3);

}  // namespace

BENCHMARK_MAIN();
