#pragma once
// The arguments of an "UpDate" or "Effect" line, numbered from the transition's or effect's name
// (argument 1): as written, and by the script's value rule.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace effects {

struct ChangeArguments {
    std::function<std::string_view(std::size_t)> text;
    std::function<std::int32_t(std::size_t)> value;
};

}  // namespace effects
