#pragma once
// The per-user application folder and the three paths inside it. Without a
// usable base folder there is none: default preferences, no font library, no
// autosave and no recovery.
#include <filesystem>
#include <optional>

namespace vorlatine {

// $APPDATA/Vorlatine, else $XDG_CONFIG_HOME/Vorlatine (when absolute), else
// $HOME/.config/Vorlatine. Computed afresh at every call; creates nothing.
std::optional<std::filesystem::path> application_folder();
std::optional<std::filesystem::path> preferences_path();
std::optional<std::filesystem::path> fonts_folder();
std::optional<std::filesystem::path> recovery_folder();

// Creates a folder and its missing parents; folders made inside the
// application folder are private to the user (mode 0700).
bool create_private_folder(const std::filesystem::path& folder);

}  // namespace vorlatine
