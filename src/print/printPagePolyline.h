// The printout's curves thinned before they are drawn: a polyline point that
// lies within kPrintThinning page units of the straight line past it is left
// out. No wx: any point type with integer members x and y will do.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

// How far a curve may pass from a point it leaves out, in page units:
// 1/300 inch, 0.085 mm on paper, which a 300-dpi rendering does not show.
constexpr double kPrintThinning = 2.0;

// The longest run of points one segment stands for.
constexpr std::size_t kPrintThinningRun = 32;

// Distance from `p` to the line through `a` and `b` is at most
// kPrintThinning (to `a` when both ends are the same point).
template <class Point>
bool withinPrintThinning(const Point& a, const Point& b, const Point& p) {
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    const double qx = static_cast<double>(p.x) - a.x, qy = static_cast<double>(p.y) - a.y;
    const double length2 = dx * dx + dy * dy;
    if (length2 == 0) return qx * qx + qy * qy <= kPrintThinning * kPrintThinning;
    const double cross = dx * qy - dy * qx;
    return cross * cross <= kPrintThinning * kPrintThinning * length2;
}

// The polyline through `in` with the points left out that lie within
// kPrintThinning of the straight line from the last point kept to the
// point after them, at most kPrintThinningRun points per segment. The curve
// looks the same on paper; but a printer or a PDF gets a sixth of the
// points or fewer, and writing them out (numbers formatted and compressed)
// is most of the cost of a page. The peaks and valleys (where the curve
// turns up or down) are always kept, so that no tip is cut.
//
// Whether a segment covers the points it passes is told by the cone of
// directions from the last point kept that pass close enough to each of
// them: that cone narrows by one point per step, so each point costs the
// same whatever the run's length. Near the cone's edges, where rounding
// could decide, and where the cone leaves the right half-plane (a curve
// going straight up or down, or back), every point of the run is measured
// again as withinPrintThinning measures it; so the result is the same as
// measuring every point each time.
template <class Point>
void thinPrintPolyline(const std::vector<Point>& in, std::vector<Point>& out) {
    out.clear();
    const std::size_t n = in.size();
    if (n <= 2) {
        out = in;
        return;
    }
    constexpr double tol = kPrintThinning;
    // The run from the point kept last (the anchor) and its cone: the
    // directions between `lo` and `hi` (counter-clockwise from lo), open
    // while no point has narrowed it; `measure` once it cannot stand for
    // the run.
    std::size_t anchor = 0;
    double ax = in[0].x, ay = in[0].y;
    bool bounded = false, measure = false;
    double lox = 0, loy = 0, hix = 0, hiy = 0, coneSize = 0;
    out.push_back(in[0]);
    for (std::size_t i = 2; i < n; ++i) {
        const Point& last = in[i - 1];
        // The point before `i` joins the run and narrows the cone.
        if (!measure) {
            const double qx = last.x - ax, qy = last.y - ay;
            const double q2 = qx * qx + qy * qy;
            // Nearer than the tolerance, every line through the anchor
            // passes close enough.
            if (q2 > tol * tol) {
                // The tangents from the anchor to the circle of radius tol
                // round the point, as directions (their lengths do not
                // matter).
                const double c = std::sqrt(q2 - tol * tol);
                const double lowerX = qx * c + qy * tol, lowerY = qy * c - qx * tol;
                const double upperX = qx * c - qy * tol, upperY = qy * c + qx * tol;
                if (lowerX <= 0 || upperX <= 0) {
                    measure = true;
                } else {
                    if (!bounded || lox * lowerY - loy * lowerX > 0) lox = lowerX, loy = lowerY;
                    if (!bounded || hix * upperY - hiy * upperX < 0) hix = upperX, hiy = upperY;
                    bounded = true;
                    coneSize = std::fabs(lox) + std::fabs(loy) + std::fabs(hix) + std::fabs(hiy);
                }
            }
        }
        const long long before = static_cast<long long>(last.y) - in[i - 2].y;
        const long long after = static_cast<long long>(in[i].y) - last.y;
        bool covers = i - anchor <= kPrintThinningRun && !((before < 0 && after > 0) || (before > 0 && after < 0));
        if (covers) {
            // The line from the anchor to `i` passes close enough to every
            // point of the run.
            const double dx = in[i].x - ax, dy = in[i].y - ay;
            bool decided = false;
            if (!measure && dx > 0) {
                if (!bounded) {
                    decided = true;
                } else {
                    const double fromLo = lox * dy - loy * dx, toHi = dx * hiy - dy * hix;
                    // Rounding is far below a billionth of the lengths'
                    // product (each length bounded by the sum of its
                    // components).
                    const double margin = 1e-9 * (std::fabs(dx) + std::fabs(dy)) * coneSize;
                    if (fromLo > margin && toHi > margin) {
                        decided = true;
                    } else if (fromLo < -margin || toHi < -margin) {
                        decided = true;
                        covers = false;
                    }
                }
            }
            for (std::size_t k = anchor + 1; !decided && covers && k < i; ++k)
                covers = withinPrintThinning(in[anchor], in[i], in[k]);
        }
        if (!covers) {
            anchor = i - 1;
            ax = in[anchor].x, ay = in[anchor].y;
            bounded = measure = false;
            out.push_back(in[anchor]);
        }
    }
    out.push_back(in[n - 1]);
}
