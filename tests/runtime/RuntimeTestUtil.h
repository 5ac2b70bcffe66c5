// Small builders shared by the runtime tests.
#pragma once

#include <string>
#include <vector>

#include "runtime/Button.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "runtime/headless/HeadlessApp.h"

namespace plimsy::testing {

// Writes "<tag>.<Callback>" for every lifecycle call.
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    int updates = 0;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) { log_->push_back(tag_ + "." + what); }
    std::vector<std::string>* log_;
    std::string tag_;
};

// A plain component that owns routines in tests.
class Host : public Component {};

// Design point (x right, y down from the top-left) to world units of the default camera.
inline Vec2 World(float x, float y) { return {x - 375.f, 667.f - y}; }

struct ButtonProbe {
    GameObject* object;
    Button* button;
    int clicks = 0;
};

// A square button of `size` centred on design point (x, y).
inline GameObject* MakeButton(Runtime& rt, const std::string& name, float x, float y, float size, int* clicks,
                              GameObject* parent = nullptr) {
    GameObject* o = rt.CreateObject(name, parent);
    o->SetLocalPosition(parent ? Vec2{x, y} : World(x, y));
    o->AddComponent<Image>("white")->SetSize({size, size});
    o->AddComponent<Button>()->OnClick.Connect([clicks] { ++*clicks; });
    return o;
}

}  // namespace plimsy::testing
