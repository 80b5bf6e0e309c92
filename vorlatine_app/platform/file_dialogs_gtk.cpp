// GTK 3's file chooser behind the FileDialogs interface.
#include <gtk/gtk.h>

#include <atomic>
#include <cctype>

#include "vorlatine_app/files/file_dialogs.hpp"
#include "vorlatine_app/platform/display_x11.hpp"
#include "vorlatine_app/platform/native_dialogs.hpp"

namespace vorlatine {

namespace {

std::atomic<std::uint64_t> closed_dialogs{0};

// GTK's patterns are case-sensitive: "ttf" becomes "*.[tT][tT][fF]".
std::string any_case_pattern(const std::string& extension) {
    std::string pattern = "*.";
    for (char c : extension) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(u));
            pattern += static_cast<char>(std::toupper(u));
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

// Lets GTK finish pending work, such as unmapping a closed dialog.
void drain_events() {
    while (gtk_events_pending()) gtk_main_iteration();
}

std::optional<Path> show(const NativeDialogRequest& request) {
    // Initialised on first use, on the interface thread that shows the dialogs.
    // gtk_init would switch the whole process to the user's locale, number
    // formatting included; the program keeps the locale it set itself.
    static const bool ready = [] {
        gtk_disable_setlocale();
        const bool opened = gtk_init_check(nullptr, nullptr) != FALSE;
        // GTK's display connection puts in place its own handler of a lost display, which ends the process
        // without a word; the program's handler reports it as it does for the window, and the backup stays.
        install_display_loss_hook();
        return opened;
    }();
    if (!ready) return std::nullopt;

    const GtkFileChooserAction action = request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(request.save ? "Save" : "Open", nullptr, action,
                                                               request.save ? "_Save" : "_Open", "_Cancel");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    if (request.save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (request.start_folder) gtk_file_chooser_set_current_folder(chooser, request.start_folder->c_str());
    if (request.proposed_name) gtk_file_chooser_set_current_name(chooser, request.proposed_name->c_str());

    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, request.filter.name.c_str());
    for (const std::string& extension : request.filter.extensions)
        gtk_file_filter_add_pattern(filter, any_case_pattern(extension).c_str());
    gtk_file_chooser_add_filter(chooser, filter);

    std::optional<Path> chosen;
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            chosen = Path(name);
            g_free(name);
        }
    }
    g_object_unref(dialog);
    drain_events();
    closed_dialogs.fetch_add(1, std::memory_order_relaxed);
    install_display_loss_hook();
    return chosen;
}

}  // namespace

NativeDialog desktop_native_dialog() { return show; }

std::uint64_t native_dialogs_closed() { return closed_dialogs.load(std::memory_order_relaxed); }

}  // namespace vorlatine
