// A shown frame holding a base-call strip above a processed trace view (and
// a ruler above a raw view), with a synthetic read whose peaks are known.
#pragma once

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <algorithm>
#include <functional>
#include <utility>

#include <string>
#include <vector>

#include "gui_support.h"
#include "views/ownBasesWindow.h"
#include "views/ownRawTracesWindow.h"
#include "views/ownTracesWindow.h"

namespace viewtest {

// Channel order of every four-channel array: G, A, T, C.
inline int channelOf(char base) {
    switch (base) {
        case 'G': return 0;
        case 'A': return 1;
        case 'T': return 2;
        case 'C': return 3;
        default: return -1;
    }
}

// A read with one triangular peak (height `height`, 5 samples each side)
// per base, in the base's channel, at sample firstPeak + k * spacing.
struct SyntheticRead {
    std::vector<wxPoint> ch[4];
    std::vector<int> peaks;
    std::string bases;
    int samples = 0;
    int maxValue = 0;

    SyntheticRead(int sampleCount, const std::string& calls, int firstPeak, int spacing,
                  int height = 1000)
        : bases(calls), samples(sampleCount), maxValue(height) {
        for (auto& c : ch) {
            c.assign(sampleCount, wxPoint());
            for (int i = 0; i < sampleCount; ++i) c[i].x = i;
        }
        for (size_t k = 0; k < calls.size(); ++k) {
            const int peak = firstPeak + static_cast<int>(k) * spacing;
            peaks.push_back(peak);
            const int channel = channelOf(calls[k]);
            if (channel < 0) continue;
            for (int d = -5; d <= 5; ++d) {
                const int i = peak + d;
                if (i < 0 || i >= sampleCount) continue;
                ch[channel][i].y = height - std::abs(d) * height / 6;
            }
        }
    }
};

// `count` bases cycling through `pattern`.
inline std::string cycle(const std::string& pattern, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += pattern[i % pattern.size()];
    return s;
}

// What a strip shows at its offset, as drawn by its paint path.
inline wxImage stripPictureOf(ownBasesWindow* bases) {
    const wxRect area(bases->traceX, 0, bases->GetClientSize().x, bases->GetClientSize().y);
    return guitest::drawToImage(area.width, area.height, [&](wxDC& dc) {
        dc.SetDeviceOrigin(-area.x, 0);
        bases->draw(dc, area);
    });
}

// A test that puts its windows in a frame of fixed size, shows it and
// destroys it afterwards.
class FrameFixture : public ::testing::Test {
protected:
    wxFrame* frame = nullptr;

    void makeFrame(const char* title) {
        frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(0, 0), wxSize(1270, 400));
    }
    void showFrame() {
        frame->Show();
        guitest::settle();
    }
    void TearDown() override {
        frame->Destroy();
        guitest::settle(5);
    }
};

class TracesFixture : public FrameFixture {
protected:
    ownBasesWindow* strip = nullptr;
    ownTracesWindow* view = nullptr;

    void SetUp() override {
        makeFrame("views");
        strip = new ownBasesWindow(false, true, frame, 1064, wxPoint(0, 0), wxSize(1260, 40),
                                   wxHSCROLL | wxNO_BORDER);
        view = new ownTracesWindow(frame, 1062, wxPoint(0, 40), wxSize(1260, 200),
                                   wxHSCROLL | wxCLIP_CHILDREN | wxNO_BORDER);
        strip->setColours("black", "green", "red", "blue", "light grey");
        strip->SetBackgroundColour(*wxWHITE);
        view->setPens("black", "green", "red", "blue", "light grey");
        showFrame();
    }

    // Loads the read as the main window does: data, bases, strip, level 2.
    void load(SyntheticRead& r) {
        view->setPointArray(r.ch[0].data(), r.ch[1].data(), r.ch[2].data(), r.ch[3].data(),
                            r.samples, r.maxValue, static_cast<int>(r.peaks.size()),
                            r.peaks.data(), 0);
        strip->setBaseArray(wxString(r.bases), static_cast<int>(r.peaks.size()), r.peaks.data(),
                            r.samples);
        view->setBaseWindow(strip);
        view->scaleTrace(2, 4);
    }

    // Sets the view's client width, keeping its height; waits for the resize.
    void setViewWidth(int width) {
        view->SetSize(width, 200);
        guitest::waitFor([&] { return view->GetClientSize().x == width; });
        guitest::settle(5);
    }

    // The visible part of the view as drawn by its paint path.
    wxImage viewPicture() {
        const wxRect area = view->visibleArea();
        return guitest::drawToImage(area.width, area.height, [&](wxDC& dc) {
            dc.SetDeviceOrigin(-area.x, -area.y);
            view->draw(dc, area);
        });
    }
    wxImage stripPicture() { return stripPictureOf(strip); }

    // Sends a mouse event at client position (x, y) to the view.
    void mouse(wxEventType type, int x, int y, bool leftDown = false) {
        wxMouseEvent ev(type);
        ev.SetPosition(wxPoint(x, y));
        ev.SetLeftDown(leftDown);
        ev.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(ev);
    }
    void drag(int fromX, int toX, int y = 50) {
        mouse(wxEVT_LEFT_DOWN, fromX, y, true);
        mouse(wxEVT_MOTION, (fromX + toX) / 2, y + 10, true);
        mouse(wxEVT_MOTION, toX, y + 20, true);
        mouse(wxEVT_LEFT_UP, toX, y + 20, false);
    }
    void scrollViewTo(int x) {
        wxScrollWinEvent ev(wxEVT_SCROLLWIN_THUMBTRACK, x, wxHORIZONTAL);
        ev.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(ev);
    }
};

// The columns of `box` holding a pixel of `colour`, as [first, last]; (-1, -1)
// when there is none.
inline std::pair<int, int> columnsOf(const wxImage& img, const wxRect& box,
                                     const std::function<bool(const wxColour&)>& match) {
    const wxRect r = box.Intersect(wxRect(0, 0, img.GetWidth(), img.GetHeight()));
    int first = -1, last = -1;
    for (int x = r.GetLeft(); x <= r.GetRight(); ++x)
        for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
            if (match(guitest::pixel(img, x, y))) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

inline bool isDark(const wxColour& p) { return p.Red() + p.Green() + p.Blue() < 3 * 128; }

inline bool sameImage(const wxImage& a, const wxImage& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

// What `win` shows on the screen in its client area, after a full repaint.
inline wxImage screenPicture(wxWindow* win) {
    win->Refresh();
    win->Update();
    guitest::settle();
    const wxSize cs = win->GetClientSize();
    wxBitmap grabbed(cs.x, cs.y, 24);
    {
        wxClientDC client(win);
        wxMemoryDC mem(grabbed);
        mem.Blit(0, 0, cs.x, cs.y, &client, 0, 0);
        mem.SelectObject(wxNullBitmap);
    }
    return grabbed.ConvertToImage();
}

// True when some pixel of `colour` lies in the rectangle (clipped to the image).
inline bool anyPixel(const wxImage& img, const wxRect& box, const wxColour& colour) {
    const wxRect r = box.Intersect(wxRect(0, 0, img.GetWidth(), img.GetHeight()));
    for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
        for (int x = r.GetLeft(); x <= r.GetRight(); ++x)
            if (guitest::pixel(img, x, y) == colour) return true;
    return false;
}

// True when some pixel in the rectangle is darker than mid grey.
inline bool anyDark(const wxImage& img, const wxRect& box) {
    const wxRect r = box.Intersect(wxRect(0, 0, img.GetWidth(), img.GetHeight()));
    for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
        for (int x = r.GetLeft(); x <= r.GetRight(); ++x) {
            const wxColour p = guitest::pixel(img, x, y);
            if (p.Red() + p.Green() + p.Blue() < 3 * 128) return true;
        }
    return false;
}

}  // namespace viewtest
