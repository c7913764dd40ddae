#pragma once

// The desktop's social network.
//
// Implements: the social_network service: a login is the user's consent,
//   asked in the app; a post is written to the outbox file in the data
//   folder, and succeeds when the line is written.
// Lacks: a real social network (nothing leaves the machine); login
//   permissions beyond the consent itself.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/consent_login.hpp"
#include "frame/services.hpp"
#include "platform/sdl/local_files.hpp"

namespace pelmora::desktop {

class local_social final : public social_network {
public:
    local_social(const std::filesystem::path& data_dir, overlays& shown)
        : outbox_(data_dir), login_(shown) {}
    void init() override {}
    pelmora::login_status login_status() override { return login_.status(); }
    void request_login(const std::vector<std::string>&) override { login_.request(); }
    int send_request(std::string_view path, std::string_view method,
                     const post_fields& fields) override;
    post_outcome post_result(int request_id) override;

private:
    outbox_file outbox_;
    consent_login login_;
    std::map<int, post_outcome> outcomes_;
    int next_request_ = 1;
};

}  // namespace pelmora::desktop
