/*
 * Times an interstitial's load in frames: a load request sets the count, and tick runs it down to
 * ready.
 */
#include "platform/sdl/house_adverts.hpp"

namespace pelmora::desktop {

namespace {
constexpr int interstitial_load_frames = 90;  // three seconds at 30 frames a second
}  // namespace

void house_adverts::load_interstitial() {
    status_ = interstitial_status::loading;
    frames_to_ready_ = interstitial_load_frames;
}

void house_adverts::show_interstitial() {
    shown_.show_interstitial();
    status_ = interstitial_status::shown;
}

void house_adverts::tick() {
    // The count rests at 0, so a load turns ready once, on its 90th tick.
    if (frames_to_ready_ > 0 && --frames_to_ready_ == 0) status_ = interstitial_status::ready;
}

}  // namespace pelmora::desktop
