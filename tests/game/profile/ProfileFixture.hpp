// A fresh profile in a temporary directory, bound to MyUtilities for one test.
#pragma once

#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/profile/MyUtilities.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

namespace game::testing {

class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override { reopen(); }
    void TearDown() override { MyUtilities::setClock({}); }

    // Opens the stores of the same directory again, as the next launch would.
    void reopen() {
        preferences.reset();
        credentials.reset();
        preferences = std::make_unique<engine::PreferenceStore>(directory.path());
        credentials = std::make_unique<engine::CredentialStore>(directory.path(), engine::CredentialStore::Backend::File);
        MyUtilities::useStores(*preferences, *credentials);
    }

    static void setLocalDate(int year, int month, int day, int hour = 12) {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_isdst = -1;
        const auto at = std::chrono::system_clock::from_time_t(std::mktime(&local));
        MyUtilities::setClock([at] { return at; });
    }

    engine::testing::TemporaryDirectory directory;
    std::unique_ptr<engine::PreferenceStore> preferences;
    std::unique_ptr<engine::CredentialStore> credentials;
};

}  // namespace game::testing
