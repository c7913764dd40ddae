#pragma once

// A settings store that hands every access to another and, after that store
// has deleted its file, tells whoever asked. Deleting the save file is what a
// reset does, so a platform layer keeps its own part of the app's state (the
// reminders it was asked to schedule) in step with it without the reset
// screen knowing of it.

#include <functional>
#include <utility>

#include "storage/forwarding_store.hpp"

namespace pelmora {

class store_with_delete_hook final : public forwarding_store {
public:
    store_with_delete_hook(settings_store& inner, std::function<void()> deleted)
        : forwarding_store(inner), deleted_(std::move(deleted)) {}

    void delete_file() override {
        forwarding_store::delete_file();
        if (deleted_) deleted_();
    }

private:
    std::function<void()> deleted_;
};

}  // namespace pelmora
