// The stored session across restarts: the linked identities come back with the account, so the
// account screens are right before (or without) the backend's answer.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "CloudClientTestSupport.h"
#include "services/cloud/CloudSessionFile.h"

namespace plimsy {
namespace {

TEST(CloudSessionFile, LinkedIdentitiesSurviveARestartAndOlderFilesReadWithNone) {
    test::ScratchFolder folder;
    const std::string path = (folder.Path() / "cloud-session.json").string();
    CloudSessionFile file(path);

    StoredSession linked{"in-process", {"uid-1", "Ann", 1700000000000, false, {"google", "apple"}}, "refresh-1"};
    ASSERT_EQ(file.Write(linked), "");
    auto back = file.Read();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->account.providers, (std::vector<std::string>{"google", "apple"}));
    EXPECT_FALSE(back->account.anonymous);
    EXPECT_EQ(back->refreshToken, "refresh-1");

    // An unlink rewrites the file with what is left.
    linked.account.providers = {"apple"};
    ASSERT_EQ(file.Write(linked), "");
    EXPECT_EQ(file.Read()->account.providers, std::vector<std::string>{"apple"});

    // Written before identities were kept, or with a stray entry: still a session.
    const std::vector<std::pair<const char*, std::vector<std::string>>> older = {
        {R"({"backend":"b","uid":"u","refreshToken":"r"})", {}},
        {R"({"backend":"b","uid":"u","refreshToken":"r","providers":["google",7]})", {"google"}},
    };
    for (const auto& [text, providers] : older) {
        SCOPED_TRACE(text);
        std::ofstream(path, std::ios::trunc) << text;
        back = file.Read();
        ASSERT_TRUE(back);
        EXPECT_EQ(back->account.userId, "u");
        EXPECT_EQ(back->account.providers, providers);
    }
}

}  // namespace
}  // namespace plimsy
