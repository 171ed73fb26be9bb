/*
 * Passes the bitmap's changes on through its own OnChange, with the picture as sender.
 */
#include "platform/forms/Picture.h"

const TClassInfo& TPicture::StaticClassInfo() {
    static const TClassInfo info("TPicture", &TObject::StaticClassInfo());
    return info;
}

TPicture::TPicture() {
    Bitmap_.OnChange = [this](TObject*) {
        if (OnChange) OnChange(this);
    };
}
