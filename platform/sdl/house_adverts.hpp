#pragma once

// The desktop's adverts.
//
// Implements: the adverts service with the app's own house adverts for the
//   full version: a banner, and an interstitial that is ready three seconds
//   after it is asked to load and is shown as an overlay.
// Lacks: an advert network (the advert units are taken and not used); an
//   interstitial that fails to load.

#include <string>
#include <vector>

#include "frame/services.hpp"
#include "platform/sdl/overlays.hpp"

namespace pelmora::desktop {

class house_adverts final : public adverts {
public:
    explicit house_adverts(overlays& shown) : shown_(shown) {}
    void init(const std::vector<std::string>&) override {}
    void add_banner() override { shown_.show_banner(); }
    void load_interstitial() override;
    pelmora::interstitial_status interstitial_status() override { return status_; }
    void show_interstitial() override;
    // Once a frame: a loading interstitial is ready a few seconds later.
    void tick();

private:
    overlays& shown_;
    pelmora::interstitial_status status_ = pelmora::interstitial_status::idle;
    int frames_to_ready_ = 0;
};

}  // namespace pelmora::desktop
