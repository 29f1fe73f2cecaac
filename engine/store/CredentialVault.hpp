// The place a credential store keeps its secrets: the desktop's Secret Service or a
// private file. CredentialStore picks one and talks to it only through this face.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class CredentialVault {
public:
    virtual ~CredentialVault() = default;
    virtual bool put(std::string_view name, std::string_view value) = 0;
    virtual std::optional<std::string> get(std::string_view name) const = 0;
    virtual bool remove(std::string_view name) = 0;
};

}  // namespace engine
