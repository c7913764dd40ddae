#pragma once

#include "frame/controller.hpp"

namespace pelmora {

// FIXME: a placeholder until the advert controller is built; it draws nothing.
class ad_control : public controller {
public:
    static constexpr std::string_view kind_name = "ad_control";
};

}  // namespace pelmora
