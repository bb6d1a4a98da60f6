#include "platform/ui/FileDialogs.h"

#include "platform/ui/FileDialogForm.h"

bool TOpenDialog::Execute() {
    TFileDialogForm form(*this, ForSaving());
    form.AfterConstruction();
    if (form.ShowModal() != mrOk) return false;
    FileName = form.FileName();
    if (form.FilterIndex() > 0) FilterIndex = form.FilterIndex();
    return true;
}
