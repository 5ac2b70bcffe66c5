// The pieces around a session: the PNG encoder (decoded again here), the command line's
// answers to good and bad arguments, and where assets and data are found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <zlib.h>

#include "game/AssetPaths.h"
#include "game/GameCommandLine.h"
#include "game/PngWriter.h"

namespace plimsy {
namespace {

TEST(PngWriter, EncodesEveryPixelLosslessly) {
    Picture p(3, 2);
    for (size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = static_cast<uint8_t>(i * 11);
    const std::vector<unsigned char> png = EncodePng(p);
    ASSERT_GT(png.size(), 33u);
    // IDAT follows IHDR (8 + 25 bytes): length, type, data.
    const size_t at = 33;
    const uint32_t length = (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    ASSERT_EQ(std::string(png.begin() + at + 4, png.begin() + at + 8), "IDAT");
    std::vector<unsigned char> raw(2 * (1 + 3 * 4));
    uLongf size = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &size, png.data() + at + 8, length), Z_OK);
    ASSERT_EQ(size, raw.size());
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(raw[y * 13], 0);  // no filter
        for (int i = 0; i < 12; ++i) EXPECT_EQ(raw[y * 13 + 1 + i], p.rgba[y * 12 + i]);
    }
    EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
}

GameCommandLineResult Parse(std::vector<std::string> args, std::string* err = nullptr) {
    std::ostringstream out, error;
    auto r = ParseGameCommandLine(args, "1.2.3", out, error);
    if (err) *err = out.str() + error.str();
    return r;
}

TEST(GameCommandLine, GoodArgumentsFillTheOptions) {
    const auto r = Parse({"--headless", "--fast", "--quit-after", "2.5", "--lang", "sv-SE", "--user-dir", "/tmp/u",
                          "--demo", "--cloud", "http://127.0.0.1:8080", "--open-link", "https://x.test/i?invitedby=7",
                          "--clock", "2027-02-14T08:30", "--window-size", "1600x900"});
    ASSERT_FALSE(r.exitNow);
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.fast);
    EXPECT_EQ(*r.options.quitAfter, 2.5);
    EXPECT_EQ(*r.options.lang, "sv-SE");
    EXPECT_EQ(r.options.userDir, "/tmp/u");
    EXPECT_TRUE(r.options.demo);
    EXPECT_EQ(*r.options.cloudUrl, "http://127.0.0.1:8080");
    EXPECT_EQ(*r.options.openLink, "https://x.test/i?invitedby=7");
    EXPECT_EQ(r.options.clock, DateTime::FromParts(2027, 2, 14, 8, 30));
    EXPECT_EQ(r.options.windowWidth, 1600);
    EXPECT_EQ(r.options.windowHeight, 900);
}

TEST(GameCommandLine, TheCloudAddressComesFromTheEnvironmentUnlessTheFlagGivesOne) {
    setenv("PLIMSY_CLOUD_URL", "https://cloud.example:8443", 1);
    EXPECT_EQ(Parse({}).options.cloudUrl.value_or(""), "https://cloud.example:8443");
    EXPECT_EQ(Parse({"--cloud", "http://127.0.0.1:9"}).options.cloudUrl.value_or(""), "http://127.0.0.1:9");
    // A bad standing setting is refused like a bad flag, not silently ignored.
    setenv("PLIMSY_CLOUD_URL", "ftp://x", 1);
    std::string said;
    const auto bad = Parse({}, &said);
    ASSERT_TRUE(bad.exitNow);
    EXPECT_EQ(*bad.exitNow, 2);
    unsetenv("PLIMSY_CLOUD_URL");
    EXPECT_FALSE(Parse({}).options.cloudUrl.has_value());
}

TEST(GameCommandLine, AnswersHelpVersionAndBadArguments) {
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string says;
    };
    const Case cases[] = {
        {{"--version"}, 0, "plimsy 1.2.3"},
        {{"--help"}, 0, "--screenshot-on-exit"},
        {{"--help"}, 0, "Testing"},
        {{"--clock", "2027-02-14"}, 2, "YYYY-MM-DDTHH:MM"},
        {{"--clock", "2027-02-30T08:30"}, 2, "YYYY-MM-DDTHH:MM"},
        {{"--clock", "tomorrow"}, 2, "--clock"},
        {{"--bogus"}, 2, "--bogus"},
        {{"--quit-after", "-1"}, 2, "--quit-after"},
        {{"--quit-after", "soon"}, 2, "--quit-after"},
        {{"--lang", "../../etc"}, 2, "a locale such as"},
        {{"--cloud", "file:///etc/passwd"}, 2, "http:// or https://"},
        {{"--open-link", "https://a b"}, 2, "http:// or https://"},
        {{"--fullscreen", "--windowed"}, 2, "excludes"},
        {{"--fullscreen", "--headless"}, 2, "excludes"},
        {{"--script", "/no/such/script.txt"}, 2, "--script"},
        {{"--window-size", "1600"}, 2, "WIDTHxHEIGHT"},
        {{"--window-size", "1600x900x2"}, 2, "WIDTHxHEIGHT"},
        {{"--window-size", "20x900"}, 2, "WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        std::string said;
        const auto r = Parse(c.args, &said);
        ASSERT_TRUE(r.exitNow) << c.args[0];
        EXPECT_EQ(*r.exitNow, c.exit) << c.args[0];
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
}

TEST(AssetPaths, InstalledShareWinsOverTheSourceTreeAndTheEnvironmentOverBoth) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "plimsy-assetpaths";
    fs::remove_all(root);
    for (const char* d :
         {"prefix/bin", "prefix/share/plimsy/assets", "prefix/share/plimsy/data", "src/assets", "src/data", "other"})
        fs::create_directories(root / d);
    unsetenv("PLIMSY_ASSETS_DIR");
    unsetenv("PLIMSY_DATA_DIR");
    AssetPaths p = FindAssetPaths(root / "prefix/bin/plimsy", "../share/plimsy", root / "src");
    EXPECT_EQ(p.assets, root / "prefix/share/plimsy/assets");
    EXPECT_EQ(p.data, root / "prefix/share/plimsy/data");
    p = FindAssetPaths(root / "build/bin/plimsy", "../share/plimsy", root / "src");
    EXPECT_EQ(p.assets, root / "src/assets");
    setenv("PLIMSY_DATA_DIR", (root / "other").c_str(), 1);
    p = FindAssetPaths(root / "build/bin/plimsy", "../share/plimsy", root / "src");
    EXPECT_EQ(p.data, root / "other");
    unsetenv("PLIMSY_DATA_DIR");
    fs::remove_all(root);
}

}  // namespace
}  // namespace plimsy
