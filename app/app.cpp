#include "app/app.hpp"

#include "ads/ad_control.hpp"
#include "history/history_view.hpp"
#include "menu/start_control.hpp"
#include "records/record_pages.hpp"
#include "settings/setting_control.hpp"
#include "training_day/workout_overview.hpp"

namespace pelmora {

app::app(services& platform) : frame_(values_, platform) {
    frame_.set_room_opener(room::room_start, [](screen_frame& f) { f.create<start_control>(); });
    frame_.set_room_opener(room::room_training,
                           [](screen_frame& f) { f.create<training_control>(); });
    frame_.set_room_opener(room::room_record, [](screen_frame& f) { f.create<record_control>(); });
    frame_.set_room_opener(room::room_setting,
                           [](screen_frame& f) { f.create<setting_control>(); });
    frame_.set_room_opener(room::room_history,
                           [](screen_frame& f) { f.create<history_control>(); });
    // The advert controller lives outside every room, for the whole run: the
    // adverts are initialised once, one banner is added and at most one
    // interstitial is shown per run, and again after a restart.
    frame_.set_launch_hook([](screen_frame& f) { f.create_outside_rooms<ad_control>(); });
}

void app::press_app_bar(app_bar_action action) {
    switch (action) {
        case app_bar_action::history: frame_.open_view(room::room_history); break;
    }
}

}  // namespace pelmora
