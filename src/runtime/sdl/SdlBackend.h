// The desktop backend: one resizable, high-DPI aware portrait window on SDL2 with its renderer,
// sound and input. Window() is in pixels (not window points), so a high-DPI screen gets sharp
// sprites and text. F11 toggles fullscreen here (and still reaches the game as a key). Events
// can be injected, as in the headless backend, for scripted sessions.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"

struct SDL_Window;
struct SDL_Renderer;

namespace plimsy {

class SdlRenderer;
class SdlAudio;
class SdlEventTranslator;

struct SdlBackendOptions {
    int width = 450;  // window points
    int height = 800;
    int minWidth = 270;
    int minHeight = 480;
    bool fullscreen = false;
    bool hidden = false;  // tests and captures: a window nobody sees
    bool sound = true;
    std::string title = "Plimsy";
    std::filesystem::path assetsDir;  // sprites, fonts/fonts.json, sounds/*.json
    float designWidth = 750;
};

class SdlBackend : public IBackend {
public:
    enum class Failure { None, NoDisplay, Other };

    // Null when SDL cannot start or no window can be made; `error` then says why.
    static std::unique_ptr<SdlBackend> Create(const SdlBackendOptions& options, std::string& error,
                                              Failure* failure = nullptr);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    IRenderBackend& Renderer() override;
    IAudioBackend& Audio() override;
    void PollEvents(std::vector<InputEvent>& out) override;
    WindowSize Window() const override;
    std::string PlatformName() const override;
    bool OpenUrl(std::string_view url) override;

    // Delivered with the next poll, before the window's own events.
    void Inject(InputEvent event) { injected_.push_back(std::move(event)); }
    bool Fullscreen() const;
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!Fullscreen()); }
    // Window points, not pixels (SDL_SetWindowSize).
    void SetWindowSize(int width, int height);
    std::string RendererName() const;
    SdlRenderer& Sdl() { return *renderer_; }
    SdlAudio* Sound() { return audio_.get(); }

    // The message for a machine without a display.
    static const char* NoDisplayMessage();
    // A message box of its own, for what stops the game before its window opens; waits for the
    // player to close it. False where no box can be shown (no display, the offscreen driver).
    static bool ShowErrorBox(const std::string& title, const std::string& text);

private:
    SdlBackend() = default;
    void UpdateGeometry();
    void SetIcon(const std::filesystem::path& svg);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SdlEventTranslator> events_;
    std::vector<InputEvent> injected_;
    bool ownsVideo_ = false;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // the size to return to from fullscreen
};

}  // namespace plimsy
