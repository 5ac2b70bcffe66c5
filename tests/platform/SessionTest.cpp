#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Session.h"

namespace plimsy::testing {
namespace {

std::vector<std::string>* g_log = nullptr;

struct Counter {
    int value = 0;
};
template <int N>
struct Noisy {
    ~Noisy() {
        if (g_log) g_log->push_back("down " + std::to_string(N));
    }
};
// A slot whose teardown still reads a slot made before it.
struct Reader {
    ~Reader() {
        if (g_log) g_log->push_back("reader sees " + std::to_string(GameSession::Current().Get<Counter>().value));
    }
};

TEST(GameSession, ScopesNestAndStartEmpty) {
    GameSession& outer = GameSession::Current();
    outer.Get<Counter>().value = 7;
    {
        ScopedSession session;
        EXPECT_EQ(&GameSession::Current(), &*session);
        EXPECT_EQ(session->Find<Counter>(), nullptr);
        EXPECT_EQ(GameSession::Current().Get<Counter>().value, 0);
        GameSession::Current().Get<Counter>().value = 3;
        {
            ScopedSession inner;
            EXPECT_EQ(GameSession::Current().Get<Counter>().value, 0);
        }
        EXPECT_EQ(GameSession::Current().Get<Counter>().value, 3);
    }
    EXPECT_EQ(&GameSession::Current(), &outer);
    EXPECT_EQ(GameSession::Current().Get<Counter>().value, 7);
}

TEST(GameSession, TearsDownInReverseAfterHooksAndPutReplaces) {
    std::vector<std::string> log;
    g_log = &log;
    {
        ScopedSession session;
        session->Get<Counter>().value = 5;
        session->Get<Noisy<1>>();
        session->Get<Reader>();
        session->Get<Noisy<2>>();
        session->OnShutdown([&] { log.push_back("hook, counter " + std::to_string(session->Get<Counter>().value)); });
        auto replacement = std::make_shared<Noisy<1>>();
        session->Put<Noisy<1>>(replacement);  // the old one goes now; the new one is last in line
        EXPECT_EQ(log, (std::vector<std::string>{"down 1"}));
        replacement.reset();
        log.clear();
    }
    g_log = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"hook, counter 5", "down 1", "down 2", "reader sees 5"}));
}

}  // namespace
}  // namespace plimsy::testing
