#pragma once

// The app's state as JSON, for the headless runner's dump and for tests.

#include <string>

#include "frame/canvas.hpp"
#include "frame/focus.hpp"
#include "frame/globals.hpp"
#include "sim/sim_services.hpp"

namespace pelmora {
class screen_frame;
}

namespace pelmora::sim {

// A whole value stays a whole JSON number; a value that is not finite (a
// hand-edited save file can hold NaN) becomes null.
json number_json(double value);

json globals_json(const globals& values);
// The draw list in its one form (frame/draw_list_json.hpp).
json draw_list_json(const draw_list& draws);

// {"frame": frames run, "event": "dump", "room", "controllers", "paused" (the
// controllers waiting under the history view), "appbar" (its buttons),
// "globals", "draws"}.
json dump_json(const screen_frame& frame, const globals& values);

// The buttons keyboard focus reaches now, in order: the screen's, each with
// its press, or an open overlay's by label alone.
json focus_json(const focus_model& focus);

// One line of JSON Lines. Text that is not valid UTF-8 (a damaged save file)
// is written with replacement characters rather than stopping the run.
std::string json_line(const json& object);

}  // namespace pelmora::sim
