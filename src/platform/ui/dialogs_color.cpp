// The colour dialog.
#include "platform/ui/dialogs_color.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/ui/controls_draw.h"
#include "platform/ui/controls_edit.h"
#include "platform/ui/dialogs_form.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "platform/ui/screen.h"

namespace plat {
using namespace ctl;

// Converts between RGB and a 0..240 hue, saturation and luminosity scale, and runs a modal colour
// dialog built on those conversions. The dialog holds one current colour, both as RGB and as HSL.
// Clicks and keys in the swatch grids, the square, the bar and the edit boxes reach it through
// callbacks. Those that choose a colour end in SetColor, which pushes the values back into the
// square, the bar and the boxes and marks them for repainting. Build has to finish before Expand
// or Run, as both use the windows it makes.
void ColorToHsl(ColorRef color, int& hue, int& sat, int& lum) {
    double r = RedOf(color) / 255.0, g = GreenOf(color) / 255.0, b = BlueOf(color) / 255.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b}), l = (mx + mn) / 2, d = mx - mn;
    lum = static_cast<int>(std::lround(l * 240));
    // A grey has no hue, and for black or white the saturation division below would be 0 / 0, so
    // hue and saturation are both set to 0 here.
    if (d <= 0) {
        hue = 0;
        sat = 0;
        return;
    }
    double s = l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    // The largest channel picks the sector, red winning ties: pure green gives 2 + 0 / 1 = 2,
    // which becomes hue 80. A red with more blue than green comes out negative and is moved up by
    // a full turn of 6.
    double h = mx == r ? (g - b) / d : mx == g ? 2 + (b - r) / d : 4 + (r - g) / d;
    if (h < 0) h += 6;
    // The remainder folds a value that rounds up to 240 back to 0, so the hue returned stays in
    // 0..239.
    hue = static_cast<int>(std::lround(h * 40)) % 240;
    sat = static_cast<int>(std::lround(s * 240));
}

// Arguments outside the scale are clamped, and hue 240 wraps to 0. Hue 20, saturation 240,
// luminosity 120 gives h = 0.5, c = 1, x = 0.5 and m = 0, hence Rgb(255, 128, 0).
ColorRef HslToColor(int hue, int sat, int lum) {
    double h = std::clamp(hue, 0, 240) % 240 / 40.0, s = std::clamp(sat, 0, 240) / 240.0, l = std::clamp(lum, 0, 240) / 240.0;
    double c = (1 - std::abs(2 * l - 1)) * s, x = c * (1 - std::abs(std::fmod(h, 2.0) - 1)), m = l - c / 2;
    double r = 0, g = 0, b = 0;
    // Each sector spans 40 hue units: c goes to the strongest channel, x to the middle one, and
    // the weakest stays 0 until m is added to all three.
    switch (static_cast<int>(h)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    // Floating-point error can leave a sum a hair outside 0..1; the clamp keeps the byte within
    // 0..255.
    auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return Rgb(byte(r + m), byte(g + m), byte(b + m));
}

namespace {

// Eight hues in five shades, then eight greys.
std::array<ColorRef, 48> BasicColors() {
    std::array<ColorRef, 48> c{};
    const int hues[8] = {0, 20, 40, 80, 120, 140, 160, 200};
    // Saturation and luminosity for each row, from light to dark; the middle row, at luminosity
    // 120, holds the pure hues.
    const int shades[5][2] = {{240, 200}, {240, 160}, {240, 120}, {240, 80}, {240, 40}};
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 8; ++col) c[row * 8 + col] = HslToColor(hues[col], shades[row][0], shades[row][1]);
    for (int col = 0; col < 8; ++col) {
        // Integer division gives 0, 36, 72, 109, 145, 182, 218 and 255, so the row runs from exact
        // black to exact white.
        int v = col * 255 / 7;
        c[40 + col] = Rgb(v, v, v);
    }
    return c;
}

// The gaps must stay wider than 4 pixels: the selection frame and the hit area reach 2 pixels
// beyond a cell on each side, and neighbours would otherwise overlap.
constexpr int kCellW = 20, kCellH = 16, kGapX = 5, kGapY = 6;

class SwatchGrid : public WindowClass {
public:
    std::vector<ColorRef> colors;
    int cols = 8, selected = -1;
    std::function<void(int)> onPick;

    // Cells are numbered row by row. With 8 columns, cell 9 is column 1, row 1, so its left is 2 +
    // 25 = 27 and its top 2 + 22 = 24. Painting and hit testing both use this, so they cannot
    // drift apart.
    Rect Cell(int i) const {
        int c = i % cols, r = i / cols;
        return Rect{2 + c * (kCellW + kGapX), 2 + r * (kCellH + kGapY), 2 + c * (kCellW + kGapX) + kCellW,
                    2 + r * (kCellH + kGapY) + kCellH};
    }
    // Mouse and keys both end here. The index is stored before onPick runs, so the callback
    // already sees the new selection; picking the selected cell again still calls it.
    void Pick(WindowId w, int i) {
        selected = i;
        InvalidateRect(w, nullptr, true);
        if (onPick) onPick(i);
    }
    void HandleEvent(Event& e) override {
        WindowId w = e.window;
        int n = static_cast<int>(colors.size());
        switch (e.kind) {
            case EventKind::Paint: {
                Dc& dc = WindowDC(w);
                for (int i = 0; i < n; ++i) {
                    Rect r = Cell(i);
                    if (i == selected) Edge(dc, Inset(r, -2), GetSysColor(SysColor::WindowFrame), GetSysColor(SysColor::WindowFrame));
                    SunkenEdge(dc, r);
                    dc.FillRectColor(Inset(r, 2), colors[i]);
                    if (i == selected && GetFocus() == w) dc.DrawFocusRect(Inset(r, -2));
                }
                break;
            }
            case EventKind::MouseDown:
                for (int i = 0; i < n; ++i)
                    if (Inset(Cell(i), -2).Contains(e.x, e.y)) Pick(w, i);
                break;
            case EventKind::KeyDown: {
                // With nothing selected the keys start from cell 0, so Space picks 0 and Right
                // picks 1. Up and Down stay put when the target row does not exist: of 48 cells,
                // Down from 44 would give 52 and is dropped.
                int i = selected < 0 ? 0 : selected;
                if (e.key == vk::Left) i = std::max(0, i - 1);
                else if (e.key == vk::Right) i = std::min(n - 1, i + 1);
                else if (e.key == vk::Up) i = i >= cols ? i - cols : i;
                else if (e.key == vk::Down) i = i + cols < n ? i + cols : i;
                else if (e.key != vk::Space) break;
                // Set just for the keys handled above; other keys leave the switch earlier and
                // stay unconsumed.
                e.consumed = true;
                Pick(w, i);
                break;
            }
            case EventKind::GotFocus:
            case EventKind::LostFocus: InvalidateRect(w, nullptr, true); break;
            default: break;
        }
    }
};

// A field picked by the pointer: the hue / saturation square or the luminosity bar.
class PickField : public WindowClass {
public:
    // Chooses which values the pointer and keys change: lum when true, hue and sat when false. The
    // bar still needs hue and sat to paint its strip, so the owner must keep them up to date.
    bool bar = false;  // the luminosity bar
    int hue = 0, sat = 0, lum = 120;
    std::function<void()> onChange;

    void HandleEvent(Event& e) override {
        WindowId w = e.window;
        Rect c = GetClientRect(w);
        switch (e.kind) {
            case EventKind::Paint: Paint(w, c); break;
            case EventKind::MouseDown:
                if (e.button != kLeftButton) break;
                dragging_ = true;
                // With the capture, moves outside the window keep arriving during a drag; Take
                // clamps their coordinates to the edge.
                SetCapture(w);
                Take(w, c, e.x, e.y);
                break;
            case EventKind::MouseMove:
                if (dragging_) Take(w, c, e.x, e.y);
                break;
            case EventKind::MouseUp:
                if (dragging_) {
                    dragging_ = false;
                    if (GetCapture() == w) ReleaseCapture();
                }
                break;
            case EventKind::KeyDown: {
                int dx = e.key == vk::Left ? -1 : e.key == vk::Right ? 1 : 0, dy = e.key == vk::Up ? 1 : e.key == vk::Down ? -1 : 0;
                if (!dx && !dy) break;
                e.consumed = true;
                if (bar) lum = std::clamp(lum + dy * 4, 0, 240);
                else {
                    // Hue is a circle and wraps, so 2 - 4 gives 238, while saturation stops at its
                    // ends. Adding 240 first keeps the remainder from going negative.
                    hue = (hue + dx * 4 + 240) % 240;
                    sat = std::clamp(sat + dy * 4, 0, 240);
                }
                InvalidateRect(w, nullptr, false);
                if (onChange) onChange();
                break;
            }
            case EventKind::GotFocus:
            case EventKind::LostFocus: InvalidateRect(w, nullptr, false); break;
            default: break;
        }
    }

private:
    // Top is 240 and bottom 0. In a client 121 pixels high h is 120, so y = 30 gives 240 - 30 *
    // 240 / 120 = 180. The width maps to 0..239, since hue 240 would repeat 0. The lower limit of
    // 1 on both sizes prevents a division by zero.
    void Take(WindowId w, const Rect& c, int x, int y) {
        int h = std::max(1, c.Height() - 1), wd = std::max(1, c.Width() - 1);
        y = std::clamp(y, 0, h);
        if (bar) lum = 240 - y * 240 / h;
        else {
            hue = std::clamp(x, 0, wd) * 239 / wd;
            sat = 240 - y * 240 / h;
        }
        InvalidateRect(w, nullptr, false);
        if (onChange) onChange();
    }
    void Paint(WindowId w, const Rect& c) {
        Dc& dc = WindowDC(w);
        int h = std::max(1, c.Height() - 1), wd = std::max(1, c.Width() - 1);
        if (bar) {
            for (int y = 0; y < c.Height(); ++y)
                dc.FillRectColor(Rect{0, y, c.right, y + 1}, HslToColor(hue, sat, 240 - y * 240 / h));
            // The inverse of the mapping in Take; the two have to change together or the marker
            // leaves the pointer.
            int y = (240 - lum) * h / 240;
            dc.FillRectColor(Rect{0, y, c.right, y + 1}, Rgb(0, 0, 0));
        } else {
            // The square is drawn at a fixed luminosity of 120, so hues stay visible even when the
            // current colour is black or white.
            for (int y = 0; y < c.Height(); ++y)
                for (int x = 0; x < c.Width(); ++x)
                    dc.SetPixel(x, y, HslToColor(x * 239 / wd, 240 - y * 240 / h, 120));
            int cx = hue * wd / 239, cy = (240 - sat) * h / 240;
            dc.FillRectColor(Rect{cx - 6, cy - 1, cx - 2, cy + 1}, Rgb(0, 0, 0));
            dc.FillRectColor(Rect{cx + 3, cy - 1, cx + 7, cy + 1}, Rgb(0, 0, 0));
            dc.FillRectColor(Rect{cx - 1, cy - 6, cx + 1, cy - 2}, Rgb(0, 0, 0));
            dc.FillRectColor(Rect{cx - 1, cy + 3, cx + 1, cy + 7}, Rgb(0, 0, 0));
        }
        if (GetFocus() == w) dc.DrawFocusRect(c);
    }
    bool dragging_ = false;
};

// The fully opened part starts at x = 228, beyond the basic width, so those controls lie outside
// the client area until the window widens.
constexpr int kBasicW = 222, kFullW = 480, kH = 296;

class ColorDialog {
public:
    explicit ColorDialog(const ColorDialogSpec& spec)
        : spec_(spec), form_(spec.owner, spec.title.empty() ? "Colour" : spec.title, spec.fullOpen ? kFullW : kBasicW, kH) {
        if (spec.customColors) custom_ = *spec.customColors;
        else custom_.fill(Rgb(255, 255, 255));
        // Drops the top byte, as SetColor does, so that it cannot upset the comparison with the
        // swatches in Build.
        color_ = spec.initial & 0x00FFFFFFu;
        // Must precede Build, whose closing SetColor keeps these three values instead of working
        // them out again.
        ColorToHsl(color_, hue_, sat_, lum_);
        Build();
        if (spec.fullOpen) Expand();
    }

    ColorDialogResult Run() {
        bool ok = form_.Run(basic_);
        if (spec_.customColors) *spec_.customColors = custom_;
        // The colour is filled in after Cancel too and is then just the last one shown, so callers
        // have to test ok.
        return ColorDialogResult{ok, color_};
    }

private:
    void Build() {
        form_.AddLabel(Rect{10, 4, 210, 22}, "Basic colours:", DtVCenter);
        auto basic = std::make_shared<SwatchGrid>();
        auto b = BasicColors();
        basic->colors.assign(b.begin(), b.end());
        // A plain pointer is kept for later access. The local shared_ptr ends with Build, so this
        // relies on the control window holding the object for as long as the dialog uses it.
        basicGrid_ = basic.get();
        basic_ = form_.Add(CreateControlWindow(form_.Spec(Rect{8, 22, 8 + 8 * (kCellW + kGapX), 22 + 6 * (kCellH + kGapY)}, "Basic"),
                                               0, basic, GetSysColor(SysColor::ButtonFace)),
                           "Basic");
        form_.AddLabel(Rect{10, 158, 210, 176}, "Custom colours:", DtVCenter);
        auto custom = std::make_shared<SwatchGrid>();
        custom->colors.assign(custom_.begin(), custom_.end());
        customGrid_ = custom.get();
        custom_w_ = form_.Add(CreateControlWindow(form_.Spec(Rect{8, 176, 8 + 8 * (kCellW + kGapX), 176 + 2 * (kCellH + kGapY)}, "Custom"),
                                                  0, custom, GetSysColor(SysColor::ButtonFace)),
                              "Custom");
        // The two grids act as one choice: a pick in either clears the mark in the other.
        basic->onPick = [this](int i) {
            customGrid_->selected = -1;
            InvalidateRect(custom_w_, nullptr, true);
            SetColor(basicGrid_->colors[i], nullptr);
        };
        custom->onPick = [this](int i) {
            basicGrid_->selected = -1;
            InvalidateRect(basic_, nullptr, true);
            // The box picked here is the next one AddCustom fills: after picking box 5, two
            // additions go to 5 and 6.
            nextCustom_ = i;
            SetColor(custom_[i], nullptr);
        };
        // The initial colour is marked where it is offered.
        for (int i = 0; i < 48; ++i)
            if (basicGrid_->colors[i] == color_) {
                basicGrid_->selected = i;
                break;
            }
        define_ = form_.AddButton(Rect{10, 228, 212, 251}, "Define", "Define custom colours >>", false, [this] { Expand(); });
        form_.AddButton(Rect{10, 262, 90, 285}, "OK", "OK", true, [this] { form_.Finish(true); });
        form_.AddButton(Rect{98, 262, 178, 285}, "Cancel", "Cancel", false, [this] { form_.Finish(false); });
        form_.onDefault = [this] { form_.Finish(true); };

        // The custom-colour part, hidden until the dialog opens fully.
        auto spectrum = std::make_shared<PickField>();
        spectrum_ = spectrum.get();
        spectrumW_ = MakeHidden(CreateControlWindow(form_.Spec(Rect{228, 8, 388, 158}, "Spectrum"), kStyleSunkenEdge, spectrum, 0), "Spectrum");
        auto bar = std::make_shared<PickField>();
        bar->bar = true;
        lumBar_ = bar.get();
        lumW_ = MakeHidden(CreateControlWindow(form_.Spec(Rect{398, 8, 414, 158}, "Luminosity"), kStyleSunkenEdge, bar, 0), "Luminosity");
        spectrum->onChange = [this] {
            hue_ = spectrum_->hue;
            sat_ = spectrum_->sat;
            // The HSL values are kept as chosen. At luminosity 0 the colour is black, and
            // converting it back would reset hue and saturation to 0 and make the marker jump.
            SetColor(HslToColor(hue_, sat_, lum_), nullptr, true);
        };
        bar->onChange = [this] {
            lum_ = lumBar_->lum;
            SetColor(HslToColor(hue_, sat_, lum_), nullptr, true);
        };
        const char* names[6] = {"Hue", "Sat", "Lum", "Red", "Green", "Blue"};
        const char* captions[6] = {"Hue:", "Sat:", "Lum:", "Red:", "Green:", "Blue:"};
        // The index order matters: 0..2 are the HSL boxes in the left column, 3..5 the RGB boxes
        // in the right one. ShowValues and Typed depend on it.
        for (int i = 0; i < 6; ++i) {
            int x = i < 3 ? 330 : 430, y = 168 + (i % 3) * 26;
            labels_[i] = Rect{x - 40, y, x - 2, y + 22};
            edits_[i] = MakeHidden(CreateEditBox(form_.Spec(Rect{x, y, x + 40, y + 22}, names[i]), 3, true), names[i]);
            captions_[i] = captions[i];
            Bind(edits_[i], EventKind::Change, [this, i](Event&) { Typed(i); });
        }
        add_ = form_.AddButton(Rect{228, 262, 470, 285}, "Add", "Add to custom colours", false, [this] { AddCustom(); });
        ShowWindow(add_, false);
        // The preview and captions are painted by the form instead of being controls, so full_
        // decides whether they appear.
        form_.onPaint = [this](Dc& dc) {
            if (!full_) return;
            Rect p{228, 168, 284, 240};
            SunkenEdge(dc, p);
            dc.FillRectColor(Inset(p, 2), color_);
            Text(dc, "Colour", Rect{228, 242, 284, 258}, DtCenter | DtVCenter, GetSysColor(SysColor::ButtonText));
            for (int i = 0; i < 6; ++i) Text(dc, captions_[i], labels_[i], DtRight | DtVCenter, GetSysColor(SysColor::ButtonText));
        };
        // Comes last because it writes to both pick fields and all six edit boxes, which must
        // exist by then.
        SetColor(color_, nullptr, true);
    }

    WindowId MakeHidden(WindowId w, const std::string& name) {
        ShowWindow(w, false);
        return form_.Add(w, name);
    }

    // One way and done once: the dialog does not shrink again, and a second call returns at once.
    void Expand() {
        if (full_) return;
        full_ = true;
        Rect r = GetWindowRect(form_.Window());
        Point outer = OuterSizeForClient(kStyleDialog, false, kFullW, kH);
        // Moves the window left if widening would push it off the screen: with a screen of 1024
        // and an outer width of 490, left 700 becomes 534. The inner max keeps the clamp range
        // valid on a screen narrower than the dialog.
        int left = std::clamp(r.left, 0, std::max(0, ScreenWidth() - outer.x));
        MoveWindow(form_.Window(), left, r.top, outer.x, outer.y);
        for (WindowId w : {spectrumW_, lumW_, add_}) ShowWindow(w, true);
        for (WindowId w : edits_) ShowWindow(w, true);
        EnableWindow(define_, false);
        InvalidateRect(form_.Window(), nullptr, true);
        // The button has just been disabled, so the focus moves on from it; focus on another
        // control is left alone.
        if (GetFocus() == define_ || GetFocus() == 0) SetFocus(spectrumW_);
    }

    // The current colour changed (from a swatch, a field or an edit box `source`).
    void SetColor(ColorRef c, WindowId* source, bool keepHsl = false) {
        color_ = c & 0x00FFFFFFu;
        if (!keepHsl) ColorToHsl(color_, hue_, sat_, lum_);
        spectrum_->hue = hue_;
        spectrum_->sat = sat_;
        lumBar_->hue = hue_;
        lumBar_->sat = sat_;
        lumBar_->lum = lum_;
        InvalidateRect(spectrumW_, nullptr, false);
        InvalidateRect(lumW_, nullptr, false);
        ShowValues(source ? static_cast<int>(source - edits_) : -1);
        Rect preview{228, 168, 284, 240};
        InvalidateRect(form_.Window(), &preview, false);
    }

    // The box being typed in is skipped, so "07" is not turned into "7" under the user's hands.
    void ShowValues(int except) {
        int v[6] = {hue_, sat_, lum_, RedOf(color_), GreenOf(color_), BlueOf(color_)};
        for (int i = 0; i < 6; ++i)
            if (i != except && GetEditText(edits_[i]) != std::to_string(v[i])) SetEditText(edits_[i], std::to_string(v[i]));
    }

    // Reads digits and ignores other characters; an empty box counts as 0. The cap of 999 stops
    // long input from overflowing. A result above hi is also corrected in the box: "300" for red
    // becomes 255.
    int Value(int i, int hi) {
        std::string t = GetEditText(edits_[i]);
        int v = 0;
        for (char c : t)
            if (c >= '0' && c <= '9') v = std::min(999, v * 10 + (c - '0'));
        if (v > hi) {
            v = hi;
            SetEditText(edits_[i], std::to_string(v));
        }
        return v;
    }

    void Typed(int i) {
        // An emptied box is taken as one about to be retyped, so the colour stays until a
        // character arrives.
        if (GetEditText(edits_[i]).empty()) return;
        if (i < 3) {
            hue_ = Value(0, 239);
            sat_ = Value(1, 240);
            lum_ = Value(2, 240);
            SetColor(HslToColor(hue_, sat_, lum_), &edits_[i], true);
        } else {
            SetColor(Rgb(Value(3, 255), Value(4, 255), Value(5, 255)), &edits_[i]);
        }
    }

    void AddCustom() {
        // The colour is stored twice: custom_ is read by picks and written back by Run, while the
        // grid paints from its own copy. Both must be updated together.
        custom_[nextCustom_] = color_;
        customGrid_->colors[nextCustom_] = color_;
        customGrid_->selected = nextCustom_;
        nextCustom_ = (nextCustom_ + 1) % 16;
        InvalidateRect(custom_w_, nullptr, true);
    }

    ColorDialogSpec spec_;
    DialogForm form_;
    std::array<ColorRef, 16> custom_{};
    ColorRef color_ = 0;
    int hue_ = 0, sat_ = 0, lum_ = 0, nextCustom_ = 0;
    bool full_ = false;
    SwatchGrid *basicGrid_ = nullptr, *customGrid_ = nullptr;
    PickField *spectrum_ = nullptr, *lumBar_ = nullptr;
    WindowId basic_ = 0, custom_w_ = 0, define_ = 0, add_ = 0, spectrumW_ = 0, lumW_ = 0;
    WindowId edits_[6] = {};
    Rect labels_[6];
    std::string captions_[6];
};

}  // namespace

ColorDialogResult RunColorDialog(const ColorDialogSpec& spec) {
    ColorDialog d(spec);
    return d.Run();
}

}  // namespace plat
