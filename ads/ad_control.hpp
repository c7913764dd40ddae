#pragma once

#include "frame/controller.hpp"

namespace pelmora {

// The adverts: one banner, and one interstitial shown as soon as it has
// loaded. It draws nothing and takes no presses. Its creation starts the
// adverts afresh, so every new advert controller shows its own interstitial.
class ad_control : public controller {
public:
    static constexpr std::string_view kind_name = "ad_control";

protected:
    void on_creation() override;
    void on_step() override;
};

}  // namespace pelmora
