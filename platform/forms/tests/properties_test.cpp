// Published properties by name through TVariant, as the lab's trails and
// recipes read and write them.
#include "forms_fixture.h"

#include "platform/forms/Exception.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/NumberText.h"
#include "platform/forms/Panel.h"
#include "platform/forms/PopupMenu.h"
#include "platform/forms/SpeedButton.h"
#include "platform/forms/TypInfo.h"

#include <cmath>

namespace {

// The tests reach properties by name with the TypInfo functions and compare the result with the
// control's own getters. The fixture supplies the application that owns the components.
class PropertiesTest : public FormsTest {};

TEST_F(PropertiesTest, ColoursAreSetByNameHexOrNumberAndBadTextChangesNothing) {
    auto* panel = new TPanel(app.get());
    SetPropValue(panel, "Color", "clRed");
    EXPECT_EQ(panel->Color(), clRed);
    // Colours hold blue in the high byte and red in the low one, so $00FF0000 is blue. In the same
    // way 65280 is $0000FF00, full green, which is clLime.
    SetPropValue(panel, "Color", "$00FF0000");
    EXPECT_EQ(panel->Color(), clBlue);
    SetPropValue(panel, "Color", 65280);
    EXPECT_EQ(panel->Color(), clLime);
    EXPECT_THROW(SetPropValue(panel, "Color", "clNoSuch"), EConvertError);
    EXPECT_THROW(SetPropValue(panel, "Color", "12a"), EConvertError);
    // Both refused texts must leave the last good colour in place.
    EXPECT_EQ(panel->Color(), clLime);
    EXPECT_EQ(GetPropValue(panel, "Color").AsInteger(), clLime);
}

// A number no int holds is refused, not cut to some other int (infinity
// used to become -1), and the property keeps its value.
TEST_F(PropertiesTest, AnIntegerPropertyRefusesWhatNoIntHolds) {
    auto* panel = new TPanel(app.get());
    SetPropValue(panel, "Left", TVariant(12.5));
    EXPECT_EQ(panel->Left(), 12);
    SetPropValue(panel, "Left", "-7");
    EXPECT_EQ(panel->Left(), -7);
    // 3e9 and its text form fit a 64-bit integer but exceed the 2147483647 an int can hold, so the
    // limit checked has to be that of int. "1e400" reads as infinite and is refused like HUGE_VAL
    // itself.
    for (const TVariant& bad : {TVariant(std::nan("")), TVariant(HUGE_VAL), TVariant(-HUGE_VAL),
                                TVariant(1e308), TVariant(3e9), TVariant("1e400"), TVariant("3000000000")})
        EXPECT_THROW(SetPropValue(panel, "Left", bad), EConvertError) << bad.AsText();
    EXPECT_EQ(panel->Left(), -7);
}

TEST_F(PropertiesTest, ReadByNameWithBooleansAsOrdinalsAndEnumerationsByName) {
    auto* form = new TForm(app.get());
    auto* button = new TSpeedButton(form);
    button->SetName("Valve1");
    // The group index comes before Down because, as in the VCL, a speed button outside a group
    // does not stay down.
    button->SetGroupIndex(3);
    button->SetDown(true);
    button->SetCaption("Open");
    button->SetLeft(12);
    // The type is checked apart from the value because variants of different types can compare
    // equal: TVariant(true) equals TVariant(1), so the value alone would not show that a boolean
    // is read as an integer.
    struct Case {
        const char* name;
        TVariant value;
        TVarType type;
    };
    // "Down" and "down" find the same property, since names are matched without regard to case.
    // Booleans come back as 0 or 1, but enumerations such as Align as the name of their value.
    const Case cases[] = {
        {"Down", TVariant(1), TVarType::varInteger},
        {"down", TVariant(1), TVarType::varInteger},
        {"Enabled", TVariant(1), TVarType::varInteger},
        {"GroupIndex", TVariant(3), TVarType::varInteger},
        {"Left", TVariant(12), TVarType::varInteger},
        {"Caption", TVariant("Open"), TVarType::varString},
        {"Name", TVariant("Valve1"), TVarType::varString},
        {"Align", TVariant("alNone"), TVarType::varString},
        {"Layout", TVariant("blGlyphLeft"), TVarType::varString},
        {"Color", TVariant(int(clBtnFace)), TVarType::varInteger},
    };
    for (const Case& c : cases) {
        TVariant v = GetPropValue(button, c.name);
        EXPECT_EQ(v.VarType(), c.type) << c.name;
        EXPECT_TRUE(v == c.value) << c.name << ": " << v.AsText();
    }
    EXPECT_EQ(PropType(button, "Down"), TTypeKind::tkEnumeration);
    EXPECT_EQ(PropType(button, "Caption"), TTypeKind::tkString);
    EXPECT_EQ(PropType(button, "Width"), TTypeKind::tkInteger);
    // GetOrdProp gives the number behind the name: alNone, read as text above, is 0 here.
    EXPECT_EQ(GetOrdProp(button, "Align"), 0);
    EXPECT_EQ(GetOrdProp(button, "Down"), 1);
}

TEST_F(PropertiesTest, WriteByNameTakesNamesOrdinalsAndTexts) {
    auto* form = new TForm(app.get());
    auto* button = new TSpeedButton(form);
    button->SetGroupIndex(1);
    // Allowing all buttons up lets the only button of its group be released again, which the step
    // to 0 below needs.
    button->SetAllowAllUp(true);
    // A boolean takes its name, an integer or a whole floating point number alike.
    SetPropValue(button, "Down", TVariant("True"));
    EXPECT_TRUE(button->Down());
    SetPropValue(button, "Down", TVariant(0));
    EXPECT_FALSE(button->Down());
    SetPropValue(button, "Down", TVariant(1.0));
    EXPECT_TRUE(button->Down());
    // The names of enumeration values are matched without regard to case too, and a number is
    // taken as the ordinal, so 1 is alTop.
    SetPropValue(button, "Align", TVariant("alclient"));
    EXPECT_EQ(button->Align(), TAlign::alClient);
    SetPropValue(button, "Align", TVariant(1));
    EXPECT_EQ(button->Align(), TAlign::alTop);
    SetPropValue(button, "Width", TVariant("40"));
    EXPECT_EQ(button->Width(), 40);
    SetPropValue(button, "Width", TVariant(12.5));
    EXPECT_EQ(button->Width(), 12);
    SetPropValue(button, "Caption", TVariant(2.5));
    // A number written to a text property gets the user's decimal separator, so the expected text
    // is made by FloatToStr and not spelled out.
    EXPECT_EQ(button->Caption(), FloatToStr(2.5));
}

TEST_F(PropertiesTest, BadNamesAndValuesRaiseAndChangeNothing) {
    auto* form = new TForm(app.get());
    auto* label = new TLabel(form);
    label->SetWidth(30);
    try {
        GetPropValue(label, "Colour");
        ADD_FAILURE();
    } catch (const EPropertyError& e) {
        // The message names the object's actual class, which tells the reader of a trail what the
        // name was looked up on.
        EXPECT_EQ(e.Message(), "TLabel has no property \"Colour\"");
    }
    EXPECT_THROW(SetPropValue(label, "NoSuch", TVariant(1)), EPropertyError);
    try {
        SetPropValue(label, "Width", TVariant("wide"));
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        // Text for an integer property is read as a floating point number first, which is why the
        // message speaks of one.
        EXPECT_EQ(e.Message(), "'wide' is not a valid floating point value");
    }
    EXPECT_EQ(label->Width(), 30);
    // An unknown value name, or an ordinal past the last value, raises EPropertyError, whereas
    // text that is no number raises EConvertError. A caller that wants to catch both needs both
    // types.
    EXPECT_THROW(SetPropValue(label, "Align", TVariant("alMiddle")), EPropertyError);
    EXPECT_THROW(SetPropValue(label, "Align", TVariant(9)), EPropertyError);
    EXPECT_EQ(label->Align(), TAlign::alNone);
}

// A component found by a name that is not there is null: asking it for a
// property raises the property error instead of crashing.
TEST_F(PropertiesTest, AMissingObjectRaisesThePropertyError) {
    auto* form = new TForm(app.get());
    TComponent* missing = form->FindComponent("NotThere");
    try {
        SetPropValue(missing, "Caption", TVariant("x"));
        ADD_FAILURE();
    } catch (const EPropertyError& e) {
        // With no object there is no class to name, so the message gives only the property.
        EXPECT_EQ(e.Message(), "Property \"Caption\" of a missing object");
    }
    EXPECT_THROW(GetPropValue(missing, "Caption"), EPropertyError);
    EXPECT_THROW(GetOrdProp(missing, "Visible"), EPropertyError);
    // The two functions that merely ask whether a property exists answer null and false for a null
    // object; those that read or write a value raise.
    EXPECT_EQ(GetPropInfo(missing, "Caption"), nullptr);
    EXPECT_FALSE(IsPublishedProp(missing, "Caption"));
}

// Menus and handlers are published too, so a trail finds them by name; they
// are no values: they read as null and cannot be set from a value. An
// object property hands its object out and takes one of its class.
TEST_F(PropertiesTest, ObjectAndEventPropertiesAreFoundButAreNoValues) {
    auto* form = new TForm(app.get());
    auto* label = new TLabel(form);
    auto* menu = new TPopupMenu(form);
    EXPECT_EQ(PropType(label, "PopupMenu"), TTypeKind::tkClass);
    EXPECT_EQ(GetPropInfo(label, "PopupMenu")->TypeName, "TPopupMenu");
    EXPECT_EQ(PropType(label, "OnClick"), TTypeKind::tkMethod);
    EXPECT_EQ(GetPropInfo(label, "OnMouseDown")->TypeName, "TMouseEvent");
    // Reading such a property as a value does not raise but gives null; writing one does raise, as
    // the cases below show.
    EXPECT_EQ(GetPropValue(label, "OnClick").VarType(), TVarType::varNull);
    EXPECT_EQ(GetPropValue(label, "PopupMenu").VarType(), TVarType::varNull);
    EXPECT_EQ(GetObjectProp(label, "PopupMenu"), nullptr);
    SetObjectProp(label, "PopupMenu", menu);
    EXPECT_EQ(label->PopupMenu(), menu);
    EXPECT_EQ(GetObjectProp(label, "popupmenu"), menu);
    // Each case keeps its call as a function, so that one loop can run calls of different kinds
    // and compare the message of each.
    struct Refused {
        std::function<void()> act;
        std::string message;
    };
    for (const Refused& r : std::vector<Refused>{
             {[&] { SetPropValue(label, "OnClick", TVariant(1)); },
              "Property \"OnClick\" of TLabel is a TNotifyEvent, not a value"},
             {[&] { SetPropValue(label, "PopupMenu", TVariant("menu")); },
              "Property \"PopupMenu\" of TLabel is a TPopupMenu, not a value"},
             {[&] { SetObjectProp(label, "PopupMenu", form); },
              "Property \"PopupMenu\" of TLabel takes a TPopupMenu, not a TForm"},
             {[&] { GetObjectProp(label, "Caption"); }, "Property \"Caption\" of TLabel holds no object"},
             {[&] { SetObjectProp(label, "OnClick", menu); },
              "Property \"OnClick\" of TLabel holds no object"},
         }) {
        try {
            r.act();
            ADD_FAILURE() << r.message;
        } catch (const EPropertyError& e) {
            EXPECT_EQ(e.Message(), r.message);
        }
    }
    EXPECT_EQ(label->PopupMenu(), menu) << "a refused object changes nothing";
    // Null is accepted whatever the property's class and clears it.
    SetObjectProp(label, "PopupMenu", nullptr);
    EXPECT_EQ(label->PopupMenu(), nullptr);
}

TEST_F(PropertiesTest, PropertiesAreInheritedAndListedInOrder) {
    auto* form = new TForm(app.get());
    auto* panel = new TPanel(form);
    EXPECT_EQ(panel->ClassName(), "TPanel");
    // A panel descends from the controls with a window, not from the ones that are only drawn on
    // their parent.
    EXPECT_TRUE(panel->InheritsFrom(TWinControl::StaticClassInfo()));
    EXPECT_FALSE(panel->InheritsFrom(TGraphicControl::StaticClassInfo()));
    std::vector<std::string> names;
    // The list starts with the properties of the ancestors, so Name and Tag come before Left, and
    // what the panel publishes itself comes later.
    for (const TPropInfo* p : panel->ClassInfo().Properties())
        names.push_back(p->Name);
    // An assertion that ends the test is needed here, as the lines below index into the list.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[0], "Name");
    EXPECT_EQ(names[1], "Tag");
    EXPECT_EQ(names[2], "Left");
    // Only its presence is checked, so that a property added to an ancestor does not break the
    // test.
    EXPECT_NE(std::find(names.begin(), names.end(), "BevelOuter"), names.end());
    EXPECT_TRUE(IsPublishedProp(panel, "tabstop"));
}

// Variants need no application or window, so this runs as a plain test without the fixture.
TEST(VariantTest, ComparesConvertsAndPrints) {
    EXPECT_TRUE(TVariant(1) == TVariant(1.0));
    EXPECT_TRUE(TVariant(true) == TVariant(1));
    // Text compared with a number is read as a number, while two texts are compared letter by
    // letter with regard to case.
    EXPECT_TRUE(TVariant("2.5") == TVariant(2.5));
    EXPECT_TRUE(TVariant("abc") == TVariant("abc"));
    EXPECT_FALSE(TVariant("abc") == TVariant("ABC"));
    EXPECT_TRUE(TVariant(2) <= TVariant(2.5));
    EXPECT_TRUE(TVariant("10") <= TVariant(10));
    EXPECT_FALSE(TVariant(3) <= TVariant(2));
    EXPECT_TRUE(TVariant::Null() == TVariant::Null());
    // Null equals null but not 0, and a variant that was never given a value is different from
    // null.
    EXPECT_FALSE(TVariant::Null() == TVariant(0));
    EXPECT_FALSE(TVariant() == TVariant::Null());
    EXPECT_EQ(TVariant(3).AsFloat(), 3.0);
    EXPECT_EQ(TVariant("1E3").AsFloat(), 1000.0);
    EXPECT_EQ(TVariant(true).AsText(), "True");
    EXPECT_EQ(TVariant(0.1).AsText(), FloatToStr(0.1));
    EXPECT_EQ(TVariant(int64_t(-7)).AsText(), "-7");
    EXPECT_EQ(TVariant::Null().AsText(), "");
    EXPECT_THROW(TVariant("x1").AsFloat(), EConvertError);
    // Comparing text with a number converts the text, so an equality test can raise. The cast to
    // void only discards the unused result.
    EXPECT_THROW((void)(TVariant("x1") == TVariant(1)), EConvertError);
}

} // namespace
