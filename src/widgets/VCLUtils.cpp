#include "widgets/VCLUtils.h"

#include "platform/rtl/Files.h"

std::string DefaultIniFileName() {
    return ChangeFileExt(ExtractFileName(ExeFileName()), ".INI");
}
