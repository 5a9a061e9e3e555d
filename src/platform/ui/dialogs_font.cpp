// The font dialog.
#include "platform/ui/dialogs_font.h"

#include <algorithm>
#include <cctype>

#include "platform/gfx/dc.h"
#include "platform/ui/controls_draw.h"
#include "platform/ui/controls_edit.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/dialogs_form.h"
#include "platform/ui/message_box.h"
#include "platform/ui/metrics.h"

namespace plat {
using namespace ctl;

namespace {

// Lets the user pick a font family, style and point size and turns the choice into a FontDesc.
// Construction fills the controls, binds their events and selects the start font; Run then hands
// control to the form's loop until OK or Cancel ends it. The current choice is held in family_,
// style_ and size_, from which both the sample and the result are made. A new family rebuilds the
// style list, so control runs from ChooseFamily through ChooseStyle to UpdateSample. Text being
// typed may be incomplete, so Accept reads both edit fields again before the dialog can end with
// success.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The nearest whole pixel height: 14 points at 96 pixels per inch are 18.67 pixels, so 19.
int PixelsForPoints(int points) { return (points * LogPixelsPerInch + 36) / 72; }

constexpr int kW = 440, kH = 300;

class FontDialog {
public:
    explicit FontDialog(const FontDialogSpec& spec)
        : spec_(spec), form_(spec.owner, spec.title.empty() ? "Font" : spec.title, kW, kH) {
        // The lower bound is settled first because the upper one is raised to it: a range of 20 to
        // 10 becomes 20 to 20. The std::clamp in Build needs bounds in this order, and a minimum
        // of at least 1 leaves -1 free to mean "no number" in SizeTyped.
        minSize_ = std::max(1, spec.minSize);
        maxSize_ = std::max(minSize_, spec.maxSize);
        families_ = ListTrueTypeFamilies();
        Build();
    }
    ~FontDialog() {
        if (sampleFont_) DeleteObject(sampleFont_);
    }

    // The result starts as a copy of the caller's font, so fields the dialog does not offer keep
    // their values. Indexing families_ is valid because only Accept finishes with true, and it
    // requires a matching family; the face returned has the list's spelling, not the typed one.
    FontDialogResult Run() {
        FontDialogResult r;
        r.ok = form_.Run(face_);
        if (!r.ok) return r;
        r.font = spec_.font;
        r.font.face = families_[family_];
        r.font.weight = style_.weight;
        r.font.italic = style_.italic;
        r.font.height = -PixelsForPoints(size_);
        r.pointSize = size_;
        r.styleName = style_.name;
        return r;
    }

private:
    // The order of the Add calls is the tab order. The start choice comes last because it selects
    // rows in lists that must already be filled.
    void Build() {
        form_.AddLabel(Rect{10, 6, 190, 22}, "Font:", DtVCenter);
        face_ = form_.Add(CreateEditBox(form_.Spec(Rect{10, 24, 190, 46}, "Face")), "Face");
        list_ = form_.Add(CreateListBox(form_.Spec(Rect{10, 48, 190, 190}, "Families")), "Families");
        form_.AddLabel(Rect{200, 6, 320, 22}, "Font style:", DtVCenter);
        styles_ = form_.Add(CreateListBox(form_.Spec(Rect{200, 48, 320, 190}, "Styles")), "Styles");
        form_.AddLabel(Rect{330, 6, 430, 22}, "Size:", DtVCenter);
        sizeEdit_ = form_.Add(CreateEditBox(form_.Spec(Rect{330, 24, 430, 46}, "Size"), 3, true), "Size");
        sizes_ = form_.Add(CreateListBox(form_.Spec(Rect{330, 48, 430, 190}, "Sizes")), "Sizes");
        form_.AddButton(Rect{260, 262, 340, 285}, "OK", "OK", true, [this] { Accept(); });
        form_.AddButton(Rect{350, 262, 430, 285}, "Cancel", "Cancel", false, [this] { form_.Finish(false); });
        form_.onDefault = [this] { Accept(); };
        form_.AddLabel(Rect{10, 196, 240, 212}, "Sample", DtVCenter);
        form_.onPaint = [this](Dc& dc) { PaintSample(dc); };

        for (const std::string& f : families_) ListAddItem(list_, f);
        for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
            if (s >= minSize_ && s <= maxSize_) sizeList_.push_back(s);
        // Both ends of the range are offered even when they are not standard sizes: 1 to 999 gives
        // 1, 8, 9 and so on to 72, then 999. For 13 to 13 the loop adds nothing, 13 is inserted
        // here, and the next line finds it at the back and does not repeat it.
        if (sizeList_.empty() || sizeList_.front() != minSize_) sizeList_.insert(sizeList_.begin(), minSize_);
        if (sizeList_.back() != maxSize_) sizeList_.push_back(maxSize_);
        for (int s : sizeList_) ListAddItem(sizes_, std::to_string(s));

        Bind(face_, EventKind::Change, [this](Event&) { FaceTyped(); });
        Bind(list_, EventKind::Click, [this](Event& e) {
            ChooseFamily(e.value);
            SetEditText(face_, families_[family_]);
        });
        Bind(styles_, EventKind::Click, [this](Event& e) { ChooseStyle(e.value); });
        Bind(sizes_, EventKind::Click, [this](Event& e) {
            size_ = sizeList_[e.value];
            SetEditText(sizeEdit_, std::to_string(size_));
            UpdateSample();
        });
        // A value out of range, or -1 for no digits, leaves size_ and the sample alone, since the
        // user may be halfway through typing. A valid size that is not in the list, such as 13, is
        // accepted with list index -1.
        Bind(sizeEdit_, EventKind::Change, [this](Event&) {
            int v = SizeTyped();
            if (v >= minSize_ && v <= maxSize_) {
                size_ = v;
                auto it = std::find(sizeList_.begin(), sizeList_.end(), v);
                SetListIndex(sizes_, it == sizeList_.end() ? -1 : static_cast<int>(it - sizeList_.begin()));
                UpdateSample();
            }
        });

        // The start: the given face (or the interface font's), its closest style, the size.
        std::string want = spec_.font.face.empty() ? std::string(UiFontFamily) : spec_.font.face;
        // Stays 0 when no family has the wanted name, so the dialog then starts with the first
        // family.
        int start = 0;
        for (std::size_t i = 0; i < families_.size(); ++i)
            if (Lower(families_[i]) == Lower(want)) start = static_cast<int>(i);
        size_ = std::clamp(spec_.pointSize, minSize_, maxSize_);
        SetEditText(sizeEdit_, std::to_string(size_));
        auto it = std::find(sizeList_.begin(), sizeList_.end(), size_);
        if (it != sizeList_.end()) SetListIndex(sizes_, static_cast<int>(it - sizeList_.begin()));
        if (!families_.empty()) {
            ChooseFamily(start, spec_.font.weight, spec_.font.italic);
            SetEditText(face_, families_[family_]);
            SetEditSelection(face_, 0, static_cast<int>(families_[family_].size()));
        }
    }

    // Only the choice follows the typing; the field's text is not completed or replaced. Empty
    // text or text that starts no family name keeps the previous family.
    void FaceTyped() {
        std::string t = Lower(GetEditText(face_));
        if (t.empty()) return;
        for (std::size_t i = 0; i < families_.size(); ++i)
            if (Lower(families_[i]).rfind(t, 0) == 0) {
                ChooseFamily(static_cast<int>(i));
                return;
            }
    }

    // A weight or italic of -1 means "as in the current style", so switching family keeps bold or
    // italic where the new family has it. The style rows are rebuilt in the order of styleList_,
    // because ChooseStyle uses the row number as an index into it.
    void ChooseFamily(int i, int weight = -1, int italic = -1) {
        if (i < 0 || i >= static_cast<int>(families_.size())) return;
        if (weight < 0) weight = style_.weight;
        if (italic < 0) italic = style_.italic;
        family_ = i;
        SetListIndex(list_, i);
        styleList_ = ListFamilyStyles(families_[i]);
        if (styleList_.empty()) styleList_.push_back(FontStyleInfo{"Regular", 400, false});
        ListClear(styles_);
        int best = 0, bestScore = 1 << 30;
        for (std::size_t k = 0; k < styleList_.size(); ++k) {
            ListAddItem(styles_, styleList_[k].name);
            // The lowest score wins and a tie keeps the earlier style. A wrong slant costs 1000,
            // more than usual weight differences: for 700 italic, Regular 400 scores 1300, Bold
            // 700 scores 1000 and Italic 400 scores 300, so Italic is taken.
            int score = std::abs(styleList_[k].weight - weight) + (styleList_[k].italic != (italic != 0) ? 1000 : 0);
            if (score < bestScore) bestScore = score, best = static_cast<int>(k);
        }
        ChooseStyle(best);
    }

    void ChooseStyle(int k) {
        if (k < 0 || k >= static_cast<int>(styleList_.size())) return;
        style_ = styleList_[k];
        SetListIndex(styles_, k);
        UpdateSample();
    }

    // Characters other than digits are skipped, so "12pt" reads as 12. The cap of 9999 is applied
    // at each digit, which keeps the product from overflowing however long the text is.
    int SizeTyped() {
        std::string t = GetEditText(sizeEdit_);
        int v = 0;
        bool any = false;
        for (char c : t)
            if (c >= '0' && c <= '9') v = std::min(9999, v * 10 + (c - '0')), any = true;
        return any ? v : -1;
    }

    void UpdateSample() {
        if (sampleFont_) DeleteObject(sampleFont_);
        sampleFont_ = 0;
        if (family_ >= 0 && family_ < static_cast<int>(families_.size())) {
            FontDesc d;
            d.face = families_[family_];
            d.weight = style_.weight;
            d.italic = style_.italic;
            // The sample's height stops at 40 pixels to fit its box, so at 96 pixels per inch
            // sizes from 30 points up look alike. The result uses the uncapped height.
            d.height = -std::min(PixelsForPoints(size_), 40);
            sampleFont_ = CreateFontHandle(d);
        }
        Rect r = SampleRect();
        InvalidateRect(form_.Window(), &r, true);
    }

    static Rect SampleRect() { return Rect{10, 214, 250, 286}; }

    void PaintSample(Dc& dc) {
        Rect r = SampleRect();
        SunkenEdge(dc, r);
        dc.FillRectColor(Inset(r, 2), GetSysColor(SysColor::Window));
        if (!sampleFont_) return;
        SavedDrawState saved(dc);
        dc.Select(sampleFont_);
        Rect in = Inset(r, 3);
        dc.IntersectClipRect(in);
        Text(dc, "AaBbYyZz", in, DtCenter | DtVCenter | DtNoPrefix, GetSysColor(SysColor::WindowText));
    }

    void Complain(const std::string& text, WindowId focus) {
        MessageBox(form_.Window(), text, GetTitle(form_.Window()), BoxButtons::Ok, BoxIcon::Warning);
        // The control is checked again after the message box has returned. Selecting all its text
        // lets the next typed character replace the rejected entry.
        if (WindowExists(focus)) {
            SetFocus(focus);
            if (IsEditBox(focus)) SetEditSelection(focus, 0, static_cast<int>(GetEditText(focus).size()));
        }
    }

    // A prefix is enough to move the list while typing, but here the whole name must match,
    // ignoring case. With no families at all, OK therefore cannot succeed.
    void Accept() {
        std::string typed = Lower(GetEditText(face_));
        int exact = -1;
        for (std::size_t i = 0; i < families_.size(); ++i)
            if (Lower(families_[i]) == typed) exact = static_cast<int>(i);
        if (exact < 0) {
            Complain("There is no font with that name.\nChoose a font from the list of fonts.", face_);
            return;
        }
        // Choosing the same family again would score its styles afresh and could replace the
        // user's pick with an earlier style of equal weight and slant.
        if (exact != family_) ChooseFamily(exact);
        int v = SizeTyped();
        if (v < minSize_ || v > maxSize_) {
            Complain("Size must be between " + std::to_string(minSize_) + " and " + std::to_string(maxSize_) + " points.",
                     sizeEdit_);
            return;
        }
        size_ = v;
        form_.Finish(true);
    }

    FontDialogSpec spec_;
    DialogForm form_;
    std::vector<std::string> families_;
    std::vector<FontStyleInfo> styleList_;
    // Row n of the Sizes list stands for element n, in ascending order.
    std::vector<int> sizeList_;
    FontStyleInfo style_;
    int family_ = -1, size_ = 12, minSize_ = 1, maxSize_ = 999;
    WindowId face_ = 0, list_ = 0, styles_ = 0, sizeEdit_ = 0, sizes_ = 0;
    GdiHandle sampleFont_ = 0;
};

}  // namespace

FontDialogResult RunFontDialog(const FontDialogSpec& spec) {
    FontDialog d(spec);
    return d.Run();
}

}  // namespace plat
