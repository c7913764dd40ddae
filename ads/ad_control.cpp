/*
 * Starts the adverts when the controller is created, then polls once per step until the
 * interstitial is ready; the global inter links the two, 0 while waiting and 1 once shown.
 */
#include "ads/ad_control.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "frame/build_settings.hpp"

namespace pelmora {

void ad_control::on_creation() {
    services& platform = this->platform();
    const auto& pair =
        platform.system.is_ios() ? build_settings::ad_units_ios : build_settings::ad_units;
    platform.ads.init(std::vector<std::string>(pair.begin(), pair.end()));
    platform.ads.add_banner();
    platform.ads.load_interstitial();
    global_values().inter = 0;
}

void ad_control::on_step() {
    // Once shown, the status is never asked again.
    int& inter = global_values().inter;
    if (inter != 0) return;
    adverts& ads = platform().ads;
    // A failed load also returns here: it is asked again next step, not reloaded.
    if (ads.interstitial_status() != interstitial_status::ready) return;
    ads.show_interstitial();
    inter = 1;
}

}  // namespace pelmora
