#pragma once

// The question dialog as an overlay of the app's own (app/overlays.hpp),
// where the platform has no dialog of its own to ask it: the window and the
// page both ask it so.

#include "app/overlays.hpp"
#include "frame/services.hpp"

namespace pelmora {

class overlay_dialog final : public question_dialog {
public:
    explicit overlay_dialog(overlays& shown) : shown_(shown) {}
    int ask(std::string_view prompt, int default_value) override {
        return shown_.ask(prompt, default_value);
    }
    bool take_answer(dialog_answer& answer) override { return shown_.take_answer(answer); }

private:
    overlays& shown_;
};

}  // namespace pelmora
