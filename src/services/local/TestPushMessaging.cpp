#include "TestPushMessaging.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "state/AtomicFile.h"

namespace plimsy {
namespace {

namespace fs = std::filesystem;

std::string RandomToken() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::random_device device;
    std::uniform_int_distribution<int> pick(0, 63);
    std::string token = "test:";
    for (int i = 0; i < 64; ++i) token += kAlphabet[pick(device)];
    return token;
}

std::optional<PushMessage> ParseMessage(const std::string& text) {
    const auto json = TryParseJson(text).value_or(nlohmann::json());
    if (!json.is_object()) return std::nullopt;
    PushMessage message;
    auto field = [&](const char* name, std::string& out) {
        auto it = json.find(name);
        if (it == json.end()) return true;
        if (!it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    if (!field("from", message.from) || !field("messageId", message.messageId) || !field("title", message.title) ||
        !field("body", message.body))
        return std::nullopt;
    if (auto it = json.find("data"); it != json.end()) {
        if (!it->is_object()) return std::nullopt;
        for (const auto& [key, value] : it->items()) {
            if (!value.is_string()) return std::nullopt;
            message.data[key] = value.get<std::string>();
        }
    }
    return message;
}

}  // namespace

TestPushMessaging::TestPushMessaging(std::string userDir, IMainThreadDispatcher* mainThread)
    : userDir_(std::move(userDir)), mainThread_(mainThread) {
    token_ = LoadOrMakeToken();
}

std::string TestPushMessaging::LoadOrMakeToken() {
    if (userDir_.empty()) return RandomToken();
    const fs::path path = fs::path(userDir_) / kTokenFile;
    // A token is one short line; the cap only has to stop a link to an endless device.
    constexpr size_t kMaxTokenFileBytes = 4096;
    const auto read = AtomicFile::Read(path, kMaxTokenFileBytes);
    if (read.status == AtomicFile::ReadStatus::Ok) {
        std::string stored(read.bytes.begin(), read.bytes.end());
        stored = stored.substr(0, stored.find('\n'));
        if (!stored.empty()) return stored;
    }
    std::string token = RandomToken();
    if (read.notAFile) {
        // Writing into a pipe would wait for a reader that never comes.
        Log::Warning("Push messaging: " + path.string() + " " + read.error +
                     "; left alone, the token lasts until the game closes");
        return token;
    }
    std::ofstream out(path, std::ios::trunc);
    out << token << "\n";
    if (!out) Log::Warning("Push messaging: the token cannot be kept in " + path.string());
    return token;
}

Connection TestPushMessaging::SubscribeTokenReceived(std::function<void(const std::string& token)> listener) {
    Connection connection = tokenReceived_.Connect(listener);
    if (mainThread_) mainThread_->Post([listener, token = token_] { listener(token); });
    else listener(token_);
    return connection;
}

Connection TestPushMessaging::SubscribeMessageReceived(std::function<void(const PushMessage& message)> listener) {
    return messageReceived_->Connect(std::move(listener));
}

void TestPushMessaging::Deliver(const PushMessage& message) {
    if (mainThread_) {
        std::weak_ptr<Signal<const PushMessage&>> weak = messageReceived_;
        mainThread_->Post([weak, message] {
            if (auto signal = weak.lock()) signal->Invoke(message);
        });
    } else {
        messageReceived_->Invoke(message);
    }
}

int TestPushMessaging::PollInbox() {
    if (userDir_.empty()) return 0;
    const fs::path inbox = fs::path(userDir_) / kInboxFolder;
    std::error_code ec;
    if (!fs::is_directory(inbox, ec)) return 0;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(inbox, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    int delivered = 0;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        if (auto message = ParseMessage(text.str())) {
            fs::remove(file, ec);
            Deliver(*message);
            ++delivered;
        } else {
            Log::Warning("Push messaging: " + file.filename().string() + " is not a message");
            fs::rename(file, fs::path(file).concat(".bad"), ec);
        }
    }
    return delivered;
}

}  // namespace plimsy
