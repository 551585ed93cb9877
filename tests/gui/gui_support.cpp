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
