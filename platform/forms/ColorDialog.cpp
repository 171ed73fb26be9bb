#include "platform/forms/ColorDialog.h"

#include "platform/common_dialogs.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"

const TClassInfo& TColorDialog::StaticClassInfo() {
    static const TClassInfo info("TColorDialog", &TComponent::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<TColorDialog>("Color", &TColorDialog::Color, &TColorDialog::SetColor, "TColor");
    });
    return info;
}

bool TColorDialog::Execute() {
    CHOOSECOLOR choose;
    choose.hwndOwner = MainFormWindow();
    choose.rgbResult = ColorToRGB(Color_);
    if (!ChooseColor(&choose)) return false;
    Color_ = TColor(choose.rgbResult);
    return true;
}
