// The save file kept in the browser's localStorage: the store's file seam,
// so every unit that wrote lands in persistent storage before the hook ends.
// The page's script keeps a generation count per key, raised by every write
// here and by a write from another tab of the same page, and that count is
// the file's stamp; the store then reads the text only when it changed.

#include "platform/web/web_file_layer.hpp"

#include <emscripten.h>

#include <cstdlib>

namespace pelmora::web {
namespace {

// clang-format off
EM_JS(int, js_store_exists, (const char* key), {
    return pelmoraWeb.store.exists(UTF8ToString(key)) ? 1 : 0;
});
EM_JS(double, js_store_generation, (const char* key), {
    return pelmoraWeb.store.generation(UTF8ToString(key));
});
EM_JS(double, js_store_size, (const char* key), {
    return pelmoraWeb.store.size(UTF8ToString(key));
});
// A malloc'd UTF-8 copy of the text, or 0 when the key is absent.
EM_JS(char*, js_store_read, (const char* key), {
    const text = pelmoraWeb.store.read(UTF8ToString(key));
    if (text === null) return 0;
    const bytes = lengthBytesUTF8(text) + 1;
    const copy = _malloc(bytes);
    stringToUTF8(text, copy, bytes);
    return copy;
});
EM_JS(int, js_store_write, (const char* key, const char* text, int length), {
    return pelmoraWeb.store.write(UTF8ToString(key), UTF8ToString(text, length)) ? 1 : 0;
});
EM_JS(int, js_store_remove, (const char* key), {
    return pelmoraWeb.store.remove(UTF8ToString(key)) ? 1 : 0;
});
// clang-format on

class local_storage_layer final : public file_layer {
public:
    explicit local_storage_layer(std::string prefix) : prefix_(std::move(prefix)) {}

    std::optional<std::string> read_whole(const std::filesystem::path& file,
                                          std::error_code& error) override {
        error.clear();
        char* text = js_store_read(key_of(file).c_str());
        if (!text) {
            error = std::make_error_code(std::errc::no_such_file_or_directory);
            return std::nullopt;
        }
        std::string copy(text);
        std::free(text);
        return copy;
    }

    file_stamp stat(const std::filesystem::path& file) override {
        const std::string key = key_of(file);
        file_stamp stamp;
        stamp.exists = js_store_exists(key.c_str()) != 0;
        if (!stamp.exists) return stamp;
        stamp.size = static_cast<std::uint64_t>(js_store_size(key.c_str()));
        stamp.modified_ns = static_cast<std::int64_t>(js_store_generation(key.c_str()));
        return stamp;
    }

    // One setItem replaces the whole text or, when storage is full, nothing.
    std::error_code write_atomically(const std::filesystem::path& file,
                                     std::string_view contents) override {
        if (js_store_write(key_of(file).c_str(), contents.data(),
                           static_cast<int>(contents.size())) != 0)
            return {};
        return make_error_code(save_file_error::storage_full);
    }

    std::error_code remove(const std::filesystem::path& file) override {
        if (js_store_remove(key_of(file).c_str()) != 0) return {};
        return std::make_error_code(std::errc::io_error);
    }

private:
    std::string key_of(const std::filesystem::path& file) const {
        return prefix_ + file.filename().string();
    }

    std::string prefix_;
};

}  // namespace

std::unique_ptr<file_layer> make_local_storage_layer(std::string key_prefix) {
    return std::make_unique<local_storage_layer>(std::move(key_prefix));
}

}  // namespace pelmora::web
