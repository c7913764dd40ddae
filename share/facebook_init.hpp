#pragma once

#include "frame/controller.hpp"

namespace pelmora {

// FIXME: placeholders until sharing is built; each poster ends at once and
// posts nothing.
class Facebook_Init : public controller {
public:
    static constexpr std::string_view kind_name = "Facebook_Init";

protected:
    void on_creation() override { destroy(); }
};

class Facebook_Init_record : public controller {
public:
    static constexpr std::string_view kind_name = "Facebook_Init_record";

protected:
    void on_creation() override { destroy(); }
};

}  // namespace pelmora
