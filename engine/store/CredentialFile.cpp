// The credential file is rewritten whole on each change through a private temporary file
// that is fsynced and renamed over the old one, so a crash leaves the old set or the new
// one and no other user can read it at any moment. Values never reach the log.
#include "engine/store/CredentialFile.hpp"

#include "engine/core/Log.hpp"
#include "engine/store/ProfileDirectory.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd; }
    bool close() {
        const int closing = fd;
        fd = -1;
        return ::close(closing) == 0;
    }

private:
    int fd;
};

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

CredentialFile::CredentialFile(const std::filesystem::path& profileDirectory) : path(profileDirectory / fileName) {
    ProfileDirectory::ensure(profileDirectory);
}

CredentialFile::Entries CredentialFile::read() const {
    Entries entries;
    std::ifstream in(path, std::ios::binary);
    if (!in) return entries;
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (!document.is_object()) {
        Log::warning("credential file " + path.string() + " is unreadable; treating it as empty");
        return entries;
    }
    for (const auto& [name, value] : document.items())
        if (value.is_string()) entries.emplace(name, value.get<std::string>());
    return entries;
}

bool CredentialFile::write(const Entries& entries) const {
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [name, value] : entries) document[name] = value;
    std::string text;
    try {
        text = document.dump();
    } catch (const nlohmann::json::type_error&) {
        Log::error("credential file " + path.string() + ": a value is not valid UTF-8; nothing written");
        return false;
    }

    std::string temporary = (path.parent_path() / ".credentials.json.XXXXXX").string();
    // mkstemp creates the file with mode 0600 already; the secret is never readable by others.
    FileDescriptor fd(mkstemp(temporary.data()));
    auto fail = [&](const char* step) {
        Log::error("credential file " + path.string() + ": " + step + " failed: " + std::strerror(errno));
        if (fd.get() >= 0) fd.close();
        ::unlink(temporary.c_str());
        return false;
    };
    if (fd.get() < 0) return fail("creating a temporary file");
    if (!writeAll(fd.get(), text)) return fail("writing");
    if (::fsync(fd.get()) != 0) return fail("fsync");
    if (!fd.close()) return fail("close");
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("rename");
    // The rename itself is only durable once the directory is synced.
    const FileDescriptor directory(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) ::fsync(directory.get());
    return true;
}

bool CredentialFile::put(std::string_view name, std::string_view value) {
    Entries entries = read();
    entries.insert_or_assign(std::string(name), std::string(value));
    return write(entries);
}

std::optional<std::string> CredentialFile::get(std::string_view name) const {
    const Entries entries = read();
    const auto found = entries.find(name);
    if (found == entries.end()) return std::nullopt;
    return found->second;
}

bool CredentialFile::remove(std::string_view name) {
    Entries entries = read();
    const auto found = entries.find(name);
    if (found == entries.end()) return true;
    entries.erase(found);
    return write(entries);
}

}  // namespace engine
