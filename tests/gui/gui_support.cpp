/*
 * Renders drawing code into an off-screen picture, and answers modal message boxes that would
 * otherwise block a test. For the latter a timer keeps ticking inside the box's own modal loop,
 * looks for a box drawn by wx and then for one of GTK's, records it and closes it, which lets the
 * blocked call return.
 */
#include "gui_support.h"

#include <wx/dcmemory.h>

namespace guitest {

wxImage drawToImage(int width, int height, const std::function<void(wxDC&)>& draw,
                    const wxColour& background) {
    wxBitmap bmp(width, height, 24);
    {
        wxMemoryDC dc(bmp);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
        draw(dc);
        dc.SelectObject(wxNullBitmap);
    }
    return bmp.ConvertToImage();
}

}  // namespace guitest

#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <dlfcn.h>

#include <chrono>

namespace guitest {

namespace {

// The toolkit's functions, looked up in the running library, so the tests
// need no development files of it.
template <typename F>
F gtk(const char* name) {
    // The cast is unchecked, so F must match the C function's real signature.
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// Mirrors the field order of GLib's list node, because the toolkit's own nodes are read through
// it.
struct GList {
    void* data;
    GList* next;
    GList* prev;
};

// The first mapped message dialog among the toolkit's top-level windows.
void* mappedMessageBox() {
    const auto listToplevels = gtk<GList* (*)()>("gtk_window_list_toplevels");
    const auto listFree = gtk<void (*)(GList*)>("g_list_free");
    const auto messageType = gtk<unsigned long (*)()>("gtk_message_dialog_get_type");
    const auto isA = gtk<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    const auto mapped = gtk<int (*)(void*)>("gtk_widget_get_mapped");
    void* found = nullptr;
    GList* list = listToplevels();
    for (GList* item = list; item && !found; item = item->next)
        if (isA(item->data, messageType()) && mapped(item->data)) found = item->data;
    // Frees the list nodes only; the windows they point to live on, so found stays usable.
    listFree(list);
    return found;
}

}  // namespace

// A message box that wx draws itself and that is up.
wxDialog* shownWxBox() {
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxMessageDialogBase*>(window);
        if (dialog && dialog->IsModal() && dialog->GetHandle() &&
            gtk<int (*)(void*)>("gtk_widget_get_mapped")(dialog->GetHandle()))
            return dialog;
    }
    return nullptr;
}

ShownBox whileBoxIsUp(const std::function<void()>& showing, double seconds) {
    ShownBox box;
    wxTimer timer;
    const auto started = std::chrono::steady_clock::now();
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* drawn = shownWxBox();
        void* dialog = drawn ? drawn->GetHandle() : mappedMessageBox();
        if (!dialog) {
            // Giving up closes nothing: showing() must then return by itself, and seen stays
            // false.
            if (std::chrono::steady_clock::now() - started > std::chrono::duration<double>(seconds))
                timer.Stop();
            return;
        }
        // Stopped before the box is closed, so one call answers one box and no later tick answers
        // again.
        timer.Stop();
        box.seen = true;
        const char* title = gtk<const char* (*)(void*)>("gtk_window_get_title")(dialog);
        box.title = title ? title : "";
        void* window = gtk<void* (*)(void*)>("gtk_widget_get_window")(dialog);
        int x = 0, y = 0;
        gtk<int (*)(void*, int*, int*)>("gdk_window_get_origin")(window, &x, &y);
        const int width = gtk<int (*)(void*)>("gdk_window_get_width")(window);
        const int height = gtk<int (*)(void*)>("gdk_window_get_height")(window);
        box.screenRect = wxRect(x, y, width, height);
        constexpr int responseOk = -5;  // GTK_RESPONSE_OK
        // A box drawn by wx waits in a wx modal loop, which EndModal ends; GTK's own box waits for
        // a response signal.
        if (drawn)
            drawn->EndModal(wxID_OK);
        else
            gtk<void (*)(void*, int)>("gtk_dialog_response")(dialog, responseOk);
    });
    timer.Start(20);
    // Blocks while the box is up; the ticks that fill in box run during this call.
    showing();
    timer.Stop();
    return box;
}

}  // namespace guitest
