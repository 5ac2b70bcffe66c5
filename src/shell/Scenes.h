// The three scenes and their names: a scene's name is the text of its Scenes value.
#pragma once

#include <cstdint>
#include <optional>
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
    static constexpr std::optional<Scenes> FromName(std::string_view name) {
        if (name == SplashScene) return Scenes::SplashScene;
        if (name == MainScene) return Scenes::MainScene;
        if (name == GameScene) return Scenes::GameScene;
        return std::nullopt;
    }
};

}  // namespace plimsy
