/*
 * Lets failures the system has no number for travel as ordinary std::error_code values: the enum's
 * number is paired with a category that later turns it into text.
 */
#include "storage/file_layer.hpp"

namespace pelmora {
namespace {

class save_file_category_impl final : public std::error_category {
public:
    const char* name() const noexcept override { return "save file"; }
    std::string message(int value) const override {
        switch (static_cast<save_file_error>(value)) {
            case save_file_error::not_a_regular_file: return "not a regular file";
            // Repeats largest_save_file in words; the two must change together.
            case save_file_error::too_large: return "larger than 256 MB";
            case save_file_error::storage_full: return "the storage is full";
            case save_file_error::is_a_link: return "a link, which is not followed";
            case save_file_error::dangling_link: return "a link to a file that does not exist";
        }
        return "unknown save file error";
    }
};

}  // namespace

const std::error_category& save_file_category() {
    // Categories compare by address, so codes are equal only while they share this one object.
    static const save_file_category_impl category;
    return category;
}

std::error_code make_error_code(save_file_error error) {
    return {static_cast<int>(error), save_file_category()};
}

std::string temporary_prefix_of(const std::filesystem::path& file) {
    return file.filename().string() + ".tmp-";
}

}  // namespace pelmora
