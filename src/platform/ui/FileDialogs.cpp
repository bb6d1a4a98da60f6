/*
 * Keeps the built-in message patterns and runs a dialog through a TFileDialogForm on the stack.
 */
#include "platform/ui/FileDialogs.h"

#include "platform/rtl/Text1251.h"
#include "platform/ui/FileDialogForm.h"

const TFileDialogTexts& DefaultFileDialogTexts() {
    static const TFileDialogTexts texts{"Путь не существует:\r\n%s"_cp, "Файл не найден:\r\n%s"_cp,
                                        "%s\r\nЭтот файл уже существует. Заменить его?"_cp};
    return texts;
}

TFileDialogTexts FileDialogTexts = DefaultFileDialogTexts();

bool TOpenDialog::Execute() {
    TFileDialogForm form(*this, ForSaving());
    form.AfterConstruction();
    // AfterConstruction ends loading before ShowModal. A cancel leaves FileName and FilterIndex
    // untouched.
    if (form.ShowModal() != mrOk) return false;
    FileName = form.FileName();
    if (form.FilterIndex() > 0) FilterIndex = form.FilterIndex();
    return true;
}
