// The diagram's part of the project file: the "Plant" element with its loop
// blocks ("Buttons"), signal boxes ("Signals") and texts ("Texts").
#include "plant/ui/PlantPanel.h"

#include "controller/Controller.h"
#include "core/AppContext.h"
#include "core/MessageList.h"
#include "core/XmlValues.h"
#include "plant/LoopNumbers.h"
#include "plant/ui/DraggableItems.h"
#include "plant/ui/DraggablePanel.h"

#include <wx/xml/xml.h>

namespace
{

// The parent takes ownership through AddChild(), which appends at the end, so elements keep the
// order of the calls. The returned pointer is borrowed, for filling in the element.
wxXmlNode* AppendElement(wxXmlNode* parent, const wxString& name)
{
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(element);
    return element;
}

// Starts from 0, so a caller gets 0 wherever Get() leaves the value untouched.
int IntAttribute(const wxXmlNode* element, const char* name)
{
    int value = 0;
    XmlAttr::Get(element, name, value);
    return value;
}

void WriteBox(wxXmlNode* element, const wxPoint& position, const wxSize& size)
{
    XmlAttr::Set(element, "left", position.x);
    XmlAttr::Set(element, "top", position.y);
    XmlAttr::Set(element, "width", size.x);
    XmlAttr::Set(element, "height", size.y);
}

// The items of one list element ("Buttons" ...) named `name`, in document order.
template <class Visit>
void ForEachChild(const wxXmlNode* list, const char* name, Visit visit)
{
    // GetNext() is read after visit() returns, so a visitor must not delete the node it is given.
    // Text nodes and elements of another name are passed over.
    for (const wxXmlNode* child = list->GetChildren(); child != nullptr; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name)
            visit(child);
}

} // namespace

void PlantPanel::SaveXml(wxXmlNode* parent) const
{
    // Appended before the emptiness check, so an empty diagram is still saved, as a "Plant"
    // element without children.
    wxXmlNode* plant = AppendElement(parent, "Plant");
    const auto blocks = Blocks();
    const auto signals = Items<DraggableSignal>();
    const auto texts = Items<DraggableText>();
    if (blocks.empty() && signals.empty() && texts.empty())
        return;

    wxXmlNode* buttons = AppendElement(plant, "Buttons");
    for (const DraggablePanel* block : blocks)
    {
        wxXmlNode* button = AppendElement(buttons, "Button");
        // Positions are saved relative to the diagram, not to the visible part of it. The loaders
        // reverse this with CalcScrolledPosition(): with the view scrolled down by 100 pixels, a
        // saved top of 300 becomes 200 in the window.
        const wxPoint position = DiagramPosition(*block);
        XmlAttr::Set(button, "left", position.x);
        XmlAttr::Set(button, "top", position.y);
        block->SaveXml(button);
        XmlAttr::Set(button, "expanded", block->IsExpanded());
    }
    wxXmlNode* signalList = AppendElement(plant, "Signals");
    for (const DraggableSignal* box : signals)
    {
        wxXmlNode* signal = AppendElement(signalList, "Signal");
        XmlAttr::Set(signal, "loop", box->GetLoop());
        XmlAttr::Set(signal, "signal", box->GetSignal());
        WriteBox(signal, DiagramPosition(*box), box->GetSize());
    }
    wxXmlNode* textList = AppendElement(plant, "Texts");
    for (const DraggableText* item : texts)
    {
        wxXmlNode* text = AppendElement(textList, "Text");
        XmlAttr::Set(text, "value", item->GetLabel());
        WriteBox(text, DiagramPosition(*item), item->GetSize());
    }
}

void PlantPanel::LoadXml(const wxXmlNode* plant)
{
    if (plant == nullptr)
        return;
    // Held while the items are created and released before UpdateVirtualSize(), which thus runs
    // once, with all loaded items in place.
    holdVirtualSize_ = true;
    for (const wxXmlNode* child = plant->GetChildren(); child != nullptr; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        // Lists are handled in the order of the file, and other elements are skipped. Nothing is
        // removed from the panel first, so loaded items join those already there.
        if (child->GetName() == "Buttons")
            LoadButtons(child);
        else if (child->GetName() == "Signals")
            LoadSignals(child);
        else if (child->GetName() == "Texts")
            LoadTexts(child);
    }
    holdVirtualSize_ = false;
    UpdateVirtualSize();
}

void PlantPanel::LoadButtons(const wxXmlNode* buttons)
{
    // Numbers of the "QVL" loops that run already; a second loop with one of
    // them, or with a number below 1, is kept on the diagram but not started.
    std::set<int> started;
    // Blocks already on the panel count too. Held-back ones do not, since their loops were never
    // started.
    for (const DraggablePanel* block : Blocks())
        if (block->IsQvl() && !block->IsHeldBack())
            started.insert(block->GetController()->GetIndex());

    ForEachChild(buttons, "Button", [&](const wxXmlNode* button) {
        const wxString type = XmlAttr::GetText(button, "type");
        const wxPoint position = CalcScrolledPosition(wxPoint(IntAttribute(button, "left"), IntAttribute(button, "top")));
        DraggablePanel* block = CreateLoop(type, IntAttribute(button, "index"), position);
        bool expanded = false;
        XmlAttr::Get(button, "expanded", expanded, false);
        if (expanded)
            block->SetExpanded(true);
        block->LoadXml(button);

        // The controller is asked for its number only after LoadXml(), so the check below sees the
        // number it holds then.
        Controller* controller = block->GetController();
        // Other loop types start whatever their number is, and it is not recorded in the set. The
        // return ends only this visit; the next "Button" follows.
        if (!block->IsQvl())
        {
            controller->Start();
            return;
        }
        // With 1 already started, loops 1, 2 and 2 in the file give: 1 refused, the first 2
        // started and recorded, the second 2 refused. A refusal is reported as an output line and
        // does not stop the load.
        if (const auto refusal = LoadedLoopRefusal(controller->GetIndex(), started))
        {
            block->SetHeldBack(true);
            AddOutputLine(AppContext::Get()->GetMessageList(), *refusal, 1);
            return;
        }
        started.insert(controller->GetIndex());
        controller->Start();
    });
}

void PlantPanel::LoadSignals(const wxXmlNode* signals)
{
    ForEachChild(signals, "Signal", [this](const wxXmlNode* signal) {
        const wxPoint position = CalcScrolledPosition(wxPoint(IntAttribute(signal, "left"), IntAttribute(signal, "top")));
        // The panel is the parent window and so owns the box, which is why the pointer is not
        // kept. SaveXml() finds it again through Items<DraggableSignal>().
        new DraggableSignal(this, wxID_ANY, IntAttribute(signal, "loop"), IntAttribute(signal, "signal"), position,
                            wxSize(IntAttribute(signal, "width"), IntAttribute(signal, "height")));
    });
}

void PlantPanel::LoadTexts(const wxXmlNode* texts)
{
    // Mirrors the "Text" elements of SaveXml(): the label comes from "value" and the box from the
    // four attributes of WriteBox().
    ForEachChild(texts, "Text", [this](const wxXmlNode* text) {
        const wxPoint position = CalcScrolledPosition(wxPoint(IntAttribute(text, "left"), IntAttribute(text, "top")));
        new DraggableText(this, wxID_ANY, XmlAttr::GetText(text, "value"), position,
                          wxSize(IntAttribute(text, "width"), IntAttribute(text, "height")));
    });
}
