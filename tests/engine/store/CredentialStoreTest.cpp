/*
 * Runs the credential store against throwaway profile directories, checking what it returns, what
 * it leaves on disk and what it logs. Most of the tests force the file backend and look at
 * persistence, file permissions and recovery from broken content. The last one lets the store
 * choose its backend and offers it only bus addresses that cannot work. Where a test captures the
 * log, the capture is created before the store, so lines written while the store opens are seen
 * too.
 */
#include "engine/store/CredentialStore.hpp"

#include "engine/core/Log.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>

using engine::CredentialStore;
using engine::LogCapture;
using engine::testing::ScopedEnvironment;
using engine::testing::TemporaryDirectory;

namespace {

// The log checks search for the "secret-token" part of this value, so the two have to change
// together.
constexpr const char* token = "eyJhbGciOiJIUzI1NiJ9.secret-token-value";

std::string everything(const LogCapture& log) {
    std::string all;
    for (const auto& line : log.lines()) all += line.text + "\n";
    return all;
}

}  // namespace

TEST(CredentialStore, TheFileKeepsNamesApartAcrossInstancesAndNeverLogsAValue) {
    const TemporaryDirectory profile;
    const LogCapture log;
    {
        // This scope destroys the first store before the second opens, so the later reads must
        // come from the file and not from memory.
        CredentialStore store(profile.path(), CredentialStore::Backend::File);
        EXPECT_FALSE(store.usesSecretService());
        EXPECT_FALSE(store.get("playerToken").has_value());
        EXPECT_TRUE(store.put("playerToken", "first"));
        EXPECT_TRUE(store.put("playerToken", token));
        EXPECT_TRUE(store.put("other", "kept"));
    }
    CredentialStore store(profile.path(), CredentialStore::Backend::File);
    EXPECT_EQ(store.get("playerToken"), token);
    EXPECT_TRUE(store.remove("playerToken"));
    // Removing a name that was never stored counts as success.
    EXPECT_TRUE(store.remove("never stored"));
    EXPECT_FALSE(store.has("playerToken"));
    EXPECT_EQ(store.get("other"), "kept");
    // Searching for a fragment also catches a value that was logged shortened or inside other
    // text.
    EXPECT_EQ(everything(log).find("secret-token"), std::string::npos);
    EXPECT_EQ(everything(log).find("first"), std::string::npos);
}

TEST(CredentialStore, TheFileIsPrivateAndLeavesNoTemporaryFileBehind) {
    const TemporaryDirectory profile;
    // An earlier file readable by others is replaced by a private one on the next write.
    std::ofstream(profile.path() / "credentials.json") << "{}";
    // Setting the mode explicitly makes the starting point 0644 whatever umask the tests run
    // under.
    std::filesystem::permissions(profile.path() / "credentials.json", std::filesystem::perms(0644));
    CredentialStore store(profile.path(), CredentialStore::Backend::File);
    ASSERT_TRUE(store.put("playerToken", token));

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(profile.path()))
        names.push_back(entry.path().filename().string());
    // The whole directory is compared, so a leftover under any name fails the test.
    EXPECT_EQ(names, std::vector<std::string>{"credentials.json"});
    EXPECT_EQ(std::filesystem::status(profile.path() / "credentials.json").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(CredentialStore, AnUnreadableFileCountsAsEmptyAndIsReplacedOnTheNextWrite) {
    const TemporaryDirectory profile;
    // The JSON ends inside a string, so it cannot parse. The log may name the file but must not
    // quote this fragment.
    std::ofstream(profile.path() / "credentials.json") << "{\"playerToken\": \"half-writ";
    const LogCapture log;
    CredentialStore store(profile.path(), CredentialStore::Backend::File);
    EXPECT_FALSE(store.get("playerToken").has_value());
    EXPECT_TRUE(log.contains((profile.path() / "credentials.json").string() + " is unreadable"));
    EXPECT_EQ(everything(log).find("half-writ"), std::string::npos);
    EXPECT_TRUE(store.put("playerToken", token));
    EXPECT_EQ(store.get("playerToken"), token);
}

// Headless machines have no bus, or a bus address that leads nowhere, or one whose peer
// never speaks; each must fall back to the file within the probe's time instead of hanging.
TEST(CredentialStore, AutomaticFallsBackToTheFileWithoutASecretService) {
    const TemporaryDirectory profile;
    const std::string silentSocket = (profile.path() / "silent-bus").string();
    // Nothing ever accepts on this socket. A client can still connect through the listen backlog
    // and then waits for an answer that never comes.
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy() adds no terminator; the zeroed struct and the byte held back supply it.
    silentSocket.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);

    const std::optional<std::string> addresses[] = {
        std::nullopt,
        "unix:path=" + (profile.path() / "no-such-socket").string(),
        "unix:path=" + silentSocket,
    };
    for (const auto& busAddress : addresses) {
        SCOPED_TRACE(busAddress.value_or("no bus"));
        ScopedEnvironment environment;
        environment.set("DBUS_SESSION_BUS_ADDRESS", busAddress);
        // D-Bus clients can also find a session bus through this directory, which would let the
        // test reach the real one.
        environment.set("XDG_RUNTIME_DIR", std::nullopt);
        const LogCapture log;
        CredentialStore store(profile.path(), CredentialStore::Backend::Automatic);
        EXPECT_FALSE(store.usesSecretService());
        EXPECT_TRUE(log.contains("no Secret Service"));
        EXPECT_TRUE(store.put("playerToken", token));
        EXPECT_EQ(store.get("playerToken"), token);
    }
    close(listener);
}
