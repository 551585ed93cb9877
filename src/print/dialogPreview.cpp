#include "print/dialogPreview.h"

#include <dlfcn.h>
#include <glib-object.h>

namespace {

gboolean notePreview(GSignalInvocationHint*, guint, const GValue*, gpointer pressed) {
    *static_cast<bool*>(pressed) = true;
    return TRUE;  // stay connected until removed
}

// The GTK print operation's type, from the GTK the toolkit already loaded;
// 0 where there is none.
GType printOperationType() {
    using TypeGetter = GType (*)();
    auto getter = reinterpret_cast<TypeGetter>(dlsym(RTLD_DEFAULT, "gtk_print_operation_get_type"));
    return getter ? getter() : 0;
}

}  // namespace

bool runNotingDialogPreview(const std::function<void()>& print) {
    bool pressed = false;
    const GType type = printOperationType();
    // The class must exist before its signals can be looked up.
    gpointer typeClass = type ? g_type_class_ref(type) : nullptr;
    const guint signal = typeClass ? g_signal_lookup("preview", type) : 0;
    const gulong hook = signal ? g_signal_add_emission_hook(signal, 0, notePreview, &pressed, nullptr) : 0;
    print();
    if (hook) g_signal_remove_emission_hook(signal, hook);
    if (typeClass) g_type_class_unref(typeClass);
    return pressed;
}
