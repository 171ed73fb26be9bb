// The equipment controls publish their pictures, companion controls and
// events as well as their values, so the lab's trails find every property
// of their tables by name with its kind and type.
#include "controls_fixture.h"

#include "lab/controls/BmpAnimator.h"
#include "lab/controls/Button95.h"
#include "lab/controls/Gate.h"
#include "lab/controls/ManyShape.h"
#include "lab/controls/Pressure.h"
#include "lab/controls/RealEdit.h"
#include "lab/controls/RealRange.h"
#include "lab/controls/ThrottleValve.h"
#include "lab/controls/WaferChamber.h"
#include "platform/forms/Exception.h"
#include "platform/forms/TypInfo.h"

namespace {

class PublishedTest : public ControlsTest {};

TEST_F(PublishedTest, PicturesCompanionsAndEventsAreInTheTables) {
    struct Row {
        TControl* control;
        const char* name;
        TTypeKind kind;
        const char* type;
    };
    auto* shape = Put<TManyShape>(0, 0);
    auto* gauge = Put<TPressure>(0, 30);
    auto* gate = Put<TGate>(0, 70);
    auto* throttle = Put<TThrottleValve>(0, 100);
    auto* chamber = Put<TWaferChamber>(200, 0);
    auto* animator = Put<TBmpAnimator>(300, 0);
    auto* button = Put<TButton95>(300, 100);
    auto* range = Put<TRealRange>(200, 160);
    const Row rows[] = {
        {shape, "Image", TTypeKind::tkClass, "TBitmap"},
        {shape, "PopupMenu", TTypeKind::tkClass, "TPopupMenu"},
        {shape, "OnDblClick", TTypeKind::tkMethod, "TNotifyEvent"},
        {shape, "OnDragOver", TTypeKind::tkMethod, "TDragOverEvent"},
        {gauge, "PopupMenu", TTypeKind::tkClass, "TPopupMenu"},
        {gauge, "OnClick", TTypeKind::tkMethod, "TNotifyEvent"},
        {gate, "OnOpen", TTypeKind::tkMethod, "TNotifyEvent"},
        {gate, "OnClose", TTypeKind::tkMethod, "TNotifyEvent"},
        {gate, "OnOpenRequest", TTypeKind::tkMethod, "TNotifyEvent"},
        {gate, "OnCloseRequest", TTypeKind::tkMethod, "TNotifyEvent"},
        {throttle, "OnChange", TTypeKind::tkMethod, "TNotifyEvent"},
        {chamber, "OnGoLeft", TTypeKind::tkMethod, "TMouseEvent"},
        {chamber, "OnGoRight", TTypeKind::tkMethod, "TMouseEvent"},
        {animator, "Image", TTypeKind::tkClass, "TBitmap"},
        {animator, "OnEndDrag", TTypeKind::tkMethod, "TEndDragEvent"},
        {animator, "OnStartDrag", TTypeKind::tkMethod, "TNotifyEvent"},
        {button, "Picture", TTypeKind::tkClass, "TPicture"},
        {range, "EditComponent", TTypeKind::tkClass, "TRealEdit"},
    };
    for (const Row& r : rows) {
        const TPropInfo* p = GetPropInfo(r.control, r.name);
        ASSERT_NE(p, nullptr) << r.control->ClassName() << "." << r.name;
        EXPECT_EQ(p->Kind, r.kind) << r.control->ClassName() << "." << r.name;
        EXPECT_EQ(p->TypeName, r.type) << r.control->ClassName() << "." << r.name;
    }
    EXPECT_EQ(GetObjectProp(shape, "Image"), &shape->Image());
    EXPECT_EQ(GetObjectProp(button, "Picture"), &button->Picture());
}

// The range's companion is read and replaced through its property: the new
// edit is paired with the range, and the old one goes with its pairing.
TEST_F(PublishedTest, TheRangesEditComponentIsReadAndSetByName) {
    auto* range = Put<TRealRange>(20, 60);
    range->SetName("PowerRange");
    TRealEdit* first = range->EditComponent();
    EXPECT_EQ(GetObjectProp(range, "EditComponent"), first);
    auto* other = new TRealEdit(form);
    other->SetParent(form);
    SetObjectProp(range, "EditComponent", other);
    EXPECT_EQ(range->EditComponent(), other);
    EXPECT_EQ(other->Range(), range);
    EXPECT_THROW(SetObjectProp(range, "EditComponent", range), EPropertyError);
    EXPECT_EQ(range->EditComponent(), other);
}

// A bitmap put in through the property is copied: the shape keeps its own.
TEST_F(PublishedTest, ABitmapSetByNameIsCopiedIntoTheShape) {
    auto* shape = Put<TManyShape>(0, 0);
    TBitmap tile;
    tile.SetSize(8, 8);
    SetObjectProp(shape, "Image", &tile);
    EXPECT_NE(&shape->Image(), &tile);
    EXPECT_EQ(shape->Image().Width(), 8);
    SetObjectProp(shape, "Image", nullptr);
    EXPECT_TRUE(shape->Image().Empty());
}

} // namespace
