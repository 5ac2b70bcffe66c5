#include "runtime/sdl/SdlBackend.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/Log.h"
#include "runtime/sdl/SdlAudio.h"
#include "runtime/sdl/SdlEventTranslator.h"
#include "runtime/sdl/SdlRenderer.h"
#include "runtime/sdl/SvgFixups.h"

namespace plimsy {
namespace {

bool RequestedByName(const char* variable, const std::string& driver) {
    const char* v = std::getenv(variable);
    if (!v) return false;
    std::string wanted(v);
    for (char& c : wanted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return wanted.find(driver) != std::string::npos;
}

}  // namespace

const char* SdlBackend::NoDisplayMessage() {
    return "no display found: set DISPLAY, or run with --headless, or SDL_VIDEODRIVER=offscreen for screenshots";
}

bool SdlBackend::ShowErrorBox(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlBackendOptions& options, std::string& error, Failure* failure) {
    auto fail = [&](Failure kind, std::string text) -> std::unique_ptr<SdlBackend> {
        error = std::move(text);
        if (failure) *failure = kind;
        return nullptr;
    };
    if (failure) *failure = Failure::None;
    // A touch on a touch screen must not also arrive as a mouse click; SDL still sends both, and
    // marks its copies, which the translator passes on as synthesised.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(Failure::NoDisplay, std::string(NoDisplayMessage()) + " (" + SDL_GetError() + ")");
    // Without a display SDL falls back to a driver that shows nothing; that is only wanted when
    // asked for by name (screenshots, tests).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool invisible = driver == "offscreen" || driver == "dummy";
    if (invisible && !RequestedByName("SDL_VIDEODRIVER", driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail(Failure::NoDisplay, NoDisplayMessage());
    }

    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->ownsVideo_ = true;
    int width = options.width, height = options.height;
    SDL_Rect usable;
    if (!invisible && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && height > usable.h - 40) {
        // A small screen: the same portrait shape, as tall as fits.
        const float k = static_cast<float>(usable.h - 40) / static_cast<float>(height);
        width = std::max(options.minWidth, static_cast<int>(static_cast<float>(width) * k));
        height = std::max(options.minHeight, static_cast<int>(static_cast<float>(height) * k));
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    b->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  flags);
    if (!b->window_) return fail(Failure::Other, std::string("window not created: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(b->window_, options.minWidth, options.minHeight);
    b->windowedWidth_ = width;
    b->windowedHeight_ = height;
    b->SetIcon(options.assetsDir / "icons" / "plimsy.svg");

    // Frames are paced by the runtime's loop; vertical sync stays off, as the game asks.
    b->sdlRenderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!b->sdlRenderer_) {
        Log::Warning(std::string("no accelerated renderer, drawing in software: ") + SDL_GetError());
        b->sdlRenderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!b->sdlRenderer_) return fail(Failure::Other, std::string("renderer not created: ") + SDL_GetError());

    b->renderer_ = std::make_unique<SdlRenderer>(b->sdlRenderer_,
                                                 SdlRendererOptions{options.assetsDir, options.designWidth});
    // Nobody hears an invisible window, unless a sound driver was asked for by name.
    const bool sound = options.sound && (!invisible || std::getenv("SDL_AUDIODRIVER") != nullptr);
    b->audio_ = std::make_unique<SdlAudio>(options.assetsDir / "sounds", sound);
    b->events_ = std::make_unique<SdlEventTranslator>();
    b->UpdateGeometry();
    return b;
}

void SdlBackend::SetIcon(const std::filesystem::path& svg) {
    std::ifstream in(svg, std::ios::binary);
    if (!in) return;
    const std::string text = FixSvgForRaster(std::string(std::istreambuf_iterator<char>(in), {}));
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* icon = rw ? IMG_LoadSizedSVG_RW(rw, 128, 128) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

SdlBackend::~SdlBackend() {
    audio_.reset();
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

IRenderBackend& SdlBackend::Renderer() { return *renderer_; }
IAudioBackend& SdlBackend::Audio() { return *audio_; }

WindowSize SdlBackend::Window() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void SdlBackend::UpdateGeometry() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.f;
    const float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.f;
    events_->SetGeometry(sx, sy, pw, ph);
}

void SdlBackend::PollEvents(std::vector<InputEvent>& out) {
    for (InputEvent& e : injected_) {
        // A scripted F11 does what the key does.
        if (const auto* k = std::get_if<KeyEvent>(&e); k && k->key == Key::F11 && k->down && !k->repeat)
            ToggleFullscreen();
        out.push_back(std::move(e));
    }
    injected_.clear();
    UpdateGeometry();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateGeometry();
        events_->Translate(e, out);
    }
    renderer_->SetSuspended((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0);
}

std::string SdlBackend::PlatformName() const { return SDL_GetPlatform(); }

bool SdlBackend::OpenUrl(std::string_view url) {
    const std::string u(url);
    if (SDL_OpenURL(u.c_str()) == 0) return true;
    Log::Warning("link not opened: " + u + ": " + SDL_GetError());
    return false;
}

bool SdlBackend::Fullscreen() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void SdlBackend::SetFullscreen(bool on) {
    if (on == Fullscreen()) return;
    if (on) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("fullscreen not switched: ") + SDL_GetError());
    // Without a window manager the window keeps the screen's size; give it back its own.
    if (!on && windowedWidth_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    UpdateGeometry();
}

void SdlBackend::SetWindowSize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    UpdateGeometry();
}

std::string SdlBackend::RendererName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdlRenderer_, &info) != 0) return "unknown";
    return info.name;
}

}  // namespace plimsy
