// Draws the program's interface pictures from their text descriptions into a folder.
//
//   icon_gen DESCRIPTIONS OUTPUT_FOLDER
//
// A description holds shapes (reusable drawings) and pictures:
//
//   shape NAME            picture NAME WIDTH HEIGHT MASK [bg R G B]
//     commands              commands
//   end                   end
//
// MASK is the mask's file name, or "-" for a picture without one. A picture with a mask is black
// where it is transparent and its mask black where it is opaque, white elsewhere; "bg" gives a
// picture without mask its background colour. Commands use a 24 x 24 grid scaled to the picture:
//   fill R G B | nofill        pen R G B [WIDTH] | nopen
//   rect X1 Y1 X2 Y2           ellipse X1 Y1 X2 Y2        poly X Y X Y ...
//   line X Y X Y ...           sphere X1 Y1 X2 Y2 R G B   use SHAPE [DX DY]
// Coordinates may have decimals; rectangles and ellipses take their right and bottom edge.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/color.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/image/imaging.h"

namespace {

using Command = std::vector<std::string>;
using Commands = std::vector<Command>;

constexpr double kGrid = 24.0;

struct Canvas {
    plat::Dc* picture = nullptr;
    plat::Dc* mask = nullptr;  // nullptr: no mask
    double sx = 1, sy = 1;
    bool fillOn = true, penOn = true;
    plat::ColorRef fill = plat::Rgb(200, 200, 200), pen = plat::Rgb(40, 40, 40);
    int penWidth = 1;
};

double Number(const Command& c, std::size_t i) { return i < c.size() ? std::atof(c[i].c_str()) : 0.0; }

int Px(const Canvas& k, double v) { return static_cast<int>(std::lround(v * k.sx)); }
int Py(const Canvas& k, double v) { return static_cast<int>(std::lround(v * k.sy)); }

// Selects the pen and brush of the state into the picture (in its colours) and the mask (black).
void SelectTools(plat::Dc& dc, const Canvas& k, bool isMask, std::vector<plat::GdiHandle>& made) {
    const plat::ColorRef black = plat::Rgb(0, 0, 0);
    plat::GdiHandle pen = plat::GetStockObject(plat::StockObject::NullPen);
    if (k.penOn) {
        pen = plat::CreatePen(plat::PenSolid, std::max(1, static_cast<int>(std::lround(k.penWidth * std::min(k.sx, k.sy) * 0.9))),
                              isMask ? black : k.pen);
        made.push_back(pen);
    }
    plat::GdiHandle brush = plat::GetStockObject(plat::StockObject::NullBrush);
    if (k.fillOn) {
        brush = plat::CreateSolidBrush(isMask ? black : k.fill);
        made.push_back(brush);
    }
    dc.Select(pen);
    dc.Select(brush);
}

template <class Draw>
void OnBoth(Canvas& k, Draw draw) {
    std::vector<plat::GdiHandle> made;
    SelectTools(*k.picture, k, false, made);
    draw(*k.picture);
    if (k.mask) {
        SelectTools(*k.mask, k, true, made);
        draw(*k.mask);
    }
    for (plat::Dc* dc : {k.picture, k.mask}) {
        if (!dc) continue;
        dc->Select(plat::GetStockObject(plat::StockObject::NullPen));
        dc->Select(plat::GetStockObject(plat::StockObject::NullBrush));
    }
    for (plat::GdiHandle h : made) plat::DeleteObject(h);
}

std::vector<plat::Point> Points(const Canvas& k, const Command& c, double dx, double dy) {
    std::vector<plat::Point> pts;
    for (std::size_t i = 1; i + 1 < c.size(); i += 2)
        pts.push_back({Px(k, Number(c, i) + dx), Py(k, Number(c, i + 1) + dy)});
    return pts;
}

// A ball lit from the upper left: rings of growing brightness toward the highlight.
void DrawSphere(Canvas& k, int l, int t, int r, int b, int red, int green, int blue) {
    const bool fillOn = k.fillOn, penOn = k.penOn;
    const plat::ColorRef fill = k.fill;
    k.penOn = false;
    k.fillOn = true;
    const int steps = 8;
    for (int s = 0; s < steps; ++s) {
        const double f = static_cast<double>(s) / steps;  // 0 outer .. 1 inner
        const double light = 0.45 + 0.75 * f;
        k.fill = plat::Rgb(std::min(255, static_cast<int>(red * light + 60 * f * f)),
                           std::min(255, static_cast<int>(green * light + 60 * f * f)),
                           std::min(255, static_cast<int>(blue * light + 60 * f * f)));
        const double shrink = f * 0.8;
        const int w = r - l, h = b - t;
        const int cx = l + static_cast<int>(w * 0.35 * shrink);
        const int cy = t + static_cast<int>(h * 0.35 * shrink);
        const int cw = std::max(1, static_cast<int>(w * (1.0 - shrink)));
        const int ch = std::max(1, static_cast<int>(h * (1.0 - shrink)));
        if (s > 0 && k.mask) {
            // The mask already holds the whole ball.
            plat::Dc* mask = k.mask;
            k.mask = nullptr;
            OnBoth(k, [&](plat::Dc& dc) { dc.Ellipse(cx, cy, cx + cw, cy + ch); });
            k.mask = mask;
        } else {
            OnBoth(k, [&](plat::Dc& dc) { dc.Ellipse(cx, cy, cx + cw, cy + ch); });
        }
    }
    k.fillOn = fillOn;
    k.penOn = penOn;
    k.fill = fill;
}

bool Run(Canvas& k, const Commands& commands, const std::map<std::string, Commands>& shapes, double dx, double dy,
         int depth);

bool RunOne(Canvas& k, const Command& c, const std::map<std::string, Commands>& shapes, double dx, double dy,
            int depth) {
    const std::string& op = c[0];
    auto rgb = [&](std::size_t i) {
        return plat::Rgb(static_cast<int>(Number(c, i)), static_cast<int>(Number(c, i + 1)), static_cast<int>(Number(c, i + 2)));
    };
    if (op == "fill") {
        k.fillOn = true;
        k.fill = rgb(1);
    } else if (op == "nofill") {
        k.fillOn = false;
    } else if (op == "pen") {
        k.penOn = true;
        k.pen = rgb(1);
        k.penWidth = c.size() > 4 ? static_cast<int>(Number(c, 4)) : 1;
    } else if (op == "nopen") {
        k.penOn = false;
    } else if (op == "rect" || op == "ellipse") {
        const int l = Px(k, Number(c, 1) + dx), t = Py(k, Number(c, 2) + dy);
        const int r = Px(k, Number(c, 3) + dx), b = Py(k, Number(c, 4) + dy);
        OnBoth(k, [&](plat::Dc& dc) {
            if (op == "rect")
                dc.Rectangle(l, t, r, b);
            else
                dc.Ellipse(l, t, r, b);
        });
    } else if (op == "poly") {
        const auto pts = Points(k, c, dx, dy);
        OnBoth(k, [&](plat::Dc& dc) { dc.Polygon(pts.data(), static_cast<int>(pts.size())); });
    } else if (op == "line") {
        auto pts = Points(k, c, dx, dy);
        if (pts.size() >= 2) {
            // Lines leave out their end point: carry the last one a pixel on.
            plat::Point& e = pts.back();
            const plat::Point& p = pts[pts.size() - 2];
            e.x += (e.x > p.x) - (e.x < p.x);
            e.y += (e.y > p.y) - (e.y < p.y);
        }
        const bool fillOn = k.fillOn;
        k.fillOn = false;
        OnBoth(k, [&](plat::Dc& dc) { dc.Polyline(pts.data(), static_cast<int>(pts.size())); });
        k.fillOn = fillOn;
    } else if (op == "sphere") {
        DrawSphere(k, Px(k, Number(c, 1) + dx), Py(k, Number(c, 2) + dy), Px(k, Number(c, 3) + dx),
                   Py(k, Number(c, 4) + dy), static_cast<int>(Number(c, 5)), static_cast<int>(Number(c, 6)),
                   static_cast<int>(Number(c, 7)));
    } else if (op == "use") {
        const auto it = shapes.find(c.size() > 1 ? c[1] : "");
        if (it == shapes.end() || depth > 8) {
            std::cerr << "icon_gen: unknown shape " << (c.size() > 1 ? c[1] : "") << "\n";
            return false;
        }
        return Run(k, it->second, shapes, dx + Number(c, 2), dy + Number(c, 3), depth + 1);
    } else {
        std::cerr << "icon_gen: unknown command " << op << "\n";
        return false;
    }
    return true;
}

bool Run(Canvas& k, const Commands& commands, const std::map<std::string, Commands>& shapes, double dx, double dy,
         int depth) {
    for (const Command& c : commands)
        if (!RunOne(k, c, shapes, dx, dy, depth)) return false;
    return true;
}

bool WriteBmp(const plat::Bitmap& b, const std::string& path) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(b.Width()) * b.Height() * 3);
    std::size_t i = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const plat::ColorRef c = plat::ColorFromPixel(b.Get(x, y));
            rgb[i++] = static_cast<std::uint8_t>(plat::RedOf(c));
            rgb[i++] = static_cast<std::uint8_t>(plat::GreenOf(c));
            rgb[i++] = static_cast<std::uint8_t>(plat::BlueOf(c));
        }
    plat::ImageDest* dest = plat::ISOpenFileDest(path);
    if (!dest) return false;
    const int ok = plat::ISWriteRGBToBMP(dest, rgb.data(), b.Width(), b.Height());
    return plat::ISCloseDest(dest) && ok != 0;
}

struct Picture {
    std::string name, mask;
    int width = 24, height = 24;
    bool hasBackground = false;
    plat::ColorRef background = 0;
    Commands commands;
};

bool Render(const Picture& p, const std::map<std::string, Commands>& shapes, const std::string& folder) {
    plat::Bitmap picture(p.width, p.height, plat::PixelFromColor(p.hasBackground ? p.background : 0));
    plat::Bitmap mask(p.width, p.height, plat::PixelFromColor(plat::Rgb(255, 255, 255)));
    plat::Dc* pictureDc = plat::CreateSurfaceDc(&picture);
    plat::Dc* maskDc = p.mask == "-" ? nullptr : plat::CreateSurfaceDc(&mask);
    Canvas k;
    k.picture = pictureDc;
    k.mask = maskDc;
    k.sx = p.width / kGrid;
    k.sy = p.height / kGrid;
    bool ok = Run(k, p.commands, shapes, 0, 0, 0);
    plat::DeleteDc(pictureDc);
    if (maskDc) plat::DeleteDc(maskDc);
    if (!ok) return false;
    // Transparent means black in the picture, whatever a shading ring left at an edge.
    if (maskDc)
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (mask.Get(x, y) != plat::PixelRgb(0, 0, 0)) picture.Set(x, y, plat::PixelRgb(0, 0, 0));
    ok = WriteBmp(picture, folder + "/" + p.name);
    if (ok && p.mask != "-") ok = WriteBmp(mask, folder + "/" + p.mask);
    if (!ok) std::cerr << "icon_gen: cannot write " << p.name << "\n";
    return ok;
}

Command Tokens(const std::string& line) {
    std::istringstream in(line.substr(0, line.find('#')));
    Command c;
    for (std::string t; in >> t;) c.push_back(t);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: icon_gen DESCRIPTIONS OUTPUT_FOLDER\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "icon_gen: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::map<std::string, Commands> shapes;
    std::vector<Picture> pictures;
    Commands* body = nullptr;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        const Command c = Tokens(line);
        if (c.empty()) continue;
        if (c[0] == "shape" && c.size() == 2 && !body) {
            body = &shapes[c[1]];
        } else if (c[0] == "picture" && c.size() >= 5 && !body) {
            Picture p;
            p.name = c[1];
            p.width = std::atoi(c[2].c_str());
            p.height = std::atoi(c[3].c_str());
            p.mask = c[4];
            if (c.size() == 9 && c[5] == "bg") {
                p.hasBackground = true;
                p.background = plat::Rgb(std::atoi(c[6].c_str()), std::atoi(c[7].c_str()), std::atoi(c[8].c_str()));
            }
            pictures.push_back(p);
            body = &pictures.back().commands;
        } else if (c[0] == "end" && body) {
            body = nullptr;
        } else if (body) {
            body->push_back(c);
        } else {
            std::cerr << "icon_gen: line " << lineNumber << " is outside a shape or picture\n";
            return 1;
        }
    }
    for (const Picture& p : pictures)
        if (!Render(p, shapes, argv[2])) return 1;
    return 0;
}
