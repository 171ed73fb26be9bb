/*
 * Extends the standard button with text alignment, word wrap and a bitmap, all expressed as Win32
 * button styles. The property setters store a value and call Restyle, which recreates the window
 * so that CreateParams can turn the fields into style bits. The image is sent separately by
 * message, after each window creation and whenever the picture changes.
 */
#include "lab/controls/Button95.h"

#include "platform/dialogs.h"

const TClassInfo& TButton95::StaticClassInfo() {
    static const TClassInfo info("TButton95", &TButton::StaticClassInfo(), [](TClassInfo& c) {
        c.Enum<TButton95, THorizontalAlignment>("HorAlignment", "THorizontalAlignment",
                                                {"haLeft", "haCenter", "haRight"}, &TButton95::HorAlignment,
                                                &TButton95::SetHorAlignment);
        c.Enum<TButton95, TVerticalAlignment>("VerAlignment", "TVerticalAlignment",
                                              {"vaTop", "vaCenter", "vaBottom"}, &TButton95::VerAlignment,
                                              &TButton95::SetVerAlignment);
        c.Bool<TButton95>("WordWrap", &TButton95::WordWrap, &TButton95::SetWordWrap);
        c.Object<TButton95, TPicture>(
            "Picture", "TPicture", [](TButton95& o) { return &o.Picture(); },
            [](TButton95& o, TPicture* p) {
                // Assigning null clears the picture by way of an empty one.
                if (p)
                    o.SetPicture(*p);
                else
                    o.SetPicture(TPicture());
            });
    });
    return info;
}

TButton95::TButton95(TComponent* owner) : TButton(owner) {
    // SetPicture does no refresh itself; the window follows the picture through this handler.
    Picture_.OnChange = [this](TObject*) { UpdateImageStyle(); };
}

void TButton95::Restyle() {
    // Before the window exists there is nothing to recreate: the fields are read when it is made.
    if (HandleAllocated()) RecreateWnd();
    SetImage();
}

void TButton95::SetHorAlignment(THorizontalAlignment a) {
    if (a == HorAlignment_) return;
    HorAlignment_ = a;
    Restyle();
}

void TButton95::SetVerAlignment(TVerticalAlignment a) {
    if (a == VerAlignment_) return;
    VerAlignment_ = a;
    Restyle();
}

void TButton95::SetWordWrap(bool wrap) {
    if (wrap == WordWrap_) return;
    WordWrap_ = wrap;
    Restyle();
}

void TButton95::SetPicture(const TPicture& picture) {
    Picture_.Bitmap().Assign(const_cast<TPicture&>(picture).Bitmap());
}

DWORD TButton95::ImageStyle() const {
    return const_cast<TPicture&>(Picture_).Bitmap().Empty() ? 0 : BS_BITMAP;
}

void TButton95::CreateParams(TCreateParams& params) {
    TButton::CreateParams(params);
    if (WordWrap_) params.Style |= BS_MULTILINE;
    // Indexed by the enum values, so both tables must keep the order of the alignment enums.
    static const DWORD horizontal[] = {BS_LEFT, BS_CENTER, BS_RIGHT};
    static const DWORD vertical[] = {BS_TOP, BS_VCENTER, BS_BOTTOM};
    params.Style |= horizontal[int(HorAlignment_)] | vertical[int(VerAlignment_)] | ImageStyle();
    // Kept so that UpdateImageStyle can tell whether the existing window was made with the bitmap
    // style.
    Style_ = params.Style;
}

void TButton95::CreateWnd() {
    TButton::CreateWnd();
    // A new window starts without an image, so it has to be sent again after each recreation.
    SetImage();
}

void TButton95::SetImage() {
    if (!HandleAllocated() || ImageStyle() == 0) return;
    // The button only borrows the bitmap handle; Picture_ still owns it and must keep it alive
    // while the window shows it.
    SendMessage(Handle_, BM_SETIMAGE, IMAGE_BITMAP, LPARAM(Picture_.Bitmap().Handle()));
}

// A picture that comes or goes changes the style bit; another picture in
// place of one only changes the image the window shows.
void TButton95::UpdateImageStyle() {
    if (!HandleAllocated() || ImageStyle() == (Style_ & BS_BITMAP)) {
        SetImage();
        return;
    }
    Restyle();
}
