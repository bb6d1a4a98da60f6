/*
 * Builds a form from its layout table and later re-reads the table's language texts. BuildControls
 * resolves each row's parent by name among the controls already built, creates the control or
 * notebook page, then styles, captions, places and binds it. LocalizeControls finds the same
 * controls by name and replaces only the texts that carry an Id.
 */
#include "forms/FormLayout.h"

#include "platform/rtl/Text1251.h"
#include "platform/ui/Notebook.h"
#include "platform/ui/PageControl.h"
#include "support/aLanguage.h"

namespace {

// A depth-first, case-insensitive search through every windowed child; it is the fallback when the
// form's FindComponent finds no such name.
TControl* FindInTree(const TWinControl& Parent, const std::string& Name) {
    for (int i = 0; i < Parent.ControlCount(); ++i) {
        TControl* c = Parent.Controls(i);
        if (SameText(c->Name(), Name)) return c;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (TControl* found = FindInTree(*w, Name)) return found;
    }
    return nullptr;
}

TWinControl& ParentOf(TForm& Form, const TControlRow& Row) {
    if (Row.Parent.empty()) return Form;
    // A row must come after its parent's row; a missing or non-windowed parent raises
    // EComponentError.
    auto* parent = dynamic_cast<TWinControl*>(FindFormControl(Form, Row.Parent));
    if (!parent)
        throw EComponentError("No container " + Row.Parent + " for " + Row.Name + " on " +
                              Form.Name());
    return *parent;
}

// A notebook makes its pages itself: the row names the page it adds.
TControl* CreateControl(TForm& Form, const TControlRow& Row, TWinControl& Parent) {
    // A notebook parent ignores the row's kind: the page comes from the notebook's page list and
    // takes the row's name, so later lookups find it.
    if (auto* book = dynamic_cast<TNotebook*>(&Parent)) {
        book->Pages().Add(Row.Name);
        TPage* page = book->Page(book->Pages().Count() - 1);
        page->SetName(Row.Name);
        return page;
    }
    TControl* control = Row.Kind.Create(&Form);
    control->SetName(Row.Name);
    auto* sheet = dynamic_cast<TTabSheet*>(control);
    auto* pages = dynamic_cast<TPageControl*>(&Parent);
    // A tab sheet joins its page control through SetPageControl instead of SetParent.
    if (sheet && pages)
        sheet->SetPageControl(pages);
    else
        control->SetParent(&Parent);
    return control;
}

} // namespace

void BuildForm(TForm& Form, const TFormLayout& Layout) {
    Form.SetName(Layout.Name);
    Form.SetClientSize(Layout.ClientWidth, Layout.ClientHeight);
    Form.SetCaption(Layout.Caption.Default);
    Form.HelpContext = Layout.HelpContext;
    BuildControls(Form, Layout.Controls);
}

void BuildControls(TForm& Form, const std::vector<TControlRow>& Rows) {
    for (const TControlRow& row : Rows) {
        TControl* control = CreateControl(Form, row, ParentOf(Form, row));
        if (row.Style) row.Style(*control);
        if (!row.Caption.Default.empty()) control->SetCaption(row.Caption.Default);
        if (!row.Hint.Default.empty()) control->Hint = row.Hint.Default;
        // All zero means the bounds were left out, so the control keeps the place its parent gives
        // it.
        if (row.Bounds != TRect{}) control->SetBoundsRect(row.Bounds);
        control->HelpContext = row.HelpContext;
        if (row.Kind.Bind) row.Kind.Bind(Form, control);
    }
}

std::string LayoutText(const TLayoutText& Text) {
    if (Text.Id == 0 || !Language) return Text.Default;
    return Language->ReadText(Text.Id, Text.Default);
}

void LocalizeForm(TForm& Form, const TFormLayout& Layout) {
    if (Layout.Caption.Id != 0) Form.SetCaption(LayoutText(Layout.Caption));
    LocalizeControls(Form, Layout.Controls);
}

void LocalizeControls(TForm& Form, const std::vector<TControlRow>& Rows) {
    for (const TControlRow& row : Rows) {
        // Rows without text Ids are skipped, and so is a row whose control is not found; neither
        // is an error.
        if (row.Caption.Id == 0 && row.Hint.Id == 0) continue;
        TControl* control = FindFormControl(Form, row.Name);
        if (!control) continue;
        if (row.Caption.Id != 0) control->SetCaption(LayoutText(row.Caption));
        if (row.Hint.Id != 0) control->Hint = LayoutText(row.Hint);
    }
}

TControl* FindFormControl(const TForm& Form, const std::string& Name) {
    if (auto* c = dynamic_cast<TControl*>(Form.FindComponent(Name))) return c;
    return FindInTree(Form, Name);
}

TTimer* AddFormTimer(TForm& Form, uint32_t Interval, std::function<void()> OnTick) {
    // The timer is owned by the form and stays disabled until the caller enables it.
    auto* timer = new TTimer(&Form);
    timer->SetEnabled(false);
    timer->SetInterval(Interval);
    timer->OnTimer = [tick = std::move(OnTick)](TObject*) { tick(); };
    return timer;
}
