#pragma once
// Points, sizes and rectangles of the 2-D drawing layer. Rectangles are left, top, right,
// bottom with right and bottom exclusive unless a function says otherwise.

namespace plat {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The common part of two rectangles (empty when they do not meet).
Rect IntersectRects(const Rect& a, const Rect& b);
// The smallest rectangle holding both (an empty one counts as nothing).
Rect UnionRects(const Rect& a, const Rect& b);

}  // namespace plat
