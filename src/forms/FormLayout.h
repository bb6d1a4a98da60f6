#pragma once
// The layout of a game window as data. Each window (or each page of a large one) has one
// table that lists its controls in creation order: name, kind, parent, bounds, caption and
// hint (each a language text number with its built-in default), help context and a style
// function for the kind's other properties. One builder creates the controls on the form,
// names them, places them and binds the form's named pointers; the window's caption routine
// re-reads the texts from the language through the same table. Positions live in the tables
// and nowhere else. Tables are kept out of the formatter, so that their columns stay aligned:
//
//     // clang-format off
//     const TFormLayout TitleLayout = {"TitleForm", 640, 480, {1009, "Таврион"_cp}, 7, {
//       // name    kind                        parent bounds                   caption
//       {"Image1", Field<&TTitleForm::Image1>, "",    Bounds(0, 0, 640, 480)},
//       {"Exit",   Kind<TKitSpeedButton>,      "",    Bounds(459, 428, 153, 25), {1008, "Exit"}},
//     }};
//     // clang-format on
//
// The kind of a row is either Field<&TForm::Member>, which creates a control of the member's
// type and stores it there, or Kind<TControlClass> for a control no pointer names. Any control
// class constructed from its owner serves, the layer's and the kit's alike.
//
// Parents: "" is the form; otherwise the name of a control built before (by this table or an
// earlier one). A TTabSheet joins its parent page control's pages; a row whose parent is a
// TNotebook adds a page of the row's name to the notebook instead of creating anything.

#include "platform/rtl/Types.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

#include <functional>

#include <string>
#include <utility>
#include <vector>

// A text of the window: language text Id, or Default where the language has none. Id 0 means
// the text is not in the language file, and Default is the text.
struct TLayoutText {
    int Id = 0;
    std::string Default;
};

// How a row's control comes to be: Create makes it (owned by the form), Bind stores it in the
// form's pointer (nullptr when no pointer names it).
struct TControlKind {
    TControl* (*Create)(TComponent* Owner) = nullptr;
    void (*Bind)(TForm& Form, TControl* Control) = nullptr;
};

using TRowStyle = void (*)(TControl& Control);

struct TControlRow {
    // The fields after the kind may be left out, in order.
    TControlRow(std::string Name, TControlKind Kind, std::string Parent = {}, TRect Bounds = {},
                TLayoutText Caption = {}, TRowStyle Style = nullptr, int32_t HelpContext = 0,
                TLayoutText Hint = {})
        : Name(std::move(Name)), Kind(Kind), Parent(std::move(Parent)), Bounds(Bounds),
          Caption(std::move(Caption)), Style(Style), HelpContext(HelpContext),
          Hint(std::move(Hint)) {}

    std::string Name;
    TControlKind Kind;
    std::string Parent;
    // Left out (all zero): the control keeps the place its parent gives it (a page). A size
    // of zero places an auto-sized control, which takes its size from its caption.
    TRect Bounds;
    TLayoutText Caption;
    TRowStyle Style = nullptr;
    int32_t HelpContext = 0;
    TLayoutText Hint;
};

struct TFormLayout {
    std::string Name;
    int ClientWidth = 640;
    int ClientHeight = 480;
    TLayoutText Caption;
    int32_t HelpContext = 0;
    std::vector<TControlRow> Controls;
};

namespace form_layout {

template <class C>
TControl* Create(TComponent* Owner) {
    return new C(Owner);
}

template <auto Member>
struct TMemberOf;
template <class F, class C, C* F::*Member>
struct TMemberOf<Member> {
    using Form = F;
    using Control = C;
};

template <auto Member>
void Bind(TForm& Form, TControl* Control) {
    using M = TMemberOf<Member>;
    dynamic_cast<typename M::Form&>(Form).*Member = static_cast<typename M::Control*>(Control);
}

template <auto Fn>
struct TStyleOf;
template <class C, void (*Fn)(C&)>
struct TStyleOf<Fn> {
    static void Apply(TControl& Control) { Fn(dynamic_cast<C&>(Control)); }
};

} // namespace form_layout

// A control of class C that no pointer of the form names.
template <class C>
inline constexpr TControlKind Kind{&form_layout::Create<C>, nullptr};

// A control of the member's type, stored in that member of the form.
template <auto Member>
inline constexpr TControlKind Field{
    &form_layout::Create<typename form_layout::TMemberOf<Member>::Control>,
    &form_layout::Bind<Member>};

// A style function written for one kind of control (void MenuButton(TKitSpeedButton&)), as a
// row's style.
template <auto Fn>
inline constexpr TRowStyle Style = &form_layout::TStyleOf<Fn>::Apply;

// The form's name, client size, caption and help context, then BuildControls.
void BuildForm(TForm& Form, const TFormLayout& Layout);
// Creates the rows' controls on the form in table order: each is named, placed in its parent
// at its bounds, given its default caption and hint, its help context and its style, and bound
// to its pointer. Raises EComponentError for a parent that does not exist.
void BuildControls(TForm& Form, const std::vector<TControlRow>& Rows);

// The text of the language (Default without one, or for Id 0).
std::string LayoutText(const TLayoutText& Text);
// The form's caption and the rows' captions and hints from the language.
void LocalizeForm(TForm& Form, const TFormLayout& Layout);
void LocalizeControls(TForm& Form, const std::vector<TControlRow>& Rows);

// The control of that name on the form (owned by it, or a notebook page in its tree).
TControl* FindFormControl(const TForm& Form, const std::string& Name);

// A timer of the form, off, ticking every Interval milliseconds once it is on.
TTimer* AddFormTimer(TForm& Form, uint32_t Interval, std::function<void()> OnTick);
