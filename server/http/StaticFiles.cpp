// Files are read whole for each request: the site is a handful of files of a few megabytes at
// most, and the browser's caches (and the service worker) keep repeat visits off the server.
#include "server/http/StaticFiles.hpp"

#include <openssl/sha.h>

#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace server {
namespace {

std::optional<std::string> readWhole(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string etagOf(const std::string& body) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(body.data()), body.size(), digest.data());
    static constexpr char hex[] = "0123456789abcdef";
    std::string tag = "\"";
    for (std::size_t i = 0; i < 12; ++i) {
        tag += hex[digest[i] >> 4];
        tag += hex[digest[i] & 15];
    }
    return tag + "\"";
}

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

bool StaticFiles::servableName(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.size() > 128) {
        return false;
    }
    for (const char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') {
            return false;
        }
    }
    return true;
}

bool StaticFiles::hashedName(std::string_view name) {
    const std::size_t first = name.find('.');
    if (first == std::string_view::npos) {
        return false;
    }
    const std::size_t second = name.find('.', first + 1);
    if (second == std::string_view::npos || second - first - 1 != 16) {
        return false;
    }
    for (const char c : name.substr(first + 1, 16)) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

std::string StaticFiles::contentType(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    const std::string ext = dot == std::string_view::npos ? "" : lower(name.substr(dot + 1));
    if (ext == "html") return "text/html; charset=utf-8";
    if (ext == "js") return "text/javascript; charset=utf-8";
    if (ext == "wasm") return "application/wasm";
    if (ext == "webmanifest") return "application/manifest+json";
    if (ext == "json") return "application/json";
    if (ext == "svg") return "image/svg+xml";
    if (ext == "png") return "image/png";
    if (ext == "css") return "text/css; charset=utf-8";
    return "application/octet-stream";
}

bool StaticFiles::accepts(std::string_view acceptEncoding, std::string_view coding) {
    std::string_view rest = acceptEncoding;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string_view item = trim(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::size_t semicolon = item.find(';');
        const std::string name = lower(trim(item.substr(0, semicolon)));
        if (name != coding && name != "*") {
            continue;
        }
        if (semicolon == std::string_view::npos) {
            return true;
        }
        const std::string parameter = lower(trim(item.substr(semicolon + 1)));
        if (!parameter.starts_with("q=")) {
            return true;
        }
        try {
            return std::stod(parameter.substr(2)) > 0.0;
        } catch (const std::exception&) {
            return false;
        }
    }
    return false;
}

std::optional<HttpResponse> StaticFiles::answer(const HttpRequest& request) const {
    if (request.method != "GET") {
        return std::nullopt;
    }
    std::string_view path = request.path;
    if (!path.starts_with("/")) {
        return std::nullopt;
    }
    const std::string name = path == "/" ? std::string("index.html") : std::string(path.substr(1));
    if (!servableName(name)) {
        return std::nullopt;
    }
    const std::filesystem::path file = root_ / name;
    HttpResponse response;
    response.contentType = contentType(name);
    const std::string acceptEncoding = request.header("Accept-Encoding");
    std::optional<std::string> body;
    for (const auto& [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        if (!accepts(acceptEncoding, coding)) {
            continue;
        }
        body = readWhole(file.string() + suffix);
        if (body) {
            response.headers.emplace_back("Content-Encoding", coding);
            break;
        }
    }
    if (!body) {
        body = readWhole(file);
    }
    if (!body) {
        return std::nullopt;
    }
    response.headers.emplace_back("Vary", "Accept-Encoding");
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    if (hashedName(name)) {
        response.headers.emplace_back("Cache-Control", "public, max-age=31536000, immutable");
    } else {
        // Checked every time; unchanged, it costs a 304 and no body.
        const std::string etag = etagOf(*body);
        response.headers.emplace_back("Cache-Control", "no-cache");
        response.headers.emplace_back("ETag", etag);
        if (request.header("If-None-Match") == etag) {
            response.status = 304;
            return response;
        }
    }
    response.body = std::move(*body);
    return response;
}

} // namespace server
