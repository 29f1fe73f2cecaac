// A fresh profile, a capture server and an engine whose request layer speaks to it: the
// set-up of the tests that look at the game's requests from the outside.
#pragma once

#include "engine/core/Engine.hpp"
#include "game/backend/ServerComponent.hpp"
#include "tests/game/profile/ProfileFixture.hpp"
#include "tests/support/BackendTestSetup.hpp"
#include "tests/support/CaptureServer.hpp"

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace game::testing {

class BackendFixture : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        layer = &ServerComponent::ensure(engine);
    }

    // Steps frames until the capture server has seen that many requests.
    bool captured(std::size_t count) {
        return testsupport::pumpUntil(engine, [&] { return server.count() >= count; });
    }
    testsupport::CapturedRequest last() { return server.requests().back(); }
    // A few more frames, so that anything a test expects not to happen would have.
    void settle(int frames = 30) {
        for (int i = 0; i < frames; ++i) {
            engine.step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // MD5 by the system's md5sum, so the signature is checked against a digest that does not
    // come from the code under test.
    std::string independentMd5(const std::string& text) const {
        const std::string file = (directory.path() / "digest-input").string();
        std::ofstream(file, std::ios::binary) << text;
        std::FILE* pipe = ::popen(("md5sum '" + file + "'").c_str(), "r");
        char digest[33] = {};
        if (pipe == nullptr || std::fread(digest, 1, 32, pipe) != 32) ADD_FAILURE() << "md5sum did not run";
        if (pipe) ::pclose(pipe);
        return digest;
    }

    static std::map<std::string, std::string> asMap(const std::vector<std::pair<std::string, std::string>>& pairs) {
        std::map<std::string, std::string> map;
        for (const auto& [name, value] : pairs) {
            EXPECT_FALSE(map.contains(name)) << name << " sent twice";
            map[name] = value;
        }
        return map;
    }

    testsupport::CaptureServer server;
    testsupport::ScopedServerSettings online{server.baseUrl()};
    engine::Engine engine;
    ServerComponent* layer = nullptr;
};

}  // namespace game::testing
