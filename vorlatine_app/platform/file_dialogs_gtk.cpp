// GTK 3's file chooser behind the FileDialogs interface. GTK is opened when the first dialog opens, not linked to
// the program: the 34 libraries it brings would be loaded and relocated before every start's first line of code.
#include <dlfcn.h>
#include <gtk/gtk.h>

#include <atomic>
#include <cctype>
#include <optional>

#include "vorlatine_app/files/file_dialogs.hpp"
#include "vorlatine_app/platform/display_x11.hpp"
#include "vorlatine_app/platform/native_dialogs.hpp"

namespace vorlatine {

namespace {

std::atomic<std::uint64_t> closed_dialogs{0};

// The GTK functions the dialogs call, with GTK's own types.
struct Gtk {
    decltype(&gtk_disable_setlocale) disable_setlocale;
    decltype(&gtk_init_check) init_check;
    decltype(&gtk_events_pending) events_pending;
    decltype(&gtk_main_iteration) main_iteration;
    decltype(&gtk_file_chooser_native_new) file_chooser_native_new;
    decltype(&gtk_file_chooser_set_do_overwrite_confirmation) set_do_overwrite_confirmation;
    decltype(&gtk_file_chooser_set_current_folder) set_current_folder;
    decltype(&gtk_file_chooser_set_current_name) set_current_name;
    decltype(&gtk_file_filter_new) file_filter_new;
    decltype(&gtk_file_filter_set_name) file_filter_set_name;
    decltype(&gtk_file_filter_add_pattern) file_filter_add_pattern;
    decltype(&gtk_file_chooser_add_filter) add_filter;
    decltype(&gtk_native_dialog_run) native_dialog_run;
    decltype(&gtk_native_dialog_destroy) native_dialog_destroy;
    decltype(&gdk_display_get_default) default_display;
    decltype(&gdk_display_sync) sync_display;
    decltype(&gtk_file_chooser_get_filename) get_filename;
    decltype(&g_free) free;
    decltype(&g_object_unref) object_unref;
};

// Sets `function` to the library's function of that name; false when it has none.
template <class Function>
bool look_up(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// GTK 3 opened and its functions found; none where it is not installed. It stays open for the rest of the run.
std::optional<Gtk> open_gtk() {
    void* library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return std::nullopt;
    Gtk gtk{};
    const bool found =
        look_up(library, "gtk_disable_setlocale", gtk.disable_setlocale) &&
        look_up(library, "gtk_init_check", gtk.init_check) &&
        look_up(library, "gtk_events_pending", gtk.events_pending) &&
        look_up(library, "gtk_main_iteration", gtk.main_iteration) &&
        look_up(library, "gtk_file_chooser_native_new", gtk.file_chooser_native_new) &&
        look_up(library, "gtk_file_chooser_set_do_overwrite_confirmation", gtk.set_do_overwrite_confirmation) &&
        look_up(library, "gtk_file_chooser_set_current_folder", gtk.set_current_folder) &&
        look_up(library, "gtk_file_chooser_set_current_name", gtk.set_current_name) &&
        look_up(library, "gtk_file_filter_new", gtk.file_filter_new) &&
        look_up(library, "gtk_file_filter_set_name", gtk.file_filter_set_name) &&
        look_up(library, "gtk_file_filter_add_pattern", gtk.file_filter_add_pattern) &&
        look_up(library, "gtk_file_chooser_add_filter", gtk.add_filter) &&
        look_up(library, "gtk_native_dialog_run", gtk.native_dialog_run) &&
        look_up(library, "gtk_native_dialog_destroy", gtk.native_dialog_destroy) &&
        look_up(library, "gdk_display_get_default", gtk.default_display) &&
        look_up(library, "gdk_display_sync", gtk.sync_display) &&
        look_up(library, "gtk_file_chooser_get_filename", gtk.get_filename) && look_up(library, "g_free", gtk.free) &&
        look_up(library, "g_object_unref", gtk.object_unref);
    if (!found) return std::nullopt;
    return gtk;
}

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
void drain_events(const Gtk& gtk) {
    while (gtk.events_pending()) gtk.main_iteration();
}

std::optional<Path> show(const NativeDialogRequest& request) {
    // Opened and initialised on first use, on the interface thread that shows the dialogs.
    // gtk_init would switch the whole process to the user's locale, number
    // formatting included; the program keeps the locale it set itself.
    static const std::optional<Gtk> ready = []() -> std::optional<Gtk> {
        std::optional<Gtk> gtk = open_gtk();
        if (!gtk) return std::nullopt;
        gtk->disable_setlocale();
        const bool opened = gtk->init_check(nullptr, nullptr) != FALSE;
        // GTK's display connection puts in place its own handler of a lost display, which ends the process
        // without a word; the program's handler reports it as it does for the window, and the backup stays.
        install_display_loss_hook();
        if (!opened) return std::nullopt;
        return gtk;
    }();
    if (!ready) return std::nullopt;
    const Gtk& gtk = *ready;

    const GtkFileChooserAction action = request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkFileChooserNative* dialog = gtk.file_chooser_native_new(request.save ? "Save" : "Open", nullptr, action,
                                                               request.save ? "_Save" : "_Open", "_Cancel");
    // The casts of GTK's macros would call into GTK through the linker: the native chooser is a native dialog and
    // a file chooser.
    auto* chooser = reinterpret_cast<GtkFileChooser*>(dialog);
    if (request.save) gtk.set_do_overwrite_confirmation(chooser, TRUE);
    if (request.start_folder) gtk.set_current_folder(chooser, request.start_folder->c_str());
    if (request.proposed_name) gtk.set_current_name(chooser, request.proposed_name->c_str());

    GtkFileFilter* filter = gtk.file_filter_new();
    gtk.file_filter_set_name(filter, request.filter.name.c_str());
    for (const std::string& extension : request.filter.extensions)
        gtk.file_filter_add_pattern(filter, any_case_pattern(extension).c_str());
    gtk.add_filter(chooser, filter);

    std::optional<Path> chosen;
    if (gtk.native_dialog_run(reinterpret_cast<GtkNativeDialog*>(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk.get_filename(chooser)) {
            chosen = Path(name);
            gtk.free(name);
        }
    }
    // The chooser's own lookups on the disk can still hold the dialog after its answer: destroying it takes its
    // window off the screen whoever holds it, and the sync waits until the display has done so, since GTK runs
    // no more until the next dialog.
    gtk.native_dialog_destroy(reinterpret_cast<GtkNativeDialog*>(dialog));
    gtk.object_unref(dialog);
    drain_events(gtk);
    if (GdkDisplay* display = gtk.default_display()) gtk.sync_display(display);
    closed_dialogs.fetch_add(1, std::memory_order_relaxed);
    install_display_loss_hook();
    return chosen;
}

}  // namespace

NativeDialog desktop_native_dialog() { return show; }

std::uint64_t native_dialogs_closed() { return closed_dialogs.load(std::memory_order_relaxed); }

}  // namespace vorlatine
