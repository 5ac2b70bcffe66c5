// Single instances, one per game session, of long-lived services that are screen components (the dark
// mode and sound services, the frame-rate saver). Instance finds the one already in a loaded
// scene or creates it on an object named "<Type> (Singleton)" that survives scene changes.
// Once the instance's object is destroyed, or the application quits, the type is shutting
// down for good: Instance answers null with a warning, so late callers during teardown do not
// resurrect it. A new session (a test's, a new game's) starts over with no instances.
//
//   class AudioManager : public Singleton<AudioManager> {
//   public:
//       static constexpr std::string_view kTypeName = "AudioManager";
//   };
//   AudioManager::Instance(runtime)->PlayClickSound();
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "platform/Session.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "runtime/Runtime.h"

namespace plimsy {

class SingletonRegistry {
public:
    // Marks every type of the current session as shutting down (the application is quitting).
    static void ShutDownAll();
    // Called once per type and session, on its first use.
    static void Register(std::function<void()> shutDown);
};

template <class T>
class Singleton : public Component {
public:
    static T* Instance(Runtime& runtime) {
        State& s = Get();
        if (s.shuttingDown) {
            Log::Warning("[Singleton] Instance '" + std::string(T::kTypeName) + "' already destroyed. Returning null.");
            return nullptr;
        }
        std::lock_guard lock(s.mutex);
        if (!s.instance) {
            if (T* found = runtime.FindObjectOfType<T>(true)) {
                s.instance = found;
            } else {
                GameObject* holder = runtime.CreateObject(std::string(T::kTypeName) + " (Singleton)");
                runtime.DontDestroyOnLoad(holder);
                s.instance = holder->AddComponent<T>();
            }
        }
        return s.instance.Get();
    }

    // The cached instance without creating one; null when there is none or it is gone.
    static T* Existing() {
        State& s = Get();
        if (s.shuttingDown) return nullptr;
        std::lock_guard lock(s.mutex);
        return s.instance.Get();
    }

    static bool ShuttingDown() { return Get().shuttingDown; }

protected:
    // Subclasses overriding OnDestroy call this one.
    void OnDestroy() override {
        State& s = Get();
        if (s.instance.Get() == static_cast<T*>(this)) s.shuttingDown = true;
    }

private:
    struct State {
        std::mutex mutex;
        Handle<T> instance;
        std::atomic<bool> shuttingDown{false};
    };
    static State& Get() {
        GameSession& session = GameSession::Current();
        if (State* known = session.Find<State>()) return *known;
        State& made = session.Get<State>();
        SingletonRegistry::Register([&made] { made.shuttingDown = true; });
        return made;
    }
};

}  // namespace plimsy
