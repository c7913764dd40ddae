#pragma once

// The window's accessibility tree on AT-SPI, which Orca and braille displays
// read: ATK objects made from access_view (platform/sdl/access_tree.hpp),
// handed to the desktop's accessibility bus by ATK's AT-SPI bridge.
//
// Implements: one application "Pelmora" holding a frame; in it the screen's
//   heading, texts, tables and buttons in reading order, the app bar's
//   button, and
//   the overlay on show as a dialog with its texts and controls inside;
//   push buttons with the action "click", the question's field as an entry
//   that takes text and answers on "activate"; tables with their caption,
//   column headers and cells (Table, TableCell); the focused, focusable,
//   sensitive and selected states; focus events as keyboard focus moves;
//   what the step announces, as text inserted into a polite live
//   notification; the frame's activation with the window's.
// Lacks: places on the screen (the Component interface), so a screen
//   reader's mouse review finds nothing.
//
// Started only where the accessibility bus is on: elsewhere start() gives
// nothing, and the window runs as if this file did not exist.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sdl/access_tree.hpp"

namespace pelmora::desktop {

// Whether the session's accessibility bus is there and switched on
// (org.a11y.Status: IsEnabled or ScreenReaderEnabled). It asks without
// starting the bus, and without a session bus it is false at once.
bool accessibility_bus_enabled();

// A request from the bus: an object's action, or text set into the entry.
struct access_request {
    access_target target;
    enum class kind { activate, set_text } what = kind::activate;
    std::string text;
};

class accessibility {
public:
    using act_function = std::function<void(const access_request&)>;

    // The bridge on the accessibility bus, or nothing where it is off or
    // fails to start (said once on standard error).
    static std::unique_ptr<accessibility> start(act_function act);
    ~accessibility();
    accessibility(const accessibility&) = delete;
    accessibility& operator=(const accessibility&) = delete;

    // The tree takes on what the view shows, telling only what differs.
    void follow(const access_view& view);
    // Said by the screen reader, politely, after what it is saying.
    void announce(std::string_view text);
    void window_active(bool active);
    // Answers what came from the bus since the last call; true when
    // anything came, for a loop that then looks again soon.
    bool take_requests();

    struct state;

private:
    explicit accessibility(std::unique_ptr<state> s);
    std::unique_ptr<state> state_;
};

}  // namespace pelmora::desktop
