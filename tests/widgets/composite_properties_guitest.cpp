/*
 * Adds composite rows to a property grid and checks their children by dotted names such as
 * modelcv.delta. A table of expected limits goes through one helper, which reads each child's
 * attributes, editor and enabled state back from the grid. The model row is checked for labels and
 * its composed text, the disturbance row for the way its values are greyed and restored.
 */
#include "widgets/CompositeProperties.h"

#include "core/ui/GridSpinEditor.h"

#include "WindowShots.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

namespace
{
// One expected child: its dotted name and the attributes the grid should hold for it.
struct Limits
{
    const char* name;
    double minimum, maximum;
    long precision;
    double step; // 0: no step, text editor
};

struct PropertyFixture : WindowFixture
{
    wxPropertyGrid* grid = new wxPropertyGrid(frame);

    wxPGProperty* Child(const wxString& name)
    {
        // A failed lookup is reported but still returns null, because a fatal assertion cannot be
        // used in a function that returns a value.
        wxPGProperty* property = grid->GetPropertyByName(name);
        EXPECT_NE(property, nullptr) << name;
        return property;
    }

    void ExpectLimits(const Limits& c)
    {
        wxPGProperty* child = Child(c.name);
        ASSERT_NE(child, nullptr);
        EXPECT_DOUBLE_EQ(child->GetAttribute("Min").GetDouble(), c.minimum) << c.name;
        EXPECT_DOUBLE_EQ(child->GetAttribute("Max").GetDouble(), c.maximum) << c.name;
        EXPECT_EQ(child->GetAttribute("Precision").GetLong(), c.precision) << c.name;
        // The step also selects the editor: with one the child uses the spin editor, without one
        // it must lack the attribute and use plain text.
        if (c.step > 0) {
            EXPECT_DOUBLE_EQ(child->GetAttribute("Step").GetDouble(), c.step) << c.name;
            EXPECT_EQ(child->GetEditorClass(), GridSpinEditor()) << c.name;
        } else {
            EXPECT_TRUE(child->GetAttribute("Step").IsNull()) << c.name;
            EXPECT_EQ(child->GetEditorClass(), wxPGEditor_TextCtrl) << c.name;
        }
        EXPECT_TRUE(grid->IsPropertyEnabled(child)) << c.name;
    }
};
}

TEST_F(PropertyFixture, AModelRowHoldsFiveBoundedEstimatesAddressedThroughItsName)
{
    // The last two arguments set the bounds of delta and deltapv, here 0.5 and 50. Their steps are
    // a hundredth of that, 0.005 and 0.5; the second row's bound of 0 leaves delta without a step.
    grid->Append(new ModelProperty("CV", "modelcv", 1.5, 2.5, 10, 20, 30, 0.5, 50));
    grid->Append(new ModelProperty("Ext1", "modelext1", 0, 0, 0, 0, 0.1, 0, 7));

    const Limits cases[] = {
        {"modelcv.delta", -0.5, 0.5, 3, 0.005},      {"modelcv.deltapv", -50, 50, 2, 0.5},
        {"modelcv.deadtime", 0, 64000, 1, 1},        {"modelcv.timeconstant", 0, 64000, 1, 1},
        {"modelcv.slopeduration", 0.1, 6400, 1, 1},  {"modelext1.delta", 0, 0, 3, 0},
        {"modelext1.deltapv", -7, 7, 2, 0.07},
    };
    for (const Limits& c : cases)
        ExpectLimits(c);

    EXPECT_EQ(Child("modelcv.delta")->GetLabel(), "Delta CV Change");
    EXPECT_EQ(Child("modelcv.delta")->GetHelpString(),
              "Enter delta CV change in engineering units.\nThis could be value made in a bump test");
    EXPECT_EQ(Child("modelcv.deltapv")->GetHelpString(),
              "Enter delta PV change in engineering units as a response to\nDelta CV change entered above 'Delta "
              "CV Change' entry.");
    EXPECT_EQ(Child("modelcv.slopeduration")->GetLabel(), "Slope Duration (s)");
    EXPECT_DOUBLE_EQ(grid->GetPropertyValueAsDouble("modelcv.timeconstant"), 20);

    // The parent is greyed, has no value of its own and shows its children.
    EXPECT_FALSE(grid->IsPropertyEnabled("modelcv"));
    EXPECT_EQ(Child("modelcv")->GetChildCount(), 5u);
    const wxString composed = Child("modelcv")->GetDisplayedString();
    EXPECT_EQ(composed, Child("modelcv")->GenerateComposedValue());
    // Each child's own text is searched for, so the check does not depend on the separators.
    for (const char* child : {"modelcv.delta", "modelcv.deadtime", "modelcv.slopeduration"})
        EXPECT_NE(composed.find(Child(child)->GetValueAsString()), wxString::npos) << composed << " / " << child;

    grid->SetPropertyValue("modelcv.deadtime", 12.5);
    EXPECT_DOUBLE_EQ(grid->GetPropertyValueAsDouble("modelcv.deadtime"), 12.5);
}

TEST_F(PropertyFixture, ADisturbanceChannelGreysItsValuesWhileItIsOff)
{
    auto* channel = new ExternalProperty("Ext1", "ext1", true, 0.5, 2, 3, 0.2, 0.7);
    grid->Append(channel);
    frame->Show();
    Settle();

    EXPECT_TRUE(grid->GetPropertyValueAsBool("ext1.enabled"));
    EXPECT_TRUE(Child("ext1.enabled")->GetAttribute("UseCheckbox").GetBool());
    const Limits cases[] = {{"ext1.gain", -10, 10, 3, 0.01},          {"ext1.deadtime", 0, 30, 1, 1},
                            {"ext1.timeconstant", 0, 30, 1, 1},       {"ext1.naturalfrequency", 0, 1, 2, 0.01},
                            {"ext1.dampingfactor", 0, 1, 2, 0.01}};
    // Has to run before EnableValues(false), since ExpectLimits() also requires each child to be
    // enabled.
    for (const Limits& c : cases)
        ExpectLimits(c);
    EXPECT_DOUBLE_EQ(grid->GetPropertyValueAsDouble("ext1.dampingfactor"), 0.7);
    EXPECT_EQ(Child("ext1.gain")->GetHelpString(), "Simulator loop: 'Gain' factor.");

    // Collects the names without the parent's prefix, in child order; channel is captured by
    // reference and belongs to the grid.
    const auto enabledChildren = [&] {
        std::vector<wxString> names;
        for (unsigned i = 0; i < channel->GetChildCount(); ++i)
            if (grid->IsPropertyEnabled(channel->Item(i)))
                names.push_back(channel->Item(i)->GetBaseName());
        return names;
    };
    channel->EnableValues(false);
    // The checkbox stays usable so the channel can be switched on again; with the five values it
    // makes the six counted below.
    EXPECT_EQ(enabledChildren(), std::vector<wxString>{"enabled"});
    EXPECT_FALSE(grid->IsPropertyEnabled("ext1"));
    channel->EnableValues(true);
    EXPECT_EQ(enabledChildren().size(), 6u);
    EXPECT_FALSE(grid->IsPropertyEnabled("ext1")) << "the parent row stays greyed";
}
