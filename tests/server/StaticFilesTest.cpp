// The web build's site as the server hands it out: which file and encoding a browser gets,
// what it may cache, and that nothing outside the folder is reachable.
#include "server/http/StaticFiles.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace server;

namespace {

std::string header(const HttpResponse& response, const std::string& name) {
    for (const auto& [key, value] : response.headers) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

class StaticFilesTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/static-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = std::filesystem::path(pattern) / "site";
        std::filesystem::create_directories(root);
        write(root / "index.html", "<html>page</html>");
        write(root / "lantern.0123456789abcdef.wasm", "plain wasm");
        write(root / "lantern.0123456789abcdef.wasm.br", "brotli wasm");
        write(root / "lantern.0123456789abcdef.wasm.gz", "gzip wasm");
        write(root / "sw.js", "worker");
        write(root.parent_path() / "secret.txt", "outside");
    }
    void TearDown() override { std::filesystem::remove_all(root.parent_path()); }

    static void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

    std::optional<HttpResponse> get(const std::string& path, const std::string& acceptEncoding = "",
                                    const std::string& ifNoneMatch = "") const {
        HttpRequest request;
        request.method = "GET";
        request.path = path;
        if (!acceptEncoding.empty()) {
            request.headers.emplace_back("Accept-Encoding", acceptEncoding);
        }
        if (!ifNoneMatch.empty()) {
            request.headers.emplace_back("If-None-Match", ifNoneMatch);
        }
        return StaticFiles(root).answer(request);
    }

    std::filesystem::path root;
};

TEST_F(StaticFilesTest, TheBrowserGetsTheBestEncodingItTakes) {
    const struct {
        const char* accept;
        const char* body;
        const char* encoding;
    } cases[] = {
        {"gzip, deflate, br", "brotli wasm", "br"},
        {"gzip", "gzip wasm", "gzip"},
        {"br;q=0, gzip;q=0.5", "gzip wasm", "gzip"},
        {"identity", "plain wasm", ""},
        {"", "plain wasm", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accept);
        const auto reply = get("/lantern.0123456789abcdef.wasm", c.accept);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->contentType, "application/wasm");
        EXPECT_EQ(reply->body, c.body);
        EXPECT_EQ(header(*reply, "Content-Encoding"), c.encoding);
        EXPECT_EQ(header(*reply, "Vary"), "Accept-Encoding");
    }
}

// Hashed names are kept for a year; the page is checked each time and, unchanged, costs a 304.
TEST_F(StaticFilesTest, HashedFilesAreCachedAndThePageIsRevalidated) {
    const auto wasm = get("/lantern.0123456789abcdef.wasm", "br");
    ASSERT_TRUE(wasm);
    EXPECT_EQ(header(*wasm, "Cache-Control"), "public, max-age=31536000, immutable");

    const auto page = get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body, "<html>page</html>");
    EXPECT_EQ(page->contentType, "text/html; charset=utf-8");
    EXPECT_EQ(header(*page, "Cache-Control"), "no-cache");
    const std::string etag = header(*page, "ETag");
    ASSERT_FALSE(etag.empty());

    const auto again = get("/", "", etag);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());

    write(root / "index.html", "<html>new page</html>");
    const auto changed = get("/", "", etag);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_EQ(changed->body, "<html>new page</html>");
}

// What is not a plain file of the folder is left to the API, which answers 404.
TEST_F(StaticFilesTest, NothingOutsideTheFolderIsServed) {
    for (const char* path : {"/../secret.txt", "/..%2Fsecret.txt", "/%2e%2e/secret.txt", "/sub/index.html", "/.hidden",
                             "/missing.js", "secret.txt", "//etc/passwd"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(get(path));
    }
    HttpRequest post;
    post.method = "POST";
    post.path = "/";
    EXPECT_FALSE(StaticFiles(root).answer(post));
}

TEST(StaticFilesNames, TypesAndHashedNames) {
    EXPECT_EQ(StaticFiles::contentType("lantern.abc.js"), "text/javascript; charset=utf-8");
    EXPECT_EQ(StaticFiles::contentType("manifest.webmanifest"), "application/manifest+json");
    EXPECT_EQ(StaticFiles::contentType("lantern.0123456789abcdef.data"), "application/octet-stream");
    EXPECT_TRUE(StaticFiles::hashedName("lantern.0123456789abcdef.data"));
    EXPECT_FALSE(StaticFiles::hashedName("lantern.0123456789abcde.data"));
    EXPECT_FALSE(StaticFiles::hashedName("sw.js"));
    EXPECT_FALSE(StaticFiles::hashedName("manifest.webmanifest"));
}

} // namespace
