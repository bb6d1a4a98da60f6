// Opening web pages: which addresses are taken, and the address reaching xdg-open as one
// argument without a shell.

#include "platform/media/WebPage.h"
#include "common/TempDir.h"
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

TEST(WebPage, TheHookSeesHttpAndHttpsAddressesOnly) {
    std::vector<std::string> opened;
    // The hook receives each accepted address in place of xdg-open, and its true becomes
    // OpenWebPage's result.
    SetWebPageHook([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // Either scheme is taken in any letter case, with a port, a query, a fragment or a non-ASCII
    // path, and is passed on unchanged.
    const std::vector<std::string> taken = {"http://localhost:8080/halloffame.html",
                                            "https://example.org", "HTTP://EXAMPLE.ORG/a?b=c#d",
                                            "http://127.0.0.1/Рекорды"_cp};
    for (const std::string& url : taken)
        EXPECT_TRUE(OpenWebPage(url)) << url;
    EXPECT_EQ(opened, taken);

    opened.clear();
    // Refused: other or missing schemes, a missing host, a leading dash or blank, and a space,
    // line break or DEL inside the address.
    for (const std::string url :
         {"file:///etc/passwd", "", "example.org", "ftp://example.org", "http:/example.org",
          "http://", "https:///path", "http://?q", "javascript:alert(1)", "-http://example.org",
          " http://example.org", "http://example.org/a b", "http://example.org/\n--help",
          "http://example.org/\x7F"})
        EXPECT_FALSE(OpenWebPage(url)) << url;
    // A 3000-character path is refused for its length alone.
    EXPECT_FALSE(OpenWebPage("http://a/" + std::string(3000, 'x')));
    EXPECT_TRUE(opened.empty());
    // Clears the hook so that later calls go to xdg-open.
    SetWebPageHook(nullptr);
}

// A program of the test's own named xdg-open, first on PATH, writes down its arguments.
TEST(WebPage, XdgOpenGetsTheAddressAsItsOneArgument) {
    testing_support::TempDir dir;
    const std::string log = dir.file("args.txt");
    const std::string script = dir.file("xdg-open");
    // The script prints its argument count and then each argument, each followed by '|'. It writes
    // a temporary file and renames it, so the log appears whole.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << log << ".tmp'\nmv '"
                          << log << ".tmp' '" << log << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The test directory goes first on PATH so that its script is found before any other xdg-open.
    setenv("PATH", (dir.path().string() + ":" + path).c_str(), 1);

    EXPECT_TRUE(OpenWebPage("http://example.org/$(touch%20x);`id`&a=1|Зал"_cp));
    // Waits up to ten seconds for the log, since the script may still be running after OpenWebPage
    // returns.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(log) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("PATH", path.c_str(), 1);
    std::ifstream in(log);
    const std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A count of 1, with the shell characters kept literally, shows the address arrived as one
    // argument and was not expanded.
    EXPECT_EQ(args, "1|http://example.org/$(touch%20x);`id`&a=1|Зал|");
}

} // namespace
