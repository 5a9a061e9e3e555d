// The one-line edit box.
#include "platform/ui/controls_edit.h"

#include <algorithm>

#include "platform/font/text_encoding.h"
#include "platform/gfx/dc.h"
#include "platform/ui/controls_draw.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"

namespace plat {
using namespace ctl;

namespace {

// Runs a single-line text field whose state is a UTF-8 string and two character positions, the
// anchor and the caret. Mouse, keyboard and program calls move those positions or replace the text
// between them, then finish in Changed, which clamps both, adjusts the horizontal scroll, repaints
// and, for edits by the user, raises Change. ByteAt turns positions into byte offsets and XOf into
// pixels, with PosAt as its inverse. The free functions at the end look the object up from a
// window id and do nothing, or return an empty value, for other windows.
constexpr int kPadX = 2;

// The static string is built on first use and shared by all edit boxes, so text cut in one can be
// pasted into another.
std::string& Clipboard() {
    static std::string text;
    return text;
}

// Characters are checked one at a time, not as a number: "1-2.." can be typed into a numeric box,
// so whoever reads the text must still parse it with care.
bool NumericChar(char32_t c) { return (c >= U'0' && c <= U'9') || c == U'-' || c == U'+' || c == U'.'; }
// Codes from 128 up all count as word characters, so an accented letter does not split a word.
bool WordChar(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'_' || c >= 128;
}
// Characters that can be typed: none of the control codes (C0, DEL, C1).
bool Typeable(char32_t c) { return c >= 32 && !(c >= 127 && c < 160); }

// The text is UTF-8; every position and length of the box counts characters.
class EditClass : public WindowClass {
public:
    std::string text;
    int maxLength = 0;  // characters the user may type; the program's own texts stay whole
    bool numeric = false;
    // The caret may stand left of the anchor: dragging from 5 back to 2 leaves anchor 5 and caret
    // 2, and SelStart gives 2, SelEnd 5. Equal values mean no selection.
    int anchor = 0, caret = 0;  // character positions; the selection runs between them
    int scroll = 0;             // pixels of text hidden at the left
    bool dragging = false;

    int SelStart() const { return std::min(anchor, caret); }
    int SelEnd() const { return std::max(anchor, caret); }
    int Length() const { return static_cast<int>(CharCount(text)); }
    // A negative position becomes 0 before the cast, which would otherwise turn it into a huge
    // offset. In "éa", position 1 is byte 2, because é takes two bytes.
    std::size_t ByteAt(int pos) const { return CharOffset(text, static_cast<std::size_t>(std::max(0, pos))); }
    char32_t CodeAt(int pos) const { return CharCodeAt(text, ByteAt(pos)); }
    // The characters [from, to).
    std::string Part(int from, int to) const { return text.substr(ByteAt(from), ByteAt(to) - ByteAt(from)); }

    void HandleEvent(Event& e) override {
        WindowId w = e.window;
        switch (e.kind) {
            case EventKind::Paint: Paint(w); break;
            case EventKind::GotFocus:
            case EventKind::LostFocus:
            case EventKind::Resize:
                // Ends a running drag, so later mouse moves no longer change the selection.
                dragging = false;
                InvalidateRect(w, nullptr, false);
                break;
            case EventKind::MouseDown:
                if (e.button == kLeftButton) {
                    int p = PosAt(e.x);
                    // With Shift held the anchor stays, so the click extends the selection instead
                    // of starting a new one.
                    if (!(e.shift & kShiftBit)) anchor = p;
                    caret = p;
                    dragging = true;
                    // Capture keeps moves and the release coming while the pointer is outside the
                    // box.
                    SetCapture(w);
                    Changed(w, false);
                }
                break;
            case EventKind::MouseMove:
                // The flag tells that the drag began in this box, the mask that the button is
                // still down; a move needs both to select.
                if (dragging && (e.buttons & kLeftButton)) {
                    int p = PosAt(e.x);
                    if (p != caret) {
                        caret = p;
                        Changed(w, false);
                    }
                }
                break;
            case EventKind::MouseUp:
                if (dragging && e.button == kLeftButton) {
                    dragging = false;
                    if (GetCapture() == w) ReleaseCapture();
                }
                break;
            case EventKind::DblClick: {
                const int n = Length();
                // PosAt gives a gap between characters, and the word grows from it both ways. In
                // "ab cd", gap 4 grows to 3 and 5 and selects "cd"; a gap with no word character
                // on either side selects nothing.
                int p = std::min(PosAt(e.x), n);
                int a = p, b = p;
                while (a > 0 && WordChar(CodeAt(a - 1))) --a;
                while (b < n && WordChar(CodeAt(b))) ++b;
                anchor = a;
                caret = b;
                Changed(w, false);
                break;
            }
            case EventKind::KeyDown: Key(w, e); break;
            case EventKind::KeyPress: {
                e.consumed = true;
                // The bound procedure works on a copy, and the character it leaves there is the
                // one inserted.
                Event k = e;
                RaiseEvent(w, k);
                // Tested after the procedure ran, so a replaced character is checked too. The test
                // for above 0 must come before the cast, since a negative value would become a
                // large code that passes Typeable.
                if (k.character > 0 && Typeable(static_cast<char32_t>(k.character))) {
                    std::string typed;
                    AppendUtf8(typed, static_cast<char32_t>(k.character));
                    Insert(w, typed);
                }
                break;
            }
            default: break;
        }
    }

    // Program changes: no Change event, and the text stays whole whatever the maximum length.
    void SetText(WindowId w, const std::string& t) {
        text = t;
        anchor = caret = Length();
        scroll = 0;
        Changed(w, false);
    }

    // The positions are clamped before KeepCaretVisible measures with them, as they may lie past
    // the end of a shorter text. Change is raised last, so its procedure finds text, caret and
    // scroll already settled.
    void Changed(WindowId w, bool textChanged) {
        int n = Length();
        anchor = std::clamp(anchor, 0, n);
        caret = std::clamp(caret, 0, n);
        KeepCaretVisible(w);
        InvalidateRect(w, nullptr, false);
        if (textChanged) Raise(w, EventKind::Change);
    }

private:
    // Measures the whole text before the position; the result is negative when that place is
    // scrolled out at the left.
    int XOf(int pos) const { return kPadX + TextWidth(Part(0, pos)) - scroll; }

    // Tries each gap, including the one after the last character, and keeps the nearest; the left
    // one wins a tie. With gaps at 2, 10 and 18, x = 15 gives position 2. An x beyond the text
    // gives its nearer end.
    int PosAt(int x) const {
        int n = Length();
        int best = 0, bestDist = 1 << 30;
        for (int i = 0; i <= n; ++i) {
            int d = std::abs(XOf(i) - x);
            if (d < bestDist) {
                bestDist = d;
                best = i;
            }
        }
        return best;
    }

    void KeepCaretVisible(WindowId w) {
        int width = GetClientRect(w).Width() - 2 * kPadX;
        // A box with no room for text keeps its scroll, as there is nothing to fit the caret into.
        if (width <= 0) return;
        int cx = TextWidth(Part(0, caret));
        // With width 90, a caret at 200 sets scroll to 110. Moving it back to 50 then sets scroll
        // to 20, which leaves a third of the width visible before the caret.
        if (cx - scroll > width) scroll = cx - width;
        if (cx < scroll) scroll = std::max(0, cx - width / 3);
        int total = TextWidth(text);
        // Takes back empty space at the right after a deletion: total 100, width 90 and scroll 40
        // become scroll 10.
        if (total - scroll < width) scroll = std::max(0, total - width);
    }

    bool Allowed(char32_t c) const { return Typeable(c) && (!numeric || NumericChar(c)); }

    // Inserts the allowed characters of s at the selection, as many as the maximum length leaves
    // room for (a text longer than the maximum, set by the program, leaves none).
    void Insert(WindowId w, std::string_view s) {
        // The selection will be replaced, so it does not use up room: with a maximum of 5 and
        // "hello" with two characters selected, kept is 3 and room is 2.
        const int kept = Length() - (SelEnd() - SelStart());
        int room = maxLength > 0 ? std::max(0, maxLength - kept) : 1 << 30;
        std::string add;
        int added = 0;
        // Steps by whole characters, so a UTF-8 sequence is never cut. Refused ones take no room:
        // "1a2" pasted into a numeric box gives "12".
        for (std::size_t i = 0; i < s.size() && added < room; i += CharLengthAt(s, i)) {
            if (!Allowed(CharCodeAt(s, i))) continue;
            add.append(s.substr(i, CharLengthAt(s, i)));
            ++added;
        }
        if (added == 0) return;  // a refused character, or a full box, keeps text and selection
        const int a = SelStart();
        text.replace(ByteAt(a), ByteAt(SelEnd()) - ByteAt(a), add);
        // added counts characters, not the bytes of add, because the caret is a character
        // position.
        anchor = caret = a + added;
        Changed(w, true);
    }

    // Also removes single characters: Backspace and Delete first put the anchor one character away
    // from the caret.
    void DeleteSelection(WindowId w) {
        const int a = SelStart();
        text.erase(ByteAt(a), ByteAt(SelEnd()) - ByteAt(a));
        anchor = caret = a;
        Changed(w, true);
    }

    // Targets outside the text are clamped, so Left at position 0 simply stays there.
    void Move(WindowId w, int to, bool extend) {
        caret = std::clamp(to, 0, Length());
        if (!extend) anchor = caret;
        Changed(w, false);
    }

    void Key(WindowId w, Event& e) {
        bool shift = e.shift & kShiftBit, ctrl = e.shift & kCtrlBit;
        int n = Length();
        // Skips the gap first, then the word: in "ab  cd" it goes from 4 to 0. wordRight takes the
        // word first, then the gap, so it goes from 0 to 4.
        auto wordLeft = [&](int p) {
            while (p > 0 && !WordChar(CodeAt(p - 1))) --p;
            while (p > 0 && WordChar(CodeAt(p - 1))) --p;
            return p;
        };
        auto wordRight = [&](int p) {
            while (p < n && WordChar(CodeAt(p))) ++p;
            while (p < n && !WordChar(CodeAt(p))) ++p;
            return p;
        };
        switch (e.key) {
            case vk::Left:
                // Without Shift, a selection collapses to its left edge and the caret goes no
                // further; Right does the same with the right edge.
                if (!shift && anchor != caret) Move(w, SelStart(), false);
                else Move(w, ctrl ? wordLeft(caret) : caret - 1, shift);
                break;
            case vk::Right:
                if (!shift && anchor != caret) Move(w, SelEnd(), false);
                else Move(w, ctrl ? wordRight(caret) : caret + 1, shift);
                break;
            case vk::Home: Move(w, 0, shift); break;
            case vk::End: Move(w, n, shift); break;
            case vk::Back:
                if (anchor != caret) DeleteSelection(w);
                else if (caret > 0) {
                    anchor = caret - 1;
                    DeleteSelection(w);
                }
                break;
            case vk::Delete:
                if (shift && anchor != caret) {  // Shift+Delete cuts
                    Clipboard() = Part(SelStart(), SelEnd());
                    DeleteSelection(w);
                } else if (anchor != caret) DeleteSelection(w);
                else if (caret < n) {
                    anchor = caret + 1;
                    DeleteSelection(w);
                }
                break;
            case vk::Insert:
                if (ctrl && anchor != caret) Clipboard() = Part(SelStart(), SelEnd());
                else if (shift) Insert(w, Clipboard());
                break;
            default:
                if (!ctrl) return;
                if (e.key == vk::KeyA + ('A' - 'A')) {
                    anchor = 0;
                    caret = n;
                    Changed(w, false);
                } else if (e.key == vk::KeyA + ('C' - 'A') || e.key == vk::KeyA + ('X' - 'A')) {
                    // Without a selection, copy and cut leave the clipboard as it was.
                    if (anchor == caret) return;
                    Clipboard() = Part(SelStart(), SelEnd());
                    if (e.key == vk::KeyA + ('X' - 'A')) DeleteSelection(w);
                } else if (e.key == vk::KeyA + ('V' - 'A')) {
                    Insert(w, Clipboard());
                }
                return;
        }
    }

    void Paint(WindowId w) {
        Dc& dc = WindowDC(w);
        Rect r = GetClientRect(w);
        bool enabled = LooksEnabled(w);
        bool focused = GetFocus() == w;
        dc.FillRectColor(r, GetSysColor(enabled ? SysColor::Window : SysColor::ButtonFace));
        Rect clip = Rect{r.left + 1, r.top, r.right - 1, r.bottom};
        dc.IntersectClipRect(clip);
        // The rectangle starts left of the window by the scrolled amount, and the clip set above
        // hides that part.
        Rect t{kPadX - scroll, r.top, kPadX - scroll + TextWidth(text) + 4, r.bottom};
        Text(dc, text, t, DtLeft | DtVCenter | DtNoPrefix,
             GetSysColor(enabled ? SysColor::WindowText : SysColor::GrayText));
        int h = LineHeight();
        int top = std::max(0, (r.Height() - h) / 2), bottom = std::min(r.bottom, top + h);
        // The selected part is painted again over the normal text. Without the focus the selection
        // is kept but not shown.
        if (focused && anchor != caret) {
            int a = SelStart(), b = SelEnd();
            Rect s{XOf(a), top, XOf(b), bottom};
            dc.FillRectColor(s, GetSysColor(SysColor::Highlight));
            Text(dc, Part(a, b), Rect{s.left, r.top, s.right + 4, r.bottom}, DtLeft | DtVCenter | DtNoPrefix,
                 GetSysColor(SysColor::HighlightText));
        }
        if (focused) dc.FillRectColor(Rect{XOf(caret), top, XOf(caret) + 1, bottom}, GetSysColor(SysColor::WindowText));
        dc.SelectClipRegion(nullptr);
    }
};

EditClass* Edit(WindowId w) { return As<EditClass>(w); }

}  // namespace

WindowId CreateEditBox(const ControlSpec& spec, int maxLength, bool numeric, EditEdge edge) {
    auto cls = std::make_shared<EditClass>();
    cls->maxLength = std::max(0, maxLength);
    cls->numeric = numeric;
    ControlSpec s = spec;
    // The window is created without text, and SetText fills it in afterwards, because placing the
    // caret and scroll needs the client width of an existing window.
    s.text.clear();
    const unsigned style = edge == EditEdge::Sunken ? unsigned{kStyleSunkenEdge} : 0u;
    WindowId w = CreateControlWindow(s, style, cls, GetSysColor(SysColor::Window));
    if (w) {
        SetWindowCursor(w, CursorShape::IBeam);
        cls->SetText(w, spec.text);
    }
    return w;
}

bool IsEditBox(WindowId window) { return Edit(window) != nullptr; }

void SetEditText(WindowId edit, const std::string& text) {
    if (auto* e = Edit(edit)) e->SetText(edit, text);
}

std::string GetEditText(WindowId edit) {
    auto* e = Edit(edit);
    return e ? e->text : std::string();
}

void SetEditMaxLength(WindowId edit, int maxLength) {
    // Lowering the limit does not shorten the text already there; it only stops Insert from adding
    // more.
    if (auto* e = Edit(edit)) e->maxLength = std::max(0, maxLength);
}

int GetEditMaxLength(WindowId edit) {
    auto* e = Edit(edit);
    return e ? e->maxLength : 0;
}

void SetEditNumeric(WindowId edit, bool numeric) {
    if (auto* e = Edit(edit)) e->numeric = numeric;
}

bool GetEditNumeric(WindowId edit) {
    auto* e = Edit(edit);
    return e && e->numeric;
}

void SetEditSelection(WindowId edit, int start, int length) {
    auto* e = Edit(edit);
    if (!e) return;
    int n = e->Length();
    start = std::clamp(start, 0, n);
    e->anchor = start;
    // In a text of 5 characters, start 3 with length 10 puts the caret at 5, so 2 characters are
    // selected. A negative length counts as 0.
    e->caret = std::clamp(start + std::max(0, length), 0, n);
    e->Changed(edit, false);
}

int GetEditSelStart(WindowId edit) {
    auto* e = Edit(edit);
    return e ? e->SelStart() : 0;
}

int GetEditSelLength(WindowId edit) {
    auto* e = Edit(edit);
    return e ? e->SelEnd() - e->SelStart() : 0;
}

std::string GetEditSelectedText(WindowId edit) {
    auto* e = Edit(edit);
    return e ? e->Part(e->SelStart(), e->SelEnd()) : std::string();
}

int GetEditCaret(WindowId edit) {
    auto* e = Edit(edit);
    return e ? e->caret : 0;
}

}  // namespace plat
