// The web build's site served from a folder (the setting web-root), on the same origin as the
// API so the page needs no CORS: each file with its type (application/wasm, so the browser
// compiles while it downloads), its precompressed .br or .gz twin when the browser takes that
// encoding, a year's caching for files whose names carry their hash and none for the others
// (the page, the service worker, the manifest), which are checked with their ETag instead.
// GameServer hands it the GET requests outside the API.
#pragma once

#include "server/http/HttpRequest.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class StaticFiles {
public:
    explicit StaticFiles(std::filesystem::path root) : root_(std::move(root)) {}

    // The reply for a GET of `request.path`, or nothing when the site has no such file (the API
    // answers then). Only plain names directly in the folder are served, "/" as index.html.
    std::optional<HttpResponse> answer(const HttpRequest& request) const;

    // A name the site may serve: letters, digits, '.', '-' and '_', not starting with a dot.
    static bool servableName(std::string_view name);
    // "lantern.0123456789abcdef.wasm": named after its content, so it never changes.
    static bool hashedName(std::string_view name);
    static std::string contentType(std::string_view name);
    // Whether an Accept-Encoding header takes `coding` ("br", "gzip"), q=0 meaning no.
    static bool accepts(std::string_view acceptEncoding, std::string_view coding);

private:
    std::filesystem::path root_;
};

} // namespace server
