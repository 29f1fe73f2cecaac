// A fresh profile in a temporary directory, bound to MyUtilities for one test.
#pragma once

#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/profile/LocalDate.hpp"
#include "game/profile/MyUtilities.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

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
        const auto at = LocalDate::at(year, month, day, hour);
        ASSERT_TRUE(at) << year << "-" << month << "-" << day;
        MyUtilities::setClock([at = *at] { return at; });
    }

    engine::testing::TemporaryDirectory directory;
    std::unique_ptr<engine::PreferenceStore> preferences;
    std::unique_ptr<engine::CredentialStore> credentials;
};

}  // namespace game::testing
