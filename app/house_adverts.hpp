#pragma once

// Adverts of the app's own, for its full version, where no advert network
// is: the banner and the interstitial are overlays (app/overlays.hpp), and
// the interstitial is ready a few seconds after it is asked to load, as a
// network's would be. The window and the page both carry them.

#include "app/overlays.hpp"
#include "frame/services.hpp"

namespace pelmora {

class house_adverts final : public adverts {
public:
    explicit house_adverts(overlays& shown) : shown_(shown) {}
    void init(const std::vector<std::string>&) override {}
    void add_banner() override { shown_.show_banner(); }
    void load_interstitial() override { shown_.load_interstitial(); }
    pelmora::interstitial_status interstitial_status() override {
        return shown_.interstitial_status();
    }
    void show_interstitial() override { shown_.show_interstitial(); }

private:
    overlays& shown_;
};

}  // namespace pelmora
