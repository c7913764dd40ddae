#pragma once

// The desktop's files for the user: what the history view exports and
// backs up, and the backup it restores.
//
// Implements: the documents folder (xdg-user-dir DOCUMENTS, else
//   ~/Documents, made when missing); files written there atomically under
//   a name of their own (a second one the same day gets "-2", and so on),
//   with a message that names the file; Restore takes the newest
//   pelmora-backup*.ini there, asks the user to confirm, and hands its bytes
//   to the window's restorer.
// Lacks: a file picker (SDL 2.26 has none): any other backup is restored
//   from the command line, pelmora restore FILE.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/overlays.hpp"
#include "frame/services.hpp"

namespace pelmora::desktop {

// The user's documents folder, or nothing without a home folder.
std::optional<std::filesystem::path> documents_folder();

// The first of NAME, NAME-2, NAME-3 ... (before the extension) that is not
// in folder.
std::filesystem::path unused_name(const std::filesystem::path& folder, const std::string& name);

// The newest backup in folder by modification time: a file whose name
// begins with "pelmora-backup" and ends in ".ini" (a browser's download
// may read "pelmora-backup-2026-12-23 (1).ini").
std::optional<std::filesystem::path> newest_backup(const std::filesystem::path& folder);

class desktop_files final : public file_exchange {
public:
    using restorer = std::function<void(const std::string& bytes, const std::string& from)>;

    desktop_files(overlays& shown, message_box& messages) : shown_(shown), messages_(messages) {}

    void keep_file(std::string_view name, std::string_view contents) override;
    void choose_backup() override;

    // What restores a confirmed backup's bytes; the window sets it.
    void set_restorer(restorer restore) { restore_ = std::move(restore); }
    // Tests name a folder of their own; by default documents_folder().
    void set_folder(std::filesystem::path folder) { folder_ = std::move(folder); }
    // The app's data folder: the files kept are no wider than its save file,
    // and the confirmation of a restore names the copy it will keep there.
    void set_data_folder(std::filesystem::path folder) { data_folder_ = std::move(folder); }

private:
    std::optional<std::filesystem::path> folder() const;

    overlays& shown_;
    message_box& messages_;
    restorer restore_;
    std::optional<std::filesystem::path> folder_;
    std::optional<std::filesystem::path> data_folder_;
};

}  // namespace pelmora::desktop
