#pragma once

#include <string>
#include <vector>

#include "frame/controller.hpp"

namespace pelmora {

// Posts the user's record to the user's own Facebook wall, beside the screen
// whose share button made it. It draws nothing and takes no presses: it polls
// the login status on timer 0, asks for the login where needed, sends one
// wall post, then polls for the post's outcome and tells the user how it
// ended. Destroyed at any moment, it stops quietly; a poster that has not yet
// posted then posts nothing, and one whose post is out leaves the telling of
// its outcome to a post_outcome_notice.
class share_poster : public controller {
public:
    // The permissions a login is asked with; empty once the poster is gone.
    const std::vector<std::string>& permissions() const { return permissions_; }
    bool has_posted() const { return request_id_ != no_request; }

protected:
    void on_creation() override;
    void on_timer(int timer) override;
    void on_destruction() override;

    // The post's message, from the globals as they stand when it is sent.
    virtual std::string message(const globals& values) const = 0;

private:
    static constexpr int no_request = -1;

    void poll_status();
    void poll_outcome();
    void post();

    std::vector<std::string> permissions_;
    int request_id_ = no_request;
    bool outcome_told_ = false;
};

// Tells the user how a sent post ended once the network knows, for a poster
// that ended before that (its screen was left). It lives outside the rooms,
// so leaving the next screen does not silence it either.
class post_outcome_notice final : public controller {
public:
    static constexpr std::string_view kind_name = "post_outcome_notice";

    void watch(int request_id);

protected:
    void on_timer(int timer) override;

private:
    int request_id_ = 0;
};

// From the level complete and programme complete screens.
class Facebook_Init final : public share_poster {
public:
    static constexpr std::string_view kind_name = "Facebook_Init";

protected:
    std::string message(const globals& values) const override;
};

// From the record pages.
class Facebook_Init_record final : public share_poster {
public:
    static constexpr std::string_view kind_name = "Facebook_Init_record";

protected:
    std::string message(const globals& values) const override;
};

}  // namespace pelmora
