#include "shell/PopupClips.h"

namespace plimsy {

std::shared_ptr<const AnimationClip> PopupClips::In() {
    static const auto clip = [] {
        auto c = std::make_shared<AnimationClip>("PopupIn");
        c->Alpha("", {{0.f, 0.f}, {0.15f, 1.f}});
        c->Scale("Panel", {{0.f, {0.7f, 0.7f}}, {0.2f, {1.05f, 1.05f}}, {kInSeconds, {1.f, 1.f}}},
                 KeyInterpolation::Smooth);
        return c;
    }();
    return clip;
}

std::shared_ptr<const AnimationClip> PopupClips::Out() {
    static const auto clip = [] {
        auto c = std::make_shared<AnimationClip>("PopupOut");
        c->Alpha("", {{0.f, 1.f}, {kOutSeconds, 0.f}});
        c->Scale("Panel", {{0.f, {1.f, 1.f}}, {kOutSeconds, {0.85f, 0.85f}}});
        return c;
    }();
    return clip;
}

}  // namespace plimsy
