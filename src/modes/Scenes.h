// The three scenes and their names.
#pragma once

#include <cstdint>
#include <string_view>

namespace plimsy {

enum class Scenes : int32_t { SplashScene = 0, MainScene = 1, GameScene = 2 };

struct SceneUtils {
    static constexpr std::string_view SplashScene = "SplashScene";
    static constexpr std::string_view MainScene = "MainScene";
    static constexpr std::string_view GameScene = "GameScene";

    static constexpr std::string_view Name(Scenes scene) {
        switch (scene) {
            case Scenes::SplashScene: return SplashScene;
            case Scenes::MainScene: return MainScene;
            case Scenes::GameScene: return GameScene;
        }
        return {};
    }
};

}  // namespace plimsy
