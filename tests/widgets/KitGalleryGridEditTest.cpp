// The kit's owner-drawn grids and combo edits in their states on one form, painted and saved
// beside the test programs so that anyone can look at them.

#include "KitTestForms.h"
#include "common/TestFolder.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestDriver.h"
#include "widgets/KitGrids.h"
#include "widgets/ToolEdit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace {

// Builds one 640x480 form holding four owner-drawn kit grids with different selection, line,
// fixed-row and focus settings, plus columns of file-name edits and combo edits, and saves a
// picture of it as a PNG beside the test programs. Each grid comes from AddGrid, which sizes its
// columns to the grid width and fills every cell from its row and column numbers alone. A fixed
// header button is held down with the mouse while the picture is taken and released only
// afterwards, and the highlight-colour pixel counts confirm that the selected rows were painted.
TLabel* Caption(TForm* Form, int X, int Y, const char* Text) {
    auto* label = AddControl<TLabel>(Form, "", X, Y, 300, 14);
    label->SetCaption(Utf8ToCp1251(Text));
    return label;
}

// A grid whose window writes each cell with DrawCellString: names on the left, numbers on
// the right, marks in the middle.
TKitDrawGrid* AddGrid(TForm* Form, const std::string& Name, int X, int Y, int W, int H, int Cols,
                      int Rows) {
    auto* grid = AddControl<TKitDrawGrid>(Form, Name, X, Y, W, H);
    grid->SetColCount(Cols);
    grid->SetRowCount(Rows);
    grid->SetFixedCols(0);
    // Columns take the grid width minus two pixels each: 300 / 4 - 2 = 73, so four columns use 292
    // of the 300 pixels.
    grid->SetDefaultColWidth(W / Cols - 2);
    // The handler holds the grid pointer so it can draw into that grid, and it computes every cell
    // from (c, r), so any row count works.
    grid->OnDrawCell = [grid](TObject*, int c, int r, const TRect& rect, TGridDrawState state) {
        static const char* names[] = {"Скифия", "Таврия", "Боспор", "Ольвия", "Херсонес"};
        // The header text only appears in a fixed row 0; in "Cells", which has no fixed rows, row
        // 0 falls through to the name, mark or number branches.
        if ((state & gdFixed) && r == 0) {
            static const char* heads[] = {"Страна", "Армия", "Казна", "Фронт"};
            // The modulo keeps the index inside each array; in the 12-row "Cells" grid, row 7
            // wraps to names[2].
            grid->DrawCellString(rect, Utf8ToCp1251(heads[c % 4]), taCenter);
        } else if (c == 0) {
            grid->DrawCellString(rect, Utf8ToCp1251(names[r % 5]), taLeftJustify);
        } else if (c == 3) {
            // Odd rows show "+" and even rows "-".
            grid->DrawCellString(rect, r % 2 ? "+" : "-", taCenter);
        } else {
            // Example: row 2, column 1 gives 2 * 137 + 1 * 29 = 303.
            grid->DrawCellString(rect, std::to_string(r * 137 + c * 29), taRightJustify);
        }
    };
    return grid;
}

TEST(KitGallery, GridsAndComboEdits) {
    TTestDriver driver;
    TForm* form = MakeForm("KitGallery");
    form->SetClientSize(640, 480);
    form->SetCaption("Kit: grids and file-name edit"_cp);

    // All four line flags; "Gapless" keeps only the two fixed-line ones so its selected row has no
    // inner lines.
    const TGridOptions lines = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
    Caption(form, 8, 8, "Выбор строки, фокус: одна рамка вокруг строки");
    auto* focused = AddGrid(form, "Focused", 8, 24, 300, 110, 4, 5);
    focused->SetOptions(lines | goRowSelect);
    focused->SetScrollBars(ssNone);
    focused->SetRow(2);

    Caption(form, 328, 8, "Без фокуса, goDrawFocusSelected, фиксированные кнопки");
    auto* buttons = AddGrid(form, "Buttons", 328, 24, 300, 110, 4, 5);
    buttons->SetOptions(lines | goRowSelect | goDrawFocusSelected);
    buttons->SetScrollBars(ssNone);
    buttons->SetFixedButtons(true);
    buttons->SetRow(3);

    Caption(form, 8, 144, "Выбор строки без линий: строка без просветов");
    auto* gapless = AddGrid(form, "Gapless", 8, 160, 300, 110, 4, 5);
    gapless->SetOptions(goFixedVertLine | goFixedHorzLine | goRowSelect);
    gapless->SetScrollBars(ssNone);
    gapless->SetRow(1);

    Caption(form, 328, 144, "Выбор ячейки, без фиксированных строк");
    auto* cells = AddGrid(form, "Cells", 328, 160, 300, 110, 4, 5);
    // With no fixed rows the header branch never runs for this grid.
    cells->SetFixedRows(0);
    cells->SetOptions(lines | goDrawFocusSelected);
    cells->SetScrollBars(ssVertical);
    cells->SetRowCount(12);
    cells->SetCol(2);
    cells->SetRow(1);

    Caption(form, 8, 290, "Имя файла: в кавычках, пустое, только чтение, недоступное");
    auto* quoted = AddControl<TFilenameEdit>(form, "Quoted", 8, 306, 300, 21);
    quoted->SetFileName("/home/игрок/мои журналы/tavrchat.txt"_cp);
    AddControl<TFilenameEdit>(form, "Empty", 8, 334, 300, 21);
    auto* readOnly = AddControl<TFilenameEdit>(form, "ReadOnly", 8, 362, 300, 21);
    readOnly->SetFileName("/tmp/chat.txt");
    readOnly->SetReadOnly(true);
    auto* disabled = AddControl<TFilenameEdit>(form, "Disabled", 8, 390, 300, 21);
    disabled->SetFileName("/tmp/chat.txt");
    disabled->SetEnabled(false);

    Caption(form, 328, 290, "Кнопки поля: многоточие, стрелка, без кнопки");
    auto* ellipsis = AddControl<TCustomComboEdit>(form, "Ellipsis", 328, 306, 300, 21);
    ellipsis->SetGlyphKind(gkEllipsis);
    ellipsis->SetText("...");
    auto* dropDown = AddControl<TCustomComboEdit>(form, "DropDown", 328, 334, 300, 21);
    dropDown->SetGlyphKind(gkDropDown);
    dropDown->SetText("Список"_cp);
    auto* bare = AddControl<TCustomComboEdit>(form, "Bare", 328, 362, 300, 21);
    bare->SetButtonWidth(0);
    bare->SetText("Без кнопки"_cp);

    form->Show();
    // Focus is set again after the mouse press below, so the picture shows "Focused" with focus
    // and "Buttons" without, as their captions describe.
    focused->SetFocus();
    // A fixed button held down under the mouse.
    const TRect head = buttons->CellRect(1, 0);
    driver.MouseDown(buttons, head.Left + 5, head.Top + 5);
    focused->SetFocus();
    // Pending painting is flushed so the saved image includes the pressed button and the focus
    // change.
    form->UpdateWindow();

    const std::string file = testing_support::ImageFile("kit_gallery_grids_edits.png");
    driver.SaveImage(form, file);
    std::cout << "Kit gallery (grids, edits): " << std::filesystem::absolute(file).string()
              << std::endl;
    // The button is released only after saving, so the picture shows it held down.
    driver.MouseUp(buttons, head.Left + 5, head.Top + 5);
    EXPECT_TRUE(std::filesystem::exists(file));
    // Both row-select grids must show more than 1000 highlight-colour pixels inside their area on
    // the form.
    EXPECT_GT(CountColour(form, FormRect(focused), clHighlight), 1000);
    EXPECT_GT(CountColour(form, FormRect(gapless), clHighlight), 1000);
}

} // namespace
