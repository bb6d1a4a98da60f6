/*
 * Loads the current language's numbered pictures into a picture, into an image control or straight
 * onto a canvas; the other two functions both go through the first.
 */
#include "forms/FormPictures.h"

#include "platform/ui/Image.h"
#include "support/aFileFaults.h"
#include "support/aLanguage.h"

bool LoadLanguagePicture(TPicture& Picture, int K) {
    if (!Language) return false;
    const std::string file = Language->ReadImageFile(K);
    if (file.empty()) {
        NoticePictureKey(Language->FileName, Language->Section, TLanguageFile::ImageKey(K));
        return false;
    }
    // The file is loaded into a temporary picture, so Picture stays as it was whenever loading
    // throws or yields no graphic.
    TPicture loaded;
    try {
        loaded.LoadFromFile(file);
    } catch (const Exception& e) {
        NoticePictureFault(file, e);
        return false;
    }
    if (!loaded.Graphic()) return false;
    Picture.Assign(loaded);
    return true;
}

bool LoadLanguagePicture(TImage& Image, int K) {
    return LoadLanguagePicture(Image.Picture, K);
}

bool DrawLanguagePicture(TCanvas& Canvas, int K, int X, int Y, bool Transparent) {
    // A local picture, so the file is loaded again on every call.
    TPicture picture;
    if (!LoadLanguagePicture(picture, K)) return false;
    TGraphic& graphic = *picture.Graphic();
    graphic.SetTransparent(Transparent);
    Canvas.Draw(X, Y, graphic);
    return true;
}
