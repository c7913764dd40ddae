#pragma once

// The login to the social network where there is none to log in to: asking
// for a login asks the user's consent to post (an overlay), and the answer
// is the login's status. The window and the page both ask so.

#include <functional>
#include <string>
#include <vector>

#include "app/overlays.hpp"
#include "frame/services.hpp"

namespace pelmora {

class consent_login {
public:
    // decided hears every answer, for a shell that keeps it.
    explicit consent_login(overlays& shown, std::function<void(login_status)> decided = {})
        : shown_(shown), decided_(std::move(decided)) {}

    login_status status() const { return status_; }
    // A kept answer, from before.
    void set_status(login_status status) { status_ = status; }
    // Asks for the consent, once while it is open. A login still to be
    // answered is undecided, whatever the last answer was.
    void request() {
        if (shown_.consent_open()) return;
        status_ = login_status::idle;
        shown_.ask_consent([this](bool allowed) {
            status_ = allowed ? login_status::authorised : login_status::denied;
            if (decided_) decided_(status_);
        });
    }
    bool asking() const { return shown_.consent_open(); }

private:
    overlays& shown_;
    std::function<void(login_status)> decided_;
    login_status status_ = login_status::idle;
};

}  // namespace pelmora
