/*
 * Files each post in the outbox while it is being requested, so the outcome is settled before
 * send_request returns, and post_result only looks it up by the id handed out.
 */
#include "platform/sdl/local_social.hpp"

#include <SDL.h>

namespace pelmora::desktop {

int local_social::send_request(std::string_view path, std::string_view method,
                               const post_fields& fields) {
    const int id = next_request_++;
    std::string why;
    const bool kept = outbox_.append(path, method, fields, &why);
    if (!kept)
        SDL_Log("pelmora: cannot keep the post in %s: it %s", outbox_.file().string().c_str(),
                why.c_str());
    outcomes_[id] = kept ? post_outcome::succeeded : post_outcome::failed;
    return id;
}

post_outcome local_social::post_result(int request_id) {
    const auto found = outcomes_.find(request_id);
    // An id that was never handed out reads as failed.
    return found == outcomes_.end() ? post_outcome::failed : found->second;
}

}  // namespace pelmora::desktop
