// The localisation tables' interface: start-up, the available and the selected locale, and the
// asynchronous look-up of an entry with {0}-style format arguments. Game code reaches the
// session's tables through Localization::Get(); the shell installs the shipped tables at
// start and tests install their own.
//
// Timing: a look-up made once the tables are ready answers at once, before the call returns;
// one made earlier answers on the main thread when start-up has finished. A missing entry
// answers "" (callers that must not show an empty text check for it).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Signal.h"

#include "platform/Session.h"

namespace plimsy {

struct LocaleInfo {
    std::string code;  // "en", "sv", ...
    std::string name;  // the language's own name, "Svenska"
};

// The tables' start-up: done once, successfully or not. Completion runs on the main thread.
class LocalizationInitOperation {
public:
    using Callback = std::function<void(const LocalizationInitOperation&)>;

    bool IsDone() const { return done_; }
    bool Succeeded() const { return done_ && succeeded_; }
    const std::string& ErrorMessage() const { return error_; }

    // At once when done, otherwise when it completes; callbacks run in the order added.
    void WhenDone(Callback fn) {
        if (done_) {
            fn(*this);
            return;
        }
        waiting_.push_back(std::move(fn));
    }

    // For the tables: finishes the operation (once) and runs the waiting callbacks.
    void Complete(bool succeeded, std::string error = {}) {
        if (done_) return;
        done_ = true;
        succeeded_ = succeeded;
        error_ = std::move(error);
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& fn : waiting) fn(*this);
    }

private:
    bool done_ = false;
    bool succeeded_ = false;
    std::string error_;
    std::vector<Callback> waiting_;
};

class ILocalization {
public:
    using TextCallback = std::function<void(const std::string& text)>;

    virtual ~ILocalization() = default;
    // Starts the tables on first use; the same operation for every caller.
    virtual std::shared_ptr<LocalizationInitOperation> InitializationOperation() = 0;
    // In the tables' own order; empty before start-up has finished.
    virtual std::vector<LocaleInfo> AvailableLocales() const = 0;
    virtual std::string SelectedLocale() const = 0;
    // False (and nothing changes) for a locale the tables do not have.
    virtual bool SetSelectedLocale(std::string_view code) = 0;
    // Raised with the new locale code after SetSelectedLocale changed it.
    virtual Signal<const std::string&>& SelectedLocaleChanged() = 0;
    // An empty table searches every table. See the header comment for the timing.
    virtual void GetLocalizedString(std::string_view table, std::string_view key, std::vector<std::string> arguments,
                                    TextCallback onComplete) = 0;
};

class Localization {
public:
    // The installed tables, or null.
    static ILocalization* Get() { return InstalledIn<ILocalization>().get(); }
    // Returns the previously installed tables.
    static std::shared_ptr<ILocalization> Install(std::shared_ptr<ILocalization> tables) {
        return GameSession::Current().Get<InstalledService<ILocalization>>().Exchange(std::move(tables));
    }

    // Fills {0}, {1}, ... from arguments; "{{" and "}}" are literal braces. A placeholder
    // without an argument, or one that is not a number, is kept as written.
    static std::string Format(std::string_view text, const std::vector<std::string>& arguments) {
        std::string out;
        out.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
                out += c;
                ++i;
                continue;
            }
            if (c == '{') {
                const size_t close = text.find('}', i);
                if (close != std::string_view::npos) {
                    const std::string_view inside = text.substr(i + 1, close - i - 1);
                    size_t index = 0;
                    bool number = !inside.empty() && inside.size() < 4;
                    for (char d : inside) {
                        if (d < '0' || d > '9') number = false;
                        index = index * 10 + static_cast<size_t>(d - '0');
                    }
                    if (number && index < arguments.size()) {
                        out += arguments[index];
                        i = close;
                        continue;
                    }
                }
            }
            out += c;
        }
        return out;
    }
};

// A table entry that follows the selected locale: a subscriber hears the text when it arrives
// and again after every locale change, until its connection goes away.
class LocalizedString {
public:
    LocalizedString() = default;
    LocalizedString(std::string table, std::string key, std::vector<std::string> arguments = {})
        : state_(std::make_shared<State>()) {
        state_->table = std::move(table);
        state_->key = std::move(key);
        state_->arguments = std::move(arguments);
    }

    bool IsEmpty() const { return !state_ || state_->key.empty(); }
    const std::string& Key() const { return Ensure().key; }
    void SetArguments(std::vector<std::string> arguments) { Ensure().arguments = std::move(arguments); }

    // Asks for the text now and after every locale change.
    ScopedConnection Subscribe(ILocalization::TextCallback onText) {
        State& s = Ensure();
        ILocalization* tables = Localization::Get();
        if (!tables || s.key.empty()) return {};
        auto handler = std::make_shared<Handler>();
        handler->fn = std::move(onText);
        std::weak_ptr<Handler> weak = handler;
        auto request = [weak, table = s.table, key = s.key, args = s.arguments, tables]() {
            tables->GetLocalizedString(table, key, args, [weak](const std::string& text) {
                if (auto h = weak.lock(); h && h->fn) h->fn(text);
            });
        };
        // The locale slot keeps the handler alive until the returned connection goes away.
        handler->locale = tables->SelectedLocaleChanged().Connect(
            [handler, request](const std::string&) { request(); });
        request();
        return Connection(handler, 0);
    }

private:
    struct State {
        std::string table, key;
        std::vector<std::string> arguments;
    };
    // Alive while its connection is; disconnecting forgets the callback.
    struct Handler : detail::SignalCore {
        ILocalization::TextCallback fn;
        ScopedConnection locale;
        void Disconnect(uint64_t) override {
            fn = nullptr;
            locale.Disconnect();
        }
    };
    State& Ensure() const {
        if (!state_) state_ = std::make_shared<State>();
        return *state_;
    }
    mutable std::shared_ptr<State> state_;
};

}  // namespace plimsy
