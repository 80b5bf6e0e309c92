#pragma once
// Every file the user picks or names goes through FileDialogs. The desktop
// implementation shows the native dialogs with one filter each, starts in the
// folder used last and remembers the folder of every file chosen.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorlatine {

using Path = std::filesystem::path;

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual std::optional<Path> open_project() = 0;
    virtual std::optional<Path> save_project(const std::string& name) = 0;
    virtual std::optional<Path> save_png(const std::string& name) = 0;
    virtual std::optional<Path> save_gif(const std::string& name) = 0;
    virtual std::optional<Path> save_text(const std::string& name) = 0;
    virtual std::optional<Path> open_font() = 0;
    virtual std::optional<Path> save_font(const std::string& name) = 0;
    virtual std::optional<Path> last_folder() = 0;
    virtual void set_last_folder(const std::string& folder) = 0;
};

struct FileFilter {
    std::string name;                     // "Vorlatine project"
    std::vector<std::string> extensions;  // without dots
};

// What one native dialog is asked to show.
struct NativeDialogRequest {
    bool save = false;
    std::optional<Path> start_folder;          // none: the system's default folder
    std::optional<std::string> proposed_name;  // save dialogs only
    FileFilter filter;
};

// Shows a native dialog and blocks until it closes; none when cancelled.
using NativeDialog = std::function<std::optional<Path>(const NativeDialogRequest&)>;

// The native dialogs of the desktop (GTK 3's file chooser).
NativeDialog desktop_native_dialog();

class DesktopFileDialogs final : public FileDialogs {
public:
    explicit DesktopFileDialogs(NativeDialog native = desktop_native_dialog()) : native_(std::move(native)) {}

    std::optional<Path> open_project() override;
    std::optional<Path> save_project(const std::string& name) override;
    std::optional<Path> save_png(const std::string& name) override;
    std::optional<Path> save_gif(const std::string& name) override;
    std::optional<Path> save_text(const std::string& name) override;
    std::optional<Path> open_font() override;
    std::optional<Path> save_font(const std::string& name) override;
    std::optional<Path> last_folder() override { return last_folder_; }
    void set_last_folder(const std::string& folder) override { last_folder_ = Path(folder); }

    // A new request starting in the remembered folder (when not empty).
    NativeDialogRequest prepare() const;
    // Remembers the chosen file's folder and hands the answer back.
    std::optional<Path> run(std::optional<Path> chosen);

private:
    std::optional<Path> open(FileFilter filter);
    std::optional<Path> save(const std::string& name, FileFilter filter);

    NativeDialog native_;
    std::optional<Path> last_folder_;
};

}  // namespace vorlatine
