#include "frame/linkMenuArrow.h"

#include <dlfcn.h>
#include <glib-object.h>
#include <sys/stat.h>
#include <wx/choice.h>

#include <cstdlib>
#include <map>
#include <type_traits>

// GTK's default theme draws a combo box's arrow as the icon theme's
// "pan-down-symbolic". Finding that one icon makes GTK read the whole theme
// chain (the default icon theme and the hicolor theme it inherits, several
// hundred folders, about 30 M instructions) while the first window is
// painted, although nothing else at start needs the icon theme. Where the
// choice is plain (the default themes, their icons under one folder), the
// same PNG files are named to GTK for this menu's arrow only, through
// -gtk-recolor, which paints a symbolic PNG in the widget's colours as the
// icon theme does. Elsewhere the theme's lookup stays as it is.
//
// The theme draws the icon at its own size, centred in the arrow's box; a
// picture from a file fills the box. So the arrow is centred in its slot at
// the picture's size, and where the slot's height is odd, moved down half a
// pixel, to land where the theme puts it.

const char* const kArrowHalfPixelLowerClass = "lumtra-half-pixel-lower";

namespace {

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A path that a CSS url("file://...") holds without quoting or escaping.
bool plainPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    for (const char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '.' || c == '_' || c == '-' || c == '+';
        if (!plain) return false;
    }
    return true;
}

// Functions of the GTK the toolkit has loaded (the program links only wx),
// looked up once.
struct Gtk {
    using Getter = gpointer (*)();
    Getter settingsDefault = nullptr, iconThemeDefault = nullptr, newCssProvider = nullptr;
    void (*iconThemeSearchPath)(gpointer, gchar***, gint*) = nullptr;
    gboolean (*loadCss)(gpointer, const gchar*, gssize, GError**) = nullptr;
    void (*forall)(gpointer, void (*)(gpointer, gpointer), gpointer) = nullptr;
    gpointer (*styleContext)(gpointer) = nullptr;
    void (*addProvider)(gpointer, gpointer, guint) = nullptr;
    void (*removeProvider)(gpointer, gpointer) = nullptr;
    void (*addClass)(gpointer, const gchar*) = nullptr;
    void (*removeClass)(gpointer, const gchar*) = nullptr;
    void (*setValign)(gpointer, int) = nullptr;
    int (*scaleFactor)(gpointer) = nullptr;
    bool complete = false;

    Gtk() {
        const auto find = [this](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(RTLD_DEFAULT, name));
            if (!function) complete = false;
        };
        complete = true;
        find(settingsDefault, "gtk_settings_get_default");
        find(iconThemeDefault, "gtk_icon_theme_get_default");
        find(newCssProvider, "gtk_css_provider_new");
        find(iconThemeSearchPath, "gtk_icon_theme_get_search_path");
        find(loadCss, "gtk_css_provider_load_from_data");
        find(forall, "gtk_container_forall");
        find(styleContext, "gtk_widget_get_style_context");
        find(addProvider, "gtk_style_context_add_provider");
        find(removeProvider, "gtk_style_context_remove_provider");
        find(addClass, "gtk_style_context_add_class");
        find(removeClass, "gtk_style_context_remove_class");
        find(setValign, "gtk_widget_set_valign");
        find(scaleFactor, "gtk_widget_get_scale_factor");
    }
};

const Gtk& gtk() {
    static const Gtk functions;
    return functions;
}

// GtkAlign's values.
const int kAlignFill = 0;
const int kAlignCenter = 3;
// GTK_STYLE_PROVIDER_PRIORITY_APPLICATION: above the theme, below the user's
// own style sheet.
const guint kApplicationPriority = 600;

std::string stringProperty(gpointer object, const char* name) {
    gchar* value = nullptr;
    g_object_get(object, name, &value, nullptr);
    std::string text = value ? value : "";
    g_free(value);
    return text;
}

// What the running toolkit's icon theme reads now.
ArrowTheme runningTheme() {
    ArrowTheme asked;
    const Gtk& functions = gtk();
    if (!functions.complete) return asked;
    const gpointer settings = functions.settingsDefault();
    const gpointer iconTheme = functions.iconThemeDefault();
    if (!settings || !iconTheme) return asked;
    // GTK_THEME replaces the setting's theme.
    const char* forced = std::getenv("GTK_THEME");
    asked.themeName = forced && *forced ? forced : stringProperty(settings, "gtk-theme-name");
    asked.iconThemeName = stringProperty(settings, "gtk-icon-theme-name");
    gchar** folders = nullptr;
    gint count = 0;
    functions.iconThemeSearchPath(iconTheme, &folders, &count);
    for (gint i = 0; i < count; ++i) asked.searchPath.emplace_back(folders[i]);
    g_strfreev(folders);
    asked.themeFolders.push_back(std::string(g_get_user_data_dir()) + "/themes");
    asked.themeFolders.push_back(std::string(g_get_home_dir()) + "/.themes");
    for (const gchar* const* data = g_get_system_data_dirs(); *data; ++data)
        asked.themeFolders.push_back(std::string(*data) + "/themes");
    return asked;
}

// The style sheet for window scale `scale` under the running toolkit's
// themes, each made once and kept for the program's life; null where the
// theme's lookup stays.
gpointer arrowSheet(int scale) {
    static std::map<std::string, gpointer> sheets;
    const std::string css = linkMenuArrowCss(runningTheme(), scale);
    if (css.empty()) return nullptr;
    const auto known = sheets.find(css);
    if (known != sheets.end()) return known->second;
    gpointer provider = gtk().newCssProvider();
    GError* error = nullptr;
    if (provider && !gtk().loadCss(provider, css.c_str(), -1, &error)) {
        g_object_unref(provider);
        provider = nullptr;
    }
    if (error) g_error_free(error);
    sheets[css] = provider;
    return provider;
}

// The style sheet an arrow drawn from the files has; none on the theme's.
const char* const kSheet = "lumtra-arrow-sheet";

gpointer sheetOf(gpointer arrow) { return g_object_get_data(G_OBJECT(arrow), kSheet); }

// GtkAllocation's layout.
struct Allocation {
    int x, y, width, height;
};

// The arrow's slot (the box that holds it) gives it its height.
void followSlotHeight(gpointer, Allocation* slot, gpointer arrow) {
    if (!sheetOf(arrow)) return;
    const gpointer style = gtk().styleContext(arrow);
    if (slot->height % 2)
        gtk().addClass(style, kArrowHalfPixelLowerClass);
    else
        gtk().removeClass(style, kArrowHalfPixelLowerClass);
}

// Gives the theme its own arrow back, for good.
void restoreThemeArrow(gpointer arrow) {
    const gpointer sheet = sheetOf(arrow);
    if (!sheet) return;
    g_object_set_data(G_OBJECT(arrow), kSheet, nullptr);
    const gpointer style = gtk().styleContext(arrow);
    gtk().removeProvider(style, sheet);
    gtk().removeClass(style, kArrowHalfPixelLowerClass);
    gtk().setValign(arrow, kAlignFill);
}

// A theme or icon theme chosen while the program runs draws its own arrow.
void themeChanged(gpointer, GParamSpec*, gpointer arrow) { restoreThemeArrow(arrow); }

// A window moved to a screen of another scale takes that scale's pictures.
void scaleChanged(gpointer, GParamSpec*, gpointer arrow) {
    const gpointer old = sheetOf(arrow);
    if (!old) return;
    const gpointer sheet = arrowSheet(gtk().scaleFactor(arrow));
    if (sheet == old) return;
    if (!sheet) {
        restoreThemeArrow(arrow);
        return;
    }
    const gpointer style = gtk().styleContext(arrow);
    gtk().removeProvider(style, old);
    gtk().addProvider(style, sheet, kApplicationPriority);
    g_object_set_data(G_OBJECT(arrow), kSheet, sheet);
}

// The combo box's arrow (a GtkIcon) and the box it sits in, found among the
// combo box's inner widgets.
struct ArrowSearch {
    GType containerType, iconType;
    gpointer arrow = nullptr, slot = nullptr;
};

void findArrowChild(gpointer widget, gpointer data) {
    auto* search = static_cast<ArrowSearch*>(data);
    if (search->arrow) return;
    if (G_OBJECT_TYPE(widget) == search->iconType) {
        search->arrow = widget;
        return;
    }
    if (!g_type_is_a(G_OBJECT_TYPE(widget), search->containerType)) return;
    const gpointer parent = search->slot;
    search->slot = widget;
    gtk().forall(widget, findArrowChild, data);
    if (!search->arrow) search->slot = parent;
}

}  // namespace

std::string linkMenuArrowCss(const ArrowTheme& theme, int scale) {
    // The default GTK theme's rule is
    //   combobox arrow { -gtk-icon-source: -gtk-icontheme("pan-down-symbolic"); }
    // drawn 16 pixels square; its icon theme keeps that icon, at each window
    // scale N, as the fixed-size PNG of 16 N pixels in the ui folder, which
    // its index lists before the scalable one (the PNGs go up to 64).
    static const char* const kTheme = "Adwaita";
    if (scale < 1 || scale > 4 || theme.themeName != kTheme || theme.iconThemeName != kTheme) return {};
    // A theme folder of that name with GTK 3 style sheets comes before GTK's own.
    for (const std::string& folder : theme.themeFolders)
        for (int minor = 0; minor <= 30; minor += 2)
            if (isFolder(folder + "/" + kTheme + "/gtk-3." + std::to_string(minor))) return {};
    // Where the icon theme has folders under several roots, which one wins
    // depends on its index; leave that to GTK.
    std::string themeFolder;
    for (const std::string& root : theme.searchPath) {
        const std::string folder = root + "/" + kTheme;
        if (!isFolder(folder)) continue;
        if (!themeFolder.empty()) return {};
        themeFolder = folder;
    }
    if (themeFolder.empty() || !plainPath(themeFolder)) return {};
    const std::string side = std::to_string(16 * scale);
    const std::string file = themeFolder + "/" + side + "x" + side + "/ui/pan-down-symbolic.symbolic.png";
    if (!isFile(file)) return {};
    return "arrow { -gtk-icon-source: -gtk-recolor(url(\"file://" + file + "\")); }\n" + "arrow." +
           kArrowHalfPixelLowerClass + " { -gtk-icon-transform: translateY(0.5px); }\n";
}

bool useLinkMenuArrowFiles(wxChoice* menu) {
    if (!gtk().complete) return false;
    ArrowSearch search;
    search.containerType = g_type_from_name("GtkContainer");
    search.iconType = g_type_from_name("GtkIcon");
    if (!search.containerType || !search.iconType) return false;
    search.slot = menu->GetHandle();
    gtk().forall(search.slot, findArrowChild, &search);
    if (!search.arrow) return false;
    const gpointer sheet = arrowSheet(gtk().scaleFactor(search.arrow));
    if (!sheet) return false;

    g_object_set_data(G_OBJECT(search.arrow), kSheet, sheet);
    gtk().addProvider(gtk().styleContext(search.arrow), sheet, kApplicationPriority);
    gtk().setValign(search.arrow, kAlignCenter);
    g_signal_connect_object(search.slot, "size-allocate", G_CALLBACK(followSlotHeight), search.arrow,
                            GConnectFlags(0));
    g_signal_connect_object(search.arrow, "notify::scale-factor", G_CALLBACK(scaleChanged), search.arrow,
                            GConnectFlags(0));
    const gpointer settings = gtk().settingsDefault();
    for (const char* setting : {"notify::gtk-theme-name", "notify::gtk-icon-theme-name"})
        g_signal_connect_object(settings, setting, G_CALLBACK(themeChanged), search.arrow, GConnectFlags(0));
    return true;
}
